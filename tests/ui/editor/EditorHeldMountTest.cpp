// The editor on a mount that never answers: every path it remembers (the Scrivet file, the recent Scrivets, the
// video) lies on it. The editor opens, its File menu builds and its video window opens without waiting for the mount;
// what the mount holds shows as not there yet (the recent Scrivet disabled, the video not reachable).

#include "ui/editor/EditorTestSupport.h"

#include "engine/notes/InstanceSettings.h"
#include "engine/settings/AppSettings.h"
#include "processor/plugin/EditorSide.h"
#include "processor/plugin/ScrivetState.h"
#include "support/GlyphAudit.h"
#include "support/StalledPaths.h"
#include "ui/editor/EditorMenus.h"
#include "ui/editor/VideoLink.h"
#include "ui/media/video/VideoWindowContent.h"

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
