#include "processor/plugin/midi/MidiIo.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"

#include <gtest/gtest.h>

#include <vector>

using namespace velmora::processor;

namespace
{
std::vector<int> drainStatuses (VelmoraAudioProcessor& p)
{
    std::vector<int> statuses;
    ShortMidi item;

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
    EXPECT_TRUE (p.getMidiIo().pushUiMidi (juce::MidiMessage::noteOn (16, 61, (juce::uint8) 0)));
    EXPECT_EQ (p.getMidiIo().getUiMidiOverflowCount(), 3);

    // While releases wait, a new note-on can't overtake them, even with room in the ring
    ShortMidi one;
    ASSERT_TRUE (p.getMidiIo().popUiMidi (one));
    EXPECT_FALSE (p.getMidiIo().pushUiMidi (juce::MidiMessage::noteOn (16, 64, (juce::uint8) 100)));

    // The next block takes the rest of the burst and then the waiting releases, in order: no tick of the message
    // thread is needed
    auto statuses = drainStatuses (p);
    ASSERT_EQ ((int) statuses.size(), capacity - 1 + 3);
    EXPECT_EQ (std::vector<int> (statuses.end() - 3, statuses.end()), (std::vector<int> { 0x8f, 0xbf, 0x9f }));
    EXPECT_EQ (p.getMidiIo().getUiMidiOverflowCount(), 0);
    EXPECT_TRUE (p.getMidiIo().pushUiMidi (juce::MidiMessage::noteOn (16, 64, (juce::uint8) 100)));
}

TEST (ProcessorUiMidi, ANoteOffIntoAFullRingComesOutWithTheNextBlock)
{
    VelmoraAudioProcessor p;

    // (A bend off centre: a centred bend is a release of its own)
    while (p.getMidiIo().pushUiMidi (juce::MidiMessage::pitchWheel (2, 9000)))
        ;

    // More releases than the ring holds: every one of them waits and comes out, in order
    for (int note = 0; note < 128; ++note)
        ASSERT_TRUE (p.getMidiIo().pushUiMidi (juce::MidiMessage::noteOff (2, note)));

    ShortMidi item;
    std::vector<int> notesOff;

    while (p.getMidiIo().popUiMidi (item))
        if ((item.bytes[0] & 0xf0) == 0x80)
            notesOff.push_back (item.bytes[1]);

    ASSERT_EQ (notesOff.size(), 128u);

    for (int note = 0; note < 128; ++note)
        EXPECT_EQ (notesOff[(size_t) note], note);
}

TEST (ProcessorUiMidi, ACentredBendWaitsLikeANoteOffWhileABentOneIsDropped)
{
    VelmoraAudioProcessor p;

    while (p.getMidiIo().pushUiMidi (juce::MidiMessage::controllerEvent (5, 74, 64)))
        ;

    // The chord audition's end of a voice: note-off, then the bend put back to the centre; neither is dropped
    EXPECT_FALSE (p.getMidiIo().pushUiMidi (juce::MidiMessage::pitchWheel (5, 9000)));
    EXPECT_TRUE (p.getMidiIo().pushUiMidi (juce::MidiMessage::noteOff (5, 67)));
    EXPECT_TRUE (p.getMidiIo().pushUiMidi (juce::MidiMessage::pitchWheel (5, 8192)));
    EXPECT_EQ (p.getMidiIo().getUiMidiOverflowCount(), 2);

    const auto statuses = drainStatuses (p);
    ASSERT_EQ ((int) statuses.size(), (int) MidiIo::uiMidiCapacity + 2);
    EXPECT_EQ (std::vector<int> (statuses.end() - 2, statuses.end()), (std::vector<int> { 0x84, 0xe4 }));
}

TEST (ProcessorUiMidi, PeekingSeesTheWaitingReleasesAfterTheRing)
{
    VelmoraAudioProcessor p;

    while (p.getMidiIo().pushUiMidi (juce::MidiMessage::noteOn (3, 70, (juce::uint8) 90)))
        ;

    ASSERT_TRUE (p.getMidiIo().pushUiMidi (juce::MidiMessage::noteOff (3, 70)));
    int seen = 0, lastStatus = 0;
    p.getMidiIo().peekUiMidi ([&] (const ShortMidi& m) { return ++seen, lastStatus = m.bytes[0], false; });
    EXPECT_EQ (seen, (int) MidiIo::uiMidiCapacity + 1);
    EXPECT_EQ (lastStatus, 0x82);

    // The output switched off drops both
    p.getMidiIo().clearUiMidi();
    ShortMidi item;
    EXPECT_FALSE (p.getMidiIo().popUiMidi (item));
    EXPECT_EQ (p.getMidiIo().getUiMidiOverflowCount(), 0);
}

TEST (ProcessorUiMidi, LongMessagesAreRefused)
{
    VelmoraAudioProcessor p;
    const juce::uint8 sysex[] = { 0x01, 0x02 };
    EXPECT_FALSE (p.getMidiIo().pushUiMidi (juce::MidiMessage::createSysExMessage (sysex, 2)));
    EXPECT_TRUE (p.getMidiIo().pushUiMidi (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 1)));
}
