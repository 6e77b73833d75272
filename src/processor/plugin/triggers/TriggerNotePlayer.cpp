/*
 * Writes note-ons and note-offs to a MIDI buffer and remembers sounding notes in held. beginBlock
 * clears the marks, play sets them again for the notes still wanted, and release ends only marked
 * notes, so play has to come before release within a block.
 */
#include "processor/plugin/triggers/TriggerNotePlayer.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

int triggerBeatToSample (double beat, double blockStartBeat, double blockLengthBeats, int numSamples) noexcept
{
    if (blockLengthBeats <= 0.000000000001 || numSamples <= 1)
        return 0;

    const auto position = (beat - blockStartBeat) / blockLengthBeats * numSamples;
    // The inner limit keeps the cast in int range. For a block of 512 samples from beat 4 to 5,
    // beat 4.5 gives 256 and beat 5 gives 511.
    return juce::jlimit (0, numSamples - 1, (int) juce::jlimit (-1.0e9, 1.0e9, position));
}

void TriggerNotePlayer::release (double x, bool inclusive, double blockStartBeat, double blockLengthBeats,
                                 int numSamples, juce::MidiBuffer& midi) noexcept
{
    for (auto& h : held)
    {
        // A note ending exactly at x is released only when inclusive is set.
        if (! h.startedThisBlock || ! h.sounding || ! (inclusive ? h.end <= x : h.end < x))
            continue;

        if (h.note >= 0 && h.note <= 127)
            midi.addEvent (
                juce::MidiMessage::noteOff (midiChannel, h.note, (juce::uint8) 0),
                triggerBeatToSample (juce::jmax (h.end, blockStartBeat), blockStartBeat, blockLengthBeats, numSamples));

        h = Held();
    }
}

void TriggerNotePlayer::beginBlock() noexcept
{
    for (auto& h : held)
        h.startedThisBlock = false;
}

bool TriggerNotePlayer::play (int note, int velocity, double startBeat, double endBeat, double blockStartBeat,
                              double blockLengthBeats, int numSamples, juce::MidiBuffer& midi) noexcept
{
    if (note < 0 || note > 127)
        return false;

    Held* free = nullptr;

    for (auto& h : held)
    {
        // A repeated call only updates the end and sends no second note-on; the start must be
        // exactly equal to match.
        if (h.sounding && h.note == note && h.start == startBeat)
        {
            h.end = endBeat;
            h.startedThisBlock = true;
            return true;
        }

        if (! h.sounding && free == nullptr)
            free = &h;
    }

    if (free == nullptr)
        return false;

    // Velocity is at least 1 because MIDI treats a note-on with velocity 0 as a note-off.
    midi.addEvent (juce::MidiMessage::noteOn (midiChannel, note, (juce::uint8) juce::jlimit (1, 127, velocity)),
                   triggerBeatToSample (startBeat, blockStartBeat, blockLengthBeats, numSamples));
    *free = { true, note, startBeat, endBeat, true };
    return true;
}

} // namespace velmora::processor
