#include "engine/analysis/spectral/SpectrumImage.h"
#include "engine/analysis/spectral/SpectralColours.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::engine;

using namespace velmora::engine::spectral;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace frequencyimagetest
{
namespace
{
/** A snapshot whose every frame has one full cell at a row and a fainter one above it. */
SpectralAnalysisSnapshot snapshotOf (int frames, int row, float level = 1.0f)
{
    SpectralAnalysisSnapshot s;
    s.frameCount = frames;
    s.magnitudes.assign ((size_t) frames * 348, 0.0f);
    s.columnLevels.assign ((size_t) frames, level);

    for (int f = 0; f < frames; ++f)
    {
        s.magnitudes[(size_t) f * 348 + (size_t) row] = 1.0f;
        s.magnitudes[(size_t) f * 348 + (size_t) row + 1] = 0.6f;
    }

    return s;
}

SpectralRenderSettings plainSettings()
{
    SpectralRenderSettings settings;
    settings.floorDb = -74.0f;
    settings.brightness = 4.0f;
    settings.kneeWidth = 0.5f;
    return settings;
}

std::uint32_t pixel (const ArgbPixels& image, int column, int pitchRow)
{
    return image.pixels[(size_t) (image.height - 1 - pitchRow) * (size_t) image.width + (size_t) column];
}
} // namespace

TEST (SpectrumImage, DrawsOneColumnPerFrameWithTheHighestPitchOnTop)
{
    std::vector<float> scratch;
    const auto snapshot = snapshotOf (10, 100);
    const auto image = renderSpectrumImage (snapshot, plainSettings(), scratch, nullptr);

    ASSERT_EQ (image.width, 10);
    ASSERT_EQ (image.height, 348);
    EXPECT_EQ (pixel (image, 3, 100), colourMapColour (0, levelCurve (1.0f, plainSettings()), 1.0f, 0xffffffffu));
    EXPECT_NE (pixel (image, 3, 101), 0u);
    EXPECT_EQ (pixel (image, 3, 99), 0u);

    // An octave up: every row shows the cell 48 rows below it, the lowest 48 rows show nothing.
    auto shifted = plainSettings();
    shifted.octaveShift = 1;
    const auto up = renderSpectrumImage (snapshot, shifted, scratch, nullptr);
    EXPECT_EQ (pixel (up, 3, 148), pixel (image, 3, 100));
    EXPECT_EQ (pixel (up, 3, 100), 0u);

    // Filters below their thresholds leave the picture as it was; a blur spreads it.
    auto gentle = plainSettings();
    gentle.lineBlur = 0.04f;
    gentle.noiseSuppression = 0.01f;
    EXPECT_EQ (renderSpectrumImage (snapshot, gentle, scratch, nullptr).pixels, image.pixels);
    auto blurred = plainSettings();
    blurred.lineBlur = 1.5f;
    EXPECT_NE (pixel (renderSpectrumImage (snapshot, blurred, scratch, nullptr), 3, 99), 0u);

    const auto single = renderSpectrumImage (snapshotOf (1, 50), blurred, scratch, nullptr);
    EXPECT_EQ (single.width, 1);

    std::atomic<bool> cancel { true };
    EXPECT_TRUE (renderSpectrumImage (snapshot, plainSettings(), scratch, &cancel).pixels.empty());
    SpectralAnalysisSnapshot empty;
    EXPECT_TRUE (renderSpectrumImage (empty, plainSettings(), scratch, nullptr).pixels.empty());
}

TEST (SpectrumImage, WholeFileLoudnessWeighsQuietFrames)
{
    // Frame 0 is the loudest; frame 1 lies 40 dB under it (levels are in 90 dB units).
    auto snapshot = snapshotOf (2, 100);
    snapshot.columnLevels = { 1.0f, 1.0f - 40.0f / 90.0f };
    snapshot.magnitudes[348 + 150] = 0.01f; // 61 dB under the loudest frame once scaled by its level

    auto settings = plainSettings();
    settings.floorDb = -60.0f;
    settings.wholeFileLoudness = true;
    settings.colourMap = -1;
    settings.colourTable.resize (1024);

    for (size_t k = 0; k < 1024; ++k)
        settings.colourTable[k] = 0xff000000u | (std::uint32_t) k;

    std::vector<float> scratch;
    const auto image = renderSpectrumImage (snapshot, settings, scratch, nullptr);
    const float curve = levelCurve (1.0f, settings);
    EXPECT_EQ (pixel (image, 0, 100), 0xff000000u | (std::uint32_t) std::lround (curve * 1023.0f));
    EXPECT_EQ (pixel (image, 1, 100), 0xff000000u | (std::uint32_t) std::lround (curve / 3.0f * 1023.0f));
    EXPECT_EQ (pixel (image, 1, 150), 0u);
}
} // namespace frequencyimagetest
