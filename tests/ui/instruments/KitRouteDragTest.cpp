/*
 * Checks how modulation routes are made and edited on a pad's knobs, without a panel. A source
 * dropped on a target becomes a route in the kit, and the handle and menu calls then change that
 * same route's depth, sign or bipolar flag. A pad, a source and a target together identify a
 * route, so each test looks its result up in the kit by those three. A handle edit runs as press,
 * drags, release, and the release acts on whether a drag came between.
 */
#include "ui/instruments/KitRouteDrag.h"

#include "KitPageTestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::ui;
using velmora::engine::PadRouteSource;
using velmora::engine::PadRouteTarget;

namespace
{
constexpr int vel = (int) PadRouteSource::velocity, press = (int) PadRouteSource::pressure,
              bend = (int) PadRouteSource::bend;

// The reference points into the pad's own route list, so read it before the routes change again.
// The pad must have at least one route.
const velmora::engine::PadRoute& routeOf (const KitPlayer& kit, int pad, int source, int target)
{
    const int index = kit.findPadRoute (pad, source, target);
    EXPECT_GE (index, 0);
    // A failed EXPECT doesn't stop the test, so an index of -1 is raised to 0 before the cast
    // would make it huge.
    return kit.getPad (pad).routes[(size_t) juce::jmax (0, index)];
}
} // namespace

TEST (KitRouteDrag, DroppedSourcesMakeRoutesBendAndPanAreBipolar)
{
    struct Case
    {
        int source;
        PadRouteTarget target;
        bool bipolar;
    };

    // Either the bend source or the pan target is enough to make a route bipolar; velocity on
    // level has neither and stays one-sided.
    for (const auto& c : { Case { bend, PadRouteTarget::tune, true }, Case { vel, PadRouteTarget::pan, true },
                           Case { vel, PadRouteTarget::level, false } })
    {
        KitPlayer kit;
        KitRouteDrag drag;
        drag.beginSourceDrag (c.source);
        EXPECT_FALSE (drag.releaseSourceDrag (kit, 3, true, (int) c.target, "TUNE").isEmpty());
        EXPECT_EQ (drag.getDragSource(), -1);
        const auto& route = routeOf (kit, 3, c.source, (int) c.target);
        EXPECT_FLOAT_EQ (route.depth, 0.5f);
        EXPECT_EQ (route.bipolar, c.bipolar) << c.source << " on " << (int) c.target;
    }
}

TEST (KitRouteDrag, ANinthRouteIsRefusedAndAnExistingPairIsReplaced)
{
    KitPlayer kit;

    for (int target = 0; target < 8; ++target)
        ASSERT_EQ (
            KitRouteDrag::addRouteFromSource (kit, 0, vel, target, "LEVEL").upToFirstOccurrenceOf (" ", false, false),
            "Velocity");

    // Targets 0 to 7 have filled the pad, so a new pair is turned down and the count stays at 8.
    EXPECT_EQ (KitRouteDrag::addRouteFromSource (kit, 0, vel, 8, "SUS"), "This pad has 8 routes already");
    EXPECT_EQ (kit.getPad (0).routes.size(), 8u);

    // An existing pair needs no free place, so it is accepted on a full pad, and its depth of -0.9
    // is overwritten by the starting 0.5.
    kit.setPadRoute (0, vel, 2, -0.9f, false);
    EXPECT_NE (KitRouteDrag::addRouteFromSource (kit, 0, vel, 2, "TUNE"), "This pad has 8 routes already");
    EXPECT_FLOAT_EQ (routeOf (kit, 0, vel, 2).depth, 0.5f);

    // A target of -1 means that the knob has none.
    EXPECT_EQ (KitRouteDrag::addRouteFromSource (kit, 1, vel, -1, "GLIDE"), "That knob can't be modulated");
    EXPECT_TRUE (kit.getPad (1).routes.empty());
}

TEST (KitRouteDrag, ACutoffRouteSwitchesTheFilterOn)
{
    KitPlayer kit;
    ASSERT_FALSE (kit.getPad (5).filterOn);
    // Starts the cutoff high, so the check below sees the route bring it down to 1200 as well as
    // turn the filter on.
    kit.getPad (5).cutoff = 20000.0f;
    const auto status = KitRouteDrag::addRouteFromSource (kit, 5, press, (int) PadRouteTarget::cutoff, "CUTOFF");
    // The arrow goes through CharPointer_UTF8 because juce::String expects plain literals to be
    // ASCII. The knob's name comes back in lower case.
    EXPECT_EQ (status, "Pressure " + juce::String (juce::CharPointer_UTF8 ("\xe2\x86\x92 ")) + "cutoff");
    EXPECT_TRUE (kit.getPad (5).filterOn);
    EXPECT_FLOAT_EQ (kit.getPad (5).cutoff, 1200.0f);
}

TEST (KitRouteDrag, HandlesKeepTheSignOfBipolarRoutesAndClicksToggleBipolar)
{
    KitPlayer kit;
    KitRouteDrag::addRouteFromSource (kit, 0, vel, (int) PadRouteTarget::pan, "PAN"); // bipolar
    kit.setPadRoute (0, vel, (int) PadRouteTarget::pan, -0.2f, true);
    const juce::Point<float> centre (100.0f, 100.0f);

    // Knob value 0.5 sits straight up; pointing straight right is 0.5 + 1/3 of the arc, straight left the same
    // distance below: a bipolar route keeps its magnitude and sign either way.
    KitRouteDrag drag;
    ASSERT_TRUE (drag.pressHandle (kit, 0, 1, vel, (int) PadRouteTarget::pan, { 100.0f, 80.0f }, centre, 0.5f));
    drag.dragHandle (kit, { 140.0f, 100.0f });
    const float right = routeOf (kit, 0, vel, (int) PadRouteTarget::pan).depth;
    drag.dragHandle (kit, { 60.0f, 100.0f });
    const float left = routeOf (kit, 0, vel, (int) PadRouteTarget::pan).depth;
    // The size is the distance from the knob's 0.5 and the sign is that of the old -0.2: 5/6 and
    // 1/6 both lie 1/3 away, so both drags give -1/3.
    EXPECT_NEAR (right, -1.0f / 3.0f, 1.0e-4f);
    EXPECT_NEAR (left, right, 1.0e-4f);
    drag.releaseHandle (kit);
    EXPECT_TRUE (routeOf (kit, 0, vel, (int) PadRouteTarget::pan).bipolar);

    // A click without movement toggles bipolar, except on a bend route.
    ASSERT_TRUE (drag.pressHandle (kit, 0, 1, vel, (int) PadRouteTarget::pan, { 100.0f, 80.0f }, centre, 0.5f));
    drag.releaseHandle (kit);
    EXPECT_FALSE (routeOf (kit, 0, vel, (int) PadRouteTarget::pan).bipolar);

    KitRouteDrag::addRouteFromSource (kit, 0, bend, (int) PadRouteTarget::tune, "TUNE");
    ASSERT_TRUE (drag.pressHandle (kit, 0, 2, bend, (int) PadRouteTarget::tune, { 100.0f, 80.0f }, centre, 0.5f));
    drag.releaseHandle (kit);
    EXPECT_TRUE (routeOf (kit, 0, bend, (int) PadRouteTarget::tune).bipolar);

    // This pad has no pressure route to cutoff, so there is no handle to take hold of.
    EXPECT_FALSE (drag.pressHandle (kit, 0, 3, press, (int) PadRouteTarget::cutoff, {}, centre, 0.5f));
}

TEST (KitRouteDrag, TheRouteMenuInvertsAndRemoves)
{
    KitPlayer kit;
    const int cutoff = (int) PadRouteTarget::cutoff;
    KitRouteDrag::addRouteFromSource (kit, 0, vel, cutoff, "CUTOFF");

    KitRouteDrag::applyRouteMenuChoice (kit, 0, cutoff, "CUTOFF", 100 + 4); // Invert
    EXPECT_FLOAT_EQ (routeOf (kit, 0, vel, cutoff).depth, -0.5f);

    juce::StringArray names;
    std::map<int, bool> enabled;
    const auto menu = KitRouteDrag::buildRouteMenu (kit, 0, cutoff);

    // The walk enters submenus, because a route's own items sit below an entry that carries the
    // route's name and depth.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        if (it.getItem().subMenu != nullptr)
            names.add (it.getItem().text);

        if (it.getItem().itemID != 0)
            enabled[it.getItem().itemID] = it.getItem().isEnabled;
    }

    EXPECT_TRUE (names.contains ("Velocity  -50%"));
    // Item 1 is greyed while the velocity route exists; item 2 can still be picked.
    EXPECT_FALSE (enabled[1]);
    EXPECT_TRUE (enabled[2]);

    KitRouteDrag::applyRouteMenuChoice (kit, 0, cutoff, "CUTOFF", 100 + 3); // 100 %, keeping the sign
    EXPECT_FLOAT_EQ (routeOf (kit, 0, vel, cutoff).depth, -1.0f);
    KitRouteDrag::applyRouteMenuChoice (kit, 0, cutoff, "CUTOFF", 100 + 6);
    EXPECT_EQ (kit.findPadRoute (0, vel, cutoff), -1);
    EXPECT_TRUE (KitRouteDrag::buildRouteMenu (kit, 0, -1).getNumItems() == 0);
}
