/*
 * Gives the UI a narrow view of the voice bus and the host's audio setup, reading from the
 * processor on each call and caching nothing. Setting the bus also goes straight to the processor.
 */
#include "ui/editor/VoiceBusStatus.h"

#include "processor/plugin/VelmoraAudioProcessor.h"
#include "processor/plugin/VoiceInput.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

VoiceBusStatus::VoiceBusStatus (VelmoraAudioProcessor& p)
    : processor (p)
{
}

int VoiceBusStatus::getVoiceBusIndex() const noexcept
{
    return juce::jlimit (0, 7, processor.getScrivetState().voiceBus.load());
}

void VoiceBusStatus::setVoiceBus (int bus) { processor.setVoiceBus (bus); }

VoiceBusStatus::SenderInfo VoiceBusStatus::getVoiceBusSenderInfo() const noexcept
{
    const auto& bus = processor.getVoiceInput().getBusReader();

    // With the bus closed, callers get a default SenderInfo instead of the reader's values.
    if (! bus.isOpen())
        return {};

    return { bus.getSenderSampleRate(), bus.getSenderBlockCount() };
}

std::int64_t VoiceBusStatus::getVoiceBusSenderBlockCount() const noexcept { return getVoiceBusSenderInfo().blockCount; }

juce::String VoiceBusStatus::getVoiceBusProblem() const { return processor.getVoiceInput().getBusProblem(); }

int VoiceBusStatus::getVoiceBusConflictCount() const noexcept
{
    return processor.getVoiceInput().getBusReader().getConflictCount();
}

// Not a plain query: it asks the voice input to reclaim an abandoned bus, and passes on that
// call's result.
bool VoiceBusStatus::checkVoiceBusVersionMismatch (double nowMs)
{
    return processor.getVoiceInput().reclaimBusIfAbandoned (nowMs);
}

bool VoiceBusStatus::isPluginBuild() const noexcept
{
    return processor.wrapperType != juce::AudioProcessor::wrapperType_Standalone;
}

int VoiceBusStatus::getHostBlockSize() const noexcept
{
    const int size = processor.getBlockSize();
    // JUCE reports 0 until the block size is set, so callers can divide by this result.
    return size > 0 ? size : 512;
}

double VoiceBusStatus::getHostSampleRate() const noexcept
{
    const double rate = processor.getSampleRate();
    return rate > 0.0 ? rate : 44100.0;
}

} // namespace velmora::ui
