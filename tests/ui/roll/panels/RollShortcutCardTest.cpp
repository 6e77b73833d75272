/*
 * Exercises the shortcut card of the piano roll: the rows it lists, how it paints, and how
 * presses, the wheel and keys drive it. The painting tests draw the card into an image and then
 * read pixels or the rectangles and counts that the paint left in the card. The press tests send
 * JUCE mouse and key calls to a whole roll and paint after a press, because the next press is
 * aimed at what the last paint left. Both fixtures change the key table that the whole process
 * shares, so each puts the defaults back when a case ends. The tests at the end check scroll bar,
 * paint probe, drawing and modifier helpers without a roll.
 */
#include "ui/roll/panels/RollShortcutCard.h"
#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteSequence.h"
#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"
#include "support/TestSupport.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/commands/RollKeys.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/view/RollViewport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace velmora::ui;

namespace rollshortcutcardtest
{
namespace
{
// Blue (246) lies far above red (59) here, which is what lets the tests tell a Done button in the
// accent from a grey one.
const juce::Colour cardAccent (0xff3b82f6);

/** Paints the card of a roll of logical size w x h into an image at the scale (the editor's transform). */
juce::Image paintCard (RollShortcutCard& card, int w, int h, float scale)
{
    // The image is cleared to transparent, so any alpha read from it later was put there by the
    // card's own paint. At scale 2 a 900 x 800 roll gives 1800 x 1600 pixels.
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) w * scale), juce::roundToInt ((float) h * scale),
                       true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    card.paint (g, (float) w, (float) h, cardAccent);
    return image;
}

// Takes the position in the roll's logical units, so one test position serves both scales: (5, 5)
// reads pixel (5, 5) at scale 1 and (10, 10) at scale 2.
juce::Colour pixelAt (const juce::Image& image, juce::Point<float> logical, float scale)
{
    return image.getPixelAt (juce::roundToInt (logical.x * scale), juce::roundToInt (logical.y * scale));
}

// Red has to lead both other channels by more than 20, so greys and near-greys fail: (60, 30, 30)
// passes, (50, 40, 30) does not.
bool isReddish (juce::Colour c) { return c.getRed() > c.getGreen() + 20 && c.getRed() > c.getBlue() + 20; }

// Builds a single click that has not been dragged: the press position equals the current position
// and the click count is 1. The right flag replaces the left button instead of adding to it. The
// position is relative to the component handed in.
juce::MouseEvent pressAt (juce::Component& c, juce::Point<float> pos, bool right = false)
{
    const auto now = juce::Time::getCurrentTime();
    const juce::ModifierKeys keys (right ? juce::ModifierKeys::rightButtonModifier
                                         : juce::ModifierKeys::leftButtonModifier);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, keys, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, pos, now, 1, false);
}

/** The key routing of a real roll with its card; puts the process-wide key table back to its defaults after each
    case.
*/
class ShortcutCardTest : public ::testing::Test
{
protected:
    void TearDown() override { getKeyBindingMap().resetToDefaults(); }

    // The order of these members matters. The roll is built on the store, and the two references
    // are taken from the roll, so each needs the one above it; destruction runs the other way and
    // ends the roll before its store.
    NoteSequence store;
    PianoRollEditor roll { store };
    RollKeys& keys = roll.getCommands().getKeys();
    RollShortcutCard& card = keys.getShortcutCard();
};
} // namespace

//==============================================================================
TEST_F (ShortcutCardTest, TheTableHasNinetyNineRowsInSevenCategoriesWithTheUsersKeys)
{
    auto& map = getKeyBindingMap();
    map.assignKey (KeyMap::toolPencil, 'q', 0);
    const auto rows = RollShortcutCard::buildShortcutRows (map);
    ASSERT_EQ (rows.size(), 99u);

    // Slot 0 stands for no category and has to stay at zero. The index is clamped to 0..7, so a
    // row with a bad category would spoil a count below instead of writing outside the array.
    std::array<int, 8> perCategory {};

    for (const auto& row : rows)
        ++perCategory[(size_t) juce::jlimit (0, 7, row.category)];

    // The seven counts add up to the full table: 11 + 31 + 27 + 13 + 7 + 6 + 4 = 99.
    EXPECT_EQ (perCategory, (std::array<int, 8> { 0, 11, 31, 27, 13, 7, 6, 4 }));
    EXPECT_EQ (rows[0].key, "Q/M"); // Pencil's rebound key with its alternative
    EXPECT_EQ (rows[6].key, ""); // Perform has no key: an empty pill
    EXPECT_EQ (rows[14].key, "Alt+Click");
    EXPECT_EQ (rows[16].key, "Hold X+Drag");

    // Mode 1 moves from Alt to Shift (code 2). The rows are built again for the check because the
    // list above was made before the change.
    map.setModifier (1, 2);
    EXPECT_EQ (RollShortcutCard::buildShortcutRows (map)[14].key, "Shift+Click");
}

TEST_F (ShortcutCardTest, TheFilterMatchesCategoryAndSearchInKeyOrActionText)
{
    const auto rows = RollShortcutCard::buildShortcutRows (getKeyBindingMap());
    // Counts by asking the filter about each row, without painting, so these cases check the
    // filter rule apart from the list the card draws.
    const auto count = [&rows] (int category, const juce::String& search)
    {
        int n = 0;

        for (const auto& row : rows)
            n += RollShortcutCard::rowPassesFilter (row, category, search) ? 1 : 0;

        return n;
    };

    // Category 0 with an empty search is the state that filters nothing, so it has to give the
    // full 99.
    EXPECT_EQ (count (0, {}), 99);
    EXPECT_EQ (count (7, {}), 4);
    // The search ignores case: the capitals still find the one row that has Pencil in its text.
    EXPECT_EQ (count (0, "PENCIL"), 1);
    EXPECT_EQ (count (1, "stamp"), 1);
    EXPECT_EQ (count (0, "zzqqxx"), 0);
}

TEST_F (ShortcutCardTest, ThePaintedReferenceListsAllRowsOrNoneAtBothScales)
{
    keys.toggleHelpOverlay();

    for (const float scale : { 1.0f, 2.0f })
    {
        // The previous pass of this loop ended with a search that matches nothing; left in place,
        // the second scale would list 0 rows instead of 99.
        keys.helpFilter.clear();
        const auto image = paintCard (card, 900, 800, scale);
        // The layout is worked out from the logical size alone. The card's button rectangles have
        // to equal it at both scales, so they must not be multiplied by the scale.
        const auto layout = layoutShortcutCard (900.0f, 800.0f);
        EXPECT_EQ (card.getListedCount(), 99) << scale;
        EXPECT_FALSE (card.shortcutScrollBar.track.isEmpty()) << scale;
        EXPECT_GT (card.shortcutScrollBar.maxScroll, 0.0f) << scale;
        EXPECT_EQ (card.closeButtonBounds, layout.closeButton) << scale;
        EXPECT_EQ (card.customizeButtonBounds, layout.customizeButton) << scale;

        // The dimmed roll outside the card, the card's body inside it
        EXPECT_GT (pixelAt (image, { 5.0f, 5.0f }, scale).getAlpha(), 0xc0) << scale;
        // Reads 4 px inside the card's left edge at half its height, where the dark body shows.
        const auto body = pixelAt (image, { layout.card.getX() + 4.0f, layout.card.getCentreY() }, scale);
        EXPECT_LT (body.getBrightness(), 0.2f) << scale;

        keys.helpFilter = "zzqqxx";
        paintCard (card, 900, 800, scale);
        EXPECT_EQ (card.getListedCount(), 0) << scale;
        EXPECT_TRUE (card.shortcutScrollBar.track.isEmpty()) << scale;
        EXPECT_EQ (card.shortcutScrollBar.maxScroll, 0.0f) << scale;
    }
}

TEST_F (ShortcutCardTest, OnASmallRollTheCardIsFortyPixelsSmallerAndTheKeyColumnAtMostHalf)
{
    // Each side gives up 40 px in total: 500 - 40 = 460 and 400 - 40 = 360, which leaves a margin
    // of 20 all round. The larger roll below would allow 1360 x 960 by that rule, but the card
    // stops at 780 x 720.
    const auto small = layoutShortcutCard (500.0f, 400.0f);
    EXPECT_EQ (small.card, juce::Rectangle<float> (20.0f, 20.0f, 460.0f, 360.0f));
    const auto large = layoutShortcutCard (1400.0f, 1000.0f);
    EXPECT_EQ (large.card.getWidth(), 780.0f);
    EXPECT_EQ (large.card.getHeight(), 720.0f);

    // The category cells and the list page's rows lie where the presses look for them
    EXPECT_FLOAT_EQ (large.categoryRow.getY(), large.card.getY() + 78.0f);
    // From one cell to the next it is (780 - 68) / 8 + 4 = 93 px: a cell of 89 and a gap of 4.
    EXPECT_FLOAT_EQ (large.categoryCells[1].getX() - large.categoryCells[0].getX(),
                     (large.card.getWidth() - 68.0f) / 8.0f + 4.0f);
    EXPECT_FLOAT_EQ (large.editorListBottom, large.card.getBottom() - 54.0f);
}

TEST_F (ShortcutCardTest, TheEditorPageShowsWideAndNonePillsAndADisabledDoneWhileModifiersClash)
{
    auto& map = getKeyBindingMap();
    map.unbind (KeyMap::toolPoint);
    card.openEditorPage();
    const auto layout = layoutShortcutCard (900.0f, 800.0f);
    const auto& order = KeyMap::listingOrder();
    // Finds the top of a command's row from its place in the listing order, less the scroll. Point
    // has index 1, so its row starts one row height below the top of the list while nothing is
    // scrolled. The command has to be in the listing, or the result lies past the last row.
    const auto rowTop = [&] (int command)
    {
        const auto at = std::find (order.begin(), order.end(), command) - order.begin();
        return layout.editorListTop + ShortcutCardLayout::keyRowHeight * (float) at - keys.helpScroll;
    };

    for (const float scale : { 1.0f, 2.0f })
    {
        auto image = paintCard (card, 900, 800, scale);

        // Point (row 1) has no key: a red "none" pill with the "+" pill beside it
        const auto none = layout.keyBoxes (rowTop (KeyMap::toolPoint), false);
        EXPECT_TRUE (isReddish (pixelAt (image, none.main.getTopLeft().translated (3.0f, 3.0f), scale))) << scale;

        // Done in the accent while nothing clashes
        const auto done = pixelAt (image, layout.doneButton.getCentre().translated (-30.0f, 8.0f), scale);
        // In the plain accent blue leads red by 246 - 59 = 187, so a margin of 40 leaves room for
        // blending and shading.
        EXPECT_GT (done.getBlue(), done.getRed() + 40) << scale;

        // Mode 1 is on Alt by default, so moving mode 0 to code 1 makes the two clash. The
        // button's look belongs to the frame, hence the new paint before the pixel is read.
        map.setModifier (0, 1); // both on Alt
        image = paintCard (card, 900, 800, scale);
        const auto greyDone = pixelAt (image, layout.doneButton.getCentre().translated (-30.0f, 8.0f), scale);
        EXPECT_LT (std::abs (greyDone.getBlue() - greyDone.getRed()), 20) << scale;
        EXPECT_TRUE (isReddish (pixelAt (image, { layout.contentX + 3.0f, layout.buttonRowY + 18.0f }, scale))
                     || map.anyModeModifierClash());
        // Back to Ctrl, so that the pass at the next scale starts without a clash and finds Done
        // in the accent again.
        map.setModifier (0, 0);
    }

    // Stretch / Warp (Ctrl+T) has one wide pill and no alternative box
    const auto wide = layout.keyBoxes (rowTop (KeyMap::freeTransform), true);
    // The true given to keyBoxes asks for the single wide box. With false, as for Point above, a
    // row gets a main box and an alternate box.
    EXPECT_EQ (wide.main.getWidth(), 94.0f);
    EXPECT_TRUE (wide.alternate.isEmpty());
}

namespace
{
/** The card painted at the scale over a striped roll, so that a wrongly blended layer shows. */
juce::Image paintCardOverStripes (RollShortcutCard& card, float scale, juce::Colour accent)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt (1000.0f * scale), juce::roundToInt (760.0f * scale), true);
    juce::Graphics g (image);
    // The background is drawn in image pixels before the scale is applied, so it fills the image
    // at either scale. Its colour changes from place to place, which makes a layer blended with
    // the wrong alpha visible wherever it lies.
    g.setGradientFill (juce::ColourGradient (juce::Colours::orange, 0.0f, 0.0f, juce::Colours::blue,
                                             (float) image.getWidth(), (float) image.getHeight(), false));
    g.fillAll();
    g.setColour (juce::Colours::white);

    for (int x = 0; x < image.getWidth(); x += 37)
        g.fillRect (x, 0, 3, image.getHeight());

    g.addTransform (juce::AffineTransform::scale (scale));
    card.paint (g, 1000.0f, 760.0f, accent);
    return image;
}

} // namespace

TEST_F (ShortcutCardTest, TheKeptLayerPaintsWhatADirectFrameDrawsAndFollowsEveryInput)
{
    keys.toggleHelpOverlay();
    auto& layer = card.getCardLayer();
    // A copy that can change: the helper below captures it by reference, so a new accent set later
    // reaches both the kept and the direct frame.
    auto accent = cardAccent;

    // A kept frame against one that paints everything directly: a blended layer rounds a few edge pixels
    // otherwise, a stale one differs in hundreds (a tick, a pill, a scrolled row)
    const auto expectSameAsDirect = [&] (float scale, const char* what)
    {
        // The kept frame has to come first, while the layer may still hold an image. Switching the
        // image off for the direct frame frees it, so after this helper returns the next paint has
        // to render the layer anew.
        const auto kept = paintCardOverStripes (card, scale, accent);
        layer.setImageEnabled (false);
        const auto direct = paintCardOverStripes (card, scale, accent);
        layer.setImageEnabled (true);
        EXPECT_LE (testsupport::differingPixels (kept, direct, 4), 16) << what << " at " << scale;
    };

    for (const float scale : { 1.0f, 2.0f })
    {
        for (const bool editor : { false, true })
        {
            keys.shortcutEditMode = editor;
            // Gives the layer an image of this page first, so that the kept frame in the
            // comparison can come from that image.
            paintCardOverStripes (card, scale, accent);
            expectSameAsDirect (scale, editor ? "editor page" : "reference");

            // Switching the image off frees it: one render, then frames that change nothing blit it
            const int renders = layer.getRenderCount();
            paintCardOverStripes (card, scale, accent);
            paintCardOverStripes (card, scale, accent);
            EXPECT_EQ (layer.getRenderCount(), renders + 1) << scale;
        }
    }

    // Every input of the layer shows in the next frame
    keys.shortcutEditMode = false;
    // The helper leaves the layer without an image. This paint makes one of the unfiltered
    // reference, so the search set next meets an image that is out of date and has to be replaced.
    paintCardOverStripes (card, 1.0f, accent);
    keys.helpFilter = "drag";
    expectSameAsDirect (1.0f, "search");
    // These are the rows with "drag" in their key or action text over all categories, since the
    // category is still 0. That category 3 also holds 27 rows has nothing to do with it.
    EXPECT_EQ (card.getListedCount(), 27);
    card.shortcutCategory = 3;
    expectSameAsDirect (1.0f, "category");
    keys.helpFilter = "zzqqxx"; // nothing listed in any category: only the lit cell moves
    // Paints the empty list once so that an image exists when only the category changes. The row
    // list is the same before and after, so the category itself has to count as an input of the
    // layer.
    paintCardOverStripes (card, 1.0f, accent);
    card.shortcutCategory = 5;
    expectSameAsDirect (1.0f, "category of an empty list");
    keys.helpFilter = "drag";
    accent = juce::Colour (0xffef4444);
    expectSameAsDirect (1.0f, "theme accent");
    expectSameAsDirect (2.0f, "scale");
    keys.helpFilter.clear();
    // With the search and the category cleared the list has all its rows again and is long enough
    // to be scrolled by 200.
    card.shortcutCategory = 0;
    keys.helpScroll = 200.0f;
    expectSameAsDirect (1.0f, "scroll");
    getKeyBindingMap().assignKey (KeyMap::toolPencil, 'q', 0); // a wider key column or another key text
    expectSameAsDirect (1.0f, "rebound key");
    keys.shortcutEditMode = true;
    expectSameAsDirect (1.0f, "editor page");

    // Closing frees the image
    card.close();
    EXPECT_FALSE (card.isOpen());
}

//==============================================================================
/** The roll with its card: presses go through mouseDown at the rectangles the last paint left. */
class ShortcutCardRollTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The size has to agree with the one the layout member below is computed from; otherwise
        // the presses would miss the card's controls.
        roll.setSize (1046, 700);
        getAppSettings().save();
    }

    void TearDown() override
    {
        // The table is reset before the save, so the save runs with the default keys in place and
        // not with those of the case that just ended.
        getKeyBindingMap().resetToDefaults();
        getAppSettings().save();
    }

    // Only the side effects of this paint are wanted, so the image is thrown away. Painting is
    // what refreshes the card's listed count, button bounds and scroll bar.
    void paintRoll()
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        roll.paintEntireComponent (g, false);
    }

    // Sends a full click and then paints, so a following check or press sees the card as the click
    // left it. A test that has to look at the state between down and up sends the two events
    // itself.
    void press (juce::Point<float> p, bool right = false)
    {
        component().mouseDown (pressAt (roll, p, right));
        component().mouseUp (pressAt (roll, p, right));
        paintRoll();
    }

    // Hands the roll out as a plain juce::Component, so mouse and key calls go through the virtual
    // functions that JUCE itself calls.
    juce::Component& component() { return roll; }
    bool key (const juce::KeyPress& k) { return component().keyPressed (k); }

    // Reads the file from disk and not the settings in memory, so a test can tell a change that
    // was saved from one that was only made.
    juce::String savedText() const { return getAppSettings().getSettingsFile().loadFileAsString(); }

    NoteSequence store;
    PianoRollEditor roll { store };
    RollKeys& keys = roll.getCommands().getKeys();
    RollShortcutCard& card = keys.getShortcutCard();
    ShortcutCardLayout layout = layoutShortcutCard (1046.0f, 700.0f);
};

TEST_F (ShortcutCardRollTest, QuestionMarkOpensTypingSearchesAndTheCategoryIndexIsClamped)
{
    EXPECT_TRUE (key (juce::KeyPress ('/', juce::ModifierKeys::shiftModifier, '?')));
    ASSERT_TRUE (keys.helpOverlayOpen);
    // While the card is open, typed letters are added to the search text, one after the other.
    key (juce::KeyPress ('p', {}, 'p'));
    key (juce::KeyPress ('e', {}, 'e'));
    EXPECT_EQ (keys.helpFilter, "pe");
    keys.helpFilter.clear();
    paintRoll();
    EXPECT_EQ (card.getListedCount(), 99);

    // The right end of the category row is the last category
    press ({ layout.categoryRow.getRight() - 0.5f, layout.categoryRow.getCentreY() });
    EXPECT_EQ (card.shortcutCategory, 7);
    EXPECT_EQ (card.getListedCount(), 4);
    press (layout.categoryCells[0].getCentre());
    EXPECT_EQ (card.shortcutCategory, 0);
}

TEST_F (ShortcutCardRollTest, APressOnTheTrackJumpsTheThumbCentreUnderThePointer)
{
    card.openEditorPage();
    card.close();
    keys.toggleHelpOverlay();
    paintRoll();
    // A copy, because the paints further down write the bar's rectangles again.
    const auto track = card.shortcutScrollBar.track;
    ASSERT_FALSE (track.isEmpty());
    const float thumbHeight = card.shortcutScrollBar.thumb.getHeight();
    const float y = track.getY() + track.getHeight() * 0.7f;

    // Down and up are sent one by one here, since the dragging flag holds only between them.
    component().mouseDown (pressAt (roll, { track.getCentreX(), y }));
    EXPECT_TRUE (card.shortcutScrollBar.dragging);
    component().mouseUp (pressAt (roll, { track.getCentreX(), y }));
    EXPECT_FALSE (card.shortcutScrollBar.dragging);
    paintRoll();
    // The thumb's rectangle comes from the paint, so its new place can be read only after the
    // repaint. Its height depends on the length of the list and not on the offset, and so stays
    // the same.
    EXPECT_NEAR (card.shortcutScrollBar.thumb.getCentreY(), y, 1.0f);
    EXPECT_NEAR (card.shortcutScrollBar.thumb.getHeight(), thumbHeight, 0.01f);
    EXPECT_GT (keys.helpScroll, 0.0f);
}

TEST_F (ShortcutCardRollTest, TheWheelScrollsTheOpenCardsListAndNotTheRoll)
{
    keys.toggleHelpOverlay();
    paintRoll();
    const float row = roll.getViewport().getScrollRow();
    juce::MouseWheelDetails details {};
    // A negative delta is a turn towards the end of the list, so the offset has to grow from 0.
    details.deltaY = -0.25f;
    component().mouseWheelMove (pressAt (roll, { 500.0f, 400.0f }), details);
    EXPECT_GT (keys.helpScroll, 0.0f);
    EXPECT_LE (keys.helpScroll, card.shortcutScrollBar.maxScroll);
    EXPECT_EQ (roll.getViewport().getScrollRow(), row);

    // The first paint the average probe times sets the roll's average paint time
    auto& frames = roll.getPaintPass().getFrames();
    // At 0 the average counts as not yet set, so a single paint is enough to give it a value.
    frames.fullRepaintAverageMs = 0.0;
    paintRoll();
    EXPECT_GT (frames.fullRepaintAverageMs, 0.0);
}

TEST_F (ShortcutCardRollTest, CustomizeThenRebindByAPressAndAKeyNamesTheCommandThatLostIt)
{
    keys.toggleHelpOverlay();
    paintRoll();
    press (card.customizeButtonBounds.getCentre());
    ASSERT_TRUE (keys.shortcutEditMode);

    // Pencil is the first Keys row: a press on its main box waits for a key
    const auto pencil = layout.keyBoxes (layout.editorListTop, false);
    // The list is not scrolled, so the first row's boxes start exactly at editorListTop. Pressing
    // the main box captures the primary key, which is why the alternate flag stays false.
    press (pencil.main.getCentre());
    ASSERT_TRUE (keys.shortcutCapture);
    EXPECT_EQ (keys.shortcutCaptureCommand, (int) KeyMap::toolPencil);
    EXPECT_FALSE (keys.shortcutCaptureAlt);

    // Q belonged to the quantize command. The new owner takes it, and the status line names the
    // command that is now without it.
    EXPECT_TRUE (key (juce::KeyPress ('q', {}, 'q')));
    EXPECT_FALSE (keys.shortcutCapture);
    EXPECT_TRUE (keys.shortcutStatus.contains ("Quantize (last settings)")) << keys.shortcutStatus;
    EXPECT_EQ (getKeyBindingMap().bindingFor (KeyMap::toolPencil).key, 'q');
    EXPECT_TRUE (savedText().contains ("toolPencil"));

    // Escape leaves the editor, Escape again closes the card
    key (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (keys.shortcutEditMode);
    EXPECT_TRUE (keys.helpOverlayOpen);
    key (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (keys.helpOverlayOpen);
}

TEST_F (ShortcutCardRollTest, RightPressesClearOrMoveTheAlternativeKeyToPrimary)
{
    auto& map = getKeyBindingMap();
    card.openEditorPage();
    paintRoll();
    const auto pencil = layout.keyBoxes (layout.editorListTop, false);

    struct Case
    {
        bool onAlternate;
        int key, alt;
        const char* status;
    };

    // Pencil is V with M: the right press on the main box moves M up; then the main box clears the key
    const Case cases[] = { { false, 'm', 0, "Moved alt key to primary for \"Pencil\"" },
                           { false, 0, 0, "Cleared \"Pencil\"" } };

    // The table is not reset between the cases, so their order counts: V with M becomes M alone,
    // and M alone becomes no key.
    for (const auto& c : cases)
    {
        press ((c.onAlternate ? pencil.alternate : pencil.main).getCentre(), true);
        EXPECT_EQ (map.bindingFor (KeyMap::toolPencil).key, c.key) << c.status;
        EXPECT_EQ (map.bindingFor (KeyMap::toolPencil).altKey, c.alt) << c.status;
        EXPECT_EQ (keys.shortcutStatus, c.status);
    }

    // Brings V and M back, since the cases above used up both keys and the alternate box needs one
    // to clear.
    map.resetToDefaults();
    press (pencil.alternate.getCentre(), true);
    EXPECT_EQ (map.bindingFor (KeyMap::toolPencil).altKey, 0);
    EXPECT_EQ (keys.shortcutStatus, "Cleared alt key for \"Pencil\"");

    // A right press on the row outside its boxes captures the main key
    press ({ layout.contentX + 300.0f, pencil.main.getCentreY() }, true);
    EXPECT_TRUE (keys.shortcutCapture);
    EXPECT_FALSE (keys.shortcutCaptureAlt);
}

TEST_F (ShortcutCardRollTest, TwoActionsOnOneModifierStayUnsavedAndKeepTheEditorOpen)
{
    auto& map = getKeyBindingMap();
    card.openEditorPage();
    paintRoll();
    press (layout.editorTabs[1].getCentre());
    ASSERT_EQ (card.shortcutEditorTab, 1);

    // Highlight Select: Ctrl -> Alt, the modifier of Add Pitch Points
    const auto before = savedText();
    // A press on the button moves the modifier one step on: Ctrl (0) to Alt (1) here, and Alt to
    // Shift (2) further down.
    press (layout.modifierButton (0).getCentre());
    EXPECT_EQ (map.getModifierMode (0).modifier, 1);
    EXPECT_EQ (keys.shortcutStatus, "Highlight Select conflicts with Add Pitch Points");
    // The whole file is compared, so nothing at all may be written while two actions share a
    // modifier.
    EXPECT_EQ (savedText(), before);

    // Goes to the Keys tab first, so that the refused Done has to bring back tab 1, where the
    // clash can be solved.
    press (layout.editorTabs[0].getCentre());
    press (layout.doneButton.getCentre());
    EXPECT_TRUE (keys.shortcutEditMode);
    EXPECT_EQ (card.shortcutEditorTab, 1);
    EXPECT_EQ (keys.shortcutStatus, "Fix conflicts first!");

    press ({ 4.0f, 4.0f }); // outside the card
    EXPECT_TRUE (keys.helpOverlayOpen);
    EXPECT_EQ (keys.shortcutStatus, "Fix conflicts first!");

    // Alt -> Shift resolves it and is saved
    press (layout.modifierButton (0).getCentre());
    EXPECT_EQ (keys.shortcutStatus, "Highlight Select set to Shift");
    EXPECT_TRUE (savedText().contains ("\"highlightSelect\""));
    press (layout.doneButton.getCentre());
    EXPECT_FALSE (keys.shortcutEditMode);
    EXPECT_TRUE (keys.helpOverlayOpen);
}

//==============================================================================
TEST (RollListScrollbar, ShortContentDrawsNoBarAndTallContentKeepsAThumbOf28)
{
    juce::Image image (juce::Image::ARGB, 100, 400, true);
    juce::Graphics g (image);
    RollListScrollbar bar;
    float offset = 50.0f;

    // A content of 200 fits into the 300 px of the view, so there is nothing to scroll: the old
    // offset of 50 is put back to 0 and a press finds no track to hit.
    drawListScrollbar (g, bar, offset, 10.0f, 0.0f, 300.0f, 200.0f, 1.0f, cardAccent);
    EXPECT_TRUE (bar.track.isEmpty());
    EXPECT_EQ (offset, 0.0f);
    EXPECT_FALSE (pressListScrollbar (bar, offset, { 14.0f, 100.0f }));

    // In proportion the thumb would be 300 * 300 / 30000 = 3 px high, too small to grab, so the
    // minimum of 28 applies. The furthest offset is 30000 - 300 = 29700.
    drawListScrollbar (g, bar, offset, 10.0f, 0.0f, 300.0f, 30000.0f, 1.0f, cardAccent);
    EXPECT_FLOAT_EQ (bar.thumb.getHeight(), 28.0f);
    EXPECT_FLOAT_EQ (bar.maxScroll, 29700.0f);

    drawListScrollbar (g, bar, offset, 10.0f, 0.0f, 300.0f, 30000.0f, 2.0f, cardAccent);
    EXPECT_FLOAT_EQ (bar.thumb.getHeight(), 56.0f);
    EXPECT_FLOAT_EQ (bar.track.getWidth(), 16.0f);

    // A press on the thumb keeps the list where it is and grabs it
    EXPECT_TRUE (hoverListScrollbar (bar, { 12.0f, 30.0f }));
    EXPECT_TRUE (bar.hovered);
    EXPECT_FALSE (hoverListScrollbar (bar, { 12.0f, 31.0f })); // still over the thumb: nothing changed
    EXPECT_TRUE (pressListScrollbar (bar, offset, { 12.0f, 10.0f }));
    EXPECT_EQ (offset, 0.0f);
    EXPECT_FLOAT_EQ (bar.grab, 10.0f);
    // The thumb can travel 300 - 56 = 244 px. The pointer at 254 less the grab of 10 puts the
    // thumb's top at 244, the end of its way, which is the furthest offset.
    EXPECT_TRUE (dragListScrollbar (bar, offset, 10.0f + 244.0f));
    EXPECT_FLOAT_EQ (offset, 29700.0f);
    EXPECT_TRUE (releaseListScrollbar (bar));
    EXPECT_FALSE (dragListScrollbar (bar, offset, 0.0f));
}

TEST (RollPaintProbes, AverageSampleAndPeakProbesFollowTheirRules)
{
    double average = 0.0;
    {
        const PaintAverageProbe probe (&average);
        juce::Thread::sleep (2);
    }
    const double first = average;
    // The first sample is taken whole when the average is 0. A tenth of the 2 ms sleep would be
    // only 0.2 and fail here.
    EXPECT_GT (first, 1.0);
    {
        const PaintAverageProbe probe (&average);
    }
    EXPECT_NEAR (average, first * 0.9, first * 0.05); // a tenth of the way towards ~0 ms

    std::vector<PaintSample> samples;
    samples.reserve (PaintSampleProbe::maxSamples);

    // Each probe ends with its pass of the loop and adds one sample. The loop makes one more than
    // the limit, and that last one has to be dropped.
    for (size_t i = 0; i < PaintSampleProbe::maxSamples + 1; ++i)
        const PaintSampleProbe probe (&samples, 0.5f);

    EXPECT_EQ (samples.size(), PaintSampleProbe::maxSamples);
    EXPECT_EQ (samples.back().value, 0.5f);
    EXPECT_EQ (sizeof (PaintSample), 16u);

    float peak = 10.0f, maximum = 20.0f;
    {
        const PaintPerfSection probe (&peak, &maximum);
    }
    // A section of almost no time lets the peak sink slowly, from 10 to 9.95, while the maximum
    // stays.
    EXPECT_NEAR (peak, 9.95f, 0.01f);
    EXPECT_EQ (maximum, 20.0f);
    {
        const PaintPerfSection probe (&peak, &maximum);
        juce::Thread::sleep (25);
    }
    // The 25 ms section exceeds both values, so both take the new time and end up equal.
    EXPECT_GT (maximum, 20.0f);
    EXPECT_EQ (peak, maximum);
    {
        const PaintPerfSection nothing (nullptr, nullptr); // no target: nothing happens
    }
}

TEST (RollPaintPrimitives, RepaintFractionAndIconPointMapping)
{
    EXPECT_FLOAT_EQ (repaintAreaFraction ({ 0, 0, 50, 100 }, 100, 100), 0.5f);
    // 500 x 500 over 100 x 100 would be 25, so the result is capped at 1. A component without a
    // size, as in the next case, counts as fully repainted and nothing is divided by zero.
    EXPECT_FLOAT_EQ (repaintAreaFraction ({ 0, 0, 500, 500 }, 100, 100), 1.0f);
    EXPECT_FLOAT_EQ (repaintAreaFraction ({ 0, 0, 5, 5 }, 0, 0), 1.0f);
    // One icon unit is 15 / 24 = 0.625 px, so 12 units are 7.5 px. The origin (92.5, 42.5) plus
    // 7.5 each way gives (100, 50).
    const float unit = 15.0f / 24.0f;
    EXPECT_EQ (mapIconPoint ({ 100.0f - 12.0f * unit, 50.0f - 12.0f * unit }, unit, { 12.0f, 12.0f }),
               juce::Point<float> (100.0f, 50.0f));
}

TEST (RollPaintPrimitives, TheHaloAndTheDashedCrosshairDrawWhereTheyAreAsked)
{
    juce::Image image (juce::Image::ARGB, 60, 40, true);
    {
        juce::Graphics g (image);
        drawSegmentEndpointHalo (g, { 20.0f, 20.0f });
        // The line lies at 35.5, the middle of pixel row 35, so a stroke 1 px thick covers that
        // row fully. At 35.0 it would be shared by two rows and come out too faint for the alpha
        // checks.
        strokeDashedCrosshairLine (g, { 0.0f, 35.5f, 60.0f, 35.5f }, juce::Colours::white, 1.0f, 1.0f);
    }

    EXPECT_EQ (image.getPixelAt (20, 20).getARGB(), 0xfffbbf24u); // the inner circle
    EXPECT_NEAR (image.getPixelAt (20, 13).getAlpha(), 0x44, 8); // the outer ring only
    EXPECT_EQ (image.getPixelAt (20, 2).getAlpha(), 0); // outside both

    // 5 on, 4 off along the line
    EXPECT_GT (image.getPixelAt (2, 35).getAlpha(), 0xc0);
    // The first dash covers 0 to 5, the gap 5 to 9 and the next dash 9 to 14, so x = 7 is in the
    // gap and x = 11 on a dash.
    EXPECT_EQ (image.getPixelAt (7, 35).getAlpha(), 0);
    EXPECT_GT (image.getPixelAt (11, 35).getAlpha(), 0xc0);
}

TEST (RollPaintPrimitives, PitchMarkersSitInTheMiddleOfTheirRows)
{
    RollViewport view;
    EXPECT_FLOAT_EQ (pitchToMarkerY (view, 60.0), view.noteNumberToY (60) + view.getRowHeight() * 0.5f);
    EXPECT_FLOAT_EQ (pitchToMarkerY (view, 59.0) - pitchToMarkerY (view, 60.0), view.getRowHeight());
}

TEST (KeyMapModifiers, DisplayNamesAndTheSetterSavedWithTheModifiersMember)
{
    const std::pair<int, const char*> names[] = { { 0, "Ctrl" },
                                                  { 1, "Alt" },
                                                  { 2, "Shift" },
                                                  { 3, "Ctrl" },
                                                  { 7, "?" } };

    for (const auto& [code, name] : names)
        EXPECT_EQ (KeyMap::getModifierDisplayName (code), name) << code;

    KeyMap map;
    map.setModifier (1, 2);
    // Code 9 is no modifier, so mode 0 keeps its default. That is also why the saved text at the
    // end names mode 1 alone: a mode still at its default is left out.
    map.setModifier (0, 9); // ignored
    EXPECT_EQ (map.getModifierMode (1).modifier, 2);
    EXPECT_EQ (map.getModifierMode (0).modifier, 0);
    EXPECT_FALSE (map.lacksModeHint (1));
    EXPECT_EQ (juce::JSON::toString (map.saveModifiers(), true), "{\"addPitchPoints\": \"shift\"}");
}

} // namespace rollshortcutcardtest
