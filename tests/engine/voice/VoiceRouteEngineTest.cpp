/*
 * Drives the voice routes with invented frames and checks the controller and pressure messages
 * that come out. The curve tests call the route engine directly, while the live tests go through a
 * whole tracker: RouteRig turns every route off, a test switches on the ones it needs, startNote
 * sings until a note sounds, and further frames produce the messages to examine. The sent list is
 * shared by all these steps, so the moment it is cleared decides which messages a test sees.
 * Frames are 3 ms apart, which is how times in milliseconds become frame counts.
 */
#include "engine/voice/VoiceRouteEngine.h"
#include "engine/voice/VoiceRoutes.h"
#include "engine/voice/VoiceTrackerRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace velmora::engine;

namespace
{
using trackertest::Rig;
using trackertest::Sent;

/** A rig with every route off, so a test switches on only the routes it looks at. */
struct RouteRig : Rig
{
    RouteRig()
    {
        for (int i = 0; i < VoiceRouteEngine::numRoutes; ++i)
            voiceroutes::route (tracker, i).on.store (false);
    }

    /** A sung frame with the features the routes read. */
    static PitchTracker::Frame voiced (float pitch, float level = 0.3f)
    {
        // The features get differing middle values, so a route can move either way from them.
        // Noise is left alone, and a test may overwrite a feature before running the frame.
        auto f = frame (pitch, 0.9f, level);
        f.brightness = 0.4f;
        f.jaw = 0.5f;
        f.tongue = 0.5f;
        f.growl = 0.2f;
        f.reso = 0.6f;
        f.clip = 0.1f;
        return f;
    }

    /** Sings until a note sounds, then forgets what was sent. */
    void startNote (float pitch = 69.0f, float level = 0.3f)
    {
        // A negative note number means no note is sounding. The limit of 40 frames stops the loop
        // if the settings never let a note start.
        for (int i = 0; i < 40 && tracker.getCurrentNote() < 0; ++i)
            run (voiced (pitch, level));

        ASSERT_GE (tracker.getCurrentNote(), 0);
        // Messages from the onset are dropped, so what a test finds in the list comes from the
        // frames it runs itself.
        sent.clear();
    }

    std::vector<Sent> controllers (int controller) const
    {
        return filter ([controller] (const Sent& s) { return s.isController() && s.data1 == controller; });
    }

    std::vector<Sent> pressures() const
    {
        return filter ([] (const Sent& s) { return s.isPressure(); });
    }
};
} // namespace

//==============================================================================
TEST (VoiceRouteCurves, PublishedTablesResampleTheirPointsAndAnUnusableTableChangesNothing)
{
    VoiceTrackerSettings settings;
    VoiceRouteEngine routes (settings);

    EXPECT_FLOAT_EQ (routes.lookUpCurve (VoiceRouteEngine::mouth, 0.3f), 0.3f) << "every curve starts as identity";

    const float rising[] { 0.0f, 1.0f };
    routes.publishCurveTable (VoiceRouteEngine::mouth, rising, 2);
    EXPECT_NEAR (routes.lookUpCurve (VoiceRouteEngine::mouth, 0.3f), 0.3f, 1.0e-6f);

    const float falling[] { 1.0f, 0.0f };
    routes.publishCurveTable (VoiceRouteEngine::mouth, falling, 2);
    // On the falling line a quarter of the way gives 1 - 0.25 = 0.75.
    EXPECT_NEAR (routes.lookUpCurve (VoiceRouteEngine::mouth, 0.25f), 0.75f, 1.0e-6f);
    EXPECT_NEAR (routes.lookUpCurve (VoiceRouteEngine::mouth, 1.0f), 0.0f, 1.0e-6f);

    const float single[] { 0.5f };
    // The falling table from above must still be in place, so 0.25 keeps giving 0.75.
    routes.publishCurveTable (VoiceRouteEngine::mouth, single, 1);
    EXPECT_NEAR (routes.lookUpCurve (VoiceRouteEngine::mouth, 0.25f), 0.75f, 1.0e-6f) << "one value is ignored";

    // Out-of-range points are limited, a NaN point reads as 0, the input is limited to 0..1
    const float wild[] { -3.0f, std::numeric_limits<float>::quiet_NaN(), 5.0f };
    // The three points become 0, 0 and 1. The input 0.5 hits the former NaN and gives 0; the input
    // 7 is limited to 1 and gives the last point.
    routes.publishCurveTable (VoiceRouteEngine::jaw, wild, 3);
    EXPECT_FLOAT_EQ (routes.lookUpCurve (VoiceRouteEngine::jaw, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ (routes.lookUpCurve (VoiceRouteEngine::jaw, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ (routes.lookUpCurve (VoiceRouteEngine::jaw, 7.0f), 1.0f);
    EXPECT_FLOAT_EQ (routes.lookUpCurve (VoiceRouteEngine::mouth, -1.0f), 1.0f) << "the falling curve at x = 0";

    // Three points: the middle one lands on point 16
    const float peak[] { 0.0f, 1.0f, 0.0f };
    routes.publishCurveTable (VoiceRouteEngine::reso, peak, 3);
    EXPECT_NEAR (routes.lookUpCurve (VoiceRouteEngine::reso, 0.5f), 1.0f, 1.0e-6f);
    // Halfway between the first point at 0 and the peak at 1, linear interpolation gives 0.5.
    EXPECT_NEAR (routes.lookUpCurve (VoiceRouteEngine::reso, 0.25f), 0.5f, 1.0e-6f);
}

TEST (VoiceRouteCurves, SmoothingFollowsSmallMovesSlowlyAndLargeSustainedMovesFast)
{
    const double hop = 3.0;
    // The share of the remaining distance covered in one frame. With a 3 ms hop the 30 ms constant
    // covers about 0.095 and the 12 ms constant about 0.221.
    const double slow0 = 1.0 - std::exp (-hop / 30.0), fast = 1.0 - std::exp (-hop / 12.0);

    // The run counts successive frames that move the same way, positive for rising and negative
    // for falling. The fast constant needs a run of three and a distance above a threshold that
    // grows with smooth.
    struct Case
    {
        float current, target, smooth;
        int runBefore;
        double expected;
        int runAfter;
    };

    const Case cases[] {
        { 0.0f, 0.02f, 0.0f, 0, 0.02 * slow0, 1 }, // small move, the slow constant
        { 0.0f, 1.0f, 0.0f, 1, slow0, 2 }, // large but not yet sustained
        { 0.0f, 1.0f, 0.0f, 2, fast, 3 }, // third frame the same way: fast
        { 0.5f, 0.0f, 0.0f, -5, 0.5 - 0.5 * fast, -6 }, // downward run
        { 0.5f, 0.50005f, 0.0f, 4, 0.5 + 0.00005 * slow0, 0 }, // no movement resets the run
        { 0.0f, 0.1f, 1.0f, 5, 0.1 * (1.0 - std::exp (-hop / 400.0)), 6 }, // below the threshold of smooth 1
    };

    for (const auto& c : cases)
    {
        // smoothTowards updates the run through a reference, so each case works on a copy of its
        // own.
        int run = c.runBefore;
        EXPECT_NEAR (VoiceRouteEngine::smoothTowards (c.current, c.target, c.smooth, hop, run), c.expected, 1.0e-5)
            << c.current << " -> " << c.target;
        EXPECT_EQ (run, c.runAfter);
    }
}

//==============================================================================
TEST (VoiceRoutesLive, EachFrameSendsTheRoutesInTheirFixedOrder)
{
    RouteRig rig;
    auto& t = rig.tracker;
    // Listed by route index. Every target is different, so the controller number alone tells which
    // route sent a message; -1 stands for channel pressure.
    const int targets[] { -1, 74, 76, 75, 2, 11, 17, 3, 1, 20, 16 };

    for (int i = 0; i < VoiceRouteEngine::numRoutes; ++i)
    {
        // The local handle refers to the tracker's own settings, so storing through it switches
        // the real route.
        auto route = voiceroutes::route (t, i);
        route.on.store (true);
        route.target.store (targets[i]);
        t.routeCcScope[(size_t) i].store (3);
    }

    rig.startNote();
    rig.run (RouteRig::voiced (69.0f));

    // loud, mouth, jaw, tongue, noise, pitch, punch, clip, bend, growl, reso
    const int expected[] { -1, 74, 76, 75, 2, 11, 16, 20, 1, 17, 3 };
    std::vector<int> order;

    for (const auto& s : rig.sent)
        if (s.isPressure() || s.isController())
            order.push_back (s.isPressure() ? -1 : s.data1);

    EXPECT_EQ (order, std::vector<int> (std::begin (expected), std::end (expected)));

    for (const auto& s : rig.sent)
        if (s.isController())
            EXPECT_EQ (s.channel(), 16) << "scope 3 sends on channel 16 only";
}

TEST (VoiceRoutesLive, PressureNeverFallsBelowTenAndAnUnchangedValueIsSentOnce)
{
    RouteRig rig;
    rig.tracker.pressureEnabled.store (true);
    rig.tracker.quietDb.store (-20.0f); // the quiet voice below sits under the loudness floor
    // The gate has to open below the level of 0.05 used here, or no note would start.
    rig.tracker.gateOn.store (0.01f);
    rig.tracker.gateOff.store (0.005f);
    rig.startNote (69.0f, 0.05f);
    // 400 frames are 1.2 seconds, long enough for the smoothed loudness to settle at its floor.
    rig.run (RouteRig::voiced (69.0f, 0.05f), 400);

    const auto pressures = rig.pressures();
    ASSERT_FALSE (pressures.empty());

    for (const auto& p : pressures)
        EXPECT_GE (p.data1, 10);

    EXPECT_EQ (pressures.back().data1, 10);
    // The output is stored with the floor already applied, on a scale of 0 to 1, so it matches the
    // value last sent.
    EXPECT_FLOAT_EQ (rig.tracker.getRoutes().getRouteOutput (VoiceRouteEngine::loud), 10.0f / 127.0f);

    for (size_t i = 1; i < pressures.size(); ++i)
        EXPECT_NE (pressures[i].data1, pressures[i - 1].data1) << "a repeated value is never sent";

    // Once settled, a steady voice sends nothing more
    rig.sent.clear();
    rig.run (RouteRig::voiced (69.0f, 0.05f), 20);
    EXPECT_TRUE (rig.pressures().empty());
}

TEST (VoiceRoutesLive, ScopesAnd14BitPairsChooseChannelsAndControllers)
{
    // firstMessages is the complete list of controllers from one frame after the onset, in order,
    // so an extra message fails as well as a missing one.
    struct Case
    {
        int target, scope;
        bool cc14;
        std::vector<std::pair<int, int>> firstMessages; // (channel, controller)
    };

    // Channel 1 comes before channel 16. With 14 bits on, the high part goes out first and the low
    // part follows 32 controllers higher, so 1 is paired with 33. Controller 74 gets no partner.
    const Case cases[] {
        { 11, 0, false, { { 1, 11 }, { 16, 11 } } },
        { 11, 1, false, { { 1, 11 }, { 16, 11 } } },
        { 11, 2, false, { { 1, 11 } } },
        { 11, 3, false, { { 16, 11 } } },
        { 74, 2, false, { { 16, 74 } } }, // the slide goes on channel 16 whatever the scope
        { 1, 0, true, { { 1, 1 }, { 1, 33 }, { 16, 1 }, { 16, 33 } } },
        { 1, 3, true, { { 16, 1 }, { 16, 33 } } },
        { 32, 3, true, { { 16, 32 } } }, // above 31: no LSB, 7-bit
        { 74, 3, true, { { 16, 74 } } },
    };

    for (const auto& c : cases)
    {
        // A new rig for each case, because a route stays silent while its value is unchanged and
        // values from an earlier case could hide messages.
        RouteRig rig;
        auto& t = rig.tracker;
        t.pitchRouteOn.store (true);
        t.pitchTarget.store (c.target);
        t.routeCcScope[VoiceRouteEngine::pitch].store (c.scope);
        t.cc14bit.store (c.cc14);
        rig.startNote();
        rig.run (RouteRig::voiced (69.0f));

        std::vector<std::pair<int, int>> got;

        for (const auto& s : rig.sent)
            if (s.isController())
                got.emplace_back (s.channel(), s.data1);

        EXPECT_EQ (got, c.firstMessages) << "target " << c.target << " scope " << c.scope << " 14-bit " << c.cc14;
    }
}

TEST (VoiceRoutesLive, FourteenBitPairsCarryTheHighAndLowSevenBits)
{
    RouteRig rig;
    auto& t = rig.tracker;
    t.clipRouteOn.store (true);
    t.clipTarget.store (5);
    t.clipSmooth.store (0.0f);
    t.routeCcScope[VoiceRouteEngine::clip].store (3);
    t.cc14bit.store (true);
    rig.startNote();

    auto f = RouteRig::voiced (69.0f);
    f.clip = 0.6f;
    // 300 frames are 900 ms, thirty times the slow constant of 30 ms, so the value has practically
    // arrived.
    rig.run (f, 300);

    const auto msb = rig.controllers (5), lsb = rig.controllers (37);
    ASSERT_FALSE (msb.empty());
    ASSERT_EQ (msb.size(), lsb.size());
    // Equal list sizes make the last entries a pair. 0.6 * 16383 is about 9830, which splits into
    // 76 and 102, since 76 * 128 + 102 = 9830.
    const int d = (msb.back().data2 << 7) | lsb.back().data2;
    EXPECT_NEAR (d, 0.6 * 16383.0, 3.0);
}

TEST (VoiceRoutesLive, InvertNoiseInvertAndMuteShapeWhatIsSent)
{
    struct Case
    {
        // The two inversions act at different places. routeInvert flips the finished value, so the
        // first message is already 127; noiseInvert flips the input, so the value has to climb
        // through the smoothing.
        bool routeInvert, noiseInvert, mute;
        int expectedFirst; // -1 = nothing sent
    };

    // The noise route's input is 0 for a clean sung frame, so its value starts at 0
    const Case cases[] {
        { false, false, false, 0 },
        { true, false, false, 127 },
        { false, true, false, -2 }, // rising towards 127 through the smoothing
        { false, false, true, -1 },
    };

    for (const auto& c : cases)
    {
        RouteRig rig;
        auto& t = rig.tracker;
        t.noiseRouteOn.store (true);
        t.noiseCC.store (2);
        t.routeCcScope[VoiceRouteEngine::noise].store (3);
        t.routeInvert[VoiceRouteEngine::noise].store (c.routeInvert);
        t.noiseInvert.store (c.noiseInvert);
        t.muteRoutes.store (c.mute);
        rig.startNote();
        rig.run (RouteRig::voiced (69.0f), 60);

        const auto cc = rig.controllers (2);

        if (c.expectedFirst == -1)
        {
            EXPECT_TRUE (cc.empty());
            // Leaves before front() and back(), which must not be called on an empty list.
            continue;
        }

        ASSERT_FALSE (cc.empty());

        if (c.expectedFirst >= 0)
            EXPECT_EQ (cc.front().data2, c.expectedFirst);
        else
            EXPECT_GT (cc.back().data2, cc.front().data2);
    }
}

TEST (VoiceRoutesLive, VowelTuningPullsJawAndTongueTowardsTheNearestVowel)
{
    for (const float strength : { 0.0f, 1.0f })
    {
        RouteRig rig;
        rig.tracker.vowelTune.store (strength);
        rig.startNote();
        auto f = RouteRig::voiced (69.0f);
        // Close to a vowel at jaw 0.14 and tongue 0.17. Full strength covers 85 percent of the
        // distance, so 0.16 becomes 0.143 and 0.19 becomes 0.173.
        f.jaw = 0.16f;
        f.tongue = 0.19f;
        rig.run (f);
        f.jaw = -1.0f; // a frame without a jaw keeps the latest one
        rig.run (f);

        const auto& routes = rig.tracker.getRoutes();
        const float jaw = strength > 0.0f ? 0.16f + 0.85f * (0.14f - 0.16f) : 0.16f;
        const float tongue = strength > 0.0f ? 0.19f + 0.85f * (0.17f - 0.19f) : 0.19f;
        // Inputs are held in steps of 1/127: 0.143 * 127 is about 18.2 and gives 18/127, while the
        // untuned 0.16 gives 20/127.
        EXPECT_FLOAT_EQ (routes.getRouteInput (VoiceRouteEngine::jaw), std::round (jaw * 127.0f) / 127.0f);
        EXPECT_FLOAT_EQ (routes.getRouteInput (VoiceRouteEngine::tongue), std::round (tongue * 127.0f) / 127.0f);
        // The measurement before the pull stays readable (the vowel map draws how far the snap moved it)
        EXPECT_FLOAT_EQ (routes.getRawJaw(), 0.16f);
        EXPECT_FLOAT_EQ (routes.getRawTongue(), 0.19f);
    }
}

TEST (VoiceRoutesLive, PitchAndBendRoutesMeasureRegisterAndDistanceFromTheNote)
{
    RouteRig rig;
    auto& t = rig.tracker;
    t.autoTuneAmount.store (0.0f);
    t.rangeLo.store (36.0f);
    t.rangeHi.store (84.0f);
    t.bendRouteSpan.store (2.0f);
    // One octave up turns the sung 60.5 into 72.5, and both routes measure the shifted pitch.
    // Tuning is at 0, so the half semitone is not pulled towards the note.
    t.octaveShift.store (1);
    rig.startNote (60.0f);
    rig.run (RouteRig::voiced (60.5f), 3);

    const auto& routes = rig.tracker.getRoutes();
    const int note = t.getCurrentNote();
    // 72.5 lies 36.5 semitones into a range of 48, about 0.760, which rounds to 97/127.
    EXPECT_FLOAT_EQ (routes.getRouteInput (VoiceRouteEngine::pitch),
                     std::round ((72.5f - 36.0f) / 48.0f * 127.0f) / 127.0f);
    // The span of 2 reaches both ways, hence the division by 4, and a pitch exactly on the note
    // gives 0.5. With note 72 the result is 0.625, rounded to 79/127.
    EXPECT_FLOAT_EQ (routes.getRouteInput (VoiceRouteEngine::bend),
                     std::round (((72.5f - (float) note) / 4.0f + 0.5f) * 127.0f) / 127.0f);
}

TEST (VoiceRoutesLive, ReleaseDecaysPressureAndSendsEachRoutesZeroAfterItsReleaseTime)
{
    RouteRig rig;
    auto& t = rig.tracker;
    t.pressureEnabled.store (true);
    // 60 ms are 20 frames, so the 8 silent frames below still lie within the release.
    t.releaseMs.store (60.0f);
    t.pitchRouteOn.store (true);
    t.pitchTarget.store (11);
    t.routeCcScope[VoiceRouteEngine::pitch].store (3);
    t.routeReleaseMs[VoiceRouteEngine::pitch].store (31); // 10 frames of 3 ms
    rig.startNote (69.0f, 0.5f);
    rig.run (RouteRig::voiced (69.0f, 0.5f), 50);
    rig.sent.clear();

    // The release: only pressure keeps sending, falling
    for (int i = 0; i < 8; ++i)
        rig.silence (1);

    const auto decaying = rig.pressures();
    // At least three values are needed for the falling order below to mean anything; an empty list
    // would pass that loop.
    ASSERT_GE (decaying.size(), 3u);

    for (size_t i = 1; i < decaying.size(); ++i)
        EXPECT_LT (decaying[i].data1, decaying[i - 1].data1);

    EXPECT_TRUE (rig.controllers (11).empty()) << "the other routes keep their values but send nothing";

    // The note ends, then the pitch route's zero follows 10 frames later
    for (int i = 0; i < 40 && t.getCurrentNote() >= 0; ++i)
        rig.silence (1);

    ASSERT_LT (t.getCurrentNote(), 0);
    // The count of 10 frames starts where the note ended. The first nine silent frames must send
    // nothing and the tenth sends the zero.
    rig.sent.clear();
    rig.silence (9);
    EXPECT_TRUE (rig.controllers (11).empty());
    rig.silence (1);
    ASSERT_EQ (rig.controllers (11).size(), 1u);
    EXPECT_EQ (rig.controllers (11).front().data2, 0);
    // The stored output returns to 0 together with the message, so readers of the route see the
    // same value as the receiver.
    EXPECT_FLOAT_EQ (t.getRoutes().getRouteOutput (VoiceRouteEngine::pitch), 0.0f);
}

TEST (VoiceRoutesLive, ARouteValueForATargetComesFromTheFirstSwitchedOnRoute)
{
    RouteRig rig;
    auto& t = rig.tracker;
    // -1 lies outside the range of route values, so it can mean that no active route has this
    // target.
    EXPECT_EQ (t.getRouteValueForTarget (74), -1.0f) << "no route on";

    t.slideFromBrightness.store (true); // mouth -> 74
    t.growlRouteOn.store (true);
    t.growlTarget.store (74);
    rig.startNote();
    auto f = RouteRig::voiced (69.0f);
    // Mouth settles near 0.8 while growl stays at the 0.2 of voiced(), so the number tells which
    // of the two routes answered.
    f.brightness = 0.8f;
    rig.run (f, 200);

    // One step of 1/127 is allowed, because the value is rounded to the 7-bit scale.
    EXPECT_NEAR (t.getRouteValueForTarget (74), 0.8f, 1.0f / 127.0f) << "mouth comes before growl";
    EXPECT_EQ (t.getRouteValueForTarget (99), -1.0f);
}
