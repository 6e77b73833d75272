/*
 * Paints the roll's overlays into off-screen images and checks them by counting opaque pixels and
 * sampling colours. Some tests call the static drawing functions directly through
 * paintOverlayScaled, mostly at scales 1 and 2; others set up the fixture's roll and paint one
 * named layer through paintLayer at scale 1. Both routes start from a transparent image, so a
 * counted pixel comes from the overlay under test. In the layer tests the order matters: host
 * values, clock or overlay state are set first, and the layer is painted after each change. The
 * fixture's tear-down then detaches what a test lent to the roll.
 */
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"

#include "engine/settings/ThemeManager.h"
#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollDropTargets.h"
#include "ui/roll/paint/RollCanvasOverlays.h"
#include "ui/roll/playback/RollPerfRecords.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollPointerRouter.h"

using namespace velmora::ui;

namespace
{
/** An image of size x scale pixels, painted through a Graphics scaled by scale. */
template <typename Paint>
juce::Image paintOverlayScaled (int width, int height, float scale, Paint&& paint)
{
    juce::Image image (juce::Image::ARGB, (int) (width * scale), (int) (height * scale), true);
    juce::Graphics g (image);
    // The painter works in logical coordinates at either scale; a point at 116 lands on pixel 232
    // when the scale is 2.
    g.addTransform (juce::AffineTransform::scale (scale));
    paint (g);
    return image;
}

/** The number of pixels of the image (in its logical area at the scale) with some opacity. */
int overlayPaintedPixels (const juce::Image& image, juce::Rectangle<float> logical, float scale)
{
    // Clipping to the image keeps the loops on real pixels when a box reaches past the edge. At
    // scale 2 a box at (102, 50) of 28 x 28 becomes (204, 100) of 56 x 56, so counts grow with the
    // square of the scale.
    const auto area = (logical * scale).toNearestInt().getIntersection (image.getBounds());
    int count = 0;

    // An alpha of 40 or less is ignored, so faint antialiased fringes do not count as painted.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += image.getPixelAt (x, y).getAlpha() > 40 ? 1 : 0;

    return count;
}

// Stands in for the processor side: a test changes these fields and the next paint picks the new
// values up through the overrides.
struct OverlaysRollHost : StubRollHost
{
    int offsetMs = 0;
    int getPlaybackOffsetMs() const override { return offsetMs; }

    std::vector<int> inputPitches;
    std::bitset<128> getHeldInputNotes() const override
    {
        // Pitches must lie in 0 to 127. bitset::set throws for anything higher, and a negative
        // pitch turns into a huge index in the cast and throws too.
        std::bitset<128> mask;

        for (const int pitch : inputPitches)
            mask.set ((size_t) pitch);

        return mask;
    }
};

class RollCanvasOverlaysTest : public KnownViewFixture
{
protected:
    OverlaysRollHost host; ///< outlives the tear-down, which takes it out of the roll
    void TearDown() override
    {
        // The host is a member of this derived fixture and is destroyed before the inherited ones,
        // so the roll has to let go of it here, ahead of the base tear-down.
        roll.setRollHost (nullptr);
        // A test's clock may capture a local variable by reference, which is gone once the test
        // body has returned.
        roll.getPointerRouter().setHoldClock (nullptr);
        // The settings are reached through a global accessor, so a mode left changed could leak
        // into the next test.
        getAppSettings().setInt ("rightClickMode", 0, false);
        KnownViewFixture::TearDown();
    }

    juce::Image paintLayer (const char* name)
    {
        // The image has the roll's own size at scale 1, so positions from the viewport can be used
        // directly as pixel positions.
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        paintRollLayer (roll, name, g);
        return image;
    }
};
} // namespace

//==============================================================================
TEST_F (RollCanvasOverlaysTest, TheHoldRingShowsOnlyAfter264MillisecondsAtEitherScale)
{
    struct Case
    {
        juce::uint32 elapsedMs;
        bool shown;
    };

    const juce::Colour accent (0xff22d3ee);

    for (const float scale : { 1.0f, 2.0f })
    {
        // The cases hold the ring hidden up to 263 ms and visible from 1000 ms on, including long
        // after it first appears.
        for (const auto& c : { Case { 0, false }, Case { 200, false }, Case { 263, false }, Case { 1000, true },
                               Case { 2200, true }, Case { 5000, true } })
        {
            SCOPED_TRACE (juce::String (scale) + " x, " + juce::String ((int) c.elapsedMs) + " ms");

            // Started just before the millisecond counter wraps: the difference stays right
            const RollHoldRingState hold { true, 4, 0xffffff00u, 100.0f, 80.0f };
            const auto image =
                paintOverlayScaled (200, 120, scale,
                                    [&] (juce::Graphics& g) {
                                        RollCanvasOverlays::drawHoldRing (g, hold, accent, hold.startMs + c.elapsedMs);
                                    });

            // The ring's centre sits 16 px right of and 16 px above the press: (100, 80) gives
            // (116, 64), with 14 px to each side.
            const juce::Rectangle<float> ring { 116.0f - 14.0f, 64.0f - 14.0f, 28.0f, 28.0f };
            EXPECT_EQ (overlayPaintedPixels (image, ring, scale) > 0, c.shown);
            // Dividing the bounds by the scale cancels the multiplication in the helper, so this
            // count covers the whole image.
            EXPECT_EQ (overlayPaintedPixels (image, image.getBounds().toFloat() / scale, scale),
                       overlayPaintedPixels (image, ring, scale)); // nothing outside the ring's box

            if (c.shown)
            {
                // The arc starts at 9 o'clock, 11 px left of the centre, in the accent
                const auto start = image.getPixelAt ((int) ((116.0f - 11.0f) * scale), (int) (64.0f * scale));
                // The accent has green 211 and blue 238; the lower limits leave room for blending
                // at the arc's edge.
                EXPECT_GT (start.getBlue(), 150) << start.toDisplayString (true);
                EXPECT_GT (start.getGreen(), 120) << start.toDisplayString (true);
            }
        }
    }

    // A hold that is not active draws nothing at any time
    const auto idle =
        paintOverlayScaled (200, 120, 1.0f,
                            [&] (juce::Graphics& g) {
                                // 2000 ms have passed, a time at which an active hold would show,
                                // so the inactive flag alone keeps the image empty.
                                RollCanvasOverlays::drawHoldRing (g, { false, 4, 0, 100.0f, 80.0f }, accent, 2000);
                            });
    EXPECT_EQ (overlayPaintedPixels (idle, idle.getBounds().toFloat(), 1.0f), 0);
}

TEST_F (RollCanvasOverlaysTest, ANegativePlaybackOffsetShowsATrueMinusSign)
{
    EXPECT_EQ (RollCanvasOverlays::playbackOffsetText (0), juce::String());
    EXPECT_EQ (RollCanvasOverlays::playbackOffsetText (12), "PLAYBACK +12 ms");
    // The sign is built from its code point, U+2212, because JUCE expects plain ASCII in a char
    // literal passed to a String.
    EXPECT_EQ (RollCanvasOverlays::playbackOffsetText (-12),
               "PLAYBACK " + juce::String::charToString ((juce::juce_wchar) 0x2212) + "12 ms");
    EXPECT_FALSE (RollCanvasOverlays::playbackOffsetText (-12).containsChar ('-'));

    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        juce::Rectangle<float> box;
        const auto image =
            paintOverlayScaled (300, 160, scale,
                                [&] (juce::Graphics& g)
                                { box = RollCanvasOverlays::drawPlaybackOffsetBadge (g, -40, 46.0f, 88.0f, 1.0f); });

        // The badge is placed 8 px right of and 6 px below the position passed in: (46, 88) gives
        // (54, 94). Its width depends on the text, so that has just a lower limit.
        EXPECT_FLOAT_EQ (box.getX(), 54.0f);
        EXPECT_FLOAT_EQ (box.getY(), 94.0f);
        EXPECT_FLOAT_EQ (box.getHeight(), 18.0f);
        EXPECT_GT (box.getWidth(), 40.0f);
        EXPECT_GT (overlayPaintedPixels (image, box, scale), 0);
        EXPECT_EQ (overlayPaintedPixels (image, { 0.0f, 0.0f, 300.0f, 90.0f }, scale), 0);

        // The outline and text are amber
        const auto edge = image.getPixelAt ((int) ((box.getX() + 0.6f) * scale), (int) (box.getCentreY() * scale));
        // The sample is taken 0.6 px inside the left edge at mid-height, which hits the outline
        // away from the corners: column 54 at scale 1, column 109 at scale 2.
        EXPECT_GT (edge.getRed(), 200) << edge.toDisplayString (true);
    }

    const auto none = paintOverlayScaled (
        300, 160, 1.0f,
        [] (juce::Graphics& g)
        { EXPECT_TRUE (RollCanvasOverlays::drawPlaybackOffsetBadge (g, 0, 46.0f, 88.0f, 1.0f).isEmpty()); });
    EXPECT_EQ (overlayPaintedPixels (none, none.getBounds().toFloat(), 1.0f), 0);
}

TEST_F (RollCanvasOverlaysTest, TheOffsetBadgeFollowsTheProcessorsOffsetAndKeepsNoBoxWithoutOne)
{
    roll.setRollHost (&host);

    host.offsetMs = -25;
    auto image = paintLayer ("playback offset badge");
    // The bounds are left behind by the paint, so they are read after it. The second half relies
    // on this too: painting with an offset of 0 has to clear the box stored by the first paint.
    const auto box = roll.getPainters().getCanvasOverlays().getPlaybackOffsetBadgeBounds();
    ASSERT_FALSE (box.isEmpty());
    EXPECT_GT (overlayPaintedPixels (image, box, 1.0f), 0);

    host.offsetMs = 0;
    image = paintLayer ("playback offset badge");
    EXPECT_TRUE (roll.getPainters().getCanvasOverlays().getPlaybackOffsetBadgeBounds().isEmpty());
    EXPECT_EQ (overlayPaintedPixels (image, image.getBounds().toFloat(), 1.0f), 0);
}

TEST_F (RollCanvasOverlaysTest, AHeldRightPressOnANoteShowsTheRingUntilItsRelease)
{
    // Hold time is driven by this variable, which the clock reads by reference, so the test moves
    // time forward without waiting.
    juce::uint32 now = 50000;
    roll.getPointerRouter().setHoldClock ([&now] { return now; });
    getAppSettings().setInt ("rightClickMode", 1, false);

    const int id = NoteEdits::addNoteAt (store, 66, 2.0, 2.0);
    // The note was added to the store; the working copy has to take it over before the press can
    // find it.
    roll.getWorkingCopy().syncNotesFromStore();
    // The note starts at beat 2 and is 2 beats long, so beat 3 is its middle, and 10 px down stays
    // clear of the row's upper edge.
    const juce::Point<float> at { roll.getViewport().beatToX (3.0), roll.getViewport().noteNumberToY (66) + 10.0f };

    const auto pressTime = juce::Time::getCurrentTime();
    const juce::MouseEvent down (juce::Desktop::getInstance().getMainMouseSource(), at,
                                 juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &roll, &roll, pressTime, at, pressTime, 1, false);
    testsupport::treeMouseDown (roll, down);

    // This is a copy, so the press position remains usable for the ring's box after the release
    // has ended the hold.
    const auto hold = roll.getPainters().getCanvasOverlays().getHoldRingState();
    ASSERT_TRUE (hold.active);
    EXPECT_EQ (hold.noteId, id);
    EXPECT_NEAR (hold.x, at.x, 0.5f); // the press is taken at whole pixels
    EXPECT_NEAR (hold.y, at.y, 0.5f);

    const juce::Rectangle<float> ring { hold.x + 16.0f - 14.0f, hold.y - 16.0f - 14.0f, 28.0f, 28.0f };
    // The first step brings the hold to 200 ms, still hidden; the next brings it to 1000 ms, where
    // the ring shows.
    now += 200;
    EXPECT_EQ (overlayPaintedPixels (paintLayer ("hold ring"), ring, 1.0f), 0);
    now += 800;
    EXPECT_GT (overlayPaintedPixels (paintLayer ("hold ring"), ring, 1.0f), 0);

    const juce::MouseEvent up (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(), 0.0f, 0.0f,
                               0.0f, 0.0f, 0.0f, &roll, &roll, pressTime, at, pressTime, 1, false);
    testsupport::treeMouseUp (roll, up);
    EXPECT_FALSE (roll.getPainters().getCanvasOverlays().getHoldRingState().active);
    // The clock still stands at 1000 ms, so the ring is gone because of the release and not
    // because of the time.
    EXPECT_EQ (overlayPaintedPixels (paintLayer ("hold ring"), ring, 1.0f), 0);
    EXPECT_TRUE (NoteEdits::hasNote (store, id)); // a long hold opens the menu instead of deleting
}

TEST_F (RollCanvasOverlaysTest, TheScanCardsKeepTheirCloseMarkInsideTheCardsRow)
{
    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        juce::Rectangle<float> close;
        const auto progress =
            paintOverlayScaled (600, 300, scale,
                                [&] (juce::Graphics& g) {
                                    close = RollCanvasOverlays::drawScanProgressCard (g, { 300.0f, 150.0f }, 0.5f, 0.0);
                                });

        // The close box is centred on the card's own centre line: 142 + 8 = 150.
        EXPECT_EQ (close, juce::Rectangle<float> (424.0f, 142.0f, 16.0f, 16.0f));
        // The box has 256 pixels at scale 1 and 1024 at scale 2, so the limits of 200 and 800 ask
        // for it to be mostly covered.
        EXPECT_GT (overlayPaintedPixels (progress, close, scale), 200 * scale * scale);

        // The filled half of the track is cyan, the other half the grey track
        const auto filled = progress.getPixelAt ((int) (200.0f * scale), (int) (155.0f * scale));
        const auto empty = progress.getPixelAt ((int) (400.0f * scale), (int) (155.0f * scale));
        EXPECT_GT (filled.getBlue(), 200) << filled.toDisplayString (true);
        EXPECT_LT (empty.getBlue(), 150) << empty.toDisplayString (true);

        const auto failed = paintOverlayScaled (600, 300, scale,
                                                [] (juce::Graphics& g) {
                                                    RollCanvasOverlays::drawScanFailureCard (g, { 300.0f, 150.0f });
                                                });
        EXPECT_GT (overlayPaintedPixels (failed, { 150.0f, 130.0f, 300.0f, 40.0f }, scale), 0);
        // The failure card is centred at y = 150 and must leave everything above y = 125
        // untouched.
        EXPECT_EQ (overlayPaintedPixels (failed, { 0.0f, 0.0f, 600.0f, 125.0f }, scale), 0);
    }
}

TEST_F (RollCanvasOverlaysTest, ThePlacedImageIsDrawnAtItsBeatAndPitchWithItsOpacity)
{
    auto& overlay = roll.getCommands().getDropTargets().getImageOverlay();
    overlay.image = juce::Image (juce::Image::ARGB, 40, 20, true);
    overlay.image.clear (overlay.image.getBounds(), juce::Colours::red);
    overlay.beat = 4.0f;
    overlay.pitch = 66.0f;
    overlay.opacity = 0.5f;
    // The zoom stored with the picture is its reference: while the view has the same zoom, the 40
    // x 20 image is drawn at its own size.
    overlay.zoomX = roll.getViewport().getZoomX();
    overlay.zoomY = roll.getViewport().getZoomY();

    // Everything but the shown flag is set, so an image alone is not enough to be drawn.
    EXPECT_EQ (overlayPaintedPixels (paintLayer ("image overlay"), roll.getBounds().toFloat(), 1.0f), 0);

    overlay.shown = true;
    const auto image = paintLayer ("image overlay");
    const float x = roll.getViewport().beatToX (4.0), y = roll.getViewport().pitchToY (66.0);
    const auto inside = image.getPixelAt ((int) x + 20, (int) y + 10);
    // Half of 255 is about 128. The red stays high despite this, because getPixelAt returns the
    // colour with the premultiplied alpha divided out.
    EXPECT_NEAR (inside.getAlpha(), 128, 3);
    EXPECT_GT (inside.getRed(), 200);
    EXPECT_EQ (image.getPixelAt ((int) x + 45, (int) y + 10).getAlpha(), 0);

    // Zoomed in twice as far, the picture covers twice the width
    changeView (roll, [] (RollViewport& view) { view.setZoomX (view.getZoomX() * 2.0f); });
    const auto zoomed = paintLayer ("image overlay");
    const float zx = roll.getViewport().beatToX (4.0);
    // The width is now 80 px, so 70 px in is covered, though it lay outside the original 40. The
    // beat's x is computed again since it moves with the zoom; y is kept because only the
    // horizontal zoom changed.
    EXPECT_GT (zoomed.getPixelAt ((int) zx + 70, (int) y + 10).getAlpha(), 100);
    overlay = {};
}

TEST_F (RollCanvasOverlaysTest, PitchesSoundingAtTheInputAreMarkedOnTheKeyStripWhileTheirRowsShow)
{
    roll.setRollHost (&host);
    const float keyWidth = (float) roll.getViewport().getKeyWidth();
    const auto markerAt = [&] (const juce::Image& image, int pitch)
    {
        const float y = roll.getViewport().pitchToY (pitch) + roll.getViewport().getRowHeight() * 0.5f;
        // The box is 34 x 10 px around the row's centre and straddles the key strip's right edge,
        // from 11 px inside it to 23 px beyond.
        return overlayPaintedPixels (image, { keyWidth - 11.0f, y - 5.0f, 34.0f, 10.0f }, 1.0f);
    };

    EXPECT_EQ (overlayPaintedPixels (paintLayer ("key strip pitch markers"), roll.getBounds().toFloat(), 1.0f), 0);

    // 66 and 60 show (rows 72 down to 48), 20 lies far below the view
    host.inputPitches = { 20, 60, 66 };
    const auto image = paintLayer ("key strip pitch markers");
    EXPECT_GT (markerAt (image, 60), 40);
    EXPECT_GT (markerAt (image, 66), 40);
    EXPECT_EQ (markerAt (image, 63), 0);
    // Equal totals show two things at once: both markers stay within their boxes, and pitch 20
    // leaves no mark at the edge of the view.
    EXPECT_EQ (overlayPaintedPixels (image, roll.getBounds().toFloat(), 1.0f),
               markerAt (image, 60) + markerAt (image, 66));

    // The dot is the accent with a dark outline
    const auto y60 = (int) (roll.getViewport().pitchToY (60) + roll.getViewport().getRowHeight() * 0.5f);
    // Both colours are made opaque first, so the comparison is about the hue and ignores how
    // transparent the dot is.
    EXPECT_EQ (image.getPixelAt ((int) keyWidth - 6, y60).withAlpha ((juce::uint8) 255),
               juce::Colour (getThemeManager().getAccentColour()).withAlpha ((juce::uint8) 255));
}

TEST_F (RollCanvasOverlaysTest, TheOverlaysLayersCountInTheirOwnPaintSections)
{
    // Layers are looked up by their exact name, so renaming one means changing it here and in the
    // paintLayer calls above. The section does not follow from the name: the scan card counts as
    // spectro, and two of the layers share headNav.
    const std::pair<const char*, RollPaintSection> cases[] = {
        { "image overlay", RollPaintSection::grid },
        { "scan card", RollPaintSection::spectro },
        { "key strip pitch markers", RollPaintSection::headNav },
        { "hold ring", RollPaintSection::control },
        { "playback offset badge", RollPaintSection::headNav },
    };

    for (const auto& [name, section] : cases)
    {
        SCOPED_TRACE (name);
        EXPECT_EQ (rollPaintSectionOfLayer (name), section);
    }
}
