/*
 * Flips a group of notes in place, either backwards in time or upside down in pitch. Both flips
 * first measure the range the whole group covers and then reflect each note within it. In the time
 * flip the order matters: expression layers are baked, the curves are mirrored, and the index maps
 * from that step then correct the anchors of the LFOs and the chop. The pitch flip needs no maps,
 * because it changes values only and leaves the points in their places.
 */
#include "model/tools/FlipEngine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "model/ModelNamespace.h"

namespace velmora::model
{

std::vector<int> mirrorCurveInTime (CurvePointList& points)
{
    for (auto& p : points)
    {
        // Saved first, because the in handle is overwritten before the out handle takes its old
        // values. Widths of -0.1 in and 0.3 out become -0.3 and 0.1.
        const double oldInX = p.inX(), oldInY = p.inY();
        p.t = 1.0 - p.t;
        p.setInX (-p.outX());
        p.setInY (p.outY());
        p.setOutX (-oldInX);
        p.setOutY (oldInY);
    }

    std::vector<int> order (points.size());
    std::iota (order.begin(), order.end(), 0);
    std::stable_sort (order.begin(), order.end(),
                      [&points] (int a, int b) { return points[(size_t) a].t < points[(size_t) b].t; });

    // The sort gives old indexes by new place; this inverts it to new places by old index. Points
    // at 0, 0.25 and 1 give the map 2, 1, 0.
    std::vector<int> map (points.size());
    CurvePointList sorted;
    sorted.reserve (points.size());

    for (size_t position = 0; position < order.size(); ++position)
    {
        map[(size_t) order[position]] = (int) position;
        sorted.push_back (points[(size_t) order[position]]);
    }

    points = std::move (sorted);
    return map;
}

void remapMirroredAnchors (int& a0, int& a1, const std::vector<int>& map) noexcept
{
    const auto remapped = [&map] (int index)
    { return index >= 0 && index < (int) map.size() ? map[(size_t) index] : -1; };

    // The old end becomes the new start, so the pair is crossed as well as mapped: with the map 2,
    // 1, 0 the anchors 0 and 1 become 1 and 2.
    const int oldA0 = a0;
    a0 = remapped (a1);
    a1 = remapped (oldA0);
}

namespace
{
void mirrorFlipSpan (double& t0, double& t1) noexcept
{
    // A span from 0.2 to 0.5 becomes 0.5 to 0.8, so its ends stay in order.
    const double oldT0 = t0;
    t0 = 1.0 - t1;
    t1 = 1.0 - oldT0;
}

void mirrorNoteChopInTime (NoteChop& chop, const std::vector<int>& pitchMap)
{
    mirrorFlipSpan (chop.rangeStart, chop.rangeEnd);

    // The range's anchor points follow the pitch curve's points
    remapMirroredAnchors (chop.ra0, chop.ra1, pitchMap);

    for (auto& t : chop.slicePositions)
        t = 1.0 - t;

    // Mirroring reverses ascending positions, so the order has to be restored.
    std::sort (chop.slicePositions.begin(), chop.slicePositions.end());

    for (auto& [a, b] : chop.rhythmRanges)
    {
        const double oldA = a;
        a = 1.0 - b;
        b = 1.0 - oldA;
    }

    std::stable_sort (chop.rhythmRanges.begin(), chop.rhythmRanges.end(),
                      [] (const auto& x, const auto& y) { return x.first < y.first; });

    mirrorCurveInTime (chop.speedEnv);
    mirrorCurveInTime (chop.velocityEnv);
    mirrorCurveInTime (chop.gapEnv);
}

void mirrorNoteInTime (NoteData& note)
{
    // Layers become plain curve points first, so they play backwards with the rest
    note.rebuildExprLayerCurves (-1);

    // Each curve is mirrored exactly once, as a second pass would undo the first; the maps are
    // kept for the LFOs and the chop below.
    const auto pitchMap = mirrorCurveInTime (note.pitchPoints);
    const std::vector<int> laneMaps[] = { mirrorCurveInTime (note.pressurePoints), mirrorCurveInTime (note.slidePoints),
                                          mirrorCurveInTime (note.panPoints) };

    for (auto& lfo : note.lfos)
    {
        mirrorFlipSpan (lfo.t0, lfo.t1);
        std::swap (lfo.p0, lfo.p1);
        remapMirroredAnchors (lfo.ai0, lfo.ai1, pitchMap);
        mirrorCurveInTime (lfo.shape);
        mirrorCurveInTime (lfo.depthEnv);
        mirrorCurveInTime (lfo.speedEnv);
        mirrorCurveInTime (lfo.renderedPoints);

        // The speed envelope held at its start is now held at its end, and the other way round
        if (lfo.speedAnchor == 0 || lfo.speedAnchor == 1)
            lfo.speedAnchor = 1 - lfo.speedAnchor;
    }

    for (auto& lfo : note.exprLfos)
    {
        // Picks the map in the order of laneMaps; a type other than 1 or 2 counts as pressure.
        const int lane = lfo.type == 1 ? 1 : (lfo.type == 2 ? 2 : 0);
        mirrorFlipSpan (lfo.t0, lfo.t1);
        std::swap (lfo.v0, lfo.v1);
        remapMirroredAnchors (lfo.ai0, lfo.ai1, laneMaps[lane]);
        mirrorCurveInTime (lfo.shape);
        mirrorCurveInTime (lfo.depthEnv);
        mirrorCurveInTime (lfo.speedEnv);
        mirrorCurveInTime (lfo.renderedPoints);
    }

    if (note.hasChop)
        mirrorNoteChopInTime (note.chop.edit(), pitchMap);
}

void turnCurveUpsideDown (CurvePointList& points, double around) noexcept
{
    for (auto& p : points)
    {
        // Handles are offsets from their point, so they only change sign, while the value is
        // reflected.
        p.value = around - p.value;
        p.setInY (-p.inY());
        p.setOutY (-p.outY());
    }
}
} // namespace

void flipNotesHorizontal (std::vector<NoteData>& notes)
{
    if (notes.empty())
        return;

    double first = std::numeric_limits<double>::max();
    double last = std::numeric_limits<double>::lowest();

    for (const auto& note : notes)
    {
        first = std::min (first, note.start);
        last = std::max (last, note.start + note.length);
    }

    for (auto& note : notes)
    {
        // With a group from beat 2 to 6, a note at 2 of length 1 moves to 8 - 2 - 1 = 5 and so
        // ends at 6.
        note.start = std::max (0.0, last + first - note.start - note.length);
        mirrorNoteInTime (note);
    }
}

void flipNotesVertical (std::vector<NoteData>& notes)
{
    if (notes.empty())
        return;

    double lowest = std::numeric_limits<double>::max();
    double highest = std::numeric_limits<double>::lowest();
    const auto include = [&] (double value)
    {
        // One infinite or NaN value would spoil the sum below and with it every note's pitch.
        if (std::isfinite (value))
        {
            lowest = std::min (lowest, value);
            highest = std::max (highest, value);
        }
    };

    for (const auto& note : notes)
    {
        include ((double) note.pitch);

        for (const auto& p : note.pitchPoints)
            include (note.pitch + p.value);

        for (const auto& lfo : note.lfos)
            for (const auto& p : lfo.renderedPoints)
                include (note.pitch + p.value);
    }

    // Twice the middle of the range, so sum - x reflects x without halving.
    const double sum = lowest + highest;

    for (auto& note : notes)
    {
        const double mirrored = sum - note.pitch;
        const int newPitch = std::clamp ((int) std::round (mirrored), 0, 127);
        // A note at 60 with points 0 and 0.5 has the sum 120.5. It mirrors to 60.5, rounds to 61
        // and leaves -0.5, so the points become -0.5 and -1: the note now sounds 60.5, then 60.
        const double rest = mirrored - newPitch;

        turnCurveUpsideDown (note.pitchPoints, rest);

        for (auto& lfo : note.lfos)
        {
            lfo.p0 = rest - lfo.p0;
            lfo.p1 = rest - lfo.p1;
            turnCurveUpsideDown (lfo.renderedPoints, rest);
        }

        note.pitch = newPitch;
    }
}

} // namespace velmora::model
