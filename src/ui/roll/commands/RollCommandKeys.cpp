#include "ui/roll/commands/RollCommandKeys.h"

#include "engine/settings/AppSettings.h"
#include "processor/plugin/sides/RollHost.h"

#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/commands/RollKeys.h"
#include "ui/roll/commands/RollNoteCommands.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/expression/RollExpressionTool.h"
#include "ui/roll/lfo/RollPitchLfoBinding.h"
#include "ui/roll/paint/RollNoteLayerView.h"
#include "ui/roll/playback/RollFollow.h"
#include "ui/roll/scan/RollScan.h"
#include "ui/roll/tools/RollEquationLauncher.h"
#include "ui/roll/tools/RollFreeTransform.h"
#include "ui/roll/tools/RollJoinTool.h"
#include "ui/roll/tools/RollStrumLauncher.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/tools/RollTuneLauncher.h"
#include "ui/tools/QuantizeDialog.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The modifiers of Q that run Simplify: Ctrl, or Ctrl+Shift in the Standalone, whose Ctrl+Q quits. */
int simplifyModifiers (const RollContext& ctx)
{
    const bool standalone =
        ctx.rollHost != nullptr && ctx.rollHost->preferences().getPluginFormatName() == "Standalone";
    return standalone ? (KeyMap::ctrlBit | KeyMap::shiftBit) : KeyMap::ctrlBit;
}

} // namespace

juce::String simplifyShortcutText (const RollContext& ctx)
{
    return simplifyModifiers (ctx) == KeyMap::ctrlBit ? "Ctrl+Q" : "Ctrl+Shift+Q";
}

namespace
{
/** Ctrl plus the main key bound to the command (no match while the command is unbound). */
bool isCtrlWithKeyOf (const juce::KeyPress& key, int command)
{
    const int bound = getKeyBindingMap().bindingFor (command).key;
    return bound != 0 && RollKeys::isExactly (key, bound, KeyMap::ctrlBit);
}

bool commandMatches (int command, const juce::KeyPress& key) { return getKeyBindingMap().matches (command, key); }

/** The selected notes, or the primary note when none is selected. */
std::set<int> commandTargetNotes (const RollSelection& selection)
{
    if (selection.hasNotes())
        return selection.getNoteIds();

    if (selection.hasPrimary())
        return { selection.getPrimaryId() };

    return {};
}
} // namespace

//==============================================================================
void RollCommandKeys::showWindowNotBuilt (const RollContext& ctx, const juce::String& windowName)
{
    ctx.services.showStatusMessage (windowName + " is not in this build", 6000);
}

juce::String RollCommandKeys::pitchPointsHint (bool hidden)
{
    return hidden ? "Pitch points hidden  |  Shift+P to show" : "Pitch points shown  |  Shift+P to hide";
}

//==============================================================================
RollCommandKeys::RollCommandKeys (Parts partsToUse, Links linksToUse)
    : parts (partsToUse)
    , links (std::move (linksToUse))
{
}

void RollCommandKeys::applyQuantizeWindow()
{
    if (auto* window = parts.toolWindows.quantizeDialog.get(); window != nullptr && window->onApply)
        window->onApply();
}

//==============================================================================
bool RollCommandKeys::route (const RollContext& ctx, RollKeys& keys, const juce::KeyPress& key)
{
    bool consumed = false;

    if (routeToolWindows (ctx, key, consumed))
        return consumed;

    // Shift+P never reaches the tool keys (P alone picks the Point tool)
    if (RollKeys::isExactly (key, 'P', KeyMap::shiftBit))
    {
        auto& layer = parts.noteLayerView;
        layer.setPitchPointsHidden (! layer.arePitchPointsHidden());
        ctx.services.setHintLine (pitchPointsHint (layer.arePitchPointsHidden()));

        ctx.services.repaintCanvas();
        return true;
    }

    if (routeToolsAndView (ctx, keys, key))
        return true;

    if (commandMatches (KeyMap::zoomToFit, key))
    {
        keys.getArrowKeys().zoomToFit (ctx);
        return true;
    }

    return routeAfterZoom (ctx, keys, key);
}

//==============================================================================
bool RollCommandKeys::routeToolWindows (const RollContext& ctx, const juce::KeyPress& key, bool& consumed)
{
    const auto& selection = ctx.selection;
    const bool notes = selection.hasNotes();
    consumed = true;

    if (commandMatches (KeyMap::quickRamp, key))
    {
        if (notes)
        {
            parts.toolLaunchers.quickRamp();
            ctx.services.repaintCanvas();
        }

        return true;
    }

    if (isCtrlWithKeyOf (key, KeyMap::quickRamp))
    {
        if (notes)
        {
            parts.toolLaunchers.showRampDialog();
            ctx.services.repaintCanvas();
        }

        return true;
    }

    // Shift+G opens Groove, Shift+Q opens Quantize (neither over its open window), Q applies the open Quantize
    // window or repeats its last Apply
    if (commandMatches (KeyMap::groove, key))
    {
        if (! (parts.toolWindows.grooveDialog != nullptr))
            parts.toolLaunchers.showGrooveDialog();

        return true;
    }

    if (commandMatches (KeyMap::quantizeDialog, key))
    {
        if (! (parts.toolWindows.quantizeDialog != nullptr) && notes)
            parts.toolLaunchers.showQuantizeDialog();

        return true;
    }

    if (commandMatches (KeyMap::quickQuantize, key))
    {
        if ((parts.toolWindows.quantizeDialog != nullptr))
            applyQuantizeWindow();
        else if (notes)
            parts.toolLaunchers.quickQuantize();

        return true;
    }

    // Ctrl+Q runs Simplify on the CC lane shown, the selected pitch points or the selected notes. The roll takes it
    // when there was a selection to work on (a selection with nothing to simplify is told why) or a Simplify window
    // opened; with nothing selected it is passed on. In the Standalone, Ctrl+Q is the application's Quit and always
    // goes on to it, so Simplify takes Ctrl+Shift+Q there
    if (RollKeys::isExactly (key, 'q', simplifyModifiers (ctx)))
    {
        const bool hadSelection = notes || selection.hasPrimary() || selection.hasPoints();
        const bool opened = links.simplify();
        ctx.services.repaintCanvas();

        if (opened || hadSelection)
            return true;
    }

    if (commandMatches (KeyMap::alignNoteOn, key))
    {
        if (const auto targets = commandTargetNotes (selection); ! targets.empty())
        {
            RollNoteCommands::alignNoteOn (ctx, targets);
            ctx.services.repaintCanvas();
            return true;
        }
    }

    if (commandMatches (KeyMap::strum, key) || isCtrlWithKeyOf (key, KeyMap::strum))
    {
        if (notes)
        {
            if (isCtrlWithKeyOf (key, KeyMap::strum))
                parts.toolLaunchers.showStrumDialog();
            else
                parts.toolLaunchers.getStrumLauncher().runStrumCommand();

            ctx.services.repaintCanvas();
        }

        return true;
    }

    if (commandMatches (KeyMap::chop, key) || isCtrlWithKeyOf (key, KeyMap::chop))
    {
        if (notes)
        {
            if (isCtrlWithKeyOf (key, KeyMap::chop))
                parts.toolLaunchers.showChopDialog (-1, -1);
            else
                parts.toolLaunchers.quickChop();

            ctx.services.repaintCanvas();
        }

        return true;
    }

    // Adjust Timing: on the selected pitch points (or segments), else on the notes; and the repeat of its Move by
    if (commandMatches (KeyMap::adjustTiming, key))
    {
        ctx.services.showAdjustTiming (ctx.selection.hasPoints() || ctx.selection.hasSegments() ? 1 : 0);
        return true;
    }

    if (commandMatches (KeyMap::repeatTimingAdjust, key))
    {
        links.repeatAdjustTiming();
        return true;
    }

    if (commandMatches (KeyMap::equation, key))
    {
        parts.equationLauncher.showEquationDialog();
        ctx.services.repaintCanvas();
        return true;
    }

    if (commandMatches (KeyMap::expressionTool, key))
    {
        // While the tool shows this only brings its window to the front
        parts.expressionTool.showExpressionTool();
        ctx.services.repaintCanvas();
        return true;
    }

    if (commandMatches (KeyMap::unison, key))
    {
        if (notes)
        {
            parts.toolLaunchers.showUnisonDialog();
            ctx.services.repaintCanvas();
        }

        return true;
    }

    // Ctrl+T: Stretch / Warp, while the "freeTransformShortcut" setting leaves the key to it
    if (commandMatches (KeyMap::freeTransform, key) && getAppSettings().getBool ("freeTransformShortcut"))
    {
        parts.freeTransform.startStretch();
        ctx.services.repaintCanvas();
        return true;
    }

    // The repeat of the last tuning, or the Tune Points window
    if (commandMatches (KeyMap::tune, key) || isCtrlWithKeyOf (key, KeyMap::tune))
    {
        parts.toolLaunchers.getTuneLauncher().runTuneCommand();
        ctx.services.repaintCanvas();
        return true;
    }

    if (commandMatches (KeyMap::quickJoin, key) && ctx.tools.currentTool == RollTool::point
        && selection.pointCount() > 1)
    {
        parts.toolLaunchers.getJoinTool().joinSelectedPoints();
        ctx.services.repaintCanvas();
        return true;
    }

    consumed = false;
    return false;
}

//==============================================================================
void RollCommandKeys::pickTool (const RollContext& ctx, RollTool tool, bool remember)
{
    if (remember)
        previousTool = ctx.tools.currentTool;

    ctx.tools.currentTool = tool;
    ctx.services.setHintLine ({});
    links.restoreToolCursor();
    ctx.services.repaintCanvas();
}

bool RollCommandKeys::routeToolsAndView (const RollContext& ctx, RollKeys& keys, const juce::KeyPress& key)
{
    if (commandMatches (KeyMap::toolPoint, key))
    {
        pickTool (ctx, RollTool::point, false);
        return true;
    }

    static constexpr std::pair<int, RollTool> toolKeys[] = {
        { KeyMap::toolPencil, RollTool::pencil }, { KeyMap::toolSelect, RollTool::highlight },
        { KeyMap::toolCut, RollTool::cut },       { KeyMap::toolBrush, RollTool::brush },
        { KeyMap::toolStamp, RollTool::stamp },   { KeyMap::toolPerform, RollTool::perform },
    };

    for (const auto& [command, tool] : toolKeys)
    {
        if (commandMatches (command, key))
        {
            pickTool (ctx, tool, true);
            return true;
        }
    }

    // W steps the Perform tool's wheel axis; with every other tool it toggles Reveal further down
    if (ctx.tools.currentTool == RollTool::perform && commandMatches (KeyMap::performWheelAxis, key))
    {
        setWheelAxis (wheelAxis + 1, false);
        ctx.services.repaintCanvas();
        return true;
    }

    // Without a second scan layer the key goes on down the chain
    if (commandMatches (KeyMap::toggleScanAB, key) && parts.scan.swapCompareLayers())
    {
        ctx.services.repaintCanvas();
        return true;
    }

    if (commandMatches (KeyMap::toggleHelp, key))
    {
        keys.toggleHelpOverlay();
        ctx.services.repaintCanvas();
        return true;
    }

    if (commandMatches (KeyMap::cycleFollow, key))
    {
        auto& follow = parts.follow;

        if (follow.getMode() != 0)
        {
            follow.setMode (0);
            follow.setNoteId (-1);
        }
        else
        {
            follow.setMode (1);
        }

        ctx.services.repaintCanvas();
        return true;
    }

    return false;
}

//==============================================================================
void RollCommandKeys::runLfo (const RollContext& ctx, bool quick)
{
    auto& selection = ctx.selection;

    if (! selection.hasNotes() && selection.hasPrimary())
        selection.selectNote (selection.getPrimaryId());

    if (! selection.hasNotes())
        return;

    if (quick && parts.pitchLfoBinding.hasLastLfo())
        parts.pitchLfoBinding.quickLfo();
    else
        parts.pitchLfoBinding.openOnFirstSelectedNote();

    ctx.services.repaintCanvas();
}

bool RollCommandKeys::routeAfterZoom (const RollContext& ctx, RollKeys& keys, const juce::KeyPress& key)
{
    if (keys.getArrowKeys().route (ctx, key))
        return true;

    // J joins the selected notes (J with one note does nothing); Ctrl+J opens Join Settings, even with nothing
    // selected
    if (commandMatches (KeyMap::quickJoin, key))
    {
        if (ctx.selection.noteCount() > 1)
            parts.toolLaunchers.getJoinTool().quickJoin();

        ctx.services.repaintCanvas();
        return true;
    }

    if (isCtrlWithKeyOf (key, KeyMap::quickJoin))
    {
        parts.toolLaunchers.showJoinSettingsDialog();
        ctx.services.repaintCanvas();
        return true;
    }

    if (commandMatches (KeyMap::quickLFO, key))
    {
        runLfo (ctx, true);
        return true;
    }

    if (isCtrlWithKeyOf (key, KeyMap::quickLFO) || commandMatches (KeyMap::openLFODialog, key))
    {
        runLfo (ctx, false);
        return true;
    }

    // The visualiser: Shift+O closes every open window, O opens one that follows the first selected note
    if (commandMatches (KeyMap::toggleOscilloscope, key))
    {
        if ((key.getModifiers().getRawFlags() & KeyMap::shiftBit) != 0)
            links.closeVisualisers();
        else
            links.openVisualiser();

        return true;
    }

    if (commandMatches (KeyMap::toggleReveal, key))
    {
        parts.noteLayerView.setRevealMode (! parts.noteLayerView.isRevealMode());

        ctx.services.repaintCanvas();
        return true;
    }

    // The view toggles' last: Ctrl+Shift+R runs the runner on the focused note or stops it
    if (RollKeys::isExactly (key, 'R', KeyMap::ctrlBit | KeyMap::shiftBit))
    {
        links.toggleRunner();
        return true;
    }

    return false;
}

} // namespace velmora::ui
