/*
 * Feeds MIDI blocks to a processor and checks which notes its recorder keeps, with which start,
 * curves and undo steps. A note-on opens a recording voice, later blocks add to its curves, and
 * its release or the end of the take finishes it; addFinishedNotesTo then moves the finished notes
 * into a sequence and returns their number. Recording can be switched on in two ways: setRecording
 * captures without a running transport, while setCaptureNotesOn arms a take that captures only
 * while the transport plays. The last two tests set the arms through the roll's host and read the
 * effect from the take or from the host itself.
 */
#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/midi/MidiCapture.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/sides/RollHost.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "support/ProcessorTestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

TEST (ProcessorMidiRecording, IncomingNotesAreRecordedWhileRecordingIsOnAndShownMeanwhile)
{
    VelmoraAudioProcessor p;
    p.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> audio (juce::jmax (2, p.getTotalNumOutputChannels()), 256);
    // Runs one block with all messages at sample 0, in the order given. An empty list still runs a
    // block, which gives the processor a turn without input.
    const auto block = [&] (std::initializer_list<juce::MidiMessage> messages)
    {
        juce::MidiBuffer midi;

        for (const auto& m : messages)
            midi.addEvent (m, 0);

        p.processBlock (audio, midi);
    };

    auto& recorder = p.getMidiCapture().getMidiRecorder();
    block ({ juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) }); // not recording
    EXPECT_FALSE (p.getMidiCapture().getRecordingVoices()[0].active);
    // Released before recording starts, so that no held key is left over to mix with the take.
    block ({ juce::MidiMessage::noteOff (1, 60) });

    // Until capture is first switched on, the take's lists hold no room (19 MB with the finished records').
    const auto& firstVoice = p.getMidiCapture().getRecordingVoices()[0];
    EXPECT_FALSE (recorder.hasRoom());
    EXPECT_EQ (firstVoice.pitchPoints.capacity(), 0u);
    recorder.setRecording (true);
    // The room is there as soon as the switch returns, before another block has run, so
    // processBlock does not have to make it.
    EXPECT_TRUE (recorder.hasRoom());
    EXPECT_GE (firstVoice.pitchPoints.capacity(), (size_t) MidiNoteRecorder::pointsPerList);
    const auto version = p.getMidiCapture().getRecordingPreview().getVersion();
    block ({ juce::MidiMessage::noteOn (2, 64, (juce::uint8) 80) });
    // The centre of the wheel is 8192, so 12288 is a bend halfway up. It comes in a later block
    // than the note-on and so tests a change during a held note.
    block ({ juce::MidiMessage::pitchWheel (2, 12288) });
    EXPECT_GT (p.getMidiCapture().getRecordingPreview().getVersion(), version);
    EXPECT_TRUE (p.getMidiCapture().getRecordingPreview().read()[0].shown);
    EXPECT_EQ (p.getMidiCapture().getRecordingPreview().read()[0].key, 64);
    block ({ juce::MidiMessage::noteOff (2, 64) });
    recorder.setRecording (false);
    // The preview is read only after a block has run with recording off.
    block ({});
    EXPECT_FALSE (p.getMidiCapture().getRecordingPreview().read()[0].shown);

    NoteSequence store;
    // Only the note from channel 2 is counted; the one played before recording was on must not
    // appear.
    ASSERT_EQ (recorder.addFinishedNotesTo (store), 1);
    const auto notes = store.copyNotes();
    EXPECT_EQ (notes[0].pitch, 64);
    EXPECT_EQ (notes[0].velocity, 80);
    EXPECT_GE (notes[0].pitchPoints.size(), 2u);
    p.releaseResources();
}

TEST (ProcessorMidiRecording, AnArmedTakeRecordsWhileTheTransportPlaysAndUndoesInOneStep)
{
    proctest::ProcessorRig rig (6000); // a quarter beat a block at 120 bpm
    auto& p = *rig.processor;
    // The song position moves on only while the transport plays, so blocks run in the stopped
    // state all fall on the same beat.
    const auto block = [&] (std::initializer_list<juce::MidiMessage> list)
    {
        rig.run (proctest::messages (list));

        if (rig.head.playing)
            rig.advance();
    };

    auto& main = p.getDocument().getMainSequence();
    // One note and one undo state exist before the take. They give the later checks a base:
    // undoing the take must bring the count back to exactly 1.
    NoteEdits::addNoteAt (main, 40, 0.0, 1.0);
    main.pushUndoState();
    const auto undoDepth = main.undoDepth();
    auto& recorder = p.getMidiCapture().getMidiRecorder();

    // Armed, but the transport stands still: nothing is recorded.
    recorder.setCaptureNotesOn (true);
    block ({ juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) });
    block ({ juce::MidiMessage::noteOff (1, 60) });
    EXPECT_EQ (recorder.addFinishedNotesTo (main), 0);

    // Playing: a take of three notes, handed over in two parts, is one undo step.
    rig.head.playing = true;
    block ({ juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100) });
    block ({ juce::MidiMessage::noteOff (1, 62), juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90) });
    // Note 64 is still held at this point, so only 62 is finished and handed over.
    EXPECT_EQ (recorder.addFinishedNotesTo (main), 1);
    block ({ juce::MidiMessage::noteOff (1, 64), juce::MidiMessage::noteOn (1, 65, (juce::uint8) 90) });
    rig.head.playing = false; // a note held when the transport stops ends there
    block ({});
    block ({});
    // The two are 64, released by its note-off, and 65, ended by the stop of the transport without
    // a note-off of its own.
    EXPECT_EQ (recorder.addFinishedNotesTo (main), 2);
    EXPECT_EQ (NoteEdits::noteCount (main), 4);
    // Both parts of the take share one step, although addFinishedNotesTo was called twice with
    // notes to add.
    EXPECT_EQ (main.undoDepth(), undoDepth + 1);

    main.undo();
    EXPECT_EQ (NoteEdits::noteCount (main), 1);

    // The next take is its own step.
    rig.head.playing = true;
    block ({ juce::MidiMessage::noteOn (1, 67, (juce::uint8) 100) });
    block ({ juce::MidiMessage::noteOff (1, 67) });
    EXPECT_EQ (recorder.addFinishedNotesTo (main), 1);
    EXPECT_EQ (main.undoDepth(), undoDepth + 2);

    // Disarmed: nothing more.
    recorder.setCaptureNotesOn (false);
    // The transport is still playing here, so it is the disarming alone that keeps this note out.
    block ({ juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100) });
    block ({ juce::MidiMessage::noteOff (1, 69) });
    EXPECT_EQ (recorder.addFinishedNotesTo (main), 0);
}

TEST (ProcessorMidiRecording, AKeyHeldWhenCaptureStartsSoundsAgainAndIsCapturedFromThere)
{
    proctest::ProcessorRig rig (6000);
    auto& p = *rig.processor;
    auto& recorder = p.getMidiCapture().getMidiRecorder();
    recorder.setCaptureNotesOn (true);

    // Stopped: the key goes down and is passed on once.
    rig.run (proctest::messages ({ juce::MidiMessage::noteOn (2, 60, (juce::uint8) 90) }));
    EXPECT_FALSE (p.getMidiCapture().getRecordingVoices()[0].active);

    // Counts only note-ons at sample 0 with velocity 90, so a repeated key must come at the start
    // of the block and with the velocity it was first played with.
    const auto noteOnsOf60 = [] (const juce::MidiBuffer& out)
    {
        int n = 0;

        for (const auto meta : out)
            if (const auto m = meta.getMessage(); m.isNoteOn() && m.getNoteNumber() == 60)
                n += meta.samplePosition == 0 && m.getVelocity() == 90 ? 1 : 0;

        return n;
    };

    rig.head.playing = true;
    rig.head.ppq = 4.0;
    // The block gets no input at all; the note-on in its output comes from the key that has been
    // held since the transport stood still.
    EXPECT_EQ (noteOnsOf60 (rig.run()), 1);
    ASSERT_TRUE (p.getMidiCapture().getRecordingVoices()[0].active);
    EXPECT_EQ (p.getMidiCapture().getRecordingVoices()[0].key, 60);
    EXPECT_EQ (p.getMidiCapture().getRecordingVoices()[0].channel, 2);
    rig.advance();
    EXPECT_EQ (noteOnsOf60 (rig.run()), 0); // once only
}

TEST (ProcessorMidiRecording, TheRollsArmsAndTimingOffsetShapeATake)
{
    // Pressure disarmed through the roll's host: a take with channel pressure keeps its pitch and slide curves only;
    // an offset of +50 ms moves its starts 0.1 beat later at 120 bpm
    for (const int offsetMs : { 0, 50 })
    {
        SCOPED_TRACE (offsetMs);
        proctest::ProcessorRig rig (6000); // a quarter beat a block at 120 bpm
        auto& p = *rig.processor;
        auto& host = p.getRollHost();
        // Each block moves the position by a quarter beat. The note-on is in the first block at
        // beat 0, so the recorded start shows the offset alone: 0.0 without it, and 0.05 s at 2
        // beats a second = 0.1 with it.
        const auto block = [&] (std::initializer_list<juce::MidiMessage> list)
        {
            rig.run (proctest::messages (list));
            rig.advance();
        };

        // Index 1 is the pressure curve, as the check of the pressure points at the end of the
        // loop shows.
        host.recording().setRecordCurveArmed (1, false);
        host.recording().setRecordOffsetMs (offsetMs);
        p.getMidiCapture().getMidiRecorder().setCaptureNotesOn (true);
        ASSERT_TRUE (host.recording().isRecordArmed());
        rig.head.playing = true;
        block ({ juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100) });
        block ({ juce::MidiMessage::pitchWheel (2, 12288), juce::MidiMessage::channelPressureChange (2, 90),
                 juce::MidiMessage::controllerEvent (2, 74, 100) });
        // A second, different value for each kind of message in a block of its own, so that the
        // pitch and slide curves get the two or more points expected below.
        block ({ juce::MidiMessage::pitchWheel (2, 10000), juce::MidiMessage::channelPressureChange (2, 40),
                 juce::MidiMessage::controllerEvent (2, 74, 20) });
        block ({ juce::MidiMessage::noteOff (2, 60) });
        rig.head.playing = false;
        block ({});

        NoteSequence store;
        ASSERT_EQ (p.getMidiCapture().getMidiRecorder().addFinishedNotesTo (store), 1);
        const auto note = store.copyNotes()[0];
        EXPECT_NEAR (note.start, offsetMs == 0 ? 0.0 : 0.1, 1.0e-6);
        EXPECT_GE (note.pitchPoints.size(), 2u);
        EXPECT_GE (note.slidePoints.size(), 2u);
        // The store gives a note without a pressure curve its flat default: none of the played pressure is kept
        for (const auto& point : note.pressurePoints)
            EXPECT_DOUBLE_EQ (point.value, 1.0);
    }
}

TEST (ProcessorMidiRecording, TheRollsLaneArmsReadBackAsTheRecorderHoldsThem)
{
    // A lane on every channel (0) counts as armed while each channel records its controller
    proctest::ProcessorRig rig (6000);
    auto& host = rig.processor->getRollHost();

    EXPECT_EQ (host.recording().isRecordLaneArmed (74, 0), false);
    host.recording().setRecordLaneArmed (74, 0, true);
    host.recording().setRecordLaneArmed (1, 5, true);
    EXPECT_EQ (host.recording().isRecordLaneArmed (74, 0), true);
    EXPECT_EQ (host.recording().isRecordLaneArmed (74, 3), true);
    EXPECT_EQ (host.recording().isRecordLaneArmed (1, 5), true);
    // One armed channel is not enough for the question about every channel: controller 1 is armed
    // on channel 5 only.
    EXPECT_EQ (host.recording().isRecordLaneArmed (1, 0), false);
    // Taking out channel 3 makes the answer for every channel false, while the other channels,
    // such as 4, stay armed.
    host.recording().setRecordLaneArmed (74, 3, false);
    EXPECT_EQ (host.recording().isRecordLaneArmed (74, 0), false);
    EXPECT_EQ (host.recording().isRecordLaneArmed (74, 4), true);
}
