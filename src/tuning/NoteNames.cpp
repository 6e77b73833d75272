#include "NoteNames.h"

#include "app/AppSettings.h"

juce::String midiNoteName (int note, bool withOctave)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    note = juce::jlimit (0, 127, note);
    juce::String name (names[note % 12]);

    if (! withOctave)
        return name;

    const int setting = getAppSettings().getMiddleC();
    const int middleC = setting >= 3 && setting <= 5 ? setting : 4;
    return name + juce::String (note / 12 - 5 + middleC);
}
