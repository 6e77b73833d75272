#pragma once

#include "model/notes/types/NoteData.h"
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

/** The read-out of a list of MIDI notes (rising): "Note: " and the note's name for one note; "Notes: " and the names
    joined by single blanks when no chord matches (or all are one pitch class); else "Chord: ", the chord's name
    with "/" and the lowest note's class when that is not the root of a chord of three or more classes, "  |  Notes: "
    and the names ("Chord: Cmaj/E  |  Notes: E3 G3 C4"). noteName names one MIDI note with its octave; chord names
    follow the published spelling. Empty for no notes. Any thread.
*/
juce::String describeSelectedNotes (const std::vector<int>& ascendingNotes, const PublishedKeySpelling& names,
                                    const std::function<juce::String (int)>& noteName);

/** The read-out of the moment at a beat: "Chord: " and the chord the notes sound there (their pitch curves applied;
    a set no chord matches reads as its classes), then "Key: " and up to three likely keys of at least 20 % from
    everything played before the beat, each as its name and its whole percent ("Chord: Cmaj  |  Key: C maj 100%  G
    maj 100%"). Ghosted notes do not count. Empty when nothing sounds and no key reaches 20 %. Any thread.
*/
juce::String describeChordAndKeyAt (const std::vector<NoteData>& notes, double beat, const PublishedKeySpelling& names);

} // namespace velmora::model
