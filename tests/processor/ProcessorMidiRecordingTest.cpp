/*
 * Follows notes through the processor while recording is off, on and off again. Each call of
 * `block` is one audio block; the live preview is read between blocks, and the finished notes are
 * collected from the recorder at the end.
 */
#include "processor/VelmoraAudioProcessor.h"

#include <gtest/gtest.h>

TEST (ProcessorMidiRecording, IncomingNotesAreRecordedWhileRecordingIsOnAndShownMeanwhile)
{
    VelmoraAudioProcessor p;
    p.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> audio (juce::jmax (2, p.getTotalNumOutputChannels()), 256);
    const auto block = [&] (std::initializer_list<juce::MidiMessage> messages)
    {
        juce::MidiBuffer midi;

        for (const auto& m : messages)
            midi.addEvent (m, 0);

        p.processBlock (audio, midi);
    };

    auto& recorder = p.getMidiRecorder();
    block ({ juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) }); // not recording
    EXPECT_FALSE (p.getRecordingSlots()[0].active);
    // Releases the key before recording starts, so no held note is carried into the take.
    block ({ juce::MidiMessage::noteOff (1, 60) });

    recorder.setRecording (true);
    const auto version = p.getRecordingPreview().getVersion();
    block ({ juce::MidiMessage::noteOn (2, 64, (juce::uint8) 80) });
    // The wheel's centre is 8192, so 12288 is halfway up.
    block ({ juce::MidiMessage::pitchWheel (2, 12288) });
    EXPECT_GT (p.getRecordingPreview().getVersion(), version);
    EXPECT_TRUE (p.getRecordingPreview().read()[0].shown);
    EXPECT_EQ (p.getRecordingPreview().read()[0].key, 64);
    block ({ juce::MidiMessage::noteOff (2, 64) });
    recorder.setRecording (false);
    // The preview is updated by `processBlock`, so it takes one more block to clear.
    block ({});
    EXPECT_FALSE (p.getRecordingPreview().read()[0].shown);

    NoteSequence store;
    // Only key 64 counts; key 60 was played before recording began.
    ASSERT_EQ (recorder.addFinishedNotesTo (store), 1);
    const auto notes = store.copyNotes();
    EXPECT_EQ (notes[0].pitch, 64);
    EXPECT_EQ (notes[0].velocity, 80);
    EXPECT_GE (notes[0].pitchPoints.size(), 2u);
    p.releaseResources();
}
