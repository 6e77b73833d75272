// The voice calibration on a stand-in tracker and recorder fed with scripted levels, pitches and formants.

#include "engine/voice/VoiceCalibrator.h"
#include "engine/voice/InputRecorder.h"
#include "engine/voice/VoiceTracker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace velmora::engine;

namespace voicecalibratortest
{

// Scripted host. A test writes the input fields, then calls tick(), and the calibrator reads them
// through the overrides; whatever the calibrator sets lands in the other fields, where the checks
// find it. No audio is involved, so a take moves on just as far as the test ticks it.
struct StandIn : VoiceCalibrator::Host
{
    float level = 0.0f, lowest = 0.0f, highest = 0.0f, f1 = 0.0f, f2 = 0.0f, pitch = 0.0f;
    float jaw = 0.5f, tongue = 0.5f, mouth = 0.3f, reso = 0.2f;
    int shapeFailures = 0;
    VoiceProfile current;
    // The gates start at -1, which no linear amplitude can be, so a gate that was never set fails
    // its comparison instead of passing by chance.
    float gateOn = -1, gateOff = -1, quietDb = 0, loudDb = 0, rangeLo = 0, rangeHi = 0;
    bool inputOn = false, manualGain = false, gateLink = false, quietLink = false;
    float gainDb = 0.0f;
    int saves = 0;
    std::vector<std::pair<juce::String, juce::String>> toasts;

    float inputLevel() override { return level; }
    // Reading hands the value over and leaves 0 behind, as the engine's host does with the live
    // tracker. A script therefore has to write lowest and highest again before each tick that is
    // meant to carry a pitch.
    float takeLowestSeen() override { return std::exchange (lowest, 0.0f); }
    float takeHighestSeen() override { return std::exchange (highest, 0.0f); }
    float f1Hz() override { return f1; }
    float f2Hz() override { return f2; }
    float heldPitch() override { return pitch; }
    float mouthInput() override { return mouth; }
    float jawInput() override { return jaw; }
    float tongueInput() override { return tongue; }
    float resoInput() override { return reso; }
    bool readShape (float* dst) override
    {
        // With shapeFailures at 2 the first two calls fail and count it down to 0, and the third
        // fills the shape. The plain test in front stops the counter from sinking below 0 on later
        // calls.
        if (shapeFailures > 0 && shapeFailures-- > 0)
            return false;
        for (int i = 0; i < 16; ++i)
            dst[i] = (float) i;
        return true;
    }
    void resetSeenRange() override { lowest = highest = 0.0f; }
    void setGates (float on, float off) override { gateOn = on, gateOff = off; }
    void setLoudnessRange (float q, float l) override { quietDb = q, loudDb = l; }
    void setTrustedRange (float lo, float hi) override { rangeLo = lo, rangeHi = hi; }
    VoiceProfile& profile() override { return current; }
    void applyVowelCalibration() override {}
    void saveVoiceProfile() override { ++saves; }
    bool isVoiceInputActive() override { return inputOn; }
    void setVoiceInputActive (bool on) override { inputOn = on; }
    bool isManualGainEnabled() override { return manualGain; }
    float getManualGainDb() override { return gainDb; }
    void setManualGainDb (float db) override { gainDb = db; }
    bool isGateLinked() override { return gateLink; }
    bool isQuietLinked() override { return quietLink; }
    void showLevelsOnKnobs (float, float, float, float) override {}
    void showToast (const juce::String& t, const juce::String& x) override { toasts.emplace_back (t, x); }
    void calibrationChanged (bool) override {}

    juce::String lastTitle() const { return toasts.empty() ? juce::String() : toasts.back().first; }
};

// Twenty dB make a factor of ten: -40 dB gives 0.01 and -60 dB gives 0.001. The host reports
// levels as linear amplitudes while the cases and the profile are written in dB.
float lin (float db) { return std::pow (10.0f, db / 20.0f); }

// Records one VOLUME take: ticks at a constant level, plus optional single peak
void recordVolumeTake (VoiceCalibrator& c, StandIn& s, int k, float db, int ticks = 20, float peakDb = -200.0f)
{
    // A volume take is started by one press and stopped by another, so its length is the number of
    // ticks in between.
    c.pressCalibrationTake (k);
    for (int i = 0; i < ticks; ++i)
    {
        // The peak replaces the fourth tick, so a take shorter than four ticks would not contain
        // it. The default of -200 dB means no peak.
        s.level = (i == 3 && peakDb > -200.0f) ? lin (peakDb) : lin (db);
        c.tick();
    }
    c.pressCalibrationTake (k);
}

// Runs a PITCH take of 150 ticks: ticks with pitch spans given by a list of (lo, hi, count)
struct Span
{
    float lo, hi;
    int ticks;
};
// Pressed once only: a pitch take ends by its own countdown, so the helper has to keep ticking
// until isCapturing() turns false.
void recordPitchTake (VoiceCalibrator& c, StandIn& s, int k, std::vector<Span> spans)
{
    c.pressCalibrationTake (k);
    int used = 0;
    for (const auto& sp : spans)
        for (int i = 0; i < sp.ticks; ++i, ++used)
        {
            s.level = 0.2f;
            // Written inside the loop because the calibrator's read zeroes both. Set once before
            // the loop, a span would count for a single tick.
            s.lowest = sp.lo;
            s.highest = sp.hi;
            c.tick();
        }
    // Zero in both means no pitch, so the rest of the countdown adds no notes although the level
    // stays at 0.2. A span of 30 ticks is followed by 120 such ticks.
    s.lowest = s.highest = 0.0f;
    while (c.isCapturing())
        c.tick();
}

class VoiceCalibratorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // createTempFile only picks an unused name; createDirectory turns it into a folder. It is
        // handed to the calibrator before any take runs, so that the logs end up where TearDown
        // deletes them.
        folder = juce::File::createTempFile ("calib");
        folder.createDirectory();
        calib.setLogFolder (folder);
        calib.syncGuidedFromProfile();
    }
    void TearDown() override { folder.deleteRecursively(); }

    StandIn stand;
    // Holds a reference to stand, so it must stay declared after it: members are built in this
    // order and destroyed in reverse.
    VoiceCalibrator calib { stand };
    juce::File folder;
};

} // namespace voicecalibratortest

using namespace voicecalibratortest;

TEST_F (VoiceCalibratorTest, VolumeSetsGatesAndRangeFromTheVoice)
{
    struct Case
    {
        float room, quiet, loud, roomPeak;
        bool manual;
        float gain;
        float gateOn, gateOff, floor, newGain;
    };
    // In these cases the floor lies 3 dB and Gate On at most 8 dB below the quiet level: -40 gives
    // -43 and -48. In the third case the gain lifts loud from -20 to -6 and quiet from -40 to -26,
    // hence -29 and -34. A loud level of -5.8 is already within 0.2 dB of that -6, so the gain
    // stays at 0.
    const Case cases[] {
        { -60, -40, -10, -55, false, 0, -48, -52, -43, 0 },
        { -45, -40, -10, -45, false, 0, -42.5f, -44.5f, -43, 0 }, // Gate Off held at Gate On - 2
        { -60, -40, -20, -55, true, 0, -34, -40, -29, 14 }, // +14 dB raises the three levels, not the room's peak
        { -60, -40, -5.8f, -55, true, 0, -48, -52, -43, 0 }, // 0.2 dB off: nothing moves
    };

    for (const auto& tc : cases)
    {
        // A fresh host and calibrator for each case, so that the single save and the move on to
        // PITCH checked below belong to this case alone.
        StandIn s;
        s.manualGain = tc.manual;
        s.gainDb = tc.gain;
        VoiceCalibrator c (s);
        c.setLogFolder (folder);
        c.syncGuidedFromProfile();
        ASSERT_EQ (c.getCurrentMeasurement(), 0);
        recordVolumeTake (c, s, 0, tc.room, 20, tc.roomPeak);
        recordVolumeTake (c, s, 1, tc.quiet);
        recordVolumeTake (c, s, 2, tc.loud);

        SCOPED_TRACE (tc.room);
        EXPECT_NEAR (s.current.gateOnDb, tc.gateOn, 0.05f);
        EXPECT_NEAR (s.current.gateOffDb, tc.gateOff, 0.05f);
        EXPECT_NEAR (s.current.loudFloorDb, tc.floor, 0.05f);
        EXPECT_NEAR (s.gainDb, tc.newGain, 0.01f);
        // The host gets the gate as an amplitude, about 0.004 for -48 dB, whereas the profile
        // keeps dB. The loudness range in the next checks reaches the host in dB.
        EXPECT_NEAR (s.gateOn, lin (tc.gateOn), 1e-4f);
        EXPECT_NEAR (s.quietDb, tc.floor, 0.05f);
        EXPECT_EQ (s.loudDb, 0.0f);
        // Without manual gain the profile is expected to hold 999 and not the host's gain, which
        // is 0 in those cases. With manual gain it must match what the host was given.
        EXPECT_EQ (s.current.inputGainDb, tc.manual ? tc.newGain : 999.0f);
        EXPECT_TRUE (s.current.haveLevels);
        EXPECT_EQ (c.getCurrentMeasurement(), 1); // on to PITCH
        EXPECT_EQ (s.saves, 1);
    }

    StandIn s;
    VoiceCalibrator c (s);
    c.syncGuidedFromProfile();
    recordVolumeTake (c, s, 0, -60, 20, -55);
    recordVolumeTake (c, s, 1, -40);
    recordVolumeTake (c, s, 2, -10);
    EXPECT_EQ (s.lastTitle(), "Gates set from your voice");
    EXPECT_EQ (s.toasts.back().second, "Note starts at -48 dB, stops at -52 dB. Expression spans -43 to 0 dB.");
    // Nineteen ticks at -60 dB and one at -55 dB: averaged as amplitudes that is 0.00104, or -59.7
    // dB. The peak moves the room figure only slightly, yet it counts on its own for the gates.
    EXPECT_EQ (c.getTakeResultText (0, 0), "room -59.7 dB"); // the mean with one -55 dB tick
    EXPECT_EQ (c.getTakeResultText (0, 2), "loud -10.0 dB");
    EXPECT_EQ (c.measurementResultLine (0), "room -59.7   quiet -40.0   loud -10.0 dB");
}

TEST_F (VoiceCalibratorTest, PitchRangeFromTheProfileAndItsRestore)
{
    stand.current.pitchLoNote = 45.6f;
    stand.current.pitchHiNote = 69.2f;
    calib.syncGuidedFromProfile();
    // Applies the range straight from the stored notes, with no take recorded. The low end is
    // widened by 3 semitones and the high end by 5: 45.6 becomes 42.6 and 69.2 becomes 74.2, both
    // in the profile and in the range given to the host.
    calib.applyMeasurementToSettings (1);
    EXPECT_NEAR (stand.current.pitchLoNote, 42.6f, 1e-4f);
    EXPECT_NEAR (stand.current.pitchHiNote, 74.2f, 1e-4f);
    EXPECT_NEAR (stand.rangeLo, 42.6f, 1e-4f);
    EXPECT_NEAR (stand.rangeHi, 74.2f, 1e-4f);
    EXPECT_EQ (stand.lastTitle(), "Range set from your voice");
    // The name comes from the note with its fraction cut off: 42.6 reads as 42, an F#, where
    // rounding would give 43, a G.
    EXPECT_TRUE (stand.toasts.back().second.startsWith ("Notes outside F#")); // notes 42 and 74
    EXPECT_TRUE (stand.toasts.back().second.contains (" to D"));

    // lo >= hi: nothing
    StandIn s;
    VoiceCalibrator c (s);
    c.applyMeasurementToSettings (1);
    EXPECT_TRUE (s.toasts.empty());

    // quietPeakDb -1 restores VOLUME as not done
    s.current.quietPeakDb = -1.0f;
    // A stored noise floor is not enough to mark the room take as done while quietPeakDb is -1.
    s.current.noiseFloorDb = -70.0f;
    c.syncGuidedFromProfile();
    EXPECT_FALSE (c.isTakeDone (0, 0));
    EXPECT_EQ (c.getCurrentMeasurement(), 0);
}

TEST_F (VoiceCalibratorTest, PitchTakesAreCheckedAndRefused)
{
    calib.openMeasurement (1);
    struct Case
    {
        std::vector<Span> spans;
        int take;
        const char* refusal;
        int pick;
    };
    // Seven ticks of pitch count as none heard, fourteen as heard but not steady enough, and the
    // cases from thirty ticks up give a note. In the sparse case 49 is empty, 48 clears the count,
    // and 47 to 45 are just three empties, so 44 is reached; without the reset 45 would have been
    // the fourth and ended the walk.
    const std::vector<Case> cases {
        { { { 50, 50, 7 } }, 0, "no pitch heard - sing during the countdown", -1 },
        { { { 50, 50, 14 } }, 0, "hold the low note steadier", -1 },
        { { { 50, 50, 14 } }, 1, "hold the high note steadier", -1 },
        // the walk crosses three empty notes below the peak (49..47) and picks 46
        { { { 50, 50, 30 }, { 46, 46, 5 } }, 0, "", 46 },
        // four empty notes (49..46) stop it
        { { { 50, 50, 30 }, { 45, 45, 5 } }, 0, "", 50 },
        // a sparse note below the threshold keeps the walk going and resets the run of empties
        { { { 50, 50, 30 }, { 48, 48, 2 }, { 44, 44, 5 } }, 0, "", 44 },
        // upwards for the HIGH take
        { { { 60, 60, 30 }, { 64, 64, 5 } }, 1, "", 64 },
        // two equal peaks: the lower is the peak, then the walk upwards moves the pick to the upper one
        { { { 60, 60, 20 }, { 62, 62, 20 } }, 1, "", 62 },
    };

    for (const auto& tc : cases)
    {
        StandIn s;
        VoiceCalibrator c (s);
        c.setLogFolder (folder);
        c.openMeasurement (1);
        recordPitchTake (c, s, tc.take, tc.spans);
        SCOPED_TRACE (tc.refusal);
        EXPECT_EQ (c.getPitchRefusal(), tc.refusal);
        // A refused take leaves no picked note behind, which shows as -1.
        EXPECT_EQ (c.getPitchPickedNote (tc.take), tc.pick);
        if (*tc.refusal != 0)
            EXPECT_EQ (s.lastTitle(), juce::String ("Take not usable - ") + tc.refusal);
    }

    // Same notes within two semitones: the second take is refused and the range cleared
    recordPitchTake (calib, stand, 0, { { 50, 50, 30 } });
    recordPitchTake (calib, stand, 1, { { 52, 52, 30 } });
    EXPECT_EQ (calib.getPitchRefusal(), "both notes were the same - redo the high one");
    // The refusal clears the range, the low end included, but the pick of the HIGH take remains
    // readable.
    EXPECT_EQ (calib.getPitchRangeNote (0), 0.0f);
    EXPECT_EQ (calib.getPitchPickedNote (1), 52);

    // Only the HIGH take is repeated. The LOW pick of 50 outlived the refusal, so the range is
    // complete at once: 50 to 64, widened to 47 and 69 for the host.
    recordPitchTake (calib, stand, 1, { { 50, 64, 30 }, { 64, 64, 30 } });
    EXPECT_EQ (calib.getPitchRefusal(), "");
    EXPECT_EQ (calib.getPitchRangeNote (0), 50.0f);
    EXPECT_EQ (calib.getPitchRangeNote (1), 64.0f);
    EXPECT_NEAR (stand.rangeLo, 47.0f, 1e-4f);
    EXPECT_NEAR (stand.rangeHi, 69.0f, 1e-4f);
    EXPECT_EQ (stand.lastTitle(), "Range set from your voice");

    // The refused attempt must still be in the log after the good one, so takes are appended and
    // not overwritten. The line ends are checked as CR LF.
    const auto log = calib.getPitchLogFile().loadFileAsString();
    EXPECT_TRUE (log.contains ("\r\n--- glide "));
    EXPECT_TRUE (log.contains ("  REFUSED: both notes were the same - redo the high one\r\n"));
    EXPECT_TRUE (log.contains ("  [HIGH]\r\n"));
    EXPECT_TRUE (log.contains ("   ticks=150   frames="));
}

TEST_F (VoiceCalibratorTest, PitchCountdownEndsTheTakeAndSkipsThatRepaint)
{
    calib.openMeasurement (1);
    calib.pressCalibrationTake (0);
    EXPECT_TRUE (stand.inputOn);
    int repaints = 0, ticks = 0;
    // The limit of 200 turns a countdown that never ends into a failed check instead of a test
    // that hangs.
    while (calib.isCapturing() && ticks < 200)
    {
        ++ticks;
        repaints += calib.tick() ? 1 : 0;
    }
    EXPECT_EQ (ticks, 150);
    // tick() returns true when a repaint is due. The tick that ends the take returns false, which
    // leaves 149 of 150; the tick after it, with no capture running, returns true again.
    EXPECT_EQ (repaints, 149);
    // The input was off before the press, so the take turned it on and has to turn it off again.
    EXPECT_FALSE (stand.inputOn); // switched back off
    EXPECT_TRUE (calib.tick()); // nothing captured, nothing skipped
}

TEST_F (VoiceCalibratorTest, VowelHoldsCompleteBreakOffAndWarn)
{
    calib.openMeasurement (2);
    calib.pressCalibrationTake (0);
    ASSERT_TRUE (calib.isVowelHoldActive());
    stand.level = 0.2f;
    stand.f1 = 500;
    stand.f2 = 1500;
    // Two failed reads fit into the six voiced ticks a hold needs, so they do not delay its
    // completion.
    stand.shapeFailures = 2; // the shape is read on the third attempt

    for (int i = 0; i < 5; ++i)
        calib.tick();
    EXPECT_FALSE (calib.isVowelHoldDone (0));
    calib.tick();
    EXPECT_TRUE (calib.isVowelHoldDone (0));
    EXPECT_EQ (calib.getCurrentVowelHold(), 1);
    // A finished hold moves on to the next one by itself and sets a wait of nine ticks, which the
    // quiet ticks below run down to 0 before voiced ticks are counted.
    EXPECT_EQ (calib.getHoldWait(), 9);
    EXPECT_EQ (calib.getTakeResultText (2, 0), "OO low   F1 50%   F2 50%");

    // nine quiet ticks, then a voiced start broken off by silence throws the sums away
    stand.level = 0.01f;
    for (int i = 0; i < 9; ++i)
        calib.tick();
    EXPECT_EQ (calib.getHoldWait(), 0);
    stand.level = 0.2f;
    for (int i = 0; i < 4; ++i)
        calib.tick();
    EXPECT_EQ (calib.getVoicedTicks(), 4);
    stand.level = 0.0f;
    // One silent tick is enough to drop the four voiced ones. The hold starts again from 0, so a
    // sound must last through its six ticks without a gap.
    calib.tick();
    EXPECT_EQ (calib.getVoicedTicks(), 0);
    EXPECT_FALSE (calib.isVowelHoldDone (1));

    // no F2: never completes and says so after 46 voiced ticks
    stand.level = 0.2f;
    stand.f2 = 0.0f;
    for (int i = 0; i < 45; ++i)
        calib.tick();
    // The count starts at 0 after the break, so 45 voiced ticks are still below the limit and the
    // next one brings the message. Take 0 is asked although hold 1 is running: while a hold is
    // active this text shows its live state.
    EXPECT_FALSE (calib.getTakeResultText (2, 0).contains ("no F2"));
    calib.tick();
    EXPECT_EQ (calib.getTakeResultText (2, 0), "F1 500   F2 --   0/6   no F2 - try a more open vowel or closer mic");
    EXPECT_FALSE (calib.isVowelHoldDone (1));
}

TEST_F (VoiceCalibratorTest, VowelScoreHintsAndSingleRedo)
{
    struct Vowel
    {
        float f1, f2;
    };
    struct Case
    {
        std::vector<Vowel> vowels;
        float spread;
        float highPitch;
        int score;
        const char* hint;
    };
    // The score is 100 less the penalties named in the comments: 100 - 29.3 rounds to 71, 100 - 20
    // is 80 and 100 - 40 is 60. The 0.059 is the distance between natural logarithms: ln(310/300)
    // is 0.033 and ln(840/800) is 0.049, and the root of their squares' sum is 0.059.
    const std::vector<Case> cases {
        { { { 300, 800 }, { 450, 900 }, { 750, 1200 }, { 550, 1800 }, { 300, 2300 } },
          0,
          62,
          100,
          "clean separation, steady holds" },
        // OO and OH 0.059 apart: pc = 29.3
        { { { 300, 800 }, { 310, 840 }, { 750, 1200 }, { 550, 1800 }, { 300, 2300 } },
          0,
          62,
          71,
          "OO and OH sit close - exaggerate one and redo it" },
        // high takes at the same pitch: pr = 20
        { { { 300, 800 }, { 450, 900 }, { 750, 1200 }, { 550, 1800 }, { 300, 2300 } },
          0,
          50,
          80,
          "sing the HIGH takes clearly higher than the low" },
        // wandering formants (range 20% of each): pw = 40
        { { { 300, 800 }, { 450, 900 }, { 750, 1200 }, { 550, 1800 }, { 300, 2300 } },
          0.2f,
          62,
          60,
          "holds wandered - keep the mouth shape frozen" },
    };

    for (const auto& tc : cases)
    {
        StandIn s;
        VoiceCalibrator c (s);
        c.openMeasurement (2);
        c.pressCalibrationTake (0);

        // Ten holds are five vowels sung low and then high, so hold / 2 is the vowel and an odd
        // hold is the high one. Hold 9 is therefore the high EE.
        for (int hold = 0; hold < 10; ++hold)
        {
            const auto& v = tc.vowels[(size_t) hold / 2];
            s.pitch = hold % 2 == 0 ? 50.0f : tc.highPitch;
            // Silence runs down the wait left by the hold before. Voiced ticks must not start
            // earlier, since the six below are exactly what one hold needs.
            s.level = 0.0f;
            while (c.getHoldWait() > 0)
                c.tick();
            s.level = 0.2f;
            for (int i = 0; i < 6; ++i)
            {
                // Alternates the formants around their value: a spread of 0.2 turns 300 into 330
                // and 270, a range of 20%. Three ticks to each side leave the mean at 300, so the
                // vowels stay as far apart as in the first case.
                const float w = (i % 2 == 0 ? 1.0f : -1.0f) * tc.spread * 0.5f;
                s.f1 = v.f1 * (1.0f + w);
                s.f2 = v.f2 * (1.0f + w);
                c.tick();
            }
        }

        SCOPED_TRACE (tc.hint);
        EXPECT_FALSE (c.isCapturing());
        EXPECT_EQ (c.getVowelScore(), tc.score);
        EXPECT_EQ (c.getVowelHint(), tc.hint);
        // Both the low and the high hold count towards a vowel's reps.
        EXPECT_EQ (s.current.vowels[0].reps, 2);
    }

    // the last hold of a full pass redone: "Take replaced" with the score
    StandIn s;
    VoiceCalibrator c (s);
    c.openMeasurement (2);
    c.pressCalibrationTake (0);
    const auto hold = [&]
    {
        s.level = 0.0f;
        while (c.getHoldWait() > 0)
            c.tick();
        s.level = 0.2f;
        for (int i = 0; i < 6; ++i)
            c.tick();
    };
    s.f1 = 500;
    s.f2 = 1500;
    for (int i = 0; i < 10; ++i)
    {
        s.f1 += 37.0f * (float) i; // spread the vowels apart
        s.f2 += 211.0f * (float) i;
        hold();
    }
    ASSERT_GE (c.getVowelScore(), 0);
    // The full pass has already shown toasts, so the count is kept to prove that the redo adds one
    // of its own.
    const auto before = s.toasts.size();
    // Takes back the latest hold, here the high EE, and starts it again without another press. The
    // low EE stays, which is why reps falls to 1 and not to 0.
    c.redoVowelHold();
    EXPECT_FALSE (c.isVowelHoldDone (9));
    EXPECT_EQ (c.getVowelScore(), -1); // fewer than ten valid holds: no score
    EXPECT_EQ (s.current.vowels[4].high.reps, 0);
    EXPECT_EQ (s.current.vowels[4].high.f0, 0.0f);
    EXPECT_EQ (s.current.vowels[4].reps, 1);
    EXPECT_TRUE (c.isVowelHoldActive());
    hold();
    ASSERT_GT (s.toasts.size(), before);
    EXPECT_EQ (s.lastTitle(), "Take replaced");
    EXPECT_TRUE (s.toasts.back().second.startsWith ("EE high   F1 50%   F2 50%   score "));
    EXPECT_TRUE (s.toasts.back().second.endsWith ("/100"));
}

TEST_F (VoiceCalibratorTest, GuidedSetupRunsToCompleteAndReset)
{
    // From here no measurement is opened by hand: the last take of VOLUME and the second of PITCH
    // each move the guide on, 0 to 1 to 2, and the tenth vowel hold ends it at -1.
    calib.pressGuidedSetup();
    EXPECT_TRUE (calib.isGuidedActive());
    EXPECT_EQ (calib.getCurrentMeasurement(), 0);
    recordVolumeTake (calib, stand, 0, -60);
    recordVolumeTake (calib, stand, 1, -40);
    recordVolumeTake (calib, stand, 2, -10);
    EXPECT_EQ (calib.getCurrentMeasurement(), 1);
    recordPitchTake (calib, stand, 0, { { 48, 48, 30 } });
    recordPitchTake (calib, stand, 1, { { 67, 67, 30 } });
    EXPECT_EQ (calib.getCurrentMeasurement(), 2);
    // Cuts out the part between the frequencies and the last column, so the check rests on the
    // interval alone: 67 - 48 is 19 semitones.
    EXPECT_EQ (calib.measurementResultLine (1)
                   .fromFirstOccurrenceOf ("Hz   ", false, false)
                   .fromLastOccurrenceOf ("   ", false, false),
               "19 st");

    calib.pressCalibrationTake (0);
    stand.f1 = 500;
    for (int h = 0; h < 10; ++h)
    {
        stand.level = 0.0f;
        while (calib.getHoldWait() > 0)
            calib.tick();
        stand.level = 0.2f;
        // F2 climbs from 800 to 2600 while F1 stays at 500. The quality of the holds does not
        // matter here, just that ten of them complete.
        stand.f2 = 800.0f + 200.0f * (float) h;
        for (int i = 0; i < 6; ++i)
            calib.tick();
    }
    EXPECT_EQ (calib.getCurrentMeasurement(), -1);
    EXPECT_FALSE (calib.isGuidedActive());
    EXPECT_EQ (stand.lastTitle(), "Setup complete");
    EXPECT_EQ (calib.measurementResultLine (2), "10 of 10 holds");

    // Clears the profile as well as the progress of the takes, so the result lines fall back to
    // their unmeasured text.
    calib.resetCalibration();
    EXPECT_EQ (stand.lastTitle(), "Calibration cleared");
    EXPECT_FALSE (stand.current.haveLevels);
    EXPECT_EQ (calib.measurementResultLine (0), "Not measured");
    EXPECT_EQ (calib.measurementProgress (2), 0.0f);
}

namespace voicecalibratortest
{
// The engine's host on a live tracker: reading the seen range takes and zeroes it, the settings are stored
struct TrackerHost : VoiceCalibrator::EngineHost
{
    using EngineHost::EngineHost;
    VoiceProfile current;
    VoiceProfile& profile() override { return current; }
    void applyVowelCalibration() override {}
    void saveVoiceProfile() override {}
    bool isVoiceInputActive() override { return true; }
    void setVoiceInputActive (bool) override {}
    bool isManualGainEnabled() override { return false; }
    float getManualGainDb() override { return 0.0f; }
    void setManualGainDb (float) override {}
    bool isGateLinked() override { return false; }
    bool isQuietLinked() override { return false; }
    void showLevelsOnKnobs (float, float, float, float) override {}
    void showToast (const juce::String&, const juce::String&) override {}
    void calibrationChanged (bool) override {}
};
} // namespace voicecalibratortest

TEST (VoiceCalibratorEngineHost, ReadsAndSetsTheTracker)
{
    InputRecorder recorder;
    VoiceTracker tracker;
    // Works on the recorder and tracker declared above, which have to outlive it.
    TrackerHost host (recorder, tracker);
    tracker.lowestSeen.store (45.5f);
    tracker.highestSeen.store (60.25f);
    // The first read returns the stored notes and the tracker then holds 0, so a later tick cannot
    // count the same range twice. Both numbers are exact in binary, which allows EXPECT_EQ.
    EXPECT_EQ (host.takeLowestSeen(), 45.5f);
    EXPECT_EQ (host.takeHighestSeen(), 60.25f);
    EXPECT_EQ (tracker.lowestSeen.load(), 0.0f);
    EXPECT_EQ (tracker.highestSeen.load(), 0.0f);

    host.setGates (0.01f, 0.005f);
    host.setLoudnessRange (-43.0f, 0.0f);
    host.setTrustedRange (42.6f, 74.2f);
    EXPECT_EQ (tracker.gateOn.load(), 0.01f);
    EXPECT_EQ (tracker.gateOff.load(), 0.005f);
    EXPECT_EQ (tracker.quietDb.load(), -43.0f);
    EXPECT_EQ (tracker.loudDb.load(), 0.0f);
    EXPECT_FLOAT_EQ (tracker.rangeLo.load(), 42.6f);
    EXPECT_FLOAT_EQ (tracker.rangeHi.load(), 74.2f);
    float shape[16] {};
    // Succeeds on a tracker that has not analysed any sound yet; the contents of the shape are not
    // checked.
    EXPECT_TRUE (host.readShape (shape));
}
