/*
 * Cuts, lengthens and loops single notes for a bake. Curve times run from 0 to 1 over a note's
 * length, so a change of length has to rescale them to keep the shape in place. Cutting splits the
 * note in a scratch sequence, renders its LFOs into curve points and holds the last values if the
 * window outlasts the note. Looping instead copies the LFOs for each repetition and leaves
 * rendering to a later cut.
 */
#include "model/arrangement/TriggerBakeNotes.h"

#include "model/notes/curves/CurveEval.h"
#include "model/notes/curves/LfoRender.h"
#include "model/notes/sequence/NoteEditHelpers.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"

#include <algorithm>
#include <cmath>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
constexpr double eps = 1.0e-9;
constexpr double shortest = 0.001;

/** Replaces the points of a curve inside the span of a rendered wave by the wave's points. */
void writeWave (CurvePointList& curve, const CurvePointList& wave)
{
    if (wave.empty())
        return;

    const double t0 = wave.front().t, t1 = wave.back().t;
    CurvePointList points;

    for (auto& p : curve)
        if (p.t < t0 - eps || p.t > t1 + eps)
            points.push_back (p);

    for (auto p : wave)
    {
        p.setAuto (false);
        points.push_back (p);
    }

    // Needed because kept points from after the wave stand before it in the list until now.
    sortByT (points);
    curve = std::move (points);
}

/** The value of a curve (0 pitch, 1 pressure, 2 slide, 3 pan) at t. */
double curveValue (int curve, const CurvePointList& points, double t)
{
    return curve == 0 ? evalPitchCurve (points, t) : evalLaneCurve (points, t);
}

CurvePointList& curveOf (NoteData& note, int curve)
{
    return curve == 0 ? note.pitchPoints : note.lanePoints (curve - 1);
}

/** The note that a scratch store holds with that id (the store is alone with it). */
NoteData noteOf (const NoteSequence& store, int id, const NoteData& fallback)
{
    for (auto& n : store.copyNotes())
        if (n.id == id)
            return n;

    return fallback;
}
} // namespace

//==============================================================================
void appendCurvePoint (CurvePointList& curve, CurvePoint point)
{
    if (! curve.empty() && std::abs (point.t - curve.back().t) <= eps)
    {
        auto& last = curve.back();

        if (std::abs (point.value - last.value) <= eps)
        {
            // The same value at the same time stays one point, which takes the new point's out
            // handle because that shapes the segment to come.
            last.setOutX (point.outX());
            last.setOutY (point.outY());
            return;
        }

        // Two values at one time need two points: in two repetitions, a lane that ends at 0.8 and
        // starts again at 0.2 jumps between 0.5 and 0.50001.
        point.t = std::min (last.t + 1.0e-5, 1.0);
    }

    curve.push_back (point);
}

void bakeNoteLfos (NoteData& note)
{
    while (! note.lfos.empty())
    {
        // Writing a wave replaces curve points, so the LFOs that remain are anchored anew before
        // the next one is rendered.
        note.reanchorPitchLfos();
        const auto laid = anchorLfoToCurve (note.pitchPoints, note.lfos.front());
        note.lfos.erase (note.lfos.begin());
        writeWave (note.pitchPoints, laid.renderedPoints);
    }

    for (auto& lfo : note.exprLfos)
    {
        if (lfo.type < 0 || lfo.type > 2)
            continue;

        auto& lane = note.lanePoints (lfo.type);
        writeWave (lane, renderExprLfoPoints (lfo, lane));
    }

    if (! note.exprLfos.empty())
    {
        // The waves are plain lane points from here on, so lanes that have points count as edited.
        // Flags already set stay set.
        note.pressureEdited = note.pressureEdited || ! note.pressurePoints.empty();
        note.slideEdited = note.slideEdited || ! note.slidePoints.empty();
        note.panEdited = note.panEdited || ! note.panPoints.empty();
        note.exprLfos.clear();
    }

    note.reanchorPitchLfos();
}

void extendNoteHolding (NoteData& note, double newLength)
{
    if (! (newLength > note.length + eps) || ! (note.length > eps))
        return;

    double last[4] {};

    // Read before the times are rescaled, since time 1 then means the new end.
    for (int curve = 0; curve < 4; ++curve)
        last[curve] = curveValue (curve, curveOf (note, curve), 1.0);

    // Going from length 2 to 4 moves a point at 1 to 0.5; the old end value is then added at 1 and
    // holds the second half.
    note.remapCurveTimes (0.0, note.length / newLength);
    note.length = newLength;

    for (int curve = 0; curve < 4; ++curve)
        if (auto& points = curveOf (note, curve); ! points.empty())
            points.emplace_back (1.0, last[curve]);

    note.reanchorPitchLfos();
}

// Lays the note at a and keeps the part from b to c. A note of length 4 laid at 4 with the window
// 5 to 7 is split at 1, keeping the right part, then at 3, keeping the left, and comes out at 5
// with length 2. A split that returns a negative id leaves the note as it was.
NoteData cutNoteToWindow (const NoteData& note, double a, double b, double c)
{
    // The cut runs in a scratch store, in beats relative to a (a store keeps its notes at or after 0).
    NoteData placed = note;
    placed.id = 1;
    placed.start = 0.0;
    placed.gateEnd = -1.0;
    placed.originStart = -1.0;
    placed.stackGroup = 0;

    const double d = a + note.length;
    int id = 1;
    NoteData cut = placed;

    {
        NoteSequence scratch;
        scratch.setNotes ({ placed });

        if (a < b)
            if (const auto parts = NoteEdits::splitNote (scratch, id, b - a); parts.second >= 0)
                id = parts.second;

        if (c < d)
            if (const auto parts = NoteEdits::splitNote (scratch, id, c - a); parts.first >= 0)
                id = parts.first;

        cut = noteOf (scratch, id, placed);
    }

    // Rendered before any lengthening, so that the value held is the one the wave ends on.
    bakeNoteLfos (cut);
    cut.start = b;

    if (c > d + eps)
    {
        cut.length = std::max (d - b, shortest);
        extendNoteHolding (cut, c - b);
        bakeNoteLfos (cut);
    }
    else
    {
        cut.length = std::max (c - b, shortest);
    }

    cut.id = note.id;
    cut.gateEnd = -1.0;
    cut.originStart = -1.0;
    cut.stackGroup = 0;
    return cut;
}

NoteData loopGesture (const NoteData& note, int times, bool* droppedLayers)
{
    // Returns without writing the flag, so the caller has to initialise it.
    if (times <= 1)
        return note;

    if (droppedLayers != nullptr)
        *droppedLayers = note.hasChop || ! note.exprLayers.empty();

    NoteData result = note;
    result.length = note.length * times;
    result.hasChop = false;
    result.chop = NoteChop();
    result.exprLayers.clear();
    result.lfos.clear();
    result.exprLfos.clear();

    for (int curve = 0; curve < 4; ++curve)
        curveOf (result, curve).clear();

    const double share = 1.0 / times;

    for (int i = 0; i < times; ++i)
    {
        NoteData copy = note;

        for (int curve = 0; curve < 4; ++curve)
        {
            auto& points = curveOf (copy, curve);

            if (points.empty())
                continue;

            // Each repetition needs points at both of its ends, or the curve would run across the
            // seam into the next repetition.
            if (points.front().t > eps)
                points.insert (points.begin(), CurvePoint (0.0, curve == 0 ? 0.0 : curveValue (curve, points, 0.0)));

            if (points.back().t < 0.999999999)
                points.emplace_back (1.0, curveValue (curve, points, 1.0));
        }

        // Repetition i takes the share from i / times to (i + 1) / times.
        for (int curve = 0; curve < 4; ++curve)
            copy.reanchorLfos (curve);

        // With two repetitions, the second one maps time 0 to 0.5 and leaves 1 at 1.
        copy.remapCurveTimes (-(double) i, share);

        for (int curve = 0; curve < 4; ++curve)
            for (auto& p : curveOf (copy, curve))
                appendCurvePoint (curveOf (result, curve), p);

        for (auto lfo : copy.lfos)
        {
            // The copy's anchors belong to its own curve, not to the joined one, so they are
            // cleared; the pitch LFOs are anchored again at the end.
            lfo.ai0 = lfo.ai1 = -1;
            result.lfos.push_back (std::move (lfo));
        }

        for (auto lfo : copy.exprLfos)
        {
            lfo.ai0 = lfo.ai1 = -1;
            result.exprLfos.push_back (std::move (lfo));
        }
    }

    result.reanchorPitchLfos();
    return result;
}

} // namespace velmora::model
