/*
 * Exercises how the piano roll paints its grid and how it moves its view: the signature that
 * decides when a cached grid image is rendered, zooming at a point, the wheel and pinch, the
 * settings sliders, the drag-out button and the segment bar. The tests share one fixture that sets
 * a known view and replaces the cache's clock with a number the tests advance by hand. Cache tests
 * run a drawGrid step, move that clock, run another step, then read the render count and compare
 * pixels with a live drawing of the grid body. Pointer tests send synthetic events to the roll and
 * compare the resulting scroll and zoom with hand-computed values. Settings and theme are reached
 * through global accessors, so the fixture writes values back after a test.
 */
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "ui/roll/design/RollDesignSliders.h"
#include "ui/roll/design/RollThemeLook.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollDragOutButton.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/panels/RollMidiExport.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/panels/RollPreferences.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollSongLength.h"
#include "ui/roll/view/RollViewMoves.h"

#include "engine/settings/ThemeManager.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/types/GrooveSettings.h"
#include "ui/roll/panels/RollSettingsSliders.h"
#include "ui/roll/pointer/RollWheel.h"
#include "ui/roll/view/RollViewZoom.h"
#include "ui/roll/view/RollViewport.h"

#include <cmath>
#include <functional>
#include <limits>

using namespace velmora::ui;

namespace
{
// Pixel expectations here rest on one geometry: a roll 1046 px wide with 46 px of keys leaves 1000
// px for time, and the notes start at y = 88, leaving 500 px for rows.
class PianoRollGridTest : public PianoRollFixture
{
protected:
    // The base fixture runs first because it provides the roll that the next lines configure. With
    // a vertical zoom of 5.12 the view shows 128 / 5.12 = 25 rows of 20 px.
    void SetUp() override
    {
        PianoRollFixture::SetUp();
        roll.getViewMoves().setView (0.0f, 50.0f, 8.0f, 5.12f); // 8 beats across 1000 px: 125 px per beat
        // The lambda reads the member at call time, so adding to clockMs in a test is enough to
        // let time pass for the cache; no test has to sleep through the 150 ms stability delay.
        roll.getPaintPass().getGrid().getCache().setClock ([this] { return clockMs; });
    }

    // Settings and theme outlive a single fixture, so values changed by one test would alter the
    // pictures and speeds of the next. EveryInputOfTheGridChangesItsSignatureAndItsPicture also
    // calls this between its cases, so it must leave things ready for another SetUp.
    void TearDown() override
    {
        auto& settings = getAppSettings();
        settings.setBool ("useSoftwareRenderer", false, false);
        settings.setFloat ("gridBeatPct", 0.42f, false);
        settings.setFloat ("mouseWheelSpeed", 1.0f, false);
        settings.setFloat ("trackpadScrollSpeed", 4.0f, false);
        // The slider test depends on the proportions of these numbers: 0.52 / 0.55 = 0.9454545 and
        // 0.24 / 0.55 = 0.4363636 are the ratios it expects for levels 1 and 4.
        const float subDefaults[] = { 0.55f, 0.52f, 0.38f, 0.31f, 0.24f };
        const float appearDefaults[] = { 56.0f, 130.0f, 220.0f, 500.0f, 1100.0f };

        for (int i = 0; i < 5; ++i)
        {
            settings.setFloat ("gridSubPct" + juce::String (i), subDefaults[i], false);
            settings.setFloat ("gridAppear" + juce::String (i), appearDefaults[i], false);
        }

        getThemeManager().setCurrentThemeIndex (0);
        getThemeManager().setLightnessOffset (0.0f);
        PianoRollFixture::TearDown();
    }

    /** The grid body alone, drawn into a cleared image the size of the roll. */
    juce::Image renderBody()
    {
        // The final argument clears the image, so pixels the grid leaves alone stay fully
        // transparent. BrokenViewDrawsNothingAndDoesNotCrash compares against such an untouched
        // image.
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        roll.getPaintPass().getGrid().drawGridBody (g);
        return image;
    }

    /** One drawGrid step into a cleared image, at the given device scale. */
    juce::Image paintGridStep (float scale = 1.0f)
    {
        // Rounding up keeps a partly covered last column or row inside the image. At scale 1.5 the
        // 1046 x 588 roll needs 1569 x 882 pixels, at 0.5 it needs 523 x 294.
        juce::Image image (juce::Image::ARGB, (int) std::ceil (roll.getWidth() * scale),
                           (int) std::ceil (roll.getHeight() * scale), true);
        juce::Graphics g (image);
        // The transform on the context is the only way the scale reaches drawGrid, just as a
        // high-density display would present it.
        g.addTransform (juce::AffineTransform::scale (scale));
        roll.getPaintPass().getGrid().drawGrid (g);
        return image;
    }

    // Compares channel by channel and stops at the first pixel that is too far off. The tolerance
    // is inclusive: with 2, a red of 100 against 102 still matches and 103 does not. Images of
    // different size count as different without looking at a pixel.
    static bool imagesDiffer (const juce::Image& a, const juce::Image& b, int tolerance = 0)
    {
        if (a.getBounds() != b.getBounds())
            return true;

        for (int y = 0; y < a.getHeight(); ++y)
        {
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt (x, y);
                const auto q = b.getPixelAt (x, y);

                if (std::abs (p.getRed() - q.getRed()) > tolerance || std::abs (p.getGreen() - q.getGreen()) > tolerance
                    || std::abs (p.getBlue() - q.getBlue()) > tolerance
                    || std::abs (p.getAlpha() - q.getAlpha()) > tolerance)
                    return true;
            }
        }

        return false;
    }

    /** Sends one wheel event at (x, y). */
    void wheel (float x, float y, float dx, float dy, juce::ModifierKeys mods = {}, bool smooth = false,
                bool inertial = false)
    {
        // Positive deltaY moves the view up to lower row numbers and positive deltaX moves it to
        // earlier beats, as the expected values of the wheel tests show. The smooth flag selects
        // the trackpad response, the inertial flag marks momentum that arrives after the fingers
        // have left.
        juce::MouseWheelDetails details;
        details.deltaX = dx;
        details.deltaY = dy;
        details.isReversed = false;
        details.isSmooth = smooth;
        details.isInertial = inertial;
        // The call goes through the Component base, whose mouseWheelMove is public; being virtual,
        // it still runs the roll's own handler.
        static_cast<juce::Component&> (roll).mouseWheelMove (eventAt (x, y, mods), details);
    }

    // Builds a single click-count event without a drag. Position and mouse-down position are the
    // same point, and both times are the same instant, so nothing in the event suggests movement.
    // The roll is both target and originator, which makes (x, y) roll coordinates.
    juce::MouseEvent eventAt (float x, float y, juce::ModifierKeys mods = {})
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, y }, mods,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &roll, &roll, now,
                                 { x, y }, now, 1, false);
    }

    // Fake time in milliseconds. GoogleTest builds a new fixture object for each test, so a test
    // starts at 1000, but the repeated SetUp calls inside one test do not reset it.
    double clockMs = 1000.0;
};

//==============================================================================
// Grid image cache
struct SignatureInput
{
    // Shown through SCOPED_TRACE, so a failure inside the shared loop says which input it belongs
    // to.
    const char* name;
    // Applies one change to a roll in the baseline state. Theme, lightness and strength entries
    // ignore the argument because they act on global objects.
    std::function<void (PianoRollEditor&)> change;
};

// Checks both halves of the cache's contract. An input that altered the picture but not the
// signature would leave an outdated image on screen, and an entry whose picture did not change
// would prove nothing about the input.
TEST_F (PianoRollGridTest, EveryInputOfTheGridChangesItsSignatureAndItsPicture)
{
    // A new entry must differ from the baseline set up in the loop below and be visible in a view
    // of beats 0 to 8. The start bar of 2.5, for example, shades beats 0 to 6 in 4/4, and the
    // triplet entry keeps the baseline division of -1 so that only the flag changes.
    const SignatureInput inputs[] = {
        { "horizontal zoom",
          [] (PianoRollEditor& r) { changeView (r, [&] (RollViewport& view) { view.setZoomX (5.0f); }); } },
        { "vertical zoom",
          [] (PianoRollEditor& r) { changeView (r, [&] (RollViewport& view) { view.setZoomY (8.0f); }); } },
        { "scroll beat",
          [] (PianoRollEditor& r) { changeView (r, [&] (RollViewport& view) { view.setScrollBeat (0.4f); }); } },
        { "scroll row",
          [] (PianoRollEditor& r) { changeView (r, [&] (RollViewport& view) { view.setScrollRow (51.5f); }); } },
        { "size", [] (PianoRollEditor& r) { r.setSize (900, 588); } },
        { "grid division", [] (PianoRollEditor& r) { r.getSnapping().setGridDivision (4, false, false); } },
        { "triplet", [] (PianoRollEditor& r) { r.getSnapping().setGridDivision (-1, true, false); } },
        { "dotted", [] (PianoRollEditor& r) { r.getSnapping().setGridDivision (3, false, true); } },
        { "time signature", [] (PianoRollEditor& r) { r.getSnapping().setTimeSignature (3, 4); } },
        { "theme", [] (PianoRollEditor&) { getThemeManager().setCurrentThemeIndex (1); } },
        { "lightness offset", [] (PianoRollEditor&) { getThemeManager().setLightnessOffset (-0.5f); } },
        { "grid opacity", [] (PianoRollEditor& r) { r.getPainters().getThemeLook().setGridOpacity (0.2f); } },
        { "equal divisions", [] (PianoRollEditor& r) { r.getKeyScale().setEdoGrid (19, 60.0); } },
        { "scale highlight",
          [] (PianoRollEditor& r)
          {
              r.getKeyScale().setKeyAndScale (true, 2, 0, false);
              r.repaint();
          } },
        { "flat background",
          [] (PianoRollEditor& r) { r.getPaintPass().getGrid().getCache().setFlatBackground (true); } },
        { "grid hidden", [] (PianoRollEditor& r) { r.getPaintPass().getGrid().getCache().setGridVisible (false); } },
        { "start bar", [] (PianoRollEditor& r) { r.getPlayback().setStartBar (2.5); } },
        { "beat strength", [] (PianoRollEditor&) { getAppSettings().setFloat ("gridBeatPct", 0.9f, false); } },
        { "sub strength", [] (PianoRollEditor&) { getAppSettings().setFloat ("gridSubPct0", 0.1f, false); } },
        { "groove",
          [] (PianoRollEditor& r)
          {
              // Two divisions per beat with full swing displace the off-beat lines, which makes
              // the groove visible in the picture as well as in the signature.
              GrooveSettings groove;
              groove.enabled = true;
              groove.divisionsPerBeat = 2;
              groove.swing = 1.0f;
              r.getContext().setGrooveSettings (groove);
          } },
    };

    for (const auto& input : inputs)
    {
        SCOPED_TRACE (input.name);
        // GoogleTest has already run SetUp once and will run TearDown once more at the end, so
        // tearing down first keeps the calls paired while giving every entry a fresh roll and
        // default settings.
        TearDown();
        SetUp();
        // The baseline is spelled out rather than left to defaults, so that an entry such as
        // opacity 0.2 against 0.65 is certain to be a change. Extending the table with a new kind
        // of input means adding its starting value here too.
        roll.setSize (1046, 588);
        roll.getViewMoves().setView (0.0f, 50.0f, 8.0f, 5.12f);
        roll.getSnapping().setGridDivision (-1, false, false);
        roll.getKeyScale().setEdoGrid (12, 60.0);
        roll.getKeyScale().setKeyAndScale (false, 0, 0, false);
        roll.repaint();
        roll.getSnapping().setTimeSignature (4, 4);
        roll.getContext().setGrooveSettings ({});
        roll.getPaintPass().getGrid().getCache().setGridVisible (true);
        roll.getPaintPass().getGrid().getCache().setFlatBackground (false);
        roll.getPlayback().setStartBar (1.0);
        roll.getPainters().getThemeLook().setGridOpacity (0.65f);
        getThemeManager().setLightnessOffset (0.8f); // lines that stand out from the rows

        // Signature and picture are both taken before the change and from the same state;
        // renderBody draws the body directly instead of going through the drawGrid step that uses
        // the cache.
        const auto before = roll.getPaintPass().getGrid().computeGridSignature();
        const auto beforeImage = renderBody();

        input.change (roll);

        EXPECT_NE (roll.getPaintPass().getGrid().computeGridSignature(), before);
        EXPECT_TRUE (imagesDiffer (renderBody(), beforeImage));
    }
}

TEST_F (PianoRollGridTest, PredictorTintFollowsThePrimarySelection)
{
    // Both notes exist before the first signature is taken, so the switch of the primary id from
    // pitch 60 to pitch 64 is the only difference between the two measurements.
    const int a = NoteEdits::addNoteAt (store, 60, 0.0, 1.0);
    const int b = NoteEdits::addNoteAt (store, 64, 2.0, 1.0);
    // Notes are added to the store, while the roll works from its own copy, so the copy has to be
    // synced before the selection can refer to them.
    roll.getWorkingCopy().syncNotesFromStore();
    roll.getKeyScale().setPredictorOn (true);
    roll.getSelection().setPrimaryId (a);
    const auto first = roll.getPaintPass().getGrid().computeGridSignature();
    const auto firstImage = renderBody();

    roll.getSelection().setPrimaryId (b);

    EXPECT_NE (roll.getPaintPass().getGrid().computeGridSignature(), first);
    EXPECT_TRUE (imagesDiffer (renderBody(), firstImage));
}

// Walks the cache through its whole timing rule. The first step at 1000 ms only notes the
// signature, the step at 1100 is 100 ms later and still draws live, and the step at 1160 passes
// the 150 ms limit and renders the image.
TEST_F (PianoRollGridTest, ImageIsRenderedOnlyAfterTheSignatureStaysStable)
{
    const auto live = paintGridStep();
    EXPECT_EQ (roll.getPaintPass().getGrid().getCache().getRenderCount(), 0);
    EXPECT_FALSE (roll.getPaintPass().getGrid().getCache().getImage().isValid());

    clockMs += 100.0; // not yet stable for 150 ms
    paintGridStep();
    EXPECT_EQ (roll.getPaintPass().getGrid().getCache().getRenderCount(), 0);

    clockMs += 60.0;
    const auto rendered = paintGridStep();
    EXPECT_EQ (roll.getPaintPass().getGrid().getCache().getRenderCount(), 1);
    // The stored signature must match the current one, since that equality is what lets later
    // steps reuse the image.
    EXPECT_EQ (roll.getPaintPass().getGrid().getCache().getImageSignature(),
               roll.getPaintPass().getGrid().computeGridSignature());
    // A tolerance of 2 per channel allows for rounding, because going through a semi-transparent
    // image blends in two stages where live drawing blends in one.
    EXPECT_FALSE (imagesDiffer (rendered, live, 2));

    // An unchanged signature blits the same image without rendering it again
    clockMs += 1000.0;
    const auto reused = paintGridStep();
    EXPECT_EQ (roll.getPaintPass().getGrid().getCache().getRenderCount(), 1);
    EXPECT_FALSE (imagesDiffer (reused, live, 2));

    // A continuous scroll draws live on every frame and renders once it has stopped
    for (int frame = 0; frame < 10; ++frame)
    {
        // Moves 0.05 beats, about 6 px at 125 px per beat, so the signature is new on each frame
        // and the 16 ms between frames never adds up to a stable period.
        changeView (roll, [&] (RollViewport& view) { view.setScrollBeat (view.getScrollBeat() + (0.05f)); });
        clockMs += 16.0;
        const auto frameImage = paintGridStep();
        EXPECT_EQ (roll.getPaintPass().getGrid().getCache().getRenderCount(), 1);
        // Guards against showing the old image during the scroll: a stale picture would be several
        // pixels out of place and exceed the tolerance.
        EXPECT_FALSE (imagesDiffer (frameImage, renderBody(), 2));
    }

    // Counted from the last scroll frame, 149 ms is still too early and the next millisecond is
    // enough, so the limit of 150 is inclusive.
    clockMs += 149.0;
    paintGridStep();
    EXPECT_EQ (roll.getPaintPass().getGrid().getCache().getRenderCount(), 1);
    clockMs += 1.0;
    paintGridStep();
    EXPECT_EQ (roll.getPaintPass().getGrid().getCache().getRenderCount(), 2);
}

TEST_F (PianoRollGridTest, ImageScaleFollowsTheDeviceWithinOneToFour)
{
    struct Case
    {
        float deviceScale, imageScale;
    };

    // Gets one image rendered at scale 1 before the loop. With the signature already stable, an
    // extra render in the loop can come only from the changed scale.
    paintGridStep();
    clockMs += 200.0;
    paintGridStep();
    ASSERT_EQ (roll.getPaintPass().getGrid().getCache().getRenderCount(), 1);

    // Covers a scale inside the range and one beyond either end: 2 is kept, 5 is limited to 4 and
    // 0.5 is raised to 1.
    for (const auto c : { Case { 2.0f, 2.0f }, Case { 5.0f, 4.0f }, Case { 0.5f, 1.0f } })
    {
        SCOPED_TRACE (c.deviceScale);
        const auto before = roll.getPaintPass().getGrid().getCache().getRenderCount();
        paintGridStep (c.deviceScale); // a new scale alone re-renders on the same paint
        EXPECT_EQ (roll.getPaintPass().getGrid().getCache().getRenderCount(), before + 1);
        EXPECT_FLOAT_EQ (roll.getPaintPass().getGrid().getCache().getImageScale(), c.imageScale);
        // At device scale 5 the image is 4184 px wide, and at 0.5 it stays at 1046 px although the
        // target is only 523 px wide.
        EXPECT_EQ (roll.getPaintPass().getGrid().getCache().getImage().getWidth(),
                   (int) std::ceil (roll.getWidth() * c.imageScale));
    }
}

TEST_F (PianoRollGridTest, ACachedFrameIsTheImageBlendedWholeInEveryTargetFormat)
{
    // The opaque block of the image is copied and the rest blended around it: the frame is the one a blend of
    // the whole image gives, pixel for pixel, over a target that already holds something
    struct Case
    {
        float scale;
        juce::Image::PixelFormat format;
    };

    for (const auto c :
         { Case { 1.0f, juce::Image::ARGB }, Case { 1.0f, juce::Image::RGB }, Case { 2.0f, juce::Image::ARGB },
           Case { 2.0f, juce::Image::RGB }, Case { 1.5f, juce::Image::RGB } })
    {
        SCOPED_TRACE (juce::String (c.scale) + (c.format == juce::Image::RGB ? " RGB" : " ARGB"));
        const int w = (int) std::ceil ((float) roll.getWidth() * c.scale);
        const int h = (int) std::ceil ((float) roll.getHeight() * c.scale);

        // Starts from a solid green instead of a cleared image, so a translucent part that was
        // copied rather than blended, or blended twice, gives a different colour. Both pictures
        // compared below are made by this helper and differ only in the paint function.
        const auto frame = [&] (const std::function<void (juce::Graphics&)>& paint)
        {
            juce::Image image (c.format, w, h, true);
            juce::Graphics g (image);
            g.fillAll (juce::Colour (0xff20a040));
            g.addTransform (juce::AffineTransform::scale (c.scale));
            paint (g);
            return image;
        };

        const auto step = [&]
        { return frame ([this] (juce::Graphics& g) { roll.getPaintPass().getGrid().drawGrid (g); }); };
        // The first step registers the signature, the second runs 200 ms later and has an image at
        // this scale, and the third draws from that image alone. Only the third is compared, so no
        // live drawing gets into the result.
        step();
        clockMs += 200.0;
        step(); // renders the image at this scale
        const auto cached = step();
        const auto& image = roll.getPaintPass().getGrid().getCache().getImage();
        ASSERT_TRUE (image.isValid());
        // Read from the cache instead of taken from the case, because the image scale is limited
        // to 1 to 4 and need not equal the device scale.
        const float imageScale = roll.getPaintPass().getGrid().getCache().getImageScale();

        const auto whole = frame (
            [&] (juce::Graphics& g)
            {
                // drawImageTransformed applies the context's current opacity, so it is fixed at
                // full strength for the reference picture.
                g.setOpacity (1.0f);
                // Shrinks the image back to roll units, which the context then enlarges by the
                // device scale. At scale 2 that is 1/2 times 2, so image pixels land one to one on
                // target pixels.
                g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / imageScale));
            });

        EXPECT_FALSE (imagesDiffer (cached, whole, 0));
    }
}

TEST_F (PianoRollGridTest, SoftwareRendererNeverCachesTheGrid)
{
    getAppSettings().setBool ("useSoftwareRenderer", true, false);

    for (int frame = 0; frame < 3; ++frame)
    {
        // Steps of 500 ms are far beyond the 150 ms that would normally trigger a render, so a
        // count of zero shows the setting at work and not a lack of time. The comparison has no
        // tolerance because both pictures are drawn live.
        clockMs += 500.0;
        EXPECT_FALSE (imagesDiffer (paintGridStep(), renderBody()));
    }

    EXPECT_EQ (roll.getPaintPass().getGrid().getCache().getRenderCount(), 0);
    EXPECT_FALSE (roll.getPaintPass().getGrid().getCache().getImage().isValid());
}

TEST_F (PianoRollGridTest, EqualDivisionBandsAlternateAndMarkTheRoot)
{
    roll.getViewMoves().setView (0.0f, 127.0f - 66.0f, 8.0f, 5.12f); // pitches 66 down to 41, 20 px rows
    // Hides the grid lines, so a sampled pixel shows the shade of its band and not a line that
    // happens to cross it.
    roll.getPaintPass().getGrid().getCache().setGridVisible (false);
    roll.getKeyScale().setEdoGrid (19, 60.0);
    roll.getKeyScale().setKeyAndScale (true, 0, 0, false);
    roll.repaint(); // the root C falls on step 0 (pitch 60)
    // With 19 equal divisions a band spans 12 / 19, about 0.63 semitones, so bands do not line up
    // with the 20 px semitone rows.
    const double step = 12.0 / 19.0;
    const auto image = renderBody();

    // Returns the colour of band i, counted from the root at pitch 60 and going negative below it.
    // Band 4 lies at pitch 62.53 and band -19 at exactly 48. The sample column x = 600 is well to
    // the right of the keys.
    auto bandPixel = [&] (int i)
    {
        const double q = 60.0 + i * step;
        return image.getPixelAt (600,
                                 (int) (roll.getViewport().pitchToY (q) + roll.getViewport().getRowHeight() / 2.0f));
    };

    EXPECT_NE (bandPixel (0), bandPixel (2)); // the root carries the accent
    EXPECT_EQ (bandPixel (0), bandPixel (-19)); // one octave down is a root again
    EXPECT_EQ (bandPixel (2), bandPixel (4)); // even steps share a shade
    // Because 19 is odd, counting straight through the octaves would make band -1 odd. Wrapped
    // into its octave it is -1 + 19 = 18, hence even like band 4.
    EXPECT_EQ (bandPixel (-1), bandPixel (4)); // step 18: parity counts within the octave
    EXPECT_NE (bandPixel (1), bandPixel (2)); // odd and even steps differ
    EXPECT_EQ (bandPixel (1), bandPixel (3));
}

TEST_F (PianoRollGridTest, PreStartShadeCoversTheBarsBeforeTheStartBar)
{
    // The wider view puts both sides of the start in sight. Bar 2.5 begins (2.5 - 1) * 4 = 6 beats
    // in, at 31.25 px per beat, so beats 5.5 and 6.5 lie about 16 px either side of the shade's
    // edge.
    roll.getViewMoves().setView (0.0f, 50.0f, 2.0f, 5.12f); // 32 beats across 1000 px
    roll.getPaintPass().getGrid().getCache().setGridVisible (false);
    const float y = roll.getViewport().getNoteArea().getCentreY();
    // Taken before the start bar moves, and compared at identical pixels, so the row shading
    // underneath cancels out.
    const auto plain = renderBody();

    roll.getPlayback().setStartBar (2.5); // 6 beats in 4/4
    const auto shaded = renderBody();

    EXPECT_NE (shaded.getPixelAt ((int) roll.getViewport().beatToX (5.5), (int) y),
               plain.getPixelAt ((int) roll.getViewport().beatToX (5.5), (int) y));
    EXPECT_EQ (shaded.getPixelAt ((int) roll.getViewport().beatToX (6.5), (int) y),
               plain.getPixelAt ((int) roll.getViewport().beatToX (6.5), (int) y));
}

TEST_F (PianoRollGridTest, BrokenViewDrawsNothingAndDoesNotCrash)
{
    // NaN fails every ordered comparison, so it can pass through simple range checks and reach the
    // loops that place lines and bands. The 19-step grid brings the equal-division bands into play
    // as well, and the picture must stay entirely transparent.
    changeView (roll, [&] (RollViewport& view) { view.setScrollBeat (std::numeric_limits<float>::quiet_NaN()); });
    roll.getKeyScale().setEdoGrid (19, 60.0);
    const auto image = renderBody();
    EXPECT_FALSE (imagesDiffer (image, juce::Image (juce::Image::ARGB, image.getWidth(), image.getHeight(), true)));
}

//==============================================================================
// Zoom at a point
TEST_F (PianoRollGridTest, HorizontalZoomKeepsTheBeatUnderThePointer)
{
    struct Case
    {
        // startZoom and startScroll set the view before the zoom, x and factor are the arguments
        // of the call.
        float x, factor, startZoom, startScroll, expectedZoom;
        // False where the scroll limits take priority over holding the beat in place.
        bool beatKept;
    };

    // In the first case x = 546 is the middle of the view, which shows 32 beats from beat 4, so
    // beat 20 lies under it. At zoom 4 only 16 beats fit, and the scroll has to become 20 - 8 = 12
    // for beat 20 to stay there.
    const Case cases[] = {
        { 546.0f, 2.0f, 2.0f, 4.0f, 4.0f, true },      { 1046.0f, 1.5f, 2.0f, 4.0f, 3.0f, true }, // the right edge
        { 46.0f, 2.0f, 2.0f, 10.0f, 4.0f, true }, // the left edge
        { 300.0f, 1000.0f, 2.0f, 4.0f, 128.0f, true }, // zoom capped at max (timeline, 128)
        { 300.0f, 0.01f, 2.0f, 4.0f, 1.0f, false }, // zoom 1 shows everything: scroll clamps
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.x);
        changeView (roll, [&] (RollViewport& view) { view.setZoomX (c.startZoom); });
        changeView (roll, [&] (RollViewport& view) { view.setScrollBeat (c.startScroll); });
        const double beatBefore = roll.getViewport().xToBeat (c.x);

        zoomHorizontalAt (roll.getViewport(), roll.getWidth(), roll.getSongLength().getSongLengthBeats(), c.x,
                          c.factor);

        EXPECT_NEAR (roll.getViewport().getZoomX(), c.expectedZoom, 1.0e-4);

        // In the last case zoom 1 shows all 64 beats, so the beat cannot be held exactly. What is
        // checked is the lower limit instead: the scroll may go at most a quarter of the visible
        // span before beat 0, here -64 / 1 / 4 = -16.
        if (c.beatKept)
            EXPECT_NEAR (roll.getViewport().xToBeat (c.x), beatBefore, 1.0e-3);
        else
            EXPECT_GE (roll.getViewport().getScrollBeat(),
                       -(float) roll.getViewport().getTimelineBeats() / roll.getViewport().getZoomX() / 4.0f - 1.0e-4f);
    }
}

TEST_F (PianoRollGridTest, VerticalZoomKeepsThePitchUnderThePointer)
{
    struct Case
    {
        float y, factor, startZoom, expectedZoom;
    };

    // At y = 300 the pointer is 212 px below the top of the notes, or 10.6 rows of 20 px, which is
    // row 60.6. Doubling the zoom gives 40 px rows, 5.3 of them above the pointer, so the scroll
    // row moves from 50 to 55.3.
    const Case cases[] = {
        { 300.0f, 2.0f, 5.12f, 10.24f },
        { 88.0f, 1.5f, 5.12f, 7.68f }, // the top edge
        { 500.0f, 10.0f, 5.12f, 42.0f }, // 51.2 is capped at 42
        { 300.0f, 0.5f, 5.12f, 2.56f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.y);
        changeView (roll, [&] (RollViewport& view) { view.setZoomY (c.startZoom); });
        changeView (roll, [&] (RollViewport& view) { view.setScrollRow (50.0f); });
        const double pitchBefore = roll.getViewport().yToPitch (c.y);

        zoomVerticalAt (roll.getViewport(), roll.getHeight(), c.y, c.factor);

        EXPECT_NEAR (roll.getViewport().getZoomY(), c.expectedZoom, 1.0e-4);
        EXPECT_NEAR (roll.getViewport().yToPitch (c.y), pitchBefore, 1.0e-3);
    }

    // Zooming far out clamps the zoom at 0.5 and the top row into its band
    zoomVerticalAt (roll.getViewport(), roll.getHeight(), 300.0f, 0.0001f);
    // At zoom 0.5 the area has room for 256 rows while only 128 exist, so the pitch under the
    // pointer cannot be held. Clamping the scroll row once more must leave it unchanged, which
    // shows it already lies in its permitted range.
    EXPECT_FLOAT_EQ (roll.getViewport().getZoomY(), 0.5f);
    EXPECT_FLOAT_EQ (roll.getViewport().getScrollRow(),
                     roll.getViewport().clampVerticalScroll (roll.getViewport().getScrollRow()));
}

//==============================================================================
// Settings sliders
TEST_F (PianoRollGridTest, SpeedSlidersMapPositionsToValues)
{
    EXPECT_FLOAT_EQ (RollSettingsSliders::speedSliderValue (1, 0.51f), 1.0f); // centred
    EXPECT_FLOAT_EQ (RollSettingsSliders::speedSliderValue (1, 1.0f), 4.0f);
    EXPECT_FLOAT_EQ (RollSettingsSliders::speedSliderValue (2, 0.0f), 0.25f);
    EXPECT_FLOAT_EQ (RollSettingsSliders::speedSliderValue (0, 0.25f), 2.0f);
    EXPECT_FLOAT_EQ (RollSettingsSliders::speedSliderValue (3, 0.75f), 1.5f);

    // Converts position to value and back for all four kinds. Positions close to the middle are
    // left out, since values are centred there and need not return to the exact position they came
    // from.
    for (const int kind : { 0, 1, 2, 3 })
        for (const float p : { 0.1f, 0.3f, 0.8f, 1.0f })
            EXPECT_NEAR (
                RollSettingsSliders::speedSliderPosition (kind, RollSettingsSliders::speedSliderValue (kind, p)), p,
                1.0e-4);

    RollSettingsSliders::setSpeedSlider (1, 1.0f, nullptr);
    EXPECT_FLOAT_EQ (getAppSettings().getFloat ("mouseWheelSpeed"), 4.0f);
}

TEST_F (PianoRollGridTest, GridAppearanceSlidersWriteTheirSettings)
{
    auto& settings = getAppSettings();

    // The finer levels follow level 0 with their ratios; from a stored 0 with the default ratios
    settings.setFloat ("gridSubPct0", 0.0f, false);
    RollSettingsSliders::setGridAppearanceSlider (1, 0.5f);
    EXPECT_FLOAT_EQ (settings.getFloat ("gridSubPct0"), 0.5f);
    EXPECT_NEAR (settings.getFloat ("gridSubPct1"), 0.5f * 0.9454545f, 1.0e-5);
    EXPECT_NEAR (settings.getFloat ("gridSubPct4"), 0.5f * 0.4363636f, 1.0e-5);

    // Now level 0 holds 0.5 and level 1 about 0.4727, so the ratio comes from the stored values.
    // Raising level 0 to 1.0 has to carry level 1 along to 0.9454545.
    RollSettingsSliders::setGridAppearanceSlider (1, 1.0f);
    EXPECT_NEAR (settings.getFloat ("gridSubPct1"), 0.9454545f, 1.0e-4);

    // Indices 9 and 13 reach the first and last of the five appear settings. Between them the two
    // calls pin both ends of the range, 10 at position 0 and 4000 at position 1.
    RollSettingsSliders::setGridAppearanceSlider (9, 0.0f);
    EXPECT_FLOAT_EQ (settings.getFloat ("gridAppear0"), 10.0f);
    RollSettingsSliders::setGridAppearanceSlider (13, 1.0f);
    EXPECT_FLOAT_EQ (settings.getFloat ("gridAppear4"), 4000.0f);
    EXPECT_NEAR (RollSettingsSliders::gridAppearanceSliderPosition (13), 1.0f, 1.0e-4);

    RollSettingsSliders::setGridAppearanceSlider (3, 0.51f); // within 0.03 of 1
    EXPECT_FLOAT_EQ (settings.getFloat ("gridDetail"), 1.0f);
    RollSettingsSliders::setGridAppearanceSlider (3, 1.0f);
    EXPECT_FLOAT_EQ (settings.getFloat ("gridDetail"), 2.0f);
    EXPECT_NEAR (RollSettingsSliders::gridAppearanceSliderPosition (3), 1.0f, 1.0e-4);
}

// A slider entry holds a value and a dragged flag, and a commit stores only entries whose flag is
// set, under the current theme's name. Without that rule, committing one drag would also write
// sliders the user had not touched.
TEST_F (PianoRollGridTest, DesignCommitWritesOnlyTheDraggedSlidersUnderTheTheme)
{
    auto& settings = getAppSettings();
    const auto theme = getCurrentThemeName();
    // Remembered instead of hard-coded, so the check holds whatever shadow distance the theme
    // starts with.
    const float shadowBefore = settings.look().getThemeShadowDist (theme);

    roll.getPanels().getDesignSliders().set (RollDesignSliders::notesDepth, { 1.4f, true });
    roll.getPanels().getDesignSliders().set (RollDesignSliders::curveRoundEnds, { 5.0f, true }); // beyond its range
    roll.getPanels().getDesignSliders().set (RollDesignSliders::shadowDistance, { 2.5f, false }); // moved by no drag

    roll.getPanels().getDesignSliders().commitDesignSliders();

    // 1.4 is stored as it is, 5.0 is limited to 2.0, and the shadow keeps its old value. The flags
    // are cleared afterwards, so the next commit starts with no pending drags from this one.
    EXPECT_FLOAT_EQ (settings.look().getThemeShadingDepth (theme), 1.4f);
    EXPECT_FLOAT_EQ (settings.look().getThemeBendRound (theme), 2.0f);
    EXPECT_FLOAT_EQ (settings.look().getThemeShadowDist (theme), shadowBefore);
    EXPECT_FALSE (roll.getPanels().getDesignSliders().get (RollDesignSliders::notesDepth).dragged);
    EXPECT_FALSE (roll.getPanels().getDesignSliders().get (RollDesignSliders::curveRoundEnds).dragged);
}

//==============================================================================
// Wheel and pinch
TEST_F (PianoRollGridTest, WheelScrollsAndZoomsByItsModifiers)
{
    roll.getViewMoves().setView (8.0f, 50.0f, 4.0f, 5.12f); // 16 visible beats, 25 visible rows

    struct Case
    {
        const char* name;
        float dx, dy;
        juce::ModifierKeys mods;
        bool smooth;
        // A negative expectedScroll or expectedRow means the scroll is not compared directly; the
        // beat or pitch under the pointer must then stay where it was.
        float expectedScroll, expectedRow, expectedZoomX, expectedZoomY;
    };

    const float rows = 128.0f / 5.12f;
    // Works out to 4 * (3 + 1) * 0.2 = 3.2, so a delta of 0.2 acts like 3.2 and the trackpad case
    // moves by 0.1 * 25 * 3.2 = 8 rows, from 50 to 42.
    const float trackpad = 4.0f * (15.0f * 0.2f + 1.0f) * 0.2f; // progressive curve at speed 4

    // Plain wheel cases scroll by a share of what is visible: down by 0.1 * 25 * 0.5 = 1.25 rows
    // to 51.25, sideways by 16 * 0.06 * 0.5 = 0.48 beats to 7.52. Zooming is exponential, so equal
    // and opposite deltas cancel out. The tiny deltas would shift the row by 0.00125 if they were
    // not ignored, which is more than the tolerance of 1.0e-4.
    const Case cases[] = {
        { "wheel down", 0.0f, -0.5f, {}, false, 8.0f, 50.0f + 0.1f * rows * 0.5f, 4.0f, 5.12f },
        { "wheel sideways", 0.5f, 0.0f, {}, false, 8.0f - 16.0f * 0.06f * 0.5f, 50.0f, 4.0f, 5.12f },
        { "trackpad up", 0.0f, 0.2f, {}, true, 8.0f, 50.0f - 0.1f * rows * trackpad, 4.0f, 5.12f },
        { "shift scrolls time", 0.0f, 0.5f, juce::ModifierKeys::shiftModifier, false, 8.0f - 16.0f * 0.08f * 0.5f,
          50.0f, 4.0f, 5.12f },
        { "ctrl zooms time", 0.0f, 0.5f, juce::ModifierKeys::ctrlModifier, false, -1.0f, 50.0f,
          4.0f * std::exp (0.3f * 0.5f), 5.12f },
        { "alt zooms rows", 0.0f, 0.5f, juce::ModifierKeys::altModifier, false, 8.0f, -1.0f, 4.0f,
          5.12f * std::exp (0.3f * 0.5f) },
        { "tiny deltas", 0.0005f, 0.0005f, {}, false, 8.0f, 50.0f, 4.0f, 5.12f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Restores the view for each case, because scrolls and zooms would otherwise add up from
        // one case to the next.
        roll.getViewMoves().setView (8.0f, 50.0f, 4.0f, 5.12f);
        const double beatUnder = roll.getViewport().xToBeat (500.0f);
        const double pitchUnder = roll.getViewport().yToPitch (300.0f);

        wheel (500.0f, 300.0f, c.dx, c.dy, c.mods, c.smooth);

        EXPECT_NEAR (roll.getViewport().getZoomX(), c.expectedZoomX, 1.0e-4);
        EXPECT_NEAR (roll.getViewport().getZoomY(), c.expectedZoomY, 1.0e-4);

        if (c.expectedScroll >= 0.0f)
            EXPECT_NEAR (roll.getViewport().getScrollBeat(), c.expectedScroll, 1.0e-4);
        else
            EXPECT_NEAR (roll.getViewport().xToBeat (500.0f), beatUnder, 1.0e-3);

        if (c.expectedRow >= 0.0f)
            EXPECT_NEAR (roll.getViewport().getScrollRow(), c.expectedRow, 1.0e-4);
        else
            EXPECT_NEAR (roll.getViewport().yToPitch (300.0f), pitchUnder, 1.0e-3);
    }
}

TEST_F (PianoRollGridTest, MomentumAfterAZoomIsIgnoredUntilAPlainScroll)
{
    roll.getViewMoves().setView (8.0f, 50.0f, 4.0f, 5.12f);
    // A zoom made with a smooth, non-inertial event starts the zoom gesture that the following
    // momentum belongs to.
    wheel (500.0f, 300.0f, 0.0f, 0.3f, juce::ModifierKeys::ctrlModifier, true);
    const float zoom = roll.getViewport().getZoomX();
    const float scroll = roll.getViewport().getScrollBeat();

    // Momentum is sent once with ctrl still held and once after its release. The second would
    // count as a plain scroll by its modifiers alone, and the view would drift as soon as the key
    // was let go.
    wheel (500.0f, 300.0f, 0.0f, 0.3f, juce::ModifierKeys::ctrlModifier, true, true);
    wheel (500.0f, 300.0f, 0.0f, 0.3f, {}, true, true);
    EXPECT_FLOAT_EQ (roll.getViewport().getZoomX(), zoom);
    EXPECT_FLOAT_EQ (roll.getViewport().getScrollBeat(), scroll);
    EXPECT_FLOAT_EQ (roll.getViewport().getScrollRow(), 50.0f);

    // A plain event from the fingers themselves, not inertial, ends the gesture and scrolls again.
    wheel (500.0f, 300.0f, 0.0f, 0.1f, {}, true, false);
    EXPECT_FALSE (roll.getWheel().isZoomGestureActive());
    EXPECT_NE (roll.getViewport().getScrollRow(), 50.0f);
}

TEST_F (PianoRollGridTest, ScrollingPastTheEndGivesAQuarterOfTheOvershoot)
{
    roll.getViewMoves().setView (48.0f, 50.0f, 4.0f, 5.12f); // the end: 64 - 16
    ASSERT_FLOAT_EQ (roll.getViewport().getScrollBeat(), 48.0f);

    // The full step is 16 visible beats * 0.08 = 1.28 beats towards the end. As the view already
    // stands at its limit, all of it is overshoot, and a quarter of it, 0.32, brings the scroll to
    // 48.32.
    wheel (500.0f, 300.0f, 0.0f, -1.0f, juce::ModifierKeys::shiftModifier);
    EXPECT_NEAR (roll.getViewport().getScrollBeat(), 48.0f + 0.25f * 16.0f * 0.08f, 1.0e-4);
}

TEST_F (PianoRollGridTest, WheelLeavesTheViewAloneWhileAPanelIsOpen)
{
    roll.getViewMoves().setView (8.0f, 50.0f, 4.0f, 5.12f);
    roll.getPanels().getOpenPanels().open (roll.getPanels().getPreferences().getPanelComponent());
    // Both deltas are well above the ignored range, so the unchanged scroll is due to the open
    // panel.
    wheel (500.0f, 300.0f, 0.3f, 0.5f);
    EXPECT_FLOAT_EQ (roll.getViewport().getScrollBeat(), 8.0f);
    EXPECT_FLOAT_EQ (roll.getViewport().getScrollRow(), 50.0f);
}

TEST_F (PianoRollGridTest, PinchZoomsBothAxesAroundThePointer)
{
    roll.getViewMoves().setView (8.0f, 50.0f, 4.0f, 5.12f);
    const double beat = roll.getViewport().xToBeat (600.0f);
    const double pitch = roll.getViewport().yToPitch (250.0f);

    // The factor applies to both zooms: 4 * 1.25 = 5 and 5.12 * 1.25 = 6.4. The later pinches
    // build on these values, as the view is not reset in between.
    static_cast<juce::Component&> (roll).mouseMagnify (eventAt (600.0f, 250.0f), 1.25f);

    EXPECT_NEAR (roll.getViewport().getZoomX(), 5.0f, 1.0e-4);
    EXPECT_NEAR (roll.getViewport().getZoomY(), 6.4f, 1.0e-4);
    EXPECT_NEAR (roll.getViewport().xToBeat (600.0f), beat, 1.0e-3);
    EXPECT_NEAR (roll.getViewport().yToPitch (250.0f), pitch, 1.0e-3);

    // With the Stamp tool a pinch over the keys zooms the rows only
    roll.getToolState().currentTool = RollTool::stamp;
    // x = 20 lies within the 46 px of keys. The rows go from 6.4 to 8 while the time zoom stays at
    // 5.
    static_cast<juce::Component&> (roll).mouseMagnify (eventAt (20.0f, 250.0f), 1.25f);
    EXPECT_NEAR (roll.getViewport().getZoomX(), 5.0f, 1.0e-4);
    EXPECT_NEAR (roll.getViewport().getZoomY(), 8.0f, 1.0e-4);

    // On the key strip's resize band a pinch zooms both axes again
    const float band = (float) roll.getViewport().getKeyWidth() - 3.0f;
    static_cast<juce::Component&> (roll).mouseMagnify (eventAt (band, 250.0f), 1.25f);
    EXPECT_NEAR (roll.getViewport().getZoomX(), 6.25f, 1.0e-4);
    EXPECT_NEAR (roll.getViewport().getZoomY(), 10.0f, 1.0e-4);
}

//==============================================================================
// Drag-out button and segment bar
TEST_F (PianoRollGridTest, DragOutButtonShowsItsStateAndHidesWithThePerformTool)
{
    // Painting the overlay layer also updates the button's bounds, so the bounds checked in this
    // test are valid only after a call to this helper.
    auto paintButton = [this]
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        paintRollLayer (roll, "drawImageOverlayPanel", g);
        const auto r = roll.getPainters().getDragOutButton().getBounds();
        // A pixel inside the fill, clear of the icon
        return image.getPixelAt ((int) (r.getX() + r.getWidth() * 0.15f), (int) (r.getY() + r.getHeight() * 0.2f));
    };

    const int id = NoteEdits::addNoteAt (store, 60, 0.0, 1.0);
    // A ghosted note does not count as exportable content, so the button is laid out at its usual
    // 24 px but drawn in its inactive state.
    NoteEdits::setNoteGhosted (store, id, true);
    roll.getWorkingCopy().syncNotesFromStore();
    const auto inactive = paintButton();
    EXPECT_FALSE (roll.getPainters().getDragOutButton().getBounds().isEmpty());
    EXPECT_FLOAT_EQ (roll.getPainters().getDragOutButton().getBounds().getWidth(), 24.0f);
    EXPECT_FALSE (roll.getPanels().getMidiExport().hasExportableContent());

    // One note that is not ghosted is enough to make the button active, even with the ghosted one
    // still there.
    NoteEdits::addNoteAt (store, 62, 1.0, 1.0);
    roll.getWorkingCopy().syncNotesFromStore();
    const auto active = paintButton();
    EXPECT_NE (active, inactive);

    roll.getPainters().getDragOutButton().setPressed (true);
    const auto pressed = paintButton();
    EXPECT_LT (pressed.getBrightness(), active.getBrightness());

    // The tool change alone does not move the button; the following paint empties its bounds. The
    // colour that paint returns is of no interest here.
    roll.getToolState().currentTool = RollTool::perform;
    paintButton();
    EXPECT_TRUE (roll.getPainters().getDragOutButton().getBounds().isEmpty());
}

TEST_F (PianoRollGridTest, SegmentButtonBarIsNeverHit)
{
    // Plants two non-empty rectangles so that the check can tell cleared ones from ones that were
    // empty all along. After painting the whole component tree both must be empty, and since an
    // empty rectangle contains no point, a click cannot land on a segment.
    roll.getPainters().getSegmentButtonRects()[0] = { 10.0f, 10.0f, 20.0f, 20.0f };
    roll.getPainters().getSegmentButtonRects()[1] = { 40.0f, 10.0f, 20.0f, 20.0f };
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    juce::Graphics g (image);
    testsupport::paintTree (roll, g);
    EXPECT_TRUE (roll.getPainters().getSegmentButtonRects()[0].isEmpty());
    EXPECT_TRUE (roll.getPainters().getSegmentButtonRects()[1].isEmpty());
}
} // namespace
