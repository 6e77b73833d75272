/*
 * Turns each analysis frame of a sounding note into MIDI: a route's raw input is taken from the
 * frame, shaped by its curve, smoothed, published for display, and sent if its scaled value
 * differs from the last one sent. A note start seeds some values and sets entries of lastSent to
 * -1 so that the first runHeld sends afresh; runRelease and the countdowns carry the routes down
 * after the note. The arrays values, runs, lastSent and countdowns have no locking and belong to
 * the frame thread, while curves cross threads through TwoSlot and the panel reads atomics.
 */
#include "engine/voice/VoiceRouteEngine.h"

#include "engine/voice/VoiceRoutes.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
// Evaluation order within a frame, and so the order of the MIDI messages; it differs from index
// order. Each route must appear exactly once: a missing one would stop updating, and a repeated
// punch would decay twice per frame. When two routes send to the same controller, the later entry
// has the last word.
constexpr int routeOrder[] { VoiceRouteEngine::loud,   VoiceRouteEngine::mouth, VoiceRouteEngine::jaw,
                             VoiceRouteEngine::tongue, VoiceRouteEngine::noise, VoiceRouteEngine::pitch,
                             VoiceRouteEngine::punch,  VoiceRouteEngine::clip,  VoiceRouteEngine::bend,
                             VoiceRouteEngine::growl,  VoiceRouteEngine::reso };

float unit (float x) noexcept { return juce::jlimit (0.0f, 1.0f, x); }

// The straight line y = x, held by each route until a curve is published: point 16 is 16 / 32 =
// 0.5.
VoiceRouteEngine::CurveTable identityCurve() noexcept
{
    VoiceRouteEngine::CurveTable table {};

    for (int i = 0; i < VoiceRouteEngine::curvePoints; ++i)
        table[(size_t) i] = (float) i / (float) (VoiceRouteEngine::curvePoints - 1);

    return table;
}
} // namespace

VoiceRouteEngine::VoiceRouteEngine (VoiceTrackerSettings& s)
    : settings (s)
{
    for (auto& curve : curves)
        curve.reset (identityCurve(), false);

    // -1 lies outside both 0..127 and 0..16383, so the first comparison in sendRoute finds a
    // difference and sends.
    lastSent.fill (-1);
    // The bend route rests at its middle, because a pitch exactly on the note gives 0.5 in
    // routeInput.
    values[bend] = 0.5f;
    publishedInput[bend].store (0.5f);
    publishedOutput[bend].store (0.5f);
}

//==============================================================================
void VoiceRouteEngine::publishCurveTable (int route, const float* source, int count)
{
    if (source == nullptr || count < 2 || ! juce::isPositiveAndBelow (route, numRoutes))
        return;

    // A point that is not a number reads as 0
    const auto point = [source] (int i) { return std::isfinite (source[i]) ? (double) source[i] : 0.0; };
    CurveTable table {};

    for (int i = 0; i < curvePoints; ++i)
    {
        // Spreads the 33 points evenly over the source: with count 5, point 16 lands on position
        // 2.0 and reads source[2]. The last point lands on 4.0, where below is held at 3 and the
        // fraction becomes 1, so below + 1 stays inside the array.
        const double position = (double) i / (curvePoints - 1) * (count - 1);
        const int below = std::min ((int) position, count - 2);
        const double fraction = position - below;
        const double v = point (below) + (point (below + 1) - point (below)) * fraction;
        table[(size_t) i] = (float) juce::jlimit (0.0, 1.0, v);
    }

    curves[(size_t) route].publish (table);
}

float VoiceRouteEngine::lookUpCurve (int route, float x) noexcept
{
    auto& curve = curves[(size_t) juce::jlimit (0, numRoutes - 1, route)];
    // A taken slot must be given back with release, and not before the last read of the table. A
    // negative index means that no table was taken, so that path returns the limited x without a
    // release.
    const int index = curve.acquire();

    if (index < 0)
        return unit (x);

    const auto& c = curve.get (index);
    const float p = unit (x) * (float) (curvePoints - 1);
    // At x = 1, p is 32; holding i at 31 gives fraction 1 and reads the last point without passing
    // the end.
    const int i = std::min ((int) p, curvePoints - 2);
    const float result = c[(size_t) i] + (c[(size_t) i + 1] - c[(size_t) i]) * (p - (float) i);
    curve.release();
    return result;
}

float VoiceRouteEngine::lookUpCurveOnPublisher (int route, float x) const noexcept
{
    const auto& curve = curves[(size_t) juce::jlimit (0, numRoutes - 1, route)];
    const int index = curve.getActive();

    if (index < 0)
        return unit (x);

    const auto& c = curve.get (index);
    const float p = unit (x) * (float) (curvePoints - 1);
    const int i = std::min ((int) p, curvePoints - 2);
    return c[(size_t) i] + (c[(size_t) i + 1] - c[(size_t) i]) * (p - (float) i);
}

// On a shared target the lowest index wins here, whichever route sent last. The value is the one
// before routeInvert, which sendRoute applies to the outgoing message alone.
float VoiceRouteEngine::getRouteValueForTarget (int target) const noexcept
{
    for (int i = 0; i < numRoutes; ++i)
    {
        const auto route = voiceroutes::route (settings, i);

        if (route.on.load() && route.target.load() == target)
            return publishedOutput[(size_t) i].load();
    }

    return -1.0f;
}

float VoiceRouteEngine::getRouteInput (int route) const noexcept
{
    return publishedInput[(size_t) juce::jlimit (0, numRoutes - 1, route)].load();
}

float VoiceRouteEngine::getRouteOutput (int route) const noexcept
{
    return publishedOutput[(size_t) juce::jlimit (0, numRoutes - 1, route)].load();
}

//==============================================================================
float VoiceRouteEngine::smoothTowards (float current, float target, float smooth, double hopMs, int& run) noexcept
{
    const float delta = target - current;

    // run is signed: positive counts rising frames, negative falling ones. A change of direction
    // restarts it at 1 or -1, and a gap within 0.0001 clears it.
    if (delta > 1.0e-4f)
        run = run > 0 ? run + 1 : 1;
    else if (delta < -1.0e-4f)
        run = run < 0 ? run - 1 : -1;
    else
        run = 0;

    // Keeps the counter from overflowing during a long one-way move; what matters below is whether
    // it has reached 3.
    run = juce::jlimit (-1000000, 1000000, run);
    const double fast = 1.0 - std::exp (-hopMs / 12.0);
    // Blends a slow and a fast exponential step. With smooth 0.5 the slow time constant is 215 ms
    // and c is 0.09: a gap up to 0.09 moves at the slow rate, 0.135 goes halfway to the fast rate,
    // and 0.18 or more is fully fast. Before the third frame in one direction t stays 0, so a
    // one-frame spike is hardly followed.
    const double slow = 1.0 - std::exp (-hopMs / (370.0 * smooth + 30.0));
    const double c = 0.1 * smooth + 0.04;
    const double t = std::abs (run) < 3 ? 0.0 : juce::jlimit (0.0, 1.0, (std::abs (delta) - c) / c);
    return current + (float) ((slow + (fast - slow) * t) * delta);
}

void VoiceRouteEngine::snapVowel (float& jawValue, float& tongueValue) const noexcept
{
    const float strength = settings.vowelTune.load();

    if (strength <= 0.001f)
        return;

    int nearest = 0;
    float best = 1.0e9f;

    for (int i = 0; i < 5; ++i)
    {
        const float dj = jawValue - settings.vowelAnchorJaw[(size_t) i].load();
        const float dt = tongueValue - settings.vowelAnchorTongue[(size_t) i].load();
        const float d2 = dj * dj + dt * dt;

        if (d2 < best)
        {
            best = d2;
            nearest = i;
        }
    }

    // The pull fades with distance: at strength 1 and a squared distance of 0.0968 the factor is
    // exp(-1), closing about 37% of the gap. Near the anchor the 0.85 cap leaves at least 15% of
    // the voice's own offset.
    const float h = std::min (0.85f, strength * std::exp (-best / 0.0968f));
    jawValue += h * (settings.vowelAnchorJaw[(size_t) nearest].load() - jawValue);
    tongueValue += h * (settings.vowelAnchorTongue[(size_t) nearest].load() - tongueValue);
}

// Gives one route's raw value as 0..1. The punch case changes punchHold, so it must run once per
// frame.
float VoiceRouteEngine::routeInput (int route, const PitchTracker::Frame& frame, const Inputs& in) noexcept
{
    switch (route)
    {
        case loud:
            return unit (in.blendUnit);
        case mouth:
            return unit (frame.brightness);
        case jaw:
        case tongue:
        {
            // Both coordinates are needed even for one route, because the nearest anchor is chosen
            // in the jaw and tongue plane. The -1 of a feature not yet measured counts as 0.
            float j = std::max (latestJaw, 0.0f), t = std::max (latestTongue, 0.0f);
            snapVowel (j, t);
            return unit (route == jaw ? j : t);
        }
        case noise:
            return unit (in.noise);
        case pitch:
        {
            const float lo = settings.rangeLo.load();
            // A span of at least 1 avoids dividing by zero when the range is empty or reversed.
            // With a range of 48 to 72, a transposed pitch of 60 gives 0.5.
            const double span = std::max (settings.rangeHi.load() - lo, 1.0f);
            return unit ((float) ((in.heldPitch + in.transpose - lo) / span));
        }
        case growl:
            return unit (frame.growl);
        case reso:
            return unit (std::max (latestReso, 0.0f));
        case bend:
        {
            // With bendRouteSpan 2 the span is 4, so a pitch 1 above the note gives 1 / 4 + 0.5 =
            // 0.75.
            const double span = 2.0 * std::max (settings.bendRouteSpan.load(), 0.25f);
            return unit ((float) ((in.heldPitch + in.transpose - in.note) / span + 0.5));
        }
        case clip:
            return unit (frame.clip);
        default:
        {
            // A peak hold: a stronger punch is taken at once and then fades with a time constant
            // of 20 ms at punchSmooth 0, up to 400 ms at 1.
            const double decay = std::exp (-in.hopMs / (settings.punchSmooth.load() * 380.0 + 20.0));
            punchHold = std::max ((float) (punchHold * decay), unit (frame.punch));
            return punchHold;
        }
    }
}

void VoiceRouteEngine::publish (int route, float input, float output) noexcept
{
    const auto steps = [] (float v) { return (float) std::lround (127.0f * unit (v)) / 127.0f; };
    float shown = steps (output);

    // The same floor of 10 that sendRoute puts under channel pressure.
    if (route == loud)
        shown = std::max (shown, 10.0f / 127.0f);

    publishedInput[(size_t) route].store (steps (input));
    publishedOutput[(size_t) route].store (shown);
}

void VoiceRouteEngine::runHeld (const PitchTracker::Frame& frame, const Inputs& in, const EmitCallback& emit)
{
    // A negative feature means no new measurement in this frame, so the last known one stays in
    // use.
    if (frame.jaw >= 0.0f)
        latestJaw = frame.jaw;

    if (frame.tongue >= 0.0f)
        latestTongue = frame.tongue;

    if (frame.reso >= 0.0f)
        latestReso = frame.reso;

    publishedRawJaw.store (latestJaw, std::memory_order_relaxed);
    publishedRawTongue.store (latestTongue, std::memory_order_relaxed);

    // Switched-off routes are shaped and smoothed too, so the panel stays live and a route
    // switched on mid-note continues from its current value.
    for (const int i : routeOrder)
    {
        const auto route = voiceroutes::route (settings, i);
        const float input = routeInput (i, frame, in);
        float shaped = lookUpCurve (i, input);

        // Flipped ahead of smoothing, so the published output is flipped as well, unlike with
        // routeInvert.
        if (i == noise && settings.noiseInvert.load())
            shaped = 1.0f - shaped;

        auto& value = values[(size_t) i];
        // Punch skips the smoother because routeInput already gives it an instant rise and its own
        // decay.
        value = i == punch ? shaped
                           : smoothTowards (value, shaped, unit (route.smoothing.load()), in.hopMs, runs[(size_t) i]);
        publish (i, input, value);

        if (route.on.load())
            sendRoute (route.target.load(), value, lastSent[(size_t) i], i, emit);
    }
}

void VoiceRouteEngine::runRelease (double hopMs, const EmitCallback& emit)
{
    // The -1 of a loud route that has sent nothing for this note also ends here.
    if (! settings.pressureEnabled.load() || lastSent[loud] <= 12)
        return;

    // A release of 200 ms gives a time constant of 60 ms; releases under about 33 ms share the
    // floor of 10 ms.
    const double tau = std::max (0.3 * settings.releaseMs.load(), 10.0);
    values[loud] *= (float) std::exp (-hopMs / tau);
    publish (loud, publishedInput[loud].load(), values[loud]);
    sendRoute (settings.loudTarget.load(), values[loud], lastSent[loud], loud, emit);
}

void VoiceRouteEngine::startPitchedNote (float level, float brightness) noexcept
{
    // Bend, clip and punch are left out: they keep their last sent value and send when it changes.
    for (const int i : { loud, mouth, jaw, tongue, noise, pitch, growl, reso })
        lastSent[(size_t) i] = -1;

    values[loud] = std::max (0.3f, level);
    values[mouth] = unit (brightness);
    values[noise] = 0.0f;
}

void VoiceRouteEngine::startNoiseNote (float level, float brightness, float noisiness) noexcept
{
    for (const int i : { loud, jaw, tongue, noise, pitch, growl, reso })
        lastSent[(size_t) i] = -1;

    values[loud] = std::max (0.25f, level);
    values[mouth] = unit (brightness);
    // The noise route starts from the noisiness weighted by the level, not from 0 as in a pitched
    // start.
    values[noise] = unit (noisiness * level);
}

void VoiceRouteEngine::startReleaseCountdowns (double hopMs) noexcept
{
    for (int i = 0; i < numRoutes; ++i)
    {
        const int ms = settings.routeReleaseMs[(size_t) i].load();

        // Converts milliseconds to frames: 100 ms at a hop of 2.67 ms gives 37. The minimum of 1
        // lets a short time end at the next runCountdowns, since 0 means idle; a time below 1 ms
        // leaves the counter as it was.
        if (ms >= 1)
            countdowns[(size_t) i] = std::max (1, (int) (ms / std::max (hopMs, 0.5)));
    }
}

void VoiceRouteEngine::runCountdowns (const EmitCallback& emit)
{
    for (int i = 0; i < numRoutes; ++i)
    {
        auto& count = countdowns[(size_t) i];

        // An idle counter is not decremented; a running one gets past this test once, on the frame
        // it reaches 0.
        if (count <= 0 || --count > 0)
            continue;

        // Stored directly, because publish would lift the loud route to 10/127.
        publishedOutput[(size_t) i].store (0.0f);
        const auto route = voiceroutes::route (settings, i);

        if (route.on.load())
            sendRoute (route.target.load(), 0.0f, lastSent[(size_t) i], i, emit);
    }
}

//==============================================================================
void VoiceRouteEngine::sendRoute (int target, float value, int& sent, int index, const EmitCallback& emit)
{
    // Leaving before sent is touched means that after unmuting the comparison is still against the
    // last value emitted.
    if (! emit || settings.muteRoutes.load())
        return;

    // NaN would pass through unit, since both of its comparisons fail, so a non-finite value
    // becomes 0 first.
    float v = std::isfinite (value) ? unit (value) : 0.0f;

    if (settings.routeInvert[(size_t) index].load())
        v = 1.0f - v;

    // Scope 2 keeps channel 1 alone, 3 keeps channel 16 alone, and other values send to both.
    // Channel pressure and controller 74 go to channel 16 whatever the scope.
    const int scope = settings.routeCcScope[(size_t) index].load();
    const bool toChannel1 = scope != 3, toChannel16 = scope != 2;

    if (target < 0)
    {
        const int d = juce::jlimit (10, 127, (int) std::lround (127.0f * v));

        if (d != sent)
        {
            sent = d;
            emit (juce::MidiMessage::channelPressureChange (16, d));
        }

        return;
    }

    const int controller = juce::jlimit (0, 127, target);

    // MIDI pairs controllers 1 to 31 with the one 32 higher for the low seven bits. A value of 0.5
    // becomes 8192, sent as 64 and then 0; the high part goes first because a receiver may reset
    // the low part when it arrives.
    if (settings.cc14bit.load() && controller >= 1 && controller <= 31)
    {
        const int d = (int) std::lround (16383.0f * v);

        if (d == sent)
            return;

        sent = d;

        for (const int channel : { 1, 16 })
        {
            if ((channel == 1 && ! toChannel1) || (channel == 16 && ! toChannel16))
                continue;

            emit (juce::MidiMessage::controllerEvent (channel, controller, d >> 7));
            emit (juce::MidiMessage::controllerEvent (channel, controller + 32, d & 0x7F));
        }

        return;
    }

    const int d = (int) std::lround (127.0f * v);

    if (d == sent)
        return;

    sent = d;

    if (controller == 74)
    {
        emit (juce::MidiMessage::controllerEvent (16, 74, d));
        return;
    }

    if (toChannel1)
        emit (juce::MidiMessage::controllerEvent (1, controller, d));

    if (toChannel16)
        emit (juce::MidiMessage::controllerEvent (16, controller, d));
}

} // namespace velmora::engine
