/*
 * Builds small automation lanes, renders them through the processor and checks the MIDI bytes,
 * sample positions and parameter values that result. LaneRig installs the lanes in the document's
 * main sequence; a test then either renders a window of beats directly or plays whole blocks with
 * a moving play head. The last value sent is remembered between renders, so what a render sends
 * depends on the renders before it on the same rig. Tests that need a value sent again therefore
 * edit the lanes or start with a new rig.
 */
#include <gtest/gtest.h>

#include "support/AllocationCounter.h"
#include "support/ProcessorTestAccess.h"
#include "support/ProcessorTestSupport.h"

#include "processor/plugin/block/LaneAutomationPlayer.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/state/VelmoraDocument.h"

#include <vector>

using namespace velmora::processor;

// The processor's CC and automation lane playback: sub-blocks, values sent only on change, all-channel
// lanes, the per-block event limit, LFO regions and parameter lanes.

namespace
{
// Channels count from 1, and channel 0 stands for all sixteen. With an empty point list the lane
// holds defaultValue at every beat, which is how the tests get a constant lane.
CCAutomationLane makeLane (int cc, int channel, CurvePointList points, double defaultValue = 0.5)
{
    CCAutomationLane lane;
    lane.cc = cc;
    lane.channel = channel;
    lane.points = std::move (points);
    lane.defaultValue = defaultValue;
    return lane;
}

// The tests rely on a straight line between the two points: ramp (0, 16) gives 0.125 at beat 2,
// which goes out as controller value 16.
CurvePointList ramp (double fromBeat, double toBeat)
{
    CurvePoint a, b;
    a.t = fromBeat;
    a.value = 0.0;
    b.t = toBeat;
    b.value = 1.0;
    return { a, b };
}

// One MIDI event taken apart. The status byte keeps its channel nibble, so 0xB2 is a controller on
// channel 3.
struct Sent
{
    int status;
    int data1;
    int data2;
    int samplePosition;
};

// Keeps the events whose status matches in the upper four bits, on any channel, in buffer order.
// Pass statusHigh with a zero low nibble: 0xB0 finds controllers, 0xB2 would match nothing. Data
// bytes that a shorter message lacks read as 0.
std::vector<Sent> sentOf (const juce::MidiBuffer& midi, int statusHigh)
{
    std::vector<Sent> out;

    for (const auto meta : midi)
        if ((meta.data[0] & 0xF0) == statusHigh)
            out.push_back ({ meta.data[0], meta.numBytes > 1 ? meta.data[1] : 0, meta.numBytes > 2 ? meta.data[2] : 0,
                             meta.samplePosition });

    return out;
}

/** A processor prepared at 48 kHz whose main sequence holds the lanes. */
struct LaneRig
{
    explicit LaneRig (std::vector<CCAutomationLane> lanes, int blockSize = 64)
        : rig (blockSize)
    {
        rig.processor->getDocument().getMainSequence().getCCLanes().setLanes (std::move (lanes));
        // Reserved up front so that adding events later does not have to grow the buffer; the
        // allocation test counts on it.
        out.ensureSize (64 * 1024);
    }

    // Start and length are in beats. A length of 0 samples one single beat, which the tests use to
    // probe a position again. The returned reference is the rig's own buffer, so its content lasts
    // only until the next render.
    juce::MidiBuffer& render (double start, double length, int samples)
    {
        out.clear();
        rig.processor->renderLaneAutomation (start, length, samples, out);
        return out;
    }

    proctest::ProcessorRig rig;
    juce::MidiBuffer out;
};
} // namespace

// A block of up to 64 samples is one sub-block and longer blocks are split into at most eight. The
// step is the whole-number quotient: 65 samples make two sub-blocks at 0 and 65 / 2 = 32.
TEST (ProcessorLaneAutomation, BlocksAreSampledInUpToEightSubBlocks)
{
    struct Case
    {
        int samples;
        int subBlocks;
        int step;
    };

    for (const auto c : { Case { 512, 8, 64 }, Case { 1000, 8, 125 }, Case { 32, 1, 32 }, Case { 64, 1, 64 },
                          Case { 65, 2, 32 }, Case { 4096, 8, 512 } })
    {
        EXPECT_EQ (LaneAutomationPlayer::subBlockCount (c.samples), c.subBlocks) << c.samples;

        // A ramp over the window changes at every sub-block: one controller per sub-block, at i x step.
        LaneRig lanes ({ makeLane (20, 3, ramp (0.0, 1.0)) }, c.samples);
        const auto sent = sentOf (lanes.render (0.0, 1.0, c.samples), 0xB0);
        ASSERT_EQ ((int) sent.size(), c.subBlocks) << c.samples;

        for (int i = 0; i < c.subBlocks; ++i)
        {
            EXPECT_EQ (sent[(size_t) i].samplePosition, i * c.step) << c.samples;
            EXPECT_EQ (sent[(size_t) i].status, 0xB2);
            EXPECT_EQ (sent[(size_t) i].data1, 20);
            // Each sub-block is sampled at its start, so the ramp's end value is not reached: with
            // eight sub-blocks, i = 1 gives 0.125 x 127 + 0.5 = 16.375, sent as 16, and i = 7
            // gives 111.
            EXPECT_EQ (sent[(size_t) i].data2, (int) std::floor ((double) i / c.subBlocks * 127.0 + 0.5)) << c.samples;
        }
    }
}

TEST (ProcessorLaneAutomation, OutputValuesOfEachLaneKind)
{
    struct Case
    {
        int cc;
        double value;
        int expected;
    };

    for (const auto c :
         { Case { 7, 0.5, 64 }, Case { 7, 1.0, 127 }, Case { 7, 0.0, 0 }, Case { 7, 2.0, 127 },
           Case { lanecc::channelPressure, 0.25, 32 }, Case { lanecc::pitchBend, 0.5, 8191 },
           Case { lanecc::pitchBend, 1.0, 16383 }, Case { lanecc::pitchBend, 0.0, 0 },
           Case { lanecc::makeBuiltInParameter (3), 0.1235, 124 },
           Case { lanecc::laneNumberForParameter (5), 0.5, 500 }, Case { -600, 0.5, -1 }, Case { -999, 0.5, -1 } })
        EXPECT_EQ (LaneAutomationPlayer::outputValueFor (c.cc, c.value), c.expected) << c.cc << " " << c.value;
}

TEST (ProcessorLaneAutomation, ConstantLaneSendsOnceUntilTheLanesChange)
{
    LaneRig lanes ({ makeLane (21, 2, {}, 0.5) });
    auto& rig = lanes.rig;
    rig.processor->getTransport().setLoopRange (0.0, 16.0);
    rig.head.playing = true;

    int sent = 0;

    for (int block = 0; block < 400; ++block)
    {
        for (const auto& s : sentOf (rig.run(), 0xB0))
        {
            if (s.data1 == 21)
            {
                EXPECT_EQ (s.status, 0xB1);
                EXPECT_EQ (s.data2, 64);
                ++sent;
            }
        }

        rig.advance();
    }

    EXPECT_EQ (sent, 1);

    // A lane edit republishes the lanes: the value goes out once more.
    auto& sequence = rig.processor->getDocument().getMainSequence();
    const auto laneId = sequence.getCCLanes().copyLanes().front().id;
    // A new name leaves controller, channel and value as they were, so the second send can only
    // come from the lanes being published again.
    ASSERT_TRUE (sequence.getCCLanes().setLaneName (laneId, "Breath"));
    sent = 0;

    for (int block = 0; block < 50; ++block)
    {
        for (const auto& s : sentOf (rig.run(), 0xB0))
            sent += s.data1 == 21 ? 1 : 0;

        rig.advance();
    }

    EXPECT_EQ (sent, 1);
}

// Channel 0 spreads each change over all sixteen channels at the same sample position, in channel
// order.
TEST (ProcessorLaneAutomation, AllChannelBendLaneSendsSixteenMessagesPerChange)
{
    LaneRig lanes ({ makeLane (lanecc::pitchBend, 0, ramp (0.0, 1.0)) });
    const auto sent = sentOf (lanes.render (0.0, 1.0, 512), 0xE0);
    ASSERT_EQ ((int) sent.size(), 8 * 16);

    for (int i = 0; i < 8; ++i)
    {
        // For i = 1 this is 2047.875, cut to 2047, which travels as low seven bits 127 and high
        // seven bits 15.
        const auto value = juce::jlimit (0, 16383, (int) ((double) i / 8.0 * 16383.0));

        for (int ch = 0; ch < 16; ++ch)
        {
            const auto& s = sent[(size_t) (i * 16 + ch)];
            EXPECT_EQ (s.status, 0xE0 | ch);
            EXPECT_EQ (s.data1, value & 0x7F);
            EXPECT_EQ (s.data2, value >> 7);
            EXPECT_EQ (s.samplePosition, i * 64);
        }
    }

    // Sampled again at the last sub-block's beat: nothing changed, nothing is sent.
    EXPECT_TRUE (sentOf (lanes.render (0.875, 0.0, 64), 0xE0).empty());
}

TEST (ProcessorLaneAutomation, LaneEventsJoinTheBlockMidiInOrder)
{
    LaneRig lanes ({ makeLane (lanecc::pitchBend, 0, ramp (0.0, 1.0)), makeLane (22, 5, ramp (0.0, 1.0)) });
    juce::MidiBuffer out;
    out.ensureSize (64 * 1024);
    out.addEvent (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100), 300);
    out.addEvent (juce::MidiMessage::noteOff (2, 60), 511);
    lanes.rig.processor->renderLaneAutomation (0.0, 1.0, 512, out);

    // Each sub-block adds 16 wheel messages and one controller. These 136 messages are more than
    // the 128 of maxEventsPerBlock and still all go out, because the limit counts lane changes,
    // not the copies for each channel.
    EXPECT_EQ (out.getNumEvents(), 2 + 8 * 17);
    int previous = 0, index = 0, noteOnIndex = -1;

    for (const auto meta : out)
    {
        EXPECT_GE (meta.samplePosition, previous);
        previous = meta.samplePosition;

        if ((meta.data[0] & 0xF0) == 0x90)
            noteOnIndex = index;

        ++index;
    }

    // Sub-blocks 0..4 (samples 0..256) come before the note at 300, sub-block 5 (320) after it.
    EXPECT_EQ (noteOnIndex, 5 * 17);
}

TEST (ProcessorLaneAutomation, ChangesBeyondTheBlockLimitAreSentLater)
{
    // 20 fast lanes x 8 sub-blocks: 160 changes, of which the first 128 go out.
    std::vector<CCAutomationLane> fast;

    for (int i = 0; i < 20; ++i)
        fast.push_back (makeLane (30 + i, 1, ramp (0.0, 1.0)));

    LaneRig lanes (fast);
    const auto first = sentOf (lanes.render (0.0, 1.0, 512), 0xB0);
    ASSERT_EQ ((int) first.size(), LaneAutomationPlayer::maxEventsPerBlock);

    // Sub-blocks 0..5 carry all 20 lanes (120 events), sub-block 6 the first 8 lanes.
    EXPECT_EQ (first.back().samplePosition, 6 * 64);
    EXPECT_EQ (first.back().data1, 37);

    // The changes left out were not remembered: sampled at the same beat again, only those lanes send.
    const auto again = sentOf (lanes.render (0.75, 0.0, 64), 0xB0);
    // Beat 0.75 is where sub-block 6 was sampled. Eight of the 20 lanes already sent their value
    // for it, which leaves 12, starting at controller 38.
    ASSERT_EQ ((int) again.size(), 12);

    for (int i = 0; i < 12; ++i)
    {
        EXPECT_EQ (again[(size_t) i].data1, 38 + i);
        EXPECT_EQ (again[(size_t) i].data2, (int) std::floor (0.75 * 127.0 + 0.5));
    }
}

// The region's single point makes it a flat 1.0, so 127 shows that the region is in charge. The
// ramp alone would give 32 at beat 4 and 64 at beat 8, which proves that both ends belong to the
// region.
TEST (ProcessorLaneAutomation, LfoRegionTakesOverInsideItsSpanInclusive)
{
    auto lane = makeLane (40, 1, ramp (0.0, 16.0));
    CCLaneLfo region;
    region.t0 = 4.0;
    region.t1 = 8.0;
    CurvePoint flat;
    flat.t = 4.0;
    flat.value = 1.0;
    region.renderedPoints = { flat };
    lane.regions = { region };

    LaneRig lanes ({ lane });

    struct Case
    {
        double beat;
        int expected;
    };

    for (const auto c :
         { Case { 2.0, 16 }, Case { 4.0, 127 }, Case { 6.0, 127 }, Case { 8.0, 127 }, Case { 10.0, 79 } })
    {
        // The rename makes the player forget what it sent. Without it, beats 6 and 8 would send
        // nothing, since 127 already went out at beat 4.
        lanes.rig.processor->getDocument().getMainSequence().getCCLanes().setLaneName (
            lanes.rig.processor->getDocument().getMainSequence().getCCLanes().copyLanes()[0].id, juce::String (c.beat));
        const auto sent = sentOf (lanes.render (c.beat, 0.0, 64), 0xB0);
        ASSERT_EQ ((int) sent.size(), 1) << c.beat;
        EXPECT_EQ (sent[0].data2, c.expected) << c.beat;
    }
}

TEST (ProcessorLaneAutomation, ParameterLanesSetTheirTargetsAndSendNoMidi)
{
    LaneRig lanes ({ makeLane (lanecc::makeBuiltInParameter (7), 1, {}, 0.25),
                     makeLane (lanecc::laneNumberForParameter (3), 1, {}, 0.75), makeLane (-700, 1, {}, 0.5) });

    // Rendering is what writes the parameters, so it has to come before the values are read back.
    // The lane numbered -700 has no target and must pass without any event.
    EXPECT_EQ (lanes.render (0.0, 1.0, 64).getNumEvents(), 0);
    EXPECT_FLOAT_EQ (VelmoraAudioProcessorTestAccess::builtInLaneParameter (*lanes.rig.processor, 7), 0.25f);
    // The neighbouring parameter stays at 0, so the lane wrote to its own index only.
    EXPECT_FLOAT_EQ (VelmoraAudioProcessorTestAccess::builtInLaneParameter (*lanes.rig.processor, 6), 0.0f);
}

TEST (ProcessorLaneAutomation, PlayingBlocksWithLanesNeverAllocate)
{
    std::vector<CCAutomationLane> many;

    // Every third lane bends the wheel and the rest are controllers. The remainder by 17 covers
    // channels 0 to 16, so lanes 0, 17, 34 and 51 address all channels.
    for (int i = 0; i < 64; ++i)
        many.push_back (makeLane (i % 3 == 0 ? lanecc::pitchBend : i, i % 17, ramp (0.0, 16.0)));

    LaneRig lanes (many);
    auto& rig = lanes.rig;
    rig.processor->getTransport().setLoopRange (0.0, 4.0);
    rig.head.playing = true;

    // These blocks run uncounted, so memory taken once when playback starts does not show up in
    // the measurement.
    for (int block = 0; block < 4; ++block)
    {
        rig.run();
        rig.advance();
    }

    std::uint64_t allocations = 0;
    int events = 0;

    for (int block = 0; block < 2000; ++block)
    {
        rig.midi.clear();

        {
            // The scope holds processBlock alone, which keeps the rig's own work out of the count.
            testsupport::ScopedAllocationCounter counter;
            rig.processor->processBlock (rig.audio, rig.midi);
            allocations += counter.count();
        }

        events += rig.midi.getNumEvents();
        rig.advance();
    }

    // Shows that the lanes really were sending; silent blocks would meet the allocation check
    // without proving anything.
    EXPECT_GT (events, 1000);
    EXPECT_EQ (allocations, 0u);

    // The renderer on its own, as an export calls it.
    {
        testsupport::ScopedAllocationCounter counter;

        for (int block = 0; block < 100; ++block)
            lanes.render (block * 0.01, 0.01, 512);

        EXPECT_EQ (counter.count(), 0u);
    }
}
