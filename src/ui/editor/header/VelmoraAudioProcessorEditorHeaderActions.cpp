/*
 * Gives the header's buttons and the output pill their actions and takes header callbacks away
 * again. wireHeaderActions installs callbacks that pass clicks on to the menus, panel windows,
 * piano roll or window frame, and state queries that the buttons can call. clearHeaderActions
 * empties callbacks and queries, which matters because they can hold a pointer to the editor. The
 * follow button's click goes through setFollowPlayback, which sets the roll's follow mode and the
 * button's together.
 */
#include "ui/editor/devices/MidiSettingsCommands.h"
#include "ui/editor/files/ScrivetFileCommands.h"
#include "ui/editor/header/EditorHeader.h"
#include "ui/editor/header/HeaderTransportClicks.h"
#include "ui/editor/pages/MixerPage.h"
#include "ui/editor/pages/PlaylistPage.h"
#include "ui/editor/pages/RollPage.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/shell/EditorMenus.h"
#include "ui/editor/shell/EditorWindowFit.h"
#include "ui/editor/shell/EditorWindowFrame.h"
#include "ui/editor/shell/PageStack.h"
#include "ui/editor/shell/PanelWindows.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditorNested.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditorParts.h"

#include "engine/analysis/spectral/ScanLayerList.h"
#include "engine/extensions/ExtensionReload.h"
#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "model/notes/types/CCLaneTitle.h"
#include "processor/plugin/midi/MidiCapture.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/roll/commands/RollMenuModel.h"
#include "ui/roll/playback/RollFollow.h"

#include "ui/UiNamespace.h"
#include "ui/roll/playback/RollSpaceTransport.h"

namespace velmora::ui
{

//==============================================================================
void VelmoraAudioProcessorEditor::wireHeaderActions()
{
    parts->header->fileButton.onClick = [this] { parts->menus->showFileMenu(); };

    parts->header->settingsButton.onClick = [this] { parts->menus->showSettingsMenu(); };

    // The output pill opens MIDI Settings on its first page (the pill's own press handling is the header's)
    parts->outputModePill->onClick = [this] { parts->midiSettings->showMidiSettings (0); };

    // The button's own mode decides the direction: 0 turns following on, anything else turns it
    // off.
    parts->header->followButton.onClick = [this] { setFollowPlayback (parts->header->followButton.followMode == 0); };
    parts->header->playButton.onClick = [this]
    { parts->pages->roll->pianoRoll.getCommands().getSpaceTransport().togglePlayback(); };
    parts->header->recordButton.onClick = [this] { armRecordFromHeader (*this); };
    parts->header->loopButton.onClick = [this] { clickLoopFromHeader (*this); };
    // Mute and soundOn are opposites. The value is copied once here, unlike the isActive queries
    // below, which look up the state when called.
    parts->header->soundButton.soundOn = ! side.getOutputMute().load();
    parts->header->soundButton.onClick = [this] { toggleOutputFromHeader (*this); };
    parts->header->followButton.onRightClick = [this] { parts->menus->showFollowMenu(); };
    parts->header->recordButton.onRightClick = [this] { parts->menus->showRecordMenu(); };

    // Reads the setting at each call, so the answer stays right when the panel is opened or closed
    // elsewhere through that setting.
    parts->header->mixerNavButton.isActive = [] { return getAppSettings().getBool ("mixerPanelOpen"); };
    parts->header->mixerNavButton.onClick = [this]
    { parts->panelWindows->setMixerPanelOpen (! getAppSettings().getBool ("mixerPanelOpen")); };

    // Lit while the playlist is open ("plOpen", or the "playlistOpen" setting while the Scrivet never chose)
    parts->header->playlistNavButton.isActive = [this] { return parts->panelWindows->isPlaylistOpen(); };
    parts->header->playlistNavButton.onClick = [this]
    { parts->panelWindows->setPlaylistOpen (! parts->panelWindows->isPlaylistOpen()); };

    parts->header->fullscreenButton.isFullscreen = [this] { return parts->windowFrame->getFit().isFullscreen(); };
    parts->header->fullscreenButton.onClick = [this]
    {
        parts->windowFrame->getFit().toggleFullscreen();
        parts->header->fullscreenButton.repaint();
    };
}

void VelmoraAudioProcessorEditor::clearHeaderActions()
{
    // The list holds pointers, so the assignment empties the buttons' own callbacks rather than
    // copies of them.
    for (auto* callback : { &parts->header->fileButton.onClick, &parts->header->settingsButton.onClick,
                            &parts->header->followButton.onClick, &parts->header->followButton.onRightClick,
                            &parts->header->mixerNavButton.onClick, &parts->header->playlistNavButton.onClick,
                            &parts->header->fullscreenButton.onClick, &parts->header->playButton.onClick,
                            &parts->header->recordButton.onClick, &parts->header->loopButton.onClick,
                            &parts->header->soundButton.onClick })
        *callback = nullptr;

    // These return a value and so have another type than the callbacks in the list above.
    parts->header->mixerNavButton.isActive = nullptr;
    parts->header->playlistNavButton.isActive = nullptr;
    parts->header->fullscreenButton.isFullscreen = nullptr;
}

//==============================================================================
//==============================================================================
//==============================================================================
void VelmoraAudioProcessorEditor::setFollowPlayback (bool on)
{
    auto& follow = parts->pages->roll->pianoRoll.getFollow();

    if (on)
    {
        // With followScope 2 a roll mode of 1 is changed to 0, with other values 0 is changed to
        // 1, and modes such as 2 or 3 stay as they are.
        const bool pageStyle = getAppSettings().getInt ("followScope") == 2;
        const int mode = follow.getMode();

        if (pageStyle && mode == 1)
            follow.setMode (0);
        else if (! pageStyle && mode == 0)
            follow.setMode (1);

        // The mode is read again after the change. With followScope 2 and roll mode 0 the button
        // still gets 1, so that the next click turns following off instead of on again; a roll
        // mode of 3 gives 3.
        const int now = follow.getMode();
        parts->header->followButton.followMode = (now >= 1 && now <= 3) ? now : (pageStyle ? 1 : 0);
    }
    else
    {
        // With followScope 2 the roll may be at 0 already, and then the button's mode is the only
        // thing here that tells off from on.
        follow.setMode (0);
        parts->header->followButton.followMode = 0;
    }

    parts->header->followButton.repaint();
    parts->pages->roll->pianoRoll.repaint();
}

} // namespace velmora::ui
