/*
 * Turns a visible window into a pitch-line request and, when frames are drawn wide enough, into a
 * finer analysis of just those samples. requestPitchLines gets a stored detail through
 * detailSnapshotLocked, which otherwise queues one; runDetailAnalysis computes it on its own
 * thread, stores it and sends the change notices. The stored detail and its range are guarded by
 * snapshotMutex, the queue, its flags and the counter by detailMutex. Where both are held,
 * snapshotMutex is taken first, so code holding detailMutex must not take it.
 */
#include "engine/analysis/spectral/SpectralAnalyzer.h"

#include <algorithm>
#include <cmath>

// What the roll asks of a scan layer's analyser beyond the analysis itself: change notices, the pitch lines of
// the visible window with the finer analysis of a zoomed-in window on a detail thread of its own, and the
// freeing of playback buffers the audio side has let go.

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace spectral
{
namespace
{
// The values are compared exactly, so the smallest scroll or zoom counts as a new view and
// restarts the retry count in requestPitchLines.
bool sameView (const SpectralView& a, const SpectralView& b) noexcept
{
    return a.startBeat == b.startBeat && a.endBeat == b.endBeat && a.topPitch == b.topPitch
           && a.bottomPitch == b.bottomPitch && a.width == b.width && a.height == b.height
           && a.lineWidth == b.lineWidth;
}

// The comparisons are false for NaN, so a NaN beat or pitch fails as well; the finite test also
// refuses infinite beats, which are later converted to sample numbers.
bool usableView (const SpectralView& view) noexcept
{
    return view.width > 0 && view.height > 0 && view.endBeat > view.startBeat && view.topPitch > view.bottomPitch
           && std::isfinite (view.startBeat) && std::isfinite (view.endBeat);
}

bool hasPeaks (const SpectralAnalysisSnapshot* snapshot) noexcept
{
    return snapshot != nullptr && fineSnapshotUsable (*snapshot);
}

// Rounds up to the next power of two: 2048 gives 11, 3000 gives 12.
int fftOrderOf (int fftSize) noexcept
{
    int order = 0;

    while ((1 << order) < fftSize)
        ++order;

    return order;
}
} // namespace

// A notifyChange that has already made its copy can still call the previous callback after this
// returns.
void SpectralAnalyzer::setChangeCallback (std::function<void()> callback)
{
    std::lock_guard<std::mutex> guard (changeNotice.changeMutex);
    changeNotice.changeCallback = std::move (callback);
}

bool SpectralAnalyzer::hasChangeCallback() const
{
    std::lock_guard<std::mutex> guard (changeNotice.changeMutex);
    return changeNotice.changeCallback != nullptr;
}

void SpectralAnalyzer::notifyChange()
{
    // The copy also keeps the callable alive while it runs, even if setChangeCallback replaces the
    // original meanwhile.
    std::function<void()> copy;

    {
        std::lock_guard<std::mutex> guard (changeNotice.changeMutex);
        copy = changeNotice.changeCallback;
    }

    // Called outside the lock, so that the callback may replace itself
    if (copy)
        copy();
}

// Choices 2 and 5 share FFT order 12 in fftOrderForDetailChoice, so a size alone could not tell
// them apart.
juce::String SpectralAnalyzer::detailLabel() const
{
    return detailChoice == 5 ? juce::String ("BLEND") : juce::String (getFftSize());
}

void SpectralAnalyzer::restretchToTempo (double bpm)
{
    const auto path = getSourcePath();

    // The negated comparison turns away a NaN tempo along with zero and negative ones. If the file
    // has gone, no new run is started.
    if (path.isEmpty() || ! (bpm > 0.0) || ! juce::File (path).existsAsFile())
        return;

    // At the beat the layer was placed on when it was added
    startAnalysis (path, bpm, sourceRuns.anchorBeat);
}

//==============================================================================
std::shared_ptr<const SpectralAnalysisSnapshot>
    SpectralAnalyzer::detailSnapshotLocked (const SpectralView& view,
                                            const std::shared_ptr<const SpectralAnalysisSnapshot>& snapshot)
{
    // The caller must hold snapshotMutex, which guards the stored detail read below. An empty
    // result means that no finer analysis is worthwhile or possible, or that one is not ready yet;
    // the caller goes on with the coarse snapshot.
    if (snapshot == nullptr || snapshot->source == nullptr || ! usableView (view))
        return {};

    const auto& source = *snapshot->source;
    const auto samples = source.samples;

    if (source.multiResolution || samples == nullptr || samples->empty() || ! (snapshot->frameDurationBeats > 0.0))
        return {};

    const double tempo = source.projectTempo > 0.0 ? source.projectTempo : snapshot->tempo;
    const int fftSize = std::max (16, source.fftSize);

    if (! (tempo > 0.0) || ! (source.sampleRate > 0.0))
        return {};

    const double spanBeats = view.endBeat - view.startBeat;
    // Pixels that one coarse frame spans; at 1.5 or fewer, finer frames would hardly show. With
    // frames of 0.02 beats, an 800-pixel window over 4 beats gives 4 and goes on, while one over
    // 16 beats gives 1 and stops here.
    const double frameWidth = snapshot->frameDurationBeats * view.width / spanBeats;

    if (! (frameWidth > 1.5))
        return {};

    const double samplesPerBeat = source.sampleRate * 60.0 / tempo;
    const double frameSamples = snapshot->frameDurationBeats * samplesPerBeat;
    // Aims at one frame per pixel, but not below 16 samples or a 32nd of the FFT. A 512-sample
    // frame drawn 4 pixels wide with an FFT of 2048 gives max (128, 64) = 128.
    std::int64_t hop =
        std::max ((std::int64_t) std::floor (frameSamples / frameWidth), (std::int64_t) std::max (16, fftSize / 32));

    // The FFT limit can leave the hop close to the coarse one, and a whole analysis would then
    // gain little.
    if ((double) hop >= 0.75 * frameSamples)
        return {};

    const auto n = (std::int64_t) samples->size();
    const double offset = source.firstSampleBeat();
    // Half a window more on each side lets short scrolls reuse the result. The half FFT added
    // below gives the outermost frames their full input, as far as the file reaches.
    const double margin = spanBeats / 2.0;
    const auto clampSample = [n] (double v) { return std::clamp ((std::int64_t) v, (std::int64_t) 0, n); };
    const auto first = clampSample (std::floor ((view.startBeat - margin - offset) * samplesPerBeat) - fftSize / 2);
    const auto last = clampSample (fftSize / 2 + std::ceil ((view.endBeat + margin - offset) * samplesPerBeat));
    const auto count = last - first;

    if (count < fftSize)
        return {};

    // Limits the number of frames by rounding the hop up: 1000000 samples at a hop of 64 would
    // make 15625 frames, so the hop becomes 123.
    if (count / hop > 8192)
        hop = (count + 8191) / 8192;

    // The stored one serves while it covers the visible samples at about the wanted hop
    const auto visibleFirst = clampSample (std::floor ((view.startBeat - offset) * samplesPerBeat));
    const auto visibleLast = clampSample (std::ceil ((view.endBeat - offset) * samplesPerBeat));

    // Only the visible part has to be covered, not the margin. A stored hop of 64 still serves
    // when 43 is wanted (43 * 1.5 = 64.5), but not for 42 (63).
    if (detailWork.detailSnapshot != nullptr && detailWork.detailGeneration == snapshot->generation
        && detailWork.detailFirst <= visibleFirst && detailWork.detailFirst + detailWork.detailCount >= visibleLast
        && (double) detailWork.detailHop <= (double) hop * 1.5)
        return detailWork.detailSnapshot;

    {
        std::lock_guard<std::mutex> guard (detailWork.detailMutex);
        const auto same = [&] (const std::optional<DetailRequest>& r)
        { return r.has_value() && r->snapshot == snapshot && r->first == first && r->count == count && r->hop == hop; };

        // Asking for the same range again must not cancel the run that is computing it. There is
        // one waiting slot, so a newer window replaces an older one that has not started.
        if (! same (detailWork.detailPending) && ! same (detailWork.detailRunning))
        {
            detailWork.detailPending = DetailRequest { snapshot, first, count, (int) hop };
            detailWork.detailCancel = true;

            if (! detailWork.detailThread.joinable())
            {
                detailWork.detailStop = false;

                try
                {
                    detailWork.detailThread = std::thread ([this] { runDetailAnalysis(); });
                }
                catch (...)
                {
                    // Without a thread the request must not stay queued, or same() would match it
                    // and later calls would not try to start one.
                    detailWork.detailPending.reset();
                    return {};
                }
            }
        }
    }

    detailWork.detailWake.notify_all();
    return {};
}

std::shared_ptr<const SpectralAnalysisSnapshot> SpectralAnalyzer::getDetailSnapshot (const SpectralView& view)
{
    std::lock_guard<std::mutex> guard (snapshots.snapshotMutex);
    return detailSnapshotLocked (view, snapshots.currentSnapshot);
}

// The count rises both when a detail is stored and when releasePitchLines drops it, so a changed
// value means the detail should be fetched again.
std::uint64_t SpectralAnalyzer::getDetailCounter() const
{
    std::lock_guard<std::mutex> guard (detailWork.detailMutex);
    return detailWork.detailCounter;
}

// Loops until detailStop is set: takes the waiting request, analyses it with no lock held, stores
// the result if it still applies, then reports it. A stop wins over a waiting request.
void SpectralAnalyzer::runDetailAnalysis()
{
    for (;;)
    {
        DetailRequest request;

        {
            std::unique_lock<std::mutex> lock (detailWork.detailMutex);
            detailWork.detailWake.wait (lock, [this]
                                        { return detailWork.detailStop || detailWork.detailPending.has_value(); });

            if (detailWork.detailStop)
                return;

            // Taking the request, marking it as running and clearing the cancel flag happen under
            // one lock, so a newer request comes either before all of it or after, and its cancel
            // is not wiped out.
            request = *detailWork.detailPending;
            detailWork.detailRunning = detailWork.detailPending;
            detailWork.detailPending.reset();
            detailWork.detailCancel = false;
            detailWork.detailBusy = true;
        }

        // The request shares ownership of the snapshot, which keeps the source and its samples
        // alive even when a new run publishes meanwhile.
        const auto& source = *request.snapshot->source;
        SpectralFrameSet frames;
        bool done = false;

        try
        {
            const double tempo = source.projectTempo > 0.0 ? source.projectTempo : request.snapshot->tempo;
            const int fftSize = std::max (16, source.fftSize);
            done = analyse (source.samples->data() + request.first, (int) request.count, source.sampleRate, tempo,
                            sourceRuns.anchorBeat, fftSize, fftOrderOf (fftSize), request.hop, 0.0f, 0.0f, frames,
                            (int) request.first, &detailWork.detailCancel, false, &source);
        }
        catch (...)
        {
            // An exception leaving a thread's function would end the program, so it counts as an
            // unfinished run instead.
            done = false;
        }

        bool stored = false;

        if (done && frames.frameCount > 0)
        {
            auto detail = std::make_shared<SpectralAnalysisSnapshot>();
            detail->columnLevels = std::move (frames.columnLevels);
            detail->peaks = std::move (frames.peaks);
            detail->peakOffsets = std::move (frames.offsets);
            detail->peakLevels = std::move (frames.peakLevels);
            detail->frameCount = frames.frameCount;
            detail->frameDurationBeats = frames.frameDurationBeats;
            // firstTime is treated as the centre of the first frame, so the edges lie half a frame
            // outside: 100 frames of 0.01 beats with firstTime 4 reach from 3.995 to 4.995.
            detail->firstFrameStartBeat = frames.firstTime - frames.frameDurationBeats / 2.0;
            detail->lastFrameEndBeat = (frames.frameCount - 0.5) * frames.frameDurationBeats + frames.firstTime;
            detail->tempo = request.snapshot->tempo;
            detail->generation = request.snapshot->generation;
            detail->source = request.snapshot->source;

            std::lock_guard<std::mutex> guard (snapshots.snapshotMutex);

            // A result for a superseded snapshot is dropped. Comparing addresses is enough because
            // the request still holds its snapshot, so a new one cannot have taken the same
            // address.
            if (isCurrentSnapshot (request.snapshot.get(), snapshots.currentSnapshot.get()))
            {
                detailWork.detailSnapshot = std::move (detail);
                detailWork.detailFirst = request.first;
                detailWork.detailCount = request.count;
                detailWork.detailHop = request.hop;
                detailWork.detailGeneration = request.snapshot->generation;
                stored = true;
            }
        }

        {
            // Done after failed runs too; otherwise same() would keep matching a finished request
            // and its window could not be queued again.
            std::lock_guard<std::mutex> guard (detailWork.detailMutex);
            detailWork.detailRunning.reset();
            detailWork.detailBusy = false;

            if (stored)
                ++detailWork.detailCounter;
        }

        if (stored)
        {
            // Both locks are free by now, so the callbacks may call getDetailSnapshot or
            // requestPitchLines, which take them.
            if (detailWork.detailCallback)
                detailWork.detailCallback();

            notifyChange();
        }
    }
}

// Call it with neither mutex held: the thread may need both to finish its current run, and the
// join would then wait forever.
void SpectralAnalyzer::stopDetailThread()
{
    {
        std::lock_guard<std::mutex> guard (detailWork.detailMutex);
        detailWork.detailPending.reset();
        detailWork.detailStop = true;
        detailWork.detailCancel = true;
    }

    detailWork.detailWake.notify_all();

    // A thread cannot join itself, so a call from the detail thread skips the join.
    if (detailWork.detailThread.joinable() && detailWork.detailThread.get_id() != std::this_thread::get_id())
        detailWork.detailThread.join();

    std::lock_guard<std::mutex> guard (detailWork.detailMutex);
    // Cleared after the join, when the thread is no longer joinable, so that the next request can
    // start a new one.
    detailWork.detailStop = false;
    detailWork.detailBusy = false;
}

//==============================================================================
bool SpectralAnalyzer::requestPitchLines (const SpectralView& view)
{
    // Returns false when there is nothing to draw or nothing new to ask for, otherwise the
    // worker's answer.
    if (! usableView (view))
        return false;

    std::lock_guard<std::mutex> guard (snapshots.snapshotMutex);
    const auto snapshot = snapshots.currentSnapshot;

    if (! hasPeaks (snapshot.get()))
        return false;

    // May be empty while the finer analysis is under way; the request then goes out with the
    // coarse snapshot alone.
    const auto detail = detailSnapshotLocked (view, snapshot);
    const int publishes = snapshots.publishCount.load();

    if (sameView (view, pitchLines.lastPitchView) && snapshot->generation == pitchLines.lastPitchGeneration
        && snapshots.sequenceCounter.load() == pitchLines.lastPitchSequence && publishes == pitchLines.lastPitchPublish)
    {
        // The same window: asked again only while its image has not come, and not endlessly
        const auto image = renderWorker.getFineSnapshot();

        // No repeat once the latest request's image is there, while the worker still has work, or
        // after three repeats.
        if ((image != nullptr && image->requestCounter >= pitchLines.pitchRequestCounter)
            || renderWorker.hasPitchLineWork() || pitchLines.pitchRetries >= 3)
            return false;

        ++pitchLines.pitchRetries;
    }
    else
    {
        pitchLines.pitchRetries = 0;
    }

    pitchLines.lastPitchView = view;
    pitchLines.lastPitchGeneration = snapshot->generation;
    pitchLines.lastPitchPublish = publishes;
    auto settings = takeRenderSettings();
    pitchLines.lastPitchSequence = settings.sequence;
    // Raised before the request is sent, so an image carrying this number or a higher one counts
    // as its answer in the test above.
    ++pitchLines.pitchRequestCounter;
    return renderWorker.requestPitchLines (snapshot, std::move (settings), view, pitchLines.pitchRequestCounter,
                                           detail);
}

std::shared_ptr<const SpectralFineSnapshot> SpectralAnalyzer::getPitchLineImage() const
{
    return renderWorker.getFineSnapshot();
}

void SpectralAnalyzer::releasePitchLines()
{
    renderWorker.releasePitchLines();
    // The default view has width 0, so no usable view equals it and the next request counts as
    // new.
    pitchLines.lastPitchView = {};
    pitchLines.lastPitchGeneration = pitchLines.lastPitchSequence = pitchLines.lastPitchPublish = -1;
    pitchLines.pitchRetries = 0;

    {
        std::lock_guard<std::mutex> guard (detailWork.detailMutex);
        detailWork.detailPending.reset();
        ++detailWork.detailCounter;
    }

    std::lock_guard<std::mutex> guard (snapshots.snapshotMutex);
    detailWork.detailSnapshot.reset();
    detailWork.detailFirst = detailWork.detailCount = 0;
    detailWork.detailHop = 0;
    detailWork.detailGeneration = -1;
}

//==============================================================================
void SpectralAnalyzer::purgeRetiredSamples()
{
    // Keeps just the buffer that renderPlayback has marked, which a later call can free; with none
    // marked, all retired buffers are dropped.
    const auto* inUse = playback.samplesInUse.load();
    playback.retiredSamples.erase (std::remove_if (playback.retiredSamples.begin(), playback.retiredSamples.end(),
                                                   [inUse] (const auto& b) { return b.get() != inUse; }),
                                   playback.retiredSamples.end());
}
} // namespace spectral

} // namespace velmora::engine
