#include "model/notes/sequence/ChopExpansion.h"

#include "model/notes/curves/CurveEval.h"
#include "model/notes/types/NoteCuts.h"

#include <algorithm>
#include <cmath>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace notecuts
{
namespace
{
/** Whether p is a plain point (no handles, not broken, not automatic) of value v at t. */
bool isPlainCurvePointAt (const CurvePoint& p, double t, double v) noexcept
{
    return p.t == t && p.value == v && p.inX() == 0.0 && p.inY() == 0.0 && p.outX() == 0.0 && p.outY() == 0.0
           && ! p.isBroken() && ! p.isAuto();
}

/** Whether cutting curve to lo..hi gives the flat pair (0, v)-(1, v) without any work: the curve is the two
    plain points (0, v) and (1, v), and both cut ends fall well inside it, where the full cut inserts a plain
    point of value v at each end and keeps only those two.
*/
bool cutsToFlatPair (const CurvePointList& curve, double lo, double hi) noexcept
{
    if (curve.size() != 2)
        return false;

    const double v = curve.front().value;

    if (! std::isfinite (v) || (v == 0.0 && std::signbit (v)))
        return false;

    constexpr double clearance = 2.0e-6;

    return isPlainCurvePointAt (curve.front(), 0.0, v) && isPlainCurvePointAt (curve.back(), 1.0, v) && lo > clearance
           && hi - lo > clearance && hi < 1.0 - clearance;
}
} // namespace

CurvePointList cutCurve (const CurvePointList& curve, double lo, double hi, bool isPitchCurve)
{
    if (curve.empty() || hi - lo < 1.0e-9)
        return curve;

    // A flat curve cut inside its ends is the flat curve again; a chop asks this of every piece's lanes.
    if (cutsToFlatPair (curve, lo, hi))
        return { CurvePoint (0.0, curve.front().value), CurvePoint (1.0, curve.front().value) };

    CurvePointList points = curve;

    if (isPitchCurve)
        while (points.size() > 1 && points.back().isAuto())
            points.pop_back();

    if (points.front().t > 1.0e-9)
    {
        const double startValue = isPitchCurve ? evalPitchCurve (points, 0.0) : points.front().value;
        points.insert (points.begin(), CurvePoint (0.0, startValue));
    }

    if (points.back().t < 1.0 - 1.0e-9)
        points.push_back (CurvePoint (1.0, points.back().value));

    return sliceCurve (std::move (points), lo, hi);
}

CurvePointList cutSpanPoints (const CurvePointList& points, double lo, double hi, double origin, double width)
{
    if (points.empty() || width < 1.0e-12)
        return {};

    auto place = [origin, width] (double t) { return (t - origin) / width; };

    if (points.size() < 2)
    {
        auto single = points;

        for (auto& p : single)
            p.t = std::clamp (place (std::clamp (p.t, lo, hi)), 0.0, 1.0);

        return single;
    }

    const double a = std::max (lo, points.front().t);
    const double b = std::min (hi, points.back().t);

    if (b - a < 1.0e-9)
        return {};

    auto cut = sliceCurve (points, a, b);
    const double scale = (b - a) / width;

    for (auto& p : cut)
    {
        p.t = std::clamp (place (a) + p.t * scale, 0.0, 1.0);
        p.setInX (p.inX() * scale);
        p.setOutX (p.outX() * scale);
    }

    return cut;
}

bool clipChop (const NoteChop& chop, double lo, double hi, NoteChop& out)
{
    const double rs = std::clamp (chop.rangeStart, 0.0, 1.0);
    const double re = std::clamp (chop.rangeEnd, rs, 1.0);
    const double w = re - rs;
    const double cs = std::max (rs, lo);
    const double ce = std::min (re, hi);

    if (ce - cs < 1.0e-9 || hi - lo < 1.0e-9)
        return false;

    out = chop;
    out.rangeStart = (cs - lo) / (hi - lo);
    out.rangeEnd = (ce - lo) / (hi - lo);
    out.ra0 = out.ra1 = -1;

    auto relative = [&] (double x) { return std::clamp ((x - cs) / (ce - cs), 0.0, 1.0); };

    out.slicePositions.clear();

    if (! chop.slicePositions.empty())
    {
        out.slicePositions.push_back (0.0);

        for (double b : chop.slicePositions)
        {
            const double absolute = rs + w * b;

            if (absolute > cs + 1.0e-9 && absolute < ce - 1.0e-9)
                out.slicePositions.push_back (relative (absolute));
        }

        out.slicePositions.push_back (1.0);
    }

    out.rhythmRanges.clear();

    for (auto [s, e] : chop.rhythmRanges)
    {
        const double a = std::max (rs + w * s, cs);
        const double b = std::min (rs + w * e, ce);

        if (b - a > 1.0e-9)
            out.rhythmRanges.emplace_back (relative (a), relative (b));
    }

    return true;
}

void copyExpressionRange (const NoteData& source, double a, double b, NoteData& target)
{
    const double width = b - a;

    if (width < 1.0e-9)
        return;

    for (auto& layer : source.exprLayers)
    {
        if (layer.target < 0 || layer.target > 2 || layer.renderedCurve.size() < 2)
            continue;

        auto part = layer;
        const double pf = layer.partFrom, pt = layer.partTo;
        part.partFrom = pf + (pt - pf) * a;
        part.partTo = pf + (pt - pf) * b;
        part.renderedCurve = cutCurve (layer.renderedCurve, a, b, false);
        part.renderedLength = source.length * width;
        target.exprLayers.push_back (std::move (part));
    }

    for (auto& lfo : source.exprLfos)
    {
        const double lo = std::max (lfo.t0, a);
        const double hi = std::min (lfo.t1, b);
        const double span = lfo.t1 - lfo.t0;

        if (hi - lo < 1.0e-9 || span < 1.0e-9)
            continue;

        const double f0 = (lo - lfo.t0) / span;
        const double f1 = (hi - lfo.t0) / span;

        auto part = lfo;
        part.t0 = (lo - a) / width;
        part.t1 = (hi - a) / width;
        part.cycles = lfo.cycles * (f1 - f0);
        part.ai0 = part.ai1 = -1;
        part.xe = part.xe || lo > lfo.t0 + 1.0e-9 || hi < lfo.t1 - 1.0e-9;
        part.cs = part.cs || lo > lfo.t0 + 1.0e-9;
        part.ce = part.ce || hi < lfo.t1 - 1.0e-9;

        if (lfo.depthEnv.size() >= 2)
            part.depthEnv = sliceCurve (lfo.depthEnv, f0, f1);

        if (lfo.speedEnv.size() >= 2)
            part.speedEnv = sliceCurve (lfo.speedEnv, f0, f1);

        const double phase = lfo.cycles * f0;
        part.shape = rotateCycleShape (lfo.shape, phase - std::floor (phase));
        part.renderedPoints = cutSpanPoints (lfo.renderedPoints, lo, hi, a, width);
        target.exprLfos.push_back (std::move (part));
    }
}
} // namespace notecuts

//==============================================================================
namespace
{
/** Pitch samples for a piece of span width: denser for fast pitch LFOs. */
int sliceSampleCount (const NoteData& note, double span)
{
    double density = 0.0;

    for (auto& lfo : note.lfos)
        if (! lfo.renderedPoints.empty())
            density = std::max (density, lfo.cycles / std::max (1.0e-6, lfo.t1 - lfo.t0));

    int count = std::max (16, (int) std::floor (128.0 * span));

    if (density > 0.0)
        count = std::max (count, (int) std::ceil (density * span * 16.0));

    return std::clamp (count, 16, 1024);
}

/** What every piece starts from: the note without its chop, pitch LFOs, expression layers and LFOs, link group
    and playback marks (made once per note, so a piece copies none of them).
*/
NoteData makeBarePieceOf (const NoteData& note)
{
    NoteData bare;
    bare = note;
    bare.hasChop = false;
    bare.chop = NoteChop();
    bare.lfos.clear();
    bare.exprLfos.clear();
    bare.exprLayers.clear();
    // Every piece gets its own cut of these; the bare note copies none of them.
    bare.pitchPoints.clear();
    bare.pressurePoints.clear();
    bare.slidePoints.clear();
    bare.panPoints.clear();
    bare.stackGroup = 0;
    bare.gateEnd = -1.0;
    bare.originStart = -1.0;
    return bare;
}

/** Writes a piece's cut of one of the note's lanes into out: the lane itself when it has fewer than two points,
    else cutCurve's cut, the flat pair written into out's own memory.
*/
void cutChopPieceLane (const CurvePointList& lane, double a, double b, CurvePointList& out)
{
    if (lane.size() <= 1)
    {
        out = lane;
    }
    else if (notecuts::cutsToFlatPair (lane, a, b))
    {
        const double v = lane.front().value;
        out.clear();
        out.emplace_back (0.0, v);
        out.emplace_back (1.0, v);
    }
    else
    {
        out = notecuts::cutCurve (lane, a, b, false);
    }
}

/** Writes one piece at pieces[used] (appended when the list is that short, else written over the note there,
    whose curves' memory it keeps): the part of the note from a that sounds for soundLength (both in note t),
    made from bare.
*/
void addChopPiece (std::vector<NoteData>& pieces, size_t used, const NoteData& note, const NoteData& bare, double a,
                   double soundLength, bool followCurve, int velocity, bool first)
{
    // Made in place: a piece is large, and a moved one still has to be destroyed.
    auto& piece = used < pieces.size() ? (pieces[used] = bare) : pieces.emplace_back (bare);

    if (! first)
    {
        piece.attachKey = 0;
        piece.ratioKey = 0;
    }

    piece.start = note.start + note.length * a;
    piece.length = note.length * soundLength;
    piece.velocity = velocity;

    if (! note.pitchPoints.empty() || ! note.lfos.empty())
    {
        if (followCurve)
        {
            const int n = sliceSampleCount (note, soundLength);
            piece.pitchPoints.reserve ((size_t) n + 1);

            for (int k = 0; k <= n; ++k)
            {
                const double u = (double) k / (double) n;
                piece.pitchPoints.emplace_back (u, note.pitchOffsetAtT (a + u * soundLength));
            }
        }
        else
        {
            piece.pitchPoints = { CurvePoint (0.0, note.pitchOffsetAtT (a)),
                                  CurvePoint (1.0, note.pitchOffsetAtT (a + soundLength)) };
        }
    }

    // The lanes are cut to the sounding part, so they stay where they were in time.
    const double b = a + soundLength;
    cutChopPieceLane (note.pressurePoints, a, b, piece.pressurePoints);
    cutChopPieceLane (note.slidePoints, a, b, piece.slidePoints);
    cutChopPieceLane (note.panPoints, a, b, piece.panPoints);

    notecuts::copyExpressionRange (note, a, b, piece);
}
} // namespace

std::vector<NoteData> chopNoteIntoPieces (const NoteData& note)
{
    std::vector<NoteData> pieces;
    chopNoteIntoPieces (note, pieces);
    return pieces;
}

void chopNoteIntoPieces (const NoteData& note, std::vector<NoteData>& pieces)
{
    if (! note.hasChop)
    {
        pieces.resize (1);
        pieces.front() = note;
        return;
    }

    const NoteChop& chop = note.chop;
    const double rs = std::clamp (chop.rangeStart, 0.0, 1.0);
    const double re = std::clamp (chop.rangeEnd, rs, 1.0);
    const double w = re - rs;

    std::vector<std::pair<double, double>> spans;

    if (chop.mode >= 1 && ! chop.rhythmRanges.empty())
    {
        for (auto [s, e] : chop.rhythmRanges)
            spans.emplace_back (rs + s * w, rs + e * w);
    }
    else
    {
        for (size_t k = 0; k + 1 < chop.slicePositions.size(); ++k)
            spans.emplace_back (rs + w * chop.slicePositions[k], rs + w * chop.slicePositions[k + 1]);
    }

    pieces.reserve (spans.size() + (rs > 0.001 ? 1 : 0) + (re < 0.999 ? 1 : 0));
    const NoteData bare = makeBarePieceOf (note);
    bool first = true;
    size_t used = 0;

    auto add = [&] (double a, double soundLength, bool followCurve, int velocity)
    {
        addChopPiece (pieces, used++, note, bare, a, soundLength, followCurve, velocity, first);
        first = false;
    };

    if (rs > 0.001)
        add (0.0, rs, true, note.velocityAt (0.0, 1.0));

    for (auto [a, b] : spans)
    {
        if (! (b > a))
            continue;

        const double c = w > 0.001 ? ((a + b) * 0.5 - rs) / w : 0.5;
        const double soundLength = (b - a) * (1.0 - chop.gapAt (c));

        if (! (soundLength >= 0.001))
            continue;

        const double factor =
            chop.velocityEnv.empty() ? 1.0 : std::clamp (evaluatePointCurve (chop.velocityEnv, c), 0.0, 1.0);
        add (a, soundLength, chop.followCurve, note.velocityAt (a, factor));
    }

    if (re < 0.999)
        add (re, 1.0 - re, true, note.velocityAt (re, 1.0));

    // Pieces an earlier cut of a longer list left over
    pieces.erase (pieces.begin() + (std::ptrdiff_t) used, pieces.end());
}

std::vector<NoteData> expandChoppedNotes (const std::vector<NoteData>& notes)
{
    std::vector<NoteData> result;
    result.reserve (notes.size());

    for (auto& note : notes)
    {
        if (! note.hasChop)
        {
            result.push_back (note);
            continue;
        }

        for (auto& piece : chopNoteIntoPieces (note))
            result.push_back (std::move (piece));
    }

    return result;
}

} // namespace velmora::model
