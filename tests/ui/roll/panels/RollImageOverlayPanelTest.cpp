/*
 * Checks the image overlay's panel at three levels: its free functions on a bare RollImageOverlay,
 * the roll's own mouse handlers, and the loading of a picture from disk. The overlay holds all the
 * state: a paint writes the slider and button rectangles into its panelAreas, and the presses are
 * then aimed at those rectangles. A test therefore has to draw or paint before it presses, and
 * again after it replaces the overlay. The roll tests work on a reference to the roll's overlay
 * and reset it at their end.
 */
#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollContextFixture.h"
#include "support/TestSupport.h"

#include "engine/settings/AppSettings.h"
#include "ui/roll/drags/RollDropTargets.h"
#include "ui/roll/paint/RollImageOverlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace velmora::ui;

// The IMAGE panel of a placed picture: drawn and sized from its own rule, its sliders and buttons pressed through
// the rectangles its paint records, the roll's press handler stopping at it, and a picture that cannot be read
// said so and changing nothing.

namespace RollImageOverlayPanelTesttest
{
// Sets the image and the shown flag and leaves the rest at its defaults. The tests rely on two of
// those defaults: the panel starts open and the scale lock starts off.
RollImageOverlay shownPicture()
{
    RollImageOverlay overlay;
    overlay.image = juce::Image (juce::Image::ARGB, 40, 20, true);
    overlay.shown = true;
    return overlay;
}

// Paints into a throwaway image and returns the rectangle the paint recorded, which is empty when
// no panel was drawn. The overlay is taken by reference because the paint writes into it. The area
// runs from x 40 to 1040 and from y 0 to 800, which gives the right edge 1040 and the middle 400
// that the tests expect.
juce::Rectangle<float> drawPanel (RollImageOverlay& overlay, float s = 1.0f, float visibleBeats = 32.0f)
{
    juce::Image image (juce::Image::ARGB, 1200, 900, true);
    juce::Graphics g (image);
    drawImageOverlayPanel (g, overlay, { 40.0f, 0.0f, 1000.0f, 800.0f }, s, false, visibleBeats);
    return overlay.panelAreas.panel;
}

class ImageOverlayRollTest : public KnownViewFixture
{
protected:
    // Sends a press and a release at one point straight to the roll's handlers. The cast reaches
    // them through juce::Component, where they are public.
    void click (juce::Point<float> p)
    {
        auto& component = static_cast<juce::Component&> (roll);
        component.mouseDown (testsupport::mouseEventAt (roll, p));
        component.mouseUp (testsupport::mouseEventAt (roll, p));
    }
};
} // namespace RollImageOverlayPanelTesttest

using RollImageOverlayPanelTesttest::ImageOverlayRollTest;
namespace imagepaneltest = RollImageOverlayPanelTesttest;

TEST (RollImageOverlayPanel, ThePanelIsDrawnOnlyForAShownPictureAndScalesWithTheUi)
{
    // An overlay without a shown picture must leave its rectangles empty too, or an invisible
    // control could still take a press.
    RollImageOverlay none;
    EXPECT_TRUE (imagepaneltest::drawPanel (none).isEmpty());
    EXPECT_TRUE (none.panelAreas.clearButton.isEmpty() && none.panelAreas.sliders[0].isEmpty());

    // Here the picture is shown but its panel is closed, which must also record no panel.
    auto closed = imagepaneltest::shownPicture();
    closed.panelOpen = false;
    EXPECT_TRUE (imagepaneltest::drawPanel (closed).isEmpty());

    struct Case
    {
        float s, width, height;
    };
    // Size and margin both grow with the scale: 150 x 210 at 1 becomes 225 x 315 at 1.5.
    for (const auto& c : { Case { 1.0f, 150.0f, 210.0f }, Case { 1.5f, 225.0f, 315.0f } })
    {
        auto overlay = imagepaneltest::shownPicture();
        const auto panel = imagepaneltest::drawPanel (overlay, c.s);
        EXPECT_FLOAT_EQ (panel.getWidth(), c.width);
        EXPECT_FLOAT_EQ (panel.getHeight(), c.height);
        // The gap to the area's right edge is 8 times the scale, so the panel ends at 1032 for
        // scale 1 and at 1028 for 1.5. It stays centred on y 400 at both.
        EXPECT_FLOAT_EQ (panel.getRight(), 1040.0f - 8.0f * c.s);
        EXPECT_FLOAT_EQ (panel.getCentreY(), 400.0f);
        for (const auto& r : overlay.panelAreas.sliders)
            EXPECT_TRUE (panel.contains (r)) << r.toString();
        EXPECT_TRUE (panel.contains (overlay.panelAreas.clearButton));
    }
}

TEST (RollImageOverlayPanel, ValueTextsAndSliderFractionsFollowTheirRanges)
{
    auto overlay = imagepaneltest::shownPicture();
    overlay.opacity = 0.5f;
    overlay.pitch = 147.0f;
    overlay.scaleX = 0.1f;
    overlay.scaleY = 10.0f;
    overlay.beat = 2.5f;

    struct Case
    {
        int slider;
        const char* text;
        float fraction;
    };
    // The fraction is the value's place in its range. Beat 2.5 of 32 gives 0.078, pitch 147 is the
    // top of -20 to 147 and gives 1, and the scales 0.1 and 10 are the two ends of their range.
    const Case cases[] = { { 0, "50%", 0.5f },
                           { 1, "2.5b", 2.5f / 32.0f },
                           { 2, "147", 1.0f },
                           { 3, "0.10x", 0.0f },
                           { 4, "10.00x", 1.0f } };
    for (const auto& c : cases)
    {
        EXPECT_EQ (imageOverlayValueText (overlay, c.slider), c.text) << c.slider;
        EXPECT_NEAR (imageOverlaySliderFraction (overlay, c.slider, 32.0f), c.fraction, 1.0e-5f) << c.slider;
    }

    // Position X spans the visible beats, taken as 1 below 2
    EXPECT_FLOAT_EQ (imageOverlayBeatRange (1.5f), 1.0f);
    EXPECT_FLOAT_EQ (imageOverlayBeatRange (16.0f), 16.0f);
}

TEST (RollImageOverlayPanel, SlidersLockAndClearAnswerTheirPresses)
{
    auto overlay = imagepaneltest::shownPicture();
    imagepaneltest::drawPanel (overlay);
    // This is a reference into the overlay, so it follows what later calls do to the rectangles.
    const auto& a = overlay.panelAreas;

    // Each slider from its left end to its right end
    struct Case
    {
        int slider;
        float RollImageOverlay::*field;
        float atLeft, atRight;
    };
    const Case cases[] = { { 0, &RollImageOverlay::opacity, 0.0f, 1.0f },
                           { 1, &RollImageOverlay::beat, 0.0f, 32.0f },
                           { 2, &RollImageOverlay::pitch, -20.0f, 147.0f },
                           { 3, &RollImageOverlay::scaleX, 0.1f, 10.0f },
                           { 4, &RollImageOverlay::scaleY, 0.1f, 10.0f } };
    for (const auto& c : cases)
    {
        // A copy of the rectangle, so the points below stay fixed whatever the calls do to the
        // overlay.
        const auto r = a.sliders[(size_t) c.slider];
        // The press alone already sets the value, before any drag. At the left edge that is the
        // lower end of the range.
        ASSERT_TRUE (pressImageOverlayPanel (overlay, { r.getX(), r.getCentreY() }, 32.0f));
        EXPECT_EQ (overlay.sliderDrag, c.slider);
        EXPECT_NEAR (overlay.*c.field, c.atLeft, 1.0e-4f) << c.slider;
        // The pointer is 50 px past the right end, so the value must be held at the top of its
        // range, for example opacity at 1.
        ASSERT_TRUE (dragImageOverlayPanel (overlay, { r.getRight() + 50.0f, r.getCentreY() }, 32.0f));
        EXPECT_NEAR (overlay.*c.field, c.atRight, 1.0e-4f) << c.slider;
        EXPECT_TRUE (releaseImageOverlayPanel (overlay));
        // After the release no slider is held, so a further drag is refused and the return value
        // tells the caller so.
        EXPECT_FALSE (dragImageOverlayPanel (overlay, r.getCentre(), 32.0f));
    }

    // Locking copies the width scale to the height at once; either slider then moves both
    overlay.scaleX = 2.0f;
    overlay.scaleY = 5.0f;
    // Width scale 2 and height scale 5 differ beforehand, so the result shows which one is copied:
    // both end at 2.
    ASSERT_TRUE (pressImageOverlayPanel (overlay, a.lockButton.getCentre(), 32.0f));
    EXPECT_TRUE (overlay.scaleLocked);
    EXPECT_FLOAT_EQ (overlay.scaleY, 2.0f);
    // The middle of the height slider stands for 0.1 + 9.9 * 0.5 = 5.05. The width scale has to
    // arrive there as well, though its own slider was not touched.
    pressImageOverlayPanel (overlay, a.sliders[4].getCentre(), 32.0f);
    releaseImageOverlayPanel (overlay);
    EXPECT_FLOAT_EQ (overlay.scaleX, overlay.scaleY);
    EXPECT_NEAR (overlay.scaleX, 5.05f, 0.01f);

    // A press on the panel beside its controls ends there and changes nothing
    const auto before = overlay.opacity;
    // Two pixels inside the panel's top left corner, where no control lies.
    const juce::Point<float> beside (a.panel.getX() + 2.0f, a.panel.getY() + 2.0f);
    EXPECT_FALSE (isOverImageOverlayControl (overlay, beside));
    EXPECT_TRUE (pressImageOverlayPanel (overlay, beside, 32.0f));
    EXPECT_EQ (overlay.opacity, before);
    EXPECT_EQ (overlay.sliderDrag, -1);
    // The point (50, 50) is far left of the panel, which starts at x 882. The false result leaves
    // the press to whoever asked.
    EXPECT_FALSE (pressImageOverlayPanel (overlay, { 50.0f, 50.0f }, 32.0f));

    // "Clear Image" removes the picture and the panel's rectangles
    ASSERT_TRUE (pressImageOverlayPanel (overlay, a.clearButton.getCentre(), 32.0f));
    // Clearing drops the image itself as well as the flag, so no pixels stay held by the overlay.
    EXPECT_FALSE (overlay.shown);
    EXPECT_FALSE (overlay.image.isValid());
    EXPECT_TRUE (overlay.panelAreas.panel.isEmpty() && overlay.panelAreas.clearButton.isEmpty());
}

TEST_F (ImageOverlayRollTest, TheRollsPressesReachThePanelAndPlaceNoNote)
{
    // A reference, so the assignment below puts the picture into the overlay that the roll paints
    // and presses.
    auto& overlay = roll.getCommands().getDropTargets().getImageOverlay();
    overlay = imagepaneltest::shownPicture();
    // The new overlay has no rectangles yet. This paint fills them in.
    testsupport::paintComponent (roll);
    const auto slider = overlay.panelAreas.sliders[0];
    ASSERT_FALSE (slider.isEmpty());
    // The slider lies over the note area, so a press that got past the panel would land among the
    // notes. Without this the check for an empty store would prove little.
    ASSERT_TRUE (roll.getViewport().getNoteArea().contains (slider.getCentre()));

    // A quarter along the track means an opacity of about 0.25. The click includes the release, so
    // no slider is held afterwards.
    click ({ slider.getX() + slider.getWidth() * 0.25f, slider.getCentreY() });
    EXPECT_NEAR (overlay.opacity, 0.25f, 0.01f);
    EXPECT_EQ (overlay.sliderDrag, -1);

    // Three pixels inside the panel's corner there is no control, yet the press must still stop at
    // the panel and add no note.
    click (overlay.panelAreas.panel.getTopLeft().translated (3.0f, 3.0f));
    EXPECT_TRUE (store.copyNotes().empty());

    click (overlay.panelAreas.clearButton.getCentre());
    EXPECT_FALSE (overlay.shown);
    // A repaint after the clear must not bring the panel's rectangles back.
    testsupport::paintComponent (roll);
    EXPECT_TRUE (overlay.panelAreas.panel.isEmpty());
    // Leaves the roll with an empty overlay when the test ends.
    overlay = {};
}

// Supplies the context that the loading call needs and the services whose toast text receives its
// message. No roll takes part.
class ImageOverlayFileTest : public velmora::test::RollContextFixture
{
};

TEST_F (ImageOverlayFileTest, AFileThatIsNoPictureIsSaidSoAndChangesNothing)
{
    const testsupport::TemporaryFolder temp;
    auto overlay = imagepaneltest::shownPicture();
    // Values other than the starting ones, so a failed load that reset the overlay would be
    // noticed.
    overlay.opacity = 0.3f;
    overlay.beat = 7.0f;

    // Three ways to fail: text under a picture's name, a file of no bytes, and a file that is
    // never created.
    for (const auto& name : { "notes.png", "empty.jpg", "missing.gif" })
    {
        const auto file = temp.folder.getChildFile (name);
        if (juce::String (name) == "notes.png")
            file.replaceWithText ("not a picture");
        else if (juce::String (name) == "empty.jpg")
            file.create();

        // Emptied for each name, so the message has to come from this attempt and not from the one
        // before.
        services.toast.clear();
        EXPECT_FALSE (placeOverlayPicture (overlay, context, file)) << name;
        EXPECT_EQ (services.toast, "Image not loaded") << name;
        // A width of 40 shows that the earlier picture is still the one in place.
        EXPECT_TRUE (overlay.shown && overlay.image.getWidth() == 40);
        EXPECT_EQ (overlay.opacity, 0.3f);
        EXPECT_EQ (overlay.beat, 7.0f);
    }

    // A real picture replaces it at its starting place, with its panel open
    juce::Image picture (juce::Image::RGB, 6, 4, true);
    const auto good = temp.folder.getChildFile ("good.png");
    {
        // The inner block closes the stream before the picture is loaded, so the file is complete
        // on disk by then.
        juce::FileOutputStream out (good);
        juce::PNGImageFormat png;
        ASSERT_TRUE (out.openedOk() && png.writeImageToStream (picture, out));
    }
    // Closed on purpose, so the load has to open the panel again.
    overlay.panelOpen = false;
    services.toast.clear();
    ASSERT_TRUE (placeOverlayPicture (overlay, context, good));
    EXPECT_TRUE (services.toast.isEmpty());
    EXPECT_EQ (overlay.image.getWidth(), 6);
    // The opacity was 0.3 until now. The 0.5 is the starting value that a newly placed picture
    // gets.
    EXPECT_EQ (overlay.opacity, 0.5f);
    EXPECT_TRUE (overlay.panelOpen);
}

TEST (RollImageOverlayPanel, TheThumbsAndTextsFollowALightOrADarkThemeAndThePanelStacksUnderAnother)
{
    struct Case
    {
        bool light;
        juce::uint32 thumb;
    };

    // The thumb is dark in the light theme and light in the dark one, each with the exact colour
    // expected.
    for (const auto& c : { Case { true, 0xff111111 }, Case { false, 0xfff1f5f9 } })
    {
        auto overlay = imagepaneltest::shownPicture();
        overlay.opacity = 0.5f;
        juce::Image image (juce::Image::ARGB, 1200, 900, true);
        juce::Graphics g (image);
        // The background contrasts with the thumb in both themes, so a sample that missed the
        // thumb would not match its colour.
        g.fillAll (juce::Colour (c.light ? 0xfff8fafc : 0xff0b1018));
        drawImageOverlayPanel (g, overlay, { 40.0f, 0.0f, 1000.0f, 800.0f }, 1.0f, c.light, 32.0f);

        // The opacity thumb's middle, half way along its track
        const auto& hit = overlay.panelAreas.sliders[0];
        const auto thumb = image.getPixelAt ((int) (hit.getX() + 0.5f * hit.getWidth()), (int) hit.getY() + 7);
        EXPECT_EQ (thumb.getARGB(), c.thumb) << (c.light ? "light" : "dark");
    }

    // Under a panel of positive size the card starts 8 s below its bottom; a panel of no size leaves it centred
    struct Stack
    {
        float s;
        juce::Rectangle<float> above;
        float top;
    };

    // The panel above ends at y 150. Adding 8 gives 158, and at scale 1.5 adding 12 gives 162. The
    // last one has no width and is ignored, so the card of height 210 is centred with its top at
    // 400 - 105 = 295.
    for (const auto& c : { Stack { 1.0f, { 880.0f, 100.0f, 152.0f, 50.0f }, 158.0f },
                           Stack { 1.5f, { 880.0f, 100.0f, 152.0f, 50.0f }, 162.0f },
                           Stack { 1.0f, { 880.0f, 100.0f, 0.0f, 50.0f }, 400.0f - 105.0f } })
    {
        auto overlay = imagepaneltest::shownPicture();
        juce::Image image (juce::Image::ARGB, 1200, 900, true);
        juce::Graphics g (image);
        // The return value is the width of the drawn card, 225 at scale 1.5.
        const float width =
            drawImageOverlayPanel (g, overlay, { 40.0f, 0.0f, 1000.0f, 800.0f }, c.s, false, 32.0f, c.above);
        EXPECT_FLOAT_EQ (width, 150.0f * c.s);
        EXPECT_FLOAT_EQ (overlay.panelAreas.panel.getY(), c.top) << c.s;
        EXPECT_FLOAT_EQ (overlay.panelAreas.clearButton.getBottom(), overlay.panelAreas.panel.getBottom() - 6.0f * c.s);
    }
}

// Each slider of the IMAGE panel, pressed on its painted track and dragged with the roll's own mouse handlers:
// the value follows the pointer's fraction across the track while the button is held, stops at the track's
// end, reads in the panel as the slider's text, and a locked scale moves both scales together.
TEST_F (ImageOverlayRollTest, EachSliderDraggedOnTheRollFollowsThePointerAcrossItsTrackAndStopsAtItsEnd)
{
    auto& overlay = roll.getCommands().getDropTargets().getImageOverlay();
    auto& component = static_cast<juce::Component&> (roll);
    // The beat slider's range depends on the roll's zoom, so the expected values are worked out
    // from the actual view and not from a fixed count.
    const float visibleBeats = roll.getViewport().getVisibleBeatCount();
    const float beats = imageOverlayBeatRange (visibleBeats);

    struct Case
    {
        int slider;
        bool locked;
        float RollImageOverlay::*field;
        float RollImageOverlay::*other; ///< the other scale: it follows while locked, else it keeps its value
        std::function<float (float)> valueAt; ///< the value at a fraction of the track
        juce::String text; ///< what the panel reads at the track's end
    };
    // The scale runs evenly from 0.1 to 10, so a quarter of the track gives 2.575. The pitch row
    // works the same way over 167 steps from -20, where a quarter gives 21.75.
    const auto scaleAt = [] (float f) { return 0.1f + 9.9f * f; };
    const Case cases[] = {
        { 0, false, &RollImageOverlay::opacity, nullptr, [] (float f) { return f; }, "100%" },
        { 1, false, &RollImageOverlay::beat, nullptr, [beats] (float f) { return beats * f; },
          juce::String (beats, 1) + "b" },
        { 2, false, &RollImageOverlay::pitch, nullptr, [] (float f) { return 167.0f * f - 20.0f; }, "147" },
        { 3, false, &RollImageOverlay::scaleX, &RollImageOverlay::scaleY, scaleAt, "10.00x" },
        { 4, false, &RollImageOverlay::scaleY, &RollImageOverlay::scaleX, scaleAt, "10.00x" },
        { 3, true, &RollImageOverlay::scaleX, &RollImageOverlay::scaleY, scaleAt, "10.00x" },
        { 4, true, &RollImageOverlay::scaleY, &RollImageOverlay::scaleX, scaleAt, "10.00x" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.slider) + (c.locked ? " locked" : ""));
        // A fresh overlay for each row drops the previous values and rectangles, which is why the
        // roll is painted again before the track is read.
        overlay = imagepaneltest::shownPicture();
        overlay.scaleLocked = c.locked;
        testsupport::paintComponent (roll);
        const auto track = overlay.panelAreas.sliders[(size_t) c.slider];
        ASSERT_FALSE (track.isEmpty());

        // Whole pixels across the track, as a pointer gives them, and the fraction each stands at
        const auto at = [&track] (float f)
        { return juce::Point<float> (std::round (track.getX() + track.getWidth() * f), track.getCentreY()); };
        // The expected value comes from the rounded pixel, not from the fraction asked for. On a
        // track of 130 px starting at 890, a quarter is 922.5, which rounds to 923 and stands for
        // 0.254.
        const auto fractionOf = [&track] (juce::Point<float> p) { return (p.x - track.getX()) / track.getWidth(); };
        const auto press = at (0.25f), held = at (0.75f);
        // Past the end and above the track: a held slider must go on following the pointer after
        // it has left the rectangle.
        const juce::Point<float> beyond (track.getRight() + 80.0f, track.getY() - 30.0f);
        // The opacity, beat and pitch rows have no partner field, so the null member pointer must
        // not be followed.
        const float otherBefore = c.other != nullptr ? overlay.*c.other : 0.0f;

        component.mouseDown (testsupport::mouseEventAt (roll, press));
        EXPECT_NEAR (overlay.*c.field, c.valueAt (fractionOf (press)), 1.0e-3f);
        // The drag events also carry the point of the press, as a real drag does.
        component.mouseDrag (testsupport::mouseEventAt (roll, held, press));
        EXPECT_NEAR (overlay.*c.field, c.valueAt (fractionOf (held)), 1.0e-3f);
        component.mouseDrag (testsupport::mouseEventAt (roll, beyond, press));
        EXPECT_NEAR (overlay.*c.field, c.valueAt (1.0f), 1.0e-3f) << "the value stops at the track's end";
        component.mouseUp (testsupport::mouseEventAt (roll, beyond, press));
        EXPECT_EQ (overlay.sliderDrag, -1);

        // With the lock on, the partner ends at 10 like the dragged scale. With it off, it must
        // still have the value it had before the press.
        if (c.other != nullptr)
            EXPECT_NEAR (overlay.*c.other, c.locked ? c.valueAt (1.0f) : otherBefore, 1.0e-3f);

        // The panel reads the value, its thumb at the track's end
        testsupport::paintComponent (roll);
        EXPECT_EQ (imageOverlayValueText (overlay, c.slider), c.text);
        EXPECT_NEAR (imageOverlaySliderFraction (overlay, c.slider, visibleBeats), 1.0f, 1.0e-3f);
        EXPECT_TRUE (store.copyNotes().empty()) << "the slider drags place no note";
    }

    // Takes the last picture out of the roll's overlay again.
    overlay = {};
}
