#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** What the block's entry keeps (audio thread only): the input copy of the block under way, the block count,
    bypass, and how many note-offs are carried over from blocks that could not render.
*/
struct BlockEntryState
{
    juce::AudioBuffer<float>* currentInputCopy = nullptr;
    int blockCounter = 0;
    bool silenceLatched = false;
    bool bypassReleasePending = false;
    bool hostBypassActive = false;
    int carriedNoteOffCount = 0;
};

/** What the block's beat window keeps from one block to the next (audio thread only): the previous block's
    position and play state, the output offset, and the named-state switches that landed.
*/
struct BeatWindowState
{
    bool wasPlaying = false;
    bool loopWrappedPrev = false;
    bool loopSplitPrev = false;
    bool barLineNext = false;
    double prevBlockStart = -1.0;
    double prevWindowStart = -1.0;
    double expectedNextStart = -1.0;
    bool discontinuity = false;
    int prevOffsetMs = 0;
    double offsetBeats = 0.0;
    int lastStateParamIndex = 0;
    bool stateSwitchLanded = false;
    const void* landedStateTag = nullptr;
    const void* lastNotesList = nullptr;
    std::uint64_t lastNotesVersion = 0;
    int stopTailSamples = 0;
    bool wasEffectivelyPlaying = false;
    bool hostRolledWithoutPosition = false; // the last block's host rolled and gave no beat position
    bool clockWasRunning = false; // the internal clock ran in the last block
    int clockPassesPlayed = 0; // the pattern loop's passes the internal clock finished since it started
    bool lastMultiChannel = false;
};

/** The block's MIDI and audio work buffers, sized in prepareToPlay before the audio thread uses them. */
struct BlockBuffers
{
    /** The block's own copy of the host's MIDI: the rings' input is added to it, and it holds the block's output
        until that is copied back into the host's buffer, so a host buffer with little room never grows for the
        input. It was sized for up to stagedHostRoom bytes of the host's events with all the rings may add. */
    juce::MidiBuffer stagedMidi;
    int stagedHostRoom = 0;

    juce::MidiBuffer outMidi;
    juce::MidiBuffer splitScratch;
    juce::MidiBuffer instrumentScratch;
    juce::MidiBuffer allocScratch;
    juce::MidiBuffer allocEcho;
    juce::MidiBuffer carriedHostNoteOffs;
    juce::MidiBuffer bypassMidi;
    juce::AudioBuffer<float> renderBuffer;
};

} // namespace velmora::processor
