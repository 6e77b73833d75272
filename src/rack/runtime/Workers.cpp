/*
 * Spreads a batch of numbered tasks over worker threads and the calling thread, and returns when
 * the last task is done. runBatch writes the job, publishes it in one atomic word and wakes
 * workers; caller and workers then claim task numbers from that word in runClaims. The threads
 * meet in Shared, which each worker co-owns, so it outlives the Workers object if a thread is left
 * running. stop first shuts off the workers for new batches, then waits a limited time for a
 * running one before it ends the threads.
 */
#include "Workers.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <mutex>
#include <thread>
#include <vector>

#if JUCE_INTEL
    #include <immintrin.h>
#endif

namespace rack
{
namespace
{
// The batch word holds the batch number in bits 32 to 63, the task count in bits 16 to 31 and the
// claimed count in bits 0 to 15. Batch 3 with 4 tasks starts as 0x0000000300040000, and each claim
// adds 1.
constexpr std::uint64_t claimedMask = 0xffffu;

std::uint32_t batchOf (std::uint64_t word) noexcept { return (std::uint32_t) (word >> 32); }
std::uint32_t countOf (std::uint64_t word) noexcept { return (std::uint32_t) ((word >> 16) & 0xffffu); }
std::uint32_t claimedOf (std::uint64_t word) noexcept { return (std::uint32_t) (word & claimedMask); }

void pauseHint() noexcept
{
#if JUCE_INTEL
    _mm_pause();
#elif JUCE_ARM && defined(__aarch64__)
    asm volatile("yield");
#endif
}

/** Workers that did not end when asked: never freed, so a thread that still runs never uses freed memory. */
std::mutex detachedLock;
std::vector<juce::Thread*>& detachedWorkers()
{
    static auto* list = new std::vector<juce::Thread*>();
    return *list;
}
} // namespace

//==================================================================================================
class Workers::Worker final : public juce::Thread
{
public:
    Worker (std::shared_ptr<Shared> s, int number)
        : juce::Thread ("Loomwork worker " + juce::String (number))
        , shared (std::move (s))
    {
    }

    ~Worker() override = default;

    void run() override
    {
        const juce::ScopedNoDenormals noDenormals;
        platform::WorkgroupToken token;
        std::uint32_t seenGeneration = 0;
        bool joinedOnce = false;

        for (;;)
        {
            // The timeout lets a worker look for an exit request or for work about every 200 ms
            // even without a signal.
            wake.wait (200);

            if (threadShouldExit())
                break;

            shared->wakes.fetch_add (1, std::memory_order_relaxed);
            // Read before the workgroup is copied, while setWorkgroup writes the workgroup first
            // and the generation last. A worker that pairs an old generation with a new workgroup
            // just joins again, and cannot miss a change.
            const auto generation = shared->generation.load();

            if (! joinedOnce || generation != seenGeneration)
            {
                seenGeneration = generation;
                shared->lockSpin();
                const auto workgroup = shared->workgroup;
                shared->unlockSpin();
                workgroup.join (token);
                shared->workersInGeneration.fetch_add (1);
                joinedOnce = true;
            }

            shared->runClaims (batchOf (shared->batchWord.load (std::memory_order_acquire)), true);

            if (threadShouldExit())
                break;
        }
    }

    void signal() noexcept { wake.signal(); }

private:
    std::shared_ptr<Shared> shared;
    juce::WaitableEvent wake;
};

//==================================================================================================
void Workers::Shared::lockSpin() noexcept
{
    std::uint32_t expected = 0;

    if (spin.compare_exchange_strong (expected, 1))
        return;

    for (int i = 0; i < 20; ++i)
    {
        expected = 0;

        if (spin.compare_exchange_strong (expected, 1))
            return;
    }

    for (;;)
    {
        expected = 0;

        if (spin.compare_exchange_strong (expected, 1))
            return;

        std::this_thread::yield();
    }
}

void Workers::Shared::runClaims (std::uint32_t batch, bool onWorker) noexcept
{
    // The acquiring claim pairs with the releasing store of the batch word: the job record written before
    // that store is visible once a task of the batch has been claimed.
    auto word = batchWord.load (std::memory_order_acquire);

    for (;;)
    {
        if (batchOf (word) != batch || claimedOf (word) >= countOf (word))
            return;

        // A failed exchange reloads word, so batch and count are checked again. After a success
        // word keeps its value from before the claim, so its claimed count is this task's number.
        if (! batchWord.compare_exchange_weak (word, word + 1, std::memory_order_acq_rel, std::memory_order_acquire))
            continue;

        const auto parity = batch & 1u;
        const auto job = jobs[parity];
        job.function (job.context, (int) claimedOf (word));

        if (onWorker)
            workerTasks.fetch_add (1, std::memory_order_relaxed);

        // Counted only after the task has returned; the release pairs with the acquiring load in
        // runBatch, so the caller sees what the task wrote.
        done[parity].fetch_add (1, std::memory_order_release);
        word = batchWord.load (std::memory_order_acquire);
    }
}

//==================================================================================================
Workers::Workers()
    : shared (std::make_shared<Shared>())
{
}

Workers::~Workers()
{
    stop();
    shared->lockSpin();
    // A detached worker may still hold Shared, so the workgroup is dropped here, under the lock,
    // and not left to Shared's destruction.
    shared->workgroup = {};
    shared->unlockSpin();
}

int Workers::workerCountFor (int logicalProcessors) noexcept
{
    // Leaves two processors free where it can: 8 ask for 6 workers, within maxWorkers, while 2
    // still give 1.
    return juce::jlimit (1, maxWorkers, logicalProcessors - 2);
}

void Workers::start() { start (workerCountFor (juce::SystemStats::getNumCpus())); }

void Workers::start (int count)
{
    stop();
    count = juce::jlimit (1, maxWorkers, count);

    for (int i = 1; i <= count; ++i)
    {
        auto* worker = new Worker (shared, i);
        juce::Thread::RealtimeOptions options;
        options.priority = 9;

        if (! worker->startRealtimeThread (options))
            worker->startThread (juce::Thread::Priority::highest);

        slots[(size_t) i].store (worker);
    }

    shared->workerCount.store (count);
    setWorkgroup (shared->workgroup);
}

void Workers::setStopTimeouts (int batchWait, int threadExit) noexcept
{
    // Counted in sleeps of 1 ms. JUCE takes a negative exit time as a wait without limit, so
    // negative values become 0.
    batchWaitMs = juce::jmax (0, batchWait);
    threadExitMs = juce::jmax (0, threadExit);
}

Workers::StopReport Workers::stop()
{
    StopReport report;
    // Must come before inRender is read: runBatch raises inRender and then reads workerCount, so
    // either the loop below sees the batch or the batch sees no workers.
    shared->workerCount.exchange (0);

    bool batchEnded = true;

    for (int i = 0; shared->inRender.load() != 0; ++i)
    {
        if (i >= batchWaitMs)
        {
            batchEnded = false;
            break;
        }

        juce::Thread::sleep (1);
    }

    std::array<Worker*, maxSlots> taken {};

    for (size_t i = 0; i < slots.size(); ++i)
        taken[i] = slots[i].load();

    // All workers are asked to exit and woken before the first wait, so they wind down together.
    // The flag is set before the wake, or a worker could go back to sleep without seeing it.
    for (auto* w : taken)
        if (w != nullptr)
            w->signalThreadShouldExit();

    for (auto* w : taken)
        if (w != nullptr)
            w->signal();

    for (size_t i = 0; i < taken.size(); ++i)
    {
        auto* w = taken[i];

        if (w == nullptr)
            continue;

        // A batch that still runs may yet signal this worker, so it is kept alive; so is one that does not end.
        if (batchEnded && w->waitForThreadToExit (threadExitMs))
        {
            slots[i].store (nullptr);
            delete w;
            ++report.stopped;
            continue;
        }

        slots[i].store (nullptr);
        ++report.detached;
        const std::lock_guard<std::mutex> lock (detachedLock);
        detachedWorkers().push_back (w);
    }

    if (report.detached > 0)
        juce::Logger::writeToLog ("Loomwork: " + juce::String (report.detached)
                                  + " worker thread(s) did not stop in time and were left running");

    return report;
}

void Workers::setWorkgroup (const platform::AudioWorkgroup& workgroup)
{
    shared->lockSpin();
    shared->workgroup = workgroup;
    shared->unlockSpin();
    shared->workersInGeneration.store (0);
    shared->generation.fetch_add (1);

    for (auto& slot : slots)
        if (auto* w = slot.load())
            w->signal();
}

void Workers::runTasksOnCaller (std::uint32_t batch) noexcept { shared->runClaims (batch, false); }

// Blocks until the batch's tasks have returned, so context may live on the caller's stack. While
// workers are running, calls must not overlap or nest: a new batch word would replace one that
// still has unclaimed tasks, and its caller would wait for ever.
void Workers::runBatch (WorkerTaskFunction task, void* context, int n) noexcept
{
    if (task == nullptr || n < 1)
        return;

    n = juce::jmin (n, maxTasks);
    auto& s = *shared;
    s.inRender.fetch_add (1);
    const auto workers = s.workerCount.load();

    if (workers == 0 || n == 1)
    {
        for (int i = 0; i < n; ++i)
            task (context, i);

        s.inRender.fetch_sub (1);
        return;
    }

    const auto batch = ++batchCounter;
    const auto parity = batch & 1u;
    s.jobs[parity] = { task, context };
    s.done[parity].store (0, std::memory_order_relaxed);
    s.batchWord.store (((std::uint64_t) batch << 32) | ((std::uint64_t) n << 16), std::memory_order_release);

    // The caller takes tasks too, so 4 tasks wake at most 3 workers.
    const int toWake = juce::jmin (n - 1, workers);

    for (int i = 1; i <= toWake; ++i)
        if (auto* w = slots[(size_t) i].load (std::memory_order_acquire))
            w->signal();

    runTasksOnCaller (batch);

    for (int checks = 0; s.done[parity].load (std::memory_order_acquire) < (std::uint32_t) n; ++checks)
    {
        if (checks < 4096)
            pauseHint();
        else
            std::this_thread::yield();
    }

    s.inRender.fetch_sub (1);
}

} // namespace rack
