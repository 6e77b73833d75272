/*
 * Edits one note's pitch curve, base note or expression lanes inside the edit a Scope holds. All
 * functions but setBendMode pass a lambda to editNote; what the lambda returns decides whether the
 * notes are published, while editNote itself tells only whether the note was found. LFOs and chops
 * name curve points by index, so pitch edits that insert or reorder points move those anchors
 * first and call refitPitchLfos afterwards, when the indices are right again.
 */
#include "model/notes/sequence/NoteEdits.h"

#include "model/notes/curves/CurveEval.h"
#include "model/notes/sequence/NoteEditHelpers.h"
#include "model/notes/types/ModelHelpers.h"

#include <algorithm>
#include <cmath>
#include <numeric>

// Edits of a note's pitch curve, its base note and its pressure, slide and pan curves.

#include "model/ModelNamespace.h"

namespace velmora::model
{

using namespace noteedit;

namespace
{
/** Sorts the pitch points by t (stable) and moves the LFO and chop anchors with their points. An LFO
    whose anchors end up out of order loses both.
*/
std::vector<int> sortPitchPointsKeepingAnchors (NoteData& note)
{
    // oldToNew[i] is where the point formerly at i now stands. Callers that hold an index from
    // before the sort must translate it through this table.
    const auto oldToNew = sortCurvePointsByT (note.pitchPoints);
    const int count = (int) oldToNew.size();

    auto remap = [&] (int& index)
    {
        // Anchors of -1 (none) and indices beyond the curve pass through unchanged.
        if (index >= 0 && index < count)
            index = oldToNew[(size_t) index];
    };

    for (auto& lfo : note.lfos)
    {
        remap (lfo.ai0);
        remap (lfo.ai1);

        // With points at t 0, 0.5 and 1, moving the first to 0.7 turns anchors 0 and 1 into 1 and
        // 0. Such a span would run backwards, so the LFO is left without anchors.
        if (lfo.ai0 >= 0 && lfo.ai1 >= 0 && lfo.ai0 >= lfo.ai1)
            lfo.ai0 = lfo.ai1 = -1;
    }

    if (note.hasChop)
    {
        remap (note.chop->ra0);
        remap (note.chop->ra1);
    }

    return oldToNew;
}

/** Moves the pitch LFO anchors and (with a chop) the chop anchors at or after index up by one. */
void shiftPitchAnchors (NoteData& note, int index)
{
    // Call this once for each inserted point, with the index it was given. Unset anchors (-1) stay
    // unset because the index is never negative.
    for (auto& lfo : note.lfos)
    {
        if (lfo.ai0 >= index)
            ++lfo.ai0;

        if (lfo.ai1 >= index)
            ++lfo.ai1;
    }

    if (note.hasChop)
    {
        if (note.chop->ra0 >= index)
            ++note.chop->ra0;

        if (note.chop->ra1 >= index)
            ++note.chop->ra1;
    }
}

/** Subtracts d from every pitch point, every pitch LFO's end values and rendered points. */
void lowerCurveBy (NoteData& note, double d)
{
    // The LFO values are lowered together with the points, so the waves keep their place on the
    // curve and the caller needs no refit.
    for (auto& p : note.pitchPoints)
        p.value -= d;

    for (auto& lfo : note.lfos)
    {
        lfo.p0 -= d;
        lfo.p1 -= d;

        for (auto& p : lfo.renderedPoints)
            p.value -= d;
    }
}

// Limited to 0..2, so the global default can never select rule 3, the one that takes a target
// pitch.
int globalBaseNoteRule() noexcept { return juce::jlimit (0, 2, defaultBaseNoteRule.load()); }
} // namespace

//==============================================================================
bool NoteEdits::setPitchPoints (Scope scope, int id, CurvePointList points)
{
    sanitiseCurve (points);

    return scope.editNote (id,
                           [&] (NoteData& n)
                           {
                               // Compared before the move below, which takes the contents of
                               // points. With an equal count the anchors keep their indices;
                               // otherwise these may no longer fit the new curve and are set anew
                               // before the refit.
                               const bool countChanged = points.size() != n.pitchPoints.size();
                               n.pitchPoints = std::move (points);

                               if (countChanged)
                                   n.reanchorPitchLfos();

                               n.refitPitchLfos();
                               return true;
                           });
}

int NoteEdits::insertPitchPoint (Scope scope, int id, double t, double value)
{
    if (! std::isfinite (t) || ! std::isfinite (value))
        return -1;

    int index = -1;

    scope.editNote (id,
                    [&] (NoteData& n)
                    {
                        auto& points = n.pitchPoints;
                        const double clampedT = std::clamp (t, 0.0, 1.0);
                        // A point with the same t counts as not below, so the new one goes in
                        // front of it. With points at 0, 0.5 and 1, inserting at 0.5 gives index
                        // 1, and an anchor on the old middle point moves from 1 to 2.
                        auto at = std::find_if (points.begin(), points.end(),
                                                [&] (const CurvePoint& p) { return ! (p.t < clampedT); });
                        // Taken before the insert, which may move the points in memory and leave
                        // the iterator invalid.
                        index = (int) (at - points.begin());
                        points.insert (at, CurvePoint (clampedT, value));
                        shiftPitchAnchors (n, index);
                        n.refitPitchLfos();
                        return true;
                    });

    return index;
}

int NoteEdits::movePitchPoint (Scope scope, int id, int index, double t, double value)
{
    if (! std::isfinite (t) || ! std::isfinite (value))
        return -1;

    int newIndex = -1;

    scope.editNote (id,
                    [&] (NoteData& n)
                    {
                        // Nothing is published here, and newIndex stays -1 for the caller, just as
                        // it does for a missing note.
                        if (! validIndex (n.pitchPoints, index))
                            return false;

                        auto& point = n.pitchPoints[(size_t) index];
                        point.t = std::clamp (t, 0.0, 1.0);
                        point.value = value;
                        // The old index finds the new one in the table. With points at 0, 0.25,
                        // 0.5 and 1, moving index 1 to t 0.75 returns 2, and the anchors follow
                        // their points in the same call.
                        newIndex = sortPitchPointsKeepingAnchors (n)[(size_t) index];
                        n.refitPitchLfos();
                        return true;
                    });

    return newIndex;
}

bool NoteEdits::setPitchPointValue (Scope scope, int id, int index, double value)
{
    if (! std::isfinite (value))
        return false;

    // The result says that the note exists, not that the value was set: an index outside the curve
    // gives true without a publish.
    return scope.editNote (id,
                           [&] (NoteData& n)
                           {
                               if (! validIndex (n.pitchPoints, index))
                                   return false;

                               n.pitchPoints[(size_t) index].value = value;
                               // A point set by hand must lose its auto flag, or
                               // addPitchStartPoint could drop it as a stale tail when it lies at
                               // 0.99 or later.
                               n.pitchPoints[(size_t) index].setAuto (false);
                               n.refitPitchLfos();
                               return true;
                           });
}

bool NoteEdits::setPitchPointValues (Scope scope, int id, const std::vector<NoteSequence::PitchPointEdit>& edits)
{
    return scope.editNote (id,
                           [&] (NoteData& n)
                           {
                               for (auto& edit : edits)
                               {
                                   // One bad entry is skipped on its own; the others still apply.
                                   if (! validIndex (n.pitchPoints, edit.index) || ! std::isfinite (edit.t)
                                       || ! std::isfinite (edit.value))
                                       continue;

                                   auto& point = n.pitchPoints[(size_t) edit.index];
                                   point.t = std::clamp (edit.t, 0.0, 1.0);
                                   point.value = edit.value;
                               }

                               // Sorted once, after the whole loop, because every edit names its
                               // point by the index it had before the call. Sorting in between
                               // would make later entries hit other points.
                               sortPitchPointsKeepingAnchors (n);
                               n.refitPitchLfos();
                               return true;
                           });
}

bool NoteEdits::setPitchPointHandles (Scope scope, int id, int index, double inX, double inY, double outX, double outY)
{
    if (! std::isfinite (inX) || ! std::isfinite (inY) || ! std::isfinite (outX) || ! std::isfinite (outY))
        return false;

    return scope.editNote (id,
                           [&] (NoteData& n)
                           {
                               if (! validIndex (n.pitchPoints, index))
                                   return false;

                               auto& p = n.pitchPoints[(size_t) index];
                               p.setInX (inX);
                               p.setInY (inY);
                               p.setOutX (outX);
                               p.setOutY (outY);
                               // Handles bend the curve between points without moving any, so the
                               // anchors stand but the LFOs still need a refit.
                               n.refitPitchLfos();
                               return true;
                           });
}

bool NoteEdits::setPitchPointBroken (Scope scope, int id, int index, bool broken)
{
    return scope.editNote (id,
                           [&] (NoteData& n)
                           {
                               if (validIndex (n.pitchPoints, index))
                                   n.pitchPoints[(size_t) index].setBroken (broken);

                               // Returning false is what keeps the flag change from being
                               // published.
                               return false;
                           });
}

bool NoteEdits::shiftPitchCurve (Scope scope, int id, double delta)
{
    if (! std::isfinite (delta))
        return false;

    return scope.editNote (id,
                           [&] (NoteData& n)
                           {
                               // Only values move: order and anchors stay valid, and the note's
                               // own pitch is left alone, so the whole curve is raised or lowered
                               // against it.
                               for (auto& p : n.pitchPoints)
                                   p.value += delta;

                               n.refitPitchLfos();
                               return true;
                           });
}

bool NoteEdits::addPitchStartPoint (Scope scope, int id)
{
    return scope.editNote (id,
                           [&] (NoteData& n)
                           {
                               auto& points = n.pitchPoints;
                               // Copies for the comparison at the end: the steps between may
                               // remove a tail and add an identical one, which changes anchors
                               // although the curve comes out the same.
                               const auto pointsBefore = points;
                               const auto lfosBefore = n.lfos;
                               const auto chopBefore = n.chop;

                               if (points.empty() || points.front().t > 0.01)
                               {
                                   // The value is read from the curve before the insert, so a
                                   // curve starting late keeps the value it already had at t 0.
                                   // Every anchor then moves up by one.
                                   points.insert (points.begin(), CurvePoint (0.0, evalPitchCurve (points, 0.0)));
                                   shiftPitchAnchors (n, 0);
                               }

                               // Stale automatic points near the end go first, then the tail follows the last real point.
                               while (points.size() > 1 && points.back().isAuto() && points.back().t >= 0.99)
                               {
                                   points.pop_back();
                                   // After pop_back the size equals the index of the point just
                                   // removed. The loop leaves at least one point, so back() below
                                   // has something to read.
                                   n.removePointAnchors ((int) points.size());
                               }

                               if (points.back().t < 0.99)
                               {
                                   // With a real point at t 0.8 and value 2, an old auto tail of
                                   // value 3 is gone by now and a new one of value 2 is put at t
                                   // 1.
                                   CurvePoint tail (1.0, points.back().value);
                                   tail.setAuto (true);
                                   points.push_back (tail);
                               }

                               // When the old tail was already right, removing it still took its
                               // anchors away. Putting the LFOs and chop back makes the call a
                               // true no-op, with nothing to publish.
                               if (points == pointsBefore)
                               {
                                   n.lfos = lfosBefore;
                                   n.chop = chopBefore;
                                   return false;
                               }

                               n.refitPitchLfos();
                               return true;
                           });
}

bool NoteEdits::foldPitchOffset (Scope scope, int id)
{
    bool folded = false;

    scope.editNote (id,
                    [&] (NoteData& n)
                    {
                        if (n.pitchPoints.empty())
                            return false;

                        // An offset of 2.5 rounds to 3 and -2.5 to -3, while 0.4 rounds to 0. The
                        // curve is evaluated at t 0, so the first point need not lie there.
                        folded = n.transposeBy (roundAway (evalPitchCurve (n.pitchPoints, 0.0)));
                        return folded;
                    });

    return folded;
}

bool NoteEdits::foldStackedPitchOffset (Scope scope, int id)
{
    bool folded = false;

    scope.editNote (id,
                    [&] (NoteData& n)
                    {
                        if (n.pitchPoints.empty())
                            return false;

                        const int k = roundAway (n.pitchPoints.front().value);

                        if (k == 0)
                            return false;

                        // The limit applies to the pitch, and only the part that fits is folded.
                        // Pitch 125 with a first value of 5 becomes pitch 127 with d 2, leaving 3
                        // on the curve: 127 + 3 is still 130.
                        const int newPitch = juce::jlimit (0, 127, n.pitch + k);
                        const int d = newPitch - n.pitch;

                        if (d == 0)
                            return false;

                        // Lowering the curve by exactly what the pitch gains keeps pitch plus
                        // curve the same throughout the note.
                        lowerCurveBy (n, (double) d);
                        n.pitch = newPitch;
                        folded = true;
                        return true;
                    });

    return folded;
}

//==============================================================================
bool NoteEdits::setBendMode (Scope scope, int id, int mode, int targetPitch)
{
    // Searched directly rather than through editNote, since a note in a link group must also give
    // false.
    auto* n = scope.store().findNoteLocked (id);

    if (n == nullptr || n->stackGroup > 0)
        return false;

    // -1 is stored as it is and means that the note follows the global rule; the rule in force at
    // this call decides the shift below.
    n->bendMode = std::min (std::max (mode, -1), 3);

    // In manual mode a target of 64 on a note at 60 gives a shift of 4. Without a target, or under
    // another rule, the shift comes from the curve.
    const int shift = (n->bendMode == toInt (BendMode::manual) && targetPitch >= 0)
                          ? targetPitch - n->pitch
                          : n->getCurvePitch (n->bendMode >= 0 ? n->bendMode : globalBaseNoteRule());
    n->transposeBy (shift);
    scope.publish();
    return true;
}

//==============================================================================
bool NoteEdits::setExpressionPoints (Scope scope, int id, int lane, CurvePointList points)
{
    if (lane < 0 || lane > 2)
        return false;

    // Runs before the note is looked up, so the lane receives a curve already sorted by t.
    sanitiseCurve (points);

    return scope.editNote (id,
                           [&] (NoteData& n)
                           {
                               n.lanePoints (lane) = std::move (points);
                               n.setLaneEdited (lane, true);
                               return true;
                           });
}

int NoteEdits::addExpressionPoint (Scope scope, int id, int lane, double t, double value)
{
    if (lane < 0 || lane > 2 || ! std::isfinite (t) || ! std::isfinite (value))
        return -1;

    int index = -1;

    scope.editNote (id,
                    [&] (NoteData& n)
                    {
                        auto& points = n.lanePoints (lane);
                        const double clampedT = std::clamp (t, 0.0, 1.0);
                        // Unlike insertPitchPoint, a point of equal t stays in front. With points
                        // at 0, 0.5 and 1, adding at 0.5 gives index 2: an anchor on 1 stays, one
                        // on 2 becomes 3.
                        auto at = std::upper_bound (points.begin(), points.end(), clampedT,
                                                    [] (double x, const CurvePoint& p) { return x < p.t; });
                        index = (int) (at - points.begin());
                        points.insert (at, CurvePoint (clampedT, std::clamp (value, 0.0, 1.0)));
                        n.setLaneEdited (lane, true);

                        for (auto& lfo : n.exprLfos)
                        {
                            // Anchors count the points of their own lane, so LFOs of the other
                            // lanes must not shift.
                            if (lfo.type != lane)
                                continue;

                            if (lfo.ai0 >= index)
                                ++lfo.ai0;

                            if (lfo.ai1 >= index)
                                ++lfo.ai1;
                        }

                        return true;
                    });

    return index;
}

bool NoteEdits::removeExpressionPoint (Scope scope, int id, int lane, int index)
{
    if (lane < 0 || lane > 2)
        return false;

    return scope.editNote (id,
                           [&] (NoteData& n)
                           {
                               auto& points = n.lanePoints (lane);

                               if (! validIndex (points, index))
                                   return false;

                               points.erase (points.begin() + index);

                               auto& lfos = n.exprLfos;
                               // LFOs that lose an anchor go before the rest are renumbered. In
                               // the other order, an anchor just after the removed point would
                               // drop onto its index and its LFO would be erased too.
                               lfos.erase (std::remove_if (lfos.begin(), lfos.end(),
                                                           [&] (const ExprLfo& l) {
                                                               return l.type == lane
                                                                      && (l.ai0 == index || l.ai1 == index);
                                                           }),
                                           lfos.end());

                               for (auto& lfo : lfos)
                               {
                                   if (lfo.type != lane)
                                       continue;

                                   // Removing point 1 turns anchors 2 and 3 into 1 and 2, while an
                                   // anchor on 0 stays. None can equal index any more.
                                   if (lfo.ai0 > index)
                                       --lfo.ai0;

                                   if (lfo.ai1 > index)
                                       --lfo.ai1;
                               }

                               return true;
                           });
}

} // namespace velmora::model
