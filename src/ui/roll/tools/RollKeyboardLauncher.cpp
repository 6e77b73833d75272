/*
 * Ties the on-screen keyboard window to the computer keyboard's state without keeping a copy of
 * it. The window reads the switch, octave and held keys through pointers and asks for changes
 * through callbacks, which end in a repaint of the roll and of the window if it is open. The slot
 * in the tool windows owns the window, so an empty slot means closed.
 */
#include "ui/roll/tools/RollKeyboardLauncher.h"

#include "ui/midi/KeyboardMidiDialog.h"
#include "ui/roll/commands/RollComputerKeyboard.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollToolWindows.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollKeyboardLauncher::RollKeyboardLauncher (RollToolWindows& windows, juce::Component& canvasComponent,
                                            RollComputerKeyboard& keys)
    : toolWindows (windows)
    , canvas (canvasComponent)
    , keyboard (keys)
{
    keyboard.onNotesChanged = [this] { repaintKeyboard(); };
}

// The hook captures this launcher, so it is cleared before the keyboard, which lives longer, could
// call it again.
RollKeyboardLauncher::~RollKeyboardLauncher() { keyboard.onNotesChanged = nullptr; }

KeyboardMidiDialog* RollKeyboardLauncher::getWindow() const noexcept { return toolWindows.keyboardMidiDialog.get(); }

void RollKeyboardLauncher::showComputerKeyboardDialog()
{
    if (auto* open = toolWindows.keyboardMidiDialog.get())
    {
        open->toFront (false);
        return;
    }

    toolWindows.keyboardMidiDialog = std::make_unique<KeyboardMidiDialog>();
    auto& window = *toolWindows.keyboardMidiDialog;
    window.keyboardMidiOn = &keyboard.keyboardMidiOn;
    window.octave = &keyboard.keyboardOctave;
    window.heldKeys = &keyboard.heldKeyNotes;
    window.onToggle = [this] (bool on) { setKeyboardMidiOn (on); };
    window.onOctaveChange = [this] (int newOctave) { setOctave (newOctave); };
    window.onClose = [this] { closeComputerKeyboardDialog(); };

    // The window never takes the focus: typing goes on reaching the roll
    canvas.addAndMakeVisible (window);
    window.setBounds (RollToolLaunchers::placeBottomRight (
        canvas.getWidth(), canvas.getHeight(), KeyboardMidiDialog::baseWidth, KeyboardMidiDialog::baseHeight));
    window.toFront (false);
}

void RollKeyboardLauncher::closeComputerKeyboardDialog()
{
    // The close callback comes from the window itself, so deleting it on the spot would destroy an
    // object whose code is still running.
    releaseChildAsync (canvas, toolWindows.keyboardMidiDialog);
    canvas.repaint();
}

void RollKeyboardLauncher::setKeyboardMidiOn (bool on)
{
    keyboard.setKeyboardMidiOn (on);
    repaintKeyboard();
}

void RollKeyboardLauncher::setOctave (int newOctave)
{
    // Notes are released while the old octave still applies, then the request is limited: 9
    // becomes 8 and -1 becomes 0.
    keyboard.releaseComputerKeyboardNotes();
    keyboard.keyboardOctave = std::clamp (newOctave, 0, 8);
    repaintKeyboard();
}

void RollKeyboardLauncher::repaintKeyboard()
{
    if (auto* window = toolWindows.keyboardMidiDialog.get())
        window->repaint();

    canvas.repaint();
}

} // namespace velmora::ui
