/*
 * Checks the header, rulers, scroll aprons, playback cursor, piano keys and navigation bar around
 * the notes, along with the arithmetic behind them. Many tests build a bare viewport, paint one
 * part into an empty image, and compare the rectangles it publishes and some of its pixels.
 * Painting has to come first, because it is the paint call that fills in those rectangles. The
 * tests based on RollChromeTest paint the whole roll instead and check that its parts share the
 * same areas. NaN and huge values are fed in along the way, to show that they give a defined
 * result or at least let painting finish.
 */
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "ui/roll/canvas/RollCanvasLayout.h"
#include "ui/roll/paint/RollLinkBadges.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/playback/RollFollow.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/view/RollHeaderBands.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/roll/view/RollHeaderChromePainter.h"
#include "ui/roll/view/RollNavControls.h"
#include "ui/roll/view/RollViewMoves.h"

#include "engine/settings/ThemeManager.h"
#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/view/RollHeaderMetrics.h"
#include "ui/roll/view/RollViewport.h"

#include <cmath>
#include <limits>

using namespace velmora::ui;

namespace
{
// Stands for a broken input value. Comparisons with it are false, so a plain range check can let
// it through.
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

/** A 1046 x 588 view: keys 46 px, header 88, 31.25 px per beat, rows of 20 px with pitch 72 at the top. */
RollViewport makeView()
{
    // Zoom 2 shows 64 / 2 = 32 beats across the 1000 px right of the keys. Zoom 5.12 shows 128 /
    // 5.12 = 25 rows in the 500 px under the header, 20 px each. Many expected numbers below
    // depend on these values.
    RollViewport view;
    view.setCanvasSize (1046, 588);
    view.setKeyWidth (46);
    view.setHeaderHeight (88);
    view.setTimelineBeats (64);
    view.setZoomX (2.0f);
    view.setZoomY (5.12f);
    view.setScroll (0.0f, 55.0f);
    return view;
}

// The image is cleared on creation, so a pixel with alpha 0 was not painted.
juce::Image blankImage (const RollViewport& view)
{
    return juce::Image (juce::Image::ARGB, view.getCanvasWidth(), view.getCanvasHeight(), true);
}

// Truncates to whole pixels and does not round.
juce::Colour at (const juce::Image& image, juce::Point<float> p) { return image.getPixelAt ((int) p.x, (int) p.y); }

// Compares alpha too, channel by channel. The small tolerance absorbs rounding when translucent
// colours are blended.
bool near (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

NoteData makeNote (int id, int pitch, double start, double length)
{
    NoteData n;
    n.id = id;
    n.pitch = pitch;
    n.start = start;
    n.length = length;
    return n;
}

// For tests that need the real component, with its store, playback and child components, and not
// just one painter.
class RollChromeTest : public PianoRollFixture
{
protected:
    // Also the way to refresh the rectangles that the painters publish: tests call it again after
    // changing the roll and before reading them.
    juce::Image paintRoll()
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        testsupport::paintTree (roll, g);
        return image;
    }
};
} // namespace

//==============================================================================
TEST (RollHeaderMetricsTest, HeaderBandsFollowTheUiScale)
{
    struct Case
    {
        float scale;
        bool shown, floating;
        int strip, top, total;
    };

    // Strip and ruler scale from 26 and 40 px; at 1.25 the strip's 32.5 becomes 32. The 22 px bar
    // adds its height unscaled, and only when it is shown and not floating: 39 + 60 = 99, or 121
    // with the bar. A NaN scale counts as 1, and a scale of 9 is held at 2, giving 52 + 80 = 132.
    const Case cases[] = { { 1.0f, false, false, 26, 40, 66 },      { 1.0f, true, false, 26, 40, 88 },
                           { 1.25f, false, false, 32, 50, 82 },     { 1.5f, false, false, 39, 60, 99 },
                           { 1.5f, true, false, 39, 60, 121 },      { 1.5f, true, true, 39, 60, 99 },
                           { notANumber, true, false, 26, 40, 88 }, { 9.0f, false, false, 52, 80, 132 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.scale << " " << c.shown << c.floating);
        RollHeaderBands bands;
        bands.setNavBarVisible (c.shown);
        bands.compute (22, c.scale, c.floating);
        EXPECT_EQ (bands.getStripHeight(), c.strip);
        EXPECT_EQ (bands.getRulerHeight(), c.top);
        EXPECT_EQ (bands.getTotalHeight(), c.total);
    }
}

TEST (RollHeaderMetricsTest, HandlesLinesAndRail)
{
    using namespace RollHeaderMetrics;

    struct ScaleCase
    {
        int mode;
        float row, expected;
    };

    // A row of 44 px gives full size, 1.0 or 1.8 by mode, and small rows stop at 0.45 in modes 0
    // and 1. Mode 2 may go lower, to 0.3. The unknown mode 7 behaves like mode 0, and a NaN row
    // height gives the minimum.
    for (const auto& c : { ScaleCase { 0, 44.0f, 1.0f }, ScaleCase { 1, 44.0f, 1.8f }, ScaleCase { 0, 5.0f, 0.45f },
                           ScaleCase { 1, 5.0f, 0.45f }, ScaleCase { 2, 3.0f, 0.3f }, ScaleCase { 7, 44.0f, 1.0f },
                           ScaleCase { 0, notANumber, 0.45f } })
        EXPECT_NEAR (handleScale (c.mode, c.row, 0.46f), c.expected, 1.0e-5f) << c.mode << " " << c.row;

    // The result stays within 0.02 and 2.0. The middle value fits 0.02 + 0.99 x 0.5 = 0.515. NaN
    // gives the lower limit, so a line keeps some width.
    EXPECT_FLOAT_EQ (lineWidthFactorFromSlider (-0.5f), 0.02f);
    EXPECT_NEAR (lineWidthFactorFromSlider (0.5f), 0.515f, 1.0e-6f);
    EXPECT_FLOAT_EQ (lineWidthFactorFromSlider (3.0f), 2.0f);
    EXPECT_FLOAT_EQ (lineWidthFactorFromSlider (notANumber), 0.02f);
    // A negative factor means none is set, so the last argument is used: 10 x 0.46 = 4.6. The
    // second call would give 0.5 px and is raised to the minimum of 1.5.
    EXPECT_FLOAT_EQ (noteLineWidthPx (10.0f, -1.0f, 0.46f), 4.6f);
    EXPECT_FLOAT_EQ (noteLineWidthPx (1.0f, 0.5f, 0.46f), 1.5f);

    EXPECT_EQ (railButtonCount (true), 10);
    EXPECT_EQ (railButtonCount (false), 9);

    // Runs one past each end of the ten buttons, so indices outside the rail must answer false as
    // well.
    for (int i = -1; i <= 10; ++i)
        EXPECT_EQ (railButtonHasSettings (i), i >= 0 && i <= 7 && i != 6) << i;

    const juce::Rectangle<int> whole (0, 0, 800, 600);
    // The area is rounded outwards to whole pixels and grown by 4 on each side: x 10.5..40.5
    // becomes 10..41, then 6..45, a width of 39. An empty or NaN area gives the whole rectangle,
    // since too large a repaint costs time while one too small leaves old pixels behind.
    EXPECT_EQ (railRepaintArea ({ 10.5f, 20.2f, 30.0f, 40.0f }, whole), juce::Rectangle<int> (6, 16, 39, 49));
    EXPECT_EQ (railRepaintArea ({}, whole), whole);
    EXPECT_EQ (railRepaintArea ({ notANumber, 0.0f, 10.0f, 10.0f }, whole), whole);
    // A value too large for an int must still lead to some repaint; the exact area is left open.
    EXPECT_FALSE (railRepaintArea ({ 1.0e30f, 1.0e30f, 1.0e30f, 1.0e30f }, whole).isEmpty());
}

TEST (RollHeaderMetricsTest, ActionBarsAndPointPredicates)
{
    using namespace RollHeaderMetrics;

    struct Case
    {
        SelectionState s;
        bool pointBar, noteBar;
    };

    // Spares the table from naming fields. The tool is passed as a number: 0 Pencil, 1 Point, 2
    // Select, 3 Cut.
    auto state = [] (int tool, int notes, int points, int segments, bool box, bool stretch, bool onSelect)
    {
        SelectionState s;
        s.tool = tool;
        s.selectedNotes = notes;
        s.selectedPoints = points;
        s.selectedSegments = segments;
        s.pointsBoxSelected = box;
        s.stretchBoxActive = stretch;
        s.stretchBoxOnSelect = onSelect;
        return s;
    };

    // The two bars share one selection, and no case shows both. Selected points can claim it for
    // the point bar; otherwise selected notes can bring up the note bar, at once with the Select
    // tool or, when that option is off, after the stretch box is active.
    const Case cases[] = {
        { state (0, 1, 2, 0, true, false, true), true, false }, // two box-selected points
        { state (0, 1, 2, 0, false, false, true), false, false }, // two points, Pencil, not boxed
        { state (1, 1, 2, 0, false, false, true), true, false }, // Point tool, no segment
        { state (1, 1, 2, 1, false, false, true), false, false }, // a segment is selected
        { state (0, 1, 3, 0, false, false, true), true, false }, // three points always
        { state (3, 1, 3, 0, false, false, true), false, false }, // not with the Cut tool
        { state (2, 2, 0, 0, false, false, true), false, true }, // Select shows the note bar
        { state (0, 2, 0, 0, false, false, false), false, false }, // off: nothing before the stretch box
        { state (0, 2, 0, 0, false, true, false), false, true }, // then the note bar for the Pencil
        { state (0, 2, 2, 0, true, true, false), true, false }, // unless the point bar owns the selection
    };

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (wantsPointActionBar (cases[i].s), cases[i].pointBar);
        EXPECT_EQ (wantsNoteActionBar (cases[i].s), cases[i].noteBar);
    }

    const std::set<std::pair<int, int>> points { { 4, 1 } };
    // An active segment brings in the points at both its ends: segment 3 of note 7 covers points 3
    // and 4 but not 5.
    EXPECT_TRUE (isPointSelectedOrInActiveSegment (points, { 7, 3 }, 7, 3));
    EXPECT_TRUE (isPointSelectedOrInActiveSegment (points, { 7, 3 }, 7, 4));
    EXPECT_FALSE (isPointSelectedOrInActiveSegment (points, { 7, 3 }, 7, 5));
    // A segment of -1 means none. Without a check for that, point 0 would count as its right end,
    // since -1 + 1 = 0.
    EXPECT_FALSE (isPointSelectedOrInActiveSegment (points, { 7, -1 }, 7, 0));
    EXPECT_TRUE (isPointSelectedOrInActiveSegment (points, { 7, -1 }, 4, 1));

    const std::set<std::pair<int, int>> segments {
        { 2, 1 }, { 2, 2 }, { 2, 3 }, { 2, 7 }, { 2, 9 }, { 2, 10 }, { 3, 0 }
    };
    // Neighbouring indices of the given note are merged, and the second number of a run is one
    // past its last index: 1, 2, 3 give { 1, 4 } and the lone 7 gives { 7, 8 }. The entry of note
    // 3 is left out. The set keeps its pairs sorted, so 5 listed before 4 still forms one run.
    EXPECT_EQ (collectIdRuns (segments, 2), (std::vector<std::pair<int, int>> { { 1, 4 }, { 7, 8 }, { 9, 11 } }));
    EXPECT_EQ (collectIdRuns ({ { 5, 5 }, { 5, 4 } }, 5), (std::vector<std::pair<int, int>> { { 4, 6 } }));
    EXPECT_TRUE (collectIdRuns (segments, 9).empty());
}

TEST (RollHeaderMetricsTest, TriggerStripSongEndAndBadge)
{
    using namespace RollHeaderMetrics;
    // Seven cells of 30 x 20 px with gaps of 4 px, starting at (10, 5). Cell 1 starts at 10 + 34 =
    // 44, and the strip ends at 10 + 7 x 34 - 4 = 244.
    const TriggerPanelLayout strip { 30.0f, 20.0f, 4.0f, 10.0f, 5.0f, 7 };

    struct Case
    {
        float x;
        int cell;
        bool inside;
    };

    // The gap from 40 to 44 belongs to the strip but to no cell, so a press there is caught
    // without choosing anything. The end at 244 is still inside the strip though past the last
    // cell.
    for (const auto& c : { Case { 10.0f, 0, true }, Case { 40.0f, -1, true }, Case { 44.0f, 1, true },
                           Case { 244.0f, -1, true }, Case { 244.5f, -1, false }, Case { 9.0f, -1, false } })
    {
        EXPECT_EQ (strip.cellAt (c.x, 10.0f), c.cell) << c.x;
        EXPECT_EQ (strip.contains (c.x, 10.0f), c.inside) << c.x;
    }

    const auto view = makeView();
    SongEnd song;
    song.unbounded = true;
    song.loopFlagStartBeat = 2.0;
    // With no length set the flag follows the loop flag, 16 px to its right, so the two do not
    // cover each other.
    EXPECT_FLOAT_EQ (songEndFlagX (view, song, {}), view.beatToX (2.0) + 16.0f);

    song.lengthSet = true;
    song.numerator = 3;
    // A set length takes over even though the song is still marked unbounded, and it follows the
    // time signature: beat 12 is a bar line in bars of 3 beats.
    EXPECT_FLOAT_EQ (songEndFlagX (view, song, {}), view.beatToX (12.0));

    auto note = makeNote (1, 60, 4.0, 1.0);
    note.attachKey = 3;
    note.stackGroup = 2;
    // The note carries both a link and a stack group. The link badge stops 24 px before the note.
    const auto badge = RollLinkBadges::badgeRect (view, note);
    EXPECT_FLOAT_EQ (badge.getWidth(), 22.0f);
    EXPECT_FLOAT_EQ (badge.getRight(), view.beatToX (4.0) - 24.0f);

    // Left and top edges count as inside, right and bottom ones do not, so adjoining rectangles do
    // not both claim a position.
    EXPECT_TRUE (liesIn ({ 0.0f, 0.0f, 10.0f, 10.0f }, 0.0f, 9.9f));
    EXPECT_FALSE (liesIn ({ 0.0f, 0.0f, 10.0f, 10.0f }, 10.0f, 5.0f));
}

//==============================================================================
TEST (RollScrollApronTest, ApronsFillTheirAreasAndFollowTheView)
{
    const auto background = juce::Colour (0xff0f172a);
    const auto apron = RollScrollApron::apronColour (background);

    struct Case
    {
        float scrollBeat, scrollRow;
        bool above, before, below;
    };

    // Row -6 leaves 6 x 20 = 120 px above pitch 127, and beat -4 leaves 125 px before beat 0. Near
    // row 110 fewer than 19 of the 25 visible rows still hold pitches, so an apron shows below
    // them.
    const Case cases[] = { { 0.0f, 55.0f, false, false, false },
                           { 0.0f, -6.0f, true, false, false },
                           { -4.0f, 55.0f, false, true, false },
                           { 0.0f, 110.0f, false, false, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.scrollBeat << " " << c.scrollRow);
        auto view = makeView();
        view.setScroll (c.scrollBeat, c.scrollRow);
        auto image = blankImage (view);
        juce::Graphics g (image);
        const auto areas = RollScrollApron::paint (view, g, background, view.getNoteArea().getBottom());

        EXPECT_EQ (! areas.above.isEmpty(), c.above);
        EXPECT_EQ (! areas.before.isEmpty(), c.before);
        EXPECT_EQ (! areas.below.isEmpty(), c.below);

        // Away from the shadow and the edge line, the band is the apron colour
        if (c.above)
        {
            EXPECT_TRUE (near (at (image, areas.above.getTopLeft().translated (100.0f, 1.0f)), apron));
            // The apron must meet the first row or beat 0 exactly; a gap would show bare
            // background and an overlap would cover notes.
            EXPECT_FLOAT_EQ (areas.above.getBottom(), view.noteNumberToY (127));
        }

        if (c.below)
            EXPECT_TRUE (near (at (image, areas.below.getBottomLeft().translated (100.0f, -2.0f)), apron));

        if (c.before)
            EXPECT_FLOAT_EQ (areas.before.getRight(), view.beatToX (0.0));
    }

    // Shadow depth min (2 r, 28): tiny rows and hostile views paint without harm
    auto view = makeView();
    // There is nothing to assert after these calls: the test passes if painting returns. The NaN
    // zoom comes first, with a NaN bottom edge, and then the scroll is broken as well.
    view.setZoomY (notANumber);
    auto image = blankImage (view);
    juce::Graphics g (image);
    RollScrollApron::paint (view, g, background, notANumber);
    view.setScroll (notANumber, 1.0e30f);
    RollScrollApron::paint (view, g, background, 500.0f);
}

//==============================================================================
TEST (RollRulerTest, LabelsNumberBarsAndBeatsFromTheStartBar)
{
    struct Case
    {
        double startBar;
        int numerator;
        double beat;
        const char* text;
    };

    // The text is bar and beat, both counted from 1. Start bar 1.5 in 4/4 begins two beats into
    // bar 1, hence "1.3". In 3/4 beat 4 is the second beat of bar 2. Beat -1 needs rounding down
    // and not towards zero to become the last beat of bar 0.
    const Case cases[] = { { 1.0, 4, 0.0, "1.1" }, { 1.0, 4, 5.0, "2.2" }, { 3.0, 4, 0.0, "3.1" },
                           { 1.5, 4, 0.0, "1.3" }, { 1.0, 3, 4.0, "2.2" }, { 1.0, 4, -1.0, "0.4" } };

    for (const auto& c : cases)
    {
        RollRuler::Input in;
        in.startBar = c.startBar;
        in.numerator = c.numerator;
        EXPECT_EQ (RollRuler::barBeatText (c.beat, in), juce::String (c.text)) << c.startBar << " " << c.beat;
    }

    // The stride says how many steps lie between labels. The last argument forces one label per
    // step where the spacing alone would give 8, and extreme inputs are capped at 1024.
    EXPECT_EQ (RollRuler::labelStride (30.0f, 2.0, 4.0, false), 8);
    EXPECT_EQ (RollRuler::labelStride (30.0f, 2.0, 4.0, true), 1);
    EXPECT_EQ (RollRuler::labelStride (1.0e9f, 1.0e-9, 4.0, false), 1024);

    // Painted: bar labels at bar lines, beat labels between them, ticks for each, none within 4 px of the edge
    struct PaintCase
    {
        double startBar;
        int numerator;
        int gridDivisions;
        const char* firstBarLabel;
        bool beatLabels;
    };

    // Beat labels are missing in two cases: with one beat per bar each beat is already a bar line,
    // and with 0 grid divisions the grid has no steps inside a bar.
    for (const auto& c :
         { PaintCase { 1.0, 4, 4, "1", true }, PaintCase { 3.0, 4, 4, "3", true }, PaintCase { 1.5, 4, 4, "1.3", true },
           PaintCase { 1.0, 1, 4, "1", false }, PaintCase { 1.0, 4, 0, "1", false } })
    {
        SCOPED_TRACE (c.firstBarLabel);
        const auto view = makeView();
        auto image = blankImage (view);
        juce::Graphics g (image);
        RollRuler ruler;
        RollRuler::Input in;
        in.startBar = c.startBar;
        in.numerator = c.numerator;
        in.gridDivisions = c.gridDivisions;
        in.background = juce::Colour (0xff0a0f1a);
        in.baseline = juce::Colour (0xff1e293b);
        ruler.paint (view, g, in);

        ASSERT_FALSE (ruler.getLabels().empty());
        // Both iterators come from separate getLabels calls, so it must go on returning a
        // reference to the same list.
        const auto firstBar = std::find_if (ruler.getLabels().begin(), ruler.getLabels().end(),
                                            [] (const RollRuler::Label& l) { return l.bar; });
        ASSERT_NE (firstBar, ruler.getLabels().end());
        EXPECT_EQ (firstBar->text, juce::String (c.firstBarLabel));
        // Labels are centred on their line, so the first one stands over the keys' edge at x 46.
        EXPECT_EQ (firstBar->box.getCentreX(), (int) view.beatToX (0.0));

        const bool anyBeat = std::any_of (ruler.getLabels().begin(), ruler.getLabels().end(),
                                          [] (const RollRuler::Label& l) { return ! l.bar; });
        EXPECT_EQ (anyBeat, c.beatLabels);
        // The ruler takes the lowest 26 px of the 88 px header. It spans the full width, including
        // the part over the keys.
        EXPECT_EQ (ruler.getBand(), juce::Rectangle<int> (0, 62, 1046, 26));

        for (const auto& t : ruler.getRulerTicks())
        {
            // Ticks are kept between the keys' edge and the right edge of the canvas.
            EXPECT_GE (t.x, 46);
            EXPECT_LE (t.x, 1046);
        }

        // The band's background shows between labels
        EXPECT_EQ (image.getPixelAt (3, 66), in.background);
    }
}

//==============================================================================
TEST (RollTimelineBarTest, SelectionHandlesAndClearButton)
{
    struct Case
    {
        double start, end;
        bool startHandle, endHandle, clear;
    };

    // The view shows beats 0 to 32. An end outside it has no handle to grab, but a selection
    // reaching across the whole view can still be cleared. The one of 0.3 beats is about 9 px
    // wide: it keeps both handles and has no room for the button.
    const Case cases[] = { { 2.0, 10.0, true, true, true },
                           { -10.0, 200.0, false, false, true }, // wider than the view: no handles
                           { 2.0, 2.3, true, true, false }, // narrower than 2.5 e: no clear button
                           { 5.0, 5.0, false, false, false }, // empty
                           { 100.0, 120.0, false, false, false } }; // outside the view

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.start << " .. " << c.end);
        const auto view = makeView();
        auto image = blankImage (view);
        juce::Graphics g (image);
        RollTimelineBar bar;
        RollTimelineBar::Input in;
        in.rulerBackground = juce::Colour (0xff0a0f1a);
        in.playheadColour = juce::Colour (0xfffbbf24);
        // Far outside the view, so that the playhead marker cannot cover the pixels tested here.
        in.playheadBeat = -100.0;
        in.selectionOn = true;
        in.selectionStart = c.start;
        in.selectionEnd = c.end;
        bar.paint (view, g, in, {});

        EXPECT_EQ (! bar.getSelectionHandleRects()[0].isEmpty(), c.startHandle);
        EXPECT_EQ (! bar.getSelectionHandleRects()[1].isEmpty(), c.endHandle);
        EXPECT_EQ (! bar.getSelectionClearRect().isEmpty(), c.clear);

        if (c.clear)
        {
            const auto clear = bar.getSelectionClearRect();
            // One pixel inside the left edge at mid-height, away from the middle of the button.
            // The loose limits ask for a clearly red tone, not an exact colour.
            const auto corner = at (image, clear.getTopLeft().translated (1.0f, clear.getHeight() / 2.0f));
            EXPECT_GT (corner.getRed(), 150);
            EXPECT_LT (corner.getGreen(), 100);
        }
    }

    // The strip and the playhead marker
    const auto view = makeView();
    auto image = blankImage (view);
    juce::Graphics g (image);
    RollTimelineBar bar;
    RollTimelineBar::Input in;
    in.rulerBackground = juce::Colour (0xff0a0f1a);
    in.playheadColour = juce::Colour (0xfffbbf24);
    in.playheadBeat = 4.0;
    // The list holds one marker at x 300 from y 80 to 88. It is found again at y 85, so markers
    // are drawn over the strip and not hidden by it.
    bar.paint (view, g, in, { { 300, 80.0f, 88.0f, juce::Colours::white } });
    // The strip is the bottom 6 px of the header and starts at the keys' edge.
    EXPECT_EQ (bar.getStripRect(), juce::Rectangle<float> (46.0f, 82.0f, 1000.0f, 6.0f));
    EXPECT_FALSE (bar.getPlayheadMarkerRect().isEmpty());
    EXPECT_EQ (at (image, { view.beatToX (4.0), 84.0f }), in.playheadColour);
    EXPECT_EQ (image.getPixelAt (300, 85), juce::Colours::white);
}

//==============================================================================
TEST (RollPlaybackCursorTest, CursorLineStaysOffTheKeysAndPanels)
{
    const auto view = makeView();
    const auto colour = juce::Colour (0xfffbbf24);

    struct Case
    {
        bool playing;
        double beat;
        bool drawn;
    };

    // The line needs running playback and a beat that is in view. Beat -1 lies left of the keys'
    // edge, beat 500 is past both the view and the content end at 64, and NaN has no position.
    for (const auto& c : { Case { true, 4.0, true }, Case { false, 4.0, false }, Case { true, -1.0, false },
                           Case { true, 500.0, false }, Case { true, (double) notANumber, false } })
    {
        SCOPED_TRACE (c.beat);
        auto image = blankImage (view);
        juce::Graphics g (image);
        RollPlaybackCursor cursor;
        RollPlaybackCursor::Input in;
        in.playing = c.playing;
        in.playheadBeat = in.mappedBeat = c.beat;
        in.contentEndBeat = 64.0;
        in.noteArea = view.getNoteArea();
        in.style = { colour, 1.0f, 2.0f };
        cursor.paint (view, g, in);

        EXPECT_EQ (! cursor.getCursorRect().isEmpty(), c.drawn);

        if (c.drawn)
        {
            const auto line = cursor.getCursorRect();
            EXPECT_TRUE (near (at (image, line.getCentre()), colour.withAlpha (0.9f), 3));
            // The drawn beat is kept by the cursor, which the standalone part further down relies
            // on.
            EXPECT_DOUBLE_EQ (cursor.getStoredPlayheadBeat(), c.beat);
        }
    }

    // A cursor right at the keys' edge and under a tool panel leaves both untouched
    auto image = blankImage (view);
    juce::Graphics g (image);
    RollPlaybackCursor cursor;
    RollPlaybackCursor::Input in;
    in.playing = true;
    in.playheadBeat = in.mappedBeat = 0.0;
    in.contentEndBeat = 64.0;
    in.noteArea = view.getNoteArea();
    // At beat 0 the line stands on x 46. This width makes it reach past x 44 and x 48, so the
    // clipping at the keys can be told from a line that is merely thin.
    in.style = { colour, 1.0f, 8.0f };
    in.excluded[0] = { 40, 200, 100, 50 };
    cursor.paint (view, g, in);
    // x 44 lies on the keys, (48, 220) lies inside the excluded panel of x 40..140 and y 200..250,
    // and (48, 300) is free. The last check proves that a line was painted at all.
    EXPECT_EQ (image.getPixelAt (44, 300).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (48, 220).getAlpha(), 0);
    EXPECT_GT (image.getPixelAt (48, 300).getAlpha(), 0);

    // Standalone: the first stopped paint turns the stored beat into the stop beat and draws its line
    in.standalone = true;
    // The same cursor object is used on purpose, since the stop beat comes from what the last
    // playing paint stored. The excluded area is emptied so that it plays no part.
    in.playheadBeat = in.mappedBeat = 10.0;
    in.excluded[0] = {};
    cursor.paint (view, g, in);
    in.playing = false;
    cursor.paint (view, g, in);
    // The stored beat is given up, so a second stopped paint cannot take it for a new stop.
    EXPECT_DOUBLE_EQ (cursor.getStoredPlayheadBeat(), -1.0);
    EXPECT_DOUBLE_EQ (cursor.getStopBeat(), 10.0);
    EXPECT_FLOAT_EQ (cursor.getStopLineX(), view.beatToX (10.0));
}

//==============================================================================
TEST (RollPianoKeysTest, GlowTicksAndSoundingPitches)
{
    struct Case
    {
        double base, offset;
        int key;
        float glowKey, glowNext;
        bool tick;
    };

    // A pitch between two keys shares its light by distance: 60.5 gives half to each, and 61.9
    // gives 0.1 to 61 and 0.9 to 62. A tick marks pitches that lie off a key's centre; 61.99 is
    // close enough to 62 to need none.
    for (const auto& c : { Case { 60.0, 0.5, 60, 0.5f, 0.5f, true }, Case { 62.0, 0.0, 62, 1.0f, 0.0f, false },
                           Case { 61.0, 0.99, 61, 0.01f, 0.99f, false }, Case { 61.0, 0.9, 61, 0.1f, 0.9f, true } })
    {
        SCOPED_TRACE (c.base + c.offset);
        const std::vector<RollPianoKeys::SoundingPitch> list { { c.base, c.offset } };
        const auto glow = RollPianoKeys::glowTable (list);
        EXPECT_NEAR (glow[(size_t) c.key], c.glowKey, 1.0e-5f);
        EXPECT_NEAR (glow[(size_t) c.key + 1], c.glowNext, 1.0e-5f);

        const auto view = makeView();
        auto image = blankImage (view);
        juce::Graphics g (image);
        RollPianoKeys keys;
        RollPianoKeys::Input in;
        in.accent = juce::Colour (0xff22c55e);
        in.sounding = list;
        keys.paintPitchTicks (view, g, in, 88.0f);
        ASSERT_EQ (keys.getTicks().size(), c.tick ? 1u : 0u);

        if (c.tick)
            EXPECT_EQ (at (image, keys.getTicks()[0].getCentre()), in.accent);
    }

    // Hostile pitches light nothing and do not crash
    const auto none = RollPianoKeys::glowTable ({ { (double) notANumber, 0.0 }, { 1.0e300, 0.0 }, { -5.0, 0.0 } });
    EXPECT_EQ (std::count_if (none.begin(), none.end(), [] (float v) { return v > 0.0f; }), 0);

    std::vector<NoteData> notes { makeNote (1, 64, 0.0, 4.0), makeNote (2, 67, 3.0, 1.0), makeNote (3, 200, 0.0, 4.0) };
    notes[1].ghosted = true;
    std::vector<RollPianoKeys::SoundingPitch> list;
    // At beat 3.5 notes 1 and 2 both cover the playhead, but note 2 is ghosted. Note 3 covers it
    // too, and its pitch of 200 is not a key.
    RollPianoKeys::collectSoundingPitches (notes, 3.5, list);
    ASSERT_EQ (list.size(), 1u);
    EXPECT_DOUBLE_EQ (list[0].base, 64.0);
}

TEST_F (RollChromeTest, PianoKeysPaintTheirRowsWithLabelsAndHighlights)
{
    roll.getViewMoves().setView (0.0f, 50.0f, 2.0f, 5.12f); // rows of 20 px, pitches 77 down
    auto image = paintRoll();
    // Refers to the painter's own list, which painting fills. An iterator into it must be taken
    // after the last paint, as is done for the sounding key below.
    const auto& rows = roll.getPaintPass().getHeaderChrome().getPianoKeys().getRows();
    ASSERT_FALSE (rows.empty());

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.note);
        // Rows scrolled partly under the header are cut at its lower edge.
        EXPECT_GE (row.key.getY(), roll.getViewport().getHeaderHeight());
        EXPECT_FALSE (row.label.isEmpty()); // rows of 20 px are all labelled
        EXPECT_GE (row.label.getWidth(), 12.0f);

        // The key's body colour at its left edge (realistic keys: black keys dark, white keys light)
        if (! roll.getLayout().getKeyColumnBounds().contains (1, row.key.getCentreY()))
            continue;

        const auto body = image.getPixelAt (1, row.key.getCentreY());
        EXPECT_EQ (body.getBrightness() > 0.5f, ! RollPianoKeys::isBlackKey (row.note));
    }

    // A sounding note lights its key's edge strip in the accent
    NoteEdits::addNoteAt (store, 64, 0.0, 4.0);
    // Running playback with the playhead at beat 2 makes the note over beats 0..4 sound. Playback
    // is stopped right after painting, so nothing below depends on it.
    roll.getPlayback().setPlaybackRunning (true);
    roll.getPlayback().setPlayheadBeat (2.0);
    image = paintRoll();
    roll.getPlayback().setPlaybackRunning (false);
    const auto lit = std::find_if (rows.begin(), rows.end(), [] (const RollPianoKeys::Row& r) { return r.note == 64; });
    ASSERT_NE (lit, rows.end());
    const auto accent = juce::Colour (getThemeManager().getAccentColour());
    // Two pixels left of the keys' right edge, inside the strip. The wide tolerance allows for
    // blending with the key's colour. The second pixel is one and a half key heights down, in the
    // next row, which does not sound.
    const auto strip = image.getPixelAt (roll.getViewport().getKeyWidth() - 2, lit->key.getCentreY());
    EXPECT_NEAR (strip.getGreen(), accent.getGreen(), 90);
    EXPECT_NE (strip,
               image.getPixelAt (roll.getViewport().getKeyWidth() - 2, lit->key.getY() + lit->key.getHeight() * 3 / 2));
}

//==============================================================================
TEST_F (RollChromeTest, NavigationBarPublishesItsControlsAndFrame)
{
    // Notes near both ends of the 64 beats make the content longer than the view, so the frame
    // covers part of the overview and leaves some outside it.
    NoteEdits::addNoteAt (store, 60, 0.0, 4.0);
    NoteEdits::addNoteAt (store, 72, 60.0, 4.0);
    auto image = paintRoll();
    const auto& a = roll.getPaintPass().getHeaderChrome().getNavigationBar().getAreas();
    const auto band = roll.getLayout().getNavBarBounds().toFloat();

    ASSERT_FALSE (band.isEmpty());
    EXPECT_EQ (a.strip, band.withLeft ((float) roll.getViewport().getKeyWidth()));
    EXPECT_EQ (a.scrollLeft.getWidth(), 18.0f);
    EXPECT_EQ (a.scrollRight.getRight(), (float) roll.getWidth());
    EXPECT_FALSE (a.viewport.isEmpty());
    EXPECT_TRUE (a.overview.contains (a.viewport));
    // Presses are matched against the router's copy of these areas. If the two differed, a press
    // would act on something other than what is drawn.
    EXPECT_EQ (roll.getPointerRouter().getNavControls().navAreas.barMap, a.overview);
    EXPECT_EQ (roll.getPointerRouter().getNavControls().navAreas.barDockButton, a.popupButton);

    // Outside the frame the overview is shaded darker than inside it
    const auto inside = at (image, { a.viewport.getX() + 3.0f, a.viewport.getY() + 2.0f });
    const auto outside = at (image, { a.viewport.getRight() + 3.0f, a.viewport.getY() + 2.0f });
    EXPECT_GT (inside.getPerceivedBrightness(), outside.getPerceivedBrightness());

    // The marker rectangle of a beat lies on the bar; past the content end it is empty
    EXPECT_EQ (roll.getPaintPass().getHeaderPainter().navBarMarkerRect (0.0).getY(), (int) band.getY());
    EXPECT_TRUE (roll.getPaintPass().getHeaderPainter().navBarMarkerRect (1.0e6).isEmpty());

    // Popped out: the window keeps 52 px clear on the right; the bar's marker rectangle is empty
    roll.getPointerRouter().getNavControls().navDockOpen = true;
    roll.computeHeaderHeight();
    // Far outside the roll, so painting has to pull the window back in. It ends flush with the
    // bottom edge.
    roll.getPointerRouter().getNavControls().navDockPos = { 5000.0f, 5000.0f };
    paintRoll();
    const auto& p = roll.getPaintPass().getHeaderChrome().getNavigationBar().getAreas();
    EXPECT_FLOAT_EQ (p.popup.getRight(), (float) roll.getWidth() - 52.0f);
    EXPECT_FLOAT_EQ (p.popup.getBottom(), (float) roll.getHeight());
    EXPECT_FALSE (p.popupDock.isEmpty());
    EXPECT_TRUE (roll.getPaintPass().getHeaderPainter().navBarMarkerRect (0.0).isEmpty());
    EXPECT_EQ (roll.getPointerRouter().getNavControls().navAreas.dockClose, p.popupDock);
}

TEST (RollNavigationBarTest, PitchRangeRules)
{
    const auto view = makeView();

    struct Case
    {
        int pitch;
        double bend;
        int low, high;
    };

    // The range leaves 3 pitches above and below the notes and is held within 0..127. The bend
    // counts: pitch 10 reaches down to 2, and 2 - 3 is held at 0, while the upper end stays at 13.
    for (const auto& c :
         { Case { 60, 0.0, 57, 63 }, Case { 10, -8.0, 0, 13 }, Case { 125, 0.0, 122, 127 }, Case { 5, 0.0, 2, 8 } })
    {
        auto note = makeNote (1, c.pitch, 0.0, 1.0);

        if (c.bend != 0.0)
            note.pitchPoints = { { 0.0, 0.0 }, { 1.0, c.bend } };

        const auto range = RollNavigationBar::pitchRangeOf (view, { note });
        EXPECT_EQ (range.getStart(), c.low) << c.pitch;
        EXPECT_EQ (range.getEnd(), c.high) << c.pitch;
    }

    // No notes: the visible rows
    const auto empty = RollNavigationBar::pitchRangeOf (view, {});
    // The top visible pitch is 127 - 55 = 72, with 2 added.
    EXPECT_EQ (empty.getEnd(), 127 - 55 + 2);
}

//==============================================================================
TEST (RollCanvasQueriesTest, CurvesExtentAndReadouts)
{
    using namespace RollCanvasQueries;

    struct ValueCase
    {
        float row, dy;
        double value;
    };

    // Full value is 5 rows above the baseline, 100 px here, so -50 gives 0.5. Offsets above that
    // are held at 1, and those below the baseline at 0. A row height near zero gives 0 instead of
    // a division by almost nothing, and so does NaN.
    for (const auto& c :
         { ValueCase { 20.0f, -50.0f, 0.5 }, ValueCase { 20.0f, -500.0f, 1.0 }, ValueCase { 20.0f, 30.0f, 0.0 },
           ValueCase { 0.0005f, -10.0f, 0.0 }, ValueCase { 20.0f, notANumber, 0.0 } })
        EXPECT_DOUBLE_EQ (curveValueFromOffset (c.row, c.dy), c.value) << c.row << " " << c.dy;

    EXPECT_FLOAT_EQ (curveOffsetFromValue (20.0f, 0.5), -50.0f);

    // The earlier note in the list wins
    const auto view = makeView();
    std::vector<NoteData> notes { makeNote (1, 60, 0.0, 4.0), makeNote (2, 60, 0.0, 4.0) };
    notes[0].pressurePoints = { { 0.5, 0.2 } };
    notes[1].pressurePoints = { { 0.5, 0.2 } };
    const float x = view.beatToX (2.0);
    // The value 0.2 lies one row above the baseline. The first query is off by 3 px each way and
    // still hits, and 9 px to the side misses. The slide query misses because these notes have
    // pressure points only.
    const float y = curveBaselineY (view, notes[0]) - 0.2f * 5.0f * view.getRowHeight();
    EXPECT_EQ (curvePointAt (view, notes, Curve::pressure, x + 3.0f, y - 3.0f), std::make_pair (1, 0));
    EXPECT_EQ (curvePointAt (view, notes, Curve::slide, x, y), std::make_pair (-1, -1));
    EXPECT_EQ (curvePointAt (view, notes, Curve::pressure, x + 9.0f, y), std::make_pair (-1, -1));

    // Without auto-expansion the extent never shrinks; with it, it follows the content
    int highWater = 0;
    ExtentInput in;
    std::vector<NoteData> longSong { makeNote (1, 60, 0.0, 200.0) };
    const double grown = scrollExtentBeats (longSong, in, highWater);
    EXPECT_DOUBLE_EQ (scrollExtentBeats ({}, in, highWater), grown);
    in.autoExpand = true;
    EXPECT_LT (scrollExtentBeats ({}, in, highWater), grown);
    // Even with no notes at all, 64 beats remain to scroll through.
    EXPECT_GE (scrollExtentBeats ({}, in, highWater), 64.0);

    // Scrolling may go past either end by a quarter of the 25 visible rows, 6.25. NaN lands on the
    // lower limit.
    EXPECT_FLOAT_EQ (clampRow (1000.0f, 25.0f, 128), 128.0f - 25.0f + 6.25f);
    EXPECT_FLOAT_EQ (clampRow (-1000.0f, 25.0f, 128), -6.25f);
    EXPECT_FLOAT_EQ (clampRow (notANumber, 25.0f, 128), -6.25f);

    // Twelve sounding notes: the eight lowest are reported, sorted
    std::vector<NoteData> chord;
    // Pitches run down from 80 to 69, so the expected order, 69 first, shows that the result is
    // sorted and not taken from the list.
    for (int i = 0; i < 12; ++i)
        chord.push_back (makeNote (i + 1, 80 - i, 0.0, 4.0));
    const auto readouts = readoutPitches (chord, 1.0, {});
    ASSERT_EQ (readouts.size(), 8u);
    EXPECT_DOUBLE_EQ (readouts.front().pitch, 69.0);
    EXPECT_DOUBLE_EQ (readouts.back().pitch, 76.0);
    // Before beat 0 nothing sounds, so the entry comes from the id passed in the last argument.
    EXPECT_EQ (readoutPitches (chord, -1.0, { 3 }).front().noteId, 3);

    // The signature tells apart steps of 0.03 semitones but not 0.001, so it stays the same for
    // changes too small to see.
    EXPECT_NE (soundingSignature ({ { 60.0, 0.0 } }), soundingSignature ({ { 60.0, 0.03 } }));
    EXPECT_EQ (soundingSignature ({ { 60.0, 0.0 } }), soundingSignature ({ { 60.0, 0.001 } }));
}

TEST_F (RollChromeTest, ViewMovesAreIgnoredWhileFollowingAndKeepLimits)
{
    roll.getViewMoves().setView (0.0f, 40.0f, 4.0f, 5.12f);
    roll.getViewMoves().centreViewOn (20.0, 60.0);
    // Zoom 4 shows 16 beats, so centring beat 20 puts the left edge at 12. Pitch 60 is row 67, and
    // half of the 25 visible rows goes above it.
    EXPECT_FLOAT_EQ (roll.getViewport().getScrollBeat(), 12.0f);
    EXPECT_NEAR (roll.getViewport().getScrollRow(), 67.0f - 12.5f, 1.0e-4f);

    roll.getViewMoves().scrollRowsBy (1.0e9f);
    EXPECT_FLOAT_EQ (roll.getViewport().getScrollRow(), 128.0f - 25.0f + 6.25f);

    roll.getFollow().setMode (1);
    roll.getPlayback().setPlaybackRunning (true);
    // A copy and not a reference, so it keeps the old scroll for the comparison.
    const auto before = roll.getViewport();
    // While the view follows the playhead, both kinds of move must leave it alone. Otherwise the
    // two would pull against each other.
    roll.getViewMoves().centreViewOnBeat (2.0);
    roll.getViewMoves().scrollRowsBy (-3.0f);
    EXPECT_FLOAT_EQ (roll.getViewport().getScrollBeat(), before.getScrollBeat());
    EXPECT_FLOAT_EQ (roll.getViewport().getScrollRow(), before.getScrollRow());
    roll.getPlayback().setPlaybackRunning (false);
    roll.getFollow().setMode (0);

    // The roll's own painters publish their rectangles and survive hostile views
    paintRoll();
    EXPECT_FALSE (roll.getPaintPass().getHeaderChrome().getRuler().getRulerTicks().empty());
    EXPECT_FALSE (roll.getPaintPass().getHeaderChrome().getTimelineBar().getStripRect().isEmpty());
    // Put in through the viewport itself, past the limits that the view moves keep. The last paint
    // has nothing to compare and just has to return.
    changeView (roll, [] (RollViewport& view) { view.setScroll (notANumber, notANumber); });
    changeView (roll, [] (RollViewport& view) { view.setZoomY (notANumber); });
    paintRoll();
}
