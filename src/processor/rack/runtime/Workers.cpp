#include "processor/rack/runtime/Workers.h"

#include "model/platform/CrashGuard.h"
#include "model/platform/HighResClock.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#if JUCE_LINUX
    #include <ctime>
    #include <linux/futex.h>
    #include <sched.h>
    #include <sys/prctl.h>
    #include <sys/syscall.h>
    #include <unistd.h>
#endif

#if JUCE_INTEL
    #include <immintrin.h>
#endif

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{
namespace
{
std::uint32_t batchOf (std::uint64_t word) noexcept { return (std::uint32_t) (word >> 32); }
std::uint32_t highHalfOf (std::uint64_t word) noexcept { return (std::uint32_t) ((word >> 16) & 0xffffu); }
std::uint32_t lowHalfOf (std::uint64_t word) noexcept { return (std::uint32_t) (word & 0xffffu); }
std::uint64_t wordOf (std::uint32_t batch, std::uint32_t high, std::uint32_t low) noexcept
{
    return ((std::uint64_t) batch << 32) | ((std::uint64_t) high << 16) | (std::uint64_t) low;
}

void pauseHint() noexcept
{
#if JUCE_INTEL
    _mm_pause();
#elif JUCE_ARM && defined(__aarch64__)
    asm volatile("yield");
#endif
}

/** How long a worker watches for the next batch before it sleeps: long enough to catch the next batch when
    batches follow closely, short enough that idle workers cost next to nothing. */
constexpr auto watchTime = std::chrono::microseconds (30);
/** A worker watches after a batch only while the last two came at most this far apart: batches further apart
    (a host's blocks) would find it asleep anyway, and the watch would be processor time for nothing. */
constexpr std::int64_t longestWatchedIntervalNanos = 200000;

/** Batches that come further apart than this are not waited for ahead of time. */
constexpr std::int64_t longestAnticipatedPeriodNanos = 50000000;
/** How long after its due time (and its spread) a worker still watches for an expected batch. */
constexpr std::int64_t anticipationGraceNanos = 4000;
/** A timed sleep shorter than this is watched through instead. */
constexpr std::int64_t shortestTimedSleepNanos = 20000;
/** The lead a worker wakes with before a batch is due: learnt from its timed wakes, within these bounds. */
constexpr std::int64_t firstLeadNanos = 20000, shortestLeadNanos = 4000, longestLeadNanos = 300000;
/** The share of a batch's work the workers may spend watching for the next one without sleeping, all together. */
constexpr double watchShareOfWork = 0.25;
/** A watch that would cost more is cut into at most this many naps, none shorter than the shortest. */
constexpr std::int64_t mostNaps = 6, shortestNapNanos = 15000;

#if JUCE_LINUX
static_assert (sizeof (std::atomic<std::uint32_t>) == sizeof (std::uint32_t));

std::uint32_t* futexWord (std::atomic<std::uint32_t>& a) noexcept { return reinterpret_cast<std::uint32_t*> (&a); }
#endif

/** Workers that did not end when asked: freed only once they have ended (the pool's destructor waits for them), so
    a thread that still runs never uses freed memory. */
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
    Worker (std::shared_ptr<Shared> s, int numberInPool)
        : juce::Thread ("Loomwork worker " + juce::String (numberInPool))
        , shared (std::move (s))
        , number (numberInPool)
        , firstBatch (batchOf (shared->batchWord.load()))
    {
    }

    ~Worker() override = default;

    void run() override
    {
        const juce::ScopedNoDenormals noDenormals;
        // The plug-ins this worker runs are called behind the crash guard: its handler's stack, made before the
        // first batch.
        crashguard::prepareThread();
#if JUCE_LINUX
        // A timed wait ahead of a batch ends when asked, not up to the default 50 us later.
        prctl (PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
        platform::WorkgroupToken token;
        // The batch before the pool could hand this worker any: one published before the thread got here is
        // still run.
        std::uint32_t seenGeneration = 0, lastBatch = firstBatch;
        bool joinedOnce = false;

        for (;;)
        {
            if (! watchForBatchAfter (lastBatch) && ! anticipateBatchAfter (lastBatch, seenGeneration))
            {
                shared->bells[(size_t) number].wait (200);
                shared->wakes.fetch_add (1, std::memory_order_relaxed);
            }

            if (threadShouldExit())
                break;

            const auto generation = shared->generation.load();

            if (! joinedOnce || generation != seenGeneration)
            {
                seenGeneration = generation;
                shared->lockSpin();
                const auto workgroup = shared->workgroup;
                shared->unlockSpin();
                workgroup.join (token);

                // Counted for this generation only: a newer workgroup set meanwhile is joined on the next turn
                auto joins = shared->workgroupJoins.load();

                while ((joins >> 32) == generation && ! shared->workgroupJoins.compare_exchange_weak (joins, joins + 1))
                {
                }
                joinedOnce = true;
            }

            const auto batch = batchOf (shared->batchWord.load (std::memory_order_acquire));

            if (batch != lastBatch)
            {
                lastBatch = batch;
                shared->wakeHelpers (batch, number);
                stepAsideFromCaller();
                shared->runClaims (batch, number);
                followCallerScheduling();
            }

            if (threadShouldExit())
                break;
        }
    }

    void signal() noexcept { shared->bells[(size_t) number].ring(); }

private:
    /** Spins for a moment until a batch other than last is published, while batches come close together; false
        when none came (or on exit), or when they come too far apart to watch for. */
    bool watchForBatchAfter (std::uint32_t last) const noexcept
    {
        const auto interval = shared->lastIntervalNanos.load (std::memory_order_relaxed);

        if (interval <= 0 || interval > longestWatchedIntervalNanos)
            return batchOf (shared->batchWord.load (std::memory_order_relaxed)) != last;

        const auto until = std::chrono::steady_clock::now() + watchTime;

        for (;;)
        {
            for (int i = 0; i < 32; ++i)
            {
                if (batchOf (shared->batchWord.load (std::memory_order_relaxed)) != last)
                    return true;

                pauseHint();
            }

            if (threadShouldExit() || std::chrono::steady_clock::now() >= until)
                return false;
        }
    }

    /** While batches come at a steady period and the last one needed this worker, sleeps until shortly before
        the next is due, then watches for it until a little after: without sleeping where the batches' work pays
        for that, otherwise between short naps. True when a batch came, or something else woke the worker early
        (the run loop looks, then comes back); false when none came in time. */
    bool anticipateBatchAfter (std::uint32_t lastBatch, std::uint32_t seenGeneration) noexcept
    {
        const auto period = shared->periodNanos.load (std::memory_order_relaxed);
        const auto dueFrom = shared->nextFromNanos.load (std::memory_order_relaxed);
        const auto dueUntil = shared->nextUntilNanos.load (std::memory_order_relaxed) + anticipationGraceNanos;
        const auto watchFrom = dueFrom - leadNanos;

        if (period <= 0 || number > shared->helpersWanted.load (std::memory_order_relaxed))
            return false;

        const auto batchCame = [&]
        { return batchOf (shared->batchWord.load (std::memory_order_relaxed)) != lastBatch; };
        auto now = platform::HighResClock::nowNanos();

        if (now >= dueUntil)
            return false;

        if (watchFrom - now >= shortestTimedSleepNanos)
        {
            // A ring that came while this worker was awake (the last batch's) would end the sleep at once. Rings
            // that stop the worker or hand it a new workgroup come after their flag, so the check after the take
            // sees them; a batch that comes before the watch rings the worker awake.
            auto& bell = shared->bells[(size_t) number];
            bell.takeStaleRing();

            if (threadShouldExit() || shared->generation.load() != seenGeneration || batchCame())
                return true;

            bell.waitNanos (watchFrom - now);
            shared->wakes.fetch_add (1, std::memory_order_relaxed);
            now = platform::HighResClock::nowNanos();

            if (batchCame() || now < watchFrom)
                return true;

            // Wakes come late by about the same each time: the lead follows a later one at once, an earlier one slowly.
            const auto late = now - watchFrom;
            leadNanos = late > leadNanos ? (leadNanos + late) / 2 : leadNanos - (leadNanos - late) / 16;
            leadNanos = juce::jlimit (shortestLeadNanos, longestLeadNanos, leadNanos);
        }

        // A wake from sleep takes longer on a busy machine than a batch's hand-off may: only a worker that is
        // awake when the batch comes takes it at once. Watching costs processor time for each microsecond of the
        // watch, so the first workers watch without sleeping only while their watches together cost at most a
        // share of the batches' work. The others look for the batch between short naps: each look costs a wake, a
        // few at most whatever the spread of the batches' times, and a batch that comes meanwhile waits one nap at
        // most for this worker. A napping worker does not sleep on its bell: the batch's ring does not enter the
        // kernel for it.
        auto& bell = shared->bells[(size_t) number];
        const bool naps = (dueUntil - dueFrom) * number > shared->watchBudgetNanos.load (std::memory_order_relaxed);
        const auto nap = juce::jmax (shortestNapNanos, (dueUntil - juce::jmax (now, watchFrom)) / mostNaps);

        for (;;)
        {
            for (int i = 0; i < 32; ++i)
            {
                if (batchCame())
                    return true;

                pauseHint();
            }

            now = platform::HighResClock::nowNanos();

            if (threadShouldExit() || shared->generation.load() != seenGeneration || now >= dueUntil)
                return now < dueUntil;

            if (naps)
            {
                bell.takeStaleRing();

                if (batchCame())
                    return true;

                bell.nap (juce::jmin (nap, dueUntil - now));
            }
        }
    }

    /** A worker the system woke on the caller's own processor would hold the caller off it until the worker
        sleeps again (it takes the caller's tasks meanwhile, one thread doing the work of two): it leaves that
        processor at once, for as long as the caller stays there, or where it may not, gives it back to the
        caller and takes tasks once it runs again. */
    void stepAsideFromCaller() noexcept
    {
#if JUCE_LINUX
        const auto callerCpu = shared->callerCpu.load (std::memory_order_relaxed);

        if (callerCpu < 0 || callerCpu >= CPU_SETSIZE)
            return;

        if (! knowsAllowedCpus)
        {
            CPU_ZERO (&allowedCpus);
            knowsAllowedCpus = sched_getaffinity (0, sizeof (allowedCpus), &allowedCpus) == 0;
        }

        // The caller has moved: the processor left is this worker's again.
        if (leftCpu >= 0 && leftCpu != callerCpu && sched_setaffinity (0, sizeof (allowedCpus), &allowedCpus) == 0)
            leftCpu = -1;

        if (sched_getcpu() != callerCpu)
            return;

        if (knowsAllowedCpus && CPU_COUNT (&allowedCpus) > 1 && CPU_ISSET (callerCpu, &allowedCpus))
        {
            auto others = allowedCpus;
            CPU_CLR (callerCpu, &others);

            if (sched_setaffinity (0, sizeof (others), &others) == 0)
            {
                leftCpu = callerCpu;
                return;
            }
        }

        sched_yield();
#endif
    }

    /** Takes the scheduling policy and priority the caller last published, when they changed. */
    void followCallerScheduling() noexcept
    {
#if JUCE_LINUX
        const auto policy = shared->callerPolicy.load (std::memory_order_relaxed);
        const auto callerPriority = shared->callerPriority.load (std::memory_order_relaxed);

        if (policy < 0 || (policy == appliedPolicy && callerPriority == appliedPriority))
            return;

        appliedPolicy = policy;
        appliedPriority = callerPriority;
        sched_param param {};
        param.sched_priority = callerPriority;
        sched_setscheduler (0, policy, &param); // this thread only; one it may not take leaves it as it was
#endif
    }

    std::shared_ptr<Shared> shared;
    const int number;
    const std::uint32_t firstBatch;
    std::int64_t leadNanos = firstLeadNanos;
    int appliedPolicy = -1, appliedPriority = 0;
#if JUCE_LINUX
    cpu_set_t allowedCpus {}; ///< the processors the worker may use, as it started
    bool knowsAllowedCpus = false;
    int leftCpu = -1; ///< the caller's processor this worker keeps off (-1: none)
#endif
};

//==================================================================================================
void Workers::Doorbell::waitNanos (std::int64_t nanos) noexcept
{
    if (rung.exchange (0, std::memory_order_acquire) != 0)
        return;

    // Either the ringer sees this flag, or this side sees its ring: both are sequentially consistent.
    sleeping.store (1);

    if (rung.load() == 0)
    {
#if JUCE_LINUX
        timespec timeout { (time_t) (nanos / 1000000000), (long) (nanos % 1000000000) };
        syscall (SYS_futex, futexWord (rung), FUTEX_WAIT_PRIVATE, 0u, &timeout, nullptr, 0);
#else
        event.wait ((int) juce::jmax ((std::int64_t) 1, (nanos + 999999) / 1000000));
#endif
    }

    sleeping.store (0, std::memory_order_relaxed);
    rung.exchange (0, std::memory_order_acquire);
}

void Workers::Doorbell::nap (std::int64_t nanos) noexcept
{
#if JUCE_LINUX
    // Waits on the ring word without saying so: a ring ends the nap only when it came before it began.
    timespec timeout { (time_t) (nanos / 1000000000), (long) (nanos % 1000000000) };
    syscall (SYS_futex, futexWord (rung), FUTEX_WAIT_PRIVATE, 0u, &timeout, nullptr, 0);
#else
    std::this_thread::sleep_for (std::chrono::nanoseconds (nanos));
#endif
}

bool Workers::Doorbell::ring() noexcept
{
    if (rung.exchange (1) != 0 || sleeping.load() == 0)
        return false;

#if JUCE_LINUX
    syscall (SYS_futex, futexWord (rung), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
#else
    event.signal();
#endif
    return true;
}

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

int Workers::Shared::runClaims (std::uint32_t batch, int home) noexcept
{
    // The acquiring load pairs with the releasing store of the batch word: the ranges and the job record written
    // before that store are visible once this batch's word has been seen.
    const auto published = batchWord.load (std::memory_order_acquire);

    if (batchOf (published) != batch)
        return 0;

    const auto parts = (int) lowHalfOf (published);
    const auto parity = batch & 1u;
    const auto function = jobs[parity].function.load (std::memory_order_relaxed);
    auto* const context = jobs[parity].context.load (std::memory_order_relaxed);
    const bool onWorker = home > 0;
    int ran = 0;

    // A thread's own range from its start; another's from its end, so that its owner keeps the tasks it ran in
    // the batches before for as long as it keeps up. A worker the batch was not cut for (one that was awake anyway)
    // has no range of its own and takes from the others' ends only.
    for (int r = 0; r < parts; ++r)
    {
        auto& range = ranges[(size_t) ((home + r) % parts)].word;
        const bool own = r == 0 && home < parts;
        auto word = range.load (std::memory_order_acquire);

        for (;;)
        {
            if (batchOf (word) != batch || lowHalfOf (word) >= highHalfOf (word))
                break;

            const auto claimed = own ? word + 1 : word - ((std::uint64_t) 1 << 16);

            if (! range.compare_exchange_weak (word, claimed, std::memory_order_acq_rel, std::memory_order_acquire))
                continue;

            const auto index = own ? (int) lowHalfOf (word) : (int) highHalfOf (word) - 1;

            if (onWorker && ran == 0 && firstClaimNanos.load (std::memory_order_relaxed) == 0)
            {
                std::int64_t none = 0;
                firstClaimNanos.compare_exchange_strong (none, platform::HighResClock::nowNanos(),
                                                         std::memory_order_relaxed);
            }

            function (context, index);
            ++ran;
            word = range.load (std::memory_order_acquire);
        }
    }

    // The tasks this thread ran are counted once, when it has none left to take: a count raised after each task
    // would pull its line from thread to thread (and from the caller, which watches it) for every task.
    if (ran > 0)
        done[parity].fetch_add ((std::uint32_t) ran, std::memory_order_release);

    if (onWorker && ran > 0)
        workerTasks.fetch_add ((std::uint64_t) ran, std::memory_order_relaxed);

    return ran;
}

void Workers::Shared::wakeHelpers (std::uint32_t batch, int self) noexcept
{
    if (wokenBatch.exchange (batch) == batch)
        return;

    const auto wanted = helpersWanted.load (std::memory_order_relaxed);

    for (int i = 1; i <= wanted; ++i)
        if (i != self && bells[(size_t) i].ring())
            sleepingRings.fetch_add (1, std::memory_order_relaxed);
}

//==================================================================================================
Workers::Workers()
    : shared (std::make_shared<Shared>())
{
}

Workers::~Workers()
{
    // The last stop does not give up: a batch still running uses this pool, and a worker left running would go on
    // in code that may be unloaded with the pool (a host that unloads the plug-in). Each worker is waited for, also
    // those an earlier stop left running, however long a plug-in keeps one.
    while (shared->inRender.load() != 0)
        juce::Thread::sleep (1);

    stop();
    joinDetachedWorkers();
    shared->lockSpin();
    shared->workgroup = {};
    shared->unlockSpin();
}

void Workers::joinDetachedWorkers()
{
    for (auto* w : detachedHere)
    {
        w->waitForThreadToExit (-1);

        {
            const std::lock_guard<std::mutex> lock (detachedLock);
            auto& list = detachedWorkers();
            list.erase (std::remove (list.begin(), list.end(), w), list.end());
        }

        delete w;
    }

    detachedHere.clear();
}

int Workers::workerCountFor (int logicalProcessors) noexcept
{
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
    batchWaitMs = juce::jmax (0, batchWait);
    threadExitMs = juce::jmax (0, threadExit);
}

Workers::StopReport Workers::stop()
{
    StopReport report;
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
        detachedHere.push_back (w);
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
    // The count of the next generation starts before the workers can see that generation
    const auto next = shared->generation.load() + 1;
    shared->workgroupJoins.store ((std::uint64_t) next << 32);
    shared->generation.store (next);

    for (auto& slot : slots)
        if (auto* w = slot.load())
            w->signal();
}

void Workers::publishCallerScheduling() noexcept
{
#if JUCE_LINUX
    sched_param param {};
    const auto policy = sched_getscheduler (0);

    if (policy < 0 || sched_getparam (0, &param) != 0)
        return;

    shared->callerPolicy.store (policy & ~SCHED_RESET_ON_FORK, std::memory_order_relaxed);
    shared->callerPriority.store (param.sched_priority, std::memory_order_relaxed);
#endif
}

void Workers::ErrorBand::add (double error) noexcept
{
    if (count == 0)
    {
        low = high = error;
    }
    else
    {
        // Each bound steps towards its share of the errors (one in outsideShare below the low one, as many above
        // the high one) by a step that grows with the band: it follows a host that got steadier or less steady
        // within some tens of batches, and one late or early batch moves it by a step only.
        const auto step = std::max (minimumStepNanos, (high - low) / 8.0);
        low += error < low ? -(1.0 - outsideShare) * step : outsideShare * step;
        high += error > high ? (1.0 - outsideShare) * step : -outsideShare * step;
        low = std::min (low, high);
    }

    count = std::min (count + 1, 1000);
}

void Workers::learnPeriod (std::int64_t publishedNanos) noexcept
{
    // The host's blocks come at a steady period; an interval far from it (a block that stayed on the audio thread,
    // a pause) is passed over, and the period starts again from an interval that stays far from it four times.
    if (lastPublishedNanos > 0)
    {
        const auto interval = (double) (publishedNanos - lastPublishedNanos);
        shared->lastIntervalNanos.store (publishedNanos - lastPublishedNanos, std::memory_order_relaxed);

        if (periodMean <= 0.0 || (interval > 0.5 * periodMean && interval < 1.5 * periodMean))
        {
            periodMean = periodMean <= 0.0 ? interval : periodMean + (interval - periodMean) / 8.0;
            periodMisfits = 0;
        }
        else if (++periodMisfits >= 4)
        {
            periodMean = interval;
            periodMisfits = 0;
            singleBand = {};
            pairedBand = {};
        }
    }

    // Two guesses of the next batch's time: a period after this one, and two periods after the one before. Blocks
    // may come in pairs (a host that renders two blocks for each of its device's, or one whose other work falls
    // between every second block): their intervals alternate, and the interval one block back says little of the
    // next. Where most of each guess's errors lay lately bounds when the next batch comes; the narrower of the two
    // is the one the workers watch. A batch after a pause says nothing of either.
    const auto at = (double) publishedNanos;
    const auto near = [this, at] (double guess) { return guess > 0.0 && std::abs (at - guess) < 0.5 * periodMean; };

    if (near (singleGuessNanos))
        singleBand.add (at - singleGuessNanos);

    if (near (pairedGuessNanos))
        pairedBand.add (at - pairedGuessNanos);

    const bool steady = periodMean > 0.0 && periodMisfits == 0;
    pairedGuessNanos = steady && lastPublishedNanos > 0 ? (double) lastPublishedNanos + 2.0 * periodMean : 0.0;
    singleGuessNanos = steady ? at + periodMean : 0.0;

    // Until a guess has been checked a few times, the next batch is taken to come a period after this one.
    double from = at + periodMean, until = from;
    const bool singleKnown = singleBand.count >= 8 && singleGuessNanos > 0.0;
    const bool pairedKnown = pairedBand.count >= 8 && pairedGuessNanos > 0.0;

    if (pairedKnown && (! singleKnown || pairedBand.width() < singleBand.width()))
    {
        from = pairedGuessNanos + pairedBand.low;
        until = pairedGuessNanos + pairedBand.high;
    }
    else if (singleKnown)
    {
        from = singleGuessNanos + singleBand.low;
        until = singleGuessNanos + singleBand.high;
    }

    lastPublishedNanos = publishedNanos;
    auto& s = *shared;
    s.nextFromNanos.store ((std::int64_t) from, std::memory_order_relaxed);
    s.nextUntilNanos.store ((std::int64_t) until, std::memory_order_relaxed);
    s.periodNanos.store (
        periodMean > 0.0 && periodMean <= (double) longestAnticipatedPeriodNanos ? (std::int64_t) periodMean : 0,
        std::memory_order_relaxed);
}

void Workers::cutTaskRanges (int n, int parts, const float* costs, int* ends) noexcept
{
    // Cut where the running cost passes each part's share (or at equal counts); a range may be empty.
    double total = 0.0;

    if (costs != nullptr)
        for (int i = 0; i < n; ++i)
            total += (double) juce::jmax (0.0f, costs[i]);

    const bool byCost = costs != nullptr && total > 0.0;
    int task = 0;
    double running = 0.0;

    for (int part = 0; part < parts - 1; ++part)
    {
        if (byCost)
        {
            const auto share = total * (double) (part + 1) / (double) parts;

            // A task goes to the range where more than half of it lies.
            while (task < n && running + 0.5 * (double) juce::jmax (0.0f, costs[task]) <= share)
                running += (double) juce::jmax (0.0f, costs[task++]);

            ends[part] = task;
        }
        else
        {
            ends[part] = (int) ((std::int64_t) n * (part + 1) / parts);
        }
    }

    if (parts > 0)
        ends[parts - 1] = n;
}

void Workers::runTasksOnCaller (std::uint32_t batch) noexcept { lastTasksOnCaller = shared->runClaims (batch, 0); }

void Workers::runBatch (WorkerTaskFunction task, void* context, int n, const float* costs, int helperLimit) noexcept
{
    if (task == nullptr || n < 1)
        return;

    n = juce::jmin (n, maxTasks);
    auto& s = *shared;
    s.inRender.fetch_add (1);
    const auto workers = s.workerCount.load();

    if (workers == 0 || n == 1 || helperLimit <= 0)
    {
        for (int i = 0; i < n; ++i)
            task (context, i);

        s.inRender.fetch_sub (1);
        return;
    }

    const auto batch = ++batchCounter;

    if ((batch & 63u) == 1u)
        publishCallerScheduling();

    const auto parity = batch & 1u;
    s.jobs[parity].function.store (task, std::memory_order_relaxed);
    s.jobs[parity].context.store (context, std::memory_order_relaxed);
    s.done[parity].store (0, std::memory_order_relaxed);

    const auto helpers = juce::jmin (n - 1, workers, helperLimit);
    s.helpersWanted.store (helpers, std::memory_order_relaxed);
    std::array<int, maxWorkers + 1> ends {};
    cutTaskRanges (n, helpers + 1, costs, ends.data());

    for (int part = 0, start = 0; part <= helpers; start = ends[(size_t) part++])
        s.ranges[(size_t) part].word.store (wordOf (batch, (std::uint32_t) ends[(size_t) part], (std::uint32_t) start),
                                            std::memory_order_relaxed);

    s.firstClaimNanos.store (0, std::memory_order_relaxed);
#if JUCE_LINUX
    s.callerCpu.store (sched_getcpu(), std::memory_order_relaxed);
#endif
    const auto publishedNanos = platform::HighResClock::nowNanos();
    learnPeriod (publishedNanos);
    s.batchWord.store (wordOf (batch, (std::uint32_t) n, (std::uint32_t) (helpers + 1)), std::memory_order_release);

    // One bell only: the first worker that sees the batch wakes the other helpers it needs, so that the audio
    // thread enters the kernel once at most.
    if (s.bells[1].ring())
        s.sleepingRings.fetch_add (1, std::memory_order_relaxed);

    runTasksOnCaller (batch);

    const auto callerOutNanos = platform::HighResClock::nowNanos();
    // The batch's work is about the caller's share of it times the threads it was cut for; the watches for the
    // next batch may cost the workers a share of that.
    const auto work = (double) (callerOutNanos - publishedNanos) * (double) (helpers + 1);
    workEstimateNanos = workEstimateNanos <= 0.0 ? work : workEstimateNanos + (work - workEstimateNanos) / 8.0;
    s.watchBudgetNanos.store ((std::int64_t) (watchShareOfWork * workEstimateNanos), std::memory_order_relaxed);

    for (int checks = 0; s.done[parity].load (std::memory_order_acquire) < (std::uint32_t) n; ++checks)
    {
        if (checks < 4096)
            pauseHint();
        else
            std::this_thread::yield();
    }

    const auto claimed = s.firstClaimNanos.load (std::memory_order_relaxed);
    const auto endNanos = platform::HighResClock::nowNanos();
    lastHandOffNanos = (claimed != 0 ? claimed : endNanos) - publishedNanos;
    lastCallerWaitNanos = endNanos - callerOutNanos;
    lastBatchNanos = endNanos - publishedNanos;
    s.inRender.fetch_sub (1);
}

} // namespace rack

} // namespace velmora::processor
