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
} // namespace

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

//==============================================================================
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
