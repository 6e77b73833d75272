#include "engine/voice/PitchTrackerStages.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
using Envelope = std::array<double, PitchTracker::FormantStage::points>;

/** Low-pass taps (cut-off at a tenth of the rate) for the decimation by four. */
const std::array<double, 15>& lowPassTaps()
{
    static const auto taps = []
    {
        std::array<double, 15> h {};
        double sum = 0.0;

        for (int k = 0; k < 15; ++k)
        {
            const int u = k - 7;
            const double s = u == 0 ? 0.2 : std::sin (0.6283185307179586 * u) / (juce::MathConstants<double>::pi * u);
            h[(size_t) k] = s * (0.54 - 0.46 * std::cos (juce::MathConstants<double>::twoPi * k / 14.0));
            sum += h[(size_t) k];
        }

        for (auto& v : h)
            v /= sum;

        return h;
    }();

    return taps;
}

/** The median of three after pushing raw; an empty memory (-1) takes raw in all three slots. */
float medianOfThree (std::array<float, 3>& memory, float raw) noexcept
{
    if (memory[0] < 0.0f)
        memory.fill (raw);
    else
    {
        memory[2] = memory[1];
        memory[1] = memory[0];
        memory[0] = raw;
    }

    auto sorted = memory;
    std::sort (sorted.begin(), sorted.end());
    return sorted[1];
}

/** Moves out toward target by at most step; starts at target when out is -1. */
float stepToward (float out, float target, double step) noexcept
{
    if (out < 0.0f)
        return target;

    return out + (float) juce::jlimit (-step, step, (double) (target - out));
}

float logMap (double hz, float lo, float hi) noexcept
{
    const double ratio = std::max ((double) hi / lo, 1.01);
    return juce::jlimit (0.0f, 1.0f, (float) (std::log (hz / lo) / std::log (ratio)));
}

float templatePull (float raw, float taught, const PitchTracker::Frame& frame, float lock) noexcept
{
    if (taught < 0.0f)
        return raw;

    const float p = juce::jlimit (0.0f, 1.0f, lock * frame.vowelConfidence * frame.vowelStability);
    return p * taught + (1.0f - p) * raw;
}
} // namespace

float PitchTracker::FormantStage::pointHz (int j) noexcept { return (float) (150.0 * std::pow (20.0, j / 127.0)); }

void PitchTracker::FormantStage::prepare (double rate) noexcept
{
    const double fitRate = rate / 4.0;

    for (int j = 0; j < points; ++j)
    {
        const double w = juce::MathConstants<double>::twoPi * pointHz (j) / fitRate;

        for (int k = 0; k <= order; ++k)
        {
            cosTable[(size_t) j][(size_t) k] = std::cos (k * w);
            sinTable[(size_t) j][(size_t) k] = std::sin (k * w);
        }
    }
}

void PitchTracker::FormantStage::resetTracking() noexcept
{
    acSmoothedValid = false;
    jawOut = tongueOut = -1.0f;
    jawMemory.fill (-1.0f);
    tongueMemory.fill (-1.0f);
    tongueMissingRun = 0;
    tongueRingIndex = tongueRingCount = 0;
}

bool PitchTracker::FormantStage::fitEnvelope (const float* x, int firstInput, int count, int fitOrder,
                                              double lagZeroScale, bool smooth, Envelope& envelope) noexcept
{
    const auto& h = lowPassTaps();
    std::array<double, 256> e {};
    double previous = 0.0;

    for (int j = 0; j < count; ++j)
    {
        double y = 0.0;

        for (int k = 0; k < 15; ++k)
            y += h[(size_t) k] * x[juce::jlimit (0, windowSize - 1, 4 * j + firstInput + k)];

        const double emphasised = y - 0.94 * previous;
        previous = y;
        e[(size_t) j] = emphasised * (0.54 - 0.46 * std::cos (juce::MathConstants<double>::twoPi * j / (count - 1)));
    }

    std::array<double, order + 1> r {};

    for (int l = 0; l <= fitOrder; ++l)
        for (int j = l; j < count; ++j)
            r[(size_t) l] += e[(size_t) j] * e[(size_t) (j - l)];

    if (smooth)
    {
        if (! acSmoothedValid)
        {
            acSmoothed = r;
            acSmoothedValid = true;
        }
        else
        {
            for (int l = 0; l <= fitOrder; ++l)
                acSmoothed[(size_t) l] += 0.45 * (r[(size_t) l] - acSmoothed[(size_t) l]);
        }

        r = acSmoothed;
    }

    r[0] *= lagZeroScale;

    if (r[0] <= 1.0e-9)
        return false;

    // Levinson-Durbin
    std::array<double, order + 1> a {}, previousA {};
    double error = r[0];

    for (int i = 1; i <= fitOrder; ++i)
    {
        double acc = r[(size_t) i];

        for (int j = 1; j < i; ++j)
            acc += a[(size_t) j] * r[(size_t) (i - j)];

        const double kappa = -acc / error;

        if (std::abs (kappa) >= 1.0)
            return false;

        previousA = a;

        for (int j = 1; j < i; ++j)
            a[(size_t) j] = previousA[(size_t) j] + kappa * previousA[(size_t) (i - j)];

        a[(size_t) i] = kappa;
        error *= 1.0 - kappa * kappa;

        if (error <= 0.0)
            return false;
    }

    for (int j = 0; j < points; ++j)
    {
        double re = 1.0, im = 0.0;

        for (int k = 1; k <= fitOrder; ++k)
        {
            re += a[(size_t) k] * cosTable[(size_t) j][(size_t) k];
            im -= a[(size_t) k] * sinTable[(size_t) j][(size_t) k];
        }

        envelope[(size_t) j] = 1.0 / std::max (re * re + im * im, 1.0e-9);
    }

    return true;
}

bool PitchTracker::FormantStage::makeShape (const Envelope& envelope, float* shape) noexcept
{
    Envelope d {};
    double sumJ = 0.0, sumJJ = 0.0, sumD = 0.0, sumJD = 0.0;

    for (int j = 0; j < points; ++j)
    {
        d[(size_t) j] = 10.0 * std::log10 (std::max (envelope[(size_t) j], 1.0e-12));
        sumJ += j;
        sumJJ += (double) j * j;
        sumD += d[(size_t) j];
        sumJD += j * d[(size_t) j];
    }

    const double denominator = points * sumJJ - sumJ * sumJ;
    const double slope = std::abs (denominator) <= 1.0e-9 ? 0.0 : (points * sumJD - sumJ * sumD) / denominator;
    const double intercept = (sumD - slope * sumJ) / points;

    std::array<double, 16> bands {};
    double length = 0.0;

    for (int b = 0; b < 16; ++b)
    {
        for (int j = 8 * b; j < 8 * b + 8; ++j)
            bands[(size_t) b] += d[(size_t) j] - (slope * j + intercept);

        bands[(size_t) b] /= 8.0;
        length += bands[(size_t) b] * bands[(size_t) b];
    }

    length = std::sqrt (length);

    if (length <= 1.0e-6)
        return false;

    for (int b = 0; b < 16; ++b)
        shape[b] = (float) (bands[(size_t) b] / length);

    return true;
}

void PitchTracker::FormantStage::analyse (const float* x, const FormantHopInputs& in, Frame& frame) noexcept
{
    if (! fitEnvelope (x, -7, 256, order, 1.0001, true, power))
        return;

    meanPower = 0.0;

    for (double p : power)
        meanPower += p;

    meanPower /= points;

    if (! makeShape (power, frame.shape))
        return;

    frame.hasShape = true;

    if (in.fastShapes && fitEnvelope (x, 505, 128, fastOrder, 1.001, false, fastPower))
    {
        double sum = 0.0, weighted = 0.0;

        for (int j = 0; j < points; ++j)
        {
            sum += fastPower[(size_t) j];
            weighted += j * fastPower[(size_t) j];
        }

        frame.fastCentroid = (float) (weighted / std::max (sum, 1.0e-9) / 127.0);
        frame.hasFastShape = makeShape (fastPower, frame.fastShape);
    }

    matchVowel (in, frame);
    findFormants (in, frame);
}

void PitchTracker::FormantStage::findFormants (const FormantHopInputs& in, Frame& frame) noexcept
{
    const double m = meanPower;
    const auto& p = power;

    for (int j = 0; j < points; ++j)
        decibels[(size_t) j] = 10.0 * std::log10 (std::max (p[(size_t) j], 1.0e-12));

    for (int j = 0; j < points; ++j)
    {
        const int a = std::max (0, j - 12), b = std::min (points - 1, j + 12);
        double sum = 0.0;

        for (int i = a; i <= b; ++i)
            sum += decibels[(size_t) i];

        prominence[(size_t) j] = decibels[(size_t) j] - sum / (b - a + 1);
    }

    const double brightness = juce::jlimit (
        0.0, 1.0, (double) (frame.brightness - in.brightnessLo) / std::max (in.brightnessHi - in.brightnessLo, 0.001f));
    const double expectedF2 =
        in.expectF2LoHz * std::pow (std::max ((double) in.expectF2HiHz / in.expectF2LoHz, 1.01), brightness);
    const auto weight = [expectedF2] (int j)
    {
        const double d = std::log2 (pointHz (j) / expectedF2);
        return 0.45 + 0.55 * std::exp (-2.0 * d * d);
    };

    int f1 = -1, f2 = -1;
    double bestScore = 0.0;

    for (int j = 1; j < points - 1; ++j)
    {
        if (! (p[(size_t) (j - 1)] < p[(size_t) j] && p[(size_t) j] >= p[(size_t) (j + 1)]))
            continue;

        const double hz = pointHz (j);

        if (f1 < 0)
        {
            if (hz >= 220.0 && hz <= 1000.0)
                f1 = j;

            continue;
        }

        if (hz >= 600.0 && hz <= 2800.0 && hz > 1.25 * pointHz (f1))
        {
            const double score = p[(size_t) j] >= 1.35 * m ? p[(size_t) j] : p[(size_t) j] * weight (j);

            if (score > bestScore)
            {
                bestScore = score;
                f2 = j;
            }
        }
    }

    const auto weakF2 = [&] (int j, double needed)
    { return p[(size_t) j] < needed * m && (prominence[(size_t) j] < 4.0 || p[(size_t) j] < 0.5 * m); };

    if (f1 >= 0 && p[(size_t) f1] < 1.8 * m)
        f1 = -1;

    if (f1 >= 0 && f2 >= 0 && weakF2 (f2, 1.6))
        f2 = -1;

    if (f1 < 0)
        f2 = -1;

    if (f1 < 0)
    {
        int best = -1;

        for (int j = 1; j < points - 1; ++j)
        {
            const double hz = pointHz (j);

            if (hz >= 220.0 && hz <= 1000.0 && (best < 0 || p[(size_t) j] > p[(size_t) best]))
                best = j;
        }

        if (best >= 0 && p[(size_t) best] >= 1.15 * m)
            f1 = best;
    }

    if (f2 < 0)
    {
        const double lower = f1 >= 0 ? std::max (600.0, 1.25 * pointHz (f1)) : 600.0;
        bestScore = 0.0;

        for (int j = 1; j < points - 1; ++j)
        {
            const double hz = pointHz (j);

            if (hz < lower || hz > 2800.0 || (f1 >= 0 && std::abs (j - f1) <= 5))
                continue;

            if (const double score = p[(size_t) j] * weight (j); score > bestScore)
            {
                bestScore = score;
                f2 = j;
            }
        }

        if (f2 >= 0 && weakF2 (f2, 1.15))
            f2 = -1;
    }

    if (f1 >= 0 || f2 >= 0)
    {
        const double sum = (f1 >= 0 ? prominence[(size_t) f1] : 0.0) + (f2 >= 0 ? prominence[(size_t) f2] : 0.0);
        const int found = (f1 >= 0 ? 1 : 0) + (f2 >= 0 ? 1 : 0);
        frame.reso = juce::jlimit (0.0f, 1.0f, (float) ((sum / found - 3.0) / 10.0));
    }

    const auto refine = [&p] (int j)
    {
        const double lm = std::log (std::max (p[(size_t) (j - 1)], 1.0e-12));
        const double l0 = std::log (std::max (p[(size_t) j], 1.0e-12));
        const double lp = std::log (std::max (p[(size_t) (j + 1)], 1.0e-12));
        const double d = lm - 2.0 * l0 + lp;
        const double delta = std::abs (d) > 1.0e-9 ? juce::jlimit (-0.5, 0.5, 0.5 * (lm - lp) / d) : 0.0;
        return (float) (150.0 * std::pow (20.0, (j + delta) / 127.0));
    };

    if (f1 >= 0)
    {
        frame.f1Hz = refine (f1);
        trackJaw (in, frame, m <= 1.0e-9 ? 1.0 : juce::jlimit (0.3, 1.0, p[(size_t) f1] / (1.8 * m)));
    }

    if (f2 >= 0)
    {
        frame.f2Hz = refine (f2);
        trackTongue (in, frame, m <= 1.0e-9 ? 1.0 : juce::jlimit (0.3, 1.0, p[(size_t) f2] / (1.6 * m)));
    }
    else if (f1 >= 0 && in.voicedRun > 3)
    {
        tongueFallback (in, frame, expectedF2);
    }
}

void PitchTracker::FormantStage::trackJaw (const FormantHopInputs& in, Frame& frame, double strength) noexcept
{
    const float raw =
        templatePull (logMap (frame.f1Hz, in.jawLoHz, in.jawHiHz), frame.vowelJaw, frame, in.templateLock);
    const float median = medianOfThree (jawMemory, raw);

    if (in.voicedRun > 3)
        frame.jaw = jawOut = stepToward (jawOut, median, 0.18 * strength);
}

void PitchTracker::FormantStage::trackTongue (const FormantHopInputs& in, Frame& frame, double strength) noexcept
{
    tongueMissingRun = 0;
    const float raw =
        templatePull (logMap (frame.f2Hz, in.tongueLoHz, in.tongueHiHz), frame.vowelTongue, frame, in.templateLock);
    const float median = medianOfThree (tongueMemory, raw);

    if (in.voicedRun > 3)
        frame.tongue = tongueOut =
            stepToward (tongueOut, median, (1.0 - 0.65 * frame.vowelStability) * strength * 0.18);
}

void PitchTracker::FormantStage::tongueFallback (const FormantHopInputs& in, Frame& frame, double expectedF2) noexcept
{
    const float t = logMap (expectedF2, in.tongueLoHz, in.tongueHiHz);
    float value = 0.0f;
    int needed = 0;

    if (frame.vowelTongue >= 0.0f && frame.vowelConfidence > 0.5f)
    {
        value = frame.vowelTongue;
        needed = 2;
    }
    else if (t < 0.45f)
    {
        value = t;
        needed = 10;
    }
    else
    {
        return;
    }

    if (++tongueMissingRun < needed)
        return;

    tongueRing[(size_t) tongueRingIndex] = value;
    tongueRingIndex = (tongueRingIndex + 1) % 5;
    const int filled = std::clamp (tongueRingCount + 1, 1, 5);
    tongueRingCount = filled;

    std::array<float, 5> sorted = tongueRing;
    std::sort (sorted.begin(), sorted.begin() + filled);
    frame.tongue = tongueOut = stepToward (tongueOut, sorted[(size_t) (filled / 2)], 0.027);
}

void PitchTracker::FormantStage::matchVowel (const FormantHopInputs& in, Frame& frame) noexcept
{
    if (in.bank == nullptr || in.bank->count < 1)
        return;

    const auto& bank = *in.bank;
    const int count = std::min (bank.count, VowelTemplateTable::maxTemplates);
    const double f = frame.pitchNote > 0.0f ? 440.0 * std::pow (2.0, (frame.pitchNote - 69.0) / 12.0) : 0.0;
    std::array<double, VowelTemplateTable::maxTemplates> score {};

    for (int i = 0; i < count; ++i)
    {
        double s = 0.0;

        for (int b = 0; b < 16; ++b)
            s += (double) frame.shape[b] * bank.shape[i][b];

        if (f > 0.0 && bank.f0[i] > 0.0f)
        {
            const double octaves = std::log2 (f / bank.f0[i]);
            s *= std::exp (-1.5 * octaves * octaves);
        }

        score[(size_t) i] = s;
    }

    int best = 0;

    for (int i = 1; i < count; ++i)
        if (score[(size_t) i] > score[(size_t) best])
            best = i;

    int runnerUp = -1;
    double runnerUpScore = -2.0, bestOther = -2.0;

    for (int i = 0; i < count; ++i)
    {
        if (i == best)
            continue;

        if (score[(size_t) i] > runnerUpScore)
        {
            runnerUpScore = score[(size_t) i];
            runnerUp = i;
        }

        if (bank.vowel[i] != bank.vowel[best])
            bestOther = std::max (bestOther, score[(size_t) i]);
    }

    frame.vowelLabel = bank.vowel[best];
    frame.vowelTongue = bank.tongue[best];
    frame.vowelJaw = bank.jaw[best];

    if (runnerUp >= 0)
    {
        const double w = std::exp (std::max (-20.0, std::min (0.0, 20.0 * (runnerUpScore - score[(size_t) best]))));
        frame.vowelTongue = (float) ((w * bank.tongue[runnerUp] + bank.tongue[best]) / (w + 1.0));
        frame.vowelJaw = (float) ((w * bank.jaw[runnerUp] + bank.jaw[best]) / (w + 1.0));
    }

    frame.vowelMargin =
        bestOther <= -1.9 ? 1.0f : juce::jlimit (0.0f, 1.0f, (float) ((score[(size_t) best] - bestOther) * 4.0));

    float loudness = 1.0f;

    if (in.slowPeak > 1.0e-9f)
        loudness = juce::jlimit (
            0.0f, 1.0f,
            (float) ((20.0 * std::log10 (std::max ((double) frame.rms, 1.0e-9) / in.slowPeak) + 14.0) / 6.0));

    labelRun = frame.vowelLabel == previousLabel ? labelRun + 1 : 0;
    previousLabel = frame.vowelLabel;
    frame.vowelStability = juce::jlimit (0.0f, 1.0f, (float) labelRun * 0.125f);
    frame.vowelConfidence = loudness * frame.vowelMargin;
}

} // namespace velmora::engine
