/*
 * Keeps the tables for held keys and for notes being recorded, plus small helpers for bend range,
 * lane names and peak values. Held keys map to a value of 0 or more, with -1 for a key that is up,
 * and a counter follows the changes between the two. Recording slots are found by their active
 * flag and reuse their point lists from note to note.
 */
#include "processor/plugin/ProcessorKeyTables.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

void HeldKeyTable::resetHeldKeys() noexcept
{
    heldCue.fill (-1);
    heldCount = 0;
    keyDown.fill (0);
    swallowOff.fill (0);
    latchedKey = -1;
    latchedRelease = false;
}

void HeldKeyTable::holdKey (int key, std::int32_t value) noexcept
{
    if (! juce::isPositiveAndBelow (key, numKeys))
        return;

    // Holding a key that is already down replaces its value without counting it again.
    if (heldCue[(size_t) key] < 0)
        ++heldCount;

    heldCue[(size_t) key] = value;
}

bool HeldKeyTable::releaseKey (int key) noexcept
{
    // The false result tells the caller that the key was out of range or already up.
    if (! juce::isPositiveAndBelow (key, numKeys) || heldCue[(size_t) key] < 0)
        return false;

    heldCue[(size_t) key] = -1;
    heldCount = juce::jmax (0, heldCount - 1);
    return true;
}

//==============================================================================
void RecordingSlots::reserve (int pointsPerList)
{
    // Room is made in advance so that adding up to this many points to a list needs no allocation.
    for (auto& slot : slots)
        for (auto* list : { &slot.pitch, &slot.pressure, &slot.slide, &slot.pan })
            list->reserve ((size_t) juce::jmax (0, pointsPerList));
}

void RecordingSlots::clearRecordingSlot (RecordingSlot& slot) noexcept
{
    slot.active = false;
    slot.channel = 0;
    slot.note = 0;
    slot.pitchOffset = 0.0;
    // Clearing a vector keeps its capacity, so the room made by reserve survives.
    slot.pitch.clear();
    slot.pressure.clear();
    slot.slide.clear();
    slot.pan.clear();
}

RecordingSlot* RecordingSlots::findRecordingSlot (int channel, int note) noexcept
{
    for (auto& slot : slots)
        if (slot.active && slot.channel == channel && slot.note == note)
            return &slot;

    return nullptr;
}

RecordingSlot* RecordingSlots::findLatestRecordingSlot (int channel) noexcept
{
    RecordingSlot* latest = nullptr;

    // The strict comparison keeps the lower slot when two notes start on the same beat.
    for (auto& slot : slots)
        if (slot.active && slot.channel == channel && (latest == nullptr || slot.startBeat > latest->startBeat))
            latest = &slot;

    return latest;
}

RecordingSlot* RecordingSlots::findFreeRecordingSlot() noexcept
{
    for (auto& slot : slots)
        if (! slot.active)
            return &slot;

    return nullptr;
}

//==============================================================================
int blockutil::effectivePitchBendRange (int overrideRange, int outputMode, int monoBendRange, int mpeBendRange) noexcept
{
    // A positive override wins over both modes; otherwise a range of 0 or less ends up as 48.
    if (overrideRange > 0)
        return overrideRange;

    const auto range = outputMode == 1 ? monoBendRange : mpeBendRange;
    return range > 0 ? range : 48;
}

juce::String blockutil::trimmedLaneName (const juce::String& name)
{
    return name.trim().substring (0, maxLaneNameLength);
}

void blockutil::raiseToMax (std::atomic<float>& slot, float value) noexcept
{
    auto current = slot.load (std::memory_order_relaxed);

    // A failed exchange reloads current, so the loop stops as soon as another thread has stored a
    // value at least as large.
    while (value > current && ! slot.compare_exchange_weak (current, value, std::memory_order_relaxed))
    {
    }
}

} // namespace velmora::processor
