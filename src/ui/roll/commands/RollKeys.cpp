#include "ui/roll/commands/RollKeys.h"

#include "engine/settings/AppSettings.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/commands/RollComputerKeyboard.h"
#include "ui/roll/document/RollClipboard.h"
#include "ui/roll/document/RollHistory.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/drags/RollCurveGestures.h"
#include "ui/roll/expression/RollExpressionTool.h"
#include "ui/roll/extensions/RollInstalledExtensions.h"
#include "ui/roll/panels/RollExportPanel.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/panels/RollShortcutCard.h"
#include "ui/roll/playback/RollPreviews.h"
#include "ui/roll/playback/RollSpaceTransport.h"
#include "ui/roll/pointer/RollHoldErase.h"
#include "ui/roll/tools/RollAdjustTiming.h"
#include "ui/roll/tools/RollEquationLauncher.h"
#include "ui/roll/tools/RollFreeTransform.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/tools/RollTuneLauncher.h"
#include "ui/tools/RampDialog.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr int shiftBit = KeyMap::shiftBit, ctrlBit = KeyMap::ctrlBit, altBit = KeyMap::altBit;

int heldBits (const juce::KeyPress& key) noexcept { return key.getModifiers().getRawFlags() & 7; }

int lowerCode (int code) noexcept { return code >= 'A' && code <= 'Z' ? code + ('a' - 'A') : code; }

bool isPlain (const juce::KeyPress& key, int code) noexcept { return RollKeys::isExactly (key, code, 0); }

bool isEscape (const juce::KeyPress& key) noexcept { return isPlain (key, juce::KeyPress::escapeKey); }

bool isEnter (const juce::KeyPress& key) noexcept { return isPlain (key, juce::KeyPress::returnKey); }

bool isCtrl (const juce::KeyPress& key, int code) noexcept { return RollKeys::isExactly (key, code, ctrlBit); }

bool isCtrlShift (const juce::KeyPress& key, int code) noexcept
{
    return RollKeys::isExactly (key, code, ctrlBit | shiftBit);
}

bool isDeleteKey (const juce::KeyPress& key) noexcept
{
    const int code = key.getKeyCode();
    return code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey;
}

void saveSettings() { getAppSettings().save(); }
} // namespace

//==============================================================================
RollKeys::RollKeys (Parts partsToUse, Links linksToUse, RollArrowKeys::Parts arrowParts,
                    RollCommandKeys::Parts commandParts, RollCommandKeys::Links commandLinks)
    : parts (partsToUse)
    , links (std::move (linksToUse))
    , shortcutCard (std::make_unique<RollShortcutCard> (*this))
    , arrowKeys (std::move (arrowParts))
    , commandKeys (commandParts, std::move (commandLinks))
{
}

RollKeys::~RollKeys() = default;

bool RollKeys::cancelRampWindow()
{
    auto* ramp = parts.toolWindows.rampDialog.get();

    if (ramp == nullptr || ! ramp->onCancel)
        return false;

    ramp->onCancel();
    return true;
}

bool RollKeys::cancelTuneWindow()
{
    if (parts.toolWindows.tuneDialog == nullptr)
        return false;

    parts.toolLaunchers.getTuneLauncher().cancelTune();
    return true;
}

bool RollKeys::closeEquationWindow()
{
    if (! parts.equationLauncher.isOpen())
        return false;

    parts.equationLauncher.closeEquationDialog();
    return true;
}

bool RollKeys::isExactly (const juce::KeyPress& key, int keyCode, int modifiers) noexcept
{
    if (heldBits (key) != (modifiers & 7))
        return false;

    const int code = key.getKeyCode();

    if (code < 256 && keyCode < 256)
        return lowerCode (code) == lowerCode (keyCode);

    return code == keyCode;
}

void RollKeys::toggleHelpOverlay() noexcept
{
    helpOverlayOpen = ! helpOverlayOpen;
    helpFilter.clear();
    helpScroll = 0.0f;
}

void RollKeys::beginShortcutCapture (int command, bool alt) noexcept
{
    shortcutEditMode = true;
    shortcutCapture = true;
    shortcutCaptureAlt = alt;
    shortcutCaptureCommand = command;
    shortcutStatus.clear();
}

//==============================================================================
bool RollKeys::route (const RollContext& ctx, const juce::KeyPress& key)
{
    const int held = heldBits (key);
    const int code = key.getKeyCode();

    if (keyHook && keyHook (key))
        return true;

    if (onAuditionKeyCapture && onAuditionKeyCapture (key))
        return true;

    // While the Adjust Timing panel is open it takes every key (Enter applies, Escape cancels, Up and Down
    // step its value, through the panel's own operations); a key that edited the notes beneath it would be
    // undone by the panel's Cancel or Apply, which write its kept notes back
    if (links.adjustTimingKey (key) || links.adjustTimingOpen() || parts.openPanels.isOpen<RollAdjustTiming>())
        return true;

    if (held == altBit && code >= '1' && code <= '9' && onNumberKey && onNumberKey (code - '0'))
        return true;

    if ((held & ctrlBit) != 0 && (held & altBit) == 0 && parts.clipboard.applyChannelKey (key))
        return true;

    // Ctrl+Alt keys bound to extension entries run them ahead of the roll's own bindings
    if ((held & ctrlBit) != 0 && (held & altBit) != 0 && parts.installedExtensions.runExtensionShortcut (key))
        return true;

    if (helpOverlayOpen)
        return routeOverlayKey (ctx, key);

    // A running Free Transform takes its keys first (DETUNE takes its keys in the roll's keyPressed, before this
    // routing)
    if (parts.freeTransform.handleFreeTransformKey (key))
        return true;

    // Enter or Esc switch the stretch mode off
    if ((code == juce::KeyPress::returnKey || isEscape (key)) && parts.freeTransform.endStretchMode())
        return true;

    if (stretchHintShown && (code == juce::KeyPress::returnKey || isEscape (key)))
    {
        stretchHintShown = false;
        hintLine.clear();
        ctx.services.repaintCanvas();
        return true;
    }

    if (routeEscapeEnter (ctx, key))
        return true;

    const bool stampWithProcessor = ctx.tools.currentTool == RollTool::stamp && ctx.rollHost != nullptr;

    // The Stamp tool's audition key takes its key first; computer-keyboard notes come next.
    if (stampWithProcessor && onStampAuditionKey && onStampAuditionKey (key))
        return true;

    if (parts.computerKeyboard.routeKey (key))
        return true;

    // Hold to erase runs from the key's press until it is found up; with Alt the key goes on down the list.
    if ((held & altBit) == 0 && getKeyBindingMap().matches (KeyMap::holdErase, key))
    {
        if (! parts.holdErase.isActive())
            links.beginHoldErase (code);

        return true;
    }

    // Space, with any modifiers, plays and stops; with the Stamp tool its audition step runs first.
    if (code == juce::KeyPress::spaceKey)
    {
        if (! (stampWithProcessor && onStampSpace && onStampSpace()))
            parts.spaceTransport.pressSpaceForTransport();

        return true;
    }

    // Ctrl+S saves; with no save bound it opens the export panel's SCRIVET page
    if (isCtrl (key, 'S'))
    {
        if (onSaveShortcut)
            onSaveShortcut();
        else
            parts.exportPanel.open (ExportPage::scrivet);

        return true;
    }

    if (isCtrl (key, 'Z'))
    {
        parts.history.undoOrRedo (false);
        return true;
    }

    if (isCtrlShift (key, 'Z') || isCtrl (key, 'Y'))
    {
        parts.history.undoOrRedo (true);
        return true;
    }

    return routeCommands (ctx, key);
}

//==============================================================================
bool RollKeys::routeEscapeEnter (const RollContext& ctx, const juce::KeyPress& key)
{
    if (isEnter (key) && parts.expressionTool.isExpressionToolShowing())
    {
        parts.expressionTool.requestExpressionApply();
        return true;
    }

    if (isEnter (key) && links.commitChordBuild())
        return true;

    if (! isEscape (key))
        return false; // the tool windows' apply keys come here

    // A drag of the LFO edited on the canvas is given back first
    if (parts.curveGestures.cancelLfoDrag())
        return true;

    // The Perform tool's gesture is dropped
    if (onPerformEscape && onPerformEscape())
        return true;

    if (parts.exportPanel.exportPanelOpen())
    {
        parts.exportPanel.close();
        ctx.services.repaintCanvas();
        return true;
    }

    if (links.closeDesignModal())
    {
        ctx.services.repaintCanvas();
        return true;
    }

    // The in-canvas panels that leave their keys to the roll close here
    if (links.closeInCanvasPanel())
    {
        ctx.services.repaintCanvas();
        return true;
    }

    // Escape cancels the open tool windows in their order: the LFO window (routed here with the key rows), then Ramp
    if (cancelRampWindow())
        return true;

    // The other tool windows' cancel actions (Strum, Chop, Unison, Arp, Quantize and Groove, then Tune, after the
    // Expression tool) come here, and then the chord build's anchor.

    if (parts.expressionTool.isExpressionToolShowing())
    {
        parts.expressionTool.cancelExpressionTool();
        return true;
    }

    if (parts.toolLaunchers.cancelToolWindowOnEscape() || cancelTuneWindow())
        return true;

    if (links.dismissChordAnchor())
        return true;

    if (closeEquationWindow())
    {
        ctx.services.repaintCanvas();
        return true;
    }

    // With nothing left to close, Escape lets go of the selection and stops every sounding note
    const bool selected = ! ctx.selection.isNothingSelected() || ctx.selection.hasPoints();

    if (selected)
    {
        parts.clipboard.deselectAll();

        if (ctx.rollHost == nullptr)
            return true;
    }

    if (auto* host = ctx.rollHost)
    {
        host->preview().requestAllNotesOff();
        parts.previews.forgetSoundingPreviews();
        parts.computerKeyboard.forgetHeldKeys();
        ctx.services.repaintCanvas();
        return true;
    }

    return false;
}

//==============================================================================
bool RollKeys::routeOverlayKey (const RollContext& ctx, const juce::KeyPress& key)
{
    if (shortcutEditMode && shortcutCapture)
        return routeCaptureKey (ctx, key);

    if (shortcutEditMode)
    {
        if (isEscape (key))
        {
            // Two modifier actions on one modifier keep the editor open on its Modifiers tab
            if (getKeyBindingMap().anyModeModifierClash())
            {
                shortcutCard->showModifierConflicts();
            }
            else
            {
                shortcutEditMode = false;
                shortcutCapture = false;
                shortcutStatus.clear();
            }

            ctx.services.repaintCanvas();
        }

        return true;
    }

    const auto typed = key.getTextCharacter();

    if (typed == '?' || typed == '/' || isEscape (key))
    {
        helpOverlayOpen = false;
        helpFilter.clear();
    }
    else if (key.getKeyCode() == juce::KeyPress::backspaceKey)
    {
        if (helpFilter.isNotEmpty())
            helpFilter = helpFilter.dropLastCharacters (1);
    }
    else if (typed >= 32 && typed <= 126)
    {
        helpFilter += juce::String::charToString (typed);
    }
    else
    {
        return true;
    }

    helpScroll = 0.0f;
    ctx.services.repaintCanvas();
    return true;
}

bool RollKeys::routeCaptureKey (const RollContext& ctx, const juce::KeyPress& key)
{
    auto& map = getKeyBindingMap();
    const int command = shortcutCaptureCommand;

    if (isEscape (key))
    {
        shortcutCapture = false;
        shortcutStatus.clear();
        ctx.services.repaintCanvas();
        return true;
    }

    if (shortcutCaptureAlt && isDeleteKey (key))
    {
        map.removeAltKey (command);
        shortcutStatus = "Removed alt key";
        saveSettings();
        shortcutCapture = false;
        ctx.services.repaintCanvas();
        return true;
    }

    int modifiers = 0;
    int character = (int) key.getTextCharacter();

    if (! shortcutCaptureAlt)
    {
        modifiers = heldBits (key);

        if (modifiers != 0)
        {
            const int code = key.getKeyCode();
            character = lowerCode (code >= 1 && code <= 127 ? code : (int) key.getTextCharacter());
        }
    }

    if (character < 32 || character > 126)
        return true;

    const auto check = map.validateBinding (command, character, modifiers);

    if (! check.accepted)
    {
        if (check.message.isNotEmpty())
        {
            shortcutStatus = check.message;
            ctx.services.repaintCanvas();
        }

        return true;
    }

    shortcutStatus.clear();

    if (check.conflict)
        shortcutStatus << "Unbound \"" << check.conflictName << "\" (was " << modifierPrefix (modifiers)
                       << (character == ' ' ? juce::String ("Space")
                                            : juce::String::charToString ((juce::juce_wchar) character).toUpperCase())
                       << ")";

    if (shortcutCaptureAlt)
        map.setAltKey (command, character);
    else
        map.setBinding (command, character, modifiers);

    saveSettings();
    shortcutCapture = false;
    ctx.services.repaintCanvas();
    return true;
}

//==============================================================================
bool RollKeys::routeCommands (const RollContext& ctx, const juce::KeyPress& key)
{
    auto& map = getKeyBindingMap();
    auto& clipboard = parts.clipboard;

    if (isCtrl (key, 'A'))
    {
        clipboard.selectAll();
        return true;
    }

    if (map.matches (KeyMap::deselectAll, key) || isCtrlShift (key, 'A'))
    {
        clipboard.deselectAll();
        return true;
    }

    if (isCtrl (key, 'C'))
    {
        clipboard.copy();
        return true;
    }

    if (isCtrl (key, 'X'))
    {
        clipboard.cut();
        return true;
    }

    if (isCtrl (key, 'V') || isCtrlShift (key, 'V'))
    {
        clipboard.paste (isCtrlShift (key, 'V'));
        return true;
    }

    if (map.matches (KeyMap::duplicateAfter, key))
    {
        clipboard.duplicate (false);
        return true;
    }

    if (map.matches (KeyMap::duplicateBefore, key))
    {
        clipboard.duplicate (true);
        return true;
    }

    // Delete and Backspace that remove nothing in the roll are the window's (the open playlist removes its clips)
    if (isDeleteKey (key))
    {
        if (! clipboard.deleteSelection())
            links.forwardToEditor (key);

        return true;
    }

    // The tool keys, the tool windows, the view toggles and the arrows, in their order
    if (commandKeys.route (ctx, *this, key))
        return true;

    return links.forwardToEditor (key);
}

} // namespace velmora::ui
