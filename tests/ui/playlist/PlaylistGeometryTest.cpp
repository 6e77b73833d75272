/*
 * Checks the numbers behind the playlist's drawing and mouse handling, from the parts up to the
 * whole. Row layout, viewport and timeline are first tested alone with plain values: stacking
 * clips, converting beats to pixels, limiting zoom and scroll, and snapping. PlaylistView is then
 * tested over a fake source, where it combines them into heights, row lookups, playhead following
 * and the set of playing clips. Most expected values are worked out by hand from a view 1000
 * pixels wide, with a list of 168 and 24 pixels a beat.
 */
#include "model/arrangement/PlaylistRowLayout.h"
#include "ui/playlist/FakePlaylistSource.h"
#include "ui/playlist/PlaylistTimeline.h"
#include "ui/playlist/PlaylistView.h"
#include "ui/playlist/PlaylistViewport.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
PlaylistViewport makeViewport (int width = 1000, int height = 300)
{
    PlaylistViewport v;
    v.setSize (width, height);
    // At the default width this leaves 832 pixels for the timeline, the figure the scroll and
    // scrollbar tests build on.
    v.setListWidth (168);
    return v;
}
} // namespace

//==============================================================================
TEST (PlaylistRowLayout, StacksClipsIntoRows)
{
    struct Case
    {
        const char* name;
        std::vector<PlaylistClipSpan> clips;
        std::vector<int> rows;
        int trackRows;
    };

    // A span is start, length and row, where -1 asks for an automatic row. Rows come back in the
    // order of the input, though clips are placed by start: in "sorted by start" the second clip
    // begins first and takes row 0. The track then has one spare row below its highest used row,
    // and at least two rows, so a clip on row 5 gives 7.
    const Case cases[] = {
        { "apart share row 0", { { 0, 2, -1 }, { 4, 2, -1 }, { 8, 2, -1 } }, { 0, 0, 0 }, 2 },
        { "pairwise overlaps", { { 0, 4, -1 }, { 1, 4, -1 }, { 2, 4, -1 } }, { 0, 1, 2 }, 4 },
        { "explicit row 5", { { 0, 4, 5 } }, { 5 }, 7 },
        { "touching ends", { { 0, 4, -1 }, { 4.0 + 5.0e-10, 4, -1 } }, { 0, 0 }, 2 },
        { "sorted by start", { { 4, 4, -1 }, { 0, 6, -1 } }, { 1, 0 }, 3 },
        { "equal starts keep order", { { 0, 4, -1 }, { 0, 4, -1 } }, { 0, 1 }, 3 },
        { "explicit row taken", { { 0, 4, 0 }, { 2, 1, -1 } }, { 0, 1 }, 3 },
        { "empty track", {}, {}, 2 },
    };

    // One object serves all cases, so rows left from the case before would show up, above all in
    // the empty track.
    PlaylistRowLayout layout;

    for (const auto& c : cases)
    {
        layout.layout (c.clips);
        EXPECT_EQ (layout.getRows(), c.rows) << c.name;
        EXPECT_EQ (layout.countTrackRows(), c.trackRows) << c.name;
    }
}

//==============================================================================
TEST (PlaylistViewport, ConvertsBeatsAndPixels)
{
    auto v = makeViewport();

    struct Case
    {
        double scroll, ppb, beat, x;
    };

    // x is 168 + (beat - scroll) * ppb. The last case gives 168 + (6 - 4) * 10 = 188, and a scroll
    // of -1 moves beat 0 right by one beat, to 192.
    const Case cases[] = { { 0, 24, 0, 168 }, { 0, 24, 2, 216 }, { -1, 24, 0, 192 }, { 4, 10, 6, 188 } };

    for (const auto& c : cases)
    {
        v.setScrollBeat (c.scroll);
        v.setPixelsPerBeat (c.ppb);
        EXPECT_DOUBLE_EQ (v.beatToX (c.beat), c.x);
        EXPECT_DOUBLE_EQ (v.xToBeat (c.x), c.beat);
    }
}

TEST (PlaylistViewport, KeepsZoomWithinLimits)
{
    auto v = makeViewport();
    const std::pair<double, double> cases[] = { { 1, 2 }, { 2, 2 }, { 24, 24 }, { 400, 400 }, { 1000, 400 } };

    for (const auto& [asked, got] : cases)
    {
        v.setPixelsPerBeat (asked);
        EXPECT_DOUBLE_EQ (v.getPixelsPerBeat(), got) << asked;
    }

    // Zooming about x keeps the beat under x in place.
    v.setPixelsPerBeat (24);
    v.setScrollBeat (0);
    // x = 500 is 332 pixels into the timeline, so beat 13.83 at 24 pixels a beat. At 48 those
    // pixels span 6.92 beats, so the scroll has to become 6.92 as well.
    const double beatUnder = v.xToBeat (500);
    EXPECT_TRUE (v.zoomAbout (500, 48));
    EXPECT_NEAR (v.xToBeat (500), beatUnder, 1.0e-9);
    // The zoom is already 48, so nothing changes and the call returns false.
    EXPECT_FALSE (v.zoomAbout (500, 48));
}

TEST (PlaylistViewport, FindsRowsAndVerticalLimits)
{
    auto v = makeViewport (1000, 100);

    struct Case
    {
        int scroll;
        double y;
        int trackRows, row;
    };

    // Rows are 40 pixels high. A y above the first row gives row 0, one far below gives the last
    // row, and a track without rows still answers 0. Scrolled by 40, y = 30 moves from row 0 to
    // row 1.
    const Case cases[] = { { 0, 10, 4, 0 },   { 0, 30, 4, 0 },  { 0, 69, 4, 1 },
                           { 0, 5000, 4, 3 }, { 40, 30, 4, 1 }, { 0, 200, 0, 0 } };

    for (const auto& c : cases)
    {
        v.setVerticalScroll (c.scroll);
        EXPECT_EQ (v.rowAtY (c.y, c.trackRows), c.row) << c.y;
    }

    EXPECT_EQ (v.getMaxVerticalScroll (4), 90); // 160 - 100 + 30
    EXPECT_EQ (v.getMaxVerticalScroll (0), 0);
    EXPECT_EQ (makeViewport (1000, 300).getMaxVerticalScroll (4), 0);
    // Ten patterns of 24 pixels need 240, and 74 are visible. Two patterns need only 48, so there
    // is nothing to scroll.
    EXPECT_EQ (v.getMaxListScroll (10), 166); // 240 - 74
    EXPECT_EQ (v.getMaxListScroll (2), 0);
}

TEST (PlaylistViewport, ClampsHorizontalScroll)
{
    // An empty arrangement in a 1000-pixel view with a 168-pixel list at 24 px a beat.
    auto v = makeViewport();
    const double span = 832.0 / 24.0;
    EXPECT_NEAR (v.getVisibleSpan(), span, 1.0e-9);
    EXPECT_NEAR (v.getScrollEnd (16), 24 - span / 2, 1.0e-9);

    struct Case
    {
        double scroll, margin, contentEnd, expected;
    };

    // The margin is the share of the visible span that may show before beat 0. With a span of
    // 34.67 beats, -20 is held at -8.67 for a quarter and at -17.33 for a half. On the right the
    // limit follows the end of the content: 6.67 for 16, while content up to 200 leaves a scroll
    // of 100 alone.
    const Case cases[] = { { 100, 0.25, 16, 24 - span / 2 }, { -20, 0.25, 16, -span * 0.25 },
                           { -20, 0.5, 16, -span * 0.5 },    { 3, 0.25, 16, 3 },
                           { 100, 0.25, 200, 100 },          { 0, 0.25, 0, 0 } };

    for (const auto& c : cases)
    {
        v.setScrollBeat (c.scroll);
        v.clampScroll (c.margin, c.contentEnd);
        EXPECT_NEAR (v.getScrollBeat(), c.expected, 1.0e-9) << c.scroll << " " << c.contentEnd;
    }
}

TEST (PlaylistViewport, PlacesScrollbarThumbAndLoopButton)
{
    auto v = makeViewport();
    // The bar covers the quarter span before beat 0, the furthest scroll and one span: 8.67 + 6.67
    // + 34.67 = 50 beats. The thumb takes 34.67 / 50 of the 820 pixels, about 568.5. At scroll 0
    // it does not touch the left end, as the quarter span can still be scrolled to.
    const double span = 832.0 / 24.0, total = 24 - span / 2 + 1.25 * span;
    const auto thumb = v.getScrollbarThumb (16);
    const double width = span / total * 820;
    EXPECT_NEAR (thumb.getWidth(), width, 1.0e-3);
    EXPECT_FLOAT_EQ (thumb.getY(), 289.0f);
    EXPECT_FLOAT_EQ (thumb.getHeight(), 2.5f);
    EXPECT_NEAR (thumb.getX(), 174 + (820 - width) * (0.25 * span / (total - span)), 1.0e-3);

    // Zoomed out so far that the scroll stops at 0, the thumb covers the span over the span and a quarter.
    v.setPixelsPerBeat (2);
    EXPECT_NEAR (v.getScrollbarThumb (16).getWidth(), 0.8 * 820, 1.0e-3);

    v.setPixelsPerBeat (24);
    // The loop ends at 168 + 4 * 24 = 264, so the 12-pixel button stops 2 pixels short of it.
    EXPECT_EQ (v.getLoopClearButton (0, 4, 1000), juce::Rectangle<float> (250, 2, 12, 12));
    EXPECT_TRUE (v.getLoopClearButton (0, 1, 1000).isEmpty()); // 24 px wide
    EXPECT_TRUE (v.getLoopClearButton (0, 4, 200).isEmpty()); // ends beyond the edge
    EXPECT_TRUE (v.getLoopClearButton (4, 4, 1000).isEmpty());
}

//==============================================================================
TEST (PlaylistTimeline, SnapsByZoom)
{
    PlaylistTimeline t;

    struct Case
    {
        double ppb;
        bool alt;
        double grid, snapped;
    };

    // From 40 pixels a beat on, the grid is one beat, and below that a whole bar of 4, so 5.4
    // snaps to 5 or to 4. A grid of 0 means no snapping.
    const Case cases[] = { { 40, false, 1, 5 }, { 39, false, 4, 4 }, { 40, true, 0, 5.4 }, { 400, false, 1, 5 } };

    for (const auto& c : cases)
    {
        EXPECT_DOUBLE_EQ (t.getSnapGrid (c.ppb, c.alt), c.grid) << c.ppb;
        EXPECT_DOUBLE_EQ (t.snapToGrid (5.4, c.ppb, c.alt), c.snapped) << c.ppb;
    }
}

TEST (PlaylistTimeline, ClampsAndStoresOnlyChanges)
{
    PlaylistTimeline t;
    // These are the values a new timeline starts with, so the call reports no change.
    EXPECT_FALSE (t.setTimeline (4, 1, 1, false, false, 0, 0));
    EXPECT_TRUE (t.setTimeline (100, 1, 1, false, false, 0, 0));
    EXPECT_DOUBLE_EQ (t.getBarLength(), 64);
    EXPECT_TRUE (t.setTimeline (3, 8, 1, false, false, 0, 0));
    // The grid is never longer than the bar: 8 is cut to 3.
    EXPECT_DOUBLE_EQ (t.getGridBeats(), 3);
    EXPECT_TRUE (t.setTimeline (0.1, 0.01, 1, false, false, 0, 0));
    EXPECT_DOUBLE_EQ (t.getBarLength(), 0.25);
    EXPECT_DOUBLE_EQ (t.getGridBeats(), 0.125);
    // The clamped values are compared with the stored ones. Comparing the raw 0.1 with the stored
    // 0.25 would report a change on every call.
    EXPECT_FALSE (t.setTimeline (0.1, 0.01, 1, false, false, 0, 0));

    EXPECT_TRUE (t.setSongLoop (true, 4, 8));
    EXPECT_FALSE (t.setSongLoop (true, 4, 8));
}

//==============================================================================
struct PlaylistViewGeometry : ::testing::Test
{
    PlaylistViewGeometry()
    {
        view.setSource (&source);
        view.setSize (1000, 300);
    }

    // Declared before the view, which holds its address, so it is destroyed after it.
    FakePlaylistSource source;
    PlaylistView view;
};

TEST_F (PlaylistViewGeometry, PrefersAHeightFromPatternsAndRows)
{
    PlaylistView empty;
    EXPECT_EQ (empty.getPreferredHeight(), 76);

    for (int i = 1; i <= 9; ++i)
        source.addPattern (i, 4);

    source.addClip (0, 1, 0, 4);
    source.addClip (0, 2, 4, 4);
    EXPECT_EQ (view.countTrackRows (0), 2);
    // Two rows need 80 pixels. Nine patterns of 24 would need 216, so 148 is the most the list
    // asks for.
    EXPECT_EQ (view.getPreferredHeight(), 180); // max (80, 148) + 32

    source.patterns.resize (1);
    source.addClip (0, 3, 0, 4);
    source.addClip (0, 4, 0, 4);
    source.addClip (0, 5, 0, 4);
    source.addClip (0, 6, 0, 4);
    // Five clips overlap at beat 0 and the spare row makes six, or 240 pixels, which is held at
    // 200. The view was not told about the new clips, so it must read the source again.
    EXPECT_EQ (view.getPreferredHeight(), 232); // min (240, 200) + 32

    source.tracks.clear();
    EXPECT_EQ (view.getPreferredHeight(), 76); // max (44, 28) + 32
}

TEST_F (PlaylistViewGeometry, AnswersRowsOfTheFirstTrack)
{
    source.addClip (0, 1, 0, 4);
    source.addClip (0, 2, 2, 4);
    source.addClip (1, 3, 0, 4);
    EXPECT_EQ (view.rowOfClip (2), 1);
    EXPECT_EQ (view.rowOfClip (3), 0);
    EXPECT_EQ (view.rowOfClip (99), -1);
    EXPECT_EQ (view.rowAtY (5000), 2); // the spare row
    EXPECT_EQ (view.rowAtY (0), 0);
    EXPECT_EQ (view.getMaxVerticalScroll(), 0);
    view.setSize (1000, 80);
    EXPECT_EQ (view.getMaxVerticalScroll(), 70); // 120 - 80 + 30
}

TEST_F (PlaylistViewGeometry, FollowsThePlayhead)
{
    // The long clip makes room to scroll: the test needs a scroll of 22.67, and content ending at
    // 16 would allow only 6.67.
    source.addClip (0, 1, 0, 100);
    EXPECT_FALSE (view.wasAutoScrolledRecently());

    view.followPlayhead (40, -1); // the middle of the timeline: 168 + 416
    EXPECT_NEAR (view.getViewport().getScrollBeat(), 40 - 416.0 / 24, 1.0e-9);
    EXPECT_NEAR (view.beatToX (40), 584, 1.0e-9);
    EXPECT_TRUE (view.wasAutoScrolledRecently());

    view.followPlayhead (40, 300);
    EXPECT_NEAR (view.beatToX (40), 300, 1.0e-9);

    view.followPlayhead (40, 990); // too near the right edge
    EXPECT_NEAR (view.beatToX (40), 584, 1.0e-9);
}

TEST_F (PlaylistViewGeometry, TracksPlayingClips)
{
    source.addClip (0, 1, 0, 4);
    source.addClip (0, 2, 2, 4).muted = true;
    source.addClip (0, 3, 4, 4);
    source.addClip (1, 4, 0, 8);
    source.tracks[1].muted = true;

    view.setPlayheadBeat (3);
    EXPECT_TRUE (view.getPlayback().getPlayingClipIds().empty()); // not playing

    view.setPlaying (true);
    view.refreshPlayingClips();
    // At beat 3, clip 2 is muted and clip 4 is on a muted track, which leaves clip 1.
    EXPECT_EQ (view.getPlayback().getPlayingClipIds(), std::set<int> ({ 1 }));

    view.setPlayheadBeat (4.0);
    // A clip's end is not part of it: at beat 4 clip 1 is over and clip 3 has begun. Moving the
    // playhead during playback updates the set without a refresh.
    EXPECT_EQ (view.getPlayback().getPlayingClipIds(), std::set<int> ({ 3 }));

    view.resetInteraction();
    EXPECT_TRUE (view.getPlayback().getPlayingClipIds().empty());
    EXPECT_FALSE (view.getPlayback().isPlaying());
    // -1 stands for no playhead.
    EXPECT_DOUBLE_EQ (view.getPlayback().getPlayheadBeat(), -1);
}

TEST_F (PlaylistViewGeometry, SnapsWithModifiers)
{
    view.setTimeline (4, 1, 1, false, false, 0, 0);
    // The view starts at 24 pixels a beat, below the 40 needed for a grid of beats, so it snaps to
    // bars.
    EXPECT_DOUBLE_EQ (view.getSnapGrid ({}), 4); // 96 px a bar
    EXPECT_DOUBLE_EQ (view.snapToGrid (5.4, juce::ModifierKeys::altModifier), 5.4);
    EXPECT_DOUBLE_EQ (view.getSnapGrid (juce::ModifierKeys::altModifier), 0);
}
