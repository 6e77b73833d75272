/*
 * Teaches voice sounds one hit at a time and checks what each hit leaves in the sound: its takes,
 * mean shape, sample, lowest similarity and guard. Teacher holds the sound and the teaching state
 * that carry over between hits; its hit() builds a numbered hit and hands it to teachFromHit with
 * a made-up audio history. The order of hits therefore matters within a test. The kind and
 * trimming tests skip the teaching and fill the sound's arrays or the audio buffers by hand.
 */
#include "engine/voice/VoiceSoundTeach.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::engine;

namespace
{
namespace voicesoundteachtest
{
using Features = std::array<float, VoiceSoundKit::numFeatures>;

/** A feature vector pointing along feature axis (unit), optionally blended with axis 0. */
Features along (int axis, float blend = 0.0f)
{
    Features f {};
    f[(size_t) axis] = 1.0f;
    // Added rather than assigned, so axis 1 keeps its 1.0: along (1, 0.5f) gives 0.5 on axis 0 and
    // 1.0 on axis 1, close to along (1) but not equal. Two different axes without a blend share
    // nothing.
    f[0] += blend;
    return f;
}

struct Teacher
{
    VoiceSoundKit sound = VoiceSoundKit::makeNew (1);
    VoiceSoundTeachState state;
    int sequence = 0;
    int historyCalls = 0;
    float historyLevel = 0.5f;

    VoiceSoundTeachResult hit (const Features& features, float peak = 0.5f, float brightness = 0.35f)
    {
        VoiceSoundHit h;
        // An odd number marks a half-written hit and a repeated one a hit already taught, so steps
        // of two keep each hit teachable: 2, 4, 6.
        sequence += 2;
        h.sequence = sequence;
        h.features = features;
        h.peak = peak;
        h.peakAtFix = peak * 0.5f;
        h.brightness = brightness;
        return teachFromHit (sound, state, h,
                             [this] (juce::AudioBuffer<float>& b)
                             {
                                 ++historyCalls;
                                 b.clear();
                                 // One sample stands out of the silence, so the trimmed take has a
                                 // known length and its peak a known place. The buffer arrives
                                 // already sized and must be longer than 10000 samples.
                                 b.setSample (0, 10000, historyLevel);
                             });
    }
};
} // namespace voicesoundteachtest
} // namespace

using voicesoundteachtest::along;
using voicesoundteachtest::Teacher;
using Step = VoiceSoundTeachResult::Step;

TEST (VoiceSoundTeach, TheFirstTwoTakesAreKeptAndTheFirstBecomesTheSoundsSample)
{
    Teacher t;
    const auto first = t.hit (along (1));
    EXPECT_EQ (first.step, Step::taught);
    EXPECT_TRUE (first.publish);
    EXPECT_TRUE (first.logLine.contains ("Sound 1 take 1  -6 dB  br 0.35  bal 0.25")) << first.logLine;
    EXPECT_EQ (t.sound.takeCount, 1);
    EXPECT_TRUE (t.sound.takeHasAudio[0]);
    // 480 samples before the peak, the peak itself and 2400 after it: 2881.
    EXPECT_EQ (t.sound.takeAudio[0].getNumSamples(), 480 + 2400 + 1) << "trimmed to the hit";
    EXPECT_TRUE (t.sound.sampleFromTake);
    EXPECT_EQ (t.sound.sampleAudio.getNumSamples(), t.sound.takeAudio[0].getNumSamples());
    EXPECT_EQ (t.sound.tmplN, 1);
    EXPECT_FLOAT_EQ (t.sound.simLo, 1.0f) << "the first take has nothing to be like";
    EXPECT_FLOAT_EQ (t.sound.takeDb[0], voiceHitDb (0.5f));
    EXPECT_FLOAT_EQ (t.sound.takeDbE[0], voiceHitDb (0.25f));

    EXPECT_EQ (t.hit (along (2)).step, Step::taught) << "the bar applies from the third take on";
    EXPECT_EQ (t.sound.takeCount, 2);
    EXPECT_FLOAT_EQ (t.sound.simLo, 1.0f) << "a similarity under 0.35 leaves the lowest similarity";

    // The same hit twice is taught once; a half-written one (odd) not at all
    VoiceSoundHit again;
    // The last hit had number 4: 4 again is a repeat, and 5 is odd. Neither call should need
    // audio, so the history callback stays empty.
    again.sequence = t.sequence;
    EXPECT_EQ (teachFromHit (t.sound, t.state, again, {}).step, Step::none);
    again.sequence = t.sequence + 1;
    EXPECT_EQ (teachFromHit (t.sound, t.state, again, {}).step, Step::none);
    EXPECT_EQ (t.sound.takeCount, 2);
}

TEST (VoiceSoundTeach, AMismatchIsHeldBackAndTwoAgreeingMismatchesTeachAVariant)
{
    Teacher t;
    t.hit (along (1));
    // The blend makes this take slightly different, which pulls simLo below 1 while it still
    // passes as the same sound.
    t.hit (along (1, 0.5f));
    ASSERT_EQ (t.sound.takeCount, 2);
    const float simLo = t.sound.simLo;
    EXPECT_LT (simLo, 1.0f);

    // Axis 5 is zero in both earlier takes, hence the 0.00 in the message.
    const auto held = t.hit (along (5));
    EXPECT_EQ (held.step, Step::heldBack);
    EXPECT_FALSE (held.publish);
    EXPECT_EQ (held.toastTitle, "Take held back");
    EXPECT_EQ (held.toastText, "Matched the earlier takes at 0.00, needed 0.35. If it IS a variant, do it again now - "
                               "two in a row teaches it.");
    EXPECT_EQ (t.sound.takeCount, 2);

    const auto variant = t.hit (along (5));
    EXPECT_EQ (variant.step, Step::taught);
    EXPECT_TRUE (variant.variantLearned);
    EXPECT_EQ (variant.toastTitle, "New variant learned");
    EXPECT_EQ (t.sound.takeCount, 4) << "the held-back take and this one";
    EXPECT_FALSE (t.sound.takeHasAudio[2]) << "the held-back take carries no audio";
    EXPECT_TRUE (t.sound.takeHasAudio[3]);
    // Four takes but three in the mean: the first two and the one that confirmed the variant.
    EXPECT_EQ (t.sound.tmplN, 3) << "the mean shape leaves the held-back take out";
    EXPECT_FLOAT_EQ (t.sound.simLo, simLo) << "the lowest similarity only falls";

    // A Reject sound never holds a take back
    Teacher r;
    r.sound.kind = (int) VoiceSoundKind::reject;
    r.hit (along (1));
    r.hit (along (2));
    EXPECT_EQ (r.hit (along (3)).step, Step::taught);
    EXPECT_EQ (r.sound.takeCount, 3);
}

TEST (VoiceSoundTeach, ARetakeReplacesOnlyThatTakeAndTakeOneAlsoTheSample)
{
    Teacher t;
    t.hit (along (1));
    t.hit (along (1, 0.1f));
    const auto tmpl = t.sound.tmpl;
    t.historyLevel = 0.9f;
    // Counts from zero, so 0 is the take the message calls Take 1; -1 means that no retake is
    // pending.
    t.state.retakeIndex = 0;

    // Axis 7 matches neither take, yet the retake goes through: the similarity bar does not hold
    // it back.
    const auto redo = t.hit (along (7), 0.9f);
    EXPECT_EQ (redo.step, Step::retaken);
    EXPECT_TRUE (redo.stopTeaching && redo.publish);
    EXPECT_EQ (redo.toastTitle, "Take 1 redone");
    EXPECT_EQ (redo.toastText, "Replaced just that take. The bank re-learned.");
    EXPECT_EQ (t.sound.takeCount, 2);
    EXPECT_FLOAT_EQ (t.sound.banks[0][7], 1.0f);
    EXPECT_FLOAT_EQ (t.sound.sampleAudio.getSample (0, 480), 0.9f) << "take 1 is the sound's sample";
    EXPECT_EQ (t.sound.tmpl, tmpl) << "the mean shape stays";
    EXPECT_EQ (t.state.retakeIndex, -1);

    // A retake past the takes stays pending and the hit is a new take
    t.state.retakeIndex = 5;
    EXPECT_EQ (t.hit (along (1)).step, Step::taught);
    EXPECT_EQ (t.state.retakeIndex, 5);
    EXPECT_EQ (t.sound.takeCount, 3);
}

TEST (VoiceSoundTeach, TwelveTakesEndTeachingWithTheGuessedKindAndItsGuard)
{
    Teacher t;
    VoiceSoundTeachResult last;

    // The blend grows from 0 to 0.11, so the twelve takes differ but stay alike enough that none
    // is held back; otherwise the count would not reach twelve here.
    for (int i = 0; i < 12; ++i)
        last = t.hit (along (1, 0.01f * (float) i), 0.5f, 0.2f);

    EXPECT_EQ (last.step, Step::finished);
    EXPECT_TRUE (last.stopTeaching);
    EXPECT_EQ (last.toastTitle, "Taught - sounds are LIVE");
    EXPECT_TRUE (last.toastText.startsWith ("12 takes learned. Sounds like a Kick. Play it! Heads-up: every take"))
        << last.toastText;
    EXPECT_FLOAT_EQ (t.sound.guardMs, 45.0f) << "an untouched guard follows the guessed kind";
    EXPECT_EQ (t.sound.kind, 0) << "the sound stays Auto";

    EXPECT_EQ (t.hit (along (1)).step, Step::finished) << "a full sound only repeats the end";
    EXPECT_EQ (t.sound.takeCount, 12);
}

TEST (VoiceSoundKinds, TheGuessReadsTiltBrightnessAndLevelGapAndOneTakeIsAuto)
{
    struct Case
    {
        int takes;
        float tilt, brightness, gap;
        VoiceSoundKind kind;
    };

    // One take stays Auto however kick-like its numbers are. The last two rows differ only in the
    // level gap: 6 dB makes a snare, 2 dB a click.
    const Case cases[] {
        { 1, 1.0f, 0.1f, 0.0f, VoiceSoundKind::autoKind }, { 2, 0.5f, 0.5f, 0.0f, VoiceSoundKind::kick },
        { 3, -0.5f, 0.55f, 0.0f, VoiceSoundKind::hiHat },  { 3, 0.0f, 0.3f, 0.0f, VoiceSoundKind::kick },
        { 3, 0.0f, 0.6f, 0.0f, VoiceSoundKind::hiHat },    { 3, 0.0f, 0.5f, 6.0f, VoiceSoundKind::snare },
        { 3, 0.0f, 0.5f, 2.0f, VoiceSoundKind::click },
    };

    for (const auto& c : cases)
    {
        auto s = VoiceSoundKit::makeNew (1);
        s.takeCount = c.takes;

        for (int i = 0; i < c.takes; ++i)
        {
            // The tilt goes into the first feature times four: 0.5 is written as 2.0.
            s.banks[(size_t) i][0] = 4.0f * c.tilt;
            s.takeBr[(size_t) i] = c.brightness;
            s.takeDb[(size_t) i] = -10.0f;
            // The level at the fix lies below the peak level by the gap: a gap of 6 gives -16 dB
            // against -10.
            s.takeDbE[(size_t) i] = -10.0f - c.gap;
        }

        EXPECT_EQ (guessVoiceSoundKind (s), c.kind) << c.takes << " " << c.tilt << " " << c.brightness;
        EXPECT_EQ (effectiveVoiceSoundKind (s), c.kind);
        s.kind = (int) VoiceSoundKind::reject;
        EXPECT_EQ (effectiveVoiceSoundKind (s), VoiceSoundKind::reject);
    }

    EXPECT_EQ (voiceSoundKindName (3), "Hi-hat");
    EXPECT_EQ (voiceSoundKindName (9), "Auto");
    EXPECT_EQ (defaultGuardMsForKind (1), 45.0f);
    EXPECT_EQ (defaultGuardMsForKind (2), 40.0f);
    EXPECT_EQ (defaultGuardMsForKind (7), 30.0f);
}

TEST (VoiceSoundKinds, TrimmingKeepsAShortHitAndASilentTakesLastSamples)
{
    // The usual 480 samples before the peak and 2400 after it do not fit here; the buffer keeps
    // its 100 samples and is not padded.
    juce::AudioBuffer<float> shortHit (1, 100);
    shortHit.clear();
    shortHit.setSample (0, 10, 1.0f);
    trimTakeAudio (shortHit);
    EXPECT_EQ (shortHit.getNumSamples(), 100);

    juce::AudioBuffer<float> silent (1, 5000);
    silent.clear();
    trimTakeAudio (silent);
    EXPECT_EQ (silent.getNumSamples(), 480);

    juce::AudioBuffer<float> hit (2, 20000);
    hit.clear();
    hit.setSample (0, 5000, 0.8f);
    // Still an eighth of the peak, so the hit runs on to sample 6000. The kept part spans 4520 to
    // 8400, 3881 samples, and the peak lands at 5000 - 4520 = 480.
    hit.setSample (0, 6000, 0.1f);
    trimTakeAudio (hit);
    EXPECT_EQ (hit.getNumChannels(), 1);
    EXPECT_EQ (hit.getNumSamples(), 480 + 1000 + 2400 + 1);
    EXPECT_FLOAT_EQ (hit.getSample (0, 480), 0.8f);
}

TEST (VoiceSoundTeach, TheTeachLogGainsOneLineATakeAndTheTrackersHitReadsAsOne)
{
    testsupport::TemporaryFolder temp;
    ASSERT_TRUE (appendVoiceTeachLog (temp.folder, "a"));
    ASSERT_TRUE (appendVoiceTeachLog (temp.folder, "b"));
    EXPECT_EQ (temp.folder.getChildFile ("trig_teach.log").loadFileAsString(), "a\r\nb\r\n");
    EXPECT_FALSE (appendVoiceTeachLog (temp.folder.getChildFile ("missing"), "c"));

    VoiceSoundTriggers::TaughtInfo taught;
    taught.sequence = 4;
    taught.peak = 0.5f;
    taught.energy = 0.25f;
    taught.meanBrightness = 0.6f;
    taught.features[3] = 1.0f;
    // The conversion renames two fields: energy becomes peakAtFix and meanBrightness becomes
    // brightness. Their different values would show a mix-up.
    const auto hit = voiceSoundHitOf (taught);
    EXPECT_EQ (hit.sequence, 4);
    EXPECT_EQ (hit.peakAtFix, 0.25f);
    EXPECT_EQ (hit.brightness, 0.6f);
    EXPECT_EQ (hit.features[3], 1.0f);
}
