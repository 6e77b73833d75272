#pragma once

#include "model/tuning/KeySpelling.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <set>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** The name of a set of pitch classes (0..11) as a chord: empty for an empty set, the class's name for one class,
    the best matching chord of the chord table ("Cmaj", "Amin7", "Dsus4" ...) and, when none matches, the classes'
    names joined by single blanks. Names follow the spelling the roll published. root, when given, receives the
    matched chord's root, or -1 when no chord matched. Any thread.
*/
juce::String nameChord (const std::set<int>& pitchClasses, const PublishedKeySpelling& names, int* root = nullptr);

/** A one-line description of held MIDI notes (ascending): the note's name for a single note (or for notes of one
    pitch class), the chord's name with its bass after a "/" when the lowest note is not the chord's root
    ("Cmaj/E"), or, when no chord matches, the notes' names joined by single blanks. noteName names one MIDI note
    with its octave; chord names follow the published spelling. Empty for an empty list. Any thread.
*/
juce::String describeHeldNotes (const std::vector<int>& ascendingNotes, const PublishedKeySpelling& names,
                                const std::function<juce::String (int)>& noteName);

} // namespace velmora::model
