/*
 * Routes clicks on the header's buttons to the menus, the roll's transport, the panel windows and
 * the window frame, and takes those routes away again. Buttons for panels and fullscreen ask for
 * their lit state through a function, while the sound and follow buttons hold a copy that has to
 * be updated with the model. Follow playback combines the roll's follow mode with the
 * "followScope" setting into the one number its button shows.
 */
#include "ui/editor/EditorHeader.h"
#include "ui/editor/EditorMenus.h"
#include "ui/editor/EditorWindowFit.h"
#include "ui/editor/EditorWindowFrame.h"
#include "ui/editor/HeaderTransportClicks.h"
#include "ui/editor/MidiSettingsCommands.h"
#include "ui/editor/MixerPage.h"
#include "ui/editor/PageStack.h"
#include "ui/editor/PanelWindows.h"
#include "ui/editor/PlaylistPage.h"
#include "ui/editor/RollPage.h"
#include "ui/editor/ScrivetFileCommands.h"
#include "ui/editor/SoundPage.h"
#include "ui/editor/VelmoraAudioProcessorEditor.h"
#include "ui/editor/VelmoraAudioProcessorEditorNested.h"

#include "engine/analysis/spectral/ScanLayerList.h"
#include "engine/extensions/ExtensionReload.h"
#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "model/notes/CCLaneTitle.h"
#include "processor/plugin/EditorSide.h"
#include "processor/plugin/MidiCapture.h"
#include "ui/roll/RollFollow.h"
#include "ui/roll/RollMenuModel.h"

#include "ui/UiNamespace.h"
#include "ui/roll/RollSpaceTransport.h"

namespace velmora::ui
{

//==============================================================================
void VelmoraAudioProcessorEditor::wireHeaderActions()
{
    header->fileButton.onClick = [this] { menus->showFileMenu(); };

    header->settingsButton.onClick = [this] { menus->showSettingsMenu(); };

    // The output pill opens MIDI Settings on its first page (the pill's own press handling is the header's)
    outputModePill->onClick = [this] { midiSettings->showMidiSettings (0); };

    // The button's own number decides: 0 switches following on, and anything else, such as 3,
    // switches it off.
    header->followButton.onClick = [this] { setFollowPlayback (header->followButton.followMode == 0); };
    header->playButton.onClick = [this] { pages->roll->pianoRoll.getCommands().getSpaceTransport().togglePlayback(); };
    header->recordButton.onClick = [this] { armRecordFromHeader (*this); };
    header->loopButton.onClick = [this] { clickLoopFromHeader (*this); };
    // The processor stores mute and the button stores sound, hence the negation: a mute of true
    // gives soundOn false.
    header->soundButton.soundOn = ! side.getOutputMute().load();
    header->soundButton.onClick = [this] { toggleOutputFromHeader (*this); };
    header->followButton.onRightClick = [this] { menus->showFollowMenu(); };
    header->recordButton.onRightClick = [this] { menus->showRecordMenu(); };

    header->mixerNavButton.isActive = [] { return getAppSettings().getBool ("mixerPanelOpen"); };
    header->mixerNavButton.onClick = [this]
    { panelWindows->setMixerPanelOpen (! getAppSettings().getBool ("mixerPanelOpen")); };

    // Lit while the playlist is open ("plOpen", or the "playlistOpen" setting while the Scrivet never chose)
    header->playlistNavButton.isActive = [this] { return panelWindows->isPlaylistOpen(); };
    header->playlistNavButton.onClick = [this] { panelWindows->setPlaylistOpen (! panelWindows->isPlaylistOpen()); };

    header->fullscreenButton.isFullscreen = [this] { return windowFrame->getFit().isFullscreen(); };
    header->fullscreenButton.onClick = [this]
    {
        // The button asks the window fit for its state when needed, so a repaint is enough to show
        // the change.
        windowFrame->getFit().toggleFullscreen();
        header->fullscreenButton.repaint();
    };
}

// Drops lambdas that capture the editor, so that a late click cannot reach members being torn
// down. A new handler in the wiring method needs its reset here or in the destructor.
void VelmoraAudioProcessorEditor::clearHeaderActions()
{
    // The braced list needs a single pointer type, so it takes only callbacks of the same
    // signature. The state queries return a value and are reset one by one below.
    for (auto* callback :
         { &header->fileButton.onClick, &header->settingsButton.onClick, &header->followButton.onClick,
           &header->followButton.onRightClick, &header->mixerNavButton.onClick, &header->playlistNavButton.onClick,
           &header->fullscreenButton.onClick, &header->playButton.onClick, &header->recordButton.onClick,
           &header->loopButton.onClick, &header->soundButton.onClick })
        *callback = nullptr;

    header->mixerNavButton.isActive = nullptr;
    header->playlistNavButton.isActive = nullptr;
    header->fullscreenButton.isFullscreen = nullptr;
}

//==============================================================================
//==============================================================================
//==============================================================================
void VelmoraAudioProcessorEditor::setFollowPlayback (bool on)
{
    auto& follow = pages->roll->pianoRoll.getFollow();

    if (on)
    {
        const bool pageStyle = getAppSettings().getInt ("followScope") == 2;
        const int mode = follow.getMode();

        // Only modes 0 and 1 are exchanged here. With page style on, mode 1 becomes 0; with it
        // off, mode 0 becomes 1. Modes 2 and 3 stay as they are in both styles.
        if (pageStyle && mode == 1)
            follow.setMode (0);
        else if (! pageStyle && mode == 0)
            follow.setMode (1);

        const int now = follow.getMode();
        // Page style leaves the roll at mode 0, yet the button must count as on, so it gets 1.
        // Without that, the next click would see 0 and switch following on again instead of off. A
        // roll mode of 2 is shown as 2 in either style.
        header->followButton.followMode = (now >= 1 && now <= 3) ? now : (pageStyle ? 1 : 0);
    }
    else
    {
        // The roll's mode is 0 here and also under page style, so the button's 0 is what marks
        // following as off.
        follow.setMode (0);
        header->followButton.followMode = 0;
    }

    header->followButton.repaint();
    pages->roll->pianoRoll.repaint();
}

} // namespace velmora::ui
