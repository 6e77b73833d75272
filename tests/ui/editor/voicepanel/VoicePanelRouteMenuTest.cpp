/*
 * Drives the voice panel's routes page: what a row's menu offers and changes, which MIDI messages
 * a sweep or a sent value produces, how routes sharing a destination are settled, and how rows are
 * added, removed, pressed, scrolled and painted. Each panel is opened from a list of route numbers
 * in the editor's voicePanelState, one per row, while a route's on flag, target, scope and
 * direction live in the processor's tracker. Row indexes and route numbers (0 to 10) must be kept
 * apart: applyRouteMenuResult takes the row, then the route, then the chosen item's id.
 */
#include "engine/voice/VoiceRoutes.h"
#include "engine/voice/VoiceTracker.h"
#include "processor/plugin/midi/MidiIo.h"
#include "processor/plugin/voice/VoiceInput.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/editor/voicepanel/VoiceCommands.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
struct VoiceRouteMenu : editortest::EditorFixture
{
    // Opens a panel on the routes page with one row for each route number in slots. The list goes
    // into the editor's state first because the panel takes its rows from there. The caller owns
    // the panel.
    std::unique_ptr<VoiceSettingsComponent> open (std::vector<int> slots)
    {
        editor->getVoice().voicePanelState.routeSlots = std::move (slots);
        auto made = std::make_unique<VoiceSettingsComponent> (*editor);
        made->setSize (480, 850);
        made->setTab (VoiceSettingsComponent::routesTab);
        return made;
    }

    VoiceTracker& tracker() { return processor.getVoiceInput().getTracker(); }

    /** Every message the panel queued in the processor's timed ring, as "ch:cc:value" or "ch:p:value". */
    std::vector<juce::String> sent()
    {
        std::vector<juce::String> out;
        std::vector<ShortMidi> items;
        // Draining empties the ring, so each call returns only what was queued since the last one.
        // Tests also call sent() just to clear it.
        processor.getMidiIo().getLiveRings().drainTimed (0, [&items] (const ShortMidi& m) { items.push_back (m); });

        for (const auto& item : items)
        {
            const juce::MidiMessage m (item.bytes, item.size);
            const juce::String channel (m.getChannel());

            // Messages that are neither a controller nor channel pressure are left out, so an
            // empty result says nothing about notes.
            if (m.isController())
                out.push_back (channel + ":" + juce::String (m.getControllerNumber()) + ":"
                               + juce::String (m.getControllerValue()));
            else if (m.isChannelPressure())
                out.push_back (channel + ":p:" + juce::String (m.getChannelPressureValue()));
        }

        return out;
    }

    /** A menu's items (sub-menus walked) as "id text" with "[x]" when ticked and "(off)" when disabled. */
    static std::vector<juce::String> itemsOf (const juce::PopupMenu& menu)
    {
        std::vector<juce::String> out;

        // The true makes the iterator enter sub-menus, so their items come out in the order they
        // are shown.
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        {
            const auto& item = it.getItem();

            // Headings, separators and the titles of sub-menus cannot be chosen, so they are
            // dropped and only entries with an id of their own remain.
            if (item.isSeparator || item.subMenu != nullptr || item.itemID == 0)
                continue;

            out.push_back (juce::String (item.itemID) + " " + item.text + (item.isTicked ? " [x]" : "")
                           + (item.isEnabled ? "" : " (off)"));
        }

        return out;
    }

    static std::vector<juce::String> subMenusOf (const juce::PopupMenu& menu)
    {
        std::vector<juce::String> out;

        // Not recursive: only the titles at the menu's own level are gathered, in menu order.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().subMenu != nullptr)
                out.push_back (it.getItem().text);

        return out;
    }

    // Clears the on flag of routes 0 to 10, so that only the routes a test switches on itself can
    // conflict or show a value. The panel's toggles are not touched.
    void switchAllRoutesOff()
    {
        for (int r = 0; r < 11; ++r)
            voiceroutes::route (tracker(), r).on.store (false);
    }
};
} // namespace

TEST_F (VoiceRouteMenu, TheSweepIsATriangleOfSeventyTwoTicksUpAndDown)
{
    const auto panel = open ({ 5 });
    auto& rows = panel->routeSlots();
    voiceroutes::route (tracker(), 5).target.store (11);
    tracker().routeCcScope[5].store (3); // the voice channel only: one message a tick
    sent();
    rows.applyRouteMenuResult (0, 5, 1);
    ASSERT_EQ (rows.getSweepingRoute(), 5);

    std::vector<int> values;

    // 80 ticks run past the 72 of one full triangle, so the table can check that tick 73 begins
    // again like tick 1.
    for (int tick = 1; tick <= 80; ++tick)
    {
        rows.stepRouteSweep();
        const auto out = sent();
        ASSERT_EQ (out.size(), 1u) << "tick " << tick;
        // A message reads channel:controller:value, so the value is what follows the last colon.
        values.push_back (out.front().fromLastOccurrenceOf (":", false, false).getIntValue());
    }

    // tick -> value: up by 127/36 a tick to the top at 36, down to 0 at 72, then up again
    const std::pair<int, int> table[] { { 1, 4 },    { 2, 7 },   { 9, 32 },  { 27, 95 }, { 35, 123 }, { 36, 127 },
                                        { 37, 123 }, { 45, 95 }, { 63, 32 }, { 71, 4 },  { 72, 0 },   { 73, 4 } };

    // Tick 9 gives 9 * 127 / 36 = 31.75, rounded to 32. Tick 63 lies 9 ticks before the end of the
    // triangle and gives the same.
    for (const auto& [tick, value] : table)
        EXPECT_EQ (values[(size_t) tick - 1], value) << "tick " << tick;

    // The table only samples the curve; this loop and the next check that it neither stalls nor
    // turns back between those points.
    for (int tick = 2; tick <= 36; ++tick)
        EXPECT_GT (values[(size_t) tick - 1], values[(size_t) tick - 2]) << "rises to tick " << tick;

    for (int tick = 37; tick <= 72; ++tick)
        EXPECT_LT (values[(size_t) tick - 1], values[(size_t) tick - 2]) << "falls to tick " << tick;

    // The phase covers 0 to 2 for one way up and down, at 1/36 a tick, and wraps: the 80/36 = 2.22
    // reached after 80 ticks has become about 0.22.
    EXPECT_LT (rows.getSweepPhase(), 2.0f);

    // The same item stops it
    EXPECT_EQ (itemsOf (rows.makeRouteMenu (0)).front(), "1 Stop sweeping (MIDI Learn) [x]");
    rows.applyRouteMenuResult (0, 5, 1);
    EXPECT_EQ (rows.getSweepingRoute(), -1);
    rows.stepRouteSweep();
    EXPECT_TRUE (sent().empty());
}

TEST_F (VoiceRouteMenu, ASentValueGoesToTheChannelsOfTheRoutesScope)
{
    const auto panel = open ({ 0, 1 });
    auto& rows = panel->routeSlots();

    struct Case
    {
        int target, scope;
        float value;
        std::vector<juce::String> expected;
    };

    // Scopes 0 and 1 both mean channels 1 and 16, 2 is channel 1 alone and 3 is channel 16 alone.
    // A value is scaled by 127 and rounded: 0.5 gives 63.5 and so 64, 0.25 gives 31.75 and so 32.
    // Target -1 is channel pressure, which goes to channel 16 whatever the scope, as CC74 does.
    const Case cases[] {
        { 21, 0, 1.0f, { "1:21:127", "16:21:127" } }, // never chosen: both
        { 21, 1, 0.5f, { "1:21:64", "16:21:64" } }, // both channels
        { 21, 2, 0.5f, { "1:21:64" } }, // global channel 1
        { 21, 3, 0.5f, { "16:21:64" } }, // the per-note channel
        { 74, 2, 0.25f, { "16:74:32" } }, // the slide goes on the voice channel whatever the scope
        { -1, 2, 0.5f, { "16:p:64" } },
        { -1, 0, 0.02f, { "16:p:10" } }, // pressure never below 10
        { -1, 0, 0.0f, { "16:p:10" } },
        { 2, 0, 2.0f, { "1:2:127", "16:2:127" } }, // clamped to the range
    };

    // Clears what opening the panel may have queued, so that the first case sees only its own
    // messages.
    sent();

    for (const auto& c : cases)
    {
        voiceroutes::route (tracker(), 1).target.store (c.target);
        tracker().routeCcScope[1].store (c.scope);
        rows.sendRouteValue (1, c.value);
        EXPECT_EQ (sent(), c.expected) << "target " << c.target << " scope " << c.scope << " value " << c.value;
    }

    // Route numbers end at 10, so 11 names no route, and NaN has no place in the controller range
    // that clamping could find.
    rows.sendRouteValue (11, 0.5f);
    rows.sendRouteValue (1, std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE (sent().empty()) << "no route, no value: nothing";

    // The scope chosen from the row menu is the one the sweep uses
    voiceroutes::route (tracker(), 1).target.store (16);
    // Items 21 to 23 stand for scopes 1 to 3, so 22 stores 2 and the sweep is sent on channel 1
    // alone. Its first step is 127 / 36 = 3.5, rounded to 4.
    rows.applyRouteMenuResult (1, 1, 22);
    EXPECT_EQ (tracker().routeCcScope[1].load(), 2);
    rows.applyRouteMenuResult (1, 1, 1);
    rows.stepRouteSweep();
    EXPECT_EQ (sent(), (std::vector<juce::String> { "1:16:4" }));

    // A swept pressure never drops below 10 (the menu offers no sweep for it, the Learn button still may)
    voiceroutes::route (tracker(), 0).target.store (-1);
    // Starting route 0 replaces the sweep of route 1: the next step sends a single message, the
    // pressure, whose 4 is raised to 10.
    rows.learn (0);
    EXPECT_EQ (rows.getSweepingRoute(), 0);
    rows.stepRouteSweep();
    EXPECT_EQ (sent(), (std::vector<juce::String> { "16:p:10" }));
}

TEST_F (VoiceRouteMenu, TwoRoutesOnOneDestinationLeaveOneOnWithOneToast)
{
    struct Case
    {
        int first, second, firstTarget, secondTarget, selected;
        int turnedOff; // -1 none
        juce::String toast;
    };

    const juce::String tail =
        ". Two routes on one destination interleave into noise - pick a different CC for one of them.";
    // The selected route keeps the destination when it is one of the two. Otherwise the lower
    // route number stays, as in the third case, where route 0 is selected and 2 keeps CC5 over 9.
    // The last case has two different targets and so no conflict.
    const Case cases[] {
        { 0, 4, -1, -1, 0, 4, "NOISE turned off|LOUD already sends Pressure (Z)" + tail },
        { 0, 4, -1, -1, 4, 0, "LOUD turned off|NOISE already sends Pressure (Z)" + tail },
        { 2, 9, 5, 5, 0, 9, "CLIP turned off|JAW already sends CC5" + tail },
        { 1, 10, 74, 74, 10, 1, "OPEN turned off|PUNCH already sends Slide CC74 (Y)" + tail },
        { 3, 6, 75, 76, 3, -1, {} },
    };

    for (const auto& c : cases)
    {
        toasts.clear();
        const auto panel = open ({ c.first, c.second });
        switchAllRoutesOff();
        voiceroutes::route (tracker(), c.first).target.store (c.firstTarget);
        voiceroutes::route (tracker(), c.second).target.store (c.secondTarget);
        voiceroutes::route (tracker(), c.first).on.store (true);
        voiceroutes::route (tracker(), c.second).on.store (true);
        // The toggles are set without notification, so no listener reacts to them.
        // resolveRouteConflicts, called by hand below, has to bring the loser's toggle back in
        // line with its route.
        panel->routes().routeToggle (c.first).setToggleState (true, juce::dontSendNotification);
        panel->routes().routeToggle (c.second).setToggleState (true, juce::dontSendNotification);
        panel->routes().selectRoute (c.selected);

        panel->routeSlots().resolveRouteConflicts();
        // The second call finds nothing left to settle and must not raise another toast.
        panel->routeSlots().resolveRouteConflicts();

        for (const int r : { c.first, c.second })
        {
            EXPECT_EQ (voiceroutes::route (tracker(), r).on.load(), r != c.turnedOff) << c.toast << " route " << r;
            EXPECT_EQ (panel->routes().routeToggle (r).getToggleState(), r != c.turnedOff) << "route " << r;
        }

        if (c.turnedOff < 0)
            EXPECT_TRUE (toasts.isEmpty());
        else
            EXPECT_EQ (toasts, juce::StringArray (c.toast)) << "one toast for one conflict";
    }

    // A destination outside the box's items shows as CC76 there while the toast names it by number
    const auto panel = open ({ 2 });
    voiceroutes::route (tracker(), 2).target.store (5);
    VoicePanelRoutesTab::fillRouteTargetBox (panel->routes().routeTargetBox (2), 5);
    EXPECT_EQ (panel->routes().routeTargetBox (2).getText(), "CC76");
    EXPECT_EQ (VoicePanelRouteSlots::routeDestinationName (5), "CC5");

    // Three routes on one destination: the first keeps it, a toast for each of the others
    toasts.clear();
    switchAllRoutesOff();

    // This panel has a row for route 2 only, so these three show that conflicts are settled among
    // the routes themselves and not just among the visible rows.
    for (const int r : { 5, 6, 7 })
    {
        voiceroutes::route (tracker(), r).target.store (3);
        voiceroutes::route (tracker(), r).on.store (true);
    }

    // With a route selected that is outside the conflict, route order decides: 5 stays on, and 6
    // and 7 bring one toast each.
    panel->routes().selectRoute (2);
    panel->routeSlots().resolveRouteConflicts();
    EXPECT_TRUE (voiceroutes::route (tracker(), 5).on.load());
    EXPECT_FALSE (voiceroutes::route (tracker(), 6).on.load());
    EXPECT_FALSE (voiceroutes::route (tracker(), 7).on.load());
    EXPECT_EQ (toasts.size(), 2);
}

TEST_F (VoiceRouteMenu, TheRowMenuOffersWhatTheRoutesDestinationAllows)
{
    const auto panel = open ({ 4, 0, 7 });
    auto& rows = panel->routeSlots();
    voiceroutes::route (tracker(), 4).target.store (2);
    voiceroutes::route (tracker(), 0).target.store (-1);
    voiceroutes::route (tracker(), 7).target.store (10);
    // Each setting from here on puts one tick into the list expected below: 500 ms ticks item 33,
    // scope 0 counts as both channels and ticks 21, noise mode 1 ticks 41, and a spacing of 8 ms
    // is 1000 / 8 = 125 a second, item 13.
    tracker().routeReleaseMs[4].store (500);
    tracker().routeCcScope[4].store (0);
    tracker().noiseMode.store (1);
    editor->getVoice().voicePanelState.routeSpacingMs[4] = 8;

    // The argument is a row index: rows 0, 1 and 2 hold routes 4, 0 and 7, which are NOISE, LOUD
    // and RESO.
    const auto noise = rows.makeRouteMenu (0);
    EXPECT_EQ (subMenusOf (noise), (std::vector<juce::String> { "Print detail (this route)", "Noise reading",
                                                                "When the note ends", "CC channel (this route)" }));
    EXPECT_EQ (itemsOf (noise),
               (std::vector<juce::String> {
                   "1 MIDI Learn - sweep this CC", "10 Same as all", "11 Smooth shapes  33 x/sec",
                   "12 Normal singing  67 x/sec", "13 Hard attacks  125 x/sec [x]", "14 Everything  250 x/sec",
                   "40 Balance - proportion of turbulence (default)", "41 Amount - scaled by how loud it is [x]",
                   "30 Hold last value", "31 Drop now", "32 Hold 250 ms, then drop", "33 Hold 500 ms, then drop [x]",
                   "34 Hold 1 s, then drop", "35 Hold 2 s, then drop", "21 Both channels [x]", "22 Global (ch1)",
                   "23 Per-note channel", "2 Flip direction", "3 Remove this route" }));

    // Pressure: not learnable, no controller channels, no noise reading
    const auto loud = rows.makeRouteMenu (1);
    EXPECT_EQ (itemsOf (loud).front(), "1 MIDI Learn - sweep this CC (off)");
    EXPECT_EQ (subMenusOf (loud), (std::vector<juce::String> { "Print detail (this route)", "When the note ends" }));

    // Pan is no learnable controller but keeps its channels
    const auto reso = rows.makeRouteMenu (2);
    EXPECT_EQ (itemsOf (reso).front(), "1 MIDI Learn - sweep this CC (off)");
    EXPECT_EQ (subMenusOf (reso).back(), "CC channel (this route)");

    EXPECT_EQ (rows.makeRouteMenu (3).getNumItems(), 0) << "beyond the rows: no menu";
    EXPECT_EQ (rows.makeRouteMenu (-1).getNumItems(), 0);
    // A menu opens asynchronously, so the message loop gets 20 ms in which one could appear.
    // dismissAllActiveMenus returns false when there was none to close.
    rows.showRouteMenu (3);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());

    // Pressure, pan and the slide are ruled out. The values in the next loop cover both ends of
    // the controller range, 0 and 127, and the direct neighbours 11 and 75.
    for (const int d : { -1, 10, 74 })
        EXPECT_FALSE (VoicePanelRouteSlots::isLearnableRoute (d)) << d;

    for (const int d : { 0, 1, 2, 11, 75, 127 })
        EXPECT_TRUE (VoicePanelRouteSlots::isLearnableRoute (d)) << d;
}

TEST_F (VoiceRouteMenu, EachMenuChoiceChangesItsOneSetting)
{
    const auto panel = open ({ 4, 6 });
    auto& rows = panel->routeSlots();

    struct Case
    {
        int id;
        std::function<int()> read;
        int expected;
    };

    // The cases run in order on the same route, and some build on the one before: the first flip
    // turns the inversion on, the second turns it off again. Dropping at once is stored as 1
    // because 0 already means hold. noiseMode is a single setting rather than one per route, so
    // items 40 and 41 change it even from route 6's row.
    const Case cases[] {
        { 2, [this] { return (int) tracker().routeInvert[6].load(); }, 1 },
        { 2, [this] { return (int) tracker().routeInvert[6].load(); }, 0 },
        { 31, [this] { return tracker().routeReleaseMs[6].load(); }, 1 },
        { 35, [this] { return tracker().routeReleaseMs[6].load(); }, 2000 },
        { 30, [this] { return tracker().routeReleaseMs[6].load(); }, 0 },
        { 23, [this] { return tracker().routeCcScope[6].load(); }, 3 },
        { 21, [this] { return tracker().routeCcScope[6].load(); }, 1 },
        { 41, [this] { return tracker().noiseMode.load(); }, 1 },
        { 40, [this] { return tracker().noiseMode.load(); }, 0 },
        { 14, [this] { return editor->getVoice().voicePanelState.routeSpacingMs[6]; }, 4 },
        { 11, [this] { return editor->getVoice().voicePanelState.routeSpacingMs[6]; }, 30 },
    };

    for (const auto& c : cases)
    {
        // Row 1 holds route 6, so row and route agree here as they do for a menu that is still up
        // to date.
        rows.applyRouteMenuResult (1, 6, c.id);
        EXPECT_EQ (c.read(), c.expected) << "id " << c.id;
    }

    // One number per route, in route order. Position 6 holds the 30 ms of the last case, which
    // replaced the 4 ms of the one before; the routes left at 0 had no choice made for them.
    EXPECT_EQ (processor.getVoiceInput().getVoiceRouteSpacing(), "0,0,0,0,0,0,30,0,0,0,0")
        << "a print detail choice rewrites the saved spacings";
    // The box numbers its entries differently from the menu: menu item 11 is id 2 here.
    EXPECT_EQ (rows.routePrintRateBoxes[1].getSelectedId(), 2) << "the row's rate box follows";

    // Flipping touches nothing but the route's direction
    rows.flipRouteDirection (4);
    EXPECT_TRUE (tracker().routeInvert[4].load());
    EXPECT_FALSE (tracker().routeInvert[6].load());
    EXPECT_EQ (editor->getVoice().voicePanelState.routeSlots, (std::vector<int> { 4, 6 }));

    // 0 is the result JUCE reports for a popup menu that was closed without a choice.
    rows.applyRouteMenuResult (1, 6, 0);
    EXPECT_EQ (editor->getVoice().voicePanelState.routeSlots, (std::vector<int> { 4, 6 })) << "dismissed: nothing";
}

TEST_F (VoiceRouteMenu, RowsAreAddedAndRemovedOneAtATimeAndTheSavedRowsFollow)
{
    const auto panel = open ({ 4 });
    auto& rows = panel->routeSlots();
    // A reference to the editor's own list, so the checks below see each change without fetching
    // it again.
    auto& slots = editor->getVoice().voicePanelState.routeSlots;

    rows.addRoute (6);
    // The list the panel works on and the text the processor saves are separate, so both are
    // checked after each change.
    EXPECT_EQ (slots, (std::vector<int> { 4, 6 }));
    EXPECT_EQ (processor.getVoiceInput().getVoiceRouteSlots(), "4,6");

    // Removing row 0 switches NOISE off and keeps GROWL
    voiceroutes::route (tracker(), 4).on.store (true);
    rows.applyRouteMenuResult (0, 4, 1); // sweeping NOISE
    // Item 3 removes the row together with what hangs on its route: the on flag, the toggle, the
    // sweep and the saved slot. The selection moves to the row that is left.
    rows.applyRouteMenuResult (0, 4, 3);
    EXPECT_EQ (slots, (std::vector<int> { 6 }));
    EXPECT_FALSE (voiceroutes::route (tracker(), 4).on.load());
    EXPECT_FALSE (panel->routes().routeToggle (4).getToggleState());
    EXPECT_TRUE (voiceroutes::route (tracker(), 6).on.load());
    EXPECT_EQ (processor.getVoiceInput().getVoiceRouteSlots(), "6")
        << "the removed row does not come back with the project";
    EXPECT_EQ (rows.getSweepingRoute(), -1) << "a removed route stops sweeping";
    EXPECT_EQ (panel->routes().getSelectedRoute(), 6);
    EXPECT_EQ (rows.getNumRows(), 1);

    // A stale row (the rows changed while the menu was open) switches its route off but erases no other row
    voiceroutes::route (tracker(), 9).on.store (true);
    // Row 0 now holds route 6 while the menu was made for 9, and row 5 does not exist. A row may
    // be erased only if it still holds the route the menu was opened for.
    rows.applyRouteMenuResult (0, 9, 3);
    rows.applyRouteMenuResult (5, 9, 3);
    EXPECT_FALSE (voiceroutes::route (tracker(), 9).on.load());
    EXPECT_EQ (slots, (std::vector<int> { 6 }));

    rows.removeRoute (0);
    EXPECT_TRUE (slots.empty());
    EXPECT_FALSE (panel->getGeometry().routesHint.isEmpty()) << "no rows: the hint";
    EXPECT_FALSE (panel->routeCurvePads[6].isVisible());
}

TEST_F (VoiceRouteMenu, PressesOnARowSelectFlipAndOpenTheMenu)
{
    // Bounds are indexed by row but curve pads by route number: row 1 goes with pad 4, while row 2
    // happens to hold route 2.
    const auto panel = open ({ 0, 4, 2 });
    auto& rows = panel->routeSlots();
    const auto& geometry = panel->getGeometry();
    panel->routes().selectRoute (0);
    EXPECT_TRUE (panel->routeCurvePads[0].isVisible());
    EXPECT_FALSE (panel->routeCurvePads[4].isVisible());

    // The body of the row (left of its controls) selects its route, and its curve is the one shown
    const auto row = geometry.routeRowBounds[1];
    ASSERT_FALSE (row.isEmpty());
    EXPECT_TRUE (rows.pressRouteRow ({ row.getX() + 2, row.getCentreY() }));
    EXPECT_EQ (panel->routes().getSelectedRoute(), 4);
    EXPECT_TRUE (panel->routeCurvePads[4].isVisible());
    EXPECT_FALSE (panel->routeCurvePads[0].isVisible());

    EXPECT_TRUE (rows.isSelectedRouteShown());
    EXPECT_FALSE (rows.isSelectedRouteVowelAxis());
    panel->routes().selectRoute (7);
    EXPECT_FALSE (rows.isSelectedRouteShown()) << "RESO has no row";
    panel->routes().selectRoute (2);
    // JAW counts as a vowel axis; NOISE, checked above, does not.
    EXPECT_TRUE (rows.isSelectedRouteVowelAxis());
    panel->routes().selectRoute (4);

    // A press on the arrow flips the route at once, without going through the menu.
    EXPECT_TRUE (rows.pressRouteRow (geometry.routeFlipBounds[2].getCentre()));
    EXPECT_TRUE (tracker().routeInvert[2].load());
    EXPECT_FALSE (rows.pressRouteRow ({ 1, 1 })) << "outside the rows";

    EXPECT_TRUE (rows.pressRouteRow (geometry.routeGripBounds[0].getCentre()));
    // The menu's window is a desktop component that JUCE names "menu", which is how it is found.
    // It opens asynchronously, so the loop below polls for it up to 100 times 20 ms, about 2 s.
    const auto menuShown = []
    {
        auto& desktop = juce::Desktop::getInstance();

        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (desktop.getComponent (i)->getName() == "menu")
                return true;

        return false;
    };

    // A loaded machine may take a while to put the menu's window up
    for (int i = 0; i < 100 && ! menuShown(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    // The result is true only if a menu was up, and closing it keeps its window from staying open
    // over the rest of the test.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "the grip opened the row menu";

    // Leaving the page hides the route editor's curve
    panel->setTab (VoiceSettingsComponent::outTab);
    EXPECT_FALSE (panel->routeCurvePads[4].isVisible());
}

TEST_F (VoiceRouteMenu, SevenRowsScrollUnderASixRowViewport)
{
    for (const float scale : { 1.0f, 2.0f })
    {
        // The scale is set before the panel is opened and sized, so the whole layout is worked out
        // at that scale.
        getAppSettings().scale().setUiScalePercent (juce::roundToInt (scale * 100.0f));
        const auto panel = open ({ 0, 1, 2, 3, 4, 5, 6 });
        panel->setSize (juce::roundToInt (480 * scale), juce::roundToInt (900 * scale));
        const auto& geometry = panel->getGeometry();
        // At 100 % a row takes 26 px, 24 for itself and 2 for the gap. Seven rows need 182 px and
        // the list shows 156, which leaves exactly one pitch to scroll; at 200 % all of these
        // double.
        const int pitch = juce::roundToInt (26 * scale);

        EXPECT_EQ (geometry.routeListBounds.getHeight(), 6 * pitch) << scale;
        EXPECT_EQ (geometry.routeScrollMax, pitch) << scale;
        // Rows are told apart by their bounds: one that is out of view gets an empty rectangle,
        // and so does its toggle.
        EXPECT_FALSE (geometry.routeRowBounds[5].isEmpty());
        EXPECT_TRUE (geometry.routeRowBounds[6].isEmpty()) << "the seventh row is under the edge";
        EXPECT_TRUE (panel->routes().routeToggle (6).getBounds().isEmpty());

        // Inside a row: toggle, source, destination, arrow, meter, and the grip at the right
        const auto row = geometry.routeRowBounds[0];
        EXPECT_EQ (row.getHeight(), juce::roundToInt (24 * scale));
        // routeToggle takes a route number and the bounds arrays a row index. One number serves
        // for both here because row n holds route n.
        EXPECT_LT (panel->routes().routeToggle (0).getRight(), panel->routeSlots().routeSourceBoxes[0].getX() + 1);
        EXPECT_LT (panel->routeSlots().routeSourceBoxes[0].getRight(), panel->routes().routeTargetBox (0).getX());
        EXPECT_LT (panel->routes().routeTargetBox (0).getRight(), geometry.routeFlipBounds[0].getX());
        EXPECT_LT (geometry.routeFlipBounds[0].getRight(), geometry.routeMeterBounds[0].getX());
        EXPECT_LT (geometry.routeMeterBounds[0].getRight(), geometry.routeGripBounds[0].getX());
        EXPECT_EQ (geometry.routeGripBounds[0].getRight(), row.getRight() - juce::roundToInt (4 * scale));
        EXPECT_TRUE (panel->routeSlots().routeLearnButtons[0].getBounds().isEmpty()) << "learning is in the menu";
        EXPECT_TRUE (panel->routeSlots().routePrintRateBoxes[0].getBounds().isEmpty());
        EXPECT_TRUE (panel->routeSlots().allPrintRateBox.getBounds().isEmpty());

        // At 100 % this asks for 29 px. The offset has to end on 26, since a row cut in half could
        // not be laid out as either shown or hidden.
        panel->routeSlots().setRouteScroll (pitch + 3);
        panel->resized();
        EXPECT_EQ (panel->routeSlots().getRouteScroll(), pitch) << "a whole row";
        EXPECT_TRUE (geometry.routeRowBounds[0].isEmpty());
        EXPECT_FALSE (geometry.routeRowBounds[6].isEmpty());
        // The last row ends above the list's bottom by the 2 px gap that belongs to its pitch.
        EXPECT_EQ (geometry.routeRowBounds[6].getBottom(),
                   geometry.routeListBounds.getBottom() - juce::roundToInt (2 * scale));
    }

    // The app settings outlive the panels, so the scale is put back before the checks below, which
    // count in pixels at 100 %.
    getAppSettings().scale().setUiScalePercent (100);
    {
        // A wheel notch over the list scrolls it by one row, and no further than the last row
        const auto panel = open ({ 0, 1, 2, 3, 4, 5, 6 });
        auto& rows = panel->routeSlots();
        const auto inList = panel->getGeometry().routeListBounds.getCentre();
        EXPECT_FALSE (rows.scrollRouteList ({ 1, 1 }, -1.0f)) << "outside the list";
        EXPECT_TRUE (rows.scrollRouteList (inList, -1.0f));
        EXPECT_EQ (rows.getRouteScroll(), 26);
        // No resized() is called here, unlike after setRouteScroll above: the wheel has to lay the
        // rows out again by itself.
        EXPECT_FALSE (panel->getGeometry().routeRowBounds[6].isEmpty());
        // At the end of the list the wheel is still taken: the result is true though the offset
        // stays at 26.
        EXPECT_TRUE (rows.scrollRouteList (inList, -1.0f));
        EXPECT_EQ (rows.getRouteScroll(), 26);
        // Half a notch the other way still moves a whole row, back to 0.
        EXPECT_TRUE (rows.scrollRouteList (inList, 0.5f));
        EXPECT_EQ (rows.getRouteScroll(), 0);
        EXPECT_FALSE (panel->getGeometry().routeRowBounds[0].isEmpty());
    }

    const auto panel = open ({ 0, 1, 2, 3, 4, 5 });
    EXPECT_EQ (panel->getGeometry().routeScrollMax, 0) << "six rows fit";
    EXPECT_FALSE (panel->routeSlots().scrollRouteList (panel->getGeometry().routeListBounds.getCentre(), -1.0f))
        << "six rows: the wheel goes to the parent";
}

TEST_F (VoiceRouteMenu, TheRowsArePaintedWithTheirColourArrowMeterAndSweep)
{
    const auto panel = open ({ 0, 4, 2 });
    auto& rows = panel->routeSlots();
    switchAllRoutesOff();
    // The three rows each show another state: LOUD is on and selected, NOISE is off and flipped,
    // and JAW sweeps.
    voiceroutes::route (tracker(), 0).on.store (true);
    voiceroutes::route (tracker(), 2).target.store (76);
    tracker().routeInvert[4].store (true);
    panel->routes().selectRoute (0);
    rows.applyRouteMenuResult (2, 2, 1); // JAW sweeps (and is selected)
    panel->routes().selectRoute (0);

    // LOUD's live input settles at 0.8 over a held note
    VoiceRouteEngine::Inputs in;
    in.blendUnit = 0.8f;
    const PitchTracker::Frame frame;

    // The reading approaches its input gradually, so 400 held frames give it time to settle. The
    // assert below ends the test if it has not, because the meter checks further down count on
    // 0.8.
    for (int i = 0; i < 400; ++i)
        tracker().getRoutes().runHeld (frame, in, {});

    ASSERT_NEAR (tracker().getRoutes().getRouteInput (0), 0.8f, 0.01f);
    panel->resized();

    juce::Image picture (juce::Image::ARGB, panel->getWidth(), panel->getHeight(), true);
    {
        // The inner scope ends the Graphics before any pixel is read from the picture.
        juce::Graphics g (picture);
        panel->paintEntireComponent (g, false);
    }

    // The picture is written only when the variable names a folder, so that the rows can be looked
    // at by eye. The checks do not depend on it.
    if (const auto folder = juce::SystemStats::getEnvironmentVariable ("VELMORA_TEST_PICTURES", {});
        folder.isNotEmpty())
    {
        juce::FileOutputStream out (juce::File (folder).getChildFile ("voice-route-rows.png"));
        // A FileOutputStream opens an existing file at its end. Without going back to the start
        // and truncating, a new picture would be added after the old one.
        out.setPosition (0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream (picture, out);
    }

    const auto& geometry = panel->getGeometry();
    // Compares each colour channel on its own against the tolerance, because painted edges and
    // text blend with what lies under them.
    const auto near = [] (juce::Colour a, juce::Colour b, int tolerance)
    {
        return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
               && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
    };
    const auto brightest = [&picture] (juce::Rectangle<int> area)
    {
        float best = 0.0f;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                best = std::max (best, picture.getPixelAt (x, y).getBrightness());

        return best;
    };

    // Strips: the selected LOUD row's is its green at full strength, NOISE's a dim yellow
    const auto row0 = geometry.routeRowBounds[0], row1 = geometry.routeRowBounds[1], row2 = geometry.routeRowBounds[2];
    // Three pixels in from the row's left edge lies within its colour strip.
    const auto strip0 = picture.getPixelAt (row0.getX() + 3, row0.getCentreY());
    const auto strip1 = picture.getPixelAt (row1.getX() + 3, row1.getCentreY());
    EXPECT_TRUE (near (strip0, VoicePanelRouteSlots::routeColour (0), 24)) << strip0.toDisplayString (false);
    EXPECT_LT (strip1.getBrightness(), VoicePanelRouteSlots::routeColour (4).getBrightness() * 0.6f);
    EXPECT_GT (strip1.getRed(), strip1.getBlue() + 20) << "still yellow";

    // The sweeping row: an amber outline and the word where its meter is, no meter
    const auto outline = picture.getPixelAt (row2.getCentreX(), row2.getY());
    EXPECT_TRUE (near (outline, juce::Colour (0xffeab308), 40)) << outline.toDisplayString (false);
    int amber = 0;
    // The word is looked for in the meter's columns but 2 px inside the row's top and bottom, so
    // that the outline, which is amber too, is not counted.
    const auto word = geometry.routeMeterBounds[2].withY (row2.getY() + 2).withHeight (row2.getHeight() - 4);

    for (int y = word.getY(); y < word.getBottom(); ++y)
        for (int x = word.getX(); x < word.getRight(); ++x)
            amber += near (picture.getPixelAt (x, y), juce::Colour (0xffeab308), 60) ? 1 : 0;

    EXPECT_GT (amber, 20) << "SWEEP is written there";

    // Arrows: LOUD's points right, NOISE's (flipped) left and in its colour
    const auto headArea = [] (juce::Rectangle<int> flip, bool left)
    { return (left ? flip.withWidth (6) : flip.withTrimmedLeft (flip.getWidth() - 6)).withSizeKeepingCentre (6, 8); };
    // The head is looked for in a box of 6 by 8 px at each end of the arrow's area. The end where
    // it sits must have more bright pixels than the other, with a margin of 2.
    const auto flip0 = geometry.routeFlipBounds[0], flip1 = geometry.routeFlipBounds[1];
    const auto ink = [&picture] (juce::Rectangle<int> area)
    {
        int n = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += picture.getPixelAt (x, y).getBrightness() > 0.35f ? 1 : 0;

        return n;
    };
    EXPECT_GT (ink (headArea (flip0, false)), ink (headArea (flip0, true)) + 2) << "LOUD's head at the right";
    EXPECT_GT (ink (headArea (flip1, true)), ink (headArea (flip1, false)) + 2) << "NOISE's head at the left";
    const auto shaft1 = picture.getPixelAt (flip1.getCentreX(), flip1.getCentreY());
    EXPECT_GT (shaft1.getRed(), shaft1.getBlue() + 40) << "a flipped arrow takes its route's colour";

    // LOUD's meter: the output bar over about 80 % of the well's lower half, bright; NOISE's off meter is dim
    const auto meter0 = geometry.routeMeterBounds[0];
    // The two samples below must fall on either side of the bar's end at 80 %. At a width of 8
    // they lie at 4 and 7 with the end at 6.4; a narrower meter would bring them too close to it.
    ASSERT_GE (meter0.getWidth(), 8);
    const int lowerY = meter0.getBottom() - 3;
    const auto lit = picture.getPixelAt (meter0.getX() + juce::roundToInt (meter0.getWidth() * 0.5f), lowerY);
    const auto unlit = picture.getPixelAt (meter0.getX() + juce::roundToInt (meter0.getWidth() * 0.93f), lowerY);
    EXPECT_TRUE (near (lit, VoicePanelRouteSlots::routeColour (0), 30)) << lit.toDisplayString (false);
    EXPECT_LT (unlit.getBrightness(), 0.45f) << unlit.toDisplayString (false);
    // Two pixels are cut from each side so that the meter's edge is not taken for a value.
    EXPECT_LT (brightest (geometry.routeMeterBounds[1].reduced (2)), 0.5f) << "NOISE is off and has no value";

    // The grip's three dots
    const auto grip = geometry.routeGripBounds[0];
    EXPECT_GT (picture.getPixelAt (grip.getCentreX(), grip.getCentreY()).getBrightness(), 0.5f);

    // Without rows the page says how to start
    rows.removeRoute (0);
    // The rows move up after each removal, so index 0 is removed three times.
    rows.removeRoute (0);
    rows.removeRoute (0);
    juce::Image empty (juce::Image::ARGB, panel->getWidth(), panel->getHeight(), true);
    {
        juce::Graphics g (empty);
        panel->paintEntireComponent (g, false);
    }
    if (const auto folder = juce::SystemStats::getEnvironmentVariable ("VELMORA_TEST_PICTURES", {});
        folder.isNotEmpty())
    {
        juce::FileOutputStream out (juce::File (folder).getChildFile ("voice-route-hint.png"));
        out.setPosition (0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream (empty, out);
    }

    const auto hint = panel->getGeometry().routesHint;
    ASSERT_FALSE (hint.isEmpty());
    int text = 0;

    // Only the left third is searched, since a text that was centred in a wide hint could leave it
    // empty.
    for (int y = hint.getY(); y < hint.getBottom(); ++y)
        for (int x = hint.getX(); x < hint.getX() + hint.getWidth() / 3; ++x)
            text += empty.getPixelAt (x, y).getBrightness() > 0.25f ? 1 : 0;

    EXPECT_GT (text, 20) << "the hint starts at the left";
}

TEST_F (VoiceRouteMenu, TheListFadesAtTheEdgeWhereRowsWaitOutOfView)
{
    const auto panel = open ({ 0, 1, 2, 3, 4, 5, 6 });
    auto& rows = panel->routeSlots();
    const auto list = panel->getGeometry().routeListBounds;
    ASSERT_GT (panel->getGeometry().routeScrollMax, 0);

    // The fades alone over white: the edge row's darkness at the list's top and bottom edges
    const auto edges = [&]
    {
        juce::Image image (juce::Image::ARGB, panel->getWidth(), panel->getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        // paintOverChildren is called on its own, without the panel's background and rows, so
        // whatever darkens the white is a fade.
        panel->paintOverChildren (g);
        const int x = list.getCentreX();
        return std::pair { image.getPixelAt (x, list.getY()).getBrightness(),
                           image.getPixelAt (x, list.getBottom() - 1).getBrightness() };
    };

    // At offset 0 the seventh row waits below, so only the bottom is shaded. At the largest offset
    // the first row waits above, so only the top is.
    const struct
    {
        int scroll;
        bool topShaded, bottomShaded;
    } cases[] = { { 0, false, true }, { panel->getGeometry().routeScrollMax, true, false } };

    for (const auto& c : cases)
    {
        rows.setRouteScroll (c.scroll);
        panel->resized();
        const auto [top, bottom] = edges();
        // On white, an unshaded edge stays near 1, so a brightness under 0.2 can only come from a
        // fade at close to its full strength.
        EXPECT_EQ (top < 0.2f, c.topShaded) << "scroll " << c.scroll << " top " << top;
        EXPECT_EQ (bottom < 0.2f, c.bottomShaded) << "scroll " << c.scroll << " bottom " << bottom;
    }

    // Six rows fit: no fade at either edge; another page: none either
    const auto six = open ({ 0, 1, 2, 3, 4, 5 });
    juce::Image image (juce::Image::ARGB, six->getWidth(), six->getHeight(), true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        six->paintOverChildren (g);
    }
    // Only the bottom edge is sampled here, the one that is shaded at offset 0 when a seventh row
    // exists.
    const auto sixList = six->getGeometry().routeListBounds;
    EXPECT_GT (image.getPixelAt (sixList.getCentreX(), sixList.getBottom() - 1).getBrightness(), 0.9f);

    // Offset 0 is where the routes page shades its bottom edge, so a bright bottom on the input
    // page shows that the fade depends on the page as well as on the offset.
    rows.setRouteScroll (0);
    panel->setTab (VoiceSettingsComponent::inputTab);
    const auto [top, bottom] = edges();
    EXPECT_GT (bottom, 0.9f);
    EXPECT_GT (top, 0.9f);
}
