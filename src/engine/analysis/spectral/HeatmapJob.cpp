/*
 * Turns a spectrogram into notes, either by a full conversion on a background thread or by
 * following a path of given points. Both routes gather pitches into tracks, cut these into
 * segments and build notes from them, but they find pitches and scale velocity differently.
 * HeatmapJob runs the full conversion in a Worker that shares the job's cancelFlag, progress and
 * running, and posts the result to the message thread. Each start waits for the worker before it,
 * so a job runs one conversion at a time.
 */
#include "engine/analysis/spectral/HeatmapConversion.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>

namespace velmora::engine::heatmap
{

namespace
{
int heatmapJobNearest (double v) noexcept
{
    return std::isfinite (v) ? (int) std::round (std::clamp (v, -1.0e9, 1.0e9)) : 0;
}

int heatmapVelocityOf (const HeatmapSettings& st, double z) noexcept
{
    return heatmapJobNearest ((st.maximumVelocity - st.minimumVelocity) * z + st.minimumVelocity);
}

/** The loudness weights of the conversion: loud frames weigh 1, quiet ones less, and sustained tonal runs at least
    one half.
*/
std::vector<float> heatmapLoudnessWeights (const FrameContext& context, const std::vector<double>& flatness)
{
    const auto& v = *context.view;
    const int frames = v.frames;
    std::vector<float> sorted (v.loudness, v.loudness + frames);
    // A plain less-than is no valid order once NaN is present, so NaN values rank after every
    // number.
    std::sort (sorted.begin(), sorted.end(),
               [] (float a, float b) { return a < b || (! std::isnan (a) && std::isnan (b)); });
    // The 95th percentile serves as the loud level, so a few extreme frames do not set it; 200
    // frames read index 189. At least one frame is required.
    const double top = sorted[(size_t) ((frames - 1) * 95 / 100)];
    const double floor = std::max (1.0e-12, top * 0.125);
    std::vector<float> weights ((size_t) frames);
    std::vector<bool> tonal ((size_t) frames), smoothed ((size_t) frames);

    for (int i = 0; i < frames; ++i)
    {
        // Full weight starts at an eighth of the loud level. Below that the square falls off fast:
        // half of the threshold weighs 0.25.
        const double w = std::min (1.0, v.loudness[i] / floor);
        weights[(size_t) i] = std::isfinite (w) ? (float) (w * w) : 0.0f;
        tonal[(size_t) i] =
            flatness[(size_t) i] < context.settings.maximumFlatness * 0.5 && v.loudness[i] > top * 0.003;
    }

    // A majority vote of three fills one-frame gaps in a tonal run and drops lone tonal frames;
    // the first and last frame keep their own value.
    for (int i = 0; i < frames; ++i)
        smoothed[(size_t) i] =
            i >= 1 && i <= frames - 2
                ? (int) tonal[(size_t) i - 1] + (int) tonal[(size_t) i] + (int) tonal[(size_t) i + 1] >= 2
                : tonal[(size_t) i];

    const int shortest = std::max (3, context.minimumNoteFrames / 2);

    for (int i = 0; i < frames;)
    {
        if (! smoothed[(size_t) i])
        {
            ++i;
            continue;
        }

        int end = i;

        while (end < frames && smoothed[(size_t) end])
            ++end;

        // Taking the maximum leaves loud frames at 1. A run at 0.01 of the loud level would weigh
        // 0.0064 and go unheard in the conversion, but at 0.5 it passes.
        if (end - i >= shortest)
            for (int k = i; k < end; ++k)
                weights[(size_t) k] = std::max (weights[(size_t) k], 0.5f);

        i = end;
    }

    return weights;
}

bool heatmapCancelled (const std::atomic<bool>* cancel) noexcept
{
    return cancel != nullptr && cancel->load (std::memory_order_relaxed);
}
} // namespace

//==============================================================================
std::vector<ExtractedNote> convertSpectrogramToNotes (const SpectrogramFrames& view, const HeatmapSettings& settings,
                                                      const std::atomic<bool>* cancel,
                                                      const std::function<void (float)>& progress)
{
    if (view.magnitudes == nullptr || view.frames <= 0 || view.bins <= 0)
        return {};

    const auto report = [&] (double value)
    {
        if (progress)
            progress ((float) value);
    };

    auto context = makeFrameContext (view, settings);
    const int frames = view.frames;
    std::vector<double> flatness ((size_t) frames);

    for (int g = 0; g < frames; ++g)
        flatness[(size_t) g] = spectralFlatness (context, g);

    // Must happen before the peak loop, which reads the weights. Null loudness leaves them empty,
    // and then every frame counts as heard.
    if (view.loudness != nullptr)
        context.loudnessWeights = heatmapLoudnessWeights (context, flatness);

    std::vector<PitchTrack> live, finished;
    const std::vector<SpectralPeak> none;

    for (int g = 0; g < frames; ++g)
    {
        if (heatmapCancelled (cancel))
            return {};

        if (g % 64 == 0)
            report (g * 0.8 / frames);

        const bool heard = context.loudnessWeights.empty() || context.loudnessWeights[(size_t) g] > 0.02f;
        // Frames that are too quiet or too noise-like get an empty peak list instead of being
        // skipped, so the tracker still steps through every frame in order.
        const auto peaks =
            heard && flatness[(size_t) g] <= settings.maximumFlatness ? pickSpectralPeaks (context, g) : none;
        const auto candidates =
            settings.monophonic ? pickMonoCandidate (context, g, peaks) : pickPolyCandidates (context, g, peaks);
        advancePitchTracks (context, g, candidates, live, finished);
    }

    // Tracks still live after the last frame are added here, or notes that sound to the very end
    // would be lost.
    for (auto& track : live)
        if (track.confirmed && (int) track.pitches.size() >= context.minimumNoteFrames)
            finished.push_back (std::move (track));

    std::vector<ExtractedNote> notes;

    for (size_t k = 0; k < finished.size(); ++k)
    {
        if (heatmapCancelled (cancel))
            return {};

        auto& track = finished[k];

        // Octave correction: a track read an octave off moves to where the spectrogram is clearly stronger
        const double own = meanMagnitudeAlongTrack (context, track, 0.0);
        double best = own, shift = 0.0;

        for (double trial : { -12.0, 12.0 })
        {
            const double mean = meanMagnitudeAlongTrack (context, track, trial);

            if (mean > best)
                best = mean, shift = trial;
        }

        // The required lead keeps a track in place on a near tie: with an own mean of 0.2, the
        // other octave needs more than 0.32. The shift comes before segmentation so that the
        // segments are cut from corrected pitches.
        if (shift != 0.0 && best > own * 1.6 && best > settings.peakFloor)
            for (auto& p : track.pitches)
                p += shift;

        for (const auto& segment : segmentPitchTrack (context, track))
        {
            const auto heard =
                std::count_if (segment.saliences.begin(), segment.saliences.end(), [] (float s) { return s > 0.0f; });

            // At least half the frames of a segment need positive salience: 4 of 8 pass, 3 of 8 do
            // not.
            if (heard * 2 >= (std::ptrdiff_t) segment.pitches.size())
                notes.push_back (buildExtractedNote (context, segment));
        }

        report (0.8 + 0.2 * (double) (k + 1) / (double) finished.size());
    }

    if (! notes.empty())
    {
        std::vector<double> means;

        for (const auto& n : notes)
            means.push_back (n.meanSalience);

        std::sort (means.begin(), means.end());
        const size_t count = means.size();
        // Velocity is relative to this conversion: the 5th and 95th percentiles of salience mark
        // its limits, so outliers do not squeeze the rest. With 50 notes these are indices 2 and
        // 47.
        const double lo = means[(size_t) ((double) count * 0.05)];
        const double hi = means[std::min ((size_t) ((double) count * 0.95), count - 1)];

        for (auto& n : notes)
        {
            // The added 1.0e-6 keeps the divisor above zero when all saliences match. Such notes,
            // and a lone note, get z 0 and the minimum velocity.
            const double z = std::clamp ((n.meanSalience - lo) / (std::max (lo + 1.0e-6, hi) - lo), 0.0, 1.0);
            n.velocity = heatmapVelocityOf (settings, std::isfinite (z) ? z : 0.0);
        }
    }

    std::stable_sort (notes.begin(), notes.end(),
                      [] (const ExtractedNote& a, const ExtractedNote& b) { return a.start < b.start; });
    report (1.0);
    return notes;
}

//==============================================================================
std::vector<ExtractedNote> traceAlongPath (const SpectrogramFrames& view, const HeatmapSettings& settings,
                                           std::vector<TracePoint> path, double radius)
{
    // Points that are not numbers cannot be placed on the spectrogram
    path.erase (std::remove_if (path.begin(), path.end(),
                                [] (const TracePoint& p)
                                { return ! std::isfinite (p.frame) || ! std::isfinite (p.pitch); }),
                path.end());

    for (auto& p : path)
        p.frame = std::clamp (p.frame, -1.0e9, 1.0e9), p.pitch = std::clamp (p.pitch, -1.0e4, 1.0e4);

    if (view.magnitudes == nullptr || view.frames <= 0 || view.bins <= 0 || path.size() < 2)
        return {};

    const auto context = makeFrameContext (view, settings);
    std::stable_sort (path.begin(), path.end(),
                      [] (const TracePoint& a, const TracePoint& b) { return a.frame < b.frame; });

    // Rounding inward keeps to whole frames within the path: points from 10.2 to 14.7 give frames
    // 11 to 14, while a path from 10.2 to 10.8 holds none and yields no notes.
    const int fs = (int) std::clamp (std::ceil (path.front().frame), 0.0, (double) view.frames - 1);
    const int fe = (int) std::clamp (std::floor (path.back().frame), 0.0, (double) view.frames - 1);

    if (fs > fe)
        return {};

    size_t segment = 0;
    const auto target = [&] (double x)
    {
        if (x <= path.front().frame)
            return path.front().pitch;

        if (x >= path.back().frame)
            return path.back().pitch;

        // Frames are asked in rising order: the pair around x only moves on
        while (segment + 2 < path.size() && path[segment + 1].frame < x)
            ++segment;

        // The fill-in for a frame without a peak asks for frame i - 1 after frame i, so the pair
        // must also be able to step back.
        while (segment > 0 && path[segment].frame >= x)
            --segment;

        const auto& a = path[segment];
        const auto& b = path[segment + 1];
        const double dx = b.frame - a.frame;
        // Linear interpolation: between (10, 60) and (14, 62), frame 11 gives 60.5. Points at
        // almost the same frame return the first pitch instead of dividing by nearly zero.
        return dx < 1.0e-9 ? a.pitch : a.pitch + (b.pitch - a.pitch) * (x - a.frame) / dx;
    };

    PitchTrack track;
    track.startFrame = fs;
    track.confirmed = true;
    const double sigma = settings.continuityCents / 100.0;
    const double safeRadius = radius > 1.0e-9 && std::isfinite (radius) ? radius : 1.0e-9;
    bool hasPrev = false;
    double prev = 0.0;

    for (int i = fs; i <= fe; ++i)
    {
        const double e = target (i);
        bool chosen = false;
        double bestScore = 0.0, pitch = e;
        float salience = 0.0f;

        if (spectralFlatness (context, i) <= settings.maximumFlatness)
        {
            for (const auto& peak : pickSpectralPeaks (context, i))
            {
                const double p = peak.bin / view.binsPerSemitone + view.basePitch;

                if (! (std::abs (p - e) <= safeRadius))
                    continue;

                const float s = harmonicSalience (context, i, peak.bin);

                if (! (s >= settings.minimumSalience * 0.3f))
                    continue;

                // Nearness to the line scales the salience: a peak on the line keeps all of it,
                // one at the radius about 0.14.
                const double off = (p - e) / safeRadius;
                double score = std::exp (-2.0 * off * off) * s;

                if (hasPrev)
                {
                    const double step = (p - prev) / sigma;
                    score *= std::exp (-0.5 * step * step);
                }

                if (score > bestScore)
                    bestScore = score, pitch = p, salience = s, chosen = true;
            }
        }

        if (! chosen)
        {
            // Without a usable peak the pitch follows the line's movement but keeps its last
            // offset: from 60.2, a line rising from 60 to 60.5 gives 60.7. Zero salience marks the
            // frame as filled in.
            pitch = hasPrev ? e - target (std::max (i - 1, fs)) + prev : e;
            salience = 0.0f;
        }

        track.pitches.push_back (pitch);
        track.saliences.push_back (salience);
        prev = pitch;
        hasPrev = true;
    }

    track.matches = (int) track.pitches.size();
    std::vector<ExtractedNote> notes;

    for (const auto& trackSegment : segmentPitchTrack (context, track))
    {
        auto note = buildExtractedNote (context, trackSegment);
        // No other notes set a scale here, so velocity is absolute: a mean salience of 0.25 lands
        // midway, and 0.5 or more gives the maximum.
        note.velocity = heatmapVelocityOf (settings, std::clamp (2.0 * note.meanSalience, 0.0, 1.0));
        notes.push_back (std::move (note));
    }

    return notes;
}

//==============================================================================
NoteData extractedNoteToNoteData (const ExtractedNote& note, bool ghosted)
{
    NoteData n;
    n.pitch = note.pitch;
    n.start = note.start;
    n.length = note.length;
    n.velocity = note.velocity;
    n.ghosted = ghosted;

    if (note.meanSalience < 0.1)
    {
        // Weakly heard notes are drawn half transparent amber
        n.customColours = true;
        n.colourTop = 0x80F59E0Bu;
        n.colourBottom = 0x80D97706u;
    }

    for (const auto& p : note.curve)
    {
        if (p.hasHandles)
            n.pitchPoints.emplace_back (p.t, p.value, p.inDt, p.inDv, p.outDt, p.outDv);
        else
            n.pitchPoints.emplace_back (p.t, p.value);
    }

    if (n.pressurePoints.empty())
        n.pressurePoints = { { 0.0, 1.0 }, { 1.0, 1.0 } };

    if (n.slidePoints.empty())
        n.slidePoints = { { 0.0, 0.5 }, { 1.0, 0.5 } };

    if (n.panPoints.empty())
        n.panPoints = { { 0.0, 0.5 }, { 1.0, 0.5 } };

    return n;
}

std::vector<NoteData> extractedNotesToNoteData (const std::vector<ExtractedNote>& notes, bool ghosted)
{
    std::vector<NoteData> out;
    out.reserve (notes.size());

    for (const auto& n : notes)
        out.push_back (extractedNoteToNoteData (n, ghosted));

    return out;
}

//==============================================================================
/** Whether the job that posted a completion still exists when the message thread runs it. */
struct HeatmapJob::Alive
{
    std::atomic<bool> alive { true };
};

// Owns the input buffers and runs one conversion over them. It writes to the job through owner, so
// its thread must end before the job does.
class HeatmapJob::Worker : public juce::Thread
{
public:
    Worker (HeatmapJob& ownerIn, std::vector<float> magnitudesIn, std::vector<float> loudnessIn, int framesIn,
            double startBeat, double endBeat, double tempo, HeatmapSettings settingsIn, Completion onDoneIn)
        : juce::Thread ("Heatmap conversion")
        , owner (ownerIn)
        , magnitudes (std::move (magnitudesIn))
        , loudness (std::move (loudnessIn))
        , settings (std::move (settingsIn))
        , onDone (std::move (onDoneIn))
        , alive (ownerIn.alive)
    {
        // The count stands only if magnitudes holds 348 values per frame, so 10 frames need 3480;
        // otherwise it becomes 0 and the conversion returns no notes.
        view.frames = (size_t) std::max (0, framesIn) * 348u <= magnitudes.size() ? std::max (0, framesIn) : 0;
        view.magnitudes = magnitudes.empty() ? nullptr : magnitudes.data();
        view.loudness = loudness.size() >= (size_t) view.frames && ! loudness.empty() ? loudness.data() : nullptr;
        view.startBeat = startBeat;
        view.endBeat = endBeat;
        view.tempo = tempo;
    }

    // Waits without limit, so run is over before the members it uses are destroyed. The conversion
    // watches cancelFlag, not the thread's own exit signal, so the job sets that flag first to
    // keep the wait short.
    ~Worker() override { stopThread (-1); }

    void run() override
    {
        auto notes = convertSpectrogramToNotes (view, settings, &owner.cancelFlag,
                                                [this] (float p) { owner.progress.store (p); });
        // Cleared before the completion is posted. A cancelled run posts one too, with an empty
        // list.
        owner.running.store (false);
        const bool cancelled = owner.cancelFlag.load();
        std::vector<NoteData> result;

        if (cancelled || notes.empty())
            owner.progress.store (0.0f);
        else
        {
            result = extractedNotesToNoteData (notes, false);
            owner.progress.store (1.0f);
        }

        post (alive, std::move (onDone), std::move (result));
    }

    Completion takeCompletion() { return std::move (onDone); }

    /** Runs the completion on the message thread, unless the job is gone by then. */
    static void post (std::shared_ptr<Alive> alive, Completion onDone, std::vector<NoteData> notes)
    {
        if (! onDone || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
            return;

        juce::MessageManager::callAsync (
            [alive = std::move (alive), onDone = std::move (onDone), notes = std::move (notes)]() mutable
            {
                // The flag is shared, so it can be read after the job is gone. A job destroyed on
                // the message thread cannot vanish between this check and the call.
                if (alive->alive.load())
                    onDone (std::move (notes));
            });
    }

private:
    HeatmapJob& owner;
    std::vector<float> magnitudes, loudness;
    HeatmapSettings settings;
    Completion onDone;
    std::shared_ptr<Alive> alive;
    SpectrogramFrames view;
};

HeatmapJob::HeatmapJob()
    : alive (std::make_shared<Alive>())
{
}

HeatmapJob::~HeatmapJob()
{
    // The order matters: queued completions are disarmed first, then the conversion is told to
    // stop, and the reset waits for the thread while the members it writes to still exist.
    alive->alive.store (false);
    cancelFlag.store (true);
    worker.reset();
}

// Replaces a conversion in progress and blocks the caller until the old thread has ended; the old
// completion is still posted.
void HeatmapJob::start (std::vector<float> magnitudes, std::vector<float> loudness, int frames, double startBeat,
                        double endBeat, double tempo, HeatmapSettings settings, Completion onDone)
{
    cancelFlag.store (true);

    if (worker != nullptr)
        worker->waitForThreadToExit (-1);

    worker.reset();
    // Cleared only once the old thread is gone, or that thread could miss its cancellation.
    // running is raised before the new thread starts, as a short run could otherwise clear it
    // first and leave it stuck at true.
    cancelFlag.store (false);
    running.store (true);
    progress.store (0.0f);

    worker = std::make_unique<Worker> (*this, std::move (magnitudes), std::move (loudness), frames, startBeat, endBeat,
                                       tempo, std::move (settings), std::move (onDone));

    if (failThreadStartForTest || ! worker->startThread())
    {
        // No thread to run on: the conversion ends at once as a cancelled one does, with no notes
        running.store (false);
        progress.store (0.0f);
        // Posting instead of calling keeps onDone on the message thread here as well.
        Worker::post (alive, worker->takeCompletion(), {});
        worker.reset();
    }
}

} // namespace velmora::engine::heatmap
