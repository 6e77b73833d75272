// The voice panel's menus, item by item, through their own builders and answers: a route row's menu on every
// route, "+ ADD ROUTE" until every route shows, the monitor's and the recording's output switches, and GUARD's
// menu. Each enabled pick changes a setting of the route, the rows, the switches or the tracker, or tells the user.

#include "engine/voice/VoiceRoutes.h"
#include "engine/voice/VoiceTracker.h"
#include "processor/plugin/voice/VoiceInput.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/editor/voicepanel/VoiceCommands.h"
#include "ui/editor/voicepanel/VoicePanelState.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include "support/GuiTestHelpers.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace voicepanelmenuwalktest
{
namespace
{
struct VoicePanelMenuWalk : editortest::EditorFixture
{
    std::unique_ptr<VoiceSettingsComponent> open (VoiceSettingsComponent::Tab tab)
    {
        auto made = std::make_unique<VoiceSettingsComponent> (*editor);
        made->setSize (480, 850);
        made->setTab (tab);
        return made;
    }

    VoiceTracker& tracker() { return processor.getVoiceInput().getTracker(); }
    VoicePanelState& panelState() { return editor->getVoice().voicePanelState; }

    /** What a route row's pick can change: the route's own settings, the shared noise reading, the rows shown
        and the sweep.
    */
    juce::String routeTrace (VoiceSettingsComponent& panel, int route)
    {
        auto& t = tracker();
        juce::StringArray rows;

        for (const int r : panelState().routeSlots)
            rows.add (juce::String (r));

        return juce::StringArray { juce::String ((int) t.routeInvert[(size_t) route].load()),
                                   juce::String (t.routeReleaseMs[(size_t) route].load()),
                                   juce::String (t.routeCcScope[(size_t) route].load()),
                                   juce::String (t.noiseMode.load()),
                                   juce::String (panelState().routeSpacingMs[(size_t) route]),
                                   rows.joinIntoString (","),
                                   juce::String (panel.routeSlots().getSweepingRoute()) }
            .joinIntoString ("|");
    }
};
} // namespace

// Each of the eleven routes on a row of its own: every enabled, unticked item of its menu, in the menu's order
// (so that a choice picked earlier is the only one ticked when the next of its group is picked), changes it
TEST_F (VoicePanelMenuWalk, EveryEnabledItemOfARouteRowsMenuChangesTheRoute)
{
    int walked = 0;
    juce::StringArray silent;

    for (int route = 0; route < VoicePanelRouteSlots::numRows; ++route)
    {
        panelState().routeSlots = { route };
        const auto panel = open (VoiceSettingsComponent::routesTab);
        auto& rows = panel->routeSlots();
        const auto items = testsupport::walkableMenuItems (rows.makeRouteMenu (0));
        ASSERT_FALSE (items.empty()) << route;
        EXPECT_EQ (items.back().second, "Remove this route") << "the row goes last";

        for (const auto& [id, text] : items)
        {
            const auto before = routeTrace (*panel, route);
            rows.applyRouteMenuResult (0, route, id);

            if (routeTrace (*panel, route) == before)
                silent.add ("route " + juce::String (route) + ": " + juce::String (id) + " " + text);

            ++walked;
        }

        EXPECT_TRUE (panelState().routeSlots.empty()) << route << ": removed at last";
        rows.stopSweep();
    }

    ::testing::Test::RecordProperty ("walked", walked);
    EXPECT_GE (walked, 11 * 12);
    EXPECT_TRUE (silent.isEmpty()) << "items that did nothing: " << silent.joinIntoString ("; ");
}

// "+ ADD ROUTE" from no rows: each pick of the first item shown adds that route as a row, switched on, until the
// menu is empty with all eleven shown
TEST_F (VoicePanelMenuWalk, EveryItemOfTheAddRouteMenuAddsItsRoute)
{
    panelState().routeSlots = {};
    const auto panel = open (VoiceSettingsComponent::routesTab);
    auto& rows = panel->routeSlots();
    int walked = 0;

    for (auto items = testsupport::walkableMenuItems (rows.buildAddRouteMenu()); ! items.empty();
         items = testsupport::walkableMenuItems (rows.buildAddRouteMenu()))
    {
        ASSERT_LT (walked, VoicePanelRouteSlots::numRows);
        EXPECT_EQ ((int) items.size(), VoicePanelRouteSlots::numRows - walked);

        // The last item shown first, so that the rows are not merely counted in order
        const auto [id, text] = items.back();
        voiceroutes::route (tracker(), id - 1).on.store (false);
        rows.addRoute (id - 1);
        EXPECT_EQ (panelState().routeSlots.back(), id - 1) << text;
        EXPECT_TRUE (voiceroutes::route (tracker(), id - 1).on.load()) << text;
        ++walked;
    }

    EXPECT_EQ (walked, VoicePanelRouteSlots::numRows);
    EXPECT_EQ (rows.buildAddRouteMenu().getNumItems(), 0);
}

// The monitor's and the recording's switches: every item, ticked or not, flips its own switch and no other
TEST_F (VoicePanelMenuWalk, EveryItemOfTheOutputSwitchMenusFlipsItsSwitch)
{
    const auto panel = open (VoiceSettingsComponent::outTab);
    auto& out = panel->out();
    auto& s = panelState();

    for (const bool monitor : { true, false })
    {
        const auto flags = [&s, monitor]
        {
            return juce::String ((int) (monitor ? s.monNotes : s.recNotes))
                   + juce::String ((int) (monitor ? s.monExpr : s.recExpr))
                   + juce::String ((int) (monitor ? s.monTrigs : s.recTrigs));
        };

        for (const bool on : { true, false }) // every switch first on (ticked), then off (walkable)
        {
            const auto menu = out.buildOutputSwitchMenu (monitor);
            EXPECT_EQ (menu.getNumItems(), 3);
            EXPECT_EQ (testsupport::walkableMenuItems (menu).size(), on ? 0u : 3u) << monitor;

            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            {
                const auto& item = it.getItem();
                const auto before = flags();
                out.toggleOutputSwitch (monitor, item.itemID);
                const auto after = flags();
                EXPECT_EQ (after[item.itemID - 1], on ? '0' : '1') << monitor << " " << item.text;
                EXPECT_EQ (after.replaceSection (item.itemID - 1, 1, ""),
                           before.replaceSection (item.itemID - 1, 1, ""))
                    << monitor << " " << item.text;
            }
        }
    }

    EXPECT_FALSE (s.overdub) << "notes recorded again: the voice prints them";
}

// GUARD's one item arms the tracker's probe and says what it listens for; the probe's answer then sets the guard
TEST_F (VoicePanelMenuWalk, TheGuardMenusItemListensAndSaysSo)
{
    const auto panel = open (VoiceSettingsComponent::trigTab);
    auto& sounds = panel->trigSounds();
    const auto items = testsupport::walkableMenuItems (sounds.buildGuardMenu());
    ASSERT_EQ (items.size(), 1u);
    EXPECT_EQ (items[0].second, "Set from your two fastest hits...");

    toasts.clear();
    EXPECT_FALSE (sounds.isGuardLearnArmed());
    sounds.handleGuardMenuResult (items[0].first);
    EXPECT_TRUE (sounds.isGuardLearnArmed());
    EXPECT_FLOAT_EQ (tracker().getTriggers().getMeasuredInterval(), -1.0f) << "waiting for two hits";
    EXPECT_EQ (toasts, juce::StringArray { "GUARD: play it|Hit this pad TWICE, as fast as you would ever play." });

    sounds.applyGuardInterval (-2.0f);
    EXPECT_FALSE (sounds.isGuardLearnArmed());
    EXPECT_EQ (toasts[1], "GUARD unchanged|Didn't hear two hits - right-click the knob to retry.");

    toasts.clear();
    sounds.handleGuardMenuResult (0);
    EXPECT_FALSE (sounds.isGuardLearnArmed()) << "dismissed: nothing";
    EXPECT_TRUE (toasts.isEmpty());
}

} // namespace voicepanelmenuwalktest
