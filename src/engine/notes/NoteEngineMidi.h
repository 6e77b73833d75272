#pragma once

#include "model/notes/types/NoteData.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** Number and MIDI-byte helpers of the note engine (the senders are defined in NoteEngine.cpp). */
namespace noteengine
{
/** Rounds to the nearest whole number, halves to even; non-finite values give 0. */
inline double roundHalfEven (double v) noexcept { return std::isfinite (v) ? std::nearbyint (v) : 0.0; }

/** Drops the fraction; non-finite values give 0. */
inline double truncate (double v) noexcept { return std::isfinite (v) ? std::trunc (v) : 0.0; }

/** A whole-number value clamped into lo..hi (the double is clamped first, so huge values are safe). */
inline int clampToInt (double v, int lo, int hi) noexcept
{
    if (! (v >= (double) lo))
        return lo;

    return v > (double) hi ? hi : (int) v;
}

/** round (v) clamped into 0..127. */
inline int roundedLaneValue (double v) noexcept { return clampToInt (roundHalfEven (v), 0, 127); }

/** trunc (v) clamped into 0..127. */
inline int truncatedLaneValue (double v) noexcept { return clampToInt (truncate (v), 0, 127); }

/** A linear ramp from a to b at fraction f; 0 when both ends are 0. */
inline double ramp (float a, float b, double f) noexcept
{
    return (a == 0.0f && b == 0.0f) ? 0.0 : (double) a + ((double) b - (double) a) * f;
}

/** A three-byte message at sample (negative samples go to 0); the data bytes keep their low seven bits. */
void send3 (juce::MidiBuffer& out, int status, int data1, int data2, int sample) noexcept;

/** A two-byte message at sample (negative samples go to 0). */
void send2 (juce::MidiBuffer& out, int status, int data1, int sample) noexcept;

/** A pitch bend on a channel nibble, the value clamped into 0..16383. */
void sendBend (juce::MidiBuffer& out, int channelNibble, int value, int sample) noexcept;

/** The pitch-bend sensitivity RPN (whole semitones) on a channel nibble at sample 0, then the null RPN. */
void sendRpnRange (juce::MidiBuffer& out, int channelNibble, int range) noexcept;

/** The channel nibble of member slot k (slot k plays on MIDI channel k + 2). */
inline int slotNibble (int slot) noexcept { return slot + 1 > 15 ? 15 : slot + 1; }

/** The 14-bit bend of a pitch offset for a bend range, both in semitones. */
inline int bendFor (double semitones, double range) noexcept
{
    return clampToInt (roundHalfEven (semitones / range * 8192.0) + 8192.0, 0, 16383);
}

/** Whether the note sounds at beat: [start, end). */
inline bool soundsAt (const NoteData& note, double beat) noexcept
{
    return note.start <= beat && beat < note.endBeat();
}
} // namespace noteengine

} // namespace velmora::engine
