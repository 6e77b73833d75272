/*
 * Simulates sand on a vibrating square plate and turns it into two images, one of the grains and
 * one of a soft glow. A tick runs from chord to picture: pitches become wanted modes, the modes
 * fade toward their targets, their weighted sum becomes a displacement field with forces, the
 * grains step through that field, and the images are drawn from the grain positions. The stages
 * share the mode list, the grids and one random state, so their order matters: targets are set
 * before amplitudes ramp, and the field is rebuilt before the grains move.
 */
#include "ui/media/scope/CymaticsPlate.h"

#include "model/notes/types/ModelHelpers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr std::uint64_t cymaticsRandMultiplier = 0x5DEECE66Dull;
constexpr std::uint64_t cymaticsRandMask = (1ull << 48) - 1;

/** One draw of drand48's sequence: the state advances, its upper 32 bits scaled to 0..0.9999999. */
inline float cymaticsDraw (std::uint64_t& state) noexcept
{
    state = (cymaticsRandMultiplier * state + 11u) & cymaticsRandMask;
    // The cap keeps the result below 1 after the cast: a double such as 0.99999999 would round to
    // 1.0f, while 0.9999999 stays under it.
    return (float) std::min ((double) (state >> 16) * (1.0 / 4294967296.0), 0.9999999);
}

int cymaticsNearest (float v) noexcept { return (int) std::round (v); }

juce::Image cymaticsMakeImage (int size)
{
    // The ARGB format must match the PixelARGB casts in renderImages. The true flag clears the new
    // image to transparent, so a fresh one needs no cymaticsClear.
    return juce::Image (juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
}

void cymaticsClear (juce::Image& image)
{
    juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

    // Clears line by line, because the distance between two lines can be larger than the width
    // times the pixel stride.
    for (int y = 0; y < data.height; ++y)
        std::memset (data.getLinePointer (y), 0, (size_t) (data.width * data.pixelStride));
}
} // namespace

Oscilloscope::CymaticsPlate::CymaticsPlate() = default;

//==============================================================================
void Oscilloscope::CymaticsPlate::applyControl (int index, float fraction)
{
    const auto f = juce::jlimit (0.0f, 1.0f, fraction);

    // Values snap to whole steps: a fraction of 0.5 gives Detail round (1.0) + 1 = 2, Tolerance 19
    // + 2 = 21 cents and Sand 36 * 100 + 800 = 4400 grains. An unknown index changes no setting.
    switch (index)
    {
        case 0:
            cymaticsDetail = cymaticsNearest (2.0f * f) + 1;
            break;
        case 1:
            cymaticsSettle = (float) cymaticsNearest (20.0f * f) / 20.0f;
            break;
        case 2:
            cymaticsTolerance = (float) (cymaticsNearest (38.0f * f) + 2);
            break;
        case 3:
            cymaticsSand = cymaticsNearest (72.0f * f) * 100 + 800;
            break;
        case 4:
            cymaticsGlow = (float) cymaticsNearest (20.0f * f) / 20.0f;
            break;
        default:
            break;
    }

    imagesDirty = true;
}

// Inverts the mapping in applyControl, so the two must change together: 4400 grains give 3600 /
// 7200 = 0.5. As that mapping rounds, a slider shows the snapped value, not the exact fraction it
// was given.
float Oscilloscope::CymaticsPlate::getControlFraction (int index) const noexcept
{
    float f = 0.0f;

    switch (index)
    {
        case 0:
            f = (float) (cymaticsDetail - 1) / 2.0f;
            break;
        case 1:
            f = cymaticsSettle;
            break;
        case 2:
            f = (cymaticsTolerance - 2.0f) / 38.0f;
            break;
        case 3:
            f = (float) (cymaticsSand - 800) / 7200.0f;
            break;
        case 4:
            f = cymaticsGlow;
            break;
        default:
            break;
    }

    return juce::jlimit (0.0f, 1.0f, f);
}

void Oscilloscope::CymaticsPlate::setPixelScale (float scale) noexcept
{
    // jlimit alone would let a NaN through, since comparisons with one are false, so scales that
    // are not finite fall back to 1.
    cymaticsPixelScale = std::isfinite (scale) ? juce::jlimit (1.0f, 4.0f, scale) : 1.0f;
}

float Oscilloscope::CymaticsPlate::nextRandom() noexcept { return cymaticsDraw (rngState); }

//==============================================================================
std::vector<Oscilloscope::CymaticsPlate::ModeCandidate>
    Oscilloscope::CymaticsPlate::findWantedModes (const std::vector<double>& pitches, int detail, double toleranceCents,
                                                  std::vector<IntervalRatio>& ratios, int& rough)
{
    // Results are appended to ratios and added to rough without a reset, so the caller clears both
    // first, as tick does. An empty chord asks for no modes, which lets the existing ones fade
    // out.
    std::vector<ModeCandidate> wanted;

    if (pitches.empty())
        return wanted;

    const auto p0 = pitches.front();
    const int tier = p0 < 48.0 ? 1 : p0 < 62.0 ? 2 : p0 < 76.0 ? 3 : 4;
    detail = juce::jlimit (1, 3, detail);

    std::vector<ModeCandidate> candidates;

    for (size_t i = 1; i < pitches.size(); ++i)
    {
        // Folds the interval into the octave above the root. fmod keeps the sign of its input, so
        // a pitch 5 semitones below the root gives -5 here and 7 after the correction.
        auto o = std::fmod (pitches[i] - p0, 12.0);

        if (o < 0.0)
            o += 12.0;

        const auto r = approximateRatioForSemitones (o, toleranceCents);

        // Unisons and octaves are left out of both the ratios and the modes: the fundamental added
        // below already has the 1:2 shape.
        if (r.found && (r.num == r.den || r.num == 2 * r.den))
            continue;

        IntervalRatio entry;
        entry.semitones = o;

        if (r.found)
        {
            entry.numerator = r.num;
            entry.denominator = r.den;
            entry.errorCents = r.cents;
            entry.rough = std::max (r.num, r.den) >= 10;
        }
        else
        {
            entry.rough = true;
        }

        ratios.push_back (entry);

        if (entry.rough)
        {
            ++rough;
            continue;
        }

        ModeCandidate candidate;
        candidate.m = entry.denominator;
        candidate.n = entry.numerator;
        // Measures how far the pitch misses its ratio, which rebuildField turns into beating.
        // Seven semitones taken as 3/2 give 1.4983 * 2 - 3 = -0.0034; an exact ratio gives 0 and a
        // steady mode.
        candidate.detune = std::exp2 (o / 12.0) * entry.denominator - entry.numerator;
        candidate.weight = 1.0f;
        candidate.complexity = entry.numerator * entry.denominator;
        candidates.push_back (candidate);
    }

    int top = 2;

    for (const auto& c : candidates)
        top = std::max (top, std::max (c.m, c.n));

    // Keeps w * top at 28 or below, so the figure stays coarse enough for the grid. With root 60
    // (tier 2), detail 1 and one 3/2 interval, base is 28 / 3 = 9 and level is 2, so w = 2 and the
    // modes are (2, 4) and (4, 6).
    const int base = std::max (28 / top, 1);
    const int level = tier + detail - 1;
    const int w = level >= 1 ? std::min (base, level) : 1;

    wanted.push_back ({ w, 2 * w, 0.0, 0.7f, 1 });

    for (auto& c : candidates)
    {
        c.m *= w;
        c.n *= w;
    }

    // Simple ratios go first, 3/2 (complexity 6) before 5/4 (20), because the limit below cuts off
    // the rest. The stable sort keeps chord order among equals.
    std::stable_sort (candidates.begin(), candidates.end(),
                      [] (const ModeCandidate& a, const ModeCandidate& b) { return a.complexity < b.complexity; });

    for (const auto& c : candidates)
    {
        if (wanted.size() >= (size_t) maxWantedModes)
            break;

        // Notes an octave apart fold onto the same ratio, and a second copy would take up one of
        // the few places. The first one's detune is kept.
        const bool listed = std::any_of (wanted.begin(), wanted.end(),
                                         [&] (const ModeCandidate& o) { return o.m == c.m && o.n == c.n; });

        if (! listed)
            wanted.push_back (c);
    }

    return wanted;
}

// Computes cos (n pi y) cos (m pi x) - cos (n pi x) cos (m pi y) and its exact derivatives.
// Swapping x and y flips the sign, so the diagonal is always still. The amplitude starts at 0 so
// that rampAmplitudes can fade the mode in.
Oscilloscope::CymaticsPlate::PlateMode Oscilloscope::CymaticsPlate::makeMode (int m, int n, double detune, float weight)
{
    PlateMode mode;
    mode.m = m;
    mode.n = n;
    mode.detune = detune;
    mode.weight = weight;
    mode.amplitude = 0.0f;
    mode.target = weight;
    mode.shape.resize ((size_t) gridCells);
    mode.gradX.resize ((size_t) gridCells);
    mode.gradY.resize ((size_t) gridCells);

    const auto pi = juce::MathConstants<double>::pi;
    const auto pm = pi * m, pn = pi * n;

    // The separable factors of each row and column, then their products cell by cell.
    std::vector<double> cosM ((size_t) gridSize), cosN ((size_t) gridSize), sinM ((size_t) gridSize),
        sinN ((size_t) gridSize);

    for (int i = 0; i < gridSize; ++i)
    {
        // Samples the middle of each cell, the first at 0.5 / 160 = 0.003125, so both edges are
        // treated alike.
        const auto p = (i + 0.5) / gridSize;
        cosM[(size_t) i] = std::cos (pm * p);
        cosN[(size_t) i] = std::cos (pn * p);
        sinM[(size_t) i] = std::sin (pm * p);
        sinN[(size_t) i] = std::sin (pn * p);
    }

    for (int r = 0; r < gridSize; ++r)
    {
        for (int c = 0; c < gridSize; ++c)
        {
            const auto cell = (size_t) (r * gridSize + c);
            const auto u = (size_t) c, v = (size_t) r;
            mode.shape[cell] = (float) (cosN[v] * cosM[u] - cosN[u] * cosM[v]);
            mode.gradX[cell] = (float) (pn * sinN[u] * cosM[v] - pm * sinM[u] * cosN[v]);
            mode.gradY[cell] = (float) (pm * cosN[u] * sinM[v] - pn * cosM[u] * sinN[v]);
        }
    }

    return mode;
}

void Oscilloscope::CymaticsPlate::updateModes (const std::vector<ModeCandidate>& wanted)
{
    plateChanged = false;

    // Aims everything at 0 and then raises the wanted modes again; whatever is left at 0 fades out
    // and is later removed by pruneSilentModes.
    for (auto& plateMode : plateModes)
        plateMode.target = 0.0f;

    for (const auto& w : wanted)
    {
        auto existing =
            std::find_if (plateModes.begin(), plateModes.end(),
                          [&] (const PlateMode& plateMode) { return plateMode.m == w.m && plateMode.n == w.n; });

        if (existing != plateModes.end())
        {
            existing->target = w.weight;

            // Rebuilds the field when the beat rate changes or the level still has to move. The
            // mode's grids depend on m and n alone and stay as they are.
            if (existing->detune != w.detune || w.weight != existing->amplitude)
                fieldDirty = true;

            existing->detune = w.detune;
        }
        else
        {
            plateModes.push_back (makeMode (w.m, w.n, w.detune, w.weight));
            plateChanged = true;
            fieldDirty = true;
        }
    }

    // A mode dropped while above half its weight counts as a changed figure until it sinks below
    // that. From 1 in steps of 1/9 the checks see 1, 0.89, 0.78, 0.67 and 0.56, so the sand can be
    // scattered on five ticks.
    for (const auto& plateMode : plateModes)
        if (plateMode.target == 0.0f && plateMode.amplitude > 0.5f * plateMode.weight)
            plateChanged = true;
}

//==============================================================================
bool Oscilloscope::CymaticsPlate::tick (const std::vector<double>& pitches, float noteLevel, double nowMs,
                                        juce::Colour colour, juce::Rectangle<float> viewArea)
{
    cymaticsLevel = noteLevel;
    // Time runs at 6 units a second, so a detune of 0.04 beats 0.24 times a second, about once in
    // four seconds.
    const auto t = std::fmod (nowMs / 1000.0 * 6.0, 1000000.0);

    excitation *= 0.86f;

    // A pitch away from every one of the last tick strikes the plate.
    const bool struck = std::any_of (pitches.begin(), pitches.end(),
                                     [this] (double p)
                                     {
                                         // With no earlier pitches all_of is true, so the first
                                         // chord after silence strikes. A pitch gliding less than
                                         // 0.6 semitones per tick does not.
                                         return std::all_of (lastChordPitches.begin(), lastChordPitches.end(),
                                                             [p] (double q) { return std::abs (p - q) >= 0.6; });
                                     });

    if (struck)
        excitation = std::max (excitation, juce::jlimit (0.0f, 1.0f, cymaticsLevel) * 0.6f + 0.4f);

    // Has to follow the strike test, which compares with the chord of the previous tick.
    lastChordPitches = pitches;
    cymaticsRatios.clear();
    roughCount = 0;
    soundingNotes = ! pitches.empty();

    const auto wanted = findWantedModes (pitches, cymaticsDetail, cymaticsTolerance, cymaticsRatios, roughCount);
    updateModes (wanted);

    bool active = false;

    if (pitches.empty())
    {
        // Judged before the ramp, so the tick that silences the last mode still reports a change.
        // The grains are not stepped here: the sand lies still while the modes fade.
        active = std::any_of (plateModes.begin(), plateModes.end(),
                              [] (const PlateMode& plateMode) { return plateMode.amplitude > 0.001f; });

        if (active)
            rampAmplitudes();

        pruneSilentModes();
        plateFresh = true;
    }
    else
    {
        ensureGrainCount();

        if (plateFresh)
        {
            // A fresh plate skips the fade and starts at full level, so its first picture already
            // shows a formed figure.
            for (auto& plateMode : plateModes)
                plateMode.amplitude = plateMode.target;

            pruneSilentModes();
            scatterGrains (1.0f);
            rebuildField (t);

            // Puts the strike aside while 400 steps settle the sand, since its kick would blur the
            // figure; it is restored for the following ticks.
            const auto held = excitation;
            excitation = 0.0f;

            for (int i = 0; i < 400; ++i)
                stepGrains();

            excitation = held;
            plateFresh = false;
        }
        else
        {
            if (plateChanged)
                scatterGrains (0.35f);

            rampAmplitudes();
            pruneSilentModes();

            // Beating depends on the time, so a detuned mode needs a new field each tick even when
            // its amplitude is steady.
            const bool detuned =
                std::any_of (plateModes.begin(), plateModes.end(),
                             [] (const PlateMode& plateMode) { return std::abs (plateMode.detune) > 1.0e-4; });

            if (fieldDirty || detuned)
                rebuildField (t);

            for (int i = 0; i < 5; ++i)
                stepGrains();
        }

        active = true;
    }

    const auto side = std::min (viewArea.getWidth(), viewArea.getHeight());
    // A view whose smaller side is 205 at scale 1 gives 184.5, so 184 pixels.
    const auto size = (int) std::floor (cymaticsPixelScale * side * 0.9f);

    if (size >= 8 && (active || imagesDirty || ! sandImage.isValid() || sandImage.getWidth() != size))
        renderImages (size, juce::roundToInt (cymaticsPixelScale), colour);

    const bool changed = active || imagesDirty;
    imagesDirty = false;
    return changed;
}

void Oscilloscope::CymaticsPlate::rampAmplitudes()
{
    for (auto& plateMode : plateModes)
    {
        // A mode of weight 1 moves 1/9 a tick and arrives in about nine. min and max land exactly
        // on the target, which lets the exact comparisons in updateModes come to rest.
        const auto step = std::max (0.7f, plateMode.weight) / 9.0f;
        const auto before = plateMode.amplitude;

        if (plateMode.amplitude < plateMode.target)
            plateMode.amplitude = std::min (plateMode.target, plateMode.amplitude + step);
        else if (plateMode.amplitude > plateMode.target)
            plateMode.amplitude = std::max (plateMode.target, plateMode.amplitude - step);

        if (plateMode.amplitude != before)
            fieldDirty = true;
    }
}

void Oscilloscope::CymaticsPlate::pruneSilentModes()
{
    // A new mode also starts at amplitude 0, so the test on the target is what keeps it in the
    // list.
    plateModes.erase (std::remove_if (plateModes.begin(), plateModes.end(),
                                      [] (const PlateMode& plateMode)
                                      { return plateMode.target == 0.0f && plateMode.amplitude <= 0.001f; }),
                      plateModes.end());
}

void Oscilloscope::CymaticsPlate::rebuildField (double t)
{
    fieldDirty = false;

    for (auto* grid : { &plateField, &plateForceX, &plateForceY, &gradSumX, &gradSumY })
        grid->assign ((size_t) gridCells, 0.0f);

    double sum = 0.0;

    for (const auto& plateMode : plateModes)
    {
        // The beat factor swings between 1 and 0.1, so a detuned mode weakens but does not vanish;
        // with detune 0 it stays at 1.
        const auto b =
            (float) ((1.0 - (1.0 - std::cos (juce::MathConstants<double>::twoPi * plateMode.detune * t)) * 0.45)
                     * plateMode.amplitude);

        if (b <= 0.0f)
            continue;

        for (size_t i = 0; i < (size_t) gridCells; ++i)
        {
            plateField[i] += b * plateMode.shape[i];
            gradSumX[i] += b * plateMode.gradX[i];
            gradSumY[i] += b * plateMode.gradY[i];
        }

        sum += b;
    }

    // With no audible mode the grids stay all zero, and dividing by the sum is avoided.
    if (sum <= 1.0e-9)
        return;

    const auto k = (float) (1.0 / sum);

    for (size_t i = 0; i < (size_t) gridCells; ++i)
    {
        plateField[i] *= k;
        // The field times its own gradient is half the gradient of the field squared. The field
        // must already be scaled by k here, or the force would lack one of its two factors.
        plateForceX[i] = plateField[i] * gradSumX[i] * k;
        plateForceY[i] = plateField[i] * gradSumY[i] * k;
    }
}

void Oscilloscope::CymaticsPlate::ensureGrainCount()
{
    // Each grain takes two floats, x then y, so 3000 grains need 6000. Shrinking drops grains from
    // the end, and growing leaves the existing ones in place.
    const auto wanted = (size_t) (2 * juce::jlimit (800, 8000, cymaticsSand));
    auto count = grainPositions.size();

    if (count >= wanted)
    {
        grainPositions.resize (wanted);
        return;
    }

    grainPositions.resize (wanted);

    for (; count < wanted; ++count)
        grainPositions[count] = nextRandom();
}

void Oscilloscope::CymaticsPlate::scatterGrains (float fraction)
{
    for (size_t i = 0; i + 1 < grainPositions.size(); i += 2)
    {
        if (fraction >= 1.0f || fraction > nextRandom())
        {
            grainPositions[i] = nextRandom();
            grainPositions[i + 1] = nextRandom();
        }
    }
}

// Moves each grain by a drift and a random jitter. On a still line the field is 0, so without
// rough intervals or a strike the spread is 0 and the grain rests there; elsewhere the jitter
// grows with the displacement.
void Oscilloscope::CymaticsPlate::stepGrains()
{
    if (plateField.empty())
        return;

    const auto settle = juce::jlimit (0.0f, 1.0f, cymaticsSettle);
    const auto jitter = (1.15f - settle) * 0.03f;
    const auto rough = (float) std::min (roughCount, 3) * 0.0035f;
    // Negative, because the force points up the slope of the squared field and sand has to go
    // down. At Settle 0.6 it is -0.000184.
    const auto pull = -(settle * 0.00024f + 0.00004f);
    const auto loud = juce::jlimit (0.0f, 1.0f, cymaticsLevel) * 1.3f + 0.35f;
    const auto kick = excitation * 0.2f;

    const auto reflect = [] (float v)
    {
        // Folds a grain that leaves the plate back inside: -0.01 becomes 0.01 and 1.02 becomes
        // 0.98.
        if (v < 0.0f)
            v = -v;

        if (v > 1.0f)
            v = 2.0f - v;

        return juce::jlimit (0.0f, 1.0f, v);
    };

    // The local copy must be written back after the loop, or the next step would repeat the same
    // draws.
    auto state = rngState;

    for (size_t i = 0; i + 1 < grainPositions.size(); i += 2)
    {
        const auto x = grainPositions[i], y = grainPositions[i + 1];
        // A grain at exactly 1.0 would fall in cell 160, so the index is clamped to 159.
        const auto cx = juce::jlimit (0, gridSize - 1, (int) (gridSize * x));
        const auto cy = juce::jlimit (0, gridSize - 1, (int) (gridSize * y));
        const auto cell = (size_t) (cy * gridSize + cx);
        const auto a = std::abs (plateField[cell]);
        // Limits the drift to 0.004 of the plate, or 0.64 of a cell, so steep slopes cannot throw
        // a grain across a still line.
        const auto dx = juce::jlimit (-0.004f, 0.004f, pull * plateForceX[cell]);
        const auto dy = juce::jlimit (-0.004f, 0.004f, pull * plateForceY[cell]);
        const auto spread = a * jitter * loud + rough + (a * 0.25f + 0.03f) * kick;

        const auto r1 = cymaticsDraw (state);
        const auto r2 = cymaticsDraw (state);
        grainPositions[i] = reflect (x + (r1 - 0.5f) * spread + dx);
        grainPositions[i + 1] = reflect (y + (r2 - 0.5f) * spread + dy);
    }

    rngState = state;
}

void Oscilloscope::CymaticsPlate::blurDensity (int n)
{
    if (n <= 0 || densityGrid.size() < (size_t) (n * n))
        return;

    densityScratch.resize (densityGrid.size());

    // The clamped neighbour indices of every position, shared by the row and the column pass.
    std::array<int, 5 * 200> taps {};

    // Repeats the edge cells, so position 0 reads 0, 0, 0, 1, 2. The array has room for 200
    // positions, the largest n that renderImages passes.
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 5; ++k)
            taps[(size_t) (i * 5 + k)] = juce::jlimit (0, n - 1, i + k - 2);

    for (int r = 0; r < n; ++r)
    {
        const auto* row = densityGrid.data() + r * n;
        auto* out = densityScratch.data() + r * n;

        for (int c = 0; c < n; ++c)
        {
            const auto* t = taps.data() + c * 5;
            out[c] = (row[t[0]] + row[t[1]] + row[t[2]] + row[t[3]] + row[t[4]]) * 0.2f;
        }
    }

    for (int r = 0; r < n; ++r)
    {
        const auto* t = taps.data() + r * 5;
        const float* rows[5];

        for (int k = 0; k < 5; ++k)
            rows[k] = densityScratch.data() + t[k] * n;

        auto* out = densityGrid.data() + r * n;

        for (int c = 0; c < n; ++c)
            out[c] = (rows[0][c] + rows[1][c] + rows[2][c] + rows[3][c] + rows[4][c]) * 0.2f;
    }
}

void Oscilloscope::CymaticsPlate::renderImages (int size, int dotSize, juce::Colour colour)
{
    const int d = std::max (size, 8);
    const int dot = juce::jlimit (1, 4, dotSize);

    if (! sandImage.isValid() || sandImage.getWidth() != d || sandImage.getHeight() != d)
        sandImage = cymaticsMakeImage (d);
    else
        cymaticsClear (sandImage);

    const auto grains = grainPositions.size() / 2;

    {
        juce::Image::BitmapData data (sandImage, juce::Image::BitmapData::readWrite);
        const auto pixel = colour.getPixelARGB(); // premultiplied

        for (size_t g = 0; g < grains; ++g)
        {
            // Leaves room for the whole dot, so the block writes below stay inside the image.
            const auto px = juce::jlimit (0, d - dot, (int) ((float) (d - 1) * grainPositions[2 * g]));
            const auto py = juce::jlimit (0, d - dot, (int) ((float) (d - 1) * grainPositions[2 * g + 1]));

            for (int yy = 0; yy < dot; ++yy)
            {
                auto* line = reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (px, py + yy));

                for (int xx = 0; xx < dot; ++xx)
                    line[xx] = pixel;
            }
        }
    }

    if (cymaticsGlow <= 0.01f)
    {
        glowImage = {};
        return;
    }

    const int n = juce::jlimit (32, 200, d / 4);

    // A reused glow image needs no clearing, because the loop at the end writes each of its
    // pixels.
    if (! glowImage.isValid() || glowImage.getWidth() != n || glowImage.getHeight() != n)
        glowImage = cymaticsMakeImage (n);

    densityGrid.assign ((size_t) (n * n), 0.0f);

    for (size_t g = 0; g < grains; ++g)
    {
        const auto cx = juce::jlimit (0, n - 1, (int) ((float) n * grainPositions[2 * g]));
        const auto cy = juce::jlimit (0, n - 1, (int) ((float) n * grainPositions[2 * g + 1]));
        densityGrid[(size_t) (cy * n + cx)] += 1.0f;
    }

    blurDensity (n);
    blurDensity (n);

    const auto total = (double) std::max (grains, (size_t) 1);
    // Scales density by the average per cell, so the glow hardly depends on grain count or image
    // size. A cell at the average gets 0.9 / 6 = 0.15, and with Glow 0.35 an alpha of 0.139 * 0.35
    // * 0.75 * 255 = 9.
    const auto k = (double) n * n * 0.9 / total / 6.0;
    juce::Image::BitmapData data (glowImage, juce::Image::BitmapData::writeOnly);
    std::array<juce::PixelARGB, 256> shades;

    // Premultiplies the colour once for each alpha value, so the pixel loop just looks it up.
    for (size_t a = 0; a < shades.size(); ++a)
        shades[a] = colour.withAlpha ((juce::uint8) a).getPixelARGB();

    for (int r = 0; r < n; ++r)
    {
        auto* line = reinterpret_cast<juce::PixelARGB*> (data.getLinePointer (r));

        for (int c = 0; c < n; ++c)
        {
            const auto a = (1.0 - std::exp (-k * densityGrid[(size_t) (r * n + c)])) * cymaticsGlow * 0.75;
            const auto alpha = a <= 0.0   ? (juce::uint8) 0
                               : a >= 1.0 ? (juce::uint8) 255
                                          : (juce::uint8) std::lround (a * 255.0);
            line[c] = shades[alpha];
        }
    }
}

} // namespace velmora::ui
