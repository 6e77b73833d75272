/*
 * Pins down how a card's face is laid out, painted, hit-tested and hovered on the canvas. The
 * geometry tests compare computed rectangles and pointer hits with fixed values. The painting
 * tests mostly build two cards that differ in one respect, show each on its own canvas through
 * Shown, and compare the pictures inside chosen rectangles. Those rectangles are given relative to
 * the card and go through the canvas's own view transform, so the same case works at any zoom.
 * Hover is produced by calling the canvas's mouse handlers directly, followed by a new paint.
 */
#include "ui/rack/canvas/LoomworkCanvas.h"

#include "support/GuiTestHelpers.h"
#include "ui/rack/canvas/LoomworkCanvasHitAreas.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace velmora::ui;

namespace
{
using Canvas = LoomworkCanvas;
using Card = Canvas::Card;
using Rect = juce::Rectangle<float>;

/** A layer-like card: title, name, subtitle, one audio port on each side and two steppers. */
Card faceCard()
{
    Card c;
    c.id = "L1";
    c.title = "LAYER 1";
    c.name = "Name";
    c.subtitle = "subtitle";
    c.colour = juce::Colour (0xFF3B82F6);
    c.x = 0.0f;
    c.y = 0.0f;
    c.width = 300.0f;
    c.inputs.push_back ({ "IN", Canvas::audioKind });
    c.outputs.push_back ({ "OUT", Canvas::audioKind });
    // Two steppers, so that a test can change one and use the other as the part that must stay the
    // same. Copies, cells, footer and action text are left at their defaults for the cases to set.
    c.steppers = { { "OCT", "0" }, { "SEMI", "0" } };
    return c;
}

/** The canvas showing one card at a zoom, the card's top left at (20, 20). */
struct Shown
{
    Canvas canvas;

    Shown (const Card& card, float zoom)
    {
        canvas.setSize (1100, 700);
        canvas.setModel ({ card }, {});
        canvas.setView (zoom, { 20.0f, 20.0f });
    }

    // Read back from the canvas, so positions follow the card as the canvas holds it. The model
    // has exactly one card, which front() relies on.
    const Card& card() const { return canvas.getCards().front(); }

    /** A canvas rectangle given relative to the card's top left, on screen. */
    juce::Rectangle<int> onScreen (Rect r) const
    {
        // Both corners go through toScreen, so zoom and pan apply to the size as well as the
        // position. At zoom 1 a rectangle at (12, 26) lands at (32, 46); at zoom 0.45 a width of
        // 300 becomes 135.
        r = r.translated (card().x, card().y);
        return Rect (canvas.toScreen (r.getPosition()), canvas.toScreen (r.getBottomRight())).toNearestInt();
    }

    void moveTo (juce::Point<float> canvasPoint)
    {
        // The point is taken relative to the card's top left, the card's position being added
        // here. The handler is called directly, so no real pointer is moved and hover is up to
        // date before the next paint.
        const auto p = canvas.toScreen (canvasPoint + card().getBounds().getPosition());
        canvas.mouseMove (testsupport::mouseEventAt (canvas, p));
    }

    juce::Image paint() { return testsupport::paintComponent (canvas); }
};

int differingPixelsIn (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    // The same area is cut from both pictures, so they must come from canvases of equal size and
    // view for the count to mean anything.
    return testsupport::differingPixels (a.getClippedImage (area), b.getClippedImage (area));
}

/** True when every row of the area is one colour (the card's body is a vertical gradient: text breaks it). */
bool rowsArePlain (const juce::Image& image, juce::Rectangle<int> area)
{
    // Each pixel is held against the first one of its own row, so rows may differ from one
    // another. An area without pixels counts as plain.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX() + 1; x < area.getRight(); ++x)
            if (image.getPixelAt (x, y) != image.getPixelAt (area.getX(), y))
                return false;

    return true;
}

/** Cell i of a card as drawn (relative to the card's top left). */
Rect cellRect (const Card& card, int i)
{
    // Repeats the strip's layout independently of the painting: side margins of 12 (16 with footer
    // buttons) and gaps of 3. For 34 cells on a card 1000 wide, a cell is (1000 - 24 - 99) / 34 =
    // 25.8 wide and cell 4 starts at about 127. The card needs at least one cell, since the width
    // is divided by their number.
    const int n = (int) card.cells.size();
    const float m = card.footerButtons ? 16.0f : 12.0f;
    const float c = (card.width - 2.0f * m - 3.0f * (float) (n - 1)) / (float) n;
    // cellStripTop answers in canvas coordinates, so the card's y is taken off to match the other
    // card-relative rectangles.
    return { m + (float) i * (c + 3.0f), LoomworkCardGeometry::cellStripTop (card) - card.y, c, 22.0f };
}
} // namespace

TEST (LoomworkCanvasCardFaceGeometry, RectanglesOfTheFaceFollowTheCard)
{
    auto card = faceCard();
    // An origin away from zero shows whether a rectangle includes the card's position.
    card.x = 10.0f;
    card.y = 20.0f;
    card.width = 260.0f;
    card.inputs.push_back ({ "IN 2", Canvas::audioKind });
    const float bottom = card.y + LoomworkCardGeometry::cardHeight (card);

    auto single = card;
    single.steppers.resize (1);
    auto three = card;
    three.steppers.push_back ({ "FINE", "0" });
    auto footer = card;
    footer.footerButtons = true;
    footer.actionText = "OPEN";
    const float footerBottom = footer.y + LoomworkCardGeometry::cardHeight (footer);

    struct Case
    {
        const char* name;
        Rect actual, expected;
    };

    // The copies box ends 12 from the right edge: 10 + 260 - 12 - 112 = 146. Steppers share the
    // width between margins of 12 with gaps of 10: two get (236 - 10) / 2 = 113, three get (236 -
    // 20) / 3 = 72, so the third starts at 22 + 2 * 82 = 186. Footer buttons lift the cell strip
    // by 34, from 32 to 66 above the bottom.
    const Case cases[] = {
        { "copies box", LoomworkCardGeometry::copiesBoxBounds (card), { 146.0f, 32.0f, 112.0f, 28.0f } },
        { "a single stepper is one of two columns",
          LoomworkCardGeometry::stepperBounds (single, 0),
          { 22.0f, 164.0f, 113.0f, 22.0f } },
        { "the second of two steppers",
          LoomworkCardGeometry::stepperBounds (card, 1),
          { 145.0f, 164.0f, 113.0f, 22.0f } },
        { "the third of three steppers",
          LoomworkCardGeometry::stepperBounds (three, 2),
          { 186.0f, 164.0f, 72.0f, 22.0f } },
        { "card rectangle", LoomworkCardGeometry::getCardRect (card), { 10.0f, 20.0f, 260.0f, bottom - 20.0f } },
        { "cell strip",
          { 0.0f, LoomworkCardGeometry::cellStripTop (card), 0.0f, 0.0f },
          { 0.0f, bottom - 32.0f, 0.0f, 0.0f } },
        { "cell strip above footer buttons",
          { 0.0f, LoomworkCardGeometry::cellStripTop (footer), 0.0f, 0.0f },
          { 0.0f, footerBottom - 66.0f, 0.0f, 0.0f } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.actual, c.expected) << c.name;
}

TEST (LoomworkCanvasCardFaceGeometry, TheTopCardAnswersWhichStepperPartIsUnderThePointer)
{
    auto below = faceCard();
    below.copies = 2;
    auto above = faceCard();
    above.id = "L2";
    // The second stepper spans x 155 to 288, so its centre at 221.5 is under this card, while the
    // first ends at 145 and stays free.
    above.x = 200.0f; // covers the second stepper of the card below
    above.y = 120.0f;

    using Hit = Canvas::StepperHit;
    const auto copies = LoomworkCardGeometry::copiesBoxBounds (below),
               first = LoomworkCardGeometry::stepperBounds (below, 0);

    struct Case
    {
        const char* name;
        juce::Point<float> canvasPoint;
        float zoom;
        // Card index, stepper index (-1 for the copies box), then the part: 0 minus, 1 number, 2
        // plus. A default Hit means that no stepper part is there.
        Hit expected;
    };

    const Case cases[] = {
        { "copies minus", copies.getPosition() + juce::Point<float> (10.0f, 10.0f), 1.0f, { 0, -1, 0 } },
        { "copies number", copies.getCentre(), 1.0f, { 0, -1, 1 } },
        { "copies plus", copies.getTopRight() + juce::Point<float> (-10.0f, 10.0f), 1.5f, { 0, -1, 2 } },
        { "stepper minus", first.getPosition() + juce::Point<float> (5.0f, 5.0f), 1.0f, { 0, 0, 0 } },
        { "stepper plus", first.getTopRight() + juce::Point<float> (-5.0f, 5.0f), 1.0f, { 0, 0, 2 } },
        { "under another card", LoomworkCardGeometry::stepperBounds (below, 1).getCentre(), 1.0f, {} },
        { "zoomed far out", first.getCentre(), 0.3f, {} },
        { "the body of the card", { 150.0f, 70.0f }, 1.0f, {} },
    };

    for (const auto& c : cases)
    {
        Canvas canvas;
        canvas.setSize (1000, 700);
        canvas.setModel ({ below, above }, {});
        canvas.setView (c.zoom, { 15.0f, 25.0f });
        // The hit test takes screen coordinates, so each canvas point is converted with the view
        // just set. The pan of (15, 25) keeps the two systems apart even at zoom 1.
        EXPECT_EQ (canvas.getHitAreas().stepperAt (canvas.toScreen (c.canvasPoint)), c.expected) << c.name;
    }
}

TEST (LoomworkCanvasCardFace, EachPartOfTheFaceShowsWhereItsRecordAndHoverSay)
{
    struct Case
    {
        const char* name;
        // base shapes both cards, change only the second, so whatever base sets up cannot itself
        // count as a difference.
        std::function<void (Card&)> base, change;
        std::optional<juce::Point<float>>
            pointer; ///< hovered in the changed picture (canvas, from the card's top left)
        float zoom;
        Rect changed, unchanged; ///< relative to the card's top left; empty: not checked
    };

    const auto none = [] (Card&) {};
    const auto copies = [] (Card& c) { c.copies = 3; };
    const auto footer = [] (bool swap)
    {
        return [swap] (Card& c)
        {
            c.footerButtons = true;
            c.actionText = "OPEN";
            c.swapText = swap ? "SWAP" : "";
        };
    };
    // The footer buttons take the lowest 34 of the card, so their top depends on the card's
    // height, which is asked for with the footer already switched on.
    const float footerTop = [&]
    {
        auto c = faceCard();
        footer (true) (c);
        return LoomworkCardGeometry::cardHeight (c) - 34.0f;
    }();
    // These come in canvas coordinates, but faceCard sits at the origin, so they serve as
    // card-relative ones too. Each is 133 wide: (300 - 24 - 10) / 2.
    const auto stepper0 = LoomworkCardGeometry::stepperBounds (faceCard(), 0),
               stepper1 = LoomworkCardGeometry::stepperBounds (faceCard(), 1);
    const Rect copiesBox (176.0f, 12.0f, 112.0f, 28.0f), wholeCard (0.0f, 0.0f, 300.0f, 150.0f);

    // The copies box is split 26 + 60 + 26 = 112 into minus, number and plus, and steppers use the
    // same shares of their own width: the plus of one 133 wide starts 133 * 86 / 112 = 102 in.
    // Hover cases shrink each part by 4, which keeps borders and neighbours out of the comparison.
    const Case cases[] = {
        { "copies above 0 show the copies box", none, copies, {}, 1.0f, copiesBox, stepper0 },
        { "a long name gives way to the copies box",
          [] (Card& c) { c.name = "A rather long instrument name"; },
          copies,
          {},
          1.0f,
          { 12.0f, 26.0f, 60.0f, 20.0f },
          {} },
        { "the hovered minus of the copies box lights only it", copies, none, juce::Point<float> (186.0f, 26.0f), 1.0f,
          copiesBox.withWidth (26.0f).reduced (4.0f), copiesBox.withTrimmedLeft (86.0f).reduced (4.0f) },
        { "a stepper's value shows in its own box",
          none,
          [] (Card& c) { c.steppers[1].value = "+7"; },
          {},
          1.0f,
          stepper1,
          stepper0 },
        { "a stepper's label shows above it",
          none,
          [] (Card& c) { c.steppers[0].label = "TRANSPOSE"; },
          {},
          1.0f,
          stepper0.translated (0.0f, -14.0f).withHeight (14.0f),
          stepper0 },
        { "the hovered plus of a stepper lights only it", none, none,
          stepper0.getTopRight() + juce::Point<float> (-6.0f, 8.0f), 1.0f,
          stepper0.withTrimmedLeft (stepper0.getWidth() * 86.0f / 112.0f).reduced (4.0f),
          stepper0.withWidth (stepper0.getWidth() * 26.0f / 112.0f).reduced (4.0f) },
        { "arrows replace the minus and plus",
          none,
          [] (Card& c) { c.steppers[0].arrows = true; },
          {},
          1.0f,
          stepper0,
          stepper1 },
        { "a header action button",
          none,
          [] (Card& c) { c.actionText = "OPEN"; },
          {},
          1.0f,
          { 196.0f, 26.0f, 92.0f, 22.0f },
          stepper0 },
        { "a footer without a swap button is one hover half",
          footer (false),
          none,
          juce::Point<float> (40.0f, footerTop + 12.0f),
          1.0f,
          { 250.0f, footerTop + 4.0f, 36.0f, 16.0f },
          {} },
        { "hovering the action leaves the swap half",
          footer (true),
          none,
          juce::Point<float> (40.0f, footerTop + 12.0f),
          1.0f,
          { 20.0f, footerTop + 4.0f, 30.0f, 16.0f },
          { 236.0f, footerTop + 4.0f, 44.0f, 16.0f } },
        { "a subtitle info circle",
          none,
          [] (Card& c) { c.subtitleInfo = "What this is"; },
          {},
          1.0f,
          { 12.0f, 48.0f, 200.0f, 12.0f },
          stepper0 },
        { "no info circle below zoom 0.5",
          none,
          [] (Card& c) { c.subtitleInfo = "What this is"; },
          {},
          0.45f,
          {},
          wholeCard },
        { "bypass dims the card", none, [] (Card& c) { c.bypassed = true; }, {}, 1.0f, stepper0, {} },
        { "a through path shows BYPASSED below the line",
          [] (Card& c) { c.bypassed = true; },
          [] (Card& c) { c.throughPath = true; },
          {},
          1.0f,
          { 100.0f, 88.0f, 100.0f, 12.0f },
          stepper0 },
        { "no through path without an output",
          [] (Card& c)
          {
              // The outputs go from both cards, leaving throughPath as the only difference, and it
              // must not show.
              c.bypassed = true;
              c.outputs.clear();
          },
          [] (Card& c) { c.throughPath = true; },
          {},
          1.0f,
          {},
          { 0.0f, 88.0f, 300.0f, 62.0f } },
        { "the far view shows the name only",
          none,
          [] (Card& c)
          {
              // Five fields change while the name stays, and at zoom 0.3 not one pixel of the area
              // may differ.
              c.copies = 3;
              c.title = "OTHER";
              c.subtitle = "other";
              c.steppers[0].value = "5";
              c.actionText = "OPEN";
          },
          {},
          0.3f,
          {},
          wholeCard },
        { "the far view falls back to the title",
          [] (Card& c) { c.name = {}; },
          [] (Card& c) { c.title = "ANOTHER"; },
          {},
          0.3f,
          wholeCard,
          {} },
    };

    for (const auto& c : cases)
    {
        auto before = faceCard(), after = faceCard();
        c.base (before);
        c.base (after);
        c.change (after);

        Shown a (before, c.zoom), b (after, c.zoom);

        // Only the second canvas is hovered, so the highlight belongs to the measured change.
        if (c.pointer)
            b.moveTo (*c.pointer);

        const auto imageA = a.paint(), imageB = b.paint();

        // One differing pixel is enough here, whereas the unchanged area below tolerates none. An
        // empty rectangle skips its check.
        if (! c.changed.isEmpty())
            EXPECT_GT (differingPixelsIn (imageA, imageB, a.onScreen (c.changed)), 0) << c.name;

        if (! c.unchanged.isEmpty())
            EXPECT_EQ (differingPixelsIn (imageA, imageB, a.onScreen (c.unchanged)), 0) << c.name;
    }
}

TEST (LoomworkCanvasCardFace, CellsShowTheirStateAndNeverMarkBeyondTheThirtySecond)
{
    auto card = faceCard();
    // Wide enough to keep 34 cells at about 25.8 each, so that marks and rings have room to show.
    card.width = 1000.0f;
    card.cells.assign (34, 0);
    card.cellOn.assign (34, false);

    struct Case
    {
        const char* name;
        std::function<void (Card&)> change;
        int changedCell, unchangedCell;
    };

    // The mark and ring fields are set to 32 one-bits, which cover cells 0 to 31. Cell 33 has no
    // bit of its own and must look untouched, even with each bit set.
    const Case cases[] = {
        { "marks and rings stop at cell 32", [] (Card& c) { c.cellMarkBits = c.cellRingBits = 0xFFFFFFFFu; }, 31, 33 },
        { "a cell turned on", [] (Card& c) { c.cellOn[2] = true; }, 2, 3 },
        { "a dimmed cell",
          [] (Card& c)
          {
              // The shared card leaves cellDim alone, so it is given its full length before an
              // element is written.
              c.cellDim.assign (34, false);
              c.cellDim[5] = true;
          },
          5, 6 },
        { "a negative value dims like a dimmed cell", [] (Card& c) { c.cells[7] = -1; }, 7, 8 },
    };

    for (const auto& c : cases)
    {
        auto changed = card;
        c.change (changed);
        Shown a (card, 1.0f), b (changed, 1.0f);
        const auto imageA = a.paint(), imageB = b.paint();
        EXPECT_GT (differingPixelsIn (imageA, imageB, a.onScreen (cellRect (card, c.changedCell))), 0) << c.name;
        EXPECT_EQ (differingPixelsIn (imageA, imageB, a.onScreen (cellRect (card, c.unchangedCell))), 0) << c.name;
    }

    // A hovered cell is ringed
    Shown a (card, 1.0f), b (card, 1.0f);
    // Both cards are equal here, so the ring can only come from the hover. Indices count from 0:
    // this is the fifth cell.
    b.moveTo (cellRect (card, 4).getCentre());
    EXPECT_EQ (b.canvas.getGestureState().hoveredCell.index, 4);
    EXPECT_GT (differingPixelsIn (a.paint(), b.paint(), a.onScreen (cellRect (card, 4))), 0);
}

TEST (LoomworkCanvasCardFace, TextIsShownOnlyWhereItFits)
{
    struct Case
    {
        const char* name;
        juce::String cardName, title;
        float width, zoom;
        int cells;
        bool textExpected;
    };

    // Cell width decides the last two cases: (400 - 24 - 45) / 16 = 20.7 leaves room for a number,
    // (200 - 24 - 45) / 16 = 8.2 falls below 9.
    const Case cases[] = {
        { "far view name", "Name", "TITLE", 300.0f, 0.3f, 0, true },
        { "far view without name or title", "", "", 300.0f, 0.3f, 0, false },
        { "far view text taller than the card", "Name", "TITLE", 300.0f, 0.1f, 0, false },
        { "numbers of wide cells", "", "", 400.0f, 1.0f, 16, true },
        { "16 cells narrower than 9 pixels have no numbers", "", "", 200.0f, 1.0f, 16, false },
    };

    for (const auto& c : cases)
    {
        auto card = faceCard();
        card.name = c.cardName;
        card.title = c.title;
        // Subtitle, steppers and card colour are taken away so that the text in question is what
        // can break a row of the measured area.
        card.subtitle = {};
        card.steppers.clear();
        card.width = c.width;
        card.cells.assign ((size_t) c.cells, 1);
        card.colour = juce::Colours::transparentBlack;
        Shown shown (card, c.zoom);
        const auto image = shown.paint();

        // Far out: the card's middle, away from its frame and ports; else the first cell's middle
        const auto area =
            c.cells == 0
                ? shown.onScreen (Rect (card.width, LoomworkCardGeometry::cardHeight (card)).reduced (20.0f, 15.0f))
                : shown.onScreen (cellRect (card, 0).reduced (3.0f, 4.0f));
        // A row that is not one colour is the sign of text, so the result is negated.
        EXPECT_EQ (! rowsArePlain (image, area), c.textExpected) << c.name;
    }
}

TEST (LoomworkCanvasCardFace, HelpOfSteppersAndSubtitlesIsRegisteredWhereTheyArePainted)
{
    auto card = faceCard();
    card.steppers[1].tip = "Semitones";
    card.subtitleInfo = "About this";

    // One zoom on each side of 0.5, where the subtitle's info circle disappears.
    for (const float zoom : { 1.0f, 0.45f })
    {
        Shown shown (card, zoom);
        // Painted before the regions are read, because the help is expected where this paint put
        // its parts.
        shown.paint();
        const auto& regions = shown.canvas.getGestureState().tooltipRegions;
        const auto find = [&] (const juce::String& text)
        {
            // Looks a region up by its help text. With no match it returns an empty rectangle,
            // which contains no point, so a missing stepper tip fails the check below.
            const auto it =
                std::find_if (regions.begin(), regions.end(), [&] (const auto& r) { return r.second == text; });
            return it == regions.end() ? Rect() : it->first;
        };

        EXPECT_TRUE (find ("Semitones")
                         .contains (shown.canvas.toScreen (LoomworkCardGeometry::stepperBounds (card, 1).getCentre())))
            << zoom;
        // The stepper's help must exist at both zooms, the subtitle's only at 1.0: at 0.45 its
        // circle is not drawn, so no region may remain.
        EXPECT_EQ (find ("About this").isEmpty(), zoom < 0.5f) << zoom;
    }
}

TEST (LoomworkCanvasCardFace, AHoveredStepperIsPaintedFromTheKeptPictureAsAfresh)
{
    auto card = faceCard();
    card.copies = 2;
    Shown shown (card, 1.0f);
    // The first picture is thrown away, so that the quiet reference is taken from a repeated
    // paint, as the hovered ones are.
    shown.paint();
    const auto quiet = shown.paint();

    for (const auto point :
         { LoomworkCardGeometry::stepperBounds (card, 0).getPosition() + juce::Point<float> (4.0f, 4.0f),
           LoomworkCardGeometry::copiesBoxBounds (card).getTopRight() + juce::Point<float> (-4.0f, 4.0f) })
    {
        shown.moveTo (point);
        const auto kept = shown.paint();
        // Painting once with the kept picture and once without must give identical pixels. Caching
        // is switched on again before the next point, or that round would compare two fresh
        // paints.
        shown.canvas.setStillCached (false);
        const auto afresh = shown.paint();
        shown.canvas.setStillCached (true);
        // Guards against an empty success: two equal pictures prove nothing unless the hover shows
        // in them.
        EXPECT_GT (testsupport::differingPixels (quiet, kept), 0);
        EXPECT_EQ (testsupport::differingPixels (kept, afresh), 0);
    }

    // Leaving the canvas must reset the hover to the default hit and bring back the quiet picture
    // exactly, with no highlight left behind.
    shown.canvas.mouseExit (testsupport::mouseEventAt (shown.canvas, {}));
    EXPECT_EQ (shown.canvas.getHover().hoveredStepper, Canvas::StepperHit());
    EXPECT_EQ (testsupport::differingPixels (quiet, shown.paint()), 0);
}

TEST (LoomworkCanvasCardFace, ThePointerIsAHandOverStepperPartsThatActOnAPress)
{
    auto card = faceCard();
    card.copies = 2;
    // Only the second stepper can be typed into, so the two number boxes differ in nothing else
    // that matters to the pointer.
    card.steppers[1].typeable = true;
    const auto copies = LoomworkCardGeometry::copiesBoxBounds (card),
               plain = LoomworkCardGeometry::stepperBounds (card, 0),
               typeable = LoomworkCardGeometry::stepperBounds (card, 1);

    struct Case
    {
        const char* name;
        juce::Point<float> point;
        bool hand;
    };

    // Minus and plus act on a press by themselves. A number does so only if it is typeable, except
    // in the copies box, whose number gets the hand without any such flag.
    const Case cases[] = {
        { "minus of a stepper", plain.getPosition() + juce::Point<float> (4.0f, 4.0f), true },
        { "number of a stepper that cannot be typed into", plain.getCentre(), false },
        { "number of a typeable stepper", typeable.getCentre(), true },
        { "number of the copies box", copies.getCentre(), true },
        { "plus of the copies box", copies.getTopRight() + juce::Point<float> (-4.0f, 4.0f), true },
    };

    for (const auto& c : cases)
    {
        // A new canvas for each case, so a cursor left by the previous point cannot pass for this
        // one's.
        Shown shown (card, 1.0f);
        shown.moveTo (c.point);
        EXPECT_EQ (shown.canvas.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor), c.hand)
            << c.name;
    }
}
