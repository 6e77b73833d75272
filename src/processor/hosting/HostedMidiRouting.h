#pragma once

#include "engine/notes/HostedMidiAdapter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** How a hosted instrument hears notes: an MPE receiver takes the note engine's MIDI as it is; an instrument that
    takes no MPE gets every note on its one channel, with bends rescaled to its own range. */
struct HostedMidiProfile
{
    bool takesMpe = true;
    int channel = 1; ///< the channel it hears (1..16)
    double bendRange = 2.0; ///< its pitch-bend range in semitones
};

/** The hosted instrument's profile, written on the message thread, and the audio thread's rewriting of the note
    engine's MIDI for an instrument that takes no MPE (HostedMidiAdapter), from the bend ranges the engine sends:
    the MPE member and manager ranges in MPE mode, the single-channel range in Pitch Wheel mode. */
class HostedMidiRouting
{
public:
    HostedMidiRouting();

    /** The processor's settings the rewriting reads (any may be null: MPE, 48, 2 and 12 semitones). */
    void setSources (const std::atomic<int>* outputMode, const std::atomic<int>* memberRange,
                     const std::atomic<int>* managerRange, const std::atomic<int>* singleRange) noexcept;

    /** Message thread; the next block takes it, forgetting what the last profile had sounding. */
    void setProfile (const HostedMidiProfile& profile) noexcept;
    HostedMidiProfile getProfile() const noexcept;
    bool takesMpe() const noexcept { return mpe.load (std::memory_order_relaxed); }

    /** The block's MIDI rewritten for the one channel, in a buffer of its own that holds it until the next call
        (audio thread; no allocation for a block of up to 4096 events). */
    juce::MidiBuffer& adapt (const juce::MidiBuffer& in) noexcept;

private:
    const std::atomic<int>* mode = nullptr;
    const std::atomic<int>* member = nullptr;
    const std::atomic<int>* manager = nullptr;
    const std::atomic<int>* single = nullptr;
    std::atomic<bool> mpe { true };
    std::atomic<int> channel { 1 };
    std::atomic<double> bendRange { 2.0 };
    std::atomic<int> generation { 0 };
    int seenGeneration = -1; ///< audio thread
    engine::HostedMidiAdapter adapter; ///< audio thread
    juce::MidiBuffer rewritten; ///< audio thread
};

} // namespace velmora::processor
