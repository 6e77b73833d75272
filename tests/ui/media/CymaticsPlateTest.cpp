// The Cymatics plate: the modes a chord asks for, the sand settling on the still lines, the strike, the fade-out
// and the rendered images.

#include "ui/media/scope/CymaticsPlate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

using namespace velmora::ui;

namespace
{
const juce::Rectangle<float> cymaticsTestView { 0.0f, 0.0f, 200.0f, 200.0f };
const juce::Colour cymaticsTestColour { 0xff4ade80 };

std::vector<std::pair<int, int>> cymaticsModesOf (const Oscilloscope::CymaticsPlate& plate)
{
    std::vector<std::pair<int, int>> modes;

    for (const auto& mode : plate.getPlateModes())
        modes.emplace_back (mode.m, mode.n);

    return modes;
}

using CymaticsModeList = std::vector<std::pair<int, int>>;

TEST (CymaticsPlate, TheChordPicksThePlatesModes)
{
    struct Case
    {
        std::vector<double> pitches;
        int detail;
        float tolerance;
        CymaticsModeList modes;
        int ratios, rough;
    };

    // Root 60 (tier 2): with Detail 1 the fundamental is (2, 4); Detail 3 doubles w to 4. A fifth (3:2) adds
    // (2w, 3w); an octave or a unison adds nothing; with 2 cents a major third has no ratio and is rough; of five
    // usable intervals only the three simplest get modes (3:2, 4:3, 5:3; 28 / 9 keeps w at 2).
    const std::vector<Case> cases {
        { { 60.0 }, 1, 16.0f, { { 2, 4 } }, 0, 0 },
        { { 60.0 }, 3, 16.0f, { { 4, 8 } }, 0, 0 },
        { { 40.0 }, 1, 16.0f, { { 1, 2 } }, 0, 0 },
        { { 60.0, 67.0 }, 1, 16.0f, { { 2, 4 }, { 4, 6 } }, 1, 0 },
        { { 60.0, 72.0, 60.0 }, 1, 16.0f, { { 2, 4 } }, 0, 0 },
        { { 60.0, 64.0 }, 1, 2.0f, { { 2, 4 } }, 1, 1 },
        { { 60.0, 64.0 }, 1, 16.0f, { { 2, 4 }, { 8, 10 } }, 1, 0 },
        { { 60.0, 67.0, 64.0, 65.0, 62.0, 69.0 }, 1, 16.0f, { { 2, 4 }, { 4, 6 }, { 6, 8 }, { 6, 10 } }, 5, 0 },
    };

    for (const auto& c : cases)
    {
        Oscilloscope::CymaticsPlate plate;
        plate.cymaticsDetail = c.detail;
        plate.cymaticsTolerance = c.tolerance;
        EXPECT_TRUE (plate.tick (c.pitches, 0.5f, 1000.0, cymaticsTestColour, cymaticsTestView));

        EXPECT_EQ (cymaticsModesOf (plate), c.modes) << c.pitches.size() << " " << c.tolerance;
        EXPECT_EQ ((int) plate.getRatios().size(), c.ratios) << c.pitches.size();
        EXPECT_EQ (plate.getRoughCount(), c.rough) << c.pitches.size();
        EXPECT_TRUE (plate.hasSoundingNotes());
    }
}

TEST (CymaticsPlate, AFifthIsListedAsThreeToTwoAndBeatsSlowly)
{
    Oscilloscope::CymaticsPlate plate;
    plate.tick ({ 60.0, 67.0 }, 0.5f, 1000.0, cymaticsTestColour, cymaticsTestView);

    ASSERT_EQ (plate.getRatios().size(), 1u);
    const auto& ratio = plate.getRatios()[0];
    EXPECT_EQ (ratio.numerator, 3);
    EXPECT_EQ (ratio.denominator, 2);
    EXPECT_NEAR (ratio.errorCents, -1.955, 0.001);
    EXPECT_FALSE (ratio.rough);

    ASSERT_EQ (plate.getPlateModes().size(), 2u);
    EXPECT_NEAR (plate.getPlateModes()[1].detune, std::exp2 (7.0 / 12.0) * 2.0 - 3.0, 1.0e-12);
    EXPECT_FLOAT_EQ (plate.getPlateModes()[0].weight, 0.7f);

    // A rough interval lists 1:1 with no error.
    Oscilloscope::CymaticsPlate rough;
    rough.cymaticsTolerance = 2.0f;
    rough.tick ({ 60.0, 64.0 }, 0.5f, 1000.0, cymaticsTestColour, cymaticsTestView);
    ASSERT_EQ (rough.getRatios().size(), 1u);
    EXPECT_TRUE (rough.getRatios()[0].rough);
    EXPECT_EQ (rough.getRatios()[0].numerator, 1);
    EXPECT_EQ (rough.getRatios()[0].denominator, 1);
}

TEST (CymaticsPlate, TheModeShapeAndItsDerivatives)
{
    Oscilloscope::CymaticsPlate plate;
    plate.tick ({ 60.0 }, 0.5f, 1000.0, cymaticsTestColour, cymaticsTestView);
    ASSERT_EQ (plate.getPlateModes().size(), 1u);
    const auto& mode = plate.getPlateModes()[0];
    const auto pi = juce::MathConstants<double>::pi;

    for (const auto& [r, c] : { std::pair<int, int> { 0, 0 }, { 17, 93 }, { 80, 80 }, { 159, 3 } })
    {
        const auto u = (c + 0.5) / 160.0, v = (r + 0.5) / 160.0;
        const auto m = 2.0, n = 4.0;
        const auto cell = (size_t) (r * 160 + c);
        EXPECT_NEAR (mode.shape[cell],
                     std::cos (pi * n * v) * std::cos (pi * m * u) - std::cos (pi * n * u) * std::cos (pi * m * v),
                     1.0e-6);

        // The derivatives agree with the shape's slope between neighbouring cells.
        if (c > 0 && c < 159)
        {
            const auto slope = (mode.shape[cell + 1] - mode.shape[cell - 1]) / (2.0 / 160.0);
            EXPECT_NEAR (mode.gradX[cell], slope, 0.05 * (1.0 + std::abs (slope)));
        }
    }
}

TEST (CymaticsPlate, TheSandSettlesOnTheStillLines)
{
    Oscilloscope::CymaticsPlate plate;
    plate.cymaticsSand = 4000;
    plate.tick ({ 60.0 }, 0.5f, 1000.0, cymaticsTestColour, cymaticsTestView);

    const auto& grains = plate.getGrainPositions();
    const auto& field = plate.getPlateField();
    ASSERT_EQ (grains.size(), 8000u);
    ASSERT_EQ (field.size(), (size_t) Oscilloscope::CymaticsPlate::gridCells);

    double onGrains = 0.0, overPlate = 0.0;

    for (size_t g = 0; g + 1 < grains.size(); g += 2)
    {
        const auto cx = juce::jlimit (0, 159, (int) (160.0f * grains[g]));
        const auto cy = juce::jlimit (0, 159, (int) (160.0f * grains[g + 1]));
        onGrains += std::abs (field[(size_t) (cy * 160 + cx)]);
    }

    for (const auto f : field)
        overPlate += std::abs (f);

    // After the 400 settling steps of a fresh chord the sand lies where the plate hardly moves.
    EXPECT_LT (onGrains / 4000.0, 0.3 * overPlate / field.size());
    EXPECT_FALSE (plate.isPlateFresh());
}

TEST (CymaticsPlate, ANewNoteStrikesThePlateAndTheStrikeDecays)
{
    Oscilloscope::CymaticsPlate plate;
    plate.tick ({ 60.0 }, 1.0f, 1000.0, cymaticsTestColour, cymaticsTestView);
    EXPECT_FLOAT_EQ (plate.getExcitation(), 1.0f);

    // The same chord: no new strike, the energy decays by 0.86 a tick.
    plate.tick ({ 60.2 }, 1.0f, 1016.0, cymaticsTestColour, cymaticsTestView);
    EXPECT_FLOAT_EQ (plate.getExcitation(), 0.86f);

    // A pitch closer than 0.6 semitones to one before does not strike; one farther from all strikes again
    // (0.4 + 0.6 x level).
    plate.tick ({ 60.2, 60.6 }, 1.0f, 1032.0, cymaticsTestColour, cymaticsTestView);
    EXPECT_FLOAT_EQ (plate.getExcitation(), 0.86f * 0.86f);
    plate.tick ({ 60.2, 61.4 }, 0.5f, 1048.0, cymaticsTestColour, cymaticsTestView);
    EXPECT_FLOAT_EQ (plate.getExcitation(), 0.7f);
}

TEST (CymaticsPlate, WithoutNotesTheModesFadeOutAndTheNextChordStartsFresh)
{
    Oscilloscope::CymaticsPlate plate;
    plate.tick ({ 60.0, 67.0 }, 0.5f, 1000.0, cymaticsTestColour, cymaticsTestView);
    ASSERT_EQ (plate.getPlateModes().size(), 2u);
    const auto grainsBefore = plate.getGrainPositions();

    int ticks = 0;

    while (! plate.getPlateModes().empty() && ticks < 100)
        plate.tick ({}, 0.5f, 1000.0 + 16.0 * ++ticks, cymaticsTestColour, cymaticsTestView);

    // Steps of 0.7 / 9 and 1 / 9 empty both modes within nine ticks; the grains stand still meanwhile.
    EXPECT_LE (ticks, 10);
    EXPECT_TRUE (plate.isPlateFresh());
    EXPECT_FALSE (plate.hasSoundingNotes());
    EXPECT_EQ (plate.getGrainPositions(), grainsBefore);

    // Once still, an idle tick changes nothing.
    EXPECT_FALSE (plate.tick ({}, 0.5f, 5000.0, cymaticsTestColour, cymaticsTestView));
}

TEST (CymaticsPlate, TheImagesFollowTheViewTheSandAndTheGlow)
{
    Oscilloscope::CymaticsPlate plate;
    plate.cymaticsSand = 800;
    plate.tick ({ 60.0 }, 0.5f, 1000.0, cymaticsTestColour, cymaticsTestView);

    // 0.9 of the view's smaller side; the glow grid a quarter of that.
    ASSERT_TRUE (plate.getSandImage().isValid());
    EXPECT_EQ (plate.getSandImage().getWidth(), 180);
    ASSERT_TRUE (plate.getGlowImage().isValid());
    EXPECT_EQ (plate.getGlowImage().getWidth(), 45);

    int lit = 0;

    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 180; ++x)
            if (plate.getSandImage().getPixelAt (x, y).getAlpha() == 255)
                ++lit;

    // One opaque dot a grain; settled grains share the pixels of the still lines.
    EXPECT_GT (lit, 50);
    EXPECT_LE (lit, 800);

    // Glow 0 drops the glow image at the next render; the pixel scale doubles the sand image.
    plate.applyControl (4, 0.0f);
    plate.setPixelScale (2.0f);
    EXPECT_TRUE (plate.tick ({ 60.0 }, 0.5f, 1016.0, cymaticsTestColour, cymaticsTestView));
    EXPECT_FALSE (plate.getGlowImage().isValid());
    EXPECT_EQ (plate.getSandImage().getWidth(), 360);

    // A view smaller than 8 pixels renders nothing new.
    Oscilloscope::CymaticsPlate tiny;
    tiny.tick ({ 60.0 }, 0.5f, 1000.0, cymaticsTestColour, { 0.0f, 0.0f, 5.0f, 5.0f });
    EXPECT_FALSE (tiny.getSandImage().isValid());
}

TEST (CymaticsPlate, TheSlidersMapOntoTheSettings)
{
    struct Case
    {
        int index;
        float fraction;
        int detail;
        float settle, tolerance;
        int sand;
        float glow;
    };

    const Oscilloscope::CymaticsPlate defaults;

    for (const auto& c :
         { Case { 0, 0.76f, 3, 0.6f, 16.0f, 3000, 0.35f }, Case { 0, 0.24f, 1, 0.6f, 16.0f, 3000, 0.35f },
           Case { 1, 0.33f, 1, 0.35f, 16.0f, 3000, 0.35f }, Case { 2, 1.5f, 1, 0.6f, 40.0f, 3000, 0.35f },
           Case { 3, 1.0f, 1, 0.6f, 16.0f, 8000, 0.35f }, Case { 3, -1.0f, 1, 0.6f, 16.0f, 800, 0.35f },
           Case { 4, 0.5f, 1, 0.6f, 16.0f, 3000, 0.5f } })
    {
        Oscilloscope::CymaticsPlate plate;
        plate.applyControl (c.index, c.fraction);
        EXPECT_EQ (plate.cymaticsDetail, c.detail) << c.index << " " << c.fraction;
        EXPECT_FLOAT_EQ (plate.cymaticsSettle, c.settle) << c.index;
        EXPECT_FLOAT_EQ (plate.cymaticsTolerance, c.tolerance) << c.index;
        EXPECT_EQ (plate.cymaticsSand, c.sand) << c.index;
        EXPECT_FLOAT_EQ (plate.cymaticsGlow, c.glow) << c.index;
    }

    EXPECT_FLOAT_EQ (defaults.getControlFraction (3), (3000.0f - 800.0f) / 7200.0f);
}

TEST (CymaticsPlate, TheRandomNumbersAreThoseOfDrand48)
{
    Oscilloscope::CymaticsPlate plate;
    unsigned short state[3] = { (unsigned short) (0x5A17C0DEu & 0xffffu), (unsigned short) (0x5A17C0DEu >> 16), 0 };

    for (int i = 0; i < 1000; ++i)
    {
        const auto expected = erand48 (state);
        const auto drawn = plate.nextRandom();
        ASSERT_NEAR (drawn, expected, 1.0e-6) << i;
        ASSERT_LT (drawn, 1.0f);
    }
}
} // namespace
