#include "ui/editor/VoiceTakeSegmenter.h"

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
    // The centre of the frame's 1024-sample analysis window
    const double a = (double) samplePos + (1024.0 - (double) std::clamp (hop, 16, 1024) / 2.0);
    const double perSample = beatsPerSample();

    if (! hostTiming)
        return std::max (a - (double) firstSample, 0.0) * perSample + startBeat;

    // The newest pair of block stamps around the sample: a loop jump or two stamps at one sample give the
    // earlier stamp's beat, otherwise the beat between them
    const int pairs = std::min (markCount, maxMarks) - 1;

    for (int i = 0; i < pairs; ++i)
    {
        const double s1 = (double) markSamples[(size_t) i], b1 = markBeats[(size_t) i];
        const double s0 = (double) markSamples[(size_t) i + 1], b0 = markBeats[(size_t) i + 1];

        if (s0 <= a && a <= s1)
        {
            if (b1 < b0 || s1 - s0 <= 0.5)
                return b0;

            return b0 + (b1 - b0) * (a - s0) / (s1 - s0);
        }
    }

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
