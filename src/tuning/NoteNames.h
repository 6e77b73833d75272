#pragma once

#include <juce_core/juce_core.h>

/** A MIDI note's name from the twelve sharp names ("C", "C#" ... "B"), followed by its octave when asked. The
    octave of note 60 follows the user's middle-C setting (3, 4 or 5; 4 when unset). Notes outside 0..127 are
    limited to that range.
*/
juce::String midiNoteName (int note, bool withOctave);
