#pragma once

#include "model/notes/sequence/NoteSequence.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** Plays a pattern's CC and automation lanes during playback.

    Each block samples the published lanes up to eight times and turns every change of a lane's output
    value into MIDI (controllers, pitch bend, channel pressure), a mapped host parameter value or a value
    of the built-in parameter table. A value goes out only when it differs from the last one sent for the
    lane, so a flat lane costs nothing after its first value. A new lane snapshot (any lane edit) makes
    every lane send again.

    Audio thread only (or an offline renderer while playback is stopped): it never locks or allocates.
*/
class LaneAutomationPlayer
{
public:
    static constexpr int maxSubBlocks = 8;
    static constexpr int samplesPerSubBlock = 64;
    static constexpr int maxEventsPerBlock = 128;
    static constexpr int maxLanes = 1024;
    static constexpr int numBuiltInParameters = 100;
    static constexpr int numMappedSlots = 128;

    /** Receives the values of lanes that drive a mapped host parameter slot (0..127, value 0..1). */
    struct MappedSlotSink
    {
        void* context = nullptr;
        void (*setValue) (void* context, int slot, float value) = nullptr;
    };

    /** Number of times a block of that many samples is sampled: ceil (samples / 64), 1..8. */
    static int subBlockCount (int numSamples) noexcept;

    /** The value a lane of that controller code sends for a lane value 0..1; -1 when the code sends nothing. */
    static int outputValueFor (int cc, double laneValue) noexcept;

    /** Adds the lanes' changes over [startBeat, startBeat + lengthBeats) to out, over numSamples samples. */
    void render (NoteSequence& sequence, double startBeat, double lengthBeats, int numSamples, juce::MidiBuffer& out,
                 MappedSlotSink mappedSlots) noexcept;

    /** Makes every lane send its value again at the next render (lock-free, unlike the store's reset). */
    void forgetSentValues() noexcept { seenSnapshot = nullptr; }

    /** A value the instrument-parameter lanes set (slot 0..99), 0 before any lane set it. */
    float getBuiltInParameter (int slot) const noexcept
    {
        return juce::isPositiveAndBelow (slot, numBuiltInParameters) ? builtInParameters[(size_t) slot] : 0.0f;
    }

private:
    struct Event
    {
        int cc;
        int channel;
        int value;
        int samplePosition;
    };

    void emit (const Event& event, juce::MidiBuffer& out, int& lastPosition, MappedSlotSink mappedSlots) noexcept;

    // The snapshot seen last (compared by identity and version). The last value sent of each lane is the
    // store's lane output that the snapshot points at; a new snapshot sets them all to -1.
    const NoteSequence::PublishedCCLanes* seenSnapshot = nullptr;
    std::uint64_t seenVersion = 0;

    std::array<float, numBuiltInParameters> builtInParameters {};
};

} // namespace velmora::processor
