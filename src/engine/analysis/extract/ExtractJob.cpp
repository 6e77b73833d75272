/*
 * Runs analysis requests on one background thread per job, with at most one request waiting, and
 * answers repeated ones from a cache. submit either delivers a copy of a cached result or puts a
 * task in pending and wakes workerLoop, which moves it to running, calls the runner and delivers
 * the outcome. Evidence is cached apart from results, so a later request can reuse it. The lock
 * guards the tasks and both caches, and is released before callbacks, slot waits and the runner.
 */
#include "engine/analysis/extract/ExtractJob.h"

#include <juce_events/juce_events.h>

#include <chrono>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace extract
{
namespace
{
/** Analyses running in the whole process, over every roll's job. */
std::atomic<std::int32_t> runningAnalyses { 0 };
constexpr std::int32_t maxRunningAnalyses = 2;

// Polls every 2 ms until a slot is free or the task is cancelled. The compare-exchange keeps two
// jobs from both taking the last slot. On false no slot is held, so the caller must not decrement
// the count.
bool takeAnalysisSlot (const CancelFlag& cancel)
{
    for (;;)
    {
        if (cancel.load() != 0)
            return false;

        auto running = runningAnalyses.load();

        if (running < maxRunningAnalyses && runningAnalyses.compare_exchange_weak (running, running + 1))
            return true;

        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
}

// Moves the matching entry to the front, so the back holds the least recently used one, which
// offer evicts first. Call it with the lock held.
template <typename Entries, typename Matches>
auto findAndRefresh (Entries& entries, Matches matches)
{
    for (auto it = entries.begin(); it != entries.end(); ++it)
    {
        if (matches (*it))
        {
            entries.splice (entries.begin(), entries, it);
            return entries.begin();
        }
    }

    return entries.end();
}
} // namespace

ExtractJob::ExtractJob (Runner runnerToUse)
    : runner (std::move (runnerToUse))
{
}

// Cancels the running task, drops the waiting one without calling its callback, and waits for the
// runner to return. A callback already posted to the message thread can still run later, as it
// owns copies of onDone and the result.
ExtractJob::~ExtractJob()
{
    {
        std::lock_guard<std::mutex> guard (lock);
        stopping = true;

        if (running != nullptr)
            running->cancel->exchange (1);

        if (pending != nullptr)
            pending->cancel->exchange (1);

        pending.reset();
    }

    wake.notify_all();

    if (worker.joinable())
        worker.join();
}

std::uint64_t ExtractJob::costOf (const PitchEvidence& evidence)
{
    // Capacities are counted rather than sizes, since the budget limits memory held.
    return sizeof (Cache<PitchEvidence>::Entry) + sizeof (PitchEvidence)
           + evidence.frames.capacity() * sizeof (PitchEvidence::Frame) + evidence.memoryBytes
           + evidence.backend.capacity();
}

std::uint64_t ExtractJob::costOf (const ExtractionResult& result)
{
    std::uint64_t cost = sizeof (Cache<ExtractionResult>::Entry) + sizeof (ExtractionResult)
                         + result.settings.backend.capacity() + result.backendUsed.capacity()
                         + result.message.capacity() + result.notes.capacity() * sizeof (ExtractedNote)
                         + result.warnings.capacity() * sizeof (std::string);

    for (const auto& note : result.notes)
        cost += note.pitchCurve.capacity() * sizeof (ExtractedNote::PitchPoint)
                + note.levelCurve.capacity() * sizeof (ExtractedNote::LevelPoint);

    for (const auto& warning : result.warnings)
        cost += warning.capacity();

    return cost;
}

// Stores a value at the front and evicts from the back until the total fits: with a budget of 100
// and entries of 50 and 40, adding 30 makes 120 and drops the 40. A value above the whole budget
// is refused first, so it cannot push the others out. Call it with the lock held.
template <typename Value>
void ExtractJob::offer (Cache<Value>& cache, const ExtractRequest& request, std::shared_ptr<const Value> value,
                        std::uint64_t cost, std::uint64_t budget)
{
    if (cost > budget)
        return;

    cache.entries.push_front ({ request, std::move (value), cost });
    cache.totalCost += cost;

    while (cache.totalCost > budget && cache.entries.size() > 1)
    {
        cache.totalCost -= cache.entries.back().cost;
        cache.entries.pop_back();
    }
}

std::shared_ptr<const ExtractionResult> ExtractJob::withStatus (const ExtractRequest& request, ExtractStatus status)
{
    auto result = std::make_shared<ExtractionResult> (request);
    result->status = status;
    return result;
}

void ExtractJob::deliver (const Callback& onDone, std::shared_ptr<const ExtractionResult> result)
{
    if (! onDone)
        return;

    // Without a message manager the callback runs on the calling thread, which may be the worker.
    // Catching here keeps its exception from ending the process.
    try
    {
        if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
            juce::MessageManager::callAsync ([onDone, result] { onDone (result); });
        else
            onDone (result);
    }
    catch (...)
    {
    }
}

std::uint64_t ExtractJob::submit (ExtractRequest request, Callback onDone)
{
    std::shared_ptr<Task> takenOut;
    std::shared_ptr<ExtractionResult> hit;
    std::uint64_t serial = 0;

    {
        std::lock_guard<std::mutex> guard (lock);
        request.generation = generation;
        request.serial = nextSerial++;
        serial = request.serial;

        const auto cached = findAndRefresh (
            resultCache.entries, [&] (const auto& entry)
            { return entry.request.sameResult (request) && entry.value->status == ExtractStatus::notes; });

        if (cached != resultCache.entries.end())
        {
            // The cached value is shared and const, so a copy takes on the new request's
            // generation, serial and note store fields.
            hit = std::make_shared<ExtractionResult> (*cached->value);
            hit->generation = request.generation;
            hit->serial = request.serial;
            hit->noteStore = request.noteStore;
            hit->noteStoreVersion = request.noteStoreVersion;
        }

        if (running != nullptr)
        {
            // A running task that is computing the evidence this request needs may finish, so that
            // workerLoop can cache it for the new task. One that reuses evidence, or computes
            // different evidence, is cancelled.
            if (running->reuse != nullptr || ! running->request.sameEvidence (request))
                running->cancel->exchange (1);

            running->superseded = true;
        }

        takenOut = std::move (pending);
        pending.reset();

        if (hit == nullptr)
        {
            auto task = std::make_shared<Task>();
            task->request = request;
            task->onDone = std::move (onDone);
            task->cancel = std::make_shared<CancelFlag> (0);

            const auto evidence = findAndRefresh (evidenceCache.entries, [&] (const auto& entry)
                                                  { return entry.request.sameEvidence (request); });

            if (evidence != evidenceCache.entries.end())
                task->reuse = evidence->value;

            pending = std::move (task);

            // The thread starts with the first request that misses the cache and is joined in the
            // destructor.
            if (! worker.joinable())
                worker = std::thread ([this] { workerLoop(); });
        }
    }

    if (takenOut != nullptr)
        deliver (takenOut->onDone, withStatus (takenOut->request, ExtractStatus::superseded));

    // onDone is moved into the task only on a miss, so it is still usable here. On a hit without a
    // message manager it runs before submit returns.
    if (hit != nullptr)
        deliver (onDone, std::move (hit));
    else
        wake.notify_all();

    return serial;
}

void ExtractJob::setGeneration (std::uint64_t value)
{
    std::lock_guard<std::mutex> guard (lock);
    // Only later requests are stamped with this value; waiting and running tasks keep theirs.
    generation = value;
}

void ExtractJob::cancel()
{
    std::shared_ptr<Task> takenOut;

    {
        std::lock_guard<std::mutex> guard (lock);

        if (running != nullptr)
            running->cancel->exchange (1);

        takenOut = std::move (pending);
        pending.reset();
    }

    // The waiting task is answered at once; the running one is answered by the worker after its
    // runner returns.
    if (takenOut != nullptr)
        deliver (takenOut->onDone, withStatus (takenOut->request, ExtractStatus::cancelled));
}

size_t ExtractJob::cachedResultCount() const
{
    std::lock_guard<std::mutex> guard (lock);
    return resultCache.entries.size();
}

size_t ExtractJob::cachedEvidenceCount() const
{
    std::lock_guard<std::mutex> guard (lock);
    return evidenceCache.entries.size();
}

void ExtractJob::workerLoop()
{
    for (;;)
    {
        std::shared_ptr<Task> task;

        {
            std::unique_lock<std::mutex> guard (lock);
            wake.wait (guard, [this] { return stopping || pending != nullptr; });

            if (pending == nullptr)
                return; // stopping with nothing to do

            task = std::move (pending);
            pending.reset();
            running = task;

            // The evidence may have been cached since submit looked for it, by the run that this
            // task superseded.
            if (task->reuse == nullptr)
            {
                const auto evidence = findAndRefresh (evidenceCache.entries, [&] (const auto& entry)
                                                      { return entry.request.sameEvidence (task->request); });

                if (evidence != evidenceCache.entries.end())
                    task->reuse = evidence->value;
            }
        }

        std::shared_ptr<const ExtractionResult> result;

        if (! takeAnalysisSlot (*task->cancel))
        {
            result = withStatus (task->request, ExtractStatus::cancelled);
        }
        else
        {
            std::shared_ptr<const PitchEvidence> evidence;

            // Exceptions become a failed result, so the thread lives on and the slot is given back
            // below.
            try
            {
                result = runner (task->request, task->cancel.get(), task->reuse, &evidence);
            }
            catch (const std::exception& e)
            {
                auto failed = std::make_shared<ExtractionResult> (task->request);
                failed->status = ExtractStatus::failed;
                failed->message = std::string ("analysis failed: ") + e.what();
                result = failed;
            }
            catch (...)
            {
                auto failed = std::make_shared<ExtractionResult> (task->request);
                failed->status = ExtractStatus::failed;
                failed->message = "analysis failed (unknown exception)";
                result = failed;
            }

            // Evidence is offered whatever the result's status, so a superseded run can still help
            // the next one. Evidence that was passed in for reuse is not stored a second time.
            if (evidence != nullptr && evidence != task->reuse)
            {
                std::lock_guard<std::mutex> guard (lock);
                offer (evidenceCache, task->request, evidence, costOf (*evidence), evidenceBudgetBytes);
            }

            runningAnalyses.fetch_sub (1);
        }

        {
            std::lock_guard<std::mutex> guard (lock);

            // Cached before superseded can replace the result, so finished work is kept. Clearing
            // running under the same lock means a submit either marks this task superseded or
            // comes after its result was offered to the cache.
            if (result->status == ExtractStatus::notes || result->status == ExtractStatus::noNotes)
                offer (resultCache, task->request, result, costOf (*result), resultBudgetBytes);

            // A failure keeps its status, so its message reaches the callback.
            if (task->superseded && result->status != ExtractStatus::failed)
                result = withStatus (task->request, ExtractStatus::superseded);

            if (running == task)
                running.reset();

            if (stopping)
                return; // the job is going away: its owner takes nothing more
        }

        deliver (task->onDone, result);
    }
}
} // namespace extract

} // namespace velmora::engine
