/*
 * Paints a PlaylistView's timeline into an image and checks the clip areas the paint leaves behind
 * and single pixels of its layers. Most pixel checks compare with what lies beneath: the expected
 * colour is the layer's colour at its opacity laid over the pixel, or the ruler colour, without
 * it. Painting refreshes the clip hit list, so hitOf is asked only after a paint. The tests near
 * the middle need no image and check the ruler's metrics, clip labels and clip colours directly.
 */
#include "ui/playlist/FakePlaylistSource.h"
#include "ui/playlist/PlaylistTimelinePainter.h"
#include "ui/playlist/PlaylistView.h"

#include <gtest/gtest.h>

#include <functional>

using namespace velmora::ui;

namespace
{
// One pattern with id 1 and a length of 4 beats serves the clips. At 1000 px the timeline has 832
// px right of the 168 px list, at 24 px per beat.
struct PlaylistPaint : ::testing::Test
{
    PlaylistPaint()
    {
        source.addPattern (1, 4);
        view.setSource (&source);
        view.setSize (1000, 300);
    }

    juce::Image paint()
    {
        juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
        juce::Graphics g (image);
        view.paintTimeline (g, view.getWidth());
        return image;
    }

    // Returns null for a clip that the last paint left out, such as one outside the view. The
    // pointer leads into the view's own list, so fetch it anew after each paint.
    const ClipHitRect* hitOf (int clipId) const
    {
        for (const auto& hit : view.getClipHitList())
            if (hit.clipId == clipId)
                return &hit;

        return nullptr;
    }

    // Blending rounds each channel, so a difference of 2 is let through. Alpha is not compared.
    static void expectNear (juce::Colour actual, juce::Colour expected, const char* what)
    {
        EXPECT_NEAR (actual.getRed(), expected.getRed(), 2) << what;
        EXPECT_NEAR (actual.getGreen(), expected.getGreen(), 2) << what;
        EXPECT_NEAR (actual.getBlue(), expected.getBlue(), 2) << what;
    }

    FakePlaylistSource source;
    PlaylistView view;
    const PlaylistPaintColours colours = PlaylistPaintColours::fromTheme();
};
} // namespace

//==============================================================================
TEST_F (PlaylistPaint, PlacesClipsInTheirRowsAndTracks)
{
    // Clips 1 and 2 overlap from beat 3 to 6, which is what sends clip 2 to a second row.
    source.addClip (0, 1, 2, 4); // row 0
    source.addClip (0, 2, 3, 4); // row 1
    source.addClip (0, 3, 100, 0.01); // right of the view
    source.addClip (1, 4, 0, 0.01); // second track, a sliver
    paint();

    struct Case
    {
        int clipId;
        juce::Rectangle<float> bounds;
        float unclippedX, rightX;
    };

    // Track 1 starts below track 0's two rows and its empty spare row: 24 + 2 * 40 + 40.
    const Case cases[] = {
        { 1, { 216, 28, 96, 31 }, 216, 312 },
        { 2, { 240, 68, 96, 31 }, 240, 336 },
        { 4, { 168, 148, 6, 31 }, 168, 168.24f },
    };

    EXPECT_EQ (view.getClipHitList().size(), 3u);
    EXPECT_EQ (hitOf (3), nullptr);

    // Beat 2 lies at 168 + 2 * 24 = 216, and 4 beats are 96 px wide. The sliver is 0.24 px long
    // but gets an area 6 px wide; rightX keeps its true end, 168.24.
    for (const auto& c : cases)
    {
        const auto* hit = hitOf (c.clipId);
        ASSERT_NE (hit, nullptr) << c.clipId;
        EXPECT_EQ (hit->getBounds(), c.bounds) << c.clipId;
        EXPECT_FLOAT_EQ (hit->unclippedX, c.unclippedX) << c.clipId;
        EXPECT_NEAR (hit->rightX, c.rightX, 1.0e-3) << c.clipId;
    }

    EXPECT_EQ (hitOf (4)->trackId, 1);
}

TEST_F (PlaylistPaint, ClipsAClipAtTheTimelinesLeftEdge)
{
    source.addClip (0, 1, 0, 4);
    source.addClip (0, 2, 20, 4);
    // The -1 puts the given beat in the middle, 416 px from the timeline's left edge, so the edge
    // itself shows beat 2.
    view.followPlayhead (2 + 416.0 / 24, -1); // scrolls to beat 2
    ASSERT_NEAR (view.getViewport().getScrollBeat(), 2, 1.0e-9);
    paint();

    const auto* hit = hitOf (1);
    ASSERT_NE (hit, nullptr);
    // The clip really begins at 168 - 2 * 24 = 120. Its area is cut to the visible 48 px, while
    // unclippedX keeps the true start.
    EXPECT_FLOAT_EQ (hit->x, 168);
    EXPECT_FLOAT_EQ (hit->width, 48);
    EXPECT_FLOAT_EQ (hit->unclippedX, 120);
}

TEST_F (PlaylistPaint, FillsClipsInTheirColours)
{
    struct Case
    {
        const char* name;
        int clipColour, patternColour;
        bool muted;
        juce::Colour colour;
        float alpha;
    };

    // A colour of 0 means none is set. The clip's own colour goes before the pattern's, and the
    // pattern's before the accent; muting lowers both saturation and opacity.
    const Case cases[] = {
        { "accent", 0, 0, false, colours.accent, 0.34f },
        { "pattern colour", 0, (int) 0xff8b5cf6, false, juce::Colour (0xff8b5cf6), 0.34f },
        { "clip colour", (int) 0xffec4899, (int) 0xff8b5cf6, false, juce::Colour (0xffec4899), 0.34f },
        { "muted accent", 0, 0, true, colours.accent.withSaturation (0.15f), 0.2f },
    };

    for (const auto& c : cases)
    {
        source.patterns[0].colour = c.patternColour;
        source.tracks.clear();
        // The clip moves away instead of being removed, so the track and its lane are still there
        // to sample.
        source.addClip (0, 1, 1000, 4); // off screen: the lane as it is under the clip
        const auto without = paint();

        source.tracks[0].clips[0].start = 2;
        source.tracks[0].clips[0].colour = c.clipColour;
        source.tracks[0].clips[0].muted = c.muted;
        const auto with = paint();
        // Asked after the second paint, because the first one has no area for a clip at beat 1000.
        const auto r = hitOf (1)->getBounds();
        const int x = (int) r.getX() + 30, y = (int) r.getBottom() - 6;

        expectNear (with.getPixelAt (x, y), without.getPixelAt (x, y).overlaidWith (c.colour.withAlpha (c.alpha)),
                    c.name);
    }
}

TEST_F (PlaylistPaint, OutlinesTheSelectedClip)
{
    source.addClip (0, 1, 2, 4);
    const auto plain = paint();
    // Ctrl+A selects through the view's own key handling. The pixel checked is on the clip's top
    // edge, where the outline runs.
    view.handleEditKey (juce::KeyPress ('a', juce::ModifierKeys::ctrlModifier, 'a'));
    const auto selected = paint();
    const auto r = hitOf (1)->getBounds();
    const int x = (int) r.getCentreX(), y = (int) r.getY();

    EXPECT_GT (selected.getPixelAt (x, y).getBrightness(), plain.getPixelAt (x, y).getBrightness());
    EXPECT_GT (selected.getPixelAt (x, y).getBrightness(), 0.7f);
}

TEST_F (PlaylistPaint, DrawsTheHostLoopOnlyWithoutASongLoop)
{
    const auto ruler = colours.light ? colours.background.darker (0.1f) : colours.background.darker (0.35f);
    // Beat 5 lies inside the host loop 0 to 8 and the song loop 4 to 8, but outside 20 to 24. The
    // 2 px keep the sample off a line drawn on the beat itself.
    const int x = (int) view.beatToX (5) + 2, y = 12;

    view.setTimeline (4, 1, 1, true, true, 0, 8);
    expectNear (paint().getPixelAt (x, y), ruler.overlaidWith (colours.accent.withAlpha (0.22f)), "host loop");

    // The host loop from above is still set in the remaining checks. A song loop that has a length
    // hides it even while switched off and lying elsewhere.
    view.setSongLoop (false, 20, 24);
    expectNear (paint().getPixelAt (x, y), ruler, "host loop hidden by the song loop");

    view.setSongLoop (true, 4, 8);
    expectNear (paint().getPixelAt (x, y), ruler.overlaidWith (colours.songLoop.withAlpha (0.35f)), "song loop on");

    view.setSongLoop (false, 4, 8);
    expectNear (paint().getPixelAt (x, y), ruler.overlaidWith (colours.songLoop.withAlpha (0.12f)), "song loop off");
}

TEST_F (PlaylistPaint, PaintsWithoutAModel)
{
    view.setSource (nullptr);
    const auto image = paint();
    EXPECT_TRUE (view.getClipHitList().empty());
    expectNear (image.getPixelAt (5, 100), colours.background, "list area");
}

//==============================================================================
TEST (PlaylistRulerMetrics, GrowsTheLabelStepAndFadesTicks)
{
    struct Case
    {
        double barLength, gridBeats, ppb;
        int labelStep, beatsPerBar;
        double barTick, beatTick;
    };

    // With 4-beat bars at 2 px per beat a bar is 8 px, and labels every 16 bars stand 128 px
    // apart. The step stays between 4 and 64 here, even where 64 bars take only 32 px. The bar
    // ticks' values fit (bar width - 6) / 12 and the beat ticks' (grid step - 8) / 12, both held
    // within 0 to 1: a 16 px bar gives 0.8333, a 14 px step 0.5.
    const Case cases[] = {
        { 4, 1, 2, 16, 4, 0.1667, 0 }, { 0.25, 0.25, 2, 64, 1, 0, 0 }, { 4, 1, 4, 8, 4, 0.8333, 0 },
        { 4, 1, 6, 4, 4, 1, 0 },       { 4, 1, 8, 4, 4, 1, 0 },        { 4, 1, 14, 4, 4, 1, 0.5 },
        { 4, 1, 20, 4, 4, 1, 1 },      { 3, 1.5, 24, 4, 2, 1, 1 },
    };

    PlaylistViewport view;
    view.setSize (1000, 300);
    view.setListWidth (168);

    for (const auto& c : cases)
    {
        PlaylistTimeline timeline;
        timeline.setTimeline (c.barLength, c.gridBeats, 1, false, false, 0, 0);
        view.setPixelsPerBeat (c.ppb);
        const auto m = PlaylistRulerMetrics::make (view, timeline, 1000);
        EXPECT_EQ (m.labelStep, c.labelStep) << c.ppb;
        EXPECT_EQ (m.beatsPerBar, c.beatsPerBar) << c.ppb;
        EXPECT_NEAR (m.barTickOpacity, c.barTick, 1.0e-3) << c.ppb;
        EXPECT_NEAR (m.beatTickOpacity, c.beatTick, 1.0e-3) << c.ppb;
        // The view starts at bar 0, so the metrics begin one bar before the visible ones.
        EXPECT_EQ (m.firstBar, -1) << c.ppb;
    }
}

TEST (PlaylistTimelineLabels, NamesClips)
{
    PlaylistClipInfo clip;
    // The pattern's name stands in for a missing clip name, and "Clip" stands in when both are
    // missing.
    EXPECT_EQ (PlaylistTimelinePainter::makeClipLabel (clip, "Bass", {}), "Bass");
    EXPECT_EQ (PlaylistTimelinePainter::makeClipLabel (clip, {}, {}), "Clip");

    clip.name = "Riff";
    clip.isTake = true;
    // A juce::String made from a plain char pointer expects ASCII, so the separator's bytes have
    // to go through CharPointer_UTF8.
    EXPECT_EQ (PlaylistTimelinePainter::makeClipLabel (clip, "Bass", "Verse"),
               "[T] Riff" + juce::String (juce::CharPointer_UTF8 ("  \xc2\xb7 ")) + "Verse");
}

TEST (PlaylistTimelineColours, PicksTheClipColour)
{
    const auto colours = PlaylistPaintColours::fromColours (juce::Colour (0xff0f172a), juce::Colour (0xff22c55e),
                                                            juce::Colour (0xff3b82f6));
    EXPECT_FALSE (colours.light);
    EXPECT_EQ (colours.text, juce::Colour (0xffcbd5e1));

    PlaylistTimeline timeline;
    PlaylistViewport view;
    PlaylistSelection selection;
    const PlaylistTimelinePainter::Inputs inputs { view, timeline, selection };
    const PlaylistTimelinePainter painter (inputs, colours);

    // The same clip is changed step by step: kind goes back to 0 before isTake is tested, so each
    // alone is shown to give accent2. The take flag is still set at the end, where the clip's own
    // colour wins over it and over the pattern's.
    PlaylistClipInfo clip;
    EXPECT_EQ (painter.getClipColour (clip, 0), colours.accent);
    EXPECT_EQ (painter.getClipColour (clip, (int) 0xff112233), juce::Colour (0xff112233));
    clip.kind = 1;
    EXPECT_EQ (painter.getClipColour (clip, 0), colours.accent2);
    clip.kind = 0;
    clip.isTake = true;
    EXPECT_EQ (painter.getClipColour (clip, 0), colours.accent2);
    clip.colour = (int) 0xff445566;
    EXPECT_EQ (painter.getClipColour (clip, (int) 0xff112233), juce::Colour (0xff445566));
}

TEST_F (PlaylistPaint, DrawsPassMarksTheOpenDotTheLoopAndTheTimeBeforeZero)
{
    // The callback refers to this local while the view belongs to the fixture and outlives it, so
    // the view may ask for the open pattern only within this test.
    int openPattern = -1;
    view.getCallbacks().getOpenPatternId = [&openPattern] { return openPattern; };

    struct Case
    {
        const char* name;
        std::function<void (bool)> set; // false: as the layer is without the decoration, true: with it
        // Runs after the second paint, since the clip's area and beatToX depend on the scroll and
        // the hit list that the case has set up.
        std::function<juce::Point<int>()> at;
        std::function<juce::Colour (juce::Colour without)> expected;
    };

    const auto clipTop = [this] { return (int) hitOf (1)->y; };
    const auto passColour = colours.accent;
    const auto arrowColour = colours.light ? passColour.darker (0.6f) : passColour.brighter (0.5f);
    const auto ruler = colours.light ? colours.background.darker (0.1f) : colours.background.darker (0.35f);

    // A clip from beat 2 to 10 of a 4-beat pattern makes its second pass at beat 6 (x 312)
    const Case cases[] = {
        { "a pass mark's line", [this] (bool with) { source.patterns[0].length = with ? 4.0 : 8.0; },
          [&] { return juce::Point<int> (312, clipTop() + 15); },
          [&] (juce::Colour without) { return without.overlaidWith (passColour.withAlpha (0.5f)); } },
        { "a pass mark's arrow at the top", [this] (bool with) { source.patterns[0].length = with ? 4.0 : 8.0; },
          [&] { return juce::Point<int> (312, clipTop() + 1); }, [&] (juce::Colour) { return arrowColour; } },
        { "the dot of the pattern open in the roll", [&openPattern] (bool with) { openPattern = with ? 1 : -1; },
          [&] { return juce::Point<int> ((int) hitOf (1)->getBounds().getRight() - 7, clipTop() + 6); },
          [] (juce::Colour without) { return without.overlaidWith (juce::Colours::white.withAlpha (0.8f)); } },
        { "the song loop over the rows while on", [this] (bool with) { view.setSongLoop (with, 12.0, 16.0); },
          [this] { return juce::Point<int> ((int) view.beatToX (13.0) + 12, 120); },
          [&] (juce::Colour without) { return without.overlaidWith (colours.songLoop.withAlpha (0.06f)); } },
        { "the song loop's band in the ruler while on", [this] (bool with) { view.setSongLoop (with, 12.0, 16.0); },
          [this] { return juce::Point<int> ((int) view.beatToX (13.0) + 12, 5); },
          [&] (juce::Colour) { return ruler.overlaidWith (colours.songLoop.withAlpha (0.35f)); } },
        { "the song loop's band in the ruler while off", [this] (bool) { view.setSongLoop (false, 12.0, 16.0); },
          [this] { return juce::Point<int> ((int) view.beatToX (13.0) + 12, 5); },
          [&] (juce::Colour) { return ruler.overlaidWith (colours.songLoop.withAlpha (0.12f)); } },
        { "the time before beat 0",
          [this] (bool with) { view.followPlayhead (with ? 0.0 : 100.0, -1); }, // the middle of the view at 0
          [this] { return juce::Point<int> ((int) view.beatToX (0.0) - 50, 40); },
          [&] (juce::Colour) {
              return colours.laneBackground.overlaidWith (
                  juce::Colours::black.withAlpha (colours.light ? 0.06f : 0.28f));
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A case ends with its decoration on, so clips, pattern length, open pattern, loop and
        // scroll all go back to the start before the next.
        source.tracks.clear();
        source.patterns[0].length = 4.0;
        // The clip lasts 8 beats, so a pattern length of 8 fills it in one pass without a mark,
        // while a length of 4 starts a second pass at 168 + 6 * 24 = 312.
        source.addClip (0, 1, 2, 8);
        openPattern = -1;
        view.setSongLoop (false, 0.0, 0.0);
        // The second argument is the x at which the beat shall lie: 21 px right of the list's edge
        // are 21 / 24 beats at this zoom, which puts beat 0 exactly on the edge.
        view.followPlayhead (21.0 / 24.0, view.getViewport().getListWidth() + 21.0); // scrolled back to 0
        ASSERT_NEAR (view.getViewport().getScrollBeat(), 0.0, 1.0e-9);

        c.set (false);
        const auto without = paint();
        c.set (true);
        const auto with = paint();
        const auto p = c.at();
        expectNear (with.getPixelAt (p.x, p.y), c.expected (without.getPixelAt (p.x, p.y)), c.name);
    }
}
