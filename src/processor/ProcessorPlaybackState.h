#pragma once

#include <atomic>
#include <cstdint>

/** Preview and merged-overlay playback: the message thread starts and stops them, the block plays them
    and reports where it is.
*/
struct PreviewPlayback
{
    std::atomic<bool> active { false };
    std::atomic<bool> started { false };
    std::atomic<bool> stopped { false };
    std::atomic<double> position { 0.0 };
    std::atomic<double> start { 0.0 };
    std::atomic<double> end { 0.0 };
    std::atomic<bool> loops { false };
    std::atomic<int> generation { 0 };
    std::atomic<int> timelineMode { 0 };
    std::atomic<std::uint64_t> awaitVersion { 0 };
    std::atomic<bool> mergedActive { false };
    std::atomic<std::uint64_t> mergedAwaitVersion { 0 };
};

/** The host's position, loop and time signature as the last block's play head reported them (written by
    the block, read anywhere).
*/
struct HostTransport
{
    std::atomic<double> position { 0.0 };
    std::atomic<bool> hasPosition { false };
    std::atomic<bool> playing { false };
    std::atomic<bool> looping { false };
    std::atomic<double> loopStart { 0.0 };
    std::atomic<double> loopEnd { 0.0 };
    std::atomic<bool> hasLoop { false };

    /** numerator x 65536 + denominator; 0 while the host never reported one. */
    std::atomic<int> timeSignature { 0 };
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
    bool lastMultiChannel = false;
};
