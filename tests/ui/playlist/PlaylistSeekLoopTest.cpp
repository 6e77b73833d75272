/*
 * Checks how a PlaylistView seeks, clears its loop, zooms to fit, scrolls and finds its scrollbar,
 * all without painting. The view changes its own playhead or loop and also tells the host through
 * callbacks, which FakeHost records; with a callback removed the view must still change itself.
 * The numbers rest on a 168 px list at the left and a starting zoom of 24 px per beat.
 */
#include "ui/playlist/FakePlaylistSource.h"
#include "ui/playlist/PlaylistView.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
/** Stands in for the editor: records what the view asks of it. */
struct FakeHost
{
    explicit FakeHost (PlaylistView& view)
    {
        view.getCallbacks().onSeek = [this] (double beat) { seeks.push_back (beat); };
        view.getCallbacks().onSetLoop = [this] (bool on, double start, double end) {
            loops.push_back ({ on, start, end });
        };
    }

    struct Loop
    {
        bool on;
        double start, end;
    };

    // The callbacks hold a pointer to this object, so it must not be copied or moved while the
    // view can still call them.
    std::vector<double> seeks;
    std::vector<Loop> loops;
};

struct PlaylistSeek : ::testing::Test
{
    PlaylistSeek()
    {
        view.setSource (&source);
        view.setSize (1000, 300);
    }

    juce::MouseEvent eventAt (float x, float y, juce::ModifierKeys mods = {})
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, y }, mods,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &view, &view, now,
                                 { x, y }, now, 1, false);
    }

    FakePlaylistSource source;
    PlaylistView view;
    // Declared after the view because it is built on it and fills in its callbacks.
    FakeHost host { view };
};
} // namespace

TEST_F (PlaylistSeek, SeeksToTheMouseOnTheGrid)
{
    struct Case
    {
        const char* name;
        float x;
        bool alt;
        double gridBeats, beat;
    };

    // 2.4 beats lie 57.6 px right of the list's edge. On a grid of 1 they round to 2, on a grid of
    // 0.5 to 2.5. Left of the edge, x 100 would be beat -2.83 and is held at 0, with or without
    // alt.
    const Case cases[] = {
        { "snapped to the beat", 168 + 24 * 2.4f, false, 1, 2 },
        { "alt keeps the beat", 168 + 24 * 2.4f, true, 1, 2.4 },
        { "half-beat grid", 168 + 24 * 2.4f, false, 0.5, 2.5 },
        { "left of the timeline", 100, false, 1, 0 },
        { "left of the timeline with alt", 100, true, 1, 0 },
    };

    for (const auto& c : cases)
    {
        view.setTimeline (4, c.gridBeats, 1, false, false, 0, 0);
        host.seeks.clear();
        view.seekToMouse (eventAt (c.x, 10, c.alt ? juce::ModifierKeys::altModifier : 0));
        ASSERT_EQ (host.seeks.size(), 1u) << c.name;
        EXPECT_NEAR (host.seeks[0], c.beat, 1.0e-4) << c.name;
        EXPECT_NEAR (view.getPlayback().getPlayheadBeat(), c.beat, 1.0e-4) << c.name;
    }

    view.getCallbacks().onSeek = nullptr;
    view.seekToMouse (eventAt (168 + 24 * 7, 10));
    EXPECT_DOUBLE_EQ (view.getPlayback().getPlayheadBeat(), 7);
}

TEST_F (PlaylistSeek, ClearsTheLoop)
{
    view.setSongLoop (true, 0, 4);
    // The loop's end, beat 4, lies at 168 + 4 * 24 = 264; the button ends 2 px before it, at 262.
    EXPECT_EQ (view.getLoopClearButton (1000), juce::Rectangle<float> (250, 2, 12, 12));

    view.clearLoop();
    ASSERT_EQ (host.loops.size(), 1u);
    EXPECT_FALSE (host.loops[0].on);
    EXPECT_EQ (host.loops[0].start, 0);
    EXPECT_EQ (host.loops[0].end, 0);
    EXPECT_FALSE (view.getTimeline().isLoopOn());
    EXPECT_EQ (view.getTimeline().getLoopEnd(), 0);
    EXPECT_TRUE (view.getLoopClearButton (1000).isEmpty());

    view.getCallbacks().onSetLoop = nullptr;
    view.setSongLoop (true, 2, 6);
    view.clearLoop();
    EXPECT_FALSE (view.getTimeline().isLoopOn());
}

TEST_F (PlaylistSeek, ZoomsToFit)
{
    struct Case
    {
        int width;
        double songEnd, ppb;
    };

    // The width left for the song is 1000 - 168 - 16 = 816 px, shared by its length plus 4 %, and
    // a song counts as at least 16 beats long. The other cases meet the limits: 400 and 2 px per
    // beat, and a width of at least 40 px where 200 - 168 - 16 leaves 16.
    const Case cases[] = { { 1000, 0, 816 / (16 * 1.04) },
                           { 1000, 200, 816 / (200 * 1.04) },
                           { 10000, 0, 400 },
                           { 1000, 10000, 2 },
                           { 200, 0, 40 / (16 * 1.04) } };

    for (const auto& c : cases)
    {
        source.tracks.clear();

        if (c.songEnd > 0)
            source.addClip (0, 1, 0, c.songEnd);

        view.setSize (c.width, 300);
        // Scrolls away first, so that the 0 checked below comes from zoomToFit and is not just the
        // starting value.
        view.followPlayhead (50, -1);
        view.zoomToFit();
        EXPECT_NEAR (view.getViewport().getPixelsPerBeat(), c.ppb, 1.0e-9) << c.width << " " << c.songEnd;
        EXPECT_DOUBLE_EQ (view.getViewport().getScrollBeat(), 0) << c.width << " " << c.songEnd;
    }
}

TEST_F (PlaylistSeek, ScrollsToTheContentEndAndThePlayhead)
{
    EXPECT_DOUBLE_EQ (view.getContentEnd(), 16);
    source.addClip (0, 1, 0, 40);
    EXPECT_DOUBLE_EQ (view.getContentEnd(), 40);

    view.setPlayheadBeat (300);
    EXPECT_DOUBLE_EQ (view.getContentEnd(), 40); // not playing
    view.setPlaying (true);
    EXPECT_DOUBLE_EQ (view.getContentEnd(), 300);

    view.followPlayhead (1000, -1);
    // Beat 1000 is held at 308, 8 beats past the content's end. The -1 asks for the middle of the
    // 832 px timeline, half of which is 17.33 beats, so the scroll becomes 290.67.
    EXPECT_NEAR (view.getViewport().getScrollBeat(), 308 - 832.0 / 24 / 2, 1.0e-9);
}

TEST_F (PlaylistSeek, FindsTheScrollbar)
{
    struct Case
    {
        float x, y;
        bool over;
    };

    // The bar can be caught a little above and below its middle, but x 170 misses it although the
    // timeline already starts at 168.
    const Case cases[] = { { 500, 289, true },  { 500, 286, true },  { 500, 284, false },
                           { 500, 295, false }, { 170, 289, false }, { 100, 289, false } };

    for (const auto& c : cases)
        EXPECT_EQ (view.isOverScrollbar ({ c.x, c.y }), c.over) << c.x << " " << c.y;
}
