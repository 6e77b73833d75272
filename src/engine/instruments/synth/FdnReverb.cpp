/*
 * Computes a stereo reverb one sample pair at a time. The input is filtered, pre-delayed as mid
 * and side, and sent both to a set of early taps and through allpass diffusers into a network of 8
 * or 16 delay lines that feed back into each other. prepare allocates the buffers for a sample
 * rate and must come first, and setParameters then turns the settings into lengths and gains for
 * that rate, so it has to be called again after a new prepare. processSample glides the network's
 * delays and the pre-delay towards their targets, but after clear or a change of algorithm the
 * next setParameters makes them jump.
 */
#include "engine/instruments/synth/FdnReverb.h"

#include "model/notes/types/Maths.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;

// The fixed character of one algorithm; FdnReverbParams::algorithm selects the row.
struct AlgorithmRow
{
    // Must not exceed maxLines, the size of the arrays it indexes.
    int lines;
    // Size 0..1 is mapped linearly between these factors, which multiply the base delays.
    double sizeMin, sizeMax;
    // Has to stay below 1 in magnitude, or the allpass feedback would grow.
    float allpassGain;
    double diffuserScale;
    // The read point moves by up to twice this depth, always towards a longer delay.
    double modulationDepthMs, modulationRateHz;
    double earlyGain, earlyScale;
    double outputDb;
};

constexpr AlgorithmRow algorithmRows[4] = {
    { 8, 0.22, 0.7, 0.62f, 0.55, 0.12, 0.8, 0.55, 0.45, 0.0 },
    { 8, 0.8, 1.9, 0.7f, 1.0, 0.3, 0.45, 0.22, 1.3, 5.5 },
    { 8, 0.5, 1.15, 0.76f, 0.9, 0.18, 0.6, 0.32, 0.8, 3.5 },
    { 16, 1.5, 4.0, 0.72f, 1.4, 1.1, 0.22, 0.06, 2.0, 10.5 },
};

// Milliseconds at a scale of 1. The algorithms with eight lines use the first eight.
constexpr double baseDelaysMs[FdnReverb::maxLines] = { 29.7, 37.1, 41.1, 43.7, 53.3, 59.9, 67.7, 73.1,
                                                       31.3, 35.9, 47.3, 50.9, 56.3, 62.1, 70.3, 77.9 };

// Output signs per line. Among the first eight, left and right agree on four lines and differ on
// four, which keeps the two sides from sounding alike.
constexpr float leftSigns[FdnReverb::maxLines] = { 1, -1, 1, 1, -1, 1, -1, -1, 1, 1, -1, 1, -1, -1, 1, -1 };
constexpr float rightSigns[FdnReverb::maxLines] = { 1, 1, -1, 1, -1, -1, 1, -1, -1, 1, 1, -1, 1, -1, -1, 1 };

// The right taps are the left ones times 1.09, so the reflections of the two sides do not
// coincide. The latest falls at 1.5 * 2.0 * 57.879 ms, about 174 ms, inside the 0.4 s buffers.
constexpr double earlyTapsLeftMs[FdnReverb::numEarlyTaps] = { 7.1, 11.3, 17.9, 23.7, 31.1, 37.3, 43.9, 53.1 };
constexpr double earlyTapsRightMs[FdnReverb::numEarlyTaps] = { 7.739,  12.317, 19.511, 25.833,
                                                               33.899, 40.657, 47.851, 57.879 };

// The right lengths are the left ones times 1.07. The longest, scaled by 1.4, is about 19 ms and
// fits the 40 ms buffers.
constexpr double diffuserLeftMs[FdnReverb::numDiffuserStages] = { 4.77, 3.59, 12.73, 9.31 };
constexpr double diffuserRightMs[FdnReverb::numDiffuserStages] = { 5.1039, 3.8413, 13.6211, 9.9617 };

// The synth's longest decay is 30 s; far longer ones only bring the network's gain to exactly 1.
constexpr double longestDecaySeconds = 100.0;

// Truncates and adds four spare samples, which leaves room for the second point of an interpolated
// read.
int samplesFor (double seconds, double rate) noexcept { return 4 + (int) (seconds * rate); }

/** The damping pole b in [0, 0.995] at which the one-pole low-pass (1 - b) / (1 - b z^-1) has the
    gain ratio at angular frequency omega.
*/
double solveDampingPole (double ratio, double omega) noexcept
{
    const double c = std::cos (omega);
    double lo = 0.0, hi = 0.995;

    // Bisection works because the response falls steadily from 1 as b grows: a response above the
    // wanted ratio needs a larger b. After 24 halvings the interval is narrower than a millionth.
    // A ratio of 1 ends close to b = 0, and one that cannot be reached ends close to 0.995.
    for (int i = 0; i < 24; ++i)
    {
        const double b = 0.5 * (lo + hi);
        const double response = (1.0 - b) / std::sqrt (1.0 - 2.0 * b * c + b * b);

        if (response > ratio)
            lo = b;
        else
            hi = b;
    }

    return 0.5 * (lo + hi);
}
} // namespace

//==============================================================================
void FdnReverb::DelayLine::resize (int minimumLength)
{
    // The length is rounded up to a power of two so that indices wrap with a mask: 1924 samples
    // become 2048 with the mask 2047. This allocates, so it belongs in prepare and not in the
    // audio path.
    int length = 1;

    while (length < minimumLength)
        length <<= 1;

    buffer.assign ((size_t) length, 0.0f);
    mask = length - 1;
    writeIndex = 0;
}

// Keeps the length and allocates nothing, so processSample may reach it through FdnReverb::clear.
void FdnReverb::DelayLine::clear() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    writeIndex = 0;
}

float FdnReverb::DelayLine::readFractional (double delay) const noexcept
{
    // Before prepare there is no buffer, and the upper limit below would be negative.
    if (buffer.empty())
        return 0.0f;

    // The limit of size - 2 keeps the second point, k + 2 slots back, within the buffer instead of
    // wrapping round to the newest samples.
    delay = std::clamp (finiteOr (delay, 0.0), 0.0, (double) buffer.size() - 2.0);
    const int k = (int) delay;
    // A delay of 2.25 takes the slots 3 and 4 before writeIndex and moves a quarter of the way
    // from the first to the second. The mask also wraps negative indices: -1 & 2047 is 2047.
    const float s0 = buffer[(size_t) ((writeIndex - k - 1) & mask)];
    const float s1 = buffer[(size_t) ((writeIndex - k - 2) & mask)];
    return s0 + (s1 - s0) * (float) (delay - k);
}

//==============================================================================
void FdnReverb::prepare (double newSampleRate)
{
    // The rate is at least 8000, also for input that is not finite, so the divisions by it below
    // are well defined.
    sampleRate = std::max (finiteOr (newSampleRate, 8000.0), 8000.0);
    const double fs = sampleRate;

    // Room for the 500 ms that setParameters allows at most, with some to spare.
    predelayMid.resize (samplesFor (0.56, fs));
    predelaySide.resize (samplesFor (0.56, fs));
    earlyLeft.resize (samplesFor (0.4, fs));
    earlyRight.resize (samplesFor (0.4, fs));

    for (int i = 0; i < numDiffuserStages; ++i)
    {
        diffuseLeft[(size_t) i].delay.resize (samplesFor (0.04, fs));
        diffuseRight[(size_t) i].delay.resize (samplesFor (0.04, fs));
    }

    for (auto& line : lines)
        line.delay.resize ((int) (0.006 * fs + 0.336 * fs) + 8);

    // One-pole coefficients of the form exp (-2 pi f / fs), for the 60 Hz and 11 kHz input
    // filters.
    highPassPole = (float) std::exp (-twoPi * 60.0 / fs);
    lowPassPole = (float) std::exp (-twoPi * 11000.0 / fs);
    // The meter falls to 1/e in 0.15 s.
    peakRelease = (float) std::exp (-1.0 / (0.15 * fs));
    // Each sample covers this share of the remaining distance, so a glide has a time constant of
    // 60 ms.
    smoothingRate = 1.0 - std::exp (-1.0 / (0.06 * fs));

    // Brings the filters, oscillators and meter to their start values; only then does the flag let
    // processSample run.
    clear();
    prepared = true;
}

void FdnReverb::clear() noexcept
{
    predelayMid.clear();
    predelaySide.clear();
    earlyLeft.clear();
    earlyRight.clear();

    for (int i = 0; i < numDiffuserStages; ++i)
    {
        diffuseLeft[(size_t) i].delay.clear();
        diffuseRight[(size_t) i].delay.clear();
    }

    for (auto& line : lines)
    {
        line.delay.clear();
        line.dampingState = 0.0f;
        // The cosine and sine of angle zero. All lines start in phase and drift apart because
        // their rates differ.
        line.oscCos = 1.0;
        line.oscSin = 0.0;
    }

    for (int c = 0; c < 2; ++c)
        hpIn[c] = hpOut[c] = lpOut[c] = 0.0f;

    predelayCurrent = 0.0;
    peakValue = 0.0f;
    renormaliseCounter = 0;
    // Makes the next setParameters jump to its lengths: with empty buffers there is nothing to
    // glide from.
    parametersChanged = true;
}

void FdnReverb::setParameters (const FdnReverbParams& params) noexcept
{
    const int newAlgorithm = std::clamp (params.algorithm, 0, 3);
    const auto& row = algorithmRows[newAlgorithm];
    const double fs = sampleRate;

    if (newAlgorithm != algorithm)
    {
        // Lines that join the network start silent rather than replaying what they held last time.
        if (prepared)
            for (int i = numLines; i < row.lines; ++i)
            {
                lines[(size_t) i].delay.clear();
                lines[(size_t) i].dampingState = 0.0f;
            }

        algorithm = newAlgorithm;
        parametersChanged = true;
    }

    // Set only after the loop above, which needs the old count.
    numLines = row.lines;

    const double size = std::clamp (finiteOr ((double) params.size, 0.5), 0.0, 1.0);
    // The lower limit also keeps the decay times that are divided by below away from zero.
    const double decay = std::clamp (finiteOr ((double) params.decay, 0.1), 0.1, longestDecaySeconds);
    const double damping = std::clamp (finiteOr ((double) params.damping, 0.0), 0.0, 1.0);
    const double predelayMs = std::clamp (finiteOr ((double) params.predelay, 0.0), 0.0, 500.0);

    // The network's and the pre-delay's target lengths
    const double scale = row.sizeMin + (row.sizeMax - row.sizeMin) * size;

    for (int i = 0; i < numLines; ++i)
        lines[(size_t) i].targetDelay = scale * baseDelaysMs[i] * 0.001 * fs;

    predelayTarget = predelayMs * 0.001 * fs;

    // Gains for the broadband decay, damping poles for the shorter high-frequency decay
    const double decayHigh = (1.0 - 0.92 * damping) * decay;
    // The high-frequency decay is set at 5 kHz, or at 0.4 of the sample rate when that is lower,
    // which keeps the frequency below half the rate.
    const double omega = twoPi * std::min (0.4 * fs, 5000.0) / fs;

    for (int i = 0; i < numLines; ++i)
    {
        auto& line = lines[(size_t) i];
        // The loss per pass that adds up to 60 dB after the decay time. A 50 ms line with a decay
        // of 2 s gets 10^-0.075, about 0.84 or 1.5 dB, and makes 40 passes in that time.
        const double g = std::pow (10.0, -3.0 * line.targetDelay / (fs * decay));
        const double h = std::pow (10.0, -3.0 * line.targetDelay / (fs * decayHigh));
        line.gain = (float) g;
        // The gain already supplies g, so the damping filter only has to add the ratio h / g at
        // omega.
        line.dampingCoefficient = (float) solveDampingPole (g > 0.0 ? h / g : 1.0, omega);
    }

    // Delay modulation
    modulationDepth = row.modulationDepthMs * 0.001 * fs;

    // Covers all lines, not just the active ones. The factor spreads the rates from 0.7 to 1.615
    // times the row's rate, so the lines do not move together.
    for (int i = 0; i < maxLines; ++i)
    {
        const double angle = twoPi * row.modulationRateHz * (0.7 + 0.061 * i) / fs;
        lines[(size_t) i].rotCos = std::cos (angle);
        lines[(size_t) i].rotSin = std::sin (angle);
    }

    // Early reflections
    const double earlyTime = (size + 0.5) * row.earlyScale;

    for (int k = 0; k < numEarlyTaps; ++k)
    {
        earlyTimesLeft[(size_t) k] = earlyTime * earlyTapsLeftMs[k] * 0.001 * fs;
        earlyTimesRight[(size_t) k] = earlyTime * earlyTapsRightMs[k] * 0.001 * fs;
        // Each tap has 0.82 of the previous one's strength and the opposite sign: 1, -0.82, 0.6724
        // and so on, times the row's gain.
        earlyGains[(size_t) k] = (float) (row.earlyGain * std::pow (0.82, k) * ((k & 1) == 0 ? 1.0 : -1.0));
    }

    // Diffusion
    for (int k = 0; k < numDiffuserStages; ++k)
    {
        const auto lengthOf = [&] (double ms)
        {
            const int length = (int) (ms * row.diffuserScale * 0.001 * fs);
            return length < 2 ? 1 : length;
        };

        // These lengths are whole samples and change at once, without a glide.
        diffuseLeft[(size_t) k].length = lengthOf (diffuserLeftMs[k]);
        diffuseRight[(size_t) k].length = lengthOf (diffuserRightMs[k]);
    }

    allpassGain = row.allpassGain;

    // Output
    width = (float) std::clamp (finiteOr ((double) params.width, 1.0), 0.0, 1.0);
    // Dividing by the root of the line count evens out the sum over 8 or 16 lines. The last row
    // gives 0.9 / 4 * 10^(10.5 / 20), about 0.75.
    outputGain = (float) (0.9 / std::sqrt ((double) numLines) * std::pow (10.0, row.outputDb / 20.0));

    // Jump or glide
    if (parametersChanged)
    {
        // Otherwise the old lengths stay, and processSample glides from them to the new targets.
        for (auto& line : lines)
            line.currentDelay = line.targetDelay;

        predelayCurrent = predelayTarget;
        parametersChanged = false;
    }
}

// Runs the sample through the allpass stages in series. Each one smears it in time while leaving
// the level of every frequency unchanged, which holds only if both lines use the same gain. The
// stored value w, not the output, is what feeds back.
float FdnReverb::runDiffuser (std::array<Allpass, numDiffuserStages>& stages, float x) const noexcept
{
    for (auto& stage : stages)
    {
        const float v = stage.delay.read (stage.length);
        const float w = x + allpassGain * v;
        stage.delay.write (w);
        x = v - allpassGain * w;
    }

    return x;
}

// Repeated rotation lets rounding errors build up in the radius, which would change the modulation
// depth. Dividing by the radius corrects it and keeps the phase; an unusable pair starts again at
// angle zero.
void FdnReverb::renormaliseOscillators() noexcept
{
    for (auto& line : lines)
    {
        const double length = std::sqrt (line.oscCos * line.oscCos + line.oscSin * line.oscSin);

        if (length > 0.0 && std::isfinite (length))
        {
            line.oscCos /= length;
            line.oscSin /= length;
        }
        else
        {
            line.oscCos = 1.0;
            line.oscSin = 0.0;
        }
    }
}

void FdnReverb::processSample (float inLeft, float inRight, float& outLeft, float& outRight) noexcept
{
    // Set first, so that an early return leaves silence. The inputs are passed by value, so the
    // caller may use the same variables for input and output.
    outLeft = outRight = 0.0f;

    if (! prepared)
        return;

    // Input filters (60 Hz high-pass, 11 kHz low-pass)
    const float input[2] = { std::isfinite (inLeft) ? inLeft : 0.0f, std::isfinite (inRight) ? inRight : 0.0f };
    float filtered[2];

    for (int c = 0; c < 2; ++c)
    {
        // The high-pass needs the previous input, so hpIn is updated only afterwards.
        hpOut[c] = highPassPole * hpOut[c] + (input[c] - hpIn[c]);
        hpIn[c] = input[c];
        lpOut[c] = (lpOut[c] - hpOut[c]) * lowPassPole + hpOut[c];
        filtered[c] = lpOut[c];
    }

    // Pre-delay of mid and side
    predelayCurrent += (predelayTarget - predelayCurrent) * smoothingRate;
    predelayMid.write (0.5f * (filtered[0] + filtered[1]));
    predelaySide.write (0.5f * (filtered[0] - filtered[1]));
    const float mid = predelayMid.readFractional (predelayCurrent);
    const float side = predelaySide.readFractional (predelayCurrent);

    // Early reflections
    earlyLeft.write (mid + side);
    // mid + side is the delayed left signal and mid - side the right one.
    earlyRight.write (mid - side);
    float earlyOutLeft = 0.0f, earlyOutRight = 0.0f;

    // The taps go straight to the output and are not fed into the network.
    for (int k = 0; k < numEarlyTaps; ++k)
    {
        earlyOutLeft += earlyGains[(size_t) k] * earlyLeft.readFractional (earlyTimesLeft[(size_t) k]);
        earlyOutRight += earlyGains[(size_t) k] * earlyRight.readFractional (earlyTimesRight[(size_t) k]);
    }

    // Diffusion
    const float diffusedLeft = runDiffuser (diffuseLeft, mid + side);
    const float diffusedRight = runDiffuser (diffuseRight, mid - side);

    // The network
    float values[maxLines];
    float sum = 0.0f;

    // All lines are read before any is written, because each one's new input depends on the sum of
    // them all.
    for (int i = 0; i < numLines; ++i)
    {
        auto& line = lines[(size_t) i];
        line.currentDelay += (line.targetDelay - line.currentDelay) * smoothingRate;

        // Rotates the pair by one step. The new cosine waits in c because the sine still needs the
        // old one.
        const double c = line.oscCos * line.rotCos - line.oscSin * line.rotSin;
        line.oscSin = line.oscSin * line.rotCos + line.oscCos * line.rotSin;
        line.oscCos = c;

        // The cosine plus one lies in 0..2, so modulation only lengthens the delay.
        const float read = line.delay.readFractional ((line.oscCos + 1.0) * modulationDepth + line.currentDelay);
        line.dampingState = (line.dampingState - read) * line.dampingCoefficient + read;
        values[i] = line.dampingState * line.gain;
        sum += values[i];
    }

    // Subtracting 2 / N of the sum from each line mixes them without changing the total energy, so
    // the gains and damping alone set the decay. With eight lines and a single 1, the results are
    // 0.75 and seven times -0.25, whose squares again add up to 1.
    const float mixBack = (2.0f / (float) numLines) * sum;
    float wetLeft = 0.0f, wetRight = 0.0f;

    for (int j = 0; j < numLines; ++j)
    {
        // Even lines take the left signal and odd ones the right, with the sign turning after
        // every two lines: plus, plus, minus, minus.
        float feed = 0.5f * ((j & 1) != 0 ? diffusedRight : diffusedLeft);

        if ((j & 2) != 0)
            feed = -feed;

        lines[(size_t) j].delay.write (values[j] - mixBack + feed);
        wetLeft += values[j] * leftSigns[j];
        wetRight += values[j] * rightSigns[j];
    }

    // Output and width
    wetLeft = earlyOutLeft + outputGain * wetLeft;
    wetRight = earlyOutRight + outputGain * wetRight;
    const float wetMid = 0.5f * (wetLeft + wetRight);
    // A width of 0 drops the side signal and gives mono; 1 leaves it whole.
    const float wetSide = 0.5f * (wetLeft - wetRight) * width;
    outLeft = wetMid + wetSide;
    outRight = wetMid - wetSide;

    // A state that stopped being finite would ring for ever: start again from silence.
    if (! std::isfinite (outLeft) || ! std::isfinite (outRight))
    {
        // Empties the buffers without allocating and resets the meter too.
        clear();
        outLeft = outRight = 0.0f;
        return;
    }

    // The peak meter
    const float level = std::max (std::abs (outLeft), std::abs (outRight));
    // Rises at once and falls exponentially.
    peakValue = level > peakValue ? level : peakValue * peakRelease;

    // Keep the quadrature oscillators on the unit circle
    if (++renormaliseCounter >= 4096)
    {
        // Every 4096 samples, about 85 ms at 48 kHz, is often enough for the slow drift and spares
        // a square root per line and sample.
        renormaliseCounter = 0;
        renormaliseOscillators();
    }
}

double FdnReverb::getCurrentDelay (int line) const noexcept
{
    return lines[(size_t) std::clamp (line, 0, maxLines - 1)].currentDelay;
}

double FdnReverb::getTargetDelay (int line) const noexcept
{
    return lines[(size_t) std::clamp (line, 0, maxLines - 1)].targetDelay;
}

float FdnReverb::getLineGain (int line) const noexcept
{
    return lines[(size_t) std::clamp (line, 0, maxLines - 1)].gain;
}

float FdnReverb::getDampingCoefficient (int line) const noexcept
{
    return lines[(size_t) std::clamp (line, 0, maxLines - 1)].dampingCoefficient;
}

} // namespace velmora::engine
