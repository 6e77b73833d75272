// The expression routes as a print reads them: each route's value for a printed frame, the print's point
// intervals, and the CC lanes the routes write.

#include "ui/roll/playback/VoiceRouteEmitters.h"

#include "engine/voice/VoiceRoutes.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Non-finite input becomes 0, so a broken measure cannot reach a lane as NaN.
float clamp01 (float x) noexcept { return std::isfinite (x) ? juce::jlimit (0.0f, 1.0f, x) : 0.0f; }

constexpr int noiseRoute = VoiceRouteEngine::noise;
constexpr int punchRoute = VoiceRouteEngine::punch;

/** What an emitter keeps between frames: the held measure (first), the tongue beside the held jaw (second), and
    for the punch the previous frame's beat.
*/
struct EmitterState
{
    // Starting at 0.5 makes a holding route report the middle until its first real measure
    // arrives.
    float first = 0.5f, second = 0.5f;
    double previousBeat = 0.0;
    bool hasPrevious = false;
};

/** The route's raw value 0..1 for a frame (before its response curve). */
float routeValue (VoiceTracker& tracker, int route, const VoiceFrameIn& f, EmitterState& s, double tempoBpm)
{
    // Stores a measure only when it is finite and not negative, then returns the stored one;
    // passing -1 therefore just reads the last value.
    const auto hold = [&s] (float measure)
    {
        if (measure >= 0.0f && std::isfinite (measure))
            s.first = measure;

        return clamp01 (s.first);
    };
    const int transpose = tracker.semitoneShift.load() + 12 * tracker.octaveShift.load();

    switch (route)
    {
        case VoiceRouteEngine::loud:
        {
            const float mix = tracker.loudPeakMix.load();
            const float x = (1.0f - mix) * f.level + mix * f.amplitude;

            // Written as a negated comparison so that NaN also ends here, and the logarithm below
            // never sees zero.
            if (! (x >= 1.0e-5f))
                return 0.0f;

            const float db = std::max (20.0f * std::log10 (x), -80.0f);
            const float quiet = tracker.quietDb.load();
            // Places the level between the quiet and loud settings: with -50 and -10 dB, a level
            // of -30 dB gives 0.5. The minimum range of 1 dB keeps the divisor positive even when
            // the two settings meet or cross.
            return clamp01 ((db - quiet) / std::max (tracker.loudDb.load() - quiet, 1.0f));
        }
        case VoiceRouteEngine::mouth:
            return clamp01 (f.slideFeature);
        case VoiceRouteEngine::jaw:
        case VoiceRouteEngine::tongue:
        {
            // Both measures are held for either route, because snapVowel works on the pair. It
            // gets local copies, so the state keeps the measures as they came in.
            if (f.jaw >= 0.0f)
                s.first = f.jaw;

            if (f.tongue >= 0.0f)
                s.second = f.tongue;

            float j = s.first, t = s.second;
            tracker.getRoutes().snapVowel (j, t);
            return clamp01 (route == VoiceRouteEngine::jaw ? j : t);
        }
        case VoiceRouteEngine::noise:
        {
            float position = 0.0f;

            if (f.level >= 1.0e-5f)
            {
                const float db = std::max (20.0f * std::log10 (f.level), -80.0f);
                // The noise fades in over the first 4 dB above the quiet level, or over 18 dB when
                // noiseMode is not 0.
                position = clamp01 ((db - tracker.quietDb.load()) / (tracker.noiseMode.load() != 0 ? 18.0f : 4.0f));
            }

            // Confident pitch lowers the noise: up to a confidence of 0.55 it passes in full, at
            // 0.725 it is scaled by 0.625, and from 0.9 on by a quarter.
            return position * (1.0f - 0.75f * clamp01 ((f.confidence - 0.55f) / 0.35f)) * clamp01 (f.noise);
        }
        case VoiceRouteEngine::pitch:
        {
            if (! (f.pitch > 20.0f))
                return hold (-1.0f);

            const float lo = tracker.rangeLo.load();
            const float span = std::max (tracker.rangeHi.load() - lo, 1.0f);
            // The position of the transposed pitch in the range: with 48 to 72 and no shift, 60
            // gives 0.5. Frames without a usable pitch repeat the last position and do not drop to
            // 0.
            return hold (clamp01 ((f.pitch + (float) transpose - lo) / span));
        }
        case VoiceRouteEngine::growl:
            return clamp01 (f.growl);
        case VoiceRouteEngine::reso:
            return hold (f.reso);
        case VoiceRouteEngine::bend:
        {
            if (! (f.pitch > 20.0f))
                return hold (-1.0f);

            const float span = 2.0f * std::max (tracker.bendRouteSpan.load(), 0.25f);
            // The distance from the nearest semitone, centred on 0.5. With a bendRouteSpan of 0.5
            // the full span is 1, so 60.25 gives 0.75 and 59.75, read against 60, gives 0.25.
            return hold (clamp01 ((f.pitch - std::round (f.pitch)) / span + 0.5f));
        }
        case VoiceRouteEngine::clip:
            return clamp01 (f.clip);
        // Handles the punch, a peak that jumps up with the attack feature and decays in between.
        default:
        {
            double dt = 0.0;

            if (s.hasPrevious)
            {
                const double msPerBeat = 60000.0 / std::max (tempoBpm, 1.0);
                // Time comes from the beats and not from a frame count, since a print may skip
                // frames between calls. The limits keep the decay defined when beats repeat or run
                // backwards, and cap a long pause at 200 ms.
                dt = juce::jlimit (1.0, 200.0, (f.beat - s.previousBeat) * msPerBeat);
            }

            s.previousBeat = f.beat;
            s.hasPrevious = true;
            // The time constant is 20 ms at a punchSmooth of 0 and 400 ms at 1. The first frame
            // has dt = 0 and so does not decay.
            const double decay = std::exp (-dt / (tracker.punchSmooth.load() * 380.0 + 20.0));
            s.first = std::max ((float) (s.first * decay), f.attackFeature);
            return clamp01 (s.first);
        }
    }
}
} // namespace

// An index outside the route range reads the punch route, the same fallback that makeRouteEmitter
// uses.
int getRouteTarget (VoiceTrackerSettings& settings, int route)
{
    return voiceroutes::route (
               settings, juce::isPositiveAndBelow (route, VoiceTrackerSettings::numRoutes) ? route : (int) punchRoute)
        .target.load();
}

// The returned function refers to the tracker, which must outlive it, and reads its settings at
// each call, so later changes take effect. Copies share one state, so each print pass needs its
// own emitter and should feed it frames in time order.
VoiceRouteEmitter makeRouteEmitter (VoiceTracker& tracker, int route, double tempoBpm)
{
    const int r = juce::isPositiveAndBelow (route, VoiceTrackerSettings::numRoutes) ? route : (int) punchRoute;
    auto state = std::make_shared<EmitterState>();

    // The punch decays from its stored value, so starting at 0.5 would print an onset that never
    // happened.
    if (r == VoiceRouteEngine::clip || r == punchRoute)
        state->first = 0.0f;

    return [&tracker, r, state, tempoBpm] (const VoiceFrameIn& frame)
    {
        const float raw = routeValue (tracker, r, frame, *state, tempoBpm);
        const float shaped = tracker.getRoutes().lookUpCurveOnPublisher (r, raw);
        // The inversion comes after the response curve: a shaped value of 0.2 becomes 0.8.
        return r == noiseRoute && tracker.noiseInvert.load() ? 1.0f - shaped : shaped;
    };
}

VoiceRouteEmitter makeTargetEmitter (VoiceTracker& tracker, int target, double tempoBpm)
{
    // When several enabled routes share a target, the one with the lowest index is used.
    for (int i = 0; i < VoiceTrackerSettings::numRoutes; ++i)
    {
        const auto route = voiceroutes::route (tracker, i);

        if (route.on.load() && route.target.load() == target)
            return makeRouteEmitter (tracker, i, tempoBpm);
    }

    // An empty function is a valid result: printVoiceTake tests for it, then uses its own pressure
    // or slide measure, or prints no pan lane.
    return {};
}

void setVoiceRouteReaders (VoicePrintArgs& args, VoiceTracker& tracker, double tempoBpm)
{
    // Target -1 stands for pressure, and controllers 74 and 10 for slide and pan. Each reader has
    // a state of its own, so the three do not disturb each other.
    args.pressureSource = makeTargetEmitter (tracker, -1, tempoBpm);
    args.slideSource = makeTargetEmitter (tracker, 74, tempoBpm);
    args.panSource = makeTargetEmitter (tracker, 10, tempoBpm);
}

void applyVoicePrintIntervals (VoicePrintSettings& settings, const VoicePrintIntervals& intervals,
                               double tempoBpm) noexcept
{
    const double tempo = tempoBpm > 0.0 ? tempoBpm : 120.0;
    // Converts milliseconds to points per beat: at 120 BPM, 31 ms gives 500 / 31, rounded to 16. A
    // positive interval yields at least 1, because 0 tells the print to use the common density.
    const auto perBeat = [tempo] (int intervalMs)
    { return intervalMs > 0 ? std::max (1, (int) std::lround (60000.0 / tempo / intervalMs)) : 0; };

    settings.lanePointsPerBeat = std::max (1, perBeat (intervals.printIntervalMs));
    settings.pressurePointsPerBeat = perBeat (intervals.pressureIntervalMs);
    settings.slidePointsPerBeat = perBeat (intervals.slideIntervalMs);
    settings.panPointsPerBeat = perBeat (intervals.panIntervalMs);
    settings.pitchTolerance = intervals.printSmoothing;
}

int voicePrintInterval (double bpm, int perBeat) noexcept
{
    if (perBeat <= 0)
        return 0;

    const double b = bpm > 0.0 ? juce::jlimit (20.0, 400.0, bpm) : 120.0;
    // The reverse conversion drops the fraction: 16 per beat at 120 BPM is 31.25 ms and becomes
    // 31, which applyVoicePrintIntervals turns back into 16.
    return (int) juce::jlimit (4.0, 512.0, 60000.0 / b / perBeat);
}

VoicePrintIntervals voicePrintIntervals (VoiceTrackerSettings& settings, double bpm, int exprSpacing,
                                         const std::array<int, VoiceTrackerSettings::numRoutes>& routeSpacing)
{
    VoicePrintIntervals out;
    out.printIntervalMs = voicePrintInterval (bpm, std::max (exprSpacing, 1));
    out.pressureIntervalMs = voicePrintInterval (bpm, routeSpacing[0]);
    out.slideIntervalMs = voicePrintInterval (bpm, routeSpacing[1]);
    // Stays 0 unless a route targets controller 10, so pan otherwise follows the common density.
    out.panIntervalMs = 0;

    for (int i = 0; i < VoiceTrackerSettings::numRoutes; ++i)
    {
        const int target = getRouteTarget (settings, i);

        if (target == 74)
            out.slideIntervalMs = voicePrintInterval (bpm, routeSpacing[(size_t) i]);
        else if (target == 10)
            out.panIntervalMs = voicePrintInterval (bpm, routeSpacing[(size_t) i]);
        else if (target < 0)
            out.pressureIntervalMs = voicePrintInterval (bpm, routeSpacing[(size_t) i]);
    }

    // Coarser spacing numbers keep the tolerance small: 16 gives 0.032 semitones, and the upper
    // limit is reached at 50.
    out.printSmoothing = juce::jlimit (0.005, 0.1, exprSpacing * 0.002);
    return out;
}

std::vector<VoiceLaneRoute> voiceLaneRoutes (VoiceTracker& tracker, double tempoBpm,
                                             const std::array<int, VoiceTrackerSettings::numRoutes>& routeSpacing,
                                             int printIntervalMs)
{
    std::vector<VoiceLaneRoute> lanes;
    const double tempo = tempoBpm > 0.0 ? tempoBpm : 120.0;

    for (int i = 0; i < VoiceTrackerSettings::numRoutes; ++i)
    {
        const auto route = voiceroutes::route (tracker, i);
        const int t = route.target.load();

        // Pressure, slide and pan targets are left out because setVoiceRouteReaders already sends
        // them into the notes' own lanes.
        if (! route.on.load() || t < 0 || t == 10 || t == 74)
            continue;

        VoiceLaneRoute lane;
        lane.controller = t;
        lane.laneName =
            juce::String ("Voice ") + voiceroutes::labels[(size_t) i] + " (global CC" + juce::String (t) + ")";
        const int spacing = routeSpacing[(size_t) i];
        // Keeps the fraction, unlike voicePrintInterval, so 16 per beat at 120 BPM stays 31.25 ms.
        // A spacing below 1 takes the common interval.
        lane.intervalMs =
            spacing >= 1 ? juce::jlimit (4.0, 512.0, 60000.0 / tempo / spacing) : (double) printIntervalMs;
        lane.emitter = makeRouteEmitter (tracker, i, tempo);
        lanes.push_back (std::move (lane));
    }

    return lanes;
}

} // namespace velmora::ui
