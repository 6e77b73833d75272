#pragma once

#include "engine/notes/SpscRing.h"
#include "model/notes/types/NoteData.h"
#include "model/platform/HighResClock.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** The rings of timed live MIDI (voice and other live inputs, stamped with the high-resolution clock at the push)
    and of the recorded notes and lane points the block hands back to the editor.

    Each ring keeps one producer: the message thread's timed pushes (note releases, sweeps) have a ring of their
    own beside the one of the voice analysis thread. The block drains both.
*/
struct ProcessorLiveRings
{
    struct TimedMidi
    {
        ShortMidi message;
        std::int64_t stampNanos = 0;
    };

    /** One recorded lane point: controller (CC 0..127, -1 pitch bend, -2 channel pressure), channel, beat, value 0..1. */
    struct LanePoint
    {
        int controller = 0;
        int channel = 0;
        double beat = 0.0;
        double value = 0.0;
    };

    /** false when the message does not fit a short message or its ring is full (the message is dropped). */
    bool pushTimed (const juce::MidiMessage& message, bool fromMessageThread) noexcept
    {
        const int size = message.getRawDataSize();

        if (size <= 0 || size > 3)
            return false;

        TimedMidi item;
        item.message.size = (std::uint8_t) size;

        for (int i = 0; i < size; ++i)
            item.message.bytes[i] = message.getRawData()[i];

        item.stampNanos = platform::HighResClock::nowNanos();
        return (fromMessageThread ? messageTimedRing : timedRing).push (item);
    }

    /** Audio thread: adds both rings' messages to midi at sample 0; the oldest entry's age feeds the smoothed
        queue latency (new = old + (age - old) x 0.2).
    */
    void drainTimed (juce::MidiBuffer& midi, std::int64_t nowNanos) noexcept
    {
        drainTimed (nowNanos, [&midi] (const ShortMidi& m) { midi.addEvent (m.bytes, m.size, 0); });
    }

    /** The same, handing each message to place in ring order. */
    template <typename Place>
    void drainTimed (std::int64_t nowNanos, Place&& place) noexcept
    {
        std::int64_t oldest = 0;
        TimedMidi item;

        for (auto* ring : { &timedRing, &messageTimedRing })
        {
            while (ring->pop (item))
            {
                if (oldest == 0 || item.stampNanos < oldest)
                    oldest = item.stampNanos;

                place (item.message);
            }
        }

        if (oldest != 0)
        {
            const double ageMs = (double) (nowNanos - oldest) / 1.0e6;
            const double old = timedQueueLatencyMs.load (std::memory_order_relaxed);
            timedQueueLatencyMs.store (old + (ageMs - old) * 0.2, std::memory_order_relaxed);
        }
    }

    /** Hands a finished recorded note to the editor while note capture is delivered (false when delivery is off
        or the ring is full; a full ring counts the note in droppedRecordedNotes). One producer: the roll's
        computer-keyboard recording on the message thread. Plain notes (no curves or lists) copy into the ring
        without allocating.
    */
    bool pushRecordedNote (const NoteData& note) noexcept
    {
        if (! noteCaptureDelivery.load (std::memory_order_relaxed))
            return false;

        capturedNotes.fetch_add (1, std::memory_order_relaxed);

        if (recordedNotes.push (note))
            return true;

        droppedRecordedNotes.fetch_add (1, std::memory_order_relaxed);
        return false;
    }

    /** Audio thread: one lane point of an armed lane for the editor; false (the point is dropped) when the ring
        is full. */
    bool pushRecordedLanePoint (const LanePoint& point) noexcept { return lanePoints.push (point); }

    /** Message thread: the oldest lane point the block recorded for an armed lane; false when none waits. */
    bool popRecordedLanePoint (LanePoint& point) noexcept { return lanePoints.pop (point); }

    SpscRing<TimedMidi, 256> timedRing; // one non-message thread at a time (the voice analysis)
    SpscRing<TimedMidi, 256> messageTimedRing; // the message thread
    SpscRing<LanePoint, 4096> lanePoints; // audio thread to the message thread
    SpscRing<NoteData, 256> recordedNotes; // the roll's recording keys to the editor's drain
    std::atomic<bool> noteCaptureDelivery { true }; // the roll's capture switch
    std::atomic<std::uint32_t> capturedNotes { 0 };
    std::atomic<std::uint32_t> droppedRecordedNotes { 0 }; // recorded notes lost to a full ring
    std::atomic<double> timedQueueLatencyMs { 0.0 };
};

} // namespace velmora::processor
