// The GStreamer engine, the audio decode and the frame-rate probe on clips made by ffmpeg in the test's folder.

#include "engine/media/VideoPlayerWin.h"
#include "engine/media/VideoSync.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

using namespace velmora::engine;

namespace
{
juce::StringArray gstTestPicture (double seconds, const juce::String& rate = "25")
{
    return { "-f", "lavfi", "-i", "testsrc=size=160x90:rate=" + rate + ":duration=" + juce::String (seconds) };
}

juce::StringArray gstTestTone (double seconds, double volume)
{
    return { "-f", "lavfi", "-i",
             "sine=frequency=440:sample_rate=8000:duration=" + juce::String (seconds)
                 + ",volume=" + juce::String (volume) };
}

juce::File gstTestVideo (const juce::File& folder, const juce::String& name, double seconds, bool withAudio,
                         double volume = 1.0)
{
    auto options = gstTestPicture (seconds);

    if (withAudio)
        options.addArray (gstTestTone (seconds, volume));

    options.addArray ({ "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p" });

    if (withAudio)
        options.addArray ({ "-c:a", "aac", "-shortest" });

    return testsupport::makeFfmpegClip (folder, name, options);
}

bool gstTestWaitReady (VideoPlayerWin& player, int limitMs = 10000)
{
    return testsupport::waitUntil ([&] { return player.ready.load() || player.failed.load(); }, limitMs)
           && player.ready.load();
}
} // namespace

class VideoGstEngine : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (isMediaBackendAvailable()) << mediaBackendMissingText(); }
    testsupport::TemporaryFolder temp;
};

TEST_F (VideoGstEngine, DecodesPeaksOfTheTone)
{
    const auto clip = gstTestVideo (temp.folder, "tone.mp4", 4.0, true);
    double duration = 0.0;
    juce::String message;
    std::atomic<bool> cancel { false };
    const auto peaks = decodeAudioPeaks (clip.getFullPathName(), 1200, duration, message, &cancel);

    ASSERT_EQ (peaks.size(), 1200u) << message;
    EXPECT_TRUE (message.isEmpty()) << message;
    EXPECT_NEAR (duration, 4.0, 0.1);
    EXPECT_GT (*std::max_element (peaks.begin(), peaks.end()), 0.1f); // the tone peaks at 1/8
    EXPECT_LE (*std::max_element (peaks.begin(), peaks.end()), 1.0f);
    // the middle of the clip is covered
    EXPECT_GT (peaks[600], 0.1f);
}

TEST_F (VideoGstEngine, NoAudioAndSilentAudioGiveTheirMessages)
{
    struct Case
    {
        juce::String name;
        bool audio;
        double volume;
        juce::String prefix;
    };

    const Case cases[] = { { "mute.mp4", false, 1.0, "audio output type refused (0x" },
                           { "silent.mp4", true, 0.0, "audio decoded but silent" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name.toStdString());
        const auto clip = gstTestVideo (temp.folder, c.name, 2.0, c.audio, c.volume);
        double duration = -1.0;
        juce::String message;
        const auto peaks = decodeAudioPeaks (clip.getFullPathName(), 1200, duration, message, nullptr);
        EXPECT_TRUE (peaks.empty());
        EXPECT_TRUE (message.startsWith (c.prefix)) << message;
    }

    double duration = -1.0;
    juce::String message;
    EXPECT_TRUE (
        decodeAudioPeaks (temp.folder.getChildFile ("none.mp4").getFullPathName(), 1200, duration, message, nullptr)
            .empty());
    EXPECT_EQ (message, "source reader failed (0x80070002)");
    EXPECT_EQ (duration, 0.0);
}

TEST_F (VideoGstEngine, LongClipsSeekPerBinAndCancelStopsTheDecode)
{
    // past 180 s the decode seeks once per bin rather than reading the whole track
    const auto tone = testsupport::makeFfmpegClip (
        temp.folder, "long.m4a",
        { "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=8000:duration=190", "-c:a", "aac", "-b:a", "24k" });
    double duration = 0.0;
    juce::String message;
    const auto started = juce::Time::getMillisecondCounterHiRes();
    const auto peaks = decodeAudioPeaks (tone.getFullPathName(), 1200, duration, message, nullptr);
    ASSERT_EQ (peaks.size(), 1200u) << message;
    EXPECT_NEAR (duration, 190.0, 0.5);
    EXPECT_GT (std::count_if (peaks.begin(), peaks.end(), [] (float v) { return v > 0.1f; }), 1100);
    RecordProperty ("long_decode_ms", juce::String (juce::Time::getMillisecondCounterHiRes() - started).toStdString());

    std::atomic<bool> cancel { false };
    std::thread stopper (
        [&]
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (100));
            cancel = true;
        });
    message.clear();
    const auto stoppedAt = juce::Time::getMillisecondCounterHiRes();
    const auto cancelled = decodeAudioPeaks (tone.getFullPathName(), 1200, duration, message, &cancel);
    stopper.join();
    EXPECT_TRUE (cancelled.empty());
    EXPECT_EQ (message, "cancelled");
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - stoppedAt, 5000.0);
}

TEST_F (VideoGstEngine, FrameRateProbeReadsFilesTheBoxWalkCannot)
{
    auto options = gstTestPicture (1.0, "24");
    options.addArray ({ "-c:v", "libvpx", "-b:v", "200k" });
    const auto webm = testsupport::makeFfmpegClip (temp.folder, "clip.webm", options);
    EXPECT_NEAR (probeVideoFrameRate (webm.getFullPathName()), 24.0, 1e-9);
    EXPECT_EQ (probeVideoFrameRate (temp.folder.getChildFile ("none.webm").getFullPathName()), 0.0);
}

TEST_F (VideoGstEngine, FrameRateProbeReadsTheNtscFilmRateOfAnMp4)
{
    auto options = gstTestPicture (1.0, "24000/1001");
    options.addArray ({ "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p" });
    const auto mp4 = testsupport::makeFfmpegClip (temp.folder, "film.mp4", options);
    const auto rate = probeVideoFrameRate (mp4.getFullPathName());
    EXPECT_NEAR (rate, 24000.0 / 1001.0, 1e-9);
    EXPECT_EQ (juce::String (rate, 3), "23.976");
}

TEST_F (VideoGstEngine, PlaysFollowsAScriptedClockAndJumpsAtOnce)
{
    const auto clip = gstTestVideo (temp.folder, "clip.mp4", 10.0, true);
    VideoPlayerWin player;
    player.surfaceAttached = true;
    ASSERT_TRUE (player.openEngine (clip.getFullPathName()).wasOk());
    ASSERT_TRUE (gstTestWaitReady (player)) << player.errorCode.load();

    EXPECT_NEAR (player.getDuration(), 10.0, 0.1);
    int width = 0, height = 0;
    EXPECT_TRUE (player.getNativeVideoSize (width, height));
    EXPECT_EQ (width, 160);
    EXPECT_EQ (height, 90);

    // The clock starts where the player's position first moves on from 1 s, and runs with the wall clock; the player
    // is started once and left alone. How long a loaded machine takes to bring the pipeline to playing is not drift.
    const double frame = 1.0 / 25.0;
    player.seek (1.0);
    player.play();
    EXPECT_GE (player.hrPlay, 0);
    const auto wallNow = [] { return juce::Time::getMillisecondCounterHiRes() * 0.001; };
    const auto playedAt = wallNow();
    double clockStart = 1.0, wallStart = 0.0;

    while (wallStart == 0.0 && wallNow() - playedAt < 5.0)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (5));

        if (const double position = player.getCurrentTime(); position > 1.0 + 0.25 * frame)
        {
            clockStart = position;
            wallStart = wallNow();
        }
    }

    ASSERT_GT (wallStart, 0.0) << "the position did not move within 5 s of play";
    std::vector<double> offsets; // how far the position was outside the clock's span, each read
    int frames = 0;
    VideoFrame picture;

    while (juce::Time::getMillisecondCounterHiRes() * 0.001 - wallStart < 5.0)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (33));

        if (player.takeFrame (picture))
            ++frames;

        // The position is compared with the clock's span around its own read, so a pause of this thread between
        // the two reads is not counted as the player's; the first half second lets the pipeline start
        const double before = clockStart + juce::Time::getMillisecondCounterHiRes() * 0.001 - wallStart;
        const double position = player.getCurrentTime();
        const double after = clockStart + juce::Time::getMillisecondCounterHiRes() * 0.001 - wallStart;

        if (before - clockStart > 0.5)
            offsets.push_back (juce::jmax (before - position, position - after, 0.0));
    }

    // A player that follows the clock is within a frame and a half at nearly every read; one read a little late
    // on a loaded machine (the pipeline's thread waits for a processor like this one) is not a player that drifts
    ASSERT_GT (offsets.size(), 50u);
    std::sort (offsets.begin(), offsets.end());
    EXPECT_LE (offsets[offsets.size() * 95 / 100], 1.5 * frame);
    EXPECT_LE (offsets.back(), 3.0 * frame);
    EXPECT_GT (frames, 50);
    EXPECT_EQ (picture.width, 160);
    EXPECT_EQ (picture.height, 90);
    EXPECT_EQ (picture.pixels.size(), 160u * 90u * 4u);
    EXPECT_GE (player.eventCounts[2].load(), 1); // playing

    // a jump: the position is there at once, and the picture follows within a few frames
    player.pause();
    player.seek (8.0);
    EXPECT_NEAR (player.getCurrentTime(), 8.0, 1e-9);
    ASSERT_TRUE (testsupport::waitUntil ([&] { return player.getEngine()->isSeeking() == false; }, 5000));
    EXPECT_NEAR (player.getCurrentTime(), 8.0, 1.5 * frame);
    EXPECT_GE (player.eventCounts[5].load(), 1); // seeked
    EXPECT_TRUE (testsupport::waitUntil ([&] { return player.takeFrame (picture) && picture.time >= 7.9; }, 5000));

    player.release();
    EXPECT_FALSE (player.hasEngine());
}

TEST_F (VideoGstEngine, AFileThatIsNoVideoFailsAtOpen)
{
    const auto text = temp.folder.getChildFile ("notes.mp4");
    ASSERT_TRUE (text.replaceWithText ("These are not the frames you are looking for.\n"));
    VideoPlayerWin player;
    player.surfaceAttached = true;
    const auto result = player.openEngine (text.getFullPathName());
    EXPECT_TRUE (result.failed());
    EXPECT_EQ (result.getErrorMessage(), VideoSync::errorTextForCode (mediaErrorFormat));
    EXPECT_EQ (player.openEngine (temp.folder.getChildFile ("gone.mp4").getFullPathName()).getErrorMessage(),
               VideoSync::errorTextForCode (mediaErrorRead));
    EXPECT_FALSE (player.ready.load());
}
