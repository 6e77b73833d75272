#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/roll/RollContext.h"
#include "ui/roll/RollTool.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollFollow;
class RollKeys;
class RollKeysCanvas;
class RollNoteLayerView;

/**
    What the tool and command keys ask of the canvas beyond the key routing's side: the tool launchers they run
    (Ramp, Strum, Chop, the LFO window), the view aids they switch (the note layer's pitch points and reveal mode,
    follow, the scan layers) and the tool cursor. The roll's key side implements it; every operation has a default
    that does nothing, so a test side overrides only what it needs. Message thread only.
*/
/** The key that runs Simplify, as the menus name it: "Ctrl+Q", or "Ctrl+Shift+Q" in the Standalone, whose Ctrl+Q
    quits.
*/
juce::String simplifyShortcutText (const RollContext& ctx);

class RollCommandKeysCanvas
{
public:
    virtual ~RollCommandKeysCanvas() = default;

    /** Quick Ramp on the selection, and the Ramp window. */
    virtual void commandsQuickRamp() {}
    virtual void commandsShowRampDialog() {}

    /** The Strum key's run (the window before its first Apply, the quick strum after), and the Strum window. */
    virtual void commandsRunStrum() {}
    virtual void commandsShowStrumDialog() {}

    /** Whether a Groove or a Quantize window is open, and the open Quantize window's Apply (nothing without one). */
    virtual bool commandsGrooveWindowOpen() const { return false; }
    virtual bool commandsQuantizeWindowOpen() const { return false; }
    virtual void commandsApplyQuantizeWindow() {}

    /** The last applied chop baked at once (the window before any Apply), and the Chop window on no segment. */
    virtual void commandsQuickChop() {}
    virtual void commandsShowChopDialog() {}

    /** Ctrl+Q: the Simplify windows on the CC lane shown, the selected pitch points or the selected notes; true
        when a Simplify window is open afterwards.
    */
    virtual bool commandsSimplify() { return false; }

    /** The LFO window: whether it was applied once, the quick LFO, and the window on the first selected note. */
    virtual bool commandsLfoApplied() const { return false; }
    virtual void commandsQuickLfo() {}
    virtual void commandsOpenLfoWindow() {}

    /** The Adjust Timing panel on the selected pitch points (points) or notes, and the repeat of its last Move by. */
    virtual void commandsShowAdjustTiming (bool points) { juce::ignoreUnused (points); }
    virtual void commandsRepeatAdjustTiming() {}

    /** The cursor of the current tool. */
    virtual void commandsRestoreToolCursor() {}

    /** The note layer's view switches (pitch points hidden, reveal mode); null when there is none. */
    virtual RollNoteLayerView* commandsNoteLayerView() noexcept { return nullptr; }

    /** The visualiser key: open a window that learns the first selected note; close every window. */
    virtual void commandsOpenVisualiser() {}
    virtual void commandsCloseVisualisers() {}

    /** The roll's follow mode; null when there is none. */
    virtual RollFollow* commandsFollow() noexcept { return nullptr; }

    /** Shows the other scan layer of the A/B pair; false without a pair. */
    virtual bool commandsSwapScanLayers() { return false; }
};

/**
    The roll's tool and command keys, the chain a key takes after the clipboard keys: run a note tool with its
    remembered settings or open its window, pick the editing tool, switch the view aids (pitch points, follow,
    reveal, the Perform tool's wheel axis, the runner), frame the notes and hand the arrows to RollArrowKeys.

    A key whose test matches is consumed whether or not anything could be done, except where a row passes it on
    (Ctrl+Q without a Simplify window, N without notes, the scan-layer key without a second layer). A launcher whose
    window this build does not have yet says so on the status line and still takes its key. It keeps the tool before
    the last tool key and the Perform tool's wheel axis. Message thread only.
*/
class RollCommandKeys
{
public:
    /** The chain; true when the key was consumed. */
    bool route (const RollContext& ctx, RollKeysCanvas& canvas, RollKeys& keys, const juce::KeyPress& key);

    /** The Perform tool's scroll-wheel axis (0..3), and whether a change of it is still to be shown. */
    int getWheelAxis() const noexcept { return wheelAxis; }
    bool isWheelAxisPending() const noexcept { return wheelAxisPending; }
    void setWheelAxis (int axis, bool pending) noexcept
    {
        wheelAxis = ((axis % 4) + 4) % 4;
        wheelAxisPending = pending;
    }

    /** The tool that was current before the last tool key picked another. */
    RollTool getPreviousTool() const noexcept { return previousTool; }

    /** The status line's answer for a key whose window this build does not have: the window's name and why. */
    static void showWindowNotBuilt (const RollContext& ctx, const juce::String& windowName);

    /** The hint Shift+P leaves when the pitch points become hidden or shown. */
    static juce::String pitchPointsHint (bool hidden);

private:
    bool routeToolWindows (const RollContext& ctx, RollKeysCanvas& canvas, const juce::KeyPress& key, bool& consumed);
    bool routeToolsAndView (const RollContext& ctx, RollKeysCanvas& canvas, RollKeys& keys, const juce::KeyPress& key);
    bool routeAfterZoom (const RollContext& ctx, RollKeysCanvas& canvas, RollKeys& keys, const juce::KeyPress& key);
    void pickTool (const RollContext& ctx, RollKeysCanvas& canvas, RollTool tool, bool remember);
    void runLfo (const RollContext& ctx, RollKeysCanvas& canvas, bool quick);

    RollTool previousTool = RollTool::pencil;
    int wheelAxis = 0;
    bool wheelAxisPending = false;
};

} // namespace velmora::ui
