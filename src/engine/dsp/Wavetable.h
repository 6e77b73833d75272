#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <complex>
#include <memory>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** One spectrum of a wavetable frame: Wavetable::frameSize complex bins. */
using WavetableSpectrum = std::vector<std::complex<double>>;

//==============================================================================
/** A band-limited wavetable: up to 256 single-cycle frames of 2048 samples.

    Every frame is stored as eight mip levels: level l keeps harmonics 1 .. 256 >> l (level 0 has 256,
    level 7 has 2), so an oscillator can pick the level with no harmonic above Nyquist for its pitch.
    DC and the Nyquist bin are always dropped. Beside the levels each frame has a full-band version
    (harmonics up to 1023) that the panels draw.

    Tables are built on the message thread and never changed once handed to the audio thread; the
    reads are allocation-free and safe on any thread.
*/
class Wavetable
{
public:
    static constexpr int frameSize = 2048;
    static constexpr int numLevels = 8;
    static constexpr int maxFrames = 256;
    static constexpr int maxLevelHarmonic = 256;
    static constexpr int maxRawHarmonic = 1023;

    /** The eight levels of one frame, level l at offset l x frameSize. */
    struct alignas (32) FrameBlock
    {
        float samples[numLevels * frameSize];
    };

    /** An empty name, one frame of zeros and no full-band frames. */
    Wavetable();

    //==============================================================================
    /** Splits samples into frames of 2048 (floor(size / 2048), clamped to 1..256; a short frame is
        padded with 0), takes each frame's forward FFT and builds the table with fromSpectra.
        Samples that are not finite count as 0.
    */
    static Wavetable fromSamples (const std::vector<float>& samples, const juce::String& name);
    static Wavetable fromSamples (const float* samples, size_t numSamples, const juce::String& name);

    /** Builds one frame per spectrum (at most 256): each level and the full-band frame is the inverse
        FFT of the spectrum's bins k and 2048 - k for k = 1 .. the level's harmonic limit. Then every
        level and full-band sample is divided by the largest absolute level-0 sample of the whole table,
        unless level 0 is silent (at most a millionth of the table's peak: content above harmonic 256
        only, whose level 0 is rounding noise). Bins that are not finite count as 0. No spectra gives a
        silent one-frame table.
    */
    static Wavetable fromSpectra (const std::vector<WavetableSpectrum>& spectra, const juce::String& name);

    /** For a one-frame table built additively: divides all eight levels of frame 0 by the largest
        absolute sample of its level 0 (unless that level is silent, as in fromSpectra).
    */
    void normaliseFrame() noexcept;

    //==============================================================================
    /** Cubic (Catmull-Rom) read of one level at a phase in 0..1, blending frameA towards frameB by blend
        point by point first, which equals blending the two interpolated reads. For the render loops that
        walk levels themselves; the phase must already be wrapped.
    */
    static inline float readCubic (const float* frameA, const float* frameB, float blend, double phase) noexcept;

    /** readCubic() of a single frame at a phase that must lie in 0..1 (an oscillator's running phase),
        the same value without the floor's range check.
    */
    static inline float readCubicInCycle (const float* frame, double phase) noexcept;

    /** Frame 0 at a phase in cycles (the integer part is dropped), level clamped to 0..7, cubic. */
    float readFrame0 (double phase, int level) const noexcept;

    /** The table at a phase in cycles (wrapped to 0..1), level clamped to 0..7 and a position 0..1
        across the frames (clamped), morphing linearly between neighbouring frames. Non-finite phase or
        position reads as 0.
    */
    float read (double phase, int level, double position) const noexcept;

    //==============================================================================
    int getNumFrames() const noexcept { return (int) frames.size(); }

    /** The 2048 samples of one level of one frame (both clamped into range). */
    const float* getLevel (int frame, int level) const noexcept;
    float* getLevelForWriting (int frame, int level) noexcept;

    /** The full-band version of a frame; null when the table has none. */
    const float* getRawFrame (int frame) const noexcept;

    //==============================================================================
    juce::String name;
    std::vector<FrameBlock> frames;
    std::vector<float> rawFrames; ///< frame count x frameSize, or empty
};

/** Shared, immutable ownership of a finished table. */
using SharedWavetable = std::shared_ptr<const Wavetable>;

/** Moves a finished table into a shared owner. */
SharedWavetable makeSharedWavetable (Wavetable&& table);

//==============================================================================
/** The mip level for an oscillator increment in cycles per sample: 0 for 0 or below (and for a
    non-finite increment), otherwise the lowest level whose top harmonic stays below Nyquist
    (h = 0.5 / increment: level 0 when h >= 256, 1 when h >= 128 ... 7 below 4).
*/
int mipLevelFor (double increment) noexcept;

/** 1/n for odd n, -1/n for even n. */
double sawHarmonic (int n) noexcept;

/** 0 for even n; 1/n^2 when n / 2 is even, -1/n^2 when it is odd (1, -1/9, 1/25 ...). */
double triangleHarmonic (int n) noexcept;

/** Amplitude of harmonic n of a basic shape: 0 sine, 1 triangle, 2 saw, anything else square. */
double basicShapeHarmonic (int n, int shape) noexcept;

/** Adds a harmonic a*cos(2 pi h x) + b*sin(2 pi h x) to a spectrum (bins h and 2048 - h), scaled so
    that the inverse FFT of the spectrum gives exactly that waveform. h outside 1..1023 is ignored.
*/
void addHarmonic (WavetableSpectrum& spectrum, int h, double cosAmplitude, double sinAmplitude) noexcept;

/** count zeroed spectra of frameSize bins. */
std::vector<WavetableSpectrum> makeSpectra (int count);

//==============================================================================
namespace wavetable_detail
{
/** The Catmull-Rom segment through c, d, e, f at t (between d and e). */
inline float catmullRom (float c, float d, float e, float f, float t) noexcept
{
    return (((1.5f * (d - e) + 0.5f * (f - c)) * t + (c - 2.5f * d + 2.0f * e - 0.5f * f)) * t + 0.5f * (e - c)) * t
           + d;
}
} // namespace wavetable_detail

inline float Wavetable::readCubicInCycle (const float* frame, double phase) noexcept
{
    constexpr int mask = frameSize - 1;
    const double x = phase * (double) frameSize;
    const int whole = (int) x;
    const int i = whole & mask;
    const float t = (float) (x - (double) whole);
    return wavetable_detail::catmullRom (frame[(i - 1) & mask], frame[i], frame[(i + 1) & mask], frame[(i + 2) & mask],
                                         t);
}

inline float Wavetable::readCubic (const float* frameA, const float* frameB, float blend, double phase) noexcept
{
    constexpr int mask = frameSize - 1;
    const double x = phase * (double) frameSize;

    // Truncation is the floor for the wrapped phases the render loops pass, and much cheaper.
    const double whole = x >= 0.0 && x < 2147483647.0 ? (double) (int) x : std::floor (x);
    const int i = ((int) whole) & mask;
    const float t = (float) (x - whole);
    const int i0 = (i - 1) & mask, i2 = (i + 1) & mask, i3 = (i + 2) & mask;

    float c = frameA[i0], d = frameA[i], e = frameA[i2], f = frameA[i3];

    if (blend > 0.0f)
    {
        c += (frameB[i0] - c) * blend;
        d += (frameB[i] - d) * blend;
        e += (frameB[i2] - e) * blend;
        f += (frameB[i3] - f) * blend;
    }

    return wavetable_detail::catmullRom (c, d, e, f, t);
}

} // namespace velmora::engine
