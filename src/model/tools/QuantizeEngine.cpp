/*
 * Pulls note starts and ends towards a straight, swung or triplet grid and can then loosen the
 * timing and velocity with seeded random offsets. quantizeNotes settles the divisions, sorts by
 * start, works out a shift for each onset, evens the shifts within chords and only then moves the
 * notes. Stages after the sort share one index per note, so the list must not be reordered between
 * them. Curves and chop positions are fractions of the note and are remapped only when its middle
 * is to stay in place.
 */
#include "model/tools/QuantizeEngine.h"

#include "model/tools/NoteSortOrders.h"
#include "model/tools/ToolRandom.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "model/ModelNamespace.h"

namespace velmora::model
{

// Values are compared exactly, without tolerance. A setting added to the struct affects equality
// only once it is listed here.
bool QuantizeSettings::operator== (const QuantizeSettings& o) const noexcept
{
    return gridEnabled == o.gridEnabled && startDivisions == o.startDivisions && startAuto == o.startAuto
           && endDivisions == o.endDivisions && endAuto == o.endAuto && tupletMode == o.tupletMode
           && startStrength == o.startStrength && endStrength == o.endStrength && anchorEnd == o.anchorEnd
           && anchorMiddle == o.anchorMiddle && captureWindow == o.captureWindow
           && keepChordsTogether == o.keepChordsTogether && anchorScoops == o.anchorScoops && swing == o.swing
           && humanize == o.humanize && humanizeDriftMs == o.humanizeDriftMs && humanizeJitterMs == o.humanizeJitterMs
           && humanizeVelocity == o.humanizeVelocity;
}

namespace
{
struct StraightCandidate
{
    double target = 0.0;
    double halfInterval = 0.0; ///< G
    double pair = 0.0; ///< P
};

// Grid lines come in pairs and swing moves the second line of each pair. With 4 divisions and
// swing 0, x = 0.7 lies between 0.5 and 0.75 and goes to 0.75; swing 1 puts that second line at
// 0.833.
StraightCandidate straightCandidate (double x, int divisions, double swing) noexcept
{
    const double q = 1.0 / (double) std::max (divisions, 1);
    const double pair = 2.0 * q;
    const double m = std::floor (x / pair) * pair;
    const double b = m + (swing / 6.0 + 0.5) * pair;
    const double next = m + pair;
    const double dm = std::abs (x - m), db = std::abs (x - b), dn = std::abs (x - next);

    StraightCandidate c;
    c.pair = pair;
    // The strict comparisons give a tie to the earlier line.
    c.target = (dn < dm && dn < db) ? next : (db < dm ? b : m);
    // Swing makes the two gaps of a pair unequal, so the gap that holds x is the one measured.
    c.halfInterval = x <= b ? b - m : next - b;
    return c;
}

double tripletCandidate (double x, double pair) noexcept
{
    const double step = pair / 3.0;
    return std::round (x / step) * step;
}
} // namespace

GridTarget nearestGridTarget (double x, int divisions, double swing, int tupletMode) noexcept
{
    const auto straight = straightCandidate (x, divisions, swing);
    // The floor keeps the width above zero when swing closes a gap.
    const GridTarget straightTarget { straight.target, std::max (straight.halfInterval / 2.0, 1e-9) };
    const GridTarget tripletTarget { tripletCandidate (x, straight.pair), straight.pair / 6.0 };

    if (tupletMode == 1)
        return tripletTarget;

    // In mode 2 a triplet line must be more than twice as close. At 4 divisions without swing,
    // 0.32 is 0.07 from 0.25 but 0.013 from 0.333, so the triplet wins.
    if (tupletMode == 2 && std::abs (tripletTarget.target - x) < 0.5 * std::abs (straightTarget.target - x))
        return tripletTarget;

    return straightTarget;
}

int inferDivision (const std::vector<NoteData>& notes, const QuantizeSettings& settings, bool ends)
{
    const auto n = notes.size();
    if (n == 0)
        return 4;

    double lo = 1e300, hi = -1e300;
    for (const auto& note : notes)
    {
        const double x = ends ? note.start + note.length : note.start;
        lo = std::min (lo, x);
        hi = std::max (hi, x);
    }

    // A few notes, or notes close together, could fit a coarse grid by chance, so 1 and 2
    // divisions are tried only on a wider selection.
    const bool wide = n > 3 && hi - lo >= 2.0;

    // Coarsest first, because notes that fit whole beats also fit the finer straight grids.
    for (const int divisions : { 1, 2, 4, 8 })
    {
        if (divisions < 4 && ! wide)
            continue;

        const double q = 1.0 / divisions;
        // This is 0.0875 beat for 1, 2 and 4 divisions and 0.04375 for 8.
        const double tolerance = std::min (0.0875, 0.35 * q);
        std::size_t fitting = 0;

        for (const auto& note : notes)
        {
            const double x = ends ? note.start + note.length : note.start;
            if (std::abs (straightCandidate (x, divisions, settings.swing).target - x) <= tolerance)
                ++fitting;
        }

        // At least 85 percent must fit: 9 of 10 notes pass, 8 do not.
        if (fitting * 100 >= n * 85)
            return divisions;
    }

    return 4;
}

// Returns the fraction of the note at which its pitch reaches the level it settles on, or 0 when
// there is no clear scoop within the limit.
double scoopArrival (const NoteData& note, double largestFraction)
{
    if (note.pitchPoints.size() < 2 || note.length <= 1e-9)
        return 0.0;

    const auto pitchAt = [&note] (double u) { return note.pitchOffsetAt (note.start + u * note.length); };

    // Eight samples from 0.50 to 0.78 of the note stand for its settled part. A spread above 0.3
    // means the pitch is still moving; otherwise their median is the settled pitch.
    double samples[8];
    for (int i = 0; i < 8; ++i)
        samples[i] = pitchAt (0.50 + 0.04 * i);
    std::sort (samples, samples + 8);

    if (samples[7] - samples[0] > 0.3)
        return 0.0;

    const double settled = 0.5 * (samples[3] + samples[4]);
    const double p0 = pitchAt (0.0);

    if (std::abs (p0 - settled) < 0.5)
        return 0.0;

    const double sign = settled > p0 ? 1.0 : -1.0;
    // The lower bound equals one search step, so at least one position is tested.
    const double limit = std::clamp (largestFraction, 0.025, 0.6);
    double prev = p0;
    int steps = 0, towards = 0;

    for (int i = 1; 0.025 * i <= limit + 1e-12; ++i)
    {
        const double u = 0.025 * i;
        const double p = pitchAt (u);

        if ((p - prev) * sign >= -0.02)
            ++towards;

        // The pitch must be near the settled level and stay steady for two more steps, so merely
        // passing through does not count. At least three quarters of the steps so far must also
        // head the right way: 6 of 8 for an arrival at 0.2.
        if (std::abs (p - settled) <= 0.12 && std::abs (pitchAt (u + 0.025) - p) <= 0.08
            && std::abs (pitchAt (u + 0.05) - pitchAt (u + 0.025)) <= 0.08)
            return 4 * towards < 3 * steps + 3 ? 0.0 : u;

        ++steps;
        prev = p;
    }

    return 0.0;
}

namespace
{
using TimeMap = std::vector<std::pair<double, double>>;

// Interpolates linearly from (0, 0) through the map's points to (1, 1); the points must be in
// ascending x. With the single point (0.5, 0.6), 0.25 becomes 0.3 and 0.75 becomes 0.8.
double mapTime (const TimeMap& map, double t) noexcept
{
    double px = 0.0, py = 0.0;

    for (const auto& [x, y] : map)
    {
        if (t <= x)
        {
            const double span = x - px;
            return span > 1e-12 ? py + (t - px) / span * (y - py) : y;
        }
        px = x;
        py = y;
    }

    const double span = 1.0 - px;
    return span > 1e-12 ? py + (t - px) / span * (1.0 - py) : 1.0;
}

void warpPoints (CurvePointList& points, const TimeMap& map)
{
    for (auto& p : points)
        p.t = mapTime (map, p.t);
}
} // namespace

void warpNoteTimes (NoteData& note, const TimeMap& map)
{
    for (auto* curve : { &note.pitchPoints, &note.pressurePoints, &note.slidePoints, &note.panPoints })
        warpPoints (*curve, map);

    for (auto& lfo : note.lfos)
    {
        lfo.t0 = mapTime (map, lfo.t0);
        lfo.t1 = mapTime (map, lfo.t1);
        warpPoints (lfo.renderedPoints, map);
    }

    for (auto& lfo : note.exprLfos)
    {
        lfo.t0 = mapTime (map, lfo.t0);
        lfo.t1 = mapTime (map, lfo.t1);
        warpPoints (lfo.renderedPoints, map);
    }

    if (! note.hasChop)
        return;

    NoteChop& chop = note.chop.edit();
    // The old range is saved before it is overwritten, since the slice fractions below refer to
    // it.
    const double oldStart = chop.rangeStart, oldSpan = chop.rangeEnd - chop.rangeStart;
    chop.rangeStart = mapTime (map, chop.rangeStart);
    chop.rangeEnd = mapTime (map, chop.rangeEnd);
    const double newSpan = chop.rangeEnd - chop.rangeStart;

    // Cut positions and rhythm pieces are fractions of the chopped range: warp them as note times.
    const auto warpInRange = [&] (double s)
    {
        // A range without width cannot be divided by, so the fraction stays as it is.
        if (std::abs (oldSpan) < 1e-12 || std::abs (newSpan) < 1e-12)
            return s;
        // With the map point (0.5, 0.6), a range of 0.25..0.75 becomes 0.3..0.8, and a cut at its
        // middle moves to 0.6 of the new range.
        return (mapTime (map, oldStart + s * oldSpan) - chop.rangeStart) / newSpan;
    };

    for (auto& s : chop.slicePositions)
        s = warpInRange (s);

    for (auto& [a, b] : chop.rhythmRanges)
    {
        a = warpInRange (a);
        b = warpInRange (b);
    }
}

// Folds in each id byte by byte, lowest first, so the result depends on the order of the notes as
// well as their ids.
std::uint32_t quantizeSeedForNotes (const std::vector<NoteData>& notes) noexcept
{
    std::uint32_t hash = 2166136261u;

    for (const auto& note : notes)
    {
        const auto id = (std::uint32_t) note.id;
        for (int byte = 0; byte < 4; ++byte)
        {
            hash ^= (id >> (8 * byte)) & 0xffu;
            hash *= 16777619u;
        }
    }

    return hash;
}

// Works on its own copy of the notes. The result is in order of the original starts, and
// startShifts[i] belongs to notes[i] of that result, not to the caller's order.
QuantizeResult quantizeNotes (std::vector<NoteData> notes, const QuantizeSettings& settings, double bpm,
                              std::uint32_t seed)
{
    QuantizeResult result;
    result.startDivisionsUsed = settings.startDivisions;
    result.endDivisionsUsed = settings.endDivisions;

    if (notes.empty())
    {
        result.startDivisionsUsed = result.endDivisionsUsed = 4;
        return result;
    }

    if (settings.gridEnabled)
    {
        if (settings.startAuto)
            result.startDivisionsUsed = inferDivision (notes, settings, false);
        if (settings.endAuto)
            result.endDivisionsUsed = inferDivision (notes, settings, true);
    }

    // Chord grouping below compares neighbours and needs ascending starts.
    std::sort (notes.begin(), notes.end(), NoteOrders::byStart);

    const auto count = notes.size();
    std::vector<double> oldStart (count), shift (count, 0.0);
    for (std::size_t i = 0; i < count; ++i)
        oldStart[i] = notes[i].start;

    const double swing = settings.swing;
    const double q = 1.0 / (double) std::max (result.startDivisionsUsed, 1);

    if (settings.gridEnabled)
    {
        const bool measureScoops = settings.anchorScoops && settings.startStrength > 1e-4f;

        for (std::size_t i = 0; i < count; ++i)
        {
            const auto& note = notes[i];
            double onset = note.start;

            if (measureScoops)
            {
                // The longest scoop accepted lasts 0.16 seconds, turned into a fraction of the
                // note: at 120 bpm that is 0.32 beat, or 0.16 of a note two beats long.
                const double largest = bpm > 1.0 ? bpm * 0.16 / 60.0 / std::max (note.length, 1e-9) : 0.35;
                onset += scoopArrival (note, largest) * note.length;
            }

            const auto target = nearestGridTarget (onset, result.startDivisionsUsed, swing, settings.tupletMode);
            const double distance = target.target - onset;
            // An onset outside the capture window stays put. The distance is measured from the
            // scoop's arrival but is applied to the note's start.
            shift[i] = std::abs (distance) > settings.captureWindow * target.halfWidth
                           ? 0.0
                           : settings.startStrength * distance;
        }

        if (settings.keepChordsTogether)
        {
            const double chordGap = std::min (0.45 * q, 0.1);

            for (std::size_t first = 0; first < count;)
            {
                std::size_t end = first + 1;
                // Each start is compared with the one before it, so a rolled chord may span more
                // than chordGap in total.
                while (end < count && oldStart[end] - oldStart[end - 1] <= chordGap)
                    ++end;

                if (end - first > 1)
                {
                    // The whole chord takes its smallest shift, which keeps its inner spacing. One
                    // member that stays put therefore holds back the rest.
                    std::size_t smallest = first;
                    for (std::size_t i = first + 1; i < end; ++i)
                        if (std::abs (shift[i]) < std::abs (shift[smallest]))
                            smallest = i;
                    for (std::size_t i = first; i < end; ++i)
                        shift[i] = shift[smallest];
                }
                first = end;
            }
        }

        const double e = 1.0 / (double) std::max (result.endDivisionsUsed, 1);
        const double minLength = std::min (e, q) * 0.25;

        for (std::size_t i = 0; i < count; ++i)
        {
            auto& note = notes[i];
            const double s = oldStart[i], length = note.length;
            const double newStart = std::max (s + shift[i], 0.0);
            // With either anchor the end starts from its old place; otherwise it follows the start
            // as actually moved, including the stop at 0.
            double end = (settings.anchorEnd || settings.anchorMiddle) ? s + length : s + length + (newStart - s);

            if (settings.endStrength > 1e-4f && length > minLength + 1e-12)
            {
                const auto target = nearestGridTarget (end, result.endDivisionsUsed, swing, settings.tupletMode);
                const double v = target.target - end;
                // A snapped end may not come closer to the new start than minLength.
                if (v != 0.0 && std::abs (v) <= settings.captureWindow * target.halfWidth)
                    end = std::max (end + settings.endStrength * v, newStart + minLength);
            }

            note.start = newStart;
            // An anchored end can lie before the moved start, so the length is held to at least
            // 1/32 beat.
            note.length = std::max (end - newStart, std::max (std::min (length, minLength), 1.0 / 32.0));

            if (settings.anchorMiddle && note.length > 1e-9)
            {
                // The old middle as a fraction of the new note: a note of 0.1..1.1 moved to
                // 0.0..1.1 gives 0.545. Values near an edge are left out, as they would squeeze
                // half the curve into almost nothing.
                const double o = ((s + length / 2.0) - newStart) / note.length;
                if (o > 0.02 && o < 0.98 && std::abs (o - 0.5) > 1e-6)
                    warpNoteTimes (note, { { 0.5, o } });
            }
        }
    }

    if (settings.humanize && bpm > 1.0)
    {
        // Velocity has its own generator, so turning it on leaves the timing offsets for a seed
        // unchanged.
        std::mt19937 timing (seed), velocity (seed ^ 0x9E3779B9u);
        double drift = 0.0, offset = 0.0;

        for (auto& note : notes)
        {
            const double a = ToolRandom::normal (timing), b = ToolRandom::normal (timing);
            // Drift keeps 0.9 of its last value and wanders slowly through the notes, while the
            // jitter is new for each note and part of the last offset is taken back.
            drift = 0.9 * drift + 0.45 * settings.humanizeDriftMs * a;
            offset = settings.humanizeJitterMs * b + drift - 0.35 * offset;
            // Milliseconds become beats: 10 ms at 120 bpm is 0.02 beat.
            note.start = std::max (note.start + offset * bpm / 60000.0, 0.0);

            if (settings.humanizeVelocity > 0.001f)
            {
                const double c = ToolRandom::normal (velocity);
                const int change = (int) std::lround (c * settings.humanizeVelocity * 24.0);
                note.velocity = std::clamp (note.velocity + change, 1, 127);
            }
        }
    }

    result.startShifts.resize (count);
    // Taken last, so the shifts include both the grid and the humanizing.
    for (std::size_t i = 0; i < count; ++i)
        result.startShifts[i] = notes[i].start - oldStart[i];

    result.notes = std::move (notes);
    return result;
}

} // namespace velmora::model
