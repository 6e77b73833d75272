/*
 * Feeds the YIN pitch tracker silence, steady tones, noise and unusable input and checks the
 * per-frame evidence it returns. The sample rate picks the window lengths and hop, and the first
 * window starts half a window before the input, so frame times have to be shifted by half a window
 * to get centres. Frames near the ends see padding, which is why the tone and noise tests judge
 * only frames away from them. Rejected and cancelled runs both come back without frames and differ
 * in the backend name.
 */
#include "engine/analysis/extract/YinTracker.h"
#include "support/AnalysisTestSignals.h"

#include <gtest/gtest.h>

#include <random>

using namespace velmora::engine;

using namespace velmora::engine::extract;

namespace
{
PitchEvidence track (const std::vector<float>& samples, double rate, YinOptions options = {})
{
    return trackPitchYin (samples.data(), (std::int64_t) samples.size(), rate, options, nullptr);
}

/** The frames in the middle of the input, away from the padded edges. */
std::vector<PitchEvidence::Frame> middleFrames (const PitchEvidence& evidence)
{
    // Keeps the second and third quarters of the frames.
    const auto n = evidence.frames.size();
    return { evidence.frames.begin() + (std::ptrdiff_t) (n / 4),
             evidence.frames.begin() + (std::ptrdiff_t) (3 * n / 4) };
}
} // namespace

TEST (YinTracker, ChoosesWindowHopAndLagsFromTheRate)
{
    struct Case
    {
        double rate;
        std::int32_t frameSize;
        int longLength, hop, shortLength;
    };

    // With frame size 0 the long window follows the rate, the hop is 1/32 of it and the short
    // window a quarter. An explicit size is held to 1024..65536 here and changes neither the hop
    // nor the short length, except that a 1024 window leaves no short one.
    for (const auto& c : { Case { 44100.0, 0, 8192, 256, 2048 }, Case { 48000.0, 0, 8192, 256, 2048 },
                           Case { 96000.0, 0, 16384, 512, 4096 }, Case { 22050.0, 0, 4096, 128, 1024 },
                           Case { 44100.0, 512, 1024, 256, 0 }, Case { 44100.0, 100000, 65536, 256, 2048 } })
    {
        YinOptions options;
        options.frameSize = c.frameSize;
        const std::vector<float> silence ((size_t) c.rate, 0.0f);
        const auto evidence = track (silence, c.rate, options);

        EXPECT_EQ (evidence.frameSize, c.longLength) << c.rate << " " << c.frameSize;
        EXPECT_EQ (evidence.hopSize, c.hop) << c.rate;
        EXPECT_EQ (evidence.shortFrameSize, c.shortLength) << c.rate << " " << c.frameSize;
        EXPECT_EQ (evidence.halfFrame, c.longLength / 2);
        // The first window is centred on sample 0.
        EXPECT_EQ (evidence.startOffset, -c.longLength / 2);
        EXPECT_EQ (evidence.backend, "native-yin/2");
    }

    const std::vector<float> tenSeconds (441000, 0.0f);
    const auto evidence = track (tenSeconds, 44100.0);
    // Window starts run from -4096 in steps of 256, and (441000 + 4096) / 256 = 1738.7, so 1739 of
    // them lie before the end of the input.
    EXPECT_EQ (evidence.frames.size(), 1739u);
    // The limits come from whole lags: 1471 samples is about 29.98 Hz and 9 samples is 4900 Hz.
    EXPECT_NEAR (evidence.minHz, 44100.0 / 1471.0, 1e-9);
    EXPECT_NEAR (evidence.maxHz, 4900.0, 1e-9);

    // Silence: no candidates, no confidence, the floor level.
    for (const auto& f : evidence.frames)
    {
        EXPECT_EQ (f.candidateCount, 0);
        EXPECT_EQ (f.confidence, 0.0f);
        EXPECT_EQ (f.levelDb, -120.0f);
    }
}

TEST (YinTracker, RejectedInputHasNoFrames)
{
    const std::vector<float> samples (1000, 0.1f);
    const auto nan = std::numeric_limits<double>::quiet_NaN();

    struct Case
    {
        const float* data;
        std::int64_t count;
        double rate, minHz, maxHz;
        std::int64_t maxSamples;
    };

    // Each case breaks one condition: an empty pitch range, a minimum of 0, a rate that is not
    // finite, no samples, no data, or one sample more than the limit allows.
    for (const auto& c :
         { Case { samples.data(), 1000, 44100.0, 500.0, 500.0, 57'600'000 },
           Case { samples.data(), 1000, 44100.0, 0.0, 500.0, 57'600'000 },
           Case { samples.data(), 1000, nan, 30.0, 4200.0, 57'600'000 },
           Case { samples.data(), 1000, std::numeric_limits<double>::infinity(), 30.0, 4200.0, 57'600'000 },
           Case { samples.data(), 0, 44100.0, 30.0, 4200.0, 57'600'000 },
           Case { nullptr, 1000, 44100.0, 30.0, 4200.0, 57'600'000 },
           Case { samples.data(), 1000, 44100.0, 30.0, 4200.0, 999 } })
    {
        YinOptions options;
        options.minHz = c.minHz;
        options.maxHz = c.maxHz;
        options.maxSamples = c.maxSamples;
        const auto evidence = trackPitchYin (c.data, c.count, c.rate, options, nullptr);

        EXPECT_TRUE (evidence.frames.empty());
        // Rejected input still names the backend, unlike a cancelled run.
        EXPECT_EQ (evidence.backend, "native-yin/2");
        EXPECT_EQ (evidence.hopSize, 0);
    }
}

TEST (YinTracker, SteadyTonesGiveOneCandidateAtTheirPitch)
{
    struct Case
    {
        double hz;
        bool shortWindow;
    };

    for (const auto& c : { Case { 440.0, true }, Case { 196.0, true }, Case { 50.0, false }, Case { 1760.0, true } })
    {
        // One second of silence comes before the tone. The formula turns Hz into a pitch number
        // with 440 Hz at 69, so 1760 Hz becomes 93.
        const auto samples = analysistest::synthesise (
            { { 1.0, 0.0, 0.0, 0.0 },
              { 2.0, 12.0 * std::log2 (c.hz / 440.0) + 69.0, 12.0 * std::log2 (c.hz / 440.0) + 69.0, 0.5 } },
            44100.0);
        const auto evidence = track (samples, 44100.0);
        int steady = 0;

        // Frames fully inside the tone: from 1.3 s to 2.7 s of the input.
        for (size_t i = 0; i < evidence.frames.size(); ++i)
        {
            // frameTime gives the start of the window, so half a window is added to reach its
            // centre.
            const double centre = evidence.frameTime ((std::int64_t) i) + evidence.halfFrame / 44100.0;

            // Half of the 8192 window is 0.093 s, so these bounds keep the whole window within the
            // tone, which lasts from 1 s to 3 s.
            if (centre < 1.3 || centre > 2.7)
                continue;

            const auto& f = evidence.frames[i];
            ASSERT_GE (f.candidateCount, 1) << c.hz << " frame " << i;
            // 0.15 percent is about 0.026 of a semitone.
            EXPECT_NEAR (f.candidates[0].hz, c.hz, c.hz * 0.0015) << c.hz;
            EXPECT_NEAR (f.candidates[0].weight, 1.0f, 1e-6f) << c.hz;
            // A 50 Hz period is 882 samples, so the 2048 window holds little more than two and the
            // long window is expected. At 196 Hz it holds about nine.
            EXPECT_EQ (f.shortWindow != 0, c.shortWindow) << c.hz;
            EXPECT_GT (f.periodicity, 0.95f) << c.hz;
            EXPECT_LT (f.flatness, 0.05f) << c.hz;
            EXPECT_GT (f.confidence, 0.9f) << c.hz;
            // A sine of amplitude 0.5 has an RMS of 0.354, or about -9.03 dB.
            EXPECT_NEAR (f.levelDb, 20.0 * std::log10 (0.5 / std::sqrt (2.0)), 0.2) << c.hz;
            ++steady;
        }

        // 1.4 s at a hop of 256 gives about 241 frames. Without this count the test would pass if
        // the loop skipped every frame.
        EXPECT_GT (steady, 200) << c.hz;
    }
}

TEST (YinTracker, NoiseStaysUntrusted)
{
    // The fixed seed repeats the engine's sequence, but the standard leaves the distribution's
    // algorithm open, so the checks use bounds and not exact values.
    std::mt19937 random (7);
    std::uniform_real_distribution<float> uniform (-0.5f, 0.5f);
    std::vector<float> noise (88200);

    for (auto& s : noise)
        s = uniform (random);

    const auto evidence = track (noise, 44100.0);
    double sum = 0.0;

    for (const auto& f : middleFrames (evidence))
    {
        sum += f.confidence;
        EXPECT_GT (f.flatness, 0.5f);
    }

    // Confidence is bounded only on average, so a single frame may exceed 0.05, while flatness has
    // to hold in every middle frame.
    EXPECT_LT (sum / (double) middleFrames (evidence).size(), 0.05);
}

TEST (YinTracker, ALoudStartAfterSilenceMarksOneOnset)
{
    const auto samples = analysistest::synthesise ({ { 1.0, 0, 0, 0.0 }, { 1.0, 60, 60, 0.5 } }, 44100.0);
    const auto evidence = track (samples, 44100.0);
    std::vector<size_t> onsets;

    for (size_t i = 0; i < evidence.frames.size(); ++i)
        if (evidence.frames[i].onset > 0.0f)
            onsets.push_back (i);

    ASSERT_EQ (onsets.size(), 1u);
    // Onsets sit on the block that starts at the frame's window start.
    EXPECT_NEAR (evidence.frameTime ((std::int64_t) onsets[0]), 1.0, 0.012);
    EXPECT_GE (evidence.frames[onsets[0]].onset, 0.3f);
}

TEST (YinTracker, ARaisedCancelFlagGivesEmptyEvidence)
{
    const auto samples = analysistest::synthesise ({ { 1.0, 69, 69, 0.5 } }, 44100.0);
    // Raised before the call, so the run is already cancelled when it starts.
    CancelFlag cancel { 1 };
    const auto evidence = trackPitchYin (samples.data(), (std::int64_t) samples.size(), 44100.0, {}, &cancel);

    EXPECT_TRUE (evidence.frames.empty());
    // A cancelled run leaves even the backend and rate unset, which tells it apart from rejected
    // input.
    EXPECT_TRUE (evidence.backend.empty());
    EXPECT_EQ (evidence.sampleRate, 0.0);
}
