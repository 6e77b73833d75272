/*
 * Runs blocks through a processor rig and checks when metronome clicks occur, how they sound and
 * what is recorded about them. A test sets the click sound and the play head, runs one or more
 * blocks, then reads the MIDI output, the audio level or the metronome's queue of beats. MIDI
 * clicks are picked out by channel 16, which keeps them apart from other messages. Positions
 * within a block are relative, so a test spanning several blocks keeps its own sample clock.
 */
#include "processor/plugin/shell/ProcessorMetronome.h"
#include "support/ProcessorTestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

namespace
{
// The note-off is due many blocks after the note-on, so the metronome has to remember it from one
// block to the next.
TEST (ProcessorMetronome, MidiClickLandsOnTheBeatAndItsNoteOffIsCarriedAcrossBlocks)
{
    proctest::ProcessorRig rig (256);
    auto& s = rig.processor->getSettings();
    s.metroSound.store (2);
    rig.processor->getMetronome().setOn (true);

    // Start just before beat 1 (not a bar line in 4/4, so no accent).
    rig.head.playing = true;
    // At 120 BPM a second holds 2 beats, so 100 samples at 48 kHz are 100 * 2 / 48000, about
    // 0.0042 of a beat. The beat then falls on sample 100 of the first block.
    rig.head.ppq = 1.0 - 100.0 * 2.0 / 48000.0; // 100 samples before the beat at 120 BPM

    // Counts the samples of all finished blocks; adding a message's position in its block gives
    // its absolute time. Each time starts at -1 for "not seen yet".
    juce::int64 clock = 0;
    juce::int64 onAt = -1, offAt = -1, wheelAt = -1;
    int velocity = 0, note = -1;

    // Forty blocks cover 10240 samples. That is enough for the note-off at 5860, which lands in
    // block 22 at offset 228, and ends before the next beat at 24100.
    for (int block = 0; block < 40; ++block)
    {
        for (const auto meta : rig.run())
        {
            const auto m = meta.getMessage();

            if (m.getChannel() != 16)
                continue;

            if (m.isPitchWheel() && wheelAt < 0)
                wheelAt = clock + meta.samplePosition;
            else if (m.isNoteOn() && onAt < 0)
            {
                onAt = clock + meta.samplePosition;
                velocity = m.getVelocity();
                note = m.getNoteNumber();
            }
            else if (m.isNoteOff() && offAt < 0)
                offAt = clock + meta.samplePosition;
        }

        clock += 256;
        rig.advance();
    }

    EXPECT_EQ (onAt, 100);
    EXPECT_EQ (wheelAt, 100); // channel 16 gets a centred wheel first
    EXPECT_EQ (note, 69);
    EXPECT_EQ (velocity, 80);
    // 0.25 of a beat at 120 BPM is 0.125 s, held to at most 0.12 s: 5760 samples later.
    EXPECT_EQ (offAt, 100 + 5760);

    // Beats in a bar count from zero, so the click on ppq 1 is beat 1, the second of four.
    const auto click = rig.processor->getMetronome().getClickTime (0);
    EXPECT_EQ (click.beatInBar, 1);
    EXPECT_EQ (click.beatsPerBar, 4);
}

// Starts exactly on ppq 0, a bar line, and expects the click within that first block, with a
// higher note and velocity than the 69 and 80 of a plain beat.
TEST (ProcessorMetronome, BarLineClickIsAccented)
{
    proctest::ProcessorRig rig (256);
    rig.processor->getSettings().metroSound.store (2);
    rig.processor->getMetronome().setOn (true);
    rig.head.playing = true;
    rig.head.ppq = 0.0;

    int note = -1, velocity = 0;

    for (const auto meta : rig.run())
        if (meta.getMessage().isNoteOn() && meta.getMessage().getChannel() == 16)
        {
            note = meta.getMessage().getNoteNumber();
            velocity = meta.getMessage().getVelocity();
        }

    EXPECT_EQ (note, 76);
    EXPECT_EQ (velocity, 110);
}
} // namespace

namespace
{
TEST (ProcessorMetronome, ClickTimeIncludesTheMeasuredOutputLatency)
{
    // The same beat heard through 0 ms and through 250 ms of output latency
    double heardAt[2] = {};

    // The loop value serves both as the switch for the latency and as the index into the results.
    for (const int withLatency : { 0, 1 })
    {
        proctest::ProcessorRig rig (256);
        rig.processor->getMetronome().setOutputLatencyMs (withLatency == 1 ? 250.0 : 0.0);
        rig.head.playing = true;
        rig.head.ppq = 1.0 - 100.0 * 2.0 / 48000.0;

        // Taking the clock before each run turns the click's absolute time into an offset, so the
        // two runs can be compared. The tolerance of 20 ms leaves room for the varying time
        // between this reading and the block.
        const double before = juce::Time::getMillisecondCounterHiRes();
        rig.run();
        const auto click = rig.processor->getMetronome().getClickTime (0);
        // Exactly one click must be queued, or the entry read above might belong to another beat.
        ASSERT_EQ (rig.processor->getMetronome().getBeatQueueWritten(), 1) << withLatency;
        heardAt[withLatency] = click.timeMs - before;
    }

    EXPECT_NEAR (heardAt[1] - heardAt[0], 250.0, 20.0);
}
} // namespace

namespace
{
TEST (ProcessorMetronome, ACountInClickSoundsAtTheNextBlockWhileStoppedAndWithTheMetronomeOff)
{
    // A count-in's beats: the first accented, as a MIDI click and as the click samples
    struct Case
    {
        int sound, beat, note, velocity;
    };

    // The fields are sound, beat, expected note and expected velocity. For sound 0 the expected -1
    // and 0 are simply the starting values below, meaning that no MIDI note appeared.
    for (const auto& c : { Case { 2, 0, 76, 110 }, Case { 2, 2, 69, 80 }, Case { 0, 0, -1, 0 } })
    {
        proctest::ProcessorRig rig (256);
        rig.processor->getSettings().metroSound.store (c.sound);
        rig.head.playing = false;
        ASSERT_FALSE (rig.processor->getMetronome().isOn());

        // This block, before any request, is the baseline: without it a click that came on its own
        // could pass for the requested one.
        rig.run();
        EXPECT_EQ (rig.processor->getMetronome().getBeatQueueWritten(), 0) << "nothing clicks unasked";
        EXPECT_LT (rig.audio.getMagnitude (0, 256), 1.0e-6f);

        rig.processor->getMetronome().requestCountInClick (c.beat, 4);
        int note = -1, velocity = 0, at = -1;

        for (const auto meta : rig.run())
            if (meta.getMessage().isNoteOn() && meta.getMessage().getChannel() == 16)
            {
                note = meta.getMessage().getNoteNumber();
                velocity = meta.getMessage().getVelocity();
                at = meta.samplePosition;
            }

        const auto click = rig.processor->getMetronome().getClickTime (0);
        EXPECT_EQ (rig.processor->getMetronome().getBeatQueueWritten(), 1) << c.sound << " " << c.beat;
        EXPECT_EQ (click.beatInBar, c.beat);
        EXPECT_EQ (click.beatsPerBar, 4);
        EXPECT_EQ (note, c.note);
        EXPECT_EQ (velocity, c.velocity);

        // A MIDI click has an exact position, the first sample of the block. The sampled click has
        // no message to look at, so its level in the audio is measured instead.
        if (c.sound == 2)
            EXPECT_EQ (at, 0);
        else
            EXPECT_GT (rig.audio.getMagnitude (0, 256), 0.01f) << "the click samples are heard";

        // The request must be used up by the block that played it, so the count stays at 1.
        rig.run();
        EXPECT_EQ (rig.processor->getMetronome().getBeatQueueWritten(), 1) << "one click for one request";
    }
}
} // namespace
