/*
 * Samples the published lanes at a few points of the block and sends out the values that changed.
 * render works in two passes: it first collects changes in a fixed array while it holds the lane
 * snapshot, then hands them to emit once the snapshot's handle is out of scope. outputValueFor
 * turns a lane value into the integer that is both compared with lastSent and carried in the
 * event. emit routes that integer by controller code to the host slot sink, the built-in table or
 * the MIDI buffer.
 */
#include "processor/plugin/block/LaneAutomationPlayer.h"

#include <cmath>
#include <cstring>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace
{
int roundHalfUp (double value) noexcept { return (int) std::floor (value + 0.5); }

// NaN and infinities count as 0, because converting them to int later would be undefined.
double clampedLaneValue (double value) noexcept { return std::isfinite (value) ? juce::jlimit (0.0, 1.0, value) : 0.0; }

/** Controller codes -600..-999 name nothing that plays. */
bool playsNothing (int cc) noexcept { return cc < lanecc::builtInBase - 99 && cc > lanecc::mappableBase; }

/** Adds a short message to a buffer whose events all lie at or before lastPosition. Messages that keep the
    buffer in order are appended to its storage in the buffer's own record layout (sample position, size,
    bytes), which saves the front-to-back search of MidiBuffer::addEvent: an all-channel lane adds sixteen
    messages per change, and the search would make a busy block quadratic. Others go through addEvent.
*/
void addShortMessage (juce::MidiBuffer& out, int& lastPosition, int status, int data1, int data2,
                      int samplePosition) noexcept
{
    // Program change and channel pressure carry one data byte, so data2 is left out for them.
    const auto size = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 2 : 3;
    const juce::uint8 bytes[3] = { (juce::uint8) status, (juce::uint8) data1, (juce::uint8) data2 };

    // An event put in ahead of the last one does not change which event is last, so lastPosition
    // stays as it is.
    if (samplePosition < lastPosition)
    {
        out.addEvent (bytes, size, samplePosition);
        return;
    }

    juce::uint8 record[sizeof (juce::int32) + sizeof (juce::uint16) + 3];
    juce::writeUnaligned<juce::int32> (record, samplePosition);
    juce::writeUnaligned<juce::uint16> (record + sizeof (juce::int32), (juce::uint16) size);
    std::memcpy (record + sizeof (juce::int32) + sizeof (juce::uint16), bytes, (size_t) size);
    out.data.addArray (static_cast<const juce::uint8*> (record),
                       (int) (sizeof (juce::int32) + sizeof (juce::uint16)) + size);
    lastPosition = samplePosition;
}
} // namespace

//==============================================================================
int LaneAutomationPlayer::subBlockCount (int numSamples) noexcept
{
    // Rounds up before limiting: 65 samples give 2, 1000 give 16 and are cut to 8, and 0 gives 0
    // and is raised to 1.
    const auto n = (juce::jmax (0, numSamples) + samplesPerSubBlock - 1) / samplesPerSubBlock;
    return juce::jlimit (1, maxSubBlocks, n);
}

int LaneAutomationPlayer::outputValueFor (int cc, double laneValue) noexcept
{
    const auto v = clampedLaneValue (laneValue);

    if (cc == lanecc::pitchBend)
        return juce::jlimit (0, 16383, (int) (v * 16383.0));

    // Parameter lanes travel as whole thousandths, which emit divides by 1000 again: 0.4567
    // becomes 457 and arrives as 0.457.
    if (cc <= lanecc::mappableBase || (cc <= lanecc::builtInBase && ! playsNothing (cc)))
        return roundHalfUp (v * 1000.0);

    if (playsNothing (cc))
        return -1;

    return juce::jlimit (0, 127, roundHalfUp (v * 127.0));
}

void LaneAutomationPlayer::render (NoteSequence& sequence, double startBeat, double lengthBeats, int numSamples,
                                   juce::MidiBuffer& out, MappedSlotSink mappedSlots) noexcept
{
    if (numSamples <= 0)
        return;

    std::array<Event, maxEventsPerBlock> events;
    int eventCount = 0;

    {
        const auto lanes = sequence.getCCLanes().acquirePublishedLanes();
        const auto* snapshot = lanes.get();

        if (snapshot == nullptr || snapshot->lanes.empty())
            return;

        // Lanes and outputs are read with the same index, so the shorter list sets the limit.
        const auto count = juce::jmin ((int) snapshot->lanes.size(), (int) snapshot->outputs.size(), maxLanes);

        // A new snapshot: every lane sends again.
        if (snapshot != seenSnapshot || snapshot->version != seenVersion)
        {
            // The address alone does not identify a snapshot, since a later one can reuse the
            // memory, so the version is compared as well.
            seenSnapshot = snapshot;
            seenVersion = snapshot->version;

            // No sendable value is negative, so -1 differs from whatever the lane gives next.
            for (int i = 0; i < count; ++i)
                if (auto* output = snapshot->outputs[(size_t) i])
                    output->lastSent.store (-1.0, std::memory_order_relaxed);
        }

        const auto subBlocks = subBlockCount (numSamples);
        // 300 samples give 5 sub-blocks with a step of 60, so changes land on samples 0, 60, 120,
        // 180 and 240, always inside the block.
        const auto step = numSamples / subBlocks;

        for (int sub = 0; sub < subBlocks; ++sub)
        {
            const auto beat = startBeat + (double) sub / (double) subBlocks * lengthBeats;

            for (int i = 0; i < count; ++i)
            {
                const auto& lane = snapshot->lanes[(size_t) i];
                auto* output = snapshot->outputs[(size_t) i];
                const auto value = outputValueFor (lane.cc, lane.valueAt (beat));

                // When the array is full, lastSent is left untouched, so a change that found no
                // room still differs in the next block and can go out then.
                if (value < 0 || output == nullptr || eventCount >= maxEventsPerBlock)
                    continue;

                // The comparison uses the rounded output: a controller lane moving from 0.500 to
                // 0.501 stays at 64 and sends nothing.
                if ((double) value == output->lastSent.load (std::memory_order_relaxed))
                    continue;

                events[(size_t) eventCount++] = { lane.cc, lane.channel, value, sub * step };
                output->lastSent.store ((double) value, std::memory_order_relaxed);
            }
        }
    }

    auto lastPosition = out.isEmpty() ? 0 : out.getLastEventTime();

    for (int i = 0; i < eventCount; ++i)
        emit (events[(size_t) i], out, lastPosition, mappedSlots);
}

void LaneAutomationPlayer::emit (const Event& event, juce::MidiBuffer& out, int& lastPosition,
                                 MappedSlotSink mappedSlots) noexcept
{
    const auto cc = event.cc;

    // This test has to come before the built-in one, because mappable codes also lie below
    // builtInBase.
    if (cc <= lanecc::mappableBase)
    {
        const auto slot = lanecc::mappableSlotIndex (cc);

        if (juce::isPositiveAndBelow (slot, numMappedSlots) && mappedSlots.setValue != nullptr)
            mappedSlots.setValue (mappedSlots.context, slot, (float) event.value / 1000.0f);

        return;
    }

    if (cc <= lanecc::builtInBase)
    {
        const auto slot = lanecc::builtInParameterIndex (cc);

        if (juce::isPositiveAndBelow (slot, numBuiltInParameters))
            builtInParameters[(size_t) slot] = (float) event.value / 1000.0f;

        return;
    }

    // A channel below 1 stands for all sixteen channels.
    const auto firstChannel = event.channel >= 1 ? event.channel : 1;
    const auto lastChannel = event.channel >= 1 ? event.channel : 16;

    for (int channel = firstChannel; channel <= lastChannel; ++channel)
    {
        const auto low = juce::jmin (channel, 16) - 1;

        // The 14-bit bend goes out low seven bits first: 10000 is sent as 16 and 78, since 78 *
        // 128 + 16 = 10000.
        if (cc == lanecc::pitchBend)
            addShortMessage (out, lastPosition, 0xE0 | low, event.value & 0x7F, (event.value >> 7) & 0x7F,
                             event.samplePosition);
        else if (cc == lanecc::channelPressure)
            addShortMessage (out, lastPosition, 0xD0 | low, event.value & 0x7F, 0, event.samplePosition);
        else
            addShortMessage (out, lastPosition, 0xB0 | low, cc & 0x7F, event.value & 0x7F, event.samplePosition);
    }
}

} // namespace velmora::processor
