/*
 * Tests the canvas apart from its row painting: card heights and port layout, live feeds,
 * placement of cards, the fitted view and mouse gestures. The geometry tests call
 * LoomworkCardGeometry on plain cards, while the others use a fixture with a hand-driven clock and
 * a helper that plays a whole mouse drag. The gesture tests set size, then model, then a view of
 * zoom 1 without pan, so that canvas positions can serve directly as mouse positions. Results are
 * read from the canvas's getters or from its callbacks.
 */
#include "ui/rack/canvas/LoomworkCanvas.h"
#include "ui/rack/canvas/RackStyle.h"

#include "support/GuiTestHelpers.h"
#include "support/RackCanvasTestSupport.h"
#include "ui/rack/canvas/LoomworkCanvasWires.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace loomworkcanvastest
{
namespace
{
using Canvas = LoomworkCanvas;

using rackcanvastest::makeCard;

Canvas::Link makeLink (const juce::String& from, const juce::String& to, int kind = Canvas::audioKind)
{
    Canvas::Link link;
    link.fromCard = from;
    link.toCard = to;
    link.kind = kind;
    return link;
}

struct CanvasFixture : ::testing::Test
{
    Canvas canvas;
    double now = 1000.0;

    void SetUp() override
    {
        canvas.nowMs = [this] { return now; };
    }

    // Plays a full press, drag and release. The press point goes into every event, as JUCE events
    // carry where the button went down, and the halfway step gives the canvas more than one drag
    // event, as a real mouse would.
    void gesture (juce::Point<float> from, juce::Point<float> to)
    {
        canvas.mouseDown (testsupport::mouseEventAt (canvas, from, from));
        canvas.mouseDrag (testsupport::mouseEventAt (canvas, (from + to) / 2.0f, from));
        canvas.mouseDrag (testsupport::mouseEventAt (canvas, to, from));
        canvas.mouseUp (testsupport::mouseEventAt (canvas, to, from));
    }
};
} // namespace

TEST (LoomworkCanvasGeometry, CardHeightsFollowTheirParts)
{
    struct Case
    {
        const char* name;
        std::function<void (Canvas::Card&)> shape;
        float height;
    };

    // All heights build on the 113 units of a bare card with one port a side. Cells add 32 and the
    // log 268, giving 413. One knob among two rows is enough to put both into a knob band of 86 +
    // 4 = 90, while three plain rows take 3 * 22 + 8 = 74. Toggles alone add nothing.
    const Case cases[] = {
        { "bare, one port each side", [] (Canvas::Card&) {}, 88.0f + 25.0f },
        { "cells and a MIDI log",
          [] (Canvas::Card& c)
          {
              c.cells = { 1, 2 };
              c.monitor.kind = 4;
          },
          113.0f + 32.0f + 268.0f },
        { "expanded pads and steppers",
          [] (Canvas::Card& c)
          {
              c.hasPads = c.padsExpanded = true;
              c.steppers.resize (1);
          },
          113.0f + 200.0f + 44.0f },
        { "two knob rows",
          [] (Canvas::Card& c)
          {
              c.rows.resize (2);
              c.rows[0].knob = true;
          },
          113.0f + 90.0f },
        { "three plain rows", [] (Canvas::Card& c) { c.rows.resize (3); }, 113.0f + 22.0f * 3.0f + 8.0f },
        { "only toggles",
          [] (Canvas::Card& c)
          {
              c.rows.resize (2);
              c.rows[0].toggle = c.rows[1].toggle = true;
          },
          113.0f },
        { "a zone map", [] (Canvas::Card& c) { c.noteModule.kind = 3; }, 113.0f + 210.0f + 6.0f },
    };

    for (const auto& c : cases)
    {
        auto card = makeCard ("A", 0, 0);
        c.shape (card);
        EXPECT_FLOAT_EQ (LoomworkCardGeometry::cardHeight (card), c.height) << c.name;
    }
}

TEST (LoomworkCanvasGeometry, GroupedOutputsShareRowsAndCcLanesCapAtEight)
{
    auto card = makeCard ("W", 0, 0, 0, 0);
    card.wireModes = true;
    // The second value is the kind. A and B form the notes group, J and K the expression group,
    // and the CC output with its hidden socket gets a group for its lanes, which makes three
    // groups from five outputs.
    card.outputs = { { "A", 0 }, { "B", 0 }, { "J", 1 }, { "K", 1 }, { "CC", 0 } };
    card.outputs[2].badge = "JOIN";
    card.outputs[4].socketHidden = true;
    card.ccLanes.resize (12);

    const auto layout = LoomworkCardGeometry::groupLayout (card);
    ASSERT_EQ (layout.groups.size(), 3u);
    EXPECT_EQ (layout.groups[0].header, "NOTES");
    // A and B have the same height on the card because outputs of one group share a row.
    EXPECT_FLOAT_EQ (layout.portY[0], 70.0f + 31.0f);
    EXPECT_FLOAT_EQ (layout.portY[1], 70.0f + 31.0f);
    EXPECT_TRUE (layout.groups[1].multiStrand);
    EXPECT_EQ (layout.groups[1].mode, 1);
    EXPECT_EQ (layout.groups[1].header, "EXPRESSION");
    EXPECT_FLOAT_EQ (layout.groups[1].height, 70.0f + 36.0f);
    EXPECT_TRUE (layout.groups[2].ccLanes);
    // The card has twelve lanes, more than the eight that may be shown, so this is the height of a
    // full group and further lanes must not raise it.
    EXPECT_FLOAT_EQ (layout.groups[2].height, 184.0f);
    // There is no output 9 on a card with five, and the call must still answer with a default
    // height.
    EXPECT_FLOAT_EQ (LoomworkCardGeometry::portY (card, 9, true), 78.0f);
    EXPECT_FLOAT_EQ (LoomworkCardGeometry::cardHeight (card), layout.height + 16.0f);
}

TEST_F (CanvasFixture, RowAndMonitorUpdatesCompareBeforeTheyChange)
{
    auto card = makeCard ("L0", 0, 0);
    card.rows.resize (2);
    card.monitor.kind = 2;
    canvas.setModel ({ card }, {});

    // An unknown card counts as success, since there is nothing to update.
    EXPECT_TRUE (canvas.setCardControls ("missing", {}));
    // False means the update does not fit the card as it stands: three rows cannot go onto a card
    // with two. The card must be left as it was, which the next check confirms.
    EXPECT_FALSE (canvas.setCardControls ("L0", std::vector<Canvas::Row> (3)));
    EXPECT_EQ (canvas.findCard ("L0")->rows.size(), 2u);

    auto rows = card.rows;
    rows[1].value = "-6 dB";
    EXPECT_TRUE (canvas.setCardControls ("L0", rows));
    EXPECT_EQ (canvas.findCard ("L0")->rows[1].value, "-6 dB");

    Canvas::Monitor other;
    other.kind = 4;
    // The same rule for panels: a monitor of another kind is refused, while new traces for the
    // same kind are taken over below.
    EXPECT_FALSE (canvas.setCardPanel ("L0", other));
    EXPECT_TRUE (canvas.setCardPanel ("missing", other));
    auto traces = card.monitor;
    traces.traces = { { 0.1f, 0.2f } };
    EXPECT_TRUE (canvas.setCardPanel ("L0", traces));
    EXPECT_EQ (canvas.findCard ("L0")->monitor.traces.size(), 1u);
}

TEST_F (CanvasFixture, ReleasedZoneNotesFadeForHalfASecond)
{
    auto zone = makeCard ("Z1", 0, 0);
    zone.noteModule.kind = 3;
    canvas.setModel ({ zone }, {});

    canvas.setCardHeldNotes ("Z1", { 60 });
    now += 10.0;
    canvas.setCardHeldNotes ("Z1", {});
    // getHeldNotes lists notes that have been released and are still fading, not the sounding
    // ones. The pair's first member is the note number.
    ASSERT_EQ (canvas.getHeldNotes ("Z1").size(), 1u);
    EXPECT_EQ (canvas.getHeldNotes ("Z1")[0].first, 60);

    // The release was at 1010 on the test clock. At 1410 the note is 400 ms old and stays; at 1511
    // it is 501 ms old and must be gone.
    now += 400.0;
    canvas.setCardHeldNotes ("Z1", {});
    EXPECT_EQ (canvas.getHeldNotes ("Z1").size(), 1u);
    now += 101.0;
    // The feed is sent again with no notes before the list is read, just as a running display
    // would keep sending it.
    canvas.setCardHeldNotes ("Z1", {});
    EXPECT_TRUE (canvas.getHeldNotes ("Z1").empty());

    // Sounding again within the half second drops the held entry
    canvas.setCardHeldNotes ("Z1", { 62 });
    canvas.setCardHeldNotes ("Z1", {});
    canvas.setCardHeldNotes ("Z1", { 62 });
    EXPECT_TRUE (canvas.getHeldNotes ("Z1").empty());
}

TEST_F (CanvasFixture, LevelAndActivityFeedsDriveTheFlowState)
{
    canvas.setModel ({ makeCard ("L0", 0, 0) }, {});

    // Full level gives the top speed of each line, which is 260 for the first and 150 for the
    // second.
    canvas.setCardLineFlow ("L0", { 0.0f, 1.0f, 1.0f, 0.0f, 0.0f });
    EXPECT_FLOAT_EQ (canvas.getWires().getFlowState ("L0")->speeds[0], 260.0f);
    EXPECT_FLOAT_EQ (canvas.getWires().getFlowState ("L0")->speeds[1], 150.0f);
    // An empty feed does not stop the flow at once: one call leaves 45 percent of the speed, 0.45
    // * 260 = 117.
    canvas.setCardLineFlow ("L0", {});
    EXPECT_FLOAT_EQ (canvas.getWires().getFlowState ("L0")->speeds[0], 0.45f * 260.0f);

    for (int i = 0; i < 20; ++i)
        canvas.setCardLineFlow ("L0", {});

    // Compared with exactly zero. Multiplying by 0.45 for 21 calls in all would still leave about
    // 0.00001, so small speeds have to be cut to zero for the flow to come to rest.
    EXPECT_EQ (canvas.getWires().getFlowState ("L0")->speeds[0], 0.0f);

    // A level this low counts as silence, leaving both glow and step at zero.
    canvas.setCardActivity ("L0", 0.004f, false, false);
    EXPECT_EQ (canvas.getWires().getFlowState ("L0")->glow, 0.0f);
    EXPECT_EQ (canvas.getWires().getFlowState ("L0")->step, 0);
    canvas.setCardActivity ("L0", 1.0f, true, true);
    EXPECT_EQ (canvas.getWires().getFlowState ("L0")->step, 10);
    EXPECT_EQ (canvas.getWires().getFlowState ("L0")->lastNoteMs, now);
    canvas.setCardActivity ("L0", 0.95f, false, true);
    // The level fell from 1.0 to 0.95, but the glow is only at 0.98: it eases down rather than
    // jumping to the new level.
    EXPECT_FLOAT_EQ (canvas.getWires().getFlowState ("L0")->glow, 0.98f);

    // Switching the live display off drops the flow state, and feeds that arrive afterwards must
    // not create it again. Callers of getFlowState therefore have to expect a null pointer.
    canvas.setLiveDisplay (false);
    EXPECT_EQ (canvas.getWires().getFlowState ("L0"), nullptr);
    canvas.setCardActivity ("L0", 1.0f, true, true);
    EXPECT_EQ (canvas.getWires().getFlowState ("L0"), nullptr);
}

TEST_F (CanvasFixture, BrightnessAndSelection)
{
    // Values out of range are clamped, not refused: brightness ends at 1, and background style 9
    // becomes 2, the highest.
    canvas.setBrightness (1.7f);
    EXPECT_EQ (canvas.getBrightness(), 1.0f);
    canvas.setBrightness (0.5f);
    // At 0.5 the background is exactly the style's own colour, so this is the neutral setting.
    EXPECT_EQ (canvas.getBackgroundColour(), getRackStyle().canvasBackground);
    canvas.setBackgroundStyle (9);
    EXPECT_EQ (canvas.getBackgroundStyle(), 2);

    EXPECT_TRUE (canvas.getSelectedCardIds().isEmpty());
}

TEST_F (CanvasFixture, PlacementKeepsStoredAndRememberedCardsAndMovesNewOnesClear)
{
    const auto stored = makeCard ("S", 0, 0);
    // The stored position is given before the model, so S counts as placed when the new cards look
    // for room.
    canvas.setCardPositions ({ { "S", { 0.0f, 0.0f } } });

    // A new card proposed on the stored one moves below it; two new cards at one place both stay there
    canvas.setModel ({ stored, makeCard ("N1", 10, 10), makeCard ("N2", 400, 400), makeCard ("N3", 400, 400) }, {});
    EXPECT_EQ (canvas.findCard ("S")->y, 0.0f);
    // The card below S starts after its height and a gap of 24: 113 + 24 = 137.
    EXPECT_FLOAT_EQ (canvas.findCard ("N1")->y, LoomworkCardGeometry::cardHeight (stored) + 24.0f);
    EXPECT_EQ (canvas.findCard ("N2")->y, canvas.findCard ("N3")->y);

    // Remembered positions come back; overlapping remembered cards are separated
    canvas.setCardPositions ({});
    // Both cards are proposed at (0, 0), yet they return to the 400 they had before. Now that they
    // are remembered, they may no longer share a spot, so N3 moves to 400 + 113 + 24 = 537.
    canvas.setModel ({ makeCard ("N2", 0, 0), makeCard ("N3", 0, 0) }, {});
    EXPECT_EQ (canvas.findCard ("N2")->y, 400.0f);
    EXPECT_FLOAT_EQ (canvas.findCard ("N3")->y, 400.0f + LoomworkCardGeometry::cardHeight (stored) + 24.0f);

    // New cards that both have to move below one placed card stand apart, not on one spot
    canvas.setCardPositions ({ { "S", { 0.0f, 0.0f } } });
    // Looking at S alone, both new cards would end at y = 137. The second must also take account
    // of where the first has just gone.
    canvas.setModel ({ stored, makeCard ("N4", 0, 10), makeCard ("N5", 0, 20) }, {});
    const auto rectOf = [this] (const char* id) { return LoomworkCardGeometry::getCardRect (*canvas.findCard (id)); };
    EXPECT_EQ (canvas.findCard ("S")->y, 0.0f);
    EXPECT_FALSE (rectOf ("N4").intersects (rectOf ("S")));
    EXPECT_FALSE (rectOf ("N5").intersects (rectOf ("S")));
    EXPECT_FALSE (rectOf ("N4").intersects (rectOf ("N5")));
}

TEST_F (CanvasFixture, TheViewFollowsTheWindowsSizeUntilTheUserMovesIt)
{
    // The first layout at a small size (a window the window manager sizes again right after it opens)
    canvas.setSize (400, 300);
    canvas.setModel ({ makeCard ("A", 0, 0), makeCard ("B", 300, 0) }, {});
    // The on-screen distance between two canvas points 300 units apart. It is 300 times the zoom,
    // and the pan cancels out.
    const auto shownWidth = [this] {
        return canvas.toScreen ({ 300.0f, 0.0f }).x - canvas.toScreen ({ 0.0f, 0.0f }).x;
    };
    const float small = shownWidth();

    canvas.setSize (1400, 800);
    const float large = shownWidth();
    EXPECT_GT (large, small * 1.5f) << "the cards stay fitted to the first, smaller size";

    // A zoom by the wheel is the user's view: a resize keeps it
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 1.0f;
    canvas.mouseWheelMove (testsupport::mouseEventAt (canvas, juce::Point<float> { 700.0f, 400.0f }), wheel);
    const float zoomed = shownWidth();
    // One wheel step multiplies the zoom by 1.1.
    EXPECT_FLOAT_EQ (zoomed, large * 1.1f);
    canvas.setSize (1000, 700);
    EXPECT_FLOAT_EQ (shownWidth(), zoomed);

    // Fit gives the view back to the window's size
    canvas.fitToCards();
    canvas.setSize (400, 300);
    // Back at the first size, the fit gives the first zoom again, so no trace of the wheel zoom is
    // left.
    EXPECT_FLOAT_EQ (shownWidth(), small);
}

TEST_F (CanvasFixture, ANewCardThatAsksForItSlidesClearOfWires)
{
    // A and B have stored positions, so C is the one card that may give way.
    canvas.setCardPositions ({ { "A", { 0.0f, 0.0f } }, { "B", { 600.0f, 0.0f } } });
    auto clear = makeCard ("C", 300, 20);
    clear.placeClear = true;

    canvas.setModel ({ makeCard ("A", 0, 0), makeCard ("B", 600, 0), clear }, { makeLink ("A", "B") });

    const auto* c = canvas.findCard ("C");
    EXPECT_LT (c->y, 20.0f) << "moved up first";
    // The card moves in steps of 24 units, so its distance from 20 is a multiple of 24, for
    // example y = -4 after one step. These small whole numbers are exact in a float, which is why
    // the remainder can be compared with zero.
    EXPECT_EQ (std::fmod (20.0f - c->y, 24.0f), 0.0f);
}

TEST_F (CanvasFixture, DrawingAWireFromAnOutputToAMatchingInputConnects)
{
    canvas.setSize (1200, 800);
    canvas.setModel (
        { makeCard ("L0", 0, 0), makeCard ("FX", 500, 0), makeCard ("N", 500, 300, 1, 1, Canvas::notesKind) }, {});
    // Set last, because a change of size or the first model may fit the view to the cards and
    // would undo it.
    canvas.setView (1.0f, {});

    std::vector<juce::String> connected;
    int emptyDrops = 0;
    canvas.getCallbacks().onConnect = [&] (const juce::String& from, int, const juce::String& to, int)
    { connected.push_back (from + ">" + to); };
    canvas.getCallbacks().onWireDroppedOnEmpty = [&] (const juce::String&, int, juce::Point<int>) { ++emptyDrops; };

    const auto out = LoomworkCardGeometry::portAnchor (*canvas.findCard ("L0"), 0, true);
    gesture (out, LoomworkCardGeometry::portAnchor (*canvas.findCard ("FX"), 0, false));
    gesture (out, LoomworkCardGeometry::portAnchor (*canvas.findCard ("N"), 0, false)); // audio into notes: refused
    gesture (out, { 300.0f, 700.0f });

    EXPECT_EQ (connected, (std::vector<juce::String> { "L0>FX" }));
    // One empty drop from three gestures: the drop on the notes input is refused but does not
    // count as empty, so it causes neither callback.
    EXPECT_EQ (emptyDrops, 1);
}

TEST_F (CanvasFixture, PickingUpAWireAndDroppingItElsewhereDisconnectsIt)
{
    canvas.setSize (1200, 800);
    canvas.setModel ({ makeCard ("L0", 0, 0), makeCard ("FX", 500, 0) }, { makeLink ("L0", "FX") });
    canvas.setView (1.0f, {});

    int disconnects = 0, connects = 0;
    canvas.getCallbacks().onDisconnect = [&] (const Canvas::Link& link) { disconnects += link.toCard == "FX" ? 1 : 0; };
    canvas.getCallbacks().onConnect = [&] (const juce::String&, int, const juce::String&, int) { ++connects; };

    const auto in = LoomworkCardGeometry::portAnchor (*canvas.findCard ("FX"), 0, false);
    // Two pixels off is still on the socket, so the wire counts as put back and no callback may
    // come.
    gesture (in, in + juce::Point<float> (2.0f, 2.0f)); // put back where it was: nothing
    gesture (in, { 300.0f, 600.0f });

    EXPECT_EQ (disconnects, 1);
    // The wire was let go over empty canvas, so it is taken off without a new connection being
    // reported.
    EXPECT_EQ (connects, 0);
}

TEST_F (CanvasFixture, DraggingACardReportsItsNewPositionOnce)
{
    canvas.setSize (1200, 800);
    canvas.setModel ({ makeCard ("L0", 100, 100) }, {});
    canvas.setView (1.0f, {});

    std::vector<juce::Point<float>> moves;
    canvas.getCallbacks().onCardMoved = [&] (const juce::String&, juce::Point<float> p) { moves.push_back (p); };

    // Pressed 50 to the right and 10 below the card's corner. The drag covers (100, 50), so the
    // card goes from (100, 100) to (200, 150); the grip point does not enter into the result.
    gesture ({ 150.0f, 110.0f }, { 250.0f, 160.0f });
    // The gesture sends two drag events, but the move is reported once for the whole drag.
    ASSERT_EQ (moves.size(), 1u);
    EXPECT_EQ (moves[0], juce::Point<float> (200.0f, 150.0f));
    EXPECT_EQ (canvas.getSelectedCardIds(), juce::StringArray { "L0" });

    // The painted canvas shows the card in the rack's card colours
    juce::Image image (juce::Image::ARGB, 1200, 800, true);
    juce::Graphics g (image);
    canvas.paintEntireComponent (g, false);
    // The first pixel lies on the card, 100 to the right and 50 below its new corner; the second
    // is bare background.
    EXPECT_NE (image.getPixelAt (300, 200), image.getPixelAt (900, 700));
}
} // namespace loomworkcanvastest
