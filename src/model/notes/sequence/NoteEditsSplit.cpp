/*
 * Replaces a note in the list by the parts it is cut into, or strips its chop. splitNote turns the
 * beat into a fraction of the note's length and shares curves, LFOs, layers and chop between two
 * copies; expandChop puts the chop's pieces where the note was. Both take or reserve ids before
 * touching the list, because that can renumber the live notes, and work by list position, which a
 * renumbering keeps. Once the list has changed, they dissolve singleton groups and publish.
 */
#include "model/notes/sequence/NoteEdits.h"

#include "model/notes/sequence/ChopExpansion.h"
#include "model/notes/sequence/NoteEditHelpers.h"
#include "model/notes/types/NoteCuts.h"

#include <algorithm>
#include <cmath>

// Splitting a note in two, and baking a chop into separate notes.

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
/** Sends each LFO to the part it lies in, splitting the ones that cross the cut. */
template <typename Lfo, typename Splitter>
void divideLfos (const CompactVector<Lfo>& lfos, double split, CompactVector<Lfo>& left, CompactVector<Lfo>& right,
                 Splitter&& splitCrossing)
{
    // The tolerance keeps an LFO that ends or begins at the cut, apart from rounding, from being
    // split into a part and a sliver.
    constexpr double eps = 1.0e-9;
    left.clear();
    right.clear();

    for (auto& lfo : lfos)
    {
        if (lfo.t1 <= split + eps)
        {
            // Times become fractions of the part: with the cut at 0.5, an LFO over 0.1..0.4 fills
            // 0.2..0.8 of the left part. The split must lie strictly between 0 and 1 for the
            // divisions here and below.
            auto l = lfo;
            l.t0 = lfo.t0 / split;
            l.t1 = std::min (1.0, lfo.t1 / split);
            l.renderedPoints = notecuts::cutSpanPoints (lfo.renderedPoints, 0.0, split, 0.0, split);
            left.push_back (std::move (l));
        }
        else if (lfo.t0 >= split - eps)
        {
            auto r = lfo;
            r.t0 = std::max (0.0, (lfo.t0 - split) / (1.0 - split));
            r.t1 = (lfo.t1 - split) / (1.0 - split);
            r.renderedPoints = notecuts::cutSpanPoints (lfo.renderedPoints, split, 1.0, split, 1.0 - split);
            right.push_back (std::move (r));
        }
        else
        {
            Lfo l, r;
            splitCrossing (lfo, l, r);
            left.push_back (std::move (l));
            right.push_back (std::move (r));
        }
    }
}

/** The layers of one part: each keeps its part of the shape. */
std::vector<ExprLayer> cutLayers (const std::vector<ExprLayer>& layers, double lo, double hi, double partLength)
{
    std::vector<ExprLayer> result;

    for (auto& layer : layers)
    {
        auto part = layer;
        const double pf = layer.partFrom, pt = layer.partTo;
        // A layer may already show just a part of its shape, so the cut is nested in that part:
        // the first half of a layer covering 0.5..1 covers 0.5..0.75.
        part.partFrom = pf + (pt - pf) * lo;
        part.partTo = pf + (pt - pf) * hi;
        part.renderedCurve = notecuts::cutCurve (layer.renderedCurve, lo, hi, false);
        part.renderedLength = partLength;
        result.push_back (std::move (part));
    }

    return result;
}

/** The place of the note with that id in notes, or -1. */
std::ptrdiff_t positionOf (const notestore::SharedNoteList& notes, int id)
{
    for (size_t i = 0; i < notes.size(); ++i)
        if (notes[i].id == id)
            return (std::ptrdiff_t) i;

    return -1;
}
} // namespace

std::pair<int, int> NoteEdits::splitNote (Scope scope, int id, double beat)
{
    const std::pair<int, int> none { -1, -1 };

    if (! std::isfinite (beat))
        return none;
    const auto position = positionOf (scope.notes(), id);

    if (position < 0)
        return none;

    const auto* live = &scope.notes()[(size_t) position];
    const double leftLength = beat - live->start;
    const double rightLength = live->start + live->length - beat;

    // This also refuses a beat outside the note, as one of the two lengths is then negative.
    if (leftLength < minimumNoteLength || rightLength < minimumNoteLength)
        return none;

    // Taking an id may renumber the scope.notes(), so the note is read after it.
    const int rightId = scope.edit().takeNoteId();

    if (rightId < 0)
        return none;

    const NoteData whole = scope.notes()[(size_t) position];

    // For a note at 4 of length 4 cut at beat 5, s is 0.25 and the parts last 1 and 3 beats.
    const double s = leftLength / whole.length;
    NoteData left = whole, right = whole;

    left.length = leftLength;
    right.start = beat;
    right.length = rightLength;
    right.id = rightId;
    // The right part gives up the group and keys of the whole, which stay with the left part.
    right.stackGroup = 0;
    right.attachKey = 0;
    right.ratioKey = 0;

    left.pitchPoints = notecuts::cutCurve (whole.pitchPoints, 0.0, s, true);
    right.pitchPoints = notecuts::cutCurve (whole.pitchPoints, s, 1.0, true);

    for (int lane = 0; lane < 3; ++lane)
    {
        const auto& curve = whole.lanePoints (lane);
        left.lanePoints (lane) = notecuts::cutCurve (curve, 0.0, s, false);
        right.lanePoints (lane) = notecuts::cutCurve (curve, s, 1.0, false);
    }

    divideLfos (whole.lfos, s, left.lfos, right.lfos,
                [s] (const NoteLfo& lfo, NoteLfo& l, NoteLfo& r) { notecuts::splitLfoBySpan (lfo, s, l, r); });

    divideLfos (whole.exprLfos, s, left.exprLfos, right.exprLfos,
                [s] (const ExprLfo& lfo, ExprLfo& l, ExprLfo& r) { notecuts::splitLaneLfo (lfo, s, l, r); });

    left.exprLayers = cutLayers (whole.exprLayers, 0.0, s, leftLength);
    right.exprLayers = cutLayers (whole.exprLayers, s, 1.0, rightLength);

    if (whole.hasChop)
    {
        left.hasChop = notecuts::clipChop (whole.chop, 0.0, s, left.chop.edit());
        right.hasChop = notecuts::clipChop (whole.chop, s, 1.0, right.chop.edit());

        // Either part can end up without a chop; its settings then go back to the default, so that
        // nothing of the whole's chop stays behind a cleared hasChop.
        if (! left.hasChop)
            left.chop = NoteChop();

        if (! right.hasChop)
            right.chop = NoteChop();
    }

    for (auto* part : { &left, &right })
    {
        part->reanchorPitchLfos();

        for (int curve = 1; curve <= 3; ++curve)
            part->reanchorLfos (curve);
    }

    // The left part keeps the note's present id, which differs from the id passed in when taking
    // the new one renumbered the notes. Callers have to go on with the returned pair.
    const int leftId = left.id;
    scope.notes().set ((size_t) position, std::move (left));
    scope.notes().insert ((size_t) position + 1, std::move (right));
    dissolveSingletonGroups (scope.store());
    scope.publish();
    return { leftId, rightId };
}

std::set<int> NoteEdits::expandChop (Scope scope, int id)
{
    const auto position = positionOf (scope.notes(), id);

    if (position < 0 || ! scope.notes()[(size_t) position].hasChop)
        return {};

    auto pieces = chopNoteIntoPieces (scope.notes()[(size_t) position]);

    if (pieces.empty())
        return {};

    // The ids are reserved in one go: a renumbering between two takes would go over the live notes
    // but miss the pieces, which are not in the list yet.
    if (! scope.edit().reserveNoteIds ((int) pieces.size()))
        return {};

    std::set<int> ids;

    for (auto& piece : pieces)
    {
        piece.id = scope.edit().takeNoteId();
        noteedit::fillDefaultCurves (piece);
        ids.insert (piece.id);
    }

    scope.notes().erase ((size_t) position);
    scope.notes().insert ((size_t) position, pieces);
    dissolveSingletonGroups (scope.store());
    scope.publish();
    return ids;
}

bool NoteEdits::resetNoteChop (Scope scope, int id)
{
    bool changed = false;
    scope.editNote (id,
                    [&changed] (NoteData& n)
                    {
                        // Chop settings can differ from the default even with hasChop off, so both
                        // count as a change.
                        changed = n.hasChop || n.chop != NoteChop();
                        n.hasChop = false;
                        n.chop = NoteChop();
                        return changed;
                    });
    return changed;
}

} // namespace velmora::model
