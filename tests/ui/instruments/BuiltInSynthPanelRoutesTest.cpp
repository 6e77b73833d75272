/*
 * Checks modulation routes from the gesture or menu choice that makes them to the engine's route
 * list, the rings and pads that draw them, the sound and the saved state. Menu choices go through
 * synthmod::handleRouteMenuResult, either called directly with an id or through the panel's
 * replaceable menu hook, so no popup has to open. Sources and targets appear as plain indices, for
 * example 4 for Velocity, 5 for Pressure and target 0 for Cutoff. Rings, handles and grips are
 * recorded while painting, so a case that presses on one draws it first. Route indices shift when
 * an earlier route is removed, which is why routes are looked up again after a removal.
 */
#include "ui/instruments/BuiltInSynthModulation.h"
#include "ui/instruments/BuiltInSynthPanel.h"

#include "engine/instruments/synth/BuiltInSynthEngine.h"

#include "support/GuiTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::ui;

namespace
{
// Knob angles are in radians; the scale used here runs from 1.25 pi to 2.75 pi, which is 270
// degrees.
constexpr double pi = juce::MathConstants<double>::pi;

/** Every item of a menu and its submenus: id to text. */
std::map<int, juce::String> routeMenuItems (const juce::PopupMenu& menu)
{
    std::map<int, juce::String> items;

    // The flag makes the iterator descend into submenus. Separators and submenu headings have id 0
    // and are left out. Two items that shared an id would collapse into one entry, the later text
    // winning.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().itemID != 0)
            items[it.getItem().itemID] = it.getItem().text;

    return items;
}

// `p` and `down` are in the component's own coordinates, and their difference is the drag
// distance. The component is both receiver and originator, so no conversion between parents takes
// place. The click count stays 1 even for double-clicks, because the cases call mouseDoubleClick
// themselves.
juce::MouseEvent
    synthRoutesMouse (juce::Component& c, juce::Point<float> p, juce::Point<float> down,
                      juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, down, now, 1, false);
}

// The engine is not prepared for playback here; the cases that render audio do that themselves. As
// a member declared first, it is destroyed after the panel.
struct SynthRoutes : ::testing::Test
{
    BuiltInSynthEngine engine;
    BuiltInSynthPanel panel;

    void SetUp() override
    {
        panel.setSize (960, 756); // one component unit per canvas unit
        panel.setEngine (&engine);
        testsupport::paintComponent (panel);
    }

    // These three do not repaint, so handles and grips keep their last painted positions until a
    // case paints again.
    void press (juce::Point<float> p) { panel.mouseDown (synthRoutesMouse (panel, p, p)); }
    void drag (juce::Point<float> p, juce::Point<float> from) { panel.mouseDrag (synthRoutesMouse (panel, p, from)); }
    void release (juce::Point<float> p, juce::Point<float> from) { panel.mouseUp (synthRoutesMouse (panel, p, from)); }
};
} // namespace

TEST_F (SynthRoutes, AKnobShowsAtMostThreeRingsAndHandles)
{
    // Four routes, from sources 4 to 7, end at target 0: one more than the panel shows.
    for (int source = 4; source <= 7; ++source)
        engine.modulation().addModRoute (source, 0, 0.5, false);

    // A scratch image is enough, since drawModRings also records the handles. It lets the case
    // choose the centre and the value angle itself.
    juce::Image image (juce::Image::ARGB, 960, 756, true);
    juce::Graphics g (image);
    panel.drawModRings (g, { 655.5f, 527.0f }, 1.25 * pi, 0);

    ASSERT_EQ (panel.getDepthHandles().size(), 3u);
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ (panel.getDepthHandles()[(size_t) k].routeIndex, k);
        // Each further ring lies 3.4 units outside the one before: radii 28, 31.4 and 34.8.
        EXPECT_NEAR (panel.getDepthHandles()[(size_t) k].point.getDistanceFrom ({ 655.5f, 527.0f }), 28.0f + 3.4f * k,
                     0.01f);
    }
}

TEST_F (SynthRoutes, RingsSweepTheirShareOfTheScale)
{
    struct Case
    {
        double depth;
        bool bipolar;
        int target;
        double valueAngle, from, to;
    };

    const Case cases[] = {
        { 1.0, false, 6, 1.25 * pi, 1.25 * pi, 1.25 * pi + 0.182 * 1.5 * pi }, // Level: 0.182 of 270 degrees
        { 1.0, false, 0, 1.25 * pi, 1.25 * pi, 2.75 * pi }, // Cutoff: the full scale
        { 1.0, false, 0, 2.0 * pi, 2.0 * pi, 2.75 * pi }, // stops at the end of the scale
        { -0.5, true, 0, 2.0 * pi, 2.0 * pi - 0.75 * pi, 2.75 * pi }, // bipolar -0.5 as +0.5, clamped
    };

    for (const auto& c : cases)
    {
        // A depth is a share of the 1.5 pi sweep, scaled by the target. For the level, 0.182 * 1.5
        // pi is 0.273 pi, so the arc ends at 1.523 pi. Full cutoff depth from 2 pi would reach 3.5
        // pi and is cut at 2.75 pi. The bipolar -0.5 spreads 0.75 pi to either side, exactly
        // filling the scale, and its sign does not swap the ends.
        const auto arc = synthmod::ringArc (c.valueAngle, c.depth, c.bipolar, c.target);
        EXPECT_NEAR (arc.from, c.from, 1e-9) << c.depth << " " << c.target;
        EXPECT_NEAR (arc.to, c.to, 1e-9);
        EXPECT_NEAR (arc.handle, arc.to, 1e-9);
    }
}

TEST_F (SynthRoutes, DraggingAHandleFiftyRightAndFiftyUpAddsSixTenths)
{
    const int route = engine.modulation().addModRoute (5, 0, 0.2, false);
    juce::Image image (juce::Image::ARGB, 960, 756, true);
    juce::Graphics g (image);
    panel.drawModRings (g, { 655.5f, 527.0f }, 1.25 * pi, 0);
    const auto handle = panel.getDepthHandles().at (0).point;

    press (handle);
    drag (handle + juce::Point<float> (50.0f, -50.0f), handle);
    // Distance right and distance up are added: (50 + 50) * 0.006 = 0.6 on top of 0.2. The next
    // drag, 200 right and 50 up, would add 1.5 and is held at 1.
    EXPECT_NEAR (engine.modulation().getModRoutes()[route].depth, 0.8, 1e-6);
    drag (handle + juce::Point<float> (200.0f, -50.0f), handle);
    EXPECT_DOUBLE_EQ (engine.modulation().getModRoutes()[route].depth, 1.0); // clamped
    // The release ends the drag before the double-click. Nothing was painted since the press, so
    // the handle is still recorded where it was first drawn.
    release (handle, handle);

    // A double-click on the handle switches the route to bipolar
    panel.mouseDoubleClick (synthRoutesMouse (panel, handle, handle));
    EXPECT_TRUE (engine.modulation().getModRoutes()[route].bipolar);
}

TEST_F (SynthRoutes, RouteItemsSetDepthBipolarEnabledAndRemove)
{
    struct Case
    {
        int item;
        double depth;
        bool bipolar, enabled;
    };

    const Case cases[] = {
        { synthmod::depth100Item, -1.0, false, true }, { synthmod::depth25Item, -0.25, false, true },
        { synthmod::depth50Item, -0.5, false, true },  { synthmod::invertItem, 0.3, false, true },
        { synthmod::bipolarItem, -0.3, true, true },   { synthmod::enabledItem, -0.3, false, false },
    };

    for (const auto& c : cases)
    {
        // Removing index 0 moves the rest down, so repeating it empties the list.
        while (engine.modulation().getNumModRoutes() > 0)
            engine.modulation().removeModRoute (0);
        // A route placed in front gives the tested one index 1. An id decoded without its route
        // number would then change the wrong route and be noticed.
        engine.modulation().addModRoute (4, 3, 0.5, false);
        const int r = engine.modulation().addModRoute (5, 6, -0.3, false);
        // Ids hold ten numbers per route: "Bipolar" is 1002 for route 0 and 1012 for route 1. The
        // last two arguments are the target and the source that were clicked, -1 for none; the
        // route's own items need neither.
        synthmod::handleRouteMenuResult (engine, synthmod::firstRouteItem + 10 * r + c.item, -1, -1);
        const auto& route = engine.modulation().getModRoutes()[r];
        // The depth items set the size and keep the sign, so -0.3 with "Depth 100%" becomes -1.
        // "Invert" gives 0.3, while "Bipolar" and "Enabled" leave the depth alone.
        EXPECT_NEAR (route.depth, c.depth, 1e-12) << c.item;
        EXPECT_EQ (route.bipolar, c.bipolar) << c.item;
        EXPECT_EQ (route.enabled, c.enabled) << c.item;
    }

    // The last pass of the loop left two routes; removing the first lets the second one take index
    // 0.
    synthmod::handleRouteMenuResult (engine, synthmod::firstRouteItem + synthmod::removeItem, -1, -1);
    ASSERT_EQ (engine.modulation().getNumModRoutes(), 1);
    EXPECT_EQ (engine.modulation().getModRoutes()[0].source, 5); // the later route moved up

    synthmod::handleRouteMenuResult (engine, synthmod::firstRouteItem + 10 * 5 + synthmod::removeItem, -1, -1);
    EXPECT_EQ (engine.modulation().getNumModRoutes(), 1); // a route that no longer exists is ignored

    // A knob supplies the target and the item the source; "Assign to" in the next line works the
    // other way round. New routes go to the end of the list with depth 0.5.
    synthmod::handleRouteMenuResult (engine, synthmod::firstSourceItem + 4, 6, -1); // "Modulate by" > Velocity
    synthmod::handleRouteMenuResult (engine, synthmod::firstTargetItem + 17, -1, 6); // "Assign to" > Voice Pan
    ASSERT_EQ (engine.modulation().getNumModRoutes(), 3);
    EXPECT_EQ (engine.modulation().getModRoutes()[1].target, 6);
    EXPECT_EQ (engine.modulation().getModRoutes()[2].target, 17);
    EXPECT_DOUBLE_EQ (engine.modulation().getModRoutes()[2].depth, 0.5);
}

TEST_F (SynthRoutes, RouteMenuIdsAnswerWhetherTheyChangedAnything)
{
    // A negative, bipolar start makes visible both what the depth items keep and what adding the
    // pair again clears.
    const int r = engine.modulation().addModRoute (5, 0, -0.8, true);
    const int item = synthmod::firstRouteItem + 10 * r;

    EXPECT_TRUE (synthmod::handleRouteMenuResult (engine, item + synthmod::depth25Item, 0, -1));
    EXPECT_DOUBLE_EQ (engine.modulation().getModRoutes()[r].depth, -0.25); // the sign of the old depth stays

    // "Invert depth" twice gives the depth back
    synthmod::handleRouteMenuResult (engine, item + synthmod::invertItem, 0, -1);
    EXPECT_DOUBLE_EQ (engine.modulation().getModRoutes()[r].depth, 0.25);
    synthmod::handleRouteMenuResult (engine, item + synthmod::invertItem, 0, -1);
    EXPECT_DOUBLE_EQ (engine.modulation().getModRoutes()[r].depth, -0.25);

    // Adding the pair again replaces its depth with 0.5 and clears bipolar
    EXPECT_TRUE (synthmod::handleRouteMenuResult (engine, synthmod::firstSourceItem + 5, 0, -1));
    // Source and target together identify a route, so choosing the same pair again reuses its
    // entry instead of appending a second one.
    ASSERT_EQ (engine.modulation().getNumModRoutes(), 1);
    EXPECT_DOUBLE_EQ (engine.modulation().getModRoutes()[r].depth, 0.5);
    EXPECT_FALSE (engine.modulation().getModRoutes()[r].bipolar);

    struct Case
    {
        int result, target, source;
    };

    // Dismissed, a source item with no target held, a target item with no source held, a route past the list, the
    // disabled information line
    const Case nothing[] = { { 0, 0, -1 },
                             { synthmod::firstSourceItem + 4, -1, 4 },
                             { synthmod::firstTargetItem + 3, 3, -1 },
                             { synthmod::firstRouteItem + 10 * 3 + synthmod::removeItem, 0, -1 },
                             { synthmod::infoItem, 0, -1 } };

    // The answer must be false and the list untouched; checking the count as well catches a change
    // that is wrongly reported as none.
    for (const auto& c : nothing)
    {
        EXPECT_FALSE (synthmod::handleRouteMenuResult (engine, c.result, c.target, c.source)) << c.result;
        EXPECT_EQ (engine.modulation().getNumModRoutes(), 1) << c.result;
    }

    // A macro's "Assign to" fills the list to 16 routes; a 17th is refused and reports no change
    for (int t = 1; t < 16; ++t)
        EXPECT_TRUE (synthmod::handleRouteMenuResult (engine, synthmod::firstTargetItem + t, -1, 0)) << t;

    // The route already there plus targets 1 to 15 from Macro 1 make 16, the full list.
    ASSERT_EQ (engine.modulation().getNumModRoutes(), 16);
    EXPECT_FALSE (synthmod::handleRouteMenuResult (engine, synthmod::firstTargetItem + 20, -1, 0));
    EXPECT_EQ (engine.modulation().getNumModRoutes(), 16);

    // Remove takes the route out of the list, its drawn curve with it
    engine.modulation().setModRouteCurve (0, { CurvePoint (0.0, 0.0), CurvePoint (1.0, 0.5) });
    EXPECT_TRUE (synthmod::handleRouteMenuResult (engine, item + synthmod::removeItem, 0, -1));
    EXPECT_EQ (engine.modulation().getNumModRoutes(), 15);
    // Index 0 is now the first macro route. Its empty shape shows that the removed route's curve
    // went with it and did not pass to the route that took its place.
    EXPECT_EQ (engine.modulation().getModRoutes()[0].source, 0);
    EXPECT_TRUE (engine.modulation().getModRouteShape (0).empty());
}

TEST_F (SynthRoutes, MenusListTheirItemsWithTheirIds)
{
    // A negative, bipolar and disabled route makes every part of the entry's label appear.
    engine.modulation().addModRoute (5, 0, -0.5, true);
    engine.modulation().setModRouteEnabled (0, false);

    const auto knob = routeMenuItems (synthmod::buildKnobMenu (engine, 15));
    const std::map<int, juce::String> expectedKnob = {
        { 9000, "Per-voice: MPE pressure / slide / velocity modulate each note" },
        { 1007, "Enabled" },
        { 1002, "Bipolar (swing around knob)" },
        { 1003, "Invert depth" },
        { 1004, "Depth 25%" },
        { 1005, "Depth 50%" },
        { 1006, "Depth 100%" },
        { 1001, "Remove" },
        { 100, "Macro 1" },
        { 101, "Macro 2" },
        { 102, "Macro 3" },
        { 103, "Macro 4" },
        { 104, "Velocity" },
        { 105, "Pressure" },
        { 106, "Slide" },
        { 108, "LFO" },
    };
    // Comparing the whole map also fails on an extra item. Source ids are 100 plus the source, and
    // 107 is absent: this menu does not offer source 7, the filter envelope.
    EXPECT_EQ (knob, expectedKnob);
    // The flag chooses which end is named: the source when seen from a knob, the target with an
    // arrow when seen from a source.
    EXPECT_EQ (synthmod::routeEntryLabel (engine.modulation().getModRoutes()[0], false), "Pressure  (-50%, bi, off)");
    EXPECT_EQ (synthmod::routeEntryLabel (engine.modulation().getModRoutes()[0], true), "-> Cutoff  (-50%, bi, off)");

    // Knob 1 has no modulation target, so one information line is its entire menu.
    EXPECT_EQ (routeMenuItems (synthmod::buildKnobMenu (engine, 1)),
               (std::map<int, juce::String> { { 9000, "Global parameter - one value for all voices" } }));

    // "Assign to": 28 targets, each named from the engine's table (one "Filter Mix", target 7)
    const auto source = routeMenuItems (synthmod::buildSourceMenu (engine, 5));
    juce::StringArray names;
    // Target ids run from 200 to 227. The lookup throws if one is missing, so a gap in the range
    // cannot go unnoticed.
    for (int t = 0; t < 28; ++t)
        names.add (source.at (200 + t));
    EXPECT_EQ (names.joinIntoString (","), "Cutoff,Resonance,Drive,Detune,Blend,Width,Level,Filter Mix,WT Position,"
                                           "WT Position B,Detune B,Level A,Level B,Sub Level,Noise Level,Pan A,Pan B,"
                                           "Voice Pan,Sub Pan,Noise Pan,Blend B,Width B,Pitch A,Pitch B,Shape A,"
                                           "Shape B,Cross A,Cross B");
    // The source's menu also carries the items of the route that starts at it, here "Remove" of
    // route 0.
    EXPECT_EQ (source.count (1001), 1u);
    EXPECT_EQ (synthmod::sourceName (12), "Amp Env");
    EXPECT_EQ (synthmod::sourceName (13), "Pan");
    EXPECT_EQ (synthmod::sourceName (7), "Filter Env");
}

TEST_F (SynthRoutes, DroppingThePressureGripOnCutoffMakesARoute)
{
    const auto cutoff = panel.getKnobCentre (15);
    ASSERT_EQ (panel.getKnobCount(), 24);
    // Grip 1 belongs to the pressure pad and grip 0 to the velocity pad; this order differs from
    // the pads' left-to-right order.
    const auto grip = panel.getSourceGripBounds()[1].getCentre();
    // An empty grip would mean it was not painted, and the press below would miss it.
    ASSERT_GT (panel.getSourceGripBounds()[1].getWidth(), 0.0f);

    press (grip);
    // The drop lies slightly off the knob's centre, since a knob is found by its hit area.
    drag (cutoff + juce::Point<float> (2.0f, 3.0f), grip);
    release (cutoff + juce::Point<float> (2.0f, 3.0f), grip);
    ASSERT_EQ (engine.modulation().getNumModRoutes(), 1);
    EXPECT_EQ (engine.modulation().getModRoutes()[0].source, 5);
    EXPECT_EQ (engine.modulation().getModRoutes()[0].target, 0);
    EXPECT_DOUBLE_EQ (engine.modulation().getModRoutes()[0].depth, 0.5);
    EXPECT_FALSE (engine.modulation().getModRoutes()[0].bipolar);

    // A drop on a knob without a target (OCT, knob 1) changes nothing
    press (grip);
    release (panel.getKnobCentre (1), grip);
    EXPECT_EQ (engine.modulation().getNumModRoutes(), 1);
}

TEST_F (SynthRoutes, ARightClickOpensTheMenuOfWhatIsUnderThePointer)
{
    juce::PopupMenu shown;
    std::function<void (int)> answer;
    // The replaced hook keeps the menu and its callback instead of opening a popup. The test can
    // then read the items and answer at a moment of its choosing.
    panel.showMenu = [&] (juce::PopupMenu menu, std::function<void (int)> done)
    {
        shown = std::move (menu);
        answer = std::move (done);
    };

    // The button is held for the press and no longer set for the release, as with a real click.
    const auto rightClick = [this] (juce::Point<float> p)
    {
        panel.mouseDown (synthRoutesMouse (panel, p, p, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
        panel.mouseUp (synthRoutesMouse (panel, p, p, juce::ModifierKeys()));
    };

    // The pad is found by scanning, so the case does not depend on its coordinates. The first hit
    // is near the pad's top left corner, and 6 units further in is clear of the edge. Both loops
    // stop once the point has left the origin.
    juce::Point<float> pressurePad;

    for (float y = 0.0f; y < 756.0f && pressurePad.isOrigin(); y += 4.0f)
        for (float x = 0.0f; x < 960.0f && pressurePad.isOrigin(); x += 4.0f)
            if (panel.padAt ({ x, y }) == synthmod::pressurePad)
                pressurePad = { x + 6.0f, y + 6.0f };

    ASSERT_FALSE (pressurePad.isOrigin());

    struct Case
    {
        const char* what;
        juce::Point<float> at;
        int item; // picked from the menu that opened
        juce::String itemText;
        int source, target; // the route it makes
    };

    const Case cases[] = {
        { "Pressure grip: Assign to > Resonance", panel.getSourceGripBounds()[1].getCentre(),
          synthmod::firstTargetItem + 1, "Resonance", 5, 1 },
        { "Macro 1 knob: Assign to > Drive", panel.getKnobCentre (19), synthmod::firstTargetItem + 2, "Drive", 0, 2 },
        { "Pressure pad: Assign to > Detune", pressurePad, synthmod::firstTargetItem + 3, "Detune", 5, 3 },
        { "CUTOFF knob: Modulate by > Velocity", panel.getKnobCentre (15), synthmod::firstSourceItem + 4, "Velocity", 4,
          0 },
    };

    for (const auto& c : cases)
    {
        while (engine.modulation().getNumModRoutes() > 0)
            engine.modulation().removeModRoute (0);
        // Clearing the callback proves that this click opened a menu, not the one of the previous
        // case.
        answer = nullptr;
        rightClick (c.at);
        ASSERT_NE (answer, nullptr) << c.what;
        EXPECT_EQ (routeMenuItems (shown)[c.item], c.itemText) << c.what;

        answer (c.item);
        ASSERT_EQ (engine.modulation().getNumModRoutes(), 1) << c.what;
        EXPECT_EQ (engine.modulation().getModRoutes()[0].source, c.source) << c.what;
        EXPECT_EQ (engine.modulation().getModRoutes()[0].target, c.target) << c.what;
        EXPECT_DOUBLE_EQ (engine.modulation().getModRoutes()[0].depth, 0.5) << c.what;
    }

    // The route's depth handle opens that route's own items; "Remove" takes it away
    testsupport::paintComponent (panel);
    ASSERT_EQ (panel.getDepthHandles().size(), 1u);
    rightClick (panel.getDepthHandles()[0].point);
    EXPECT_EQ (routeMenuItems (shown)[synthmod::firstRouteItem + synthmod::removeItem], "Remove");
    answer (synthmod::firstRouteItem + synthmod::removeItem);
    EXPECT_EQ (engine.modulation().getNumModRoutes(), 0);

    // A knob without a target says why it has no routes, and a dismissed menu changes nothing
    rightClick (panel.getKnobCentre (1));
    EXPECT_EQ (routeMenuItems (shown)[synthmod::infoItem], "Global parameter - one value for all voices");
    // 0 is the result of a popup menu that was dismissed without a choice.
    answer (0);
    EXPECT_EQ (engine.modulation().getNumModRoutes(), 0);
}

TEST_F (SynthRoutes, APressOnAPadTakesItsEndHandleOrItsCurve)
{
    struct Case
    {
        float x; // share of the pad's width
        int pad;
        bool end;
    };

    const Case cases[] = { { 0.71f, 0, true }, { 0.70f, 0, false }, { 0.29f, 3, true }, { 0.30f, 3, false } };

    for (const auto& c : cases)
    {
        // Pads are 100 units wide and start 116 apart. For pad 0 the end handle takes the part
        // beyond 0.70, so x 375 hits it and 374 takes the curve. For pad 3 it is on the left,
        // below 0.30: 681 hits it, 682 does not.
        const float padX = 304.0f + 116.0f * (float) c.pad;
        const juce::Point<float> p (padX + 100.0f * c.x, 660.0f);
        press (p);
        EXPECT_EQ (panel.getDragPad(), c.pad) << c.x;
        EXPECT_EQ (panel.isDraggingPadEnd(), c.end) << c.x;
        // Ending the drag here keeps one case's pad from being held when the next press arrives.
        release (p, p);
    }
}

TEST_F (SynthRoutes, PadDragsShapeTheResponses)
{
    // The response is drawn 6 units inside the pad, so the curve's area is 88 by 84 units from
    // (310, 634). Drag positions are measured against this area, not the pad's outline.
    const auto inner = juce::Rectangle<float> (304.0f, 628.0f, 100.0f, 96.0f).reduced (6.0f);

    // End handle at the top: full depth; the curve through (0.5, 0.25) gives exponent 2
    synthmod::applyPadDrag (engine, synthmod::pressurePad, true, inner, { inner.getRight(), inner.getY() });
    EXPECT_DOUBLE_EQ (engine.getSettings().pressureToCutoff, 1.0);
    // Three quarters of the way down is a response of 0.25. Halfway across at full depth, 0.5 to
    // the power 2 gives just that.
    synthmod::applyPadDrag (engine, synthmod::pressurePad, false, inner,
                            { inner.getCentreX(), inner.getY() + 0.75f * inner.getHeight() });
    EXPECT_NEAR (engine.getSettings().pressureCurve, 2.0, 1e-6);

    // With depth 0.02 or less the curve stays
    engine.setPressureToCutoff (0.01);
    // With so little depth the curve is almost flat and its height says nothing useful about the
    // exponent. The drag to the very top must therefore leave the 2 from before.
    synthmod::applyPadDrag (engine, synthmod::pressurePad, false, inner, { inner.getCentreX(), inner.getY() });
    EXPECT_NEAR (engine.getSettings().pressureCurve, 2.0, 1e-6);

    // PAN: top 1, bottom -1 wherever held
    synthmod::applyPadDrag (engine, synthmod::panPad, false, inner, { inner.getX(), inner.getY() - 10.0f });
    // Positions above or below the area are clamped, so 10 units past the top still gives exactly
    // 1.
    EXPECT_DOUBLE_EQ (engine.getSettings().pan, 1.0);
    synthmod::applyPadDrag (engine, synthmod::panPad, true, inner, { inner.getRight(), inner.getBottom() + 5.0f });
    EXPECT_DOUBLE_EQ (engine.getSettings().pan, -1.0);

    // A reset pad answers with a straight line: input and response are equal at 0, 0.5 and 1.
    synthmod::resetPad (engine, synthmod::slidePad);
    EXPECT_DOUBLE_EQ (synthmod::padCurve (engine, synthmod::slidePad, 0.0), 0.0);
    EXPECT_DOUBLE_EQ (synthmod::padCurve (engine, synthmod::slidePad, 1.0), 1.0);
    EXPECT_DOUBLE_EQ (synthmod::padCurve (engine, synthmod::slidePad, 0.5), 0.5);
}

TEST_F (SynthRoutes, TheVelocityPadCountsItsTargets)
{
    // The initial patch maps neither velocity nor pressure to anything
    EXPECT_EQ (synthmod::padTargetText (engine, synthmod::velocityPad), "NOT MAPPED");
    EXPECT_EQ (synthmod::padTargetText (engine, synthmod::pressurePad), "NOT MAPPED");
    EXPECT_EQ (synthmod::padTargetText (engine, synthmod::panPad), "-> VOICE PAN");

    // With the filter off nothing that opens it is heard
    engine.setVelocityToCutoff (1.0);
    engine.setPressureToCutoff (1.0);
    EXPECT_EQ (synthmod::padTargetText (engine, synthmod::velocityPad), "NOT HEARD\nFILTER OFF");
    EXPECT_EQ (synthmod::padTargetText (engine, synthmod::pressurePad), "NOT HEARD\nFILTER OFF");

    engine.setFilterEnabled (true);
    EXPECT_EQ (synthmod::padTargetText (engine, synthmod::velocityPad), "-> CUTOFF");
    EXPECT_EQ (synthmod::padTargetText (engine, synthmod::pressurePad), "-> CUTOFF");
    engine.modulation().addModRoute (4, 6, 0.5, false);
    engine.modulation().addModRoute (4, 1, 0.5, false);
    // The built-in cutoff amount counts beside the two routes, to the level and to the resonance,
    // which makes three.
    EXPECT_EQ (synthmod::padTargetText (engine, synthmod::velocityPad), "-> 3 TARGETS");
    engine.setVelocityToCutoff (0.0);
    // Index 1 is the resonance route. With it off and the cutoff amount at 0, one target is left
    // and is named instead of counted.
    engine.modulation().setModRouteEnabled (1, false);
    EXPECT_EQ (synthmod::padTargetText (engine, synthmod::velocityPad), "-> LEVEL");

    // A route into a section that is off is not counted, and says why when it is all there is
    engine.modulation().setModRouteEnabled (1, true);
    engine.setFilterEnabled (false);
    // The enabled resonance route leads into the filter that was just switched off, so the level
    // alone remains.
    EXPECT_EQ (synthmod::padTargetText (engine, synthmod::velocityPad), "-> LEVEL");
    engine.modulation().addModRoute (5, 12, 0.5, false);
    engine.setPressureToCutoff (0.0);
    // The cutoff amount was set to 0 first, so the route to target 12, the level of oscillator B,
    // is the single one left and gives the reason.
    EXPECT_EQ (synthmod::padTargetText (engine, synthmod::pressurePad), "NOT HEARD\nOSC B OFF");

    // Without a velocity amount the velocity source is a constant
    engine.setVelocityAmount (0.0);
    // The level route is still enabled, but a source that does not vary with velocity cannot be
    // heard through it.
    EXPECT_EQ (synthmod::padTargetText (engine, synthmod::velocityPad), "NOT HEARD\nAMOUNT 0");
}

TEST_F (SynthRoutes, AVelocityDroppedOnTheCutoffIsHeardOnceTheFilterIsOn)
{
    // How bright a note of 8 blocks is: the mean step between neighbouring samples
    const auto brightnessAtVelocity = [this] (int velocity)
    {
        // Preparing the engine before each note gives both measurements the same start, which the
        // exact comparison further down needs.
        engine.prepareToPlay (48000.0, 512);
        juce::AudioBuffer<float> block (2, 512);
        double steps = 0.0;

        for (int b = 0; b < 8; ++b)
        {
            juce::MidiBuffer midi;
            if (b == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) velocity), 0);
            // The note is let go at block 6, so the last two of the eight blocks measure its
            // release as well.
            if (b == 6)
                midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
            block.clear();
            engine.renderBlock (block, midi);

            // Starting at 1 compares samples within one block, giving 511 steps; the mean is
            // therefore taken over 8 * 511.
            for (int i = 1; i < 512; ++i)
                steps += std::abs (block.getSample (0, i) - block.getSample (0, i - 1));
        }

        // Let the note end before the next one
        for (int b = 0; b < 40; ++b)
        {
            // Forty more blocks, about 0.43 s at 48 kHz, are left out of the sum so that one
            // note's tail does not reach the next measurement.
            block.clear();
            engine.renderBlock (block, {});
        }

        return steps / (8.0 * 511.0);
    };

    // The velocity pad's grip dropped on CUTOFF (knob 15) makes a velocity route into a filter that is off
    engine.wavetables().setWaveform (1, 0);
    const auto grip = panel.getSourceGripBounds()[0].getCentre();
    const auto cutoff = panel.getKnobCentre (15);
    press (grip);
    drag (cutoff, grip);
    release (cutoff, grip);
    ASSERT_EQ (engine.modulation().getNumModRoutes(), 1);
    testsupport::paintComponent (panel);
    EXPECT_EQ (synthmod::padTargetText (engine, synthmod::velocityPad), "NOT HEARD\nFILTER OFF");
    // With the filter off the new route has no effect, so velocities 47 and 127 must measure
    // exactly alike, in agreement with the pad's text.
    EXPECT_DOUBLE_EQ (brightnessAtVelocity (47), brightnessAtVelocity (127)) << "the panel says it is not heard";

    // The filter box switches the filter on; then the soft note is darker than the hard one
    const auto box = panel.getFilterToggleBounds().getCentre();
    press (box);
    release (box, box);
    ASSERT_TRUE (engine.getSettings().filterEnabled);
    // A low cutoff leaves room for velocity to open the filter. From a high one both notes would
    // already be bright.
    engine.setFilterCutoff (200.0);
    testsupport::paintComponent (panel);
    EXPECT_EQ (synthmod::padTargetText (engine, synthmod::velocityPad), "-> CUTOFF");
    EXPECT_LT (brightnessAtVelocity (47), 0.8 * brightnessAtVelocity (127));
}

TEST_F (SynthRoutes, ThePadsAndGripsPaintAtOneAndAHalfTimesTheSize)
{
    engine.modulation().addModRoute (5, 0, 0.5, false);
    engine.setFilterEnabled (true);

    for (const float scale : { 1.0f, 1.5f })
    {
        panel.setSize ((int) (960 * scale), (int) (756 * scale));
        const auto image = testsupport::paintComponent (panel);
        // padAt takes canvas units, so the same points must find the same pads at both sizes;
        // pixels read from the image need the scale.
        EXPECT_EQ (panel.padAt ({ 354.0f, 676.0f }), synthmod::pressurePad);
        EXPECT_EQ (panel.padAt ({ 700.0f, 676.0f }), synthmod::velocityPad);
        EXPECT_EQ (panel.getMacroGripBounds()[3], juce::Rectangle<float> (264.0f, 698.0f, 12.0f, 12.0f));

        // Inside the pressure pad, off its curve and crosshair: the pad's fill
        const auto fill = image.getPixelAt ((int) (312.0f * scale), (int) (640.0f * scale));
        EXPECT_EQ (fill, juce::Colour (0xff0a0f1a)) << scale;

        // With no pressure depth the curve lies along the inner floor
        const int curvePixels = [&]
        {
            // Row 718 is the floor of the inner area, 634 + 84. The scan covers 84 pixels at 100 %
            // and 126 at 150 %, and about half of them, over 40 and over 60, must be as bright as
            // the curve.
            int n = 0;
            for (int x = (int) (312 * scale); x < (int) (396 * scale); ++x)
                n += image.getPixelAt (x, (int) (718.0f * scale)).getRed() > 200 ? 1 : 0;
            return n;
        }();
        EXPECT_GT (curvePixels, (int) (40 * scale)) << scale;
    }
}

TEST_F (SynthRoutes, SoundingVoicesGiveOneSourceValueEach)
{
    engine.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    // The two notes are on different channels and the pressure goes to channel 2 alone, one sample
    // after its note, so just one voice may receive it.
    midi.addEvent (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 127), 0);
    midi.addEvent (juce::MidiMessage::noteOn (3, 64, (juce::uint8) 127), 0);
    midi.addEvent (juce::MidiMessage::channelPressureChange (2, 127), 1);
    engine.renderBlock (buffer, midi);

    double values[16] {};
    // Each LFO, both envelopes and the pan give a value a sounding voice, as the voice's modulation reads them
    for (const int source : { 7, 8, 9, 10, 11, 12, 13 })
    {
        // The return value is the number of entries written, one for each sounding voice.
        ASSERT_EQ (engine.modulation().getModSourceValues (source, values), 2) << source;

        for (int v = 0; v < 2; ++v)
            EXPECT_TRUE (values[v] >= 0.0 && values[v] <= 1.0) << source;
    }

    ASSERT_EQ (engine.modulation().getModSourceValues (12, values), 2);
    EXPECT_GT (juce::jmin (values[0], values[1]), 0.0) << "the amplitude envelopes have started";
    ASSERT_EQ (engine.modulation().getModSourceValues (13, values), 2);
    // Pan runs from -1 to 1 but a source from 0 to 1, so the centre reads 0.5.
    EXPECT_NEAR (values[0], 0.5, 1e-6) << "a centred pan";
    EXPECT_EQ (engine.modulation().getModSourceValues (14, values), 2) << "any other source reads 0 a voice";
    EXPECT_EQ (values[0], 0.0);
    ASSERT_EQ (engine.modulation().getModSourceValues (4, values), 2);
    EXPECT_NEAR (values[0], 1.0, 1e-6); // full velocity, amount 1, curve 1
    ASSERT_EQ (engine.modulation().getModSourceValues (5, values), 2);
    // The larger and the smaller value are compared because the order of the voices in the array
    // is not assumed.
    EXPECT_NEAR (juce::jmax (values[0], values[1]), 1.0, 1e-6);
    EXPECT_NEAR (juce::jmin (values[0], values[1]), 0.0, 1e-6);

    engine.setMacroValue (0, 0.25);
    // A macro is one knob for the whole synth, so it yields a single value although two voices
    // sound.
    ASSERT_EQ (engine.modulation().getModSourceValues (0, values), 1);
    EXPECT_DOUBLE_EQ (values[0], 0.25);

    // The pads and a route's ring draw those values as dots: the painted panel changes with the notes
    engine.modulation().addModRoute (5, 0, 0.5, false);
    const auto sounding = testsupport::paintComponent (panel);
    // The 2000 blocks of 256 samples are 512000 samples, more than 10 s, which gives the releases
    // time to end so that the second paint shows no voices.
    engine.allNotesOff();
    for (int b = 0; b < 2000; ++b)
        engine.renderBlock (buffer, {});
    EXPECT_GT (testsupport::differingPixels (sounding, testsupport::paintComponent (panel)), 10);
}

TEST_F (SynthRoutes, TheSavedStateHoldsTheRoutesAsTheMenusLeftThem)
{
    engine.modulation().addModRoute (4, 6, 0.5, false);
    engine.modulation().addModRoute (5, 0, 0.5, false);
    engine.modulation().setModRouteDepth (1, 3.0); // clamped to 1
    // This removes the velocity route, so the pressure route moves to index 0 and is the one that
    // must be saved.
    synthmod::handleRouteMenuResult (engine, synthmod::firstRouteItem + synthmod::removeItem, -1, -1);

    juce::XmlElement root ("STATE");
    engine.writeState (root);
    const auto* routes = root.getChildByName ("BisModRoutes");
    ASSERT_NE (routes, nullptr);
    // One child element for one route: the removed route must leave no trace in the state.
    ASSERT_EQ (routes->getNumChildElements(), 1);
    EXPECT_EQ (routes->getChildElement (0)->getIntAttribute ("s"), 5);
    EXPECT_EQ (routes->getChildElement (0)->getIntAttribute ("t"), 0);
    // The depth is saved as the engine clamped it, 1, not as the 3 that was passed in.
    EXPECT_DOUBLE_EQ (routes->getChildElement (0)->getDoubleAttribute ("d"), 1.0);

    BuiltInSynthEngine reloaded;
    // A second engine starts without these routes, so what it holds afterwards came from the XML.
    ASSERT_TRUE (reloaded.readState (root));
    ASSERT_EQ (reloaded.modulation().getNumModRoutes(), 1);
    EXPECT_EQ (reloaded.modulation().getModRoutes()[0].source, 5);
}

TEST_F (SynthRoutes, AFullTableTakesNoNewPairButStillResetsAnExistingOne)
{
    for (int target = 0; target < 16; ++target)
        engine.modulation().addModRoute (4, target, 0.2, true);

    // Neither 5 to 20 nor 5 to 0 is in the list, which holds source 4 with targets 0 to 15. Both
    // choices are refused and displace nothing.
    synthmod::handleRouteMenuResult (engine, synthmod::firstTargetItem + 20, -1, 5); // "Assign to" a new pair
    synthmod::handleRouteMenuResult (engine, synthmod::firstSourceItem + 5, 0, -1); // "Modulate by" a new pair
    EXPECT_EQ (engine.modulation().getNumModRoutes(), 16);

    // The pair 4 to 3 was added fourth and sits at index 3. It needs no free entry, so it is reset
    // in place from 0.2 and bipolar to 0.5 and one-sided.
    synthmod::handleRouteMenuResult (engine, synthmod::firstSourceItem + 4, 3, -1); // the pair Velocity -> Detune
    EXPECT_EQ (engine.modulation().getNumModRoutes(), 16);
    EXPECT_DOUBLE_EQ (engine.modulation().getModRoutes()[3].depth, 0.5);
    EXPECT_FALSE (engine.modulation().getModRoutes()[3].bipolar);
}
