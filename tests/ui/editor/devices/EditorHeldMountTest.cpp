// The editor on a mount that never answers: every path it remembers (the Scrivet file, the recent Scrivets, the
// video) lies on it. The editor opens, its File menu builds and its video window opens without waiting for the mount;
// what the mount holds shows as not there yet (the recent Scrivet disabled, the video not reachable).

#include "ui/editor/shell/EditorTestSupport.h"

#include "engine/notes/InstanceSettings.h"
#include "engine/settings/AppSettings.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/state/ScrivetState.h"
#include "support/GlyphAudit.h"
#include "support/StalledPaths.h"
#include "ui/editor/files/ScrivetFileCommands.h"
#include "ui/editor/links/VideoLink.h"
#include "ui/editor/scan/ScanAudio.h"
#include "ui/editor/shell/EditorMenus.h"
#include "ui/media/video/VideoWindowContent.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/panels/RollToast.h"

using namespace velmora::ui;
using namespace editortest;
using velmora::engine::InstanceSettings;

namespace
{
/** The message thread's time for a call, in milliseconds. */
double millisecondsOf (const std::function<void()>& call)
{
    const auto started = juce::Time::getMillisecondCounterHiRes();
    call();
    return juce::Time::getMillisecondCounterHiRes() - started;
}

struct EditorOnHeldMount : EditorFixture
{
    juce::File mount, song, clip;

    void SetUp() override
    {
        EditorFixture::SetUp();
        mount = documents.getChildFile ("held mount");
        song = mount.getChildFile ("song.vl");
        clip = mount.getChildFile ("clip.mp4");
        ASSERT_TRUE (mount.createDirectory());
        ASSERT_TRUE (song.replaceWithText ("x"));
        ASSERT_TRUE (clip.replaceWithText ("c"));

        processor.getEditorSide().getSettings().setText (&InstanceSettings::videoPath, clip.getFullPathName());
        processor.getScrivetState().setScrivetFile (song);
        getAppSettings().paths().addRecentScrivet (song.getFullPathName());
    }

    void TearDown() override
    {
        if (editor != nullptr)
            editor->getVideoLink().closeVideo (false);

        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
        EditorFixture::TearDown();
    }

    /** Opens the editor again, as a host does when the user opens its window. */
    void reopen()
    {
        editor.reset();
        editor = std::make_unique<VelmoraAudioProcessorEditor> (processor);
        services.install (*editor);
    }

    /** Whether File > Open Recent lists the song enabled. */
    bool recentSongEnabled()
    {
        const auto menu = editor->getMenus().buildFileMenu();

        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            if (it.getItem().itemID >= 1 && it.getItem().text.startsWith ("song"))
                return it.getItem().isEnabled;

        ADD_FAILURE() << "the song is not among the recent Scrivets";
        return false;
    }

    bool videoLabelWrote (const juce::String& text)
    {
        auto& content = editor->getVideoLink().getWindow()->getContent();
        juce::Image image (juce::Image::ARGB, juce::jmax (1, content.getWidth()), juce::jmax (1, content.getHeight()),
                           true);
        testsupport::GlyphRecorder recorder (image);
        {
            juce::Graphics g (recorder);
            content.paintEntireComponent (g, false);
        }
        return recorder.wrote (text);
    }
};
} // namespace

TEST_F (EditorOnHeldMount, TheEditorItsFileMenuAndItsVideoWindowOpenWhileTheMountHoldsEveryRememberedPath)
{
    using testsupport::StalledPaths;

    // The same steps with the mount answering, for the time they take anyway.
    const auto answeringOpen = millisecondsOf ([this] { reopen(); });
    const auto answeringMenu = millisecondsOf ([this] { EXPECT_TRUE (recentSongEnabled()); });

    const StalledPaths stalled (mount.getFullPathName());
    const auto heldOpen = millisecondsOf ([this] { reopen(); });
    bool songEnabled = true, notReachable = false;
    const auto heldMenu = millisecondsOf ([&] { songEnabled = recentSongEnabled(); });
    const auto heldVideo = millisecondsOf (
        [&]
        {
            editor->getMenus().handleFileMenuResult (40);
            ASSERT_NE (editor->getVideoLink().getWindow(), nullptr);
            notReachable = videoLabelWrote ("not reachable:");
        });

    EXPECT_LT (heldOpen - answeringOpen, 100.0) << "the editor's opening waited for the mount";
    EXPECT_LT (heldMenu - answeringMenu, 100.0) << "the File menu waited for the mount";
    EXPECT_LT (heldVideo, 100.0) << "the video window waited for the mount";
    EXPECT_FALSE (StalledPaths::gaveUp());
    EXPECT_TRUE (StalledPaths::isHolding()) << "nothing asked the mount";
    EXPECT_FALSE (songEnabled) << "a Scrivet the mount holds is not offered";
    EXPECT_TRUE (notReachable);
    EXPECT_EQ (processor.getScrivetState().getScrivetFile(), song);
}

// Each action the user starts on a path the mount holds returns while the mount still holds the question, leaves
// what it knows of the path as it was, and says what it could not do in the words every such refusal uses.
TEST_F (EditorOnHeldMount, EachActionOnAHeldPathReturnsAtOnceAndSaysTheFolderDoesNotAnswer)
{
    using testsupport::StalledPaths;

    // Files of this test alone: an answer that came after its probe gave up is the next probe's for a while
    const auto tune = mount.getChildFile ("tune.vl");
    const auto film = mount.getChildFile ("film.mp4");
    const auto take = mount.getChildFile ("take.wav");
    const auto line = mount.getChildFile ("line.mid");
    const auto exports = mount.getChildFile ("exports");
    ASSERT_TRUE (tune.replaceWithText ("x"));
    ASSERT_TRUE (film.replaceWithText ("f"));
    ASSERT_TRUE (take.replaceWithText ("w"));
    ASSERT_TRUE (line.replaceWithText ("m"));
    ASSERT_TRUE (exports.createDirectory());
    getAppSettings().paths().addRecentScrivet (tune.getFullPathName());
    getAppSettings().paths().setLastBrowseDirectory (exports.getChildFile ("last.mpe"));

    struct Case
    {
        const char* action;
        juce::File held, chosen;
        std::function<void()> press;
        juce::String said; ///< what a status line, toast or alert says; empty: nothing
    };

    const auto notAnswering = juce::String ("its drive or network folder does not answer");
    const std::vector<Case> cases {
        { "File > Open Recent",
          tune,
          {},
          [this, &tune]
          {
              const int index = getAppSettings().paths().getRecentScrivets().indexOf (tune.getFullPathName());
              ASSERT_GE (index, 0);
              editor->getMenus().handleFileMenuResult (1000 + index);
          },
          "tune.vl: " + notAnswering + ", so it cannot be opened" },
        { "File > Import > Video", film, film, [this] { editor->getMenus().handleFileMenuResult (41); },
          "film.mp4: " + notAnswering + ", so it cannot be opened" },
        { "Scan Audio's chooser", take, take, [this] { editor->getScanAudio().launchScanAudioChooser(); },
          "Scan Audio|take.wav: " + notAnswering + ", so it cannot be scanned" },
        { "Export > MPE (its chooser's start)",
          exports,
          {},
          [this] { editor->getFiles().handleExportMenuResult (1); },
          {} },
        { "File > Import > MIDI / MPE (the whole mount held)", mount, line,
          [this] { editor->getMenus().handleFileMenuResult (1); },
          "Import|line.mid: " + notAnswering + ", so it cannot be read" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.action);
        statuses.clear();
        toasts.clear();
        alerts.clear();
        choosers.clear();
        nextChoice = c.chosen;

        // The roll's own status line and toast, as they were before
        auto& roll = editor->getPianoRoll();
        const auto rollToast = [&roll]
        { return roll.getToast().isVisible() ? roll.getToast().getTitle() + "|" + roll.getToast().getText() : ""; };
        const auto statusBefore = roll.getStatusLine().read();
        const auto toastBefore = rollToast();

        const StalledPaths stalled (c.held.getFullPathName());
        c.press();

        // Still held: an action that had waited for the mount could not have returned yet
        EXPECT_TRUE (StalledPaths::isHolding()) << "nothing asked the mount";
        EXPECT_FALSE (StalledPaths::released());
        EXPECT_FALSE (StalledPaths::gaveUp());

        juce::StringArray said;
        said.addArray (statuses);
        said.addArray (toasts);
        said.addArray (alerts);

        if (roll.getStatusLine().read() != statusBefore)
            said.add (roll.getStatusLine().read());

        if (rollToast() != toastBefore)
            said.add (rollToast());
        EXPECT_EQ (said, c.said.isEmpty() ? juce::StringArray() : juce::StringArray { c.said });

        for (const auto& request : choosers)
            EXPECT_FALSE (request.startFolder.isAChildOf (mount) || request.startFolder == mount)
                << "a chooser starts in a folder that does not answer: " << request.startFolder.getFullPathName();
    }

    // Nothing was taken for gone: the Scrivet stays in Open Recent, the document and the video as they were
    EXPECT_TRUE (getAppSettings().paths().getRecentScrivets().contains (tune.getFullPathName()));
    EXPECT_EQ (processor.getScrivetState().getScrivetFile(), song);
    EXPECT_EQ (getAppSettings().getString ("lastBrowseDirectory"), exports.getFullPathName());
}

// The video window that showed its video as not reachable shows it again as remembered once the mount answers,
// without anything else asking it to.
TEST_F (EditorOnHeldMount, TheVideoWindowShowsTheVideoAgainOnceTheMountAnswers)
{
    using testsupport::StalledPaths;

    const auto scene = mount.getChildFile ("scene.mp4");
    ASSERT_TRUE (scene.replaceWithText ("s"));
    processor.getEditorSide().getSettings().setText (&InstanceSettings::videoPath, scene.getFullPathName());

    StalledPaths stalled (scene.getFullPathName());
    reopen();
    editor->getMenus().handleFileMenuResult (40);
    ASSERT_NE (editor->getVideoLink().getWindow(), nullptr);
    auto& content = editor->getVideoLink().getWindow()->getContent();
    ASSERT_TRUE (videoLabelWrote ("not reachable:"));
    ASSERT_TRUE (content.locateButton.isVisible());
    ASSERT_FALSE (content.reloadButton.isVisible());

    StalledPaths::release();

    // Nothing but the window's own watch lays its bar out again: wait for it on the message loop, within a guard
    for (int turn = 0; turn < 400 && ! content.reloadButton.isVisible(); ++turn)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (25);

    EXPECT_TRUE (content.reloadButton.isVisible()) << "the bar still offers to locate the video";
    EXPECT_FALSE (content.locateButton.isVisible());
    EXPECT_TRUE (videoLabelWrote ("remembered by this scrivet"));
    EXPECT_FALSE (StalledPaths::gaveUp());
}
