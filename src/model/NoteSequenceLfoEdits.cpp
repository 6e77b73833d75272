#include "NoteSequence.h"

#include "CurveEval.h"
#include "LfoRender.h"
#include "NoteEditHelpers.h"

#include <algorithm>
#include <cmath>

// Edits of a note's pitch LFOs and lane LFOs.
//
// A tied pitch LFO whose end follows its wave carries an end offset ("fo") that is added onto its end
// anchor point. Every operation that removes or replaces pitch LFOs takes those offsets off the curve
// first and puts the offsets of the resulting list back on.

using namespace noteedit;

namespace
{
bool validLfo (const std::vector<NoteLfo>& lfos, int index) noexcept { return index >= 0 && index < (int) lfos.size(); }

bool validLfo (const std::vector<ExprLfo>& lfos, int index) noexcept { return index >= 0 && index < (int) lfos.size(); }

/** Replaces the part of a curve from t0 to t1 (ends included) by the given points, kept sorted. */
void writeSpanInto (CurvePointList& curve, double t0, double t1, const CurvePointList& wave)
{
    constexpr double eps = 1.0e-9;
    curve.erase (std::remove_if (curve.begin(), curve.end(),
                                 [&] (const CurvePoint& p) { return p.t >= t0 - eps && p.t <= t1 + eps; }),
                 curve.end());
    curve.insert (curve.end(), wave.begin(), wave.end());
    std::stable_sort (curve.begin(), curve.end(), [] (const CurvePoint& a, const CurvePoint& b) { return a.t < b.t; });
}

/** Lays a pitch LFO on the curve again after a setting changed. */
void rerender (const NoteData& note, NoteLfo& lfo) { lfo = anchorLfoToCurve (note.pitchPoints, lfo); }
} // namespace

void NoteSequence::refitFollowingLfos (NoteData& note) const
{
    const int count = (int) note.pitchPoints.size();
    auto refitted = note.lfos;

    for (auto& lfo : refitted)
    {
        const bool anchored = lfo.ai0 >= 0 && lfo.ai0 < lfo.ai1 && lfo.ai1 < count;

        if (lfo.followEnd && lfo.tied && ! lfo.ce && anchored)
        {
            // Where the wave itself ends, measured on a flat curve over the whole span.
            NoteLfo probe = lfo;
            probe.t0 = 0.0;
            probe.t1 = 1.0;
            probe.p0 = probe.p1 = 0.0;
            probe.tied = probe.followEnd = true;
            probe.perp = probe.cs = probe.ce = false;

            const auto wave = renderLfoPoints (probe, [] (double) { return 0.0; });
            const double end = wave.empty() ? 0.0 : evaluatePointCurve (wave, 1.0);
            lfo.followOffset = std::isfinite (end) ? end : 0.0;
        }
        else
        {
            lfo.followOffset = 0.0;
        }
    }

    CurvePoints::applyLfoOffsets (note.pitchPoints, note.lfos, -1.0);
    CurvePoints::applyLfoOffsets (note.pitchPoints, refitted, 1.0);

    for (auto& lfo : refitted)
        lfo = anchorLfoToCurve (note.pitchPoints, lfo);

    note.lfos = std::move (refitted);
}

//==============================================================================
bool NoteSequence::addPitchLfo (int id, const NoteLfo& lfo)
{
    return editNote (id,
                     [&] (NoteData& n)
                     {
                         CurvePoints::applyLfoOffsets (n.pitchPoints, n.lfos, -1.0);
                         n.lfos.erase (std::remove_if (n.lfos.begin(), n.lfos.end(),
                                                       [&] (const NoteLfo& l)
                                                       { return l.t0 < lfo.t1 && l.t1 > lfo.t0; }),
                                       n.lfos.end());
                         n.lfos.push_back (lfo);
                         CurvePoints::applyLfoOffsets (n.pitchPoints, n.lfos, 1.0);
                         return true;
                     });
}

bool NoteSequence::removePitchLfo (int id, int index)
{
    return editNote (id,
                     [&] (NoteData& n)
                     {
                         if (! validLfo (n.lfos, index))
                             return false;

                         CurvePoints::applyLfoOffsets (n.pitchPoints, { n.lfos[(size_t) index] }, -1.0);
                         n.lfos.erase (n.lfos.begin() + index);
                         return true;
                     });
}

bool NoteSequence::setPitchLfos (int id, std::vector<NoteLfo> lfos)
{
    return editNote (id,
                     [&] (NoteData& n)
                     {
                         CurvePoints::applyLfoOffsets (n.pitchPoints, n.lfos, -1.0);
                         n.lfos = std::move (lfos);
                         CurvePoints::applyLfoOffsets (n.pitchPoints, n.lfos, 1.0);
                         return true;
                     });
}

bool NoteSequence::removeAllPitchLfos (int id)
{
    return editNote (id,
                     [&] (NoteData& n)
                     {
                         if (n.lfos.empty())
                             return false;

                         CurvePoints::applyLfoOffsets (n.pitchPoints, n.lfos, -1.0);
                         n.lfos.clear();
                         return true;
                     });
}

bool NoteSequence::setPitchLfoPoints (int id, int index, CurvePointList points)
{
    return editNote (id,
                     [&] (NoteData& n)
                     {
                         if (! validLfo (n.lfos, index))
                             return false;

                         n.lfos[(size_t) index].depthEnv = std::move (points);
                         rerender (n, n.lfos[(size_t) index]);
                         return true;
                     });
}

bool NoteSequence::setPitchLfoSpeedPoints (int id, int index, CurvePointList points)
{
    return editNote (id,
                     [&] (NoteData& n)
                     {
                         if (! validLfo (n.lfos, index))
                             return false;

                         n.lfos[(size_t) index].speedEnv = std::move (points);
                         rerender (n, n.lfos[(size_t) index]);
                         return true;
                     });
}

bool NoteSequence::setPitchLfoShapePoints (int id, int index, CurvePointList points)
{
    return editNote (id,
                     [&] (NoteData& n)
                     {
                         if (! validLfo (n.lfos, index))
                             return false;

                         n.lfos[(size_t) index].shape = std::move (points);
                         rerender (n, n.lfos[(size_t) index]);
                         return true;
                     });
}

bool NoteSequence::setPitchLfoDepth (int id, int index, double depth)
{
    if (! std::isfinite (depth))
        return false;

    return editNote (id,
                     [&] (NoteData& n)
                     {
                         if (! validLfo (n.lfos, index))
                             return false;

                         n.lfos[(size_t) index].depth = depth;
                         rerender (n, n.lfos[(size_t) index]);
                         return true;
                     });
}

bool NoteSequence::setPitchLfoCycles (int id, int index, double cycles)
{
    if (! std::isfinite (cycles))
        return false;

    return editNote (id,
                     [&] (NoteData& n)
                     {
                         if (! validLfo (n.lfos, index))
                             return false;

                         n.lfos[(size_t) index].cycles = std::max (0.0, cycles);
                         rerender (n, n.lfos[(size_t) index]);
                         return true;
                     });
}

bool NoteSequence::refreshPitchLfos (int id)
{
    return editNote (id,
                     [&] (NoteData& n)
                     {
                         if (n.lfos.empty())
                             return false;

                         const auto pointsBefore = n.pitchPoints;
                         const auto lfosBefore = n.lfos;
                         refitFollowingLfos (n);
                         return n.pitchPoints != pointsBefore || n.lfos != lfosBefore;
                     });
}

bool NoteSequence::bakePitchLfo (int id, int index)
{
    bool baked = false;

    editNote (id,
              [&] (NoteData& n)
              {
                  if (! validLfo (n.lfos, index) || n.lfos[(size_t) index].renderedPoints.empty())
                      return false;

                  const auto lfo = n.lfos[(size_t) index];
                  writeSpanInto (n.pitchPoints, lfo.t0, lfo.t1, lfo.renderedPoints);
                  n.lfos.erase (n.lfos.begin() + index);
                  n.reanchorPitchLfos();
                  baked = true;
                  return true;
              });

    return baked;
}

bool NoteSequence::bakePitchLfosIntoCurve (int id)
{
    ScopedLock lock (mutex);
    auto* n = findNoteLocked (id);

    if (n == nullptr)
        return false;

    ScopedBatch batch (*this);

    for (int i = (int) n->lfos.size(); --i >= 0;)
        if (! bakePitchLfo (id, i))
            removePitchLfo (id, i);

    return true;
}

//==============================================================================
bool NoteSequence::setExprLfos (int id, std::vector<ExprLfo> lfos)
{
    return editNote (id,
                     [&] (NoteData& n)
                     {
                         n.exprLfos = std::move (lfos);
                         return true;
                     });
}

bool NoteSequence::deleteExprLfo (int id, int index)
{
    return editNote (id,
                     [&] (NoteData& n)
                     {
                         if (! validLfo (n.exprLfos, index))
                             return false;

                         n.exprLfos.erase (n.exprLfos.begin() + index);
                         return true;
                     });
}

bool NoteSequence::removeAllExprLfos (int id)
{
    return editNote (id,
                     [&] (NoteData& n)
                     {
                         if (n.exprLfos.empty())
                             return false;

                         n.exprLfos.clear();
                         return true;
                     });
}

bool NoteSequence::bakeExprLfo (int id, int index)
{
    bool baked = false;

    editNote (id,
              [&] (NoteData& n)
              {
                  if (! validLfo (n.exprLfos, index))
                      return false;

                  const auto lfo = n.exprLfos[(size_t) index];

                  if (lfo.type < 0 || lfo.type > 2 || lfo.renderedPoints.empty())
                      return false;

                  writeSpanInto (laneCurve (n, lfo.type), lfo.t0, lfo.t1, lfo.renderedPoints);
                  laneEdited (n, lfo.type) = true;
                  n.exprLfos.erase (n.exprLfos.begin() + index);
                  n.reanchorLfos (lfo.type + 1);
                  baked = true;
                  return true;
              });

    return baked;
}

bool NoteSequence::refreshExprLfos (int id)
{
    return editNote (id,
                     [&] (NoteData& n)
                     {
                         bool changed = false;

                         for (auto& lfo : n.exprLfos)
                         {
                             if (lfo.type < 0 || lfo.type > 2 || laneCurve (n, lfo.type).empty())
                                 continue;

                             auto refitted = renderExprLfo (laneCurve (n, lfo.type), lfo);

                             if (refitted != lfo)
                             {
                                 lfo = std::move (refitted);
                                 changed = true;
                             }
                         }

                         return changed;
                     });
}

bool NoteSequence::bakeExprLfosIntoCurves (int id)
{
    ScopedLock lock (mutex);
    auto* n = findNoteLocked (id);

    if (n == nullptr)
        return false;

    ScopedBatch batch (*this);

    for (int i = (int) n->exprLfos.size(); --i >= 0;)
        if (! bakeExprLfo (id, i))
            deleteExprLfo (id, i);

    return true;
}
