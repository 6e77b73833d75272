/*
 * Rewrites one note through the lattice: the pitch curve becomes a list of samples, the samples go
 * through mapPoint, and the result is split into a start, a length, a whole-semitone pitch and
 * points relative to these. The order in transformNote matters, because everything after the pitch
 * points relies on the new span and on the map from old to new point indices. Lanes, LFO spans and
 * chop positions then follow through NoteTransformContext::mapTime. In refit mode extra samples
 * are taken between the points and refitKeepMask thins them out again. With a point selection,
 * unselected points have weight 0 and bypass the lattice.
 */
#include "model/tools/transform/FreeTransformMesh.h"

#include "model/notes/curves/CurveEval.h"

#include <algorithm>
#include <cmath>

namespace velmora::model
{

namespace
{
// In semitones, since transformNote hands refitKeepMask absolute pitches as the values.
constexpr double refitTolerance = 0.02;
constexpr double samplesPerBeat = 16.0;
constexpr int maxSamplesPerSpan = 64;

// Eases 0..1 with zero slope at both ends; 0.25 gives 2.5 x 0.0625 = 0.156 and 0.5 gives 0.5.
double smoothStep (double x) noexcept { return (3.0 - 2.0 * x) * x * x; }

/** A source point index mapped through the index map, -1 when it did not survive. */
int mappedIndex (const std::map<int, int>& map, int index)
{
    const auto found = map.find (index);
    return found == map.end() ? -1 : found->second;
}

/** An anchor pair after the transform: mapped, swapped when the note was mirrored, and both -1 unless they
    still run forwards.
*/
bool remapAnchors (int& a0, int& a1, const std::map<int, int>& map, bool reversed)
{
    int n0 = mappedIndex (map, a0), n1 = mappedIndex (map, a1);
    // In a mirrored note the new indices run against the old ones: with three surviving points the
    // pair 0, 2 maps to 2, 0, and the swap restores 0, 2. Without it the order test below would
    // reject the pair.
    if (reversed)
        std::swap (n0, n1);
    if (n0 < 0 || n1 < 0 || n0 >= n1)
    {
        a0 = a1 = -1;
        return false;
    }
    a0 = n0;
    a1 = n1;
    return true;
}

// Maps both ends of a time span in place and puts them back in ascending order, as a folded
// lattice can map the later end before the earlier one: 0.7 and 0.3 become 0.3 and 0.7.
void mapSpan (const NoteTransformContext& context, double& t0, double& t1)
{
    t0 = context.mapTime (t0);
    t1 = context.mapTime (t1);
    if (t1 < t0)
        std::swap (t0, t1);
}
} // namespace

//==============================================================================
double NoteTransformContext::mapTime (double t) const
{
    if (source == nullptr || mesh == nullptr)
        return clamp01 (t);
    const double sourceBeat = len * t + source->start;
    // Keeps the divisions below finite when the new length is zero.
    const double length = std::max (newLength, 1e-12);
    double result;
    if (selection != nullptr)
    {
        // With a point selection the lattice is not consulted: a time keeps its beat and is only
        // expressed against the new span. For start 4, len 2 and t 0.5 the beat is 5; in a new
        // span from 4 with length 4 that is 0.25.
        result = (sourceBeat - newStart) / length;
    }
    else
    {
        const MeshPoint mapped = mesh->mapPoint (mesh->boxU (sourceBeat), mesh->boxV (basePitch));
        result = (mapped.beat - newStart) / length;
        if (reversed)
            result = 1.0 - result;
    }
    return clamp01 (finiteOr (result, 0.0));
}

void remapLaneCurve (const NoteTransformContext& context, CurvePointList& points, bool edited)
{
    if (! edited)
        return;
    for (CurvePoint& p : points)
    {
        p.t = context.mapTime (p.t);
        p.clearHandles();
    }
    // The mapping need not preserve order where the lattice folds, so the list has to be sorted
    // again.
    sortByT (points);
}

std::vector<bool> refitKeepMask (const std::vector<double>& t, const std::vector<double>& values,
                                 const std::vector<bool>& keep, double tolerance)
{
    // Lists of unequal length are cut to the shortest, so no index below can run past an end.
    const int n = (int) std::min ({ t.size(), values.size(), keep.size() });
    std::vector<bool> result (keep.begin(), keep.begin() + n);
    if (n == 0)
        return result;
    result.front() = true;
    result.back() = true;

    // Pairs of neighbouring kept samples still to be checked. An explicit stack replaces
    // recursion, so long curves do not deepen the call stack.
    std::vector<std::pair<int, int>> stack;
    int previous = -1;
    for (int i = 0; i < n; ++i)
        if (result[(size_t) i])
        {
            if (previous >= 0)
                stack.emplace_back (previous, i);
            previous = i;
        }

    while (! stack.empty())
    {
        // Taken as a copy, because pop_back destroys the element that a reference would point to.
        const auto [a, b] = stack.back();
        stack.pop_back();
        if (b - a < 2)
            continue;

        const double ta = t[(size_t) a], tb = t[(size_t) b];
        const double va = values[(size_t) a], vb = values[(size_t) b];
        double worst = -1.0;
        int worstIndex = -1;
        for (int i = a + 1; i < b; ++i)
        {
            // The deviation is measured vertically, in value, not at right angles to the chord.
            // For t 0, 0.5, 1 and values 0, 1, 0 the middle sample is off by 1. When both ends
            // share one t there is no slope, so the value is compared with the first end.
            const double deviation =
                tb - ta > 1e-12 ? std::abs (values[(size_t) i] - (va + (vb - va) * (t[(size_t) i] - ta) / (tb - ta)))
                                : std::abs (values[(size_t) i] - va);
            if (deviation > worst)
            {
                worst = deviation;
                worstIndex = i;
            }
        }
        // The worst sample is kept and both halves are checked again. A NaN deviation never wins
        // the comparison above, so it cannot cause a split.
        if (worst > tolerance)
        {
            result[(size_t) worstIndex] = true;
            stack.emplace_back (a, worstIndex);
            stack.emplace_back (worstIndex, b);
        }
    }
    return result;
}

//==============================================================================
void FreeTransformMesh::transformNote (const NoteData& sourceNote, NoteData& out, std::map<int, int>* indexMap) const
{
    // The expression layers are written into the curves first, so they travel with them. The pitch curve, the
    // span and the anchors are read from the source; the lanes and their edited flags from the rebuilt copy.
    out = sourceNote;
    if (! out.exprLayers.empty())
        out.rebuildExprLayerCurves (-1);
    // out must be a different object from sourceNote: out.start is overwritten further down while
    // mapTime still reads the start of source.
    const NoteData& source = sourceNote;

    const double len = std::max (source.length, 1e-6);
    const double basePitch = source.exactPitch();
    const std::set<int>* selection = nullptr;
    // An empty selection set counts as no selection, so the whole note is transformed.
    if (const auto found = pointSelection.find (source.id); found != pointSelection.end() && ! found->second.empty())
        selection = &found->second;

    const CurvePointList& points = source.pitchPoints;
    const int n = (int) points.size();
    const bool refit = curveMode == curveModeRefit;

    // Anchors that must survive.
    std::vector<bool> anchored ((size_t) n, selection != nullptr);
    // Marks a source point that refit may not drop; an unset anchor of -1 is ignored. With a
    // selection all points are already marked, so refit can thin only the samples added between
    // them.
    auto anchor = [&] (int index)
    {
        if (index >= 0 && index < n)
            anchored[(size_t) index] = true;
    };
    if (n > 0)
    {
        anchor (0);
        anchor (n - 1);
    }
    for (const NoteLfo& lfo : source.lfos)
    {
        anchor (lfo.ai0);
        anchor (lfo.ai1);
    }
    if (source.hasChop)
    {
        anchor (source.chop->ra0);
        anchor (source.chop->ra1);
    }

    // Samples of the curve before mapping.
    // Working lists kept from call to call: the tool transforms every source note on every drag step.
    static thread_local std::vector<WarpSample> samples;
    static thread_local std::vector<WarpedSample> warped;
    // Both lists still hold the previous call's samples, which would otherwise be mapped into this
    // note.
    samples.clear();
    warped.clear();
    auto addSynthetic = [&] (double t, bool keep, double weight)
    {
        WarpSample s;
        s.t = t;
        s.beat = len * t + source.start;
        const double value = evalPitchCurve (points, t);
        s.pitch = basePitch + value;
        s.point = CurvePoint (t, value);
        s.keep = keep;
        s.weight = weight;
        samples.push_back (s);
    };
    // Number of steps for a span: 0.5 beats give 8, hence 7 samples between the ends, and spans of
    // 4 beats or more stop at 64. A span of zero length gives 0 and the loops add nothing.
    auto spanCount = [] (double beats)
    { return std::min ((int) std::ceil (beats * samplesPerBeat), maxSamplesPerSpan); };
    auto moves = [selection] (int index) { return selection == nullptr || selection->count (index) > 0; };

    if (n == 0)
    {
        // A note without points still gets a sample at each end, so its span can be mapped and the
        // front and back of the warped list exist.
        addSynthetic (0.0, true, 1.0);
        if (refit)
        {
            const int count = spanCount (len);
            for (int i = 1; i < count; ++i)
                addSynthetic ((double) i / count, false, 1.0);
        }
        addSynthetic (1.0, true, 1.0);
    }
    else
    {
        for (int i = 0; i < n; ++i)
        {
            WarpSample s;
            s.t = points[(size_t) i].t;
            s.beat = len * s.t + source.start;
            s.pitch = basePitch + points[(size_t) i].value;
            s.point = points[(size_t) i];
            s.isSource = true;
            s.sourceIndex = i;
            s.keep = anchored[(size_t) i];
            s.weight = moves (i) ? 1.0 : 0.0;
            samples.push_back (s);

            // A span between two unselected points gets no extra samples, since neither end moves.
            if (refit && i + 1 < n && (moves (i) || moves (i + 1)))
            {
                const double t0 = points[(size_t) i].t, dt = points[(size_t) i + 1].t - t0;
                const int count = spanCount (dt * len);
                for (int k = 1; k < count; ++k)
                {
                    const double x = (double) k / count;
                    // Between a fixed and a moved point the weight fades, so the curve leaves the
                    // fixed point smoothly. A quarter of the way from fixed to moved it is 0.156,
                    // and in the other direction 0.844.
                    const double weight = moves (i) && moves (i + 1) ? 1.0
                                          : moves (i + 1)            ? smoothStep (x)
                                                                     : 1.0 - smoothStep (x);
                    addSynthetic (t0 + dt * x, false, weight);
                }
            }
        }
        // A lone point has no following point, so the loop above added no samples; here they are
        // spread over the note up to its end.
        if (refit && selection == nullptr && n == 1)
        {
            const int count = spanCount (len);
            for (int i = 1; i <= count; ++i)
                addSynthetic (std::min ((double) i / count, 1.0), false, 1.0);
        }
    }

    // Refit samples around a lone point may come before it in time. The stable sort keeps samples
    // with equal t in the order they were added.
    std::stable_sort (samples.begin(), samples.end(),
                      [] (const WarpSample& a, const WarpSample& b) { return a.t < b.t; });

    // Through the lattice.
    for (const WarpSample& s : samples)
    {
        WarpedSample w;
        w.sample = s;
        const bool handles = s.isSource && s.point.hasHandles();
        if (s.weight <= 0.0)
        {
            w.newBeat = s.beat;
            w.newPitch = s.pitch;
            if (handles)
            {
                // Handle x offsets are stored as fractions of the note length and are converted to
                // beats here, because the length may change.
                w.newIn = { s.point.inX() * len, s.point.inY() };
                w.newOut = { s.point.outX() * len, s.point.outY() };
            }
        }
        else
        {
            MeshPoint mapped = mapPoint (boxU (s.beat), boxV (s.pitch));
            if (! std::isfinite (mapped.beat) || ! std::isfinite (mapped.pitch))
                mapped = { s.beat, s.pitch }; // a broken lattice never writes a non-finite note
            // A partial weight moves the sample along the straight line to its image: with weight
            // 0.25, an image 4 semitones higher raises it by 1.
            if (s.weight < 1.0)
                mapped = MeshPoint (s.beat, s.pitch) + (mapped - MeshPoint (s.beat, s.pitch)) * s.weight;
            w.newBeat = mapped.beat;
            w.newPitch = mapped.pitch;
            if (handles)
            {
                // The handle tips are mapped as positions of their own and then made relative to
                // the mapped point, so handles turn and stretch with the lattice around them.
                const MeshPoint inTip = mapPoint (boxU (s.beat + s.point.inX() * len), boxV (s.pitch + s.point.inY()));
                const MeshPoint outTip =
                    mapPoint (boxU (s.beat + s.point.outX() * len), boxV (s.pitch + s.point.outY()));
                w.newIn = inTip - mapped;
                w.newOut = outTip - mapped;
                // One sum tests all four numbers, as a NaN or an infinity in any of them makes the
                // total non-finite.
                if (! std::isfinite (w.newIn.beat + w.newIn.pitch + w.newOut.beat + w.newOut.pitch))
                    w.newIn = w.newOut = {};
            }
        }
        warped.push_back (w);
    }

    // A lattice that mirrors time plays the note backwards.
    bool reversed = false;
    if (selection == nullptr && warped.size() >= 2 && warped.front().newBeat > warped.back().newBeat)
    {
        // Beats 6, 5, 4 become 4, 5, 6. The handles change sides as well, since the curve now
        // enters a point where it used to leave.
        reversed = true;
        std::reverse (warped.begin(), warped.end());
        for (WarpedSample& w : warped)
            std::swap (w.newIn, w.newOut);
    }

    // Moved points never cross fixed ones.
    if (selection != nullptr)
    {
        const int count = (int) warped.size();
        for (int i = 0; i < count; ++i)
        {
            if (warped[(size_t) i].sample.weight <= 0.0)
                continue;
            // The nearest fixed sample on each side limits the move, with a margin of 0.001 beats:
            // between fixed points at 2 and 3, a point dragged to 3.4 ends at 2.999. If the two
            // limits cross, the point is left as mapped.
            double lower = -1e9, upper = 1e9;
            for (int k = i - 1; k >= 0; --k)
                if (warped[(size_t) k].sample.weight <= 0.0)
                {
                    lower = warped[(size_t) k].newBeat + 0.001;
                    break;
                }
            for (int k = i + 1; k < count; ++k)
                if (warped[(size_t) k].sample.weight <= 0.0)
                {
                    upper = warped[(size_t) k].newBeat - 0.001;
                    break;
                }
            if (lower <= upper)
                warped[(size_t) i].newBeat = std::clamp (warped[(size_t) i].newBeat, lower, upper);
        }
    }

    // Forces strictly ascending beats where the lattice folds: 1.0, 0.8, 1.2 become 1.0, 1.0001,
    // 1.2. The refit and the new point order rely on this.
    for (size_t i = 1; i < warped.size(); ++i)
        warped[i].newBeat = std::max (warped[i].newBeat, warped[i - 1].newBeat + 0.0001);

    // The new span and whole-semitone pitch.
    const double firstBeat = warped.front().newBeat, lastBeat = warped.back().newBeat;
    const double newStart = std::max (firstBeat, 0.0);
    const double newLength = std::max (lastBeat - firstBeat, minimumNoteLength);
    // The first sample sets the note's pitch, and whatever rounding or clamping removes stays in
    // the point values. With micro 0, a first sample at 62.3 gives pitch 62 and a first value of
    // 0.3.
    const int newPitch = (int) std::clamp (std::round (warped.front().newPitch - source.micro), 0.0, 127.0);

    std::vector<bool> survives ((size_t) warped.size(), true);
    if (refit)
    {
        std::vector<double> ts, values;
        std::vector<bool> keeps;
        ts.reserve (warped.size());
        values.reserve (warped.size());
        keeps.reserve (warped.size());
        for (const WarpedSample& w : warped)
        {
            ts.push_back ((w.newBeat - newStart) / newLength);
            values.push_back (w.newPitch);
            keeps.push_back (w.sample.keep);
        }
        survives = refitKeepMask (ts, values, keeps, refitTolerance);
    }

    // The new pitch points.
    static thread_local CurvePointList newPoints;
    newPoints.clear();
    std::map<int, int> localMap;
    // The index map is needed for the anchors below even when the caller does not ask for it.
    std::map<int, int>& map = indexMap != nullptr ? *indexMap : localMap;
    map.clear();
    for (size_t i = 0; i < warped.size(); ++i)
    {
        if (! survives[i])
            continue;
        const WarpedSample& w = warped[i];
        CurvePoint p = w.sample.point;
        p.t = clamp01 ((w.newBeat - newStart) / newLength);
        p.value = w.newPitch - (double) newPitch - source.micro;
        if (w.sample.isSource && w.sample.point.hasHandles())
        {
            p.setInX (w.newIn.beat / newLength);
            p.setInY (w.newIn.pitch);
            p.setOutX (w.newOut.beat / newLength);
            p.setOutY (w.newOut.pitch);
        }
        else
        {
            p.clearHandles();
        }
        // In a mirrored note the source indices arrive in descending order, so the hint is wrong;
        // that costs only speed, not correctness.
        if (w.sample.isSource)
            map.emplace_hint (map.end(), w.sample.sourceIndex, (int) newPoints.size());
        newPoints.push_back (p);
    }
    if (! newPoints.empty())
    {
        newPoints.front().t = 0.0;
        newPoints.back().t = 1.0;
    }

    // Auto points that no longer follow the curve become real points.
    for (int k = (int) newPoints.size() - 1; k >= 1; --k)
    {
        if (! newPoints[(size_t) k].isAuto())
            break;
        if (std::abs (newPoints[(size_t) k].value - evalPitchCurve (newPoints, newPoints[(size_t) k].t)) > 0.001)
            newPoints[(size_t) k].setAuto (false);
    }

    // A note that had no curve stays without one after a plain move by whole semitones. A move by
    // 0.3 semitones leaves values of 0.3, so the points remain.
    if (n == 0
        && std::all_of (newPoints.begin(), newPoints.end(),
                        [] (const CurvePoint& p) { return std::abs (p.value) <= 1e-6; }))
        newPoints.clear();

    out.start = newStart;
    out.length = newLength;
    out.pitch = newPitch;
    // Copied rather than moved, so newPoints keeps its storage for the next call.
    out.pitchPoints.assign (newPoints.begin(), newPoints.end());

    NoteTransformContext context;
    context.selection = selection;
    context.source = &source;
    context.len = len;
    context.newStart = newStart;
    context.newLength = newLength;
    context.mesh = this;
    context.basePitch = basePitch;
    context.reversed = reversed;

    remapLaneCurve (context, out.pressurePoints, out.pressureEdited);
    remapLaneCurve (context, out.slidePoints, out.slideEdited);
    remapLaneCurve (context, out.panPoints, out.panEdited);

    for (NoteLfo& lfo : out.lfos)
    {
        // While both anchors survive, the span and its pitches are read from the new points.
        // Otherwise the LFO is detached, its times are mapped, and the pitches are read off the
        // finished curve, so out.pitchPoints must be set first.
        if (remapAnchors (lfo.ai0, lfo.ai1, map, reversed) && lfo.ai1 < (int) out.pitchPoints.size())
        {
            lfo.t0 = out.pitchPoints[(size_t) lfo.ai0].t;
            lfo.t1 = out.pitchPoints[(size_t) lfo.ai1].t;
            lfo.p0 = out.pitchPoints[(size_t) lfo.ai0].value;
            lfo.p1 = out.pitchPoints[(size_t) lfo.ai1].value;
        }
        else
        {
            lfo.ai0 = lfo.ai1 = -1;
            mapSpan (context, lfo.t0, lfo.t1);
            lfo.p0 = evalPitchCurve (out.pitchPoints, lfo.t0);
            lfo.p1 = evalPitchCurve (out.pitchPoints, lfo.t1);
        }
        lfo.renderedPoints.clear();
    }

    for (ExprLfo& lfo : out.exprLfos)
    {
        mapSpan (context, lfo.t0, lfo.t1);
        // Expression LFOs lose their anchors in every case, and their rendered points are carried
        // along in time instead of being cleared.
        lfo.ai0 = lfo.ai1 = -1;
        for (CurvePoint& p : lfo.renderedPoints)
            p.t = context.mapTime (p.t);
        sortByT (lfo.renderedPoints);
    }

    if (out.hasChop)
    {
        NoteChop& chop = out.chop.edit();
        // Same choice as for the pitch LFOs: the range follows its anchor points if they survive,
        // otherwise its own times are mapped.
        if (remapAnchors (chop.ra0, chop.ra1, map, reversed) && chop.ra1 < (int) out.pitchPoints.size())
        {
            chop.rangeStart = out.pitchPoints[(size_t) chop.ra0].t;
            chop.rangeEnd = out.pitchPoints[(size_t) chop.ra1].t;
        }
        else
        {
            chop.ra0 = chop.ra1 = -1;
            mapSpan (context, chop.rangeStart, chop.rangeEnd);
        }
        for (double& position : chop.slicePositions)
            position = context.mapTime (position);
        // Mapped positions can change order where the lattice folds; the rhythm ranges below are
        // sorted by their start for the same reason.
        std::sort (chop.slicePositions.begin(), chop.slicePositions.end());
        for (auto& range : chop.rhythmRanges)
            mapSpan (context, range.first, range.second);
        std::sort (chop.rhythmRanges.begin(), chop.rhythmRanges.end(),
                   [] (const auto& a, const auto& b) { return a.first < b.first; });
    }

    // A gate end of 0 or less is left as copied. Otherwise it is an absolute beat, which stays put
    // under a point selection and is held inside the new span: with a span of 4..6, 6.5 becomes 6.
    if (source.gateEnd > 0.0)
    {
        double end = source.gateEnd;
        if (selection == nullptr)
            end = finiteOr (mapPoint (boxU (end), boxV (basePitch)).beat, source.gateEnd);
        out.gateEnd = std::clamp (end, newStart, newStart + newLength);
    }

    // A negative origin is left as copied, and so is any origin under a point selection. Unlike
    // the gate end, the mapped origin is not limited to the new span.
    if (source.originStart >= 0.0 && selection == nullptr)
        out.originStart = finiteOr (mapPoint (boxU (source.originStart), boxV (basePitch)).beat, source.originStart);
}

} // namespace velmora::model
