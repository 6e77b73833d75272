/*
 * Drives a PlaylistPatternList of three patterns without a window: the tests paint it into an
 * image, then check pixels, published areas, tooltips and the callbacks that mouse events set off.
 * Data runs from an Arrangement through its ArrangementPatternListSource into the list. Painting
 * publishes the row, arm dot and button areas, so the tests paint before they read them and paint
 * again after a change. The expected coordinates share one geometry: a list 168 px wide, a 26 px
 * title and rows 24 px high.
 */
#include "ui/playlist/PlaylistPatternList.h"
#include "support/ArrangementTestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
// The source is built on the arrangement and the list points to the source, so the members stand
// in that order. They are destroyed in reverse, and the list goes before what it reads.
struct PatternList : ::testing::Test
{
    PatternList()
    {
        // Clearing leaves one pattern with id 1, so Bass gets id 2 and Hits id 3. The tests below
        // count on these ids and on their order as rows.
        arrangement.clear (4.0); // "Pattern 1"
        arrangementtest::addNote (*arrangement.findPattern (1), 0, 1);
        arrangement.addPattern ("Bass", 4); // no notes
        arrangement.addPattern ("Hits", 4).isTrigger = true;
        list.setSource (&source);
        list.setListWidth (168);
        list.setSize (169, 300);
        list.getOpenPatternId = [this] { return openId; };
        colours.background = juce::Colour (0xff101820);
        colours.accent = juce::Colour (0xff22c55e);
        colours.text = juce::Colour (0xffcbd5e1);
        colours.edge = colours.background.brighter (0.55f);
    }

    juce::Image paint()
    {
        juce::Image image (juce::Image::ARGB, list.getWidth(), list.getHeight(), true);
        juce::Graphics g (image);
        list.paintList (g, colours);
        return image;
    }

    juce::MouseEvent eventAt (float x, float y, juce::ModifierKeys mods = {}, int clicks = 1)
    {
        // Position and press position are the same, and so are both times, so even an event passed
        // to mouseDrag reports a distance of 0 and no drag. The list can't learn from the event
        // how far the mouse has come.
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, y }, mods,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &list, &list, now,
                                 { x, y }, now, clicks, false);
    }

    /** The brightest pixel of an area, as brightness 0..1. */
    static float brightest (const juce::Image& image, juce::Rectangle<int> area)
    {
        float best = 0.0f;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                best = std::max (best, image.getPixelAt (x, y).getBrightness());

        return best;
    }

    Arrangement arrangement;
    ArrangementPatternListSource source { arrangement };
    PlaylistPatternList list;
    PatternListColours colours;
    int openId = -1;
};
} // namespace

TEST_F (PatternList, PublishesRowsArmDotsAndButtonsOfThePaint)
{
    paint();
    const auto& rows = list.getRowAreas();
    const auto& dots = list.getArmDotAreas();
    ASSERT_EQ (rows.size(), 3u);
    ASSERT_EQ (dots.size(), 3u);

    // Row i starts at 26 + 24 * i, so the third starts at 74 and its dot at 81. The 10 px dot is
    // centred in the row: 7 + 10 + 7 = 24.
    for (int i = 0; i < 3; ++i)
    {
        const float y = 26.0f + 24.0f * (float) i;
        EXPECT_EQ (rows[(size_t) i].patternId, i + 1);
        EXPECT_EQ (rows[(size_t) i].bounds, juce::Rectangle<float> (0, y, 167, 24));
        EXPECT_EQ (dots[(size_t) i].bounds, juce::Rectangle<float> (152, y + 7, 10, 10));
    }

    EXPECT_EQ (list.getNewPatternButton(), juce::Rectangle<float> (144, 3, 20, 17));
    EXPECT_EQ (list.getDockButton(), juce::Rectangle<float> (120, 3, 20, 17));
    EXPECT_TRUE (list.getPinButton().isEmpty()) << "docked: no pin";

    // The pin takes the next place in steps of 24 px to the left: 144, 120, 96. Its area is there
    // only after another paint.
    list.setPoppedOut (true);
    paint();
    EXPECT_EQ (list.getPinButton(), juce::Rectangle<float> (96, 3, 20, 17));
}

TEST_F (PatternList, WithoutPatternsDrawsOnlyTheFrameAndClampsTheScroll)
{
    arrangement.patterns.clear();
    // With no rows there is nothing to scroll, so the paint brings 50 back to 0.
    list.setListScroll (50.0f);
    paint();
    EXPECT_TRUE (list.getRowAreas().empty());
    EXPECT_EQ (list.getListScroll(), 0.0f);
    EXPECT_FALSE (list.getNewPatternButton().isEmpty());
}

TEST_F (PatternList, ScrollsRowsUnderTheTitleWithoutTheirArmDots)
{
    // With the fixture's three this makes 20 rows, 480 px in all. The view shows 200 - 26 = 174 px
    // of them, so the scroll ends at 306.
    for (int i = 0; i < 17; ++i)
        arrangement.addPattern ({}, 4);

    list.setSize (169, 200);
    openId = 1;
    list.setListScroll (1000.0f);
    paint();
    EXPECT_EQ (list.getListScroll(), 20.0f * 24.0f - 174.0f) << "clamped to the last row";

    // Scrolled by 10, the first row spans y 16 to 40 and its dot starts at 23, above the title's
    // lower edge at 26, so that dot is not published. The eighth row spans 184 to 208, and a ninth
    // would start below the view's 200 px.
    list.setListScroll (10.0f);
    const auto image = paint();
    ASSERT_FALSE (list.getRowAreas().empty());
    EXPECT_EQ (list.getRowAreas().front().bounds.getY(), 16.0f);
    EXPECT_EQ (list.getArmDotAreas().front().patternId, 2) << "the first row's dot lies under the title";
    EXPECT_EQ (list.getRowAreas().back().bounds.getBottom(), 208.0f) << "drawing stops below the view";

    // The open row's bar (x 0..2.5 from y 17) shows below the title only.
    EXPECT_LT (image.getPixelAt (1, 20).getGreen(), 0x80);
    EXPECT_GT (image.getPixelAt (1, 30).getGreen(), 0x80);
}

TEST_F (PatternList, FindsThePatternUnderAPoint)
{
    paint();

    struct Case
    {
        float x, y;
        int expected;
    };

    // These points sit on the edges: x 167 still hits although the painted row is only 167 px
    // wide, while 168 misses. Rows cover y 26 up to but not including 98.
    const Case cases[] = {
        { 10, 30, 1 }, { 167, 60, 2 }, { 10, 97, 3 }, { 168, 60, -1 }, { 10, 25, -1 }, { 10, 98, -1 }
    };

    for (const auto& c : cases)
        EXPECT_EQ (list.patternIdAt ({ c.x, c.y }), c.expected) << c.x << ", " << c.y;
}

TEST_F (PatternList, ShowsNotesOpenPatternPlayingAndArmedMarks)
{
    // The name areas of rows 1 and 2. They start right of the playing mark sampled at x 4 and end
    // left of the arm dot at 152, so neither can raise the brightness.
    const juce::Rectangle<int> names[] = { { 9, 26, 120, 24 }, { 9, 50, 120, 24 } };
    auto image = paint();
    const float withNotes = brightest (image, names[0]);
    const float empty = brightest (image, names[1]);
    EXPECT_GT (withNotes, empty + 0.1f) << "a pattern without notes is dimmer";

    // Each state goes to a different row, so one paint shows all three: row 2 open, row 3 playing,
    // row 1 armed.
    openId = 2;
    list.setPlayingPatternIds ({ 3 });
    arrangement.armedPatternId = 1;
    image = paint();
    EXPECT_GT (brightest (image, names[1]), withNotes) << "the open pattern's name is opaque white";

    const auto mark = image.getPixelAt (4, 74 + 12);
    EXPECT_GT (mark.getRed(), 0xc0) << "the trigger pattern's playing mark";
    EXPECT_LT (image.getPixelAt (4, 26 + 12).getRed(), 0x60) << "no mark on a silent pattern";

    const auto dot = image.getPixelAt (157, 26 + 12);
    EXPECT_GT (dot.getRed(), 0xd0);
    EXPECT_LT (dot.getGreen(), 0x60);
}

TEST_F (PatternList, ClicksRunTheirActions)
{
    std::vector<juce::String> calls;
    const auto record = [&calls] (juce::String what) { calls.push_back (what); };
    list.onNewPattern = [&] (juce::Point<int>) { record ("new"); };
    list.onDockToggle = [&] (juce::Point<int>) { record ("dock"); };
    list.onPinToggle = [&] (juce::Point<int>) { record ("pin"); };
    list.onArmedPatternChanged = [&] (int id) { record ("arm " + juce::String (id)); };
    list.onOpenPattern = [&] (int id) { record ("open " + juce::String (id)); };
    list.onPatternMenu = [&] (int id, juce::Point<int>) { record ("menu " + juce::String (id)); };
    list.onPatternDragged = [&] (int id, const juce::MouseEvent&) { record ("drag " + juce::String (id)); };
    list.onPatternDropped = [&] (int id, const juce::MouseEvent&) { record ("drop " + juce::String (id)); };
    list.onRenamePattern = [&] (int id) { record ("rename " + juce::String (id)); };
    // This stays 3 through all the cases: a click on a dot only reports an id. Had "arm 2" changed
    // the model, the next click on dot 3 would arm 3 instead of reporting 0.
    arrangement.armedPatternId = 3;

    struct Case
    {
        const char* what;
        float x, y;
        juce::ModifierKeys mods;
        bool doubleClick;
        std::vector<juce::String> expected;
    };

    const auto left = juce::ModifierKeys::leftButtonModifier;
    const auto right = juce::ModifierKeys::rightButtonModifier;
    const Case cases[] = {
        { "new pattern", 150, 10, left, false, { "new" } },
        { "dock", 125, 10, left, false, { "dock" } },
        { "pin place while docked", 100, 10, left, false, {} },
        { "arm a pattern", 157, 62, left, false, { "arm 2" } },
        { "disarm the armed one", 157, 86, left, false, { "arm 0" } },
        { "open and drag", 40, 62, left, false, { "open 2", "drag 2", "drop 2" } },
        { "menu", 40, 30, right, false, { "menu 1" } },
        { "below the rows", 40, 200, left, false, {} },
        { "rename", 40, 86, left, true, { "rename 3" } },
        { "double click on new", 150, 10, left, true, {} },
    };

    paint();

    for (const auto& c : cases)
    {
        calls.clear();

        if (c.doubleClick)
        {
            list.mouseDoubleClick (eventAt (c.x, c.y, c.mods, 2));
        }
        else
        {
            list.mouseDown (eventAt (c.x, c.y, c.mods));
            // Every single click is also dragged 200 px, out of the list. Only a press on a row's
            // name may answer with drag and drop; buttons, dots and the menu must stay at one
            // call.
            list.mouseDrag (eventAt (c.x + 200, c.y, c.mods));
            list.mouseUp (eventAt (c.x + 200, c.y));
        }

        EXPECT_EQ (calls, c.expected) << c.what;
    }

    list.setPoppedOut (true);
    paint();
    calls.clear();
    list.mouseDown (eventAt (100, 10, left));
    EXPECT_EQ (calls, std::vector<juce::String> { "pin" });
}

TEST_F (PatternList, HoverShowsTooltips)
{
    paint();

    struct Case
    {
        float x, y;
        const char* expected;
    };

    // The order matters for the last case: the tooltip before it has text, so the empty one shows
    // that moving on clears it.
    const Case cases[] = {
        { 40, 62, "Alt+2 opens it from anywhere in the roll" },
        { 157, 62, "Record into this pattern (MIDI you play lands here, whichever pattern the roll shows)" },
        { 125, 10, "Pop the Playlist out into its own window" },
        { 150, 10, "" },
    };

    for (const auto& c : cases)
    {
        list.mouseMove (eventAt (c.x, c.y));
        EXPECT_EQ (list.getTooltip(), c.expected) << c.x << ", " << c.y;
    }
}
