/*
 * Feeds the main sequence's lanes into a block's MIDI output and answers small questions from the
 * shared state in parts. Lane values bound to mapped slots go to the host parameter mapping
 * through a callback. Names and output settings come from the instance settings, while the solo
 * count and the pending bend reset live in the note engine. The bend reset has to be offered each
 * outgoing message before that message is written, because it may add one of its own ahead of it.
 */
#include "processor/plugin/shell/HostParameters.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"

#include "processor/plugin/shell/MappableParameter.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "processor/plugin/triggers/ProcessorKeyTables.h"

// Lane playback and the block's small utilities: lane names, the pitch-bend range, the pattern channel,
// the solo count and the single-channel bend reset.

#include "processor/ProcessorNamespace.h"
#include "processor/plugin/block/LaneAutomationPlayer.h"
#include "processor/plugin/shell/ProcessorParts.h"

namespace velmora::processor
{

namespace
{
// Gives a pointer to member, so reading and writing a name share one index table. Indexes outside
// 0 to 3, such as -1 or 4, give nullptr: the getter then returns an empty string and the setter
// does nothing.
juce::String InstanceSettings::*laneNameField (int index) noexcept
{
    switch (index)
    {
        case 0:
            return &InstanceSettings::lnVel;
        case 1:
            return &InstanceSettings::lnPress;
        case 2:
            return &InstanceSettings::lnSlide;
        case 3:
            return &InstanceSettings::lnPan;
        default:
            return nullptr;
    }
}
} // namespace

//==============================================================================
void VelmoraAudioProcessor::renderLaneAutomation (double startBeat, double lengthBeats, int numSamples,
                                                  juce::MidiBuffer& out) noexcept
{
    // The lambda captures nothing and gets the processor back through the context pointer, so the
    // cast must name the same type as the pointer passed here.
    const LaneAutomationPlayer::MappedSlotSink mappedSlots { this, [] (void* context, int slot, float value)
                                                             {
                                                                 static_cast<VelmoraAudioProcessor*> (context)
                                                                     ->parts->hostParameters->getParameterMapping()
                                                                     .slotValueChangedInBlock (slot, value);
                                                             } };

    parts->laneAutomation.render (parts->document->getMainSequence(), startBeat, lengthBeats, numSamples, out,
                                  mappedSlots);
}

//==============================================================================
juce::String VelmoraAudioProcessor::getLaneName (int index) const
{
    const auto field = laneNameField (index);
    return field != nullptr ? parts->scrivetState.settings.getText (field) : juce::String();
}

void VelmoraAudioProcessor::setLaneName (int index, const juce::String& name)
{
    if (const auto field = laneNameField (index))
        parts->scrivetState.settings.setText (field, blockutil::trimmedLaneName (name));
}

int VelmoraAudioProcessor::effectivePitchBendRange() const noexcept
{
    const auto& s = parts->scrivetState.settings;
    return blockutil::effectivePitchBendRange (0, (int) s.midiOutputMode.load(), (int) s.monoBendRange.load(),
                                               (int) s.mpePitchBendRange.load());
}

int VelmoraAudioProcessor::patternChannelOverride() const noexcept
{
    // Following the arrangement wins over a chosen channel, and a negative stored value also
    // becomes 0.
    return parts->transport->getArrangementPlayback().followArrangement.load()
               ? 0
               : juce::jmax (0, parts->patternChannel.load());
}

void VelmoraAudioProcessor::setSoloCount (int count, bool refresh) noexcept
{
    // Stored before the retrigger request, so that whatever handles the request finds the new
    // count.
    parts->noteEngine.soloCount.store (count);

    if (refresh)
        parts->noteEngine.requestRetrigger();
}

bool VelmoraAudioProcessor::dedupLeftOutputUnchanged() const noexcept
{
    return parts->echoConsumed.isEmpty() && parts->echoPrefix.isEmpty();
}

void VelmoraAudioProcessor::insertBendResetBeforeNote (const juce::uint8* data, int size, int samplePosition,
                                                       bool skip) noexcept
{
    if (skip || data == nullptr || size < 1 || (int) parts->scrivetState.settings.midiOutputMode.load() != 1)
        return;

    const auto status = data[0];

    // Only channel messages on the first channel go on: 0x90 passes, while 0x91 and 0xF8 return
    // here.
    if (status < 0x80 || status >= 0xF0 || (status & 0x0F) != 0)
        return;

    // An outgoing bend sets the wheel itself, so a centre sent later would overwrite it; the
    // pending reset is dropped.
    if ((status & 0xF0) == 0xE0)
    {
        parts->noteEngine.clearMonoBendResetPending();
        return;
    }

    // A note-on with velocity 0 is a note-off and leaves the reset pending for the next sounding
    // note.
    if ((status & 0xF0) == 0x90 && size >= 3 && data[2] > 0 && parts->noteEngine.isMonoBendResetPending())
    {
        // The low seven bits come first: 0x40 * 128 + 0 = 8192, the middle of the 14-bit range.
        const juce::uint8 centre[3] = { 0xE0, 0x00, 0x40 };
        // Events at an equal sample position keep the order they were added in, so the centre
        // precedes the note only if the note is added afterwards.
        parts->pipeline.getBuffers().outMidi.addEvent (centre, 3, samplePosition);
        parts->noteEngine.clearMonoBendResetPending();
    }
}

} // namespace velmora::processor
