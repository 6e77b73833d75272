#pragma once

#include "model/platform/AudioWorkgroup.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

/** Renders one task of a batch: the batch's context and the task index. */
using WorkerTaskFunction = void (*) (void* context, int taskIndex);

/** The pool of threads that render rack copies in parallel with the host's audio thread.

    A batch lives inside one audio block: the audio thread publishes it, rings the first worker's bell, takes
    tasks itself, and returns only when every task is done; the first worker to see the batch wakes the others it
    needs. A worker the system wakes on the audio thread's own processor moves off it (or, where it may not, gives
    it back at once). A worker never spins for long on the chance of a batch: it watches for the next one for a
    few tens of microseconds after a batch only while batches come that close together, and otherwise sleeps on
    its bell, waking at least every 200 ms. While batches come at a steady period (the host's blocks, one by one
    or in pairs), the workers the last batch needed sleep only until shortly before the next one is due, and from
    then watch for it until a little after its latest time: the first of them without sleeping, as far as their
    watches together cost at most a quarter of the batches' work, the others between short naps (a few looks,
    whatever the spread of the batches' times), so that a batch seldom rings a sleeping worker. When the next
    batch is due is learnt from how far off the guesses of it have been lately, and the lead each worker keeps
    from how late its timed wakes come. A worker that is late costs the batch little: the caller and the others
    take the tasks it has not begun. Workers take the scheduling of the thread that hands them batches (its
    policy and priority, looked up now and then), so that a worker watching for a batch never keeps that thread
    off a processor. The pool measures each batch's hand-off: the time from publishing it to a worker's first
    claim.
    The pool also carries the host's audio workgroup, which every worker joins.
*/
class Workers
{
public:
    static constexpr int maxSlots = 15;
    static constexpr int maxWorkers = 7;
    static constexpr int maxTasks = 112;

    Workers();
    /** Waits for a batch that runs, then for every worker to end (also those a stop left running): none goes on
        after the pool. */
    ~Workers();

    /** How many workers a machine with this many logical processors gets: two fewer, 1 to 7. */
    static int workerCountFor (int logicalProcessors) noexcept;

    /** Stops any workers, then starts workerCountFor (the machine's processors) of them. Message thread. */
    void start();

    /** Stops any workers, then starts count of them (clamped to 1..7). Message thread. */
    void start (int count);

    /** What a stop did: workers that ended, and workers that did not end in time and were left running. */
    struct StopReport
    {
        int stopped = 0;
        int detached = 0;
    };

    /** Stops the workers. A batch that runs is waited for; a worker that does not end within its time-out is
        never killed: it is detached (left running on its own, freed once the pool's destructor has waited for it to
        end) and counted in the report. Message thread. */
    StopReport stop();

    /** Hands the pool a new workgroup; every worker joins it within 200 ms. Message thread. */
    void setWorkgroup (const platform::AudioWorkgroup& workgroup);

    /** Runs n tasks (1..maxTasks) of task on context as one batch and returns when all are done. Tasks run on
        the calling (audio) thread alone when no worker takes part or n is 1. No allocation, no lock.

        Each thread that takes part (the caller and the workers the batch wakes) has a range of the tasks of its
        own, which it runs from its start; a thread whose range is done takes the others' tasks that are not yet
        begun, from their ends.
        Batches of the same tasks thus run each task on the same thread from batch to batch while no thread is
        late, which keeps each task's memory in that processor's caches. With costs (one estimate per task, in any
        unit), the ranges are cut so that each holds about the same cost; without, the same number of tasks.
        At most helperLimit workers (0 or more) take part: a batch too small to pay for waking them all wakes
        fewer. */
    void runBatch (WorkerTaskFunction task, void* context, int n, const float* costs = nullptr,
                   int helperLimit = maxWorkers) noexcept;

    /** How a batch of n tasks is cut into parts ranges, one for each thread that takes part (the caller's first):
        ends[i] is where range i ends (range i starts where range i - 1 ends, range 0 at 0; the last ends at n).
        With costs, each range holds about the same cost (a task goes where more than half of it lies); without,
        about the same number of tasks. */
    static void cutTaskRanges (int n, int parts, const float* costs, int* ends) noexcept;

    /** Claims and runs tasks of the batch with this number until none is left, its own range first. */
    void runTasksOnCaller (std::uint32_t batch) noexcept;

    /** The last batch on the workers: how long the caller waited for the workers' last tasks once it had no task
        left to take (ns), and how many tasks it ran itself. */
    std::int64_t getLastCallerWaitNanos() const noexcept { return lastCallerWaitNanos; }
    /** The last batch on the workers: from its publishing to its last task's end (ns). */
    std::int64_t getLastBatchNanos() const noexcept { return lastBatchNanos; }
    int getLastTasksOnCaller() const noexcept { return lastTasksOnCaller; }

    /** The last batch's hand-off in nanoseconds: from its publishing to a worker's first claim; the batch's
        whole time when no worker took part; 0 before any batch ran on the workers. */
    std::int64_t getLastHandOffNanos() const noexcept { return lastHandOffNanos; }

    /** How many workers may take part in a batch; 0 while none run. */
    int getWorkerCount() const noexcept { return shared->workerCount.load(); }

    /** How many workers have joined the current workgroup (they report after their next wake). */
    int getWorkersInWorkgroup() const noexcept { return (int) (shared->workgroupJoins.load() & 0xffffffffu); }

    /** How many times the workers have woken from their sleep in total (batches and time-outs). */
    std::uint64_t getWakeCount() const noexcept { return shared->wakes.load (std::memory_order_relaxed); }

    /** How many bells rang while their worker slept (each one a wake the batch waited for). */
    std::uint64_t getSleepingRings() const noexcept { return shared->sleepingRings.load (std::memory_order_relaxed); }

    /** The period the batches have come at lately (ns), which the workers expect the next one after; 0 when they
        come at no steady period under 50 ms. */
    std::int64_t getExpectedPeriodNanos() const noexcept
    {
        return shared->periodNanos.load (std::memory_order_relaxed);
    }

    /** How many tasks the workers (not the caller) have run in total. */
    std::uint64_t getTasksRunByWorkers() const noexcept { return shared->workerTasks.load (std::memory_order_relaxed); }

    /** How long stop waits for a running batch, and for each worker to end (ms). Tests shorten them. */
    void setStopTimeouts (int batchWaitMs, int threadExitMs) noexcept;

    /** The workgroup's generation: raised by one each time the workgroup is replaced. */
    std::uint32_t getGeneration() const noexcept { return shared->generation.load(); }

private:
    class Worker;

    /** Where a worker sleeps between batches. Ringing costs one atomic exchange unless the worker sleeps, and
        never takes a lock; a ring is never lost, though one that comes while the worker is awake may wake it once
        for nothing. */
    class alignas (64) Doorbell
    {
    public:
        /** Sleeps until rung, or for at most ms; takes the ring. */
        void wait (int ms) noexcept { waitNanos ((std::int64_t) ms * 1000000); }
        /** Sleeps until rung, or for at most nanos; takes the ring. */
        void waitNanos (std::int64_t nanos) noexcept;
        /** Sleeps for at most nanos without telling ringers: a ring does not wake the nap (and costs its ringer no
            call into the kernel). */
        void nap (std::int64_t nanos) noexcept;
        /** Rings the bell; true when its worker slept (the ring woke it). */
        bool ring() noexcept;
        /** Takes a ring that came while the worker was awake, so that the next wait sleeps. */
        void takeStaleRing() noexcept { rung.exchange (0, std::memory_order_acquire); }

    private:
        std::atomic<std::uint32_t> rung { 0 };
        std::atomic<std::uint32_t> sleeping { 0 };
#if ! JUCE_LINUX
        juce::WaitableEvent event;
#endif
    };

    /** What the workers share with the pool; a detached worker keeps it alive after the pool is gone. The words
        each side writes often sit on cache lines of their own: the batch word every claim changes, the done counts
        each thread raises once it has run its tasks, and the batch record the caller writes once a batch. */
    struct Shared
    {
        /** Written for a batch before its word is published, read once the word is seen. A worker that comes late
            may read the record of a later batch of the same parity; it then finds no task of its own batch to
            claim, so it never calls it. The fields are atomic so that such a read is still well defined. */
        struct Job
        {
            std::atomic<WorkerTaskFunction> function { nullptr };
            std::atomic<void*> context { nullptr };
        };

        /** One thread's range of a batch's tasks: the batch (high 32 bits), the range's end (bits 16 to 31) and
            its next task (low 16 bits). Each on a cache line of its own: its thread claims from it alone until
            the range is done. */
        struct alignas (64) Range
        {
            std::atomic<std::uint64_t> word { 0 };
        };

        /** The batch (high 32 bits), its task count (bits 16 to 31) and how many ranges it is cut into. */
        alignas (64) std::atomic<std::uint64_t> batchWord { 0 };
        std::array<Range, maxWorkers + 1> ranges {};
        alignas (64) std::array<std::atomic<std::uint32_t>, 2> done {};

        // Written by the caller once a batch, read by every worker that takes part.
        alignas (64) std::array<Job, 2> jobs {};
        std::atomic<int> workerCount { 0 };
        std::atomic<int> inRender { 0 };
        std::atomic<int> helpersWanted { 0 }; ///< how many workers the current batch wakes
        std::atomic<std::uint32_t> wokenBatch { 0 }; ///< the last batch whose helpers were woken
        alignas (64) std::atomic<std::int64_t> firstClaimNanos { 0 }; ///< a worker's first claim of the batch

        // When the batches come (the caller writes them once a batch, before the batch word).
        alignas (64) std::atomic<std::int64_t> periodNanos { 0 }; ///< 0: no steady period
        std::atomic<std::int64_t> nextFromNanos { 0 }, nextUntilNanos { 0 }; ///< when the next batch is due
        std::atomic<std::int64_t> lastIntervalNanos { 0 }; ///< from the batch before to the last one
        std::atomic<std::int64_t> watchBudgetNanos { 0 }; ///< how long the workers may watch without sleeping, together
        std::atomic<int> callerPolicy { -1 }, callerPriority { 0 }; ///< the caller's scheduling (-1: not known)
        std::atomic<int> callerCpu { -1 }; ///< the processor the caller published the last batch on (-1: not known)

        alignas (64) std::atomic<std::uint64_t> wakes { 0 };
        std::atomic<std::uint64_t> workerTasks { 0 };
        std::atomic<std::uint64_t> sleepingRings { 0 };

        std::array<Doorbell, maxSlots> bells {};

        std::atomic<std::uint32_t> spin { 0 };
        platform::AudioWorkgroup workgroup;
        std::atomic<std::uint32_t> generation { 0 };
        /** The generation whose workgroup the workers join (high 32 bits) and how many joined it (low 32 bits), in
            one word: a worker that joined the previous workgroup while a new one was set is not counted for it. */
        std::atomic<std::uint64_t> workgroupJoins { 0 };

        void lockSpin() noexcept;
        void unlockSpin() noexcept { spin.exchange (0); }
        /** Runs tasks of batch from range home (0: the caller's, n: worker n's) first, then from the other
            ranges' ends; returns how many it ran. */
        int runClaims (std::uint32_t batch, int home) noexcept;

        /** The first worker to see a batch wakes the others it needs (worker self is awake already), so that the
            caller rings one bell only. */
        void wakeHelpers (std::uint32_t batch, int self) noexcept;
    };

    std::shared_ptr<Shared> shared;
    std::array<std::atomic<Worker*>, maxSlots> slots {};
    std::vector<Worker*> detachedHere; ///< the workers this pool's stops left running (message thread)
    std::uint32_t batchCounter = 0;
    std::int64_t lastHandOffNanos = 0, lastCallerWaitNanos = 0, lastBatchNanos = 0;
    int lastTasksOnCaller = 0;

    // The batches' period as the caller learns it.
    std::int64_t lastPublishedNanos = 0;
    double periodMean = 0.0;
    int periodMisfits = 0;

    /** Where most of a guess's errors lay lately: the low bound has one in 32 of them below it, the high bound
        as many above (ns). */
    struct ErrorBand
    {
        static constexpr double minimumStepNanos = 1000.0, outsideShare = 1.0 / 32.0;
        double low = 0.0, high = 0.0;
        int count = 0;

        void add (double error) noexcept;
        double width() const noexcept { return high - low; }
    };

    // The guesses of the next batch's time (a period after the last batch, two after the one before it) and how
    // far off each has been.
    double singleGuessNanos = 0.0, pairedGuessNanos = 0.0;
    ErrorBand singleBand, pairedBand;
    /** The batches' work lately (ns, all threads together). */
    double workEstimateNanos = 0.0;

    /** Now and then, hands the workers the calling thread's scheduling policy and priority. */
    void publishCallerScheduling() noexcept;

    /** Learns the batches' period from the time of this batch's publishing and hands it to the workers. */
    void learnPeriod (std::int64_t publishedNanos) noexcept;
    /** Waits for each worker a stop left running to end, and frees it. */
    void joinDetachedWorkers();
    int batchWaitMs = 2000;
    int threadExitMs = 500;

    JUCE_DECLARE_NON_COPYABLE (Workers)
};

} // namespace rack

} // namespace velmora::processor
