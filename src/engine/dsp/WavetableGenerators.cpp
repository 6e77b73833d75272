/*
 * Produces the synth's built-in wavetable data along two routes. The basic shapes sum sine
 * harmonics straight into the mip levels of a one-frame Wavetable and come out normalised. The
 * factory builders return 64 frames of source material instead, either spectra filled harmonic by
 * harmonic through addSineHarmonic or samples averaged from a function of frame position and
 * phase. That material is neither normalised nor split into levels here; Wavetable::fromSpectra
 * and Wavetable::fromSamples do that.
 */
#include "engine/dsp/WavetableGenerators.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
constexpr double pi = juce::MathConstants<double>::pi;
constexpr double twoPi = juce::MathConstants<double>::twoPi;
constexpr int frameSize = Wavetable::frameSize;

// Divides by 63, not 64, so that frame 0 gives exactly 0 and frame 63 exactly 1, and a morph
// reaches its end point.
double framePosition (int frame) noexcept { return (double) frame / (double) (factoryWavetableFrames - 1); }

/** One period of a sine and a cosine over a frame, made once. */
struct FramePeriod
{
    static_assert ((frameSize & (frameSize - 1)) == 0, "the period is read modulo the frame size");

    std::array<double, frameSize> sines {}, cosines {};

    FramePeriod()
    {
        for (int k = 0; k < frameSize; ++k)
        {
            const double angle = twoPi * (double) k / (double) frameSize;
            sines[(size_t) k] = std::sin (angle);
            cosines[(size_t) k] = std::cos (angle);
        }
    }
};

/** One frame built additively: harmonic h of amplitude(h) with the phase offset phase(h), added to
    every level whose harmonic limit reaches it, then normalised.
*/
Wavetable makeAdditiveTable (const std::function<double (int)>& amplitude, double phaseOffsetPerHarmonic = 0.0,
                             double constantPhase = 0.0)
{
    // sin (phase + 2 pi h n / N) = sin (phase) cos (2 pi k / N) + cos (phase) sin (2 pi k / N) with k = h n mod N:
    // one period of each, in place of a sine for every sample of every harmonic.
    static const FramePeriod period;
    // The sums are kept in double, one block of 2048 per level, and rounded to float once at the
    // end, so rounding errors do not pile up over 256 additions.
    std::vector<double> levels ((size_t) (Wavetable::numLevels * frameSize), 0.0);
    std::vector<double> wave ((size_t) frameSize);

    for (int h = 1; h <= Wavetable::maxLevelHarmonic; ++h)
    {
        const double a = amplitude (h);

        // An absent harmonic, such as the even ones of the square, skips both inner loops.
        if (a == 0.0)
            continue;

        const double phase = constantPhase + phaseOffsetPerHarmonic * (double) h;
        // Weights of the sine and cosine periods. With a phase of 0 they are a and 0, a plain
        // sine.
        const double s = a * std::cos (phase), c = a * std::sin (phase);

        for (int n = 0; n < frameSize; ++n)
        {
            // The mask wraps the product into one period: h = 3, n = 700 gives 2100, which reads
            // entry 52. The largest product, 256 x 2047, fits an int easily.
            const auto k = (size_t) ((h * n) & (frameSize - 1));
            wave[(size_t) n] = s * period.sines[k] + c * period.cosines[k];
        }

        for (int level = 0; level < Wavetable::numLevels; ++level)
        {
            // The limit halves from level to level, so the first one below h ends the loop.
            // Harmonic 100 goes into levels 0 (256) and 1 (128) and stops at level 2 (64).
            if ((Wavetable::maxLevelHarmonic >> level) < h)
                break;

            double* out = levels.data() + (size_t) (level * frameSize);

            for (int n = 0; n < frameSize; ++n)
                out[n] += wave[(size_t) n];
        }
    }

    Wavetable table;

    for (int level = 0; level < Wavetable::numLevels; ++level)
    {
        float* out = table.getLevelForWriting (0, level);

        for (int n = 0; n < frameSize; ++n)
            out[n] = (float) levels[(size_t) (level * frameSize + n)];
    }

    // Has to follow the copy of all levels: the gain is measured on level 0 and applied to all
    // eight, which keeps their loudness matched when an oscillator changes level.
    table.normaliseFrame();
    return table;
}

/** 64 spectra whose harmonics 1..256 have the sine-phase amplitude amplitude (frame, t, h). */
std::vector<WavetableSpectrum> makeSineSpectra (const std::function<double (int frame, double t, int h)>& amplitude)
{
    auto spectra = makeSpectra (factoryWavetableFrames);

    for (int i = 0; i < factoryWavetableFrames; ++i)
        for (int h = 1; h <= Wavetable::maxLevelHarmonic; ++h)
            addSineHarmonic (spectra[(size_t) i], h, amplitude (i, framePosition (i), h));

    return spectra;
}

double signedByParity (int h) noexcept { return (h & 1) != 0 ? 1.0 : -1.0; }
} // namespace

//==============================================================================
juce::String getFactoryWavetableName (int index)
{
    static const char* const names[numFactoryWavetables] = {
        "Shape Morph",   "Pulse Width", "Harmonic Build", "Sync Sweep",  "FM Bell",    "Wavefold",
        "Vowel",         "Bit Steps",   "Odd to Even",    "Shape Steps", "Phase Bend", "Drawbars",
        "Formant Sweep", "Soft Clip",   "Ring Mod",       "Tilt",        "Scatter",    "Rectify"
    };

    if (index < 0 || index >= numFactoryWavetables)
        return {};

    return names[index];
}

std::vector<float> renderAveragedWavetableFrames (const std::function<double (double t, double x)>& sample)
{
    std::vector<float> out ((size_t) factoryWavetableFrames * (size_t) frameSize);

    for (int i = 0; i < factoryWavetableFrames; ++i)
    {
        const double t = framePosition (i);

        for (int n = 0; n < frameSize; ++n)
        {
            double sum = 0.0;

            // The eight points span 7/8 of a sample step, so x stays below 1. Averaging them
            // softens content too fast for the 2048-sample grid, which would otherwise alias into
            // the frame.
            for (int k = 0; k < 8; ++k)
                sum += sample (t, ((double) n + (double) k / 8.0) / (double) frameSize);

            const double mean = sum / 8.0;
            // One sub-sample that is not finite spoils the mean, and the whole output sample then
            // becomes 0.
            out[(size_t) i * (size_t) frameSize + (size_t) n] = std::isfinite (mean) ? (float) mean : 0.0f;
        }
    }

    return out;
}

void addSineHarmonic (WavetableSpectrum& spectrum, int h, double amplitude) noexcept
{
    // Infinite and NaN amplitudes are dropped as well, so a bad value from a formula leaves its
    // bins untouched.
    if (amplitude != 0.0 && std::isfinite (amplitude))
        addHarmonic (spectrum, h, 0.0, amplitude);
}

double scatterHarmonicValue (uint32_t h, uint32_t c) noexcept
{
    constexpr uint32_t m = 1540483477u;
    const uint32_t x = (h * 19349663u) ^ (c * 73856093u);
    // Unsigned arithmetic wraps modulo 2^32, so the same h and c give the same value on any
    // platform. The last line keeps the low 16 bits, and dividing by 65535 makes both 0 and 1
    // reachable.
    const uint32_t y = (x ^ ((x ^ m) >> 13) ^ m) * m;
    return (double) ((y ^ (y >> 15)) % 65536u) / 65535.0;
}

//==============================================================================
Wavetable makeSineWavetable()
{
    return makeAdditiveTable ([] (int h) { return h == 1 ? 1.0 : 0.0; });
}

Wavetable makeSawWavetable()
{
    // Alternating signs make a ramp that rises from 0 at the frame's start and jumps at its
    // middle.
    return makeAdditiveTable ([] (int h) { return signedByParity (h) / (double) h; });
}

Wavetable makeTriangleWavetable()
{
    return makeAdditiveTable (
        [] (int h)
        {
            if ((h & 1) == 0)
                return 0.0;

            // Plus for h = 1, 5, 9 and minus for 3, 7, 11, so that all partials peak together a
            // quarter of the way through the frame.
            return (h % 4 == 1 ? 1.0 : -1.0) / ((double) h * (double) h);
        });
}

Wavetable makeSquareWavetable()
{
    return makeAdditiveTable ([] (int h) { return (h & 1) != 0 ? 1.0 / (double) h : 0.0; });
}

Wavetable makePulseWavetable (double width)
{
    // A width that is not finite falls back to 0.25. The phase offsets below turn harmonic h into
    // a cosine centred on phase w / 2, so the pulse spans phases 0 to w.
    const double w = std::isfinite (width) ? std::clamp (width, 0.0, 1.0) : 0.25;

    // a sin(pi/2 - h pi w + 2 pi h n / 2048)
    return makeAdditiveTable ([w] (int h) { return std::sin ((double) h * pi * w) / (double) h; }, -pi * w, 0.5 * pi);
}

//==============================================================================
std::vector<WavetableSpectrum> buildShapeStepsSpectra()
{
    return makeSineSpectra (
        [] (int frame, double, int h)
        {
            // Integer division gives four blocks of 16 frames: 0..15 sine, 16..31 triangle, 32..47
            // saw, 48..63 square, with no blending between them.
            const int shape = std::min (4 * frame / factoryWavetableFrames, 3);
            return basicShapeHarmonic (h, shape);
        });
}

std::vector<WavetableSpectrum> buildDrawbarsTable()
{
    static constexpr int harmonics[6] = { 1, 2, 3, 4, 6, 8 };
    // Each column is the level of the harmonic at the same index above; the rows are the stops
    // that the frames fade through.
    static constexpr double registrations[5][6] = { { 1, 0, 0, 0, 0, 0 },
                                                    { 1, 0.8, 0, 0.5, 0, 0 },
                                                    { 1, 0.8, 0.6, 0.6, 0.3, 0.2 },
                                                    { 1, 0.5, 0.8, 0.3, 0.6, 0.6 },
                                                    { 1, 1, 1, 1, 1, 1 } };

    auto spectra = makeSpectra (factoryWavetableFrames);

    for (int i = 0; i < factoryWavetableFrames; ++i)
    {
        const double c = 4.0 * framePosition (i);
        // The last frame has c = 4; holding d at 3 makes f = 1, which reads row 4 in full instead
        // of indexing a row 5.
        const int d = std::min ((int) std::floor (c), 3);
        const double f = c - (double) d;

        for (int b = 0; b < 6; ++b)
        {
            // Frame 21 has c = 1.333, so harmonic 3 gets (0.667 x 0 + 0.333 x 0.6) x 0.5 = 0.1.
            const double a = ((1.0 - f) * registrations[d][b] + f * registrations[d + 1][b]) * 0.5;
            addSineHarmonic (spectra[(size_t) i], harmonics[b], a);
        }
    }

    return spectra;
}

std::vector<WavetableSpectrum> buildFormantSweepTable()
{
    return makeSineSpectra (
        [] (int, double t, int h)
        {
            const double f = std::pow (20.0, t);
            // Distance of 110 h from a peak at 200 f, in units of the peak's half-width. The peak
            // moves from 200 to 4000, near harmonics 2 to 36, and its half-width grows from 84 to
            // 540.
            const double r = (110.0 * (double) h - 200.0 * f) / (0.12 * 200.0 * f + 60.0);
            // The added 0.15 keeps harmonics far from the peak audible.
            return signedByParity (h) / (double) h * (1.0 / (r * r + 1.0) + 0.15);
        });
}

std::vector<WavetableSpectrum> buildTiltTable()
{
    // The exponent falls from 2 to 0.5, so harmonic 4 rises from 1/16 to 1/2 across the table.
    return makeSineSpectra ([] (int, double t, int h) { return 1.0 / std::pow ((double) h, 2.0 - 1.5 * t); });
}

std::vector<WavetableSpectrum> buildScatterTable()
{
    return makeSineSpectra (
        [] (int, double t, int h)
        {
            // A fixed fundamental holds the pitch steady while the other harmonics change.
            if (h == 1)
                return 1.0;

            const double p = 3.0 * t;
            // At t = 1 the clamp gives c = 2 and f = 1, so the last frame is purely registration
            // 3.
            const int c = std::min ((int) std::floor (p), 2);
            const double f = p - (double) c;
            const double a = (1.0 - f) * scatterHarmonicValue ((uint32_t) h, (uint32_t) c)
                             + f * scatterHarmonicValue ((uint32_t) h, (uint32_t) (c + 1));
            return a / std::sqrt ((double) h);
        });
}

//==============================================================================
std::vector<float> makeSoftClipFrames()
{
    return renderAveragedWavetableFrames (
        [] (double t, double x)
        {
            const double g = 1.0 + 11.0 * t * t;
            // Dividing by tanh (g) keeps the peak at 1 while the drive g grows from 1 to 12.
            return std::tanh (g * std::sin (twoPi * x)) / std::tanh (g);
        });
}

std::vector<float> makeRingModFrames()
{
    return renderAveragedWavetableFrames (
        [] (double t, double x)
        {
            const double r = 1.0 + 7.0 * t;
            // Fading between two whole-number ratios, instead of using r itself, makes each frame
            // close on itself without a jump. At t = 0.5, r = 4.5 mixes ratios 4 and 5 equally.
            const double m = std::floor (r);
            const double f = r - m;
            return (f * std::sin (twoPi * (m + 1.0) * x + 0.5) + (1.0 - f) * std::sin (twoPi * m * x + 0.5))
                   * std::sin (twoPi * x);
        });
}

std::vector<float> makeRectifyFrames()
{
    return renderAveragedWavetableFrames (
        [] (double t, double x)
        {
            const double s = std::sin (twoPi * x);
            // The subtracted constants are the means of a half-wave and a full-wave rectified
            // sine, so neither shape carries DC.
            const double u = std::max (s, 0.0) - 1.0 / pi;
            const double v = std::abs (s) - 2.0 / pi;

            // Fades from the sine to 2u, then from 2u to 2v. Both branches give 2u at t = 0.5, so
            // the morph has no step there.
            if (t < 0.5)
                return (1.0 - 2.0 * t) * s + 4.0 * t * u;

            return 2.0 * (2.0 * t - 1.0) * v + 2.0 * (2.0 - 2.0 * t) * u;
        });
}

} // namespace velmora::engine
