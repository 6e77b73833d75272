/*
 * Converts beats to samples inside a block and ends held notes whose end has come.
 */
#include "TriggerNotePlayer.h"

int triggerBeatToSample (double beat, double blockStartBeat, double blockLengthBeats, int numSamples) noexcept
{
    if (blockLengthBeats <= 0.000000000001 || numSamples <= 1)
        return 0;

    const auto position = (beat - blockStartBeat) / blockLengthBeats * numSamples;
    // In a block of 0.5 beats from beat 8.0 with 512 samples, beat 8.25 gives 256. The inner clamp
    // keeps the cast within int.
    return juce::jlimit (0, numSamples - 1, (int) juce::jlimit (-1.0e9, 1.0e9, position));
}

void TriggerNotePlayer::release (double x, bool inclusive, double blockStartBeat, double blockLengthBeats,
                                 int numSamples, juce::MidiBuffer& midi) noexcept
{
    for (auto& h : held)
    {
        // An end exactly at x counts only when inclusive.
        if (! h.startedThisBlock || ! h.sounding || ! (inclusive ? h.end <= x : h.end < x))
            continue;

        if (h.note >= 0 && h.note <= 127)
            midi.addEvent (
                juce::MidiMessage::noteOff (midiChannel, h.note, (juce::uint8) 0),
                triggerBeatToSample (juce::jmax (h.end, blockStartBeat), blockStartBeat, blockLengthBeats, numSamples));

        h = Held();
    }
}
