/*
 * Turns notes into filled vector outlines, either as a stroke of constant thickness along the
 * pitch curve or as a ribbon whose height may follow a width source. getNoteOutlinePath samples
 * the curve into a polyline and passes it to strokeCurveOutline, which shapes the ends.
 * buildRibbon crops the note to the view, measures how closely its features are spaced in pixels,
 * then builds either per-column upper and lower edges or an offset polygon around the centre line.
 * Its results go partly into the RibbonGeometry argument, whose x, y, w and rowHeight must be set
 * beforehand, and partly into the buffers from ribbonScratch().
 */
#include "ui/roll/paint/PianoRollEditorNoteBodyRibbon.h"

#include "model/notes/curves/CurveEval.h"
#include "ui/roll/design/NoteWidthSource.h"
#include "ui/roll/view/RollHeaderMetrics.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

using namespace notepaint;

namespace
{
// Sentinel for "no spacing known". Being huge, it fails the test for spacing below 8 px and gives
// the widest columns with one sample each, so plain notes need no special case.
constexpr float noFeatures = 1.0e9f;

/** Gaussian smoothing of radius r (weights exp (-j^2 / 2r^2), normalised, indices clamped to the ends). */
void smoothValues (std::vector<float>& values, std::vector<float>& out, std::vector<float>& kernel, int r)
{
    const int n = (int) values.size();

    if (r <= 0 || n == 0)
        return;

    // One weight for each offset from -r to r. For r = 1 these are 0.607, 1 and 0.607, with a sum
    // of 2.213; dividing by that sum later leaves a constant input unchanged.
    kernel.resize ((size_t) (2 * r + 1));
    float sum = 0.0f;

    for (int j = -r; j <= r; ++j)
        sum += (kernel[(size_t) (j + r)] = std::exp (-(float) (j * j) / (2.0f * (float) (r * r))));

    out.resize ((size_t) n);

    for (int k = 0; k < n; ++k)
    {
        float total = 0.0f;

        // Offsets past an end repeat the end value: with r = 2 and k = 0 the indices read are 0,
        // 0, 0, 1, 2. Results go to a separate buffer because later elements still need the
        // unsmoothed neighbours.
        for (int j = -r; j <= r; ++j)
            total += kernel[(size_t) (j + r)] * values[(size_t) juce::jlimit (0, n - 1, k + j)];

        out[(size_t) k] = total / sum;
    }

    // Hands the result back without copying; the old input storage becomes the next call's output
    // buffer.
    std::swap (values, out);
}

juce::Point<float> unitOr (juce::Point<float> v, juce::Point<float> fallback) noexcept
{
    // A length that is tiny, infinite or NaN gives the fallback, so callers can use coincident or
    // non-finite points without dividing by zero.
    const float length = v.getDistanceFromOrigin();
    return length < 1.0e-6f || ! std::isfinite (length) ? fallback : v / length;
}

/** A side of the offset polygon through its points: midpoint quadratics, or a polyline for two points. */
void addSide (juce::Path& path, const std::vector<juce::Point<float>>& side, bool forwards)
{
    const int n = (int) side.size();
    // The path must already stand at at (0), since the straight-line case starts from index 1.
    // Walking backwards maps 0 to the last point, which lets one closed outline go out along one
    // side and return along the other.
    auto at = [&] (int i) { return side[(size_t) (forwards ? i : n - 1 - i)]; };

    if (n <= 3)
    {
        for (int i = 1; i < n; ++i)
            path.lineTo (at (i));
        return;
    }

    notepaint::appendMidpointQuadratics (path, n, at);
}
} // namespace

//==============================================================================
void notepaint::strokeCurveOutline (juce::Path& outline, const juce::Path& centreLine, float thickness, float roundEnds)
{
    // Cleared before any test, so unusable input leaves an empty outline instead of an earlier
    // shape. The negated comparison below also rejects a NaN thickness.
    outline.clear();

    if (centreLine.isEmpty() || ! (thickness > 0.0f) || ! std::isfinite (thickness))
        return;

    if (roundEnds >= 0.999f)
    {
        juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
            .createStrokedPath (outline, centreLine);
        return;
    }

    // Partial rounding has no ready-made cap style, so the line is stroked with flat caps first
    // and the result is then copied segment by segment with the caps replaced.
    juce::Path butt;
    juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::butt)
        .createStrokedPath (butt, centreLine);

    if (roundEnds <= 0.001f)
    {
        outline.swapWithPath (butt);
        return;
    }

    // The centre line's end points and their outward directions
    juce::Point<float> first, second, secondLast, last;
    int vertices = 0;

    for (juce::Path::Iterator it (centreLine); it.next();)
    {
        const juce::Point<float> p (it.x1, it.y1);

        if (it.elementType == juce::Path::Iterator::closePath)
            continue;

        // Takes the end point of the segment whatever its type; control points are ignored, so the
        // end directions below run between neighbouring vertices.
        const juce::Point<float> end =
            it.elementType == juce::Path::Iterator::quadraticTo ? juce::Point<float> (it.x2, it.y2)
            : it.elementType == juce::Path::Iterator::cubicTo   ? juce::Point<float> (it.x3, it.y3)
                                                                : p;
        if (vertices == 1)
            second = end;
        else if (vertices == 0)
            first = end;

        secondLast = last;
        last = end;
        ++vertices;
    }

    // A single vertex gives no direction to bulge in, so the flat-capped stroke is kept.
    if (vertices < 2)
    {
        outline.swapWithPath (butt);
        return;
    }

    const auto startDir = unitOr (first - second, { -1.0f, 0.0f });
    const auto endDir = unitOr (last - secondLast, { 1.0f, 0.0f });
    const float tol = std::max (1.0f, 0.08f * thickness);
    // A cubic whose control points are pushed out by 4/3 of the radius approximates a half circle,
    // and its tip reaches 3/4 of the push. Thickness 10 with roundEnds 0.5 gives a push of 3.33
    // and a bulge of 2.5 px, half the radius.
    const float push = thickness * roundEnds * 0.5f * 1.3333f;

    // Straight end caps of the butt outline become outward-bulging curves
    auto addEdge = [&] (juce::Point<float> a, juce::Point<float> b)
    {
        const auto mid = (a + b) * 0.5f;

        // An edge counts as a cap when it is about as long as the stroke is thick and its midpoint
        // lies on an end of the centre line. Both tests share the tolerance: 1.6 px for thickness
        // 20, never below 1 px.
        if (std::abs (a.getDistanceFrom (b) - thickness) <= tol)
        {
            const bool atStart = mid.getDistanceFrom (first) <= tol;
            const bool atEnd = ! atStart && mid.getDistanceFrom (last) <= tol;

            if (atStart || atEnd)
            {
                const auto dir = (atStart ? startDir : endDir) * push;
                outline.cubicTo (a + dir, b + dir, b);
                return;
            }
        }

        outline.lineTo (b);
    };

    juce::Point<float> current, subStart;

    for (juce::Path::Iterator it (butt); it.next();)
    {
        switch (it.elementType)
        {
            case juce::Path::Iterator::startNewSubPath:
                current = subStart = { it.x1, it.y1 };
                outline.startNewSubPath (current);
                break;
            case juce::Path::Iterator::lineTo:
                addEdge (current, { it.x1, it.y1 });
                current = { it.x1, it.y1 };
                break;
            case juce::Path::Iterator::quadraticTo:
                outline.quadraticTo (it.x1, it.y1, it.x2, it.y2);
                current = { it.x2, it.y2 };
                break;
            case juce::Path::Iterator::cubicTo:
                outline.cubicTo (it.x1, it.y1, it.x2, it.y2, it.x3, it.y3);
                current = { it.x3, it.y3 };
                break;
            case juce::Path::Iterator::closePath:
                // The closing edge is implicit in the path and may itself be a cap, so it is
                // passed through addEdge before the sub-path is closed.
                if (current != subStart)
                    addEdge (current, subStart);
                outline.closeSubPath();
                current = subStart;
                break;
            default:
                break;
        }
    }
}

juce::Path RollNotePainter::getNoteOutlinePath (const NoteData& note)
{
    juce::Path path;
    const float rowHeight = ctx.viewport.getRowHeight();
    const float x = ctx.viewport.beatToX (note.start);
    const float w = ctx.viewport.getPixelsPerBeat() * (float) note.length;
    const float y = ctx.viewport.pitchToY (note.exactPitch());

    // Comparisons are written negated so that NaN fails them too. An empty path is returned then;
    // a width of exactly zero is accepted.
    if (! std::isfinite (x) || ! std::isfinite (w) || ! std::isfinite (y) || ! (rowHeight > 0.0f) || ! (w >= 0.0f)
        || ! std::isfinite (rowHeight))
        return path;

    // With neither pitch points nor LFOs there is no curve to follow, so a rounded rectangle one
    // row high is enough.
    if (note.pitchPoints.empty() && note.lfos.empty())
    {
        path.addRoundedRectangle (x, y, w, rowHeight, std::min (0.3f * rowHeight, 3.0f));
        return path;
    }

    // Aims at segments of about 3 px: a 100 px note gets 33, a 10 px note gets the minimum of 4,
    // and from 1200 px upwards the count stays at 400.
    const int columns = (int) std::floor (w / 3.0f);
    const int c = columns > 3 ? std::min (400, columns) : 4;
    const double origin = note.curveOrigin();
    const float cy = y + rowHeight * 0.5f;
    juce::Path line;

    for (int i = 0; i <= c; ++i)
    {
        double t = 0.0;

        // Converts the sample's beat into the curve's own 0 to 1 position, counted from
        // curveOrigin() and not from the note's start. Very short notes skip the division and use
        // t = 0 throughout.
        if (note.length >= 1.0e-4)
            t = juce::jlimit (0.0, 1.0, (note.start + i * note.length / c - origin) / note.length);

        const double value = note.pitchOffsetAtT (t);
        const float py = cy + ctx.viewport.pitchSpanToHeight (note.exactPitch(), std::isfinite (value) ? value : 0.0);
        const float px = x + (float) i * w / (float) c;

        if (i == 0)
            line.startNewSubPath (px, py);
        else
            line.lineTo (px, py);
    }

    strokeCurveOutline (path, line,
                        RollHeaderMetrics::noteLineWidthPx (rowHeight, note.lineWidth, defaultNoteLineWidth),
                        getNoteLook().roundEnds);
    return path;
}

//==============================================================================
bool RollNotePainter::buildRibbon (const NoteData& note, RibbonGeometry& geo)
{
    // All result buffers are emptied first because the two modes fill different ones: edges and
    // slices come from the column mode, centreLine from the offset polygon. A later call that gets
    // the same scratch object overwrites them.
    auto& rs = ribbonScratch();
    rs.ribbon.clear();
    rs.centreLine.clear();
    rs.edgeX.clear();
    rs.upper.clear();
    rs.lower.clear();
    rs.slices.clear();

    const auto& look = getNoteLook();
    const auto area = getNotePaintSpan();
    const float rowHeight = geo.rowHeight;
    const float cy = geo.y + rowHeight * 0.5f;
    const double exact = note.exactPitch();

    // The ribbon begins at the first pitch point, so the note must have at least one. With t =
    // 0.25 and geo.w = 400, x0 lies 100 px into the note, width is 300 and span 0.75.
    double t0 = juce::jlimit (0.0, 1.0, std::isfinite (note.pitchPoints.front().t) ? note.pitchPoints.front().t : 0.0);
    double span = 1.0 - t0;
    float x0 = geo.x + geo.w * (float) t0;
    float width = geo.x + geo.w - x0;

    // On an EDO grid a step smaller than a semitone lowers the full height: a half-semitone step
    // in a 20 px row gives 10 px. Larger steps stay limited to the row.
    const float fullHeight = ctx.keyScale.usesEdoGrid()
                                 ? std::min (rowHeight, (float) ctx.keyScale.getEdoStepSemitones() * rowHeight)
                                 : rowHeight;
    const float thickness = RollHeaderMetrics::noteLineWidthPx (fullHeight, note.lineWidth, defaultNoteLineWidth);
    const NoteWidthSource source (note, ctx.document.ccLanes);
    const bool hasSource = source.hasValue();
    geo.thickness = thickness;

    // Half the ribbon's height at t. A source value of 0 to 1 maps to 2 to 100 % of fullHeight, so
    // the ribbon never vanishes: with fullHeight 20, a value of 0.5 gives (19.6 * 0.5 + 0.4) / 2 =
    // 5.1 px.
    auto halfAt = [&] (double t) -> float
    {
        if (! hasSource)
            return thickness * 0.5f;

        const float v = (float) juce::jlimit (0.0, 1.0, source.valueAt (t));
        return ((fullHeight - 0.02f * fullHeight) * v + 0.02f * fullHeight) * 0.5f;
    };

    auto yOfValue = [&] (double value) -> float
    { return cy + ctx.viewport.pitchSpanToHeight (exact, std::isfinite (value) ? value : 0.0); };

    auto yAtT = [&] (double t) -> float { return yOfValue (note.pitchOffsetAt (note.start + note.length * t)); };

    // Feature spacing, measured on the whole drawn part
    float features = noFeatures;
    int pointCount = (int) note.pitchPoints.size();

    for (const auto& lfo : note.lfos)
    {
        pointCount += (int) lfo.renderedPoints.size();
        const double lfoSpan = lfo.t1 - lfo.t0;

        // Pixels per LFO cycle, keeping the tightest. An LFO covering half the span of a 400 px
        // ribbon with 10 cycles gives 20 px. This must come before the crop below, while span and
        // width still describe the whole drawn part.
        if (lfoSpan > 1.0e-9 && lfo.cycles > 0.0 && span > 1.0e-9)
            features = std::min (features, (float) (lfoSpan / span) * width / (float) lfo.cycles);
    }

    if (features >= noFeatures && pointCount > 1 && width > 0.0f)
        features = 4.0f * width / (float) pointCount;

    // Only the part within the view (widened by 32 px) is sampled
    if (span > 1.0e-9 && width > 4.0f)
    {
        const float left = std::max (x0, area.getX() - 32.0f);
        const float right = std::min (x0 + width, area.getRight() + 32.0f);

        if (right > left && right - left < 0.98f * width)
        {
            // t0 and span are rescaled from the old x0 and width, so those two must be replaced
            // last. Cropping a 1000 px ribbon to pixels 200 to 700 moves t0 on by 0.2 of the span
            // and halves the span.
            t0 += span * (double) ((left - x0) / width);
            span *= (double) ((right - left) / width);
            x0 = left;
            width = right - left;
        }
    }

    const bool visible = span > 1.0e-9 && width >= 4.0f;
    geo.x0 = x0;
    geo.width = width;
    // Without a width source the column mode is always used. With one, it takes over where
    // features are closer than 8 px, too dense for offsetting a smooth centre line.
    geo.columnEnvelope = ! hasSource || (visible && features < 8.0f);

    // Pitch extent (for the extent gradient) and the LFOs' band edges
    {
        // Starting at zero keeps the note's own pitch inside the extent. All points are scanned,
        // not just the cropped part, so scrolling sideways does not change the gradient's range.
        double low = 0.0, high = 0.0;

        for (const auto& p : note.pitchPoints)
            if (std::isfinite (p.value))
                low = std::min (low, p.value), high = std::max (high, p.value);

        for (size_t k = 0; k < note.lfos.size(); ++k)
        {
            const auto& lfo = note.lfos[k];
            float top = 1.0e30f, bottom = -1.0e30f;

            for (const auto& p : lfo.renderedPoints)
            {
                if (! std::isfinite (p.value))
                    continue;

                low = std::min (low, p.value);
                high = std::max (high, p.value);

                if (p.t >= lfo.t0 - 1.0e-6 && p.t <= lfo.t1 + 1.0e-6)
                {
                    const float py = yOfValue (p.value);
                    const float h = halfAt (p.t);
                    top = std::min (top, py - h);
                    bottom = std::max (bottom, py + h);
                }
            }

            if (top < 1.0e29f)
            {
                // Depth lines are stored per note id and position in note.lfos, as y values that
                // already include the ribbon's half-height.
                const std::pair<int, int> key (note.id, (int) k);
                lfoDepthLineTop[key] = top;

                if (lfoDepthLineTop.size() > 4096)
                    lfoDepthLineTop.clear();

                lfoDepthLineBottom[key] = bottom;

                if (lfoDepthLineBottom.size() > 4096)
                    lfoDepthLineBottom.clear();
            }
        }

        const float r = hasSource ? fullHeight * 0.5f : thickness * 0.5f;
        const float a = yOfValue (high), b = yOfValue (low);
        // Taking min and max of both y values makes the result independent of which way pitch runs
        // on screen. The bottom is kept at least 1 px below the top, so the extent never has zero
        // height.
        geo.extentTop = std::min (a, b) - r;
        geo.extentBottom = std::max (geo.extentTop + 1.0f, std::max (a, b) + r);
    }

    // Tested after the extent and depth lines are written, so those are updated even when no
    // ribbon is built.
    if (! (span > 1.0e-9) || ! (width > 0.0f) || ! std::isfinite (width) || ! std::isfinite (x0))
        return false;

    const float roundEnds = look.roundEnds;

    if (geo.columnEnvelope)
    {
        // 1 and 2. Columns and samples per column
        float a1 = 2.0f;
        int oversample = 1;

        if (visible)
        {
            // Columns are 1 to 2 px wide, with at least 16 samples per feature as the target. A
            // spacing of 3 px gives 1 px columns and ceil (16 / 3) = 6 samples in each.
            a1 = juce::jlimit (1.0f, 2.0f, features / 6.0f);
            oversample = (int) std::ceil (16.0f * a1 / std::max (0.05f, features));
        }

        const int n = juce::jlimit (2, 6000, (int) std::ceil (width / a1));
        // Limits the work to 12000 samples per ribbon, and to 8 per column: at 6000 columns q can
        // be at most 2.
        const int q = juce::jlimit (1, std::min (8, std::max (1, 12000 / n)), oversample);
        const float cw = width / (float) n;
        const int total = n * q;

        // 3. Samples
        auto& ys = rs.samples;
        ys.resize ((size_t) total + 1);

        for (int k = 0; k <= total; ++k)
            ys[(size_t) k] = yAtT (t0 + (double) k * span / total);

        // 4. Column extremes and half-thickness
        rs.colMinY.resize ((size_t) n);
        rs.colMinX.resize ((size_t) n);
        rs.colMaxY.resize ((size_t) n);
        rs.colMaxX.resize ((size_t) n);
        rs.half.resize ((size_t) n);
        float largestHalf = 0.0f;

        for (int c = 0; c < n; ++c)
        {
            float lo = ys[(size_t) (c * q)], hi = lo;
            float loX = x0 + (float) (c * q) * cw / (float) q, hiX = loX;

            // The last sample of a column is also the first of the next, so neighbouring columns
            // meet and a steep curve leaves no gap between them.
            for (int k = c * q + 1; k <= c * q + q; ++k)
            {
                const float v = ys[(size_t) k];
                const float sx = x0 + (float) k * cw / (float) q;

                if (v < lo)
                    lo = v, loX = sx;

                if (v > hi)
                    hi = v, hiX = sx;
            }

            rs.colMinY[(size_t) c] = lo;
            rs.colMinX[(size_t) c] = loX;
            rs.colMaxY[(size_t) c] = hi;
            rs.colMaxX[(size_t) c] = hiX;
            rs.half[(size_t) c] = halfAt (t0 + ((double) c + 0.5) * span / n);
            largestHalf = std::max (largestHalf, rs.half[(size_t) c]);
        }

        // 5. Point peaks that fall between samples still reach their column
        if (total < pointCount)
        {
            // Thins very long point lists to roughly three tries per column: 1000 points over 100
            // columns gives a stride of 4. The counter runs on across pitch points and all LFOs.
            const int stride = pointCount > 3 * n ? pointCount / (3 * n) + 1 : 1;
            int counter = 0;

            auto addPeak = [&] (double t)
            {
                if ((counter++ % stride) != 0 || ! (t >= t0 && t <= t0 + span))
                    return;

                const float py = yAtT (std::max (t, t0));
                const int c = juce::jlimit (0, n - 1, (int) std::floor ((double) n * (t - t0) / span));
                const float px = x0 + (float) ((t - t0) / span) * width;

                if (py < rs.colMinY[(size_t) c])
                    rs.colMinY[(size_t) c] = py, rs.colMinX[(size_t) c] = px;

                if (py > rs.colMaxY[(size_t) c])
                    rs.colMaxY[(size_t) c] = py, rs.colMaxX[(size_t) c] = px;
            };

            for (const auto& p : note.pitchPoints)
                addPeak (p.t);

            for (const auto& lfo : note.lfos)
                for (const auto& p : lfo.renderedPoints)
                    addPeak (p.t);
        }

        // 6 to 8. Edges: the envelope of a round pen of each column's half-thickness
        const int radius = cw > 1.0e-6f ? juce::jlimit (1, 64, (int) std::ceil (largestHalf / cw) + 1) : 1;
        rs.edgeX.resize ((size_t) n + 2);
        rs.upper.resize ((size_t) n + 2);
        rs.lower.resize ((size_t) n + 2);

        for (int j = 0; j <= n + 1; ++j)
        {
            // Edges sit at both ends and at each column's centre, hence n + 2 entries. Three 2 px
            // columns give offsets 0, 1, 3, 5 and 6; the end entries reuse the first and last
            // column.
            const int c = j == 0 ? 0 : j == n + 1 ? n - 1 : j - 1;
            const float ex = j == 0 ? x0 : j == n + 1 ? x0 + width : x0 + ((float) j - 0.5f) * cw;
            float up = rs.colMinY[(size_t) c] - rs.half[(size_t) c];
            float down = rs.colMaxY[(size_t) c] + rs.half[(size_t) c];

            for (int k = std::max (0, c - radius); k <= std::min (n - 1, c + radius); ++k)
            {
                const float h = rs.half[(size_t) k];
                const float ds = ex - rs.colMinX[(size_t) k];
                const float dl = ex - rs.colMaxX[(size_t) k];

                // Height of a circle of radius h at horizontal distance ds from its centre: h = 5
                // and ds = 3 lift the edge 4 px above the extreme. The comparison also keeps the
                // square root's argument positive.
                if (h > std::abs (ds))
                    up = std::min (up, rs.colMinY[(size_t) k] - std::sqrt (h * h - ds * ds));

                if (h > std::abs (dl))
                    down = std::max (down, rs.colMaxY[(size_t) k] + std::sqrt (h * h - dl * dl));
            }

            rs.edgeX[(size_t) j] = ex;
            rs.upper[(size_t) j] = up;
            rs.lower[(size_t) j] = down;
        }

        // 9. Round ends
        const float g = juce::jlimit (0.0f, 1.0f, roundEnds - 1.0f);
        // Length over which each end narrows. With roundEnds 1, thickness 10 and width 100 it is 5
        // px and the tip keeps 45 % of its height; towards 2 the kept part falls to 0, giving a
        // fully round end.
        const float pinch =
            std::max (1.0f, std::min (thickness * 0.5f, (0.18f * g + 0.22f) * width)) * std::min (1.0f, roundEnds);
        const float keep = 0.45f * (1.0f - g);

        if (pinch > 0.5f)
        {
            for (size_t j = 0; j < rs.edgeX.size(); ++j)
            {
                const float d = std::min (rs.edgeX[j] - x0, x0 + width - rs.edgeX[j]);

                if (d >= pinch)
                    continue;

                const float a = juce::jlimit (0.0f, 1.0f, d / pinch);
                // Quarter-ellipse profile from keep at the tip to 1 at distance pinch. Both edges
                // shrink towards their shared middle, so sloping ends narrow around the curve
                // itself.
                const float e = std::sqrt (1.0f - (1.0f - a) * (1.0f - a)) * (1.0f - keep) + keep;
                const float m = (rs.upper[j] + rs.lower[j]) * 0.5f;
                rs.upper[j] = m + (rs.upper[j] - m) * e;
                rs.lower[j] = m + (rs.lower[j] - m) * e;
            }
        }

        // 10. The ribbon path
        rs.ribbon.startNewSubPath (x0, rs.upper[0]);

        for (size_t j = 1; j < rs.edgeX.size(); ++j)
            rs.ribbon.lineTo (rs.edgeX[j], rs.upper[j]);

        for (size_t j = rs.edgeX.size(); j-- > 0;)
            rs.ribbon.lineTo (rs.edgeX[j], rs.lower[j]);

        rs.ribbon.closeSubPath();

        // 11. Slice positions
        rs.slices.push_back (x0);

        if (look.bentSlices)
        {
            const float step = std::max (48.0f, width / 40.0f);
            const float scale = std::max (1.0f, ctx.viewport.getDisplayScale());

            // Inner slices are snapped to whole device pixels: at scale 2, 101.3 becomes 101.5.
            // The loop stops 4 px short of the end so that no sliver is left before the final
            // slice.
            for (float v = x0 + step; v < x0 + width - 4.0f; v += step)
                rs.slices.push_back (std::round (v * scale) / scale);
        }

        rs.slices.push_back (x0 + width);
        return true;
    }

    // Offset polygon
    double low = 0.0, high = 0.0;

    for (const auto& p : note.pitchPoints)
        if (std::isfinite (p.value))
            low = std::min (low, p.value), high = std::max (high, p.value);

    for (const auto& lfo : note.lfos)
        for (const auto& p : lfo.renderedPoints)
            if (std::isfinite (p.value))
                low = std::min (low, p.value), high = std::max (high, p.value);

    const float range = std::abs (rowHeight * (float) (high - low));
    const int u = std::min (2000, width < 20.0f    ? std::max (4, (int) (width / 3.0f))
                                  : width < 100.0f ? (int) (width / 6.0f)
                                                   : (int) (width / 4.0f));
    // Adds the vertical travel to the width so steep curves get enough points: 200 px wide with
    // 100 px of travel gives 100 steps instead of 50. The 1.0e6 limit keeps the conversion to int
    // in range.
    const int k = std::min (2000, std::max (u, (int) std::min (1.0e6f, (width + range) / 3.0f)));
    const float dx = width / (float) k;

    auto& centre = rs.centre;
    auto& widths = rs.widths;
    centre.resize ((size_t) k + 1);
    widths.resize ((size_t) k + 1);

    for (int m = 0; m <= k; ++m)
    {
        const double t = t0 + (double) m * span / k;
        centre[(size_t) m] = { x0 + (float) m * dx, yAtT (t) };
        widths[(size_t) m] = (float) source.valueAt (t);
    }

    // Smooths the widths over about 10 px on each side, at most 6 points: a step of 2 px gives
    // radius 5. The centre line is left unsmoothed, so pitch stays exact.
    if (dx < 10.0f)
        smoothValues (widths, rs.smoothed, rs.kernel, juce::jlimit (1, 6, (int) std::floor (10.0f / dx)));

    auto& sideA = rs.sideA;
    auto& sideB = rs.sideB;
    sideA.resize ((size_t) k + 1);
    sideB.resize ((size_t) k + 1);

    for (int m = 0; m <= k; ++m)
    {
        const auto p = centre[(size_t) m];
        const auto out = m < k ? unitOr (centre[(size_t) m + 1] - p, { 1.0f, 0.0f }) : juce::Point<float>();
        const auto in = m > 0 ? unitOr (p - centre[(size_t) m - 1], { 1.0f, 0.0f }) : out;
        const auto outgoing = m < k ? out : in;
        // Bisector of the incoming and outgoing directions; if they cancel out in a full reversal,
        // the outgoing one is used. At both ends the two are equal, so the offset there is exactly
        // r.
        const auto tangent = unitOr (in + outgoing, outgoing);
        const float r =
            ((fullHeight - 0.02f * fullHeight) * juce::jlimit (0.0f, 1.0f, widths[(size_t) m]) + 0.02f * fullHeight)
            * 0.5f;
        const float cosPhi = tangent.x * in.x + tangent.y * in.y;
        // Lengthens the offset at a bend to keep the ribbon's thickness, as in a mitre join: a 90
        // degree turn gives r / 0.707 = 1.41 r. From 120 degrees on it is held at 2 r, which
        // prevents long spikes.
        const float length = cosPhi > 0.5f ? r / cosPhi : 2.0f * r;
        const juce::Point<float> normal (-tangent.y, tangent.x);
        sideA[(size_t) m] = p + normal * length;
        sideB[(size_t) m] = p - normal * length;
    }

    // Side points that step backwards against the centre line are held at the previous point
    for (auto* side : { &sideA, &sideB })
    {
        for (int m = 1; m <= k; ++m)
        {
            const auto step = (*side)[(size_t) m] - (*side)[(size_t) m - 1];
            const auto along = centre[(size_t) m] - centre[(size_t) m - 1];

            // Compares with the previous point as already corrected, so a whole run of backward
            // points collapses onto one. Otherwise the inner side of a tight bend would fold into
            // loops.
            if (step.x * along.x + step.y * along.y < 0.0f)
                (*side)[(size_t) m] = (*side)[(size_t) m - 1];
        }
    }

    auto& ribbon = rs.ribbon;
    // Caps use the same 4/3 rule as strokeCurveOutline, scaled by the radius at each end. A
    // roundEnds of 0 leaves them flat, and values above 1 add no more bulge here.
    const float capAmount = std::min (1.0f, roundEnds) * 1.3333f;
    ribbon.startNewSubPath (sideA.front());

    if (k > 2)
    {
        addSide (ribbon, sideA, true);
        const auto endDir = unitOr (centre[(size_t) k] - centre[(size_t) k - 1], { 1.0f, 0.0f })
                            * (capAmount * sideA.back().getDistanceFrom (centre.back()));
        ribbon.cubicTo (sideA.back() + endDir, sideB.back() + endDir, sideB.back());
        addSide (ribbon, sideB, false);
        const auto startDir = unitOr (centre[0] - centre[1], { -1.0f, 0.0f })
                              * (capAmount * sideB.front().getDistanceFrom (centre.front()));
        ribbon.cubicTo (sideB.front() + startDir, sideA.front() + startDir, sideA.front());
    }
    else
    {
        for (int m = 1; m <= k; ++m)
            ribbon.lineTo (sideA[(size_t) m]);

        for (int m = k; m >= 0; --m)
            ribbon.lineTo (sideB[(size_t) m]);
    }

    ribbon.closeSubPath();

    // The thin highlight along the middle
    rs.centreLine.startNewSubPath (x0, yAtT (t0));

    // Uses the coarser step count u, drawn from the pitch curve itself and not from the offset
    // sides.
    for (int i = 1; i <= u; ++i)
        rs.centreLine.lineTo (x0 + (float) i * width / (float) u, yAtT (t0 + (double) i * span / u));

    return true;
}

} // namespace velmora::ui
