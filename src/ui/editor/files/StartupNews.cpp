#include "ui/editor/files/StartupNews.h"

#include "model/platform/BuildInfo.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/shell/WindowChrome.h"
#include "ui/lessons/news/NewsDrawing.h"
#include "ui/lessons/news/WhatsNewDialog.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/panels/RollQuickStartCard.h"
#include "ui/roll/panels/RollStartupPrompts.h"

#include "engine/news/NewsFeed.h"
#include "engine/news/UpdateStatus.h"
#include "engine/settings/AppSettings.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

StartupNews::StartupNews (VelmoraAudioProcessorEditor& owner)
    : editor (owner)
    , feed (&getNewsFeed())
{
    startMs = now();
    editor.addChildComponent (banner);
}

StartupNews::~StartupNews()
{
    if (whatsNewDialog != nullptr)
        editor.removeChildComponent (whatsNewDialog.get());
}

juce::String StartupNews::getRunningVersion() { return getBuildVersion(); }

juce::int64 StartupNews::now() const { return editor.getServices().currentTimeMillis(); }

std::pair<int, int> StartupNews::getBannerHeightAndGap (int remainingHeight) const
{
    if (! banner.isVisible())
        return { 0, 0 };

    const int height = std::max (0, std::min (remainingHeight, juce::roundToInt (26.0f * getNewsUiScale())));
    return { height, std::max (0, std::min (remainingHeight - height, 4)) };
}

void StartupNews::timerTick()
{
    // The banner comes once a newer release is known and stays
    if (! banner.isVisible() && getUpdateStatus().isNewerReleaseAvailable())
    {
        banner.setVisible (true);
        editor.resized();
    }

    feed->startFetchOnce (getRunningVersion());
    checkWhatsNewAtStartup();
    startLessonWhenDue();
}

void StartupNews::checkWhatsNewAtStartup()
{
    // Nothing before 1400 ms, over a card or dialog, or with the start-up news switched off; the check stays due
    if (whatsNewChecked || now() - startMs < startupDelayMs || editor.isAnyOverlayShowing())
        return;

    auto& settings = getAppSettings();

    if (! settings.getBool ("showWhatsNewOnStartup"))
        return;

    const int unseen = feed->countUnseen();
    const auto running = getRunningVersion();

    // The very first launch only records what it runs: nothing opens by itself
    if (settings.isFirstLaunch())
    {
        setLastSeenWhatsNewVersion (running);
        whatsNewChecked = true;
        return;
    }

    if (unseen > 0 || settings.getString ("lastSeenWhatsNewVersion") != running)
    {
        whatsNewChecked = true;
        setLastSeenWhatsNewVersion (running);
        showWhatsNew (unseen > 0);
    }
}

void StartupNews::startLessonWhenDue()
{
    if (lessonHandled || now() - startMs < startupDelayMs || isWhatsNewShowing())
        return;

    auto& roll = editor.getPianoRoll();
    auto& prompts = roll.getCommands().getStartupPrompts();
    lessonHandled = true;

    // The prompt is offered by one window of the process only
    if (! prompts.isQuickStartPending())
        return;

    const bool returningUser = prompts.wereReleaseNotesSeenBefore();
    prompts.markQuickStartShown();

    if (! getAppSettings().getBool ("tutorialSeen"))
    {
        editor.showPianoRollPage();
        roll.getCommands().getLessonOverlay().showTutorialWelcome (
            returningUser); // makes the overlay when there is none; the Quick Start card goes
    }
    else
    {
        roll.getPanels().getQuickStartCard().show();
    }

    roll.repaint();
}

void StartupNews::showWhatsNew (bool preferNews)
{
    if (whatsNewDialog != nullptr)
        return;

    whatsNewDialog = WhatsNewDialog::create (*feed, getRunningVersion(), preferNews);
    whatsNewDialog->onClose = [this] { closeWhatsNew(); };
    editor.addAndMakeVisible (*whatsNewDialog);
    whatsNewDialog->setBounds (editor.getLocalBounds());
    whatsNewDialog->toFront (false);

    if (editor.isShowing())
        whatsNewDialog->grabKeyboardFocus();

    editor.updateViewSwitchTip(); // the tip hides under the dialog
}

void StartupNews::closeWhatsNew()
{
    removeOwnedChildAndDeleteLater (editor, whatsNewDialog);
    editor.updateViewSwitchTip();
}

} // namespace velmora::ui
