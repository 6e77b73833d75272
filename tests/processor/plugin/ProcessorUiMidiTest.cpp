#include "processor/plugin/VelmoraAudioProcessor.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<int> drainStatuses (VelmoraAudioProcessor& p)
{
    std::vector<int> statuses;
    ShortMidi item;

    while (p.uiMidiRing.pop (item))
        statuses.push_back (item.bytes[0]);

    return statuses;
}
} // namespace

TEST (ProcessorUiMidi, ABurstThatFillsTheRingKeepsItsNoteOffsInOrder)
{
    VelmoraAudioProcessor p;
    const int capacity = (int) decltype (p.uiMidiRing)::capacity();

    for (int i = 0; i < capacity; ++i)
        ASSERT_TRUE (p.pushUiMidi (juce::MidiMessage::noteOn (16, 60, (juce::uint8) 100)));

    // The ring is full: a note-on is dropped, releases wait
    EXPECT_FALSE (p.pushUiMidi (juce::MidiMessage::noteOn (16, 62, (juce::uint8) 100)));
    EXPECT_TRUE (p.pushUiMidi (juce::MidiMessage::noteOff (16, 60)));
    EXPECT_TRUE (p.pushUiMidi (juce::MidiMessage::controllerEvent (16, 123, 0)));
    EXPECT_TRUE (p.pushUiMidi (juce::MidiMessage::noteOn (16, 61, (juce::uint8) 0)));
    EXPECT_EQ (p.getUiMidiOverflowCount(), 3);

    // While releases wait, a new note-on can't overtake them
    ShortMidi one;
    ASSERT_TRUE (p.uiMidiRing.pop (one));
    EXPECT_FALSE (p.pushUiMidi (juce::MidiMessage::noteOn (16, 64, (juce::uint8) 100)));

    auto statuses = drainStatuses (p);
    EXPECT_EQ ((int) statuses.size(), capacity); // the rest of the burst and the first waiting release
    EXPECT_EQ (statuses.back(), 0x8f);

    p.flushUiMidiOverflow();
    EXPECT_EQ (p.getUiMidiOverflowCount(), 0);
    EXPECT_EQ (drainStatuses (p), (std::vector<int> { 0xbf, 0x9f }));
}

TEST (ProcessorUiMidi, LongMessagesAreRefused)
{
    VelmoraAudioProcessor p;
    const juce::uint8 sysex[] = { 0x01, 0x02 };
    EXPECT_FALSE (p.pushUiMidi (juce::MidiMessage::createSysExMessage (sysex, 2)));
    EXPECT_TRUE (p.pushUiMidi (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 1)));
}
