#include "model/arrangement/TriggerModMatrix.h"

#include "model/arrangement/TriggerBakeNotes.h"

#include "model/notes/curves/CurveEval.h"
#include "model/notes/sequence/NoteEditHelpers.h"

#include <algorithm>
#include <cmath>

#include "model/ModelNamespace.h"

namespace velmora::model
{

bool TriggerModAccumulator::operator== (const TriggerModAccumulator& o) const noexcept
{
    return pitch == o.pitch && pressure == o.pressure && slide == o.slide && velocity == o.velocity
           && pressureOverride == o.pressureOverride && slideOverride == o.slideOverride
           && velocityOverride == o.velocityOverride && pressureValue == o.pressureValue && slideValue == o.slideValue
           && velocityValue == o.velocityValue;
}

//==============================================================================
void applyModRoute (const TriggerBakeRoute& route, double value, TriggerModAccumulator& accumulator)
{
    const bool wide = route.source == TriggerBakeRoute::noteBend || route.source == TriggerBakeRoute::pitchWheel;
    double x = value / (wide ? 16383.0 : 127.0);
    double a = route.anchor;

    if (route.curve.size() > 1)
    {
        x = std::clamp (evaluatePointCurve (route.curve, x), 0.0, 1.0);
        a = std::clamp (evaluatePointCurve (route.curve, a), 0.0, 1.0);
    }

    const double range = route.outMax - route.outMin;
    const auto out = (double) (float) (route.outMin + x * range);
    const auto offset = (double) (float) (route.outMin + x * range - (route.outMin + a * range));

    // An override replaces the target's value; the offsets of the other routes still add to it.
    auto apply = [&] (double& sum, bool& overrides, double& absolute)
    {
        if (route.override)
        {
            overrides = true;
            absolute = out;
        }
        else
        {
            sum += offset;
        }
    };

    switch (route.target)
    {
        case TriggerBakeRoute::pitch:
            accumulator.pitch = route.override ? out : accumulator.pitch + offset;
            break;
        case TriggerBakeRoute::pressureTarget:
            apply (accumulator.pressure, accumulator.pressureOverride, accumulator.pressureValue);
            break;
        case TriggerBakeRoute::slideTarget:
            apply (accumulator.slide, accumulator.slideOverride, accumulator.slideValue);
            break;
        case TriggerBakeRoute::velocity:
            apply (accumulator.velocity, accumulator.velocityOverride, accumulator.velocityValue);
            break;
        default:
            break;
    }
}

double modSourceValue (const TriggerConfiguration& configuration, const TriggerBakeRoute& route)
{
    if (route.source >= TriggerBakeRoute::noteBend && route.source <= TriggerBakeRoute::pitchWheel)
        return configuration.sourceValues[(size_t) (route.source - 1)];

    if (route.source == TriggerBakeRoute::controller)
        return configuration.ccValues[(size_t) std::clamp (route.cc, 0, 127)];

    return configuration.velocity;
}

//==============================================================================
TriggerModSample TriggerModMatrix::evaluateModRoutesAt (double beat, int slot) const
{
    const double late = beat + 1.0e-9;
    TriggerModSample sample;

    auto covers = [&] (const TriggerPlayedHit& hit) { return hit.start <= late && beat < hit.end; };

    // The velocity of the latest hit that started by now, and of the hit that the slot plays now.
    double latestVelocity = configuration.velocity, ownVelocity = configuration.velocity;
    double latestStart = -1.0e300;

    for (auto& hit : hits)
    {
        if (hit.start <= late && hit.start >= latestStart)
        {
            latestStart = hit.start;
            latestVelocity = hit.velocity;
        }

        if (hit.slot == slot && covers (hit))
            ownVelocity = hit.velocity;
    }

    for (auto& route : configuration.routes)
    {
        if (! route.enabled || route.source == TriggerBakeRoute::noSource || route.target == TriggerBakeRoute::noTarget)
            continue;

        const bool velocitySource = route.source == TriggerBakeRoute::hitVelocity;

        if (route.scope == TriggerBakeRoute::global)
        {
            applyModRoute (route, velocitySource ? latestVelocity : modSourceValue (configuration, route),
                           sample.global);
        }
        else if (route.scope == TriggerBakeRoute::fixed)
        {
            double value = modSourceValue (configuration, route);

            switch (route.source)
            {
                case TriggerBakeRoute::noteBend:
                    value = 8192.0;
                    break;
                case TriggerBakeRoute::pressure:
                    value = 0.0;
                    break;
                case TriggerBakeRoute::slide:
                    value = 64.0;
                    break;
                case TriggerBakeRoute::hitVelocity:
                    value = ownVelocity;
                    break;
                default:
                    break;
            }

            applyModRoute (route, value, sample.voice);
        }
        else if (route.scope == TriggerBakeRoute::boundCue)
        {
            int lowest = -1;

            for (auto& hit : hits)
                if (hit.cue == route.boundCueIndex && covers (hit) && (lowest < 0 || hit.slot < lowest))
                    lowest = hit.slot;

            if (lowest == slot)
                applyModRoute (route, velocitySource ? latestVelocity : modSourceValue (configuration, route),
                               sample.voice);
        }
    }

    if (! configuration.poly)
    {
        TriggerModAccumulator velocityOnly;
        velocityOnly.velocity = sample.voice.velocity;
        velocityOnly.velocityOverride = sample.voice.velocityOverride;
        velocityOnly.velocityValue = sample.voice.velocityValue;
        sample.voice = velocityOnly;
    }

    return sample;
}

//==============================================================================
namespace
{
constexpr double eps = 1.0e-9;

struct Segment
{
    double from, to; ///< fractions of the note
    TriggerModSample sample;
};

enum class Lane
{
    pitch,
    pressure,
    slide
};

/** Splits a curve at every segment edge and writes it again segment by segment, each point's value
    passed through that segment's map (which may also flatten the point).
*/
template <typename MapPoint>
CurvePointList rebuildCurve (CurvePointList curve, const std::vector<Segment>& segments, MapPoint&& mapPoint)
{
    for (auto& segment : segments)
    {
        findOrSplitCurveAt (curve, segment.from);
        findOrSplitCurveAt (curve, segment.to);
    }

    CurvePointList out;

    for (size_t i = 0; i < segments.size(); ++i)
    {
        const auto& segment = segments[i];

        for (auto p : curve)
        {
            if (p.t < segment.from - eps || p.t > segment.to + eps)
                continue;

            mapPoint (p, segment.sample);

            if (i + 1 < segments.size() && std::abs (p.t - segment.to) <= eps)
                p.setOutHandle (0.0, 0.0);

            if (i > 0 && std::abs (p.t - segment.from) <= eps)
                p.setInHandle (0.0, 0.0);

            appendCurvePoint (out, p);
        }
    }

    return out;
}

/** Writes a pressure or slide offset into the note's lane; false when no segment moves it. */
bool bakeLane (NoteData& note, Lane lane, const std::vector<Segment>& segments)
{
    auto parts = [lane] (const TriggerModAccumulator& a)
    {
        struct Parts
        {
            double offset;
            bool overrides;
            double value;
        };

        return lane == Lane::pressure ? Parts { a.pressure, a.pressureOverride, a.pressureValue }
                                      : Parts { a.slide, a.slideOverride, a.slideValue };
    };

    const bool moves = std::any_of (segments.begin(), segments.end(),
                                    [&] (const Segment& s)
                                    {
                                        const auto g = parts (s.sample.global), v = parts (s.sample.voice);
                                        return g.offset != 0.0 || v.offset != 0.0 || g.overrides || v.overrides;
                                    });

    if (! moves)
        return false;

    const int index = lane == Lane::pressure ? toIndex (ExprLane::pressure) : toIndex (ExprLane::slide);
    auto& points = note.lanePoints (index);
    if (! (note.isLaneEdited (index) && points.size() >= 2))
    {
        const double held = note.laneValueAtT (index, 0.0, true);
        points = { CurvePoint (0.0, held), CurvePoint (1.0, held) };
    }

    points = rebuildCurve (points, segments,
                           [&] (CurvePoint& p, const TriggerModSample& sample)
                           {
                               const auto g = parts (sample.global), v = parts (sample.voice);
                               const bool overrides = g.overrides || v.overrides;
                               const double absolute = v.overrides ? v.value : g.value;
                               const double base = overrides ? absolute : p.value * 127.0;
                               p.value = std::clamp (g.offset + v.offset + base, 0.0, 127.0) / 127.0;

                               if (overrides)
                                   p.clearHandles();
                           });
    note.setLaneEdited (index, true);
    return true;
}

/** Writes the pitch offset into the note's pitch curve; false when no segment moves it. */
bool bakePitch (NoteData& note, const std::vector<Segment>& segments, double range)
{
    const bool moves =
        std::any_of (segments.begin(), segments.end(),
                     [] (const Segment& s) { return s.sample.global.pitch + s.sample.voice.pitch != 0.0; });

    if (! moves)
        return false;

    if (note.pitchPoints.empty())
        note.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (1.0, 0.0) };

    note.pitchPoints = rebuildCurve (note.pitchPoints, segments,
                                     [range] (CurvePoint& p, const TriggerModSample& sample)
                                     {
                                         const double offset = sample.global.pitch + sample.voice.pitch;
                                         p.value = std::clamp (p.value + offset, -range, range);
                                     });
    return true;
}

/** The note's stretches over which the routes hold still, as fractions of the note. */
std::vector<Segment> segmentsOf (const NoteData& note, int slot, const TriggerModMatrix& matrix)
{
    const double s = note.start, d = note.length, e = s + d;
    std::vector<double> edges { s, e };

    for (auto& hit : matrix.hits)
        for (double edge : { hit.start, hit.end })
            if (edge > s + 1.0e-6 && edge < e - 1.0e-6)
                edges.push_back (edge);

    std::sort (edges.begin(), edges.end());
    std::vector<double> kept;

    for (double edge : edges)
        if (kept.empty() || std::abs (edge - kept.back()) > eps)
            kept.push_back (edge);

    std::vector<Segment> segments;
    const double scale = std::max (d, eps);

    for (size_t i = 0; i + 1 < kept.size(); ++i)
    {
        const auto sample = matrix.evaluateModRoutesAt ((kept[i] + kept[i + 1]) * 0.5, slot);
        const double to = (kept[i + 1] - s) / scale;

        if (! segments.empty() && segments.back().sample == sample)
            segments.back().to = to;
        else
            segments.push_back ({ (kept[i] - s) / scale, to, sample });
    }

    return segments;
}

bool bakeVelocity (NoteData& note, int slot, const TriggerModMatrix& matrix)
{
    const auto sample = matrix.evaluateModRoutesAt (note.start, slot);
    const auto& a = matrix.configuration.poly ? sample.voice : sample.global;
    const double wanted = a.velocityOverride ? a.velocityValue : a.velocity + note.velocity;

    if (wanted == (double) note.velocity && ! a.velocityOverride)
        return false;

    note.velocity = std::clamp ((int) std::lround (wanted), 1, 127);
    return true;
}
} // namespace

TriggerModBakeCounts bakeModMatrix (std::vector<NoteData>& notes, const std::vector<int>& slots,
                                    const TriggerConfiguration& configuration,
                                    const std::vector<TriggerPlayedHit>& hits)
{
    TriggerModBakeCounts counts;

    if (notes.size() != slots.size())
        return counts;

    bool notesMove = false;

    for (auto& route : configuration.routes)
    {
        if (! route.enabled || route.source == TriggerBakeRoute::noSource)
            continue;

        if (route.target == TriggerBakeRoute::controllerTarget)
            ++counts.ccRoutesLeftOut;
        else if (route.target == TriggerBakeRoute::pitch || route.target == TriggerBakeRoute::pressureTarget
                 || route.target == TriggerBakeRoute::slideTarget || route.target == TriggerBakeRoute::velocity)
            notesMove = true;
    }

    if (! notesMove)
        return counts;

    const TriggerModMatrix matrix { configuration, hits };

    for (size_t i = 0; i < notes.size(); ++i)
    {
        auto& note = notes[i];
        const auto segments = segmentsOf (note, slots[i], matrix);
        bool changed = bakeVelocity (note, slots[i], matrix);
        changed = bakePitch (note, segments, configuration.pitchRange) || changed;
        changed = bakeLane (note, Lane::pressure, segments) || changed;
        changed = bakeLane (note, Lane::slide, segments) || changed;

        if (changed)
        {
            note.reanchorPitchLfos();
            bakeNoteLfos (note);
            ++counts.notesChanged;
        }
    }

    return counts;
}

} // namespace velmora::model
