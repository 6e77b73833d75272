#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class PianoRollEditor;

/**
    The roll's key routing: the one order in which a key press reaches the main editor's hooks, the open
    panels, the shortcut help overlay with its shortcut editor, and then the roll's own commands.

    It holds the hooks the main editor installs, the overlay's state and the roll's hint line. The commands
    themselves are the roll's clipboard and selection operations (RollClipboard) and its undo.
*/
class RollKeys
{
public:
    /** Routes one key press; true when it was consumed. */
    bool route (PianoRollEditor& roll, const juce::KeyPress& key);

    //==============================================================================
    // Hooks of the main editor (an empty hook is skipped)
    std::function<bool (const juce::KeyPress&)> keyHook; ///< gets every key first
    std::function<bool (int)> onNumberKey; ///< Alt+1 to Alt+9
    std::function<void()> onSaveShortcut; ///< Ctrl+S

    // Hooks of the Stamp tool's audition, asked only with the Stamp tool and a processor
    std::function<bool (const juce::KeyPress&)> onStampAuditionKey; ///< true when the key is its audition key
    std::function<bool()> onStampSpace; ///< Space's audition step: true when Space ends there (no transport)

    //==============================================================================
    // Shortcut help overlay and its editor
    bool helpOverlayOpen = false;
    juce::String helpFilter;
    float helpScroll = 0.0f;
    bool shortcutEditMode = false;
    bool shortcutCapture = false;
    bool shortcutCaptureAlt = false;
    int shortcutCaptureCommand = 0;
    juce::String shortcutStatus;

    /** Opens the overlay when it is closed and closes it when it is open (filter and scroll reset). */
    void toggleHelpOverlay() noexcept;

    /** Starts waiting for a key for the command (its alternative key when alt is set); enters customize mode. */
    void beginShortcutCapture (int command, bool alt) noexcept;

    //==============================================================================
    juce::String hintLine; ///< the roll's persistent hint line
    bool stretchHintShown = false;

    /** Exact test: the key code (letters case-insensitively) with exactly these modifier bits (Shift 1,
        Ctrl 2, Alt 4).
    */
    static bool isExactly (const juce::KeyPress& key, int keyCode, int modifiers) noexcept;

private:
    bool routeOverlayKey (PianoRollEditor& roll, const juce::KeyPress& key);
    bool routeCaptureKey (PianoRollEditor& roll, const juce::KeyPress& key);
    bool routeEscapeEnter (PianoRollEditor& roll, const juce::KeyPress& key);
    bool routeCommands (PianoRollEditor& roll, const juce::KeyPress& key);
};

} // namespace velmora::ui
