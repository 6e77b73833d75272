/*
 * Feeds live MIDI into the outgoing buffer of one audio block. Settings, transport flags and the
 * last controller values are gathered into one context, and livePlayer plays the waiting UI
 * messages with it. The timed rings are drained after that into the same buffers.outMidi.
 */
#include "processor/plugin/SoundSources.h"
#include "processor/plugin/VelmoraAudioProcessor.h"

#include "processor/plugin/MidiIo.h"
#include "processor/plugin/VelmoraAudioProcessorNested.h"

void VelmoraAudioProcessor::playLiveRings (const BlockWindow& w) noexcept
{
    const auto& s = scrivetState.settings;
    // Read once, so UI messages and timed messages get the same answer throughout the block.
    const auto pluginReady = sources->getSynthHost().isPluginReady();
    const auto singleChannel = s.midiOutputMode.load() == 1;

    ProcessorLivePlayer::RingContext context;
    context.pluginReady = pluginReady;
    context.singleChannel = singleChannel;
    context.playing = w.effectivelyPlaying;
    context.liveThru = ProcessorLivePlayer::decideLiveThru (livePlayer.liveThruMode.load(),
                                                            wrapperType == wrapperType_Standalone, w.hostIsRecording);
    context.mpeBendRange = (int) s.mpePitchBendRange.load();
    context.monoBendRange = (int) s.monoBendRange.load();
    // Three separate relaxed loads: the values need not stem from the same moment, and they order
    // no other memory.
    context.lastPressure = liveInput.lastOutPressure.load (std::memory_order_relaxed);
    context.lastSlide = liveInput.lastOutSlide.load (std::memory_order_relaxed);
    context.lastPan = liveInput.lastOutPan.load (std::memory_order_relaxed);

    // Channel 14 as the multi-channel output spreads it.
    if (s.midiOutputMode.load() == 0 && s.multiChannelOut.load())
        if (const auto mapped = channelRotation.rotator.outputChannelOf (14); mapped > 0)
            context.memberChannel = mapped;

    // Both are members that outlive the call, so they are emptied before out refers to them;
    // otherwise the previous block's content would still be there.
    echoConsumed.clear();
    echoPrefix.clear();

    ProcessorLivePlayer::Output out { buffers.outMidi, echoConsumed, echoPrefix, midiIo->getInputs(), playedNotes };
    ShortMidi message;

    while (midiIo->popUiMidi (message))
    {
        if (blockStatistics.isEnabled())
        {
            const auto event = ProcessorLivePlayer::statisticsEventOf (message);
            blockStatistics.noteEvent (event.kind, event.data, event.value);
        }

        // The bend is cleared inside the loop, so messages still waiting are played after the
        // clear.
        if (livePlayer.playUiMessage (message, context, out))
            noteEngine.clearLiveBend();
    }

    midiIo->getLiveRings().drainTimed (
        platform::HighResClock::nowNanos(),
        [&] (const ShortMidi& m) { livePlayer.placeTimedMessage (m, pluginReady, singleChannel, buffers.outMidi); });
}
