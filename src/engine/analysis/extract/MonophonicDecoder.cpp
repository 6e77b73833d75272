/*
 * Turns per-frame pitch candidates into notes in two passes. The first finds the cheapest route
 * through the candidates, with an unvoiced state as alternative, and smooths it. The second walks
 * that path one frame at a time as a state machine that is either idle or inside a note, splitting
 * at onsets and at confirmed pitch changes, while bends, vibrato and slow glides stay in one note.
 * Finished notes collect in the shared context, so the segmenter must not outlive it. A cancelled
 * decode returns no notes at all.
 */
#include "engine/analysis/extract/MonophonicDecoder.h"

#include "engine/analysis/extract/MonophonicContext.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace extract
{
namespace
{
// Must equal the value MonophonicContext::voiced compares with; it is copied and never computed,
// so exact comparison works.
constexpr double unvoiced = -1.0;

// The floor keeps the logarithm finite for 0 Hz. 440 Hz gives 69 and 880 Hz gives 81.
double candidatePitch (float hz) noexcept { return 12.0 * std::log2 (std::max ((double) hz, 0.001) / 440.0) + 69.0; }

// Reorders the caller's vector and needs at least one value. An even count yields the upper middle
// one: 1, 2, 3, 4 gives 3.
double medianOf (std::vector<double>& values)
{
    std::sort (values.begin(), values.end());
    return values[values.size() / 2];
}

bool usableEvidence (const PitchEvidence& evidence) noexcept
{
    return evidence.sampleRate > 0.0 && evidence.hopSize >= 1;
}

/** The note segmenter over the smoothed pitch path. */
class Segmenter
{
public:
    // Durations become frame counts here, so the walk behaves alike at different hops. With 256
    // samples at 48000 Hz a frame lasts 5.33 ms and stableFrames is lround(5.625) = 6. A
    // noteSplitting of 0, 0.5 or 1 puts the onset threshold at 2.6, 1.5 or 0.4, so higher values
    // split more readily. stepScale corrects for stepFrames being rounded.
    explicit Segmenter (MonophonicContext& c)
        : ctx (c)
        , n (c.frameCount)
        , onsetThreshold (2.6 - 2.2 * std::clamp (c.settings.noteSplitting, 0.0, 1.0))
        , vibratoSemitones (std::max (c.settings.vibratoRangeCents / 100.0, 0.5))
        , gapFrames (c.framesFor (c.settings.joinGapMs / 1000.0, 1))
        , stableFrames (c.framesFor (0.03, 3))
        , confirmFrames (c.framesFor (0.04, 3))
        , maxJumpFrames (c.framesFor (0.11, 2))
        , lookFrames (c.framesFor (0.25, 4))
        , trimFrames (c.framesFor (0.03, 2))
        , medianHalf (c.framesFor (0.0133, 1))
        , stepFrames (c.framesFor (0.0107, 1))
        , stepScale (0.0107 / (stepFrames * c.hopSeconds))
    {
    }

    /** False when the cancel flag stopped the walk. */
    bool run()
    {
        for (int i = 0; i < n; ++i)
        {
            if (i % 256 == 0 && isCancelled (ctx.cancel))
                return false;

            if (inNote)
                stepInNote (i);
            else
                stepIdle (i);
        }

        if (inNote)
        {
            // Unvoiced frames still being counted at the end do not belong to the note.
            const int end = n - unvoicedRun;
            ctx.emitMonophonicNote (noteStart, end, noteStartTime, ctx.centreTime (end), hardStart(), false);
        }

        return true;
    }

    // Tests whether the frames from i on are all voiced and within half a semitone of their
    // median. The median is also written when only the second test fails, and splitAtOnset depends
    // on that.
    bool isStablePitch (int i, double& median) const
    {
        if (i + stableFrames > n)
            return false;

        std::vector<double> window;

        for (int j = i; j < i + stableFrames; ++j)
        {
            if (! ctx.voiced (j))
                return false;

            window.push_back (ctx.path[(size_t) j]);
        }

        median = medianOf (window);

        for (int j = i; j < i + stableFrames; ++j)
            if (std::abs (ctx.path[(size_t) j] - median) > 0.5)
                return false;

        return true;
    }

    // Returns the largest pitch step over about 10.7 ms as a share of the whole range. A leap from
    // 60 to 62 inside one step gives about 1, while a smooth vibrato spreads its range over many
    // steps and stays low.
    double measureJitter (int first, int end, double& range) const
    {
        int rangeEnd = end;

        for (int j = first; j <= std::min (end, n - 1); ++j)
        {
            if (! ctx.voiced (j))
            {
                // When voicing stops, the last trimFrames frames before the gap are left out, so
                // that an unsteady release does not count as jitter.
                if (j > first + trimFrames && j - trimFrames < end)
                    rangeEnd = j - trimFrames;

                break;
            }
        }

        std::vector<double> smoothed;

        for (int j = first; j < rangeEnd; ++j)
        {
            if (! ctx.voiced (j))
            {
                // The placeholder keeps indices aligned with frames, which the lookup stepFrames
                // back needs.
                smoothed.push_back (unvoiced);
                continue;
            }

            std::vector<double> around;

            for (int k = std::max (0, j - medianHalf); k <= std::min (n - 1, j + medianHalf); ++k)
                if (ctx.voiced (k))
                    around.push_back (ctx.path[(size_t) k]);

            smoothed.push_back (medianOf (around));
        }

        double lowest = 1.0e9, highest = -1.0e9, step = 0.0;

        for (size_t j = 0; j < smoothed.size(); ++j)
        {
            if (smoothed[j] == unvoiced)
                continue;

            lowest = std::min (lowest, smoothed[j]);
            highest = std::max (highest, smoothed[j]);

            if (j >= (size_t) stepFrames && smoothed[j - (size_t) stepFrames] != unvoiced)
                step = std::max (step, std::abs (smoothed[j] - smoothed[j - (size_t) stepFrames]));
        }

        range = highest > lowest ? highest - lowest : 0.0;
        // A flat stretch has no range to divide by and reports 1.0.
        return range > 1.0e-6 ? step * stepScale / range : 1.0;
    }

private:
    // A start is hard when a split made it or when an onset has since moved the anchor off the
    // first frame.
    bool hardStart() const noexcept { return startedBySplit || anchor != noteStart; }

    // Resets everything that belongs to a single note. Callers emit the old note first, because
    // its start and flags are overwritten here.
    void openNote (int i, double time, double reference, bool bySplit, bool byLegato)
    {
        inNote = true;
        noteStart = anchor = changeStart = i;
        noteStartTime = time;
        referencePitch = reference;
        unvoicedRun = 0;
        startedBySplit = bySplit;
        legatoSplit = byLegato;
        changePending = false;
        pendingOnset = -1;
    }

    void stepIdle (int i)
    {
        double median = 0.0;

        if (! ctx.voiced (i) || ! isStablePitch (i, median))
            return;

        openNote (i, ctx.centreTime (i), median, false, false);

        // An attack can be heard before the pitch settles, so the start time moves back to the
        // earliest strong onset in reach. restartFloor stops the search from entering the note
        // that ended last.
        const int from = std::max ({ 0, restartFloor, i - ctx.framesFor (ctx.halfWindowSeconds + 0.03, 8) });

        for (int j = from; j <= i; ++j)
        {
            if (ctx.onsetAt (j) > onsetThreshold)
            {
                noteStartTime = ctx.onsetTime (j);
                break;
            }
        }
    }

    void stepInNote (int i)
    {
        const double o = ctx.onsetAt (i);
        const bool voiced = ctx.voiced (i);

        // An onset shortly after a soft start takes over as the real start, once per note. The
        // last condition fails if stepIdle already pulled the start back to an earlier onset.
        if (o > onsetThreshold && anchor == noteStart && ! startedBySplit
            && ctx.onsetTime (i) - noteStartTime <= ctx.halfWindowSeconds + 0.02
            && noteStartTime >= ctx.centreTime (noteStart) - 1.0e-9)
        {
            noteStartTime = ctx.onsetTime (i);
            anchor = i;

            if (! voiced)
                return;
        }
        else if (! voiced)
        {
            // Gaps shorter than gapFrames are bridged, since the next voiced frame clears the
            // count. For a gap of 6 frames from 100 to 105, the note closes at i = 105 with end
            // frame 100.
            if (++unvoicedRun >= gapFrames)
            {
                const int endFrame = i - unvoicedRun + 1;
                restartFloor = endFrame;
                ctx.emitMonophonicNote (noteStart, endFrame, noteStartTime, ctx.centreTime (endFrame), hardStart(),
                                        false);
                inNote = false;
            }

            return;
        }

        unvoicedRun = 0;

        if (o > onsetThreshold)
        {
            if (changePending && pendingOnset < 0)
                pendingOnset = i;

            // A pitch split may be placed slightly before its attack; an onset within 40 ms
            // therefore corrects the start instead of causing another split.
            if (legatoSplit && anchor == noteStart && i > noteStart && (i - noteStart) * ctx.hopSeconds <= 0.04)
                retimeLegatoStart (i);

            // The distance is measured from the anchor, so an onset cannot cut off a piece shorter
            // than the shortest note. While a pitch change is pending, that change decides about
            // the split, so one event does not produce two.
            if ((i - anchor) * ctx.hopSeconds >= ctx.settings.shortestNoteMs / 1000.0)
            {
                if (! changePending)
                {
                    splitAtOnset (i);
                    return;
                }

                confirmChange (i);
                return;
            }
        }

        if (changePending)
        {
            confirmChange (i);
            return;
        }

        // Half a semitone off the reference only opens a pending change; confirmChange judges it
        // from the next frame on.
        if (std::abs (ctx.path[(size_t) i] - referencePitch) > 0.5)
        {
            changePending = true;
            changeStart = i;
            pendingOnset = -1;

            // The attack of the new pitch may precede the visible change, so the last 60 ms or so
            // are searched for an onset to split at.
            for (int j = std::max (0, i - ctx.framesFor (0.06, 4)); j < i; ++j)
            {
                if (j > anchor && j > noteStart && ctx.onsetAt (j) > onsetThreshold)
                {
                    pendingOnset = j;
                    break;
                }
            }
        }
    }

    void retimeLegatoStart (int i)
    {
        const double oldStart = noteStartTime;
        noteStartTime = ctx.onsetTime (i);
        anchor = i;

        if (ctx.notes.empty())
            return;

        auto& previous = ctx.notes.back();
        // Converts beats to seconds after the start beat: an end 2 beats in at 120 bpm lies at 1
        // s.
        const double previousEnd = (previous.startBeat + previous.lengthBeats - ctx.startBeat) * 60.0 / ctx.bpm;

        // The previous note follows only if it ended where this one began, within 2 ms, so the two
        // stay adjacent. It keeps at least 0.001 beats.
        if (std::abs (previousEnd - oldStart) < 0.002)
            previous.lengthBeats = std::max (
                0.001, (noteStartTime - (previous.startBeat - ctx.startBeat) * 60.0 / ctx.bpm) * ctx.bpm / 60.0);
    }

    void splitAtOnset (int i)
    {
        const double time = ctx.onsetTime (i);
        ctx.emitMonophonicNote (noteStart, i, noteStartTime, time, hardStart(), true);

        double reference = ctx.path[(size_t) i];
        bool windowVoiced = i + stableFrames <= n;

        for (int j = i; windowVoiced && j < i + stableFrames; ++j)
            windowVoiced = ctx.voiced (j);

        // The return value is ignored on purpose: with a voiced window the median is filled in
        // even if the pitch wavers, and it is a steadier reference than a single frame.
        if (windowVoiced)
        {
            double median = 0.0;
            isStablePitch (i, median);
            reference = median;
        }

        openNote (i, time, reference, true, false);
    }

    // Decides whether a pending change is a new note, a bend or a glide. The early returns leave
    // changePending set, so the question is put again on the next frame until the pitch has
    // settled.
    void confirmChange (int i)
    {
        if (i + confirmFrames > n)
            return;

        std::vector<double> window;

        for (int j = i; j < i + confirmFrames; ++j)
        {
            if (! ctx.voiced (j))
                return;

            window.push_back (ctx.path[(size_t) j]);
        }

        const double m = medianOf (window);

        for (int j = i; j < i + confirmFrames; ++j)
            if (std::abs (ctx.path[(size_t) j] - m) > 0.5)
                return;

        // More than a quarter semitone between the first and last frame means the pitch is still
        // moving.
        if (std::abs (ctx.path[(size_t) (i + confirmFrames - 1)] - ctx.path[(size_t) i]) > 0.25)
            return;

        for (int j = i; j < std::min (i + confirmFrames + ctx.framesFor (0.025, 2), n); ++j)
            if (! ctx.voiced (j))
                return;

        const double delta = m - referencePitch;

        // A bend or vibrato returns to the old pitch (or the note ends) and wanders no wider than allowed.
        bool returnsToOld = false, endsSoon = i + lookFrames >= n;

        for (int j = i; j < std::min (i + lookFrames, n); ++j)
        {
            if (! ctx.voiced (j))
            {
                endsSoon = true;
                break;
            }

            if (std::abs (ctx.path[(size_t) j] - referencePitch) <= 0.25)
            {
                returnsToOld = true;
                break;
            }
        }

        double range = 0.0;
        const int jitterFrom = i <= lookFrames ? noteStart : std::max (noteStart, i - lookFrames);
        const double jitter = measureJitter (jitterFrom, std::min (i + lookFrames, n), range);

        // Half the range is compared with the allowance: 120 cents permit a total swing of 2.4
        // semitones. The reference stays as it was, so a pitch that remains away opens a new
        // pending change.
        if ((returnsToOld || endsSoon) && range * 0.5 <= vibratoSemitones && jitter < 0.45)
        {
            changePending = false;
            return;
        }

        const bool quick = std::abs (delta) > 0.5 && i - changeStart <= maxJumpFrames;

        if (quick)
        {
            // A flat stretch before the change shows that the old pitch was really held, which
            // makes the jump a new note.
            if (flatBeforeChange() || legatoSplit)
            {
                splitAtChange (i, m);
                return;
            }

            const double scoop = ctx.path[(size_t) changeStart] - ctx.path[(size_t) noteStart];

            // A young note sliding towards its target is kept whole. Starting at 59.0, with the
            // change seen at 59.6 and settling at 60, scoop is 0.6 and delta 1.0; both point
            // upwards, so 60 becomes the reference.
            if ((changeStart - noteStart) * ctx.hopSeconds < 0.12 && scoop * delta > 0.0 && std::abs (scoop) >= 0.15)
            {
                referencePitch = m;
                changePending = false;
                return;
            }

            splitAtChange (i, m);
            return;
        }

        if (i - changeStart > maxJumpFrames)
            referencePitch = m; // a slow glide: the note follows it

        changePending = false;
    }

    // Looks for one run of confirmFrames voiced frames before the change whose pitch spans at most
    // 0.3 semitones.
    bool flatBeforeChange() const
    {
        for (int start = noteStart; start + confirmFrames <= changeStart; ++start)
        {
            double lowest = 1.0e9, highest = -1.0e9;
            bool allVoiced = true;

            for (int j = start; j < start + confirmFrames && allVoiced; ++j)
            {
                allVoiced = ctx.voiced (j);
                lowest = std::min (lowest, ctx.path[(size_t) j]);
                highest = std::max (highest, ctx.path[(size_t) j]);
            }

            if (allVoiced && highest - lowest <= 0.3)
                return true;
        }

        return false;
    }

    void splitAtChange (int i, double m)
    {
        int split = 0;
        double time = 0.0;

        // A known onset gives the exact boundary, provided it lies after the first frame so the
        // old note is not empty. Otherwise the middle of the transition is used: a change from
        // frame 100 confirmed at 110 splits at 105.
        if (pendingOnset > noteStart)
        {
            split = pendingOnset;
            time = ctx.onsetTime (split);
        }
        else
        {
            split = changeStart + (i - changeStart) / 2;
            time = ctx.centreTime (split);
        }

        ctx.emitMonophonicNote (noteStart, split, noteStartTime, time, hardStart(), true);
        openNote (split, time, m, true, true);
    }

    MonophonicContext& ctx;
    const int n;
    const double onsetThreshold, vibratoSemitones;
    const int gapFrames, stableFrames, confirmFrames, maxJumpFrames, lookFrames;
    const int trimFrames, medianHalf, stepFrames;
    const double stepScale;

    bool inNote = false;
    // Frame where the current note's time starts counting for the shortest-note test; equal to
    // noteStart until an onset retimes the note.
    int noteStart = 0, anchor = 0;
    double noteStartTime = 0.0, referencePitch = 0.0;
    int unvoicedRun = 0;
    bool startedBySplit = false, legatoSplit = false;
    bool changePending = false;
    // pendingOnset is -1 while no onset belongs to the pending change.
    int changeStart = 0, pendingOnset = -1;
    int restartFloor = 0;
};
} // namespace

// A Viterbi search over five states per frame: up to four candidates and, as state 4, unvoiced.
// Cancelled or unusable input gives a path of full length that is unvoiced throughout, so callers
// can index it either way.
std::vector<double> choosePitchPath (const PitchEvidence& evidence, const CancelFlag* cancel)
{
    const auto n = evidence.frames.size();
    std::vector<double> path (n, unvoiced);

    if (n == 0 || ! usableEvidence (evidence) || isCancelled (cancel))
        return path;

    constexpr int states = 5;
    constexpr double absent = 1.0e18;
    const double hopSeconds = evidence.hopSize / evidence.sampleRate;
    // Scales the jump cost to the hop: about 1.5 per semitone at 5.33 ms and half that at twice
    // the hop, where pitch has more time to move.
    const double jumpScale = 1.5 / (hopSeconds / 0.00533);

    std::vector<double> cost (n * states, absent);
    std::vector<std::uint8_t> back (n * states, 4);

    auto pitchOf = [&] (size_t t, int j) { return candidatePitch (evidence.frames[t].candidates[j].hz); };
    auto emission = [&] (size_t t, int j)
    {
        const auto& f = evidence.frames[t];
        // Confidence 0 makes unvoiced almost free and confidence 1 makes it cost about 9.2. The
        // small addend keeps the logarithm finite.
        return j == 4 ? -std::log (1.0 - f.confidence + 1.0e-4)
                      : -std::log (f.candidates[j].weight * f.confidence + 1.0e-4);
    };

    for (int j = 0; j < states; ++j)
        cost[(size_t) j] = (j == 4 || j < evidence.frames[0].candidateCount) ? emission (0, j) : 1.0e9;

    for (size_t t = 1; t < n; ++t)
    {
        if (t % 64 == 0 && isCancelled (cancel))
            return std::vector<double> (n, unvoiced);

        const int count = evidence.frames[t].candidateCount;

        for (int j = 0; j < states; ++j)
        {
            // Missing candidates keep the absent cost, and the loop over k then skips them as
            // predecessors.
            if (j != 4 && j >= count)
                continue;

            double best = absent;
            std::uint8_t from = 4;

            for (int k = 0; k < states; ++k)
            {
                const double previous = cost[(t - 1) * states + (size_t) k];

                if (previous > 1.0e17)
                    continue;

                double step = 0.0;

                if (j == 4 && k == 4)
                    step = 0.0;
                else if (j == 4 || k == 4)
                    step = 2.5;
                else
                    step = std::min (6.0, jumpScale * std::abs (pitchOf (t, j) - pitchOf (t - 1, k)));

                if (previous + step < best)
                {
                    best = previous + step;
                    from = (std::uint8_t) k;
                }
            }

            cost[t * states + (size_t) j] = best + emission (t, j);
            back[t * states + (size_t) j] = from;
        }
    }

    // The cheapest final state, the lower index first on ties.
    int state = 0;

    for (int j = 1; j < states; ++j)
        if (cost[(n - 1) * states + (size_t) j] < cost[(n - 1) * states + (size_t) state])
            state = j;

    for (size_t t = n; t-- > 0;)
    {
        if (t % 256 == 0 && isCancelled (cancel))
            return std::vector<double> (n, unvoiced);

        // The pitch is read before the state steps back, because back[t] names the state of frame
        // t - 1.
        path[t] = (state < 4 && state < evidence.frames[t].candidateCount) ? pitchOf (t, state) : unvoiced;
        state = back[t * states + (size_t) state];
    }

    // A short median filter over fully voiced windows.
    int width = std::max (3, (int) std::lround (0.016 / hopSeconds));

    // The window needs a centre frame: a 4 ms hop gives 4, which is raised to 5.
    if (width % 2 == 0)
        ++width;

    const size_t half = (size_t) width / 2;

    if (2 * half >= n)
        return path;

    std::vector<double> smoothed (path);
    std::vector<double> window;

    for (size_t t = half; t + half < n; ++t)
    {
        if (t % 256 == 0 && isCancelled (cancel))
            return std::vector<double> (n, unvoiced);

        window.assign (path.begin() + (std::ptrdiff_t) (t - half), path.begin() + (std::ptrdiff_t) (t + half + 1));

        // Windows that touch an unvoiced frame keep the raw value; otherwise the -1.0 marker could
        // be taken for a pitch. Reading from path and writing to smoothed keeps each median
        // independent of the earlier ones.
        if (std::find (window.begin(), window.end(), unvoiced) == window.end())
            smoothed[t] = medianOf (window);
    }

    return smoothed;
}

std::vector<ExtractedNote> decodeMonophonicNotes (const PitchEvidence& evidence, const ExtractSettings& settings,
                                                  double bpm, double startBeat, const CancelFlag* cancel)
{
    // Hops above 12 ms are refused: 512 samples at 48000 Hz last 10.7 ms and pass, 1024 last 21.3
    // ms and return no notes.
    if (evidence.frames.empty() || ! usableEvidence (evidence)
        || (double) evidence.hopSize / evidence.sampleRate > 0.012000001)
        return {};

    MonophonicContext context (evidence, settings, choosePitchPath (evidence, cancel), bpm, startBeat, cancel);
    Segmenter segmenter (context);

    // The flag is read again here because a cancelled path search yields an unvoiced path, which
    // the walk completes normally.
    if (! segmenter.run() || context.cancelled || isCancelled (cancel))
        return {};

    mergeQuietRepeats (context.notes, bpm);
    // The explicit move is needed, as returning a member of a local object would copy the vector.
    return std::move (context.notes);
}
} // namespace extract

} // namespace velmora::engine
