/*
 * Answers questions about the voice bus and the host by asking the editor side anew on each call.
 * No copy is kept, so two calls in a row may give different answers. The side must outlive this
 * object, which holds only a reference to it.
 */
#include "ui/editor/voicepanel/VoiceBusStatus.h"

#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/state/ScrivetState.h"
#include "processor/plugin/voice/VoiceInput.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

VoiceBusStatus::VoiceBusStatus (EditorSide& p)
    : side (p)
{
}

int VoiceBusStatus::getVoiceBusIndex() const noexcept
{
    // Limited on reading only: a stored 9 reads as 7 and -1 as 0, while the stored value stays as
    // it is.
    return juce::jlimit (0, 7, side.getScrivetState().voiceBus.load());
}

void VoiceBusStatus::setVoiceBus (int bus) { side.setVoiceBus (bus); }

VoiceBusStatus::SenderInfo VoiceBusStatus::getVoiceBusSenderInfo() const noexcept
{
    const auto& bus = side.getVoiceInput().getBusReader();

    if (! bus.isOpen())
        return {};

    return { bus.getSenderSampleRate(), bus.getSenderBlockCount() };
}

std::int64_t VoiceBusStatus::getVoiceBusSenderBlockCount() const noexcept { return getVoiceBusSenderInfo().blockCount; }

juce::String VoiceBusStatus::getVoiceBusProblem() const { return side.getVoiceInput().getBusProblem(); }

int VoiceBusStatus::getVoiceBusConflictCount() const noexcept
{
    return side.getVoiceInput().getBusReader().getConflictCount();
}

// More than a query: the call may take over the bus, judging by the time passed in.
bool VoiceBusStatus::checkVoiceBusVersionMismatch (double nowMs)
{
    return side.getVoiceInput().reclaimBusIfAbandoned (nowMs);
}

bool VoiceBusStatus::isPluginBuild() const noexcept
{
    return side.getAudioProcessor().wrapperType != juce::AudioProcessor::wrapperType_Standalone;
}

int VoiceBusStatus::getHostBlockSize() const noexcept
{
    const int size = side.getAudioProcessor().getBlockSize();
    // The fallback keeps the result above zero, so a caller may divide by it.
    return size > 0 ? size : 512;
}

double VoiceBusStatus::getHostSampleRate() const noexcept
{
    const double rate = side.getAudioProcessor().getSampleRate();
    return rate > 0.0 ? rate : 44100.0;
}

} // namespace velmora::ui
