// The video window with the real GStreamer engine (clips made by ffmpeg in the test's folder), the picture's
// placement and painting, and the waveform job.

#include "ui/media/video/VideoSurface.h"
#include "engine/media/GstMediaEngineClock.h"
#include "engine/media/VideoSync.h"
#include "support/GuiTestHelpers.h"
#include "support/TestSupport.h"
#include "ui/media/video/VideoWindowContent.h"

#include <gst/check/gsttestclock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace velmora::ui;
using namespace velmora::engine;

namespace
{
/** A test pattern clip at 25 fps, with a 440 Hz tone at the given volume or without audio. */
juce::File vsurfVideo (const juce::File& folder, const juce::String& name, double seconds, bool audio,
                       double volume = 1.0)
{
    juce::StringArray options { "-f", "lavfi", "-i",
                                "testsrc=size=320x180:rate=25:duration=" + juce::String (seconds) };

    // The tone is a second ffmpeg input, so it has to come before the encoder options below, which
    // belong to the output.
    if (audio)
        options.addArray (
            { "-f", "lavfi", "-i",
              "sine=frequency=440:duration=" + juce::String (seconds) + ",volume=" + juce::String (volume) });

    // yuv420p halves the colour planes in both directions, which the even 320x180 picture allows,
    // and it is the layout that common H.264 decoders accept.
    options.addArray ({ "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p" });

    // With two inputs -shortest ends the clip at the shorter stream, so the sound cannot run on
    // past the picture.
    if (audio)
        options.addArray ({ "-c:a", "aac", "-shortest" });

    return testsupport::makeFfmpegClip (folder, name, options);
}

// Waits by running the message loop instead of sleeping, so that messages posted to this thread
// are delivered during the wait.
void vsurfPump (int ms = 10) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

/** Runs the message loop until the condition holds; false at the limit. */
bool vsurfPumpUntil (const std::function<bool()>& holds, int limitMs = 15000)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + limitMs;

    // The condition is tested before the time limit, so one that comes true during the last pump
    // still counts as met, and one that already holds returns without pumping.
    while (! holds())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;

        vsurfPump (5);
    }

    return true;
}

/** A stand-in editor: the hooks, counting what the window tells it. */
struct VsurfEditor
{
    int changes = 0;
    double bpm = 120.0;

    // The hooks capture this object, so it must outlive the window that keeps them. Both fixtures
    // declare the editor before the window and reset the window in TearDown.
    VideoWindow::Callbacks makeCallbacks()
    {
        VideoWindow::Callbacks hooks;
        hooks.getTempo = [this] { return bpm; };
        hooks.settingsChanged = [this] { ++changes; };
        return hooks;
    }
};

// Fixture for the tests that decode real clips. Each test gets a fresh window with a default
// state, and the clips lie in a temporary folder that is removed after TearDown.
struct VideoSurfaceWindow : ::testing::Test
{
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body but still run TearDown, which
        // copes with a window that was not made because resetting an empty pointer does nothing.
        ASSERT_TRUE (isMediaBackendAvailable()) << mediaBackendMissingText();
        window = std::make_unique<VideoWindow> (editor.makeCallbacks(), VideoState {});
        window->setSize (800, 560);
        vsurfPump (50);
    }

    void TearDown() override
    {
        // The window goes first, then the wait lets background jobs finish while the clips they
        // read still exist, so that no job runs on into the next test.
        window.reset();
        waitForVideoJobs();
    }

    VideoWindow::Content& content() { return window->getContent(); }

    bool waitReady()
    {
        return vsurfPumpUntil ([this] { return content().player.ready.load(); });
    }

    // Ends on peaks or on an error text, because a job may finish with either. Callers therefore
    // have to check which of the two they got.
    bool waitWaveform()
    {
        return vsurfPumpUntil (
            [this] { return ! content().wave.getPeaks().empty() || content().wave.getError().isNotEmpty(); });
    }

    testsupport::TemporaryFolder temp;
    VsurfEditor editor;
    std::unique_ptr<VideoWindow> window;
};
} // namespace

//==============================================================================
TEST (VideoSurfaceLetterbox, KeepsTheAspectCentredWithIntegerHalves)
{
    // Each half is cut to an integer before subtracting. A 1920x1080 picture in 640x300 becomes
    // 533x300, and its left edge is 640/2 - 533/2 = 320 - 266 = 54, where (640 - 533)/2 would give
    // 53.
    const juce::Rectangle<int> area (0, 0, 640, 300);
    EXPECT_EQ (letterboxVideoRect (area, 1920, 1080), juce::Rectangle<int> (54, 0, 533, 300));
    EXPECT_EQ (letterboxVideoRect (area, 1080, 1920), juce::Rectangle<int> (236, 0, 169, 300));
    // The origin of the area is added to the centring: the height is 400 * 1080 / 1920 = 225, and
    // the top is 20 + 300 - 112 = 208.
    EXPECT_EQ (letterboxVideoRect ({ 10, 20, 400, 600 }, 1920, 1080), juce::Rectangle<int> (10, 208, 400, 225));
    // Without a picture size there is no aspect to keep, so the whole area comes back.
    EXPECT_EQ (letterboxVideoRect (area, 0, 0), area);
    // The height would round to 0 here and is held at 1 pixel, so the rectangle does not become
    // empty.
    EXPECT_EQ (letterboxVideoRect (area, 100000, 1), juce::Rectangle<int> (0, 150, 640, 1));
}

TEST_F (VideoSurfaceWindow, FollowsAScriptedClockForFiveSecondsAndJumpsAtOnce)
{
    // The pipeline and the sync run on a clock the test steps, so the picture is measured against the clock it
    // follows however busy the machine is: a step waits until the pipeline has caught up with it
    GstClock* clock = gst_test_clock_new();
    // The clock counts nanoseconds, while the sync and the checks below work in seconds.
    const auto clockSeconds = [clock] { return (double) gst_clock_get_time (clock) * 1.0e-9; };
    // Releases the waits the clock has reached (a test clock lets a wait go only when told); true once the
    // pipeline waits for a later time
    const auto pipelineCaughtUp = [clock]
    {
        auto* testClock = GST_TEST_CLOCK (clock);

        for (;;)
        {
            GstClockID next = nullptr;

            // No pending wait means the pipeline is still working towards its next one, so it does
            // not count as caught up and the caller goes on pumping.
            if (! gst_test_clock_peek_next_pending_id (testClock, &next))
                return false;

            const auto due = gst_clock_id_get_time (next);
            // Peeking hands out a reference of its own, which is given back as soon as the due
            // time has been read.
            gst_clock_id_unref (next);

            // A wait due exactly now is released as well. If it were taken for a later one, the
            // pipeline would stay blocked on a time the clock has already reached.
            if (due > gst_clock_get_time (clock))
                return true;

            if (auto* released = gst_test_clock_process_next_clock_id (testClock))
                gst_clock_id_unref (released);
        }
    };
    // One step of the clock: the pipeline catches up with it, and where that brought a frame of its own the window
    // paints it
    const auto stepClock = [&] (double seconds)
    {
        // Both values are taken before the clock moves, as they are what the step is compared with
        // afterwards.
        const auto framesBefore = content().surface.getFrameCount();
        const auto frameBefore = std::floor (window->currentVideoTime() * 25.0);
        gst_test_clock_advance_time (GST_TEST_CLOCK (clock), (GstClockTimeDiff) (seconds * GST_SECOND));

        // A player that is not playing ends the wait too, since a pipeline that is not running
        // need not have any wait pending on the clock.
        if (! vsurfPumpUntil ([&] { return ! content().player.isPlaying() || pipelineCaughtUp(); }))
            return false;

        // A step of 33 ms is shorter than the 40 ms of a frame, so some steps bring no new
        // picture. From 1.000 s to 1.033 s the frame number stays 25 and nothing is awaited; at
        // 1.066 s it is 26. A paint that misses the 1 s limit does not fail the step.
        if (std::floor (window->currentVideoTime() * 25.0) != frameBefore)
            vsurfPumpUntil ([&] { return content().surface.getFrameCount() > framesBefore; }, 1000);

        return true;
    };
    // Set before open so that the clip's engine is built on the test clock. The sync below gets
    // the same clock, otherwise the offsets would compare two unrelated time bases.
    content().player.setEngineFactory (
        [clock] (std::shared_ptr<VideoPlayerNotify> sink, juce::String& error, std::int32_t& code)
        { return createGstMediaEngine (std::move (sink), error, code, clock); });
    window->sync.setClock (clockSeconds);

    const auto clip = vsurfVideo (temp.folder, "ten seconds.mp4", 10.0, true);
    ASSERT_TRUE (window->open (clip.getFullPathName()).wasOk());
    EXPECT_TRUE (window->loaded);
    EXPECT_EQ (window->getName(), "ten seconds.mp4 - Velmora");
    EXPECT_DOUBLE_EQ (window->fps, 25.0); // the box walk
    ASSERT_TRUE (waitReady()) << content().player.errorCode.load();

    // 120 bpm: two beats a second; the clock starts at beat 2 (1 s into the clip) and runs on in 33 ms steps
    const double frame = 1.0 / 25.0;
    const auto clockStart = clockSeconds();
    std::vector<double> offsets; // how far the video was from the clock, each tick
    double elapsed = 0.0;
    int ticks = 0;

    // Steps of 0.033 s up to 5 s make 152 ticks, the last at 4.983 s. Those past the first second,
    // from 1.023 s on, give 121 offsets, well above the lower limits checked after the loop.
    while ((elapsed = clockSeconds() - clockStart) < 5.0)
    {
        const double videoTarget = 1.0 + elapsed;
        // The position is passed in beats: 0.5 s into the run the target is 1.5 s of video, which
        // is beat 3.
        window->syncTick (videoTarget * 2.0, true);
        ++ticks;

        // the first second starts the pipeline and lets the policy settle
        if (elapsed > 1.0)
            offsets.push_back (std::abs (window->currentVideoTime() - videoTarget));

        // The clock moves only after the offset was measured, so the target and the video time
        // belong to the same instant. Stepping first would add up to 33 ms to each offset.
        ASSERT_TRUE (stepClock (0.033)) << "the pipeline did not catch up with the clock at " << elapsed << " s";
    }

    // Within the drift policy's tolerance at every tick once started (the window seeks only once the picture is
    // further off than that)
    EXPECT_GT (ticks, 100);
    // An assertion, not an expectation, because back() below must not be called on an empty
    // vector.
    ASSERT_GT (offsets.size(), 50u);
    std::sort (offsets.begin(), offsets.end());
    // After sorting, the last entry is the largest offset, so this one comparison covers all the
    // ticks that were measured.
    EXPECT_LE (offsets.back(), SyncPolicy {}.driftTolFrames * frame);
    EXPECT_TRUE (content().player.isPlaying());
    EXPECT_GT (content().surface.getFrameCount(), 50);

    // the clock jumps 3 s ahead: the next tick seeks there
    const auto seeksBefore = content().player.eventCounts[4].load();
    // The loop leaves the clock at about 5.016 s, so the jump goes to about 9.016 s, still inside
    // the ten second clip.
    const double jumped = 1.0 + (clockSeconds() - clockStart) + 3.0;
    window->syncTick (jumped * 2.0, true);
    // Nothing pumps the message loop or moves the clock between the tick and these checks, so the
    // seek has to be counted, and the new time reported, by the time syncTick returns.
    EXPECT_EQ (content().player.eventCounts[4].load(), seeksBefore + 1);
    EXPECT_GE (content().player.hrSeek, 0);
    EXPECT_NEAR (content().player.getCurrentTime(), jumped, 0.02);

    // the picture of the clip is painted letterboxed into the video area
    content().placeSurface();
    const auto picture = content().surface.getPictureBounds();
    EXPECT_EQ (picture, letterboxVideoRect (content().videoArea, 320, 180));
    EXPECT_TRUE (content().surface.isShown());

    // The sync and the engine factory hold the bare clock pointer, so the window has to be gone
    // before the test gives up its own reference.
    window.reset();
    gst_object_unref (clock);
}

TEST_F (VideoSurfaceWindow, AFileThatIsNoVideoFailsWithTheErrorText)
{
    // The name ends like a QuickTime file but the content is plain text, so the refusal has to
    // come from the content and not from the extension.
    const auto text = temp.folder.getChildFile ("readme.mov");
    ASSERT_TRUE (text.replaceWithText ("plain words, no frames\n"));
    const auto result = window->open (text.getFullPathName());
    EXPECT_TRUE (result.failed());
    EXPECT_FALSE (window->loaded);
    EXPECT_EQ (content().errorText, VideoSync::errorTextForCode (4));
    EXPECT_EQ (result.getErrorMessage(), content().errorText);
    EXPECT_EQ (window->getName(), "Video - Velmora");

    // the waveform job still runs and reports
    ASSERT_TRUE (waitWaveform());
    EXPECT_TRUE (content().wave.getPeaks().empty());
    EXPECT_TRUE (content().wave.getError().startsWith ("source reader failed (0x")) << content().wave.getError();
}

TEST_F (VideoSurfaceWindow, AClipWhoseDecoderIsMissingShowsTheDecoderTextInTheErrorColour)
{
    // An H.264 clip whose sample entries are renamed to a codec tag that no GStreamer decoder takes: the file opens
    // as a QuickTime file, and the pipeline reports the missing decoder once it looks at the stream
    const auto h264 = vsurfVideo (temp.folder, "h264.mov", 1.0, false);
    juce::MemoryBlock bytes;
    ASSERT_TRUE (h264.loadFileAsData (bytes));
    auto* data = static_cast<char*> (bytes.getData());
    int renamed = 0;

    // Adding 4 on the left keeps the test right for data shorter than four bytes, where an
    // unsigned size minus 4 would wrap round to a huge number.
    for (size_t i = 0; i + 4 <= bytes.getSize(); ++i)
        if (std::memcmp (data + i, "avc1", 4) == 0)
        {
            // The new tag has the same length as the old one, so the sizes and offsets stored in
            // the file stay valid and the tag is the one thing that changes.
            std::memcpy (data + i, "zzzz", 4);
            ++renamed;
        }

    // Without a renamed tag the clip would simply play, and the checks below would fail for a
    // reason that is hard to see.
    ASSERT_GT (renamed, 0);
    const auto clip = temp.folder.getChildFile ("unknown codec.mov");
    ASSERT_TRUE (clip.replaceWithData (bytes.getData(), bytes.getSize()));
    const auto opened = window->open (clip.getFullPathName());

    // The failure may come from open itself or later from the running pipeline. In the later case
    // the window gets a tick before its texts are read, and both ways must end in the same code,
    // text and state.
    if (opened.wasOk())
    {
        ASSERT_TRUE (vsurfPumpUntil ([this] { return content().player.failed.load(); }));
        window->syncTick (0.0, false);
    }

    EXPECT_EQ (content().player.errorCode.load(), 3);
    EXPECT_EQ (content().errorText, VideoSync::errorTextForCode (3));
    EXPECT_TRUE (content().errorText.contains ("gstreamer1.0-libav")) << content().errorText;
    EXPECT_FALSE (content().errorText.containsIgnoreCase ("windows")) << content().errorText;
    EXPECT_EQ (content().stateText, "FAILED");

    // painted in the error colour over the video area
    const auto image = testsupport::paintComponent (content());
    const juce::Colour error (VideoWindow::Palette {}.error);
    int errorPixels = 0;
    // The margin keeps the border of the video area out of the count, so the pixels found come
    // from what is drawn well inside it.
    const auto area = content().videoArea.reduced (20);

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);

            // The tolerance of 12 per channel also accepts text pixels that smoothing has shifted
            // slightly away from the pure colour.
            if (std::abs (c.getRed() - error.getRed()) < 12 && std::abs (c.getGreen() - error.getGreen()) < 12
                && std::abs (c.getBlue() - error.getBlue()) < 12)
                ++errorPixels;
        }

    EXPECT_GT (errorPixels, 20);
}

TEST_F (VideoSurfaceWindow, WaveformMessagesForNoAudioAndSilentAudio)
{
    struct Case
    {
        juce::String name;
        bool audio;
        double volume;
        juce::String prefix;
    };

    // Volume 0 still writes an audio track, so the second clip decodes to silence, while the first
    // has no track to decode. The two must give different messages.
    const Case cases[] = { { "no audio.mp4", false, 1.0, "audio output type refused (0x" },
                           { "silent.mp4", true, 0.0, "audio decoded but silent" },
                           { "tone.mp4", true, 1.0, "" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name.toStdString());
        const auto clip = vsurfVideo (temp.folder, c.name, 2.0, c.audio, c.volume);
        // One window opens all three clips, so each open has to discard the previous result: a
        // leftover message would end the wait at once and fail the prefix check.
        ASSERT_TRUE (window->open (clip.getFullPathName()).wasOk());
        ASSERT_TRUE (waitWaveform());
        EXPECT_EQ (content().wave.getPeaks().size(), c.prefix.isEmpty() ? 1200u : 0u);
        EXPECT_TRUE (content().wave.getError().startsWith (c.prefix)) << content().wave.getError();

        // Any text starts with the empty prefix, so the tone clip needs this separate check that
        // no error was set.
        if (c.prefix.isEmpty())
            EXPECT_TRUE (content().wave.getError().isEmpty());
    }
}

TEST_F (VideoSurfaceWindow, TheJobProbesTheRateOfFilesTheBoxWalkCannotRead)
{
    const auto webm = testsupport::makeFfmpegClip (
        temp.folder, "clip.webm",
        { "-f", "lavfi", "-i", "testsrc=size=160x90:rate=24:duration=1", "-c:v", "libvpx", "-b:v", "200k" });
    editor.changes = 0;
    ASSERT_TRUE (window->open (webm.getFullPathName()).wasOk());
    // Read straight after open, before the message loop runs again, so it shows the state before
    // the job has reported its rate.
    EXPECT_EQ (window->fps, 0.0);
    const int changesAfterOpen = editor.changes;
    ASSERT_TRUE (vsurfPumpUntil ([this] { return window->fps > 0.0; }));
    EXPECT_NEAR (window->fps, 24.0, 1e-9);
    // The late rate counts as a change of the settings, and the editor must hear of it exactly
    // once.
    EXPECT_EQ (editor.changes, changesAfterOpen + 1);

    // a result of an older job is dropped
    VideoWaveResult stale;
    // A job number one below the current one stands for a job started for an earlier clip. Its
    // message must not replace the result of the present one.
    stale.jobId = content().wave.getJobId() - 1;
    stale.message = "stale";
    content().applyWaveResult (stale);
    EXPECT_NE (content().wave.getError(), "stale");
}

TEST_F (VideoSurfaceWindow, ANewTopLevelWindowReopensTheClipWithoutTellingTheEditor)
{
    const auto clip = vsurfVideo (temp.folder, "move.mp4", 2.0, false);
    ASSERT_TRUE (window->open (clip.getFullPathName()).wasOk());
    ASSERT_TRUE (waitReady());
    // The host handle, the change count and the ready count are taken once the clip is ready, so
    // that what the first open did is not counted as part of the move.
    const auto oldHost = content().player.hostWindow;
    const int changes = editor.changes;
    const auto readies = content().player.eventCounts[0].load();

    // Leaving the desktop destroys the native window, and coming back creates another, so the
    // player cannot go on with the old handle.
    window->removeFromDesktop();
    window->addToDesktop();
    vsurfPump (50);

    EXPECT_NE (content().player.hostWindow, oldHost);
    EXPECT_TRUE (window->loaded);
    EXPECT_EQ (editor.changes, changes);
    ASSERT_TRUE (waitReady());
    // The ready flag alone could be left from before the move. The extra event shows that the clip
    // was really opened a second time.
    EXPECT_EQ (content().player.eventCounts[0].load(), readies + 1);
}

TEST_F (VideoSurfaceWindow, TeardownDuringAWaveformDecodeReturnsWithinHalfASecond)
{
    // 400 s of sound keep the decode busy long enough to be interrupted, while the low sample rate
    // and bit rate keep the clip quick to make and small.
    const auto tone = testsupport::makeFfmpegClip (
        temp.folder, "long.m4a",
        { "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=8000:duration=400", "-c:a", "aac", "-b:a", "16k" });
    window->open (tone.getFullPathName());
    vsurfPump (30);
    // The time measured below means nothing unless a job is still running when the window goes.
    ASSERT_GT (pendingVideoJobs.load(), 0);

    const auto started = juce::Time::getMillisecondCounterHiRes();
    window.reset();
    const auto took = juce::Time::getMillisecondCounterHiRes() - started;
    EXPECT_LT (took, 500.0);
    // The job may outlast the window for a moment but has to end soon after, well before it could
    // have been left to decode for long.
    EXPECT_TRUE (testsupport::waitUntil ([] { return pendingVideoJobs.load() == 0; }, 2000));
}

//==============================================================================
namespace
{
/** What the substitute engine reports; the test sets it. */
struct VsurfFakeState
{
    double time = 0.0;
    // Not a number means that the length is not known yet, which videoDuration has to turn into 0.
    double duration = std::nan ("");
    bool paused = true;
    int pauses = 0;
    std::shared_ptr<VideoPlayerNotify> sink;
};

// Engine without media: it accepts each call and reports what the shared state holds. The state is
// shared so that the test can alter it after the player has taken the engine, and still read it
// once the engine is gone.
class VsurfFakeEngine final : public MediaEngine
{
public:
    explicit VsurfFakeEngine (std::shared_ptr<VsurfFakeState> s)
        : state (std::move (s))
    {
    }

    std::int32_t setSource (const juce::String&, juce::String&) override { return mediaResultOk; }
    std::int32_t load() override { return mediaResultOk; }
    void setMuted (bool) override {}
    std::int32_t play() override
    {
        state->paused = false;
        return mediaResultOk;
    }
    std::int32_t pause() override
    {
        ++state->pauses;
        state->paused = true;
        return mediaResultOk;
    }
    // The target is ignored, so the reported time moves only when the test sets it. That lets a
    // test hold a seek unfinished for as long as it needs.
    std::int32_t setCurrentTime (double) override { return mediaResultOk; }
    std::int32_t setPlaybackRate (double) override { return mediaResultOk; }
    double getPlaybackRate() override { return 1.0; }
    double getCurrentTime() override { return state->time; }
    double getDuration() override { return state->duration; }
    bool isPaused() override { return state->paused; }
    bool isEnded() override { return false; }
    bool isSeeking() override { return false; }
    int getReadyState() override { return 4; }
    std::int32_t getNativeVideoSize (int& w, int& h) override
    {
        w = 1920;
        h = 1080;
        return mediaResultOk;
    }
    std::int32_t updateVideoStream (int, int) override { return mediaResultOk; }
    // No frame is ever delivered, so tests of the placement rest on the native size alone.
    bool takeNewestFrame (VideoFrame&) override { return false; }
    void shutdown() override {}

private:
    std::shared_ptr<VsurfFakeState> state;
};
} // namespace

// Fixture for window logic that needs exact times and states: the player is given the substitute
// engine, and events are sent by the test through the sink that the factory stored.
struct VideoSurfaceSubstitute : ::testing::Test
{
    void SetUp() override
    {
        auto hooks = editor.makeCallbacks();
        hooks.closeRequested = [this] { ++closes; };
        window = std::make_unique<VideoWindow> (hooks, VideoState {});
        window->setSize (800, 560);
        // The factory captures this copy of the pointer and not the fixture, so it keeps the state
        // alive by itself.
        auto shared = fake;
        window->getContent().player.setEngineFactory (
            [shared] (std::shared_ptr<VideoPlayerNotify> sink, juce::String&, std::int32_t&)
            {
                shared->sink = sink;
                return std::unique_ptr<MediaEngine> (std::make_unique<VsurfFakeEngine> (shared));
            });
        clip = temp.folder.getChildFile ("fake.mp4");
        clip.replaceWithText ("stand-in");
        vsurfPump (30);
    }

    void TearDown() override
    {
        window.reset();
        waitForVideoJobs();
    }

    void openReady()
    {
        // The text in the clip file yields no frame rate, so it is set by hand. The half frame of
        // 0.5 / 25 = 0.02 s in the seek test rests on it.
        window->fps = 25.0;
        ASSERT_TRUE (window->open (clip.getFullPathName()).wasOk());
        // The substitute sends no events of its own, so the test reports in its place that the
        // clip can play.
        fake->sink->eventNotify (MediaEngineEvent::canPlay);
    }

    testsupport::TemporaryFolder temp;
    VsurfEditor editor;
    int closes = 0;
    std::shared_ptr<VsurfFakeState> fake = std::make_shared<VsurfFakeState>();
    std::unique_ptr<VideoWindow> window;
    juce::File clip;
};

TEST_F (VideoSurfaceSubstitute, OpenBeforeTheWindowIsOnTheDesktopFails)
{
    // The player is brought back to the state before a surface was attached, including the flag.
    // Open must then fail with its own message and leave the window title as it was.
    window->removeFromDesktop();
    window->getContent().player.release();
    window->getContent().player.surfaceAttached = false;
    const auto result = window->open (clip.getFullPathName());
    EXPECT_EQ (result.getErrorMessage(), "video surface not attached yet");
    EXPECT_FALSE (window->loaded);
    EXPECT_EQ (window->getName(), "Video - Velmora");
}

TEST_F (VideoSurfaceSubstitute, AStoppedVideoShowsItsSeekTargetUntilTheEngineIsWithinHalfAFrame)
{
    openReady();
    window->timeOffset = 0.5;
    fake->time = 3.0;
    // The target is in the engine's time, so the shown time is 4.5 - 0.5 = 4.0, whatever the
    // engine reports meanwhile.
    window->sync.pendingSeekTarget = 4.5;
    EXPECT_DOUBLE_EQ (window->currentVideoTime(), 4.0);
    fake->time = 4.47; // more than 0.02 s away at 25 fps
    EXPECT_DOUBLE_EQ (window->currentVideoTime(), 4.0);
    // Now 0.015 s away, within half a frame: the engine's own time counts again, 4.485 - 0.5 =
    // 3.985. Reading the time also clears the target, so the order of these reads matters.
    fake->time = 4.485;
    EXPECT_NEAR (window->currentVideoTime(), 3.985, 1e-12);
    EXPECT_EQ (window->sync.pendingSeekTarget, videoTimeNone);

    // the duration: 0 while unknown, never below 0
    EXPECT_EQ (window->videoDuration(), 0.0);
    // The offset is taken off the length: 0.25 - 0.5 would be negative and is held at 0, while
    // 10.5 - 0.5 gives 10.
    fake->duration = 0.25;
    EXPECT_EQ (window->videoDuration(), 0.0);
    fake->duration = 10.5;
    EXPECT_DOUBLE_EQ (window->videoDuration(), 10.0);
}

TEST_F (VideoSurfaceSubstitute, CloseButtonPausesOnlyAPlayingVideoAndAlwaysCallsOnClose)
{
    openReady();
    // The button does not destroy the window, it only calls the hook, so the same window can be
    // pressed again below.
    window->closeButtonPressed();
    EXPECT_EQ (fake->pauses, 0);
    EXPECT_EQ (closes, 1);

    window->getContent().player.play();
    // Counted after play, so that a pause made while starting would not be taken for the one the
    // button makes.
    const int pausesBefore = fake->pauses;
    window->closeButtonPressed();
    EXPECT_EQ (fake->pauses, pausesBefore + 1);
    EXPECT_EQ (closes, 2);
}

TEST_F (VideoSurfaceSubstitute, ClearVideoKeepsThePathTitleAndErrorText)
{
    openReady();
    auto& content = window->getContent();
    // Set by hand, since the clip opened without an error and the test needs a text that clearing
    // could wipe.
    content.errorText = "kept";
    const int changes = editor.changes;
    window->clearVideo();
    EXPECT_FALSE (window->loaded);
    EXPECT_FALSE (content.player.hasEngine());
    EXPECT_EQ (window->videoPath, clip.getFullPathName());
    EXPECT_EQ (window->getName(), "fake.mp4 - Velmora");
    EXPECT_EQ (content.errorText, "kept");
    EXPECT_TRUE (content.wave.getPeaks().empty());
    EXPECT_EQ (editor.changes, changes + 1);
    // With the engine gone there is no time to ask for, and the window reports 0.
    EXPECT_EQ (window->currentVideoTime(), 0.0);
}

TEST_F (VideoSurfaceSubstitute, ThePictureIsPlacedLetterboxedInTheVideoArea)
{
    openReady();
    auto& content = window->getContent();
    content.placeSurface();
    EXPECT_TRUE (content.surface.isShown());
    // The 1920x1080 comes from the substitute's native size, so the picture can be placed before a
    // first frame has arrived.
    EXPECT_EQ (content.surface.getPictureBounds(), letterboxVideoRect (content.videoArea, 1920, 1080));
    // The player has to be told the same size as the surface shows, or it would render for a
    // different rectangle.
    EXPECT_EQ (content.player.surfaceBounds.width, content.surface.getPictureBounds().getWidth());

    // an error hides it
    content.errorText = "broken";
    content.placeSurface();
    EXPECT_FALSE (content.surface.isShown());
}
