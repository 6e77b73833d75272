/*
 * Moves the pitch points of notes onto the pitches of a tuning. snapNoteToTuning fetches the note
 * and hands it to the EDO path or, for other grids, to the 12-key path; both compute a target in
 * semitones for a flat curve or for single points and write it through NoteEdits. Where the tuning
 * depends on a root, that root is a fixed pitch class or comes from the lowest note sounding at
 * the beat in the context list. applyTuningToNotes does similar work for a whole selection, and
 * NoteWindow picks the notes near a time span.
 */
#include "model/tuning/TuningSnap.h"

#include "model/tuning/TuningNoteSpans.h"

#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"

#include <algorithm>
#include <cmath>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace tuningsnap
{
namespace
{
int roundToInt (double x) noexcept { return (int) std::round (x); }

// Rounds towards minus infinity, so -1 over 12 gives -1 where integer division would give 0.
// Degrees below the root therefore fall in the octave beneath it.
int floorDiv (int a, int n) noexcept { return (int) std::floor ((double) a / (double) n); }

/** The root note of a keyboard map as a grid degree. */
int mapRootDegree (const TuningPreset& tuning, const Grid& grid) noexcept
{
    return roundToInt (((double) tuning.kbmMiddleNote - grid.reference()) / grid.step());
}

// A negative middle note means that the tuning has no keyboard map.
bool hasMap (const TuningPreset& tuning) noexcept { return tuning.kbmMiddleNote >= 0; }

// The call stands before "|| changed" so that it still runs once changed is true; the other order
// would stop after the first moved point. Each point keeps its t.
void movePointsTo (NoteSequence& store, const NoteData& note, double target, bool& changed)
{
    for (int i = 0; i < (int) note.pitchPoints.size(); ++i)
        if (std::abs (note.pitchPoints[(size_t) i].value - target) > 1e-4)
            changed =
                NoteEdits::movePitchPoint (store, note.id, i, note.pitchPoints[(size_t) i].t, target) >= 0 || changed;
}

// Points at both ends hold the value over the whole note. A value within 1e-4 of 0 adds none, so
// an unshifted note keeps its empty curve.
bool insertFlatPoints (NoteSequence& store, int id, double value)
{
    if (std::abs (value) <= 1e-4)
        return false;

    NoteEdits::insertPitchPoint (store, id, 0.0, value);
    NoteEdits::insertPitchPoint (store, id, 1.0, value);
    return true;
}

// The t of a point is a fraction of the length: start 4, length 2 and t 0.5 give beat 5. atEnd
// tells the root search to take the notes that sound up to this beat, not those that begin on it.
// A note of zero length never sets it.
double pointBeat (const NoteData& note, double t, bool& atEnd) noexcept
{
    const double x = note.start + note.length * t;
    atEnd = note.length > 0.0 && x >= note.start + note.length - 1e-9;
    return x;
}

bool wanted (const std::set<int>* filter, int index) { return filter == nullptr || filter->count (index) > 0; }

//==============================================================================
bool snap12Tet (NoteSequence& store, const NoteData& note, const std::vector<NoteData>& context, int rootOverride,
                const std::set<int>* filter, const TuningPreset& tuning, double refHz)
{
    // An empty filter selects no points, while a null filter means the whole note.
    if (filter != nullptr && filter->empty())
        return false;

    const double ref = Tuning::referenceOffsetSemitones (tuning, refHz);
    const bool rootDependent = tuning.rootDependent;
    const int ownClass = wrap (note.pitch, 12);

    // The root is chosen in a fixed order: 0 if the tuning has no root dependence, then the
    // override, then the bass under the note's start if another note covers it, and last the
    // note's own pitch class.
    auto startRoot = [&]
    {
        if (! rootDependent)
            return 0;

        if (rootOverride >= 0)
            return wrap (rootOverride, 12);

        for (const auto& other : context)
            if (other.id != note.id && other.start <= note.start && note.start < other.start + other.length)
                return bassPitchClassAt (context, note.start, note.id, ref, false);

        return ownClass;
    };

    const int d = startRoot();

    if (note.pitchPoints.empty())
    {
        if (filter != nullptr)
            return false;

        double h = Tuning::centsOffset (tuning, note.pitch, d, refHz) / 100.0;

        // A note that is its own root takes the plain reference offset in place of the tuning's
        // deviation.
        if (rootDependent && d == ownClass)
            h = ref;

        return insertFlatPoints (store, note.id, h);
    }

    if (filter == nullptr && isFlat (note))
    {
        // m is the key that the flat curve already stands for. Pitch 60 with a flat 2.1 and ref 0
        // gives m = 62, so an offset of 4 cents for that key moves the points to 2.04 and not back
        // towards 60.
        const int m = tunedBasePitch (note, ref);
        double o = Tuning::centsOffset (tuning, m, d, refHz) / 100.0;

        if (rootDependent && wrap (m, 12) == d)
            o = ref;

        bool changed = false;
        movePointsTo (store, note, (double) (m - note.pitch) + o, changed);
        return changed;
    }

    bool changed = false;

    for (int i = 0; i < (int) note.pitchPoints.size(); ++i)
    {
        if (! wanted (filter, i))
            continue;

        const auto& point = note.pitchPoints[(size_t) i];
        const int a = roundToInt ((double) note.pitch + point.value - ref);
        // Starts as the point's own pitch class, which stays the root when no other note sounds
        // there.
        int root = wrap (a, 12);

        if (! rootDependent)
            root = 0;
        else if (rootOverride >= 0)
            root = wrap (rootOverride, 12);
        else
        {
            bool atEnd = false;
            const double x = pointBeat (note, point.t, atEnd);

            if (otherNoteSoundsAt (context, x, note.id, atEnd))
                root = bassPitchClassAt (context, x, note.id, ref, atEnd);
        }

        // A point on its own root goes to the whole key plus ref: pitch 60 with value 4.2 and ref
        // 0 gives a = 64 and root 4, so the value becomes 4.0. Other points go to the nearest
        // pitch of the tuning.
        const double value =
            rootDependent && wrap (a, 12) == root
                ? (double) (a - note.pitch) + ref
                : nearestTunedPitch (tuning, note.pitch, (double) note.pitch + point.value, root, refHz);

        if (std::abs (value - point.value) > 1e-4)
            changed = NoteEdits::movePitchPoint (store, note.id, i, point.t, value) >= 0 || changed;
    }

    return changed;
}

bool snapEdo (NoteSequence& store, const NoteData& note, const std::vector<NoteData>& context, int rootOverride,
              const std::set<int>* filter, const Setup& setup)
{
    const auto& tuning = setup.tuning;
    const auto& grid = setup.grid;
    const int n = grid.n();
    const double step = grid.step();
    const double r = grid.reference();

    if (filter != nullptr && filter->empty())
        return false;

    const auto table = Tuning::degreeTable (tuning, n);

    // The table is indexed by degree modulo n below, so it must have exactly n entries.
    if ((int) table.size() != n)
        return false;

    const double ref = Tuning::referenceOffsetSemitones (tuning, setup.refHz);
    // Point values on this path are measured from pitch plus micro, so micro has to be part of
    // every target.
    const double written = (double) note.pitch + note.micro;

    // isFlat also holds for an empty curve, so notes without points are handled here and get new
    // ones if the target is not near 0.
    if (filter == nullptr && isFlat (note))
    {
        const int o = edoDegree (note, table, grid, &tuning, ref);
        int t = 0;

        if (tuning.rootDependent)
        {
            const bool atEnd = note.length > 0.0 && note.start >= note.start + note.length - 1e-9;

            if (rootOverride >= 0)
                t = grid.degreeOfPitchClass (rootOverride);
            else if (otherNoteSoundsAt (context, note.start, note.id, atEnd))
                t = bassDegreeAt (context, note.start, grid, note.id, ref, tuning, atEnd);
            else
                t = wrap (o, n);
        }

        // The base degree is the map's root if there is a map, else the sounding root, else 0.
        const int b = hasMap (tuning) ? mapRootDegree (tuning, grid) : (tuning.rootDependent ? wrap (t, n) : 0);
        const int d = o - b;
        // Splits the distance from the base into octaves and a table index. With n = 31 and d =
        // -2, c is -1 and the index is 29, which is degree 29 of the octave below.
        const int c = floorDiv (d, n);
        const double target = step * b + r + 12.0 * c + table[(size_t) (d - n * c)] / 100.0 + ref - written;

        if (note.pitchPoints.empty())
            return insertFlatPoints (store, note.id, target);

        bool changed = false;
        movePointsTo (store, note, target, changed);
        return changed;
    }

    bool changed = false;

    for (int i = 0; i < (int) note.pitchPoints.size(); ++i)
    {
        if (! wanted (filter, i))
            continue;

        const auto& point = note.pitchPoints[(size_t) i];
        const double p = written + point.value;
        int u = 0;

        if (tuning.rootDependent)
        {
            bool atEnd = false;
            const double x = pointBeat (note, point.t, atEnd);

            if (rootOverride >= 0)
                u = grid.degreeOfPitchClass (rootOverride);
            else if (otherNoteSoundsAt (context, x, note.id, atEnd))
                u = bassDegreeAt (context, x, grid, note.id, ref, tuning, atEnd);
            else
                u = wrap (roundToInt ((p - ref - r) / step), n);
        }

        const int w = hasMap (tuning) ? mapRootDegree (tuning, grid) : (tuning.rootDependent ? wrap (u, n) : 0);
        const double rootPitch = r + step * w;
        // The search runs in cents above the root with ref removed. For rootPitch 60, ref 0,
        // written 62 and a point at 0.1 it looks near 210; a degree at 200 gives the value 0.
        const double degree = nearestDegreeCents (table, (p - ref - rootPitch) * 100.0);
        const double value = degree / 100.0 + rootPitch + ref - written;

        if (std::abs (value - point.value) > 1e-4)
            changed = NoteEdits::movePitchPoint (store, note.id, i, point.t, value) >= 0 || changed;
    }

    return changed;
}
} // namespace

//==============================================================================
double Grid::reference() const noexcept
{
    // The finite test comes first because limiting a NaN would not yield a usable pitch.
    return std::isfinite (referencePitch) ? juce::jlimit (48.0, 84.0, referencePitch) : 60.0;
}

int Grid::degreeOfPitchClass (int pitchClass) const noexcept
{
    // Reads the class as a key in the octave from 60 and measures it from the reference. With 24
    // degrees of 0.5 and reference 62, class 0 gives -4, which wraps to 20.
    return wrap (roundToInt (((double) pitchClass + 60.0 - reference()) / step()), n());
}

// The remainder in C++ takes the sign of a, so n is added before the second one: -1 with n = 12
// gives 11. An n of 0 or less gives 0 and avoids a division by zero.
int wrap (int a, int n) noexcept { return n > 0 ? ((a % n) + n) % n : 0; }

// An empty curve counts as flat; the loop does not run then, so front() is never called on an
// empty list.
bool isFlat (const NoteData& note) noexcept
{
    for (const auto& point : note.pitchPoints)
        if (std::abs (point.value - note.pitchPoints.front().value) > 1e-6)
            return false;

    return true;
}

double flatValue (const NoteData& note) noexcept
{
    return note.pitchPoints.empty() ? 0.0 : note.pitchPoints.front().value;
}

// Normally a note covers its start but not its end; atEnd turns this round. With one note over
// 0..1 and another over 1..2, beat 1 belongs to the second, or to the first when atEnd is set.
bool soundsAt (const NoteData& note, double beat, bool atEnd) noexcept
{
    const double s = note.start;
    const double e = note.start + note.length;
    return atEnd ? (s + 1e-9 < beat && beat <= e + 1e-9) : (s - 1e-9 <= beat && beat < e - 1e-9);
}

bool otherNoteSoundsAt (const std::vector<NoteData>& notes, double beat, int excludeId, bool atEnd) noexcept
{
    for (const auto& note : notes)
        if (note.id != excludeId && soundsAt (note, beat, atEnd))
            return true;

    return false;
}

// One other note sounding at the start is enough for false, whether it is higher or lower and
// whether or not it is in ids. With no matching ids the result is true.
bool eachIsItsOwnBass (const std::vector<NoteData>& notes, const std::set<int>& ids) noexcept
{
    for (const auto& note : notes)
        if (ids.count (note.id) > 0 && otherNoteSoundsAt (notes, note.start, note.id, false))
            return false;

    return true;
}

int tunedBasePitch (const NoteData& note, double shift) noexcept
{
    if (note.pitchPoints.empty())
        return note.pitch;

    const double m = note.pitchPoints.front().value;

    // The offset names another key only if it is at least half a semitone from both 0 and shift.
    // At pitch 60, 0.3 stays 60 and 2.1 with shift 0 gives 62, while -0.6 with shift -0.6 is just
    // the reference and stays 60.
    if (std::abs (m) >= 0.5 && std::abs (m - shift) >= 0.5)
        return roundToInt ((double) note.pitch + m - shift);

    return note.pitch;
}

namespace
{
/** Calls visit (note, f) for each note sounding at the beat by the root rules, in list order. */
template <typename Visit>
void forEachSounding (const std::vector<NoteData>& notes, double beat, int noteId, bool atEnd, Visit&& visit)
{
    for (const auto& note : notes)
    {
        // The note that asks is tested with both ends included, so it can be its own bass at its
        // start and its end. The other notes follow the atEnd rule.
        const bool sounds =
            note.id == noteId ? (note.start <= beat && beat <= note.start + note.length) : soundsAt (note, beat, atEnd);

        if (sounds)
            visit (note, note.pitchOffsetAt (beat));
    }
}
} // namespace

int bassPitchClassAt (const std::vector<NoteData>& notes, double beat, int noteId, double shift, bool atEnd)
{
    double lowest = 1e9;
    int result = 0;

    forEachSounding (notes, beat, noteId, atEnd,
                     [&] (const NoteData& note, double f)
                     {
                         double level = 0.0;
                         int key = 0;

                         // A flat note is ranked by its whole key, so a small tuning offset does
                         // not change which note is the bass. A bent one is ranked by where it
                         // sounds at this beat.
                         if (isFlat (note) && std::abs (f - flatValue (note)) < 1e-9)
                         {
                             key = tunedBasePitch (note, shift);
                             level = key;
                         }
                         else
                         {
                             level = (double) note.pitch + f - shift;
                             key = roundToInt (level);
                         }

                         // The strict comparison lets the first note in list order win a tie. If
                         // nothing sounds, the result stays 0.
                         if (level < lowest)
                         {
                             lowest = level;
                             result = wrap (key, 12);
                         }
                     });

    return result;
}

int bassDegreeAt (const std::vector<NoteData>& notes, double beat, const Grid& grid, int noteId, double ref,
                  const TuningPreset& tuning, bool atEnd)
{
    const int n = grid.n();
    const double step = grid.step();
    const double r = grid.reference();
    const auto table = Tuning::degreeTable (tuning, n);
    double lowest = 1e18;
    int result = 0;

    forEachSounding (notes, beat, noteId, atEnd,
                     [&] (const NoteData& note, double f)
                     {
                         double pitch = 0.0;
                         int degree = 0;

                         // Flat notes are ranked by the plain grid pitch of their degree, bent
                         // ones by their sounding pitch without ref, so both are compared free of
                         // the reference shift.
                         if (isFlat (note) && std::abs (f - flatValue (note)) < 1e-9)
                         {
                             degree = edoDegree (note, table, grid, &tuning, ref);
                             pitch = r + degree * step;
                         }
                         else
                         {
                             pitch = (double) note.pitch + note.micro + f - ref;
                             degree = roundToInt ((pitch - r) / step);
                         }

                         if (pitch < lowest)
                         {
                             lowest = pitch;
                             result = wrap (degree, n);
                         }
                     });

    return result;
}

double nearestDegreeCents (const std::vector<double>& table, double t, double period) noexcept
{
    if (table.empty())
        return t;

    // The nearest degree may lie in the next period, so the neighbours are searched too. With
    // degrees 0 and 700, period 1200 and t = 1150, the answer is 1200 and not 700.
    const double k0 = std::floor (t / period);
    double best = 0.0;
    double bestDistance = 1e300;

    for (double k = k0 - 1.0; k <= k0 + 1.0; k += 1.0)
        for (double c : table)
        {
            const double candidate = k * period + c;
            const double distance = std::abs (candidate - t);

            // A later candidate must be closer by more than 1e-9, so on a tie the lower period and
            // the earlier table entry win.
            if (distance < bestDistance - 1e-9)
            {
                best = candidate;
                bestDistance = distance;
            }
        }

    return best;
}

// Gives the offset from key a to the tuned pitch near x, not the pitch itself. The first kind of
// data that the tuning has decides: key table, scale in cents, offsets per key, then equal steps.
double nearestTunedPitch (const TuningPreset& tuning, int a, double x, int b, double refHz) noexcept
{
    const double ref = Tuning::referenceOffsetSemitones (tuning, refHz);
    const double xs = x - ref;

    if (Tuning::hasKeyTable (tuning))
    {
        // The key table must not be empty. It is scanned in full, so it needs no order.
        double best = tuning.mtsPitches.front();

        for (double pitch : tuning.mtsPitches)
            if (std::abs (pitch - xs) < std::abs (best - xs))
                best = pitch;

        return best - a;
    }

    if (! tuning.scaleCents.empty())
    {
        // Steps are sought relative to the scale's root with ref taken out, and ref is added back
        // after the search so that it cannot push the pitch to another step.
        const int root = Tuning::scalaRootNote (tuning, b);
        return Tuning::mapCents (tuning, (xs - root) * 100.0) / 100.0 + root - a + ref;
    }

    // Rounds to a key first and then adds that key's offset. Taking interval counts below 1 here
    // keeps them from the division further down.
    if (tuning.numIntervals == 12 || tuning.rootDependent || tuning.numIntervals < 1)
    {
        const int key = roundToInt (xs);
        return Tuning::centsOffset (tuning, key, b, refHz) / 100.0 + key - a;
    }

    const double cents = 100.0 * xs;
    const double octave = std::floor (cents / 1200.0);
    const double h = cents - 1200.0 * octave;
    const double interval = 1200.0 / tuning.numIntervals;
    double best = 0.0;
    double bestDistance = 1e300;

    for (int i = 0; i < tuning.numIntervals; ++i)
    {
        // Each step is tried in three octaves. With 5 intervals and h = 1150, step 0 offers -1200,
        // 0 and 1200; 1200 is 50 away and beats step 4 at 960, so the pitch goes up to the next
        // octave.
        double copy = i * interval - 1200.0;

        for (double candidate : { i * interval, i * interval + 1200.0 })
            if (std::abs (candidate - h) < std::abs (copy - h))
                copy = candidate;

        if (std::abs (copy - h) < bestDistance)
        {
            best = copy;
            bestDistance = std::abs (copy - h);
        }
    }

    return best / 100.0 + 12.0 * octave - a + ref;
}

int edoDegree (const NoteData& note, const std::vector<double>& table, const Grid& grid, const TuningPreset* tuning,
               double ref) noexcept
{
    const int n = grid.n();
    const double step = grid.step();
    const double r = grid.reference();
    const double written = (double) note.pitch + note.micro;
    const double v = flatValue (note);
    const int w = roundToInt ((written - r) / step);
    const double sounding = written + v;
    const int g = roundToInt ((sounding - r) / step);

    // A sounding pitch that already lies on the plain grid names its degree directly, whatever the
    // written pitch is.
    if (std::abs (r + g * step - sounding) <= 1e-6)
        return g;

    // An offset under half a step from 0 or from ref is read as tuning, so the note keeps its
    // written degree.
    if (std::abs (v) < step / 2.0 || std::abs (v - ref) < step / 2.0)
        return w;

    if (tuning != nullptr && (int) table.size() == n)
    {
        // The root used for an earlier snap is not stored, so each degree is tried as the root. If
        // one of them tunes the written degree to this sounding pitch, the large offset came from
        // the tuning and w still holds. With a map or a fixed root, f is the same in each pass.
        for (int i = 0; i < n; ++i)
        {
            const int f = hasMap (*tuning) ? mapRootDegree (*tuning, grid) : (tuning->rootDependent ? i : 0);
            const double tuned =
                table[(size_t) wrap (w - f, n)] / 100.0 + step * f + r + 12.0 * floorDiv (w - f, n) + ref;

            if (std::abs (tuned - sounding) <= 1e-4)
                return w;
        }
    }

    return roundToInt ((sounding - ref - r) / step);
}

// The distance in semitones from the written pitch to the plain grid pitch of the note's degree.
// Without a tuning the table is empty, and edoDegree then skips its search over roots.
double edoGridOffset (const NoteData& note, const Grid& grid, double ref, const TuningPreset* tuning)
{
    const auto table = tuning != nullptr ? Tuning::degreeTable (*tuning, grid.n()) : std::vector<double>();
    return grid.reference() + grid.step() * edoDegree (note, table, grid, tuning, ref)
           - ((double) note.pitch + note.micro);
}

// Sorts indices, not notes, and works out the longest length just once, so the list must not
// change while the window is in use.
NoteWindow::NoteWindow (const std::vector<NoteData>& list)
    : notes (list)
{
    byStart.resize (notes.size());

    for (size_t i = 0; i < notes.size(); ++i)
    {
        byStart[i] = i;
        longest = std::max (longest, notes[i].length);
    }

    std::stable_sort (byStart.begin(), byStart.end(),
                      [this] (size_t a, size_t b) { return notes[a].start < notes[b].start; });
}

std::vector<NoteData> NoteWindow::around (double from, double to) const
{
    constexpr double margin = 1e-6;
    // No note is longer than longest, so one that starts earlier than this has ended before from.
    // With from = 8 and a longest note of 4, the search can begin at beat 4.
    const double earliest = from - longest - margin;
    auto it = std::lower_bound (byStart.begin(), byStart.end(), earliest,
                                [this] (size_t i, double beat) { return notes[i].start < beat; });
    std::vector<size_t> found;

    for (; it != byStart.end() && notes[*it].start <= to + margin; ++it)
        if (notes[*it].start + notes[*it].length >= from - margin)
            found.push_back (*it);

    // Restores list order after the search by start, because the bass search settles ties by list
    // order.
    std::sort (found.begin(), found.end());
    std::vector<NoteData> result;
    result.reserve (found.size());

    for (size_t i : found)
        result.push_back (notes[i]);

    return result;
}

bool gridMatchesTuning (const TuningPreset& tuning, bool loaded, const Grid& grid)
{
    if (! grid.isEdo())
        return true;

    // Asks for one table entry per degree, the same condition without which snapEdo changes
    // nothing.
    return loaded && (int) Tuning::degreeTable (tuning, grid.n()).size() == grid.n();
}

bool snapNoteToTuning (NoteSequence& store, int noteId, const std::vector<NoteData>& context, int rootOverride,
                       const std::set<int>* filter, const Setup& setup)
{
    const auto found = NoteEdits::findNote (store, noteId);

    // A note with a ratio link takes its tuning from its root note, so it is not snapped.
    if (! found.has_value() || found->ratioFrom >= 1)
        return false;

    if (! setup.grid.isEdo())
        return snap12Tet (store, *found, context, rootOverride, filter, setup.tuning, setup.refHz);

    return snapEdo (store, *found, context, rootOverride, filter, setup);
}

//==============================================================================
void applyTuningToNotes (NoteSequence& store, const std::set<int>& ids, const TuningPreset& tuning, bool useFixedRoot,
                         int rootPitchClass, double refHz)
{
    // Roots are looked up in these copies, which hold the pitches from before the first write.
    // Tuning one note therefore cannot change the bass found for the next, and notes outside ids
    // never serve as bass.
    const auto all = store.copyNotes();
    std::vector<NoteData> selected;

    for (const auto& note : all)
        if (ids.count (note.id) > 0)
            selected.push_back (note);

    if (selected.empty())
        return;

    // A tuning without root dependence also uses rootPitchClass, and the bass search is skipped.
    const bool fixed = useFixedRoot || ! tuning.rootDependent;
    const double shift = Tuning::referenceOffsetSemitones (tuning, refHz);

    for (const auto& note : selected)
    {
        auto rootAt = [&] (double beat, bool atEnd)
        { return fixed ? rootPitchClass : bassPitchClassAt (selected, beat, note.id, 0.0, atEnd); };

        if (note.pitchPoints.empty())
        {
            const double c = Tuning::centsOffset (tuning, note.pitch, rootAt (note.start, false), refHz);
            insertFlatPoints (store, note.id, c / 100.0);
            continue;
        }

        for (int i = 0; i < (int) note.pitchPoints.size(); ++i)
        {
            const auto& point = note.pitchPoints[(size_t) i];
            bool atEnd = false;
            const double beat = pointBeat (note, point.t, atEnd);
            // Finds the key nearest to the point with the reference shift removed, then writes
            // that key plus its offset. Pitch 60 with value 3.9 and shift 0 gives key 64; an
            // offset of -14 cents makes the new value 3.86.
            const int key = roundToInt ((double) note.pitch + point.value - shift);
            const double c = Tuning::centsOffset (tuning, key, rootAt (beat, atEnd), refHz);
            NoteEdits::movePitchPoint (store, note.id, i, point.t, (double) (key - note.pitch) + c / 100.0);
        }
    }
}
} // namespace tuningsnap

} // namespace velmora::model
