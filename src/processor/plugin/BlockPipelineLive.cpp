/*
 * Plays live MIDI into the current block's output buffer in two passes. Output settings and the
 * last sent controller values are first gathered into one context, then UI messages are popped and
 * played against it, and last the timed rings are drained into the same buffer.
 */
#include "processor/plugin/SoundSources.h"
#include "processor/plugin/VelmoraAudioProcessor.h"

#include "processor/plugin/BlockPipelineWindow.h"
#include "processor/plugin/MidiIo.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

void BlockPipeline::playLiveRings (const BlockWindow& w) noexcept
{
    const auto& s = p.scrivetState.settings;
    const auto pluginReady = p.sources->getSynthHost().isPluginReady();
    const auto singleChannel = s.midiOutputMode.load() == 1;

    // Filled once before the loop, so a setting changed on another thread meanwhile does not alter
    // the context between two messages. memberChannel keeps its default unless the output mode is
    // 0, multi-channel output is on and the rotator gives a channel above 0.
    ProcessorLivePlayer::RingContext context;
    context.pluginReady = pluginReady;
    context.singleChannel = singleChannel;
    context.playing = w.effectivelyPlaying;
    context.liveThru = ProcessorLivePlayer::decideLiveThru (
        p.livePlayer.liveThruMode.load(), p.wrapperType == juce::AudioProcessor::wrapperType_Standalone,
        w.hostIsRecording);
    context.mpeBendRange = (int) s.mpePitchBendRange.load();
    context.monoBendRange = (int) s.monoBendRange.load();
    // Relaxed loads order nothing between these three values, so they may stem from different
    // moments.
    context.lastPressure = p.liveInput.lastOutPressure.load (std::memory_order_relaxed);
    context.lastSlide = p.liveInput.lastOutSlide.load (std::memory_order_relaxed);
    context.lastPan = p.liveInput.lastOutPan.load (std::memory_order_relaxed);

    // Channel 14 as the multi-channel output spreads it.
    if (s.midiOutputMode.load() == 0 && s.multiChannelOut.load())
        if (const auto mapped = p.channelRotation.rotator.outputChannelOf (14); mapped > 0)
            context.memberChannel = mapped;

    // Emptied once per call, not per message, so entries gathered for one message survive into the
    // next.
    p.echoConsumed.clear();
    p.echoPrefix.clear();

    ProcessorLivePlayer::Output out { buffers.outMidi, p.echoConsumed, p.echoPrefix, p.midiIo->getInputs(),
                                      p.playedNotes };
    ShortMidi message;

    while (p.midiIo->popUiMidi (message))
    {
        if (p.blockStatistics.isEnabled())
        {
            const auto event = ProcessorLivePlayer::statisticsEventOf (message);
            p.blockStatistics.noteEvent (event.kind, event.data, event.value);
        }

        if (p.livePlayer.playUiMessage (message, context, out))
            p.noteEngine.clearLiveBend();
    }

    // The clock is read once, so the whole drain is measured against a single instant.
    p.midiIo->getLiveRings().drainTimed (
        platform::HighResClock::nowNanos(),
        [&] (const ShortMidi& m) { p.livePlayer.placeTimedMessage (m, pluginReady, singleChannel, buffers.outMidi); });
}

} // namespace velmora::processor
