/*
 * Turns a spectrogram into notes in stages, with a FrameContext carrying the settings and the
 * values derived from them. For a frame, pickSpectralPeaks finds peaks, pickMonoCandidate or
 * pickPolyCandidates scores them by their harmonics, and advancePitchTracks links the resulting
 * pitches to the live tracks. A finished track goes through segmentPitchTrack, which cuts it at
 * pitch steps, and buildExtractedNote, which turns a segment into a note with a thinned curve. The
 * view borrows the snapshot's arrays and the context points at the view, so both must outlive
 * their users. Frames must be advanced in rising order, because a track stores one pitch a frame
 * from its start frame.
 */
#include "engine/analysis/spectral/HeatmapConversion.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora::engine::heatmap
{

namespace
{
/** The nearest whole number, halves away from zero, held inside an int's range (not a number gives 0). */
int heatmapNearest (double v) noexcept
{
    if (! std::isfinite (v))
        return v > 0.0 ? std::numeric_limits<int>::max() / 4 : (v < 0.0 ? -std::numeric_limits<int>::max() / 4 : 0);

    // The clamp comes before the cast because converting a double outside int's range is
    // undefined.
    return (int) std::round (std::clamp (v, -1.0e9, 1.0e9));
}

/** Frames of a time in milliseconds, at least 1. */
int heatmapFramesOf (double ms, double secondsPerFrame) noexcept
{
    // The negated test also catches not a number. A view without frames has 0 seconds a frame and
    // ends here instead of dividing by zero.
    if (! (secondsPerFrame > 0.0) || ! std::isfinite (secondsPerFrame))
        return 1;

    // With 0.01 s a frame, 60 ms gives 6 frames and 2 ms is raised to 1. The ceiling keeps later
    // sums of frame counts well inside an int.
    return std::clamp (heatmapNearest (ms * 0.001 / secondsPerFrame), 1, 1 << 24);
}

// The floor keeps the logarithm finite for a magnitude of 0.
double heatmapSafeLog (float m) noexcept { return std::log (std::max (1.0e-9, (double) m)); }
} // namespace

//==============================================================================
float SpectrogramFrames::magnitudeAt (int frame, double x) const noexcept
{
    if (magnitudes == nullptr || frame < 0 || frame >= frames || ! std::isfinite (x))
        return 0.0f;

    const double b = std::floor (x);

    // Bin -1 is let through so that the lower edge fades in: x = -0.25 gives b = -1 and f = 0.75,
    // which is three quarters of bin 0. Testing the double first also keeps the cast below in
    // range.
    if (b < -1.0 || b >= (double) bins)
        return 0.0f;

    const int i = (int) b;
    const double f = x - b;
    // On the last bin, i + 1 equals bins and magnitude returns 0 for it, so the upper edge fades
    // out without reading into the next frame.
    return (float) ((1.0 - f) * magnitude (frame, i) + f * magnitude (frame, i + 1));
}

SpectrogramFrames makeSpectrogramFrames (const spectral::SpectralAnalysisSnapshot& snapshot) noexcept
{
    SpectrogramFrames view;
    // The null pointer marks an empty view, which the readers below test before they touch a
    // magnitude. The pointer is borrowed and goes stale if the snapshot's vector is resized or
    // destroyed.
    view.magnitudes = snapshot.magnitudes.empty() ? nullptr : snapshot.magnitudes.data();
    view.frames = snapshot.frameCount;
    view.startBeat = snapshot.firstFrameStartBeat;
    view.endBeat = snapshot.lastFrameEndBeat;
    view.tempo = snapshot.tempo;
    view.loudness = ! snapshot.columnLevels.empty() && snapshot.columnLevels.size() >= (size_t) snapshot.frameCount
                        ? snapshot.columnLevels.data()
                        : nullptr;
    return view;
}

FrameContext makeFrameContext (const SpectrogramFrames& view, const HeatmapSettings& settings)
{
    FrameContext c;
    // Only the address is kept, so the view must stay alive and in place as long as the context is
    // used.
    c.view = &view;
    c.settings = settings;
    const double tempo = view.tempo > 0.0 && std::isfinite (view.tempo) ? view.tempo : 120.0;
    // Beats per frame times seconds per beat: 8 beats over 400 frames at tempo 120 is 0.02 * 0.5 =
    // 0.01 s.
    c.secondsPerFrame = view.frames > 0 ? (view.endBeat - view.startBeat) / view.frames * 60.0 / tempo : 0.0;
    c.maximumGapFrames = heatmapFramesOf (settings.maximumGapMs, c.secondsPerFrame);
    c.minimumNoteFrames = heatmapFramesOf (settings.minimumNoteMs, c.secondsPerFrame);
    // Setting the lowest bit makes the window odd, so it has a middle frame: 4 becomes 5, 5 stays
    // 5.
    c.medianWindowFrames = heatmapFramesOf (settings.medianWindowMs, c.secondsPerFrame) | 1;

    // The harmonic tables
    for (int h = 1; h <= settings.harmonics; ++h)
    {
        // At 4 bins a semitone, harmonic 1 lies at 0, harmonic 2 at 48 and harmonic 3 at about
        // 76.08 bins. The offsets rise with h, and harmonicSalience relies on that to stop early.
        c.harmonicOffsets.push_back (std::log2 ((double) h) * 12.0 * view.binsPerSemitone);
        c.harmonicWeights.push_back (1.0 / std::pow ((double) h, settings.harmonicPower));
    }

    return c;
}

//==============================================================================
double spectralFlatness (const FrameContext& context, int frame) noexcept
{
    const auto& v = *context.view;

    // An unreadable frame gets 1, the same value as a perfectly even spectrum.
    if (v.bins <= 0 || frame < 0 || frame >= v.frames || v.magnitudes == nullptr)
        return 1.0;

    double logSum = 0.0, sum = 0.0;

    for (int b = 0; b < v.bins; ++b)
    {
        // The floor keeps a single zero bin from driving the log sum to minus infinity. A silent
        // frame has the floor in each bin and so comes out at about 1, like noise.
        const double m = std::max (1.0e-9, (double) v.magnitude (frame, b));
        logSum += std::log (m);
        sum += m;
    }

    if (! (sum > 0.0))
        return 1.0;

    // Geometric mean over arithmetic mean: near 1 when the energy is spread evenly, near 0 when a
    // few bins hold it.
    return std::exp (logSum / v.bins) / (sum / v.bins);
}

float harmonicSalience (const FrameContext& context, int frame, double x) noexcept
{
    const auto& v = *context.view;
    double weights = 0.0;
    float sum = 0.0f;

    for (size_t h = 0; h < context.harmonicOffsets.size(); ++h)
    {
        const double at = x + context.harmonicOffsets[h];

        // The offsets rise, so once one harmonic is past the top bin the later ones are too. The
        // negated test also stops on a position that is not a number.
        if (! (at < (double) v.bins))
            break;

        weights += context.harmonicWeights[h];
        sum += (float) context.harmonicWeights[h] * v.magnitudeAt (frame, at);
    }

    // Dividing by the weights of the harmonics that fitted, not of the whole table, keeps high
    // pitches from scoring low just because their upper harmonics leave the grid.
    return weights > 0.0 ? (float) (sum / weights) : 0.0f;
}

std::vector<SpectralPeak> pickSpectralPeaks (const FrameContext& context, int frame)
{
    const auto& v = *context.view;
    std::vector<SpectralPeak> found;

    if (frame < 0 || frame >= v.frames || v.magnitudes == nullptr)
        return found;

    const float floor = context.settings.peakFloor;

    // The two edge bins are left out because a peak needs a neighbour on both sides.
    for (int i = 1; i <= v.bins - 2; ++i)
    {
        const float m = v.magnitude (frame, i);

        // Less-or-equal on the left and strictly less on the right give a flat top one peak, at
        // its right end: 0.2, 0.5, 0.5, 0.3 reports the second 0.5.
        if (! (m >= floor) || ! (v.magnitude (frame, i - 1) <= m) || ! (v.magnitude (frame, i + 1) < m))
            continue;

        const double l = heatmapSafeLog (v.magnitude (frame, i - 1));
        const double c = heatmapSafeLog (m);
        const double r = heatmapSafeLog (v.magnitude (frame, i + 1));
        const double d = l - 2.0 * c + r;
        // Vertex of a parabola through the three log magnitudes. With l = -2, c = -1, r = -3, d is
        // -3 and the offset 0.5 / -3, about -0.17 bin, towards the stronger left side. A d near 0
        // has no usable vertex and keeps the bin centre.
        double offset = std::abs (d) > 1.0e-12 ? (l - r) * 0.5 / d : 0.0;
        offset = std::isfinite (offset) ? std::clamp (offset, -0.5, 0.5) : 0.0;
        found.push_back ({ i + offset, m });
    }

    // Strongest first, so that the greedy selection below drops the weaker of two close peaks. The
    // stable sort leaves equal magnitudes in rising bin order.
    std::stable_sort (found.begin(), found.end(),
                      [] (const SpectralPeak& a, const SpectralPeak& b) { return a.magnitude > b.magnitude; });

    // The spacing is cut to whole bins: 4 bins, one semitone, at the default resolution. Peaks
    // exactly that far apart both stay.
    const double spacing = (double) (int) v.binsPerSemitone;
    std::vector<SpectralPeak> selected;

    for (const auto& peak : found)
    {
        if (selected.size() >= 24)
            break;

        const bool crowded =
            std::any_of (selected.begin(), selected.end(),
                         [&] (const SpectralPeak& s) { return std::abs (s.bin - peak.bin) < spacing; });

        if (! crowded)
            selected.push_back (peak);
    }

    std::sort (selected.begin(), selected.end(),
               [] (const SpectralPeak& a, const SpectralPeak& b) { return a.bin < b.bin; });
    return selected;
}

bool isOctaveUpSuspect (const FrameContext& context, int frame, double x, float s) noexcept
{
    const auto& v = *context.view;
    const auto& st = context.settings;
    // The position one octave lower, the fundamental this peak would be the second harmonic of.
    const double y = x - 12.0 * v.binsPerSemitone;

    if (! (y >= 0.0))
        return false;

    const float half = st.peakFloor * 0.5f;

    if (! ((double) harmonicSalience (context, frame, y) > s * st.octaveRatio) || ! (v.magnitudeAt (frame, y) > half))
        return false;

    // 19.02 semitones is the third harmonic of the lower pitch. The peak at x cannot explain
    // energy there, since its own harmonics are the even ones of y. For x = 100, y is 52 and third
    // about 128.08; beyond the grid the check counts as met.
    const double third = y + 19.02 * v.binsPerSemitone;
    return third >= (double) v.bins || v.magnitudeAt (frame, third) > half;
}

namespace
{
double heatmapPitchOfBin (const SpectrogramFrames& v, double bin) noexcept
{
    return bin / v.binsPerSemitone + v.basePitch;
}
} // namespace

std::vector<PitchCandidate> pickMonoCandidate (const FrameContext& context, int frame,
                                               const std::vector<SpectralPeak>& peaks)
{
    const float weight = context.weightOf (frame);
    // A is the best peak that is not an octave suspect, B the best suspect. Both need the minimum
    // salience, and on a tie the earlier peak stays.
    int bestA = -1, bestB = -1;
    float sA = 0.0f, sB = 0.0f;

    for (size_t k = 0; k < peaks.size(); ++k)
    {
        const float s = harmonicSalience (context, frame, peaks[k].bin) * weight;

        if (! (s >= context.settings.minimumSalience))
            continue;

        if (isOctaveUpSuspect (context, frame, peaks[k].bin, s))
        {
            if (bestB < 0 || s > sB)
                bestB = (int) k, sB = s;
        }
        else if (bestA < 0 || s > sA)
        {
            bestA = (int) k, sA = s;
        }
    }

    int chosen = -1;
    float salience = 0.0f;

    if (bestB >= 0)
    {
        // A suspect wins only if there is no ordinary peak or that one is under 40% as salient:
        // with sB = 0.5, an sA of 0.15 loses and one of 0.2 or more wins.
        if (bestA < 0 || sA < 0.4f * sB)
            chosen = bestB, salience = sB;
        else
            chosen = bestA, salience = sA;
    }
    else if (bestA >= 0)
    {
        chosen = bestA, salience = sA;
    }

    if (chosen < 0)
        return {};

    return { PitchCandidate { heatmapPitchOfBin (*context.view, peaks[(size_t) chosen].bin), salience } };
}

std::vector<PitchCandidate> pickPolyCandidates (const FrameContext& context, int frame,
                                                const std::vector<SpectralPeak>& peaks)
{
    const auto& st = context.settings;
    const float weight = context.weightOf (frame);
    std::vector<PitchCandidate> out;
    std::vector<bool> taken (peaks.size(), false);
    std::vector<float> salience (peaks.size());
    std::vector<bool> suspect (peaks.size());

    for (size_t k = 0; k < peaks.size(); ++k)
    {
        salience[k] = harmonicSalience (context, frame, peaks[k].bin) * weight;
        // Suspects are barred from selection in all rounds; unlike in pickMonoCandidate there is
        // no fallback to them.
        suspect[k] = isOctaveUpSuspect (context, frame, peaks[k].bin, salience[k]);
    }

    // Cents to bins: 60 cents at 4 bins a semitone is 2.4 bins.
    const double reach = st.exclusionCents / 100.0 * context.view->binsPerSemitone;

    for (int round = 0; round < st.polyphony; ++round)
    {
        int best = -1;

        // Saliences are computed once and not lowered after a pick; what stops a chosen note's
        // harmonics from becoming notes is the taken marks set below.
        for (size_t k = 0; k < peaks.size(); ++k)
            if (! taken[k] && ! suspect[k] && salience[k] > st.minimumSalience
                && (best < 0 || salience[k] > salience[(size_t) best]))
                best = (int) k;

        if (best < 0)
            break;

        const double at = peaks[(size_t) best].bin;
        out.push_back ({ heatmapPitchOfBin (*context.view, at), salience[(size_t) best] });

        for (size_t k = 0; k < peaks.size(); ++k)
        {
            if (taken[k])
                continue;

            // Offset 0 removes close neighbours, the others the harmonics: a pick at bin 100 takes
            // peaks within reach of 100, 148, about 176.08 and so on. A less salient note an
            // octave above a chosen one is therefore absorbed.
            for (double offset : context.harmonicOffsets)
                if (std::abs (peaks[k].bin - (at + offset)) < reach)
                {
                    taken[k] = true;
                    break;
                }
        }

        // Needed when the harmonic table is empty or the reach is 0; otherwise each round would
        // choose the same peak again.
        taken[(size_t) best] = true;
    }

    return out;
}

//==============================================================================
void advancePitchTracks (const FrameContext& context, int frame, const std::vector<PitchCandidate>& candidates,
                         std::vector<PitchTrack>& live, std::vector<PitchTrack>& finished)
{
    const auto& st = context.settings;
    // A candidate can continue one track at most. Earlier entries in live choose first.
    std::vector<bool> taken (candidates.size(), false);

    // Matching
    for (auto& track : live)
    {
        // The tolerance widens with the frames missed: 0.85 semitone with no gap, 2.55 after two
        // misses at the default 85 cents.
        const double allowed = st.continuityCents / 100.0 * (track.gap + 1);
        const double last = track.pitches.back();
        int chosen = -1;
        double distance = 0.0;

        for (size_t k = 0; k < candidates.size(); ++k)
        {
            if (taken[k])
                continue;

            const double d = std::abs (candidates[k].pitch - last);

            if (d < allowed && (chosen < 0 || d < distance))
                chosen = (int) k, distance = d;
        }

        if (chosen < 0)
        {
            // Nothing is appended on a miss. The missing frames are filled in once the track is
            // found again, so a retired track ends at its last real match.
            ++track.gap;
            continue;
        }

        taken[(size_t) chosen] = true;
        const auto& c = candidates[(size_t) chosen];

        // Filling the gap in a straight line keeps index i equal to frame startFrame + i. From 60
        // to 60.3 with a gap of 2, it adds 60.1 and 60.2 at salience 0. These do not count as
        // matches.
        for (int j = 1; j <= track.gap; ++j)
        {
            track.pitches.push_back (last + (c.pitch - last) * j / (track.gap + 1));
            track.saliences.push_back (0.0f);
        }

        track.gap = 0;
        track.pitches.push_back (c.pitch);
        track.saliences.push_back (c.salience);

        if (++track.matches >= st.confirmFrames)
            track.confirmed = true;
    }

    // Retiring
    for (int k = (int) live.size() - 1; k >= 0; --k)
    {
        if (live[(size_t) k].gap <= context.maximumGapFrames)
            continue;

        auto track = std::move (live[(size_t) k]);
        live.erase (live.begin() + k);

        // Unconfirmed or short tracks are dropped here. Tracks still live after the last frame
        // stay in live, so the caller has to collect them itself.
        if (track.confirmed && (int) track.pitches.size() >= context.minimumNoteFrames)
            finished.push_back (std::move (track));
    }

    // Starting
    for (size_t k = 0; k < candidates.size(); ++k)
    {
        // Starting takes 1.5 times the minimum salience, 0.09 by default, while continuing takes
        // no extra. In monophonic mode a track waiting in a gap still blocks a new one until it is
        // retired.
        if (taken[k] || (st.monophonic && ! live.empty()) || 1.5 * st.minimumSalience > candidates[k].salience)
            continue;

        PitchTrack track;
        track.startFrame = frame;
        track.pitches.push_back (candidates[k].pitch);
        track.saliences.push_back (candidates[k].salience);
        track.matches = 1;
        track.confirmed = track.matches >= st.confirmFrames;
        live.push_back (std::move (track));
    }
}

std::vector<double> medianFilter (const std::vector<double>& values, int window)
{
    const int count = (int) values.size();
    // Frames on each side of the middle, so windows of 4 and 5 both reach 2. Near the ends the
    // window shrinks, and with an even number of values the upper of the two middle ones is taken.
    const int half = std::max (0, window) / 2;
    std::vector<double> out ((size_t) count), scratch;

    for (int i = 0; i < count; ++i)
    {
        const int a = std::max (0, i - half), b = std::min (count - 1, i + half);
        scratch.assign (values.begin() + a, values.begin() + b + 1);
        const auto middle = scratch.begin() + (std::ptrdiff_t) (scratch.size() / 2);
        // Values that are not a number sort last. A plain less-than would give nth_element an
        // inconsistent order, which is undefined behaviour.
        std::nth_element (scratch.begin(), middle, scratch.end(),
                          [] (double x, double y) { return x < y || (! std::isnan (x) && std::isnan (y)); });
        out[(size_t) i] = *middle;
    }

    return out;
}

namespace
{
// Highest minus lowest over from..to, both included; from must be a valid index.
double heatmapRangeOf (const std::vector<double>& values, int from, int to) noexcept
{
    auto lo = values[(size_t) from], hi = lo;

    for (int i = from + 1; i <= to; ++i)
        lo = std::min (lo, values[(size_t) i]), hi = std::max (hi, values[(size_t) i]);

    return hi - lo;
}
} // namespace

std::vector<PitchTrack> segmentPitchTrack (const FrameContext& context, const PitchTrack& track)
{
    const auto& st = context.settings;
    const int n = (int) track.pitches.size();
    std::vector<PitchTrack> out;

    if (n == 0)
        return out;

    // The smoothed copy decides where to cut. The segments themselves take the unsmoothed pitches.
    const auto sm = medianFilter (track.pitches, context.medianWindowFrames);
    const double thr = st.segmentCents / 100.0;
    const int transition = heatmapFramesOf (st.transitionMs, context.secondsPerFrame);
    const int contextFrames = heatmapFramesOf (st.contextMs, context.secondsPerFrame);
    std::vector<int> boundaries;

    for (int i = 0; i <= n - 2;)
    {
        int j = i;

        // Walks from the anchor i while the next frame stays within the threshold, for at most
        // transition steps. Then e is the first frame that left, or the point where the walk gave
        // up.
        while (j + 1 <= n - 1 && std::abs (sm[(size_t) j + 1] - sm[(size_t) i]) < thr && j - i < transition)
            ++j;

        const int e = j + 1;
        const int f = j - i + 1;
        // A split needs the pitch to leave within transition frames of the anchor. When the walk
        // hits its limit, f is transition + 1 and the test fails, so a slow drift does not cut.
        bool split = std::abs (sm[(size_t) std::min (e, n - 1)] - sm[(size_t) i]) >= thr && f <= transition;

        if (split)
        {
            // The frames before the anchor must be level, with a range under 1.2 times the
            // threshold, so that vibrato or a glide is not taken for a new note. Fewer than two
            // frames cannot be judged and pass.
            const int b0 = std::max (0, i - contextFrames), b1 = std::min (n, i) - 1;

            if (b1 - b0 + 1 >= 2 && ! (heatmapRangeOf (sm, b0, b1) < 1.2 * thr))
                split = false;
        }

        if (split)
        {
            // The same levelness test for the frames from e onwards.
            const int a0 = std::max (0, e), a1 = std::min (n, j + contextFrames + 1) - 1;

            if (a1 - a0 + 1 >= 2 && ! (heatmapRangeOf (sm, a0, a1) < 1.2 * thr))
                split = false;
        }

        if (! split)
        {
            ++i;
            continue;
        }

        // The cut goes halfway between the anchor and the first frame that left: i = 10 and f = 4
        // give 12. The scan resumes at that frame, here 14.
        boundaries.push_back (i + f / 2);
        i = j + 1;
    }

    if (st.splitAtSemitones)
    {
        for (int i = 1; i <= n - 1; ++i)
            if (std::floor (sm[(size_t) i - 1] + 0.5) != std::floor (sm[(size_t) i] + 0.5)
                && (boundaries.empty() || i - boundaries.back() >= contextFrames))
                boundaries.push_back (i);
    }

    // The loop below uses each boundary as the end of one piece and the start of the next, so they
    // must rise without repeats.
    std::sort (boundaries.begin(), boundaries.end());
    boundaries.erase (std::unique (boundaries.begin(), boundaries.end()), boundaries.end());

    const auto emit = [&] (int from, int to)
    {
        // The end is exclusive. Pieces that are too short are dropped, not joined to a neighbour,
        // so their frames are missing from the result.
        if (to - from < context.minimumNoteFrames)
            return;

        PitchTrack segment;
        segment.startFrame = track.startFrame + from;
        segment.pitches.assign (track.pitches.begin() + from, track.pitches.begin() + to);
        segment.saliences.assign (track.saliences.begin() + from, track.saliences.begin() + to);
        segment.matches = to - from;
        segment.confirmed = true;
        out.push_back (std::move (segment));
    };

    int e = 0;

    for (int b : boundaries)
    {
        emit (e, b);
        e = b;
    }

    emit (e, n);

    // If no piece is long enough the track is returned whole, so a track with pitches gives at
    // least one segment.
    if (out.empty())
    {
        auto whole = track;
        whole.confirmed = true;
        out.push_back (std::move (whole));
    }

    return out;
}

// Marks the points needed to stay within tolerance of the straight lines between kept points,
// measured along the value axis. The caller marks a and b itself. For (0, 0), (0.5, 0.2), (1, 0)
// and tolerance 0.05 the middle point is 0.2 off and is kept. The left part recurses and the right
// part continues in the loop, which saves stack depth.
void simplifyCurvePoints (const std::vector<std::pair<double, double>>& points, int a, int b, double tolerance,
                          std::vector<bool>& retain)
{
    while (b - a > 1)
    {
        const double ta = points[(size_t) a].first, tb = points[(size_t) b].first;
        const double va = points[(size_t) a].second, vb = points[(size_t) b].second;
        int farthest = -1;
        double distance = tolerance;

        for (int i = a + 1; i < b; ++i)
        {
            const auto [t, v] = points[(size_t) i];
            const double chord = tb - ta <= 1.0e-12 ? va : va + (vb - va) * (t - ta) / (tb - ta);
            const double d = std::abs (v - chord);

            if (d > distance)
                farthest = i, distance = d;
        }

        if (farthest < 0)
            return;

        retain[(size_t) farthest] = true;
        simplifyCurvePoints (points, a, farthest, tolerance, retain);
        a = farthest;
    }
}

void fitCurveHandles (std::vector<ExtractedCurvePoint>& curve, const std::vector<std::pair<double, double>>& raw,
                      double tolerance)
{
    const int n = (int) curve.size() - 1;

    if (n < 0)
        return;

    std::vector<double> slopes ((size_t) n + 1);

    for (int i = 0; i <= n; ++i)
    {
        const auto& hi = curve[(size_t) std::min (i + 1, n)];
        const auto& lo = curve[(size_t) std::max (i - 1, 0)];
        const double dt = hi.t - lo.t;
        // The slope between the two neighbours; at the ends the clamped indices make it the slope
        // of the single adjacent span.
        slopes[(size_t) i] = dt > 1.0e-12 ? (hi.value - lo.value) / dt : 0.0;
    }

    for (int i = 0; i <= n; ++i)
    {
        auto& p = curve[(size_t) i];
        p.hasHandles = true;
        // Handles reach a third of the way to the neighbour, and the in-handle is negative because
        // it points back. For times 0, 0.3, 0.9 and values 0, 0.3, 0.9 the middle slope is 1, with
        // handles at -0.1 and 0.2.
        p.inDt = i > 0 ? -(p.t - curve[(size_t) i - 1].t) / 3.0 : 0.0;
        p.outDt = i < n ? (curve[(size_t) i + 1].t - p.t) / 3.0 : 0.0;
        p.inDv = p.inDt * slopes[(size_t) i];
        p.outDv = p.outDt * slopes[(size_t) i];
    }

    size_t first = 0;

    for (int k = 0; k < n; ++k)
    {
        auto& a = curve[(size_t) k];
        auto& b = curve[(size_t) k + 1];
        const double span = b.t - a.t;
        double worst = 0.0;

        // The raw points must be sorted by time: first only moves forward from span to span.
        while (first < raw.size() && raw[first].first < a.t)
            ++first;

        for (size_t r = first; r < raw.size() && raw[r].first <= b.t; ++r)
        {
            // With handles at thirds, time runs linearly along the cubic, so the time fraction
            // serves directly as the curve parameter and no root has to be solved.
            const double f = span > 1.0e-12 ? (raw[r].first - a.t) / span : 0.0;
            const double u = 1.0 - f;
            const double value = u * u * u * a.value + 3.0 * u * u * f * (a.value + a.outDv)
                                 + 3.0 * u * f * f * (b.value + b.inDv) + f * f * f * b.value;
            worst = std::max (worst, std::abs (value - raw[r].second));
        }

        if (worst > tolerance)
        {
            // A span that strays too far from the raw pitch becomes a straight line. Only the two
            // handles facing this span are cleared, so the neighbouring spans keep their shape.
            a.outDt = a.outDv = 0.0;
            b.inDt = b.inDv = 0.0;
        }
    }
}

ExtractedNote buildExtractedNote (const FrameContext& context, const PitchTrack& segment)
{
    const auto& st = context.settings;
    const auto& view = *context.view;
    const int c = (int) segment.pitches.size();
    ExtractedNote note;

    if (c == 0)
        return note;

    const int last = c - 1;
    auto r = segment.pitches;

    if (c > 4)
    {
        const auto m5 = medianFilter (r, 5);

        // Replaces single-frame jumps of more than 0.7 semitone: in 60, 60, 61, 60, 60 the 61
        // becomes 60. Smaller deviations are left to the smoothing that follows.
        for (int i = 0; i < c; ++i)
            if (std::abs (r[(size_t) i] - m5[(size_t) i]) > 0.7)
                r[(size_t) i] = m5[(size_t) i];

        r = medianFilter (r, 3);
        // The blend reads from a copy so that values already smoothed do not feed into the next
        // one. The first and last pitches are not blended.
        const auto before = r;

        for (int i = 1; i <= c - 2; ++i)
            r[(size_t) i] = 0.25 * before[(size_t) i - 1] + 0.5 * before[(size_t) i] + 0.25 * before[(size_t) i + 1];
    }

    double reference = 0.0;

    if (st.pitchChoice == 1)
        reference = r[0];
    else if (st.pitchChoice == 2)
        reference = r[(size_t) std::min (context.medianWindowFrames, last)];
    else
    {
        auto sorted = r;
        std::nth_element (sorted.begin(), sorted.begin() + c / 2, sorted.end());
        reference = sorted[(size_t) c / 2];
    }

    // The note takes a whole MIDI pitch and the curve holds the remainder: 64.3 gives pitch 64 and
    // a curve value near 0.3.
    note.pitch = std::clamp (heatmapNearest (reference), 0, 127);

    const double frames = std::max (1, view.frames);
    const double span = view.endBeat - view.startBeat;
    // Times are frame centres. With 100 frames over beats 0 to 10, a segment of 5 frames from
    // frame 10 starts at 1.05 and ends at 1.45.
    note.start = (segment.startFrame + 0.5) / frames * span + view.startBeat;
    const double end = (segment.startFrame + last + 0.5) / frames * span + view.startBeat;
    // A single frame starts and ends on the same centre, so the length is raised to one frame.
    note.length = std::max (span / frames, end - note.start);
    note.velocity = 100;

    double salienceSum = 0.0;

    for (float s : segment.saliences)
        salienceSum += s;

    // Frames filled in across a gap have salience 0 and pull this mean down.
    note.meanSalience = salienceSum / c;

    std::vector<std::pair<double, double>> raw ((size_t) c);

    // Time runs from 0 to 1 across the note and values are semitones from note.pitch. A single
    // frame gets time 0, avoiding 0 / 0.
    for (int i = 0; i < c; ++i)
        raw[(size_t) i] = { c < 2 ? 0.0 : (double) i / last, r[(size_t) i] - note.pitch };

    std::vector<bool> retain ((size_t) c, false);
    retain.front() = retain.back() = true;
    simplifyCurvePoints (raw, 0, last, st.simplifyCents / 100.0, retain);

    for (int i = 0; i < c; ++i)
        if (retain[(size_t) i])
            note.curve.push_back ({ raw[(size_t) i].first, raw[(size_t) i].second });

    // Two points already form a straight line within the tolerance, so they are left without
    // handles.
    if (st.fitHandles && note.curve.size() > 2)
        fitCurveHandles (note.curve, raw, st.handleCents / 100.0);

    return note;
}

double meanMagnitudeAlongTrack (const FrameContext& context, const PitchTrack& track, double shift) noexcept
{
    const auto& v = *context.view;

    if (track.pitches.empty())
        return 0.0;

    double sum = 0.0;

    // Pitch to bin is the inverse of heatmapPitchOfBin: pitch 60 with shift 0 is bin 156, with
    // shift -12 bin 108. Positions outside the view add 0 but still count in the mean.
    for (size_t i = 0; i < track.pitches.size(); ++i)
        sum += v.magnitudeAt (track.startFrame + (int) i, (track.pitches[i] + shift - v.basePitch) * v.binsPerSemitone);

    return sum / (double) track.pitches.size();
}

} // namespace velmora::engine::heatmap
