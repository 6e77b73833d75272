#include "engine/voice/PitchTrackerStages.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
constexpr int frameLength = PitchTracker::windowSize;

double lagProduct (const float* x, int lag) noexcept
{
    double a0 = 0.0, a1 = 0.0, a2 = 0.0, a3 = 0.0;
    const int count = frameLength - lag;
    int i = 0;

    for (; i + 3 < count; i += 4)
    {
        a0 += (double) x[i] * x[i + lag];
        a1 += (double) x[i + 1] * x[i + 1 + lag];
        a2 += (double) x[i + 2] * x[i + 2 + lag];
        a3 += (double) x[i + 3] * x[i + 3 + lag];
    }

    for (; i < count; ++i)
        a0 += (double) x[i] * x[i + lag];

    return (a0 + a1) + (a2 + a3);
}
} // namespace

double PitchTracker::PeriodStage::correlationAt (const float* x, int lag) const noexcept
{
    double m1 = 0.0, m2 = 0.0;

    for (int i = lag; i < frameLength; ++i)
        m1 += (double) x[i] * x[i];

    for (int i = 0; i < frameLength - lag; ++i)
        m2 += (double) x[i] * x[i];

    return m1 + m2 <= 1.0e-12 ? 0.0 : 2.0 * lagProduct (x, lag) / (m1 + m2);
}

double PitchTracker::PeriodStage::peakNear (const float* x, int lag, int radius) const noexcept
{
    double best = 0.0;

    for (int l = lag - radius; l <= lag + radius; ++l)
    {
        if (l < minLag || l >= 992)
            continue;

        best = std::max (best, l <= maxLag ? n[(size_t) l] : correlationAt (x, l));
    }

    return best;
}

bool PitchTracker::PeriodStage::analyse (const float* x, double rate, Frame& frame) noexcept
{
    minLag = std::max (2, (int) (rate / 1000.0));
    maxLag = std::min ((int) (rate / 70.0), 512);

    // The remembered periods are in samples of the signal they came from: when the stream switches between
    // the full-rate window and the decimated one (the first hops after a start), they move to the new rate, or
    // the continuity bonus would hold the line an octave away
    if (rate != lagRate)
    {
        if (lagRate > 0.0)
        {
            lastLag = (int) std::lround (lastLag * rate / lagRate);
            anchorLag = (int) std::lround (anchorLag * rate / lagRate);
        }

        lagRate = rate;
    }

    const auto noPitch = [this]
    {
        ++framesSincePitch;
        return false;
    };

    if (minLag > maxLag)
        return noPitch();

    // Normalised autocorrelation: 2 r / (m1 + m2), the energies shrinking from both ends as the lag grows
    double total = 0.0;

    for (int i = 0; i < frameLength; ++i)
        total += (double) x[i] * x[i];

    // r(tau) for every lag at once: the inverse transform of the zero-padded window's power spectrum
    // (in double, as the sums above: a float transform loses the weak lags of a quiet voice)
    std::fill (workRe.begin(), workRe.end(), 0.0);
    std::fill (workIm.begin(), workIm.end(), 0.0);
    std::copy (x, x + frameLength, workRe.begin());
    fft.perform (workRe.data(), workIm.data(), false);

    for (size_t bin = 0; bin < workRe.size(); ++bin)
    {
        workRe[bin] = workRe[bin] * workRe[bin] + workIm[bin] * workIm[bin];
        workIm[bin] = 0.0;
    }

    fft.perform (workRe.data(), workIm.data(), true);

    // Neither pass scales: the round trip leaves r times the transform's size
    const double scale = 1.0 / (double) workRe.size();

    double m1 = total, m2 = total, nmax = 0.0;

    for (int tau = 0; tau <= maxLag; ++tau)
    {
        if (tau > 0)
        {
            m1 -= (double) x[tau - 1] * x[tau - 1];
            m2 -= (double) x[frameLength - tau] * x[frameLength - tau];
        }

        if (tau < minLag)
        {
            n[(size_t) tau] = 0.0;
            continue;
        }

        n[(size_t) tau] = m1 + m2 <= 1.0e-12 ? 0.0 : 2.0 * workRe[(size_t) tau] * scale / (m1 + m2);
        nmax = std::max (nmax, n[(size_t) tau]);
    }

    if (nmax < 0.25)
        return noPitch();

    const bool continuing = lastLag >= 1 && framesSincePitch <= 8;
    const double k = continuing ? 0.85 : 0.96;

    // Key maxima: the highest point of each run of positive values
    int keys = 0;
    bool inRun = false;
    double runValue = 0.0;
    int runLag = 0;

    for (int tau = minLag; tau <= maxLag && keys < maxKeyMaxima; ++tau)
    {
        const double v = n[(size_t) tau];

        if (v > 0.0)
        {
            if (! inRun || v > runValue)
            {
                runValue = v;
                runLag = tau;
            }

            inRun = true;
        }
        else if (inRun)
        {
            keyValue[(size_t) keys] = runValue;
            keyLag[(size_t) keys++] = runLag;
            inRun = false;
        }
    }

    if (inRun && keys < maxKeyMaxima)
    {
        keyValue[(size_t) keys] = runValue;
        keyLag[(size_t) keys++] = runLag;
    }

    int chosen = -1, fresh = -1;

    for (int i = 0; i < keys && (chosen < 0 || fresh < 0); ++i)
    {
        if (chosen < 0 && keyValue[(size_t) i] >= k * nmax)
            chosen = keyLag[(size_t) i];

        if (fresh < 0 && keyValue[(size_t) i] >= 0.96 * nmax)
            fresh = keyLag[(size_t) i];
    }

    if (chosen < 0)
        return noPitch();

    if (continuing)
    {
        double bestScore = -1.0;
        int bestLag = -1;

        for (int i = 0; i < keys; ++i)
        {
            const double v = keyValue[(size_t) i];

            if (v < k * nmax)
                continue;

            const bool near = std::abs (std::log2 ((double) keyLag[(size_t) i] / lastLag)) < 0.13;
            const double score = v + (near ? 0.35 : 0.0);

            if (score > bestScore)
            {
                bestScore = score;
                bestLag = keyLag[(size_t) i];
            }
        }

        if (bestLag > 0)
            chosen = bestLag;

        // The bonus must not hold a line on a whole multiple of the period a fresh start would take: a line
        // that began on an unsteady onset an octave (or a twelfth) low would otherwise stay there for the whole
        // note at full confidence, since every multiple of a steady period correlates as well as the period
        if (fresh > 0 && fresh < chosen)
        {
            const double ratio = (double) chosen / fresh;
            const double multiple = std::round (ratio);

            if (multiple >= 2.0 && std::abs (ratio / multiple - 1.0) < 0.03)
                chosen = fresh;
        }
    }

    if (chosen <= minLag || chosen >= maxLag)
        return noPitch();

    if (continuing)
    {
        ++octaveGuardCount;

        if (octaveGuardCount < 4 && anchorLag > 0 && framesSincePitch == 0 && (double) anchorLag / chosen > 1.5)
        {
            for (int i = 0; i < keys; ++i)
            {
                const int lag = keyLag[(size_t) i];

                if (keyValue[(size_t) i] >= 0.8 * nmax && lag > chosen && (double) lag / anchorLag < 2.0)
                    chosen = lag;
            }
        }
    }
    else
    {
        anchorLag = chosen;
        octaveGuardCount = 0;
    }

    lastLag = chosen;
    framesSincePitch = 0;
    frame.pitchConfidence = (float) juce::jlimit (0.0, 1.0, n[(size_t) chosen]);

    // Parabolic refinement around the chosen lag
    const double a = n[(size_t) (chosen - 1)];
    const double b = n[(size_t) chosen];
    const double c = chosen + 1 <= maxLag ? n[(size_t) (chosen + 1)] : b;
    const double d = a - 2.0 * b + c;
    const double delta = std::abs (d) > 1.0e-9 ? juce::jlimit (-0.5, 0.5, 0.5 * (a - c) / d) : 0.0;
    const double hz = rate / (chosen + delta);
    frame.pitchNote = (float) (12.0 * std::log2 (hz / 440.0) + 69.0);
    frame.growl = updateGrowl (x, chosen);
    return true;
}

float PitchTracker::PeriodStage::updateGrowl (const float* x, int chosen) noexcept
{
    double s = (peakNear (x, 2 * chosen, 2) - n[(size_t) chosen]) * 2.5;

    if (chosen / 2 >= minLag + 1)
        s = std::max (s, (peakNear (x, chosen / 2, 1) - 0.35) * 1.8);

    const float v = juce::jlimit (0.0f, 1.0f, (float) ((s - 0.12) / 0.88));
    growlMemory[2] = growlMemory[1];
    growlMemory[1] = growlMemory[0];
    growlMemory[0] = v;

    auto sorted = growlMemory;
    std::sort (sorted.begin(), sorted.end());
    growlHold = std::max (growlHold * 0.985f, sorted[1]);
    return growlHold;
}

} // namespace velmora::engine
