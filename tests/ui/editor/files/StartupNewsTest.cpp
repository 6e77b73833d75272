/*
 * Runs the editor's start-up news against a simulated clock and canned feed answers. A test
 * prepares the settings, may serve news or release notes, then ticks the window's timer at chosen
 * times after the window's start. It then checks which of the dialog, banner, lesson welcome or
 * Quick Start card appeared, and which version was recorded as seen. Settings, update status and
 * the start-up prompt are shared state that a test can leave changed, so several tests set or read
 * them before the first tick.
 */
#include "ui/editor/files/StartupNews.h"
#include "engine/news/NewsFeedTestSupport.h"
#include "model/platform/BuildInfo.h"
#include "support/GuiTestHelpers.h"
#include "ui/editor/header/EditorHeader.h"
#include "ui/editor/report/EditorWindowReport.h"
#include "ui/editor/shell/EditorMenus.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/lessons/TutorialOverlay.h"
#include "ui/lessons/news/WhatsNewContents.h"
#include "ui/lessons/news/WhatsNewDialog.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/panels/RollQuickStartCard.h"
#include "ui/roll/panels/RollStartupPrompts.h"

#include "engine/news/UpdateStatus.h"

#include <gtest/gtest.h>

using namespace velmora::ui;
using namespace newsfeedtest;

namespace
{
/** An editor whose start-up news read a feed on canned answers; the clock is the fixture's. */
struct StartupNewsFixture : editortest::EditorFixture
{
    // The feed is built on this folder, on status and on fetcher. Members are destroyed in reverse
    // order, so feed stays declared after them.
    testsupport::TemporaryFolder cache;
    UpdateStatus status;
    std::shared_ptr<CannedFetcher> fetcher = std::make_shared<CannedFetcher>();
    std::unique_ptr<NewsFeed> feed;

    void SetUp() override
    {
        EditorFixture::SetUp();
        feed = std::make_unique<NewsFeed> (cannedSources (fetcher, cache.folder, status));
        // The feed's one fetch finds nothing; the tests serve news and notes themselves
        feed->startFetchOnce (getBuildVersion());
        feed->waitForJobs (5000);
        // The feed is handed over after its own fetch has been waited for, so a late empty answer
        // does not mix with what a test serves.
        news().useFeed (*feed);
        editor->setSize (1200, 800);
        // The clock starts at zero elapsed time. A test that calls runTimerTick() without tickAt()
        // therefore stays before the 1400 ms delay.
        now = news().getStartTime();
    }

    void TearDown() override
    {
        // The banner test reports a newer release through getUpdateStatus(). Without this reset a
        // later test could start with that release still reported.
        getUpdateStatus().resetForTests();
        EditorFixture::TearDown();
        // useFeed() was given a reference to this object, so it is released after the base
        // tear-down and not before.
        feed.reset();
    }

    StartupNews& news() { return editor->getStartupNews(); }

    /** A later launch: settings.json existed when the settings were read. */
    static void notTheFirstLaunch()
    {
        // Saving creates the file and loading reads it again, which turns isFirstLaunch() false.
        // Tests call this before they set their own values, so the load cannot disturb them.
        auto& settings = getAppSettings();
        settings.save();
        settings.load();
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_FALSE (settings.isFirstLaunch());
    }

    // Replaces the answer at the news address and fetches at once. Tests tick straight afterwards
    // without waiting for jobs, so the items have to be in the feed when this returns. The id "a"
    // gets the title "News a".
    void serveNews (const juce::StringArray& ids)
    {
        juce::Array<juce::var> elements;

        for (const auto& id : ids)
            elements.add (newsElement ({ { "id", id }, { "title", "News " + id } }));

        fetcher->serve (newsAddress, newsResponse (elements));
        feed->fetchNews();
    }

    /** One tick of the window's timer at ms after the window was built. */
    void tickAt (int ms)
    {
        // No real time passes. The times between two calls are not played through: tickAt (4000)
        // after tickAt (2500) is a single timer callback.
        now = news().getStartTime() + ms;
        editor->runTimerTick();
    }
};
} // namespace

TEST_F (StartupNewsFixture, TheFirstLaunchRecordsTheRunningVersionAndOpensNothing)
{
    ASSERT_TRUE (getAppSettings().isFirstLaunch());
    ASSERT_FALSE (getAppSettings().getBool ("tutorialSeen"));
    // Read before any tick, because the tick at 1400 ms uses the prompt up.
    auto& roll = editor->getPianoRoll();
    // The first window of the test process that reaches the delay offers the prompt (it is offered once a process)
    const bool pending = roll.getCommands().getStartupPrompts().isQuickStartPending();
    // With unseen news at hand, a dialog that stays closed is due to the first launch and not to
    // an empty feed.
    serveNews ({ "a" });

    tickAt (1000);
    EXPECT_FALSE (news().isWhatsNewChecked()) << "nothing before 1400 ms";
    EXPECT_TRUE (getAppSettings().getString ("lastSeenWhatsNewVersion").isEmpty());

    // The delay is inclusive: exactly 1400 ms is enough.
    tickAt (1400);
    EXPECT_TRUE (news().isWhatsNewChecked());
    EXPECT_FALSE (news().isWhatsNewShowing());
    EXPECT_EQ (getAppSettings().getString ("lastSeenWhatsNewVersion"), getBuildVersion());
    EXPECT_EQ (getBuildVersion(), VELMORA_TEST_PROJECT_VERSION) << "the build's own version";

    // A new user gets the lesson welcome on the roll's page instead of the Quick Start card
    EXPECT_TRUE (news().isLessonStartHandled());

    // If another window has already used the prompt, no welcome is due here and there is nothing
    // to inspect.
    if (pending)
    {
        ASSERT_NE (roll.getCommands().getLessonOverlay().getTutorialOverlay(), nullptr);
        EXPECT_EQ (roll.getCommands().getLessonOverlay().getTutorialOverlay()->getMode(),
                   TutorialOverlay::Mode::welcome);
        EXPECT_FALSE (roll.getPanels().getQuickStartCard().isVisible());
        EXPECT_EQ (editor->getCurrentPage(), VelmoraAudioProcessorEditor::Page::pianoRoll);
    }
}

TEST_F (StartupNewsFixture, ANewVersionOpensTheReleaseNotesWithItsEntryExpanded)
{
    notTheFirstLaunch();
    // Set after the reload, so the running version differs from the last one seen and the notes
    // are due.
    getAppSettings().setString ("lastSeenWhatsNewVersion", "0.0.1");
    ASSERT_TRUE (feed->parseReleaseNotes (notesResponse ({ "99.0.0", getBuildVersion(), "0.0.1" })));

    tickAt (1500);
    ASSERT_TRUE (news().isWhatsNewShowing());
    EXPECT_TRUE (editor->getStartupNews().isWhatsNewShowing());
    EXPECT_TRUE (editor->isAnyOverlayShowing());
    // The pointer is kept to prove further down that a second request does not build another
    // dialog.
    auto* dialog = news().getWhatsNewDialog();
    EXPECT_EQ (dialog->getParentComponent(), editor.get());
    EXPECT_EQ (dialog->getBounds(), editor->getLocalBounds());
    // Tab 1 holds the release notes, tab 0 the news.
    EXPECT_EQ (dialog->getActiveTab(), 1);
    EXPECT_EQ (dialog->getInstalledVersion(), getBuildVersion());
    // In the order served: 99.0.0 and the running version are expanded, while 0.0.1, recorded as
    // last seen, stays folded.
    EXPECT_EQ (dialog->getNotes().getVersionExpanded(), (std::vector<bool> { true, true, false }));
    // The version is already recorded while the dialog is still open.
    EXPECT_EQ (getAppSettings().getString ("lastSeenWhatsNewVersion"), getBuildVersion());

    // The window report tells the tab and the versions
    const auto lines = writeNewsReportLines (*editor, *editor);
    // The leading newline ties the match to the start of a report line.
    EXPECT_TRUE (lines.contains ("\nwhatsnew open=yes tab=notes installed=" + getBuildVersion())) << lines;
    EXPECT_TRUE (lines.contains ("\nwhatsnew_version 0 99.0.0 expanded=yes newer=yes current=no")) << lines;
    EXPECT_TRUE (lines.contains ("\nwhatsnew_control close ")) << lines;

    // Asked again while open: the same dialog stays
    editor->getStartupNews().showWhatsNew (true);
    EXPECT_EQ (news().getWhatsNewDialog(), dialog);

    // Escape closes it and records the version; it does not open by itself again in this window
    EXPECT_TRUE (dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (news().isWhatsNewShowing());
    // Putting the old version back makes the notes look due again, so only the check already done
    // in this window keeps the dialog closed at 3000 ms.
    getAppSettings().setString ("lastSeenWhatsNewVersion", "0.0.1");
    tickAt (3000);
    EXPECT_FALSE (news().isWhatsNewShowing());
}

TEST_F (StartupNewsFixture, TheSameVersionWaitsUntilNewsArriveThenOpensOnTheNews)
{
    notTheFirstLaunch();
    // With the running version already seen, the release notes give no reason to open, which
    // leaves the news as the only one.
    getAppSettings().setString ("lastSeenWhatsNewVersion", getBuildVersion());

    tickAt (1500);
    // Two ticks past the delay show that finding nothing does not use the check up.
    tickAt (2500);
    EXPECT_FALSE (news().isWhatsNewShowing());
    EXPECT_FALSE (news().isWhatsNewChecked()) << "the check stays due";

    serveNews ({ "fresh" });
    tickAt (4000);
    ASSERT_TRUE (news().isWhatsNewShowing());
    EXPECT_EQ (news().getWhatsNewDialog()->getActiveTab(), 0);
    EXPECT_EQ (feed->countUnseen(), 0) << "opening on News marks the items seen";
}

TEST_F (StartupNewsFixture, WithStartupNewsOffNothingOpensByItselfWhateverIsUnseen)
{
    notTheFirstLaunch();
    // Both reasons to open are present, an old version and two unseen items, so the setting alone
    // must hold the dialog back.
    getAppSettings().setString ("lastSeenWhatsNewVersion", "0.0.1");
    getAppSettings().setBool ("showWhatsNewOnStartup", false);
    serveNews ({ "a", "b" });

    // Nine ticks, from 1400 to 9400 ms.
    for (int ms = 1400; ms < 10000; ms += 1000)
        tickAt (ms);

    EXPECT_FALSE (news().isWhatsNewShowing());
    // The old version stays recorded, since nothing was shown to the user.
    EXPECT_EQ (getAppSettings().getString ("lastSeenWhatsNewVersion"), "0.0.1");
}

TEST_F (StartupNewsFixture, ACardOpenAtTheDelayHoldsTheCheckBackUntilItCloses)
{
    notTheFirstLaunch();
    getAppSettings().setString ("lastSeenWhatsNewVersion", "0.0.1");
    editor->showInWindowAlert ("Title", "A card over the window");
    ASSERT_TRUE (editor->isAnyOverlayShowing());

    tickAt (1500);
    EXPECT_FALSE (news().isWhatsNewShowing());

    EXPECT_TRUE (answerConfirmation (true));
    ASSERT_FALSE (editor->isAnyOverlayShowing());
    // The tick at 1500 ms was past the delay but blocked by the card. It must not count as the
    // check, or this one would open nothing.
    tickAt (1600);
    EXPECT_TRUE (news().isWhatsNewShowing());
}

TEST_F (StartupNewsFixture, TheHelpMenuNamesUnseenNewsAndOpensWhatsNewOnThem)
{
    // Builds the menu anew for each call, so the text reflects the current unseen count. The
    // iterator's true flag also searches submenus. If the item is missing, the empty text and
    // false make the comparison fail.
    const auto itemText = [this]
    {
        const auto menu = editor->getMenus().buildFileMenu();

        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            if (it.getItem().itemID == 28)
                return std::pair { it.getItem().text, it.getItem().isEnabled };

        return std::pair { juce::String(), false };
    };

    EXPECT_EQ (itemText(), std::pair (juce::String ("What's New"), true));
    serveNews ({ "x" });
    // The marker goes through CharPointer_UTF8 because juce::String expects plain ASCII from a
    // bare char pointer.
    EXPECT_EQ (itemText().first,
               juce::String ("What's New") + juce::String (juce::CharPointer_UTF8 ("   \xe2\x97\x8f")));

    // Passes the item's id straight to the result handler, so no menu has to be shown.
    editor->getMenus().handleFileMenuResult (28);
    ASSERT_TRUE (news().isWhatsNewShowing());
    EXPECT_EQ (news().getWhatsNewDialog()->getActiveTab(), 0);
    // Opening on the news marked the item seen, so the marker is gone.
    EXPECT_EQ (itemText().first, "What's New");

    news().getWhatsNewDialog()->close();
    EXPECT_FALSE (news().isWhatsNewShowing());
    EXPECT_EQ (getAppSettings().getString ("lastSeenWhatsNewVersion"), getBuildVersion());
}

TEST_F (StartupNewsFixture, TheBannerShowsUnderTheHeaderOnceANewerReleaseIsReported)
{
    auto& banner = news().getBanner();
    // Measured while the banner is hidden, as the base for the shift checked below.
    const auto pageTop = editor->getPageArea().getY();
    editor->runTimerTick();
    EXPECT_FALSE (banner.isVisible());

    getUpdateStatus().setNewerRelease ("99.1.0");
    editor->runTimerTick();
    ASSERT_TRUE (banner.isVisible());
    EXPECT_EQ (banner.getBounds(), juce::Rectangle<int> (0, pageTop, editor->getWidth(), 26));
    // The page moves down by 30 pixels: the banner's height of 26 and a gap of 4.
    EXPECT_EQ (editor->getPageArea().getY(), pageTop + 26 + 4);

    const auto image = testsupport::paintComponent (banner);
    EXPECT_EQ (image.getPixelAt (600, 1), juce::Colour (0xFF0F172Au));
}

TEST_F (StartupNewsFixture, OnlyOneWindowOfTheProcessOffersTheStartupPrompt)
{
    // Marks a returning user, who gets the Quick Start card where a new one gets the lesson
    // welcome.
    getAppSettings().setBool ("tutorialSeen", true);
    auto& roll = editor->getPianoRoll();
    const bool pending = roll.getCommands().getStartupPrompts().isQuickStartPending();

    tickAt (1000);
    EXPECT_FALSE (news().isLessonStartHandled());
    tickAt (1400);
    EXPECT_TRUE (news().isLessonStartHandled());
    // Holds whether this window offered the prompt or an earlier one did.
    EXPECT_FALSE (roll.getCommands().getStartupPrompts().isQuickStartPending());

    // An earlier window of this test process may have offered it already
    if (pending)
        EXPECT_TRUE (roll.getPanels().getQuickStartCard().isVisible()) << "a returning user gets the Quick Start card";

    roll.getPanels().getQuickStartCard().hide();

    VelmoraAudioProcessor second;
    editortest::ScriptedServices otherServices; // outlives the window that uses it
    VelmoraAudioProcessorEditor other (second);
    auto& otherRoll = other.getPianoRoll();
    // Already false before this window's first tick, because the state belongs to the process and
    // not to the window.
    EXPECT_FALSE (otherRoll.getCommands().getStartupPrompts().isQuickStartPending());
    other.getStartupNews().useFeed (*feed);
    const auto otherStart = other.getStartupNews().getStartTime();
    // Captures the start time by value and puts the clock 2000 ms past it, beyond the delay.
    otherServices.currentTimeMillis = [otherStart] { return otherStart + 2000; };
    otherServices.install (other);
    other.runTimerTick();
    // The step counts as handled even though no card is shown.
    EXPECT_TRUE (other.getStartupNews().isLessonStartHandled());
    EXPECT_FALSE (otherRoll.getPanels().getQuickStartCard().isVisible());
}
