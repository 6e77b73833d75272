/*
 * Checks what drawPerformOverlay leaves in an image and which hit rectangles it returns. The
 * drawing tests take a view from viewOf, change a few fields and hand it to paint, which renders
 * into a cleared image and fills a PerformOverlayHits. The assertions then read pixels at places
 * that follow from the view's beat and pitch mappings, or compare the hit rectangles with the note
 * area. One test draws nothing and checks the text from performPointerText alone.
 */
#include "ui/roll/panels/PerformOverlay.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
/** Rows of 10 px from note 127 at the top, 20 px a beat, over a 600 x 400 note area at (40, 30). */
PerformOverlayView viewOf (const std::vector<PerformStrokeSample>* stroke)
{
    // The view holds a pointer to the stroke, so the caller's vector has to outlive every paint
    // that uses the view.
    PerformOverlayView view;
    view.performTool = true;
    view.stroke = stroke;
    view.noteArea = { 40, 30, 600, 400 };
    view.componentWidth = 640;
    view.rowHeight = 10.0f;
    view.xOfBeat = [] (double beat) { return 40.0f + (float) beat * 20.0f; };
    view.yOfPitch = [] (double pitch)
    {
        // Row middle and offset within the row add up to one straight line: pitch 110 lies at 30 +
        // 170 + 5 = 205, pitch 72.4 at 30 + 550 + 5 - 4 = 581, below the note area's bottom edge
        // at 430.
        const double row = std::round (pitch);
        return 30.0f + (float) (127.0 - row) * 10.0f + 5.0f - (float) (pitch - row) * 10.0f;
    };
    // floor keeps a y above the area out of row 127: y 25 gives -0.5, floored to -1, so note 128,
    // where a plain cast would give 127.
    view.noteAtY = [] (float y) { return 127 - (int) std::floor ((y - 30.0f) / 10.0f); };
    view.noteName = [] (int note) { return "N" + juce::String (note); };
    return view;
}

juce::Image paint (const PerformOverlayView& view, PerformOverlayHits& hits)
{
    // The image starts fully transparent, so an alpha of 0 in a test means that nothing was drawn
    // there.
    juce::Image image (juce::Image::ARGB, 640, 440, true);
    juce::Graphics g (image);
    hits = drawPerformOverlay (g, view);
    return image;
}

bool reddish (juce::Colour c)
{
    return c.getAlpha() > 0 && c.getRed() > c.getGreen() + 40 && c.getRed() > c.getBlue() + 40;
}
} // namespace

TEST (PerformOverlay, ThePointerReadoutNamesTheRowAndItsCents)
{
    const juce::String cent (juce::CharPointer_UTF8 ("\xc2\xa2"));
    struct Case
    {
        float pointerY;
        const char* expected;
    };

    // Row middle at y 100, rows 10 px high
    for (const auto& c : { Case { 98.0f, "A4 +20" }, Case { 100.0f, "A4" }, Case { 101.5f, "A4 -15" },
                           Case { 99.97f, "A4" }, Case { 99.9f, "A4 +1" } })
    {
        // The offset is (100 - pointerY) / 10 of a semitone: 98 gives +20 cents and 101.5 gives
        // -15. At 99.97 it is 0.3 cents, which rounds to zero, and then the number and the cent
        // sign are both left out.
        const auto text = performPointerText ("A4", 100.0f, c.pointerY, 10.0f);
        const juce::String expected (c.expected);
        EXPECT_EQ (text, expected == "A4" ? expected : expected + cent) << c.pointerY;
    }
}

TEST (PerformOverlay, AnotherToolDrawsNothingAndStoresNoHitAreas)
{
    auto view = viewOf (nullptr);
    view.performTool = false;
    // With the settings flagged open, an empty card can only come from the other tool being
    // chosen.
    view.settingsOpen = true;
    PerformOverlayHits hits;
    const auto image = paint (view, hits);

    EXPECT_TRUE (hits.button.isEmpty());
    EXPECT_TRUE (hits.card.isEmpty());

    for (int y = 0; y < image.getHeight(); y += 7)
        for (int x = 0; x < image.getWidth(); x += 7)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << "," << y;
}

TEST (PerformOverlay, TheStrokeIsARedPathOverABandAndASingleSampleDrawsNeither)
{
    const std::vector<PerformStrokeSample> stroke { { 2.0, 110.0, 0 }, { 4.0, 110.0, 0 }, { 6.0, 110.0, 0 } };
    auto view = viewOf (&stroke);
    PerformOverlayHits hits;
    auto image = paint (view, hits);

    // The samples lie at x 80, 120 and 160. So 140 is between two of them, 100 is inside the band
    // and 200 is past its end.
    const int y = juce::roundToInt (view.yOfPitch (110.0));
    EXPECT_TRUE (reddish (image.getPixelAt (140, y))) << "the path through the samples";
    EXPECT_TRUE (reddish (image.getPixelAt (100, y + 3))) << "the band under it";
    EXPECT_EQ (image.getPixelAt (200, y + 3).getAlpha(), 0) << "the band ends at the last sample when not recording";

    const std::vector<PerformStrokeSample> single { { 2.0, 110.0, 0 } };
    view.stroke = &single;
    image = paint (view, hits);
    EXPECT_EQ (image.getPixelAt (100, y).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (100, y + 3).getAlpha(), 0);
}

TEST (PerformOverlay, ThePillTheButtonAndTheCardSitWhereTheyBelong)
{
    auto view = viewOf (nullptr);
    PerformOverlayHits hits;
    paint (view, hits);

    EXPECT_EQ (hits.button.getY(), 36) << "6 px below the top of the note area";
    EXPECT_EQ (hits.button.getWidth(), 22);
    EXPECT_EQ (hits.button.getHeight(), 22);
    EXPECT_GT (hits.button.getX(), view.noteArea.getCentreX()) << "right of the centred pill";
    EXPECT_TRUE (hits.card.isEmpty()) << "the card is shut";

    view.settingsOpen = true;
    view.simplifyMode = 1;
    auto image = paint (view, hits);
    EXPECT_EQ (hits.card.getY(), hits.button.getBottom() + 6);
    EXPECT_EQ (hits.card.getWidth(), 300);
    EXPECT_EQ (hits.card.getHeight(), 162);
    EXPECT_GE (hits.card.getX(), view.noteArea.getX() + 4);
    EXPECT_LE (hits.card.getRight(), 640);
    // 272 does not divide by three, so the sum shows that the segments share out the remainder and
    // fill the full width.
    EXPECT_EQ (hits.modes[0].getWidth() + hits.modes[1].getWidth() + hits.modes[2].getWidth(), 272);
    EXPECT_EQ (hits.modes[1].getX(), hits.modes[0].getRight());
    EXPECT_EQ (hits.lfo.getWidth(), 272);
    EXPECT_TRUE (hits.card.contains (hits.detail));
    EXPECT_TRUE (hits.card.contains (hits.expressionDetail));
    EXPECT_GE (hits.expressionDetail.getY(), hits.detail.getBottom())
        << "the expression slider lies below the pitch slider";
    EXPECT_GE (hits.lfo.getY(), hits.expressionDetail.getBottom());

    // The chosen reduction is lit in the accent, the others are dark
    const auto chosen = image.getPixelAt (hits.modes[1].getX() + 4, hits.modes[1].getCentreY());
    const auto other = image.getPixelAt (hits.modes[2].getX() + 4, hits.modes[2].getCentreY());
    EXPECT_GT (chosen.getBlue(), other.getBlue() + 60);
}

TEST (PerformOverlay, WhileRecordingThePointersRowIsTintedRed)
{
    const std::vector<PerformStrokeSample> stroke { { 1.0, 72.0, 0 }, { 2.0, 72.4, 0 } };
    auto view = viewOf (&stroke);
    view.recording = view.playing = true;
    view.playheadBeat = 3.0;
    // This pitch maps to y 581, outside the note area. The tint checked at y 303 therefore follows
    // the pointer's own y, which noteAtY puts in the row of note 100, from y 300 to 310.
    view.pointerPitch = 72.4;
    view.pointer = juce::Point<float> (500.0f, 300.0f);
    PerformOverlayHits hits;
    const auto image = paint (view, hits);

    EXPECT_TRUE (reddish (image.getPixelAt (60, 303)))
        << "the pointer's row across the note area " << image.getPixelAt (60, 303).toDisplayString (true);
    EXPECT_TRUE (reddish (image.getPixelAt (hits.button.getX() - 30, hits.button.getY() + 2))) << "the REC pill";
}

TEST (PerformOverlay, ThePointerReadoutStaysInsideTheAreaTheHoverRepaints)
{
    auto view = viewOf (nullptr);
    view.pointer = juce::Point<float> (500.0f, 300.0f);
    PerformOverlayHits hits;
    const auto image = paint (view, hits);
    const auto without = [&]
    {
        // The copy differs in the pointer alone, so every pixel that differs between the two
        // images belongs to the readout.
        auto bare = view;
        bare.pointer.reset();
        PerformOverlayHits unused;
        return paint (bare, unused);
    }();

    // The hover repaints 8..228 px right of the pointer, from 20 px above it to 22 px below
    int changedInside = 0, changedAbove = 0;

    for (int x = 508; x < std::min (728, image.getWidth()); ++x)
    {
        for (int y = 270; y < 300; ++y)
        {
            if (y >= 280 && image.getPixelAt (x, y) != without.getPixelAt (x, y))
                ++changedInside;
            else if (y < 280 && image.getPixelAt (x, y) != without.getPixelAt (x, y))
                ++changedAbove;
        }
    }

    EXPECT_GT (changedInside, 100) << "the readout is drawn up and right of the pointer";
    EXPECT_EQ (changedAbove, 0) << "and nothing of it above the repainted area";
}
