/*
 * Checks what the playlist view paints and when it paints anew. The static layer, with its clips
 * and grid, is rendered into an image wider than the screen, which is reused while the view
 * scrolls inside it; playhead, scroll bar, loop button and highlights are drawn on top at each
 * paint. The first fixture paints the whole view and reads pixels, hit rectangles and the cache's
 * render count. The second runs the overlay painter alone, with hand-made state and a clock the
 * test sets. Expected colours are built by laying the overlay's colour over what lies beneath.
 */
#include "ui/playlist/FakePlaylistSource.h"
#include "ui/playlist/PlaylistView.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
// Allows 2 steps per channel, because blending in the image and in the expected colour can round
// differently. Alpha is not compared.
void expectNear (juce::Colour actual, juce::Colour expected, const juce::String& what)
{
    EXPECT_NEAR (actual.getRed(), expected.getRed(), 2) << what;
    EXPECT_NEAR (actual.getGreen(), expected.getGreen(), 2) << what;
    EXPECT_NEAR (actual.getBlue(), expected.getBlue(), 2) << what;
}

/** The view at 1008 x 300: an 840-pixel timeline (35 beats at 24 px a beat) right of a 168-pixel list,
    so that the background image's lead of a tenth of a screen is a whole number of pixels.
*/
struct PlaylistPaintPass : ::testing::Test
{
    PlaylistPaintPass()
    {
        // The clips get the ids 1, 2 and 3 in the order they are added. The first two lie within
        // the 35 visible beats.
        source.addPattern (1, 4);
        source.addClip (0, 1, 2, 4);
        source.addClip (0, 2, 10, 4);
        source.addClip (0, 3, 200, 4); // lets the view scroll far
        view.setSource (&source);
        view.setSize (1008, 300);
    }

    // Goes through the view's full paint and thus its image cache. The scale is set as a transform
    // before painting, as on a display with scaling, while the target image keeps its size; at
    // other scales than 1 it is the cache that is worth checking.
    juce::Image paint (float scale = 1.0f)
    {
        juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
        juce::Graphics g (image);

        if (scale != 1.0f)
            g.addTransform (juce::AffineTransform::scale (scale));

        view.paint (g);
        return image;
    }

    // Paints the static layer directly, past the cache, as the reference for what the cached image
    // should show.
    juce::Image paintStatic()
    {
        juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
        juce::Graphics g (image);
        view.paintTimeline (g, view.getWidth());
        return image;
    }

    /** Scrolls so that the beat sits at the timeline's left edge. */
    void scrollTo (double beat) { view.followPlayhead (beat + vp().getVisibleSpan() / 2, -1); }

    // Null when the clip has no rectangle on screen. The pointer leads into the view's own list,
    // so use it before another paint can rebuild that list.
    const ClipHitRect* hitOf (int clipId) const
    {
        for (const auto& hit : view.getClipHitList())
            if (hit.clipId == clipId)
                return &hit;

        return nullptr;
    }

    // Counts how often the image was rendered, not how often the view was painted.
    int renders() const { return view.getPainters().backgroundCache.getRenderCount(); }
    const PlaylistViewport& vp() const { return view.getViewport(); }

    // Clear of the clip's edges: for clip 1 at (216, 28, 96, 31) it gives (246, 53).
    static juce::Point<int> insideNearBottom (juce::Rectangle<float> r)
    {
        return { (int) r.getX() + 30, (int) r.getBottom() - 6 };
    }

    FakePlaylistSource source;
    PlaylistView view;
    const PlaylistPaintColours colours = PlaylistPaintColours::fromTheme();
};

const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys ctrl (juce::ModifierKeys::ctrlModifier);
} // namespace

//==============================================================================
TEST_F (PlaylistPaintPass, DrawsTheStaticLayerFromItsImageAsItWouldPaintIt)
{
    const auto direct = paintStatic();
    const auto cached = paint();
    // One render shows that the second picture went through the cache and the first one did not.
    ASSERT_EQ (renders(), 1);

    const int bottom = view.getHeight() - 20; // the scroll bar and the border lie below
    // Samples every third pixel both ways. As 168 is a multiple of 3, the zero line's column would
    // be among them and is left out.
    int differing = 0;

    // The image starts before beat 0, so the zero line drawn there shows at the timeline's first column.
    for (int y = 0; y < bottom; y += 3)
        for (int x = 0; x < view.getWidth(); x += 3)
            if (x != 168)
                differing += direct.getPixelAt (x, y) != cached.getPixelAt (x, y) ? 1 : 0;

    EXPECT_EQ (differing, 0);
    EXPECT_EQ (view.getClipHitList().size(), 2u);
    // Beat 2 lies at 168 + 2 * 24 = 216, and 4 beats are 96 pixels wide.
    EXPECT_EQ (hitOf (1)->getBounds(), juce::Rectangle<float> (216, 28, 96, 31));
}

TEST_F (PlaylistPaintPass, ScrollingInsideTheImageOnlyMovesIt)
{
    paint();
    // With 35 visible beats the image starts at -3.5 and spans 77, so it ends at 73.5. The left
    // edge can therefore move between -3.5 and 38.5, which is 1.1 screens, before the image falls
    // short.
    const double visible = vp().getVisibleSpan();
    const auto& cache = view.getPainters().backgroundCache;
    EXPECT_NEAR (cache.getStartBeat(), -0.1 * visible, 1.0e-9);
    EXPECT_NEAR (cache.getSpanBeats(), 2.2 * visible, 1.0e-9);

    struct Case
    {
        double scroll;
        int renders;
    };

    // Right by up to 1.1 screens stays inside; left of the image's lead renders again.
    const Case cases[] = { { 0.5, 1 }, { 1.1 * visible - 1.0e-3, 1 }, { 0.0, 1 }, { -0.12 * visible, 2 } };

    // The cases share one cache, so the expected render count is a running total and their order
    // matters.
    for (const auto& c : cases)
    {
        scrollTo (c.scroll);
        // The scroll is reached by way of followPlayhead, so this makes sure that the view stands
        // where the case wants it before renders are judged.
        ASSERT_NEAR (vp().getScrollBeat(), c.scroll, 1.0e-9);
        paint();
        EXPECT_EQ (renders(), c.renders) << c.scroll;
    }
}

TEST_F (PlaylistPaintPass, DrawsClipsAtTheirHitRectanglesAfterAScroll)
{
    paint();
    scrollTo (4); // clip 2 (beats 10..14) now at x 168 + 6 * 24
    const auto cached = paint();
    ASSERT_EQ (renders(), 1);
    // Painted afresh at the new scroll position. The moved image must match it inside the clip and
    // on the clip's top edge.
    const auto direct = paintStatic();

    const auto* hit = hitOf (2);
    ASSERT_NE (hit, nullptr);
    EXPECT_FLOAT_EQ (hit->x, 168 + 6 * 24);
    const auto p = insideNearBottom (hit->getBounds());
    EXPECT_EQ (cached.getPixelAt (p.x, p.y), direct.getPixelAt (p.x, p.y));
    EXPECT_EQ (cached.getPixelAt (p.x, (int) hit->y), direct.getPixelAt (p.x, (int) hit->y));
}

TEST_F (PlaylistPaintPass, RendersANarrowerImageAfterAZoom)
{
    paint();
    view.zoomToFit();
    paint();
    const double visible = vp().getVisibleSpan();
    const auto& cache = view.getPainters().backgroundCache;

    // After the change of zoom the image reaches a twentieth of a screen beyond each side, 0.05 +
    // 1 + 0.05 = 1.1 screens, where the first one had 2.2.
    EXPECT_EQ (renders(), 2);
    EXPECT_NEAR (cache.getSpanBeats(), 1.1 * visible, 1.0e-9);
    EXPECT_NEAR (cache.getStartBeat(), vp().getScrollBeat() - 0.05 * visible, 1.0e-9);
}

TEST_F (PlaylistPaintPass, RendersAgainWhenWhatItShowsChanges)
{
    struct Case
    {
        const char* name;
        std::function<void()> change;
        bool renders;
    };

    // Anything the static layer shows must lead to a new image. The playhead is drawn on top, so
    // moving it must not, or playback would render the whole layer again and again.
    const Case cases[] = {
        { "clip colour", [this] { source.tracks[0].clips[0].colour = (int) 0xff22c55e; }, true },
        { "track muted", [this] { source.tracks[0].muted = true; }, true },
        { "pattern's notes", [this] { source.patterns[0].notesVersion++; }, true },
        { "pattern renamed", [this] { source.patterns[0].name = "Bass"; }, true },
        { "selection", [this] { view.handleEditKey (juce::KeyPress ('a', ctrl, 'a')); }, true },
        { "song loop", [this] { view.setSongLoop (true, 4, 8); }, true },
        { "metre", [this] { view.setTimeline (3, 1, 1, false, false, 0, 0); }, true },
        { "playhead", [this] { view.setPlayheadBeat (5); }, false },
        { "nothing", [] {}, false },
    };

    for (const auto& c : cases)
    {
        // Brings the image up to date first, so that the count taken next covers this change alone
        // and the changes of earlier cases do no harm.
        paint();
        const int before = renders();
        c.change();
        paint();
        EXPECT_EQ (renders(), before + (c.renders ? 1 : 0)) << c.name;
    }
}

TEST_F (PlaylistPaintPass, DropsTheImageWhenHidden)
{
    // A JUCE component starts out hidden, and hiding it again would be no change, so it is shown
    // first.
    view.setVisible (true);
    paint();
    EXPECT_TRUE (view.getPainters().backgroundCache.hasImage());
    view.setVisible (false);
    EXPECT_FALSE (view.getPainters().backgroundCache.hasImage());
}

TEST_F (PlaylistPaintPass, RendersAtTheDisplayScale)
{
    paint (1.5f);
    const auto& cache = view.getPainters().backgroundCache;
    EXPECT_FLOAT_EQ (cache.getScale(), 1.5f);
    EXPECT_EQ (cache.getImage().getHeight(), 450);
    // The width is rounded up twice, first to whole view units and then to physical pixels: a span
    // of about 77 beats gives roughly (168 + 1848) * 1.5 = 3024.
    EXPECT_EQ (cache.getImage().getWidth(), (int) std::ceil ((168 + std::ceil (24 * cache.getSpanBeats())) * 1.5));

    paint (1.5f);
    // The same scale reuses the image, and going back to scale 1 below has to render it again.
    EXPECT_EQ (renders(), 1);
    paint();
    EXPECT_EQ (renders(), 2);
}

TEST (PlaylistBackgroundImage, StaysWithin8192PhysicalPixels)
{
    PlaylistViewport view;
    view.setSize (3000, 300);
    view.setListWidth (400);
    view.setPixelsPerBeat (400);

    PlaylistBackgroundCache cache;
    int paintedWidth = 0;
    // The paint callback receives its width in view units, not in physical pixels, which is why it
    // is recorded apart from the image's own width.
    cache.update (view, 3, 1.5f, [&] (juce::Graphics&, const PlaylistViewport&, int width) { paintedWidth = width; });

    // 2.2 screens would be 5720 px: the image reaches 8192 / 1.5 - 400 = 5061 view units beyond the list.
    EXPECT_NEAR (cache.getSpanBeats() * 400, 8192 / 1.5 - 400, 1.0e-3);
    // The span of 5061.33 units is rounded up to 5062. At scale 1.5 the total of 5462 would need
    // 8193 pixels, so the image itself still has to be held to 8192.
    EXPECT_EQ (paintedWidth, 400 + 5062);
    EXPECT_EQ (cache.getImage().getWidth(), 8192);
    // The result tells whether the image was rendered: the same number as before reuses it, a
    // different one does not, though view and scale are equal.
    EXPECT_FALSE (cache.update (view, 3, 1.5f, [] (juce::Graphics&, const PlaylistViewport&, int) {}));
    EXPECT_TRUE (cache.update (view, 5, 1.5f, [] (juce::Graphics&, const PlaylistViewport&, int) {}));
}

//==============================================================================
TEST_F (PlaylistPaintPass, DrawsThePlayheadBorderAndScrollBar)
{
    view.setPlayheadBeat (5);
    const auto image = paint();
    const auto& chrome = view.getPainters().chromePainter;

    const auto line = chrome.getPlayheadLine();
    EXPECT_EQ (line, juce::Rectangle<float> (168 + 5 * 24, 0, 1, 300));
    // Read at mid-height and close to the top, as the line has to cross the full height.
    EXPECT_EQ (image.getPixelAt ((int) line.getX(), 150), juce::Colour (0xffef4444));
    EXPECT_EQ (image.getPixelAt ((int) line.getX(), 5), juce::Colour (0xffef4444));

    const auto border = chrome.getBottomBorder();
    EXPECT_EQ (border, juce::Rectangle<float> (0, 299, 1008, 1));
    expectNear (image.getPixelAt (500, 299),
                colours.background.overlaidWith (colours.grid.withAlpha ((juce::uint8) 230)), "border");

    // What is drawn and what the view reports as its thumb have to be the same rectangle, or the
    // bar would be grabbed beside where it is seen.
    EXPECT_EQ (chrome.getScrollbarThumb(), view.getScrollbarThumb());
    EXPECT_TRUE (chrome.getScrollbarTrack().isEmpty()); // not scrolled lately: the thumb alone, faint
    // A negative beat stands for no playhead, and the painter must then clear the line it reported
    // before.
    view.setPlayheadBeat (-1);
    paint();
    EXPECT_TRUE (view.getPainters().chromePainter.getPlayheadLine().isEmpty());
}

TEST_F (PlaylistPaintPass, ShowsTheScrollBarStronglyAfterAWheelScroll)
{
    // Taken before any scrolling, so it holds the faint thumb that is compared at the end.
    const auto faint = paint();
    const auto thumb = view.getPainters().chromePainter.getScrollbarThumb();
    ASSERT_FALSE (thumb.isEmpty());

    // With shift held, the vertical wheel movement scrolls along the timeline. The handler is
    // called directly, so no window is needed.
    juce::MouseWheelDetails wheel { 0.0f, -0.2f, false, false, false };
    const auto now = juce::Time::getCurrentTime();
    view.mouseWheelMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 500, 100 }, shift,
                                           juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &view,
                                           &view, now, { 500, 100 }, now, 1, false),
                         wheel);
    const auto strong = paint();
    const auto& chrome = view.getPainters().chromePainter;
    ASSERT_FALSE (chrome.getScrollbarTrack().isEmpty());

    // The thumb's top row: a quarter of it lies over the track line.
    const auto t = chrome.getScrollbarThumb();
    const int x = (int) t.getCentreX(), y = (int) t.getY();
    // The track begins 0.75 pixels below the thumb's top, so it covers 0.25 of this pixel row.
    // That is why its alpha of 26 / 255 is multiplied by 0.25 below, before the thumb's 0.55 goes
    // on top.
    EXPECT_EQ (chrome.getScrollbarTrack().getY(), t.getY() + 0.75f);
    expectNear (strong.getPixelAt (x, y),
                colours.background.overlaidWith (colours.text.withAlpha (26.0f / 255.0f * 0.25f))
                    .overlaidWith (colours.text.withAlpha (0.55f)),
                "strong thumb");
    expectNear (faint.getPixelAt ((int) thumb.getCentreX(), (int) thumb.getY()),
                colours.background.overlaidWith (colours.text.withAlpha (0.07f)), "faint thumb");
}

TEST_F (PlaylistPaintPass, DrawsTheLoopClearButtonAtTheLoopEnd)
{
    struct Case
    {
        bool on;
        double start, end;
        bool shown;
    };

    // The button needs a loop with enough room and an end on screen. From 4 to 5 the loop is just
    // 24 pixels wide, and beat 60 lies beyond the 35 visible beats. A loop that is switched off
    // still shows it.
    const Case cases[] = { { true, 4, 12, true },
                           { false, 4, 12, true },
                           { true, 4, 5, false },
                           { true, 4, 60, false } };

    for (const auto& c : cases)
    {
        view.setSongLoop (c.on, c.start, c.end);
        const auto image = paint();
        const auto button = view.getPainters().overlayPainter.getLoopClearButton();
        // The painter and the view have to agree on the place, so that the button drawn is the
        // button clicked.
        EXPECT_EQ (button, view.getLoopClearButton (view.getWidth())) << c.end;
        EXPECT_EQ (button.isEmpty(), ! c.shown) << c.end;

        if (button.isEmpty())
            continue;

        // The 12-pixel button ends 2 pixels before the loop's end: for beat 12 at x 456 it runs
        // from 442 to 454.
        EXPECT_EQ (button, juce::Rectangle<float> ((float) vp().beatToX (c.end) - 14, 2, 12, 12));
        const auto red = image.getPixelAt ((int) button.getX() + 2, (int) button.getY() + 6);
        EXPECT_GT (red.getRed(), red.getBlue() + 60) << c.on;
    }
}

TEST_F (PlaylistPaintPass, HighlightsTheClipsUnderThePlayhead)
{
    const auto quiet = paint();
    view.setPlaying (true);
    view.setPlayheadBeat (3);
    // Beat 3 lies in clip 1 (2 to 6) and before clip 2 (10 to 14). Without this precondition the
    // painted result would say nothing.
    ASSERT_EQ (view.getPlayback().getPlayingClipIds(), std::set<int> { 1 });
    const auto playing = paint();

    const auto& rects = view.getPainters().overlayPainter.getPlayingClipRects();
    ASSERT_EQ (rects.size(), 1u);
    EXPECT_EQ (rects[0], hitOf (1)->getBounds());

    // The spot at x 246 is clear of the playhead line at x 240, so only the highlight changes it.
    const auto p = insideNearBottom (rects[0]);
    expectNear (playing.getPixelAt (p.x, p.y),
                quiet.getPixelAt (p.x, p.y).overlaidWith (colours.accent.withAlpha ((juce::uint8) 76)), "playing");
    // Compared exactly, without tolerance, since nothing may be laid over a clip that does not
    // play.
    const auto q = insideNearBottom (hitOf (2)->getBounds());
    EXPECT_EQ (playing.getPixelAt (q.x, q.y), quiet.getPixelAt (q.x, q.y));
}

//==============================================================================
namespace
{
/** The overlay painter alone over a plain background, with the hit rectangle of one clip at beats 2..6. */
struct PlaylistOverlays : ::testing::Test
{
    // No view paints here to produce hit rectangles, so the one for the clip is written by hand.
    // It has to match the clip in the source: beats 2 to 6 run from 168 + 48 = 216 to 312.
    PlaylistOverlays()
    {
        view.setSize (1000, 300);
        view.setListWidth (168);
        source.addPattern (1, 8);
        source.addClip (0, 1, 2, 4);
        hits.push_back ({ 1, 0, 216, 28, 96, 31, 216, 312 });
    }

    // Starts from a plain background, so an expected colour is that background with a single
    // overlay. Mode, modifiers and time are passed in, which lets a test jump to any moment of a
    // fade.
    juce::Image paint (PlaylistDragMode mode, juce::ModifierKeys mods = {}, double nowMs = 0.0)
    {
        juce::Image image (juce::Image::ARGB, 1000, 300, true);
        juce::Graphics g (image);
        g.fillAll (colours.background);
        const PlaylistOverlayPainter::Inputs in { view, timeline, playback, state, hits,   &source,
                                                  mode, mods,     nowMs,    4.0,   &ghosts };
        painter.paintTimelineOverlays (g, in, colours);
        painter.paintDropPreview (g, in, colours);
        return image;
    }

    PlaylistViewport view;
    PlaylistTimeline timeline;
    PlaylistPlayback playback;
    PlaylistOverlayState state;
    std::vector<ClipHitRect> hits;
    std::vector<PlaylistDeleteGhost> ghosts;
    FakePlaylistSource source;
    PlaylistOverlayPainter painter;
    // Built from fixed colours, so the expected pixels do not depend on the theme in use.
    const PlaylistPaintColours colours = PlaylistPaintColours::fromColours (
        juce::Colour (0xff0f172a), juce::Colour (0xff22c55e), juce::Colour (0xff3b82f6));
};
} // namespace

TEST_F (PlaylistOverlays, DrawsTheMarqueeOnlyWhileMarqueeing)
{
    // Dragged up and to the left on purpose: the end lies before the start, and the rectangle must
    // still come out with a positive size.
    state.marqueeStart = { 400, 150 };
    state.marqueeEnd = { 300, 100 };
    auto image = paint (PlaylistDragMode::marquee);
    EXPECT_EQ (painter.getMarquee(), juce::Rectangle<float> (300, 100, 100, 50));
    expectNear (image.getPixelAt (350, 125),
                colours.background.overlaidWith (colours.accent.withAlpha ((juce::uint8) 31)), "marquee");

    // The state still holds both corners, so it is the mode that has to switch the marquee off.
    image = paint (PlaylistDragMode::idle);
    EXPECT_TRUE (painter.getMarquee().isEmpty());
    EXPECT_EQ (image.getPixelAt (350, 125), colours.background);
}

TEST_F (PlaylistOverlays, PreviewsWhatACutRemoves)
{
    state.cutBeat = 3; // x 240
    state.cutRowA = state.cutRowB = 0;
    state.cutClipIds = { 1 };

    struct Case
    {
        const char* name;
        juce::ModifierKeys mods;
        juce::Rectangle<float> removed;
        juce::Colour line;
    };

    // Beat 3 divides the clip at x 240, into 24 pixels on the left and 72 on the right. A plain
    // split removes neither part and draws its line in white.
    const Case cases[] = {
        { "split", {}, {}, juce::Colours::white.withAlpha ((juce::uint8) 217) },
        { "shift keeps the right part", shift, { 216, 28, 24, 31 }, juce::Colour (0xffff3b3b) },
        { "ctrl keeps the left part", ctrl, { 240, 28, 72, 31 }, juce::Colour (0xffff3b3b) },
    };

    for (const auto& c : cases)
    {
        const auto image = paint (PlaylistDragMode::cut, c.mods);
        const auto& removals = painter.getCutRemovals();
        // The line runs from 2 pixels above the clip to 3 below it. It spans x 239.5 to 241, so
        // pixel 240 is fully covered and shows the line's colour unmixed.
        EXPECT_EQ (painter.getCutLine(), juce::Rectangle<float> (239.5f, 26, 1.5f, 36)) << c.name;
        expectNear (image.getPixelAt (240, 40), colours.background.overlaidWith (c.line), c.name);

        if (c.removed.isEmpty())
        {
            EXPECT_TRUE (removals.empty()) << c.name;
            continue;
        }

        ASSERT_EQ (removals.size(), 1u) << c.name;
        EXPECT_EQ (removals[0], c.removed) << c.name;
        // Stays off the cut line even in the narrow part: its centre at 228 plus 4 is 232, left of
        // 239.5.
        const auto inside = removals[0].getCentre().toInt() + juce::Point<int> (4, 0);
        expectNear (image.getPixelAt (inside.x, inside.y), colours.background.overlaidWith (juce::Colour (0xc7ff3b3b)),
                    c.name);
    }
}

TEST (PlaylistGhostFade, FadesOutIn240Ms)
{
    struct Case
    {
        double ageMs;
        float alpha, growth;
    };

    // Alpha is the cube of the time left, so at 48 ms it is 0.8 cubed = 0.512 and at 96 ms 0.6
    // cubed = 0.216. Growth is complete at 96 ms. Ages below 0 count as 0, and from 240 ms on
    // nothing is left.
    const Case cases[] = { { -12, 1, 0 }, { 0, 1, 0 },  { 48, 0.512f, 0.7071f }, { 96, 0.216f, 1 }, { 200, 0.0046f, 1 },
                           { 240, 0, 1 }, { 500, 0, 1 } };

    for (const auto& c : cases)
    {
        const auto fade = PlaylistOverlayPainter::getGhostFade (c.ageMs);
        EXPECT_NEAR (fade.alpha, c.alpha, 1.0e-3) << c.ageMs;
        EXPECT_NEAR (fade.growth, c.growth, 1.0e-3) << c.ageMs;
    }
}

TEST_F (PlaylistOverlays, GrowsAndFadesDeleteGhosts)
{
    ghosts.push_back ({ { 400, 28, 100, 31 }, juce::Colour (0xffec4899), "Riff", 1000.0 });

    // At an age of 96 ms the growth is complete, which makes the ghost 5 percent wider, 100 to
    // 105, around its unchanged centre at 400 + 50 = 450.
    auto image = paint (PlaylistDragMode::idle, {}, 1000.0 + 96.0);
    ASSERT_EQ (painter.getGhostRects().size(), 1u);
    const auto grown = painter.getGhostRects()[0];
    EXPECT_NEAR (grown.getWidth(), 105, 1.0e-3);
    EXPECT_NEAR (grown.getCentreX(), 450, 1.0e-3);
    EXPECT_NE (image.getPixelAt (480, 55), colours.background);

    // At exactly 240 ms the ghost is no longer drawn or reported, although its entry is still in
    // the list.
    image = paint (PlaylistDragMode::idle, {}, 1000.0 + 240.0);
    EXPECT_TRUE (painter.getGhostRects().empty());
    EXPECT_EQ (image.getPixelAt (480, 55), colours.background);
}

TEST_F (PlaylistOverlays, PreviewsTheDropOfADraggedPattern)
{
    state.dropOverTimeline = true;
    state.dropBeat = 2;
    state.dropRow = 1;

    struct Case
    {
        int patternId;
        float width;
    };

    // Pattern 1 is 8 beats long and gets its real width of 192 pixels. The source has no pattern
    // 99, and the preview then falls back to 4 beats, or 96 pixels.
    const Case cases[] = { { 1, 8 * 24 }, { 99, 4 * 24 } };

    for (const auto& c : cases)
    {
        state.dropPatternId = c.patternId;
        const auto image = paint (PlaylistDragMode::dragPattern);
        EXPECT_EQ (painter.getDropPreview(), juce::Rectangle<float> (216, 68, c.width, 31)) << c.patternId;
        // The pixel lies in both previews, as the narrower one covers x 216 to 312 and y 68 to 99.
        expectNear (image.getPixelAt (260, 90), colours.background.overlaidWith (colours.accent.withAlpha (0.25f)),
                    "drop");
    }

    // The drop state is left as it was, so the preview has to vanish because no pattern is being
    // dragged.
    paint (PlaylistDragMode::idle);
    EXPECT_TRUE (painter.getDropPreview().isEmpty());
}
