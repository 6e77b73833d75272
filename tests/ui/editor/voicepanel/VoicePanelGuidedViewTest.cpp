/*
 * Checks the guided setup view without a panel or an editor. Its static text, position and size
 * helpers are compared with fixed strings and numbers, and its painting is read back from single
 * pixels. The painting tests fill a state and a set of bounds, draw them into a small black image
 * and look for colours at places worked out from those bounds. The view also keeps the hold
 * circles it has laid out while painting, so their hit test comes after a paint.
 */
#include "ui/editor/voicepanel/VoicePanelGuidedView.h"
#include "ui/widgets/Fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace velmora::ui;

namespace voicepanelguidedviewtest
{
const juce::Colour viewAccent { 0xff38bdf8 };

/** A take row at (20, 100) 260 x 90 with its body (20, 140) 220 x 40 and its value box at its right. */
GuidedSetupViewBounds oneTakeBounds()
{
    GuidedSetupViewBounds b;
    // The third card has no size, which lets the hit test below check that an empty card is not
    // found.
    b.measurementCardBounds = { juce::Rectangle<int> (10, 10, 300, 36), { 10, 50, 300, 36 }, { 10, 90, 0, 0 } };
    b.takeRowBounds[0] = { 20, 100, 260, 90 };
    b.takeBodyBounds[0] = { 20, 140, 220, 40 };
    b.takeScoreBounds[0] = { 200, 100, 70, 20 };
    return b;
}

juce::Image paintView (VoicePanelGuidedView& view, const GuidedSetupViewState& state,
                       const GuidedSetupViewBounds& bounds)
{
    // The image is large enough for all bounds used here, down to the vowel names that end at y
    // 250. The black fill makes a pixel that the view has not touched easy to recognise.
    juce::Image image (juce::Image::ARGB, 320, 260, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black);
    view.paint (g, state, bounds, 1.0f, viewAccent);
    return image;
}

// The limits are low so that a thin line blended with the black behind it still counts. Red above
// green and little blue tell it from the green and blue marks.
bool isAmber (juce::Colour c)
{
    return c.getRed() > 60 && c.getGreen() > 45 && c.getBlue() < 40 && c.getRed() > c.getGreen();
}

/** Whether a pixel of the 3 x 3 square around (x, y) is amber (the arc is 1 px and anti-aliased). */
bool amberNear (const juce::Image& image, int x, int y)
{
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (isAmber (image.getPixelAt (x + dx, y + dy)))
                return true;

    return false;
}
bool isGreen (juce::Colour c) { return c.getGreen() > 120 && c.getRed() < 90 && c.getBlue() < 140; }
bool isRed (juce::Colour c) { return c.getRed() > 150 && c.getGreen() < 100; }
} // namespace voicepanelguidedviewtest

using namespace voicepanelguidedviewtest;

TEST (VoicePanelGuidedView, TheHeadingLiveValuesAndVowelSummaryReadAsShown)
{
    GuidedSetupViewState s;
    s.cards[0].progress = 1.0f;
    s.cards[1].progress = 0.4f;
    s.cards[2].progress = 1.2f;
    // A card counts as done from a progress of 1 on, so 1.0 and 1.2 give two and 0.4 does not
    // count.
    EXPECT_EQ (VoicePanelGuidedView::headingText (s), "GUIDED SETUP   (2/3 done)");

    struct Case
    {
        int measurement, countdown;
        float pitchNow, peak;
        const char* text;
    };

    // Measurement 1 shows the time left and the pitch, the others the input level. Note 57 is an
    // octave below 69, so 440 Hz becomes 220, and pitch 0 reads as dashes. A peak of 0.1 is 20 x
    // log10 (0.1) = -20 dB; a peak of 0 has no logarithm and reads as -90.
    for (const auto& c : { Case { 1, 97, 57.0f, 0.0f, "4s   220 Hz" }, Case { 1, 97, 0.0f, 0.0f, "4s   --" },
                           Case { 1, 0, 69.0f, 0.0f, "0s   440 Hz" }, Case { 0, 0, 0.0f, 0.1f, "-20.0 dB" },
                           Case { 2, 0, 0.0f, 0.0f, "-90.0 dB" } })
    {
        s.captureMeasurement = c.measurement;
        s.pitchCountdown = c.countdown;
        s.pitchNow = c.pitchNow;
        s.inputPeak = c.peak;
        EXPECT_EQ (VoicePanelGuidedView::captureValueText (s), c.text);
    }

    EXPECT_EQ (VoicePanelGuidedView::vowelSummaryText (s), "F1: 250 - 900 Hz    F2: 700 - 2500 Hz");
    s.vowelReps = { 1, 1, 1, 1, 1 };
    // The expected limits fit the lowest value divided by 1.12 and the highest times 1.12, cut to
    // whole hertz: F1 gives 270 / 1.12 = 241 and 730 x 1.12 = 817, F2 gives 870 / 1.12 = 776 and
    // 2290 x 1.12 = 2564.
    s.vowelF1 = { 300, 497, 730, 530, 270 };
    s.vowelF2 = { 870, 910, 1090, 1840, 2290 };
    s.vowelScore = 82;
    s.vowelHint = "clean separation, steady holds";
    EXPECT_EQ (VoicePanelGuidedView::vowelSummaryText (s),
               "F1: 241 - 817 Hz    F2: 776 - 2564 Hz    score 82/100 - clean separation, steady holds");
    // One vowel without a repetition brings back the default range, although the measured values
    // are still in the state.
    s.vowelReps[3] = 0;
    EXPECT_TRUE (VoicePanelGuidedView::vowelSummaryText (s).startsWith ("F1: 250 - 900 Hz")) << "one vowel missing";

    // The bar spans 48 semitones from note 33, so 36 lies at (36 - 33) / 48. Notes below or above
    // the bar are held at its ends, 0 and 1.
    for (const auto [note, position] : { std::pair { 36.0f, 3.0f / 48.0f },
                                         { 48.0f, 15.0f / 48.0f },
                                         { 72.0f, 39.0f / 48.0f },
                                         { 20.0f, 0.0f },
                                         { 99.0f, 1.0f } })
        EXPECT_FLOAT_EQ (VoicePanelGuidedView::pitchPosition (note), position) << note;
}

TEST (VoicePanelGuidedView, BadgesShowProgressAsAnAmberArcAndDoneAsGreen)
{
    VoicePanelGuidedView view;
    GuidedSetupViewState s;
    s.cards[0].progress = 0.4f; // 144 degrees from the top, clockwise
    s.cards[1].progress = 1.0f;
    const auto image = paintView (view, s, oneTakeBounds());

    // Badge centres: x = 10 + 10 + 5, y = card top + 8 + 10; radius 5
    EXPECT_TRUE (amberNear (image, 25 + 5, 28)) << "the arc passes the right";
    // The right side is at 90 degrees and so within the 144 that are drawn; the left side at 270
    // is not.
    EXPECT_FALSE (amberNear (image, 25 - 5, 28)) << "and stops before the left";
    EXPECT_FALSE (isGreen (image.getPixelAt (25, 28)));
    EXPECT_TRUE (isGreen (image.getPixelAt (25, 68))) << "a done badge is green";
}

TEST (VoicePanelGuidedView, TheCurrentTakeDrawsItsLevelsAcrossTheBodyAndItsPitchBar)
{
    VoicePanelGuidedView view;
    GuidedSetupViewState s;
    // The measurement and the take being captured both have to point at this take for it to be
    // drawn as the current one.
    s.currentMeasurement = 0;
    s.captureMeasurement = 0;
    s.captureTake = 0;
    s.cards[0].takes.resize (1);
    auto& take = s.cards[0].takes[0];
    take.label = "ROOM";
    take.levelHistory.assign (110, 0.5f);
    // Bar 54 sits at x = 20 + 2 x 54 = 128, in the middle of loud bars, and stands for silence.
    take.levelHistory[54] = 0.0f;

    auto image = paintView (view, s, oneTakeBounds());
    // 110 samples fill the 220-px body: bar j at 20 + 2 j, 1 px wide, half height 0.5 x 0.42 x 40 = 8.4
    EXPECT_TRUE (isRed (image.getPixelAt (20 + 2 * 109, 160))) << "the last bar sits at the body's right end";
    // The bar reaches 8.4 px up from the middle at 160, so y 152 is still inside it.
    EXPECT_TRUE (isRed (image.getPixelAt (20, 152)));
    EXPECT_FALSE (isRed (image.getPixelAt (21, 160))) << "a pixel between two bars";
    EXPECT_TRUE (isRed (image.getPixelAt (20 + 2 * 54, 159))) << "silence keeps a 2-px bar";
    // The short bar of the silent sample lies close around 160, so 3 px above the middle nothing
    // red may be left.
    EXPECT_FALSE (isRed (image.getPixelAt (20 + 2 * 54, 157)));

    // The PITCH bar: ticks at 3/48, 15/48, 27/48, 39/48 and the picked note's green mark
    s.currentMeasurement = s.captureMeasurement = 1;
    s.cards[1].takes = s.cards[0].takes;
    // Note 57 is (57 - 33) / 48 = 24/48, the middle of the body at x = 130, and so away from the
    // ticks on either side.
    s.cards[1].takes[0].pickedNote = 57;
    s.pitchNow = 0.0f;
    image = paintView (view, s, oneTakeBounds());

    for (const int tick : { 3, 15, 27, 39 })
    {
        // Rounding down finds the pixel column the tick falls in: 3/48 of 220 is 13.75, which
        // gives x = 33. The pixel 2 px further right serves as the background.
        const int x = 20 + (int) std::floor (220.0f * (float) tick / 48.0f);
        EXPECT_GT (image.getPixelAt (x, 150).getBrightness(), image.getPixelAt (x + 2, 150).getBrightness()) << tick;
    }

    EXPECT_TRUE (isGreen (image.getPixelAt (20 + juce::roundToInt (220.0f * 24.0f / 48.0f), 160)));
}

TEST (VoicePanelGuidedView, TheVowelHoldsAreDrawnAndHitWithTheGuideOff)
{
    VoicePanelGuidedView view;
    GuidedSetupViewState s;
    s.currentMeasurement = GuidedSetupViewState::vowelMeasurement;
    s.vowelHoldDone[3] = true;
    auto bounds = oneTakeBounds();
    // The heading gets a place of its own at y 0 to 10, so the black row checked at y 5 shows that
    // it was left out, not that it had no room.
    bounds.guidedStatusBounds = { 10, 0, 300, 10 };
    bounds.vowelNamesBounds = { 10, 200, 300, 50 };
    const auto image = paintView (view, s, bounds);

    // The circles are laid out during painting, so they are read after paintView.
    const auto& circles = view.getHoldCircleBounds();
    EXPECT_EQ (view.holdAt (circles[3].getCentre()), 3);
    // A circle is 15 px wide, so a point 20 px below its centre is well outside.
    EXPECT_EQ (view.holdAt (circles[3].getCentre().translated (0.0f, 20.0f)), -1);
    EXPECT_LT (circles[0].getCentreX(), circles[1].getCentreX()) << "the low hold on the left";
    EXPECT_FLOAT_EQ (circles[0].getWidth(), 15.0f);
    // Three pixels in from the left edge is past the blended rim, so the colour must match
    // exactly.
    EXPECT_EQ (image.getPixelAt (juce::roundToInt (circles[3].getX() + 3), juce::roundToInt (circles[3].getCentreY())),
               viewAccent)
        << "a done hold is filled with the viewAccent";

    for (int x = 10; x < 310; ++x)
        ASSERT_EQ (image.getPixelAt (x, 5), juce::Colours::black) << "no heading while the guide is off";

    EXPECT_EQ (VoicePanelGuidedView::cardAt (bounds.measurementCardBounds, { 50, 60 }), 1);
    // The point is just below the top of the third card, but that card is empty and the second
    // ends at y 86.
    EXPECT_EQ (VoicePanelGuidedView::cardAt (bounds.measurementCardBounds, { 50, 95 }), -1);
}

TEST (VoicePanelGuidedView, ClosedCardsExplainWhatTheyMeasureAndSet)
{
    const struct
    {
        int card;
        const char* start;
        const char* end;
    } cases[] {
        { 0, "Three short takes: your room, your quietest real note, your loudest.",
          "Sets Gate On, Gate Off and the Loudness Range (QUIET / FULL on INPUT)." },
        { 1, "Two 5-second captures: lowest note, then highest.",
          "Sets the trusted range (RANGE on TUNE); notes an octave outside it fold back in as octave errors." },
        { 2, "One armed pass, ten short holds.",
          "Sets your own F1/F2 vowel space and the brightness curve behind the JAW and TONGUE routes." },
        { -1, "", "" },
        { 3, "", "" },
    };

    for (const auto& c : cases)
    {
        const auto text = VoicePanelGuidedView::cardTooltip (c.card);
        EXPECT_TRUE (text.startsWith (c.start)) << c.card;
        EXPECT_TRUE (text.endsWith (c.end)) << c.card;
        // Any text starts and ends with an empty string, so the two checks above prove nothing for
        // a card that does not exist; this one demands that its text is empty.
        EXPECT_EQ (text.isEmpty(), *c.start == 0) << c.card;
    }
}

TEST (VoicePanelGuidedView, TheNamesRowGrowsWhenAHintOutgrowsItsColumn)
{
    // The widest hint decides: a column of (width - 20) / 5 - 6 that holds it keeps 52, one pixel less gives 62
    for (const float scale : { 1.0f, 1.5f, 2.0f })
    {
        const auto font = makeUiFont (8.5f * scale).withExtraKerningFactor (0.01f);
        float widest = 0.0f;

        for (const char* hint : { "as in b-OO-t", "as in b-OA-t", "as in f-A-ther", "as in b-E-d", "as in b-EE-t" })
            widest = std::max (widest, font.getStringWidthFloat (hint));

        const auto px = [scale] (float n) { return (float) juce::roundToInt (n * scale); };
        // Turns the column rule around to find the narrowest row that still fits: 5 x (widest + 6)
        // + 20, rounded up. The paddings are scaled and rounded to whole pixels first, so 6 and 20
        // become 9 and 30 at a scale of 1.5.
        const int fits = (int) std::ceil (5.0f * (widest + px (6.0f)) + px (20.0f));

        // The expected heights are 52 and 62 at all three scales, so the result is not multiplied
        // by the scale. A width of 0 leaves a negative column and must give the taller row.
        for (const auto [width, height] :
             { std::pair { fits, 52.0f }, { fits - 1, 62.0f }, { fits + 300, 52.0f }, { 0, 62.0f } })
            EXPECT_FLOAT_EQ (VoicePanelGuidedView::vowelNamesRowHeight (width, scale), height)
                << width << " px at " << scale;
    }
}
