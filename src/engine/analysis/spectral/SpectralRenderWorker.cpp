/*
 * Renders spectrum and pitch-line images on one background thread that starts with the first
 * accepted request. A request fills its slot under the mutex, raises the slot's cancel flag and
 * wakes run(), which moves the contents out, renders with the mutex released, then locks again and
 * publishes if the slot's generation and sequence still match. The mutex guards both slots, the
 * published images and the busy and stopping flags. stop() clears the slots and joins, after which
 * a new request starts a fresh thread.
 */
#include "engine/analysis/spectral/SpectralRenderWorker.h"

#include "engine/analysis/spectral/PitchLineImage.h"
#include "engine/analysis/spectral/SpectrumImage.h"

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace spectral
{
namespace
{
bool usable (const SpectralAnalysisSnapshot* s) { return s != nullptr && snapshotGridComplete (*s); }
} // namespace

SpectralRenderWorker::~SpectralRenderWorker() { stop(); }

// Expects the mutex to be held. Requests are ordered by generation, then by sequence: after (3,
// 5), both (3, 4) and (2, 9) are refused, while (3, 5) again or (4, 0) is accepted.
bool SpectralRenderWorker::acceptRequest (Slot& slot, int generation, int sequence)
{
    if (slot.hasRequest
        && (generation < slot.lastGeneration || (generation == slot.lastGeneration && sequence < slot.lastSequence)))
        return false;

    if (! thread.joinable())
    {
        stopping = false;

        try
        {
            thread = std::thread ([this] { run(); });
        }
        catch (const std::system_error&)
        {
            // The slot is still untouched here, so the caller may repeat the same request and the
            // thread start is tried again.
            ++startFailures;
            return false;
        }
    }

    slot.lastGeneration = generation;
    slot.lastSequence = sequence;
    slot.hasRequest = true;
    return true;
}

bool SpectralRenderWorker::requestSpectrum (std::shared_ptr<const SpectralAnalysisSnapshot> snapshot,
                                            SpectralRenderSettings settings)
{
    if (! usable (snapshot.get()))
        return false;

    std::lock_guard<std::mutex> guard (mutex);

    if (! acceptRequest (spectrum, snapshot->generation, settings.sequence))
        return false;

    spectrum.snapshot = std::move (snapshot);
    spectrum.settings = std::move (settings);
    spectrum.pending = true;
    // Reaches a render of this slot already in progress; if none is running it has no effect, as
    // run() lowers the flag on taking the request.
    spectrum.cancel = true;
    wake.notify_all();
    return true;
}

bool SpectralRenderWorker::requestPitchLines (std::shared_ptr<const SpectralAnalysisSnapshot> snapshot,
                                              SpectralRenderSettings settings, const SpectralView& view,
                                              std::uint64_t requestCounter,
                                              std::shared_ptr<const SpectralAnalysisSnapshot> detail)
{
    if (! usable (snapshot.get()))
        return false;

    std::lock_guard<std::mutex> guard (mutex);

    if (! acceptRequest (pitchLines, snapshot->generation, settings.sequence))
        return false;

    pitchLines.snapshot = std::move (snapshot);
    pitchLines.settings = std::move (settings);
    pitchLines.view = view;
    pitchLines.requestCounter = requestCounter;
    pitchLines.detail = std::move (detail);
    pitchLines.pending = true;
    pitchLines.cancel = true;
    wake.notify_all();
    return true;
}

std::shared_ptr<const SpectralColourSnapshot> SpectralRenderWorker::getColourSnapshot() const
{
    std::lock_guard<std::mutex> guard (mutex);
    return colour;
}

std::shared_ptr<const SpectralFineSnapshot> SpectralRenderWorker::getFineSnapshot() const
{
    std::lock_guard<std::mutex> guard (mutex);
    return fine;
}

// busy is cleared before onImagePublished, so that callback can already see false here, whereas
// onRenderStarted and onRenderFinished see true.
bool SpectralRenderWorker::isBusy() const
{
    std::lock_guard<std::mutex> guard (mutex);
    return busy || spectrum.pending || pitchLines.pending;
}

// hasRequest and the last generation and sequence stay as they are, so a request older than the
// released one is still refused.
void SpectralRenderWorker::releasePitchLines()
{
    std::lock_guard<std::mutex> guard (mutex);
    pitchLines.pending = false;
    pitchLines.snapshot.reset();
    pitchLines.detail.reset();
    pitchLines.cancel = true;
    fine.reset();
}

bool SpectralRenderWorker::hasPitchLineWork() const
{
    std::lock_guard<std::mutex> guard (mutex);
    return pitchLines.pending || busyWithPitchLines;
}

// Must not be called from the three callbacks: they run on the render thread, which cannot join
// itself. The mutex is released before the join because run() needs it to see stopping and return.
// Published images are kept.
void SpectralRenderWorker::stop()
{
    {
        std::lock_guard<std::mutex> guard (mutex);

        for (auto* slot : { &spectrum, &pitchLines })
        {
            slot->pending = false;
            // Without hasRequest a render that still finishes is not published, and the next
            // request is accepted whatever its numbers.
            slot->hasRequest = false;
            slot->snapshot.reset();
            slot->detail.reset();
            slot->cancel = true;
        }

        stopping = true;
    }

    wake.notify_all();

    if (thread.joinable())
        thread.join();

    std::lock_guard<std::mutex> guard (mutex);
    stopping = false;
    busy = busyWithPitchLines = false;
}

void SpectralRenderWorker::run()
{
    for (;;)
    {
        std::unique_lock<std::mutex> lock (mutex);
        wake.wait (lock, [this] { return stopping || spectrum.pending || pitchLines.pending; });

        if (stopping)
        {
            scratch = {};
            return;
        }

        // The spectrum goes first when both wait; the pitch lines follow on the next turn unless
        // another spectrum request has come in.
        auto& slot = spectrum.pending ? spectrum : pitchLines;
        const bool lines = &slot == &pitchLines;
        auto snapshot = std::move (slot.snapshot);
        const auto settings = std::move (slot.settings);
        const auto view = slot.view;
        const auto counter = slot.requestCounter;
        auto detail = std::move (slot.detail);
        slot.pending = false;
        // Lowered with the mutex held, so a request arriving after this point raises it again and
        // asks this render to stop.
        slot.cancel = false;
        busy = true;
        busyWithPitchLines = lines;
        lock.unlock();

        if (onRenderStarted)
            onRenderStarted();

        auto image = std::make_shared<ArgbPixels> (
            lines ? renderPitchLineImage (*snapshot, settings, view, scratch, &slot.cancel, detail.get())
                  : renderSpectrumImage (*snapshot, settings, scratch, &slot.cancel));

        if (onRenderFinished)
            onRenderFinished();

        bool published = false, idle = false;
        lock.lock();

        // A cancelled render leaves no pixels. One that ran to its end is still dropped when it
        // was overtaken: (3, 5) is not published once (3, 6) has been accepted.
        if (! image->pixels.empty() && ! stopping && slot.hasRequest && slot.lastGeneration == snapshot->generation
            && slot.lastSequence == settings.sequence)
        {
            if (lines)
            {
                auto next = std::make_shared<SpectralFineSnapshot>();
                next->image = image;
                next->source = snapshot;
                next->detail = detail;
                next->view = view;
                next->generation = snapshot->generation;
                next->sequence = settings.sequence;
                next->requestCounter = counter;
                fine = std::move (next);
            }
            else
            {
                auto next = std::make_shared<SpectralColourSnapshot>();
                next->image = image;
                next->source = snapshot;
                next->generation = snapshot->generation;
                next->sequence = settings.sequence;
                next->frameCount = snapshot->frameCount;
                next->firstFrameStartBeat = snapshot->firstFrameStartBeat;
                next->lastFrameEndBeat = snapshot->lastFrameEndBeat;
                colour = std::move (next);
            }

            published = true;
        }

        busy = false;
        idle = ! spectrum.pending && ! pitchLines.pending && ! stopping;
        lock.unlock();

        if (published && onImagePublished)
            onImagePublished();

        if (idle)
        {
            // onImagePublished ran without the mutex and may have queued work since idle was set,
            // so both slots are read again before scratch is emptied.
            lock.lock();

            if (! spectrum.pending && ! pitchLines.pending)
                scratch = {};

            lock.unlock();
        }
    }
}
} // namespace spectral

} // namespace velmora::engine
