/*
 * Builds band-limited wavetables from samples or spectra and reads them with interpolation.
 * fromSamples() transforms each frame and hands the bins to fromSpectra(), which makes a full-band
 * raw frame and a set of mip levels with fewer and fewer harmonics, then scales the whole table by
 * one peak. mipLevelFor() turns a phase increment into a level that read() can take. The harmonic
 * functions give Fourier amplitudes, and addHarmonic() writes amplitudes into spectra of the size
 * makeSpectra() creates.
 */
#include "engine/dsp/Wavetable.h"

#include "engine/dsp/Fft.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{

/** The transform of one frame, shared by every table built. */
const Fft& frameFft()
{
    // 2^11 is 2048. Built on the first call, which allocates the tables; later calls share it,
    // from several threads too, as perform() is const.
    static const Fft fft (11);
    jassert (fft.getSize() == Wavetable::frameSize);
    return fft;
}

/** Catmull-Rom read of one 2048-sample cycle at x = phase x 2048 (phase already in 0..1). */
inline float cubicRead (const float* s, double phase) noexcept { return Wavetable::readCubic (s, s, 0.0f, phase); }

inline double wrapPhase (double phase) noexcept
{
    if (! std::isfinite (phase))
        return 0.0;

    // A tiny negative phase such as -1e-20 wraps to exactly 1.0 by rounding, one past the range,
    // hence the reset to 0.
    const double wrapped = phase - std::floor (phase);
    return wrapped < 1.0 ? wrapped : 0.0;
}

/** The divisor that brings level 0 to a peak of 1, or 0 to leave the table as it is: when level 0 is
    silent or holds only rounding noise beside the rest of the table (content above harmonic 256 only),
    dividing by its peak would blow that noise up to full scale, or overflow to infinity.
*/
inline float normalisingPeak (float levelZeroPeak, float overallPeak) noexcept
{
    // Written as a negated comparison so that a NaN peak also leaves the table alone.
    if (! (levelZeroPeak > 0.0f) || levelZeroPeak < 1.0e-6f * overallPeak || ! std::isfinite (1.0f / levelZeroPeak))
        return 0.0f;

    return levelZeroPeak;
}

inline float absolutePeak (const float* data, size_t count) noexcept
{
    if (count == 0)
        return 0.0f;

    const auto range = juce::FloatVectorOperations::findMinAndMax (data, (int) count);
    return std::max (range.getEnd(), -range.getStart());
}

inline std::complex<double> finiteBin (std::complex<double> bin) noexcept
{
    return std::isfinite (bin.real()) && std::isfinite (bin.imag()) ? bin : std::complex<double>();
}
} // namespace

//==============================================================================
Wavetable::Wavetable()
    : frames (1)
{
    // A default table holds one silent frame, so getLevel() has something to return, and no raw
    // frames.
    std::fill (std::begin (frames[0].samples), std::end (frames[0].samples), 0.0f);
}

Wavetable Wavetable::fromSamples (const std::vector<float>& samples, const juce::String& tableName)
{
    return fromSamples (samples.data(), samples.size(), tableName);
}

Wavetable Wavetable::fromSamples (const float* samples, size_t numSamples, const juce::String& tableName)
{
    // Whole frames count and a remainder is dropped: 5000 samples give 2 frames and leave 904 out.
    // Less than one frame still gives one, filled up with zeros.
    const auto whole = samples != nullptr ? numSamples / (size_t) frameSize : 0;
    const int count = (int) std::clamp<size_t> (whole, 1, (size_t) maxFrames);

    std::vector<WavetableSpectrum> spectra ((size_t) count, WavetableSpectrum ((size_t) frameSize));

    for (int f = 0; f < count; ++f)
    {
        auto& spectrum = spectra[(size_t) f];

        for (int n = 0; n < frameSize; ++n)
        {
            const auto index = (size_t) f * (size_t) frameSize + (size_t) n;
            const float v = (samples != nullptr && index < numSamples) ? samples[index] : 0.0f;
            // Non-finite samples become 0, as one NaN would spread to every bin of the frame.
            spectrum[(size_t) n] = { std::isfinite (v) ? (double) v : 0.0, 0.0 };
        }

        frameFft().perform (spectrum.data(), false);
    }

    return fromSpectra (spectra, tableName);
}

Wavetable Wavetable::fromSpectra (const std::vector<WavetableSpectrum>& spectra, const juce::String& tableName)
{
    Wavetable table;
    table.name = tableName;

    const int count = std::min ((int) spectra.size(), maxFrames);

    if (count <= 0)
        return table;

    table.frames.assign ((size_t) count, FrameBlock {});
    table.rawFrames.assign ((size_t) count * (size_t) frameSize, 0.0f);

    WavetableSpectrum work ((size_t) frameSize);

    for (int f = 0; f < count; ++f)
    {
        const auto& spectrum = spectra[(size_t) f];

        // A frame equal to the one before it (tables that step between a few shapes) has its levels already
        if (f > 0 && spectrum == spectra[(size_t) f - 1])
        {
            // Unscaled as yet, like its source, since normalising comes after the loop.
            table.frames[(size_t) f] = table.frames[(size_t) f - 1];
            std::copy_n (table.rawFrames.data() + (size_t) (f - 1) * (size_t) frameSize, frameSize,
                         table.rawFrames.data() + (size_t) f * (size_t) frameSize);
            continue;
        }

        // Level -1 is the full-band frame; 0..7 are the mip levels.
        for (int level = -1; level < numLevels; ++level)
        {
            // The shift halves the limit per level, so level 3 reaches an eighth of
            // maxLevelHarmonic unless maxRawHarmonic is lower.
            const int limit = level < 0 ? maxRawHarmonic : std::min (maxLevelHarmonic >> level, maxRawHarmonic);

            std::fill (work.begin(), work.end(), std::complex<double>());

            // Starting at 1 leaves out bin 0, which removes a constant offset. A real wave needs
            // bin k and its mirror at frameSize - k; bins past the end of a short spectrum count
            // as 0.
            for (int k = 1; k <= limit && (size_t) k < spectrum.size(); ++k)
            {
                work[(size_t) k] = finiteBin (spectrum[(size_t) k]);

                if ((size_t) (frameSize - k) < spectrum.size())
                    work[(size_t) (frameSize - k)] = finiteBin (spectrum[(size_t) (frameSize - k)]);
            }

            frameFft().perform (work.data(), true);

            float* out = level < 0 ? table.rawFrames.data() + (size_t) f * (size_t) frameSize
                                   : table.frames[(size_t) f].samples + level * frameSize;

            // The inverse transform does not scale: a frame is the sum of its bins over the frame size
            for (int n = 0; n < frameSize; ++n)
                out[n] = (float) (work[(size_t) n].real() * (1.0 / (double) frameSize));
        }
    }

    // One divisor serves all frames, so their loudness relative to each other is kept. With a
    // level 0 peak of 0.5 all levels and raw frames are doubled, and a raw frame may then exceed
    // 1.
    float levelZeroPeak = 0.0f;
    float overallPeak = absolutePeak (table.rawFrames.data(), table.rawFrames.size());

    for (const auto& block : table.frames)
    {
        levelZeroPeak = std::max (levelZeroPeak, absolutePeak (block.samples, (size_t) frameSize));
        overallPeak = std::max (overallPeak, absolutePeak (block.samples, (size_t) (numLevels * frameSize)));
    }

    if (const float peak = normalisingPeak (levelZeroPeak, overallPeak); peak > 0.0f)
    {
        const float scale = 1.0f / peak;

        for (auto& block : table.frames)
            juce::FloatVectorOperations::multiply (block.samples, scale, numLevels * frameSize);

        juce::FloatVectorOperations::multiply (table.rawFrames.data(), scale, (int) table.rawFrames.size());
    }

    return table;
}

// Scales all levels of frame 0 by its own level 0 peak; other frames and the raw frames are not
// touched.
void Wavetable::normaliseFrame() noexcept
{
    if (frames.empty())
        return;

    auto& block = frames[0];
    const float peak = normalisingPeak (absolutePeak (block.samples, (size_t) frameSize),
                                        absolutePeak (block.samples, (size_t) (numLevels * frameSize)));

    if (peak > 0.0f)
        juce::FloatVectorOperations::multiply (block.samples, 1.0f / peak, numLevels * frameSize);
}

//==============================================================================
float Wavetable::readFrame0 (double phase, int level) const noexcept
{
    return cubicRead (getLevel (0, level), wrapPhase (phase));
}

float Wavetable::read (double phase, int level, double position) const noexcept
{
    const double p = wrapPhase (phase);
    const int count = getNumFrames();

    if (count < 2)
        return cubicRead (getLevel (0, level), p);

    const double pos = std::isfinite (position) ? std::clamp (position, 0.0, 1.0) : 0.0;
    // With 5 frames, position 0.6 gives e = 2.4, a blend of 60% frame 2 and 40% frame 3.
    const double e = pos * (double) (count - 1);
    const int f = (int) e;
    const float fraction = (float) (e - (double) f);
    const float value = cubicRead (getLevel (f, level), p);

    // Also covers position 1.0, where f is the last frame and has no successor.
    if (fraction <= 0.0f)
        return value;

    const float next = cubicRead (getLevel (std::min (f + 1, count - 1), level), p);
    return value + (next - value) * fraction;
}

//==============================================================================
const float* Wavetable::getLevel (int frame, int level) const noexcept
{
    const int f = std::clamp (frame, 0, std::max (0, getNumFrames() - 1));
    return frames[(size_t) f].samples + std::clamp (level, 0, numLevels - 1) * frameSize;
}

float* Wavetable::getLevelForWriting (int frame, int level) noexcept
{
    return const_cast<float*> (getLevel (frame, level));
}

// Null when the table has no raw frames, as with a default one, so the result must be checked.
const float* Wavetable::getRawFrame (int frame) const noexcept
{
    const int count = (int) (rawFrames.size() / (size_t) frameSize);

    if (count <= 0)
        return nullptr;

    return rawFrames.data() + (size_t) std::clamp (frame, 0, count - 1) * (size_t) frameSize;
}

SharedWavetable makeSharedWavetable (Wavetable&& table)
{
    return std::make_shared<const Wavetable> (std::move (table));
}

//==============================================================================
int mipLevelFor (double increment) noexcept
{
    // Zero, negative and NaN increments take the fullest level.
    if (! (increment > 0.0))
        return 0;

    // The increment is in cycles per sample, so h is the number of harmonics that fit below half
    // the sample rate. 440 Hz at 48 kHz gives about 54.5 and picks level 3.
    const double h = 0.5 / increment;

    if (h >= 256.0)
        return 0;
    if (h >= 128.0)
        return 1;
    if (h >= 64.0)
        return 2;
    if (h >= 32.0)
        return 3;
    if (h >= 16.0)
        return 4;
    if (h >= 8.0)
        return 5;
    if (h >= 4.0)
        return 6;

    return 7;
}

double sawHarmonic (int n) noexcept
{
    if (n <= 0)
        return 0.0;

    // Gives 1, -1/2, 1/3, -1/4 and so on.
    return ((n & 1) != 0 ? 1.0 : -1.0) / (double) n;
}

double triangleHarmonic (int n) noexcept
{
    if (n <= 0 || (n & 1) == 0)
        return 0.0;

    // Odd harmonics alternate in sign: 1, -1/9, 1/25.
    return (((n / 2) & 1) == 0 ? 1.0 : -1.0) / ((double) n * (double) n);
}

double basicShapeHarmonic (int n, int shape) noexcept
{
    constexpr double pi = juce::MathConstants<double>::pi;

    if (n <= 0)
        return 0.0;

    // Shape 0 is a sine, 1 a triangle, 2 a saw and any other number a square, each with the
    // Fourier factors of a wave that peaks at 1.
    switch (shape)
    {
        case 0:
            return n == 1 ? 1.0 : 0.0;
        case 1:
            return triangleHarmonic (n) * 8.0 / (pi * pi);
        case 2:
            return sawHarmonic (n) * 2.0 / pi;
        default:
            return (n & 1) != 0 ? 4.0 / (pi * (double) n) : 0.0;
    }
}

// Adds to what the bins already hold, so repeated calls sum up. Out-of-range harmonics and short
// spectra are ignored.
void addHarmonic (WavetableSpectrum& spectrum, int h, double cosAmplitude, double sinAmplitude) noexcept
{
    if (h < 1 || h > Wavetable::maxRawHarmonic || spectrum.size() < (size_t) Wavetable::frameSize)
        return;

    // The inverse transform divides by N: a*cos + b*sin needs N/2 (a - ib) at h and N/2 (a + ib) at N - h.
    const double half = 0.5 * (double) Wavetable::frameSize;
    // A sine of amplitude 1 puts -1024i at h and +1024i at the mirror bin.
    spectrum[(size_t) h] += std::complex<double> (cosAmplitude * half, -sinAmplitude * half);
    spectrum[(size_t) (Wavetable::frameSize - h)] += std::complex<double> (cosAmplitude * half, sinAmplitude * half);
}

std::vector<WavetableSpectrum> makeSpectra (int count)
{
    // A negative count gives an empty list.
    return std::vector<WavetableSpectrum> ((size_t) std::max (0, count),
                                           WavetableSpectrum ((size_t) Wavetable::frameSize));
}

} // namespace velmora::engine
