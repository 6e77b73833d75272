#include "ui/editor/devices/AudioFeedbackDetector.h"

#include "processor/plugin/voice/FeedbackHistory.h"

#include <array>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

float AudioFeedbackDetector::findSimilarity (const float* inputRing, const float* outputRing, int ringSize,
                                             std::uint32_t count, int* bestLag) noexcept
{
    if (bestLag != nullptr)
        *bestLag = -1;

    if (inputRing == nullptr || outputRing == nullptr || ringSize < 1 || count <= minimumCount)
        return 0.0f;

    // Newest first: in[a] and out[a] are the entries written a steps before the newest one
    constexpr int span = window + maxLag;
    std::array<float, (size_t) span> in {}, out {};
    const auto newest = (std::int64_t) (count % (std::uint32_t) ringSize) - 1;

    for (int a = 0; a < span; ++a)
    {
        auto index = (newest - a) % ringSize;

        if (index < 0)
            index += ringSize;

        in[(size_t) a] = inputRing[(size_t) index];
        out[(size_t) a] = outputRing[(size_t) index];
    }

    double inputEnergy = 0.0, outputEnergy = 0.0;

    for (int j = 0; j < window; ++j)
    {
        inputEnergy += (double) in[(size_t) j] * in[(size_t) j];
        outputEnergy += (double) out[(size_t) j] * out[(size_t) j];
    }

    if (inputEnergy <= energyFloor || outputEnergy <= energyFloor)
        return 0.0f;

    // The lagged sums use every second entry only
    inputEnergy *= 0.5;
    float best = 0.0f;

    for (int lag = 0; lag <= maxLag; lag += lagStep)
    {
        double cross = 0.0, energy = 0.0;
        const float* lagged = out.data() + lag;

        for (int k = 0; k < window; k += 2)
        {
            const auto b = (double) lagged[k];
            cross += (double) in[(size_t) k] * b;
            energy += b * b;
        }

        if (energy > lagEnergyFloor)
        {
            const auto r = (float) std::abs (cross / std::sqrt (energy * inputEnergy));

            if (r > best)
            {
                best = r;

                if (bestLag != nullptr)
                    *bestLag = lag;
            }
        }
    }

    return best;
}

bool AudioFeedbackDetector::tick (const processor::FeedbackHistory& history) noexcept
{
    if (++runCounter < ticksPerRun)
        return false;

    runCounter = 0;

    if (cooldown > 0)
        --cooldown;

    const auto count = history.getCount();

    if (count <= minimumCount)
        return false;

    const float best = findSimilarity (history.getInputRing().data(), history.getOutputRing().data(),
                                       processor::FeedbackHistory::ringSize, count);

    if (best > threshold && cooldown == 0)
    {
        cooldown = cooldownRuns;
        return true;
    }

    return false;
}

} // namespace velmora::ui
