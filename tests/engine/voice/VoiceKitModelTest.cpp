#include "engine/voice/VoiceKitModel.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::engine;

namespace
{
namespace voicekitmodeltest
{
/** A sound whose takes are the given feature vectors (one feature axis each when axes are given). */
VoiceSoundKit soundOf (const std::vector<int>& axes, int kind = 0)
{
    auto s = VoiceSoundKit::makeNew (1);
    s.kind = kind;
    s.takeCount = (int) axes.size();
    s.tmplN = s.takeCount;

    for (int i = 0; i < s.takeCount; ++i)
    {
        s.banks[(size_t) i][(size_t) axes[(size_t) i]] = 1.0f;
        s.takeDb[(size_t) i] = -20.0f + (float) i;
        s.takeDbE[(size_t) i] = -26.0f;
        s.takeBr[(size_t) i] = 0.3f + 0.1f * (float) i;
    }

    return s;
}
} // namespace voicekitmodeltest
} // namespace

using voicekitmodeltest::soundOf;

TEST (VoiceKitModel, ThresholdsFollowHowAlikeASoundsOwnTakesAre)
{
    struct Case
    {
        std::vector<int> axes;
        int kind;
        float threshold, brightness;
    };

    const Case cases[] {
        { { 4, 4, 4 }, 0, 0.91f, 0.5f }, // three identical takes
        { { 4, 4, 4 }, 1, 0.88f, 0.5f }, // a Kick's wider margin
        { { 4, 9, 20 }, 0, 0.52f, 0.0f }, // three unlike takes: the floor
        { { 4, 9 }, 0, 0.7f, 0.5f }, // two takes: the default bar
    };

    for (const auto& c : cases)
    {
        // The takes share one brightness (the identical ones guessed a Snare when Auto)
        auto s = soundOf (c.axes, c.kind);
        s.takeBr.fill (c.brightness);
        VoiceKitSlots slots;
        ASSERT_EQ (buildVoiceKitModel (&s, 1, 2.5, slots), 1);
        EXPECT_NEAR (slots[0].threshold, c.threshold, 1e-5f) << c.axes.size() << " kind " << c.kind;
        EXPECT_EQ (slots[0].templateCount, (int) c.axes.size());
        EXPECT_TRUE (slots[0].hasTemplate);
    }
}

TEST (VoiceKitModel, SeparationCountsOnlyWithTwoSoundsOfThreeTakesAndGatesComeFromTheTakes)
{
    std::vector<VoiceSoundKit> one { soundOf ({ 1, 1, 1 }), soundOf ({ 2, 2 }) };
    one[0].takeBr.fill (0.3f);
    VoiceKitSlots slots;
    ASSERT_EQ (buildVoiceKitModel (one.data(), 2, 2.5, slots), 2);

    // One sound of three (identical) takes: every separation factor is 1, so a feature's weight is 1 / (0 + 1e-6)
    EXPECT_NEAR (slots[0].weights[5], 1.0e6f, 1.0f);
    EXPECT_NEAR (slots[0].weights[1], 1.0e6f, 1.0f);
    EXPECT_EQ (slots[1].weights[5], 1.0f) << "two takes weigh every feature 1";
    EXPECT_FLOAT_EQ (slots[1].minLevelDb, -20.0f);
    EXPECT_FLOAT_EQ (slots[1].maxLevelDb, -19.0f);
    EXPECT_FLOAT_EQ (slots[1].levelGapDb, 6.5f);
    EXPECT_FLOAT_EQ (slots[1].brightMin, 0.3f);
    EXPECT_FLOAT_EQ (slots[1].brightMax, 0.4f);
    EXPECT_FLOAT_EQ (slots[1].tiltMin, 0.25f);
    EXPECT_FLOAT_EQ (slots[1].templates[1][32], 0.1f) << "the 33rd value is the brightness over four";

    // Two sounds of three takes: the feature that tells them apart weighs more than one that does not
    const std::vector<VoiceSoundKit> two { soundOf ({ 1, 1, 1 }), soundOf ({ 2, 2, 2 }) };
    ASSERT_EQ (buildVoiceKitModel (two.data(), 2, 2.5, slots), 2);
    EXPECT_GT (slots[0].weights[1], slots[0].weights[5]);
}

TEST (VoiceKitModel, KindsSetTheirGatesAndPublishingSwitchesTheTriggersOnlyForATaughtSound)
{
    auto hat = soundOf ({}, 3);
    hat.guardMs = 31.0f;
    auto reject = soundOf ({}, 5);
    VoiceKitSlots slots;
    const VoiceSoundKit both[] { hat, reject };
    ASSERT_EQ (buildVoiceKitModel (both, 2, 2.5, slots), 2);
    EXPECT_EQ (slots[0].confirmHops, 1);
    EXPECT_FLOAT_EQ (slots[0].decayFloor, 0.3f);
    EXPECT_FLOAT_EQ (slots[0].pitchConfCeiling, 0.78f);
    EXPECT_EQ (slots[0].guardHops, 12) << "31 ms of 2.5 ms hops, to the nearest";
    EXPECT_TRUE (slots[1].isReject);
    EXPECT_FLOAT_EQ (slots[1].levelMarginDb, 60.0f);
    EXPECT_FALSE (slots[0].hasTemplate) << "nothing taught";

    VoiceTrackerSettings settings;
    VoiceSoundTriggers triggers (settings);
    std::atomic<bool> active { true };
    std::vector<VoiceSoundKit> sounds (9);
    const int version = triggers.getSlotVersion();
    publishVoiceKitModel (sounds, true, 2.5, triggers, active);
    EXPECT_FALSE (active.load()) << "no sound is taught";
    EXPECT_EQ (triggers.getSlotVersion(), version + 2) << "the hand-over is bracketed by two increments";

    sounds[8].tmplN = 1;
    publishVoiceKitModel (sounds, true, 2.5, triggers, active);
    EXPECT_FALSE (active.load()) << "only the first eight sounds count";
    sounds[7].tmplN = 1;
    publishVoiceKitModel (sounds, false, 2.5, triggers, active);
    EXPECT_FALSE (active.load()) << "sounds are off";
    publishVoiceKitModel (sounds, true, 2.5, triggers, active);
    EXPECT_TRUE (active.load());
}
