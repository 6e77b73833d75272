#pragma once

#include "engine/voice/TwoSlot.h"

#include <array>
#include <atomic>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The recorder's fixed input chain after the mono mix: input gain, low-pass, high-pass, automatic gain and
    the dynamics curve, run in place on one block on the audio thread (nothing allocated, nothing locked).
*/
class InputChain
{
public:
    static constexpr int curvePoints = 65;
    using Curve = std::array<float, curvePoints>;

    struct Settings
    {
        float inputGainDb, hpfHz, lpfHz;
        bool curveEnabled, autoGain;
    };

    InputChain();

    /** Starts the filters and the gain follower afresh. */
    void reset() noexcept;

    void process (float* samples, int n, double rate, const Settings& settings) noexcept;

    /** Message thread: resamples count values onto the 65 curve points (limited to 0..1) and publishes them. */
    void publishCurve (const float* values, int count);

    /** The curve-stage envelope of the last block (linear). */
    float getInputLevel() const noexcept { return inputLevel.load (std::memory_order_relaxed); }
    float getAutoGainDb() const noexcept { return autoGainDb.load (std::memory_order_relaxed); }
    float getAutoGain() const noexcept { return agcGain; }

    /** Any thread: publishes the curve this chain last published into another chain. */
    void copyCurveInto (InputChain& target) const;

private:
    struct Biquad
    {
        float madeFor = -1.0f;
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

        void make (double hz, double rate, bool highPass) noexcept;
        void run (float* samples, int n) noexcept;
    };

    void runAutoGain (float* samples, int n, double rate) noexcept;
    void runCurve (float* samples, int n, double rate, bool curveEnabled) noexcept;

    Biquad lowPass, highPass;
    float agcPeak = 0.0f;
    float agcGain = 1.0f;
    float curveEnvelope = 0.0f;
    std::atomic<float> inputLevel { 0.0f };
    std::atomic<float> autoGainDb { 0.0f };
    TwoSlot<Curve> inputCurve;
    std::array<std::atomic<float>, curvePoints> publishedCurve {};
};

} // namespace velmora::engine
