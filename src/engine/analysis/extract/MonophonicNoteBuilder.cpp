/*
 * Turns one segment of a pitch path, given as frames s to e with provisional times t0 and t1, into
 * a finished note, and thins out quiet same-pitch fragments in the finished list. Loudness trims
 * the times first, because the choice of frames, the relative curve positions and the length all
 * derive from the final t0 and t1. Two index scales run side by side, pitch frames and loudness
 * blocks, which lie blockOffset apart. Cancellation during note building sets the context's
 * cancelled flag and adds no note.
 */
#include "engine/analysis/extract/MonophonicContext.h"
#include "engine/analysis/extract/MonophonicDecoder.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace extract
{
namespace
{
// Takes the upper middle for an even count, so {1, 2, 3, 4} gives 3. The list must not be empty.
double medianOf (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return values[values.size() / 2];
}

struct CurvePoint
{
    double x = 0.0, y = 0.0, confidence = 0.0;
};

/** Sorts by x and adds copies of the end points at x = 0 and x = 1 where they are missing. */
void closeCurveEnds (std::vector<CurvePoint>& points)
{
    // Clamped frames can share x = 0 or x = 1; the stable sort leaves those in frame order.
    std::stable_sort (points.begin(), points.end(), [] (const auto& a, const auto& b) { return a.x < b.x; });

    if (points.empty())
        return;

    // The copy holds the end value flat: a first point at x = 0.1 with y = 5 gains a partner at
    // (0, 5).
    if (points.front().x > 0.0)
    {
        auto first = points.front();
        first.x = 0.0;
        points.insert (points.begin(), first);
    }

    if (points.back().x < 1.0)
    {
        auto last = points.back();
        last.x = 1.0;
        points.push_back (last);
    }
}

/** Keeps the points a straight line cannot stand in for within the tolerance (vertical distance).
        Returns false when the cancel flag stopped it.
    */
bool simplifyCurve (std::vector<CurvePoint>& points, double tolerance, const CancelFlag* cancel)
{
    // Nothing lies between the ends here. This also covers the empty list, for which front() below
    // would be invalid.
    if (points.size() < 3)
        return true;

    std::vector<std::uint8_t> keep (points.size(), 0);
    keep.front() = keep.back() = 1;
    // A stack of index ranges takes the place of recursion. Both end points are kept from the
    // start, and a range only decides about the points strictly between its ends.
    std::vector<std::pair<size_t, size_t>> stack { { 0, points.size() - 1 } };
    size_t pops = 0;

    while (! stack.empty())
    {
        // Looks at the flag on every 256th range. Returning here leaves the points as they came
        // in, since the kept list replaces them only at the end.
        if (cancel != nullptr && ++pops % 256 == 0 && isCancelled (cancel))
            return false;

        const auto [p, q] = stack.back();
        stack.pop_back();

        if (q <= p + 1)
            continue;

        // Points can share the same x after clamping; the floor prevents a division by zero.
        const double dx = std::max (points[q].x - points[p].x, 1.0e-9);
        size_t farthest = p + 1;
        double distance = -1.0;

        for (size_t k = p + 1; k < q; ++k)
        {
            const double line = points[p].y + (points[q].y - points[p].y) * (points[k].x - points[p].x) / dx;
            const double d = std::abs (points[k].y - line);

            if (d > distance)
            {
                distance = d;
                farthest = k;
            }
        }

        // With tolerance 4 and points (0, 0), (0.5, 10), (1, 0) the middle lies 10 off the line,
        // so it is kept and splits the range in two. At y = 3 it would be dropped.
        if (distance > tolerance)
        {
            keep[farthest] = 1;
            stack.push_back ({ p, farthest });
            stack.push_back ({ farthest, q });
        }
    }

    std::vector<CurvePoint> kept;

    for (size_t k = 0; k < points.size(); ++k)
        if (keep[k] != 0)
            kept.push_back (points[k]);

    points = std::move (kept);
    return true;
}
} // namespace

// blockOffset is a distance in hops: halfFrame 1024, time offset 0 and hop 256 give 4, so pitch
// frame j is matched with the level of block j + 4. Without a sample count totalSeconds becomes
// 1e9, which leaves note ends practically unlimited.
MonophonicContext::MonophonicContext (const PitchEvidence& e, const ExtractSettings& s, std::vector<double> p,
                                      double bpmIn, double startBeatIn, const CancelFlag* c)
    : evidence (e)
    , settings (s)
    , path (std::move (p))
    , bpm (bpmIn)
    , startBeat (startBeatIn)
    , cancel (c)
    , frameCount ((int) e.frames.size())
    , hopSeconds (e.hopSize / e.sampleRate)
    , halfWindowSeconds (0.5 * e.frameSize / e.sampleRate)
    , blockOffset ((int) std::lround ((double) (e.halfFrame - e.timeOffsetSamples) / e.hopSize))
    , totalSeconds (e.sampleCount < 1 ? 1.0e9 : (double) e.sampleCount / e.sampleRate)
{
}

// The margin in seconds that a frame's centre must keep from a hard boundary. Short windows use
// 0.6 of their length instead of half, so their margin is slightly wider than the window itself.
double MonophonicContext::windowHalf (int j) const noexcept
{
    if (evidence.frames[(size_t) j].shortWindow == 0 || evidence.shortFrameSize == 0)
        return halfWindowSeconds;

    return 0.6 * evidence.shortFrameSize / evidence.sampleRate;
}

// A block counts as loud down to 12 dB below the level: for -20 dB the limit is -32 dB. Blocks
// outside the evidence read as -120 dB.
bool MonophonicContext::loudBlock (int j, double level) const noexcept
{
    const double blockLevel = j >= 0 && j < frameCount ? evidence.frames[(size_t) j].blockLevelDb : -120.0;
    return blockLevel >= level - 12.0;
}

// NaN means that no voiced frame had a block in range, and the caller then skips the trimming. The
// median keeps a brief peak or a fading tail from shifting the reference.
double MonophonicContext::segmentLevel (int s, int e) const
{
    std::vector<double> levels;

    for (int j = s; j < e; ++j)
    {
        const int block = j + blockOffset;

        if (voiced (j) && block >= 0 && block < frameCount)
            levels.push_back (evidence.frames[(size_t) block].blockLevelDb);
    }

    return levels.empty() ? std::nan ("") : medianOf (std::move (levels));
}

// The times passed in are outer limits: the steps below only move t0 later and t1 earlier.
void MonophonicContext::emitMonophonicNote (int s, int e, double t0, double t1, bool hardStart, bool hardEnd)
{
    if (isCancelled (cancel))
    {
        cancelled = true;
        return;
    }

    if (s >= e)
        return;

    const double shortest = settings.shortestNoteMs / 1000.0;
    const int b0 = std::clamp (s + blockOffset, 0, frameCount);
    const int b1 = std::clamp (e + blockOffset, 0, frameCount);
    const int reach = framesFor (halfWindowSeconds, 1);

    // Soft boundaries follow the loudness of the segment.
    if (! hardStart || ! hardEnd)
    {
        const double level = segmentLevel (s, e);

        if (! std::isnan (level) && b0 < frameCount)
        {
            // Searches up to half a window past the segment for the last loud block and ends the
            // note one hop after it, but not before the shortest length unless t1 itself comes
            // sooner.
            if (! hardEnd)
            {
                int last = b0;

                for (int j = b0; j < std::min (b1 + reach, frameCount); ++j)
                    if (loudBlock (j, level))
                        last = j;

                const double w = evidence.frameTime (last) + hopSeconds;

                if (w > t0 + 0.01)
                    t1 = std::min (t1, std::max (t0 + shortest, w));
            }

            // Runs after the end trim because it compares with the new t1. Walking back stops at
            // the first quiet block, so the start belongs to the same unbroken sound as the
            // segment.
            if (! hardStart)
            {
                int j = b0;

                while (j > std::max (b0 - reach, 0) && loudBlock (j - 1, level))
                    --j;

                if (evidence.frameTime (j) < t1 - 0.01)
                    t0 = std::max (t0, evidence.frameTime (j));
            }
        }
    }

    // A hard end stops where the sound stopped before the split.
    if (hardEnd)
    {
        const double level = segmentLevel (s, e);

        if (! std::isnan (level))
        {
            std::optional<int> lastLoud;

            for (int j = b0; j < std::min (b1, frameCount) && evidence.frameTime (j) < t1; ++j)
                if (loudBlock (j, level))
                    lastLoud = j;

            // The end moves only if that removes more than 20 ms and still leaves more than the
            // shortest note.
            if (lastLoud)
            {
                const double w = evidence.frameTime (*lastLoud) + hopSeconds;

                if (t1 - 0.02 > w && w > t0 + shortest)
                    t1 = w;
            }
        }
    }

    t0 = std::max (t0, 0.0);
    t1 = std::min (t1, totalSeconds);

    if (t1 - t0 < shortest)
        return;

    // The frames whose windows stay inside hard boundaries carry the pitch.
    std::vector<int> curveFrames;

    // A window reaching across a split would mix in the neighbour's pitch. A short note can lose
    // all its frames this way, and the loop after this one then accepts its voiced frames
    // regardless.
    for (int j = s; j < e; ++j)
        if (voiced (j) && (! hardStart || centreTime (j) >= t0 + windowHalf (j))
            && (! hardEnd || centreTime (j) <= t1 - windowHalf (j)))
            curveFrames.push_back (j);

    if (curveFrames.empty())
        for (int j = s; j < e; ++j)
            if (voiced (j))
                curveFrames.push_back (j);

    if (curveFrames.empty())
        return;

    const double span = std::max (t1 - t0, 1.0e-6);
    auto relative = [&] (int j) { return (centreTime (j) - t0) / span; };

    ExtractedNote note;
    const size_t attackCount = std::min (curveFrames.size(), (size_t) framesFor (0.05, 3));
    std::vector<double> attack;

    for (size_t k = 0; k < attackCount; ++k)
        attack.push_back (path[(size_t) curveFrames[k]]);

    // A first guess: 60.4 gives pitch 60 and an offset of 40 cents.
    const double attackPitch = medianOf (attack);
    note.pitch = (int) std::lround (attackPitch);
    note.centsOffset = (attackPitch - note.pitch) * 100.0;

    // The body's pitch: the first flat stretch in the first 40 %, else the middle of the note.
    const size_t win = (size_t) std::max (5, (int) std::lround (0.1 / hopSeconds));
    std::optional<double> body;

    // A stretch is flat when its pitches lie within 0.35 semitone. Taking the first one keeps a
    // scoop out of the note number: an attack at 58.7 that settles at 60.1 yields 60, not 59.
    for (size_t l = 0; l + win <= curveFrames.size() && centreTime (curveFrames[l]) - t0 <= 0.4 * (t1 - t0); ++l)
    {
        std::vector<double> values;

        for (size_t k = l; k < l + win; ++k)
            values.push_back (path[(size_t) curveFrames[k]]);

        const auto [lo, hi] = std::minmax_element (values.begin(), values.end());

        if (*hi - *lo <= 0.35)
        {
            body = medianOf (values);
            break;
        }
    }

    std::vector<double> middle, all;

    for (int j : curveFrames)
    {
        all.push_back (path[(size_t) j]);

        if (relative (j) >= 0.2 && relative (j) <= 0.8)
            middle.push_back (path[(size_t) j]);
    }

    if (! body)
        body = medianOf (middle.empty() ? all : middle);

    if (*body > 0.0)
    {
        note.pitch = (int) std::lround (*body);
        note.centsOffset = (attackPitch - note.pitch) * 100.0;
    }

    // The middle's offset replaces the attack's where there is one: pitch 60 with a middle median
    // of 60.2 gives 20 cents.
    if (! middle.empty())
        note.centsOffset = (medianOf (middle) - note.pitch) * 100.0;

    // Pitch curve.
    std::vector<CurvePoint> points;
    double confidenceSum = 0.0;

    for (int j : curveFrames)
    {
        const double frameConfidence = evidence.frames[(size_t) j].confidence;
        points.push_back (
            { std::clamp (relative (j), 0.0, 1.0), (path[(size_t) j] - note.pitch) * 100.0, frameConfidence });
        confidenceSum += frameConfidence;
    }

    // Averaged over the frames used, before simplifying removes points.
    note.confidence = confidenceSum / (double) curveFrames.size();
    closeCurveEnds (points);

    if (! simplifyCurve (points, 4.0, cancel))
    {
        cancelled = true;
        return;
    }

    for (const auto& p : points)
        note.pitchCurve.push_back ({ p.x, p.y, p.confidence });

    // Level curve over every frame of the segment inside the note's times.
    points.clear();

    for (int j = s; j < e; ++j)
        if (centreTime (j) >= t0 && centreTime (j) <= t1)
            points.push_back ({ std::clamp (relative (j), 0.0, 1.0), evidence.frames[(size_t) j].levelDb, 0.0 });

    closeCurveEnds (points);
    // The tolerance is 1 dB here. Without a cancel flag the call cannot stop early, so its result
    // needs no check.
    simplifyCurve (points, 1.0, nullptr);

    for (const auto& p : points)
        note.levelCurve.push_back ({ p.x, p.y });

    // Velocity from the attack's loudness.
    double attackLevel = -120.0;

    for (int j = s; j < std::min (s + framesFor (0.06, 2), e); ++j)
        attackLevel = std::max (attackLevel, (double) evidence.frames[(size_t) j].levelDb);

    // Maps -40 dB to 40 and -6 dB to 127 in a straight line; -23 dB lies halfway, 83.5, and rounds
    // to 84.
    note.velocity =
        std::clamp ((int) std::lround ((std::clamp (attackLevel, -40.0, -6.0) + 40.0) / 34.0 * 87.0 + 40.0), 1, 127);

    // At 120 bpm a start at 1.5 s lies 3 beats after startBeat.
    note.startBeat = t0 * bpm / 60.0 + startBeat;
    note.lengthBeats = std::max (std::max (t1 - t0, 1.0e-6) * bpm / 60.0, 0.001);
    notes.push_back (std::move (note));
}

// Walks the list once, comparing each note with the current group, a run of same-pitch notes with
// short gaps. The notes must be in time order.
void mergeQuietRepeats (std::vector<ExtractedNote>& notes, double bpm)
{
    if (notes.size() < 2 || bpm <= 0.0)
        return;

    std::vector<ExtractedNote> kept;
    std::optional<int> groupPitch;
    double groupEnd = 0.0, groupPeak = 0.0;

    for (auto& note : notes)
    {
        double peak = -200.0;

        for (const auto& p : note.levelCurve)
            peak = std::max (peak, p.levelDb);

        const double end = note.startBeat + note.lengthBeats;

        // The gap is converted from beats to seconds: 0.4 beat at 120 bpm is 0.2 s and still
        // belongs to the group. A note that overlaps the group starts a new one.
        if (groupPitch && *groupPitch == note.pitch && note.startBeat >= groupEnd - 1.0e-6
            && (note.startBeat - groupEnd) * 60.0 / bpm < 0.25)
        {
            // A peak of -30 dB after -10 dB is dropped, one of -20 dB stays. A dropped fragment
            // still moves groupEnd, so a chain of fragments is followed to its end, but the kept
            // note is not lengthened. Without a level curve there is no real peak to judge by, so
            // the note stays.
            if (! note.levelCurve.empty() && groupPeak - peak > 15.0)
            {
                groupEnd = end;
                continue;
            }

            groupEnd = end;
            groupPeak = std::max (groupPeak, peak);
            kept.push_back (std::move (note));
            continue;
        }

        groupPitch = note.pitch;
        groupPeak = peak;
        groupEnd = end;
        kept.push_back (std::move (note));
    }

    notes = std::move (kept);
}
} // namespace extract

} // namespace velmora::engine
