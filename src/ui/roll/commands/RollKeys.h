#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/commands/RollArrowKeys.h"
#include "ui/roll/commands/RollCommandKeys.h"

#include <functional>
#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollClipboard;
class RollComputerKeyboard;
class RollCurveGestures;
class RollEquationLauncher;
class RollExportPanel;
class RollExpressionTool;
class RollFreeTransform;
class RollHoldErase;
class RollHistory;
class RollInstalledExtensions;
class RollOpenPanels;
class RollPreviews;
class RollShortcutCard;
class RollSpaceTransport;
class RollToolLaunchers;
struct RollToolWindows;

/**
    The roll's key routing: the one order in which a key press reaches the main editor's hooks, the open
    panels, the shortcut help overlay with its shortcut editor, and then the roll's own commands.

    It holds the hooks the main editor installs, the overlay's state and the roll's hint line. The commands
    themselves are the roll's clipboard and selection operations (RollClipboard) and its undo. A key reads the
    context (tool, selection, processor link, repaints) and acts on the parts it is given.
*/
class RollKeys
{
public:
    /** The parts the routing runs its keys on: the clipboard and selection commands, the open panels, Space's
        transport, the history, the previews it forgets, the extension shortcuts, Free Transform and its stretch,
        computer-keyboard MIDI, hold to erase, the export panel, the Expression tool, the LFO drag, and the Ramp,
        Tune, Equation and other tool windows Escape closes. All of them must outlive the keys.
    */
    struct Parts
    {
        RollClipboard& clipboard;
        RollOpenPanels& openPanels;
        RollSpaceTransport& spaceTransport;
        RollHistory& history;
        RollPreviews& previews;
        RollInstalledExtensions& installedExtensions;
        RollFreeTransform& freeTransform;
        RollComputerKeyboard& computerKeyboard;
        RollHoldErase& holdErase;
        RollExportPanel& exportPanel;
        RollExpressionTool& expressionTool;
        RollCurveGestures& curveGestures;
        RollToolLaunchers& toolLaunchers;
        RollToolWindows& toolWindows;
        RollEquationLauncher& equationLauncher;
    };

    /** What the roll makes on first use, after the keys, or holds itself: the open Adjust Timing panel's keys
        (Return, Escape, Up, Down; the others consumed; false while closed) and whether it is open, the window
        around the roll, offered a key the roll does not use (true when it used it), the design modal's and the
        in-canvas panels' close on Escape (false when none was open), and the Stamp tool's chord on its anchor
        (Enter adds it, Escape dismisses the anchor; false without an anchor), and hold to erase's start from a key
        (its control reads the keys' help overlay, so it is made after them).
    */
    struct Links
    {
        std::function<bool (const juce::KeyPress&)> adjustTimingKey;
        std::function<bool()> adjustTimingOpen;
        std::function<bool (const juce::KeyPress&)> forwardToEditor;
        std::function<bool()> closeDesignModal;
        std::function<bool()> closeInCanvasPanel;
        std::function<bool()> commitChordBuild;
        std::function<bool()> dismissChordAnchor;
        std::function<void (int keyCode)> beginHoldErase;
    };

    /** Its own parts and links, the arrow keys' parts, and the tool and command keys' parts and links (see
        RollArrowKeys::Parts and RollCommandKeys::Parts).
    */
    RollKeys (Parts partsToUse, Links linksToUse, RollArrowKeys::Parts arrowParts, RollCommandKeys::Parts commandParts,
              RollCommandKeys::Links commandLinks);
    ~RollKeys();

    /** Routes one key press; true when it was consumed. */
    bool route (const RollContext& ctx, const juce::KeyPress& key);

    //==============================================================================
    // Hooks of the main editor (an empty hook is skipped)
    std::function<bool (const juce::KeyPress&)> keyHook; ///< gets every key first
    std::function<bool (int)> onNumberKey; ///< Alt+1 to Alt+9
    std::function<void()> onSaveShortcut; ///< Ctrl+S

    // Hooks of the Stamp tool's audition, asked only with the Stamp tool and a processor
    std::function<bool (const juce::KeyPress&)> onStampAuditionKey; ///< true when the key is its audition key
    std::function<bool()> onStampSpace; ///< Space's audition step: true when Space ends there (no transport)
    /** While the audition key is being chosen, every key goes here first: true when it took the key. */
    std::function<bool (const juce::KeyPress&)> onAuditionKeyCapture;
    /** Escape while a Perform gesture records: true when it dropped the gesture (no note) and its live note. */
    std::function<bool()> onPerformEscape;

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

    /** The card that draws the overlay and its editor and takes their presses. */
    RollShortcutCard& getShortcutCard() noexcept { return *shortcutCard; }

    //==============================================================================
    /** The arrow keys with zoom to fit, and the tool and command keys (the end of the routing). */
    RollArrowKeys& getArrowKeys() noexcept { return arrowKeys; }
    RollCommandKeys& getCommandKeys() noexcept { return commandKeys; }

    //==============================================================================
    juce::String hintLine; ///< the roll's persistent hint line
    bool stretchHintShown = false;

    /** Exact test: the key code (letters case-insensitively) with exactly these modifier bits (Shift 1,
        Ctrl 2, Alt 4).
    */
    static bool isExactly (const juce::KeyPress& key, int keyCode, int modifiers) noexcept;

private:
    Parts parts;
    Links links;
    std::unique_ptr<RollShortcutCard> shortcutCard;

    bool cancelRampWindow();
    bool cancelTuneWindow();
    bool closeEquationWindow();

    bool routeOverlayKey (const RollContext& ctx, const juce::KeyPress& key);
    bool routeCaptureKey (const RollContext& ctx, const juce::KeyPress& key);
    bool routeEscapeEnter (const RollContext& ctx, const juce::KeyPress& key);
    bool routeCommands (const RollContext& ctx, const juce::KeyPress& key);

    RollArrowKeys arrowKeys;
    RollCommandKeys commandKeys;
};

} // namespace velmora::ui
