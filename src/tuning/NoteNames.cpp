/*
 * Names MIDI notes, numbering octaves by the middle-C setting or, when that is outside 3 to 5, by
 * the host's value.
 */
#include "NoteNames.h"

#include "KeySpelling.h"

#include "app/AppSettings.h"

#include <cmath>

std::atomic<int> hostMiddleCOctave { 5 };

int effectiveMiddleCOctave() noexcept
{
    const int setting = middleCSetting.load();
    return setting >= 3 && setting <= 5 ? setting : hostMiddleCOctave.load();
}

int middleCOctaveOffset() noexcept { return effectiveMiddleCOctave() - 5; }

// floor keeps negative notes in the octave below. With middle C at 4, note 60 gives 5 - 1 = 4.
int octaveNumberOfNote (int note) noexcept { return (int) std::floor ((double) note / 12.0) + middleCOctaveOffset(); }

juce::String midiNoteName (int note, bool withOctave)
{
    const auto name = sharpPitchClassName (note);

    if (! withOctave)
        return name;

    return name + juce::String (octaveNumberOfNote (note));
}

juce::String noteNameWithOctave (int note) { return midiNoteName (note, true); }
