/*
 * Drives the whole processor through a rig with a fake host play head and checks which beat, tempo
 * and playing state come out of a block. A test sets the head and the transport ranges first, runs
 * a block, then reads the results from getTransport(), because they change when a block is
 * processed. The tests go from the mapping of host position to pattern beat, through tempo and the
 * tail after a stop, to a note rendered across a loop wrap, the clock that runs without a host
 * position and the host's loop range.
 */
#include "processor/plugin/shell/HostParameters.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "support/ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::processor;

namespace
{
/** The beat the processor's own play head shows after one block with the given host position. */
struct WindowCase
{
    const char* what;
    double ppq;
    bool playing;
    // Counted from 1 in bars of four beats here: bar 3 puts the pattern's beat 0 at host beat 8,
    // so host beat 6 becomes -2.
    double loopStartBar;
    // 0 repeats without end. With 2 passes of 16 beats the loop lasts until beat 32: host beat 20
    // still wraps to 4, host beat 40 is left as it is.
    double loopCount;
    // A wrap goes back to wrapStart, not to 0: with 4 and 16 the loop is 12 beats long, and beat
    // 18 becomes 4 + (18 - 4) % 12 = 6.
    double wrapStart, loopEnd;
    bool rangeActive;
    // When active, this range does the wrapping before the loop does: with 2 to 4, beat 5 becomes
    // 2 + (5 - 2) % 2 = 3.
    double rangeStart, rangeEnd;
    double expectedBeat;
};

TEST (ProcessorBeatWindow, StartBeatTable)
{
    const WindowCase cases[] = {
        { "inside the loop", 3.0, true, 1.0, 0.0, 0.0, 16.0, false, 0, 0, 3.0 },
        { "past the loop end wraps", 20.0, true, 1.0, 0.0, 0.0, 16.0, false, 0, 0, 4.0 },
        { "wraps to the wrap start", 18.0, true, 1.0, 0.0, 4.0, 16.0, false, 0, 0, 6.0 },
        { "loop count 1 plays once, then continues", 20.0, true, 1.0, 1.0, 0.0, 16.0, false, 0, 0, 20.0 },
        { "loop count 2, second pass", 20.0, true, 1.0, 2.0, 0.0, 16.0, false, 0, 0, 4.0 },
        { "loop count 2, after the last pass", 40.0, true, 1.0, 2.0, 0.0, 16.0, false, 0, 0, 40.0 },
        { "pattern starts at bar 3", 8.0, true, 3.0, 0.0, 0.0, 16.0, false, 0, 0, 0.0 },
        { "before the pattern start: negative, no wrap", 6.0, true, 3.0, 0.0, 0.0, 16.0, false, 0, 0, -2.0 },
        { "play range wraps first", 5.0, true, 1.0, 0.0, 0.0, 16.0, true, 2.0, 4.0, 3.0 },
        { "stopped transport keeps the host position", 20.0, false, 1.0, 0.0, 0.0, 16.0, false, 0, 0, 4.0 },
        { "invalid range (end 0) does not wrap", 20.0, true, 1.0, 0.0, 0.0, 0.0, false, 0, 0, 20.0 },
    };

    for (const auto& c : cases)
    {
        // A new rig for each case, so no transport state carries over from the case before.
        proctest::ProcessorRig rig;
        auto& s = rig.processor->getSettings();
        s.loopStartBar.store (c.loopStartBar);
        s.loopCount.store (c.loopCount);
        rig.processor->getTransport().setLoopRange (c.wrapStart, c.loopEnd);
        rig.processor->getTransport().setTransportRange (c.rangeActive, c.rangeStart, c.rangeEnd);

        rig.head.ppq = c.ppq;
        rig.head.playing = c.playing;
        rig.run();

        EXPECT_NEAR (rig.processor->getTransport().getVelmoraPlayHead().ppqPosition.load(), c.expectedBeat, 1.0e-9)
            << c.what;
        // The host position is kept unwrapped beside the wrapped beat: host beat 20 stays 20 here
        // even where the play head shows 4.
        EXPECT_DOUBLE_EQ (rig.processor->getTransport().getHostTransport().hostPosition.load(), c.ppq) << c.what;
    }
}

TEST (ProcessorBeatWindow, HostTempoDrivesTheWindowAndIsStored)
{
    proctest::ProcessorRig rig;
    rig.head.playing = true;

    for (const auto bpm : { 120.0, 60.0, 174.5 })
    {
        rig.head.bpm = bpm;
        rig.run();
        EXPECT_DOUBLE_EQ (rig.processor->getTransport().getVelmoraPlayHead().bpm.load(), bpm);
        EXPECT_DOUBLE_EQ (rig.processor->getSettings().tempoBpm.load(), bpm);
    }

    // Without a host tempo the stored one is used.
    rig.head.hasPosition = false;
    rig.run();
    // 174.5 is the last tempo the loop above sent, so it can only come from the stored setting.
    EXPECT_DOUBLE_EQ (rig.processor->getTransport().getVelmoraPlayHead().bpm.load(), 174.5);
}

TEST (ProcessorBeatWindow, StoppedTransportKeepsThePlayHeadPlayingForATail)
{
    proctest::ProcessorRig rig;
    rig.head.playing = true;
    rig.run();
    EXPECT_TRUE (rig.processor->getTransport().getVelmoraPlayHead().isPlaying.load());

    rig.head.playing = false;
    rig.run();
    EXPECT_TRUE (rig.processor->getTransport().getHostTransport().hostPlaying.load() == false);
    EXPECT_TRUE (rig.processor->getTransport().getVelmoraPlayHead().isPlaying.load()); // tail of 4 s

    // 4 s at 48 kHz in 64-sample blocks: 3000 blocks.
    for (int i = 0; i < 3001; ++i)
        rig.run();

    // The first stopped block and the 3001 after it make 3002 * 64 = 192128 samples, just past the
    // 192000 of the tail.
    EXPECT_FALSE (rig.processor->getTransport().getVelmoraPlayHead().isPlaying.load());
}

TEST (ProcessorBeatWindow, PatternNoteComesOutAcrossALoopWrap)
{
    proctest::ProcessorRig rig;
    rig.processor->getTransport().setLoopRange (0.0, 4.0);

    NoteData note;
    note.pitch = 64;
    note.start = 0.0;
    note.length = 1.0;
    rig.processor->getDocument().getMainSequence().addNote (note);

    // The block runs from 3.999 to 4.0017 beats: the note at beat 0 starts after the wrap point.
    rig.head.playing = true;
    rig.head.ppq = 3.999;
    const auto& out = rig.run();

    // Stays -1 when no note-on for pitch 64 comes out, which fails the comparison at the end.
    int noteOnSample = -1;

    for (const auto meta : out)
        if (meta.getMessage().isNoteOn() && meta.getMessage().getNoteNumber() == 64)
            noteOnSample = meta.samplePosition;

    const auto blockBeats = 120.0 / 60.0 * 64 / 48000.0;
    // A block is 2 * 64 / 48000 = 0.002667 beats long and the wrap lies 0.001 beats in, which is
    // sample 24; the note-on is then expected at sample 25. Rounding absorbs the inexact 4.0 -
    // 3.999.
    const auto wrapSample = (int) std::lround ((4.0 - 3.999) / blockBeats * 64);

    // A note that starts on its render's first sample sends its expression there and its note-on
    // one sample later.
    EXPECT_EQ (noteOnSample, wrapSample + 1);
}

TEST (ProcessorBeatWindow, PlayTriggerParameterRunsTheInternalClock)
{
    proctest::ProcessorRig rig;
    rig.head.hasPosition = false;

    rig.processor->getHostParameters().getPlayTriggerParameter()->setValueNotifyingHost (1.0f);
    rig.run();
    EXPECT_TRUE (rig.processor->getTransport().getVelmoraPlayHead().isPlaying.load());
    const auto first = rig.processor->getTransport().getVelmoraPlayHead().ppqPosition.load();
    rig.run();
    // Two beats a second, that is 120 bpm, over 64 samples: one block moves the clock by about
    // 0.002667 beats.
    EXPECT_NEAR (rig.processor->getTransport().getVelmoraPlayHead().ppqPosition.load() - first, 2.0 * 64 / 48000.0,
                 1.0e-9);

    rig.processor->getHostParameters().getPlayTriggerParameter()->setValueNotifyingHost (0.0f);
    rig.run();
    // Read after one stopped block, so the test does not fix where that block leaves the beat,
    // only that the next one does not move it.
    const auto stopped = rig.processor->getTransport().getVelmoraPlayHead().ppqPosition.load();
    rig.run();
    EXPECT_EQ (rig.processor->getTransport().getVelmoraPlayHead().ppqPosition.load(), stopped);
}
} // namespace

// The host's loop range, as the playlist's ruler shows it: known only while the host reports loop points.
TEST (ProcessorBeatWindow, TheHostsLoopRangeIsKeptForTheViews)
{
    proctest::ProcessorRig rig;
    EXPECT_FALSE (rig.processor->getTransport().getHostLoop().known);

    rig.head.playing = true;
    rig.head.looping = true;
    rig.head.loopStart = 8.0;
    rig.head.loopEnd = 16.0;
    rig.run();
    // A copy of the range at this moment; it has to be fetched again after the next block to see a
    // change.
    auto loop = rig.processor->getTransport().getHostLoop();
    EXPECT_TRUE (loop.known);
    EXPECT_TRUE (loop.looping);
    EXPECT_EQ (loop.start, 8.0);
    EXPECT_EQ (loop.end, 16.0);

    rig.head.looping = false;
    rig.run();
    loop = rig.processor->getTransport().getHostLoop();
    // Accepts either answer of a host that stopped looping: no range known, or a known range that
    // is not looping.
    EXPECT_FALSE (loop.known && loop.looping);
}
