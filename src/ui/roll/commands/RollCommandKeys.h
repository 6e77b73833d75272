#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/tools/RollTool.h"

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollEquationLauncher;
class RollExpressionTool;
class RollFollow;
class RollFreeTransform;
class RollKeys;
class RollNoteLayerView;
class RollPitchLfoBinding;
class RollScan;
class RollToolLaunchers;
struct RollToolWindows;

/** The key that runs Simplify, as the menus name it: "Ctrl+Q", or "Ctrl+Shift+Q" in the Standalone, whose Ctrl+Q
    quits.
*/
juce::String simplifyShortcutText (const RollContext& ctx);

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
    /** The parts the keys run and switch: the tool launchers and their windows, the Equation window, the Expression
        tool, the stretch of Free Transform, the LFO window, the note layer's view switches, follow and the scan
        layers. All of them must outlive the keys.
    */
    struct Parts
    {
        RollToolLaunchers& toolLaunchers;
        RollToolWindows& toolWindows;
        RollEquationLauncher& equationLauncher;
        RollExpressionTool& expressionTool;
        RollFreeTransform& freeTransform;
        RollPitchLfoBinding& pitchLfoBinding;
        RollNoteLayerView& noteLayerView;
        RollFollow& follow;
        RollScan& scan;
    };

    /** What the roll makes on first use or does itself: Ctrl+Q's Simplify windows (true when one is open
        afterwards), the repeat of the Adjust Timing panel's last Move by, the cursor of the current tool, and the
        visualiser windows (one that learns the first selected note; all of them closed), and the runner on the
        focused note, on or off (the runner is made after the keys).
    */
    struct Links
    {
        std::function<bool()> simplify;
        std::function<void()> repeatAdjustTiming;
        std::function<void()> restoreToolCursor;
        std::function<void()> openVisualiser;
        std::function<void()> closeVisualisers;
        std::function<void()> toggleRunner;
    };

    RollCommandKeys (Parts partsToUse, Links linksToUse);

    /** The chain; true when the key was consumed. */
    bool route (const RollContext& ctx, RollKeys& keys, const juce::KeyPress& key);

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
    bool routeToolWindows (const RollContext& ctx, const juce::KeyPress& key, bool& consumed);
    bool routeToolsAndView (const RollContext& ctx, RollKeys& keys, const juce::KeyPress& key);
    bool routeAfterZoom (const RollContext& ctx, RollKeys& keys, const juce::KeyPress& key);
    void pickTool (const RollContext& ctx, RollTool tool, bool remember);
    void runLfo (const RollContext& ctx, bool quick);

    void applyQuantizeWindow();

    Parts parts;
    Links links;
    RollTool previousTool = RollTool::pencil;
    int wheelAxis = 0;
    bool wheelAxisPending = false;
};

} // namespace velmora::ui
