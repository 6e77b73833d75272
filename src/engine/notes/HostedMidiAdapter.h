#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** Rewrites the note engine's MIDI for a hosted instrument that takes no MPE: every note goes out on the one
    channel it hears, and the pitch it was meant to sound at is reached with the instrument's own bend range.

    The input may be MPE (one member channel per note, each with its own bend at the member range; channel 1 the
    manager, whose bend moves every note) or one channel with a wheel at the single-channel range. The output holds
    one pitch wheel, so it follows one note: the one started last that still sounds (the lead). A note starts on the
    key nearest its channel's bend, and the wheel carries what is left; when a bend goes past what the instrument's
    range can carry, the lead channel's notes are struck again on the key nearest the bend, leaving the most room
    in the direction it moves. The MPE zone and bend-range messages (RPN and NRPN controllers) stay behind: they are
    meant for an MPE receiver, and the output is already scaled to the instrument's range.

    Audio thread: fixed arrays, no allocation beyond what the output buffer holds.
*/
class HostedMidiAdapter
{
public:
    HostedMidiAdapter() noexcept;

    /** The bend range, in semitones, of incoming pitch wheels on each channel (index 0 is MIDI channel 1). */
    void setInputRange (int channelIndex, double semitones) noexcept;

    /** The one channel the instrument hears (1..16) and its bend range in semitones (at least 0.01). */
    void setOutput (int channel, double bendRangeSemitones) noexcept;

    int getOutputChannel() const noexcept { return outChannel; }
    double getOutputRange() const noexcept { return outRange; }

    /** Forgets every sounding note and bend, sending nothing. */
    void reset() noexcept;

    /** Appends to out the rewritten events of in, at their own sample positions. */
    void process (const juce::MidiBuffer& in, juce::MidiBuffer& out) noexcept;

    /** The wheel value (0..16383) of a bend of the given semitones at the given range. */
    static int wheelValue (double semitones, double range) noexcept;

    /** The semitones of a wheel value (0..16383) at the given range. */
    static double wheelSemitones (int value, double range) noexcept;

private:
    struct Note
    {
        bool active = false;
        std::int8_t channel = 0;
        std::uint8_t note = 0, key = 0, velocity = 0;
        std::int64_t order = 0;
    };

    /** A channel's bend in semitones: its own, plus the manager's for a member channel. */
    double bendOf (int channelIndex) const noexcept;
    bool channelSounds (int channelIndex) const noexcept;
    void chooseLead() noexcept;
    /** Re-strikes the lead channel's notes when the wheel cannot carry its bend, then sends the wheel. */
    void followLead (juce::MidiBuffer& out, int sample) noexcept;
    void sendKeyOn (juce::MidiBuffer& out, int sample, int key, int velocity) noexcept;
    void sendKeyOff (juce::MidiBuffer& out, int sample, int key) noexcept;
    void releaseChannel (juce::MidiBuffer& out, int sample, int channelIndex) noexcept;

    std::array<double, 16> inRange {};
    std::array<double, 16> inBend {};
    std::array<int, 16> keyOffset {};
    std::array<Note, 128> notes {};
    std::array<std::uint8_t, 128> keyHolders {};
    int outChannel = 1;
    double outRange = 2.0;
    int lead = -1;
    int sentWheel = -1;
    std::int64_t nextOrder = 0;
};

} // namespace velmora::engine
