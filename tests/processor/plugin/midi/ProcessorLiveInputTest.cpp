/*
 * Checks what ProcessorLiveInput picks out of a block of MIDI: the voice key, the latest output
 * expression and the last controller moved. Three tests call its methods directly on small buffers
 * and read the results from its atomics and its controllerLearn slot. The last one runs whole
 * blocks through a processor and reads the same kind of slot through the roll's host. State
 * carries over from block to block, so the steps within a test depend on their order.
 */
#include <gtest/gtest.h>

#include "support/ProcessorTestSupport.h"

#include "processor/plugin/midi/ProcessorLiveInput.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/sides/RollHost.h"

using namespace velmora::processor;

TEST (ProcessorLiveInput, TheVoiceKeyIsLearnedFromTheFirstNoteOnThenHoldsAndToggles)
{
    ProcessorLiveInput live;
    live.voiceKeyLearnArmed.store (true);

    // A note-off or a controller does not take the learn; the first note-on does, and nothing else that block.
    live.followVoiceKey (proctest::messages (
        { juce::MidiMessage::noteOff (1, 50), juce::MidiMessage::controllerEvent (1, 7, 100),
          juce::MidiMessage::noteOn (2, 61, (juce::uint8) 90), juce::MidiMessage::noteOn (1, 62, (juce::uint8) 90) }));
    // Key 61 is learned from channel 2, and the later note-on for 62 in the same block does not
    // replace it.
    EXPECT_EQ (live.voiceKeyNote.load(), 61);
    EXPECT_FALSE (live.voiceKeyLearnArmed.load());
    // The press that teaches the key does not also count as holding it.
    EXPECT_FALSE (live.voiceKeyDown.load());

    struct Step
    {
        juce::MidiMessage message;
        // down follows the key, while toggle flips on each press and ignores releases. From off,
        // the steps give press to on, release still on, press to off, release still off.
        bool down, toggle;
    };

    const Step steps[] = {
        { juce::MidiMessage::noteOn (1, 62, (juce::uint8) 90), false, false }, // another key
        { juce::MidiMessage::noteOn (1, 61, (juce::uint8) 90), true, true },
        { juce::MidiMessage::noteOn (1, 61, (juce::uint8) 0), false, true }, // a note-on at 0 is a note-off
        { juce::MidiMessage::noteOn (5, 61, (juce::uint8) 40), true, false }, // any channel
        { juce::MidiMessage::noteOff (5, 61), false, false },
    };

    for (const auto& step : steps)
    {
        const auto midi = proctest::messages ({ step.message });
        live.followVoiceKey (midi);
        EXPECT_EQ (live.voiceKeyDown.load(), step.down) << step.message.getDescription();
        EXPECT_EQ (live.voiceKeyToggle.load(), step.toggle) << step.message.getDescription();
        EXPECT_EQ (midi.getNumEvents(), 1); // the message stays
    }
}

// Member channels here are 2 to 15. Channels 1 and 16 are left out, and so are controllers other
// than 74 for slide and 10 for pan.
TEST (ProcessorLiveInput, OnlyMemberChannelExpressionIsKeptForTheEditor)
{
    ProcessorLiveInput live;
    live.captureOutputExpression (proctest::messages ({
        juce::MidiMessage::channelPressureChange (1, 99), // channel 1: not a member channel
        juce::MidiMessage::channelPressureChange (16, 98),
        juce::MidiMessage::channelPressureChange (2, 40),
        juce::MidiMessage::controllerEvent (15, 74, 30),
        juce::MidiMessage::controllerEvent (3, 10, 20),
        juce::MidiMessage::controllerEvent (3, 11, 21), // not an expression controller
        juce::MidiMessage::pitchWheel (4, 12000),
        juce::MidiMessage::pitchWheel (16, 100),
    }));

    EXPECT_EQ (live.lastOutPressure.load(), 40);
    EXPECT_EQ (live.lastOutSlide.load(), 30);
    EXPECT_EQ (live.lastOutPan.load(), 20);
    // The bend of 100 on channel 16 comes last in the block, so it would show here if that channel
    // were not skipped.
    EXPECT_EQ (live.lastOutBend.load(), 12000);
}

TEST (ProcessorLiveInput, ControllersPitchWheelAndPressureFillTheLearnSlotInOrder)
{
    ProcessorLiveInput live;

    const struct
    {
        juce::MidiMessage message;
        // A controller gives its own number, the pitch wheel gives -1 and channel pressure gives
        // -2. Channels count from 1.
        int number, channel;
        std::uint32_t counter;
    } cases[] = {
        { juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), -8, 0, 0u }, // not a controller: nothing moves
        { juce::MidiMessage::controllerEvent (3, 1, 64), 1, 3, 1u },
        { juce::MidiMessage::pitchWheel (16, 9000), -1, 16, 2u },
        { juce::MidiMessage::channelPressureChange (2, 30), -2, 2, 3u },
        { juce::MidiMessage::programChange (4, 5), -2, 2, 3u },
        { juce::MidiMessage::controllerEvent (10, 127, 1), 127, 10, 4u },
    };

    // One object serves all the rows, so the counter adds up. The program change repeats the
    // values of the row before it because it must leave the slot alone.
    for (const auto& c : cases)
    {
        live.recordControllerLearn (proctest::messages ({ c.message }));
        const auto last = live.controllerLearn.read();
        EXPECT_EQ (last.counter, c.counter) << c.message.getDescription();

        // Until something has been learned, number and channel carry no meaning, so the first row
        // checks only the counter.
        if (c.counter > 0)
        {
            EXPECT_EQ (last.number, c.number) << c.message.getDescription();
            EXPECT_EQ (last.channel, c.channel) << c.message.getDescription();
        }
    }

    // One block of several messages: every one counts and the last decides
    live.recordControllerLearn (proctest::messages (
        { juce::MidiMessage::controllerEvent (1, 7, 1), juce::MidiMessage::controllerEvent (5, 11, 2) }));
    // Four changes from the table plus two in this block make 6. Counting each message lets a
    // reader notice a change even when the same controller moves again.
    EXPECT_EQ (live.controllerLearn.read().counter, 6u);
    EXPECT_EQ (live.controllerLearn.read().number, 11);
    EXPECT_EQ (live.controllerLearn.read().channel, 5);
}

TEST (ProcessorLiveInput, TheBlocksInputReachesTheRollsLearnThroughItsHost)
{
    proctest::ProcessorRig rig;
    const auto* learn = rig.processor->getRollHost().lanes().getControllerLearn();
    // Has to be an ASSERT, since the pointer is used on the next line.
    ASSERT_NE (learn, nullptr);
    // Later checks compare with this value, so the test does not rely on the counter starting at
    // 0.
    const auto before = learn->read().counter;

    rig.run (proctest::messages ({ juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90) }));
    EXPECT_EQ (learn->read().counter, before) << "a note is not a controller";

    rig.run (proctest::messages ({ juce::MidiMessage::controllerEvent (3, 1, 64) }));
    EXPECT_EQ (learn->read().counter, before + 1);
    EXPECT_EQ (learn->read().number, 1);
    EXPECT_EQ (learn->read().channel, 3);
}
