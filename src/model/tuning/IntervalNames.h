#pragma once

#include "model/notes/types/NoteData.h"
#include "model/tuning/Tuning.h"
#include "model/tuning/TuningSnap.h"

#include <juce_core/juce_core.h>

#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** The names of the intervals tuned pitches sound: just ratios ("7/4") and the tuning's own degree names, for the
    roll's note, key and pitch-point labels. Pure functions; message thread or any other.
*/
namespace intervalnames
{
/** The two integers joined by "/" ("7/4"). */
juce::String ratioText (int numerator, int denominator);

/** The note's ratio expression when it has one, else ratioText of its numerator and denominator. */
juce::String noteRatioLabel (const NoteData& note);

/** The note a just-intonation note is tuned against (justRatioOf), or null. */
const NoteData* jiReferenceNote (const std::vector<NoteData>& notes, const NoteData& note);

/** The named just ratio nearest to cents (taken modulo 1200), empty when the nearest lies more than 3 cents
    away; of equally near rows the first in the table wins.
*/
juce::String nearestJustName (double cents);

/** 1200 x log2 (a / b) for a text a/b (a text without "/" is a/1); 0 unless both parts are above 0. */
double ratioToCents (const juce::String& text);

/** The name of a cents value (modulo 1200): "1/1" above 1199.99, else the nearest named ratio when it lies within
    0.01 cents, else empty.
*/
juce::String justNameForCents (double cents);

/** Of the degrees repeated over the octaves one below to one above x's, the one nearest x cents (a later one
    wins only when closer by more than 1e-9); 0 for an empty list.
*/
double nearestDegree (const std::vector<double>& degreeCents, double x);

/** True when the tuning has degree names, or degrees that land within 0.01 cents of a named just ratio. */
bool hasIntervalNames (const TuningPreset& tuning);

/** The interval name of a pitch under a scale or 12-degree tuning, against the root pitch class, at the reference
    frequency referenceHz; empty when the pitch is not within toleranceCents of a degree or the degree has no name.
*/
juce::String tunedPitchLabel (const TuningPreset& tuning, double pitch, int rootClass, double referenceHz,
                              double toleranceCents);

/** The interval name of a pitch on an equal-division grid whose degrees the tuning describes; empty otherwise. */
juce::String edoDegreeLabel (const TuningPreset& tuning, const tuningsnap::Grid& grid, double pitch, int rootClass,
                             double referenceHz, double toleranceCents);

/** The same with the root given as a grid step (0..n-1) instead of a pitch class. */
juce::String edoDegreeLabelFromStep (const TuningPreset& tuning, const tuningsnap::Grid& grid, double pitch,
                                     int rootStep, double referenceHz, double toleranceCents);
} // namespace intervalnames

} // namespace velmora::model
