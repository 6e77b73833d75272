#include "ui/roll/playback/VoiceLanePrint.h"
#include "ui/roll/playback/VoiceRouteEmitters.h"
#include "ui/roll/playback/VoiceTakeFrames.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::ui;

namespace voicelaneprinttest
{
/** count frames from beat first, step beats apart, the jaw measure of each from its index. */
std::vector<VoiceFrameIn> framesOf (int count, double first, double step, const std::function<float (int)>& jaw)
{
    std::vector<VoiceFrameIn> frames ((size_t) count);

    for (int i = 0; i < count; ++i)
    {
        frames[(size_t) i].beat = first + i * step;
        frames[(size_t) i].jaw = jaw (i);
    }

    return frames;
}

/** A route writing controller cc with the frame's jaw as its value. */
VoiceLaneRoute jawLane (int cc, double intervalMs = 33.0)
{
    return { cc, "Voice JAW (global CC" + juce::String (cc) + ")", intervalMs,
             [] (const VoiceFrameIn& f) { return f.jaw; } };
}

const CCAutomationLane* laneOf (const NoteSequence::LaneList& lanes, int cc)
{
    for (const auto& lane : lanes)
        if (lane.cc == cc)
            return &lane;

    return nullptr;
}

// The lane found lives in the list: a list that is gone at the end of the call would leave it dangling.
const CCAutomationLane* laneOf (NoteSequence::LaneList&& lanes, int cc) = delete;
} // namespace voicelaneprinttest

using namespace voicelaneprinttest;

TEST (VoiceLanePrint, AConstantValueLeavesItsEndsAndTheClosingPointOnANewLaneForAllChannels)
{
    NoteSequence store;
    const auto frames = framesOf (100, 8.0, 0.06, [] (int) { return 0.3f; });

    EXPECT_EQ (printVoiceCcLanes (store, frames, { jawLane (76) }), 1);
    const auto lanes = store.getCCLanes().copyLanes();
    ASSERT_EQ (lanes.size(), 1u);
    EXPECT_EQ (lanes[0].name, "Voice JAW (global CC76)");
    EXPECT_EQ (lanes[0].channel, 0);
    // The first frame, the last sampled one (pending) and the closing point at the last frame's beat
    ASSERT_EQ (lanes[0].points.size(), 3u);
    EXPECT_DOUBLE_EQ (lanes[0].points.front().t, 8.0);
    EXPECT_DOUBLE_EQ (lanes[0].points.back().t, frames.back().beat);

    for (const auto& p : lanes[0].points)
        EXPECT_NEAR (p.value, 0.3, 1.0e-6);

    EXPECT_EQ (printVoiceCcLanes (store, { frames[0] }, { jawLane (76) }), 0) << "fewer than two frames";
}

TEST (VoiceLanePrint, ALaterPrintReplacesThePointsInsideItsSpanAndKeepsTheOthers)
{
    NoteSequence store;
    const int lane = store.getCCLanes().addLane (76, "mine");

    for (const double beat : { 1.0, 5.0, 9.0 })
        store.getCCLanes().addLanePoint (lane, beat, 0.9);

    // Two routes on one controller: the second's points win inside the span
    const auto frames = framesOf (40, 4.0, 0.05, [] (int i) { return (float) i / 40.0f; });
    auto second = jawLane (76);
    second.emitter = [] (const VoiceFrameIn&) { return 0.1f; };
    EXPECT_EQ (printVoiceCcLanes (store, frames, { jawLane (76), second }), 2);

    const auto lanes = store.getCCLanes().copyLanes();
    ASSERT_EQ (lanes.size(), 1u) << "the existing lane is reused";
    EXPECT_EQ (lanes[0].name, "mine");
    std::vector<double> outside;

    for (const auto& p : lanes[0].points)
    {
        if (p.t < 4.0 || p.t > frames.back().beat)
            outside.push_back (p.t);
        else
            EXPECT_NEAR (p.value, 0.1, 1.0e-6) << p.t;
    }

    EXPECT_EQ (outside, (std::vector<double> { 1.0, 9.0 }));
}

TEST (VoiceLanePrint, ALongChangingPrintKeepsAtMostFourThousandPointsInBeatOrder)
{
    NoteSequence store;
    // 60 s of 128-sample hops at 48 kHz and 120 BPM, a value moving every frame, every frame sampled
    const auto frames = framesOf (22500, 0.0, 128.0 / 48000.0 * 2.0, [] (int i) { return (float) (i % 2) * 0.5f; });
    printVoiceCcLanes (store, frames, { jawLane (76, 512.0) });
    const auto lanes = store.getCCLanes().copyLanes();
    const auto* lane = laneOf (lanes, 76);
    ASSERT_NE (lane, nullptr);
    EXPECT_EQ ((int) lane->points.size(), maxPrintedLanePoints);
    EXPECT_TRUE (std::is_sorted (lane->points.begin(), lane->points.end(),
                                 [] (const CurvePoint& a, const CurvePoint& b) { return a.t < b.t; }));
    EXPECT_DOUBLE_EQ (lane->points.back().t, frames.back().beat);
}

TEST (VoiceLanePrint, OnlyRoutesSendingToAControllerWriteLanesNamedAfterTheRoute)
{
    VoiceTracker tracker;
    tracker.pressureEnabled.store (true); // LOUD to pressure: the notes' curve
    tracker.slideFromBrightness.store (true); // OPEN to 74: the notes' slide
    tracker.jawRouteOn.store (true);
    tracker.jawTarget.store (76);
    tracker.tongueRouteOn.store (true);
    tracker.tongueTarget.store (10); // pan: the notes' pan
    tracker.clipRouteOn.store (true);
    tracker.clipTarget.store (2);
    std::array<int, 11> spacing {};
    spacing[9] = 60;

    const auto lanes = voiceLaneRoutes (tracker, 400.0, spacing, 33);
    ASSERT_EQ (lanes.size(), 2u);
    EXPECT_EQ (lanes[0].laneName, "Voice JAW (global CC76)");
    EXPECT_EQ (lanes[0].controller, 76);
    EXPECT_DOUBLE_EQ (lanes[0].intervalMs, 33.0);
    EXPECT_EQ (lanes[1].laneName, "Voice CLIP (global CC2)");
    EXPECT_DOUBLE_EQ (lanes[1].intervalMs, 4.0) << "60 a beat at 400 BPM, at least 4 ms";
}

TEST (VoiceLanePrint, PrintIntervalsFollowTheTempoAndTheRoutesSendingToTheNotesCurves)
{
    VoiceTracker tracker;
    std::array<int, 11> spacing {};

    struct Case
    {
        double bpm;
        int expr;
        int printMs;
        double smoothing;
    };

    const Case cases[] {
        { 120.0, 15, 33, 0.03 },  { 0.0, 15, 33, 0.03 },
        { 400.0, 60, 4, 0.1 },    { 10.0, 2, 512, 0.005 }, // 20 BPM at least: 1500 ms clamped
        { 120.0, 0, 500, 0.005 }, // a density of at least 1
    };

    for (const auto& c : cases)
    {
        const auto in = voicePrintIntervals (tracker, c.bpm, c.expr, spacing);
        EXPECT_EQ (in.printIntervalMs, c.printMs) << c.bpm << " " << c.expr;
        EXPECT_DOUBLE_EQ (in.printSmoothing, c.smoothing) << c.bpm << " " << c.expr;
    }

    // LOUD sends to pressure, OPEN to 74 (slide), TONGUE to pan: each follows its route's own density
    tracker.tongueTarget.store (10);
    spacing[0] = 10;
    spacing[1] = 20;
    spacing[3] = 60;
    const auto in = voicePrintIntervals (tracker, 120.0, 15, spacing);
    EXPECT_EQ (in.pressureIntervalMs, 50);
    EXPECT_EQ (in.slideIntervalMs, 25);
    EXPECT_EQ (in.panIntervalMs, 8);
    EXPECT_EQ (voicePrintInterval (120.0, 0), 0);
}

TEST (VoiceLanePrint, EmittersHoldMissingMeasuresShapeThroughTheCurveAndDecayThePunch)
{
    VoiceTracker tracker;
    VoiceFrameIn f;

    // JAW holds its last measure (0.5 before the first)
    auto jaw = makeRouteEmitter (tracker, VoiceRouteEngine::jaw, 120.0);
    EXPECT_FLOAT_EQ (jaw (f), 0.5f);
    f.jaw = 0.8f;
    EXPECT_FLOAT_EQ (jaw (f), 0.8f);
    f.jaw = -1.0f;
    EXPECT_FLOAT_EQ (jaw (f), 0.8f);

    // The published curve shapes the value: a curve from 1 down to 0 inverts it
    const float falling[] { 1.0f, 0.0f };
    tracker.publishCurveTable (VoiceRouteEngine::jaw, falling, 2);
    EXPECT_NEAR (jaw (f), 0.2f, 1.0e-5f);

    // PITCH across the tracker's range; BEND around the nearest note over twice the bend span
    tracker.rangeLo.store (40.0f);
    tracker.rangeHi.store (80.0f);
    f.pitch = 60.0f;
    EXPECT_FLOAT_EQ (makeRouteEmitter (tracker, VoiceRouteEngine::pitch, 120.0) (f), 0.5f);
    f.pitch = 60.25f;
    EXPECT_FLOAT_EQ (makeRouteEmitter (tracker, VoiceRouteEngine::bend, 120.0) (f), 0.5625f);

    // PUNCH: the onset, then a decay by its smoothing at the tempo
    tracker.punchSmooth.store (0.2f);
    auto punch = makeRouteEmitter (tracker, 99, 120.0);
    f.beat = 0.0;
    f.attackFeature = 1.0f;
    EXPECT_FLOAT_EQ (punch (f), 1.0f);
    f.beat = 0.1; // 50 ms at 120 BPM
    f.attackFeature = 0.0f;
    EXPECT_NEAR (punch (f), std::exp (-50.0 / 96.0), 1.0e-5);

    // The first switched-on route sending to a target; none gives no emitter
    EXPECT_FALSE (makeTargetEmitter (tracker, 76, 120.0));
    tracker.jawRouteOn.store (true);
    EXPECT_TRUE (makeTargetEmitter (tracker, 76, 120.0));
    EXPECT_EQ (getRouteTarget (tracker, 2), 76);
    EXPECT_EQ (getRouteTarget (tracker, 42), tracker.punchTarget.load());
}

TEST (VoiceLanePrint, AThreeSecondFileAt120BpmFromBeatEightCoversBeatsEightToFourteen)
{
    std::vector<PitchTracker::Frame> analysed (2);
    analysed[1].samplePos = 3 * 48000;
    analysed[1].jaw = 0.4f;
    analysed[1].rms = 0.2f;
    analysed[1].air = 0.7f;
    const auto frames = voiceTakeFramesFrom (analysed, 48000.0, 120.0, 8.0);
    EXPECT_DOUBLE_EQ (frames[0].beat, 8.0);
    EXPECT_DOUBLE_EQ (frames[1].beat, 14.0);
    EXPECT_FLOAT_EQ (frames[1].jaw, 0.4f);
    EXPECT_FLOAT_EQ (frames[0].jaw, -1.0f) << "not measured";
    EXPECT_FLOAT_EQ (frames[1].level, 0.2f);
    EXPECT_FLOAT_EQ (frames[1].noise, 0.7f);
}
