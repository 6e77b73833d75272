#pragma once

#include <juce_core/juce_core.h>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** Reads a typed pitch: a note name with its octave (middle C is C4) and optional cents, such as "G#5",
    "C4 +40" or "Eb3 -20". Letters in any case; accidentals "#", "b" or "x" (double sharp), repeatable; an
    optional "-" before the octave. Returns the pitch in fractional semitones (MIDI note numbers), or -1 when the
    text is not a pitch or lies outside 0..127.99.
*/
double parsePitchText (const juce::String& text);

} // namespace velmora::model
