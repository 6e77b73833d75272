/*
 * Checks that the render worker drops outdated requests and that the last picture it publishes
 * belongs to the newest one. A request pairs a snapshot's generation with the settings' sequence,
 * and the worker remembers the newest pair until it is stopped. The tests therefore send requests
 * in a fixed order and wait for idle before they read the published result.
 */
#include "engine/analysis/spectral/SpectralRenderWorker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace velmora::engine;

using namespace velmora::engine::spectral;

namespace
{
std::shared_ptr<const SpectralAnalysisSnapshot> snapshotOf (int generation, int frames = 200)
{
    auto s = std::make_shared<SpectralAnalysisSnapshot>();
    s->frameCount = frames;
    s->generation = generation;
    s->magnitudes.assign ((size_t) frames * 348, 0.0f);

    for (int f = 0; f < frames; ++f)
        s->magnitudes[(size_t) f * 348 + 100] = 1.0f;

    return s;
}

SpectralRenderSettings settingsOf (int sequence)
{
    SpectralRenderSettings settings;
    settings.sequence = sequence;
    return settings;
}

bool waitUntilIdle (SpectralRenderWorker& worker)
{
    // Polls for at least 2.5 seconds before giving up; the final check below still counts work
    // that ended during the last sleep.
    for (int i = 0; i < 500 && worker.isBusy(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (5));

    return ! worker.isBusy();
}
} // namespace

TEST (SpectralRenderWorker, OnlyTheNewestRequestIsTakenAndPublished)
{
    SpectralRenderWorker worker;
    // Atomic because the callback may run on a thread other than the test's.
    std::atomic<int> published { 0 };
    worker.onImagePublished = [&] { ++published; };
    EXPECT_EQ (worker.getColourSnapshot(), nullptr);

    EXPECT_TRUE (worker.requestSpectrum (snapshotOf (2), settingsOf (5)));
    // A higher sequence does not make up for an older generation.
    EXPECT_FALSE (worker.requestSpectrum (snapshotOf (1), settingsOf (9))); // an older snapshot
    EXPECT_FALSE (worker.requestSpectrum (snapshotOf (2), settingsOf (4))); // older settings
    EXPECT_TRUE (worker.requestSpectrum (snapshotOf (2), settingsOf (5))); // the same pair renders again
    EXPECT_FALSE (
        worker.requestSpectrum (std::make_shared<SpectralAnalysisSnapshot>(), settingsOf (6))); // nothing to draw

    ASSERT_TRUE (waitUntilIdle (worker));
    const auto colour = worker.getColourSnapshot();
    ASSERT_NE (colour, nullptr);
    EXPECT_EQ (colour->generation, 2);
    EXPECT_EQ (colour->sequence, 5);
    EXPECT_EQ (colour->image->width, 200);
    // Two requests were accepted, but the first may be replaced before it is drawn, so the exact
    // count depends on timing.
    EXPECT_GE (published.load(), 1);

    // Two looks in quick succession: what is published last is the second.
    worker.requestSpectrum (snapshotOf (3, 4000), settingsOf (6));
    worker.requestSpectrum (snapshotOf (3, 4000), settingsOf (7));
    ASSERT_TRUE (waitUntilIdle (worker));
    EXPECT_EQ (worker.getColourSnapshot()->sequence, 7);

    worker.stop();
    // Generation 1 with sequence 1 is older than the last pair, 3 and 7, so acceptance shows that
    // stop clears the remembered pair.
    EXPECT_TRUE (worker.requestSpectrum (snapshotOf (1), settingsOf (1))); // a stopped worker starts afresh
    ASSERT_TRUE (waitUntilIdle (worker));
}
