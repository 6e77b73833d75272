/*
 * Checks how the canvas colours, draws and animates the wires between cards, how the pointer finds
 * them, and how zooming, panning and fitting move the view. Most tests show a small set of cards
 * and links, paint the canvas before and after a change, and count the pixels that differ. The
 * canvas reads its time from the fixture's clock, which moves only when a test moves it, so pulses
 * and streams can be checked at exact ages. Showing a model also resets the view to zoom 1 without
 * pan, and socket positions can then be used as pixels.
 */
#include "ui/rack/canvas/LoomworkCanvas.h"
#include "ui/rack/canvas/RackStyle.h"

#include "support/GuiTestHelpers.h"
#include "support/RackCanvasTestSupport.h"
#include "ui/rack/canvas/LoomworkCanvasHitAreas.h"
#include "ui/rack/canvas/LoomworkCanvasWires.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace loomworkcanvaswirestest
{
namespace
{
using Canvas = LoomworkCanvas;

// Cards start at y = 0, so a wire between two of them runs level. A test that needs one lower down
// sets y afterwards.
Canvas::Card card (const juce::String& id, float x, int kind)
{
    return rackcanvastest::makeCard (id, x, 0.0f, 1, 1, kind);
}

Canvas::Link link (const juce::String& from, const juce::String& to, int kind)
{
    Canvas::Link l;
    l.fromCard = from;
    l.toCard = to;
    l.kind = kind;
    return l;
}

using testsupport::differingPixels;

struct Wires : ::testing::Test
{
    Canvas canvas;
    // Milliseconds. The start is well above zero, so that a test can also go back to a time before
    // an event.
    double now = 10000.0;

    void SetUp() override
    {
        // The lambda reads the member when called, so a change of now takes effect at the next
        // paint or tick without telling the canvas.
        canvas.nowMs = [this] { return now; };
        canvas.setSize (900, 400);
    }

    void show (std::vector<Canvas::Card> cards, std::vector<Canvas::Link> links)
    {
        canvas.setModel (std::move (cards), std::move (links));
        canvas.setView (1.0f, {});
    }

    juce::Image paint() { return testsupport::paintComponent (canvas); }

    /** The middle of the straight wire between the first two cards, on screen. */
    juce::Point<int> wireMiddle() const
    {
        // Output 0 of the first card to input 0 of the second, so the model needs both. There is
        // no conversion to the screen, which holds only for the view that show sets.
        const auto a = LoomworkCardGeometry::portAnchor (canvas.getCards()[0], 0, true);
        const auto e = LoomworkCardGeometry::portAnchor (canvas.getCards()[1], 0, false);
        return ((a + e) / 2.0f).roundToInt();
    }
};
} // namespace

TEST (RackPortColours, OwnColoursWinAndKindsFallBackToTheStyle)
{
    const auto& style = getRackStyle();
    // The expected colours are those of the dark style, so the test stops if another one is
    // active.
    ASSERT_FALSE (style.isLight);

    struct Case
    {
        int kind;
        juce::Colour own, expected;
    };

    const juce::Colour red (0xffff2020);

    // A default juce::Colour stands for no colour of its own. Kinds 3 and 9 are not among the
    // three named ones and get the common colour, while red wins over the colour of its kind.
    for (const auto& c : { Case { Canvas::notesKind, {}, style.notesColour },
                           Case { Canvas::expressionKind, {}, style.expressionColour },
                           Case { Canvas::audioKind, {}, style.audioColour }, Case { 3, {}, style.anyColour },
                           Case { 9, {}, style.anyColour }, Case { Canvas::notesKind, red, red } })
        EXPECT_EQ (LoomworkCardGeometry::portColour (c.kind, c.own), c.expected) << "kind " << c.kind;
}

TEST_F (Wires, AWireIsDrawnOnlyBetweenCardsThatExistAndThickerWhenHovered)
{
    show ({ card ("A", 0, Canvas::audioKind), card ("B", 600, Canvas::audioKind) }, {});
    const auto bare = paint();

    show ({ card ("A", 0, Canvas::audioKind), card ("B", 600, Canvas::audioKind) },
          { link ("A", "gone", Canvas::audioKind), link ("gone", "B", Canvas::audioKind) });
    // Covers x from 250 to 580, between the first card, which ends at 220, and the second, which
    // starts at 600. Comparing only this strip keeps the cards themselves out of the result.
    const auto between = juce::Rectangle<int> (250, 0, 330, 400); // clear of both cards and their sockets
    EXPECT_EQ (differingPixels (bare.getClippedImage (between), paint().getClippedImage (between)), 0);

    show ({ card ("A", 0, Canvas::audioKind), card ("B", 600, Canvas::audioKind) },
          { link ("A", "B", Canvas::audioKind) });
    const auto wired = paint();
    const auto m = wireMiddle();
    EXPECT_NE (wired.getPixelAt (m.x, m.y), bare.getPixelAt (m.x, m.y));

    canvas.getWires().setHoveredLink (0);
    const auto hovered = paint();
    // Both pictures are compared with the one without a wire: a thicker wire covers more of the
    // background, so its count has to be higher.
    EXPECT_GT (differingPixels (bare, hovered), differingPixels (bare, wired));
}

TEST_F (Wires, ABypassedSourceWithoutThroughPathDimsItsWireAndShowsNoFlow)
{
    // Adds up the differences in red, green and blue, so 0 is the plain background and a fainter
    // wire gives a smaller number.
    const auto distanceFromBackground = [] (const juce::Image& image, juce::Point<int> p, juce::Colour background)
    {
        const auto c = image.getPixelAt (p.x, p.y);
        return std::abs (c.getRed() - background.getRed()) + std::abs (c.getGreen() - background.getGreen())
               + std::abs (c.getBlue() - background.getBlue());
    };

    std::map<bool, int> strengths;

    for (const bool bypassed : { false, true })
    {
        auto source = card ("A", 0, Canvas::audioKind);
        source.bypassed = bypassed;
        show ({ source, card ("B", 600, Canvas::audioKind) }, { link ("A", "B", Canvas::audioKind) });
        canvas.setLiveDisplay (false);
        canvas.setLiveDisplay (true);
        const auto quiet = paint();
        canvas.setCardActivity ("A", 1.0f, false, false);
        const auto playing = paint();
        const auto m = wireMiddle();
        // Only the activity changes between the two pictures, so any difference is the glow of the
        // flow. It must appear for the playing source and be missing for the bypassed one.
        const int halo = differingPixels (quiet, playing);
        strengths[bypassed] = distanceFromBackground (quiet, m, canvas.getBackgroundColour());
        EXPECT_EQ (halo > 0, ! bypassed) << (bypassed ? "bypassed" : "playing");
    }

    // Two bounds: the dimmed wire must be weaker than the normal one but still visible.
    EXPECT_GT (strengths[true], 0);
    EXPECT_LT (strengths[true], strengths[false]);
}

TEST_F (Wires, ANotePulseRunsAlongANotesWireFor360Ms)
{
    show ({ card ("A", 0, Canvas::notesKind), card ("B", 600, Canvas::notesKind) },
          { link ("A", "B", Canvas::notesKind) });
    const auto quiet = paint();
    // Sent after the quiet picture was taken, at the current time of the fixture's clock, which
    // makes that the moment of the note.
    canvas.setCardActivity ("B", 0.0f, true, false); // the pulse belongs to the wire's target

    struct Case
    {
        double age;
        bool drawn;
    };

    // The end is exclusive: at 359 ms the pulse is drawn, at 360 it is gone. An age of -5 puts the
    // clock before the note and must draw nothing.
    for (const auto& c : { Case { 60.0, true }, Case { 200.0, true }, Case { 359.0, true }, Case { 360.0, false },
                           Case { 900.0, false }, Case { -5.0, false } })
    {
        const double noteAt = now;
        now = noteAt + c.age;
        EXPECT_EQ (differingPixels (quiet, paint()) > 0, c.drawn) << "age " << c.age;
        // Set back to the time of the note, so that the ages do not add up from case to case.
        now = noteAt;
    }

    // Flow off: no pulse; only the bottom bar's FLOW switch changes its look
    canvas.setLiveDisplay (false);
    // Blanks the lowest 44 rows in a copy, where the bar is; in a canvas 400 high that is
    // everything from y = 356. The clock is back at the note here, so the pulse would otherwise be
    // due.
    const auto aboveTheBar = [] (const juce::Image& image)
    {
        auto copy = image.createCopy();
        copy.clear ({ 0, copy.getHeight() - 44, copy.getWidth(), 44 });
        return copy;
    };
    EXPECT_EQ (differingPixels (aboveTheBar (quiet), aboveTheBar (paint())), 0);
}

TEST_F (Wires, TheFlowTickMovesStreamsLetsThemDieDownAndRepaintsOnlyTheWiresThatMove)
{
    show ({ card ("A", 0, Canvas::expressionKind), card ("B", 600, Canvas::expressionKind),
            card ("C", 600, Canvas::audioKind) },
          { link ("A", "B", Canvas::expressionKind), link ("A", "C", Canvas::audioKind) });
    canvas.setCardLineFlow ("B", { 0.0f, 0.0f, 1.0f, 0.0f, 0.0f });
    canvas.setCardLineFlow ("C", { 0.0f, 0.0f, 1.0f, 0.0f, 0.0f });
    ASSERT_FLOAT_EQ (canvas.getWires().getFlowState ("B")->speeds[1], 150.0f);

    // A tick returns the areas to repaint. Two wires have flow, but only the expression wire may
    // be in the result.
    EXPECT_EQ (canvas.getWires().flowTick().getNumRectangles(), 1); // the audio wire repaints with its level instead
    now += 33.0;
    canvas.getWires().flowTick();
    // The first tick had no earlier one to measure from and moved nothing, so after the second the
    // phase is one step: 150 units a second * 0.033 s = 4.95.
    EXPECT_NEAR (canvas.getWires().getFlowState ("B")->strandPhases[1], 150.0f * 0.033f, 1e-3f);
    EXPECT_NEAR (canvas.getWires().getFlowState ("B")->phase, 150.0f * 0.033f, 1e-3f);

    // Levels stop coming: after 200 ms the streams fall by 0.45 a tick until they stop
    now += 250.0;
    std::vector<float> speeds;

    for (int i = 0; i < 8; ++i, now += 33.0)
    {
        canvas.getWires().flowTick();
        speeds.push_back (canvas.getWires().getFlowState ("B")->speeds[1]);
    }

    // The speeds run 67.5, 30.4, 13.7, 6.2, 2.8. The sixth would be about 1.2 and is cut to
    // exactly 0, since multiplying alone would never reach it and the wire would be repainted for
    // ever.
    EXPECT_FLOAT_EQ (speeds[0], 150.0f * 0.45f);
    EXPECT_EQ (speeds[5], 0.0f);
    EXPECT_EQ (canvas.getWires().flowTick().getNumRectangles(), 0);

    // Phases wrap within 0..1000
    canvas.setCardLineFlow ("B", { 0.0f, 0.0f, 1.0f, 0.0f, 0.0f });

    // At 150 units a second, 200 steps of 100 ms would come to 3000 units, well past the limit of
    // 1000. The levels are sent again in each round, because the stream would die down after 200
    // ms without them.
    for (int i = 0; i < 200; ++i, now += 100.0)
    {
        canvas.setCardLineFlow ("B", { 0.0f, 0.0f, 1.0f, 0.0f, 0.0f });
        canvas.getWires().flowTick();
    }

    EXPECT_LT (canvas.getWires().getFlowState ("B")->strandPhases[1], 1000.0f);
}

//==============================================================================
namespace
{
juce::MouseWheelDetails wheelOf (float deltaX, float deltaY, bool smooth)
{
    // The braces clear the fields not set here, so inertia and reversed scrolling are off.
    juce::MouseWheelDetails w {};
    w.deltaX = deltaX;
    w.deltaY = deltaY;
    w.isSmooth = smooth;
    return w;
}
} // namespace

TEST_F (Wires, ZoomingKeepsThePointUnderThePointerWithinItsLimits)
{
    show ({ card ("A", 0, Canvas::audioKind), card ("B", 600, Canvas::audioKind) }, {});
    const juce::Point<float> pointer (300.0f, 120.0f);
    const auto mouse = testsupport::mouseEventAt (canvas, pointer);

    struct Case
    {
        float deltaY;
        bool smooth;
        float factor;
    };

    for (const auto& c : { Case { 1.0f, false, 1.1f }, Case { -1.0f, false, 1.0f / 1.1f }, Case { 0.0f, false, 1.0f } })
    {
        // Each case starts afresh from a view with some pan. Starting at the origin could hide a
        // mistake in how the pan enters the sum.
        canvas.setView (1.0f, { 10.0f, 20.0f });
        // The canvas point under the pointer is taken before the zoom; converted back with the new
        // view, it must land on the pointer again.
        const auto under = canvas.toCanvas (pointer);
        canvas.mouseWheelMove (mouse, wheelOf (0.0f, c.deltaY, c.smooth));
        EXPECT_FLOAT_EQ (canvas.getZoom(), c.factor);
        EXPECT_NEAR (canvas.toScreen (under).x, pointer.x, 1e-3f);
        EXPECT_NEAR (canvas.toScreen (under).y, pointer.y, 1e-3f);
    }

    // A trackpad pans, and zooms only with Ctrl
    canvas.setView (1.0f, {});
    // A smooth delta is multiplied by 600 to give pixels: 0.01 becomes 6 and -0.02 becomes -12.
    // The zoom must not change at all.
    canvas.mouseWheelMove (mouse, wheelOf (0.01f, -0.02f, true));
    EXPECT_EQ (canvas.getZoom(), 1.0f);
    EXPECT_NEAR (canvas.getPan().x, 6.0f, 1e-3f);
    EXPECT_NEAR (canvas.getPan().y, -12.0f, 1e-3f);

    // From zoom 1 the third step would already give 3.4, so most of the 40 steps push against the
    // upper limit of 2.5. The halving below passes the lower limit of 0.2 on its fourth step.
    for (int i = 0; i < 40; ++i)
        canvas.mouseMagnify (mouse, 1.5f);

    EXPECT_FLOAT_EQ (canvas.getZoom(), 2.5f);

    for (int i = 0; i < 40; ++i)
        canvas.zoomAt (pointer, 0.5f);

    EXPECT_FLOAT_EQ (canvas.getZoom(), 0.2f);
}

TEST_F (Wires, FittingFramesTheCardsAboveTheBottomBarAndNeverZoomsPastOnePointTwo)
{
    struct Case
    {
        float secondX;
        // A negative value means that the height decides and the expected zoom is worked out in
        // the loop from the card's height.
        float expectedZoom;
    };

    // One card of 220 x h in a 900 x 400 canvas: 340 units wide, so the height decides; far apart, the width
    for (const auto& c : { Case { 0.0f, -1.0f }, Case { 5000.0f, 900.0f / (5220.0f + 120.0f) } })
    {
        std::vector<Canvas::Card> cards { card ("A", 0, Canvas::audioKind) };

        if (c.secondX > 0.0f)
            cards.push_back (card ("B", c.secondX, Canvas::audioKind));

        show (cards, {});
        canvas.fitToCards();
        // Fitting leaves 60 units free on each side, 120 in all, and the bar takes 44 of the 400
        // px. For the two distant cards the width gives 900 / 5340 = 0.17, which is below the
        // smallest zoom, so 0.2 is expected.
        const float height = LoomworkCardGeometry::cardHeight (cards.front()) + 120.0f;
        const float expected =
            c.expectedZoom > 0.0f ? juce::jmax (0.2f, c.expectedZoom) : juce::jmin (1.2f, (400.0f - 44.0f) / height);
        EXPECT_NEAR (canvas.getZoom(), expected, 1e-4f) << c.secondX;
        EXPECT_LE (canvas.getZoom(), 1.2f);
    }

    // Double-clicking empty canvas fits; on a card it reports the card
    juce::StringArray doubleClicked;
    canvas.getCallbacks().onCardDoubleClicked = [&] (const juce::String& id) { doubleClicked.add (id); };
    show ({ card ("A", 0, Canvas::audioKind) }, {});
    // A zoom above the 1.2 that fitting allows, so any fit has to change it. The first
    // double-click is on empty canvas in this view.
    canvas.setView (2.0f, { 500.0f, 500.0f });
    canvas.mouseDoubleClick (testsupport::mouseEventAt (canvas, { 850.0f, 20.0f }));
    EXPECT_NE (canvas.getZoom(), 2.0f);
    // Converted only now, because the fit has just changed the view. The point 100, 20 is on card
    // A.
    canvas.mouseDoubleClick (testsupport::mouseEventAt (canvas, canvas.toScreen ({ 100.0f, 20.0f })));
    EXPECT_EQ (doubleClicked, juce::StringArray ("A"));
}

TEST_F (Wires, TheWireUnderThePointerIsHoveredAndOpensItsMenu)
{
    auto shared = link ("A", "C", Canvas::audioKind);
    shared.sharedVoices = true;
    show ({ card ("A", 0, Canvas::audioKind), card ("B", 600, Canvas::audioKind), card ("C", 0, Canvas::audioKind) },
          { link ("A", "B", Canvas::audioKind), shared });
    const auto m = wireMiddle().toFloat();

    struct Case
    {
        juce::Point<float> at;
        int hovered;
    };

    // The wire is level, so the offsets are distances from its centre: 5 px still counts as a hit,
    // 7 px does not.
    for (const auto& c : { Case { m, 0 }, Case { m + juce::Point<float> (0.0f, 5.0f), 0 },
                           Case { m + juce::Point<float> (0.0f, 7.0f), -1 }, Case { { 450.0f, 390.0f }, -1 } })
    {
        canvas.mouseMove (testsupport::mouseEventAt (canvas, c.at));
        EXPECT_EQ (canvas.getWires().getHoveredLink(), c.hovered) << c.at.toString();
    }

    canvas.mouseExit (testsupport::mouseEventAt (canvas, m));
    EXPECT_EQ (canvas.getWires().getHoveredLink(), -1);

    int menus = 0;
    // Counts only the wire to B, so a menu for the shared one would leave the number at 0.
    canvas.getCallbacks().onWireMenu = [&] (const Canvas::Link& l, juce::Point<int>)
    { menus += l.toCard == "B" ? 1 : 0; };
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent right (juce::Desktop::getInstance().getMainMouseSource(), m,
                                  juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f,
                                  0.0f, &canvas, &canvas, now, m, now, 1, false);
    canvas.mouseDown (right);
    EXPECT_EQ (menus, 0) << "the menu opens on release";
    canvas.mouseUp (right);
    EXPECT_EQ (menus, 1);
}

TEST_F (Wires, AWiresMiddleIsWhereARightClickFindsIt)
{
    auto shared = link ("A", "C", Canvas::audioKind);
    shared.sharedVoices = true;
    auto special = link ("C", "B", Canvas::audioKind);
    special.special = true;
    // Placed 200 lower, so that the wire to it is slanted and its middle is tested on more than a
    // level line.
    auto rising = card ("D", 300, Canvas::notesKind);
    rising.y = 200.0f;
    show ({ card ("A", 0, Canvas::audioKind), card ("B", 600, Canvas::audioKind), card ("C", 0, Canvas::audioKind),
            rising },
          { link ("A", "B", Canvas::audioKind), shared, special, link ("A", "D", Canvas::notesKind),
            link ("A", "gone", Canvas::audioKind) });

    struct Case
    {
        int index;
        bool found;
    };

    // Links 0 and 3 are ordinary wires. Link 1 has shared voices, 2 is special and 4 leads to a
    // card that isn't there, so they have no middle; 5 and -1 are outside the list and must give
    // nothing either.
    for (const auto& c : { Case { 0, true }, Case { 1, false }, Case { 2, false }, Case { 3, true }, Case { 4, false },
                           Case { 5, false }, Case { -1, false } })
    {
        const auto middle = canvas.getWires().linkMidpoint (c.index);
        // Stops the test on a mismatch. Where a middle exists, asking for the wire at that point
        // must lead back to the same index.
        ASSERT_EQ (middle.has_value(), c.found) << c.index;

        if (middle.has_value())
            EXPECT_EQ (canvas.getHitAreas().linkAt (*middle), c.index) << c.index << " at " << middle->toString();
    }

    EXPECT_EQ (canvas.getWires().linkMidpoint (0)->roundToInt(), wireMiddle());
}

TEST_F (Wires, InputsThatWouldTakeADraggedWireLightUpInTheirKindsColour)
{
    auto notes = card ("N", 600, Canvas::notesKind);
    // Moved down so that its socket is clear of B's and the two can be judged separately.
    notes.y = 200.0f;
    show ({ card ("A", 0, Canvas::audioKind), card ("B", 600, Canvas::audioKind), notes }, {});
    const auto before = paint();

    const auto from = LoomworkCardGeometry::portAnchor (canvas.getCards()[0], 0, true);
    canvas.mouseDown (testsupport::mouseEventAt (canvas, from));
    // The pointer stops low down between the cards, far from both inputs, so neither the loose
    // wire nor a snap can colour the pixels around them.
    canvas.mouseDrag (testsupport::mouseEventAt (canvas, { 400.0f, 380.0f }, from));
    const auto during = paint();

    // Counts the changed pixels in a square of 17 by 17 around a socket.
    const auto changedNear = [&] (juce::Point<float> socket)
    {
        int changed = 0;

        for (int y = (int) socket.y - 8; y <= (int) socket.y + 8; ++y)
            for (int x = (int) socket.x - 8; x <= (int) socket.x + 8; ++x)
                changed += before.getPixelAt (x, y) != during.getPixelAt (x, y) ? 1 : 0;

        return changed;
    };

    EXPECT_GT (changedNear (LoomworkCardGeometry::portAnchor (canvas.getCards()[1], 0, false)),
               0); // audio: a candidate
    EXPECT_EQ (changedNear (LoomworkCardGeometry::portAnchor (canvas.getCards()[2], 0, false)), 0); // notes: not
    canvas.mouseUp (testsupport::mouseEventAt (canvas, { 400.0f, 380.0f }, from));
}
} // namespace loomworkcanvaswirestest
