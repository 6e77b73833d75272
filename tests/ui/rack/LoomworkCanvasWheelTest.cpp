/*
 * Sends right-button presses, drags and releases to a canvas with two linked cards and checks the
 * ring of sections that opens around the press. The fixture supplies the sections through a
 * callback and records what the canvas asks and reports as text. A gesture runs from press through
 * moves to release, and the later events take their start from the press point the canvas has
 * stored, so a press has to come first. In between, the tests read the wheel's state and its list
 * geometry. The view is at zoom 1 without pan, so the numbers are pixels.
 */
#include "ui/rack/canvas/LoomworkCanvas.h"

#include "support/GuiTestHelpers.h"
#include "ui/rack/canvas/LoomworkCanvasWheel.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
using Canvas = LoomworkCanvas;
using P = juce::Point<float>;
using R = juce::Rectangle<float>;
using testsupport::changedArea;

/** Four sections: up (3 items), right (2), down (1) and left (none). */
std::vector<Canvas::WheelSection> fourSections()
{
    // The order is clockwise from the top. The command numbers are all different, so the number
    // reported by a pick is enough to tell which item it was.
    return { { "NOTES", juce::Colours::orange, { { "one", 10 }, { "two", 11 }, { "three", 12 } } },
             { "AUDIO", juce::Colours::skyblue, { { "four", 20 }, { "five", 21 } } },
             { "MIDI", juce::Colours::green, { { "six", 30 } } },
             { "EMPTY", juce::Colours::red, {} } };
}

struct Wheel : ::testing::Test
{
    Canvas canvas;
    // The callback hands out a copy of this list when the canvas asks, so a test changes the
    // sections by editing it before the next opening.
    std::vector<Canvas::WheelSection> sections = fourSections();
    juce::StringArray asked, calls;

    void SetUp() override
    {
        canvas.setSize (1200, 800);
        Canvas::Card card;
        card.id = "L0";
        card.name = "Synth";
        card.x = 100.0f;
        card.y = 100.0f;
        card.cells = { 1, 2 };
        // Copied before the ports are added, so that L0 gets only the output and L1 only the
        // input. The cells are cleared in the copy, which leaves L0 as the one card with cells.
        Canvas::Card other = card;
        other.id = "L1";
        other.x = 700.0f;
        other.cells.clear();
        card.outputs.push_back ({ "OUT", Canvas::audioKind });
        other.inputs.push_back ({ "IN", Canvas::audioKind });
        Canvas::Link link;
        link.fromCard = "L0";
        link.toCard = "L1";
        link.kind = Canvas::audioKind;
        canvas.setModel ({ card, other }, { link });
        canvas.setView (1.0f, {});

        canvas.getCallbacks().getWheelSections = [this] (const juce::String& id)
        {
            asked.add (id);
            return sections;
        };
        canvas.getCallbacks().onWheelCommand = [this] (const juce::String& id, int command)
        { calls.add ("pick " + id + " " + juce::String (command)); };
        canvas.getCallbacks().onContextMenu = [this] (juce::Point<int>, const juce::String& id)
        { calls.add ("menu [" + id + "]"); };
        canvas.getCallbacks().onWireMenu = [this] (const Canvas::Link&, juce::Point<int>) { calls.add ("wire"); };
        canvas.getCallbacks().onCellMenu = [this] (const juce::String&, int cell, juce::Point<int>)
        { calls.add ("cell " + juce::String (cell)); };
    }

    juce::MouseEvent right (P p, P down)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                                 juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &canvas, &canvas, now, down, now, 1, false);
    }

    /** A right press at `at`, dragged through the points (the release at the last one unless told). */
    void press (P at) { canvas.mouseDown (right (at, at)); }
    // The start comes from the canvas's own gesture state, so the distance of the drag is measured
    // from the latest press without the test passing it along.
    void moveTo (P p) { canvas.mouseDrag (right (p, canvas.getGestureState().pressPoint)); }
    void release (P p) { canvas.mouseUp (right (p, canvas.getGestureState().pressPoint)); }

    /** Opens the wheel at a point by dragging away from the press (the quick way). */
    void openAt (P at)
    {
        // A move of 12 px is past the 8 px that still count as a click, yet close enough to the
        // centre to stay on the hub, so no section is hovered after opening.
        press (at);
        moveTo (at + P (0.0f, 12.0f));
        ASSERT_TRUE (canvas.getWheel().getWheelState().open);
    }
};
} // namespace

//==============================================================================
TEST_F (Wheel, SectionsShareTheCircleFromStraightUpWithListsOnTheirSide)
{
    openAt ({ 600.0f, 400.0f });
    const auto pi = juce::MathConstants<float>::pi;
    EXPECT_FLOAT_EQ (canvas.getWheel().wheelSectionSpan(), pi / 2.0f);
    // Angles grow clockwise with -pi/2 pointing up. The first section is centred there, so it
    // starts half a span earlier: -pi/2 - pi/4 = -0.75 pi.
    EXPECT_FLOAT_EQ (canvas.getWheel().wheelStartAngle(), -0.75f * pi);

    struct Case
    {
        int section, side;
        R list;
    };

    // Rows are 30 high and lists 210 wide, 12 px off a wheel of radius 90. Section 0 has three
    // rows, so its list ends at 400 - 102 = 298 and starts at 208; section 1 starts at x = 600 +
    // 102 = 702. The side is -1 above, 1 below and 0 beside the wheel. An empty section keeps a
    // list of height 0.
    for (const auto& c : { Case { 0, -1, { 495, 208, 210, 90 } }, Case { 1, 0, { 702, 370, 210, 60 } },
                           Case { 2, 1, { 495, 502, 210, 30 } }, Case { 3, 0, { 288, 400, 210, 0 } } })
    {
        EXPECT_EQ (canvas.getWheel().wheelListSide (c.section), c.side) << c.section;
        const auto list = canvas.getWheel().wheelListBounds (c.section);
        EXPECT_NEAR (list.getX(), c.list.getX(), 0.01f) << c.section;
        EXPECT_NEAR (list.getY(), c.list.getY(), 0.01f) << c.section;
        EXPECT_NEAR (list.getWidth(), c.list.getWidth(), 0.01f) << c.section;
        EXPECT_NEAR (list.getHeight(), c.list.getHeight(), 0.01f) << c.section;
    }

    // The list above the wheel starts next to it, at its bottom
    EXPECT_EQ (canvas.getWheel().wheelDisplayRow (0, 0), 2);
    EXPECT_EQ (canvas.getWheel().wheelDisplayRow (0, 2), 0);
    EXPECT_EQ (canvas.getWheel().wheelDisplayRow (1, 0), 0);
}

TEST_F (Wheel, OneSectionTakesTheWholeRingAndEdgesKeepTheListsOnTheCanvas)
{
    sections.resize (1);
    openAt ({ 600.0f, 400.0f });
    EXPECT_FLOAT_EQ (canvas.getWheel().wheelSectionSpan(), juce::MathConstants<float>::twoPi);
    moveTo ({ 700.0f, 500.0f }); // any direction
    EXPECT_EQ (canvas.getWheel().getWheelState().hoverSection, 0);
    release ({ 600.0f, 400.0f });

    // Near the right edge a list on the right is pushed back against the wheel: it goes to the left instead
    sections = fourSections();
    // On the right the list would start at 1252, outside the 1200 px canvas, so it goes to 1150 -
    // 102 - 210 = 838. The list above, centred, would reach 1255; it is moved to 984 and ends at
    // 1194, 6 px from the edge.
    openAt ({ 1150.0f, 400.0f });
    EXPECT_EQ (canvas.getWheel().wheelListBounds (1), R (838, 370, 210, 60));
    EXPECT_EQ (canvas.getWheel().wheelListBounds (0).getX(), 984.0f);
    release ({ 1150.0f, 400.0f });

    // Near the top and bottom the centre moves so the lists above and below fit
    struct Case
    {
        float pressY, centreY;
    };

    // The press at 400 has room on both sides and keeps its centre, which shows that the shift
    // happens only near an edge.
    for (const auto& c : { Case { 50.0f, 174.0f }, Case { 780.0f, 670.0f }, Case { 400.0f, 400.0f } })
    {
        openAt ({ 600.0f, c.pressY });
        EXPECT_EQ (canvas.getWheel().getWheelState().centre.y, c.centreY) << c.pressY;
        release ({ 600.0f, c.pressY });
    }
}

TEST_F (Wheel, HoverFollowsTheAngleLocksOnTheWayOutAndTheReleasePicksTheItem)
{
    openAt ({ 600.0f, 400.0f });
    EXPECT_EQ (asked, juce::StringArray { "" });
    EXPECT_EQ (canvas.getWheel().getWheelState().centreLabel, "ADD");

    struct Step
    {
        P at;
        int section, entry;
    };

    // The steps build on each other, so their order matters. The list above covers y 208 to 298:
    // 300 is just below it and hits no row, 280 is in the bottom row, entry 0, and 215 in the top
    // row, entry 2. At 800, 300 the angle already points right, but the lock holds until the
    // pointer is back within the ring. In the right list, from 370 to 430, y = 400 begins the
    // second row.
    for (const auto& s : { Step { { 600, 390 }, -1, -1 }, // the hub
                           Step { { 600, 300 }, 0, -1 }, // up, past the ring: locked
                           Step { { 600, 280 }, 0, 0 }, // in its list, the row next to the wheel
                           Step { { 600, 215 }, 0, 2 }, // its top row
                           Step { { 800, 300 }, 0, -1 }, // over the right section, but still locked
                           Step { { 660, 390 }, 1, -1 }, // back inside the ring: free again
                           Step { { 750, 400 }, 1, 1 } }) // out into the right list
    {
        moveTo (s.at);
        EXPECT_EQ (canvas.getWheel().getWheelState().hoverSection, s.section) << s.at.toString();
        EXPECT_EQ (canvas.getWheel().getWheelState().hoverEntry, s.entry) << s.at.toString();
    }

    // The pointer is on entry 1 of the right section, whose command is 21. Closing also empties
    // the wheel's own copy of the sections.
    release ({ 750.0f, 400.0f });
    EXPECT_EQ (calls, juce::StringArray { "pick  21" });
    EXPECT_FALSE (canvas.getWheel().getWheelState().open);
    EXPECT_TRUE (canvas.getWheel().getWheelState().sections.empty());

    // On a card the wheel is the card's; a release away from every item picks nothing and opens no menu
    calls.clear();
    openAt ({ 150.0f, 110.0f });
    // The record is not cleared with the calls, so this second opening is at index 1. The label is
    // the card's name in capitals.
    EXPECT_EQ (asked[1], "L0");
    EXPECT_EQ (canvas.getWheel().getWheelState().centreLabel, "SYNTH");
    release ({ 150.0f, 122.0f });
    EXPECT_TRUE (calls.isEmpty());
}

TEST_F (Wheel, QuickClicksWiresAndCellsKeepTheirMenus)
{
    const auto& card = canvas.getCards()[0];
    const auto cell = canvas.toScreen (LoomworkCardGeometry::cellBounds (card, 1).getCentre());
    const auto out = canvas.toScreen (LoomworkCardGeometry::portAnchor (card, 0, true));
    const auto in = canvas.toScreen (LoomworkCardGeometry::portAnchor (canvas.getCards()[1], 0, false));
    // Halfway between the two sockets lies on the wire and off both cards.
    const auto wire = (out + in) / 2.0f;

    struct Case
    {
        P at, releaseAt;
        const char* call;
    };

    // A move by 5 and 3 is about 5.8 px and still a click. The cell and the wire are dragged 30
    // px, which would open the wheel elsewhere, but there the press keeps to its own menu.
    for (const auto& c : { Case { { 900, 600 }, { 905, 603 }, "menu []" }, // moved less than 8 px
                           Case { { 150, 110 }, { 154, 110 }, "menu [L0]" }, // the card under the press
                           Case { cell, cell + P (30, 0), "cell 1" }, // dragged, but on a cell
                           Case { wire, wire + P (0, 30), "wire" } }) // dragged, but on a wire
    {
        calls.clear();
        press (c.at);
        moveTo (c.releaseAt);
        EXPECT_FALSE (canvas.getWheel().getWheelState().open) << c.call;
        release (c.releaseAt);
        EXPECT_EQ (calls, juce::StringArray { c.call });
    }

    // Without sections the wheel stays closed and the release opens the menu
    sections.clear();
    calls.clear();
    press ({ 900, 600 });
    // At 40 px the distance is more than enough, so only the empty list of sections keeps the
    // wheel closed.
    moveTo ({ 900, 640 });
    EXPECT_FALSE (canvas.getWheel().getWheelState().open);
    release ({ 900, 640 });
    EXPECT_EQ (calls, juce::StringArray { "menu []" });
}

TEST_F (Wheel, HoldingTheButtonOpensItAndAnEarlyReleaseCancelsTheTimer)
{
    const auto waitForOpen = [this] (juce::uint32 atMostMs)
    {
        const auto until = juce::Time::getMillisecondCounter() + atMostMs;

        // The hold time is counted by a timer, which fires only while messages are handled, so the
        // loop runs in slices of 20 ms. It ends as soon as the wheel is open; the argument is an
        // upper limit.
        while (! canvas.getWheel().getWheelState().open && juce::Time::getMillisecondCounter() < until)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    };

    press ({ 900, 600 });
    release ({ 900, 600 });
    waitForOpen (700); // well past the hold time
    EXPECT_FALSE (canvas.getWheel().getWheelState().open) << "released before the wheel opened";
    EXPECT_EQ (calls, juce::StringArray { "menu []" });

    calls.clear();
    press ({ 900, 600 });
    waitForOpen (3000);
    EXPECT_TRUE (canvas.getWheel().getWheelState().open);
    // The same press and release without a wait gave a menu above. Once the wheel has opened, the
    // release belongs to it and no menu follows.
    release ({ 900, 600 }); // on the hub
    EXPECT_TRUE (calls.isEmpty());
}

TEST_F (Wheel, TheWheelIsDrawnAroundItsCentreWithTheHoveredList)
{
    // With no cards on the canvas, the wheel is the only thing that can differ between the
    // pictures.
    canvas.setModel ({}, {});
    const auto closed = testsupport::paintComponent (canvas);
    openAt ({ 600.0f, 400.0f });
    const auto open = testsupport::paintComponent (canvas);
    // Radius 90 around 600, 400 gives 510 to 690 and 310 to 490; one pixel either way allows for
    // smoothed edges.
    const auto disc = changedArea (closed, open);
    EXPECT_LE (std::abs (disc.getX() - 510), 1) << disc.toString();
    EXPECT_LE (std::abs (disc.getRight() - 690), 1) << disc.toString();
    EXPECT_LE (std::abs (disc.getY() - 310), 1) << disc.toString();
    EXPECT_LE (std::abs (disc.getBottom() - 490), 1) << disc.toString();

    moveTo ({ 600.0f, 280.0f });
    const auto hovered = testsupport::paintComponent (canvas);
    const auto withList = changedArea (closed, hovered);
    EXPECT_EQ (withList.getY(), 208) << withList.toString(); // the list's top
    // The list ends at 495 + 210 = 705, and the shadow adds 3.
    EXPECT_LE (std::abs (withList.getRight() - 708), 1) << withList.toString(); // its shadow
    EXPECT_GT (testsupport::differingPixels (open, hovered), 3000);

    release ({ 600.0f, 280.0f });
    // After the release the picture must match the closed one in every pixel, so nothing of the
    // wheel or its list may stay behind.
    EXPECT_EQ (testsupport::differingPixels (closed, testsupport::paintComponent (canvas)), 0);
}
