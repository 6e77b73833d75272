/*
 * Checks how a modulation route turns one input value into changes of pitch, pressure, slide,
 * velocity or a controller. The first tests call the single steps directly: reading the source,
 * applying a route to a RouteTargets and listing a controller target. The two TriggerModRouteStage
 * tests run evaluateTriggerModRoutes over a whole route list with eight slots, and read the
 * results from the engine's block settings. The same engine object is passed to successive calls
 * there, so they also check that nothing from an earlier evaluation stays behind.
 */
#include "processor/plugin/triggers/TriggerModRouting.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

namespace
{
// The 14-bit wheel value 0..16383 is spread over -2..2. The anchor 0.5 maps to 0, and add mode
// counts from that value, so a wheel at rest moves nothing.
TriggerModRoute wheelToPitch()
{
    TriggerModRoute r;
    r.source = 4;
    r.target = 1;
    r.outMin = -2.0;
    r.outMax = 2.0;
    r.anchor = 0.5;
    return r;
}
} // namespace

TEST (TriggerModRouting, TheWheelBendsAroundItsCentre)
{
    const auto route = wheelToPitch();

    RouteTargets centre;
    applyTriggerModRoute (route, 8192, centre);
    // The tolerance is wider here because 8192 / 16383 is slightly more than one half: -2 + 4 ×
    // 0.50003 gives about 0.00012, not 0.
    EXPECT_NEAR (centre.pitchOffset, 0.0f, 1.0e-3f);

    RouteTargets up;
    applyTriggerModRoute (route, 16383, up);
    EXPECT_NEAR (up.pitchOffset, 2.0f, 1.0e-5f);

    // Add mode adds to what is there; override replaces it.
    RouteTargets both;
    both.pitchOffset = 1.0f;
    applyTriggerModRoute (route, 0, both);
    EXPECT_NEAR (both.pitchOffset, -1.0f, 1.0e-5f);

    auto fixed = route;
    fixed.override = true;
    // The target still holds -1 from the add step, so getting -2 rather than -3 shows that the old
    // value is dropped.
    applyTriggerModRoute (fixed, 0, both);
    EXPECT_NEAR (both.pitchOffset, -2.0f, 1.0e-5f);
}

TEST (TriggerModRouting, EachTargetTakesItsFields)
{
    struct Case
    {
        int target;
        bool override;
        float RouteTargets::*field;
        bool RouteTargets::*fixedFlag;
    };

    // Each target has an offset for add mode, and a value with a flag for override. The flag lets
    // a reader tell an overridden value from one that was not set, so the override rows check
    // both.
    const Case cases[] = {
        { 2, false, &RouteTargets::pressureOffset, nullptr },
        { 2, true, &RouteTargets::pressureValue, &RouteTargets::pressureFixed },
        { 3, false, &RouteTargets::slideOffset, nullptr },
        { 3, true, &RouteTargets::slideValue, &RouteTargets::slideFixed },
        { 5, false, &RouteTargets::velocityOffset, nullptr },
        { 5, true, &RouteTargets::velocityValue, &RouteTargets::velocityFixed },
    };

    for (const auto& c : cases)
    {
        TriggerModRoute r;
        r.source = 2; // pressure, 7-bit
        r.target = c.target;
        r.override = c.override;
        r.outMin = 0.0;
        r.outMax = 127.0;
        // With the anchor at 0 the add-mode offset is 127 - 0, so both modes expect the same
        // number and one check serves every row.
        r.anchor = 0.0;

        RouteTargets t;
        applyTriggerModRoute (r, 127, t);
        EXPECT_FLOAT_EQ (t.*c.field, 127.0f) << c.target << c.override;
        EXPECT_FLOAT_EQ (t.pitchOffset, 0.0f);

        if (c.fixedFlag != nullptr)
            EXPECT_TRUE (t.*c.fixedFlag);
    }

    // Nothing for no target or a controller target.
    for (const int target : { 0, 4 })
    {
        TriggerModRoute r;
        r.source = 2;
        r.target = target;
        RouteTargets t, untouched;
        applyTriggerModRoute (r, 100, t);
        EXPECT_FLOAT_EQ (t.pitchOffset, untouched.pitchOffset);
        EXPECT_FLOAT_EQ (t.pressureOffset, untouched.pressureOffset);
    }
}

TEST (TriggerModRouting, ACurveShapesTheInputAndTheAnchor)
{
    auto route = wheelToPitch();
    route.source = 5;
    route.cc = 11;
    route.outMin = 0.0;
    route.outMax = 1.0;
    route.anchor = 0.5;
    // The anchor goes through the curve like the input does. Both become 0 here, so the offset is
    // 0; an anchor left out of the curve would give 0 - 0.5 = -0.5.
    route.curve = { { 0.0, 0.0 }, { 1.0, 0.0 } }; // flat: every input maps to 0

    RouteTargets t;
    applyTriggerModRoute (route, 127, t);
    EXPECT_NEAR (t.pitchOffset, 0.0f, 1.0e-6f);

    // One point is not a curve.
    route.curve = { { 0.0, 0.0 } };
    // With the curve ignored, full input gives 1.0 and the anchor 0.5. The offset is added to t,
    // which still holds about 0 from the flat curve.
    applyTriggerModRoute (route, 127, t);
    EXPECT_NEAR (t.pitchOffset, 0.5f, 1.0e-6f);
}

TEST (TriggerModRouting, SourcesComeFromTheLiveValuesOrThePlayhead)
{
    TriggerRouteSources live;
    live.noteBend = 1000;
    live.pressure = 20;
    live.slide = 30;
    live.pitchWheel = 4000;
    live.velocity = 90;
    live.controllers[0] = 5;
    live.controllers[11] = 55;
    live.controllers[127] = 77;

    TriggerPlayheadSources playhead;
    playhead.noteBend = 2000;
    playhead.pressure = 21;
    playhead.slide = 31;
    playhead.velocity = 91;

    struct Case
    {
        int source, cc, global, perCue;
    };

    // Each row gives the source, its controller number, the value expected from the live state and
    // the one expected for a cue. Wheel and controllers have no playhead capture, so both readings
    // agree there. Controller numbers are clamped to 0..127: -3 reads controller 0 and 300 reads
    // controller 127. Sources 0 and 9 read as 0.
    for (const auto& c : { Case { 1, 0, 1000, 2000 }, Case { 2, 0, 20, 21 }, Case { 3, 0, 30, 31 },
                           Case { 4, 0, 4000, 4000 }, Case { 5, 11, 55, 55 }, Case { 5, -3, 5, 5 },
                           Case { 5, 300, 77, 77 }, Case { 6, 0, 90, 91 }, Case { 0, 0, 0, 0 }, Case { 9, 0, 0, 0 } })
    {
        TriggerModRoute r;
        r.source = c.source;
        r.cc = c.cc;
        EXPECT_EQ (liveRouteSource (r, live), c.global) << c.source << " " << c.cc;
        EXPECT_EQ (cueRouteSource (r, playhead, live), c.perCue) << c.source << " " << c.cc;
    }
}

TEST (TriggerModRouting, AControllerTargetListsAtMostEightControllers)
{
    TriggerModRoute r;
    r.source = 2;
    r.target = 4;
    r.targetCc = 20;
    r.outMin = 0.0;
    r.outMax = 200.0; // beyond the controller range: clamped
    r.anchor = 0.25;

    // The array belongs to the caller, and the call moves count on with each entry it adds. A
    // refused call must leave count at 8, as a ninth entry would be written past the end of the
    // array.
    ExtraController list[8] {};
    int count = 0;

    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE (addTriggerRouteController (r, 127, list, count));

    EXPECT_FALSE (addTriggerRouteController (r, 127, list, count));
    EXPECT_EQ (count, 8);
    EXPECT_EQ (list[0].controller, 20);
    EXPECT_EQ (list[0].value, 127);
    // The rest value is what the anchor maps to: 0.25 × 200 = 50. The value itself would be 200
    // and is held at 127.
    EXPECT_EQ (list[0].rest, 50);
    EXPECT_FALSE (list[0].absolute);

    // The list is empty again, so this refusal comes from the target not being a controller and
    // not from a lack of room.
    r.target = 1;
    count = 0;
    EXPECT_FALSE (addTriggerRouteController (r, 127, list, count));
}

//==============================================================================
namespace
{
// Overrides pitch with the pressure number itself (0..127 onto 0..127), so a result shows which
// pressure was read. Binding 0 acts on the global targets, 1 on the slot playing boundCue and 2 on
// each running slot.
TriggerModRoute pressureToPitch (int binding, int boundCue = -1)
{
    TriggerModRoute r;
    r.source = 2;
    r.target = 1;
    r.override = true;
    r.outMin = 0.0;
    r.outMax = 127.0;
    r.binding = binding;
    r.boundCue = boundCue;
    return r;
}
} // namespace

TEST (TriggerModRouteStage, BindingsChooseTheTargetsTheyMove)
{
    NoteEngine::BlockSettings engine;
    TriggerRouteSources live;
    live.pressure = 100;
    std::array<TriggerRouteSlot, 8> slots {};

    // Three slots play the same cue with captured pressures 10, 40 and 60, all different from the
    // live 100, so each result can be traced to its source.
    for (int i : { 1, 4, 6 })
    {
        slots[(size_t) i].active = true;
        slots[(size_t) i].cueIndex = 3;
        slots[(size_t) i].sources.pressure = 10 * i;
    }

    // A bound route moves only the first slot that plays its cue; one bound to a cue no slot plays does nothing.
    std::vector<TriggerModRoute> routes { pressureToPitch (1, 3), pressureToPitch (1, 7) };
    evaluateTriggerModRoutes (engine, &routes, true, true, live, slots);
    EXPECT_TRUE (engine.perCueRoutes);
    // A bound route reads the live pressure, 100, and not the 10 that slot 1 captured.
    EXPECT_FLOAT_EQ (engine.cueRoutes[1].pitchOffset, 100.0f);
    EXPECT_FLOAT_EQ (engine.cueRoutes[4].pitchOffset, 0.0f);
    EXPECT_FLOAT_EQ (engine.globalRoutes.pitchOffset, 0.0f);

    // A following route gives each running slot its own capture.
    routes = { pressureToPitch (2) };
    evaluateTriggerModRoutes (engine, &routes, true, true, live, slots);
    EXPECT_FLOAT_EQ (engine.cueRoutes[1].pitchOffset, 10.0f);
    EXPECT_FLOAT_EQ (engine.cueRoutes[4].pitchOffset, 40.0f);
    EXPECT_FLOAT_EQ (engine.cueRoutes[6].pitchOffset, 60.0f);
    EXPECT_FLOAT_EQ (engine.cueRoutes[0].pitchOffset, 0.0f);

    // Disabled routes and routes without a source or target are skipped.
    auto off = pressureToPitch (0);
    off.enabled = false;
    auto noSource = pressureToPitch (0);
    noSource.source = 0;
    routes = { off, noSource };
    evaluateTriggerModRoutes (engine, &routes, true, false, live, slots);
    EXPECT_FLOAT_EQ (engine.globalRoutes.pitchOffset, 0.0f);
    // The flag was true after the two earlier evaluations, so it has to be worked out anew on each
    // call.
    EXPECT_FALSE (engine.perCueRoutes);
}

TEST (TriggerModRouteStage, ANinthControllerRouteStillMovesItsOtherTargetsAndLeavingResetsEverything)
{
    NoteEngine::BlockSettings engine;
    TriggerRouteSources live;
    live.pressure = 127;
    std::array<TriggerRouteSlot, 8> slots {};
    slots[0].active = true;
    slots[0].cueIndex = 0;

    std::vector<TriggerModRoute> routes;

    // The nine routes ask for controllers 20 to 28. The list holds eight, so entry 7 is controller
    // 27 and the route for 28 finds no room.
    for (int i = 0; i < 9; ++i)
    {
        auto r = pressureToPitch (0);
        r.target = 4;
        r.targetCc = 20 + i;
        routes.push_back (r);
    }

    // These two come after the refused route on purpose: a full controller list must not end the
    // walk over the remaining routes.
    routes.push_back (pressureToPitch (0));
    routes.push_back (pressureToPitch (1, 0));
    evaluateTriggerModRoutes (engine, &routes, true, false, live, slots);
    EXPECT_EQ (engine.numExtraControllers, 8);
    EXPECT_EQ (engine.extraControllers[7].controller, 27);
    EXPECT_FLOAT_EQ (engine.globalRoutes.pitchOffset, 127.0f);
    EXPECT_FLOAT_EQ (engine.cueRoutes[0].pitchOffset, 127.0f);

    // Not latched (or not in TRIGGER mode): every route input is neutral again.
    evaluateTriggerModRoutes (engine, &routes, false, true, live, slots);
    EXPECT_EQ (engine.numExtraControllers, 0);
    EXPECT_FLOAT_EQ (engine.globalRoutes.pitchOffset, 0.0f);
    EXPECT_FLOAT_EQ (engine.cueRoutes[0].pitchOffset, 0.0f);
    EXPECT_FALSE (engine.perCueRoutes);
}
