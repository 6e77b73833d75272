/*
 * Puts the live input of one block into the outgoing MIDI buffer. It gathers the settings into one
 * context, empties the echo lists, plays the queued UI messages and then drains the timed messages
 * of the live rings. The echo lists are read later, when the outgoing MIDI is merged, so this has
 * to run before that step.
 */
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"

#include "processor/plugin/block/BlockPipelineWindow.h"
#include "processor/plugin/midi/MidiIo.h"

#include "model/notes/sequence/NoteSequence.h"
#include "processor/ProcessorNamespace.h"
#include "processor/plugin/shell/ProcessorParts.h"

namespace velmora::processor
{

void BlockPipeline::playLiveRings (const BlockWindow& w) noexcept
{
    const auto& s = parts.scrivetState.settings;
    const auto pluginReady = parts.sources->getSynthHost().isPluginReady();
    const auto singleChannel = s.midiOutputMode.load() == 1;

    // One snapshot serves the whole block, so a setting changed meanwhile from another thread
    // cannot make two messages of the same block follow different rules.
    ProcessorLivePlayer::RingContext context;
    context.pluginReady = pluginReady;
    context.singleChannel = singleChannel;
    context.playing = w.effectivelyPlaying;
    context.liveThru = ProcessorLivePlayer::decideLiveThru (
        parts.livePlayer.liveThruMode.load(), p.wrapperType == juce::AudioProcessor::wrapperType_Standalone,
        w.hostIsRecording);
    context.mpeBendRange = (int) s.mpePitchBendRange.load();
    context.monoBendRange = (int) s.monoBendRange.load();
    context.lastPressure = parts.liveInput.lastOutPressure.load (std::memory_order_relaxed);
    context.lastSlide = parts.liveInput.lastOutSlide.load (std::memory_order_relaxed);
    context.lastPan = parts.liveInput.lastOutPan.load (std::memory_order_relaxed);

    // Channel 14 as the multi-channel output spreads it.
    if (s.midiOutputMode.load() == 0 && s.multiChannelOut.load())
        if (const auto mapped = parts.channelRotation.rotator.outputChannelOf (14); mapped > 0)
            context.memberChannel = mapped;

    parts.echoConsumed.clear();
    parts.echoPrefix.clear();

    ProcessorLivePlayer::Output out { buffers.outMidi, parts.echoConsumed, parts.echoPrefix, parts.midiIo->getInputs(),
                                      parts.playedNotes };
    ShortMidi message;

    // The queue is drained to its end, and each message is counted before it is played. The
    // enabled check keeps the statistics work out of blocks that don't need it.
    while (parts.midiIo->popUiMidi (message))
    {
        if (parts.blockStatistics.isEnabled())
        {
            const auto event = ProcessorLivePlayer::statisticsEventOf (message);
            parts.blockStatistics.noteEvent (event.kind, event.data, event.value);
        }

        if (parts.livePlayer.playUiMessage (message, context, out))
            parts.noteEngine.clearLiveBend();
    }

    // The current time is read once, so every message drained here is held against the same
    // moment.
    parts.midiIo->getLiveRings().drainTimed (
        platform::HighResClock::nowNanos(), [&] (const ShortMidi& m)
        { parts.livePlayer.placeTimedMessage (m, pluginReady, singleChannel, buffers.outMidi); });
}

} // namespace velmora::processor
