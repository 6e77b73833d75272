#pragma once

#include "engine/analysis/extract/ExtractTypes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace extract
{
/** What the monophonic segmenter and its note builder share for one decode: the evidence, the pitch path,
    the times and frame counts derived from the hop, and the notes found so far.
*/
class MonophonicContext
{
public:
    MonophonicContext (const PitchEvidence& evidence, const ExtractSettings& settings, std::vector<double> path,
                       double bpm, double startBeat, const CancelFlag* cancel);

    /** max(minimum, lround(seconds / hopSeconds)) frames. */
    int framesFor (double seconds, int minimum) const noexcept
    {
        return std::max (minimum, (int) std::lround (seconds / hopSeconds));
    }

    double centreTime (std::int64_t j) const noexcept
    {
        return evidence.halfFrame / evidence.sampleRate
               + ((double) j * evidence.hopSize + (double) evidence.startOffset) / evidence.sampleRate;
    }

    double onsetTime (std::int64_t j) const noexcept { return evidence.frameTime (j) + blockOffset * hopSeconds; }

    float onsetAt (std::int64_t j) const noexcept
    {
        const auto index = j + blockOffset;
        return index >= 0 && index < frameCount ? evidence.frames[(size_t) index].onset : 0.0f;
    }

    bool voiced (std::int64_t j) const noexcept { return path[(size_t) j] != -1.0; }

    /** The note builder: appends zero or one note for frames s..e-1 between times t0 and t1. */
    void emitMonophonicNote (int s, int e, double t0, double t1, bool hardStart, bool hardEnd);

    const PitchEvidence& evidence;
    const ExtractSettings& settings;
    const std::vector<double> path;
    const double bpm, startBeat;
    const CancelFlag* const cancel;

    const int frameCount;
    const double hopSeconds, halfWindowSeconds;
    const int blockOffset;
    const double totalSeconds;

    std::vector<ExtractedNote> notes;
    bool cancelled = false;

private:
    double segmentLevel (int s, int e) const;
    double windowHalf (int j) const noexcept;
    bool loudBlock (int j, double level) const noexcept;
};
} // namespace extract

} // namespace velmora::engine
