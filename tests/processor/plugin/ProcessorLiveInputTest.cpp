/*
 * Feeds MIDI blocks to the live input state and reads back the atomics it publishes. One test
 * follows a single key through learning, pressing and releasing; its steps share one object, so
 * each expectation depends on the messages before it. The other sends one mixed block and checks
 * which expression values are kept.
 */
#include <gtest/gtest.h>

#include "support/ProcessorTestSupport.h"

#include "processor/plugin/ProcessorLiveInput.h"

using namespace velmora::processor;

TEST (ProcessorLiveInput, TheVoiceKeyIsLearnedFromTheFirstNoteOnThenHoldsAndToggles)
{
    ProcessorLiveInput live;
    live.voiceKeyLearnArmed.store (true);

    // A note-off or a controller does not take the learn; the first note-on does, and nothing else that block.
    live.followVoiceKey (proctest::messages (
        { juce::MidiMessage::noteOff (1, 50), juce::MidiMessage::controllerEvent (1, 7, 100),
          juce::MidiMessage::noteOn (2, 61, (juce::uint8) 90), juce::MidiMessage::noteOn (1, 62, (juce::uint8) 90) }));
    // Note 61 on channel 2 wins over the later 62, so the first note-on is learned whatever its
    // channel.
    EXPECT_EQ (live.voiceKeyNote.load(), 61);
    EXPECT_FALSE (live.voiceKeyLearnArmed.load());
    // The note that teaches the key does not also count as a press of it.
    EXPECT_FALSE (live.voiceKeyDown.load());

    struct Step
    {
        juce::MidiMessage message;
        bool down, toggle;
    };

    // The order matters, since toggle flips on a press and keeps its value on release: the first
    // press turns it on, the release leaves it on, the second press turns it off.
    const Step steps[] = {
        { juce::MidiMessage::noteOn (1, 62, (juce::uint8) 90), false, false }, // another key
        { juce::MidiMessage::noteOn (1, 61, (juce::uint8) 90), true, true },
        { juce::MidiMessage::noteOn (1, 61, (juce::uint8) 0), false, true }, // a note-on at 0 is a note-off
        { juce::MidiMessage::noteOn (5, 61, (juce::uint8) 40), true, false }, // any channel
        { juce::MidiMessage::noteOff (5, 61), false, false },
    };

    for (const auto& step : steps)
    {
        // Each message gets a block of its own, kept in a variable so that its event count can be
        // checked after the call.
        const auto midi = proctest::messages ({ step.message });
        live.followVoiceKey (midi);
        EXPECT_EQ (live.voiceKeyDown.load(), step.down) << step.message.getDescription();
        EXPECT_EQ (live.voiceKeyToggle.load(), step.toggle) << step.message.getDescription();
        EXPECT_EQ (midi.getNumEvents(), 1); // the message stays
    }
}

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

    // The four values are shared by all member channels: pressure comes from channel 2, slide from
    // 15 (controller 74), pan from 3 (controller 10) and bend from 4.
    EXPECT_EQ (live.lastOutPressure.load(), 40);
    EXPECT_EQ (live.lastOutSlide.load(), 30);
    EXPECT_EQ (live.lastOutPan.load(), 20);
    // The raw 14-bit wheel position, where 8192 is the centre. The later bend of 100 on channel 16
    // must not replace it.
    EXPECT_EQ (live.lastOutBend.load(), 12000);
}
