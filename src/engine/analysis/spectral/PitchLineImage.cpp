/*
 * Draws the peaks of a spectral snapshot as continuous lines and returns them as an ARGB image.
 * renderPitchLineImage checks its input, sets up one LineContext and has drawPitchLines paint
 * strengths into the scratch canvas, in three spans when a detail snapshot is usable and in one
 * otherwise. drawPitchLines weighs the peaks, links them from frame to frame, smooths the linked
 * pitches and paints them. Colours are applied after all spans are done, and a cancelled render
 * returns an empty image.
 */
#include "engine/analysis/spectral/PitchLineImage.h"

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
bool hasPeakRecords (const SpectralAnalysisSnapshot& s) { return s.frameCount >= 1 && fineSnapshotUsable (s); }

/** What one render shares between its draw calls. */
struct LineContext
{
    const SpectralRenderSettings& settings;
    const SpectralView& view;
    std::vector<float>& canvas;
    const std::atomic<bool>* cancel;
    double pxPerBeat = 0.0, pxPerSemitone = 0.0;
    // k is 1 / (2 * sigma * sigma), kept ready for drawSpan; reach is three sigma in rows, where
    // the falloff is down to about 0.01.
    double sigma = 0.0, k = 0.0;
    int reach = 0;
    float toneFloor = 0.0f, isolated = 1.0f;
    int radius = 0;
    double octaveOffset = 0.0;
    bool reference = false;
    float fileMax = 0.0f, o = -1.0f;

    bool cancelled() const { return cancel != nullptr && cancel->load(); }

    void drawSpan (int column, double lo, double hi, float q)
    {
        const int height = view.height;

        if (q <= 0.003f || hi < -reach - 1 || lo > reach + height)
            return;

        for (int r = std::max ((int) std::floor (lo) - reach, 0);
             r <= std::min ((int) std::ceil (hi) + reach, height - 1); ++r)
        {
            const double distance = r < lo ? lo - r : (r > hi ? r - hi : 0.0);
            const auto value = (float) (std::exp (-distance * distance * k) * q);

            if (value > 0.003f)
            {
                auto& cell = canvas[(size_t) r * (size_t) view.width + (size_t) column];
                // Keeping the maximum instead of adding stops joints, where two pieces share a
                // column, from turning brighter than the line.
                cell = std::max (cell, value);
            }
        }
    }

    void drawStub (double xa, double xb, double y, float q)
    {
        const int first = std::max ((int) std::floor (xa), 0);
        const int end = std::max ((int) std::ceil (xb), (int) std::floor (xa) + 1);

        for (int c = first; c < end && c < view.width; ++c)
            drawSpan (c, y, y, q);
    }
};

const std::vector<float>& levelsOf (const SpectralAnalysisSnapshot& s)
{
    return s.peakLevels.size() == (size_t) s.frameCount ? s.peakLevels : s.columnLevels;
}

// Paints the part of one snapshot between beats a and b. Returns false only when cancelled; an
// empty span or a snapshot without peaks counts as done.
bool drawPitchLines (LineContext& ctx, const SpectralAnalysisSnapshot& snapshot, double a, double b)
{
    if (a >= b || ! hasPeakRecords (snapshot))
        return true;

    const int frames = snapshot.frameCount;
    double d = snapshot.frameDurationBeats;

    if (! (d > 0.0))
        d = (snapshot.lastFrameEndBeat - snapshot.firstFrameStartBeat) / std::max (frames, 1);

    if (! (d > 0.0))
        return true;

    const double t0 = snapshot.firstFrameStartBeat;
    // Frame centres lie half a frame in, hence the 0.5. With frames of 0.25 beats from beat 0, a
    // span from 1 to 2 takes frames 3 to 8, so lines crossing its edges are drawn too.
    const int first = std::clamp ((int) std::floor ((a - t0) / d - 0.5), 0, frames - 1);
    const int last = std::clamp ((int) std::ceil ((b - t0) / d - 0.5), 0, frames - 1);
    // The window is wider than what is drawn: smoothing looks radius links away, and a line from
    // the last frame reaches the one after it, whose pitch needs smoothing as well.
    const int g = std::clamp (first - ctx.radius - 1, 0, frames - 1);
    const int h = std::clamp (last + ctx.radius + 1, 0, frames - 1);
    const auto& offsets = snapshot.peakOffsets;
    // The peaks of frame f run from offsets[f] up to offsets[f + 1]; subtracting base makes
    // indices local to the window's arrays.
    const int base = offsets[(size_t) g], count = offsets[(size_t) h + 1] - base;

    if (count <= 0)
        return true;

    std::vector<float> weight ((size_t) count, 0.0f), smoothed ((size_t) count, 0.0f);
    std::vector<int> next ((size_t) count, -1), previous ((size_t) count, -1);
    const auto& levels = levelsOf (snapshot);
    const bool reference = ctx.reference && levels.size() == (size_t) frames;
    auto peakAt = [&] (int index) -> const SpectralPeak& { return snapshot.peaks[(size_t) (base + index)]; };

    for (int f = g; f <= h; ++f)
    {
        float frameWeight = 1.0f;

        if (reference)
        {
            const float x = (levels[(size_t) f] - ctx.fileMax) * 90.0f;
            // Frames fade in from the floor to the loudest level: with fileMax 0.9, o -54 and a
            // level of 0.6, x is -27 and the weight 0.5. Frames at or below the floor keep weight
            // 0, which hides their peaks.
            frameWeight = (x - ctx.o) / -ctx.o;

            if (ctx.o >= x || ! (frameWeight > 0.0f))
                continue;
        }

        for (int i = offsets[(size_t) f] - base; i < offsets[(size_t) f + 1] - base; ++i)
        {
            const auto& p = peakAt (i);

            if (reference && ctx.o > (levels[(size_t) f] * p.level - ctx.fileMax) * 90.0f)
                continue;

            const float y = levelCurve (p.level, ctx.settings);

            if (y <= 0.003f)
                continue;

            // Tonality from 0.15 to 0.65 raises the factor smoothly from toneFloor to 1: with
            // toneFloor 0.15, a tonality of 0.4 gives 0.575.
            const float tone = std::clamp ((p.tonality - 0.15f) * 2.0f, 0.0f, 1.0f);
            weight[(size_t) i] = ((3.0f - 2.0f * tone) * tone * tone * (1.0f - ctx.toneFloor) + ctx.toneFloor)
                                 * (reference ? y * frameWeight : y);
        }
    }

    for (int f = g; f < h; ++f)
    {
        if ((f - g) % 64 == 0 && ctx.cancelled())
            return false;

        const int nextFirst = offsets[(size_t) f + 1] - base, nextEnd = offsets[(size_t) f + 2] - base;

        if (nextEnd <= nextFirst)
            continue;

        for (int i = offsets[(size_t) f] - base; i < nextFirst; ++i)
        {
            if (! (weight[(size_t) i] > 0.0f))
                continue;

            const float pitch = peakAt (i).pitch;
            int winner = -1;
            // This start value and the strict comparison link only peaks closer than 0.3
            // semitones, and the nearest wins. The break below relies on each frame's peaks
            // standing in order of rising pitch.
            float best = 0.3f;

            for (int j = nextFirst; j < nextEnd; ++j)
            {
                const float other = peakAt (j).pitch;

                if (other < pitch - 0.3f)
                    continue;

                if (other > pitch + 0.3f)
                    break;

                if (weight[(size_t) j] > 0.0f && std::abs (other - pitch) < best)
                {
                    best = std::abs (other - pitch);
                    winner = j;
                }
            }

            if (winner >= 0)
            {
                next[(size_t) i] = winner;
                // Two peaks may choose the same winner. Both lines then run into it, while
                // previous keeps the later one.
                previous[(size_t) winner] = i;
            }
        }
    }

    std::vector<float> around;

    for (int i = 0; i < count; ++i)
    {
        around.assign (1, peakAt (i).pitch);

        for (int step = 0, at = previous[(size_t) i]; step < ctx.radius && at >= 0; ++step, at = previous[(size_t) at])
            around.push_back (peakAt (at).pitch);

        for (int step = 0, at = next[(size_t) i]; step < ctx.radius && at >= 0; ++step, at = next[(size_t) at])
            around.push_back (peakAt (at).pitch);

        std::sort (around.begin(), around.end());
        const size_t n = around.size();
        // A median along the links removes a jump of a single frame that a mean would smear. Four
        // values 60.0, 60.1, 60.2 and 60.9 give 60.15.
        smoothed[(size_t) i] = n % 2 == 1 ? around[n / 2] : 0.5f * (around[n / 2 - 1] + around[n / 2]);
    }

    const double frameWidth = std::max (ctx.pxPerBeat * d, 1.0e-6);
    // Rows count down from topPitch, and the 0.5 refers them to row centres: at 10 pixels per
    // semitone and a topPitch of 72, pitch 71 lies at 9.5, between rows 9 and 10.
    auto rowOf = [&] (int i)
    { return (ctx.view.topPitch - (smoothed[(size_t) i] + ctx.octaveOffset)) * ctx.pxPerSemitone - 0.5; };

    for (int f = first; f <= last; ++f)
    {
        if ((f - first) % 64 == 0 && ctx.cancelled())
            return false;

        const double x0 = (t0 + f * d - ctx.view.startBeat) * ctx.pxPerBeat;
        const double xc = x0 + ctx.pxPerBeat * d / 2.0, x1 = x0 + ctx.pxPerBeat * d, xn = xc + ctx.pxPerBeat * d;

        for (int i = offsets[(size_t) f] - base; i < offsets[(size_t) f + 1] - base; ++i)
        {
            float w = weight[(size_t) i];

            if (! (w > 0.0f))
                continue;

            if (previous[(size_t) i] < 0 && next[(size_t) i] < 0)
                w *= ctx.isolated;

            const double y = rowOf (i);

            // Lines run from centre to centre, so their ends need stubs out to the frame edges; a
            // peak with no links gets both and fills its frame.
            if (previous[(size_t) i] < 0)
                ctx.drawStub (x0, xc, y, w);

            if (next[(size_t) i] < 0)
            {
                ctx.drawStub (xc, x1, y, w);
                continue;
            }

            const int j = next[(size_t) i];
            const double yj = rowOf (j);
            const float wj = weight[(size_t) j];
            const int startColumn = std::max ((int) std::floor (xc), 0);
            const int endColumn = std::max ((int) std::ceil (xn), (int) std::floor (xc) + 1);

            for (int c = startColumn; c < endColumn && c < ctx.view.width; ++c)
            {
                // How far column c has come between the two centres: with xc 10 and a frame width
                // of 4, column 11 spans 0.25 to 0.5 and takes the strength at 0.375.
                const double p0 = std::clamp ((c - xc) / frameWidth, 0.0, 1.0);
                const double p1 = std::clamp ((c + 1 - xc) / frameWidth, 0.0, 1.0);
                const auto q = (float) (w + (wj - w) * (p0 + p1) / 2.0);
                ctx.drawSpan (c, y + (yj - y) * p0, y + (yj - y) * p1, q);
            }
        }
    }

    return true;
}
} // namespace

ArgbPixels renderPitchLineImage (const SpectralAnalysisSnapshot& snapshot, const SpectralRenderSettings& settings,
                                 const SpectralView& view, std::vector<float>& scratch,
                                 const std::atomic<bool>* cancelFlag, const SpectralAnalysisSnapshot* detail)
{
    // The negated comparisons also reject NaN bounds. The area is multiplied in 64 bits, as int
    // could overflow; 8192 by 8192 pixels just passes.
    if (! snapshotGridComplete (snapshot) || ! hasPeakRecords (snapshot) || view.width <= 0 || view.height <= 0
        || ! (view.endBeat > view.startBeat) || ! (view.topPitch > view.bottomPitch)
        || (std::int64_t) view.width * view.height > (std::int64_t) 1 << 26)
        return {};

    scratch.assign ((size_t) view.width * (size_t) view.height, 0.0f);
    LineContext ctx { settings, view, scratch, cancelFlag };
    ctx.pxPerBeat = view.width / (view.endBeat - view.startBeat);
    ctx.pxPerSemitone = view.height / (view.topPitch - view.bottomPitch);
    // A blur of 0 keeps lineWidth and 1 widens it 1.75 times; the lower limit keeps k finite.
    ctx.sigma = std::max (0.35, (1.0 + 0.75 * std::clamp (settings.lineBlur, 0.0f, 2.0f)) * view.lineWidth);
    ctx.k = 1.0 / (2.0 * ctx.sigma * ctx.sigma);
    ctx.reach = (int) std::ceil (3.0 * ctx.sigma);
    const float suppression = std::clamp (settings.noiseSuppression, 0.0f, 1.0f);
    ctx.toneFloor = (1.0f - suppression) * 0.15f;
    // Suppression weakens unlinked peaks quickly: 0.2 halves them, and from 0.36 on they stay at
    // 0.1.
    ctx.isolated = std::clamp (1.0f - 2.5f * suppression, 0.1f, 1.0f);
    ctx.radius = std::clamp (settings.lineSmoothing, 0, 3);
    ctx.octaveOffset = settings.octaveShift * 12.0;
    ctx.reference = settings.wholeFileLoudness && snapshot.columnLevels.size() >= (size_t) snapshot.frameCount;

    if (ctx.reference)
    {
        // The maximum comes from the main snapshot even for the detail span, so both are measured
        // against one level.
        for (float level : levelsOf (snapshot))
            ctx.fileMax = std::max (ctx.fileMax, level);

        // The limit of -1 keeps the later division by o away from zero.
        ctx.o = std::min (settings.floorDb, -1.0f);
    }

    bool drawn = true;

    if (detail != nullptr && hasPeakRecords (*detail) && detail->lastFrameEndBeat > detail->firstFrameStartBeat)
    {
        // For a view of 0 to 16 and detail of 4 to 8, the main snapshot draws 0 to 4 and 8 to 16.
        // Spans that come out empty return true at once, and a cancelled one stops the chain.
        drawn = drawPitchLines (ctx, snapshot, view.startBeat, std::min (detail->firstFrameStartBeat, view.endBeat))
                && drawPitchLines (ctx, *detail, std::max (detail->firstFrameStartBeat, view.startBeat),
                                   std::min (detail->lastFrameEndBeat, view.endBeat))
                && drawPitchLines (ctx, snapshot, std::max (detail->lastFrameEndBeat, view.startBeat), view.endBeat);
    }
    else
    {
        drawn = drawPitchLines (ctx, snapshot, view.startBeat, view.endBeat);
    }

    if (! drawn || ctx.cancelled())
        return {};

    ArgbPixels image;
    image.width = view.width;
    image.height = view.height;
    image.pixels.assign (scratch.size(), 0u);
    const std::uint32_t mono = (settings.accentColour >> 24) != 0 ? settings.accentColour : 0xffffffffu;

    for (int r = 0; r < view.height; ++r)
    {
        if (r % 64 == 0 && ctx.cancelled())
            return {};

        for (int c = 0; c < view.width; ++c)
        {
            const float v = scratch[(size_t) r * (size_t) view.width + (size_t) c];

            if (v <= 0.003f)
                continue;

            // The custom table needs exactly 1024 colours, and strength 0.5 reads entry 512; with
            // another size colourMapColour decides.
            image.pixels[(size_t) r * (size_t) view.width + (size_t) c] =
                settings.colourMap == -1 && settings.colourTable.size() == 1024
                    ? settings.colourTable[(size_t) std::clamp ((int) std::lround (v * 1023.0f), 0, 1023)]
                    : colourMapColour (settings.colourMap, v, 1.0f, mono);
        }
    }

    return image;
}
} // namespace spectral

} // namespace velmora::engine
