#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace onnxlite
{
/** The threads one run of a graph splits its operators' work across. The helpers start once when the run begins,
    take the parts of every operator's work that the pool is given, and end with the pool. Between jobs a helper
    spins briefly, then sleeps until the next job. When the calling thread has waited long for the helpers' parts
    (the machine is busy and puts them aside), the pool's later jobs run on the calling thread alone, and pools
    made in the next second start no helpers. Only
    the thread that made the pool may give it jobs.
*/
class RunPool
{
public:
    /** threads counts the calling thread: threads - 1 helpers are started, fewer when one cannot be or when the
        machine's load leaves fewer processors idle (unless followMachineLoad turned that off).
    */
    explicit RunPool (int threads);
    ~RunPool();

    RunPool (const RunPool&) = delete;
    RunPool& operator= (const RunPool&) = delete;

    /** The calling thread and the helpers that started. */
    int threads() const noexcept { return (int) helpers.size() + 1; }

    /** Runs run (first, end) over [0, items) in contiguous parts, on the calling thread and the helpers, and
        returns when every part has run. Each item is in exactly one part; the parts average grain items or more
        and shrink towards the end.
    */
    template <typename Run>
    void forEach (std::int64_t items, std::int64_t grain, const Run& run)
    {
        if (items <= 0)
            return;

        const auto parts = partsFor (items, grain);

        if (parts <= 1)
        {
            run (0, items);
            return;
        }

        dispatch (items, parts, &runPart<Run>, &run);
    }

private:
    using Part = void (*) (const void* context, std::int64_t first, std::int64_t end);

    template <typename Run>
    static void runPart (const void* context, std::int64_t first, std::int64_t end)
    {
        (*static_cast<const Run*> (context)) (first, end);
    }

    std::int64_t partsFor (std::int64_t items, std::int64_t grain) const noexcept;
    void dispatch (std::int64_t items, std::int64_t parts, Part part, const void* context);
    std::int64_t partStart (std::int64_t part) const noexcept;
    int takeParts (std::uint64_t job); // the parts taken
    void helperLoop();

    std::vector<std::thread> helpers;
    std::mutex lock;
    std::condition_variable wake;
    bool ending = false; // guarded by lock

    // The job: its number, part count and next part share one word, so a helper late for a job can never take
    // a part of the next one. The rest is written before the word and read only by a thread that took a part.
    std::atomic<std::uint64_t> ticket { 0 };
    std::atomic<std::uint32_t> published { 0 };
    std::atomic<std::int64_t> partsDone { 0 };
    std::uint32_t jobNumber = 0;
    int stalls = 0; // jobs whose helpers' parts kept the calling thread waiting long
    bool alone = false; // the machine is too busy: every job runs on the calling thread
    Part jobPart = nullptr;
    const void* jobContext = nullptr;
    std::int64_t jobItems = 0, jobParts = 0;
};

/** Pools start only the helpers the machine's load leaves idle processors for unless this turned it off (tests
    that must run the helpers whatever else the machine runs).
*/
void followMachineLoad (bool followed) noexcept;
} // namespace onnxlite

} // namespace velmora::engine
