#include "support/GlyphAudit.h"
#include "support/GuiTestHelpers.h"
#include "support/TestSupport.h"
#include "support/ThemeTestSupport.h"
#include "ui/media/video/VideoWindowContent.h"
#include "ui/widgets/DeferredDelete.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace velmora::ui;
using namespace velmora::engine;

namespace
{
/** What the stand-in engine shows the player: set by the test, read by the player. */
struct VideoWinFakeState
{
    double currentTime = 0.0;
    // Several tests pass 60.0 straight to timelineX, so a different default here would put their
    // pixel positions off the painted strip.
    double duration = 60.0;
    int nativeWidth = 1280;
    int nativeHeight = 720;
    bool paused = true;
    bool seeking = false;
    std::shared_ptr<VideoPlayerNotify> sink;
    int seeks = 0;
    bool muted = false;
};

// Answers the player out of state it shares with the test. The shared pointer keeps that state
// readable after the window and its engine are gone, as the close test needs.
class VideoWinFakeEngine final : public MediaEngine
{
public:
    explicit VideoWinFakeEngine (std::shared_ptr<VideoWinFakeState> s)
        : state (std::move (s))
    {
    }

    std::int32_t setSource (const juce::String&, juce::String&) override { return mediaResultOk; }
    std::int32_t load() override { return mediaResultOk; }
    void setMuted (bool m) override { state->muted = m; }
    std::int32_t play() override
    {
        state->paused = false;
        return mediaResultOk;
    }
    std::int32_t pause() override
    {
        state->paused = true;
        return mediaResultOk;
    }
    // A seek lands at once and does not touch the seeking flag, so the SEEKING label appears only
    // when a test sets that flag itself.
    std::int32_t setCurrentTime (double seconds) override
    {
        ++state->seeks;
        state->currentTime = seconds;
        return mediaResultOk;
    }
    std::int32_t setPlaybackRate (double) override { return mediaResultOk; }
    double getPlaybackRate() override { return 1.0; }
    double getCurrentTime() override { return state->currentTime; }
    double getDuration() override { return state->duration; }
    bool isPaused() override { return state->paused; }
    bool isEnded() override { return false; }
    bool isSeeking() override { return state->seeking; }
    int getReadyState() override { return 4; }
    std::int32_t getNativeVideoSize (int& w, int& h) override
    {
        w = state->nativeWidth;
        h = state->nativeHeight;
        return mediaResultOk;
    }
    std::int32_t updateVideoStream (int, int) override { return mediaResultOk; }
    // No frame is ever handed over, so the painted images hold only what the content draws by
    // itself, and pixel counts do not depend on video data.
    bool takeNewestFrame (VideoFrame&) override { return false; }
    void shutdown() override {}

private:
    std::shared_ptr<VideoWinFakeState> state;
};

/** The editor's side as the window sees it: the eight hooks, and what they were asked. */
struct VideoWinStandInEditor
{
    double playheadBeat = 0.0;
    double bpm = 120.0;
    // Beats the window asked the roll marker to move to, in call order. These are beats, not video
    // seconds, and they are only recorded: playheadBeat stays where the test put it.
    std::vector<double> seeks;
    int changes = 0;
    int closes = 0;
    juce::StringArray messages;
    // Declared after the lists the hooks write to, so it is destroyed before them. A hook called
    // while the window goes down still finds those lists alive.
    std::unique_ptr<VideoWindow> window;
    bool windowAliveInClose = false;

    // The hooks capture this object's address, so it has to stay in place and outlive the window.
    // Each one reads the fields when called, which lets a test change the playhead or tempo after
    // the window was made.
    VideoWindow::Callbacks makeCallbacks()
    {
        VideoWindow::Callbacks h;
        h.getMarkerBeat = [this] { return playheadBeat; };
        h.getTempo = [this] { return bpm; };
        h.setMarkerBeat = [this] (double beat) { seeks.push_back (beat); };
        h.settingsChanged = [this] { ++changes; };
        h.closeRequested = [this]
        {
            ++closes;
            // Read before release() empties the pointer, otherwise it would be false every time.
            // After this hook the editor holds no window, so the fixture's window() and content()
            // must not be used again.
            windowAliveInClose = window != nullptr;
            // The editor takes the window out and deletes it on a later message.
            deleteLater (std::unique_ptr<juce::Component> (window.release()));
        };
        h.getPalette = [] { return VideoWindow::Palette {}; };
        h.getSupportReport = [] { return juce::StringArray { "app Velmora test" }; };
        h.showStatus = [this] (const juce::String& text) { messages.add (text); };
        return h;
    }
};

juce::uint32 videoWinArgb (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getARGB(); }

/** Pixels in a rectangle of the image within `tolerance` of a colour in each channel. */
int videoWinCountColour (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 24)
{
    int count = 0;
    // Clipping first means that only real pixels are looked at. An area that lies wholly outside
    // the image becomes empty and counts 0.
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            // The channel values are promoted to int before the subtraction, so a negative
            // difference survives until abs. Alpha is not compared. With the default tolerance of
            // 24, a channel of 100 accepts 76 to 124.
            if (std::abs (p.getRed() - colour.getRed()) <= tolerance
                && std::abs (p.getGreen() - colour.getGreen()) <= tolerance
                && std::abs (p.getBlue() - colour.getBlue()) <= tolerance)
                ++count;
        }

    return count;
}

// Members are destroyed in reverse order, so the editor and its window go before the clip and the
// folder that holds it.
struct VideoWindowFixture : ::testing::Test
{
    VideoWindowFixture()
    {
        clip = folder.folder.getChildFile ("clip one.mp4");
        clip.replaceWithText ("not really a video");
    }

    // May be called again within a test: the new window replaces the old one and gets fresh engine
    // state, so nothing set through the earlier state carries over. The editor's seeks and
    // messages are not cleared.
    void makeWindow (VideoState state = {})
    {
        editor.window = std::make_unique<VideoWindow> (editor.makeCallbacks(), state);
        fake = std::make_shared<VideoWinFakeState>();
        // The factory captures this local copy and not the fixture's member. An engine made by
        // this window therefore stays tied to this window's state, even after a later makeWindow
        // puts another state into the member.
        auto shared = fake;
        // The factory has to be in place before the first open, because that is when the player
        // asks it for an engine. It also keeps the notification sink, the only way the test can
        // report engine events.
        content().player.setEngineFactory (
            [shared] (std::shared_ptr<VideoPlayerNotify> sink, juce::String&, std::int32_t&)
            {
                shared->sink = sink;
                return std::unique_ptr<MediaEngine> (std::make_unique<VideoWinFakeEngine> (shared));
            });
        editor.window->setSize (1000, 600);
        // The content is sized directly as well, so that it measures exactly 1000 x 600 whatever
        // the window's own frame takes. Layout and pixel checks count from these numbers.
        content().setSize (1000, 600);
        pump();
        editor.changes = 0;
    }

    /** Opens the clip and lets the stand-in engine report that it is ready. */
    void openReady (double fps = 25.0)
    {
        // The rate is set before the open, so the opened clip starts with the rate the test asked
        // for; the text file could not supply one. A failed ASSERT here leaves only this helper,
        // and the calling test goes on.
        window().fps = fps;
        ASSERT_TRUE (window().open (clip.getFullPathName()).wasOk());
        ASSERT_NE (fake->sink, nullptr);
        // Opening alone leaves the window in its loading state. This event is what makes the video
        // ready, and the status refresh after it brings labels and buttons up to date without
        // waiting for a timer.
        fake->sink->eventNotify (MediaEngineEvent::loadedMetadata);
        content().updateStatusText();
        // Opening a clip counts as one change. It is cleared here so that tests can count from 0.
        editor.changes = 0;
    }

    static void pump (int ms = 20) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    VideoWindow& window() { return *editor.window; }
    VideoWindow::Content& content() { return editor.window->getContent(); }

    // Calls the button's handlers directly, so neither visibility nor what lies on top matters: a
    // hidden button would still react. A test that cares about visibility has to check it
    // separately.
    void click (VideoWindow::Content::ChromeButton& button, bool right = false)
    {
        const auto centre = button.getLocalBounds().getCentre().toFloat();
        const auto now = juce::Time::getCurrentTime();
        const juce::ModifierKeys mods (right ? juce::ModifierKeys::rightButtonModifier
                                             : juce::ModifierKeys::leftButtonModifier);
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), centre, mods, 0.0f, 0.0f, 0.0f,
                                  0.0f, 0.0f, &button, &button, now, centre, now, 1, false);
        button.mouseDown (e);
        button.mouseUp (e);
    }

    // Takes the current point and the point where the button went down, since a drag event carries
    // both. For a plain press the two are the same.
    juce::MouseEvent contentEvent (juce::Point<int> p, juce::Point<int> down, bool right = false)
    {
        const auto now = juce::Time::getCurrentTime();
        const juce::ModifierKeys mods (right ? juce::ModifierKeys::rightButtonModifier
                                             : juce::ModifierKeys::leftButtonModifier);
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p.toFloat(), mods, 0.0f, 0.0f, 0.0f,
                                 0.0f, 0.0f, &content(), &content(), now, down.toFloat(), now, 1, false);
    }

    // Returns what keyPressed returns: true when the content used the key, false when it leaves
    // the key for others. Keyboard focus plays no part.
    bool press (int keyCode, int mods = 0)
    {
        return content().keyPressed (juce::KeyPress (keyCode, juce::ModifierKeys (mods), 0));
    }

    testsupport::TemporaryFolder folder;
    juce::File clip;
    VideoWinStandInEditor editor;
    std::shared_ptr<VideoWinFakeState> fake;
};
} // namespace

//==============================================================================
TEST_F (VideoWindowFixture, OpensAsVideoVelmoraWithTheRememberedVideoAndDefaults)
{
    VideoState state;
    state.path = clip.getFullPathName();
    state.anchorBeat = 4.0;
    state.anchorTime = 12.5;
    state.fps = 25.0;
    state.alwaysOnTop = true;
    state.markers = { { 1.0, "A" } };
    makeWindow (state);

    EXPECT_EQ (window().getName(), "Video - Velmora");
    EXPECT_TRUE (window().isOnDesktop());
    // A remembered path is shown but not opened: the window keeps the state it was given and waits
    // for the user to load the clip.
    EXPECT_FALSE (window().loaded);
    EXPECT_DOUBLE_EQ (window().fitScale, 0.5);
    EXPECT_TRUE (window().getState() == state);
    EXPECT_TRUE (content().muteButton.on);
    EXPECT_TRUE (content().onTopButton.on);
    EXPECT_EQ (content().fpsButton.text, "25 fps");
    EXPECT_EQ (content().stateText, "NO VIDEO");
    EXPECT_EQ (content().timecodeText, "--:--:--.---");
    EXPECT_EQ (editor.changes, 0);

    // The load button says which decoder the videos need here
    EXPECT_EQ (content().loadButton.getTooltip(),
               "Open an MP4 / MOV (H.264 or HEVC; both decode through GStreamer's libav plug-in, gstreamer1.0-libav)");
}

TEST_F (VideoWindowFixture, OpenSetsTheTitleFromTheFileNameAndTheStatusFollowsTheEngine)
{
    makeWindow();
    window().fps = 29.97;
    ASSERT_TRUE (window().open (clip.getFullPathName()).wasOk());
    EXPECT_EQ (window().getName(), "clip one.mp4 - Velmora");
    EXPECT_EQ (content().stateText, "LOADING");
    EXPECT_EQ (editor.changes, 1);

    fake->sink->eventNotify (MediaEngineEvent::loadedMetadata);
    fake->currentTime = 1.0;
    content().updateStatusText();
    EXPECT_EQ (content().stateText, "");
    EXPECT_EQ (content().timecodeText, "00:00:01.000");
    // One second at 29.97 fps is 29.97 frames, and the label shows 30, so the frame number is not
    // simply cut off.
    EXPECT_EQ (content().frameText, "f 30");
    ASSERT_GE (content().infoLines.size(), 2);
    EXPECT_EQ (content().infoLines[0], "29.970 fps");
    EXPECT_EQ (content().infoLines[1], "video 0.000 s plays at the roll start");

    // 3723.456 s is 1 hour (3600), 2 minutes (120) and 3.456 s. The duration is raised along with
    // it, so that the position stays inside the clip.
    fake->currentTime = 3723.456;
    fake->duration = 4000.0;
    window().anchorBeat = 2.0;
    window().anchorTime = 12.5;
    content().updateStatusText();
    EXPECT_EQ (content().timecodeText, "01:02:03.456");
    EXPECT_EQ (content().infoLines[1], "video 12.500 s plays at beat 2.00");

    fake->seeking = true;
    content().updateStatusText();
    EXPECT_EQ (content().stateText, "SEEKING");

    // No status refresh follows this call: setting the label has to update the info lines by
    // itself.
    window().setClockLabel ("playlist");
    EXPECT_TRUE (content().infoLines.contains ("clock: playlist"));
}

TEST_F (VideoWindowFixture, AlignButtonsMoveTheAnchorByOneFrameAndNotifyOnce)
{
    makeWindow();

    click (content().alignLaterButton);
    // No rate has been chosen yet, and the step is then 1/30 s. Once the rate is 25 fps the same
    // button moves by 1/25 = 0.04 s.
    EXPECT_NEAR (window().anchorTime, 1.0 / 30.0, 1e-12);
    EXPECT_EQ (editor.changes, 1);

    window().fps = 25.0;
    click (content().alignLaterButton);
    EXPECT_NEAR (window().anchorTime, 1.0 / 30.0 + 0.04, 1e-12);
    click (content().alignEarlierButton);
    click (content().alignEarlierButton);
    // Two steps back from 1/30 + 0.04 give 1/30 - 0.04, about -0.0067 s. The anchor time may go
    // below zero and is not held at the start of the clip.
    EXPECT_NEAR (window().anchorTime, 1.0 / 30.0 - 0.04, 1e-12);
    EXPECT_EQ (editor.changes, 4);

    // A right-button click does nothing.
    click (content().alignLaterButton, true);
    EXPECT_EQ (editor.changes, 4);
}

TEST_F (VideoWindowFixture, MarkAddsNumberedMarkersOnlyWithAReadyVideo)
{
    makeWindow();
    click (content().markButton);
    EXPECT_TRUE (window().markers.empty());

    openReady();
    fake->currentTime = 2.0;
    click (content().markButton);
    fake->currentTime = 1.0;
    click (content().markButton);

    // Numbers follow the order of marking, positions follow the time. The first mark, at 2.0 s, is
    // M1; the second, at 1.0 s, is M2 and sorts in front of it.
    ASSERT_EQ (window().markers.size(), 2u);
    EXPECT_EQ (window().markers[0].label, "M2");
    EXPECT_DOUBLE_EQ (window().markers[0].time, 1.0);
    EXPECT_EQ (window().markers[1].label, "M1");
    EXPECT_EQ (editor.changes, 2);
}

TEST_F (VideoWindowFixture, FrameEqualsPlayheadAnchorsTheShownFrameAtTheRollMarker)
{
    makeWindow();
    editor.playheadBeat = 8.0;
    // Without a video there is no shown frame to anchor, so the click leaves the anchor alone and
    // sends no notification.
    click (content().anchorButton);
    EXPECT_DOUBLE_EQ (window().anchorBeat, 0.0);
    EXPECT_EQ (editor.changes, 0);

    openReady();
    fake->currentTime = 3.25;
    click (content().anchorButton);
    EXPECT_DOUBLE_EQ (window().anchorBeat, 8.0);
    EXPECT_DOUBLE_EQ (window().anchorTime, 3.25);
    EXPECT_EQ (editor.changes, 1);
    EXPECT_DOUBLE_EQ (window().beatForVideoTime (3.25), 8.0);
}

TEST_F (VideoWindowFixture, StepButtonsAndArrowKeysMoveTheRollOneFrame)
{
    makeWindow();
    openReady (25.0);
    fake->currentTime = 1.0;

    click (content().stepForwardButton);
    // Stepping asks the editor to move the roll and does not move the engine itself. The engine's
    // time is still 1.0 s here, so the step back starts from 1.0 and gives 0.96 s, not 1.0 s
    // again.
    click (content().stepBackButton);
    ASSERT_EQ (editor.seeks.size(), 2u);
    EXPECT_NEAR (editor.seeks[0], (1.04) * 2.0, 1e-9); // 120 bpm: a second is two beats
    EXPECT_NEAR (editor.seeks[1], (0.96) * 2.0, 1e-9);

    EXPECT_TRUE (press (juce::KeyPress::rightKey));
    // With a modifier held the arrow keys are not used and send no seek. That is why the list
    // below holds three entries: two from the buttons and one from the plain key.
    EXPECT_FALSE (press (juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier));
    EXPECT_FALSE (press (juce::KeyPress::leftKey, juce::ModifierKeys::ctrlModifier));
    EXPECT_FALSE (press (juce::KeyPress::leftKey, juce::ModifierKeys::altModifier));
    EXPECT_EQ (editor.seeks.size(), 3u);
    EXPECT_EQ (editor.changes, 0);
}

TEST_F (VideoWindowFixture, KeysWithoutAVideoOnlyTheTraceKeysAreUsed)
{
    makeWindow();
    const auto ctrlShift = juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier;

    EXPECT_FALSE (press (juce::KeyPress::leftKey));
    EXPECT_FALSE (press ('M'));
    EXPECT_FALSE (press (juce::KeyPress::deleteKey));
    EXPECT_FALSE (press ('T', juce::ModifierKeys::ctrlModifier));

    EXPECT_TRUE (press ('T', ctrlShift));
    EXPECT_TRUE (window().isTraceEnabled());
    // The export key is consumed even though no record exists. The user gets a message saying so,
    // which is the second of the three checked below.
    EXPECT_TRUE (press ('E', ctrlShift));
    EXPECT_TRUE (press ('T', ctrlShift));
    EXPECT_FALSE (window().isTraceEnabled());

    ASSERT_EQ (editor.messages.size(), 3);
    EXPECT_EQ (editor.messages[0],
               "Video sync trace ON - play the clip, then Ctrl+Shift+E in the video window to export");
    EXPECT_EQ (editor.messages[1], "Video sync trace is empty - turn it on first (Ctrl+Shift+T)");
    EXPECT_EQ (editor.messages[2], "Video sync trace off");
}

TEST_F (VideoWindowFixture, MAddsAMarkerAndDeleteRemovesTheNearestWithinASecond)
{
    makeWindow();
    openReady();

    fake->currentTime = 5.0;
    EXPECT_TRUE (press ('M'));
    ASSERT_EQ (window().markers.size(), 1u);
    EXPECT_EQ (window().markers[0].label, "M1");

    fake->currentTime = 6.0;
    EXPECT_TRUE (press (juce::KeyPress::deleteKey)); // exactly 1.0 s away: kept, still consumed
    EXPECT_EQ (window().markers.size(), 1u);

    // 0.999 s away is just inside the limit, which is a strict less-than: the marker at 5.0 s goes
    // now, while from 6.0 s it stayed. Only the adding and this removal count as changes.
    fake->currentTime = 5.999;
    EXPECT_TRUE (press (juce::KeyPress::backspaceKey));
    EXPECT_TRUE (window().markers.empty());
    EXPECT_EQ (editor.changes, 2);
}

TEST_F (VideoWindowFixture, NotifiesOncePerChangeAndNeverWhileSuppressed)
{
    makeWindow();

    click (content().onTopButton);
    EXPECT_TRUE (window().alwaysOnTop);
    EXPECT_TRUE (content().onTopButton.on);
    EXPECT_EQ (editor.changes, 1);

    click (content().muteButton); // the mute state is not remembered
    EXPECT_FALSE (content().muteButton.on);
    EXPECT_EQ (editor.changes, 1);

    // Picking a rate sets the rate, the button's label and the remembered menu choice together,
    // and notifies once. A rate that is not whole is written with three decimals.
    content().applyFpsChoice (13);
    EXPECT_DOUBLE_EQ (window().fps, 29.97);
    EXPECT_EQ (content().fpsButton.text, "29.970 fps");
    EXPECT_EQ (content().fpsChoice, 13);
    EXPECT_EQ (editor.changes, 2);

    VideoState state;
    state.path = clip.getFullPathName();
    state.anchorBeat = 3.0;
    state.fps = 24.0;
    state.markers = { { 2.0, "cue" } };
    // This state comes from the editor's side, so taking it over must not be reported back as a
    // change. The flag that holds notifications back is lowered again afterwards, or later edits
    // would go unreported.
    window().refreshFromState (state);
    EXPECT_EQ (editor.changes, 2);
    EXPECT_FALSE (window().suppressChanged);
    EXPECT_TRUE (window().getState() == state);
    EXPECT_EQ (content().fpsButton.text, "24 fps");

    // While the flag is up, edits made by a button and by a direct call both stay quiet. Lowering
    // it does not send the missed notifications later: the count remains 2.
    window().suppressChanged = true;
    click (content().alignLaterButton);
    window().addMarker (1.0, {});
    window().suppressChanged = false;
    EXPECT_EQ (editor.changes, 2);
}

TEST_F (VideoWindowFixture, FpsMenuProbedEntryWithoutARateGivesFpsQuestionMark)
{
    makeWindow();
    window().videoPath = clip.getFullPathName(); // a text file: no rate
    // A valid rate is put in first to show that a failed probe replaces it with 0, meaning
    // unknown, and does not keep the old value. The remembered menu choice goes back to 0 as well.
    window().fps = 25.0;
    content().applyFpsChoice (1);
    EXPECT_DOUBLE_EQ (window().fps, 0.0);
    EXPECT_EQ (content().fpsButton.text, "fps ?");
    EXPECT_EQ (content().fpsChoice, 0);

    EXPECT_DOUBLE_EQ (VideoWindow::Content::fpsMenuRate (10), 23.976);
    EXPECT_DOUBLE_EQ (VideoWindow::Content::fpsMenuRate (17), 60.0);
    // An id beyond the last listed rate gives 0.0, the same value as an unknown rate.
    EXPECT_DOUBLE_EQ (VideoWindow::Content::fpsMenuRate (18), 0.0);
    EXPECT_EQ (formatVideoRate (59.94) + " fps", "59.940 fps");
    EXPECT_EQ (formatVideoRate (24.0), "24");
}

TEST_F (VideoWindowFixture, CloseButtonCallsOnCloseAndTheWindowGoesOnALaterMessage)
{
    makeWindow();
    openReady();
    fake->paused = false;
    // The editor gives up its pointer during the close, so the test needs its own way to follow
    // the window. A SafePointer turns null when the component is deleted.
    juce::Component::SafePointer<VideoWindow> safe (editor.window.get());

    safe->closeButtonPressed();
    EXPECT_EQ (editor.closes, 1);
    EXPECT_TRUE (editor.windowAliveInClose);
    // Only the engine's pause() can have set this, because its shutdown does nothing: closing
    // pauses the playing video.
    EXPECT_TRUE (fake->paused);
    EXPECT_NE (safe.getComponent(), nullptr); // not deleted inside its own callback

    // Gives the queued deletion up to 50 turns of 10 ms and stops as soon as the window is gone.
    // The limit keeps a window that is never deleted from hanging the test.
    for (int i = 0; i < 50 && safe != nullptr; ++i)
        pump (10);

    EXPECT_EQ (safe.getComponent(), nullptr);
}

TEST_F (VideoWindowFixture, ChooserResultsNewFileResetsAlignmentLocateKeepsIt)
{
    VideoState state;
    state.path = folder.folder.getChildFile ("gone.mp4").getFullPathName();
    state.anchorBeat = 4.0;
    state.anchorTime = 2.0;
    state.fps = 25.0;
    state.markers = { { 1.0, "A" } };
    makeWindow (state);

    // A file that does not exist and a folder are both ignored: the marker stays and nothing is
    // loaded.
    content().applyChosenFile (folder.folder.getChildFile ("missing.mp4"), false);
    content().applyChosenFile (folder.folder, false);
    EXPECT_EQ (window().markers.size(), 1u);
    EXPECT_FALSE (window().loaded);

    // With true the chosen file stands in for the lost one, so anchor, markers and rate still
    // apply to it. With false it counts as a new video, and they are reset even though the path is
    // the same.
    content().applyChosenFile (clip, true);
    EXPECT_TRUE (window().loaded);
    EXPECT_EQ (window().videoPath, clip.getFullPathName());
    EXPECT_DOUBLE_EQ (window().anchorBeat, 4.0);
    EXPECT_EQ (window().markers.size(), 1u);
    EXPECT_DOUBLE_EQ (window().fps, 25.0);

    content().applyChosenFile (clip, false);
    EXPECT_DOUBLE_EQ (window().anchorBeat, 0.0);
    EXPECT_DOUBLE_EQ (window().anchorTime, 0.0);
    EXPECT_TRUE (window().markers.empty());
}

TEST_F (VideoWindowFixture, LayoutRowsFollowTheWidth)
{
    makeWindow();

    // 957 is the widest content that still gets two rows of buttons, and one more pixel puts them
    // in a single row. The bottom area is 66 px high with two rows and 36 px with one.
    content().setSize (957, 600);
    EXPECT_EQ (content().alignEarlierButton.getHeight(), 26);
    EXPECT_EQ (content().stepBackButton.getY(), 600 - 66 + 5);
    EXPECT_EQ (content().alignEarlierButton.getY(), 600 - 66 + 35);
    EXPECT_EQ (content().muteButton.getX(), 500);
    // What the video keeps is the height left over after the 32 px top bar, the 66 px of button
    // rows and the 58 px strip: 600 - 156 = 444.
    EXPECT_EQ (content().videoArea, juce::Rectangle<int> (0, 32, 957, 600 - 32 - 66 - 58));
    EXPECT_FALSE (content().infoArea.isEmpty());

    content().setSize (958, 600);
    EXPECT_EQ (content().alignEarlierButton.getHeight(), 32);
    EXPECT_EQ (content().stepBackButton.getY(), 600 - 36 + 2);
    EXPECT_EQ (content().alignEarlierButton.getY(), content().stepBackButton.getY());
    EXPECT_GT (content().alignEarlierButton.getX(), content().markButton.getRight());
    EXPECT_GE (content().infoArea.getX(), content().muteButton.getRight() + 10);

    // Two rows put the info strip after MARK; it is dropped when fewer than 120 px remain.
    content().setSize (580, 400);
    EXPECT_EQ (content().infoArea, juce::Rectangle<int> (140, 400 - 66 + 5, 574 - 140, 26));
    // The info strip runs from x = 140 to 6 px before the right edge. At 266 that leaves 266 - 6 -
    // 140 = 120 px, which is just enough; at 265 it would be 119, so it is dropped.
    content().setSize (266, 400);
    EXPECT_EQ (content().infoArea.getWidth(), 120);
    content().setSize (265, 400);
    EXPECT_TRUE (content().infoArea.isEmpty());
}

TEST_F (VideoWindowFixture, TopBarShowsReloadLocateOrUnload)
{
    VideoState state;
    state.path = clip.getFullPathName();
    makeWindow (state);
    content().setSize (1000, 600);

    EXPECT_TRUE (content().reloadButton.isVisible());
    EXPECT_FALSE (content().locateButton.isVisible());
    EXPECT_EQ (content().reloadButton.text, "LOAD CLIP ONE.MP4");
    EXPECT_GE (content().reloadButton.getWidth(), 90);

    click (content().reloadButton);
    EXPECT_TRUE (window().loaded);
    content().updateStatusText();
    EXPECT_FALSE (content().reloadButton.isVisible());
    EXPECT_TRUE (content().unloadButton.isVisible());
    EXPECT_EQ (content().unloadButton.getRight(), 1000 - 6);
    EXPECT_EQ (content().unloadButton.getWidth(), 70);

    click (content().unloadButton);
    EXPECT_FALSE (window().loaded);
    // Unloading closes the video but keeps its path, so the same clip can be offered again for
    // loading.
    EXPECT_EQ (window().videoPath, clip.getFullPathName());

    clip.deleteFile();
    // Deleting the file tells the window nothing. A new layout looks at the disk again and swaps
    // the load button for the locate button.
    content().resized();
    EXPECT_TRUE (content().locateButton.isVisible());
    EXPECT_FALSE (content().reloadButton.isVisible());
}

TEST_F (VideoWindowFixture, DraggingTheHandlePinsTheAnchorAndNotifiesEveryStep)
{
    makeWindow();
    openReady();
    fake->duration = 60.0;
    auto image = testsupport::paintComponent (content()); // lays out the strip
    (void) image;

    const auto strip = content().timelineArea;
    ASSERT_FALSE (strip.isEmpty());
    // The anchor time is 0 here, so the handle sits at the strip's position for 0 s. It can be
    // grabbed up to 9 px to the side and no longer at 10.
    const juce::Point<int> handle ((int) content().timelineX (0.0, 60.0), strip.getCentreY());
    EXPECT_TRUE (content().hitAnchorHandle (handle));
    EXPECT_TRUE (content().hitAnchorHandle (handle + juce::Point<int> (9, 0)));
    EXPECT_FALSE (content().hitAnchorHandle (handle + juce::Point<int> (10, 0)));

    content().mouseDown (contentEvent (handle, handle));
    EXPECT_TRUE (content().draggingAnchor);
    const juce::Point<int> middle (strip.getCentreX(), strip.getCentreY());
    content().mouseDrag (contentEvent (middle, handle));
    // The tolerance is for whole-pixel mouse positions, which cannot hit 30 s exactly. The drag
    // past the end below needs none, since the time is held at the duration.
    EXPECT_NEAR (window().anchorTime, 30.0, 0.2);
    const juce::Point<int> past (strip.getRight() + 200, strip.getCentreY());
    content().mouseDrag (contentEvent (past, handle));
    EXPECT_DOUBLE_EQ (window().anchorTime, 60.0);
    content().mouseUp (contentEvent (past, handle));
    EXPECT_FALSE (content().draggingAnchor);
    EXPECT_EQ (editor.changes, 4); // down, two drags, release

    // A click elsewhere in the strip scrubs the roll.
    const juce::Point<int> quarter (strip.getX() + 6 + (strip.getWidth() - 12) / 4, strip.getCentreY());
    // The time scale leaves 6 px free at each end of the strip, so a quarter of the space between
    // is 15 s of 60. The expected beat is worked out from the anchor as the drag left it.
    content().mouseDown (contentEvent (quarter, quarter));
    ASSERT_EQ (editor.seeks.size(), 1u);
    EXPECT_NEAR (editor.seeks[0], window().beatForVideoTime (15.0), 0.2);

    // Markers are picked less than 8 px away.
    window().addMarker (45.0, "cue");
    // Rounded to the pixel nearest the marker, so the 7 and 8 px offsets test the limit itself.
    // markerNear gives the marker's index, or -1 when none is close enough.
    const auto mx = (int) std::round (content().timelineX (45.0, 60.0));
    EXPECT_EQ (content().markerNear (mx + 7), 0);
    EXPECT_EQ (content().markerNear (mx + 8), -1);
}

//==============================================================================
TEST_F (VideoWindowFixture, PaintsTheFiveStates)
{
    makeWindow();
    const VideoWindow::Palette p;
    // Asks for the area anew at each use, because a repaint may lay the content out differently.
    // The 20 px margin keeps neighbouring parts out of the counts.
    const auto videoArea = [this] { return content().videoArea.reduced (20); };

    // No video: the help lines in the dim colour, no error colour anywhere in the video area.
    const auto none = testsupport::paintComponent (content());
    EXPECT_GT (videoWinCountColour (none, videoArea(), juce::Colour (p.textDim)), 20);
    // The tight tolerance of 8 keeps other reddish or blended pixels from being taken for the
    // error colour.
    EXPECT_EQ (videoWinCountColour (none, videoArea(), juce::Colour (p.error), 8), 0);
    EXPECT_EQ (videoWinArgb (none, 2, 2), p.bar);

    // Loading: an open that the engine has not reported ready.
    ASSERT_TRUE (window().open (clip.getFullPathName()).wasOk());
    EXPECT_EQ (content().stateText, "LOADING");
    const auto loading = testsupport::paintComponent (content());
    EXPECT_GT (testsupport::differingPixels (none, loading), 50);
    EXPECT_GT (videoWinCountColour (loading, videoArea(), juce::Colour (p.textDim)), 10);

    // Error: the error text in the error colour.
    content().errorText = "The file could not be read.";
    content().updateStatusText();
    EXPECT_EQ (content().stateText, "FAILED");
    const auto error = testsupport::paintComponent (content());
    EXPECT_GT (videoWinCountColour (error, videoArea(), juce::Colour (p.error), 8), 20);
    content().errorText = {};

    // Playing: the position indicator in the strip.
    fake->sink->eventNotify (MediaEngineEvent::loadedMetadata);
    fake->currentTime = 30.0;
    fake->paused = false;
    content().updateStatusText();
    const auto playing = testsupport::paintComponent (content());
    const auto strip = content().timelineArea;
    const auto px = (int) content().timelineX (30.0, 60.0);
    // Looks at a box 2 px wide and 10 px high around the column for 30 s. More than 5 of its 20
    // pixels have to carry the indicator's colour, which allows for a line that falls between two
    // pixels.
    EXPECT_GT (videoWinCountColour (playing, { px - 1, strip.getY() + 20, 2, 10 }, juce::Colour (p.position), 4), 5);
    EXPECT_EQ (videoWinCountColour (playing, videoArea(), juce::Colour (p.textDim), 8), 0);

    // With markers: an amber badge at each marker.
    window().addMarker (10.0, {});
    window().addMarker (50.0, "END");
    const auto marked = testsupport::paintComponent (content());
    for (const auto t : { 10.0, 50.0 })
    {
        const auto mx = (int) content().timelineX (t, 60.0);
        EXPECT_GT (videoWinCountColour (marked, { mx + 1, strip.getY() + 19, 18, 10 }, juce::Colour (0xFFF59E0Bu), 40),
                   10)
            << t;
    }

    // The anchor badge keeps inside the strip at the right end.
    window().anchorTime = 60.0;
    window().anchorBeat = 2.0;
    const auto badge = testsupport::paintComponent (content());
    // Only the last 4 px of the strip are searched. With the anchor at the very end of the clip, a
    // badge drawn to the right of its anchor would fall outside, so finding its green here shows
    // that it was moved inwards.
    EXPECT_GT (videoWinCountColour (badge, { strip.getRight() - 4, strip.getBottom() - 16, 4, 12 },
                                    juce::Colour (0xFF22C55Eu), 40),
               4);
}

TEST_F (VideoWindowFixture, ThePaletteHookIsAskedAtEveryPaint)
{
    makeWindow();
    VideoWindow::Palette red;
    red.background = 0xFF400000;
    red.bar = 0xFF500000;
    // The lambda refers to a local variable, while the window lives until the fixture is torn
    // down. Emptying the hook further down ends that use in time, and also shows that the default
    // palette takes over when no hook is set.
    window().hooks.getPalette = [&red] { return red; };
    content().updateStatusText();
    const auto image = testsupport::paintComponent (content());
    EXPECT_EQ (videoWinArgb (image, 2, 2), red.bar);
    EXPECT_EQ (videoWinArgb (image, 2, content().videoArea.getCentreY()), red.background);

    window().hooks.getPalette = {};
    const auto plain = testsupport::paintComponent (content());
    EXPECT_EQ (videoWinArgb (plain, 2, 2), VideoWindow::Palette {}.bar);
}

TEST (VideoWindowPalette, FollowsTheThemeBrightness)
{
    // The theme is shared by all tests in the process, so it is reset before and after. Without
    // the second reset the light theme would leak into the tests that follow.
    themetest::resetThemeTable();
    themetest::useTheme (themetest::makeTheme (0xFF0F172A));
    const auto dark = makeVideoWindowPalette();
    EXPECT_EQ (dark.error, 0xFFF87171u);
    EXPECT_EQ (dark.text, 0xFFF1F5F9u);
    EXPECT_EQ (dark.textDim, 0xFFB0BEC5u);
    EXPECT_EQ (dark.buttonOutline, 0xFF475569u);
    EXPECT_EQ (dark.background, 0xFF0F172Au);

    themetest::useTheme (themetest::makeTheme (0xFFF5F5F5));
    const auto light = makeVideoWindowPalette();
    // The error colour is the same on both brightnesses, while the text, dim text and button
    // outline colours change with the theme.
    EXPECT_EQ (light.error, 0xFFF87171u);
    EXPECT_EQ (light.text, 0xFF111111u);
    EXPECT_EQ (light.textDim, 0xFF555555u);
    EXPECT_EQ (light.buttonOutline, 0x33000000u);
    themetest::resetThemeTable();
}

TEST_F (VideoWindowFixture, HandleAndDiagnosticsMenuChoices)
{
    makeWindow();
    openReady();
    window().anchorBeat = 4.0;
    window().anchorTime = 2.5;

    content().applyHandleChoice (1); // line up the video's start with the roll start
    EXPECT_DOUBLE_EQ (window().anchorBeat, 0.0);
    EXPECT_DOUBLE_EQ (window().anchorTime, 0.0);
    EXPECT_EQ (editor.changes, 1);

    editor.playheadBeat = 6.0;
    fake->currentTime = 1.5;
    content().applyHandleChoice (2); // anchor the current frame to the playhead
    EXPECT_DOUBLE_EQ (window().anchorBeat, 6.0);
    EXPECT_DOUBLE_EQ (window().anchorTime, 1.5);
    EXPECT_EQ (editor.changes, 2);

    content().applyDiagnosticsChoice (1);
    EXPECT_TRUE (window().isTraceEnabled());
    // The anchor ties beat 6.0 to 1.5 s, and the engine stands at 1.5 s. This tick therefore finds
    // the video exactly in place and leaves one record with a drift of 0 ms.
    window().syncTick (6.0, false);
    // The trace line is refreshed only now and then. Moving the last refresh far into the past
    // makes the next status update write it at once.
    content().lastTraceRefresh = -1.0e9;
    content().updateStatusText();
    ASSERT_FALSE (content().infoLines.isEmpty());
    EXPECT_TRUE (content().infoLines[content().infoLines.size() - 1].startsWith ("trace 1 | drift 0 ms | seeks"))
        << content().infoLines.joinIntoString ("|");
    EXPECT_TRUE (content().infoLines[content().infoLines.size() - 1].endsWith (" | dropped ?"));

    content().applyDiagnosticsChoice (1);
    EXPECT_FALSE (window().isTraceEnabled());

    // A stale marker index (the list changed while the menu was open) removes nothing.
    EXPECT_FALSE (window().removeMarker (0));
}

TEST_F (VideoWindowFixture, FitAsksForFullSizeFromSmallerAndHalfOtherwise)
{
    makeWindow();
    window().fittedOnce = true;
    click (content().fitButton); // no video: full size
    EXPECT_DOUBLE_EQ (window().fitScale, 1.0);
    EXPECT_FALSE (window().fittedOnce);

    openReady();
    EXPECT_TRUE (window().fittedOnce);
    // The limit is the native width less 2 px: 1280 - 2 = 1278. One pixel narrower counts as
    // smaller and asks for full size; from 1278 on the button asks for half size.
    window().setSize (1277, 600); // the native width is 1280: narrower than 1278
    click (content().fitButton);
    EXPECT_DOUBLE_EQ (window().fitScale, 1.0);
    window().setSize (1278, 600);
    click (content().fitButton);
    EXPECT_DOUBLE_EQ (window().fitScale, 0.5);
    // A cleared flag means that a fit is still to be carried out. Each click clears it again, and
    // resizing the window is not reported as a change.
    EXPECT_FALSE (window().fittedOnce);
    EXPECT_EQ (editor.changes, 0);
}

TEST_F (VideoWindowFixture, RefreshWithAnotherPathClosesTheLoadedVideoWithoutNotifying)
{
    makeWindow();
    openReady();
    ASSERT_TRUE (window().loaded);

    VideoState other;
    other.path = folder.folder.getChildFile ("other.mp4").getFullPathName();
    other.alwaysOnTop = true;
    // The new state names a different file, so the loaded clip has to be closed. The new path does
    // not exist on disk, which is why the locate button appears.
    window().refreshFromState (other);
    EXPECT_FALSE (window().loaded);
    EXPECT_TRUE (window().isAlwaysOnTop());
    EXPECT_EQ (content().stateText, "NO VIDEO");
    EXPECT_TRUE (content().locateButton.isVisible());
    EXPECT_EQ (editor.changes, 0);
}

TEST (VideoWindowDiagnosticsMenu, ASubMenuWhoseExportWaitsForRecords)
{
    struct Case
    {
        bool on, records;
    };

    // All four combinations are tried, including records left over from a trace that has been
    // switched off.
    for (const auto& c : { Case { false, false }, Case { true, false }, Case { true, true }, Case { false, true } })
    {
        SCOPED_TRACE (juce::String ((int) c.on) + juce::String ((int) c.records));
        const auto menu = makeVideoDiagnosticsMenu (c.on, c.records);
        juce::PopupMenu::MenuItemIterator top (menu);
        ASSERT_TRUE (top.next());
        EXPECT_EQ (top.getItem().text, "Diagnostics");
        ASSERT_NE (top.getItem().subMenu, nullptr);
        const auto* diagnostics = top.getItem().subMenu.get();
        EXPECT_FALSE (top.next());

        std::vector<std::tuple<int, juce::String, bool, bool>> items;
        for (juce::PopupMenu::MenuItemIterator it (*diagnostics); it.next();)
            items.emplace_back (it.getItem().itemID, it.getItem().text, it.getItem().isEnabled, it.getItem().isTicked);

        // The first item can be picked in all cases and carries the tick while tracing. The second
        // depends on the records alone, so a finished trace can still be exported.
        const decltype (items) expected { { 1, "Sync trace (Ctrl+Shift+T)", true, c.on },
                                          { 2, "Export sync trace (Ctrl+Shift+E)", c.records, false } };
        EXPECT_EQ (items, expected);
    }
}

TEST_F (VideoWindowFixture, StepIconsAreABarAndATrianglePointingTheirWay)
{
    makeWindow();
    const juce::Rectangle<float> box (10.0f, 20.0f, 20.0f, 10.0f);
    // The bar's width for a box 20 px wide. It covers x 26.8 to 30, then comes a gap of 2, so the
    // triangle's tip is at 24.8. The points tested below lie half a pixel inside the tip at 24.3
    // and in the gap at 25.8.
    const auto e = 3.2f; // 0.16 of the width

    const auto forward = content().stepForwardButton.makeIcon (box);
    EXPECT_TRUE (forward.getBounds().expanded (0.01f).contains (box));
    EXPECT_TRUE (forward.contains (30.0f - e / 2.0f, 21.0f)) << "the bar at the right edge";
    EXPECT_TRUE (forward.contains (11.0f, 25.0f)) << "the triangle's base at the left";
    EXPECT_TRUE (forward.contains (30.0f - e - 2.0f - 0.5f, 25.0f)) << "its tip";
    EXPECT_FALSE (forward.contains (30.0f - e - 1.0f, 25.0f)) << "the gap before the bar";

    // The mirror image: the bar covers x 10 to 13.2 and the triangle's tip is at 15.2, with the
    // gap between them.
    const auto back = content().stepBackButton.makeIcon (box);
    EXPECT_TRUE (back.contains (10.0f + e / 2.0f, 29.0f)) << "the bar at the left edge";
    EXPECT_TRUE (back.contains (29.0f, 25.0f)) << "the triangle's base at the right";
    EXPECT_TRUE (back.contains (10.0f + e + 2.0f + 0.5f, 25.0f)) << "its tip";
    EXPECT_FALSE (back.contains (10.0f + e + 1.0f, 25.0f)) << "the gap after the bar";

    // A narrow icon keeps a bar of 1.5
    const auto narrow = content().stepForwardButton.makeIcon ({ 0.0f, 0.0f, 5.0f, 10.0f });
    // 0.16 of 5 px would be 0.8, so the minimum of 1.5 applies and the bar covers x 3.5 to 5. The
    // point at 3.4 is tested near the top edge, where the triangle does not reach and could not be
    // mistaken for the bar.
    EXPECT_TRUE (narrow.contains (5.0f - 0.75f, 5.0f));
    EXPECT_FALSE (narrow.contains (5.0f - 1.6f, 1.0f));
}

// The video window's menus, item by item: the handle's, a marker's, the rate menu and the diagnostics sub-menu.
// Each enabled, unticked pick, made on a fresh window with an open clip, changes what the window remembers, the
// sync trace, or tells the user.
TEST_F (VideoWindowFixture, EveryEnabledItemOfEveryMenuAnswers)
{
    // Describes one menu: how to build it, what a pick does, and how many items can be picked. The
    // functions take the fixture and look the window up when called, because each round replaces
    // the window.
    struct Menu
    {
        const char* name;
        std::function<juce::PopupMenu (VideoWindowFixture&)> build;
        std::function<void (VideoWindowFixture&, int)> pick;
        size_t count;
    };

    const Menu menus[] = {
        { "handle", [] (VideoWindowFixture&) { return makeVideoHandleMenu(); },
          [] (VideoWindowFixture& f, int id) { f.content().applyHandleChoice (id); }, 2 },
        { "marker", [] (VideoWindowFixture& f) { return makeVideoMarkerMenu (f.window().markers.front().label); },
          [] (VideoWindowFixture& f, int id)
          {
              if (id == 1)
                  f.window().removeMarker (0);
          },
          1 },
        { "rate", [] (VideoWindowFixture& f) { return makeVideoFpsMenu (f.content().fpsChoice); },
          [] (VideoWindowFixture& f, int id) { f.content().applyFpsChoice (id); }, 8 },
        { "diagnostics",
          [] (VideoWindowFixture& f)
          { return makeVideoDiagnosticsMenu (f.window().isTraceEnabled(), f.window().syncTrace.count > 0); },
          [] (VideoWindowFixture& f, int id) { f.content().applyDiagnosticsChoice (id); }, 1 },
    };

    for (const auto& menu : menus)
    {
        size_t walked = 0;
        juce::StringArray silent;

        // Each round makes a new window and tries one item, so no pick can influence the next. The
        // loop ends in the round that finds no item left: a menu with 8 items takes 9 rounds.
        for (bool first = true;; first = false)
        {
            makeWindow();
            openReady();
            // These values differ from what the handle menu's picks produce, 0 and 0 for one and
            // 6.0 and 1.5 for the other. If they matched, a working item would look as if it had
            // done nothing.
            window().anchorBeat = 4.0;
            window().anchorTime = 2.5;
            editor.playheadBeat = 6.0;
            fake->currentTime = 1.5;
            window().addMarker (1.0, "cue");
            editor.changes = 0;
            const auto items = testsupport::walkableMenuItems (menu.build (*this));

            if (first)
                EXPECT_EQ (items.size(), menu.count) << menu.name;

            if (walked >= items.size())
                break;

            const auto [id, text] = items[walked++];
            // Notes the four places where a pick can show an effect. The rate choice is watched
            // separately because it is not part of the remembered state.
            const auto before = window().getState();
            const auto trace = window().isTraceEnabled();
            const auto messages = editor.messages.size();
            const auto rate = content().fpsChoice;

            menu.pick (*this, id);

            if (window().getState() == before && window().isTraceEnabled() == trace
                && editor.messages.size() == messages && content().fpsChoice == rate)
                silent.add (juce::String (id) + " " + text);
        }

        // Catches a menu that loses items in a later round, which the size check in the first
        // round would not notice.
        EXPECT_EQ (walked, menu.count) << menu.name;
        EXPECT_TRUE (silent.isEmpty()) << menu.name << " items that did nothing: " << silent.joinIntoString ("; ");
    }
}

TEST_F (VideoWindowFixture, TheRulerStepFollowsTheLengthAndTheBadgeNamesTheRollStart)
{
    makeWindow();

    struct RulerCase
    {
        double duration, step;
    };

    // Grid lines after the first one: 90 s every 10 s, 3 minutes every 30 s, 8 s every second
    for (const auto c : { RulerCase { 90.0, 10.0 }, RulerCase { 180.0, 30.0 }, RulerCase { 8.0, 1.0 } })
    {
        SCOPED_TRACE (c.duration);
        // Set before the clip is opened, so the ruler is drawn for this length. The same window is
        // used for all three lengths.
        fake->duration = c.duration;
        openReady();
        const auto image = testsupport::paintComponent (content());
        const auto strip = content().timelineArea;
        const int row = strip.getY() + 17;
        // Starts half a step in, which leaves out the line at 0 and whatever the anchor draws
        // there. The pixel at this place serves as the background colour for the scan.
        const auto from = (int) content().timelineX (c.step * 0.5, c.duration);
        const auto background = image.getPixelAt (from, row);
        int lines = 0;
        bool inLine = false;

        for (int x = from; x < strip.getRight() - 4; ++x)
        {
            const auto p = image.getPixelAt (x, row);
            const bool differs = std::abs (p.getRed() - background.getRed()) > 3
                                 || std::abs (p.getGreen() - background.getGreen()) > 3
                                 || std::abs (p.getBlue() - background.getBlue()) > 3;

            // Counts the change from background to line, so a line that covers two or more pixels
            // is counted once.
            if (differs && ! inLine)
                ++lines;

            inLine = differs;
        }

        // The line at the very end is included: 90 / 10 = 9, 180 / 30 = 6 and 8 / 1 = 8. The small
        // addition keeps a quotient just below a whole number from losing a line.
        EXPECT_EQ (lines, (int) std::floor (c.duration / c.step + 1e-9));
    }

    // The anchor badge: "ROLL START" within a millionth of a beat of 0, "BEAT " with two decimals otherwise
    const auto badgeAt = [this] (double beat)
    {
        window().anchorBeat = beat;
        const auto strip = content().timelineArea;
        return testsupport::paintComponent (content()).getClippedImage (strip);
    };
    const auto atZero = badgeAt (0.0);
    EXPECT_EQ (testsupport::differingPixels (atZero, badgeAt (0.0000005)), 0);
    // Exactly one millionth is already outside the limit, so the badge changes its wording even
    // though two decimals would show the beat as 0.00.
    EXPECT_GT (testsupport::differingPixels (atZero, badgeAt (0.000001), 40), 20);
    EXPECT_GT (testsupport::differingPixels (atZero, badgeAt (2.0), 40), 20);
    // The last badge left the anchor at beat 2.0. Setting the field does not rewrite the info
    // lines, so they have to be refreshed before they are read.
    content().updateStatusText();
    EXPECT_TRUE (content().infoLines[1].endsWith ("plays at beat 2.00")) << content().infoLines[1];
}

// What the video area says on this system: the help names the decoder GStreamer uses, and the decoder and format
// messages name it too (never Windows or its store)
TEST_F (VideoWindowFixture, TheVideoAreasTextsNameWhatDecodesHere)
{
    makeWindow();

    // Paints the content with its children through a recorder and asks whether the text was drawn.
    // This checks the words themselves, which counting pixels could not do. The inner block ends
    // the Graphics object before the recorder is questioned.
    const auto writes = [this] (const juce::String& text)
    {
        juce::Image image (juce::Image::ARGB, content().getWidth(), content().getHeight(), true);
        testsupport::GlyphRecorder recorder (image);
        {
            juce::Graphics g (recorder);
            content().paintEntireComponent (g, false);
        }
        return recorder.wrote (text);
    };

    EXPECT_TRUE (writes ("LOAD VIDEO opens an MP4 or MOV."));
    EXPECT_TRUE (writes ("H.264 and HEVC play through GStreamer's libav plug-in (gstreamer1.0-libav)."));
    EXPECT_FALSE (writes ("Microsoft"));

    for (const int code : { 3, 4 })
    {
        SCOPED_TRACE (code);
        // The message is put in place directly, so no engine has to fail for it. The status
        // refresh then brings the content into its error state before the next paint.
        content().errorText = VideoSync::errorTextForCode (code);
        content().updateStatusText();
        EXPECT_TRUE (writes ("GStreamer"));
        EXPECT_TRUE (writes ("(gstreamer1.0-libav)"));
        EXPECT_FALSE (writes ("Windows"));
        EXPECT_FALSE (writes ("Microsoft"));
    }
}
