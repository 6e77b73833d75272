/*
 * Changes a buffer's length by adding windowed 2048-sample frames every 512 output samples and
 * dividing by the summed window. Each frame's source position follows from the factor, then shifts
 * by up to 647 samples to where the waveform best continues the previous frame.
 */
#include "engine/analysis/spectral/SpectralStretch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace spectral
{
std::vector<float> timeStretch (const std::vector<float>& x, double factor, const std::atomic<bool>* cancelFlag)
{
    const auto n = (std::int64_t) x.size();

    if (n < 8192 || factor <= 0.05 || factor > 20.0)
        return x;

    const auto length = (std::int64_t) std::llround ((double) n * factor);

    if (length < 2048)
        return x;

    constexpr int frame = 2048, hop = 512, templateLength = 256;
    // The last frame starts before length, so one extra frame of room takes its overhang.
    std::vector<double> output ((size_t) (length + frame), 0.0), weight ((size_t) (length + frame), 0.0);
    std::vector<double> window (frame);

    for (int i = 0; i < frame; ++i)
        window[(size_t) i] = 0.5 * (1.0 - std::cos (2.0 * M_PI * i / (frame - 1)));

    const auto lastStart = std::max<std::int64_t> (0, n - frame);
    std::int64_t previous = -1;

    for (std::int64_t c = 0; (std::int64_t) hop * c < length; ++c)
    {
        if (c % 64 == 0 && cancelFlag != nullptr && cancelFlag->load())
            return {};

        // The source advances by hop / factor per frame: at factor 2, frame 10 lands at output
        // 5120 and reads from 2560.
        auto a = std::clamp<std::int64_t> ((std::int64_t) ((double) hop * (double) c / factor), 0, lastStart);

        // 768 is hop + templateLength, which keeps the template inside x.
        if (c > 0 && previous + 768 < n)
        {
            // The template is what follows the previous frame one hop on, so a good match joins
            // without a phase jump.
            const float* templ = x.data() + previous + hop;
            auto similarity = [&] (std::int64_t offset)
            {
                double sum = 0.0;

                for (int k = 0; k < templateLength; ++k)
                    sum += (double) templ[k] * x[(size_t) (a + offset + k)];

                return sum;
            };
            // Keeps similarity() and the frame within x; offset 0 passes, because a is already
            // clamped to lastStart.
            auto fits = [&] (std::int64_t offset) { return a + offset >= 0 && a + offset + frame <= n; };

            std::int64_t best = 0;
            double bestValue = -1.0e300;

            for (std::int64_t offset = -640; offset <= 640; offset += 8)
            {
                if (! fits (offset))
                    continue;

                const double v = similarity (offset);

                if (v > bestValue)
                {
                    bestValue = v;
                    best = offset;
                }
            }

            const auto coarse = best;

            // The first search moves in steps of 8; this one tries the samples skipped around its
            // winner.
            for (auto offset = coarse - 7; offset <= coarse + 7; ++offset)
            {
                if (! fits (offset))
                    continue;

                const double v = similarity (offset);

                if (v > bestValue)
                {
                    bestValue = v;
                    best = offset;
                }
            }

            a = std::clamp<std::int64_t> (a + best, 0, lastStart);
        }

        for (int j = 0; j < frame && a + j < n; ++j)
        {
            output[(size_t) (hop * c + j)] += x[(size_t) (a + j)] * window[(size_t) j];
            weight[(size_t) (hop * c + j)] += window[(size_t) j];
        }

        previous = a;
    }

    std::vector<float> result ((size_t) length);

    // The window starts at 0, so output sample 0 has no weight and becomes silence instead of 0 /
    // 0.
    for (std::int64_t k = 0; k < length; ++k)
        result[(size_t) k] = weight[(size_t) k] > 0.001 ? (float) (output[(size_t) k] / weight[(size_t) k]) : 0.0f;

    return result;
}
} // namespace spectral

} // namespace velmora::engine
