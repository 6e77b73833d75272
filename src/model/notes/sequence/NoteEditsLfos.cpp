/*
 * Changes the LFOs of one note at a time, each edit running as a callback inside scope.editNote
 * that returns true when it altered the note. Pitch LFOs keep a rendered wave in renderedPoints;
 * depth, cycles, shape and both envelopes go through one helper that changes a field and renders
 * that wave anew. Lane LFOs pick their lane by type and are refitted against that lane's points.
 * Baking writes a rendered wave into the curve or lane as plain points, after which the remaining
 * LFOs are anchored again.
 */
#include "model/notes/sequence/NoteEdits.h"

#include "model/notes/curves/CurveEval.h"
#include "model/notes/curves/LfoRender.h"
#include "model/notes/sequence/NoteEditHelpers.h"

#include <algorithm>
#include <cmath>
#include <utility>

// Edits of a note's pitch LFOs and lane LFOs.
//
// A tied pitch LFO whose end follows its wave carries an end offset ("fo") that is added onto its end
// anchor point. Every operation that removes or replaces pitch LFOs takes those offsets off the curve
// first and puts the offsets of the resulting list back on.

#include "model/ModelNamespace.h"

namespace velmora::model
{

using namespace noteedit;

namespace
{
bool validLfo (const std::vector<NoteLfo>& lfos, int index) noexcept { return index >= 0 && index < (int) lfos.size(); }

/** Applies change to one pitch LFO of the note and lays its wave on the curve again (its end offset is taken
    off the curve first and put back after). False when the LFO is missing or change changed nothing.
*/
template <typename Change>
bool rerenderPitchLfo (NoteData& n, int index, Change&& change)
{
    if (! validLfo (n.lfos, index))
        return false;

    // Must run before change, so that what is subtracted is what was added. With offsets left on,
    // the new wave would be computed on a curve already shifted by this LFO and its neighbours.
    CurvePoints::applyLfoOffsets (n.pitchPoints, n.lfos, -1.0);
    const bool changed = change (n.lfos[(size_t) index]);

    if (changed)
    {
        auto& lfo = n.lfos[(size_t) index];
        const auto base = n.pitchPoints;
        lfo.renderedPoints = renderLfoPoints (lfo, [&base] (double t) { return evalPitchCurve (base, t); });
    }

    // Runs even when change did nothing, because the subtraction did too; an early return between
    // the two would leave the end anchors without their offsets.
    CurvePoints::applyLfoOffsets (n.pitchPoints, n.lfos, 1.0);
    return changed;
}
} // namespace

//==============================================================================
bool NoteEdits::addPitchLfo (Scope scope, int id, const NoteLfo& lfo)
{
    return scope.editNote (id,
                           [&] (NoteData& n)
                           {
                               CurvePoints::applyLfoOffsets (n.pitchPoints, n.lfos, -1.0);
                               // Both comparisons are strict, so spans that only touch survive.
                               // With a new span of 0.4 to 0.6, an LFO over 0.2 to 0.4 stays
                               // because 0.4 > 0.4 fails, while one over 0.3 to 0.5 goes.
                               n.lfos.erase (std::remove_if (n.lfos.begin(), n.lfos.end(),
                                                             [&] (const NoteLfo& l)
                                                             { return l.t0 < lfo.t1 && l.t1 > lfo.t0; }),
                                             n.lfos.end());
                               n.lfos.push_back (lfo);
                               CurvePoints::applyLfoOffsets (n.pitchPoints, n.lfos, 1.0);
                               return true;
                           });
}

// Swaps the whole list; an equal one returns false before the curve is touched. Subtraction uses
// the old list and addition the new: for a tied LFO, an end anchor at 60.5 with an old offset of
// 0.5 falls to 60.0, and a new offset of 0.2 there lifts it to 60.2.
bool NoteEdits::setPitchLfos (Scope scope, int id, std::vector<NoteLfo> lfos)
{
    return scope.editNote (id,
                           [&] (NoteData& n)
                           {
                               if (n.lfos == lfos)
                                   return false;

                               CurvePoints::applyLfoOffsets (n.pitchPoints, n.lfos, -1.0);
                               n.lfos = std::move (lfos);
                               CurvePoints::applyLfoOffsets (n.pitchPoints, n.lfos, 1.0);
                               return true;
                           });
}

bool NoteEdits::removePitchLfo (Scope scope, int id, int index)
{
    return scope.editNote (id,
                           [&] (NoteData& n)
                           {
                               if (! validLfo (n.lfos, index))
                                   return false;

                               // Only this LFO is passed, so the offsets of the others stay on the
                               // curve and need no second call. It has to run before the erase,
                               // while the element still exists.
                               CurvePoints::applyLfoOffsets (n.pitchPoints, { n.lfos[(size_t) index] }, -1.0);
                               n.lfos.erase (n.lfos.begin() + index);
                               return true;
                           });
}

// Turns the LFO into ordinary curve points and removes it. With nothing rendered the curve stays
// as it is, but the LFO still goes and the result is true.
bool NoteEdits::bakePitchLfo (Scope scope, int id, int index)
{
    return scope.editNote (id,
                           [&] (NoteData& n)
                           {
                               if (! validLfo (n.lfos, index))
                                   return false;

                               // Copied because the erase would leave a reference on another
                               // element or past the end. Erasing this early also keeps the LFO
                               // out of the re-anchoring and refitting below.
                               const NoteLfo lfo = n.lfos[(size_t) index];
                               n.lfos.erase (n.lfos.begin() + index);

                               if (lfo.renderedPoints.empty())
                                   return true;

                               // The wave's points replace the curve inside the span
                               CurvePointList points;

                               // The small margin counts points on the span's borders as inside,
                               // so they don't double the wave's own end points. For a span of
                               // 0.25 to 0.5, points at 0.25 and 0.5 go and one at 0.2 stays.
                               for (const auto& p : n.pitchPoints)
                                   if (p.t < lfo.t0 - 1.0e-9 || p.t > lfo.t1 + 1.0e-9)
                                       points.push_back (p);

                               for (auto p : lfo.renderedPoints)
                               {
                                   p.setAuto (false);
                                   points.push_back (p);
                               }

                               sortByT (points);
                               n.pitchPoints = std::move (points);
                               // Needs the new points in place, and comes before the refit. The 0
                               // selects the pitch curve; lanes use their type plus one, as in
                               // removeExprLfo.
                               n.reanchorLfos (0);
                               n.refitPitchLfos();
                               return true;
                           });
}

// NaN is turned away along with infinities: it compares unequal to itself, so the change test
// below would report an edit even if NaN were already stored.
bool NoteEdits::setPitchLfoDepth (Scope scope, int id, int index, double depth)
{
    if (! std::isfinite (depth))
        return false;

    return scope.editNote (id,
                           [&] (NoteData& n) {
                               // std::exchange stores the new depth and hands back the old one, so
                               // a single expression writes and compares. Going from 0.5 to 0.5
                               // gives false and skips the render; 0.5 to 0.8 gives true.
                               return rerenderPitchLfo (
                                   n, index, [depth] (NoteLfo& l) { return std::exchange (l.depth, depth) != depth; });
                           });
}

bool NoteEdits::setPitchLfoCycles (Scope scope, int id, int index, double cycles)
{
    if (! std::isfinite (cycles))
        return false;

    return scope.editNote (id,
                           [&] (NoteData& n) {
                               return rerenderPitchLfo (n, index,
                                                        [cycles] (NoteLfo& l)
                                                        { return std::exchange (l.cycles, cycles) != cycles; });
                           });
}

// Sets depthEnv; speedEnv belongs to setPitchLfoEnvelopePoints. An equal list counts as no change,
// so the wave isn't rendered again.
bool NoteEdits::setPitchLfoPoints (Scope scope, int id, int index, CurvePointList points)
{
    return scope.editNote (id,
                           [&] (NoteData& n)
                           {
                               return rerenderPitchLfo (n, index,
                                                        [&points] (NoteLfo& l)
                                                        {
                                                            if (l.depthEnv == points)
                                                                return false;

                                                            l.depthEnv = points;
                                                            return true;
                                                        });
                           });
}

bool NoteEdits::setPitchLfoShape (Scope scope, int id, int index, CurvePointList shape)
{
    return scope.editNote (id,
                           [&] (NoteData& n)
                           {
                               return rerenderPitchLfo (n, index,
                                                        [&shape] (NoteLfo& l)
                                                        {
                                                            if (l.shape == shape)
                                                                return false;

                                                            // The comparison has to come before this move, which
                                                            // leaves shape with unspecified contents. Moving
                                                            // works because the helper calls change at most
                                                            // once.
                                                            l.shape = std::move (shape);
                                                            return true;
                                                        });
                           });
}

bool NoteEdits::setPitchLfoEnvelopePoints (Scope scope, int id, int index, CurvePointList points)
{
    return scope.editNote (id,
                           [&] (NoteData& n)
                           {
                               return rerenderPitchLfo (n, index,
                                                        [&points] (NoteLfo& l)
                                                        {
                                                            if (l.speedEnv == points)
                                                                return false;

                                                            l.speedEnv = points;
                                                            return true;
                                                        });
                           });
}

//==============================================================================
bool NoteEdits::refreshPitchLfos (Scope scope, int id)
{
    return scope.editNote (id, [] (NoteData& n)
                           { return ! n.lfos.empty() && refreshPitchLfoList (n.pitchPoints, n.lfos.edit()); });
}

bool NoteEdits::refreshExprLfos (Scope scope, int id)
{
    return scope.editNote (id,
                           [&] (NoteData& n)
                           {
                               bool changed = false;

                               for (auto& lfo : n.exprLfos)
                               {
                                   // The type is checked before it selects a lane. LFOs with a
                                   // type beyond 0 to 2, or on a lane without points, are left as
                                   // they are.
                                   if (lfo.type < 0 || lfo.type > 2 || n.lanePoints (lfo.type).empty())
                                       continue;

                                   auto refitted = renderExprLfo (n.lanePoints (lfo.type), lfo);

                                   // The LFO is compared as a whole, so a refit that yields the
                                   // same result is neither written nor reported as a change.
                                   if (refitted != lfo)
                                   {
                                       lfo = std::move (refitted);
                                       changed = true;
                                   }
                               }

                               return changed;
                           });
}

// Moves no end offsets, unlike setPitchLfos: the lane's points stay untouched and the waves are
// taken as passed in.
bool NoteEdits::setExprLfos (Scope scope, int id, std::vector<ExprLfo> lfos)
{
    return scope.editNote (id,
                           [&] (NoteData& n)
                           {
                               if (n.exprLfos == lfos)
                                   return false;

                               n.exprLfos = std::move (lfos);
                               return true;
                           });
}

// Drops the LFO without writing its wave to the lane; removeExprLfo is the one that keeps the
// wave. The result comes from found, set only when the index existed, not from what editNote
// returns.
bool NoteEdits::deleteExprLfo (Scope scope, int id, int index)
{
    bool found = false;

    scope.editNote (id,
                    [&] (NoteData& n)
                    {
                        if (index < 0 || index >= (int) n.exprLfos.size())
                            return false;

                        n.exprLfos.erase (n.exprLfos.begin() + index);
                        found = true;
                        return true;
                    });

    return found;
}

// Bakes a lane LFO into its lane. One with an unknown type or no rendered points is simply erased,
// and the result is still true.
bool NoteEdits::removeExprLfo (Scope scope, int id, int index)
{
    bool found = false;

    scope.editNote (id,
                    [&] (NoteData& n)
                    {
                        if (index < 0 || index >= (int) n.exprLfos.size())
                            return false;

                        const ExprLfo lfo = n.exprLfos[(size_t) index];
                        n.exprLfos.erase (n.exprLfos.begin() + index);
                        found = true;

                        if (lfo.type < toIndex (ExprLane::pressure) || lfo.type > toIndex (ExprLane::pan)
                            || lfo.renderedPoints.empty())
                            return true;

                        // The wave's points replace the lane inside the span
                        constexpr double eps = 1.0e-9;
                        CurvePointList points;

                        for (const auto& p : n.lanePoints (lfo.type))
                            if (p.t < lfo.t0 - eps || p.t > lfo.t1 + eps)
                                points.push_back (p);

                        for (auto p : lfo.renderedPoints)
                        {
                            // std::clamp would let NaN through and pin an infinity to 0 or 1 as if
                            // it were a real point, so both are dropped first.
                            if (! std::isfinite (p.t) || ! std::isfinite (p.value))
                                continue;

                            // Lane points are held within 0 to 1 in time and value, so a wave peak
                            // of 1.2 is stored as 1.0. The pitch bake has no such limit.
                            p.t = std::clamp (p.t, 0.0, 1.0);
                            p.value = std::clamp (p.value, 0.0, 1.0);
                            p.setAuto (false);
                            points.push_back (p);
                        }

                        sortByT (points);
                        n.lanePoints (lfo.type) = std::move (points);
                        n.setLaneEdited (lfo.type, true);
                        // Shifted by one because 0 is the pitch curve: type 2 is passed as 3.
                        n.reanchorLfos (lfo.type + 1);
                        return true;
                    });

    return found;
}

} // namespace velmora::model
