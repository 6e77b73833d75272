/*
 * Drives the scope's sample rings, beat marks and note frequencies, first on a bare ScopeCapture
 * and then through a whole processor in a test rig. On the bare object a test announces a block's
 * beats, writes its samples and reads back the indices, so the beats have to be set before the
 * write they belong to. Frequencies take a separate path, from tracked notes or from the block's
 * output MIDI. In the rig tests the same state is filled by running blocks, and only while one of
 * the two request flags is set. The last test repeats the per-block calls under an allocation and
 * lock counter.
 */
#include "processor/plugin/shell/ScopeCapture.h"
#include "processor/plugin/block/ProcessorSoundingNotes.h"
#include "processor/plugin/midi/MidiIo.h"
#include "support/AllocationCounter.h"
#include "support/ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace velmora::processor;

namespace
{
// Each sample's value is its position plus an offset, so a value read back from a ring tells
// exactly which sample landed there. Whole numbers of this size are exact in a float.
std::vector<float> rampOf (int count, float first)
{
    std::vector<float> samples ((size_t) count);

    for (int i = 0; i < count; ++i)
        samples[(size_t) i] = first + (float) i;

    return samples;
}

TEST (ScopeCapture, RingWrapsAndCopiesTheNewestSamplesOldestFirst)
{
    ScopeCapture capture;
    const auto first = rampOf (16000, 0.0f);
    capture.writeBlock (first.data(), (int) first.size());
    EXPECT_EQ (capture.getWriteIndex(), 16000);

    // The second ramp starts at 16000, where the first one ended, so the two writes form one
    // unbroken count from 0 to 16999.
    const auto second = rampOf (1000, 16000.0f);
    capture.writeBlock (second.data(), (int) second.size());
    EXPECT_EQ (capture.getWriteIndex(), (17000 % ScopeCapture::ringSize));

    std::vector<float> copy (16384);
    // The window ends just before the write index. With 17000 samples written, the newest 16384
    // are the values 616 to 16999, oldest first.
    capture.copyEndingAt (capture.getWriteIndex(), copy.data(), 16384);
    EXPECT_FLOAT_EQ (copy.front(), 17000.0f - 16384.0f);
    EXPECT_FLOAT_EQ (copy.back(), 16999.0f);

    // A short copy still ends at the newest sample: three samples give 16997, 16998 and 16999, not
    // the start of the longer window.
    capture.copyEndingAt (capture.getWriteIndex(), copy.data(), 3);
    EXPECT_FLOAT_EQ (copy[0], 16997.0f);
    EXPECT_FLOAT_EQ (copy[2], 16999.0f);
}

TEST (ScopeCapture, CountsTheWholeBeatOfAPlayingBlockAtItsSample)
{
    // start and length give the block's beat window; beats and index are the count and the ring
    // slot expected after it.
    struct Case
    {
        bool playing;
        double start, length;
        int beats, index;
    };

    // 64-sample blocks after 100 samples already written; a beat a quarter into the block lands 16 in.
    for (const auto& c : { Case { true, 0.75, 1.0, 1, 100 + 16 }, Case { true, 1.0, 0.5, 1, 100 },
                           Case { true, 1.1, 0.5, 0, 0 }, Case { false, 0.75, 1.0, 0, 0 } })
    {
        ScopeCapture capture;
        const auto lead = rampOf (100, 0.0f);
        capture.writeBlock (lead.data(), 100);
        // The window belongs to the next write, so it is set after the lead-in and before the
        // block. From 0.75 over 1.0 beat, beat 1 lies a quarter of the way in: 0.25 * 64 = 16,
        // slot 116. A window starting exactly on beat 1 counts it at its first sample, slot 100,
        // while 1.1 to 1.6 holds no whole beat.
        capture.setBlockBeats (c.playing, c.start, c.length);
        const auto block = rampOf (64, 0.0f);
        capture.writeBlock (block.data(), 64);

        EXPECT_EQ (capture.getBeatCount(), c.beats) << c.start;
        EXPECT_EQ (capture.getBeatIndex(), c.index) << c.start;
        EXPECT_EQ (capture.isPlaying(), c.playing);

        // The window is used up by its block.
        capture.writeBlock (block.data(), 64);
        EXPECT_EQ (capture.getBeatCount(), c.beats);
    }
}

TEST (ScopeCapture, NoteFrequenciesFollowTheSoundingNotesWithTheirBends)
{
    SoundingNotes notes;
    ScopeCapture capture;

    // With no note sounding the frequencies read 0, which stands for "none".
    capture.trackNotes (notes, 48);
    EXPECT_EQ (capture.getLowestHz(), 0.0f);
    EXPECT_EQ (capture.getLastPlayedHz(), 0.0f);

    notes.track (juce::MidiMessage::noteOn (2, 69, (std::uint8_t) 100));
    notes.track (juce::MidiMessage::noteOn (3, 81, (std::uint8_t) 100));
    notes.track (juce::MidiMessage::noteOn (4, 76, (std::uint8_t) 100));
    notes.track (juce::MidiMessage::noteOn (16, 30, (std::uint8_t) 100)); // the manager channel does not count
    // Note 69 is 440 Hz and note 81 an octave above. Note 76 came last among the counted channels,
    // seven semitones over 440 Hz, about 659 Hz. Were note 30 on channel 16 counted, it would be
    // both the lowest and the last played.
    capture.trackNotes (notes, 48);
    EXPECT_NEAR (capture.getLowestHz(), 440.0f, 0.01f);
    EXPECT_NEAR (capture.getHighestHz(), 880.0f, 0.01f);
    EXPECT_NEAR (capture.getLastPlayedHz(), 440.0f * std::exp2 (7.0f / 12.0f), 0.01f);

    // A bend of +1 semitone (48 st range) on channel 2 raises the lowest note.
    notes.track (juce::MidiMessage::pitchWheel (2, 8192 + 8192 / 48));
    capture.trackNotes (notes, 48);
    // The wheel takes whole steps, and 8192 / 48 is cut to 170, so the bend is 170 / 8192 * 48,
    // about 0.996 semitone. The expected value uses the same 170 rather than a full semitone.
    EXPECT_NEAR (capture.getLowestHz(), 440.0f * std::exp2 ((170.0f / 8192.0f * 48.0f) / 12.0f), 0.01f);

    // The last played note released: no last played frequency.
    notes.track (juce::MidiMessage::noteOff (4, 76));
    capture.trackNotes (notes, 48);
    // Notes 69 and 81 still sound here, yet the last played frequency does not fall back to either
    // of them.
    EXPECT_EQ (capture.getLastPlayedHz(), 0.0f);
}

TEST (ScopeCapture, TheOutputMidiSetsTheFrequenciesAndAllNotesOffClearsThem)
{
    ScopeCapture capture;
    capture.trackOutput (proctest::messages ({ juce::MidiMessage::noteOn (2, 57, (std::uint8_t) 100),
                                               juce::MidiMessage::noteOn (3, 69, (std::uint8_t) 100) }),
                         48);
    EXPECT_NEAR (capture.getLowestHz(), 220.0f, 0.01f);
    EXPECT_NEAR (capture.getHighestHz(), 440.0f, 0.01f);

    // All-notes-off acts on its own channel: note 69 on channel 3 goes, and note 57 on channel 2
    // stays as both lowest and highest until its own note-off.
    capture.trackOutput (proctest::messages ({ juce::MidiMessage::allNotesOff (3) }), 48);
    EXPECT_NEAR (capture.getHighestHz(), 220.0f, 0.01f);
    capture.trackOutput (proctest::messages ({ juce::MidiMessage::noteOff (2, 57) }), 48);
    EXPECT_EQ (capture.getLowestHz(), 0.0f);
}

TEST (ScopeCapture, TheProcessorCapturesItsOutputOnlyWhileTheScopeWantsIt)
{
    proctest::ProcessorRig rig (64);
    auto& capture = rig.processor->getScopeCapture();

    // A block run before the scope asks for samples must leave the ring untouched.
    rig.run();
    EXPECT_EQ (capture.getWriteIndex(), 0);

    capture.scopeWanted.store (true);
    rig.head.playing = true;
    // At 120 BPM a sample lasts 2 / 48000 beat. Four blocks of 64 samples cover only about 0.011
    // beat, so beat 1 is the single whole beat they can cross.
    rig.head.ppq = 1.0 - 16.0 * 2.0 / 48000.0; // 16 samples before beat 1 at 120 BPM

    for (int block = 0; block < 4; ++block)
    {
        rig.run();
        rig.advance();
    }

    EXPECT_EQ (capture.getWriteIndex(), 4 * 64);
    EXPECT_EQ (capture.getBeatCount(), 1);
    // The slot is worked out from a fractional beat position, so rounding may move it by one
    // sample.
    EXPECT_NEAR (capture.getBeatIndex(), 16, 1);
    EXPECT_TRUE (capture.isPlaying());
}

TEST (ScopeCapture, ThePlayedNoteOfTheRollReachesTheScopeAsItsFrequency)
{
    proctest::ProcessorRig rig (64);
    auto& capture = rig.processor->getScopeCapture();
    capture.scopeWanted.store (true);

    // The roll plays a note live through the processor's UI ring, as a click on its keys does.
    ASSERT_TRUE (rig.processor->getMidiIo().pushUiMidi (juce::MidiMessage::noteOn (2, 69, (juce::uint8) 100)));

    // The pushed note has to travel through the processor's blocks before the capture can see it
    // in the output.
    for (int block = 0; block < 4; ++block)
        rig.run();

    EXPECT_NEAR (capture.getLowestHz(), 440.0f, 0.5f);
    EXPECT_NEAR (capture.getLastPlayedHz(), 440.0f, 0.5f);
}

TEST (ScopeCapture, TheSecondRingHoldsTheRightChannelOrTheLeftAgainForMono)
{
    ScopeCapture capture;
    const auto left = rampOf (300, 1.0f);
    const auto right = rampOf (300, -1000.0f);
    capture.writeBlock (left.data(), right.data(), 300);
    const auto mono = rampOf (100, 500.0f);
    // The two-argument write has no right channel, so its samples go into both rings. Slots 300 to
    // 399 then hold 500 to 599 on either side.
    capture.writeBlock (mono.data(), 100);

    // copyRings copies slot by slot, not oldest first, so each target needs room for the whole
    // ring.
    std::vector<float> leftRing (ScopeCapture::ringSize), rightRing (ScopeCapture::ringSize);
    capture.copyRings (leftRing.data(), rightRing.data());

    EXPECT_EQ (capture.getWriteIndex(), 400);
    EXPECT_FLOAT_EQ (leftRing[0], 1.0f);
    EXPECT_FLOAT_EQ (rightRing[0], -1000.0f);
    EXPECT_FLOAT_EQ (rightRing[299], -701.0f);
    EXPECT_FLOAT_EQ (leftRing[300], 500.0f);
    EXPECT_FLOAT_EQ (rightRing[399], 599.0f);
    // Slot 400 was not written yet, so it shows that the ring starts out silent.
    EXPECT_FLOAT_EQ (rightRing[400], 0.0f);

    // The oldest-first copy of the first ring agrees with the slot-by-slot copy.
    std::vector<float> newest (3);
    capture.copyEndingAt (capture.getWriteIndex(), newest.data(), 3);
    EXPECT_FLOAT_EQ (newest[2], leftRing[399]);
}

TEST (ScopeCapture, EveryCapturedBlockStoresItsStartSlotBeatAndPlayingFlag)
{
    struct Case
    {
        bool playing;
        double startBeat;
    };

    // The stopped case matters here: beat 7.25 is stored although the transport does not run,
    // unlike the whole-beat count, which needs a playing block.
    for (const auto& c : { Case { true, 3.5 }, Case { false, 7.25 }, Case { true, 0.0 } })
    {
        ScopeCapture capture;
        const auto lead = rampOf (16300, 0.0f);
        capture.writeBlock (lead.data(), (int) lead.size());
        capture.setBlockBeats (c.playing, c.startBeat, 0.1);
        const auto block = rampOf (256, 0.0f);
        capture.writeBlock (block.data(), 256);

        // The start slot is where the block's first sample went, taken before the write index
        // moves on by 256 and wraps.
        EXPECT_EQ (capture.getBlockStartIndex(), 16300) << c.startBeat;
        EXPECT_EQ (capture.getWriteIndex(), (16300 + 256) % ScopeCapture::ringSize);
        EXPECT_DOUBLE_EQ (capture.getBlockStartBeat(), c.startBeat);
        EXPECT_EQ (capture.isPlaying(), c.playing);
    }
}

TEST (ScopeCapture, EitherScopeKeepsTheCaptureRunning)
{
    struct Case
    {
        bool header, visualiser, capturing;
    };

    // The four rows are the full truth table of an OR: capturing stops only when both flags are
    // clear.
    for (const auto& c : { Case { false, false, false }, Case { true, false, true }, Case { false, true, true },
                           Case { true, true, true } })
    {
        ScopeCapture capture;
        capture.scopeWanted.store (c.header);
        capture.scopeTap.store (c.visualiser);
        EXPECT_EQ (capture.isCapturing(), c.capturing) << c.header << c.visualiser;
    }
}

TEST (ScopeCapture, TheProcessorFillsBothRingsWhileAVisualiserIsOpen)
{
    proctest::ProcessorRig rig (64);
    auto& capture = rig.processor->getScopeCapture();
    capture.scopeTap.store (true);
    rig.head.playing = true;
    rig.head.ppq = 2.0;

    rig.run();
    // The head moves on by one block between the runs, so the second block starts at slot 64 and
    // 64 * 2 / 48000 beat after beat 2.
    rig.advance();
    rig.run();

    EXPECT_EQ (capture.getWriteIndex(), 128);
    EXPECT_EQ (capture.getBlockStartIndex(), 64);
    EXPECT_NEAR (capture.getBlockStartBeat(), 2.0 + 64.0 * 2.0 / 48000.0, 1.0e-9);
    EXPECT_TRUE (capture.isPlaying());

    // The header scope resting does not stop the visualiser's capture.
    capture.scopeWanted.store (false);
    rig.run();
    EXPECT_EQ (capture.getWriteIndex(), 192);

    // With scopeWanted already clear, this removes the last request, and the next block leaves the
    // index at 192.
    capture.scopeTap.store (false);
    rig.run();
    EXPECT_EQ (capture.getWriteIndex(), 192);
}

TEST (ScopeCapture, TheBlocksCaptureNeitherAllocatesNorLocks)
{
    ScopeCapture capture;
    capture.scopeTap.store (true);
    const auto left = rampOf (512, 0.0f);
    const auto right = rampOf (512, 1.0f);
    const auto midi = proctest::messages ({ juce::MidiMessage::noteOn (2, 60, (std::uint8_t) 100) });

    // The counter starts after the ramps and the MIDI buffer are built, since their own
    // allocations would otherwise be counted.
    testsupport::ScopedAllocationCounter counter (testsupport::ScopedAllocationCounter::Calls::newAndMalloc);

    for (int block = 0; block < 64; ++block)
    {
        // Steps of 0.1 beat over 64 blocks cross several whole beats, so the beat marking is
        // measured along with the plain copying.
        capture.setBlockBeats (true, block * 0.1, 0.1);
        capture.trackOutput (midi, 48);

        if (capture.isCapturing())
            capture.writeBlock (left.data(), right.data(), 512);
    }

    EXPECT_EQ (counter.count(), 0u);
    EXPECT_EQ (counter.lockCount(), 0u);
}
} // namespace
