#pragma once

#include "model/tuning/Tuning.h"

#include "model/notes/types/NoteData.h"

#include <set>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

class NoteSequence;

/** Putting notes onto the pitches of a tuning: the roll's pitch grid (12-TET or an equal division of the octave),
    the rules that find a root-dependent tuning's root (the lowest note sounding at a moment), and the snap of one
    note, which writes through the note store's own edits and takes no undo step.

    Rounding is half away from zero throughout. Message thread only.
*/
namespace tuningsnap
{
/** The roll's pitch grid: 12-TET when divisions is below 2 or exactly 12, else an n-division grid anchored on
    referencePitch (kept within 48..84, 60 when not a number).
*/
struct Grid
{
    int divisions = 12;
    double referencePitch = 60.0;

    bool isEdo() const noexcept { return divisions >= 2 && divisions != 12; }
    int n() const noexcept { return isEdo() ? divisions : 12; }
    double step() const noexcept { return 12.0 / n(); }
    double reference() const noexcept;

    /** The grid degree (0..n-1) of a pitch class 0..11. */
    int degreeOfPitchClass (int pitchClass) const noexcept;
};

/** What the bass root rule means for a single line: a note no other note sounds with is its own chord's bass, so
    it is the root, degree 0 of the tuning, and keeps its pitch. Said where the root is chosen and when a retune
    changes nothing for that reason.
*/
inline constexpr const char* bassRootRuleText = "Root: bass of each chord: a one-voice melody keeps its pitches";

/** True when no other note sounds at the start of any of the notes ids: with the bass as root, each is its own
    root there.
*/
bool eachIsItsOwnBass (const std::vector<NoteData>& notes, const std::set<int>& ids) noexcept;

/** a mod n brought into 0..n-1. */
int wrap (int a, int n) noexcept;

/** True when every pitch point lies within 1e-6 semitone of the first (a note without points is flat). */
bool isFlat (const NoteData& note) noexcept;

/** The first pitch point's value, 0 without points. */
double flatValue (const NoteData& note) noexcept;

/** Whether a note sounds at a beat when a root is looked for; atEnd makes the test end-inclusive. */
bool soundsAt (const NoteData& note, double beat, bool atEnd) noexcept;

/** True when a note other than excludeId sounds at the beat. */
bool otherNoteSoundsAt (const std::vector<NoteData>& notes, double beat, int excludeId, bool atEnd) noexcept;

/** The written key of a tuned note: pitch + its first point's value - shift, rounded, when that value is at least
    0.5 away from both 0 and shift; else the note number.
*/
int tunedBasePitch (const NoteData& note, double shift) noexcept;

/** The pitch class (0..11) of the lowest note sounding at the beat (0 when none). The note noteId counts with its
    whole span, ends included; shift is the tuning's reference offset in semitones.
*/
int bassPitchClassAt (const std::vector<NoteData>& notes, double beat, int noteId, double shift, bool atEnd);

/** The grid degree (0..n-1) of the lowest note sounding at the beat on an equal-division grid (0 when none). */
int bassDegreeAt (const std::vector<NoteData>& notes, double beat, const Grid& grid, int noteId, double ref,
                  const TuningPreset& tuning, bool atEnd);

/** Of the degrees of table (cents within period) copied one period below, at and above t's period, the one
    nearest to t cents; ties keep the lower.
*/
double nearestDegreeCents (const std::vector<double>& table, double t, double period = 1200.0) noexcept;

/** The tuning's pitch nearest the absolute pitch x, as an offset from the note number a, for the root pitch
    class b at the reference frequency refHz.
*/
double nearestTunedPitch (const TuningPreset& tuning, int a, double x, int b, double refHz) noexcept;

/** A flat note's degree on an equal-division grid (table: the tuning's degree table for the grid, or empty). */
int edoDegree (const NoteData& note, const std::vector<double>& table, const Grid& grid, const TuningPreset* tuning,
               double ref) noexcept;

/** The offset that puts a flat note exactly on its grid degree. */
double edoGridOffset (const NoteData& note, const Grid& grid, double ref, const TuningPreset* tuning);

/** What snapping needs to know of the roll. */
struct Setup
{
    const TuningPreset& tuning;
    double refHz = 440.0;
    Grid grid;
};

/** True when the tuning can be applied on the grid: always on 12-TET; on an n-division grid only when the tuning
    is loaded and describes exactly n degrees of a 1200-cent octave.
*/
bool gridMatchesTuning (const TuningPreset& tuning, bool loaded, const Grid& grid);

/** Puts one note onto the tuning: a flat note as a whole, a bent one (or only the points of filter, when given)
    point by point. context is a copy of the pattern's notes, used to find roots; rootOverride a pitch class or -1.
    A note tuned by a just ratio is left alone. Returns whether a point was moved or added.
*/
bool snapNoteToTuning (NoteSequence& store, int noteId, const std::vector<NoteData>& context, int rootOverride,
                       const std::set<int>* filter, const Setup& setup);

/** Writes the tuning's offsets into the pitch curves of the notes ids of the store: a note without points gets two
    points at t = 0 and 1 (when its offset is not 0), each point of a curve the tuned pitch of the key it is nearest.
    The root is rootPitchClass when useFixedRoot is set or the tuning is not root dependent, else the lowest of the
    listed notes sounding at that moment.
*/
void applyTuningToNotes (NoteSequence& store, const std::set<int>& ids, const TuningPreset& tuning, bool useFixedRoot,
                         int rootPitchClass, double refHz);
} // namespace tuningsnap

} // namespace velmora::model
