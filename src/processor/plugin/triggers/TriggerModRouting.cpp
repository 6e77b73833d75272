/*
 * Turns controller values and the key values captured by each cue into the modulation inputs of
 * the engine's block settings. evaluateTriggerModRoutes clears those inputs, then chooses by
 * binding which value a route reads and which targets it changes. applyTriggerModRoute and
 * addTriggerRouteController do the scaling, both through triggerRouteInput and triggerRouteAnchor.
 * The functions keep no state between blocks.
 */
#include "processor/plugin/triggers/TriggerModRouting.h"

#include "model/notes/curves/CurveEval.h"
#include "model/notes/types/Maths.h"

#include <cmath>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace
{
// These numbers are stored in saved states as the route's source, so they must not be renumbered;
// 0 means no source.
enum Source
{
    noteBendSource = 1,
    pressureSource = 2,
    slideSource = 3,
    pitchWheelSource = 4,
    controllerSource = 5,
    velocitySource = 6
};

// Also stored in saved states. The numbers part from those of Source after 3: velocity is 6 as a
// source but 5 as a target.
enum Target
{
    pitchTarget = 1,
    pressureTarget = 2,
    slideTarget = 3,
    controllerTarget = 4,
    velocityTarget = 5
};

bool hasCurve (const TriggerModRoute& route) noexcept { return route.curve.size() >= 2; }
} // namespace

int liveRouteSource (const TriggerModRoute& route, const TriggerRouteSources& live) noexcept
{
    switch (route.source)
    {
        case noteBendSource:
            return live.noteBend;
        case pressureSource:
            return live.pressure;
        case slideSource:
            return live.slide;
        case pitchWheelSource:
            return live.pitchWheel;
        case controllerSource:
            // The stored controller number is limited because it indexes an array of 128.
            return live.controllers[(size_t) juce::jlimit (0, 127, route.cc)];
        case velocitySource:
            return live.velocity;
        default:
            return 0;
    }
}

int cueRouteSource (const TriggerModRoute& route, const TriggerPlayheadSources& playhead,
                    const TriggerRouteSources& live) noexcept
{
    switch (route.source)
    {
        case noteBendSource:
            return playhead.noteBend;
        case pressureSource:
            return playhead.pressure;
        case slideSource:
            return playhead.slide;
        case velocitySource:
            return playhead.velocity;
        default:
            // The pitch wheel and the controllers are not captured per cue, so they follow the
            // live values.
            return liveRouteSource (route, live);
    }
}

double triggerRouteLiveInput (const TriggerModRoute& route, const TriggerRouteSources& live) noexcept
{
    // The range test relies on the Source numbers running without gaps from 1 to 6.
    if (route.source < noteBendSource || route.source > velocitySource)
        return 0.0;

    const bool wide = route.source == noteBendSource || route.source == pitchWheelSource;
    return juce::jlimit (0.0, 1.0, (double) liveRouteSource (route, live) / (wide ? 16383.0 : 127.0));
}

double triggerRouteInput (const TriggerModRoute& route, int value) noexcept
{
    const bool wide = route.source == noteBendSource || route.source == pitchWheelSource;
    const auto x = (double) value / (wide ? 16383.0 : 127.0);
    // Only the curve's result is clamped; without a curve the scaled value passes through as it
    // is.
    return hasCurve (route) ? clamp01OrZero (evaluatePointCurve (route.curve, x)) : x;
}

double triggerRouteAnchor (const TriggerModRoute& route) noexcept
{
    // The anchor takes the same curve as the input, so an input equal to the anchor gives an
    // offset of zero.
    return hasCurve (route) ? clamp01OrZero (evaluatePointCurve (route.curve, route.anchor)) : route.anchor;
}

void applyTriggerModRoute (const TriggerModRoute& route, int value, RouteTargets& targets) noexcept
{
    const auto x = triggerRouteInput (route, value), a = triggerRouteAnchor (route);
    const auto span = route.outMax - route.outMin;
    const auto y = (float) (route.outMin + span * x);
    // With outMin -12, outMax 12, anchor 0.5 and no curve, a pressure of 127 gives x = 1, y = 12
    // and d = 12 - 0 = 12; a pressure of 0 gives y = -12 and d = -12.
    const auto d = (float) ((double) y - (route.outMin + span * a));

    switch (route.target)
    {
        case pitchTarget:
            // Pitch has a single field for both modes, so an override discards offsets from
            // earlier routes while later ones still add to it. The other targets keep the fixed
            // value and the offset apart.
            if (route.override)
                targets.pitchOffset = y;
            else
                targets.pitchOffset += d;
            break;
        case pressureTarget:
            if (route.override)
            {
                targets.pressureFixed = true;
                targets.pressureValue = y;
            }
            else
                targets.pressureOffset += d;
            break;
        case slideTarget:
            if (route.override)
            {
                targets.slideFixed = true;
                targets.slideValue = y;
            }
            else
                targets.slideOffset += d;
            break;
        case velocityTarget:
            if (route.override)
            {
                targets.velocityFixed = true;
                targets.velocityValue = y;
            }
            else
                targets.velocityOffset += d;
            break;
        // Controller targets end here, so a route bound to cues with such a target changes
        // nothing.
        default:
            break;
    }
}

bool addTriggerRouteController (const TriggerModRoute& route, int value, ExtraController (&list)[8],
                                int& count) noexcept
{
    if (route.target != controllerTarget || count < 0 || count >= 8)
        return false;

    const auto x = triggerRouteInput (route, value), a = triggerRouteAnchor (route);
    const auto span = route.outMax - route.outMin;
    // Non-finite values become 0, and the limit comes before the cast so that it stays in int
    // range. Fractions are cut off: 63.5 becomes 63.
    const auto toController = [] (double v)
    { return std::isfinite (v) ? (int) juce::jlimit (0.0, 127.0, std::trunc (v)) : 0; };

    auto& c = list[(size_t) count++];
    c.enabled = true;
    c.controller = juce::jlimit (0, 127, route.targetCc);
    c.value = toController (route.outMin + x * span);
    c.absolute = route.override;
    // The output at the anchor. With a range of 0 to 127, anchor 0.5 and no curve, full input
    // gives the value 127 and the rest value 63.
    c.rest = toController (route.outMin + a * span);
    return true;
}

void evaluateTriggerModRoutes (NoteEngine::BlockSettings& settings, const std::vector<TriggerModRoute>* routes,
                               bool triggerLatched, bool poly, const TriggerRouteSources& live,
                               const std::array<TriggerRouteSlot, 8>& slots) noexcept
{
    // Cleared before the early return, so that no modulation from the previous block stays behind
    // once the trigger is no longer latched.
    settings.numExtraControllers = 0;
    settings.globalRoutes = {};

    for (auto& r : settings.cueRoutes)
        r = {};

    settings.perCueRoutes = false;

    if (! triggerLatched || routes == nullptr)
        return;

    settings.perCueRoutes = poly;

    for (const auto& route : *routes)
    {
        if (! route.enabled || route.target == 0 || route.source == 0)
            continue;

        // Reads the live value, not the slot's capture, and stops at the first match: if the cue
        // runs in slots 2 and 5, only slot 2 is changed.
        if (route.binding == 1)
        {
            for (size_t i = 0; i < slots.size(); ++i)
            {
                if (slots[i].active && slots[i].cueIndex == route.boundCue)
                {
                    applyTriggerModRoute (route, liveRouteSource (route, live), settings.cueRoutes[i]);
                    break;
                }
            }
        }
        else if (route.binding == 2)
        {
            // Each slot reads its own capture, so two cues fired with velocities 40 and 110 are
            // modulated differently by one route.
            for (size_t i = 0; i < slots.size(); ++i)
                if (slots[i].active)
                    applyTriggerModRoute (route, cueRouteSource (route, slots[i].sources, live), settings.cueRoutes[i]);
        }
        else
        {
            // Any other binding counts as global. Both calls are made because each ignores the
            // targets that the other handles.
            const auto value = liveRouteSource (route, live);
            applyTriggerModRoute (route, value, settings.globalRoutes);
            addTriggerRouteController (route, value, settings.extraControllers, settings.numExtraControllers);
        }
    }
}

} // namespace velmora::processor
