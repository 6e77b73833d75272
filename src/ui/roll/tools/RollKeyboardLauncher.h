#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class KeyboardMidiDialog;
class RollComputerKeyboard;
struct RollToolWindows;

/**
    The roll's side of the Computer Keyboard window: opens it in its tool-window slot, points it at the computer
    keyboard's switch, octave and held keys, and turns its three callbacks into changes of that state.

    Switching off, and any octave change, first sends the note-offs of the held keys. The switch and the octave
    live in the computer keyboard, so they outlast the window, and typing plays with or without it. Whenever the
    held keys change the roll and the open window repaint. Message thread only.
*/
class RollKeyboardLauncher
{
public:
    /** The references must outlive the launcher; it installs the keyboard's repaint hook. */
    RollKeyboardLauncher (RollToolWindows& windows, juce::Component& canvasComponent, RollComputerKeyboard& keys);
    ~RollKeyboardLauncher();

    /** Opens the window at the roll's lower right (380 x 420); an open window only comes to the front. */
    void showComputerKeyboardDialog();

    /** Removes the window from the roll and deletes it later on the message thread; the switch keeps its value. */
    void closeComputerKeyboardDialog();

    /** The open window, or null. */
    KeyboardMidiDialog* getWindow() const noexcept;

    /** The window's switch: switching off while on releases the held keys first; the roll and window repaint. */
    void setKeyboardMidiOn (bool on);

    /** The window's octave buttons: the held keys are released, then the octave is set, kept in 0..8. */
    void setOctave (int newOctave);

private:
    void repaintKeyboard();

    RollToolWindows& toolWindows;
    juce::Component& canvas;
    RollComputerKeyboard& keyboard;

    JUCE_DECLARE_NON_COPYABLE (RollKeyboardLauncher)
};

} // namespace velmora::ui
