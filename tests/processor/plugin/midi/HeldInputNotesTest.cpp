// The notes held at the processor's input, counted for the editor's stuck-note warning.

#include "processor/plugin/midi/HeldInputNotes.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/sides/RollHost.h"
#include "support/ProcessorTestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

// One HeldInputNotes lives through the whole test, so each expected count builds on the blocks
// before it; moving or removing a line shifts all the counts that follow.
TEST (HeldInputNotes, NoteOnsAndOffsAcrossChannelsAndAllNotesOff)
{
    HeldInputNotes held;
    const auto block = [&] (std::initializer_list<juce::MidiMessage> list)
    {
        held.scan (proctest::messages (list));
        return held.getCount();
    };

    // A held note is a pair of channel and pitch: 60 on channel 1 and 60 on channel 2 count as
    // two.
    EXPECT_EQ (block ({ juce::MidiMessage::noteOn (1, 60, 0.5f), juce::MidiMessage::noteOn (2, 60, 0.5f) }), 2);
    EXPECT_EQ (block ({ juce::MidiMessage::noteOn (1, 60, 0.5f) }), 2) << "a repeated note-on holds one note";
    EXPECT_EQ (block ({ juce::MidiMessage::noteOn (1, 60, (juce::uint8) 0) }), 1) << "velocity 0 is a note-off";
    EXPECT_EQ (block ({ juce::MidiMessage::noteOn (3, 64, 0.5f), juce::MidiMessage::noteOn (3, 67, 0.5f) }), 3);
    // Three notes are held here, (2, 60), (3, 64) and (3, 67). All-notes-off acts on its own
    // channel, so the two on channel 3 go and the count falls to 1.
    EXPECT_EQ (block ({ juce::MidiMessage::allNotesOff (3) }), 1);
    EXPECT_EQ (block ({ juce::MidiMessage::noteOff (2, 60) }), 0);
    EXPECT_EQ (block ({ juce::MidiMessage::noteOff (5, 70) }), 0) << "a note-off of a note never held";

    // Something must be held before the reset, otherwise the 0 below would prove nothing.
    block ({ juce::MidiMessage::noteOn (16, 10, 0.5f) });
    held.reset();
    EXPECT_EQ (held.getCount(), 0);
}

// getSoundingPitches fills the array from the front and returns a bit mask with one bit per filled
// slot, lowest bit first. Two pitches give 0b11 and a full array gives 0xffff.
TEST (HeldInputNotes, SoundingPitchesArePublishedLowestFirstOnceEachAndAtMostSixteen)
{
    HeldInputNotes held;
    std::array<std::uint8_t, 16> pitches {};
    EXPECT_EQ (held.getSoundingPitches (pitches), 0);

    // The notes arrive with 67 ahead of 60, so the check below shows that the order comes from the
    // pitch and not from the arrival.
    held.scan (proctest::messages ({ juce::MidiMessage::noteOn (2, 67, 0.5f), juce::MidiMessage::noteOn (1, 60, 0.5f),
                                     juce::MidiMessage::noteOn (3, 60, 0.5f) }));
    ASSERT_EQ (held.getSoundingPitches (pitches), 0b11) << "60 held on two channels is one pitch";
    EXPECT_EQ (pitches[0], 60);
    EXPECT_EQ (pitches[1], 67);

    held.scan (proctest::messages ({ juce::MidiMessage::noteOff (1, 60) }));
    ASSERT_EQ (held.getSoundingPitches (pitches), 0b11) << "still held on channel 3";
    held.scan (proctest::messages ({ juce::MidiMessage::allNotesOff (3) }));
    ASSERT_EQ (held.getSoundingPitches (pitches), 0b1);
    EXPECT_EQ (pitches[0], 67);

    juce::MidiBuffer many;
    // Pitches 100 to 119 join the 67 that is still held: 21 pitches for 16 slots. The lowest win,
    // so slot 0 holds 67, slots 1 to 15 hold 100 to 114, and 115 to 119 are left out.
    for (int pitch = 100; pitch < 120; ++pitch)
        many.addEvent (juce::MidiMessage::noteOn (4, pitch, 0.5f), 0);
    held.scan (many);
    EXPECT_EQ (held.getSoundingPitches (pitches), 0xffff);
    EXPECT_EQ (pitches[0], 67);
    EXPECT_EQ (pitches[15], 114);

    held.reset();
    EXPECT_EQ (held.getSoundingPitches (pitches), 0);
}

TEST (HeldInputNotes, TheProcessorCountsWhatItsInputHolds)
{
    proctest::ProcessorRig rig;
    rig.run (proctest::messages ({ juce::MidiMessage::noteOn (1, 60, 0.8f), juce::MidiMessage::noteOn (1, 64, 0.8f) }));
    EXPECT_EQ (rig.processor->getEditorSide().getHeldInputCount(), 2);

    // The roll's link reads the same notes as pitches
    std::array<std::uint8_t, 16> pitches {};
    ASSERT_EQ (HeldInputNotes::lowestPitches (rig.processor->getRollHost().recording().getHeldInputNotes(), pitches),
               0b11);
    EXPECT_EQ (pitches[0], 60);
    EXPECT_EQ (pitches[1], 64);

    rig.run (proctest::messages ({ juce::MidiMessage::noteOff (1, 60) }));
    // A block without messages changes nothing: 64 was not released, so the count stays at 1.
    rig.run();
    EXPECT_EQ (rig.processor->getEditorSide().getHeldInputCount(), 1);
    // With a result of 0b1 only slot 0 is meaningful, which is why pitches[1] is not read here.
    ASSERT_EQ (HeldInputNotes::lowestPitches (rig.processor->getRollHost().recording().getHeldInputNotes(), pitches),
               0b1);
    EXPECT_EQ (pitches[0], 64);

    rig.run (proctest::messages ({ juce::MidiMessage::noteOff (1, 64) }));
    EXPECT_EQ (rig.processor->getEditorSide().getHeldInputCount(), 0);
}

TEST (HeldInputNotes, TheMaskHoldsEachNoteHeldOnAnyChannel)
{
    HeldInputNotes held;
    const auto block = [&] (std::initializer_list<juce::MidiMessage> list)
    {
        held.scan (proctest::messages (list));
        return held.getMask();
    };

    // Pitches 0 and 127 test both ends of the mask. Four note-ons set three bits, because 64 on
    // channels 2 and 3 shares one.
    auto mask = block ({ juce::MidiMessage::noteOn (1, 0, 0.5f), juce::MidiMessage::noteOn (2, 64, 0.5f),
                         juce::MidiMessage::noteOn (3, 64, 0.5f), juce::MidiMessage::noteOn (16, 127, 0.5f) });
    EXPECT_EQ (mask.count(), 3u);
    EXPECT_TRUE (mask.test (0) && mask.test (64) && mask.test (127));

    mask = block ({ juce::MidiMessage::noteOff (2, 64) });
    EXPECT_TRUE (mask.test (64)) << "still held on channel 3";

    // Channel 3 was the last to hold 64, so its all-notes-off clears that bit; the note-off clears
    // 0 and leaves 127.
    mask = block ({ juce::MidiMessage::allNotesOff (3), juce::MidiMessage::noteOff (1, 0) });
    EXPECT_EQ (mask.count(), 1u);
    EXPECT_TRUE (mask.test (127));

    held.reset();
    EXPECT_TRUE (held.getMask().none());
}

TEST (HeldInputNotes, TheRollHostReportsTheHeldInputNotes)
{
    proctest::ProcessorRig rig;
    // Two different channels feed the same mask: the roll host reports pitches without saying
    // which channel holds them.
    rig.run (proctest::messages ({ juce::MidiMessage::noteOn (1, 60, 0.8f), juce::MidiMessage::noteOn (4, 67, 0.8f) }));
    const auto mask = rig.processor->getRollHost().recording().getHeldInputNotes();
    EXPECT_EQ (mask.count(), 2u);
    EXPECT_TRUE (mask.test (60) && mask.test (67));
}
