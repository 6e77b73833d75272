/*
 * Checks how the loop and play ranges pass from a writing thread to the reading one under a
 * counter that is odd during a write and even otherwise. A completed write raises the counter by
 * two, and a reader that keeps finding it odd returns its previous copy. The counter is reached
 * through the test access class, so a test can hold a write open. The remaining tests cover the
 * bar length, the wrap arithmetic and the processor's own play head.
 */
#include "processor/plugin/shell/ProcessorTransport.h"
#include "support/ProcessorTestAccess.h"
#include "support/ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace velmora::processor;

namespace
{
using Access = VelmoraAudioProcessorTestAccess;

TEST (ProcessorTransport, SettingTheSameLoopRangeLeavesTheCounter)
{
    VelmoraAudioProcessor p;
    p.getTransport().setLoopRange (2.0, 10.0);
    const auto seq = Access::transportSeq (p).load();
    // Even means that no write was left open.
    EXPECT_EQ (seq % 2, 0);

    p.getTransport().setLoopRange (2.0, 10.0);
    EXPECT_EQ (Access::transportSeq (p).load(), seq);

    p.getTransport().setTransportRange (false, 0.0, 0.0);
    // A new processor already has an inactive range of 0 to 0, so this call changes nothing
    // either.
    EXPECT_EQ (Access::transportSeq (p).load(), seq);

    p.getTransport().setLoopRange (2.0, 12.0);
    // Exactly one write: one step to odd, one back to even.
    EXPECT_EQ (Access::transportSeq (p).load(), seq + 2);

    const auto nan = std::nan ("");
    p.getTransport().setLoopRange (nan, 12.0);
    const auto afterNan = Access::transportSeq (p).load();
    p.getTransport().setLoopRange (nan, 12.0); // NaN never compares equal: writes again
    EXPECT_EQ (Access::transportSeq (p).load(), afterNan + 2);
}

TEST (ProcessorTransport, ReaderKeepsTheLastConsistentCopyWhileAWriteIsInProgress)
{
    VelmoraAudioProcessor p;
    p.getTransport().setLoopRange (1.0, 8.0);
    p.getTransport().setTransportRange (true, 2.0, 4.0);

    // This read also leaves 1 to 8 behind as the copy that the read during the open write falls
    // back on.
    const auto first = p.getTransport().readTransport();
    EXPECT_DOUBLE_EQ (first.loopWrapStart, 1.0);
    EXPECT_DOUBLE_EQ (first.loopEndEffective, 8.0);
    EXPECT_TRUE (first.playRangeActive);
    EXPECT_DOUBLE_EQ (first.playRangeStart, 2.0);
    EXPECT_DOUBLE_EQ (first.playRangeEnd, 4.0);

    // A writer that stays in the middle of its write (odd counter) for all four attempts:
    // the block keeps the previous values, never a mix.
    auto& seq = Access::transportSeq (p);
    seq.fetch_add (1);
    // Stored directly in the settings, because setLoopRange would move the counter itself and
    // close the odd state this test needs.
    p.getSettings().loopWrapStart.store (5.0);
    p.getSettings().loopEndEffective.store (9.0);

    const auto during = p.getTransport().readTransport();
    EXPECT_DOUBLE_EQ (during.loopWrapStart, 1.0);
    EXPECT_DOUBLE_EQ (during.loopEndEffective, 8.0);

    // Even again, so the next read takes the new values.
    seq.fetch_add (1);
    const auto after = p.getTransport().readTransport();
    EXPECT_DOUBLE_EQ (after.loopWrapStart, 5.0);
    EXPECT_DOUBLE_EQ (after.loopEndEffective, 9.0);
}

TEST (ProcessorTransport, ConcurrentWritesNeverGiveAMixedRange)
{
    VelmoraAudioProcessor p;
    std::atomic<bool> stop { false };

    // Every write keeps end = start + 4, so a torn read would show a different length.
    std::thread writer (
        [&]
        {
            // Small whole numbers are exact in a double, so the difference of 4 can be compared
            // without rounding error.
            for (int i = 0; ! stop.load(); ++i)
                p.getTransport().setLoopRange ((double) (i % 1000), (double) (i % 1000) + 4.0);
        });

    for (int i = 0; i < 200000; ++i)
    {
        const auto r = p.getTransport().readTransport();
        // Until the writer's first range arrives, the reader sees the initial 0 to 16, whose
        // length is not 4.
        if (! (r.loopWrapStart == 0.0 && r.loopEndEffective == 16.0))
            ASSERT_DOUBLE_EQ (r.loopEndEffective - r.loopWrapStart, 4.0);
    }

    stop.store (true);
    writer.join();
}

TEST (ProcessorTransport, TimeSignatureHelpers)
{
    VelmoraAudioProcessor p;
    EXPECT_DOUBLE_EQ (p.getTransport().getBeatsPerBar(), 4.0);

    p.getSettings().timeSigNum.store (6);
    p.getSettings().timeSigDen.store (8);
    // Counted in quarter notes: 6 eighths are 6 * 4 / 8 = 3.
    EXPECT_DOUBLE_EQ (p.getTransport().getBeatsPerBar(), 3.0);
    EXPECT_DOUBLE_EQ (p.getTransport().getBeatUnitInQuarters(), 0.5);
    EXPECT_EQ (p.getTransport().getTimeSignature(), std::make_pair (6, 8));

    p.getSettings().timeSigDen.store (7); // not a valid signature: read as 4/4
    EXPECT_DOUBLE_EQ (p.getTransport().getBeatsPerBar(), 4.0);
}

TEST (ProcessorTransport, WrapLoopPosition)
{
    struct Case
    {
        double p, b, c, w, expected;
    };

    // The third row shows that p alone is compared with the cycle end: 3 is below 4, so the result
    // is 3 + 2 = 5 although the sum lies past it. In the last row p equals the end and already
    // wraps: fmod (0, 4) = 0, plus 0.5.
    const Case cases[] = {
        { 10.0, 0.0, 4.0, 1.0, 1.0 }, // 1 + fmod (6, 3)
        { 10.0, 0.0, 0.0, 0.0, 10.0 }, // no cycle: unwrapped
        { 3.0, 2.0, 4.0, 1.0, 5.0 }, // before the cycle end: p + b
        { 9.0, 0.0, 4.0, 4.0, 1.0 }, // no wrap length: fmod over the whole cycle
        { 4.0, 0.5, 4.0, 0.0, 0.5 },
    };

    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (ProcessorTransport::wrapLoopPosition (c.p, c.b, c.c, c.w), c.expected)
            << c.p << " " << c.b << " " << c.c << " " << c.w;
}

TEST (ProcessorTransport, OwnPlayHeadReportsOnlyPositionTempoAndPlaying)
{
    proctest::ProcessorRig rig;
    // Set to a value other than the default, yet the play head must still report no time signature
    // below.
    rig.processor->getSettings().timeSigNum.store (3);
    rig.head.ppq = 5.0;
    rig.head.bpm = 90.0;
    rig.head.playing = true;
    rig.run();

    const auto info = rig.processor->getTransport().getVelmoraPlayHead().getPosition();
    // The position is dereferenced below, so the test cannot go on without one.
    ASSERT_TRUE (info.hasValue());
    EXPECT_DOUBLE_EQ (*info->getPpqPosition(), 5.0);
    EXPECT_DOUBLE_EQ (*info->getBpm(), 90.0);
    EXPECT_TRUE (info->getIsPlaying());
    // The sample time is present but stays 0, even with the position at beat 5.
    EXPECT_EQ (*info->getTimeInSamples(), 0);
    EXPECT_FALSE (info->getTimeSignature().hasValue());
    EXPECT_FALSE (info->getLoopPoints().hasValue());
    EXPECT_FALSE (info->getBarCount().hasValue());
}
} // namespace
