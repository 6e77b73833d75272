#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class EditorSide;
} // namespace velmora::processor

namespace velmora::ui
{

class PlaylistWindow;
class VelmoraAudioProcessorEditor;

/** Where the playlist and the mixer panel live: the playlist docked above the roll or popped out into its own
    window ("Velmora - Playlist", its bounds kept with the Scrivet as "plWin"), and the mixer panel inside the
    window or, while a hosted plug-in's native editor is docked on the Sound page (a native window would cover it),
    in an always-on-top window of its own. It decides which of these applies, applies it and keeps the user's
    choices ("playlistOpen", "playlistOnTop", "mixerPanelOpen", "mixerPanelX"/"mixerPanelY" in the settings;
    "plOpen", "plUndock" and "plWin" in the Scrivet). The editor owns it and keeps the operations callers use.
    Message thread only.
*/
class PanelWindows
{
public:
    PanelWindows (VelmoraAudioProcessorEditor& editor, EditorSide& side);
    ~PanelWindows();

    //==============================================================================
    /** @name Placement rules (screen pixels) */
    ///@{
    /** The title strip of a saved window: 28 high, narrowed by 40 on each side (a quarter of the width below 160). */
    static juce::Rectangle<int> savedTitleStrip (juce::Rectangle<int> saved) noexcept;

    /** True when the saved window's title strip overlaps one of the displays' user areas by more than 39 pixels
        across, so that the window can still be grabbed there. */
    static bool isSavedPlaceReachable (juce::Rectangle<int> saved, const juce::Array<juce::Rectangle<int>>& userAreas);

    /** The pop-out window's bounds: the saved ones while reachable, else below the editor on its display (`area`,
        the display's user area): at least 640 and the editor's width across, 340 high, 40 below the editor's top,
        kept inside the area. */
    static juce::Rectangle<int> placePlaylistWindow (juce::Rectangle<int> saved,
                                                     const juce::Array<juce::Rectangle<int>>& userAreas,
                                                     juce::Rectangle<int> editorScreenBounds,
                                                     juce::Rectangle<int> area);

    /** The mixer panel's bounds inside a window of `windowSize` (logical units): at its stored place pulled back
        inside the window, or (stored x or y negative) 56 in from the right edge and 100 below the top. */
    static juce::Rectangle<int> placeMixerPanel (juce::Point<int> panelSize, juce::Point<int> windowSize, int storedX,
                                                 int storedY) noexcept;
    ///@}

    //==============================================================================
    /** @name The playlist */
    ///@{
    /** "plOpen" 1, or, while it is -1 (never set), the "playlistOpen" setting. */
    bool isPlaylistOpen() const;

    /** The docked playlist may show on the Piano Roll page, and on the Sound page while it shows the rack page. */
    bool canShowDockedPlaylist() const;

    /** Opens or closes the playlist (remembered in the settings and the Scrivet), docked or in its window. */
    void setPlaylistOpen (bool open);

    /** Applies the current state: docks the view back (deleting the window) or pops it out into its window,
        placed and shown as the playlist's open state says. */
    void updatePlaylistWindow();

    /** The timer's step: the header's Playlist button shows outside TRIGGER mode, and the playlist shows as
        wanted. */
    void syncPlaylistVisibility();

    /** The view's pop-out button: pops the playlist out (on top, remembered) or docks it back. */
    void togglePlaylistPopOut();

    /** The view's pin button: the window stays on top or not (remembered in "playlistOnTop"). */
    void togglePlaylistOnTop();

    /** The header's Playlist button: lit while the playlist is open. */
    bool isPlaylistNavLit() const { return isPlaylistOpen(); }

    /** The editor's UI scale changed: the pop-out window draws the view at it. */
    void setContentScale (float contentScale);

    PlaylistWindow* getPlaylistWindow() const noexcept { return playlistWindow.get(); }
    bool isPlaylistWindowOnTop() const noexcept { return playlistOnTop; }
    ///@}

    //==============================================================================
    /** @name The mixer panel */
    ///@{
    /** Opens or closes the mixer panel (remembered in "mixerPanelOpen"). */
    void setMixerPanelOpen (bool open);

    /** The mixer panel's close: closes it, inside the window again. */
    void closeMixerPanel() { setMixerPanelOpen (false); }

    /** A move of the mixer panel: its place, written to the settings file when the move ends. */
    void storeMixerPanelPosition (juce::Point<int> position, bool moveEnded);

    /** The mixer's "Automate Mix in Expression Lane": the Piano Roll page shows the main pattern's automation lane of
        host parameter slot 0..127 (PianoRollEditor::showParameterLane: made when missing, named `name`, else the
        synth parameter the slot is mapped to, else "Param " and the slot's number from 1) in its opened lane area. Returns the lane's id, or -1 (a slot out of range, or no lane could be made).
    */
    int automateMixerParameter (int slot, const juce::String& name);

    /** Open, the window shown and not minimised, on the Sound page, with a docked (not floating) plug-in editor
        showing. */
    bool shouldFloatMixerPanel() const;

    /** Moves the panel into its own always-on-top window at the same screen place, or back into the window. */
    void updateMixerPanelPlacement();

    /** Sizes the panel and places it inside the window (nothing more while it is in its own window). */
    void layoutMixerPanel();

    bool isMixerPanelFloating() const;
    ///@}

    /** The editor's teardown: the playlist view comes back, the windows go. */
    void closeWindows();

private:
    void dockPlaylistView();
    void bringOverlaysAbovePlaylist();

    /** Puts the mixer panel in its own always-on-top window at a screen position, drawn at the editor's scale. */
    void floatMixerPanel (juce::Point<int> screenPosition);

    VelmoraAudioProcessorEditor& editor;
    EditorSide& side;
    std::unique_ptr<PlaylistWindow> playlistWindow;
    bool playlistOnTop = false;

    JUCE_DECLARE_NON_COPYABLE (PanelWindows)
};

} // namespace velmora::ui
