#include "engine/analysis/onnxlite/OnnxPool.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <limits>

#if defined(__x86_64__) || defined(__i386__)
    #include <immintrin.h>
#endif

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace onnxlite
{
namespace
{
// The ticket: the job's number in the top 24 bits, its part count in the next 20 and the next part in the low 20.
constexpr std::uint64_t partBits = 20, partMask = (std::uint64_t { 1 } << partBits) - 1;
constexpr std::uint32_t jobMask = (std::uint32_t { 1 } << 24) - 1;
constexpr std::int64_t partsPerThread = 6;

// How long a helper keeps looking for the next job before it sleeps: the serial operators between two parallel
// ones take a few tens of microseconds. While it looks it gives its processor up now and then, as on a busy machine
// the thread that gives the jobs may be waiting for one.
constexpr auto spinTime = std::chrono::microseconds (300);

// A wait this much longer than two parts' time for the helpers' parts means a helper was put aside for another
// process's thread.
constexpr auto stallTime = std::chrono::microseconds (500);
constexpr int stallsBeforeAlone = 1;

std::uint64_t makeTicket (std::uint32_t job, std::uint64_t parts, std::uint64_t next) noexcept
{
    return ((std::uint64_t) (job & jobMask) << (2 * partBits)) | (parts << partBits) | next;
}

void pause() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

std::atomic<bool> machineLoadFollowed { true };

// When a run last went on alone (steady clock ticks; 0: never). The load average follows a busier machine only
// slowly: for a second after, the runs that follow start no helpers.
std::atomic<std::int64_t> lastAloneTicks { 0 };
constexpr auto aloneFor = std::chrono::seconds (1);

bool wentAloneLately() noexcept
{
    const auto last = lastAloneTicks.load();
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return last != 0 && now - last < std::chrono::duration_cast<std::chrono::steady_clock::duration> (aloneFor).count();
}

/** The processors the machine's other threads leave idle, by its load over the last minute. */
int idleProcessors()
{
#if defined(__unix__) || defined(__APPLE__)
    double load = 0.0;

    if (getloadavg (&load, 1) == 1 && load >= 0.0)
        return std::max (0, (int) std::thread::hardware_concurrency() - (int) std::ceil (load));
#endif
    return std::numeric_limits<int>::max();
}
} // namespace

void followMachineLoad (bool followed) noexcept { machineLoadFollowed.store (followed); }

RunPool::RunPool (int threads)
{
    // On a machine busier than its processors, a helper put aside for another process's thread keeps every job
    // waiting for its part: the run starts only the helpers idle processors can take, and none shortly after a run
    // went on alone.
    const auto wanted = threads - 1;
    const auto helperCount = ! machineLoadFollowed.load() ? wanted
                             : wentAloneLately()          ? 0
                                                          : std::min (wanted, idleProcessors());

    for (int t = 0; t < helperCount; ++t)
    {
        try
        {
            helpers.emplace_back ([this] { helperLoop(); });
        }
        catch (const std::exception&)
        {
            break;
        }
    }
}

RunPool::~RunPool()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        ending = true;
    }

    wake.notify_all();

    for (auto& helper : helpers)
        helper.join();
}

std::int64_t RunPool::partsFor (std::int64_t items, std::int64_t grain) const noexcept
{
    if (helpers.empty() || alone)
        return 1;

    const auto byGrain = items / std::max<std::int64_t> (1, grain);
    return std::clamp<std::int64_t> (byGrain, 1, std::min<std::int64_t> (items, threads() * partsPerThread));
}

void RunPool::dispatch (std::int64_t items, std::int64_t parts, Part part, const void* context)
{
    jobNumber = (jobNumber + 1) & jobMask;
    jobPart = part;
    jobContext = context;
    jobItems = items;
    jobParts = parts;
    partsDone.store (0);
    ticket.store (makeTicket (jobNumber, (std::uint64_t) parts, 0));

    {
        const std::lock_guard<std::mutex> guard (lock);
        published.store (jobNumber);
    }

    wake.notify_all();
    const auto start = std::chrono::steady_clock::now();
    const auto taken = takeParts (jobNumber);

    // The parts the helpers took are running: wait for them, soon giving the processor up in case a helper was
    // put aside. A helper's last part should end within about a part's time of the calling thread's last; a wait
    // much longer means the machine is too busy for the helpers, and after a few the run goes on alone, as one
    // thread would.
    std::chrono::steady_clock::time_point waitStart;

    for (int spins = 0; partsDone.load() < parts; ++spins)
    {
        if (spins < 256)
            pause();
        else
        {
            if (spins == 256)
                waitStart = std::chrono::steady_clock::now();

            std::this_thread::yield();
        }
    }

    if (waitStart == std::chrono::steady_clock::time_point())
        return;

    const auto partTime = (waitStart - start) / std::max (1, taken);

    if (std::chrono::steady_clock::now() - waitStart > 2 * partTime + stallTime && ++stalls >= stallsBeforeAlone)
    {
        alone = true;

        if (machineLoadFollowed.load())
            lastAloneTicks.store (std::chrono::steady_clock::now().time_since_epoch().count());
    }
}

std::int64_t RunPool::partStart (std::int64_t part) const noexcept
{
    if (part >= jobParts)
        return jobItems;

    // Parts shrink towards the job's end: the first about twice the even share, the last a small fraction of it,
    // so that a part taken last keeps the others waiting only briefly.
    const double rest = 1.0 - (double) part / (double) jobParts;
    return std::min (jobItems, (std::int64_t) ((double) jobItems * (1.0 - rest * rest)));
}

int RunPool::takeParts (std::uint64_t job)
{
    for (int taken = 0;; ++taken)
    {
        auto current = ticket.load();
        const auto next = current & partMask;
        const auto parts = (current >> partBits) & partMask;

        if ((current >> (2 * partBits)) != (job & jobMask) || next >= parts)
            return taken;

        if (! ticket.compare_exchange_weak (current, current + 1))
        {
            --taken;
            continue;
        }

        // Taking a part of this job keeps the job's fields as they are until the part is counted done.
        const auto first = partStart ((std::int64_t) next), end = partStart ((std::int64_t) next + 1);

        if (first < end)
            jobPart (jobContext, first, end);

        partsDone.fetch_add (1);
    }
}

void RunPool::helperLoop()
{
    std::uint32_t seen = 0;

    for (;;)
    {
        auto job = published.load();
        const auto spinUntil = std::chrono::steady_clock::now() + spinTime;

        for (int spins = 0; job == seen; ++spins)
        {
            if ((spins & 63) != 63)
                pause();
            else if (std::chrono::steady_clock::now() < spinUntil)
                std::this_thread::yield();
            else
            {
                std::unique_lock<std::mutex> guard (lock);
                wake.wait (guard, [this, seen] { return ending || published.load() != seen; });

                if (ending)
                    return;
            }

            job = published.load();
        }

        seen = job;
        takeParts (job);
    }
}
} // namespace onnxlite

} // namespace velmora::engine
