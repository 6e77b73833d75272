#pragma once

#include "engine/analysis/extract/ExtractTypes.h"

#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace extract
{
/** Runs one piano roll's audio-to-notes requests on a worker thread of its own. At most one task waits, so a
    burst of requests runs only the newest; a running task a newer request replaces arrives superseded; recent
    evidence (64 MiB) and results (48 MiB) are kept so that moving a slider back re-decodes or answers at once.
    Every result reaches its callback on the message thread. At most two analyses run at a time in the whole
    process. Once the job is being destroyed nothing more is delivered: the running task stops and the waiting one is
    dropped.
*/
class ExtractJob
{
public:
    using Callback = std::function<void (std::shared_ptr<const ExtractionResult>)>;
    /** What analyses one request on the worker thread (runExtraction, unless a test holds a task back). */
    using Runner = std::function<std::shared_ptr<ExtractionResult> (const ExtractRequest&, const CancelFlag*,
                                                                    std::shared_ptr<const PitchEvidence>,
                                                                    std::shared_ptr<const PitchEvidence>*)>;

    static constexpr std::uint64_t evidenceBudgetBytes = 64ull * 1024 * 1024;
    static constexpr std::uint64_t resultBudgetBytes = 48ull * 1024 * 1024;

    explicit ExtractJob (Runner runnerToUse = runExtraction);
    ~ExtractJob();

    /** Queues a request (message thread); its generation and serial are stamped here. Returns the serial. */
    std::uint64_t submit (ExtractRequest request, Callback onDone);

    /** The generation later submissions carry. */
    void setGeneration (std::uint64_t value);

    /** Stops the running task and drops the waiting one, which arrives cancelled. */
    void cancel();

    /** What the caches hold (for tests). */
    size_t cachedResultCount() const;
    size_t cachedEvidenceCount() const;

    /** The cost a cache entry of this evidence or result is charged. */
    static std::uint64_t costOf (const PitchEvidence& evidence);
    static std::uint64_t costOf (const ExtractionResult& result);

private:
    struct Task
    {
        ExtractRequest request;
        Callback onDone;
        std::shared_ptr<CancelFlag> cancel;
        std::shared_ptr<const PitchEvidence> reuse;
        bool superseded = false;
    };

    template <typename Value>
    struct Cache
    {
        struct Entry
        {
            ExtractRequest request;
            std::shared_ptr<const Value> value;
            std::uint64_t cost = 0;
        };

        std::list<Entry> entries; // newest first
        std::uint64_t totalCost = 0;
    };

    void workerLoop();
    static void deliver (const Callback& onDone, std::shared_ptr<const ExtractionResult> result);
    static std::shared_ptr<const ExtractionResult> withStatus (const ExtractRequest& request, ExtractStatus status);

    template <typename Value>
    static void offer (Cache<Value>& cache, const ExtractRequest& request, std::shared_ptr<const Value> value,
                       std::uint64_t cost, std::uint64_t budget);

    const Runner runner;
    mutable std::mutex lock;
    std::condition_variable wake;
    std::thread worker;
    bool stopping = false;
    std::uint64_t generation = 1;
    std::uint64_t nextSerial = 1;
    std::shared_ptr<Task> pending, running;
    Cache<ExtractionResult> resultCache;
    Cache<PitchEvidence> evidenceCache;
};
} // namespace extract

} // namespace velmora::engine
