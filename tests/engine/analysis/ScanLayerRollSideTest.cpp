/*
 * Runs real scans of a short tone and checks what is built on top of them: pitch-line images,
 * detail snapshots, tempo restarts and playback, as well as the retiring of analysers in the layer
 * list. Much of the work finishes in the background, so a case starts something, polls until the
 * result appears and then compares it. Scans have to be finished before their snapshot, samples or
 * lines are asked for. Positions are in beats, and at 120 BPM the 1.5 s tone is 3 beats long.
 */
#include "engine/analysis/spectral/ScanLayerList.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <chrono>
#include <cmath>
#include <thread>

using namespace velmora::engine;

// What the roll and the audio side ask of the scan layers beyond the analysis: retiring analysers and playback
// buffers the audio thread may still read, the pitch lines of the visible window and the finer analysis of a
// zoomed-in window.

using namespace velmora::engine::spectral;

namespace
{
juce::File writeTone (const juce::File& folder)
{
    const auto file = folder.getChildFile ("tone.wav");
    juce::WavAudioFormat wav;
    // The writer takes over the stream and completes the WAV file when it is destroyed on return,
    // before the caller hands the path to an analyser.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), 44100.0, 1, 16, {}, 0));
    // 66150 samples at 44.1 kHz are 1.5 s.
    juce::AudioBuffer<float> buffer (1, 66150);

    for (int k = 0; k < buffer.getNumSamples(); ++k)
        buffer.setSample (0, k, (float) (0.5 * std::sin (2.0 * M_PI * 440.0 * k / 44100.0)));

    writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    return file;
}

// Polls every 5 ms for up to about 20 s. The condition is evaluated once more for the result, so
// it must be repeatable and free of side effects.
template <typename Condition>
bool waitFor (Condition&& condition)
{
    for (int i = 0; i < 4000 && ! condition(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (5));

    return condition();
}

/** One beat of the scanned tone (120 BPM, from beat 0) over 1000 x 400 pixels around A4. */
SpectralView zoomedView()
{
    SpectralView view;
    view.startBeat = 1.0;
    view.endBeat = 2.0;
    view.topPitch = 80.0;
    view.bottomPitch = 60.0;
    view.width = 1000;
    view.height = 400;
    return view;
}
} // namespace

TEST (ScanLayerRollSide, AnAnalyserTheAudioSideReadsIsRetiredNotFreed)
{
    ScanLayerList list;
    auto first = std::make_shared<SpectralAnalyzer>();
    // A weak pointer shows when the analyser is freed without keeping it alive.
    std::weak_ptr<SpectralAnalyzer> watch = first;
    list.appendLayer ({ 1, first });
    list.appendLayer ({ 2, std::make_shared<SpectralAnalyzer>() });
    // Drops the test's own reference. Otherwise the analyser could not expire, and the last check
    // on it would fail.
    first.reset();

    ASSERT_TRUE (list.selectLayer (1));
    EXPECT_EQ (list.markActiveForAudio(), watch.lock().get());

    // Another layer becomes active while the audio thread still reads the first
    ASSERT_TRUE (list.selectLayer (2));
    // The switch away from a marked analyser is what retires it, before its layer is even removed.
    EXPECT_EQ (list.getRetiredCount(), 1u);
    ASSERT_TRUE (list.removeLayer (1));
    // The layer is gone from the list, yet the object must survive while the audio side holds a
    // raw pointer to it.
    EXPECT_FALSE (watch.expired()) << "still marked in use";

    // The order matters: the mark is cleared first, and the purge then frees the analyser because
    // nobody reads it any more.
    list.releaseActiveForAudio();
    list.purgeRetired();
    EXPECT_EQ (list.getRetiredCount(), 0u);
    EXPECT_TRUE (watch.expired());
    EXPECT_EQ (list.markActiveForAudio(), list.getActiveAnalyzer().get());
    // Pairs with the mark taken in the check above, so no analyser stays marked at the end.
    list.releaseActiveForAudio();
}

TEST (ScanLayerRollSide, ClearingStopsEveryLayerAndDeletesOnlyOwnedFiles)
{
    testsupport::TemporaryFolder temp;
    const auto owned = temp.folder.getChildFile ("take.wav"), kept = temp.folder.getChildFile ("song.wav");
    owned.replaceWithText ("x");
    kept.replaceWithText ("x");
    ScanLayerList list;
    list.appendLayer ({ 1, std::make_shared<SpectralAnalyzer>(), owned.getFullPathName(), true });
    list.appendLayer ({ 2, std::make_shared<SpectralAnalyzer>(), kept.getFullPathName(), false });
    list.selectLayer (2);
    // Ids given by hand do not advance the counter: it still starts at 1 although layers 1 and 2
    // exist.
    EXPECT_EQ (list.takeNextId(), 1);
    EXPECT_EQ (list.takeNextId(), 2);

    list.clear();
    EXPECT_TRUE (list.getLayers().empty());
    EXPECT_EQ (list.getActiveId(), -1);
    EXPECT_EQ (list.getActiveAnalyzer(), nullptr);
    EXPECT_FALSE (owned.existsAsFile());
    EXPECT_TRUE (kept.existsAsFile());
}

TEST (ScanLayerRollSide, PitchLinesAreAskedOncePerWindowAndReleased)
{
    testsupport::TemporaryFolder temp;
    SpectralAnalyzer analyser;
    int changes = 0;
    // The count is guarded because the callback may run on another thread than the test.
    std::mutex changesMutex;
    analyser.setChangeCallback (
        [&]
        {
            std::lock_guard<std::mutex> guard (changesMutex);
            ++changes;
        });

    SpectralView view = zoomedView();
    EXPECT_FALSE (analyser.requestPitchLines (view)) << "no scan yet";

    analyser.startAnalysis (writeTone (temp.folder).getFullPathName(), 120.0, 0.0);
    ASSERT_TRUE (waitFor ([&] { return ! analyser.isAnalysing(); }));
    ASSERT_NE (analyser.getSnapshot(), nullptr);

    // A wide view needs no finer analysis
    view.startBeat = 0.0;
    // 64 beats across 1000 pixels leave a scan frame of about 0.023 beats well under one pixel
    // wide.
    view.endBeat = 64.0;
    EXPECT_TRUE (analyser.requestPitchLines (view));
    ASSERT_TRUE (waitFor ([&] { return analyser.getPitchLineImage() != nullptr; }));
    const auto image = analyser.getPitchLineImage();
    // The request refused before the scan was not counted, so the first accepted one is number 1.
    EXPECT_EQ (image->requestCounter, 1u);
    EXPECT_EQ (image->detail, nullptr);
    // Repeating a request for an unchanged window must not start the same drawing again.
    EXPECT_FALSE (analyser.requestPitchLines (view)) << "the same window, its image arrived";

    {
        std::lock_guard<std::mutex> guard (changesMutex);
        EXPECT_GE (changes, 2) << "the publish and the image";
    }

    // Another window is asked for
    view.endBeat = 32.0;
    EXPECT_TRUE (analyser.requestPitchLines (view));
    // The condition reads the counter without a null check: the earlier image stays in place until
    // the new one replaces it.
    ASSERT_TRUE (waitFor ([&] { return analyser.getPitchLineImage()->requestCounter == 2u; }));

    // Releasing also forgets the window last asked for, so the same view is accepted again
    // afterwards.
    analyser.releasePitchLines();
    EXPECT_EQ (analyser.getPitchLineImage(), nullptr);
    EXPECT_TRUE (analyser.requestPitchLines (view)) << "forgotten: asked again";
    // The counter and its mutex are declared after the analyser and so destroyed before it.
    // Stopping here comes while the callback's captures still exist.
    analyser.stop();
}

TEST (ScanLayerRollSide, AZoomedInWindowGetsAFinerAnalysis)
{
    testsupport::TemporaryFolder temp;
    SpectralAnalyzer analyser;
    analyser.startAnalysis (writeTone (temp.folder).getFullPathName(), 120.0, 0.0);
    ASSERT_TRUE (waitFor ([&] { return ! analyser.isAnalysing(); }));
    const auto snapshot = analyser.getSnapshot();
    ASSERT_NE (snapshot, nullptr);

    // One frame of the scan is about 23 pixels wide here: the finer analysis is queued, then kept
    const auto view = zoomedView();
    // The first call returns null and queues the work. Once the counter has moved, the same call
    // returns the finished snapshot.
    EXPECT_EQ (analyser.getDetailSnapshot (view), nullptr);
    ASSERT_TRUE (waitFor ([&] { return analyser.getDetailCounter() > 0; }));
    const auto detail = analyser.getDetailSnapshot (view);
    ASSERT_NE (detail, nullptr);
    // The matching generation ties the finer analysis to the scan it was made from.
    EXPECT_EQ (detail->generation, snapshot->generation);
    EXPECT_LT (detail->frameDurationBeats, snapshot->frameDurationBeats / 2.0);
    // The finer frames must cover the whole window, since lines are drawn from them up to both
    // edges.
    EXPECT_LE (detail->firstFrameStartBeat, view.startBeat);
    EXPECT_GE (detail->lastFrameEndBeat, view.endBeat);
    EXPECT_TRUE (detail->magnitudes.empty()) << "peaks and levels only";
    EXPECT_FALSE (detail->peaks.empty());

    // A whole-file view needs none
    auto wide = view;
    wide.startBeat = 0.0;
    wide.endBeat = 64.0;
    EXPECT_EQ (analyser.getDetailSnapshot (wide), nullptr);

    // The pitch lines of the zoomed window are drawn from it
    EXPECT_TRUE (analyser.requestPitchLines (view));
    ASSERT_TRUE (waitFor ([&] { return analyser.getPitchLineImage() != nullptr; }));
    // Compares pointers: the image uses the very snapshot fetched above instead of analysing the
    // window again.
    EXPECT_EQ (analyser.getPitchLineImage()->detail, detail);
    analyser.stop();
}

TEST (ScanLayerRollSide, LabelsAndTempoRestarts)
{
    SpectralAnalyzer analyser;
    // The last row is outside the known choices and falls back to the label of choice 1.
    const struct
    {
        int choice;
        const char* label;
    } cases[] = { { 0, "1024" }, { 1, "2048" },  { 2, "4096" }, { 3, "8192" },
                  { 4, "512" },  { 5, "BLEND" }, { 9, "2048" } };

    for (const auto& c : cases)
    {
        analyser.detailChoice = c.choice;
        EXPECT_EQ (analyser.detailLabel(), c.label);
    }

    // Nothing to restart without a file
    analyser.restretchToTempo (90.0);
    EXPECT_FALSE (analyser.isAnalysing());
}

TEST (ScanLayerRollSide, ARestretchKeepsTheLayerWhereItWasPlaced)
{
    testsupport::TemporaryFolder temp;
    SpectralAnalyzer analyser;
    analyser.startAnalysis (writeTone (temp.folder).getFullPathName(), 120.0, 4.0);
    ASSERT_TRUE (waitFor ([&] { return ! analyser.isAnalysing(); }));
    // Placed at beat 4, 1.5 s at 2 beats a second end at beat 4 + 3 = 7.
    ASSERT_NEAR (analyser.getSnapshot()->sourceEndBeat, 7.0, 1.0e-6);

    analyser.restretchToTempo (60.0);
    ASSERT_TRUE (waitFor ([&] { return ! analyser.isAnalysing(); }));
    const auto snapshot = analyser.getSnapshot();
    // The restart publishes a new generation. The start beat stays, and only the length in beats
    // follows the new tempo.
    EXPECT_EQ (snapshot->generation, 2);
    EXPECT_NEAR (snapshot->sourceStartBeat, 4.0, 1.0e-9);
    EXPECT_NEAR (snapshot->sourceEndBeat, 4.0 + 1.5, 1.0e-6) << "1.5 s at 60 BPM";
    analyser.stop();
}

TEST (ScanLayerRollSide, PlaybackAddsTheAudioWhereTheLayerWasPlaced)
{
    testsupport::TemporaryFolder temp;
    SpectralAnalyzer analyser;
    analyser.startAnalysis (writeTone (temp.folder).getFullPathName(), 120.0, 4.0);
    ASSERT_TRUE (waitFor ([&] { return ! analyser.isAnalysing(); }));
    const auto source = analyser.getPlaybackSamples();
    ASSERT_NE (source, nullptr);

    constexpr int blockSize = 64;
    const double beatsPerSample = 2.0 / 44100.0; // 120 BPM at 44.1 kHz
    std::vector<float> left (blockSize), right (blockSize);
    float* channels[] = { left.data(), right.data() };
    // Both channels are refilled before every block. The left starts at 0.25 and the right at
    // zero, which tells adding to a channel apart from overwriting it.
    const auto render = [&] (double startBeat)
    {
        std::fill (left.begin(), left.end(), 0.25f);
        std::fill (right.begin(), right.end(), 0.0f);
        analyser.renderPlayback (channels, 2, blockSize, startBeat, beatsPerSample);
    };

    // Off, nothing is added
    analyser.playbackEnabled = false;
    render (5.0);
    EXPECT_EQ (left[10], 0.25f);

    analyser.playbackEnabled = true;
    analyser.playbackGain = 0.5f;

    // One beat into the layer is half a second into the audio: the samples at the sample positions, added to
    // what each channel held
    render (5.0);

    for (int i : { 0, 1, 33, 63 })
    {
        SCOPED_TRACE (i);
        // Beat 5 is one beat past the layer's start: 0.5 s, or 22050 samples. The leading 0.5 is
        // the playback gain.
        const float expected = 0.5f * (*source)[(size_t) (22050 + i)];
        EXPECT_NEAR (left[(size_t) i], 0.25f + expected, 1.0e-4f);
        EXPECT_NEAR (right[(size_t) i], expected, 1.0e-4f);
    }

    // Before the layer and past its end nothing is added; the first sample is reached
    render (3.0);
    // The block of 64 samples spans only about 0.003 beats, so one that starts at beat 3 ends long
    // before the layer begins at 4.
    EXPECT_EQ (right[10], 0.0f);
    render (7.01); // 1.5 s of audio is 3 beats
    EXPECT_EQ (right[10], 0.0f);
    render (4.0);
    // At the exact start beat, sample 0 of the audio lands in the block's first sample.
    EXPECT_NEAR (right[0], 0.5f * (*source)[0], 1.0e-6f);
    EXPECT_NEAR (right[5], 0.5f * (*source)[5], 1.0e-4f);

    analyser.renderPlayback (nullptr, 2, blockSize, 5.0, beatsPerSample); // no channels: nothing to do
    analyser.stop();
}

TEST (ScanLayerRollSide, CurvePointsAreReadClampedToTheCurve)
{
    SpectralAnalyzer analyser;
    EXPECT_EQ (analyser.curvePointAt (0), std::make_pair (0.0f, 0.0f)) << "no points";

    analyser.customCurve.points = { { 0.0f, 0.1f }, { 0.5f, 0.7f }, { 1.0f, 0.9f } };
    // Indices below the first point or beyond the last, such as -3 and 7, give the nearest end
    // point.
    const struct
    {
        int index;
        std::pair<float, float> point;
    } cases[] = { { -3, { 0.0f, 0.1f } },
                  { 0, { 0.0f, 0.1f } },
                  { 1, { 0.5f, 0.7f } },
                  { 2, { 1.0f, 0.9f } },
                  { 7, { 1.0f, 0.9f } } };

    for (const auto& c : cases)
        EXPECT_EQ (analyser.curvePointAt (c.index), c.point) << c.index;
}
