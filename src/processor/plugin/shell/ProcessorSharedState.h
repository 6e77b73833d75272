#pragma once

#include "engine/notes/MidiOutputSetup.h"
#include "processor/plugin/block/ProcessorPreviewRecord.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// The processor's shared atomics, grouped by what they are about: each is written on one thread and read on
// others.

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** Preview and merged-overlay playback: the message thread starts and stops them, the block plays them
    and reports where it is.
*/
struct PreviewPlayback
{
    PublishedPreview record; // whether a preview plays, its range, whether it wraps, its generation
    std::atomic<bool> previewStarted { false };
    std::atomic<bool> previewStopped { false };
    std::atomic<double> previewPosition { 0.0 }; ///< where the next block of the own clock starts
    std::atomic<double> blockStart { 0.0 }; ///< where the last block the own clock moved on started
    std::atomic<int> previewTimelineMode { 0 };
    std::atomic<std::uint64_t> previewAwaitVersion { 0 };
    std::atomic<bool> mergedPreviewActive { false };
    std::atomic<std::uint64_t> mergedAwaitVersion { 0 };
};

/** The host's position, loop and time signature as the last block's play head reported them (written by
    the block, read anywhere).
*/
struct HostTransport
{
    std::atomic<double> hostPosition { 0.0 };
    std::atomic<bool> hostHasPosition { false };
    std::atomic<bool> hostPlaying { false };
    std::atomic<bool> hostRecording { false }; ///< the host records
    std::atomic<bool> hostLooping { false };
    std::atomic<double> hostLoopStart { 0.0 };
    std::atomic<double> hostLoopEnd { 0.0 };
    std::atomic<bool> hostHasLoop { false };

    /** numerator x 65536 + denominator; 0 while the host never reported one. */
    std::atomic<int> hostTimeSig { 0 };

    /** The last beat position the host reported, or -1 before the first block with a play head. */
    double lastBeat() const noexcept { return hostHasPosition.load() ? hostPosition.load() : -1.0; }
};

/** Requests to the next block (from the message thread): fades, panic, the render gate, muting, the test tone. */
struct BlockRequests
{
    std::atomic<int> instrumentChangeCounter { 0 };
    std::atomic<bool> fadeInPending { false };
    std::atomic<bool> fadeOutPending { false };
    std::atomic<bool> panicPending { false };
    std::atomic<bool> renderBlocked { false };
    /** Set while an offline render's return to the host's rate waits for the message thread: the plug-ins may still
        be prepared at the render's rate, and the return must not meet a block. */
    std::atomic<bool> rateReturnPending { false };
    std::atomic<bool> muteOutput { false };
    std::atomic<int> testToneSamples { 0 };

    /** True while the blocks stay silent for an offline render or its return to the host's rate. */
    bool liveBlocked() const noexcept { return renderBlocked.load() || rateReturnPending.load(); }
};

/** Arrangement playback. */
struct ArrangementPlayback
{
    std::atomic<bool> arrSeqHasNotes { false };
    std::atomic<bool> followArrangement { false };
    std::atomic<bool> arrangementPlaybackActive { false };
    std::atomic<bool> songRequested { false }; // the editor's song flag (its host-timeline choice)
};

/** Copies of settings for the MIDI output that the block reads, and latencies. */
struct OutputSettingsCopy
{
    std::atomic<int> previewsToMidiOut { 0 };
    std::atomic<bool> previewsOnCh16 { false };
    std::atomic<bool> livePerNoteExpression { false };
    std::atomic<bool> mpeAllocForced { false }; ///< live keys go through the note engine ("liveThroughEngine")
    std::atomic<bool> outputSetupChanged { false }; ///< raised by the editor: the next block sends the set-up again
    MidiOutputSetupReader outputSetup; ///< the block's output mode, ranges and channels (audio thread)
    std::atomic<int> fxLatency { 0 };
    std::atomic<int> lastLatencyTotal { -1 };
};

/** The "Play Trigger" and "State" parameters' last values and the named-state switch they start. */
struct TriggerStateSwitch
{
    std::atomic<float> lastPlayTriggerValue { 0.0f };
    std::atomic<int> requestedStateIndex { 0 };
    std::atomic<int> clockStartedByTrigger { 0 };
    std::atomic<const void*> pendingStateTag { nullptr };
    std::atomic<bool> stateLandedFlag { false };
    std::atomic<bool> stateApplyFlag { false }; // a switch landed while a "State" value was active
};

/** Clocks and counters of the block, and when audio and host notes last arrived (written by the block). */
struct BlockCounters
{
    std::atomic<std::int64_t> sampleClock { 0 };
    std::atomic<std::int64_t> blocksProcessed { 0 };
    std::atomic<bool> bypassedOrSuspended { false };
    std::atomic<std::int64_t> lastAudioCallbackTime { 0 };
    std::atomic<int> lastHostNoteTime { 0 };
};

/** The voice path's tempo and play position (written by the block). */
struct VoicePathPosition
{
    std::atomic<float> voiceTempo { 120.0f };
    std::atomic<double> voiceBlockBeat { 0.0 };
    std::atomic<bool> voiceEffectivePlaying { false };
};

/** What the editor shows of the block: sounding notes, channel pitches, output peaks (written by the block). */
struct DisplayValues
{
    std::atomic<std::uint64_t> noteMaskLow { 0 }, noteMaskHigh { 0 };
    std::array<std::atomic<float>, 16> channelPitch {};
    std::atomic<int> channelPitchMask { 0 };
    std::atomic<float> outPeak { 0.0f }, outPeakLeft { 0.0f }, outPeakRight { 0.0f };

    /** The sounding note's pitch in semitones (note number plus bend) on channel index 0..15 of the mask. */
    float channelPitchOf (int channelIndex) const noexcept
    {
        return juce::isPositiveAndBelow (channelIndex, 16) ? channelPitch[(size_t) channelIndex].load() : 0.0f;
    }

    /** The pitches sounding now: the channel pitches (with their bends) of channels 1..15 in channel order, or the
        note numbers low to high when more notes sound than channels carry a pitch (several notes on one channel).
    */
    std::vector<double> soundingPitches() const
    {
        std::vector<double> pitches;
        const auto channels = channelPitchMask.load();
        const auto low = noteMaskLow.load(), high = noteMaskHigh.load();
        const auto sounds = [low, high] (int note)
        { return ((note < 64 ? low >> note : high >> (note - 64)) & 1) != 0; };
        int noteCount = 0, channelCount = 0;

        for (int note = 0; note < 128; ++note)
            noteCount += sounds (note) ? 1 : 0;

        for (int index = 0; index < 15; ++index)
            channelCount += (channels & (1 << index)) != 0 ? 1 : 0;

        if (noteCount > channelCount)
        {
            for (int note = 0; note < 128; ++note)
                if (sounds (note))
                    pitches.push_back ((double) note);

            return pitches;
        }

        for (int index = 0; index < 15; ++index)
            if ((channels & (1 << index)) != 0)
                pitches.push_back ((double) channelPitchOf (index));

        return pitches;
    }
};

/** Load generations of the deferred instrument loads (message thread): a load whose generation is no longer current does nothing.
    The state-read count goes up with every state block read (on whatever thread reads it); the editor's timer
    compares it with the count it saw last.
*/
struct LoadGenerations
{
    std::atomic<int> kitLoadGeneration { 0 }, soundFontLoadGeneration { 0 }, samplerLoadGeneration { 0 };
    std::atomic<int> stateReadCount { 0 };

    /** Counts the state reads that set the Scrivet file: a loader's answer about the file a read named is taken
        only while no later read came (a later state may name the same file and ask again).
    */
    std::atomic<int> scrivetFileGeneration { 0 };

    /** The SoundFont and sampler settings of state reads that the message thread has yet to hand to the engines:
        while any wait, a save writes the settings as read instead of taking the engines' ones.
    */
    std::atomic<int> instrumentSettingsPending { 0 };

    /** The hosted plug-ins' restores: their generation, and one bit per element (`ScrivetLiveElement`)
        read from a state whose restore has not started yet; a save then writes the element as read.
    */
    std::atomic<int> hostedRestoreGeneration { 0 };
    std::atomic<unsigned> hostedRestoresPending { 0 };

    /** The built-in synth's settings read from a state: their generation, and whether the message thread has yet
        to give them to the synth (a save then writes them as read).
    */
    std::atomic<int> synthStateGeneration { 0 };
    std::atomic<bool> synthStatePending { false };

    /** Those settings while they wait (under the processor's lifetime guard, like the state calls). */
    std::shared_ptr<const juce::XmlElement> pendingSynthSettings;
};

} // namespace velmora::processor
