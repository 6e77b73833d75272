/*
 * Adds a pitch ramp to a note by rebuilding its list of curve points. The pitch of the existing
 * curve is read at the junction, placeRampShape sets the shape on that value, the note's remaining
 * points are joined to it, and the result is sorted by t. The input note stays as it is, so the
 * curve can be read at any step.
 */
#include "model/tools/RampEngine.h"

#include "model/notes/curves/CurveEval.h"

#include <algorithm>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
// The anchors the ramp adds by itself carry no handles and no flags
CurvePoint rampAnchor (double t, double value) { return CurvePoint (t, value); }
} // namespace

CurvePointList makeDefaultRampShape() { return { CurvePoint (0.0, -1.0), CurvePoint (1.0, 0.0) }; }

CurvePointList placeRampShape (const CurvePointList& shape, double tScale, bool fromEnd, double valueScale,
                               double valueOffset)
{
    CurvePointList placed;
    placed.reserve (shape.size());

    for (const auto& p : shape)
    {
        CurvePoint q;
        // With tScale 0.25 and fromEnd, shape t 0 lands on 0.75 and t 1 on 1; without fromEnd they
        // land on 0 and 0.25.
        q.t = fromEnd ? (1.0 - tScale) + tScale * p.t : tScale * p.t;
        q.value = valueScale * p.value + valueOffset;
        // Handles are offsets from their point, so they take the scales but not the shift or
        // valueOffset.
        q.setInX (tScale * p.inX());
        q.setOutX (tScale * p.outX());
        q.setInY (valueScale * p.inY());
        q.setOutY (valueScale * p.outY());
        q.setBroken (p.isBroken());
        q.setAuto (false);
        placed.push_back (q);
    }

    return placed;
}

PitchPointSpan makeRampedPitchPoints (const PitchPointSpan& note, const RampSettings& settings, double depthScale)
{
    if (note.length < 0.001 || settings.time < 0.001)
        return note;

    const auto& shape = settings.shape.empty() ? makeDefaultRampShape() : settings.shape;
    // Depth 12 with depthScale 1 gives 6, so the default shape starts 6 semitones below the
    // junction.
    const double valueScale = settings.depth * 0.5 * depthScale;
    const auto& points = note.points;
    const auto curve = [&points] (double t) { return evalPitchCurve (points, t); };
    const double length = note.length;
    const double time = settings.time;

    PitchPointSpan result { note.start, length, {} };
    auto& out = result.points;

    if (settings.extendMidi)
    {
        // Length 1 and time 0.25 give total 1.25, keep 0.8 and share 0.2: a point at t 0.5 moves
        // to 0.4 for a ramp out or 0.6 for a ramp in, and so stays on its beat.
        const double total = length + time;
        const double keep = length / total;
        const double share = time / total;

        const auto squeezed = [keep, share] (const CurvePoint& p, bool shifted)
        {
            auto q = p;
            q.t = p.t * keep + (shifted ? share : 0.0);
            q.setInX (p.inX() * keep);
            q.setOutX (p.outX() * keep);
            return q;
        };

        if (settings.rampOut)
        {
            // The ramp is added after the note's end
            const double m = curve (1.0);

            if (points.empty())
                out.push_back (rampAnchor (0.0, 0.0));
            else if (points.front().t > 0.01)
                out.push_back (rampAnchor (0.0, curve (0.0)));

            for (const auto& p : points)
                out.push_back (squeezed (p, false));

            // Holds the note's own pitch up to the junction; it goes in before the shape, whose
            // first point can have the same t and another value.
            out.push_back (rampAnchor (keep, m));

            for (const auto& p : placeRampShape (shape, share, true, valueScale, m))
                out.push_back (p);
        }
        else
        {
            // The ramp is added before the note's start; the store decides what a start below 0 means
            const double m = curve (0.0);
            out = placeRampShape (shape, share, false, valueScale, m);

            for (const auto& p : points)
                out.push_back (squeezed (p, true));

            result.start = note.start - time;
        }

        result.length = total;
    }
    else
    {
        // Capped at 1: a ramp of 2 beats on a note of 1 beat covers the whole note.
        const double g = std::min (length, time) / length;

        if (settings.rampOut)
        {
            // The ramp takes the end of the note
            const double j = curve (1.0 - g);

            for (const auto& p : points)
                if (p.t < 1.0 - g - 0.005)
                    out.push_back (p);

            if (out.empty() || out.front().t > 0.01)
                out.insert (out.begin(), rampAnchor (0.0, curve (0.0)));

            for (const auto& p : placeRampShape (shape, g, true, valueScale, j))
                out.push_back (p);
        }
        else
        {
            // The ramp takes the start of the note
            const double j = curve (g);
            out = placeRampShape (shape, g, false, valueScale, j);

            for (const auto& p : points)
                if (p.t > g + 0.005)
                    out.push_back (p);

            // Keeps the original end pitch when the last point left stops short of the end.
            if (out.empty() || out.back().t < 0.99)
                out.push_back (rampAnchor (1.0, curve (1.0)));
        }
    }

    sortByT (out);
    return result;
}

double rampDepthFactor (std::uint32_t key, std::uint32_t seed) noexcept
{
    std::uint32_t h = (key * 0x9E3779B1u) ^ seed;
    h ^= h >> 16;
    h *= 0x45D9F3Bu;
    h ^= h >> 16;
    h *= 0x45D9F3Bu;
    h ^= h >> 16;
    // 16 bits over 65535, so both 0 and 1 are possible results.
    return (double) (h & 0xFFFFu) / 65535.0;
}

} // namespace velmora::model
