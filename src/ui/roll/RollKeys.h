#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/roll/RollArrowKeys.h"
#include "ui/roll/RollCommandKeys.h"
#include "ui/roll/RollContext.h"

#include <functional>
#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollClipboard;
class RollShortcutCard;

/**
    What the key routing asks of the canvas beyond the context: the clipboard its commands run on, the panels
    and windows that take or close on a key (Adjust Timing, the export panel, the design modal, the in-canvas
    panels, the Expression tool), hold to erase, Space's transport, the undo history, the previews and the tool
    windows Escape closes. The canvas implements it. Message
    thread only.
*/
class RollKeysCanvas
{
public:
    virtual ~RollKeysCanvas() = default;

    /** The clipboard and selection commands. */
    virtual RollClipboard& keysClipboard() noexcept = 0;

    /** True while the Adjust Timing panel is open (it takes every key). */
    virtual bool keysPanelTakesEveryKey() const noexcept = 0;

    /** The open Adjust Timing panel's keys (Return, Escape, Up, Down; the others consumed); false while closed. */
    virtual bool keysAdjustTimingKey (const juce::KeyPress& key)
    {
        juce::ignoreUnused (key);
        return false;
    }

    /** Hold to erase: whether it runs, and its start from a key. */
    virtual bool keysHoldEraseActive() const noexcept = 0;
    virtual void keysBeginHoldErase (int keyCode) = 0;

    /** Space's play and stop with the host hand-over. */
    virtual void keysPressSpace() = 0;

    /** Steps the history back (or forward); true when something changed. */
    virtual bool keysUndoOrRedo (bool redo) = 0;

    /** The export panel: open on its SCRIVET page, whether it is open, closed. */
    virtual void keysOpenExportScrivet() = 0;
    virtual bool keysExportPanelOpen() const noexcept = 0;
    virtual void keysCloseExportPanel() = 0;

    /** Closes the design modal, else the MPE record or Set Pitch panel; false when none was open. */
    virtual bool keysCloseDesignModal() = 0;
    virtual bool keysCloseInCanvasPanel() = 0;

    /** The Expression tool: whether it shows, its apply and its cancel. */
    virtual bool keysExpressionToolShowing() const = 0;
    virtual void keysRequestExpressionApply() = 0;
    virtual void keysCancelExpressionTool() = 0;

    /** Gives back a drag of the LFO edited on the canvas that is under way; false when none runs. */
    virtual bool keysCancelLfoDrag() { return false; }

    /** Runs the open Ramp window's Cancel; false when no Ramp window with a Cancel is open. */
    virtual bool keysCancelRampWindow() = 0;

    /** The Equation window: closes it; false when none was open. */
    virtual bool keysCloseEquationDialog() { return false; }

    /** Forgets the previews the roll sounds (after an all-notes-off). */
    virtual void keysForgetSoundingPreviews() = 0;

    /** Escape: cancels the open Strum, Chop, Unison, Arp, Quantize or Groove window; false when none is open. */
    virtual bool keysCancelToolWindow() { return false; }
    /** Escape: closes an open Tune window; false when none is open. */
    virtual bool keysCancelTuneWindow() { return false; }

    /** The Stamp tool's chord on its anchor: Enter adds it, Escape dismisses the anchor; false without an anchor. */
    virtual bool keysCommitChordOnAnchor() { return false; }
    virtual bool keysDismissChordAnchor() { return false; }

    /** Computer-keyboard MIDI's step: true when it played the key or took it (RollComputerKeyboard::routeKey). */
    virtual bool keysPlayComputerKeyboard (const juce::KeyPress& key)
    {
        juce::ignoreUnused (key);
        return false;
    }

    /** Offers a key the roll does not use to the window around it; true when the window used it. */
    virtual bool keysForwardToEditor (const juce::KeyPress& key)
    {
        juce::ignoreUnused (key);
        return false;
    }

    /** A running Free Transform's keys (Enter, Esc, Tab, Ctrl+Z ...); false when none runs or the key is Space. */
    virtual bool keysFreeTransformKey (const juce::KeyPress& key)
    {
        juce::ignoreUnused (key);
        return false;
    }
    /** Enter or Esc in the stretch mode: switches it off and empties its hint; false when it was off. */
    virtual bool keysEndStretchMode() { return false; }

    /** Runs the extension entry a Ctrl+Alt shortcut is bound to; false when the key runs none. */
    virtual bool keysRunExtensionShortcut (const juce::KeyPress& key)
    {
        juce::ignoreUnused (key);
        return false;
    }
};

/**
    The roll's key routing: the one order in which a key press reaches the main editor's hooks, the open
    panels, the shortcut help overlay with its shortcut editor, and then the roll's own commands.

    It holds the hooks the main editor installs, the overlay's state and the roll's hint line. The commands
    themselves are the roll's clipboard and selection operations (RollClipboard) and its undo. A key reads the
    context (tool, selection, processor link, repaints) and acts through the canvas's side.
*/
class RollKeys
{
public:
    /** The arrow keys' parts, and the tool and command keys' parts and links (see RollArrowKeys::Parts and
        RollCommandKeys::Parts).
    */
    RollKeys (RollArrowKeys::Parts arrowParts, RollCommandKeys::Parts commandParts,
              RollCommandKeys::Links commandLinks);
    ~RollKeys();

    /** Routes one key press; true when it was consumed. */
    bool route (const RollContext& ctx, RollKeysCanvas& canvas, const juce::KeyPress& key);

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
    std::unique_ptr<RollShortcutCard> shortcutCard;

    bool routeOverlayKey (const RollContext& ctx, const juce::KeyPress& key);
    bool routeCaptureKey (const RollContext& ctx, const juce::KeyPress& key);
    bool routeEscapeEnter (const RollContext& ctx, RollKeysCanvas& canvas, const juce::KeyPress& key);
    bool routeCommands (const RollContext& ctx, RollKeysCanvas& canvas, const juce::KeyPress& key);

    RollArrowKeys arrowKeys;
    RollCommandKeys commandKeys;
};

} // namespace velmora::ui
