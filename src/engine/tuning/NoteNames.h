#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

#include "engine/EngineNamespace.h"

namespace velmora::model
{
struct NoteData;
struct TuningPreset;
} // namespace velmora::model

namespace velmora::engine
{

/** The octave number that names MIDI note 60 when the user has not chosen one (5 standalone and FL Studio, 4 REAPER,
    3 elsewhere). Every processor constructor sets it; readers load it anywhere.
*/
extern std::atomic<int> autoMiddleC;

/** The octave number that MIDI note 60 carries: the user's "middleC" setting when it is 3, 4 or 5, else the host's
    default. Safe on any thread (two atomic loads).
*/
int effectiveMiddleCOctave() noexcept;

/** What a note-name speller adds to a note's octave index: effectiveMiddleCOctave() - 5. */
int middleCOctaveOffset() noexcept;

/** The octave number of a MIDI note: floor (note / 12) + effectiveMiddleCOctave() - 5, so note 60 always carries
    the middle-C octave and negative notes take the octave below.
*/
int octaveNumberOfNote (int note) noexcept;

/** A MIDI note's name from the twelve sharp names ("C", "C#" ... "B"), followed by its octave when asked. Note 60
    carries the octave of effectiveMiddleCOctave(); negative notes take the octave below (with middle C as C4, note
    -1 reads B-2).
*/
juce::String midiNoteName (int note, bool withOctave);

/** The same text as midiNoteName with the octave. */
juce::String noteNameWithOctave (int note);

/** One line telling what a tuning would do to a note: its name with octave, then "   no change", or the offset in
    cents with one decimal and "(sharper)" or "(flatter)". key is the 12-TET key to look at; -1 is the note's own
    pitch.
*/
juce::String tuningChangeLabel (const NoteData& note, const TuningPreset& preset, int rootPitchClass, double refHz,
                                int key = -1);

} // namespace velmora::engine
