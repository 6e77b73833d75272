/*
 * Keeps a sample record's cached pointers, loop seam and half-rate copies in line with its audio.
 * setBuffer stores the audio and caches its size and channel pointers, which both rebuild
 * functions read, so it has to run before them. Neither rebuild is triggered from here: after new
 * audio or new loop points the caller runs them itself.
 */
#include "engine/instruments/sampler/SampleData.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

void SampleData::setBuffer (BufferPtr newBuffer) noexcept
{
    buffer = std::move (newBuffer);

    if (buffer == nullptr)
    {
        length = 0;
        numChannels = 1;
        channel0 = nullptr;
        channel1 = nullptr;
        return;
    }

    const int channels = buffer->getNumChannels();
    length = buffer->getNumSamples();
    numChannels = std::max (1, channels);
    channel0 = channels >= 1 ? buffer->getReadPointer (0) : nullptr;
    // Mono audio is reachable through both pointers, yet numChannels stays 1, so the crossfade
    // below is built with one channel.
    channel1 = channels >= 2 ? buffer->getReadPointer (1) : channel0;
}

void SampleData::rebuildLoopCrossfade()
{
    int n = 0;

    if (loopMode == LoopMode::forward && loopStart < loopEnd)
    {
        // 64-bit: saved loop points may be anywhere in the i32 range.
        const auto loopLength = (int64_t) loopEnd - (int64_t) loopStart;
        // A loop of 1000..1400 with a request of 512 gives min (512, 200, 1000) = 200. A loop that
        // starts at 0 has no earlier sound to fade to and gets 0.
        n = (int) std::max<int64_t> (
            0, std::min<int64_t> ({ (int64_t) crossfadeLength, loopLength / 2, (int64_t) loopStart }));
    }

    // n = 1 must leave here too, as the fade divides by n - 1.
    if (n <= 1 || channel0 == nullptr)
    {
        loopCrossfade = juce::AudioBuffer<float>();
        return;
    }

    const int channels = std::min (numChannels, 2);

    if (loopCrossfade.getNumChannels() != channels || loopCrossfade.getNumSamples() != n)
        loopCrossfade.setSize (channels, n);

    const auto read = [this] (const float* source, int64_t index) -> float
    { return index >= 0 && index < (int64_t) length ? source[index] : 0.0f; };

    const float quarterTurn = juce::MathConstants<float>::halfPi;

    for (int c = 0; c < channels; ++c)
    {
        const float* source = c == 0 ? channel0 : channel1;
        float* out = loopCrossfade.getWritePointer (c);

        for (int j = 0; j < n; ++j)
        {
            // With n = 200 and a loop of 1000..1400, e reads 1200..1399 and f reads 800..999. The
            // fade ends on sample 999, so the jump to 1000 continues the sound.
            const float a = (float) j / (float) (n - 1) * quarterTurn;
            const float e = read (source, (int64_t) loopEnd - n + j);
            const float f = read (source, (int64_t) loopStart - n + j);
            out[j] = f * std::sin (a) + e * std::cos (a);
        }
    }
}

//==============================================================================
const float* getHalfBandKernel() noexcept
{
    static const std::array<float, halfBandKernelSize> kernel = []
    {
        constexpr double pi = juce::MathConstants<double>::pi;
        std::array<float, halfBandKernelSize> taps {};
        double sum = 0.0;

        for (int i = 0; i < halfBandKernelSize; ++i)
        {
            const int d = i - 15;
            const double h = d == 0 ? 0.5 : std::sin ((double) d * pi / 2.0) / ((double) d * pi);
            const double w = 0.42 - 0.5 * std::cos (2.0 * pi * i / 30.0) + 0.08 * std::cos (4.0 * pi * i / 30.0);
            taps[(size_t) i] = (float) (h * w);
            sum += (double) taps[(size_t) i];
        }

        for (auto& tap : taps)
            tap = (float) ((double) tap / sum);

        return taps;
    }();

    return kernel.data();
}

void rebuildSamplePlaybackData (SampleData& sample)
{
    sample.levels.clear();

    if (sample.length <= 0 || sample.channel0 == nullptr || sample.buffer == nullptr)
        return;

    const float* kernel = getHalfBandKernel();
    const juce::AudioBuffer<float>* source = sample.buffer.get();

    for (int level = 0; level < SampleData::maxLevels && source->getNumSamples() > 63; ++level)
    {
        const int sourceLength = source->getNumSamples();
        const int channels = source->getNumChannels();
        auto next = std::make_shared<juce::AudioBuffer<float>> (channels, sourceLength / 2);

        for (int c = 0; c < channels; ++c)
        {
            const float* in = source->getReadPointer (c);
            float* out = next->getWritePointer (c);

            for (int l = 0; l < next->getNumSamples(); ++l)
            {
                // The centre tap 15 lies on input 2 * l, so a level has no delay and positions
                // simply halve. Taps outside the audio are skipped: for l = 0, first is -15 and m
                // starts at 15.
                const int first = 2 * l - 15;
                const int mStart = std::max (0, -first);
                const int mEnd = std::min (halfBandKernelSize, sourceLength - first);
                float acc = 0.0f;

                for (int m = mStart; m < mEnd; ++m)
                    acc += kernel[m] * in[first + m];

                out[l] = acc;
            }
        }

        sample.levels.push_back (next);
        // The raw pointer stays valid because levels now shares ownership of the buffer.
        source = next.get();
    }
}

} // namespace velmora::engine
