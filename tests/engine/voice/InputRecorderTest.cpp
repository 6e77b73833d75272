/*
 * Checks the voice recorder from both ends of its input path. Tests without analysis push blocks
 * through feedBlock and read the result back from copyRecentInput, the counters or the host marks,
 * so nothing in them depends on thread timing. Tests with analysis running feed the same way, but
 * what they judge arrives on another thread, so those that look at frames first wait for a frame
 * count, a flag or waitForAnalysis. Their callbacks capture atomics of the test body and are
 * removed before those go out of scope.
 */
#include "engine/voice/InputRecorder.h"
#include "support/VoiceSignals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

using namespace velmora::engine;

namespace
{
/** A recorder armed without analysis, its chain reduced to the stages a test names. */
struct Plain
{
    InputRecorder recorder;

    explicit Plain (double rate = 48000.0)
    {
        // Both stages are switched off before the first block, so no sample passes a stage the
        // test did not ask for. A cutoff of 0 lies below the 30 Hz at which the high-pass switches
        // on.
        recorder.hpfHz.store (0.0f);
        recorder.curveEnabled.store (false);
        recorder.startCapture (rate, false);
    }

    void feed (const std::vector<float>& samples, int channels = 1)
    {
        // Every channel points at the same samples, so a count above 1 stands for several
        // identical inputs.
        std::vector<const float*> pointers ((size_t) channels, samples.data());
        recorder.feedBlock (pointers.data(), channels, (int) samples.size());
    }

    // Gives the newest count samples after processing, oldest first, so asking for as many as were
    // fed lines the result up with the input index by index.
    std::vector<float> recent (int count)
    {
        std::vector<float> out ((size_t) count);
        recorder.copyRecentInput (out.data(), count);
        return out;
    }
};

// Needs from below x.size(), since the sum is divided by the number of samples left. Starting part
// of the way in keeps a filter's settling out of the level.
float rmsOf (const std::vector<float>& x, size_t from)
{
    double sum = 0.0;

    for (size_t i = from; i < x.size(); ++i)
        sum += (double) x[i] * x[i];

    return (float) std::sqrt (sum / (double) (x.size() - from));
}

/** Feeds blocks until the analysis thread has published at least count frames. */
void feedUntilFrames (InputRecorder& recorder, const std::vector<float>& signal, int count)
{
    size_t pos = 0;

    // Only published frames end this loop, so the recorder must be running its analysis.
    while (recorder.getReadouts().getFrameCounter() < count)
    {
        const float* channel[] = { signal.data() + pos };
        recorder.feedBlock (channel, 1, 256);
        // Wrapping at 256 short of the end keeps a full block readable from every position; the
        // signal must therefore be longer than 256 samples.
        pos = (pos + 256) % (signal.size() - 256);

        // About real time, so the FIFO never overflows
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
}
} // namespace

TEST (InputRecorder, FedSamplesCountOnlyWhatTheBlockProcessed)
{
    Plain p;
    p.feed (std::vector<float> (10000, 0.1f));
    EXPECT_EQ (p.recorder.getReadouts().getFedSamples(), InputRecorder::maxBlock);
    // This counter moves with the fed count even though no analysis runs here.
    EXPECT_EQ (p.recorder.getReadouts().getSamplesToAnalysis(), InputRecorder::maxBlock);

    p.feed (std::vector<float> (100, 0.1f));
    EXPECT_EQ (p.recorder.getReadouts().getFedSamples(), InputRecorder::maxBlock + 100);
}

TEST (InputRecorder, FeedingNeedsAnArmedRecorderAndRealInput)
{
    InputRecorder recorder;
    const std::vector<float> block (256, 0.5f);
    const float* channel[] = { block.data() };
    recorder.feedBlock (channel, 1, 256);
    EXPECT_EQ (recorder.getReadouts().getFedSamples(), 0);
    // A rate of 0 is refused and leaves the recorder unarmed, so the null, zero-channel and
    // zero-length blocks have to be tried after a valid start.
    EXPECT_FALSE (recorder.startCapture (0.0, false));
    EXPECT_FALSE (recorder.isArmed());

    ASSERT_TRUE (recorder.startCapture (48000.0, false));
    recorder.feedBlock (nullptr, 1, 256);
    recorder.feedBlock (channel, 0, 256);
    recorder.feedBlock (channel, 1, 0);
    EXPECT_EQ (recorder.getReadouts().getFedSamples(), 0);
    // The same block with valid arguments counts, which shows that the zero above came from the
    // arguments and not from the recorder's state.
    recorder.feedBlock (channel, 1, 256);
    EXPECT_EQ (recorder.getReadouts().getFedSamples(), 256);
}

TEST (InputRecorder, TwoInputsWithTheSameSignalGiveThatSignal)
{
    Plain p;
    const auto tone = voicesignals::sine (300.0, 48000.0, 512, 0.4f);
    // Plain addition of the two channels would come out at twice the tone, so this holds the mix
    // to unity gain for equal inputs.
    p.feed (tone, 2);
    const auto got = p.recent (512);

    for (size_t i = 0; i < got.size(); ++i)
        ASSERT_FLOAT_EQ (got[i], tone[i]);
}

TEST (InputRecorder, FilterSwitchPoints)
{
    struct Case
    {
        float hpf, lpf;
        double hz;
        bool passes;
    };

    // DC passes a high-pass at 29 Hz (off) and not one at 30; 15 kHz passes a low-pass at 999 (off) and not at 1000
    for (const auto& c :
         { Case { 29.0f, 0.0f, 0.0, true }, Case { 30.0f, 0.0f, 0.0, false }, Case { 0.0f, 999.0f, 15000.0, true },
           Case { 0.0f, 1000.0f, 15000.0, false }, Case { 0.0f, 90000.0f, 22000.0, false } })
    {
        Plain p;
        // The cutoffs are stored after the recorder was armed, so they must take effect on the
        // next block without a restart.
        p.recorder.hpfHz.store (c.hpf);
        p.recorder.lpfHz.store (c.lpf);
        // 0 Hz stands for a constant level, which is what the high-pass cases measure.
        const auto input =
            c.hz == 0.0 ? std::vector<float> (8192, 0.3f) : voicesignals::sine (c.hz, 48000.0, 8192, 0.3f);
        p.feed (input);
        // Compares only the second half, once the filters have settled. The limit of 0.7 is about
        // -3 dB. The 90000 Hz case lies beyond half the sample rate, yet it must still weaken 22
        // kHz to below that limit.
        const float level = rmsOf (p.recent (8192), 4096) / rmsOf (input, 4096);
        EXPECT_EQ (level > 0.7f, c.passes) << c.hpf << " " << c.lpf << " " << level;
    }
}

TEST (InputRecorder, CurveEndsAndItsGainLimit)
{
    struct Case
    {
        float inputLevel;
        std::vector<float> curve;
        float expectedGain;
    };

    // A flat curve at 1 asks 0 dB out of everything: -80 dB in would need 10000x, limited to 8;
    // -60 dB and below read the first point (0.5: -30 dB out of -60 dB in is 31.6x, limited to 8);
    // full scale reads the last point (0.5: -30 dB out of 0 dB in)
    for (const auto& c : { Case { 0.0001f, { 1.0f, 1.0f }, 8.0f }, Case { 1.0f, { 0.0f, 0.5f }, 0.0316f },
                           Case { 1.0f, { 1.0f, 1.0f }, 1.0f } })
    {
        Plain p;
        p.recorder.curveEnabled.store (true);
        p.recorder.publishInputCurve (c.curve.data(), (int) c.curve.size());
        p.feed (std::vector<float> (4096, c.inputLevel));
        const auto got = p.recent (16);
        // Judges the last of 4096 equal samples, where the gain has had time to settle. The
        // tolerance grows with the gain: about 0.082 at 8, but 0.0023 at 0.0316, where a fixed
        // 0.08 would hide any error.
        EXPECT_NEAR (got.back() / c.inputLevel, c.expectedGain, 0.002f + 0.01f * c.expectedGain) << c.inputLevel;
    }
}

TEST (InputRecorder, AutomaticGainWaitsForARealPeak)
{
    Plain p;
    p.recorder.autoGain.store (true);
    // A level of 0.003, about -50 dB, is too quiet to count as a peak, so the gain must not start
    // to lift it.
    p.feed (std::vector<float> (4096, 0.003f));
    EXPECT_FLOAT_EQ (p.recorder.getAutoGainDb(), 0.0f);

    p.feed (std::vector<float> (4096, 0.1f));
    const float after = p.recorder.getAutoGainDb();
    EXPECT_GT (after, 0.0f);

    // Silence keeps the peak and the gain keeps rising toward its target
    p.feed (std::vector<float> (4096, 0.0f));
    EXPECT_GT (p.recorder.getAutoGainDb(), after);
    // The gain aims to bring the held peak to 0.89: for 0.1 that is a factor of 8.9, or about 19
    // dB. It may approach this but not pass it; the small addition covers rounding.
    EXPECT_LE (p.recorder.getAutoGainDb(), 20.0f * std::log10 (0.89f / 0.1f) + 1.0e-3f);
}

TEST (InputRecorder, RecentInputOfAFreshRecorderIsZeros)
{
    InputRecorder recorder;
    // Prefilled with ones, so a zero proves that the recorder wrote the element and did not merely
    // leave it alone.
    std::vector<float> out (1000, 1.0f);
    recorder.copyRecentInput (out.data(), 1000);

    for (float x : out)
        EXPECT_EQ (x, 0.0f);

    // One sample more than the recorder keeps: the oldest place, for which it can have nothing,
    // must still be written.
    std::vector<float> big (InputRecorder::recentSize + 1, 1.0f);
    recorder.copyRecentInput (big.data(), (int) big.size());
    EXPECT_EQ (big.front(), 0.0f);
}

TEST (InputRecorder, HostMarksPairThePositionWithTheFedCount)
{
    Plain p;
    // -1 tells "no mark yet" apart from a mark made at a fed count of 0.
    EXPECT_EQ (p.recorder.getReadouts().getLastMarkFed(), -1);
    p.feed (std::vector<float> (300, 0.0f));
    // The mark takes the count as it stands, so it belongs after the block whose end it describes.
    p.recorder.markHostPosition (12.5);
    EXPECT_EQ (p.recorder.getReadouts().getLastMarkFed(), 300);
    EXPECT_EQ (p.recorder.getReadouts().getLastMarkPos(), 12.5);
}

TEST (InputRecorder, HostMarksRunBackOnlyWhereTheHostDoes)
{
    Plain p;
    // The length of one block in beats at two beats a second, about 0.0213.
    const double blockBeats = 512.0 / 48000.0 * 2.0;

    // A lag that jumps between none and two blocks from one block to the next, then a loop back to beat 1
    struct Block
    {
        double host, lag;
    };

    std::vector<Block> blocks;

    // The lags run 1, 2, 0 blocks and repeat. Host position less lag is then 0, 0, 3, 3, 3, 6
    // blocks and so on: the marks stand still or advance although the lag jumps.
    for (int i = 1; i <= 12; ++i)
        blocks.push_back ({ i * blockBeats, (i % 3) * blockBeats });

    blocks.push_back ({ 1.0, 0.0 });
    blocks.push_back ({ 1.0 + blockBeats, blockBeats });

    for (const auto& b : blocks)
    {
        p.feed (std::vector<float> (512, 0.0f));
        p.recorder.markHostPosition (b.host, b.lag);
    }

    std::vector<std::int64_t> samples (64);
    std::vector<double> beats (64);
    int next = 0;
    const int count = p.recorder.copyHostMarksFrom (0, samples.data(), beats.data(), 64, next);
    ASSERT_EQ (count, (int) blocks.size());
    EXPECT_EQ (next, count);

    for (int i = 0; i < count; ++i)
    {
        // Each mark followed its own block, so the first one sits at 512 samples and not at 0.
        EXPECT_EQ (samples[(size_t) i], 512 * (i + 1));

        if (i > 0 && i != 12)
            EXPECT_GE (beats[(size_t) i], beats[(size_t) i - 1]) << "mark " << i;
    }

    EXPECT_NEAR (beats[0], blockBeats - blockBeats, 1.0e-12);
    EXPECT_NEAR (beats[12], 1.0, 1.0e-12) << "the loop moves the marks back";
    EXPECT_NEAR (beats[13], 1.0, 1.0e-12) << "and they never run back behind the loop's start";

    // Copied again from the last one on: only the new marks
    p.feed (std::vector<float> (512, 0.0f));
    p.recorder.markHostPosition (2.0);
    // next is both the place to start from and the place to go on from afterwards. The copied mark
    // lands at the front of the arrays, not at its overall index.
    EXPECT_EQ (p.recorder.copyHostMarksFrom (next, samples.data(), beats.data(), 64, next), 1);
    // Fourteen blocks came before, so the fifteenth ends at sample 7680.
    EXPECT_EQ (samples[0], 512 * 15);
    EXPECT_EQ (beats[0], 2.0);
}

TEST (InputRecorder, LevelWindowFollowsTheRate)
{
    InputRecorder recorder;
    recorder.setAnalysisWindowMs (10.0f);
    // Even before the first start the window is worked out at 48000 Hz: 10 ms are 480 samples.
    EXPECT_EQ (recorder.getPitchTracker().levelWindow.load(), 480);
    recorder.startCapture (44100.0, false);
    recorder.setAnalysisWindowMs (21.0f);
    // 21 ms at 44100 Hz are 926.1 samples, cut to 926. The 100 ms below would be 4410 and stop at
    // the 1024 limit.
    EXPECT_EQ (recorder.getPitchTracker().levelWindow.load(), 926);
    recorder.setAnalysisWindowMs (100.0f);
    EXPECT_EQ (recorder.getPitchTracker().levelWindow.load(), 1024);
}

//==============================================================================
TEST (InputRecorderAnalysis, FedToneReachesTheCallbackAsItsNote)
{
    InputRecorder recorder;
    // Stored before the start, because the tracker takes up its hop when capture starts or
    // restarts.
    recorder.hopSize.store (128);
    ASSERT_TRUE (recorder.startCapture (48000.0, true));
    ASSERT_TRUE (recorder.isAnalysisRunning());

    // Written on the analysis thread and read here, hence atomic.
    std::atomic<int> calls { 0 };
    std::atomic<float> lastNote { 0.0f };
    recorder.setAnalysisCallback (
        [&] (const PitchTracker::Frame& f)
        {
            lastNote.store (f.pitchNote);
            calls.fetch_add (1);
        });

    const auto tone = voicesignals::sine (440.0, 48000.0, 48000);
    feedUntilFrames (recorder, tone, 40);
    // The callback refers to locals declared after the recorder, which are destroyed before it. It
    // has to be gone before the test returns, or the analysis could still write to them.
    recorder.setAnalysisCallback ({});

    EXPECT_GE (calls.load(), 30);
    EXPECT_NEAR (lastNote.load(), 69.0f, 0.02f);
    EXPECT_NEAR (recorder.getReadouts().getLastPitchNote(), 69.0f, 0.02f);
    EXPECT_GT (recorder.getReadouts().getLastPitchConfidence(), 0.99f);
    EXPECT_EQ (recorder.getReadouts().getDroppedSinceStart(), 0);
    // Feeding has ended, so the right side stands still; no frame may claim a place beyond what
    // the analysis was given.
    EXPECT_LE (recorder.getReadouts().getLastFrameDevicePos(), recorder.getReadouts().getSamplesToAnalysis());

    recorder.stopCapture();
    EXPECT_FALSE (recorder.isAnalysisRunning());
    // Stopping ends the analysis only; the recorder still accepts input.
    EXPECT_TRUE (recorder.isArmed());
}

TEST (InputRecorderAnalysis, ReplacedCallbackIsNeverDestroyedWhileItRuns)
{
    // Reports its own destruction during a callback: the callback raises inside while it runs, and
    // the destructor counts each time it finds the flag up.
    struct Probe
    {
        Probe (std::atomic<bool>& i, std::atomic<int>& d)
            : inside (i)
            , destroyedInside (d)
        {
        }

        std::atomic<bool>& inside;
        std::atomic<int>& destroyedInside;
        ~Probe()
        {
            if (inside.load())
                destroyedInside.fetch_add (1);
        }
    };

    InputRecorder recorder;
    recorder.hopSize.store (64);
    ASSERT_TRUE (recorder.startCapture (48000.0, true));

    std::atomic<bool> inside { false };
    std::atomic<int> destroyedInside { 0 }, entered { 0 };
    std::atomic<bool> feeding { true };
    const auto tone = voicesignals::sine (220.0, 48000.0, 48000);

    std::thread audio (
        [&]
        {
            size_t pos = 0;

            while (feeding.load())
            {
                const float* channel[] = { tone.data() + pos };
                recorder.feedBlock (channel, 1, 128);
                pos = (pos + 128) % (tone.size() - 128);
                std::this_thread::sleep_for (std::chrono::microseconds (200));
            }
        });

    for (int swap = 0; swap < 200; ++swap)
    {
        auto probe = std::make_shared<Probe> (inside, destroyedInside);
        recorder.setAnalysisCallback (
            [probe, &inside, &entered] (const PitchTracker::Frame&)
            {
                inside.store (true);
                entered.fetch_add (1);
                // Gives the swapping thread a chance to run while the flag is up, which is the
                // moment under test.
                std::this_thread::yield();
                inside.store (false);
            });
        // From here on only the installed callback keeps the probe alive, so the probe dies when
        // the recorder lets that callback go.
        probe.reset();
        std::this_thread::sleep_for (std::chrono::microseconds (300));
    }

    recorder.setAnalysisCallback ({});
    feeding.store (false);
    // The thread reads tone and the recorder, and a std::thread destroyed while still joinable
    // ends the program, so it is joined before any of them leaves scope.
    audio.join();

    // Without a single callback run, the zero below would prove nothing.
    EXPECT_GT (entered.load(), 0);
    EXPECT_EQ (destroyedInside.load(), 0);
}

TEST (InputRecorderAnalysis, RestartKeepsARunningAnalysisAndRevivesAStoppedOne)
{
    InputRecorder recorder;
    ASSERT_TRUE (recorder.startCapture (48000.0, true));
    EXPECT_TRUE (recorder.restartCapture (44100.0));
    // The request succeeds, but with an unchanged hop the running analysis keeps its old rate.
    // Callers must read the rate back and not assume the one they asked for.
    EXPECT_EQ (recorder.getSampleRate(), 48000.0);

    recorder.stopCapture();
    EXPECT_FALSE (recorder.isAnalysisRunning());
    EXPECT_TRUE (recorder.restartCapture (44100.0));
    EXPECT_TRUE (recorder.isAnalysisRunning());
    EXPECT_EQ (recorder.getSampleRate(), 44100.0);
    EXPECT_EQ (recorder.getPitchTracker().getSampleRate(), 44100.0);
}

TEST (InputRecorderAnalysis, RestartForLiveTrackingTakesUpTheNewHop)
{
    // The host's prepare starts the analysis at the default hop; switching voice input on asks for 128
    InputRecorder recorder;
    ASSERT_TRUE (recorder.startCapture (48000.0, true));
    EXPECT_EQ (recorder.getPitchTracker().getHop(), 256);

    recorder.hopSize.store (128);
    // The rate is the same and the analysis is running, so the changed hop alone must make the
    // restart take effect.
    EXPECT_TRUE (recorder.restartCapture (48000.0));
    EXPECT_TRUE (recorder.isAnalysisRunning());
    EXPECT_EQ (recorder.getPitchTracker().getHop(), 128);
}

TEST (InputRecorderAnalysis, PitchMedianOfThreeConfidentFrames)
{
    struct Step
    {
        float note, confidence, published;
    };

    // 60, 72, 61 publish 61 on the third frame; an unvoiced or unsure frame restarts the median
    const Step steps[] = { { 60.0f, 0.9f, 60.0f }, { 72.0f, 0.9f, 72.0f }, { 61.0f, 0.9f, 61.0f },
                           { 80.0f, 0.9f, 72.0f }, { 0.0f, 0.0f, 0.0f },   { 50.0f, 0.9f, 50.0f },
                           { 51.0f, 0.9f, 51.0f }, { 55.0f, 0.1f, 55.0f }, { 40.0f, 0.9f, 40.0f },
                           { 41.0f, 0.9f, 41.0f }, { 45.0f, 0.9f, 41.0f } };
    // One object takes all steps in order, since each result depends on those before. 80 after 72
    // and 61 gives 72; 55 at confidence 0.1 passes through and empties the history, so 40 and 41
    // pass as they are and 45 gives 41 again.
    PitchMedianOfThree median;

    for (const auto& s : steps)
        EXPECT_EQ (median.apply (s.note, s.confidence), s.published) << s.note;
}

TEST (InputRecorderAnalysis, TakeFramesKeepTheirPlaceOnTheInputWhereverTheLaggingAnalysisDroppedAudio)
{
    InputRecorder recorder;
    recorder.hopSize.store (256);
    ASSERT_TRUE (recorder.startCapture (48000.0, true));
    recorder.beginTakeCapture (0.0);

    // The analysis stops in its first frame's callback, until the FIFO has run over and more has been dropped
    std::atomic<bool> held { false }, release { false };
    recorder.setAnalysisCallback (
        [&] (const PitchTracker::Frame&)
        {
            // Only the first call gets past this line; later frames return at once, so the backlog
            // can drain after the release.
            if (held.exchange (true))
                return;

            while (! release.load())
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
        });

    const auto feed = [&recorder] (int blocks)
    {
        const std::vector<float> block (512, 0.1f);

        for (int i = 0; i < blocks; ++i)
        {
            const float* channel[] = { block.data() };
            recorder.feedBlock (channel, 1, 512);
        }
    };

    // Four blocks hold a few frames: the analysis stops in the first of them before the FIFO could run over
    feed (4);

    // Feeding on before the analysis is stuck would let it keep emptying the FIFO, and the point
    // of the first drop would be uncertain.
    while (! held.load())
        std::this_thread::sleep_for (std::chrono::milliseconds (1));

    const auto& readouts = recorder.getReadouts();

    while (readouts.getDroppedSinceStart() == 0)
        feed (1);

    // Every sample fed before the first drop went into the FIFO
    const auto keptBeforeDrop = readouts.getSamplesToAnalysis() - readouts.getDroppedSinceStart();
    // These blocks meet a full FIFO while the analysis is still held, so the gap grows beyond the
    // first dropped block.
    feed (8);
    // Taken before the release, while the total cannot change: nothing is being fed.
    const auto dropped = readouts.getDroppedSinceStart();
    release.store (true);
    // The backlog has to be worked off first, or the next sixteen blocks could be dropped too and
    // open a second gap.
    recorder.waitForAnalysis (60000);
    feed (16);
    recorder.waitForAnalysis (60000);
    ASSERT_EQ (readouts.getDroppedSinceStart(), dropped) << "the FIFO had room again";
    recorder.setAnalysisCallback ({});

    // Hop after hop, but for one step over the dropped audio, at the first frame whose window reaches past it
    const auto& take = recorder.getTakeProgress();
    const int count = take.getTakeFrameCount();
    ASSERT_GT (count, 280);
    const auto* frames = take.getTakeFrames();
    int steps = 0;

    for (int i = 1; i < count; ++i)
    {
        const auto step = frames[i].samplePos - frames[i - 1].samplePos;

        if (step == 256)
            continue;

        ++steps;
        // Dropped samples still count as time on the input, so the step is one hop plus the whole
        // gap.
        EXPECT_EQ (step, 256 + dropped) << "frame " << i;
        // The last input sample in the earlier frame's window. If 2048 samples were kept, a window
        // from 1024 ends at 2047, just before the gap; the next would end at 2303 and so carries
        // the step.
        const auto newestBefore = frames[i - 1].samplePos + PitchTracker::windowSize - 1;
        EXPECT_LT (newestBefore, keptBeforeDrop) << "frame " << i - 1 << " was analysed before the drop";
        EXPECT_GE (newestBefore + 256, keptBeforeDrop) << "frame " << i << " reaches past the drop";
    }

    EXPECT_EQ (steps, 1);
    recorder.stopCapture();
}
