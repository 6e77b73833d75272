#pragma once

#include <juce_core/juce_core.h>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** Reads a typed pitch: a note name with its octave and optional cents, such as "G#5", "C4 +40", "Eb3 -20" or
    "A", with MIDI note 60 in the octave middleCOctave (the user's numbering: 3, 4 or 5). Letters in any case;
    accidentals "#", "b" or "x" (double sharp), repeatable, so "Bb" is B flat; an optional "-" before the octave
    (taken only when a digit follows); without an octave the note lies in the middle-C octave; the cents may end
    with a cent sign "\u00a2" as the roll's labels write it. Returns the pitch in fractional semitones (MIDI note
    numbers), or -1 when the text is not a pitch or lies outside 0..127.99.
*/
double parseNumberText (const juce::String& text, int middleCOctave);

} // namespace velmora::model
