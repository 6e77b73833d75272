/*
 * Runs SpectralAnalyzer on generated sines, silence and short buffers and checks the frame set it
 * fills, then checks the colour maps, gradient stops and level curve that turn levels into
 * colours. The frame set is flat: magnitudes holds 348 rows for one frame after another, and
 * offsets cuts the shared peak list into one range per frame. An analyser keeps its reference
 * pitch and gradient stops between calls, so later expectations in a test build on the state that
 * earlier steps left.
 */
#include "engine/analysis/spectral/SpectralAnalyzer.h"
#include "engine/analysis/spectral/SpectralColours.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::engine;

using namespace velmora::engine::spectral;

namespace
{
std::vector<float> sine (double hz, double rate, int count, double level = 0.5)
{
    std::vector<float> s ((size_t) count);

    for (int k = 0; k < count; ++k)
        s[(size_t) k] = (float) (level * std::sin (2.0 * M_PI * hz * k / rate));

    return s;
}

// The order is the power of two that gives fftSize (2048 with 11, 8192 with 13, 512 with 9), so
// the two change together. A failed run is recorded without ending the test, and the result is
// still returned.
SpectralFrameSet analyse (SpectralAnalyzer& analyser, const std::vector<float>& samples, double rate,
                          int fftSize = 2048, int order = 11, int hop = 512)
{
    SpectralFrameSet result;
    EXPECT_TRUE (analyser.analyse (samples.data(), (int) samples.size(), rate, 120.0, 0.0, fftSize, order, hop, 0.0f,
                                   1.0f, result, 0, nullptr, false, nullptr));
    return result;
}

// Of several equal maxima the lowest row wins, since max_element returns the first.
int strongestRow (const SpectralFrameSet& set, int frame)
{
    const float* column = set.magnitudes.data() + (size_t) frame * 348;
    return (int) (std::max_element (column, column + 348) - column);
}

float channel (std::uint32_t argb, int shift) { return (float) ((argb >> shift) & 0xff) / 255.0f; }
} // namespace

TEST (SpectralAnalysis, ASineLandsOnItsRowWithOneTonalPeak)
{
    SpectralAnalyzer analyser;
    const auto set = analyse (analyser, sine (440.0, 44100.0, 44100), 44100.0);

    ASSERT_EQ (set.frameCount, (44100 - 2048) / 512 + 1);
    ASSERT_EQ ((int) set.offsets.size(), set.frameCount + 1);
    const int middle = set.frameCount / 2;
    // 440 Hz is pitch 69. At four rows a semitone, row 192 lies 48 semitones above row 0, which
    // puts row 0 at pitch 21.
    EXPECT_EQ (strongestRow (set, middle), 192);
    // The sine's amplitude is 0.5, yet its cell reads 1: the strongest cell sets the scale of its
    // frame.
    EXPECT_FLOAT_EQ (set.magnitudes[(size_t) middle * 348 + 192], 1.0f);

    const auto first = set.offsets[(size_t) middle], end = set.offsets[(size_t) middle + 1];
    // An empty range would make max_element return its end, which must not be dereferenced below.
    ASSERT_GE (end - first, 1);
    const auto loudest = std::max_element (set.peaks.begin() + first, set.peaks.begin() + end,
                                           [] (const auto& a, const auto& b) { return a.level < b.level; });
    EXPECT_NEAR (loudest->pitch, 69.0f, 0.02f);
    EXPECT_GT (loudest->tonality, 0.9f);
    EXPECT_FLOAT_EQ (loudest->level, 1.0f);

    // Frame times are the frames' centres in beats at the tempo (120 BPM: two beats a second).
    EXPECT_NEAR (set.firstTime, 1024.0 / 44100.0 * 2.0, 1e-9);
    EXPECT_NEAR (set.hopBeats, 512.0 / 44100.0 * 2.0, 1e-12);

    // Another tuning moves the same sine: at A4 = 432 Hz it sits 0.318 semitones higher.
    analyser.referencePitch = 432.0f;
    const auto retuned = analyse (analyser, sine (440.0, 44100.0, 44100), 44100.0);
    const auto p = retuned.peaks[(size_t) retuned.offsets[(size_t) middle]];
    float pitch = p.pitch;

    // Weaker peaks may share the frame, so the one at level 1 gives the pitch; the frame's first
    // peak is only the fallback.
    for (int k = retuned.offsets[(size_t) middle]; k < retuned.offsets[(size_t) middle + 1]; ++k)
        if (retuned.peaks[(size_t) k].level == 1.0f)
            pitch = retuned.peaks[(size_t) k].pitch;

    EXPECT_NEAR (pitch, 69.318f, 0.03f);
}

TEST (SpectralAnalysis, OutOfRangeSoundsLeaveTheGridEmptyAndLongInputsMerge)
{
    SpectralAnalyzer analyser;

    // At the finest detail (8192) the transform resolves 27 Hz, below A0: no peak, and only the window's far
    // leakage (under -55 dB) reaches the rows. 21 kHz lies past the frequency limit: nothing at all.
    const auto low = analyse (analyser, sine (27.0, 44100.0, 40000), 44100.0, 8192, 13, 2048);
    EXPECT_TRUE (low.peaks.empty());
    // Levels span 90 dB, so -55 dB reads as 1 - 55/90 = 0.39, just under this bound.
    EXPECT_LT (*std::max_element (low.columnLevels.begin(), low.columnLevels.end()), 0.4f);

    const auto high = analyse (analyser, sine (21000.0, 48000.0, 40000), 48000.0, 8192, 13, 2048);
    EXPECT_TRUE (high.peaks.empty());
    EXPECT_TRUE (std::all_of (high.columnLevels.begin(), high.columnLevels.end(), [] (float v) { return v == 0.0f; }));

    // 20,000 FFT frames merge three at a time into 6667 stored frames.
    const std::vector<float> quiet ((size_t) (19999 * 64 + 512), 0.0f);
    const auto merged = analyse (analyser, quiet, 44100.0, 512, 9, 64);
    // 20,000 is not a multiple of three: 6666 full groups leave two frames over, which still get a
    // stored frame.
    EXPECT_EQ (merged.frameCount, 6667);
    EXPECT_NEAR (merged.frameDurationBeats, 3.0 * merged.hopBeats, 1e-12);

    // Fewer samples than one transform: one empty stored frame.
    const auto tiny = analyse (analyser, std::vector<float> (100, 0.1f), 44100.0);
    EXPECT_EQ (tiny.frameCount, 1);
    EXPECT_EQ (tiny.firstTime, 1.0e9);

    std::atomic<bool> cancel { true };
    SpectralFrameSet result;
    const auto samples = sine (440.0, 44100.0, 44100);
    // Called directly because the helper above expects success, while a flag raised beforehand
    // must make the call return false.
    EXPECT_FALSE (analyser.analyse (samples.data(), (int) samples.size(), 44100.0, 120.0, 0.0, 2048, 11, 512, 0.0f,
                                    1.0f, result, 0, &cancel, false, nullptr));
}

TEST (SpectralColours, NamedMapsGradientsAndTheLevelCurve)
{
    // Viridis has its inner stops at 1/3 and 2/3, so level 0.5 is the even mix of those two.
    const auto viridis = colourMapColour (2, 0.5f, 1.0f, 0);
    EXPECT_EQ (viridis, interpolateArgb (0xff31688eu, 0xff35b779u, 0.5f));
    const auto top = colourMapColour (0, 1.0f, 1.0f, 0);
    EXPECT_NEAR (channel (top, 16), 0.97f, 0.005f);
    EXPECT_NEAR (channel (top, 8), 0.98f, 0.005f);
    EXPECT_NEAR (channel (top, 0), 0.4f, 0.005f);
    EXPECT_EQ (colourMapColour (0, 0.0f, 1.0f, 0), 0xff000000u);
    EXPECT_STREQ (colourMapName (-3), "Inferno");
    EXPECT_STREQ (colourMapName (9), "Green");

    SpectralAnalyzer analyser;
    // The return value is the index the stop takes in position order, and 0.999 is held down to
    // 0.99.
    EXPECT_EQ (analyser.addGradientStop (0.999f), 2);
    EXPECT_FLOAT_EQ (analyser.gradientStops[2].position, 0.99f);
    EXPECT_EQ (analyser.addGradientStop (0.5f), 2); // the later of two stops at one position
    analyser.moveGradientStop (1, 0.005f);
    EXPECT_FLOAT_EQ (analyser.gradientStops[1].position, 0.01f);
    // The first stop is pinned: moving it leaves it at 0, and removing it further down leaves the
    // count unchanged.
    analyser.moveGradientStop (0, 0.7f);
    EXPECT_FLOAT_EQ (analyser.gradientStops[0].position, 0.0f);

    while (analyser.getGradientStopCount() < 8)
        analyser.addGradientStop (0.3f);

    // Eight stops are the limit, and -1 reports that none was added.
    EXPECT_EQ (analyser.addGradientStop (0.4f), -1);
    analyser.removeGradientStop (0);
    EXPECT_EQ (analyser.getGradientStopCount(), 8);

    analyser.setCustomGradient (true);
    EXPECT_EQ (analyser.getBuiltGradient().getBuiltColourMap(), -1);
    EXPECT_EQ (analyser.colourScaleAt (0.0f) | 0xff000000u, analyser.getBuiltGradient().getColourTable()[0]);
    analyser.setCustomGradient (false);
    EXPECT_EQ (analyser.getBuiltGradient().getBuiltColourMap(), 0);

    SpectralRenderSettings settings;
    settings.floorDb = -90.0f;
    settings.kneeWidth = 0.5f;
    settings.brightness = 4.0f;
    // The ramp gives 0.25 and the knee 0.25 / 0.5 = 0.5, whose smoothstep is 0.5. Their product
    // 0.125 is then raised to 1 / brightness.
    EXPECT_NEAR (levelCurve (0.25f, settings), std::pow (0.125f, 0.25f), 1e-5f);
    // 0.028 times 0.05 is 0.0014, under the 0.003 cut. The cut comes before the brightness root,
    // which would otherwise lift it to about 0.19.
    EXPECT_EQ (levelCurve (0.05f, settings), 0.0f);

    settings.customCurve = true;
    settings.customCurvePoints = { { 0.5f, 0.8f } };
    EXPECT_FLOAT_EQ (levelCurve (0.3f, settings), 0.3f);
    settings.customCurvePoints = { { 0.2f, 0.1f }, { 0.6f, 0.9f } };
    // Halfway between the two points: 0.1 + 0.5 * 0.8. Floor, knee and brightness play no part
    // once the custom curve is on.
    EXPECT_FLOAT_EQ (levelCurve (0.4f, settings), 0.5f);
    EXPECT_FLOAT_EQ (levelCurve (0.9f, settings), 0.9f);
}
