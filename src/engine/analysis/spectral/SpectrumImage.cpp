/*
 * Turns a snapshot's magnitude grid into an ARGB picture. The grid is blurred and noise-reduced in
 * scratch when the settings ask for it, then each cell goes through the octave shift, the optional
 * whole-file loudness test, levelCurve() and the colour lookup. Skipped cells stay 0, which is
 * transparent. The cancel flag is polled before each filter step and every 64 columns, and ends
 * the work with an empty image.
 */
#include "engine/analysis/spectral/SpectrumImage.h"

#include "engine/analysis/spectral/SpectralColours.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace spectral
{
namespace
{
bool cancelled (const std::atomic<bool>* flag) { return flag != nullptr && flag->load(); }

/** One pass of the three-tap blur down every column, then along every row. */
void blurPass (std::vector<float>& grid, int frames, int rows, float u)
{
    if (rows >= 3)
    {
        for (int f = 0; f < frames; ++f)
        {
            float* column = grid.data() + (size_t) f * (size_t) rows;
            // The column is overwritten in place, so below carries the neighbour's value from
            // before the blur.
            float below = column[0];

            for (int r = 1; r < rows - 1; ++r)
            {
                const float cell = column[r];
                column[r] = (1.0f - 2.0f * u) * cell + u * (below + column[r + 1]);
                below = cell;
            }
        }
    }

    if (frames >= 3)
    {
        // The blur along time is half as strong: u = 0.25 weighs a row's cells 0.125, 0.75, 0.125,
        // against 0.25, 0.5, 0.25 in a column.
        const float e = u / 2.0f;

        for (int r = 0; r < rows; ++r)
        {
            float previous = grid[(size_t) r];

            for (int f = 1; f < frames - 1; ++f)
            {
                float& cell = grid[(size_t) f * (size_t) rows + (size_t) r];
                const float unfiltered = cell;
                cell = (1.0f - 2.0f * e) * cell + e * (previous + grid[(size_t) (f + 1) * (size_t) rows + (size_t) r]);
                previous = unfiltered;
            }
        }
    }
}

// Pulls each inner cell towards the least of itself and its two neighbours in the column. With
// 0.2, 0.8, 0.4 and amount 0.5 the middle becomes 0.8 - 0.6 * 0.5 = 0.5. The first and last rows
// stay as they are.
void suppressNoise (std::vector<float>& grid, int frames, int rows, float amount)
{
    if (rows < 3)
        return;

    for (int f = 0; f < frames; ++f)
    {
        float* column = grid.data() + (size_t) f * (size_t) rows;
        float below = column[0];

        for (int r = 1; r < rows - 1; ++r)
        {
            const float cell = column[r];
            const float least = std::min ({ below, cell, column[r + 1] });
            column[r] = cell + (least - cell) * amount;
            below = cell;
        }
    }
}
} // namespace

ArgbPixels renderSpectrumImage (const SpectralAnalysisSnapshot& snapshot, const SpectralRenderSettings& settings,
                                std::vector<float>& scratch, const std::atomic<bool>* cancelFlag)
{
    const int frames = snapshot.frameCount, rows = snapshot.rows;

    if (! snapshotGridComplete (snapshot))
        return {};

    // With WHOLE FILE loudness every frame is weighed against the loudest one.
    const bool reference = settings.wholeFileLoudness && snapshot.columnLevels.size() >= (size_t) frames;
    const auto& levels = snapshot.peakLevels.size() == (size_t) frames ? snapshot.peakLevels : snapshot.columnLevels;
    float fileMax = 0.0f;
    // At most -1, so the division by -o below cannot be by zero.
    const float o = std::min (settings.floorDb, -1.0f);
    std::vector<float> weight;

    if (reference)
    {
        for (int b = 0; b < frames; ++b)
            fileMax = std::max (fileMax, levels[(size_t) b]);

        weight.resize ((size_t) frames);

        for (int b = 0; b < frames; ++b)
        {
            // With fileMax 1.0, a level of 0.8 and a floor of -60, under is -18 and the weight
            // (-18 + 60) / 60 = 0.7; a frame at the floor gets 0 and is skipped.
            const float under = (levels[(size_t) b] - fileMax) * 90.0f;
            weight[(size_t) b] = under <= o ? 0.0f : (under - o) / -o;
        }
    }

    const float* grid = snapshot.magnitudes.data();

    if (settings.lineBlur > 0.05f || settings.noiseSuppression > 0.01f)
    {
        scratch.assign (snapshot.magnitudes.begin(), snapshot.magnitudes.begin() + (std::ptrdiff_t) frames * rows);

        if (settings.lineBlur > 0.05f)
        {
            // A lineBlur of 0.4 gives u = 0.1; above 1, u stays at 0.25 and a second pass widens
            // the blur.
            const float u = std::min (settings.lineBlur, 1.0f) * 0.25f;

            for (int pass = 0; pass < (settings.lineBlur > 1.0f ? 2 : 1); ++pass)
            {
                if (cancelled (cancelFlag))
                    return {};

                blurPass (scratch, frames, rows, u);
            }
        }

        if (settings.noiseSuppression > 0.01f)
        {
            if (cancelled (cancelFlag))
                return {};

            suppressNoise (scratch, frames, rows, std::clamp (settings.noiseSuppression, 0.0f, 1.0f));
        }

        grid = scratch.data();
    }

    // With 348 rows and octaveShift 1 the shift is 4 * 1 * -12 = -48: row j shows the cell 48 rows
    // below it, so the picture moves up.
    const int shift = (rows / 87) * settings.octaveShift * -12;
    ArgbPixels image;
    image.width = frames;
    image.height = rows;
    image.pixels.assign ((size_t) frames * (size_t) rows, 0u);

    for (int b = 0; b < frames; ++b)
    {
        if (b % 64 == 0 && cancelled (cancelFlag))
            return {};

        if (reference && weight[(size_t) b] <= 0.0f)
            continue;

        for (int j = 0; j < rows; ++j)
        {
            const int source = j + shift;
            const float v = source >= 0 && source < rows ? grid[(size_t) b * (size_t) rows + (size_t) source] : 0.0f;

            // The cell's own level, v times its frame's level, is held against the file's peak, so
            // quiet cells drop out of loud frames too.
            if (reference && (v * levels[(size_t) b] - fileMax) * 90.0f < o)
                continue;

            float y = levelCurve (v, settings);

            if (y <= 0.003f)
                continue;

            if (reference)
                y *= weight[(size_t) b];

            std::uint32_t colour = 0;

            if (settings.colourMap == -1 && settings.colourTable.size() == 1024)
                colour = settings.colourTable[(size_t) std::clamp ((int) std::lround (y * 1023.0f), 0, 1023)];
            else
                colour = colourMapColour (settings.colourMap, y, 1.0f,
                                          (settings.accentColour >> 24) != 0 ? settings.accentColour : 0xffffffffu);

            // The grid runs frame by frame from the lowest row up, the image row by row from the
            // top, so j = 0 of 348 rows goes to image row 347.
            image.pixels[(size_t) (rows - 1 - j) * (size_t) frames + (size_t) b] = colour;
        }
    }

    return image;
}
} // namespace spectral

} // namespace velmora::engine
