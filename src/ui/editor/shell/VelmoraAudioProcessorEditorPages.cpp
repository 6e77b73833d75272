#include "ui/editor/devices/SoundSetupCommands.h"
#include "ui/editor/files/RecipeActions.h"
#include "ui/editor/files/StartupNews.h"
#include "ui/editor/header/EditorHeader.h"
#include "ui/editor/loomwork/LoomworkPageBridge.h"
#include "ui/editor/pages/MixerPage.h"
#include "ui/editor/pages/PlaylistPage.h"
#include "ui/editor/pages/RackPage.h"
#include "ui/editor/pages/RollPage.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/scan/ScanAudio.h"
#include "ui/editor/shell/EditorDialogs.h"
#include "ui/editor/shell/EditorWindowFit.h"
#include "ui/editor/shell/EditorWindowFrame.h"
#include "ui/editor/shell/PageStack.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditorNested.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditorParts.h"
#include "ui/lessons/news/WhatsNewDialog.h"
#include "ui/roll/canvas/PianoRollEditorCommands.h"
#include "ui/roll/canvas/RollCanvasLayout.h"
#include "ui/roll/commands/RollComputerKeyboard.h"
#include "ui/roll/panels/RollStartupPrompts.h"

#include "engine/notes/InstanceSettings.h"
#include "engine/settings/AppSettings.h"
#include "processor/hosting/SynthHost.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/editor/shell/PanelWindows.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** A lesson shows (its welcome card, its list or a step), or the start-up lesson of a new user is still to come. */
bool isLessonRunningOrPending (PianoRollEditor& roll)
{
    return roll.getServices().isTutorialActive()
           || (roll.getCommands().getStartupPrompts().isQuickStartPending()
               && ! getAppSettings().getBool ("tutorialSeen"));
}
} // namespace

// The window holds the keyboard focus until a page's component takes it; on the Piano Roll page its keys go to the
// roll, as the docked playlist's do (save, undo, redo and the roll's commands).
bool VelmoraAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    // What's New takes its Escape even when the focus stayed with the window
    if (auto* whatsNew = parts->startupNews != nullptr ? parts->startupNews->getWhatsNewDialog() : nullptr;
        whatsNew != nullptr && whatsNew->keyPressed (key))
        return true;

    if (handleWindowKey (key))
        return true;

    // The rack page's canvas takes no keyboard focus, so a click on it leaves the focus with the window: its undo
    // keys come here then (while a part of the page holds the focus, the bridge's key listener takes them first)
    if (parts->pages->rack->isShowing() && parts->loomworkBridge != nullptr
        && parts->loomworkBridge->getPageKeys().handleKey (key))
        return true;

    // The roll's computer keyboard plays on every page while it is on (letters without Ctrl are its notes)
    if (parts->pages->roll->pianoRoll.getTools().getComputerKeyboard().routeKey (key))
        return true;

    // While the playlist shows, docked or in its own window, its edit keys come before the roll's
    if (auto& playlist = getPlaylistPage().playlistView;
        playlist.isVisible() && playlist.isShowing() && playlist.handleEditKey (key))
        return true;

    if (parts->currentPage == Page::pianoRoll && parts->pages->roll->pianoRoll.isVisible())
        return static_cast<juce::Component&> (parts->pages->roll->pianoRoll).keyPressed (key);

    return false;
}

// A key pressed while the window held the focus is released here too: the computer keyboard's notes must end
bool VelmoraAudioProcessorEditor::keyStateChanged (bool isKeyDown)
{
    auto& roll = parts->pages->roll->pianoRoll;
    return roll.getTools().getComputerKeyboard().keyboardMidiOn
           && static_cast<juce::Component&> (roll).keyStateChanged (isKeyDown);
}

// A window that opens takes the keyboard focus itself (a top-level window wants it): focus that lands on a component
// around the editor comes down to the editor, so its keys work before anything is clicked.
void VelmoraAudioProcessorEditor::globalFocusChanged (juce::Component* focused)
{
    if (focused != nullptr && focused != this && focused->isParentOf (this) && isShowing())
        grabKeyboardFocus();
}

void VelmoraAudioProcessorEditor::setEditorView (Page page)
{
    const auto newPage = page == Page::sound ? Page::sound : Page::pianoRoll;
    auto& settings = getAppSettings();

    // Leaving the Sound page dismisses an open set-up card for this instance and the quick start for good
    // (deleted later: the card's own button may be what called us)
    if (newPage == Page::pianoRoll && parts->dialogs->soundSetupCard != nullptr)
    {
        side.getSettings().soundSetupSeen.exchange (true);
        settings.setBool ("showSynthQuickStart", false);
        auto* card = parts->dialogs->soundSetupCard.release();
        removeChildComponent (card);
        juce::MessageManager::callAsync ([card] { delete card; });
    }

    // A running lesson waits for the page switch in its steps "sound" and "back"
    if (newPage != parts->currentPage)
        parts->pages->roll->pianoRoll.getServices().notifyTutorialAction (newPage == Page::sound ? "sound" : "back");

    // A lesson that takes the user to the Sound page has shown them the switch: its tip is not needed again
    if (newPage == Page::sound && isLessonRunningOrPending (parts->pages->roll->pianoRoll)
        && ! settings.getBool ("viewTipDismissed"))
        settings.setBool ("viewTipDismissed", true);

    // Keys held down for the computer keyboard on the Sound page end as the roll comes back
    if (newPage == Page::pianoRoll && parts->currentPage == Page::sound)
        parts->pages->roll->pianoRoll.getTools().getComputerKeyboard().releaseComputerKeyboardNotes();

    parts->currentPage = newPage;

    if (newPage == Page::sound && ! settings.getBool ("viewTipArmed"))
        settings.setBool ("viewTipArmed", true);

    parts->pages->roll->showPendingRollToast (parts->currentPage == Page::pianoRoll);
    side.getSettings().uiTab.store (newPage == Page::sound ? 1 : 0);

    const bool mixerOpen = settings.getBool ("mixerPanelOpen");

    if (newPage == Page::pianoRoll)
    {
        parts->pages->roll->setVisible (true);
        parts->pages->sound->setVisible (false);
        parts->pages->sound->hostedPluginEditor.setVisible (false);
        parts->pages->sound->builtInSynthShell.setVisible (false);
        parts->pages->sound->paramMappingStrip.setVisible (false);
        parts->pages->mixer->setVisible (mixerOpen);

        if (mixerOpen)
            parts->pages->mixer->toFront (false);

        parts->header->synthTabButton.label = parts->pages->sound->currentSoundLabel();
        parts->header->synthTabButton.repaint();
    }
    else
    {
        parts->pages->roll->setVisible (false);
        parts->pages->sound->setVisible (true);
        parts->pages->mixer->setVisible (mixerOpen);
        parts->header->synthTabButton.label = "Piano Roll";
        parts->header->synthTabButton.repaint();
        parts->pages->sound->hostedPluginEditor.showPluginEditor();
        parts->pages->sound->refreshSoundPage();
        SoundSetupCommands::showOnFirstVisit (*this); // "Set up your sound", once per instance
    }

    if (side.getSoundSources().getSynthHost().isPluginReady())
        parts->pages->sound->refreshMpeCompatibilityNote();

    parts->pages->sound->placeMappingControls();
    parts->pages->sound->updateAutomationSidePanel();
    resized();
    if (parts->panelWindows != nullptr)
        parts->panelWindows->updateMixerPanelPlacement();

    if (parts->loomworkBridge != nullptr)
        parts->loomworkBridge->getRackStep().run();

    repaint();
    updateViewSwitchTip();
}

bool VelmoraAudioProcessorEditor::isAnyOverlayShowing() const
{
    return isStartupOverlayShowing() || parts->dialogs->soundSetupCard != nullptr
           || parts->dialogs->guideCard != nullptr || parts->dialogs->routingDialog != nullptr
           || parts->dialogs->inWindowAlert != nullptr || parts->recipeActions->getSaveDialog() != nullptr
           || (parts->scanAudio != nullptr && parts->scanAudio->getScanCard() != nullptr);
}

void VelmoraAudioProcessorEditor::showPianoRollPage()
{
    if (! parts->pages->roll->pianoRoll.isVisible() || parts->currentPage != Page::pianoRoll)
        setEditorView (Page::pianoRoll);
}

void VelmoraAudioProcessorEditor::updateViewSwitchTip()
{
    const auto switchBounds = parts->header->synthTabButton.getBounds();
    const bool wanted = ! getAppSettings().getBool ("viewTipDismissed") && parts->header->synthTabButton.isVisible()
                        && switchBounds.getWidth() >= 1 && switchBounds.getHeight() >= 1 && ! isAnyOverlayShowing()
                        && ! parts->pages->roll->pianoRoll.getServices().isTutorialActive();

    if (wanted)
    {
        const auto font = makeLabelFontSemiBold (13.0f);
        const int width = (int) std::ceil (
            getTextWidthWithFallback (font, "Click here to switch between the sound page and the piano roll") + 22.0f
            + 28.0f);
        const int height = 37;

        int x = switchBounds.getRight() - width;
        x = x < 4 ? 4 : std::min (x, std::max (getWidth() - width - 4, 4));

        int tail = 0;

        if (parts->currentPage == Page::pianoRoll && parts->pages->roll->pianoRoll.isVisible())
            tail = std::max (0, parts->pages->roll->getY() + parts->pages->roll->pianoRoll.getY()
                                    + parts->pages->roll->pianoRoll.getLayout().getTopBandBounds().getHeight()
                                    - switchBounds.getBottom() + 2);

        parts->header->viewSwitchTip.stemLength = (float) tail;
        parts->header->viewSwitchTip.arrowX = (float) (switchBounds.getX() + switchBounds.getWidth() / 2 - x);
        parts->header->viewSwitchTip.setBounds (x, switchBounds.getBottom() + 2, width, height + tail);
        parts->header->viewSwitchTip.toFront (false);
    }

    parts->header->viewSwitchTip.setVisible (wanted);

    if (wanted)
        parts->header->viewSwitchTip.repaint();
}

void VelmoraAudioProcessorEditor::queueRollToast (const juce::String& title, const juce::String& text)
{
    parts->pages->roll->queueRollToast (title, text, parts->currentPage == Page::pianoRoll);
}

bool VelmoraAudioProcessorEditor::isStartupOverlayShowing() const noexcept
{
    return parts->startupNews != nullptr && parts->startupNews->isWhatsNewShowing();
}

PianoRollEditor& VelmoraAudioProcessorEditor::getPianoRoll() noexcept { return parts->pages->roll->pianoRoll; }
LoomworkPage& VelmoraAudioProcessorEditor::getLoomworkPage() noexcept { return parts->pages->rack->loomworkPage; }
SoundPage& VelmoraAudioProcessorEditor::getSoundPage() noexcept { return *parts->pages->sound; }
PlaylistPage& VelmoraAudioProcessorEditor::getPlaylistPage() noexcept { return *parts->pages->playlist; }

} // namespace velmora::ui
