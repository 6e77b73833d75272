/*
 * Checks what a processed block does to audio and MIDI when something interrupts normal play: a
 * busy render lock, bypass, a block without samples, the output switch with its fades, and an aux
 * bus that gets no signal. The recurring rule is that silence must not leave notes hanging: the
 * note-offs owed are sent at once or kept for the next block that can carry them, and sent once.
 * Most tests use a rig and compare one block's output with the next, so the order of the run calls
 * matters. Others count allocations or check the synth, the test tone and the single-channel
 * output.
 */
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "support/AllocationCounter.h"
#include "support/ProcessorTestAccess.h"
#include "support/ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace velmora::processor;

namespace
{
using proctest::messages;

/** Holds the render lock on another thread (the lock is re-entrant, so the test thread would get it). */
struct LockHolder
{
    // Returns once the other thread really owns the lock; without the wait on held, the test's
    // block could take the lock first and run as usual. The processor must outlive this object.
    explicit LockHolder (VelmoraAudioProcessor& p)
    {
        thread = std::thread (
            [this, &p]
            {
                const juce::ScopedLock sl (VelmoraAudioProcessorTestAccess::renderLock (p));
                held.signal();
                release.wait();
            });
        held.wait();
    }

    // The signal has to come before the join, as the thread sits in release.wait() and would never
    // end otherwise. A signal given before the wait begins is not lost.
    ~LockHolder()
    {
        release.signal();
        thread.join();
    }

    juce::WaitableEvent held, release;
    std::thread thread;
};

TEST (ProcessorBlock, BusyRenderLockSilencesTheBlockAndKeepsItsNoteOffs)
{
    proctest::ProcessorRig rig;
    const auto& on = rig.run (messages ({ juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) }));
    EXPECT_EQ (proctest::countNoteOns (on, 60), 1);

    {
        // Holds the lock until the end of this scope, so the blocks after it find the lock free
        // again.
        LockHolder busy (*rig.processor);
        // A sample that is not zero, so the magnitude check below proves that the block cleared
        // the buffer.
        rig.audio.setSample (0, 10, 0.5f);
        juce::MidiBuffer in =
            messages ({ juce::MidiMessage::noteOff (1, 60), juce::MidiMessage::noteOn (1, 62, (juce::uint8) 90) });
        rig.midi.clear();
        rig.midi.addEvents (in, 0, -1, 0);
        rig.processor->processBlock (rig.audio, rig.midi);

        // Nothing of the input may leak through: the note-off for 60 is kept for later, the
        // note-on for 62 is dropped.
        EXPECT_TRUE (rig.midi.isEmpty());
        EXPECT_EQ (rig.audio.getMagnitude (0, rig.audio.getNumSamples()), 0.0f);
    }

    // The next block restrikes the same key: the kept note-off comes before the new note-on.
    const auto& next = rig.run (messages ({ juce::MidiMessage::noteOn (1, 60, (juce::uint8) 80) }));
    EXPECT_EQ (proctest::notesOf (next), (std::vector<std::string> { "ch1:off 60", "ch1:on 60" }));
    EXPECT_EQ (proctest::countNoteOns (next, 62), 0); // only the note-offs wait

    EXPECT_EQ (proctest::countNoteOffs (rig.run(), 60), 0); // sent once
}

TEST (ProcessorBlock, BypassReleasesTheNotesThatSound)
{
    // Bypass can reach the processor in two ways, and both must release the notes: the bypassed
    // callback, or a normal block while processing is suspended.
    for (const bool viaSuspend : { false, true })
    {
        proctest::ProcessorRig rig;
        NoteData note;
        note.pitch = 67;
        note.start = 0.0;
        note.length = 8.0;
        rig.processor->getDocument().getMainSequence().addNote (note);
        rig.head.playing = true;

        // A pattern note and a note passed through from the host both sound.
        const auto& first = rig.run (messages ({ juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100) }));
        EXPECT_EQ (proctest::countNoteOns (first, 67), 1);
        EXPECT_EQ (proctest::countNoteOns (first, 48), 1);
        rig.advance();

        if (viaSuspend)
            rig.processor->suspendProcessing (true);

        const auto& bypassed = viaSuspend ? rig.run() : rig.runBypassed();
        // Exactly one note-off for each source, the pattern and the pass-through; a second one
        // could cut a later note on the same key.
        EXPECT_EQ (proctest::countNoteOffs (bypassed, 67), 1) << viaSuspend;
        EXPECT_EQ (proctest::countNoteOffs (bypassed, 48), 1) << viaSuspend;
        EXPECT_EQ (rig.audio.getMagnitude (0, rig.audio.getNumSamples()), 0.0f);

        // Further bypassed blocks are silent and send nothing.
        rig.advance();
        const auto& again = viaSuspend ? rig.run() : rig.runBypassed();
        EXPECT_TRUE (again.isEmpty());

        // Back from bypass, the pattern note starts again.
        rig.processor->suspendProcessing (false);
        rig.advance();
        // The note covers beats 0 to 8 and play is only a few short blocks in, so it is struck
        // again in the middle instead of waiting for its next start.
        EXPECT_EQ (proctest::countNoteOns (rig.run(), 67), 1) << viaSuspend;
    }
}

TEST (ProcessorBlock, BypassedBlockWithoutSamplesLeavesTheNoteOffsToTheNextBlock)
{
    proctest::ProcessorRig rig;
    EXPECT_EQ (
        proctest::countNoteOns (rig.run (messages ({ juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100) })), 48), 1);

    // A call without samples has no sample to stamp an event on.
    rig.audio.setSize (2, 0);
    // The note-off must survive this empty call; if it counted as sent here, key 48 would hang.
    EXPECT_TRUE (rig.runBypassed().isEmpty());

    rig.audio.setSize (2, 64);
    const auto& next = rig.runBypassed();
    EXPECT_EQ (proctest::countNoteOffs (next, 48), 1);

    for (const auto meta : next)
        EXPECT_LT (meta.samplePosition, 64);
}

TEST (ProcessorBlock, OutputSwitchFadesOutThenSendsAllNotesOff)
{
    proctest::ProcessorRig rig;
    rig.processor->getEditorSide().setOutputEnabled (false);
    rig.run();
    // Read after the block that fades out. Switching on again, at the end of this test, shows at
    // once without a block.
    EXPECT_FALSE (rig.processor->isOutputEnabled());

    // The next block runs the panic path: CC 123 on all 16 channels.
    const auto& panic = rig.run();
    int allNotesOff = 0;

    for (const auto meta : panic)
        allNotesOff += meta.getMessage().isAllNotesOff() ? 1 : 0;

    EXPECT_EQ (allNotesOff, 16);
    EXPECT_TRUE (rig.run().isEmpty()); // output off: nothing more

    rig.processor->getEditorSide().setOutputEnabled (true);
    EXPECT_TRUE (rig.processor->isOutputEnabled());
}

TEST (ProcessorBlock, ProcessBlockDoesNotAllocate)
{
    proctest::ProcessorRig rig (64);
    auto& seq = rig.processor->getDocument().getMainSequence();

    {
        // Closed at the end of this scope, before the first block is processed.
        NoteSequence::ScopedBatch batch (seq);

        for (int i = 0; i < 200; ++i)
        {
            NoteData n;
            n.pitch = 40 + (i % 48);
            // 64 start beats a quarter apart for 200 notes, so three or four begin together at
            // each.
            n.start = (i % 64) * 0.25;
            n.length = 0.5 + (i % 3);

            for (int k = 0; k < 16; ++k)
            {
                CurvePoint pt;
                pt.t = k / 15.0;
                pt.value = 0.5 * std::sin (k * 0.7);
                n.pitchPoints.push_back (pt);
                pt.value = 0.5 + 0.4 * std::cos (k * 0.3);
                n.pressurePoints.push_back (pt);
            }

            seq.addNote (n);
        }
    }

    rig.processor->getTransport().setLoopRange (0.0, 16.0);
    rig.head.playing = true;
    rig.head.ppq = 0.0;

    juce::MidiBuffer input;
    input.ensureSize (4096);
    std::uint64_t allocations = 0;

    for (int block = 0; block < 2000; ++block)
    {
        input.clear();

        // Key 72 goes down in blocks 0, 50, 100 and so on and comes up 25 blocks later, so the
        // live input path is measured together with the pattern.
        if (block % 50 == 0)
            input.addEvent (juce::MidiMessage::noteOn (1, 72, (juce::uint8) 100), 3);

        if (block % 50 == 25)
            input.addEvent (juce::MidiMessage::noteOff (1, 72), 5);

        rig.midi.clear();
        rig.midi.addEvents (input, 0, -1, 0);

        {
            // Covers processBlock alone; filling the MIDI buffer above may allocate. There is no
            // warm-up, so the very first block counts too.
            testsupport::ScopedAllocationCounter counter;
            rig.processor->processBlock (rig.audio, rig.midi);
            allocations += counter.count();
        }

        rig.advance();
    }

    EXPECT_EQ (allocations, 0u);
}
} // namespace

namespace
{
TEST (ProcessorBlock, BuiltInSynthSoundsAndFadesInFromExactlyZero)
{
    proctest::ProcessorRig rig (256);
    rig.run (messages ({ juce::MidiMessage::noteOn (1, 57, (juce::uint8) 110) }));

    for (int i = 0; i < 20; ++i)
        rig.run();

    // Shows that the synth sounds before the fade starts; otherwise the zero samples below would
    // prove nothing.
    EXPECT_GT (rig.audio.getMagnitude (0, 0, 256), 0.0f);

    rig.processor->getEditorSide().setOutputEnabled (true); // fade-in pending
    rig.run();
    EXPECT_EQ (rig.audio.getSample (0, 0), 0.0f);
    EXPECT_EQ (rig.audio.getSample (1, 0), 0.0f);
    // Only the second half is checked for sound, as the ramp is still low at the start of the
    // block.
    EXPECT_GT (rig.audio.getMagnitude (0, 128, 128), 0.0f);
}
} // namespace

namespace
{
TEST (ProcessorBlock, EnabledAuxBusWithNothingSentToItIsSilentAndTheMainBusPlays)
{
    VelmoraAudioProcessor p;
    auto layout = p.getBusesLayout();
    // Bus 1 stays off and takes no channels, so bus 2 lands on buffer channels 2 and 3 right
    // behind the main pair, which gives the total of four.
    layout.outputBuses.getReference (2) = juce::AudioChannelSet::stereo(); // Out 5-6
    ASSERT_TRUE (p.setBusesLayout (layout));
    ASSERT_EQ (p.getTotalNumOutputChannels(), 4);

    p.prepareToPlay (48000.0, 256);
    EXPECT_TRUE (p.isAuxOutReady (2, 4));
    EXPECT_FALSE (p.isAuxOutReady (1, 4)); // Out 3-4 is disabled
    // Bus 2 needs channels 2 and 3, so a buffer of three channels is one short.
    EXPECT_FALSE (p.isAuxOutReady (2, 3)); // does not fit the buffer

    juce::AudioBuffer<float> buffer (4, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 120), 0);

    for (int block = 0; block < 10; ++block)
    {
        // Refilled before each block, so the last block's silence comes from that block and not
        // from an earlier one.
        for (int ch = 2; ch < 4; ++ch)
            for (int i = 0; i < 256; ++i)
                buffer.setSample (ch, i, 0.25f); // stale data where the aux bus lives

        p.processBlock (buffer, midi);
        // The note-on goes in with the first block alone, and the key stays held for the rest.
        midi.clear();
    }

    EXPECT_GT (buffer.getMagnitude (0, 0, 256), 0.0f);
    EXPECT_EQ (buffer.getMagnitude (2, 0, 256), 0.0f);
    EXPECT_EQ (buffer.getMagnitude (3, 0, 256), 0.0f);

    // A block longer than prepared skips the aux routing for that block only, and still plays.
    juce::AudioBuffer<float> longer (4, 512);
    p.processBlock (longer, midi);
    // 512 samples against the 256 given to prepareToPlay.
    EXPECT_GT (longer.getMagnitude (0, 0, 512), 0.0f);
    p.releaseResources();
}
} // namespace

namespace
{
TEST (ProcessorBlock, FadeOutRampIsExactAndThenPanics)
{
    // Two identical instances playing the same note: one fades out, the other is the reference.
    proctest::ProcessorRig faded (128), reference (128);
    // Both rigs must get the same input and the same number of blocks, or their synths drift apart
    // and the sample comparison means nothing.
    const auto on = messages ({ juce::MidiMessage::noteOn (1, 50, (juce::uint8) 120) });
    faded.run (on);
    reference.run (on);

    for (int i = 0; i < 10; ++i)
    {
        faded.run();
        reference.run();
    }

    faded.processor->getEditorSide().setOutputEnabled (false);
    faded.run();
    reference.run();

    // Without sound in the reference, the loop below would compare zero with zero.
    ASSERT_GT (reference.audio.getMagnitude (0, 0, 128), 0.0f);

    for (int i = 0; i < 128; i += 7)
    {
        // The gain falls by 1/128 a sample over one block: 1 at sample 0, 65/128 = 0.5078 at
        // sample 63, 2/128 = 0.0156 at sample 126. Every step is exact in binary, so adding up
        // causes no rounding.
        float g = 1.0f;

        for (int k = 0; k < i; ++k)
            g += -1.0f / 128.0f;

        EXPECT_FLOAT_EQ (faded.audio.getSample (0, i), reference.audio.getSample (0, i) * g) << i;
    }

    EXPECT_FALSE (faded.processor->isOutputEnabled());
    const auto& panic = faded.run();
    // The note was never released by the input, so its note-off comes from the block after the
    // fade.
    EXPECT_EQ (proctest::countNoteOffs (panic, 50), 1);
}
} // namespace

namespace
{
TEST (ProcessorBlock, TestToneRunsForItsLengthAndFadesToZero)
{
    proctest::ProcessorRig rig (64);
    // The length is in samples: 200 ends inside the fourth block of 64, at its sample 8, so the
    // end does not fall on a block border.
    rig.processor->getEditorSide().startTestTone (200);

    std::vector<float> tone;

    for (int b = 0; b < 5; ++b)
    {
        rig.run();

        for (int i = 0; i < 64; ++i)
            tone.push_back (rig.audio.getSample (0, i));
    }

    // 1 kHz at 48 kHz, amplitude 0.5: sample 12 is a quarter period in.
    EXPECT_NEAR (tone[12], 0.5f, 1.0e-4f);
    EXPECT_NEAR (tone[199], 0.0f, 0.01f); // faded out at its end
    // Exactly zero from sample 200 to 319, which covers the rest of the fourth block and all of
    // the fifth.
    for (size_t i = 200; i < tone.size(); ++i)
        ASSERT_EQ (tone[i], 0.0f) << i;
}

TEST (ProcessorBlock, SingleChannelOutputCentresTheWheelBeforeAStoppedChannelOneNote)
{
    proctest::ProcessorRig rig;
    rig.processor->getSettings().midiOutputMode.store (1);
    const auto& out = rig.run (messages ({ juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) }));

    std::vector<std::string> kinds;

    for (const auto meta : out)
    {
        const auto m = meta.getMessage();

        if (m.getChannel() == 1 && (m.isPitchWheel() || m.isNoteOn()))
            kinds.push_back (m.isPitchWheel() ? "wheel " + std::to_string (m.getPitchWheelValue()) : "on");
    }

    // Must stop the test when it fails, because size() - 2 would wrap around for a shorter list.
    ASSERT_GE (kinds.size(), 2u);
    // 8192 is the centre of the 14-bit wheel range. The wheel has to come directly before the
    // note-on, or the note would start out of tune.
    EXPECT_EQ (kinds[kinds.size() - 2], "wheel 8192");
    EXPECT_EQ (kinds.back(), "on");
}
} // namespace
