#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The settings a reverb takes once per block. */
struct FdnReverbParams
{
    int algorithm = 1; ///< 0..3, picks the line count and the timing set
    float size = 0.5f; ///< 0..1, scales the network between the algorithm's limits
    float decay = 2.5f; ///< seconds to -60 dB (at least 0.1 is used)
    float damping = 0.4f; ///< 0..1, shortens the high-frequency decay
    float predelay = 0.0f; ///< milliseconds, 0..500
    float width = 1.0f; ///< 0..1, scales the side part of the output
};

//==============================================================================
/** The stereo reverb of the built-in synth's effect lists: input filters, a pre-delay, early
    reflections, allpass diffusion and a modulated feedback delay network of 8 or 16 lines whose
    high frequencies die away faster than the rest.

    prepare() allocates every line; setParameters() (once per block) and processSample() (once per
    sample) allocate nothing and may run on the audio thread. The output is the wet signal only; the
    caller mixes it with the dry one. Non-finite input counts as silence and non-finite settings are
    replaced, so the output is always finite.

    A new reverb is idle at 48000 Hz with no algorithm chosen yet and eight lines; it outputs silence
    until it is prepared.
*/
class FdnReverb
{
public:
    static constexpr int maxLines = 16;
    static constexpr int numEarlyTaps = 8;
    static constexpr int numDiffuserStages = 4;

    /** A power-of-two ring of floats that is written one sample at a time and read behind the write
        position. Only resize() allocates.
    */
    class DelayLine
    {
    public:
        /** Makes the ring the next power of two of at least minimumLength samples and clears it. */
        void resize (int minimumLength);

        void clear() noexcept;

        int getLength() const noexcept { return (int) buffer.size(); }

        void write (float x) noexcept
        {
            buffer[(size_t) writeIndex] = x;
            writeIndex = (writeIndex + 1) & mask;
        }

        /** The sample delay places behind the newest one (0 is the newest). */
        float read (int delay) const noexcept { return buffer[(size_t) ((writeIndex - delay - 1) & mask)]; }

        /** The ring read delay samples back with linear interpolation: 0 for an empty ring; the delay
            is clamped to 0 .. length - 2 (a non-finite delay reads as 0).
        */
        float readFractional (double delay) const noexcept;

    private:
        std::vector<float> buffer;
        int mask = 0;
        int writeIndex = 0;
    };

    FdnReverb() = default;

    /** Allocates and clears every line for the rate (raised to at least 8000 Hz) and works out the
        filter and smoothing coefficients. Not for the audio thread.
    */
    void prepare (double sampleRate);

    /** Silences the reverb: zeroes every line, filter and oscillator state and the peak. The next
        setParameters() jumps its delays instead of gliding.
    */
    void clear() noexcept;

    /** Applies the settings. The delays glide to new lengths with a 60 ms time constant, except
        after prepare(), clear() or a change of algorithm, when they jump.
    */
    void setParameters (const FdnReverbParams& params) noexcept;

    /** Runs one stereo sample through the reverb and returns the wet signal. */
    void processSample (float inLeft, float inRight, float& outLeft, float& outRight) noexcept;

    /** The output peak: rises at once, falls with a 0.15 s time constant. */
    float peak() const noexcept { return peakValue; }

    //==============================================================================
    bool isPrepared() const noexcept { return prepared; }
    double getSampleRate() const noexcept { return sampleRate; }
    int getAlgorithm() const noexcept { return algorithm; }
    int getNumLines() const noexcept { return numLines; }

    /** Per network line: the delay it reads now and the one it glides to, in samples. */
    double getCurrentDelay (int line) const noexcept;
    double getTargetDelay (int line) const noexcept;

    /** Per network line: the feedback gain and the damping filter's pole. */
    float getLineGain (int line) const noexcept;
    float getDampingCoefficient (int line) const noexcept;

    double getCurrentPredelay() const noexcept { return predelayCurrent; }

private:
    struct Line
    {
        DelayLine delay;
        double currentDelay = 0.0, targetDelay = 0.0;
        float gain = 0.0f;
        float dampingCoefficient = 0.0f;
        float dampingState = 0.0f;
        double oscCos = 1.0, oscSin = 0.0;
        double rotCos = 1.0, rotSin = 0.0;
    };

    struct Allpass
    {
        DelayLine delay;
        int length = 1;
    };

    float runDiffuser (std::array<Allpass, numDiffuserStages>& stages, float x) const noexcept;
    void renormaliseOscillators() noexcept;

    double sampleRate = 48000.0;
    bool prepared = false;
    bool parametersChanged = true;
    int algorithm = -1;
    int numLines = 8;

    DelayLine predelayMid, predelaySide, earlyLeft, earlyRight;
    std::array<Allpass, numDiffuserStages> diffuseLeft, diffuseRight;
    std::array<Line, maxLines> lines;

    std::array<double, numEarlyTaps> earlyTimesLeft {}, earlyTimesRight {};
    std::array<float, numEarlyTaps> earlyGains {};
    float allpassGain = 0.7f;
    double modulationDepth = 0.0;
    float width = 1.0f;
    float outputGain = 0.0f;
    double predelayCurrent = 0.0, predelayTarget = 0.0;

    // input filters: high-pass input and output, low-pass output, per channel
    float hpIn[2] {}, hpOut[2] {}, lpOut[2] {};
    float highPassPole = 0.0f, lowPassPole = 0.0f;
    float peakRelease = 0.0f;
    double smoothingRate = 0.0;
    float peakValue = 0.0f;
    int renormaliseCounter = 0;
};

/** The name the synth's effect code uses for its reverb. */
using SynthReverb = FdnReverb;

} // namespace velmora::engine
