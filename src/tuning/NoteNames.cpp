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

juce::String midiNoteName (int note, bool withOctave)
{
    const auto name = sharpPitchClassName (note);

    if (! withOctave)
        return name;

    const int octave = (int) (std::floor ((double) note / 12.0) - 5.0 + (double) effectiveMiddleCOctave());
    return name + juce::String (octave);
}

juce::String noteNameWithOctave (int note) { return midiNoteName (note, true); }
