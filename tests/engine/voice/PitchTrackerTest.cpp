#include "engine/voice/PitchTracker.h"
#include "support/VoiceSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace velmora::engine;

namespace
{
using Frame = PitchTracker::Frame;

std::vector<Frame> run (PitchTracker& tracker, const std::vector<float>& samples)
{
    std::vector<Frame> frames;
    tracker.analyseBlock (samples.data(), (int) samples.size(), frames);
    return frames;
}

std::vector<Frame> analyse (const std::vector<float>& samples, double rate = 48000.0, int hop = 128)
{
    PitchTracker tracker;
    tracker.prepare (rate, hop);
    return run (tracker, samples);
}

float shapeLength (const float* shape)
{
    float sum = 0.0f;

    for (int b = 0; b < 16; ++b)
        sum += shape[b] * shape[b];

    return std::sqrt (sum);
}
} // namespace

//==============================================================================
struct SineCase
{
    double hz, rate;
    float note;
};

class PitchTrackerSine : public ::testing::TestWithParam<SineCase>
{
};

TEST_P (PitchTrackerSine, PureToneGivesItsNoteWithinACent)
{
    const auto c = GetParam();
    const auto frames = analyse (voicesignals::sine (c.hz, c.rate, 8192), c.rate, 256);
    ASSERT_GT (frames.size(), 10u);

    for (size_t i = 2; i < frames.size(); ++i)
    {
        EXPECT_NEAR (frames[i].pitchNote, c.note, 0.01f) << "hop " << i;
        EXPECT_GT (frames[i].pitchConfidence, 0.99f);
        EXPECT_LT (frames[i].growl, 0.05f);
    }
}

INSTANTIATE_TEST_SUITE_P (Tones, PitchTrackerSine,
                          ::testing::Values (SineCase { 440.0, 48000.0, 69.0f }, SineCase { 110.0, 48000.0, 45.0f },
                                             SineCase { 220.0, 44100.0, 57.0f }, SineCase { 880.0, 48000.0, 81.0f },
                                             SineCase { 440.0, 96000.0, 69.0f }));

TEST (PitchTracker, ToneBelowTheLowestPeriodGivesNoPitch)
{
    for (const auto& frame : analyse (voicesignals::sine (80.0, 48000.0, 8192)))
        EXPECT_EQ (frame.pitchNote, 0.0f);
}

TEST (PitchTracker, GlideRisesWithTheSungPitch)
{
    const double rate = 48000.0;
    const int count = 48000;
    const auto frames = analyse (voicesignals::glide (110.0, 440.0, rate, count), rate, 128);
    ASSERT_GT (frames.size(), 300u);

    for (size_t i = 4; i < frames.size(); ++i)
    {
        // The window's centre sets the pitch it hears
        const double centre = (double) frames[i].samplePos + 512.0;
        const double hz = 110.0 * std::pow (4.0, centre / count);
        const double note = 69.0 + 12.0 * std::log2 (hz / 440.0);
        ASSERT_GT (frames[i].pitchNote, 0.0f) << "hop " << i;
        EXPECT_NEAR (frames[i].pitchNote, note, 0.2) << "hop " << i;
    }
}

TEST (PitchTracker, PeriodDoublingDrivesGrowlAndACleanToneDoesNot)
{
    const double rate = 48000.0;
    std::vector<float> rough (16384);

    // Every other cycle of a 200 Hz tone is weaker: the true period is two cycles
    for (size_t i = 0; i < rough.size(); ++i)
    {
        const double cycle = std::floor ((double) i * 200.0 / rate);
        const float gain = std::fmod (cycle, 2.0) < 1.0 ? 0.5f : 0.2f;
        rough[i] = gain * (float) std::sin (juce::MathConstants<double>::twoPi * 200.0 * (double) i / rate);
    }

    const auto roughFrames = analyse (rough);
    EXPECT_GT (roughFrames.back().growl, 0.5f);

    const auto clean = analyse (voicesignals::sine (200.0, rate, 16384));
    EXPECT_LT (clean.back().growl, 0.05f);
}

//==============================================================================
TEST (PitchTracker, FirstHopFallsDueWithThe1024thSampleThenEveryHop)
{
    PitchTracker tracker;
    tracker.prepare (48000.0, 128);
    std::vector<int> due;

    for (int i = 1; i <= 1024 + 3 * 128; ++i)
        if (tracker.pushSample (0.0f))
            due.push_back (i);

    EXPECT_EQ (due, (std::vector<int> { 1024, 1152, 1280, 1408 }));

    PitchTracker fresh;
    fresh.prepare (48000.0, 128);
    const auto frames = run (fresh, std::vector<float> (1024 + 128));
    ASSERT_EQ (frames.size(), 2u);
    EXPECT_EQ (frames[0].samplePos, 0);
    EXPECT_EQ (frames[1].samplePos, 128);
}

TEST (PitchTracker, PrepareLimitsHopAndDerivesDecimationAndLags)
{
    PitchTracker tracker;
    EXPECT_EQ (tracker.getHop(), 256);
    EXPECT_EQ (tracker.getMinLag(), 44);
    EXPECT_EQ (tracker.getMaxLag(), 630);

    struct Case
    {
        double rate;
        int hop, expectedHop, decimation, minLag, maxLag;
    };

    for (const auto& c : { Case { 48000.0, 10, 64, 1, 48, 512 }, Case { 96000.0, 5000, 1024, 2, 96, 512 },
                           Case { 192000.0, 128, 128, 4, 192, 512 }, Case { 44100.0, 128, 128, 1, 44, 512 } })
    {
        tracker.prepare (c.rate, c.hop);
        EXPECT_EQ (tracker.getHop(), c.expectedHop) << c.rate;
        EXPECT_EQ (tracker.getDecimation(), c.decimation) << c.rate;
        EXPECT_EQ (tracker.getMinLag(), c.minLag) << c.rate;
        EXPECT_EQ (tracker.getMaxLag(), c.maxLag) << c.rate;
    }
}

TEST (PitchTracker, DecimatedPitchStageStillFindsTheNote)
{
    PitchTracker tracker;
    tracker.prepare (48000.0, 256);
    tracker.decimationOverride.store (4);
    const auto frames = run (tracker, voicesignals::sine (82.41, 48000.0, 16384));

    // 82 Hz lies below the undecimated range but inside the decimated one
    ASSERT_GT (frames.size(), 40u);
    EXPECT_NEAR (frames.back().pitchNote, 40.0f, 0.05f);
}

//==============================================================================
TEST (PitchTracker, SilenceSetsOnlyTheLevelFields)
{
    PitchTracker tracker;
    tracker.prepare (48000.0, 128);
    tracker.levelWindow.store (256);
    const auto frames = run (tracker, std::vector<float> (4096));
    ASSERT_FALSE (frames.empty());

    for (const auto& f : frames)
    {
        EXPECT_EQ (f.rms, 0.0f);
        EXPECT_EQ (f.peak, 0.0f);
        EXPECT_EQ (f.peakIndex, 1024 - 256);
        EXPECT_EQ (f.clip, 0.0f);
        EXPECT_EQ (f.pitchNote, 0.0f);
        EXPECT_EQ (f.jaw, -1.0f);
        EXPECT_EQ (f.tongue, -1.0f);
        EXPECT_EQ (f.f1Hz, -1.0f);
        EXPECT_EQ (f.f2Hz, -1.0f);
        EXPECT_EQ (f.reso, -1.0f);
        EXPECT_FALSE (f.hasShape);
        EXPECT_EQ (f.vowelLabel, -1);
        EXPECT_EQ (f.fastCentroid, 0.5f);
        EXPECT_EQ (f.brightness, 0.0f);
    }
}

TEST (PitchTracker, FullScaleSquareClipsFully)
{
    std::vector<float> square (4096);

    for (size_t i = 0; i < square.size(); ++i)
        square[i] = (i / 55) % 2 == 0 ? 1.0f : -1.0f;

    const auto frames = analyse (square);
    ASSERT_FALSE (frames.empty());
    EXPECT_FLOAT_EQ (frames.back().clip, 1.0f);
    EXPECT_FLOAT_EQ (frames.back().peak, 1.0f);

    // Below the threshold nothing counts
    for (const auto& f : analyse (voicesignals::sine (440.0, 48000.0, 4096, 0.6f)))
        EXPECT_EQ (f.clip, 0.0f);
}

TEST (PitchTracker, LevelWindowIsLimitedTo16Through1024)
{
    // Only the last 16 samples of the first window are loud
    std::vector<float> samples (1024, 0.0f);

    for (int i = 1008; i < 1024; ++i)
        samples[(size_t) i] = 0.5f;

    struct Case
    {
        int setting;
        float rms;
        int peakIndex;
    };

    for (const auto& c : { Case { 5, 0.5f, 1008 }, Case { 16, 0.5f, 1008 }, Case { 64, 0.25f, 1008 },
                           Case { 1024, 0.0625f, 1008 }, Case { 5000, 0.0625f, 1008 } })
    {
        PitchTracker tracker;
        tracker.prepare (48000.0, 128);
        tracker.levelWindow.store (c.setting);
        const auto frames = run (tracker, samples);
        ASSERT_EQ (frames.size(), 1u);
        EXPECT_NEAR (frames[0].rms, c.rms, 1.0e-6f) << c.setting;
        EXPECT_EQ (frames[0].peakIndex, c.peakIndex) << c.setting;
    }
}

TEST (PitchTracker, NoiseWithMuchAirNeverReachesTheFormantStage)
{
    // Differenced noise leans to the top of the spectrum, as breath does
    auto white = voicesignals::noise (16384, 0.9f);
    std::vector<float> breath (white.size());

    for (size_t i = 1; i < white.size(); ++i)
        breath[i] = 0.5f * (white[i] - white[i - 1]);

    for (const auto& f : analyse (breath))
    {
        ASSERT_GE (f.air, 0.5f);
        EXPECT_FALSE (f.hasShape);
        EXPECT_EQ (f.jaw, -1.0f);
        EXPECT_EQ (f.f1Hz, -1.0f);
    }
}

//==============================================================================
TEST (PitchTrackerFormants, SungVowelGivesAShapeFormantsAndAMapPosition)
{
    PitchTracker tracker;
    tracker.prepare (48000.0, 128);
    tracker.fastShapes.store (true);
    const auto frames = run (tracker, voicesignals::vowel (150.0, 700.0, 1200.0, 48000.0, 24000));
    ASSERT_GT (frames.size(), 50u);
    const auto& last = frames.back();

    ASSERT_TRUE (last.hasShape);
    EXPECT_NEAR (shapeLength (last.shape), 1.0f, 1.0e-4f);
    EXPECT_TRUE (last.hasFastShape);
    EXPECT_NEAR (shapeLength (last.fastShape), 1.0f, 1.0e-4f);
    EXPECT_GT (last.fastCentroid, 0.0f);
    EXPECT_LT (last.fastCentroid, 1.0f);
    EXPECT_NEAR (last.f1Hz, 700.0f, 90.0f);
    EXPECT_GE (last.jaw, 0.0f);
    EXPECT_LE (last.jaw, 1.0f);
    EXPECT_GE (last.reso, 0.0f);
    EXPECT_NEAR (last.pitchNote, 69.0f + 12.0f * std::log2 (150.0f / 440.0f), 0.1f);

    // The first three voiced hops of a phrase give no map position
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ (frames[i].jaw, -1.0f) << i;
}

TEST (PitchTrackerFormants, JawAndTongueMoveAtMostTheirStepPerHop)
{
    std::vector<float> samples = voicesignals::vowel (140.0, 300.0, 2200.0, 48000.0, 24000);
    const auto open = voicesignals::vowel (140.0, 850.0, 1300.0, 48000.0, 24000);
    samples.insert (samples.end(), open.begin(), open.end());
    const auto frames = analyse (samples);

    for (size_t i = 1; i < frames.size(); ++i)
    {
        if (frames[i].jaw >= 0.0f && frames[i - 1].jaw >= 0.0f)
            EXPECT_LE (std::abs (frames[i].jaw - frames[i - 1].jaw), 0.18f + 1.0e-5f) << i;

        if (frames[i].tongue >= 0.0f && frames[i - 1].tongue >= 0.0f)
            EXPECT_LE (std::abs (frames[i].tongue - frames[i - 1].tongue), 0.18f + 1.0e-5f) << i;
    }

    // The open vowel ends with the jaw wider than the closed one had it
    float closedJaw = -1.0f;

    for (size_t i = 0; i < frames.size() / 2; ++i)
        if (frames[i].jaw >= 0.0f)
            closedJaw = frames[i].jaw;

    ASSERT_GE (closedJaw, 0.0f);
    EXPECT_GT (frames.back().jaw, closedJaw);
}

TEST (PitchTrackerFormants, EqualJawRangeEndsStayFinite)
{
    PitchTracker tracker;
    tracker.prepare (48000.0, 128);
    tracker.jawLoHz.store (500.0f);
    tracker.jawHiHz.store (500.0f);
    tracker.tongueLoHz.store (1200.0f);
    tracker.tongueHiHz.store (1200.0f);

    for (const auto& f : run (tracker, voicesignals::vowel (150.0, 700.0, 1200.0, 48000.0, 12000)))
    {
        EXPECT_TRUE (std::isfinite (f.jaw));
        EXPECT_TRUE (std::isfinite (f.tongue));
        EXPECT_LE (f.jaw, 1.0f);
        EXPECT_LE (f.tongue, 1.0f);
    }
}

//==============================================================================
namespace
{
/** A bank of templates all shaped like the given frame. */
VowelTemplateTable bankLike (const Frame& frame, std::initializer_list<std::tuple<int, float, float, float>> entries)
{
    VowelTemplateTable bank;

    for (const auto& [label, pitchHz, jaw, tongue] : entries)
    {
        const int i = bank.count++;
        std::copy (frame.shape, frame.shape + 16, bank.shape[i]);
        bank.vowel[i] = label;
        bank.f0[i] = pitchHz;
        bank.jaw[i] = jaw;
        bank.tongue[i] = tongue;
    }

    return bank;
}

struct VowelRun
{
    PitchTracker tracker;
    std::vector<float> voice = voicesignals::vowel (220.0, 700.0, 1200.0, 48000.0, 12000);

    VowelRun() { tracker.prepare (48000.0, 128); }

    Frame warmUp() { return run (tracker, voice).back(); }
    Frame next() { return run (tracker, voice).back(); }
};
} // namespace

TEST (PitchTrackerVowels, EmptyBankLeavesEveryVowelFieldAtItsDefault)
{
    VowelRun r;
    const auto warm = r.warmUp();
    ASSERT_TRUE (warm.hasShape);
    r.tracker.installVowelBank (VowelTemplateTable {});
    EXPECT_EQ (r.tracker.getActiveBank(), -1);
    const auto f = r.next();
    EXPECT_EQ (f.vowelLabel, -1);
    EXPECT_EQ (f.vowelJaw, -1.0f);
    EXPECT_EQ (f.vowelTongue, -1.0f);
    EXPECT_EQ (f.vowelMargin, 0.0f);
    EXPECT_EQ (f.vowelConfidence, 0.0f);
}

TEST (PitchTrackerVowels, SingleTemplateGivesMarginOneAndItsTaughtPosition)
{
    VowelRun r;
    r.tracker.installVowelBank (bankLike (r.warmUp(), { { 2, 0.0f, 0.8f, 0.3f } }));
    const auto f = r.next();
    EXPECT_EQ (f.vowelLabel, 2);
    EXPECT_FLOAT_EQ (f.vowelMargin, 1.0f);
    EXPECT_FLOAT_EQ (f.vowelJaw, 0.8f);
    EXPECT_FLOAT_EQ (f.vowelTongue, 0.3f);
    EXPECT_FLOAT_EQ (f.vowelStability, 1.0f);
    EXPECT_GT (f.vowelConfidence, 0.9f);
}

TEST (PitchTrackerVowels, RegistersOfOneVowelNeverCountAgainstEachOther)
{
    VowelRun r;
    r.tracker.installVowelBank (bankLike (r.warmUp(), { { 3, 110.0f, 0.6f, 0.6f }, { 3, 440.0f, 0.6f, 0.6f } }));
    const auto f = r.next();
    EXPECT_EQ (f.vowelLabel, 3);
    EXPECT_FLOAT_EQ (f.vowelMargin, 1.0f);
}

TEST (PitchTrackerVowels, TemplateTaughtAnOctaveAwayLosesToOneAtThePitch)
{
    VowelRun r;
    // Both templates have the sung shape; the one taught an octave up keeps ~0.22 of its score
    r.tracker.installVowelBank (bankLike (r.warmUp(), { { 0, 440.0f, 0.1f, 0.1f }, { 4, 220.0f, 0.9f, 0.9f } }));
    const auto f = r.next();
    EXPECT_EQ (f.vowelLabel, 4);
    // cosine 1 against exp(-1.5) ≈ 0.22: margin (1 - 0.22) * 4, limited to 1; blending weight exp(20 * -0.78) ≈ 0
    EXPECT_FLOAT_EQ (f.vowelMargin, 1.0f);
    EXPECT_NEAR (f.vowelJaw, 0.9f, 1.0e-3f);
}

TEST (PitchTrackerVowels, BanksAlternateBetweenTheTwoSlots)
{
    VowelRun r;
    const auto warm = r.warmUp();
    r.tracker.installVowelBank (bankLike (warm, { { 1, 0.0f, 0.5f, 0.5f } }));
    EXPECT_EQ (r.tracker.getActiveBank(), 0);
    r.tracker.installVowelBank (bankLike (warm, { { 2, 0.0f, 0.5f, 0.5f } }));
    EXPECT_EQ (r.tracker.getActiveBank(), 1);
    EXPECT_EQ (r.next().vowelLabel, 2);
}

//==============================================================================
TEST (PitchTracker, BurstsOfAnUnsureToneGivePunchesWhenTheirFluxEnds)
{
    struct Case
    {
        std::vector<int> bursts, punchHops;
    };

    // Windows that do not overlap: a clean tone with windows of a loud tone in noise. A punch lands on the hop
    // after its burst; the next 18 pitched hops cannot arm another. A burst that keeps the flux up for more than
    // twelve pitched hops is no transient
    for (const auto& c : { Case { { 16 }, { 17 } }, Case { { 16, 26 }, { 17 } }, Case { { 16, 35 }, { 17 } },
                           Case { { 16, 36 }, { 17, 37 } }, Case { { 16, 17, 18, 19, 20, 21, 22, 23 }, { 24 } },
                           Case { { 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29 }, {} } })
    {
        auto samples = voicesignals::sine (300.0, 48000.0, 40 * 1024, 0.05f);
        for (int burst : c.bursts)
        {
            // Fresh noise in every burst window, so that a run of them keeps the spectrum moving
            const auto hiss = voicesignals::noise (1024, 0.8f, 7 + burst);

            for (int i = 0; i < 1024; ++i)
            {
                auto& x = samples[(size_t) (burst * 1024 + i)];
                x = 8.0f * x + hiss[(size_t) i];
            }
        }

        std::vector<int> punchHops;

        for (const auto& f : analyse (samples, 48000.0, 1024))
        {
            if (f.punch > 0.0f)
            {
                punchHops.push_back ((int) (f.samplePos / 1024));
                EXPECT_GT (f.punch, 0.5f);
                EXPECT_LE (f.punch, 1.0f);
                // The strongest hop's centroid is the noisy one's
                EXPECT_GT (f.punchHz, 2000.0f);
            }
        }

        EXPECT_EQ (punchHops, c.punchHops) << c.bursts.back();
    }
}

TEST (PitchTracker, ALineKeepsItsOctaveUnlessAGapEndedIt)
{
    // 220 Hz with a strong octave: the correlation at the octave's period is about 0.9 of the best, which a
    // line sung at 440 Hz keeps (ratio 0.85 and the continuity bonus) and a fresh start refuses (ratio 0.96)
    const double rate = 48000.0;
    std::vector<float> mixed (12000);

    for (size_t i = 0; i < mixed.size(); ++i)
    {
        const double t = (double) i / rate;
        mixed[i] = (float) (0.1117 * std::sin (juce::MathConstants<double>::twoPi * 220.0 * t)
                            + 0.5 * std::sin (juce::MathConstants<double>::twoPi * 440.0 * t));
    }

    struct Case
    {
        int leadIn, gapSamples;
        float note;
    };

    // A line at 440 Hz, straight on or across a gap shorter than nine hops, keeps its octave; with no line
    // before it the mix is heard at 220 Hz
    for (const auto& c : { Case { 8192, 0, 69.0f }, Case { 8192, 1024 + 3 * 128, 69.0f }, Case { 0, 0, 57.0f } })
    {
        auto samples = voicesignals::sine (440.0, rate, c.leadIn);
        samples.insert (samples.end(), (size_t) c.gapSamples, 0.0f);
        const size_t mixedStart = samples.size();
        samples.insert (samples.end(), mixed.begin(), mixed.end());

        for (const auto& f : analyse (samples, rate, 128))
            if (f.samplePos >= (std::int64_t) mixedStart + 1024)
                ASSERT_NEAR (f.pitchNote, c.note, 0.3f) << c.gapSamples << " at " << f.samplePos;
    }
}

//==============================================================================
TEST (PitchTracker, BrightnessAndAirFollowWhereTheToneSits)
{
    struct Case
    {
        double hz;
        float brightness, air;
    };

    // The centroid of one tone is its frequency: mapped on a log scale from 450 Hz (0) to 1500 Hz (1); air is
    // the share above 5 kHz
    for (const auto& c : { Case { 300.0, 0.0f, 0.0f }, Case { 450.0, 0.0f, 0.0f },
                           Case { 800.0, (float) (std::log (800.0 / 450.0) / std::log (1500.0 / 450.0)), 0.0f },
                           Case { 1200.0, (float) (std::log (1200.0 / 450.0) / std::log (1500.0 / 450.0)), 0.0f },
                           Case { 2500.0, 1.0f, 0.0f }, Case { 7000.0, 1.0f, 1.0f } })
    {
        const auto frames = analyse (voicesignals::sine (c.hz, 48000.0, 4096));
        ASSERT_FALSE (frames.empty());
        EXPECT_NEAR (frames.back().brightness, c.brightness, 0.02f) << c.hz;
        EXPECT_NEAR (frames.back().air, c.air, 0.02f) << c.hz;
    }
}

TEST (PitchTracker, ConfidenceIsTheNormalisedCorrelationAtTheChosenPeriod)
{
    struct Case
    {
        std::vector<float> voice;
        double rate;
    };

    for (const auto& c : { Case { voicesignals::sine (440.0, 48000.0, 4096), 48000.0 },
                           Case { voicesignals::sine (123.0, 44100.0, 4096, 0.01f), 44100.0 },
                           Case { voicesignals::vowel (150.0, 700.0, 1200.0, 48000.0, 4096), 48000.0 },
                           Case { voicesignals::vowel (233.0, 300.0, 2200.0, 48000.0, 4096, 0.02f), 48000.0 } })
    {
        const auto frames = analyse (c.voice, c.rate);
        ASSERT_FALSE (frames.empty());
        const auto& f = frames.back();
        ASSERT_GT (f.pitchNote, 0.0f);

        // The period the note came from, and 2 r / (m1 + m2) there, summed directly in double
        const double hz = 440.0 * std::pow (2.0, (f.pitchNote - 69.0) / 12.0);
        const int lag = (int) std::lround (c.rate / hz);
        const float* x = c.voice.data() + f.samplePos;
        double r = 0.0, m1 = 0.0, m2 = 0.0;

        for (int i = 0; i < 1024 - lag; ++i)
        {
            r += (double) x[i] * x[i + lag];
            m2 += (double) x[i] * x[i];
            m1 += (double) x[i + lag] * x[i + lag];
        }

        EXPECT_NEAR (f.pitchConfidence, std::min (1.0, 2.0 * r / (m1 + m2)), 2.0e-7) << hz;
    }
}

TEST (PitchTrackerFormants, TemplateLockPullsJawAndTongueTowardTheTaughtPlace)
{
    struct Case
    {
        float lock;
        bool pulled;
    };

    float free = -1.0f, freeTongue = -1.0f;

    for (const auto& c : { Case { 0.0f, false }, Case { 0.8f, true }, Case { 1.0f, true } })
    {
        PitchTracker tracker;
        tracker.prepare (48000.0, 128);
        tracker.templateLock.store (c.lock);
        const auto voice = voicesignals::vowel (220.0, 500.0, 1500.0, 48000.0, 12000);
        const auto warm = run (tracker, voice).back();
        ASSERT_TRUE (warm.hasShape);
        ASSERT_GE (warm.jaw, 0.0f);
        ASSERT_GE (warm.tongue, 0.0f);

        // One template shaped as the sung vowel, taught wide open and far front
        VowelTemplateTable bank;
        bank.count = 1;
        std::copy (warm.shape, warm.shape + 16, bank.shape[0]);
        bank.vowel[0] = 2;
        bank.jaw[0] = 1.0f;
        bank.tongue[0] = 1.0f;
        tracker.installVowelBank (bank);
        const auto f = run (tracker, voice).back();
        ASSERT_FLOAT_EQ (f.vowelStability, 1.0f);

        if (! c.pulled)
        {
            free = f.jaw;
            freeTongue = f.tongue;
            EXPECT_NEAR (f.jaw, warm.jaw, 0.02f);
            continue;
        }

        // The raw value leans lock * confidence of the way to the template; the output follows it there
        const float p = std::min (1.0f, c.lock * f.vowelConfidence * f.vowelStability);
        EXPECT_NEAR (f.jaw, p * 1.0f + (1.0f - p) * free, 0.03f) << c.lock;
        EXPECT_NEAR (f.tongue, p * 1.0f + (1.0f - p) * freeTongue, 0.03f) << c.lock;
    }
}

TEST (PitchTrackerFormants, WithoutASecondFormantOnlyADarkVoiceDriftsTheTongueBack)
{
    struct Case
    {
        float expectF2LoHz;
        bool drifts;
    };

    // A front vowel, then straight on a back one whose single resonance gives F1 and no F2. Where a dark voice
    // is expected to have a back F2 (the usual map) the tongue drifts back, slowly; where even a dark voice is
    // expected to be front, it stays where F2 last put it
    for (const auto& c : { Case { 700.0f, true }, Case { 2000.0f, false } })
    {
        PitchTracker tracker;
        tracker.prepare (48000.0, 128);
        tracker.expectF2LoHz.store (c.expectF2LoHz);
        auto samples = voicesignals::vowel (120.0, 300.0, 2200.0, 48000.0, 12000);
        const auto back = voicesignals::vowel (120.0, 350.0, 350.0, 48000.0, 12000);
        samples.insert (samples.end(), back.begin(), back.end());
        const auto frames = run (tracker, samples);

        size_t lastF2 = 0;

        for (size_t i = 0; i < frames.size(); ++i)
            if (frames[i].f2Hz > 0.0f)
                lastF2 = i;

        const float front = frames[lastF2].tongue;
        ASSERT_GT (front, 0.5f);
        ASSERT_LT (lastF2 + 30, frames.size());

        float reported = front;

        for (size_t i = lastF2 + 1; i < frames.size(); ++i)
        {
            ASSERT_EQ (frames[i].f2Hz, -1.0f) << i;
            ASSERT_GT (frames[i].f1Hz, 0.0f) << i;

            // The fallback waits ten voiced hops, then steps at most 0.027 a hop
            if (i < lastF2 + 10 || ! c.drifts)
                EXPECT_EQ (frames[i].tongue, -1.0f) << i;
            else
            {
                ASSERT_GE (frames[i].tongue, 0.0f) << i;
                EXPECT_LE (std::abs (frames[i].tongue - reported), 0.027f + 1.0e-5f) << i;
                reported = frames[i].tongue;
            }
        }

        if (c.drifts)
            EXPECT_LT (reported, 0.05f);
        else
            EXPECT_EQ (reported, front);
    }
}

TEST (PitchTracker, ALineNeverStaysOnAMultipleOfASteadyPeriod)
{
    // Every whole multiple of a steady period correlates about as well as the period itself. A line that took a
    // multiple, at an unsteady onset or through a noisy patch, comes back to the period instead of holding the
    // note an octave or a twelfth low for as long as it lasts
    struct Case
    {
        const char* what;
        std::vector<float> voice;
        double hz;
    };

    auto afterHiss = voicesignals::sine (300.0, 48000.0, 40 * 1024, 0.05f);

    for (int i = 16 * 1024; i < 30 * 1024; ++i)
        afterHiss[(size_t) i] = 8.0f * afterHiss[(size_t) i] + voicesignals::noise (1, 0.8f, i)[0];

    const Case cases[] {
        { "low first formant at 196 Hz", voicesignals::vowel (196.0, 300.0, 2200.0, 48000.0, 24000), 196.0 },
        { "low first formant at 200 Hz", voicesignals::vowel (200.0, 300.0, 2200.0, 48000.0, 24000), 200.0 },
        { "open vowel at 150 Hz", voicesignals::vowel (150.0, 700.0, 1200.0, 48000.0, 24000), 150.0 },
        { "a tone after a long burst of hiss", afterHiss, 300.0 },
    };

    for (const auto& c : cases)
    {
        const auto frames = analyse (c.voice);
        ASSERT_GT (frames.size(), 40u);
        const float note = (float) (69.0 + 12.0 * std::log2 (c.hz / 440.0));

        // The last tenth of the signal
        for (size_t i = frames.size() - frames.size() / 10; i < frames.size(); ++i)
            EXPECT_NEAR (frames[i].pitchNote, note, 0.1f) << c.what << ", hop " << i;
    }
}

TEST (PitchTracker, AJumpUpJustAfterALineBeganIsPulledBackBelowTwiceItsStartingPeriod)
{
    // Windows that do not overlap: a line begins at 220 Hz (a period of about 218 samples), then the voice is at
    // 350 Hz (137 samples), more than a fifth up. Within the line's first three pitched hops that jump is taken
    // for an octave error and pulled back to the longest key maximum below twice the starting period (three
    // periods of 350 Hz, 411 samples); a line past its first hops follows at once. Either way the steady
    // 350 Hz wins in the end
    struct Case
    {
        int leadWindows;
        bool pulledBack;
    };

    const double rate = 48000.0;

    for (const auto& c : { Case { 1, true }, Case { 2, true }, Case { 8, false } })
    {
        auto samples = voicesignals::sine (220.0, rate, c.leadWindows * 1024);
        const auto up = voicesignals::sine (350.0, rate, 12 * 1024);
        samples.insert (samples.end(), up.begin(), up.end());
        const auto frames = analyse (samples, rate, 1024);
        ASSERT_EQ (frames.size(), (size_t) c.leadWindows + 12);

        const auto lagOf = [rate] (const Frame& f)
        { return rate / (440.0 * std::pow (2.0, (f.pitchNote - 69.0) / 12.0)); };
        EXPECT_NEAR (lagOf (frames[(size_t) c.leadWindows - 1]), rate / 220.0, 0.5);
        const double firstUp = lagOf (frames[(size_t) c.leadWindows]);

        if (c.pulledBack)
        {
            EXPECT_GT (firstUp, rate / 220.0) << c.leadWindows;
            EXPECT_LT (firstUp, 2.0 * rate / 220.0) << c.leadWindows;
            EXPECT_NEAR (firstUp, 3.0 * rate / 350.0, 1.0) << c.leadWindows;
        }
        else
        {
            EXPECT_NEAR (firstUp, rate / 350.0, 0.5) << c.leadWindows;
        }

        EXPECT_NEAR (frames.back().pitchNote, 69.0f + 12.0f * std::log2 (350.0f / 440.0f), 0.02f) << c.leadWindows;
    }
}

TEST (PitchTrackerVowels, AVowelSungFarBelowItsRunningPeakCountsLessSure)
{
    // The same vowel after a louder stretch: 8 dB or less below the running peak counts fully, 14 dB or more
    // not at all, linearly between
    for (const float gain : { 1.0f, 0.5f, 0.2818f, 0.2f, 0.1f })
    {
        VowelRun r;
        auto frames = run (r.tracker, r.voice);
        r.tracker.installVowelBank (bankLike (frames.back(), { { 2, 0.0f, 0.5f, 0.5f } }));
        auto quieter = r.voice;

        for (auto& x : quieter)
            x *= gain;

        const size_t first = frames.size();
        r.tracker.analyseBlock (quieter.data(), (int) quieter.size(), frames);
        ASSERT_GT (frames.size(), first + 30);

        // The running peak: every hop's RMS, falling 0.1 % a hop
        float peak = 0.0f;

        for (size_t i = 0; i < frames.size(); ++i)
        {
            peak = std::max (peak * 0.999f, frames[i].rms);

            // Hops whose window lies wholly in the quieter stretch
            if (i < first + 8)
                continue;

            const auto& f = frames[i];
            ASSERT_EQ (f.vowelLabel, 2) << gain;
            EXPECT_FLOAT_EQ (f.vowelMargin, 1.0f);
            const float db = 20.0f * std::log10 (f.rms / peak);
            EXPECT_NEAR (f.vowelConfidence, juce::jlimit (0.0f, 1.0f, (db + 14.0f) / 6.0f), 1.0e-3f) << gain;

            if (gain >= 0.5f)
                EXPECT_FLOAT_EQ (f.vowelConfidence, 1.0f);
            if (gain <= 0.1f)
                EXPECT_FLOAT_EQ (f.vowelConfidence, 0.0f);
        }
    }
}

TEST (PitchTracker, PrepareRestartsTheIntakeButKeepsTheTrackingState)
{
    struct Case
    {
        bool sungBefore;
        int firstJawHop;
    };

    // A fresh analyser waits three voiced hops before its first jaw; one re-prepared in the middle of a phrase
    // (a device restart) carries its formant tracking over and reports the jaw on its first hop
    for (const auto& c : { Case { false, 3 }, Case { true, 0 } })
    {
        PitchTracker tracker;
        tracker.prepare (48000.0, 128);
        const auto voice = voicesignals::vowel (150.0, 700.0, 1200.0, 48000.0, 12000);

        if (c.sungBefore)
            run (tracker, voice);

        tracker.prepare (48000.0, 128);
        EXPECT_EQ (tracker.getSamplesPushed(), 0);
        const auto frames = run (tracker, voice);
        ASSERT_GT (frames.size(), 10u);
        EXPECT_EQ (frames[0].samplePos, 0);

        int firstJaw = -1;

        for (size_t i = 0; i < frames.size() && firstJaw < 0; ++i)
            if (frames[i].jaw >= 0.0f)
                firstJaw = (int) i;

        EXPECT_EQ (firstJaw, c.firstJawHop) << c.sungBefore;
        EXPECT_GT (frames[0].pitchNote, 0.0f);
    }
}
