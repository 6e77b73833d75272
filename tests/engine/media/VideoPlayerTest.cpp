/*
 * Checks how VideoPlayerWin opens, commands and releases an engine, with a fake engine that plays
 * no media. The rig's factory hands a new fake to the player on each open and keeps a raw pointer
 * to it, so a test can send events through the fake's sink and read back what the player asked of
 * it. Commands get through only once an open has succeeded and a loadedMetadata or canPlay event
 * has set the ready flag, so the tests open, notify and then command. The failure texts and the
 * frame-rate fractions are checked without a ready engine.
 */
#include "engine/media/VideoPlayerWin.h"
#include "engine/media/VideoSync.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace velmora::engine;

namespace
{
/** A media engine that does what it is told at once and counts the calls. */
class PlayerTestEngine final : public MediaEngine
{
public:
    explicit PlayerTestEngine (std::shared_ptr<VideoPlayerNotify> s)
        : sink (std::move (s))
    {
    }

    // Leaves the error text untouched and returns the result the test has set, so the message of a
    // refused open has to come from the code alone.
    std::int32_t setSource (const juce::String& path, juce::String&) override
    {
        source = path;
        return sourceResult;
    }
    std::int32_t load() override { return mediaResultOk; }
    void setMuted (bool m) override { mutedNow = m; }
    std::int32_t play() override
    {
        paused = false;
        return mediaResultOk;
    }
    std::int32_t pause() override
    {
        ++pauses;
        paused = true;
        return mediaResultOk;
    }
    std::int32_t setCurrentTime (double t) override
    {
        position = t;
        return mediaResultOk;
    }
    std::int32_t setPlaybackRate (double r) override
    {
        rate = r;
        return mediaResultOk;
    }
    double getPlaybackRate() override { return rate; }
    double getCurrentTime() override { return position; }
    double getDuration() override { return duration; }
    bool isPaused() override { return paused; }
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
    bool takeNewestFrame (VideoFrame&) override { return false; }
    void shutdown() override { ++shutdowns; }

    // Shared with the player's side, so a test may keep a copy and send events after the engine
    // itself has gone.
    std::shared_ptr<VideoPlayerNotify> sink;
    juce::String source;
    std::int32_t sourceResult = mediaResultOk;
    bool mutedNow = false, paused = true;
    // NaN stands for a length not yet known. The rate starts at 0.0 so that a later 1.0 can only
    // come from a call by the player.
    double position = 0.0, rate = 0.0, duration = std::nan ("");
    int pauses = 0, shutdowns = 0;
};

// Owns the player and watches the engines made for it. The factory captures this rig's address, so
// a rig must stay where it was built.
struct PlayerTestRig
{
    PlayerTestRig()
        : player (
            [this] (std::shared_ptr<VideoPlayerNotify> sink, juce::String&, std::int32_t&)
            {
                auto engine = std::make_unique<PlayerTestEngine> (std::move (sink));
                // The pointer is taken before ownership passes to the player. It is good only
                // while the player keeps that engine, so it must not be used after a release.
                last = engine.get();
                ++made;
                return engine;
            })
    {
        player.surfaceAttached = true;
    }

    // Declared before the player, so that both are initialised before the factory that writes to
    // them can run.
    PlayerTestEngine* last = nullptr;
    int made = 0;
    VideoPlayerWin player;
};
} // namespace

TEST (VideoPlayerSubstitute, OpenNeedsTheSurfaceAndMakesANewEngineEachTime)
{
    PlayerTestRig rig;
    // The rig attaches the surface in its constructor, so the refusal has to be set up by hand. It
    // comes before the factory is called, which is why no engine is counted.
    rig.player.surfaceAttached = false;
    const auto refused = rig.player.openEngine ("/tmp/clip.mp4");
    EXPECT_EQ (refused.getErrorMessage(), "video surface not attached yet");
    EXPECT_EQ (rig.made, 0);

    rig.player.surfaceAttached = true;
    // Set before the open: the player passes its muted state on to the new engine.
    rig.player.muted = true;
    ASSERT_TRUE (rig.player.openEngine ("/tmp/clip.mp4").wasOk());
    EXPECT_EQ (rig.last->source, "/tmp/clip.mp4");
    EXPECT_TRUE (rig.last->mutedNow);
    auto* first = rig.last;
    first->sink->eventNotify (MediaEngineEvent::canPlay);
    EXPECT_TRUE (rig.player.ready.load());

    ASSERT_TRUE (rig.player.openEngine ("/tmp/clip.mp4").wasOk());
    EXPECT_EQ (rig.made, 2);
    // Ready belongs to one opened engine, so the second must send its own event before it takes
    // commands.
    EXPECT_FALSE (rig.player.ready.load());
    // the counts carry over the reopen
    EXPECT_EQ (rig.player.eventCounts[1].load(), 1);
}

TEST (VideoPlayerSubstitute, EventsCountWrapAndSetTheFlags)
{
    PlayerTestRig rig;
    ASSERT_TRUE (rig.player.openEngine ("/tmp/a.mp4").wasOk());
    // A copy of the sink, because the release below may destroy the engine that rig.last points
    // to.
    auto sink = rig.last->sink;

    const MediaEngineEvent order[] = { MediaEngineEvent::loadedMetadata, MediaEngineEvent::canPlay,
                                       MediaEngineEvent::playing,        MediaEngineEvent::waiting,
                                       MediaEngineEvent::seeking,        MediaEngineEvent::seeked,
                                       MediaEngineEvent::error,          MediaEngineEvent::rateChange,
                                       MediaEngineEvent::stalled,        MediaEngineEvent::ended };

    // The index of an event is also its slot in eventCounts: 1 for canPlay, 6 for error and 8 for
    // stalled.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (VideoPlayerWin::eventIndex (order[i]), i);

    // The counts hold 16 bits, so one more event after 65535 gives 0.
    rig.player.eventCounts[8].store (65535);
    sink->eventNotify (MediaEngineEvent::stalled);
    EXPECT_EQ (rig.player.eventCounts[8].load(), 0);

    // Metadata alone is enough to make the player ready; canPlay need not follow.
    sink->eventNotify (MediaEngineEvent::loadedMetadata);
    EXPECT_TRUE (rig.player.ready.load());
    sink->eventNotify (MediaEngineEvent::error, 3);
    EXPECT_TRUE (rig.player.failed.load());
    EXPECT_EQ (rig.player.errorCode.load(), 3);

    // after release the sink is detached: a late error changes nothing
    rig.player.release();
    // Release clears the failed flag but keeps the last error code, so the code still reads 3
    // below and the error count stays at 1.
    EXPECT_FALSE (rig.player.failed.load());
    sink->eventNotify (MediaEngineEvent::error, 4);
    EXPECT_FALSE (rig.player.failed.load());
    EXPECT_EQ (rig.player.errorCode.load(), 3);
    EXPECT_EQ (rig.player.eventCounts[6].load(), 1);
}

TEST (VideoPlayerSubstitute, CommandsNeedAReadyEngine)
{
    PlayerTestRig rig;
    // With no engine at all each command is dropped, and its result says that it was not issued.
    rig.player.seek (2.0);
    rig.player.play();
    rig.player.pause();
    EXPECT_EQ (rig.player.hrSeek, mediaResultNotIssued);
    EXPECT_EQ (rig.player.hrPlay, mediaResultNotIssued);
    EXPECT_EQ (rig.player.hrPause, mediaResultNotIssued);
    EXPECT_EQ (rig.player.getDuration(), 0.0);

    ASSERT_TRUE (rig.player.openEngine ("/tmp/a.mp4").wasOk());
    // An engine exists now but has not reported ready, so the seek is still held back.
    rig.player.seek (2.0);
    EXPECT_EQ (rig.player.hrSeek, mediaResultNotIssued);
    rig.last->sink->eventNotify (MediaEngineEvent::canPlay);

    // A negative time is clamped to 0 and still sent, as the OK result shows.
    rig.player.seek (-1.0);
    EXPECT_EQ (rig.player.hrSeek, mediaResultOk);
    EXPECT_EQ (rig.last->position, 0.0);
    EXPECT_EQ (rig.player.getDuration(), 0.0); // NaN while unknown
    rig.last->duration = 12.5;
    EXPECT_EQ (rig.player.getDuration(), 12.5);

    rig.player.play();
    EXPECT_EQ (rig.last->rate, 1.0);
    EXPECT_TRUE (rig.player.isPlaying());
    rig.player.pause();
    EXPECT_FALSE (rig.player.isPlaying());

    int w = 0, h = 0;
    EXPECT_TRUE (rig.player.getNativeVideoSize (w, h));
    EXPECT_EQ (w, 1920);

    std::int32_t hr = 0;
    int vt = 0;
    // This engine offers no statistics: the value is NaN, the result is not issued and the type is
    // -1.
    EXPECT_TRUE (std::isnan (rig.player.getStatistic (1, &hr, &vt)));
    EXPECT_EQ (hr, mediaResultNotIssued);
    EXPECT_EQ (vt, -1);
    EXPECT_FALSE (rig.player.hasEngineEx());
}

TEST (VideoPlayerSubstitute, FailureTextsCarryTheCodeInHex)
{
    // The code is printed as an unsigned 32-bit number without padding, so a negative result shows
    // eight digits and 0x2a only two.
    EXPECT_EQ (mediaFailureText ("Load failed", mediaResultFailed), "Load failed (0x80004005)");
    EXPECT_EQ (mediaFailureText ("SetSource failed", 0x2a), "SetSource failed (0x2a)");

    PlayerTestRig rig;
    // Two results have texts of their own; the third falls back to the name of the failed call
    // with its code.
    const std::pair<std::int32_t, juce::String> refusals[] = {
        { mediaResultUnsupported, VideoSync::errorTextForCode (mediaErrorFormat) },
        { mediaResultFileNotFound, VideoSync::errorTextForCode (mediaErrorRead) },
        { mediaResultFailed, "SetSource failed (0x80004005)" },
    };

    for (const auto& [code, text] : refusals)
    {
        // Before C++20 a lambda cannot capture a structured binding, so the code is copied into a
        // plain variable first.
        const auto refusal = code;
        rig.player.setEngineFactory (
            [refusal] (std::shared_ptr<VideoPlayerNotify> sink, juce::String&, std::int32_t&)
            {
                auto engine = std::make_unique<PlayerTestEngine> (std::move (sink));
                engine->sourceResult = refusal;
                return engine;
            });
        EXPECT_EQ (rig.player.openEngine ("/tmp/a.mp4").getErrorMessage(), text);
    }

    // A factory that returns no engine supplies the text itself, and the player passes it on
    // unchanged and stays without an engine.
    rig.player.setEngineFactory (
        [] (std::shared_ptr<VideoPlayerNotify>, juce::String& error, std::int32_t& code)
        {
            error = mediaBackendMissingText();
            code = mediaResultNoElement;
            return std::unique_ptr<MediaEngine>();
        });
    EXPECT_EQ (rig.player.openEngine ("/tmp/a.mp4").getErrorMessage(), mediaBackendMissingText());
    EXPECT_FALSE (rig.player.hasEngine());
}

TEST (VideoPlayerRates, FrameRateFractionsOutsideTheRangeGiveNone)
{
    EXPECT_NEAR (videoFrameRateFromFraction (2997, 100), 29.97, 1e-12);
    // 1 and 1000 frames per second lie outside the accepted range and give 0.0, the same answer as
    // for a zero numerator or denominator.
    EXPECT_EQ (videoFrameRateFromFraction (1, 1), 0.0);
    EXPECT_EQ (videoFrameRateFromFraction (1000, 1), 0.0);
    EXPECT_EQ (videoFrameRateFromFraction (25, 0), 0.0);
    EXPECT_EQ (videoFrameRateFromFraction (0, 1), 0.0);
    EXPECT_NEAR (videoFrameRateFromFraction (30000, 1001), 30000.0 / 1001.0, 1e-12);
}
