/*
 * Feeds hand-made MIDI to the control note of the voice input, first on its own and then through a
 * whole processor. A pending learn takes the first note-on it meets as the control note; from then
 * on that key drives the atomic gate the caller passes in, either while held or by toggling. The
 * processor case goes on to the latency probe countdown and the latency note, which leaves through
 * the UI MIDI queue. That queue is shared with other messages, so the test drains it before it
 * compares contents.
 */
#include "processor/plugin/voice/VoiceControlNote.h"
#include "processor/plugin/midi/MidiIo.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/voice/VoiceInput.h"
#include "processor/plugin/voice/VoiceLiveInput.h"

#include <gtest/gtest.h>

#include <vector>

using namespace velmora::processor;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace voicecontrolnotetest
{
namespace
{
// Places the messages one sample apart, so the buffer keeps them in the order of the list.
juce::MidiBuffer keys (std::initializer_list<juce::MidiMessage> messages)
{
    juce::MidiBuffer buffer;
    int position = 0;

    for (const auto& m : messages)
        buffer.addEvent (m, position++);

    return buffer;
}

juce::MidiMessage press (int note) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) 100); }
juce::MidiMessage lift (int note) { return juce::MidiMessage::noteOff (1, note); }
} // namespace

TEST (VoiceControlNote, TheNextKeyPressedIsLearnedWithoutSwitchingAnything)
{
    VoiceControlNote control;
    // Starts out true, so a learning press that toggled the gate would show as false.
    std::atomic<bool> gate { true };
    EXPECT_EQ (control.getControlNote(), -1);

    control.startControlNoteLearn();
    EXPECT_TRUE (control.isLearningControlNote());
    control.handleIncoming (keys ({ lift (40), press (48), press (50) }), gate);
    EXPECT_FALSE (control.isLearningControlNote());
    EXPECT_EQ (control.getControlNote(), 48) << "a note-off teaches nothing; the first press does";
    EXPECT_TRUE (gate.load());

    control.startControlNoteLearn();
    // Clearing while a learn is pending ends the learn as well, so the press of 48 that follows is
    // neither learned nor acted on.
    control.clearControlNote();
    EXPECT_FALSE (control.isLearningControlNote());
    EXPECT_EQ (control.getControlNote(), -1);
    control.handleIncoming (keys ({ press (48) }), gate);
    EXPECT_EQ (control.getControlNote(), -1);
    EXPECT_TRUE (gate.load()) << "no control note: nothing switches";
}

TEST (VoiceControlNote, TheControlKeyHoldsOrTogglesAutoTune)
{
    struct Case
    {
        VoiceControlNote::Mode mode;
        std::vector<juce::MidiMessage> messages;
        bool expected;
    };

    // A note-on with velocity 0 has to act as a release. In toggle mode releases count for
    // nothing, so press, lift, press runs false, true, true, false.
    const Case cases[] {
        { VoiceControlNote::Mode::holds, { press (48) }, true },
        { VoiceControlNote::Mode::holds, { press (48), lift (48) }, false },
        { VoiceControlNote::Mode::holds, { press (48), juce::MidiMessage::noteOn (1, 48, (juce::uint8) 0) }, false },
        { VoiceControlNote::Mode::holds, { press (60), lift (61) }, false }, // other keys change nothing
        { VoiceControlNote::Mode::toggles, { press (48) }, true },
        { VoiceControlNote::Mode::toggles, { press (48), lift (48) }, true },
        { VoiceControlNote::Mode::toggles, { press (48), lift (48), press (48) }, false },
    };

    for (const auto& c : cases)
    {
        VoiceControlNote control;
        std::atomic<bool> gate { false };
        // The learning press only teaches note 48 and leaves the gate false, so each case starts
        // from a known state.
        control.startControlNoteLearn();
        control.handleIncoming (keys ({ press (48) }), gate);
        control.setControlNoteMode (c.mode);

        juce::MidiBuffer buffer;
        int position = 0;

        for (const auto& m : c.messages)
            buffer.addEvent (m, position++);

        control.handleIncoming (buffer, gate);
        EXPECT_EQ (gate.load(), c.expected) << (int) c.mode << " / " << c.messages.size();
    }
}

TEST (VoiceControlNote, TheProcessorLearnsFromItsIncomingMidiAndQueuesTheLatencyNote)
{
    VelmoraAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    processor.getVoiceInput().getControlNote().startControlNoteLearn();

    juce::AudioBuffer<float> audio (processor.getTotalNumOutputChannels(), 256);
    audio.clear();
    auto midi = keys ({ press (53) });
    processor.processBlock (audio, midi);
    EXPECT_EQ (processor.getVoiceInput().getControlNote().getControlNote(), 53);

    // The countdown is 0.2 seconds in samples: 48000 * 0.2 = 9600. A rate of 0 gives 8820, which
    // is 0.2 seconds at 44100.
    processor.getVoiceInput().getControlNote().armLatencyProbe (48000.0);
    EXPECT_EQ (processor.getVoiceInput().getControlNote().getLatencyProbeCountdown(), 9600);
    processor.getVoiceInput().getControlNote().armLatencyProbe (0.0);
    EXPECT_EQ (processor.getVoiceInput().getControlNote().getLatencyProbeCountdown(), 8820);

    // The latency note: a centred bend, then note 81 at full velocity on channel 16; then its note-off
    ShortMidi item;

    // Empties the queue first, so that what is popped later is the latency note alone.
    while (processor.getMidiIo().popUiMidi (item))
    {
    }

    voicelive::sendLatencyTestNote (processor, true);
    voicelive::sendLatencyTestNote (processor, false);
    std::vector<std::vector<int>> sent;

    while (processor.getMidiIo().popUiMidi (item))
        sent.push_back ({ item.bytes[0], item.bytes[1], item.bytes[2] });

    // Bend data 0x00, 0x40 is 0x40 * 128 + 0 = 8192, the centre of the 14-bit range. The low
    // nibble F of each status byte is channel 16.
    const std::vector<std::vector<int>> expected { { 0xEF, 0x00, 0x40 }, { 0x9F, 81, 127 }, { 0x8F, 81, 0 } };
    EXPECT_EQ (sent, expected);

    // A beep whose note-off finds the ring full (a burst of other messages): the note-off waits in the release
    // ring and comes out after them, so the beep never hangs on channel 16
    voicelive::sendLatencyTestNote (processor, true);

    // Starts at 2 because the beep above has already queued two messages, the bend and the
    // note-on. The loop therefore fills the queue exactly to its capacity, and the note-off is the
    // first message without room.
    for (int i = 2; i < MidiIo::uiMidiCapacity; ++i)
        processor.getMidiIo().pushUiMidi (juce::MidiMessage::controllerEvent (1, 7, i % 128));

    voicelive::sendLatencyTestNote (processor, false);
    EXPECT_EQ (processor.getMidiIo().getUiMidiOverflowCount(), 1);
    std::vector<int> last;

    while (processor.getMidiIo().popUiMidi (item))
        last = { item.bytes[0], item.bytes[1], item.bytes[2] };

    // Only the last message popped is kept, which proves that the note-off follows the whole
    // burst. After the drain the overflow count is back at 0.
    EXPECT_EQ (last, (std::vector<int> { 0x8F, 81, 0 }));
    EXPECT_EQ (processor.getMidiIo().getUiMidiOverflowCount(), 0);
    processor.releaseResources();
}
} // namespace voicecontrolnotetest
