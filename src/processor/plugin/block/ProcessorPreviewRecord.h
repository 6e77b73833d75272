#pragma once

#include <atomic>
#include <cstdint>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** What a running preview is: whether it plays, its range, whether it wraps and its generation. */
struct PreviewRecord
{
    bool previewActive = false;
    bool previewLoops = true;
    double previewStart = 0.0;
    double previewEnd = 0.0;
    int previewGeneration = 0;
};

/** The preview record as the audio thread sees it: the message thread (its one writer) publishes a whole
    record under a sequence counter (odd while a write is under way); the block reads it in one piece, at most
    four attempts, else the last good copy. The block ends a preview by marking the generation it read as
    ended, so a preview started meanwhile (a newer generation) is never ended by a stale read.
*/
class PublishedPreview
{
public:
    /** Message thread: publishes the record whole. */
    void publish (const PreviewRecord& record) noexcept
    {
        const auto old = sequence.load (std::memory_order_relaxed);
        sequence.store (old + 1, std::memory_order_relaxed);
        std::atomic_thread_fence (std::memory_order_release);
        active.store (record.previewActive, std::memory_order_relaxed);
        loops.store (record.previewLoops, std::memory_order_relaxed);
        start.store (record.previewStart, std::memory_order_relaxed);
        end.store (record.previewEnd, std::memory_order_relaxed);
        generation.store (record.previewGeneration, std::memory_order_relaxed);
        sequence.store (old + 2, std::memory_order_release);
        written = record;
    }

    /** Message thread: the record last published (the writer's own copy), with the block's end applied. */
    PreviewRecord current() const noexcept
    {
        auto record = written;
        record.previewActive = record.previewActive && ended.load() != record.previewGeneration;
        return record;
    }

    /** Audio thread: a consistent copy of the record, with the block's end applied. */
    PreviewRecord read() noexcept
    {
        for (int attempt = 0; attempt < 4; ++attempt)
        {
            const auto before = sequence.load (std::memory_order_acquire);

            if ((before & 1u) != 0)
                continue;

            PreviewRecord record;
            record.previewActive = active.load (std::memory_order_relaxed);
            record.previewLoops = loops.load (std::memory_order_relaxed);
            record.previewStart = start.load (std::memory_order_relaxed);
            record.previewEnd = end.load (std::memory_order_relaxed);
            record.previewGeneration = generation.load (std::memory_order_relaxed);
            std::atomic_thread_fence (std::memory_order_acquire);

            if (sequence.load (std::memory_order_relaxed) == before)
            {
                lastRead = record;
                break;
            }
        }

        auto record = lastRead;
        record.previewActive = record.previewActive && ended.load() != record.previewGeneration;
        return record;
    }

    /** Audio thread: ends the preview of that generation (a newer one stays). */
    void endGeneration (int readGeneration) noexcept { ended.store (readGeneration); }

private:
    std::atomic<std::uint32_t> sequence { 0 };
    std::atomic<bool> active { false }, loops { true };
    std::atomic<double> start { 0.0 }, end { 0.0 };
    std::atomic<int> generation { 0 };
    std::atomic<int> ended { -1 };

    PreviewRecord written; // message thread only
    PreviewRecord lastRead; // audio thread only
};

} // namespace velmora::processor
