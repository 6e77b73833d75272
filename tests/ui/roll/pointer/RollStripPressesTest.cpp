#include "support/GuiTestHelpers.h"
#include "support/RollContextFixture.h"

#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/lanes/RollLaneRuler.h"
#include "ui/roll/lanes/RollLaneStripPresses.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollHeaderStripPresses.h"
#include "ui/roll/pointer/RollPointHold.h"
#include "ui/roll/view/RollModePills.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace velmora::ui;
using namespace velmora::test;

namespace
{
/** The header strip's side of a canvas with one time-snap pill; it keeps the trigger mode and the menus shown. */
struct RecordingHeaderStripCanvas : RollHeaderStripCanvas
{
    int getTriggerMode() const override { return triggerMode; }
    void setTriggerMode (int mode) override { triggerMode = mode; }
    juce::Rectangle<float> getModePillBarBounds() const override { return { 0.0f, 560.0f, 400.0f, 30.0f }; }
    juce::Rectangle<float> getModePillBounds (int id) const override
    {
        return id == RollModePills::timeSnap ? juce::Rectangle<float> { 10.0f, 565.0f, 60.0f, 20.0f }
                                             : juce::Rectangle<float>();
    }
    void showMenu (juce::PopupMenu menu, juce::Rectangle<int>, int, std::function<void (int)> onResult) override
    {
        menuItems.push_back (menu.getNumItems());
        lastMenu = menu;
        onMenuResult = std::move (onResult);
    }

    int triggerMode = 0;
    juce::PopupMenu lastMenu;
    std::vector<int> menuItems;
    std::function<void (int)> onMenuResult;
};

/** The lane strip's side of a canvas whose panel ruler lies at y 400..420 across the notes. */
struct RecordingLaneStripCanvas : RollLaneStripCanvas
{
    juce::Rectangle<float> getLaneRulerBounds() const override { return { 40.0f, 400.0f, 1000.0f, 20.0f }; }
    juce::Rectangle<float> getExpressionPanelBounds() const override { return { 40.0f, 420.0f, 1000.0f, 120.0f }; }
    void setDockHeight (int height) override { dockHeights.push_back (height); }

    std::vector<int> dockHeights;
};

class RollStripPressesFixture : public RollContextFixture
{
protected:
    RollGesture gesture;
    RollPointHold pointHold { context, gesture };
    RollLanePressSiblings lanePressSiblings { context };
    RollLanePresses lanePresses = lanePressSiblings.makeLanePresses (context, gesture, pointHold, menus);
    RecordingHeaderStripCanvas headerSide;
    RollHeaderStripPresses header { context, headerSide };
    RollLaneRuler laneRuler;
    RollExpressionPanel exprPanel;
    RecordingLaneStripCanvas laneSide;
    RollLaneStripPresses strip { context, gesture, lanePresses, header, laneRuler, exprPanel, laneSide };
};

TEST_F (RollStripPressesFixture, TheHeaderSwitchesTriggerModeAndItsPillsSnappingWithoutACanvas)
{
    viewport.setHeaderHeight (40);
    header.areas.trigger = { 100.0f, 10.0f, 30.0f, 20.0f };

    // The trigger button flips the mode both ways and says so
    ASSERT_TRUE (header.pressHeader (eventAt ({ 110.0f, 20.0f })));
    EXPECT_EQ (headerSide.triggerMode, 1);
    EXPECT_EQ (services.status, "Trigger mode: MIDI keys start patterns");
    ASSERT_TRUE (header.pressHeader (eventAt ({ 110.0f, 20.0f })));
    EXPECT_EQ (headerSide.triggerMode, 0);
    EXPECT_EQ (services.status, "Auto: plays with the transport");
    EXPECT_FALSE (header.pressHeader (eventAt ({ 300.0f, 20.0f }))) << "no control there";

    // The time-snap pill toggles time snapping; its right press offers the Snapping menu, whose item 1 toggles it
    const bool timeSnap = snapping.isTimeSnapEnabled();
    ASSERT_TRUE (header.pressBottomPills (eventAt ({ 40.0f, 575.0f })));
    EXPECT_EQ (snapping.isTimeSnapEnabled(), ! timeSnap);
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    ASSERT_TRUE (header.pressBottomPills (eventAt ({ 40.0f, 575.0f }, right)));
    EXPECT_EQ (headerSide.menuItems, std::vector<int> { 2 });
    EXPECT_EQ (snapping.isTimeSnapEnabled(), ! timeSnap) << "the menu changes nothing until an item is chosen";
    ASSERT_TRUE (headerSide.onMenuResult);
    headerSide.onMenuResult (1);
    EXPECT_EQ (snapping.isTimeSnapEnabled(), timeSnap);
    EXPECT_FALSE (header.pressBottomPills (eventAt ({ 40.0f, 300.0f }))) << "outside the pill bar";
}

TEST_F (RollStripPressesFixture, ThePanelsRulerSelectsThePrimaryNotesPointsInsideItsRangeWithoutACanvas)
{
    document.commit (
        [] (NoteSequence& s)
        {
            const int id = NoteEdits::addNoteAt (s, 60, 2.0, 4.0);
            NoteEdits::setExpressionPoints (
                s, id, 0,
                { CurvePoint (0.1, 0.5), CurvePoint (0.4, 0.5), CurvePoint (0.6, 0.5), CurvePoint (0.9, 0.5) });
        });
    const int id = document.notes.front().id;
    ASSERT_EQ (document.notes.front().pressurePoints.size(), 4u);
    selection.setPrimaryId (id);
    exprPanel.setOpen (true);
    exprPanel.showNoteLane (RollExpressionPanel::pressureTab);

    // A right press (Alt: off the grid) at 0.3 of the note spans a range to 0.7 as it is dragged
    const auto rightAlt =
        juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::altModifier);
    ASSERT_TRUE (strip.pressLaneRuler (eventAt ({ xOf (3.2), 410.0f }, rightAlt)));
    ASSERT_TRUE (strip.dragLanePanel (eventAt ({ xOf (4.8), 410.0f }, rightAlt)));
    EXPECT_NEAR (laneRuler.noteRange.end, 0.7, 1.0e-6);

    // The release keeps the range and selects the two points inside it
    strip.endLaneRuler();
    EXPECT_EQ (menus.exprPointSelection, (std::vector<int> { 1, 2 }));
    EXPECT_EQ (menus.exprPointOwner, id);
    EXPECT_FALSE (strip.pressLaneRuler (eventAt ({ xOf (3.2), 300.0f }, rightAlt))) << "above the ruler";

    // The ruler's top edge resizes the panel: 50 px up makes it 50 px taller
    const int dock = viewport.getDockHeight();
    ASSERT_TRUE (strip.pressLaneStrip (eventAt ({ xOf (3.0), 400.0f })));
    EXPECT_EQ (gesture.getDragMode(), RollGesture::DragMode::panelResize);
    ASSERT_TRUE (strip.dragLanePanel (eventAt ({ xOf (3.0), 350.0f })));
    EXPECT_EQ (laneSide.dockHeights, std::vector<int> { juce::jlimit (60, 400, dock + 50) });
}
} // namespace

// The Snapping menu, item by item, from the header's snapping pill and from a right press on the time-snap pill:
// each item, answered through the menu's own result, flips its snapping
TEST_F (RollStripPressesFixture, EveryItemOfTheSnappingMenuFlipsItsSnapping)
{
    viewport.setHeaderHeight (40);
    header.areas.snappingPill = { 200.0f, 10.0f, 60.0f, 20.0f };
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    const std::function<bool()> opens[] = {
        [&] {
            return header.pressHeader (eventAt ({ 230.0f, 20.0f }));
        },
        [&] {
            return header.pressBottomPills (eventAt ({ 40.0f, 575.0f }, right));
        },
    };

    for (const auto& open : opens)
    {
        headerSide.onMenuResult = nullptr;
        ASSERT_TRUE (open());
        ASSERT_TRUE (headerSide.onMenuResult);
        const auto items = testsupport::walkableMenuItems (headerSide.lastMenu);
        ASSERT_EQ (items.size(), 2u);

        for (const auto& [id, text] : items)
        {
            ASSERT_TRUE (open());
            const auto before = std::make_pair (snapping.isTimeSnapEnabled(), snapping.isPitchSnapEnabled());
            headerSide.onMenuResult (id);
            EXPECT_NE (std::make_pair (snapping.isTimeSnapEnabled(), snapping.isPitchSnapEnabled()), before) << text;
        }
    }
}
