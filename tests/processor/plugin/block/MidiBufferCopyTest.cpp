/*
 * Feeds the same events to juce::MidiBuffer::addEvent and to OrderedAppend and compares the raw
 * storage of both buffers, so times, lengths and order must agree, not just the messages. The
 * table holds the edge cases: times that go back, equal times, runs put in before a later event,
 * and events that reach the buffer without passing the appender. A second test checks that
 * copyMidiBuffer replaces what the target held, also when source and target are one buffer or the
 * source is empty.
 */
#include <gtest/gtest.h>

#include "processor/plugin/block/MidiBufferCopy.h"

#include <vector>

using namespace velmora::processor;

namespace
{
struct Event
{
    std::vector<juce::uint8> bytes;
    int time;
    bool direct = false; ///< added straight to the buffer, past the appender
};

std::vector<juce::uint8> rawOf (const juce::MidiBuffer& b) { return { b.data.begin(), b.data.end() }; }
} // namespace

/** Whatever the order of the times and the kind of message, the appender leaves the bytes addEvent would. */
TEST (MidiBufferCopy, OrderedAppendGivesTheBytesOfAddEvent)
{
    // The 0x55 behind the closing 0xf7 is surplus: JUCE ends the message at 0xf7 and stores five
    // of the six bytes, and the appender has to cut at the same place.
    const std::vector<juce::uint8> sysex { 0xf0, 0x7d, 0x01, 0x02, 0xf7, 0x55 };
    const std::vector<std::vector<Event>> cases {
        { { { 0x90, 60, 100 }, 0 }, { { 0xe0, 0, 64 }, 0 }, { { 0xd0, 30 }, 3 }, { { 0x80, 60, 0 }, 63 } },
        { { { 0x90, 60, 100 }, 10 }, { { 0x90, 61, 100 }, 4 }, { { 0x90, 62, 100 }, 10 }, { { 0x80, 60, 0 }, 0 } },
        { { { 0xb0, 7, 100 }, 5 }, { sysex, 5 }, { { 0xc0, 3 }, 5 }, { { 0xb0, 7, 10, 99 }, 6 } },
        { { { 0x90, 60, 100 }, 8 },
          { { 0xb1, 101, 0 }, 7, true },
          { { 0x91, 62, 100 }, 8 },
          { { 0xb1, 6, 48 }, 20, true },
          { { 0x91, 63, 100 }, 9 },
          { { 0x91, 64, 100 }, 20 } },
        { { { 0x45 }, 2 }, { { 0xff, 0x2f, 0x00 }, 1 }, { { 0x90, 60, 100 }, 2 } },
        { { { 0xd0, 1 }, 20 },
          { { 0xd0, 2 }, 5 },
          { { 0xd0, 3 }, 7 },
          { { 0xd0, 4 }, 20 },
          { { 0xd0, 5 }, 3 },
          { { 0xd0, 6 }, 25 },
          { { 0xd0, 7 }, 24 } },
        // Runs of events put before a later one: each after the one before, one earlier than the run, one later
        { { { 0x80, 60, 0 }, 10 },
          { { 0x90, 61, 100 }, 0 },
          { { 0xe0, 0, 64 }, 0 },
          { { 0xd0, 30 }, 0 },
          { { 0x90, 62, 100 }, 3 },
          { { 0x90, 63, 100 }, 1 },
          { { 0xb0, 7, 10 }, 3 },
          { { 0xd0, 31 }, 9 },
          { { 0xd0, 32 }, 12 } },
        // The same with events added past the appender and a system-exclusive message among them
        { { { 0x80, 60, 0 }, 10 },
          { { 0x90, 61, 100 }, 0 },
          { { 0x90, 64, 100 }, 0, true },
          { { 0x90, 62, 100 }, 0 },
          { sysex, 0 },
          { { 0x90, 63, 100 }, 0 },
          { { 0xb0, 1, 2 }, 2, true },
          { { 0x90, 65, 100 }, 1 },
          { { 0x90, 66, 100 }, 2 } },
    };

    for (size_t c = 0; c < cases.size(); ++c)
    {
        juce::MidiBuffer expected, appended;
        // Lives through the whole case while direct events go into the same buffer, so whatever it
        // remembers of the buffer between two calls has to cope with them.
        midicopy::OrderedAppend append (appended);

        for (const auto& e : cases[c])
        {
            expected.addEvent (e.bytes.data(), (int) e.bytes.size(), e.time);

            if (e.direct)
                appended.addEvent (e.bytes.data(), (int) e.bytes.size(), e.time);
            else
                append.add (e.bytes.data(), (int) e.bytes.size(), e.time);
        }

        EXPECT_EQ (rawOf (appended), rawOf (expected)) << "case " << c;
    }
}

TEST (MidiBufferCopy, ACopyHasTheSourcesEventsAndNothingOfTheOldContents)
{
    juce::MidiBuffer source, target;
    source.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 3);
    source.addEvent (juce::MidiMessage::pitchWheel (2, 100), 1);
    target.addEvent (juce::MidiMessage::noteOff (5, 1), 0);

    midicopy::copyMidiBuffer (target, source);
    EXPECT_EQ (rawOf (target), rawOf (source));

    // Copying a buffer onto itself must keep both events; clearing the target first would empty
    // the source as well.
    midicopy::copyMidiBuffer (target, target);
    EXPECT_EQ (target.getNumEvents(), 2);

    midicopy::copyMidiBuffer (target, juce::MidiBuffer());
    EXPECT_TRUE (target.isEmpty());
}
