/*
 * Checks small pieces of the roll that run without a whole editor: upper-casing for display, pair
 * comparison, the speaker cursor cache, the dock's settled state, the gamepad cursor's drawing and
 * the key map's letters and hints. Each test makes its own objects and shares no state with the
 * others. Most compare plain return values; the gamepad test draws into a white image and reads
 * pixels back, at two scales.
 */
#include "ui/roll/canvas/RollSmallServices.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/commands/RollGamepadCursorPainter.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/pointer/RollCursors.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
// Builds the string from code numbers, so the tests do not depend on the encoding of the source
// text.
juce::String fromCodePoints (std::initializer_list<juce::juce_wchar> codes)
{
    juce::String s;
    for (const auto c : codes)
        s += juce::String::charToString (c);
    return s;
}

/** The number of pixels of an image that differ from white. */
int inkedPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    // The area must lie inside the image: getPixelAt gives transparent outside it, which is not
    // white and would count as ink.
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y) != juce::Colours::white)
                ++count;
    return count;
}
} // namespace

//==============================================================================
TEST (RollCanvasSmallServices, DisplayUpperCaseTable)
{
    struct Case
    {
        juce::juce_wchar in, out;
    };

    // The edge cases: 228 to 196, 417 to 416, 1105 to 1025, and the fallback's ranges
    const Case cases[] = {
        { 'a', 'A' },   { 'Z', 'Z' },   { 228, 196 },   { 254, 222 }, { 247, 247 },   { 257, 256 },   { 331, 330 },
        { 314, 313 },   { 378, 377 },   { 417, 416 },   { 432, 431 }, { 1072, 1040 }, { 1103, 1071 }, { 1105, 1025 },
        { 1119, 1039 }, { 7681, 7680 }, { 7935, 7934 }, { '1', '1' }, { ' ', ' ' },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.in);
        EXPECT_EQ (toDisplayUpperCase (fromCodePoints ({ c.in })), fromCodePoints ({ c.out }));
    }

    // The fallback alone: only characters of its ranges change, 255 is not one of them
    EXPECT_EQ (upperCaseFallback (255), (juce::juce_wchar) 255);
    // Here the capital is the even code and its small letter the odd one after it: 257 becomes
    // 256, and 256 is a capital already.
    EXPECT_EQ (upperCaseFallback (256), (juce::juce_wchar) 256) << "even in 256..311 stays";
    // In this range the parity is the other way round: 314 becomes 313, so 313 is the capital.
    EXPECT_EQ (upperCaseFallback (313), (juce::juce_wchar) 313) << "odd in 313..328 stays";
    // Codes 1104 to 1119 go down by 80, as with 1105 to 1025 and 1119 to 1039 in the table.
    EXPECT_EQ (upperCaseFallback (1104), (juce::juce_wchar) 1024);
    EXPECT_EQ (upperCaseFallback (7680), (juce::juce_wchar) 7680);

    // The UTF-8 pairs are codes 228 and 1105 from the table, here inside a longer text whose
    // digit, colon and spaces must stay. Each hex escape ends at the first character that is no
    // hex digit, here a space or the l.
    EXPECT_EQ (toDisplayUpperCase (juce::String::fromUTF8 ("Kapitel \xc3\xa4 1: \xd1\x91lka")),
               juce::String::fromUTF8 ("KAPITEL \xc3\x84 1: \xd0\x81LKA"));
    EXPECT_EQ (toDisplayUpperCase ({}), juce::String());
}

TEST (RollCanvasSmallServices, IntPairsDifferUnlessBothMembersAreEqual)
{
    EXPECT_FALSE (intPairsDiffer ({ 1, 2 }, { 1, 2 }));
    EXPECT_TRUE (intPairsDiffer ({ 1, 2 }, { 1, 3 }));
    EXPECT_TRUE (intPairsDiffer ({ 0, 2 }, { 1, 2 }));
    // The same two numbers swapped: order counts, so comparing sums or sorted members would fail
    // here.
    EXPECT_TRUE (intPairsDiffer ({ 2, 1 }, { 1, 2 }));
}

TEST (RollCanvasSmallServices, SpeakerCursorsAreRebuiltOnlyForAnotherAccent)
{
    RollCursors cursors;
    const auto on = cursors.getSpeakerCursor (true, 0xff22c55e);
    const auto off = cursors.getSpeakerCursor (false, 0xff22c55e);
    // MouseCursor compares its shared handle, not its picture, so equality below means the very
    // same built cursor and a rebuilt lookalike would not pass.
    EXPECT_NE (on, off);
    EXPECT_NE (on, juce::MouseCursor());

    // The same accent keeps the built cursors; another accent builds new ones
    EXPECT_EQ (cursors.getSpeakerCursor (true, 0xff22c55e), on);
    EXPECT_EQ (cursors.getSpeakerCursor (false, 0xff22c55e), off);
    // "on" still holds the old cursor, so its handle can't be freed and used again for the new
    // one.
    EXPECT_NE (cursors.getSpeakerCursor (true, 0xffef4444), on);
}

TEST (RollCanvasSmallServices, DockSettlesWhereThePanelsOpenFlagSendsIt)
{
    RollExpressionPanel panel;
    // A new panel is closed, so its resting place is 0; any position on the way, such as 0.4, is
    // unsettled.
    EXPECT_TRUE (panel.isDockSettled (0.0f));
    EXPECT_FALSE (panel.isDockSettled (0.4f));
    panel.setOpen (true);
    EXPECT_FALSE (panel.isDockSettled (0.0f));
    // Close to the end is not enough: 0.99 still counts as moving.
    EXPECT_FALSE (panel.isDockSettled (0.99f));
    EXPECT_TRUE (panel.isDockSettled (1.0f));
}

//==============================================================================
TEST (RollGamepadCursorPainter, GapLabelAndDrawingAtScaleOneAndTwo)
{
    EXPECT_FLOAT_EQ (gamepadCursorGap (5.0f), 3.0f);
    // This row height is the one drawn below, so 6 px is the gap in the pixel checks.
    EXPECT_FLOAT_EQ (gamepadCursorGap (20.0f), 6.0f);
    EXPECT_FLOAT_EQ (gamepadCursorGap (40.0f), 8.0f);

    RollPadCursor cursor;
    cursor.active = true;
    cursor.beat = 4.25;
    cursor.phase = 0.25f; // full pulse
    const int row = 60;
    const double length = 0.0;
    // Only the end is compared, the beat with two decimals; the text before it is left open.
    EXPECT_TRUE (gamepadCursorLabel (cursor, row).endsWith ("  4.25b"));

    const auto beatToX = [] (double beat) { return 100.0f + 20.0f * (float) beat; };
    const auto pitchToY = [] (double pitch) { return (float) (127.0 - pitch) * 2.0f; };
    const float rowHeight = 20.0f;
    // With these mappings x = 100 + 20 x 4.25 = 185, top = (127 - 60) x 2 = 134 and cy = 134 + 10
    // = 144.
    const float x = beatToX (4.25), top = pitchToY (60.0), cy = top + rowHeight / 2.0f;

    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE ("pixel scale " + juce::String (scale));
        const int w = (int) (400 * scale), h = (int) (300 * scale);
        juce::Image image (juce::Image::ARGB, w, h, true);
        {
            // The inner block destroys the Graphics before any pixel is read, so all drawing has
            // reached the image.
            juce::Graphics g (image);
            g.fillAll (juce::Colours::white);
            g.addTransform (juce::AffineTransform::scale (scale));
            drawGamepadCursor (cursor, row, length, g, beatToX, pitchToY, rowHeight, juce::Colours::blue);
        }

        // Takes unscaled positions and multiplies them by the scale, so the same checks serve both
        // images.
        const auto px = [&] (float ux, float uy) { return image.getPixelAt ((int) (ux * scale), (int) (uy * scale)); };

        // The arms start 6 px from the centre: the centre stays clear, the arms are blue at full pulse
        const float gap = gamepadCursorGap (rowHeight);
        EXPECT_GT (px (x - gap - 4.0f, cy).getBlue(), 200);
        // White also has full blue, so the low red value is what tells an arm from the background.
        // The sample is at x = 185 - 6 - 4 = 175, 4 px into the left arm.
        EXPECT_LT (px (x - gap - 4.0f, cy).getRed(), 120);
        EXPECT_LT (px (x, cy - gap - 4.0f).getRed(), 120);
        EXPECT_LT (px (x + gap + 4.0f, cy).getRed(), 120);

        // A zero-length box is still 6 px wide: its outline shows at x + 6, nothing beyond the right arm
        EXPECT_NE (px (x + 5.5f, cy + 5.0f), juce::Colours::white);
        // At x = 185 + 6 + 8 + 4 = 203, 4 px past the arm's end, and 5 px below its line.
        EXPECT_EQ (px (x + gap + 8.0f + 4.0f, cy + 5.0f), juce::Colours::white);

        // The label above the upper arm
        const auto labelArea = juce::Rectangle<float> (x - 40.0f, cy - gap - 8.0f - 14.0f, 80.0f, 12.0f);
        // The area runs from y = 144 - 6 - 8 - 14 = 116 to 128, 2 px clear of the arm's top at
        // 130, so the arm's own pixels can't stand in for a missing label.
        EXPECT_GT (inkedPixels (image, (labelArea * scale).toNearestInt()), (int) (20 * scale));
    }

    // Inactive: nothing
    cursor.active = false;
    juce::Image blank (juce::Image::ARGB, 400, 300, true);
    {
        juce::Graphics g (blank);
        g.fillAll (juce::Colours::white);
        drawGamepadCursor (cursor, row, length, g, beatToX, pitchToY, rowHeight, juce::Colours::blue);
    }
    // The white fill must be all there is: the active flag alone suppresses the drawing, as the
    // other arguments are unchanged.
    EXPECT_EQ (inkedPixels (blank, blank.getBounds()), 0);
}

//==============================================================================
TEST (RollCanvasSmallServices, KeyLetterAndModeHintOfTheKeyMap)
{
    KeyMap map;
    EXPECT_EQ (map.keyLetter (KeyMap::toolPencil), "M") << "the Pencil's alternate key, in upper case";
    EXPECT_EQ (map.keyLetter (KeyMap::toolSelect), "H");
    EXPECT_EQ (map.keyLetter (KeyMap::toolPoint), "") << "no alternate key";
    EXPECT_EQ (map.keyLetter (9999), "") << "no binding";

    // Assigned in lower case and read back in upper case, so the letter is converted on the way to
    // display.
    map.assignAltKey (KeyMap::toolCut, 'x');
    EXPECT_EQ (map.keyLetter (KeyMap::toolCut), "X");

    EXPECT_TRUE (map.lacksModeHint (0));
    EXPECT_TRUE (map.lacksModeHint (1));
    EXPECT_TRUE (map.lacksModeHint (7)) << "no such gesture";

    // The var below takes shared ownership of this reference-counted object, so it needs no
    // delete.
    auto* modifiers = new juce::DynamicObject();
    modifiers->setProperty ("highlightSelect", "alt");
    map.loadModifiers (juce::var (modifiers));
    EXPECT_FALSE (map.lacksModeHint (0)) << "moved off its default modifier";
    // The loaded object names only highlightSelect, so gesture 1 keeps its default and still lacks
    // a hint.
    EXPECT_TRUE (map.lacksModeHint (1));
}
