#include "ui/editor/voicepanel/VoiceTakeSegmenter.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

double VoiceTakeTiming::wrapTakeBeat (double beat) const noexcept
{
    const double length = loopEnd - loopStart;

    if (loopOn && length > 1.0e-6 && beat >= loopEnd)
        return loopStart + std::fmod (beat - loopStart, length);

    return beat;
}

double VoiceTakeTiming::takeSampleToBeat (std::int64_t samplePos) const noexcept
{
    const double a = placedSample (samplePos);
    const double perSample = beatsPerSample();

    if (! hostTiming)
        return std::max (a - (double) firstSample, 0.0) * perSample + startBeat;

    // The newest pair of block stamps around the sample: a loop jump or two stamps at one sample give the
    // earlier stamp's beat, otherwise the beat between them
    const auto count = std::min (markSamples.size(), markBeats.size());
    const auto after = std::upper_bound (markSamples.begin(), markSamples.begin() + (std::ptrdiff_t) count, a,
                                         [] (double x, std::int64_t s) { return x < (double) s; });
    const auto i1 = (size_t) (after - markSamples.begin());

    if (i1 >= 1 && i1 < count)
    {
        const double s1 = (double) markSamples[i1], b1 = markBeats[i1];
        const double s0 = (double) markSamples[i1 - 1], b0 = markBeats[i1 - 1];

        if (b1 < b0 || s1 - s0 <= 0.5)
            return b0;

        return b0 + (b1 - b0) * (a - s0) / (s1 - s0);
    }

    // At the newest stamp's sample: that stamp's beat
    if (i1 >= 1 && i1 == count && (double) markSamples[count - 1] == a)
        return markBeats[count - 1];

    double beat = referenceBeat - ((double) referenceSample - a) * perSample;
    const double length = loopEnd - loopStart;

    if (loopOn && length > 1.0e-6)
    {
        if (beat < loopStart)
            beat = loopEnd - std::fmod (loopStart - beat, length);
    }
    else
    {
        beat = std::max (beat, 0.0);
    }

    return beat;
}

} // namespace velmora::ui
