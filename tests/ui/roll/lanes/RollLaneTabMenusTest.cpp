/*
 * Checks the menus on the lane tabs in two halves: what a built menu contains, and what a chosen
 * item does. Menus are built as plain data and searched by item id, and the ids are then handed
 * straight to the result handlers, so no popup has to open. The handlers work on the roll's
 * context, and their effect is read from the lane store, the expression panel, the host and the
 * menu state. A rise in the lane version counts publishes, and lane settings are expected to take
 * no undo step. The last cases cover the lane colours of a theme and when the roll counts as busy.
 */
#include "ui/roll/lanes/RollLaneTabMenus.h"

#include "engine/settings/ThemeManager.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "ui/roll/commands/RollMenuState.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollGestureRecords.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/widgets/ConfirmDialog.h"

using namespace velmora::ui;

namespace
{
/** The processor stand-in with an output mode and a pressure choice. */
struct OutputHost : StubRollHost
{
    bool isSingleChannelOutput() const override { return singleChannel; }
    bool isPressureAsPolyAftertouch() const override { return poly; }
    // Keeps the choice in the field, so a case can read what the menu handler sent to the host.
    void setPressureAsPolyAftertouch (bool on) override { poly = on; }

    bool singleChannel = true;
    bool poly = true;
};

class LaneTabMenusTest : public PianoRollFixture
{
protected:
    // The host is attached once the base has made the roll ready.
    void SetUp() override
    {
        PianoRollFixture::SetUp();
        roll.setRollHost (&host);
    }

    void TearDown() override
    {
        // The host is a member of this class and is destroyed before the members of the base.
        // Detaching it first keeps the roll from holding a pointer to a host that is gone.
        roll.setRollHost (nullptr);
        PianoRollFixture::TearDown();
    }

    // Returns a fresh copy, so it is called again after each change. A missing id fails the case
    // without stopping it, and the caller gets a default lane.
    CCAutomationLane lane (int id) const
    {
        CCAutomationLane copy;
        EXPECT_TRUE (store.getCCLanes().getLane (id, copy));
        return copy;
    }

    OutputHost host;
};
} // namespace

//==============================================================================
TEST (LaneTabMenus, PressureMenuFollowsTheOutputMode)
{
    // One output state and what the menu has to show for it. The two ticks are listed apart
    // because with MPE output neither is set.
    struct Case
    {
        bool single, poly;
        const char* header;
        bool polyTicked, channelTicked, mpeItem;
    };

    // In the last row poly is true and still not ticked: with MPE output the choice has no effect,
    // so the menu does not show it as active.
    const Case cases[] = {
        { true, true, "Pitch Wheel output: send Pressure as", true, false, false },
        { true, false, "Pitch Wheel output: send Pressure as", false, true, false },
        { false, true, "Pressure (MPE output)", false, false, true },
    };

    for (const auto& c : cases)
    {
        const auto menu = RollLaneTabMenus::buildPressureTabMenu ({ c.single, c.poly }, {});
        EXPECT_EQ (menu.getItems().front().label, c.header);

        const auto* poly = menu.findItem (RollLaneTabMenus::polyAftertouchItem);
        const auto* channel = menu.findItem (RollLaneTabMenus::channelAftertouchItem);
        // Both items exist in each mode, so this stops the case before a null pointer is read.
        ASSERT_TRUE (poly != nullptr && channel != nullptr);
        // With MPE output the two choices stay visible but cannot be picked.
        EXPECT_EQ (poly->enabled, c.single);
        EXPECT_EQ (channel->enabled, c.single);
        EXPECT_EQ (poly->ticked, c.polyTicked);
        EXPECT_EQ (channel->ticked, c.channelTicked);
        EXPECT_EQ (menu.findItem (RollLaneTabMenus::mpeInfoItem) != nullptr, c.mpeItem);
        EXPECT_NE (menu.findItem (RollLaneTabMenus::addChannelPressureLaneItem), nullptr);
        EXPECT_NE (menu.findItem (LaneNames::showPercentItem), nullptr);
    }

    // The other note-lane tabs show the units section alone
    const auto labels = RollLaneTabMenus::buildLaneTabMenu ({}).topLevelLabels();
    EXPECT_EQ (labels[0], "-");
    EXPECT_EQ (labels[1], "Show values as");
    EXPECT_TRUE (labels.contains ("Rename..."));
    EXPECT_FALSE (labels.contains ("Add a Channel Pressure lane (song-level aftertouch)"));
}

TEST_F (LaneTabMenusTest, PressureChoicesAndTheChannelPressureLane)
{
    roll.getExpressionPanel().showNoteLane (1);
    // The host starts with poly on, so channel aftertouch is chosen first. Choosing poly first
    // would change nothing and prove nothing.
    RollLaneTabMenus::handlePressureTabResult (roll.getContext(), roll.getCommands().getLaneTabMenuParts(),
                                               RollLaneTabMenus::channelAftertouchItem, {});
    EXPECT_FALSE (host.poly);
    RollLaneTabMenus::handlePressureTabResult (roll.getContext(), roll.getCommands().getLaneTabMenuParts(),
                                               RollLaneTabMenus::polyAftertouchItem, {});
    EXPECT_TRUE (host.poly);

    // Added once, one publish; the second time it is only shown
    for (int round = 0; round < 2; ++round)
    {
        // Read anew in each round, so the expected rise is 1 in the first round and 0 in the
        // second.
        const auto version = store.getCCLanes().getLaneVersion();
        RollLaneTabMenus::handlePressureTabResult (roll.getContext(), roll.getCommands().getLaneTabMenuParts(),
                                                   RollLaneTabMenus::addChannelPressureLaneItem, {});
        EXPECT_EQ (store.getCCLanes().getLaneVersion(), version + (round == 0 ? 1u : 0u));
    }

    const auto lanes = store.getCCLanes().copyLanes();
    ASSERT_EQ (lanes.size(), 1u);
    EXPECT_EQ (lanes[0].cc, lanecc::channelPressure);
    EXPECT_EQ (lanes[0].name, "CC-2");
    // Adding the lane also shows it: the panel moves from the pressure tab to the controller tab
    // with the new lane selected.
    EXPECT_EQ (roll.getExpressionPanel().getTab(), 4);
    EXPECT_EQ (roll.getExpressionPanel().getSelectedLaneId(), lanes[0].id);
    EXPECT_EQ (store.getNumUndoStates(), 0);

    // Without a processor the menu does nothing
    roll.setRollHost (nullptr);
    // Set to true so that a write from the channel aftertouch item, which would make it false,
    // could be noticed.
    host.poly = true;
    RollLaneTabMenus::handlePressureTabResult (roll.getContext(), roll.getCommands().getLaneTabMenuParts(),
                                               RollLaneTabMenus::channelAftertouchItem, {});
    EXPECT_TRUE (host.poly);
}

TEST_F (LaneTabMenusTest, TabLabelsCarryTheOutputSuffix)
{
    struct Case
    {
        bool single, poly;
        const char* labels[4];
    };

    // On a single channel the labels name the message that is sent, and the pressure label also
    // follows the host's choice. With MPE output they name the axes Z, Y and X.
    const Case cases[] = {
        { true, true, { "Velocity", "Pressure (Poly AT)", "Slide (CC74)", "Pan (CC10)" } },
        { true, false, { "Velocity", "Pressure (AT)", "Slide (CC74)", "Pan (CC10)" } },
        { false, true, { "Velocity", "Pressure (Z)", "Slide (Y)", "Pan (X)" } },
    };

    for (const auto& c : cases)
    {
        // The same host is changed between rounds, so the labels have to be worked out from its
        // current state on each call.
        host.singleChannel = c.single;
        host.poly = c.poly;

        for (int lane = 0; lane < 4; ++lane)
            EXPECT_EQ (LaneNames::tabLabel (lane, &host), c.labels[lane]);
    }

    // Without a host the label falls back to the MPE form.
    EXPECT_EQ (LaneNames::tabLabel (2, nullptr), "Slide (Y)");
}

//==============================================================================
TEST_F (LaneTabMenusTest, CcLaneMenuContents)
{
    const int id = store.getCCLanes().addLane (7, "Volume");
    // The lane is edited in place through the store, so the menu below is built from a copy taken
    // afterwards.
    store.getCCLanes().findLaneForEdit (id, [] (CCAutomationLane& l) { l.channel = 3; });

    auto menu = RollLaneTabMenus::buildCcLaneMenu (lane (id), false, {});
    EXPECT_TRUE (menu.findItem (RollLaneTabMenus::learnItem)->label.endsWith (" Learn"));
    // Channels count from 1 while item ids count from the first item: channel 3 is
    // channelFirstItem + (3 - 1).
    EXPECT_TRUE (menu.findItem (RollLaneTabMenus::channelFirstItem + 2)->ticked);
    EXPECT_FALSE (menu.findItem (RollLaneTabMenus::channelFirstItem)->ticked);
    EXPECT_TRUE (menu.findItem (RollLaneTabMenus::paletteFirstItem)->ticked); // the first lane is green
    EXPECT_EQ (menu.findItem (RollLaneTabMenus::paletteFirstItem + 5)->label, "Red");
    EXPECT_NE (menu.findItem (RollLaneTabMenus::customColourItem), nullptr);
    EXPECT_NE (menu.findItem (LaneNames::renameItem), nullptr);
    EXPECT_EQ (menu.topLevelLabels()[menu.topLevelLabels().size() - 1], "Delete Lane");

    // The flag says that this lane is learning. The same item id then offers to cancel, so the
    // handler has one id for both.
    menu = RollLaneTabMenus::buildCcLaneMenu (lane (id), true, {});
    EXPECT_EQ (menu.findItem (RollLaneTabMenus::learnItem)->label, "Cancel Learn");
}

TEST_F (LaneTabMenusTest, CcLaneResultsPublishOnceAndOnlyOnAChange)
{
    const int id = store.getCCLanes().addLane (7, "Volume");
    roll.getWorkingCopy().ccLanes = store.getCCLanes().copyLanes();

    struct Case
    {
        int item;
        bool publishes;
    };

    // The rows run in order on one lane. Each setting is picked twice, and the second pick finds
    // its value already there and publishes nothing. Learning is kept in the menu state and not in
    // the lane, so it does not raise the version either.
    const Case cases[] = {
        { RollLaneTabMenus::channelFirstItem + 4, true }, { RollLaneTabMenus::channelFirstItem + 4, false },
        { RollLaneTabMenus::paletteFirstItem + 5, true }, { RollLaneTabMenus::paletteFirstItem + 5, false },
        { RollLaneTabMenus::learnItem, false },           { LaneNames::typeHintItem, false },
    };

    for (const auto& c : cases)
    {
        const auto version = store.getCCLanes().getLaneVersion();
        RollLaneTabMenus::handleCcLaneResult (roll.getContext(), roll.getCommands().getLaneTabMenuParts(), id, c.item,
                                              {});
        // The item id is printed with a failure, since the rows share this check.
        EXPECT_EQ (store.getCCLanes().getLaneVersion(), version + (c.publishes ? 1u : 0u)) << c.item;
    }

    // channelFirstItem + 4 is channel 5, as the first item stands for channel 1.
    EXPECT_EQ (lane (id).channel, 5);
    // The palette entry at offset 5, which the lane menu labels as Red.
    EXPECT_EQ (lane (id).colour, 0xffef4444u);
    EXPECT_EQ (lane (id).name, "Volume");
    EXPECT_EQ (roll.getContext().menus.learningLaneId, id);
    EXPECT_EQ (store.getNumUndoStates(), 0);

    // Deleting the shown, learning lane goes back to velocity and ends learning
    roll.getExpressionPanel().showCCLane (id);
    RollLaneTabMenus::handleCcLaneResult (roll.getContext(), roll.getCommands().getLaneTabMenuParts(), id,
                                          RollLaneTabMenus::deleteLaneItem, {});
    // The lane has to leave the store and the working copy together, or the roll would go on
    // showing a lane that no longer exists.
    EXPECT_TRUE (store.getCCLanes().copyLanes().empty());
    EXPECT_TRUE (roll.getWorkingCopy().ccLanes.empty());
    EXPECT_EQ (roll.getExpressionPanel().getTab(), 0);
    // Here -1 stands for no lane, as it does for the learning id below.
    EXPECT_EQ (roll.getExpressionPanel().getSelectedLaneId(), -1);
    EXPECT_EQ (roll.getContext().menus.learningLaneId, -1);

    // A lane that is gone takes nothing
    const auto version = store.getCCLanes().getLaneVersion();
    RollLaneTabMenus::handleCcLaneResult (roll.getContext(), roll.getCommands().getLaneTabMenuParts(), id,
                                          RollLaneTabMenus::channelFirstItem, {});
    EXPECT_EQ (store.getCCLanes().getLaneVersion(), version);
}

TEST_F (LaneTabMenusTest, AxisLabelsAndTargets)
{
    const int id = store.getCCLanes().addLane (1, "");

    struct Case
    {
        const char* typed;
        const char* low;
        const char* high;
    };

    // The text is split at the first slash and both halves are trimmed, so "a/b/c" gives "a" and
    // "b/c". A label is cut at 24 characters: the fourth row has 30 and ends at "x". Without a
    // slash the upper label becomes empty, which also clears the "b/c" left by the row before.
    const Case cases[] = {
        { "Low/High", "Low", "High" },
        { " Low / High ", "Low", "High" },
        { "a/b/c", "a", "b/c" },
        { "abcdefghijklmnopqrstuvwxyz1234", "abcdefghijklmnopqrstuvwx", "" },
        { "", "", "" },
    };

    for (const auto& c : cases)
    {
        RollLaneTabMenus::setLaneAxisLabels (roll.getContext(), id, c.typed);
        EXPECT_EQ (lane (id).lowLabel, c.low) << c.typed;
        EXPECT_EQ (lane (id).highLabel, c.high) << c.typed;
    }

    // The prompt shows the labels and writes what is typed
    RollLaneTabMenus::setLaneAxisLabels (roll.getContext(), id, "Dark / Bright");
    RollLaneTabMenus::handleCcLaneResult (roll.getContext(), roll.getCommands().getLaneTabMenuParts(), id,
                                          RollLaneTabMenus::axisLabelsItem, {});
    // A fatal check, because the dialog is used directly afterwards.
    ASSERT_NE (roll.getPanels().getConfirmDialog(), nullptr);
    // The text has to be in the dialog before it is answered, since the answer is what writes the
    // labels to the lane. The spaces and the slash are treated as in the rows above.
    roll.getPanels().getConfirmDialog()->addTextField ("Soft/Hard", "Bottom / Top");
    roll.getPanels().getConfirmDialog()->answer (true);
    EXPECT_EQ (lane (id).lowLabel, "Soft");
    EXPECT_EQ (lane (id).highLabel, "Hard");

    // Pitch bend is no numbered controller and is stored as the code -1. The lane's name is made
    // from that code, which gives "CC-1".
    RollLaneTabMenus::applyLaneTarget (roll.getContext(), id, lanecc::pitchBend);
    EXPECT_EQ (lane (id).cc, -1);
    EXPECT_EQ (lane (id).name, "CC-1");

    // Choosing to learn names the lane for the time being and records its id, so that the menu
    // state knows which lane is waiting.
    RollLaneTabMenus::applyLaneTarget (roll.getContext(), id, lanecc::learn);
    EXPECT_EQ (lane (id).name, "Learning...");
    EXPECT_EQ (roll.getContext().menus.learningLaneId, id);
    EXPECT_EQ (store.getNumUndoStates(), 0);
}

TEST (LaneTabMenus, TargetMenuAndItsResults)
{
    const auto menu = RollLaneTabMenus::buildTargetMenu();

    for (const int unnamed : { 3, 9, 14, 15 })
        EXPECT_EQ (menu.getItems().end(),
                   std::find_if (menu.getItems().begin(), menu.getItems().end(),
                                 [unnamed] (const RollMenuItem& i) { return i.id == 100 + unnamed; }));

    // Controller items have the id 100 plus their number, so 101 is controller 1.
    EXPECT_EQ (menu.findItem (101)->label, "1: Modulation Wheel");
    // The children start at controller 0, so index 3 is controller 3. It has no name and is listed
    // with a dash.
    EXPECT_EQ (menu.findSubMenu ("0-31")->children[3].label, "3: -");
    EXPECT_FALSE (menu.findItem (4)->enabled);

    // Ids 100 to 227 give id - 100, so 227 is controller 127. Ids from 5000 on give -1000 minus
    // the offset, so 5003 becomes -1003. The disabled item 4, an id outside the ranges and 0,
    // which JUCE returns for a menu closed without a choice, give no target.
    const std::pair<int, int> results[] = { { 1, -1 },
                                            { 2, -2 },
                                            { 3, -99 },
                                            { 100, 0 },
                                            { 227, 127 },
                                            { 5000, -1000 },
                                            { 5003, -1003 },
                                            { 9001, RollLaneTabMenus::noTarget },
                                            { 4, RollLaneTabMenus::noTarget },
                                            { 0, RollLaneTabMenus::noTarget } };

    for (const auto& [id, code] : results)
        EXPECT_EQ (RollLaneTabMenus::targetOfResult (id), code) << id;
}

//==============================================================================
TEST (LaneColourCache, FollowsChangesAndDropsAnEmptiedTheme)
{
    // These are the application's shared settings, so the case uses theme names of its own.
    auto& settings = getAppSettings();
    const juce::String themeA ("Cache Test A"), themeB ("Cache Test B");

    settings.look().setThemeExprColour (themeA, 2, 0xff112233, false);
    EXPECT_EQ (settings.look().getThemeExprColour (themeA, 2), 0xff112233u);
    // A result of 0 means that there is no override, whether the theme or just the lane is
    // unknown.
    EXPECT_EQ (settings.look().getThemeExprColour (themeB, 2), 0u);
    EXPECT_EQ (settings.look().getThemeExprColour (themeA, 7), 0u);

    // A change after the lookup is seen at once
    settings.look().setThemeExprColour (themeA, 2, 0xff445566, false);
    // The first colour has already been looked up above, so a cached answer that outlived the
    // change would show here.
    EXPECT_EQ (settings.look().getThemeExprColour (themeA, 2), 0xff445566u);
    settings.look().clearThemeLook (themeA, false);
    EXPECT_EQ (settings.look().getThemeExprColour (themeA, 2), 0u);

    // Removing the last override leaves no entry for the theme
    settings.look().setThemeExprColour (themeA, 3, 0xff010203, false);
    EXPECT_TRUE (settings.look().getThemeLook (themeA).getDynamicObject()->hasProperty ("laneColours"));
    // Setting the colour 0 removes the override. It was the last one, so the whole laneColours
    // property goes as well, while the theme's look object can still be read.
    settings.look().setThemeExprColour (themeA, 3, 0, false);
    EXPECT_FALSE (settings.look().getThemeLook (themeA).getDynamicObject()->hasProperty ("laneColours"));
}

TEST_F (LaneTabMenusTest, GesturesAndDialogsMakeTheRollBusy)
{
    EXPECT_FALSE (roll.isAnyGestureActive());
    EXPECT_FALSE (roll.isBusy());

    // A middle press on empty canvas takes the view in hand until its release
    const auto centre = roll.getViewport().getNoteArea().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    const auto middleEvent = [&] (int mods)
    {
        // The modifiers are used as given, with no left button added, so the release can be sent
        // with none at all. Position and press position are the same, so the view is held but not
        // moved.
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), centre, juce::ModifierKeys (mods),
                                 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &roll, &roll, now, centre, now, 1, false);
    };
    testsupport::treeMouseDown (roll, middleEvent (juce::ModifierKeys::middleButtonModifier));
    EXPECT_TRUE (roll.isAnyGestureActive());
    EXPECT_TRUE (roll.isBusy());
    // The release has to end the gesture, or the roll would stay busy with no button down.
    testsupport::treeMouseUp (roll, middleEvent (0));
    EXPECT_FALSE (roll.isAnyGestureActive());
    EXPECT_FALSE (roll.isBusy());

    // An open dialog makes the roll busy without being a gesture, so isBusy covers more than
    // isAnyGestureActive. The dialog is not answered, so it is still open for both checks.
    roll.getServices().showConfirmDialog ("Title", "Message", "OK", {}, {}, [] (const juce::String&) {});
    EXPECT_FALSE (roll.isAnyGestureActive());
    EXPECT_TRUE (roll.isBusy());
}
