/*
 * Checks the queue for short MIDI messages in MidiIo: pushes fill a ring of fixed capacity, pops
 * empty it, and releases that find it full wait in an overflow that a flush moves on later. Pushes
 * and pops happen on one thread here, so the results don't depend on timing.
 */
#include "processor/plugin/MidiIo.h"
#include "processor/plugin/VelmoraAudioProcessor.h"

#include <gtest/gtest.h>

#include <vector>

using namespace velmora::processor;

namespace
{
std::vector<int> drainStatuses (VelmoraAudioProcessor& p)
{
    std::vector<int> statuses;
    ShortMidi item;

    // Popping until it fails leaves the ring empty. Only the status byte is kept, which holds type
    // and channel: 0x8f is a note-off on channel 16.
    while (p.getMidiIo().popUiMidi (item))
        statuses.push_back (item.bytes[0]);

    return statuses;
}
} // namespace

TEST (ProcessorUiMidi, ABurstThatFillsTheRingKeepsItsNoteOffsInOrder)
{
    VelmoraAudioProcessor p;
    const int capacity = (int) MidiIo::uiMidiCapacity;

    for (int i = 0; i < capacity; ++i)
        ASSERT_TRUE (p.getMidiIo().pushUiMidi (juce::MidiMessage::noteOn (16, 60, (juce::uint8) 100)));

    // The ring is full: a note-on is dropped, releases wait
    EXPECT_FALSE (p.getMidiIo().pushUiMidi (juce::MidiMessage::noteOn (16, 62, (juce::uint8) 100)));
    EXPECT_TRUE (p.getMidiIo().pushUiMidi (juce::MidiMessage::noteOff (16, 60)));
    EXPECT_TRUE (p.getMidiIo().pushUiMidi (juce::MidiMessage::controllerEvent (16, 123, 0)));
    // A note-on with velocity 0 counts as a release, so it waits too, yet it keeps its note-on
    // status 0x9f.
    EXPECT_TRUE (p.getMidiIo().pushUiMidi (juce::MidiMessage::noteOn (16, 61, (juce::uint8) 0)));
    EXPECT_EQ (p.getMidiIo().getUiMidiOverflowCount(), 3);

    // While releases wait, a new note-on can't overtake them
    ShortMidi one;
    ASSERT_TRUE (p.getMidiIo().popUiMidi (one));
    EXPECT_FALSE (p.getMidiIo().pushUiMidi (juce::MidiMessage::noteOn (16, 64, (juce::uint8) 100)));

    auto statuses = drainStatuses (p);
    // One pop left capacity - 1 notes, and the waiting note-off took the freed place, which makes
    // capacity again.
    EXPECT_EQ ((int) statuses.size(), capacity); // the rest of the burst and the first waiting release
    EXPECT_EQ (statuses.back(), 0x8f);

    p.getMidiIo().flushUiMidiOverflow();
    EXPECT_EQ (p.getMidiIo().getUiMidiOverflowCount(), 0);
    EXPECT_EQ (drainStatuses (p), (std::vector<int> { 0xbf, 0x9f }));
}

TEST (ProcessorUiMidi, LongMessagesAreRefused)
{
    VelmoraAudioProcessor p;
    const juce::uint8 sysex[] = { 0x01, 0x02 };
    // The sysex framing adds a byte at either end, so two data bytes make a message of four,
    // longer than a channel message.
    EXPECT_FALSE (p.getMidiIo().pushUiMidi (juce::MidiMessage::createSysExMessage (sysex, 2)));
    EXPECT_TRUE (p.getMidiIo().pushUiMidi (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 1)));
}
