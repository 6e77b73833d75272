/*
 * Turns the model's note, onset and contour posteriorgrams into timed notes with pitch and level
 * curves. buildPolyEvents tracks candidates in frames, merges repeated strikes, drops weak ones
 * and bass overtones, then extends starts back over slides and reads a cents curve for each
 * survivor. The steps share one Grams object, and their order matters: tracking raises its onset
 * values, and the merge and ghost steps read those raised values. decodePolyphonic runs that
 * chain, optionally refines the events from audio through polyvibrato, and converts seconds to
 * beats.
 */
#include "engine/analysis/extract/PolyphonicDecoder.h"

#include "engine/analysis/extract/PolyVibrato.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace extract
{
namespace
{
// About 86.13 frames per second, so one frame lasts roughly 11.6 ms; the millisecond settings
// below become frame counts through this rate.
constexpr double frameRate = 22050.0 / 256.0;
constexpr int keys = basicpitch::keyBins;
constexpr int bins = basicpitch::contourBins;

struct PolyDecodeConfig
{
    // One setting moves two thresholds in the same direction: raising noteSplitting lowers both
    // the onset needed to start a note and the onset that blocks a merge. At 0.5 they are 0.45 and
    // 0.75; at 1.0 they are 0.2 and 0.5, which gives more separate notes.
    explicit PolyDecodeConfig (const ExtractSettings& settings)
    {
        const auto s = (float) std::clamp (settings.noteSplitting, 0.0, 1.0);
        onsetThreshold = 0.7f - s * 0.5f;
        gapFrames = std::clamp ((int) std::lround (settings.joinGapMs / 1000.0 * frameRate), 0, 60);
        minNoteMs = (float) std::clamp (settings.shortestNoteMs, 10.0, 1000.0);
        reattackOnsetMax = 1.0f - s * 0.5f;
        minAmplitude = (float) std::clamp (settings.confidenceNeeded, 0.0, 0.95);
    }

    // The constructor overwrites onsetThreshold, gapFrames, minNoteMs, reattackOnsetMax and
    // minAmplitude, so changing their initialisers here has no effect on decoding. The other
    // members keep these values.
    float onsetThreshold = 0.5f;
    float frameThreshold = 0.3f;
    int gapFrames = 3;
    float minNoteMs = 40.0f;
    float onsetAlignSeconds = 0.06f;
    float reattackOnsetMax = 0.75f;
    float reattackRiseMax = 0.2f;
    float minAmplitude = 0.5f;
    int bassMidi = 40;
    float bassFactor = 0.85f;
    float ghostCorrelation = 0.7f;
    float ghostActiveShare = 0.7f;
    float ghostLoudnessRatio = 1.3f;
    float leniency = 0.9f;
    float curveReliability = 0.45f;
    bool maskNeighbours = true;
    float reacquireMs = 150.0f;
    int tailFrames = 10;
    float scoopMinContour = 0.3f;
    float scoopMaxMs = 250.0f;
    float scoopSemitones = 3.0f;
};

/** The posteriorgrams as floats, frame-major. */
struct Grams
{
    // Maps the 16-bit values onto 0 to 1, the scale in which the thresholds of PolyDecodeConfig
    // are expressed.
    explicit Grams (const basicpitch::Posteriors& p)
        : frames (p.frames)
    {
        auto toFloats = [] (const std::vector<std::uint16_t>& v)
        {
            std::vector<float> out (v.size());

            for (size_t k = 0; k < v.size(); ++k)
                out[k] = (float) v[k] / 65535.0f;

            return out;
        };

        notes = toFloats (p.notes);
        onsets = toFloats (p.onsets);
        contour = toFloats (p.contour);
    }

    // The three accessors do no bounds check; callers must keep t within 0 to frames - 1, and
    // buildPolyEvents checks the array sizes before a Grams is built.
    float note (int t, int k) const noexcept { return notes[(size_t) t * keys + (size_t) k]; }
    float onset (int t, int k) const noexcept { return onsets[(size_t) t * keys + (size_t) k]; }
    float contourAt (int t, int j) const noexcept { return contour[(size_t) t * bins + (size_t) j]; }

    int frames;
    std::vector<float> notes, onsets, contour;
};

// Ranges are half open, so a note ending at frame 50 does not overlap one starting at 50.
bool overlaps (const PolyNoteCandidate& a, const PolyNoteCandidate& b) noexcept
{
    return a.startFrame < b.endFrame && b.startFrame < a.endFrame;
}

double meanNotes (const Grams& g, int from, int to, int k)
{
    double sum = 0.0;

    for (int t = from; t < to; ++t)
        sum += g.note (t, k);

    return to > from ? sum / (to - from) : 0.0;
}

int minimumNoteFrames (const PolyDecodeConfig& config)
{
    // 40 ms gives 3.45 and so 3 frames. Both tracking passes require a length strictly above this,
    // so the shortest note kept there has 4 frames.
    return (int) std::nearbyint (config.minNoteMs / 1000.0 * frameRate); // ties to even
}

// Clears the neighbouring semitones along with the key, so that energy leaking from a tracked note
// does not come back as a second note beside it.
void clearAround (std::vector<float>& remaining, int t, int k)
{
    for (int q = std::max (0, k - 1); q <= std::min (keys - 1, k + 1); ++q)
        remaining[(size_t) t * keys + (size_t) q] = 0.0f;
}

// Works in two passes over a copy of the note activity: first from onset peaks, then from whatever
// strong activity is left. It also raises g.onsets in place, a change that mergeReattacks and
// filterGhosts rely on afterwards.
std::vector<PolyNoteCandidate> trackNotes (Grams& g, const PolyDecodeConfig& config)
{
    const int frames = g.frames;

    // Onsets inferred from rising note activity join the model's own.
    std::vector<float> inferred (g.notes.size(), 0.0f);
    float largestRise = 0.0f, largestOnset = 0.0f;

    for (int t = 2; t < frames; ++t)
    {
        for (int k = 0; k < keys; ++k)
        {
            // The smaller of the one-frame and two-frame rises counts, so activity must exceed
            // both earlier frames. For 0.2, 0.5, 0.6 the last frame scores min(0.1, 0.4) = 0.1.
            const float d = std::min (g.note (t, k) - g.note (t - 1, k), g.note (t, k) - g.note (t - 2, k));
            inferred[(size_t) t * keys + (size_t) k] = std::max (0.0f, d);
            largestRise = std::max (largestRise, std::max (0.0f, d));
        }
    }

    for (float o : g.onsets)
        largestOnset = std::max (largestOnset, o);

    // Brings the rises to the range of the model's onsets, so that the largest rise equals the
    // largest onset and one threshold fits both. The floor avoids dividing by zero when nothing
    // rises.
    const float scale = largestOnset / std::max (1.0e-9f, largestRise);

    for (size_t k = 0; k < g.onsets.size(); ++k)
        g.onsets[k] = std::max (g.onsets[k], inferred[k] * scale);

    auto remaining = g.notes;
    auto rem = [&] (int t, int k) -> float& { return remaining[(size_t) t * keys + (size_t) k]; };
    const int minimum = minimumNoteFrames (config);
    std::vector<PolyNoteCandidate> candidates;

    // Runs from the end backwards because a later note clears its own frames first; an earlier
    // note on the same key then meets zeros and ends where the later one starts. The bounds keep t
    // - 1 and t + 1 valid for the peak test.
    for (int t = frames - 2; t >= 1; --t)
    {
        for (int k = keys - 1; k >= 0; --k)
        {
            const float o = g.onset (t, k);

            if (! (o > g.onset (t - 1, k) && o > g.onset (t + 1, k) && o >= config.onsetThreshold))
                continue;

            int i = t + 1, misses = 0;

            while (i < frames - 1 && misses < config.gapFrames)
            {
                misses = rem (i, k) >= config.frameThreshold ? 0 : misses + 1;
                ++i;
            }

            // Takes the trailing weak frames off again. With gapFrames 3, an onset at 5 and
            // activity up to frame 10, the loop stops at i = 14 with 3 misses, so the exclusive
            // end is 11. Shorter dips inside the note remain part of it.
            const int end = i - misses;

            // A rejected onset clears nothing, so its activity stays available to the second pass.
            if (end - t <= minimum)
                continue;

            for (int f = t; f < end; ++f)
                clearAround (remaining, f, k);

            // The amplitude is averaged over g.notes rather than the working copy, whose frames
            // have just been cleared.
            candidates.push_back ({ t, end, k, meanNotes (g, t, end, k), o, false, t });
        }
    }

    // What energy is left above the frame threshold becomes notes too, loudest first.
    struct Cell
    {
        float value;
        std::int64_t index;
        bool operator<(const Cell& other) const noexcept
        {
            // Equal values are ordered by index, earlier frame first and then lower key, which
            // makes the result repeatable.
            return value != other.value ? value < other.value : index > other.index;
        }
    };

    std::priority_queue<Cell> queue;

    for (size_t index = 0; index < remaining.size(); ++index)
        if (remaining[index] > config.frameThreshold)
            queue.push ({ remaining[index], (std::int64_t) index });

    while (! queue.empty())
    {
        const auto cell = queue.top();
        queue.pop();
        const int t = (int) (cell.index / keys), k = (int) (cell.index % keys);

        // Queue entries are not removed when a note clears their cells. A value that no longer
        // matches marks such a stale entry.
        if (rem (t, k) != cell.value || ! (rem (t, k) > config.frameThreshold))
            continue;

        rem (t, k) = 0.0f;
        int i = t + 1, misses = 0;

        while (i < frames - 1 && misses < config.gapFrames)
        {
            // The frame must be judged before it is cleared; in the opposite order it would count
            // as a miss.
            misses = rem (i, k) < config.frameThreshold ? misses + 1 : 0;
            clearAround (remaining, i, k);
            ++i;
        }

        const int end = i - misses - 1;
        i = t - 1;
        misses = 0;

        while (i > 0 && misses < config.gapFrames)
        {
            misses = rem (i, k) < config.frameThreshold ? misses + 1 : 0;
            clearAround (remaining, i, k);
            --i;
        }

        const int begin = i + 1 + misses;

        // Unlike in the onset pass, the cells are already cleared here, so a stretch that is too
        // short is dropped for good.
        if (end - begin > minimum)
            candidates.push_back ({ begin, end, k, meanNotes (g, begin, end, k), 0.0f, true, begin });
    }

    return candidates;
}

std::vector<PolyNoteCandidate> mergeReattacks (std::vector<PolyNoteCandidate> candidates, const Grams& g,
                                               const PolyDecodeConfig& config)
{
    // Groups each key's candidates in time order, so comparing with the last one kept is enough to
    // find a repeated strike.
    std::stable_sort (candidates.begin(), candidates.end(),
                      [] (const auto& a, const auto& b) {
                          return a.pitchIndex != b.pitchIndex ? a.pitchIndex < b.pitchIndex
                                                              : a.startFrame < b.startFrame;
                      });

    std::vector<PolyNoteCandidate> out;

    for (const auto& c : candidates)
    {
        if (! out.empty())
        {
            auto& last = out.back();
            const int k = c.pitchIndex;

            // A merge needs a start no more than 2 frames after the previous end and an onset
            // below reattackOnsetMax; a strong onset keeps the notes apart whatever the activity
            // does.
            if (last.pitchIndex == k && c.startFrame <= last.endFrame + 2 && c.startFrame >= 0
                && c.startFrame < g.frames && g.onset (c.startFrame, k) < config.reattackOnsetMax)
            {
                float high = -1.0f, low = 2.0f;

                for (int t = c.startFrame; t < std::min (c.startFrame + 3, g.frames); ++t)
                    high = std::max (high, g.note (t, k));

                for (int t = std::max (0, c.startFrame - 3); t < c.startFrame; ++t)
                    low = std::min (low, g.note (t, k));

                // Compares the peak of the first three frames with the lowest of the three before.
                // A dip to 0.5 followed by 0.65 rises 0.15, under 0.2, and merges. A note starting
                // at frame 0 has nothing before it, so the infinite rise keeps it separate.
                const float rise = high < 0.0f || low > 1.5f ? std::numeric_limits<float>::infinity() : high - low;

                if (rise < config.reattackRiseMax)
                {
                    const double lastLength = last.endFrame - last.startFrame, length = c.endFrame - c.startFrame;
                    // Weights by length, so 10 frames at 0.6 and 5 at 0.9 give 0.7. Both lengths
                    // have to be taken before endFrame changes.
                    last.amplitude =
                        (last.amplitude * lastLength + c.amplitude * length) / std::max (1.0, lastLength + length);
                    last.endFrame = c.endFrame;
                    continue;
                }
            }
        }

        out.push_back (c);
    }

    return out;
}

// Tests each candidate against the complete input list, so a note that is itself dropped can still
// mark a higher one as a possible harmonic.
std::vector<PolyNoteCandidate> filterByConfidence (const std::vector<PolyNoteCandidate>& candidates,
                                                   const PolyDecodeConfig& config)
{
    if (! (config.minAmplitude > 0.0f))
        return candidates;

    std::vector<PolyNoteCandidate> kept;

    for (const auto& c : candidates)
    {
        float threshold = config.minAmplitude;

        if (c.pitchIndex + 21 < config.bassMidi)
            threshold *= config.bassFactor;

        bool possibleHarmonic = false;

        // These intervals approximate harmonics 2 to 6 of a lower note. Only a louder, overlapping
        // lower note raises the suspicion.
        for (const auto& other : candidates)
            for (int interval : { 12, 19, 24, 28, 31 })
                possibleHarmonic = possibleHarmonic
                                   || (other.pitchIndex == c.pitchIndex - interval && other.amplitude > c.amplitude
                                       && overlaps (other, c));

        // With minAmplitude 0.5, a suspected harmonic needs 0.5 and other notes 0.45. Below MIDI
        // 40 the bass factor already gives 0.425, and the minimum keeps that lower value.
        if (! possibleHarmonic)
            threshold = std::min (threshold, config.leniency * config.minAmplitude);

        if (! (c.amplitude < threshold))
            kept.push_back (c);
    }

    return kept;
}

/** The end reached by chaining a candidate through following ones of its pitch that start within 2 frames. */
int chainedEnd (const PolyNoteCandidate& first, const std::vector<PolyNoteCandidate>& candidates)
{
    int end = first.endFrame;

    // Repeats until a full pass adds nothing, since a later link may stand earlier in the list. It
    // terminates because the end grows with each extension. An end of 100 followed by notes at 101
    // to 140 and 141 to 180 gives 180.
    for (bool extended = true; extended;)
    {
        extended = false;

        for (const auto& c : candidates)
        {
            if (c.pitchIndex == first.pitchIndex && c.startFrame > first.startFrame
                && std::abs (c.startFrame - end) <= 2 && c.endFrame > end)
            {
                end = c.endFrame;
                extended = true;
            }
        }
    }

    return end;
}

// Removes upper notes that look like overtones of a bass note 12, 19 or 24 semitones below. Start,
// end, bass activity and level or shape must all agree. Candidates are only marked during the
// search, so the comparisons see the full list.
std::vector<PolyNoteCandidate> filterGhosts (const std::vector<PolyNoteCandidate>& candidates, const Grams& g,
                                             const PolyDecodeConfig& config)
{
    const int align = (int) std::lround (config.onsetAlignSeconds * frameRate);
    std::vector<bool> marked (candidates.size(), false);

    for (size_t ui = 0; ui < candidates.size(); ++ui)
    {
        const auto& u = candidates[ui];

        for (int interval : { 12, 19, 24 })
        {
            const int k0 = u.pitchIndex - interval;

            if (k0 < 0 || k0 + 21 >= config.bassMidi)
                continue;

            bool matched = false, nearStart = false;
            int bassEnd = std::numeric_limits<int>::min();

            for (const auto& c : candidates)
            {
                if (c.pitchIndex != k0 || ! (c.startFrame < u.endFrame + 2 && c.endFrame > u.startFrame - 2))
                    continue;

                matched = true;
                nearStart = nearStart || std::abs (c.startFrame - u.startFrame) <= align;
                bassEnd = std::max (bassEnd, chainedEnd (c, candidates));
            }

            if (! matched)
                continue;

            // A bass note that began earlier still qualifies if its key shows an onset within
            // about 5 frames of the upper note's start, as happens when a repeated bass strike was
            // merged.
            if (! nearStart)
            {
                float strongest = 0.0f;

                for (int t = std::max (0, u.startFrame - align); t <= std::min (g.frames - 1, u.startFrame + align);
                     ++t)
                    strongest = std::max (strongest, g.onset (t, k0));

                if (strongest < config.onsetThreshold)
                    continue;
            }

            const int upperEnd = chainedEnd (u, candidates);

            // Chained ends are compared, so a split note is not judged by its first piece. The
            // tolerance is 30% of the upper length but at least 10 frames: a 100-frame note allows
            // 30.
            if (std::abs (bassEnd - upperEnd) > std::max (0.3 * (upperEnd - u.startFrame), 2.0 * align))
                continue;

            const int from = u.startFrame, to = std::min (u.endFrame, g.frames);

            if (to - from <= 2)
                continue;

            int active = 0;
            double sw = 0, sb = 0, sww = 0, sbb = 0, swb = 0;

            for (int t = from; t < to; ++t)
            {
                const double w = g.note (t, k0), b = g.note (t, u.pitchIndex);
                active += w >= config.frameThreshold ? 1 : 0;
                sw += w, sb += b, sww += w * w, sbb += b * b, swb += w * b;
            }

            const double n = to - from;

            if (active < config.ghostActiveShare * n)
                continue;

            // Variances and covariance come from the running sums. A nearly constant row gets
            // correlation 0 instead of a division by almost zero.
            const double varW = sww / n - (sw / n) * (sw / n), varB = sbb / n - (sb / n) * (sb / n);
            const double correlation =
                varW > 1.0e-12 && varB > 1.0e-12 ? (swb / n - (sw / n) * (sb / n)) / std::sqrt (varW * varB) : 0.0;

            // Either test suffices: activity that moves with the bass, or a level not clearly
            // above it. An upper mean of 0.6 over a bass mean of 0.5 is marked even without
            // correlation, because 0.6 is below 0.65.
            if (correlation >= config.ghostCorrelation || sb / n <= config.ghostLoudnessRatio * (sw / n))
                marked[ui] = true;
        }
    }

    std::vector<PolyNoteCandidate> kept;

    for (size_t k = 0; k < candidates.size(); ++k)
        if (! marked[k])
            kept.push_back (candidates[k]);

    return kept;
}

// Walks back from the note's start along the contour to find where a slide up into it begins.
// There are three contour bins per semitone, with m the key's centre. The element c must belong to
// all, since it is excluded by address.
int scoopStartOf (const PolyNoteCandidate& c, const std::vector<PolyNoteCandidate>& all, const Grams& g,
                  const PolyDecodeConfig& config)
{
    const int k = c.pitchIndex, m = 3 * k + 1;
    int previousEnd = std::numeric_limits<int>::min();

    // Finds the latest end among earlier notes from 4 semitones below up to the same key, so the
    // walk does not run into a note that has its own event.
    for (const auto& other : all)
        if (&other != &c && (float) other.pitchIndex >= (float) k - config.scoopSemitones - 1 && other.pitchIndex <= k
            && other.startFrame < c.startFrame && other.endFrame <= c.startFrame + 2)
            previousEnd = std::max (previousEnd, other.endFrame);

    if (previousEnd >= c.startFrame - 1)
        return c.startFrame;

    const int steps = (int) std::floor (config.scoopMaxMs / 1000.0 * frameRate);
    const int lowest = std::max (1, m - (int) (3 * config.scoopSemitones));
    int f = c.startFrame, bin = m;

    for (int step = 0; step < steps && f - 1 >= 0; ++step)
    {
        int best = -1;
        float bestValue = -1.0f;

        // Going back one frame, the pitch may fall by up to 3 bins, a semitone, or rise by one.
        // The limits keep it between 3 semitones below the key's centre and one bin above.
        for (int j = std::max (lowest, bin - 3); j <= std::min (bin + 1, m + 1); ++j)
        {
            if (g.contourAt (f - 1, j) > bestValue)
            {
                bestValue = g.contourAt (f - 1, j);
                best = j;
            }
        }

        if (best < 0 || bestValue < config.scoopMinContour)
            break;

        --f;
        bin = best;

        if (previousEnd >= f - 1)
            break;
    }

    return f;
}

// Accepts any non-empty list, since windows at a curve's edges hold only 3 or 4 values; for an
// even count it averages the middle two.
double medianOfFive (std::vector<float> values)
{
    std::sort (values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * ((double) values[n / 2 - 1] + values[n / 2]);
}

// Returns one value per frame, in cents from the key's centre. It follows the contour peak,
// replaces weak frames, steadies the ending and finally removes spikes. The search covers 3
// semitones each way and leaves a bin on both sides for the peak interpolation.
std::vector<float> pitchCurveOf (const PolyNoteCandidate& c, const std::vector<PolyNoteCandidate>& all, const Grams& g,
                                 const PolyDecodeConfig& config)
{
    const int k = c.pitchIndex, m = 3 * k + 1;
    const int lo = std::max (1, 3 * k - 8), hi = std::min (3 * k + 10, 262);
    const int reacquire = (int) std::floor (config.reacquireMs / 1000.0 * frameRate);
    std::vector<float> cents, strength;
    std::vector<float> row ((size_t) bins);
    int previous = m;

    for (int t = c.startFrame; t < c.endFrame && t < g.frames; ++t)
    {
        for (int j = 0; j < bins; ++j)
            row[(size_t) j] = g.contourAt (t, j);

        // Blanks the three bins of other notes sounding in this frame, so the track does not jump
        // onto a neighbour's pitch.
        if (config.maskNeighbours)
            for (const auto& q : all)
                if (q.pitchIndex != k && overlaps (q, c) && q.startFrame <= t && t < q.endFrame)
                    for (int j = 3 * q.pitchIndex; j <= 3 * q.pitchIndex + 2 && j < bins; ++j)
                        row[(size_t) j] = 0.0f;

        int local = std::max (lo, previous - 2);

        for (int j = local; j <= std::min (hi, previous + 2); ++j)
            if (row[(size_t) j] > row[(size_t) local])
                local = j;

        int global = lo;
        double globalScore = -1.0;

        for (int j = lo; j <= hi; ++j)
        {
            // The weight favours bins near the key's centre: one 6 bins, or 2 semitones, away
            // counts about 0.61 of its value.
            const double score = row[(size_t) j] * std::exp (-0.5 * ((j - m) / 6.0) * ((j - m) / 6.0));

            if (score > globalScore)
            {
                globalScore = score;
                global = j;
            }
        }

        int chosen = local;

        // For the first 12 frames a clearly stronger peak can pull the track away from a bad
        // start; a local value of 0.2 yields only to more than 0.35. After that the pitch moves at
        // most 2 bins per frame.
        if (t - c.startFrame < reacquire && row[(size_t) global] > 1.5f * row[(size_t) local] + 0.05f)
            chosen = global;

        // Fits a parabola through three bins to place the peak between them. Values 0.4, 0.8 and
        // 0.6 give an offset of 0.17 bin, or about 5.6 cents. Where there is no real peak the
        // offset stays 0.
        const float a = row[(size_t) chosen - 1], b = row[(size_t) chosen], d = row[(size_t) chosen + 1];
        const float den = a - 2.0f * b + d;
        const float offset = den < -1.0e-6f ? std::clamp (0.5f * (a - d) / den, -0.5f, 0.5f) : 0.0f;
        cents.push_back (((float) chosen + offset - (float) m) * 100.0f / 3.0f);
        strength.push_back (b);
        previous = chosen;
    }

    // Frames too weak to trust take the pitch of the nearest reliable one.
    const float threshold =
        std::max (0.1f, config.curveReliability
                            * (strength.empty() ? 0.0f : *std::max_element (strength.begin(), strength.end())));
    // A frame is reliable from 45% of the note's strongest value, with a floor of 0.1: a peak of
    // 0.8 sets 0.36. If no frame qualifies, the raw curve is kept.
    std::vector<int> reliable;

    for (size_t t = 0; t < strength.size(); ++t)
        if (strength[t] >= threshold)
            reliable.push_back ((int) t);

    if (! reliable.empty())
    {
        const auto original = cents;

        for (size_t t = 0; t < cents.size(); ++t)
        {
            if (strength[t] >= threshold)
                continue;

            int nearest = reliable.front();

            for (int r : reliable)
                if (std::abs (r - (int) t) < std::abs (nearest - (int) t))
                    nearest = r;

            cents[t] = original[(size_t) nearest];
        }
    }

    // A settled tail is flattened onto the stretch before it.
    const size_t tail = (size_t) config.tailFrames;

    // Needs more than 18 frames: the last 10, and the 8 before them as reference. The tail is
    // replaced only if the reference spreads less than 10 cents and each tail value lies within 40
    // cents of its median, so vibrato or a wide final glide is kept.
    if (cents.size() > tail + 8)
    {
        std::vector<float> settled (cents.end() - (std::ptrdiff_t) (tail + 8), cents.end() - (std::ptrdiff_t) tail);
        std::sort (settled.begin(), settled.end());

        if (settled.back() - settled.front() < 10.0f)
        {
            const float median = 0.5f * (settled[3] + settled[4]);
            const bool near = std::all_of (cents.end() - (std::ptrdiff_t) tail, cents.end(),
                                           [median] (float v) { return std::abs (v - median) < 40.0f; });

            if (near)
                std::fill (cents.end() - (std::ptrdiff_t) tail, cents.end(), median);
        }
    }

    if (cents.size() > 4)
    {
        // Windows read the copy, so values already smoothed do not feed into later ones. The
        // five-frame median removes spikes of one or two frames.
        const auto original = cents;

        for (size_t t = 0; t < cents.size(); ++t)
        {
            std::vector<float> window;

            for (auto o = (std::ptrdiff_t) t - 2; o <= (std::ptrdiff_t) t + 2; ++o)
                if (o >= 0 && o < (std::ptrdiff_t) original.size())
                    window.push_back (original[(size_t) o]);

            cents[t] = (float) medianOfFive (window);
        }
    }

    return cents;
}
} // namespace

double polyFrameSeconds (std::int32_t frame) noexcept
{
    // The runner stitches every frame from the audio nearest its nominal start, so frames sit on the 256-sample grid.
    return frame * 256.0 / 22050.0;
}

std::vector<PolyNoteEvent> buildPolyEvents (const basicpitch::Posteriors& posteriors, const ExtractSettings& settings)
{
    // The accessors index unchecked and tracking needs a frame on each side of a peak, so
    // mismatched sizes or fewer than 3 frames give an empty result.
    if (posteriors.frames <= 2 || posteriors.notes.size() != (size_t) posteriors.frames * keys
        || posteriors.onsets.size() != posteriors.notes.size()
        || posteriors.contour.size() != (size_t) posteriors.frames * bins)
        return {};

    const PolyDecodeConfig config (settings);
    Grams grams (posteriors);
    auto candidates = trackNotes (grams, config);
    candidates = mergeReattacks (std::move (candidates), grams, config);
    candidates = filterByConfidence (candidates, config);
    candidates = filterGhosts (candidates, grams, config);

    // All scoops are found before any startFrame moves, because each search compares against the
    // other candidates' starts.
    for (auto& c : candidates)
        c.scoopStart = scoopStartOf (c, candidates, grams, config);

    std::vector<PolyNoteEvent> events;

    for (auto& c : candidates)
    {
        // Must come first, so that the times, the cents curve and the activation all begin at the
        // slide. The amplitude remains the mean without the slide.
        c.startFrame = c.scoopStart;
        PolyNoteEvent event;
        event.startSeconds = polyFrameSeconds (c.startFrame);
        event.endSeconds = polyFrameSeconds (c.endFrame);
        event.midiPitch = c.pitchIndex + 21;
        event.amplitude = (float) c.amplitude;
        event.fromResidual = c.fromResidual;
        event.centsCurve = pitchCurveOf (c, candidates, grams, config);

        for (int f = c.startFrame; f < c.endFrame && f < grams.frames; ++f)
            event.activation.push_back (grams.note (f, c.pitchIndex));

        events.push_back (std::move (event));
    }

    // Candidates arrive grouped by key from mergeReattacks, so they are put back in time order
    // here, with the lower pitch first on ties.
    std::stable_sort (events.begin(), events.end(),
                      [] (const auto& a, const auto& b) {
                          return a.startSeconds != b.startSeconds ? a.startSeconds < b.startSeconds
                                                                  : a.midiPitch < b.midiPitch;
                      });
    return events;
}

std::vector<ExtractedNote> decodePolyphonic (const basicpitch::Posteriors& posteriors, const ExtractSettings& settings,
                                             double bpm, double startBeat, double durationSeconds,
                                             const std::vector<float>* audio22k, polyvibrato::Cache* vibratoCache,
                                             const CancelFlag* cancel)
{
    auto events = buildPolyEvents (posteriors, settings);

    // Without both audio and cache the events keep the model's own contour, and grace notes are
    // not absorbed either.
    if (audio22k != nullptr && vibratoCache != nullptr)
    {
        if (settings.vibratoFromAudio)
            polyvibrato::applyVibrato (events, *audio22k, *vibratoCache, cancel);

        if (settings.slidesFromAudio)
        {
            polyvibrato::absorbGraceNotes (events);
            polyvibrato::traceSlides (events, *audio22k, *vibratoCache, cancel);
        }
    }

    // Checked after the refinement, so a cancelled run returns nothing rather than partly refined
    // notes.
    if (isCancelled (cancel))
        return {};

    std::vector<ExtractedNote> notes;

    for (const auto& event : events)
    {
        const double s = std::clamp (event.startSeconds, 0.0, durationSeconds);
        const double e = std::clamp (event.endSeconds, 0.0, durationSeconds);

        // Clamping leaves events beyond the duration with no length, and this drops them.
        if (e - s < 0.001)
            continue;

        ExtractedNote note;
        note.pitch = event.midiPitch;
        // At 120 bpm, 1.5 seconds is 3 beats, so with startBeat 8 the note lands on beat 11.
        note.startBeat = s * bpm / 60.0 + startBeat;
        note.lengthBeats = (e - s) * bpm / 60.0;
        // The lower limit is 1 because MIDI treats a note-on with velocity 0 as a note-off.
        note.velocity = std::clamp ((int) std::lround (event.amplitude * 127.0f), 1, 127);
        note.confidence = std::clamp ((double) event.amplitude, 0.0, 1.0);

        auto sorted = event.centsCurve;
        std::sort (sorted.begin(), sorted.end());
        // The median keeps a short slide from shifting the note's overall offset; an even count
        // takes the upper middle value.
        note.centsOffset = sorted.empty() ? 0.0 : sorted[sorted.size() / 2];

        const double span = std::max (event.endSeconds - event.startSeconds, 1.0e-6);

        // Positions are fractions of the event's own length: in a 50-frame event, point 25 sits at
        // 0.5.
        for (size_t i = 0; i < event.centsCurve.size(); ++i)
            note.pitchCurve.push_back (
                { std::clamp ((double) i / frameRate / span, 0.0, 1.0), event.centsCurve[i], note.confidence });

        // Maps activation linearly onto levels from -36 to 0, so 0.5 becomes -18.
        for (size_t i = 0; i < event.activation.size(); ++i)
            note.levelCurve.push_back (
                { std::clamp ((double) i / frameRate / span, 0.0, 1.0), (event.activation[i] - 1.0) * 36.0 });

        notes.push_back (std::move (note));
    }

    return notes;
}
} // namespace extract

} // namespace velmora::engine
