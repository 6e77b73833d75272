/*
 * Plays the published automation lanes of a sequence as MIDI messages and parameter values. render
 * samples the lanes at evenly spaced beats of the block, turns each value into the whole number
 * its target takes, and queues only those that differ from the last one sent. emit then routes
 * each queued event by its controller code to a mapped slot, a built-in parameter or MIDI bytes.
 * The last sent values live in the snapshot's outputs and are reset when a different snapshot
 * appears.
 */
#include "LaneAutomationPlayer.h"

#include <cmath>

namespace
{
int roundHalfUp (double value) noexcept { return (int) std::floor (value + 0.5); }

// A value that is not finite becomes 0, infinity included: NaN would pass through jlimit, and
// casting it to int is undefined.
double clampedLaneValue (double value) noexcept
{
    return std::isfinite (value) ? juce::jlimit (0.0, 1.0, value) : 0.0;
}

/** Controller codes -600..-999 name nothing that plays. */
bool playsNothing (int cc) noexcept { return cc < lanecc::builtInBase - 99 && cc > lanecc::mappableBase; }

void addShortMessage (juce::MidiBuffer& out, int status, int data1, int data2, int samplePosition) noexcept
{
    const juce::uint8 bytes[3] = { (juce::uint8) status, (juce::uint8) data1, (juce::uint8) data2 };
    // Status bytes 0xC0 to 0xDF (program change and channel pressure) carry one data byte, so
    // data2 is left out for them.
    out.addEvent (bytes, status >= 0xC0 && status < 0xE0 ? 2 : 3, samplePosition);
}
} // namespace

//==============================================================================
int LaneAutomationPlayer::subBlockCount (int numSamples) noexcept
{
    // Rounds up, so a partial sub-block counts as a whole one. Past maxSubBlocks the count stays
    // put and the sub-blocks get longer instead.
    const auto n = (juce::jmax (0, numSamples) + samplesPerSubBlock - 1) / samplesPerSubBlock;
    return juce::jlimit (1, maxSubBlocks, n);
}

// The result is a whole number in the target's own scale, or -1 when the code plays nothing. Whole
// numbers let render compare exactly with the last sent value, so lane movement too small to
// change the output sends nothing.
int LaneAutomationPlayer::outputValueFor (int cc, double laneValue) noexcept
{
    const auto v = clampedLaneValue (laneValue);

    if (cc == lanecc::pitchBend)
        return juce::jlimit (0, 16383, (int) (v * 16383.0));

    // Slots and built-in parameters travel in thousandths: 0.5 becomes 500, which emit divides
    // back to 0.5.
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

    // Events wait in this stack array until the block below has closed, so the lanes handle is
    // gone before emit calls the sink.
    std::array<Event, maxEventsPerBlock> events;
    int eventCount = 0;

    {
        const auto lanes = NoteSequence::acquirePublishedLanes (sequence);
        const auto* snapshot = lanes.get();

        if (snapshot == nullptr || snapshot->lanes.empty())
            return;

        const auto count = juce::jmin ((int) snapshot->lanes.size(), (int) snapshot->outputs.size(), maxLanes);

        // A new snapshot: every lane sends again.
        if (snapshot != seenSnapshot || snapshot->version != seenVersion)
        {
            // Both address and version are remembered, since a later snapshot can be allocated at
            // the address of an earlier one.
            seenSnapshot = snapshot;
            seenVersion = snapshot->version;

            // Sendable values are 0 or more, so -1 matches none of them and forces the next value
            // out.
            for (int i = 0; i < count; ++i)
                if (auto* output = snapshot->outputs[(size_t) i])
                    output->lastSent.store (-1.0, std::memory_order_relaxed);
        }

        const auto subBlocks = subBlockCount (numSamples);
        const auto step = numSamples / subBlocks;

        for (int sub = 0; sub < subBlocks; ++sub)
        {
            // Each lane is read at the start of the sub-block. With 3 sub-blocks over 480 samples,
            // the reads fall at 0, 1/3 and 2/3 of lengthBeats and the events at samples 0, 160 and
            // 320.
            const auto beat = startBeat + (double) sub / (double) subBlocks * lengthBeats;

            for (int i = 0; i < count; ++i)
            {
                const auto& lane = snapshot->lanes[(size_t) i];
                auto* output = snapshot->outputs[(size_t) i];
                const auto value = outputValueFor (lane.cc, lane.valueAt (beat));

                // When the array is full, lastSent stays untouched, so a value that was left out
                // still counts as changed in the next block.
                if (value < 0 || output == nullptr || eventCount >= maxEventsPerBlock)
                    continue;

                if ((double) value == output->lastSent.load (std::memory_order_relaxed))
                    continue;

                events[(size_t) eventCount++] = { lane.cc, lane.channel, value, sub * step };
                output->lastSent.store ((double) value, std::memory_order_relaxed);
            }
        }
    }

    for (int i = 0; i < eventCount; ++i)
        emit (events[(size_t) i], out, mappedSlots);
}

void LaneAutomationPlayer::emit (const Event& event, juce::MidiBuffer& out, MappedSlotSink mappedSlots) noexcept
{
    const auto cc = event.cc;

    if (cc <= lanecc::mappableBase)
    {
        const auto slot = lanecc::mappableSlotIndex (cc);

        if (juce::isPositiveAndBelow (slot, numMappedSlots) && mappedSlots.setValue != nullptr)
            mappedSlots.setValue (mappedSlots.context, slot, (float) event.value / 1000.0f);

        return;
    }

    if (cc <= lanecc::builtInBase)
    {
        // Only the latest value is held here, so several events for one parameter in a block leave
        // the last one standing.
        const auto slot = lanecc::builtInParameterIndex (cc);

        if (juce::isPositiveAndBelow (slot, numBuiltInParameters))
            builtInParameters[(size_t) slot] = (float) event.value / 1000.0f;

        return;
    }

    // A channel below 1 means all sixteen: one event then becomes 16 messages.
    const auto firstChannel = event.channel >= 1 ? event.channel : 1;
    const auto lastChannel = event.channel >= 1 ? event.channel : 16;

    for (int channel = firstChannel; channel <= lastChannel; ++channel)
    {
        // The low four bits of the status byte hold the channel counted from 0. The cap at 16
        // keeps a larger number from spilling into the message type.
        const auto low = juce::jmin (channel, 16) - 1;

        // Pitch bend goes out as two 7-bit halves, low half first: 10000 is sent as 16 and 78 (78
        // * 128 + 16).
        if (cc == lanecc::pitchBend)
            addShortMessage (out, 0xE0 | low, event.value & 0x7F, (event.value >> 7) & 0x7F, event.samplePosition);
        else if (cc == lanecc::channelPressure)
            addShortMessage (out, 0xD0 | low, event.value & 0x7F, 0, event.samplePosition);
        else
            addShortMessage (out, 0xB0 | low, cc & 0x7F, event.value & 0x7F, event.samplePosition);
    }
}
