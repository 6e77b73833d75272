// A voice note-off that finds the timed MIDI ring full waits for the next hop instead of being dropped: a dropped
// one would leave the voice's note sounding on channel 16.

#include "processor/plugin/voice/VoiceHeldNoteOffs.h"
#include "processor/plugin/midi/MidiIo.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/voice/VoiceInput.h"
#include "processor/plugin/voice/VoiceLiveInput.h"

#include <gtest/gtest.h>

#include <vector>

using namespace velmora::processor;

namespace voiceheldnoteoffstest
{
// Channel 16 is the one the voice's notes sound on.
juce::MidiMessage off (int note) { return juce::MidiMessage::noteOff (16, note, (juce::uint8) 0); }
} // namespace voiceheldnoteoffstest

using namespace voiceheldnoteoffstest;

// Checks the store alone: it refuses a note-off when full without giving up an older one, and a
// retry stops at the first refused push and keeps the rest in order.
TEST (VoiceHeldNoteOffs, HeldNoteOffsGoOutOldestFirstAndWaitAgainWhileThereIsNoRoom)
{
    VoiceHeldNoteOffs held;

    for (int i = 0; i < VoiceHeldNoteOffs::capacity; ++i)
        EXPECT_TRUE (held.hold (off (40 + i)));

    EXPECT_FALSE (held.hold (off (99))) << "every slot taken";
    EXPECT_FALSE (VoiceHeldNoteOffs::isNoteOff (juce::MidiMessage::noteOn (16, 60, (juce::uint8) 100)));
    // A note-on with velocity 0 ends a note too, so it has to qualify for holding.
    EXPECT_TRUE (VoiceHeldNoteOffs::isNoteOff (juce::MidiMessage::noteOn (16, 60, (juce::uint8) 0)));

    std::vector<int> sent;
    int room = 3;
    const auto push = [&] (const juce::MidiMessage& m)
    {
        // Accepts as many messages as room says: with 3 it takes 40, 41 and 42, then refuses. The
        // counter keeps falling on refusals, so room is set anew before the second retry.
        if (room-- <= 0)
            return false;

        sent.push_back (m.getNoteNumber());
        return true;
    };

    held.retry (push);
    EXPECT_EQ (sent, (std::vector<int> { 40, 41, 42 }));
    EXPECT_EQ (held.count(), VoiceHeldNoteOffs::capacity - 3);

    room = 100;
    held.retry (push);
    EXPECT_EQ (sent.size(), (size_t) VoiceHeldNoteOffs::capacity);
    EXPECT_EQ (sent.back(), 40 + VoiceHeldNoteOffs::capacity - 1);
    EXPECT_EQ (held.count(), 0);
}

TEST (VoiceHeldNoteOffs, ATrackerNoteOffIntoAFullRingReachesTheBlockOnTheNextHop)
{
    VelmoraAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    // One store shared by both callbacks: emit puts refused note-offs in, and the frame callback
    // takes them out again on a later hop.
    auto held = std::make_shared<VoiceHeldNoteOffs>();
    const auto emit = voicelive::makeEmitCallback (processor, held);
    auto& input = processor.getVoiceInput();
    const auto frameSink = voicelive::makeFrameCallback (processor, input.getRecorder(), input.getTracker(), held);

    // The ring fills up
    int pushed = 0;

    // The bound ends the loop even if the ring never reports being full.
    while (pushed < 100000 && processor.getMidiIo().pushTimedMidi (juce::MidiMessage::controllerEvent (16, 20, 1)))
        ++pushed;

    emit (juce::MidiMessage::noteOn (16, 70, (juce::uint8) 100));
    // Only the note-off is worth holding: a lost note-on leaves nothing sounding, a lost note-off
    // does.
    emit (off (69));
    EXPECT_EQ (held->count(), 1) << "the note-off is held, the note-on dropped";

    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;
    const auto offsIn = [&]
    {
        int offs = 0;
        audio.clear();
        midi.clear();
        processor.processBlock (audio, midi);

        // Counts note 69 alone, so the controller messages that filled the ring don't matter.
        for (const auto meta : midi)
            offs += meta.getMessage().isNoteOff() && meta.getMessage().getNoteNumber() == 69 ? 1 : 0;

        return offs;
    };

    EXPECT_EQ (offsIn(), 0) << "the block drains the full ring";
    // Draining the ring does not bring the note-off back by itself; the frame callback retries it,
    // and the block after that carries it.
    frameSink (PitchTracker::Frame {}); // the next hop
    EXPECT_EQ (held->count(), 0);
    EXPECT_EQ (offsIn(), 1) << "the held note-off reaches the next block";
    processor.releaseResources();
}
