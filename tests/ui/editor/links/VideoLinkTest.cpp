// The editor's side of the video window, in a real editor: File > "Video..." asks the "Import Video" chooser and opens
// the chosen file in "Video - Velmora"; the window's changes reach the Scrivet and a read state reaches the window;
// "Video Window" shows it again after its close button, "Close Video" forgets the path and the alignment; the window's
// hooks answer their defaults once the editor is gone; the editor's timer drives the window's clock; the palette
// follows the theme.

#include "ui/editor/shell/EditorTestSupport.h"

#include "engine/media/MediaEngine.h"
#include "engine/notes/InstanceSettings.h"
#include "processor/plugin/block/ProcessorPreview.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/state/ScrivetState.h"
#include "support/GlyphAudit.h"
#include "support/StalledPaths.h"
#include "support/ThemeTestSupport.h"
#include "ui/choosers/ChooserTable.h"
#include "ui/editor/links/VideoLink.h"
#include "ui/editor/shell/EditorMenus.h"
#include "ui/media/video/VideoWindowContent.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/playback/RollPlayback.h"

using namespace velmora::ui;
using namespace editortest;
using velmora::engine::InstanceSettings;

namespace
{
/** An engine that is ready at once and shows a still picture at the time it was last set to. */
class VideoLinkStillEngine final : public velmora::engine::MediaEngine
{
public:
    // The sink is shared with the player that asked for the engine, so the engine can report an
    // event at any point of its life without checking that the receiver still exists.
    explicit VideoLinkStillEngine (std::shared_ptr<velmora::engine::VideoPlayerNotify> sinkToUse)
        : sink (std::move (sinkToUse))
    {
    }

    std::int32_t setSource (const juce::String&, juce::String&) override { return velmora::engine::mediaResultOk; }
    // The metadata event is sent from inside the call, before it returns. That is why the tests
    // can read `loaded` straight after choosing a clip, without running the message loop; an
    // engine that answered later would need a wait there.
    std::int32_t load() override
    {
        sink->eventNotify (velmora::engine::MediaEngineEvent::loadedMetadata);
        return velmora::engine::mediaResultOk;
    }
    void setMuted (bool) override {}
    std::int32_t play() override { return velmora::engine::mediaResultOk; }
    std::int32_t pause() override { return velmora::engine::mediaResultOk; }
    // Nothing advances the time between two calls, so a position read back is the last one set:
    // after 2.5 it stays 2.5, even if `play()` was called.
    std::int32_t setCurrentTime (double seconds) override
    {
        time = seconds;
        return velmora::engine::mediaResultOk;
    }
    std::int32_t setPlaybackRate (double) override { return velmora::engine::mediaResultOk; }
    double getPlaybackRate() override { return 1.0; }
    double getCurrentTime() override { return time; }
    double getDuration() override { return 60.0; }
    // Stays true after `play()` as well, in step with a clock that stands still.
    bool isPaused() override { return true; }
    bool isEnded() override { return false; }
    bool isSeeking() override { return false; }
    int getReadyState() override { return 4; }
    // The size comes back through the two references, which are filled before success is returned.
    std::int32_t getNativeVideoSize (int& w, int& h) override
    {
        w = 320;
        h = 180;
        return velmora::engine::mediaResultOk;
    }
    std::int32_t updateVideoStream (int, int) override { return velmora::engine::mediaResultOk; }
    // The frame passed in is left untouched; false tells the caller that there is nothing in it to
    // draw.
    bool takeNewestFrame (velmora::engine::VideoFrame&) override { return false; }
    void shutdown() override {}

private:
    std::shared_ptr<velmora::engine::VideoPlayerNotify> sink;
    double time = 0.0;
};

struct VideoLinkEditor : EditorFixture
{
    // Both files exist on disk but hold a single letter of text. They pass a check for an existing
    // file, while only the still engine can "load" them.
    juce::File clipA, clipB;

    // The base set-up comes first because the clips are written into the fixture's documents
    // folder.
    void SetUp() override
    {
        EditorFixture::SetUp();
        clipA = documents.getChildFile ("first clip.mp4");
        clipB = documents.getChildFile ("second.mov");
        clipA.replaceWithText ("a");
        clipB.replaceWithText ("b");
    }

    // The video is closed and the message loop run while the editor still exists, and only then is
    // the base fixture taken down. `editor` is used without a null check, so a test that destroys
    // it has to put a new one in place before it ends.
    void TearDown() override
    {
        editor->getVideoLink().closeVideo (false);
        pump();
        EditorFixture::TearDown();
    }

    // Runs the message loop for about `ms` milliseconds, so that calls posted by the window or the
    // editor are delivered before the next check.
    static void pump (int ms = 30) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    VideoLink& link() { return editor->getVideoLink(); }
    // Null while no window is open. Opening and closing change the answer, so the tests ask again
    // each time instead of keeping the pointer.
    VideoWindow* window() { return link().getWindow(); }
    InstanceSettings& settings() { return processor.getEditorSide().getSettings(); }
    juce::String storedPath() { return settings().getText (&InstanceSettings::videoPath); }
    // Returns a copy, so a list taken before a change does not follow that change.
    std::vector<VideoMarker> storedMarkers()
    {
        return processor.getEditorSide().getScrivetState().getLists().videoMarkers;
    }

    /** Shows the window with the still engine behind its player. */
    void showWindowWithStillEngine()
    {
        // Opens the window without a clip. The assertion below leaves only this helper when it
        // fails, not the calling test, which carries on with its next line.
        editor->getVideoLink().importVideo (false);
        ASSERT_NE (window(), nullptr);
        // The factory has to be replaced before a clip is chosen; otherwise the load would go to
        // the real media back end, which refuses these text files. The error text and result code
        // handed to the factory stay as they are, since making this engine cannot be refused.
        window()->getContent().player.setEngineFactory (
            [] (std::shared_ptr<velmora::engine::VideoPlayerNotify> sink, juce::String&, std::int32_t&)
            { return std::unique_ptr<velmora::engine::MediaEngine> (std::make_unique<VideoLinkStillEngine> (sink)); });
        pump();
    }

    /** File > Video... answered with `file`. */
    void chooseVideo (const juce::File& file)
    {
        // Clearing the record first means that one entry afterwards is the request of this very
        // call. The answer must be in place before the menu item runs, because the chooser is
        // answered from it.
        choosers.clear();
        nextChoice = file;
        editor->getMenus().handleFileMenuResult (41);
    }

    /** The File menu's Import sub-menu as (id, text, enabled). */
    std::vector<std::tuple<int, juce::String, bool>> importItems()
    {
        // Items are kept in menu order with separators included, which arrive with id 0. The list
        // stays empty when the File menu has no Import sub-menu, so callers check that before
        // using `back()`.
        std::vector<std::tuple<int, juce::String, bool>> items;
        const auto menu = editor->getMenus().buildFileMenu();

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().text == "Import" && it.getItem().subMenu != nullptr)
                for (juce::PopupMenu::MenuItemIterator sub (*it.getItem().subMenu); sub.next();)
                    items.emplace_back (sub.getItem().itemID, sub.getItem().text, sub.getItem().isEnabled);

        return items;
    }
};
} // namespace

TEST_F (VideoLinkEditor, VideoMenuAsksTheImportChooserAndOpensTheFileInTheShownWindow)
{
    // Nothing remembered: "Video..." alone, enabled, and the two window items stay away
    auto items = importItems();
    ASSERT_FALSE (items.empty());
    EXPECT_EQ (items.back(), std::make_tuple (41, juce::String ("Video..."), true));

    // A dismissed chooser, a folder and a path that is not there do nothing
    for (const auto& answer : { juce::File(), documents, documents.getChildFile ("gone.mp4") })
    {
        // Each round must ask exactly once and leave no window, so a bad answer is dropped after
        // the chooser and not by skipping it.
        chooseVideo (answer);
        ASSERT_EQ (choosers.size(), 1u);
        EXPECT_EQ (window(), nullptr) << answer.getFullPathName();
    }

    // This refers into the fixture's list, which the next `chooseVideo` clears. All checks on the
    // request therefore stand before clip A is chosen.
    const auto& request = choosers.front();
    EXPECT_EQ (request.title, "Import Video");
    EXPECT_EQ (request.pattern, "*.mp4;*.mov;*.m4v");
    EXPECT_EQ (request.getMode(), ChooserMode::open);
    // The literal values above pin the table's entry itself; this comparison then shows that the
    // menu passes on that entry and not a variant of its own.
    EXPECT_EQ (request, getChooserRequest (ChooserKind::importVideo));

    showWindowWithStillEngine();
    EXPECT_EQ (window()->getName(), "Video - Velmora");
    EXPECT_TRUE (window()->isOnDesktop());
    EXPECT_EQ (window()->getWidth(), 640);

    chooseVideo (clipA);
    ASSERT_NE (window(), nullptr);
    EXPECT_TRUE (window()->loaded);
    EXPECT_EQ (window()->getName(), "first clip.mp4 - Velmora");
    EXPECT_EQ (storedPath(), clipA.getFullPathName());
    EXPECT_TRUE (toasts.isEmpty()) << toasts.joinIntoString (";");

    // With a video the window items follow "Video...", after a separator
    items = importItems();
    // Guards the indexing from the end: with fewer than four items the unsigned `size() - 4` would
    // wrap round to a huge index.
    ASSERT_GE (items.size(), 4u);
    EXPECT_EQ (items[items.size() - 4], std::make_tuple (41, juce::String ("Video..."), true));
    EXPECT_EQ (std::get<0> (items[items.size() - 3]), 0) << "a separator";
    EXPECT_EQ (items[items.size() - 2], std::make_tuple (40, juce::String ("Video Window"), true));
    EXPECT_EQ (items.back(), std::make_tuple (42, juce::String ("Close Video"), true));
}

TEST_F (VideoLinkEditor, TheSameFileKeepsTheMarkersAnotherStartsWithoutAndBothResetTheAlignment)
{
    showWindowWithStillEngine();
    chooseVideo (clipA);
    ASSERT_TRUE (window()->loaded);

    // The anchor and rate are plain fields, so assigning them tells nobody; `notifyChanged` comes
    // last and hands on all the values together. None of them is zero, which makes a later zero
    // proof of a reset.
    const auto align = [this]
    {
        window()->addMarker (2.0, "Hit");
        window()->anchorBeat = 8.0;
        window()->anchorTime = 3.5;
        window()->fps = 24.0;
        window()->notifyChanged();
    };

    align();
    ASSERT_EQ (storedMarkers().size(), 1u);
    EXPECT_DOUBLE_EQ (settings().videoAnchorBeat.load(), 8.0);
    EXPECT_DOUBLE_EQ (settings().videoFps.load(), 24.0);

    // Choosing the path that is already open counts as a new import for the alignment but not for
    // the markers: the anchor falls from beat 8 to 0 while the one marker stays.
    chooseVideo (clipA);
    EXPECT_EQ (window()->markers.size(), 1u);
    EXPECT_EQ (window()->anchorBeat, 0.0);
    EXPECT_EQ (window()->anchorTime, 0.0);
    EXPECT_EQ (window()->fps, 0.0) << "the text file gives no rate";
    EXPECT_EQ (storedMarkers().size(), 1u);
    // The reset has to reach the stored settings too, or the next saved state would bring the old
    // anchor back.
    EXPECT_EQ (settings().videoAnchorBeat.load(), 0.0);
    EXPECT_EQ (settings().videoAnchorSec.load(), 0.0);

    // Set again so that the zeros after clip B come from that choice and not from the one before.
    align();
    chooseVideo (clipB);
    EXPECT_TRUE (window()->markers.empty());
    EXPECT_TRUE (storedMarkers().empty());
    EXPECT_EQ (window()->anchorBeat, 0.0);
    EXPECT_EQ (storedPath(), clipB.getFullPathName());
}

TEST_F (VideoLinkEditor, AFileTheWindowCannotOpenGivesTheToastAndKeepsTheWindow)
{
    // The media back end cannot read a text file as a video
    chooseVideo (clipB);
    // A failed load still leaves the window open, only without a clip.
    ASSERT_NE (window(), nullptr);
    EXPECT_FALSE (window()->loaded);
    ASSERT_EQ (toasts.size(), 1);
    EXPECT_TRUE (toasts[0].startsWith ("Could not open second.mov|")) << toasts[0];
    // The toast is recorded as title, bar, text. The part after the bar is taken without the bar
    // itself, so a toast of only "Could not open second.mov|" would give length 0 and fail.
    EXPECT_GT (toasts[0].fromFirstOccurrenceOf ("|", false, false).length(), 0) << "the window's error text";
    EXPECT_EQ (window()->anchorBeat, 0.0);
    EXPECT_EQ (window()->fps, 0.0);
}

TEST_F (VideoLinkEditor, AReadStateWithoutVideoClosesTheWindowAndOneWithAnotherVideoClearsTheClip)
{
    // A state that remembers clip B, kept aside
    settings().setText (&InstanceSettings::videoPath, clipB.getFullPathName());
    settings().videoAnchorBeat.store (4.0);
    settings().videoTimeOffset.store (0.25);
    // The lists are copied, changed and set back as a whole, which leaves the other lists in them
    // as they were.
    auto lists = processor.getEditorSide().getScrivetState().getLists();
    lists.videoMarkers = { { 1.5, "Door" } };
    processor.getEditorSide().getScrivetState().setLists (lists);
    const auto withB = state();

    // Only the path and the lists are emptied for the second state; the anchor at beat 4 and the
    // offset stay in it. The window's closing below thus hangs on the missing path, not on a
    // cleared alignment.
    settings().setText (&InstanceSettings::videoPath, {});
    processor.getEditorSide().getScrivetState().setLists ({});
    const auto without = state();

    editor->runTimerTick(); // the first tick only records the reads so far
    showWindowWithStillEngine();
    // Importing clip A puts the anchor back to 0, so the 4.0 found after the read can only come
    // from the state.
    chooseVideo (clipA);
    ASSERT_TRUE (window()->loaded);

    // Reading the state is followed by a tick before the window is looked at, since the editor
    // takes up a read on its timer.
    processor.setStateInformation (withB.getData(), (int) withB.getSize());
    editor->runTimerTick();
    ASSERT_NE (window(), nullptr);
    EXPECT_FALSE (window()->loaded) << "the clip of the other path is closed";
    EXPECT_EQ (window()->videoPath, clipB.getFullPathName());
    EXPECT_DOUBLE_EQ (window()->anchorBeat, 4.0);
    EXPECT_DOUBLE_EQ (window()->timeOffset, 0.25);
    ASSERT_EQ (window()->markers.size(), 1u);
    EXPECT_EQ (window()->markers[0].label, "Door");
    EXPECT_EQ (storedPath(), clipB.getFullPathName()) << "the refresh does not write back";

    processor.setStateInformation (without.getData(), (int) without.getSize());
    editor->runTimerTick();
    EXPECT_EQ (window(), nullptr);
}

TEST_F (VideoLinkEditor, TheCloseButtonKeepsTheVideoAndVideoWindowShowsItAgain)
{
    showWindowWithStillEngine();
    chooseVideo (clipA);
    // No `notifyChanged` follows, yet "Cut" has to be there in the window opened later: a marker
    // added this way must reach the Scrivet without further help.
    window()->addMarker (3.0, "Cut");

    window()->closeButtonPressed();
    EXPECT_EQ (window(), nullptr) << "taken out of the editor at once";
    // Lets anything the closing posted run before the path is read, so a late clearing of it would
    // show up.
    pump();
    EXPECT_EQ (storedPath(), clipA.getFullPathName());

    // Opens a new window from what the Scrivet stores, which is why path and marker are compared
    // again while `loaded` is false.
    editor->getMenus().handleFileMenuResult (40);
    ASSERT_NE (window(), nullptr);
    EXPECT_EQ (window()->videoPath, clipA.getFullPathName());
    EXPECT_FALSE (window()->loaded) << "the remembered video waits for its LOAD button";
    ASSERT_EQ (window()->markers.size(), 1u);
    EXPECT_EQ (window()->markers[0].label, "Cut");

    // "Video Window" on a minimised window restores it
    if (auto* peer = window()->getPeer())
    {
        // The system may carry out minimising and restoring after the call has returned, hence the
        // longer waits on both sides. Without a native peer this part is left out.
        peer->setMinimised (true);
        pump (100);
        editor->getMenus().handleFileMenuResult (40);
        pump (100);
        EXPECT_FALSE (peer->isMinimised());
    }
}

TEST_F (VideoLinkEditor, CloseVideoForgetsPathAnchorsAndRateButKeepsOffsetOnTopAndMarkers)
{
    showWindowWithStillEngine();
    chooseVideo (clipA);
    // Each value is set by hand and handed on once, so that the checks after closing can tell the
    // ones that are cleared from the ones that are kept.
    window()->addMarker (1.0, "A");
    window()->anchorBeat = 2.0;
    window()->anchorTime = 1.0;
    window()->fps = 25.0;
    window()->timeOffset = 0.5;
    window()->alwaysOnTop = false;
    window()->notifyChanged();

    editor->getMenus().handleFileMenuResult (42);
    EXPECT_EQ (window(), nullptr);
    EXPECT_TRUE (storedPath().isEmpty());
    // With the window gone, the processor's settings are the place to see the reset; they are also
    // what the next window and the next save start from.
    EXPECT_EQ (settings().videoAnchorBeat.load(), 0.0);
    EXPECT_EQ (settings().videoAnchorSec.load(), 0.0);
    EXPECT_EQ (settings().videoFps.load(), 0.0);
    EXPECT_DOUBLE_EQ (settings().videoTimeOffset.load(), 0.5);
    EXPECT_FALSE (settings().videoOnTop.load());
    EXPECT_EQ (storedMarkers().size(), 1u);

    // Without a video or a window the window items leave the menu
    EXPECT_FALSE (link().hasVideo());
    for (const auto& [id, text, enabled] : importItems())
        EXPECT_TRUE (id != 40 && id != 42) << text;
}

TEST_F (VideoLinkEditor, AStoredPathThatIsNotThereReachesTheWindowUnchanged)
{
    // Neither the folder nor the file is created, so the path cannot be resolved and has to pass
    // through as plain text.
    const auto missing = documents.getChildFile ("moved away").getChildFile ("clip.mp4").getFullPathName();
    settings().setText (&InstanceSettings::videoPath, missing);
    settings().videoFps.store (25.0);
    settings().videoOnTop.store (false);
    // Asked before a window exists, so the answer rests on the stored path alone.
    EXPECT_TRUE (link().hasVideo()) << "the menu offers the window for a remembered video";

    const auto remembered = link().getVideoSettings();
    EXPECT_EQ (remembered.path, missing);
    EXPECT_DOUBLE_EQ (remembered.fps, 25.0);
    EXPECT_FALSE (remembered.alwaysOnTop);

    editor->getMenus().handleFileMenuResult (40);
    ASSERT_NE (window(), nullptr);
    EXPECT_EQ (window()->videoPath, missing);
    EXPECT_FALSE (window()->loaded);
    EXPECT_FALSE (window()->isAlwaysOnTop());
    EXPECT_TRUE (window()->getContent().locateButton.isVisible()) << "LOCATE points at the moved file";
}

// The remembered video lies on a mount that never answers: the window opens at once, keeps the path as stored and
// calls it not reachable (not missing), with LOCATE; once the mount answers, the file is remembered as before.
TEST_F (VideoLinkEditor, AVideoOnAMountThatDoesNotAnswerOpensTheWindowAtOnceAndShowsItNotReachable)
{
    using testsupport::StalledPaths;
    const auto mount = documents.getChildFile ("held mount");
    const auto clip = mount.getChildFile ("clip.mp4");
    // The folder and clip are made before the hold below begins; writing them afterwards would
    // itself run into the held path.
    ASSERT_TRUE (mount.createDirectory());
    ASSERT_TRUE (clip.replaceWithText ("c"));
    const StalledPaths stalled (mount.getFullPathName());
    settings().setText (&InstanceSettings::videoPath, clip.getFullPathName());

    // Paints the content into an image through a recorder and tells whether the given text was
    // drawn. The size is raised to at least 1 x 1 because an image needs some area, and the inner
    // block ends the graphics context before the recorder is asked.
    auto paintedLabel = [this] (const juce::String& text)
    {
        auto& content = window()->getContent();
        juce::Image image (juce::Image::ARGB, juce::jmax (1, content.getWidth()), juce::jmax (1, content.getHeight()),
                           true);
        testsupport::GlyphRecorder recorder (image);
        {
            juce::Graphics g (recorder);
            content.paintEntireComponent (g, false);
        }
        return recorder.wrote (text);
    };

    // The measured span covers both the opening and the first paint, since either could wait for
    // the disk. The results are kept in variables and checked afterwards, so the checks do not
    // count towards the 100 ms.
    const auto started = juce::Time::getMillisecondCounterHiRes();
    editor->getMenus().handleFileMenuResult (40);
    ASSERT_NE (window(), nullptr);
    const bool notReachable = paintedLabel ("not reachable:");
    const auto elapsedMs = juce::Time::getMillisecondCounterHiRes() - started;

    EXPECT_LT (elapsedMs, 100.0) << "the window's opening waited for the mount";
    // Shows that a query really is waiting. Without it the time limit would also be met by a
    // window that never looked at the file.
    EXPECT_TRUE (StalledPaths::isHolding()) << "nothing asked the mount";
    EXPECT_FALSE (StalledPaths::released());
    EXPECT_TRUE (notReachable);
    EXPECT_FALSE (paintedLabel ("missing:"));
    EXPECT_EQ (window()->videoPath, clip.getFullPathName());
    EXPECT_TRUE (window()->getContent().locateButton.isVisible());
    EXPECT_FALSE (window()->getContent().reloadButton.isVisible());

    StalledPaths::release();

    // Waits up to 2000 rounds of 10 ms, about 20 seconds, and stops as soon as the file is
    // reported there. If that never happens, the checks below fail instead of the test hanging.
    for (int i = 0; i < 2000 && videoFileReach (clip.getFullPathName()) != velmora::engine::pathquery::Reach::there;
         ++i)
        pump (10);

    // Lays the content out with the answer that has now arrived, before the label and the buttons
    // are checked again.
    window()->getContent().resized();
    EXPECT_TRUE (paintedLabel ("remembered by this scrivet"));
    EXPECT_TRUE (window()->getContent().reloadButton.isVisible());
    EXPECT_FALSE (StalledPaths::gaveUp());
}

TEST_F (VideoLinkEditor, TheMarkerHookMovesTheRollMarkerOnlyWhileNothingPlays)
{
    auto hooks = link().makeVideoCallbacks();
    auto& playback = editor->getPianoRoll().getPlayback();
    playback.setCursor (1.0);
    EXPECT_DOUBLE_EQ (hooks.getMarkerBeat(), 1.0);

    hooks.setMarkerBeat (6.5);
    EXPECT_DOUBLE_EQ (playback.getCursor(), 6.5);
    // A beat before the start is clamped: -3 puts the marker at 0, not back at 6.5.
    hooks.setMarkerBeat (-3.0);
    EXPECT_DOUBLE_EQ (playback.getCursor(), 0.0);

    auto& preview = processor.getEditorSide().getPreviewControl();
    velmora::model::NoteData note;
    note.pitch = 60;
    note.length = 1.0;
    note.velocity = 100;
    ASSERT_TRUE (preview.startPreview ({ note }, 0.0, 4.0, false, 1));
    // The next check means something only while the internal clock runs; with a stopped clock the
    // marker would move to 9.
    ASSERT_TRUE (processor.getEditorSide().getTransport().isInternalClockRunning());
    hooks.setMarkerBeat (9.0);
    EXPECT_DOUBLE_EQ (playback.getCursor(), 0.0) << "playback owns the marker";
    // Ends the preview so that nothing is still playing when the fixture is taken down.
    preview.stopPreview (-1);

    EXPECT_DOUBLE_EQ (hooks.getTempo(), processor.getEditorSide().getTransport().getVelmoraPlayHead().bpm.load());

    // Drops what earlier steps may have shown, so the list holds exactly the hook's message.
    statuses.clear();
    hooks.showStatus ("Video sync trace off");
    EXPECT_EQ (statuses, juce::StringArray { "Video sync trace off" });
    EXPECT_FALSE (hooks.getSupportReport().isEmpty());
}

TEST_F (VideoLinkEditor, HooksAnswerTheirDefaultsOnceTheEditorIsGone)
{
    // Made while the editor lives and called after it is destroyed. The hooks must notice that and
    // answer on their own: beat 0, 120 BPM, an empty report and a default palette.
    auto hooks = link().makeVideoCallbacks();
    editor.reset();

    EXPECT_EQ (hooks.getMarkerBeat(), 0.0);
    EXPECT_EQ (hooks.getTempo(), 120.0);
    EXPECT_TRUE (hooks.getSupportReport().isEmpty());
    EXPECT_TRUE (hooks.getPalette() == VideoWindow::Palette {});
    // These four return nothing to compare; the check is that each call comes back without
    // touching the destroyed editor.
    hooks.setMarkerBeat (2.0);
    hooks.settingsChanged();
    hooks.closeRequested();
    hooks.showStatus ("nothing");
    // The tear-down closes the video through `editor`, so there has to be one again.
    editor = std::make_unique<VelmoraAudioProcessorEditor> (processor);
}

TEST_F (VideoLinkEditor, TheTimerHandsTheWindowTheClockItFollows)
{
    showWindowWithStillEngine();
    chooseVideo (clipA);
    editor->getPianoRoll().getPlayback().setCursor (3.0);

    // The window's first tick only adopts a plug-in loaded before it opened; the clock runs from the next one
    editor->runTimerTick();
    editor->runTimerTick();

    // Stopped, outside the standalone and without a position from a host: the roll marker
    EXPECT_EQ (window()->getClockLabel(), "roll marker");
}

TEST (VideoWindowPaletteTable, SixteenColoursFromTheTheme)
{
    using velmora::engine::getThemeManager;
    // Zero for `button` or `ruler` stands for a theme that sets no such colour, and the palette
    // then falls back. The four cases pair a dark and a light background with and without own
    // colours.
    struct Case
    {
        std::uint32_t background, button, ruler;
        bool light;
    };

    for (const auto& c : { Case { 0xFF0F172A, 0, 0, false }, Case { 0xFF0F172A, 0xFF2244AA, 0xFFF0F0F0, false },
                           Case { 0xFFF5F5F5, 0, 0, true }, Case { 0xFFF5F5F5, 0xFFDDDDDD, 0xFF101010, true } })
    {
        SCOPED_TRACE (juce::String::toHexString ((juce::int64) c.background) + " "
                      + juce::String::toHexString ((juce::int64) c.button));
        // The theme table is shared by the whole process, so each case starts from a clean one and
        // the last line of the test puts it back for the tests that follow.
        themetest::resetThemeTable();
        auto theme = themetest::makeTheme (c.background, c.button);
        theme.header = 0xFF0A0F1A;
        theme.rulerBg = c.ruler;
        theme.accent = 0xFF22C55E;
        theme.play = 0xFF10B981;
        theme.playhead = 0xFFFB7185;
        themetest::useTheme (theme);
        const auto& themes = getThemeManager();
        const auto p = makeVideoWindowPalette();
        // A missing ruler colour falls back to the header: the first case expects 0xFF0A0F1A, the
        // second its own 0xFFF0F0F0.
        const auto ruler = c.ruler != 0 ? c.ruler : theme.header;

        EXPECT_EQ (p.background, c.background);
        EXPECT_EQ (p.bar, theme.header);
        EXPECT_EQ (p.border, themes.getRaisedColour());
        // The theme's own button colour wins; only without one does the background decide, giving
        // 0xFF0A0E18 on the dark theme and 0xFFE2E8F0 on the light one.
        EXPECT_EQ (p.surface, c.button != 0 ? c.button : (c.light ? 0xFFE2E8F0u : 0xFF0A0E18u));
        EXPECT_EQ (p.text, c.light ? 0xFF111111u : 0xFFF1F5F9u);
        EXPECT_EQ (p.textDim, c.light ? 0xFF555555u : 0xFFB0BEC5u);
        EXPECT_EQ (p.accent, 0xFF22C55Eu);
        EXPECT_EQ (p.active, 0xFF10B981u);
        EXPECT_EQ (p.error, 0xFFF87171u);
        // Unlike the surface, this fallback is the same for dark and light themes.
        EXPECT_EQ (p.buttonTop, c.button != 0 ? c.button : 0xE0080C14u);
        EXPECT_EQ (p.buttonBottom, themes.getButtonTextColour (0xF0040810u));
        EXPECT_EQ (p.buttonHighlight, themes.getButtonLabelColour (0x15FFFFFFu));
        // Follows the toolbar's lightness and not the background's, as the theme judges the two
        // separately.
        EXPECT_EQ (p.buttonOutline, theme.hasLightToolbar() ? 0x33000000u : 0xFF475569u);
        EXPECT_EQ (p.ruler, ruler);
        // The text contrasts with the ruler, not with the theme. A ruler of 0xFFF0F0F0 has
        // brightness 240/255, about 0.94, and gets dark text although its theme is dark;
        // 0xFF101010 has about 0.06 and gets light text on a light theme.
        EXPECT_EQ (p.rulerText, juce::Colour (ruler).getBrightness() > 0.5f ? 0xFF334155u : 0xFFD6DDE8u);
        EXPECT_EQ (p.position, 0xFFFB7185u);
    }

    themetest::resetThemeTable();
}
