/*
 * Checks how note-lane names, lane colours and the choice between values and percent are looked
 * up, changed through menu results and shown in a popup menu. The table tests call free functions
 * directly. The fixture tests mostly send item ids through handleLaneUnitsResult and read the
 * outcome back from the host stub, the app settings or currentUnitsState. Names live in the host,
 * while colours and the show-values flag live in app-wide settings, so the fixture resets those
 * itself.
 */
#include "ui/roll/lanes/LaneNames.h"

#include "engine/settings/ThemeManager.h"
#include "processor/plugin/sides/RollHost.h"
#include "support/PianoRollTestSupport.h"
#include "ui/widgets/ConfirmDialog.h"

#include <array>

using namespace velmora::ui;

using namespace LaneNames;

namespace
{
/** A processor link that keeps the note-lane names as the processor does. */
struct NamingHost : velmora::processor::CombinedRollHost
{
    bool isTransportRunning() const override { return false; }
    double getLastHostBeat() const override { return -1.0; }
    int getHostTimeSignaturePacked() const override { return 0; }
    bool pushPreviewMidi (std::uint8_t, std::uint8_t, std::uint8_t) override { return false; }
    bool isSingleChannelOutput() const override { return false; }
    int getMpeBendRange() const override { return 48; }
    int getSingleChannelBendRange() const override { return 2; }
    void setPlaybackMode (int) override {}
    bool toggleTimeSignatureFollowsHost() override { return false; }

    // A lane outside 0 to 3 gives an empty string instead of reading past the array, so a CC tab's
    // index 4 can be asked for.
    juce::String getExpressionLaneName (int lane) const override
    {
        return lane >= 0 && lane < 4 ? names[(size_t) lane] : juce::String();
    }

    // Trimming comes before the cut, so leading spaces don't use up any of the 24 characters. An
    // empty name is stored as it is and means the lane has no custom name; a lane outside 0 to 3
    // is ignored.
    void setExpressionLaneName (int lane, const juce::String& name) override
    {
        if (lane >= 0 && lane < 4)
            names[(size_t) lane] = name.trim().substring (0, 24);
    }

    std::array<juce::String, 4> names;
};

class LaneNamesTest : public PianoRollFixture
{
protected:
    // The theme name is the key clearColours writes under, so it has to be read before that call.
    void SetUp() override
    {
        PianoRollFixture::SetUp();
        roll.setRollHost (&host);
        theme = getCurrentThemeName();
        clearColours();
    }

    // Settings outlive a single test, so colours and the flag are put back here. The host is
    // detached because it is a member of this derived class and is destroyed before the base
    // fixture's members; the roll must not keep a pointer to it.
    void TearDown() override
    {
        clearColours();
        getAppSettings().setBool ("exprShowValues", false, false);
        roll.setRollHost (nullptr);
        PianoRollFixture::TearDown();
    }

    void clearColours()
    {
        // Writing 0 to a slot removes its override, which makes laneColour fall back to the
        // default.
        for (int slot = 1; slot <= 6; ++slot)
            getAppSettings().look().setThemeExprColour (theme, slot, 0, false);
    }

    // Takes the same path as a user: the menu result opens the dialog, the typed text goes in as a
    // field and a positive answer confirms it. A failed ASSERT leaves this helper only, so the
    // calling test still runs on.
    void rename (int tab, const juce::String& typed)
    {
        ASSERT_TRUE (handleLaneUnitsResult (roll.getContext(), roll, renameItem, tab, {}));
        auto* dialog = roll.getPanels().getConfirmDialog();
        ASSERT_NE (dialog, nullptr);
        dialog->addTextField (typed, "Name");
        dialog->answer (true);
    }

    NamingHost host;
    juce::String theme;
};
} // namespace

TEST (LaneNamesTables, NamesSlotsAndDefaultColours)
{
    EXPECT_EQ (defaultName (0), "Velocity");
    EXPECT_EQ (defaultName (1), "Pressure");
    EXPECT_EQ (defaultName (2), "Slide");
    EXPECT_EQ (defaultName (3), "Pan");
    EXPECT_TRUE (defaultName (4).isEmpty());

    // Slots don't follow tab order: velocity is tab 0 but slot 5, while tabs 1 to 3 use slots 2 to
    // 4.
    EXPECT_EQ (colourSlotOfTab (0), 5);
    EXPECT_EQ (colourSlotOfTab (1), 2);
    EXPECT_EQ (colourSlotOfTab (2), 3);
    EXPECT_EQ (colourSlotOfTab (3), 4);
    EXPECT_EQ (colourSlotOfTab (4), 4); // a CC lane tab tests the pan lane

    const std::pair<int, juce::uint32> colours[] = {
        { 1, 0xff5f7dff }, { 2, 0xffffc93c }, { 3, 0xff3ff0a0 }, { 4, 0xff5fe0ff }, { 5, 0xffff4d3a }, { 6, 0 },
    };

    for (const auto& [slot, argb] : colours)
        EXPECT_EQ (defaultColour (slot), argb) << slot;

    EXPECT_EQ (renameMessage (1),
               "A name for this lane in this scrivet - what it drives (\"Bow\", \"Cutoff\"). It stays "
               "pressure in exports.");
}

// The comparison with the default name is case-sensitive. On lane 1 "Pressure" becomes empty,
// meaning no custom name, while "pressure" differs and is kept. Blank input trims down to empty as
// well.
TEST (LaneNamesTables, NameToStore)
{
    EXPECT_EQ (nameToStore (1, "pressure"), "pressure");
    EXPECT_EQ (nameToStore (1, "Pressure"), "");
    EXPECT_EQ (nameToStore (1, "   "), "");
    EXPECT_EQ (nameToStore (1, "  Bow "), "Bow");
}

TEST_F (LaneNamesTest, RenameStoresOrClearsTheCustomName)
{
    EXPECT_EQ (displayName (1, &host), "Pressure");

    rename (1, "pressure");
    EXPECT_EQ (host.names[1], "pressure");
    EXPECT_EQ (displayName (1, &host), "pressure");
    EXPECT_TRUE (currentUnitsState (1, &host).hasCustomName);

    // Typing the default name exactly clears the stored name, so the lane goes back to its default
    // without the reset item.
    rename (1, "Pressure");
    EXPECT_TRUE (host.names[1].isEmpty());

    // The cut from 30 to 24 characters is made by NamingHost.
    rename (2, juce::String::repeatedString ("x", 30));
    EXPECT_EQ (host.names[2].length(), 24);

    EXPECT_TRUE (handleLaneUnitsResult (roll.getContext(), roll, resetNameItem, 2, {}));
    EXPECT_TRUE (host.names[2].isEmpty());
    // A null host is accepted and gives the default name.
    EXPECT_EQ (displayName (2, nullptr), "Slide");
}

TEST_F (LaneNamesTest, CcLaneTabIgnoresNamesAndColours)
{
    // Tab 4 maps to the pan slot, so pan gets a name and a colour first; a change leaking from the
    // CC tab would show up in them.
    host.names[3] = "Wide";
    getAppSettings().look().setThemeExprColour (theme, panSlot, 0xff112233, false);

    // True means the id was recognised as one of this section's items, not that anything changed.
    for (const int id : { renameItem, resetNameItem, colourItem, resetColourItem, bendColourItem })
        EXPECT_TRUE (handleLaneUnitsResult (roll.getContext(), roll, id, 4, {}));

    EXPECT_EQ (roll.getPanels().getConfirmDialog(), nullptr);
    EXPECT_EQ (host.names[3], "Wide");
    EXPECT_EQ (getAppSettings().look().getThemeExprColour (theme, panSlot), 0xff112233u);

    // On a CC tab the state reads the pan lane, but the names and colours items show disabled: they do nothing there
    const auto state = currentUnitsState (4, &host);
    EXPECT_TRUE (state.hasCustomName);
    EXPECT_TRUE (state.hasColourOverride);
    EXPECT_FALSE (state.noteLane);
    EXPECT_TRUE (currentUnitsState (3, &host).noteLane);
    juce::PopupMenu onCcTab;
    appendLaneUnitsItems (onCcTab, state);

    // Passing true makes the iterator enter sub-menus too. The id range runs from the rename item
    // to the bend colour reset, which covers the names and colours items.
    for (juce::PopupMenu::MenuItemIterator it (onCcTab, true); it.next();)
        if (const auto id = it.getItem().itemID; id >= renameItem && id <= resetBendColourItem)
            EXPECT_FALSE (it.getItem().isEnabled) << id;

    // False tells the caller that the id was not handled here.
    EXPECT_FALSE (handleLaneUnitsResult (roll.getContext(), roll, typeHintItem, 0, {}));
    EXPECT_FALSE (handleLaneUnitsResult (roll.getContext(), roll, 1, 0, {}));
    EXPECT_FALSE (handleLaneUnitsResult (roll.getContext(), roll, 9010, 0, {}));
}

// The units choice is one setting shared by the tabs: it is switched on from CC tab 4 and seen in
// the state of tab 0.
TEST_F (LaneNamesTest, ShowValuesSettingFollowsTheMenu)
{
    EXPECT_TRUE (handleLaneUnitsResult (roll.getContext(), roll, showValuesItem, 4, {}));
    EXPECT_TRUE (getAppSettings().getBool ("exprShowValues"));
    EXPECT_TRUE (currentUnitsState (0, &host).showValues);
    EXPECT_TRUE (handleLaneUnitsResult (roll.getContext(), roll, showPercentItem, 0, {}));
    EXPECT_FALSE (getAppSettings().getBool ("exprShowValues"));
}

TEST_F (LaneNamesTest, ColoursPerThemeResolveAndReset)
{
    for (int tab = 0; tab < 4; ++tab)
        EXPECT_EQ (laneColour (colourSlotOfTab (tab)).getARGB(), defaultColour (colourSlotOfTab (tab)));

    // A translucent pick is stored opaque; the roll's hook hands it to every painter
    setThemeLaneColour (velocitySlot, 0x40123456, false);
    EXPECT_EQ (getAppSettings().look().getThemeExprColour (theme, velocitySlot), 0xff123456u);
    EXPECT_EQ (laneColour (velocitySlot).getARGB(), 0xff123456u);
    // Tab 0 reads slot 5 and tab 1 reads slot 2, so an override shows on its own tab alone.
    EXPECT_TRUE (currentUnitsState (0, &host).hasColourOverride);
    EXPECT_FALSE (currentUnitsState (1, &host).hasColourOverride);

    // Another theme has none of it
    EXPECT_EQ (getAppSettings().look().getThemeExprColour (theme + " other", velocitySlot), 0u);

    // The bend colour isn't tied to the tab: its override is reported for tab 2 here and reset
    // through tab 1 below.
    setThemeLaneColour (pitchBendSlot, 0xff00ff00, false);
    EXPECT_TRUE (currentUnitsState (2, &host).hasBendColourOverride);

    EXPECT_TRUE (handleLaneUnitsResult (roll.getContext(), roll, resetColourItem, 0, {}));
    EXPECT_EQ (laneColour (velocitySlot).getARGB(), defaultColour (velocitySlot));
    EXPECT_TRUE (handleLaneUnitsResult (roll.getContext(), roll, resetBendColourItem, 1, {}));
    EXPECT_EQ (getAppSettings().look().getThemeExprColour (theme, pitchBendSlot), 0u);

    // Picking transparent black removes the override
    setThemeLaneColour (slideSlot, 0xff010203, false);
    // Zero is not turned into opaque black, unlike the translucent pick above, which kept its RGB
    // and gained full alpha.
    setThemeLaneColour (slideSlot, 0, false);
    EXPECT_EQ (getAppSettings().look().getThemeExprColour (theme, slideSlot), 0u);
}

TEST_F (LaneNamesTest, UnitsSectionItems)
{
    UnitsState state;
    state.showValues = true;
    state.hasColourOverride = true;

    juce::PopupMenu menu;
    appendLaneUnitsItems (menu, state);

    // Entries with id 0, such as separators and headers, can't be chosen and are left out of the
    // map.
    std::map<int, std::pair<bool, bool>> items; // id -> (enabled, ticked)
    juce::StringArray subTitles;

    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (const auto& item = it.getItem(); item.itemID != 0)
            items[item.itemID] = { item.isEnabled, item.isTicked };

    // Indexing a map adds a missing id as (false, false), so the count is checked first to prove
    // that the percent item exists.
    EXPECT_EQ (items.count (showPercentItem), 1u);
    EXPECT_FALSE (items[showPercentItem].second);
    EXPECT_TRUE (items[showValuesItem].second);
    EXPECT_FALSE (items[typeHintItem].first);
    EXPECT_FALSE (items[resetNameItem].first);
    EXPECT_TRUE (items[resetColourItem].first);
    // Without a bend override this item is left out entirely, whereas the name reset stays in the
    // menu but disabled.
    EXPECT_EQ (items.count (resetBendColourItem), 0u);

    state.hasBendColourOverride = true;
    // Appending adds to whatever the menu already holds, so the changed state gets a fresh menu.
    juce::PopupMenu withBend;
    appendLaneUnitsItems (withBend, state);
    bool found = false;

    for (juce::PopupMenu::MenuItemIterator it (withBend, true); it.next();)
        found = found || it.getItem().itemID == resetBendColourItem;

    EXPECT_TRUE (found);
}
