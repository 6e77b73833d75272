/*
 * Drives a real rack canvas with made-up mouse events and checks what it reports through its
 * callbacks, what it selects and where its cards end up. The fixture loads a model at zoom 1, and
 * its helpers call the canvas's mouse handlers directly in the order press, drag steps, release.
 * Tests aim at points taken from the card geometry or the hit areas and compare the calls they
 * recorded. The last case puts a page and a recording host around the canvas and follows card
 * moves and tidy up to the host.
 */
#include "support/RackCanvasTestSupport.h"
#include "ui/rack/canvas/LoomworkCanvas.h"
#include "ui/rack/canvas/LoomworkCanvasHitAreas.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
using Canvas = LoomworkCanvas;
using P = juce::Point<float>;

using rackcanvastest::makeCard;

// Callbacks set by the tests capture locals of the test body by reference. That works because the
// helpers call the mouse handlers directly, so the recorded calls have been made by the time a
// helper returns.
struct GestureFixture : ::testing::Test
{
    Canvas canvas;

    void SetUp() override { canvas.setSize (1200, 800); }

    // Zoom 1 with a zero offset makes card and mouse coordinates the same: a card made at (100,
    // 100) is hit by a press at (150, 110). The view is set after the model, so a test starts from
    // this view whatever loading the model does to it.
    void show (std::vector<Canvas::Card> cards, std::vector<Canvas::Link> links = {})
    {
        canvas.setModel (std::move (cards), std::move (links));
        canvas.setView (1.0f, {});
    }

    // The down point is where the press began and stays the same through a drag, so distance can
    // be measured from it. The last constructor argument, the flag for having been dragged, is
    // false for moves too, so the handlers have to judge a drag by positions.
    juce::MouseEvent event (P p, P down, juce::ModifierKeys mods, int clicks = 1)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &canvas, &canvas, now, down, now, clicks, false);
    }

    /** Press, two drag steps and release, with a modifier held (left button unless told). */
    void drag (P from, P to, int mods = 0, int button = juce::ModifierKeys::leftButtonModifier)
    {
        const juce::ModifierKeys m (mods | button);
        canvas.mouseDown (event (from, from, m));
        canvas.mouseDrag (event ((from + to) / 2.0f, from, m));
        canvas.mouseDrag (event (to, from, m));
        canvas.mouseUp (event (to, from, m));
    }

    void click (P at, int mods = 0, int button = juce::ModifierKeys::leftButtonModifier)
    {
        const juce::ModifierKeys m (mods | button);
        canvas.mouseDown (event (at, at, m));
        canvas.mouseUp (event (at, at, m));
    }

    void rightClick (P at) { click (at, 0, juce::ModifierKeys::rightButtonModifier); }
};
} // namespace

//==============================================================================
TEST_F (GestureFixture, BottomBarItemsActOnReleaseOverThemselves)
{
    show ({ makeCard ("A", 100, 100) });
    juce::StringArray calls;
    canvas.getCallbacks().onAddMenu = [&] (juce::Rectangle<int>) { calls.add ("add"); };
    canvas.getCallbacks().onTidy = [&] { calls.add ("tidy"); };
    canvas.getCallbacks().onFlowToggled = [&] (bool on) { calls.add (on ? "flow on" : "flow off"); };
    canvas.getCallbacks().onBackgroundChanged = [&] (int style) { calls.add ("style " + juce::String (style)); };

    struct Case
    {
        int item;
        const char* call;
    };

    // Order matters for item 7: the canvas keeps its flow state from case to case, so the first
    // click reports off and the second on. The drag released elsewhere between them must leave the
    // state alone, or the second click would report off again.
    for (const auto& c : { Case { 4, "add" }, Case { 5, "tidy" }, Case { 7, "flow off" }, Case { 7, "flow on" },
                           Case { 8, "style 0" }, Case { 9, "style 1" }, Case { 10, "style 2" } })
    {
        calls.clear();
        const auto r = canvas.getHitAreas().toolbarItemBounds (c.item);
        ASSERT_EQ (canvas.getHitAreas().toolbarItemAt (r.getCentre()), c.item);
        click (r.getCentre());
        EXPECT_EQ (calls, juce::StringArray { c.call }) << "item " << c.item;

        calls.clear();
        drag (r.getCentre(), r.getCentre() + P (0.0f, -200.0f)); // released off the item: nothing
        EXPECT_TRUE (calls.isEmpty()) << "item " << c.item;
    }

    // Zoom out, back to 100 %, in; then fit
    click (canvas.getHitAreas().toolbarItemBounds (0).getCentre());
    // One step is a factor of 1.2: out from 1 gives 1 / 1.2 = 0.8333, item 1 returns to 1, and in
    // gives 1.2. The clicks build on each other, so their order counts.
    EXPECT_NEAR (canvas.getZoom(), 0.8333333f, 1e-5f);
    click (canvas.getHitAreas().toolbarItemBounds (1).getCentre());
    EXPECT_NEAR (canvas.getZoom(), 1.0f, 1e-5f);
    click (canvas.getHitAreas().toolbarItemBounds (2).getCentre());
    EXPECT_NEAR (canvas.getZoom(), 1.2f, 1e-5f);
}

TEST_F (GestureFixture, BrightnessFollowsThePointerAndReportsOnReleaseOrReset)
{
    show ({});
    std::vector<float> reported;
    canvas.getCallbacks().onBrightnessChanged = [&] (float b) { reported.push_back (b); };
    const auto slider = canvas.getHitAreas().toolbarItemBounds (11);
    const float left = slider.getX() + 6.0f, y = slider.getCentreY();

    drag ({ left + 17.0f, y }, { left + 500.0f, y }); // dragged past the end: clamped
    EXPECT_EQ (canvas.getBrightness(), 1.0f);
    // Two drag steps and a release give one report, so the value is sent at the end and not while
    // it moves.
    ASSERT_EQ (reported, (std::vector<float> { 1.0f }));

    // A press with a click count of 2 resets and reports by itself; no release is sent here,
    // unlike in the drag above.
    canvas.mouseDown (event ({ left + 17.0f, y }, { left + 17.0f, y },
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 2));
    EXPECT_EQ (canvas.getBrightness(), 0.5f) << "a double click resets";
    EXPECT_EQ (reported.back(), 0.5f);
}

//==============================================================================
TEST_F (GestureFixture, CtrlDraggingABandAddsTheCardsItTouches)
{
    show ({ makeCard ("A", 100, 100), makeCard ("B", 400, 100), makeCard ("C", 100, 500) });
    const int ctrl = juce::ModifierKeys::commandModifier;

    // The band ends at x 450 and B starts at x 400, so reaching 50 px into B is enough; C at y 500
    // stays out.
    drag ({ 50.0f, 50.0f }, { 450.0f, 150.0f }, ctrl);
    EXPECT_EQ (canvas.getSelectedCardIds(), (juce::StringArray { "A", "B" }));

    // Without Shift a band replaces the selection, as the last band of this test shows by clearing
    // it; with Shift, C joins A and B.
    drag ({ 50.0f, 480.0f }, { 150.0f, 520.0f }, ctrl | juce::ModifierKeys::shiftModifier); // Shift keeps them
    EXPECT_EQ (canvas.getSelectedCardIds(), (juce::StringArray { "A", "B", "C" }));

    click ({ 420.0f, 120.0f }, ctrl); // toggles one card out
    EXPECT_EQ (canvas.getSelectedCardIds(), (juce::StringArray { "A", "C" }));

    drag ({ 700.0f, 600.0f }, { 800.0f, 700.0f }, ctrl); // a band over nothing clears
    EXPECT_TRUE (canvas.getSelectedCardIds().isEmpty());
    EXPECT_FALSE (canvas.getGestureState().bandActive);
}

TEST_F (GestureFixture, ClickSelectsOneCardAndDraggingASelectionMovesItTogether)
{
    show ({ makeCard ("A", 100, 100), makeCard ("B", 400, 100) });
    std::map<juce::String, P> moved;
    canvas.getCallbacks().onCardMoved = [&] (const juce::String& id, P p) { moved[id] = p; };

    // The distance is the square root of 3 * 3 + 2 * 2, about 3.6 px, so the press selects A and
    // no move is reported.
    drag ({ 150.0f, 110.0f }, { 153.0f, 112.0f }); // within 4 px: a click
    EXPECT_TRUE (moved.empty());
    EXPECT_EQ (canvas.getSelectedCardIds(), juce::StringArray { "A" });

    drag ({ 10.0f, 10.0f }, { 470.0f, 170.0f }, juce::ModifierKeys::commandModifier);
    // The press lands on A, which the band has already selected along with B, and must not shrink
    // the selection to A. The drag is (100, 50), so A goes from (100, 100) to (200, 150) and B
    // from (400, 100) to (500, 150). The callback gets these end positions, not the offset.
    drag ({ 150.0f, 110.0f }, { 250.0f, 160.0f });
    EXPECT_EQ (moved, (std::map<juce::String, P> { { "A", { 200.0f, 150.0f } }, { "B", { 500.0f, 150.0f } } }));
}

TEST_F (GestureFixture, ShiftDragPutsTheCardsBackAndReportsOneGroupMove)
{
    show ({ makeCard ("A", 100, 100), makeCard ("B", 400, 100) });
    // Only A gets a set position, equal to the one it was made with, so the check further down
    // covers a card with a set position and one without.
    canvas.setCardPositions ({ { "A", { 100.0f, 100.0f } } });
    std::vector<std::pair<std::vector<juce::String>, P>> groups;
    int singleMoves = 0;
    canvas.getCallbacks().onGroupMoved = [&] (const std::vector<juce::String>& ids, P delta) {
        groups.push_back ({ ids, delta });
    };
    canvas.getCallbacks().onCardMoved = [&] (const juce::String&, P) { ++singleMoves; };
    const int shift = juce::ModifierKeys::shiftModifier;

    drag ({ 10.0f, 10.0f }, { 470.0f, 170.0f }, juce::ModifierKeys::commandModifier);
    drag ({ 150.0f, 110.0f }, { 250.0f, 160.0f }, shift);

    ASSERT_EQ (groups.size(), 1u);
    EXPECT_EQ (groups[0].first, (std::vector<juce::String> { "A", "B" }));
    EXPECT_EQ (groups[0].second, P (100.0f, 50.0f));
    EXPECT_EQ (singleMoves, 0);
    EXPECT_EQ (canvas.findCard ("A")->getBounds().getPosition(), P (100.0f, 100.0f)) << "back until the page moves it";
    EXPECT_EQ (canvas.findCard ("B")->getBounds().getPosition(), P (400.0f, 100.0f));

    // Within the click distance nothing is reported; past it the group move is reported again
    drag ({ 150.0f, 110.0f }, { 152.0f, 110.0f }, shift);
    EXPECT_EQ (groups.size(), 1u);
    // The whole distance from the press is reported, 5 px, with nothing taken off for the click
    // threshold.
    drag ({ 150.0f, 110.0f }, { 155.0f, 110.0f }, shift);
    ASSERT_EQ (groups.size(), 2u);
    EXPECT_EQ (groups[1].second, P (5.0f, 0.0f));
}

TEST_F (GestureFixture, ACardDroppedOnAnAcceptingCardGoesBackAndAsksForTheDrop)
{
    show ({ makeCard ("A", 100, 100), makeCard ("B", 400, 100), makeCard ("C", 100, 400) });
    canvas.getCallbacks().canDropCardOnto = [] (const juce::String&, const juce::String& target)
    { return target == "B"; };
    juce::StringArray drops;
    int moves = 0;
    canvas.getCallbacks().onCardDroppedOnto = [&] (const juce::String& from, const juce::String& to)
    { drops.add (from + ">" + to); };
    canvas.getCallbacks().onCardMoved = [&] (const juce::String&, P) { ++moves; };

    // The release at (450, 130) is over B, so a drop is reported in place of a move. A has to
    // return to its start, since the next drag presses at (150, 110) again to pick it up.
    drag ({ 150.0f, 110.0f }, { 450.0f, 130.0f }); // onto B
    EXPECT_EQ (drops, juce::StringArray { "A>B" });
    EXPECT_EQ (moves, 0);
    EXPECT_EQ (canvas.findCard ("A")->getBounds().getPosition(), P (100.0f, 100.0f));

    drag ({ 150.0f, 110.0f }, { 150.0f, 420.0f }); // onto C, which refuses: a plain move
    EXPECT_EQ (drops.size(), 1);
    EXPECT_EQ (moves, 1);
}

//==============================================================================
TEST_F (GestureFixture, ButtonsAndCellsActOnlyWhenReleasedOnThemselves)
{
    auto plain = makeCard ("L1", 100, 100);
    plain.actionText = "OPEN";
    plain.cells = { 0, 0 };
    auto footer = makeCard ("L2", 500, 100);
    footer.footerButtons = true;
    footer.actionText = "EDIT";
    footer.swapText = "SWAP";
    // The canvas gets copies, so plain and footer can still be used for geometry queries; they
    // match the shown cards as long as those do not move.
    show ({ plain, footer });

    juce::StringArray calls;
    canvas.getCallbacks().onCardAction = [&] (const juce::String& id) { calls.add ("action " + id); };
    canvas.getCallbacks().onCardSwap = [&] (const juce::String& id, juce::Rectangle<int>) { calls.add ("swap " + id); };
    canvas.getCallbacks().onCellClicked = [&] (const juce::String& id, int cell)
    { calls.add ("cell " + id + " " + juce::String (cell)); };

    // Card geometry is in card space and needs toScreen. The canvas is captured by reference, so
    // the same lambda follows the zoom change at the end of the test.
    const auto centreOf = [&] (juce::Rectangle<float> r) { return canvas.toScreen (r.getCentre()); };
    struct Case
    {
        P at;
        const char* call;
    };

    for (const auto& c : { Case { centreOf (LoomworkCardGeometry::actionButtonBounds (plain)), "action L1" },
                           Case { centreOf (LoomworkCardGeometry::actionButtonBounds (footer)), "action L2" },
                           Case { centreOf (LoomworkCardGeometry::swapButtonBounds (footer)), "swap L2" },
                           Case { centreOf (LoomworkCardGeometry::cellBounds (plain, 0)), "cell L1 0" },
                           Case { centreOf (LoomworkCardGeometry::cellBounds (plain, 1)), "cell L1 1" } })
    {
        calls.clear();
        click (c.at);
        EXPECT_EQ (calls, juce::StringArray { c.call });

        calls.clear();
        // The press on a button or cell claims the gesture, so dragging 300 px from there must
        // neither act nor carry the card along.
        drag (c.at, c.at + P (0.0f, 300.0f));
        EXPECT_TRUE (calls.isEmpty()) << c.call << " released elsewhere";
        EXPECT_EQ (canvas.findCard ("L1")->getBounds().getPosition(), P (100.0f, 100.0f)) << "no card moved";
    }

    EXPECT_TRUE (LoomworkCardGeometry::swapButtonBounds (plain).isEmpty()) << "only footer cards carry a swap button";

    // Below the detail zoom the buttons are part of the card
    canvas.setView (0.3f, {});
    calls.clear();
    click (centreOf (LoomworkCardGeometry::actionButtonBounds (plain)));
    EXPECT_TRUE (calls.isEmpty());
}

TEST_F (GestureFixture, RightClickOpensTheMenuOfWhatIsUnderThePress)
{
    auto a = makeCard ("A", 100, 100);
    a.cells = { 0 };
    show ({ a, makeCard ("B", 500, 100) }, { []
                                             {
                                                 // The remaining fields keep their defaults; the
                                                 // anchors below assume that these mean port 0 at
                                                 // both ends.
                                                 Canvas::Link l;
                                                 l.fromCard = "A";
                                                 l.toCard = "B";
                                                 l.kind = Canvas::audioKind;
                                                 return l;
                                             }() });

    juce::StringArray calls;
    canvas.getCallbacks().onCellMenu = [&] (const juce::String& id, int cell, juce::Point<int>)
    { calls.add ("cell " + id + juce::String (cell)); };
    canvas.getCallbacks().onWireMenu = [&] (const Canvas::Link& l, juce::Point<int>)
    { calls.add ("wire " + l.toCard); };
    canvas.getCallbacks().onContextMenu = [&] (juce::Point<int>, const juce::String& id)
    { calls.add ("card [" + id + "]"); };

    const auto out = canvas.toScreen (LoomworkCardGeometry::portAnchor (*canvas.findCard ("A"), 0, true));
    const auto in = canvas.toScreen (LoomworkCardGeometry::portAnchor (*canvas.findCard ("B"), 0, false));
    // The clicks go from the most specific target to the least: a cell wins over the card that
    // holds it, the point halfway between the two anchors is taken to lie on the wire, and bare
    // canvas gives a card menu with an empty id.
    rightClick (canvas.toScreen (LoomworkCardGeometry::cellBounds (a, 0).getCentre()));
    rightClick ((out + in) / 2.0f);
    rightClick ({ 150.0f, 110.0f });
    rightClick ({ 900.0f, 600.0f });
    EXPECT_EQ (calls, (juce::StringArray { "cell A0", "wire B", "card [A]", "card []" }));
}

TEST_F (GestureFixture, PortLabelsOpenTheirMenuUnlessASocketIsUnderThePointer)
{
    auto card = makeCard ("L1", 100, 100);
    card.inputs[0].hasMenu = true;
    card.outputs[0].hasMenu = true;
    show ({ card });
    std::vector<std::pair<int, bool>> menus;
    canvas.getCallbacks().onPortMenu = [&] (const juce::String&, int port, bool isOutput, juce::Rectangle<int>) {
        menus.push_back ({ port, isOutput });
    };

    const auto& shown = *canvas.findCard ("L1");
    // Bounds from the hit areas are used as they are, in screen coordinates, while
    // LoomworkCardGeometry gives card coordinates that go through toScreen first.
    click (canvas.getHitAreas().portMenuBounds (shown, 0, false).getCentre());
    click (canvas.toScreen (LoomworkCardGeometry::portAnchor (shown, 0, true))
           - P (20.0f, 0.0f)); // clear of the input's label
    drag (canvas.getHitAreas().portMenuBounds (shown, 0, false).getCentre(), { 900.0f, 600.0f }); // released off it
    // A point 9 px into the card from the input's anchor still belongs to the socket, so this
    // click opens no menu and the four gestures leave two entries.
    click (canvas.toScreen (LoomworkCardGeometry::portAnchor (shown, 0, false)) + P (9.0f, 0.0f)); // socket wins

    EXPECT_EQ (menus, (std::vector<std::pair<int, bool>> { { 0, false }, { 0, true } }));
}

//==============================================================================
TEST_F (GestureFixture, PadsLieInTheirGridAndTakePressesMenusDragsAndFiles)
{
    auto card = makeCard ("K1", 100, 100);
    card.hasPads = true;
    card.padsExpanded = true;
    card.pads.resize (16);
    show ({ card });

    std::vector<int> pressed, menus, toOutput, dropped;
    std::vector<bool> toggles;
    canvas.getCallbacks().onPadPressed = [&] (const juce::String&, int pad) { pressed.push_back (pad); };
    canvas.getCallbacks().onPadMenu = [&] (const juce::String&, int pad, juce::Point<int>) { menus.push_back (pad); };
    canvas.getCallbacks().onPadToOutput = [&] (const juce::String&, int pad, int port)
    { toOutput.push_back (pad * 10 + port); };
    // Reports the state asked for, not the present one: the card is expanded, so the toggle sends
    // false.
    canvas.getCallbacks().onPadsExpandToggled = [&] (const juce::String&, bool expanded)
    { toggles.push_back (expanded); };
    canvas.getCallbacks().onFilesDroppedOnPad = [&] (const juce::String&, int pad, const juce::StringArray& files)
    { dropped.push_back (pad * 10 + files.size()); };

    const auto& shown = *canvas.findCard ("K1");
    const auto pad0 = canvas.padBounds (shown, 0), pad15 = canvas.padBounds (shown, 15);
    EXPECT_GT (pad0.getY(), pad15.getY()) << "pad 0 sits at the bottom";
    EXPECT_LT (pad0.getX(), pad15.getX()) << "and at the left";

    click (pad0.getCentre());
    click (pad15.getCentre());
    rightClick (canvas.padBounds (shown, 5).getCentre());
    drag (pad0.getCentre(), canvas.toScreen (LoomworkCardGeometry::portAnchor (shown, 0, true)));
    drag (pad0.getCentre(), pad0.getCentre() + P (3.0f, 0.0f)); // not a drag: no output
    click (canvas.padsToggleBounds (shown).getCentre());
    // The file list is passed on whole, the text file included: pad 15 with 2 files is recorded as
    // 15 * 10 + 2 = 152.
    canvas.filesDropped ({ "/tmp/a.wav", "/tmp/notes.txt" }, (int) pad15.getCentreX(), (int) pad15.getCentreY());
    canvas.filesDropped ({ "/tmp/a.wav" }, 900, 600); // off the pads: nothing

    // Pads fire on the press, before it is known whether a drag follows: 0 and 15 come from the
    // clicks, the last two zeros from the two drags. The right click on pad 5 adds none.
    EXPECT_EQ (pressed, (std::vector<int> { 0, 15, 0, 0 }));
    EXPECT_EQ (menus, (std::vector<int> { 5 }));
    EXPECT_EQ (toOutput, (std::vector<int> { 0 }));
    EXPECT_EQ (toggles, (std::vector<bool> { false }));
    EXPECT_EQ (dropped, (std::vector<int> { 152 }));
}

TEST (LoomworkCanvasFileDrag, OnlyAudioFilesAreWelcome)
{
    LoomworkCanvas canvas;
    struct Case
    {
        juce::StringArray files;
        bool wanted;
    };

    // One audio file in the list is enough, the extension is matched without regard to case
    // (kick.WAV), and MIDI files alone or an empty list are refused.
    for (const auto& c :
         { Case { { "/a/b.mid", "/a/c.midi" }, false }, Case { { "/a/notes.txt", "/a/kick.WAV" }, true },
           Case { { "/a/x.aiff" }, true }, Case { { "/a/x.flac" }, true }, Case { { "/a/x.ogg" }, true },
           Case { { "/a/x.mp3" }, true }, Case { {}, false } })
        EXPECT_EQ (canvas.isInterestedInFileDrag (c.files), c.wanted) << c.files.joinIntoString (",");
}

TEST_F (GestureFixture, TheLastHelpRegionUnderThePointerIsTheOneShown)
{
    show ({});
    // The inner region, x 150 to 190 and y 120 to 160, lies within the outer one and is added
    // after it; (160, 130) is in both, and the later one wins.
    canvas.addTooltipRegion ({ 100.0f, 100.0f, 200.0f, 100.0f }, "outer");
    canvas.addTooltipRegion ({ 150.0f, 120.0f, 40.0f, 40.0f }, "inner");
    const juce::ModifierKeys none;

    canvas.mouseMove (event ({ 160.0f, 130.0f }, { 160.0f, 130.0f }, none));
    EXPECT_EQ (canvas.getGestureState().tipText, "inner");
    const int generation = canvas.getGestureState().tipGeneration;

    canvas.mouseMove (event ({ 162.0f, 131.0f }, { 162.0f, 131.0f }, none));
    EXPECT_EQ (canvas.getGestureState().tipGeneration, generation) << "moving within a region keeps its timer";

    canvas.mouseMove (event ({ 280.0f, 180.0f }, { 280.0f, 180.0f }, none));
    EXPECT_EQ (canvas.getGestureState().tipText, "outer");
    // Entering another region sets its text at once, yet the tip is not visible straight after the
    // move.
    EXPECT_FALSE (canvas.getGestureState().tipVisible);

    canvas.mouseMove (event ({ 600.0f, 500.0f }, { 600.0f, 500.0f }, none));
    EXPECT_EQ (canvas.getGestureState().tipZone, -1);
}

TEST_F (GestureFixture, HoverFindsButtonsCellsAndLabelsAndTheBarHidesThem)
{
    auto card = makeCard ("L1", 100, 100);
    card.actionText = "OPEN";
    card.cells = { 0, 0 };
    card.inputs[0].hasMenu = true;
    show ({ card });
    const auto& shown = *canvas.findCard ("L1");
    const juce::ModifierKeys none;
    const auto moveTo = [&] (P p) { canvas.mouseMove (event (p, p, none)); };
    // Has to be the canvas's live state and not a copy, since it is read again after each move.
    const auto& g = canvas.getGestureState();

    moveTo (canvas.toScreen (LoomworkCardGeometry::actionButtonBounds (shown).getCentre()));
    EXPECT_EQ (g.actionHoverCard, "L1");
    moveTo (canvas.toScreen (LoomworkCardGeometry::cellBounds (shown, 1).getCentre()));
    EXPECT_TRUE (g.actionHoverCard.isEmpty());
    // The first number is the card's index in the model and the second the cell's, so this is cell
    // 1 of the only card; a card of -1 means no hit.
    EXPECT_EQ (g.hoveredCell, (Canvas::Hit { 0, 1, false }));
    moveTo (canvas.getHitAreas().portMenuBounds (shown, 0, false).getCentre());
    EXPECT_EQ (g.hoveredPortMenu, (Canvas::Hit { 0, 0, false }));
    EXPECT_EQ (g.hoveredCell.card, -1);

    moveTo (canvas.getHitAreas().toolbarItemBounds (5).getCentre());
    EXPECT_EQ (g.hoveredPortMenu.card, -1);
    EXPECT_TRUE (g.toolbarCursorSet);
}

//==============================================================================
#include "ui/rack/LoomworkPage.h"

namespace
{
// Can be created only if the other host methods have bodies of their own, since just these three
// are overridden.
struct MovesHost : LoomworkPageHost
{
    std::vector<std::map<juce::String, juce::Point<float>>> groupMoves;
    int singleMoves = 0, tidies = 0;
    void onCardMoved (const juce::String&, juce::Point<float>) override { ++singleMoves; }
    void onCardsMoved (const std::map<juce::String, juce::Point<float>>& positions) override
    {
        groupMoves.push_back (positions);
    }
    void onResetCardPositions() override { ++tidies; }
};
} // namespace

TEST (LoomworkPageGestures, ADraggedSelectionMovesAsOneEditAndTidyReachesTheRack)
{
    // Declared before the page, so it is destroyed after it and the pointer given to setHost stays
    // valid for the page's lifetime.
    MovesHost host;
    LoomworkPage page;
    page.setHost (&host);
    auto& canvas = page.getCanvas();
    canvas.setSize (1200, 800);
    canvas.setModel ({ makeCard ("L0", 100, 100), makeCard ("L1", 400, 100) }, {});

    canvas.getCallbacks().onTidy();
    EXPECT_EQ (host.tidies, 1);

    // A dragged selection reaches the rack as one move of all its cards
    host.groupMoves.clear();
    // Two calls in a row stand for the release of a two-card selection. The page holds them back,
    // as the empty check shows, so both must come before the message loop runs.
    canvas.getCallbacks().onCardMoved ("L0", { 1.0f, 2.0f });
    canvas.getCallbacks().onCardMoved ("L1", { 3.0f, 4.0f });
    EXPECT_TRUE (host.groupMoves.empty()) << "after the release";
    // The collected moves are delivered from the message loop, so it has to run, here for 10 ms,
    // before the host can be checked. The host then gets one map with both cards and no single
    // moves.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    ASSERT_EQ (host.groupMoves.size(), 1u);
    EXPECT_EQ (host.groupMoves[0],
               (std::map<juce::String, juce::Point<float>> { { "L0", { 1.0f, 2.0f } }, { "L1", { 3.0f, 4.0f } } }));
    EXPECT_EQ (host.singleMoves, 0);
}
