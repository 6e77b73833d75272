#pragma once

#include "engine/voice/PitchTracker.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** Cuts a take's analysed frames into sung phrases while the take runs.

    Each pass looks only at the frames that arrived since the last one (framesDone on): a phrase opens on the
    first frame at or above the gate-on level and closes on its third frame in a row below the gate-off level
    (that frame included). A final pass also closes the phrase still open at the last frame. Message thread.
*/
struct VoiceTakeSegmenter
{
    static constexpr int maxFrames = 262144; ///< frames of one take that are cut; later ones are not

    int segmentStart = -1; ///< first frame of the open phrase; -1 when none is open
    int quietCount = 0; ///< frames in a row below the gate-off level inside the open phrase
    float peakLevel = 0.0f; ///< the highest frame level of the take
    std::uint64_t framesDone = 0; ///< frames already examined

    void reset() noexcept { *this = {}; }

    /** Examines frames framesDone..n-1 (n at most maxFrames); emit (first, last) is called for each phrase that
        closes, before it closes. A frame's level is its peak.
    */
    template <typename Emit>
    void scan (const PitchTracker::Frame* frames, int count, float gateOn, float gateOff, bool final, Emit&& emit)
    {
        const int n = std::clamp (count, 0, maxFrames);

        for (int i = (int) std::min<std::uint64_t> (framesDone, (std::uint64_t) n); i < n; ++i)
        {
            const float level = frames[i].peak;
            peakLevel = std::max (peakLevel, level);

            if (segmentStart < 0)
            {
                if (level >= gateOn)
                {
                    segmentStart = i;
                    quietCount = 0;
                }

                continue;
            }

            if (level < gateOff)
            {
                if (++quietCount >= 3)
                {
                    emit (segmentStart, i);
                    segmentStart = -1;
                    quietCount = 0;
                }
            }
            else
            {
                quietCount = 0;
            }
        }

        framesDone = (std::uint64_t) std::max<std::int64_t> ((std::int64_t) framesDone, n);

        if (final && segmentStart >= 0 && n > 0)
        {
            emit (segmentStart, n - 1);
            segmentStart = -1;
            quietCount = 0;
        }
    }
};

/** Where a take's frames lie in beats: the take's tempo, rate and start, its loop, and the host's stamps of
    input sample and beat per block when the input came from a host. The stamps are the take's own, all of them
    from its start: a frame is placed by the stamps around its sample whenever it is placed, however late the
    analysis delivered it or however many blocks the host has played since.
*/
struct VoiceTakeTiming
{
    static constexpr int maxMarks = 1024; ///< stamps taken from the recorder at once

    double takeTempo = 120.0;
    double sampleRate = 0.0;
    double startBeat = 0.0;
    std::int64_t firstSample = 0;
    int hop = 128;
    bool loopOn = false;
    double loopStart = 0.0, loopEnd = -1.0;

    // Host timing: the reference stamp (the newest) and the take's stamps, oldest first
    bool hostTiming = false;
    std::int64_t referenceSample = 0;
    double referenceBeat = 0.0;
    std::vector<std::int64_t> markSamples;
    std::vector<double> markBeats;
    int nextMark = 0; ///< the recorder's number of the next stamp to take

    double beatsPerSample() const noexcept
    {
        return sampleRate > 0.0 ? std::max (takeTempo, 1.0) / 60.0 / sampleRate : 0.0;
    }

    /** Folds a beat at or past the take loop's end back into the loop. */
    double wrapTakeBeat (double beat) const noexcept;

    /** The input sample a frame is placed by (the centre of its analysis window's newest hop). */
    double placedSample (std::int64_t samplePos) const noexcept
    {
        return (double) samplePos + (1024.0 - (double) std::clamp (hop, 16, 1024) / 2.0);
    }

    /** Whether the host's stamps reach a frame's sample already (always without host timing): until then the
        frame waits, so that it is never placed by stamps older than itself. */
    bool isStamped (std::int64_t samplePos) const noexcept
    {
        return ! hostTiming || (! markSamples.empty() && placedSample (samplePos) <= (double) markSamples.back());
    }

    /** How many of count frames the host's stamps reach (from the frame numbered from on they are looked at). */
    int stampedFrames (const PitchTracker::Frame* frames, int count, int from) const noexcept
    {
        while (count > from && ! isStamped (frames[count - 1].samplePos))
            --count;

        return count;
    }

    /** The beat of a frame's input sample position (the centre of its analysis window), not yet wrapped. */
    double takeSampleToBeat (std::int64_t samplePos) const noexcept;
};

} // namespace velmora::ui
