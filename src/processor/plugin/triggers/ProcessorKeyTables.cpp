/*
 * Holds the bookkeeping for held keys and for notes being recorded, plus small helpers for bend
 * range, lane names and peak values. The key table keeps its count in step with the entries by
 * changing it only when a key goes from up to held or back. Recording voices are found by linear
 * search over a fixed array, with the active flag deciding which slots take part.
 */
#include "processor/plugin/triggers/ProcessorKeyTables.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

void HeldKeyTable::resetHeldKeys() noexcept
{
    // Zero would read as a held key, since any value from 0 up means held.
    heldCue.fill (-1);
    heldCount = 0;
    keyDown.fill (0);
    swallowOff.fill (0);
    latchedKey = -1;
    latchedRelease = false;
}

// The value has to be 0 or more, because its sign marks the key as held. Holding a held key again
// replaces the value and leaves the count alone.
void HeldKeyTable::holdKey (int key, std::int32_t value) noexcept
{
    if (! juce::isPositiveAndBelow (key, numKeys))
        return;

    if (heldCue[(size_t) key] < 0)
        ++heldCount;

    heldCue[(size_t) key] = value;
}

bool HeldKeyTable::releaseKey (int key) noexcept
{
    if (! juce::isPositiveAndBelow (key, numKeys) || heldCue[(size_t) key] < 0)
        return false;

    heldCue[(size_t) key] = -1;
    heldCount = juce::jmax (0, heldCount - 1);
    return true;
}

//==============================================================================
void RecordingVoices::reserve (int pointsPerList)
{
    // A negative size is treated as 0.
    for (auto& voice : voices)
        for (auto* list : { &voice.pitchPoints, &voice.pressurePoints, &voice.slidePoints, &voice.panPoints })
            list->reserve ((size_t) juce::jmax (0, pointsPerList));
}

// Velocity and start beat keep their old values, so a new note has to set both.
void RecordingVoices::clearRecordingVoice (RecordingVoice& voice) noexcept
{
    voice.active = false;
    voice.channel = 0;
    voice.key = 0;
    voice.channelBend = 0.0;
    voice.pitchPoints.clear();
    voice.pressurePoints.clear();
    voice.slidePoints.clear();
    voice.panPoints.clear();
}

RecordingVoice* RecordingVoices::findRecordingVoice (int channel, int key) noexcept
{
    for (auto& voice : voices)
        if (voice.active && voice.channel == channel && voice.key == key)
            return &voice;

    return nullptr;
}

RecordingVoice* RecordingVoices::findLatestRecordingVoice (int channel) noexcept
{
    RecordingVoice* latest = nullptr;

    // With equal start beats the lower slot wins, as only a later start replaces the find.
    for (auto& voice : voices)
        if (voice.active && voice.channel == channel && (latest == nullptr || voice.startBeat > latest->startBeat))
            latest = &voice;

    return latest;
}

// The slot isn't marked as taken; until the caller sets active, the next call returns the same
// one.
RecordingVoice* RecordingVoices::findFreeRecordingVoice() noexcept
{
    for (auto& voice : voices)
        if (! voice.active)
            return &voice;

    return nullptr;
}

//==============================================================================
int blockutil::effectivePitchBendRange (int overrideRange, int outputMode, int monoBendRange, int mpeBendRange) noexcept
{
    // With no override, mode 1 and a mono range of 2 the result is 2; a chosen range of 0 gives
    // 48.
    if (overrideRange > 0)
        return overrideRange;

    const auto range = outputMode == 1 ? monoBendRange : mpeBendRange;
    return range > 0 ? range : 48;
}

juce::String blockutil::trimmedLaneName (const juce::String& name)
{
    // Trimming first keeps leading spaces from using up the 24 characters.
    return name.trim().substring (0, maxLaneNameLength);
}

void blockutil::raiseToMax (std::atomic<float>& slot, float value) noexcept
{
    auto current = slot.load (std::memory_order_relaxed);

    // A failed exchange reloads current, so the loop ends as soon as another thread has stored an
    // equal or greater value. The weak form may fail without cause, which the loop absorbs.
    while (value > current && ! slot.compare_exchange_weak (current, value, std::memory_order_relaxed))
    {
    }
}

} // namespace velmora::processor
