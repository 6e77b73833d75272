#include "engine/analysis/spectral/PitchLineImage.h"
#include "engine/analysis/spectral/SpectralColours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace velmora::engine;

using namespace velmora::engine::spectral;

namespace
{
/** A snapshot of 40 frames a quarter beat long, one peak per frame at the pitch the function gives. */
SpectralAnalysisSnapshot linesOf (std::function<float (int)> pitchAt, int frames = 40)
{
    SpectralAnalysisSnapshot s;
    s.frameCount = frames;
    s.magnitudes.assign ((size_t) frames * 348, 0.0f);
    s.columnLevels.assign ((size_t) frames, 1.0f);
    s.frameDurationBeats = 0.25;
    s.firstFrameStartBeat = 0.0;
    s.lastFrameEndBeat = frames * 0.25;
    s.peakOffsets.push_back (0);

    for (int f = 0; f < frames; ++f)
    {
        const float pitch = pitchAt (f);

        if (pitch > 0.0f)
            s.peaks.push_back ({ pitch, 1.0f, 1.0f });

        s.peakOffsets.push_back ((int) s.peaks.size());
    }

    return s;
}

SpectralView viewOf()
{
    SpectralView view;
    view.startBeat = 0.0;
    view.endBeat = 10.0;
    view.topPitch = 80.0;
    view.bottomPitch = 60.0;
    view.width = 200;
    view.height = 100;
    view.lineWidth = 1.1f;
    return view;
}

SpectralRenderSettings colourTableSettings()
{
    SpectralRenderSettings settings;
    settings.floorDb = -74.0f;
    settings.noiseSuppression = 0.2f;
    settings.lineSmoothing = 1;
    settings.colourMap = -1;
    settings.colourTable.resize (1024);

    for (size_t k = 0; k < 1024; ++k)
        settings.colourTable[k] = 0xff000000u | (std::uint32_t) k;

    return settings;
}

/** The canvas value a pixel was coloured from (the colour table holds the index). */
float valueAt (const ArgbPixels& image, int column, int row)
{
    const auto argb = image.pixels[(size_t) row * (size_t) image.width + (size_t) column];
    return argb == 0 ? 0.0f : (float) (argb & 0xffffu) / 1023.0f;
}

float brightestInColumn (const ArgbPixels& image, int column)
{
    float best = 0.0f;

    for (int r = 0; r < image.height; ++r)
        best = std::max (best, valueAt (image, column, r));

    return best;
}
} // namespace

TEST (PitchLineImage, ASteadyToneIsOneContinuousLine)
{
    std::vector<float> scratch;
    const auto settings = colourTableSettings();
    const auto image =
        renderPitchLineImage (linesOf ([] (int) { return 69.0f; }), settings, viewOf(), scratch, nullptr, nullptr);
    ASSERT_EQ (image.width, 200);
    ASSERT_EQ (image.height, 100);

    // The line's centre lies at row 54.5 (pitch 69 in 5 px a semitone): rows 54 and 55 sit half a pixel off it.
    const float full = levelCurve (1.0f, settings);
    const float halfPixelOff = full * (float) std::exp (-0.25 / (2.0 * 1.1 * 1.1));

    for (int c = 0; c < 200; ++c)
    {
        EXPECT_NEAR (valueAt (image, c, 54), halfPixelOff, 0.005f) << c;
        EXPECT_NEAR (valueAt (image, c, 55), halfPixelOff, 0.005f) << c;
    }

    EXPECT_EQ (valueAt (image, 100, 44), 0.0f);

    std::atomic<bool> cancel { true };
    EXPECT_TRUE (
        renderPitchLineImage (linesOf ([] (int) { return 69.0f; }), settings, viewOf(), scratch, &cancel, nullptr)
            .pixels.empty());
    auto flat = viewOf();
    flat.topPitch = flat.bottomPitch;
    EXPECT_TRUE (renderPitchLineImage (linesOf ([] (int) { return 69.0f; }), settings, flat, scratch, nullptr, nullptr)
                     .pixels.empty());
}

TEST (PitchLineImage, LinksFollowGentleGlidesAndIsolatedPeaksAreDimmed)
{
    std::vector<float> scratch;
    const auto settings = colourTableSettings();
    const float full = levelCurve (1.0f, settings);

    // 0.2 semitones a frame stays linked: the columns between frame centres are drawn at full strength.
    const auto gentle = renderPitchLineImage (linesOf ([] (int f) { return 64.0f + 0.2f * f; }), settings, viewOf(),
                                              scratch, nullptr, nullptr);
    // 0.35 a frame breaks into bars, each dimmed by the isolated factor (0.5 at noise suppression 0.2).
    const auto steep = renderPitchLineImage (linesOf ([] (int f) { return 64.0f + 0.35f * f; }), settings, viewOf(),
                                             scratch, nullptr, nullptr);

    for (int c = 20; c < 180; c += 7)
    {
        EXPECT_GT (brightestInColumn (gentle, c), 0.85f * full) << c;
        EXPECT_GT (brightestInColumn (steep, c), 0.4f * full) << c;
        EXPECT_LT (brightestInColumn (steep, c), 0.51f * full) << c;
    }

    // A lone peak is a bar across its own frame only.
    const auto lone = renderPitchLineImage (linesOf ([] (int f) { return f == 10 ? 72.0f : 0.0f; }), settings, viewOf(),
                                            scratch, nullptr, nullptr);
    EXPECT_GT (brightestInColumn (lone, 52), 0.4f * full); // frame 10 spans columns 50 to 55
    EXPECT_LT (brightestInColumn (lone, 52), 0.51f * full);
    EXPECT_EQ (brightestInColumn (lone, 45), 0.0f);
    EXPECT_EQ (brightestInColumn (lone, 60), 0.0f);
}
