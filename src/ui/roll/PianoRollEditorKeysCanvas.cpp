/*
 * Routes a key press through the editor's claimants in a fixed order, then to the general key
 * routing. The first one to return true consumes the key, so the order in keyPressed decides who
 * wins when several are active. For the last stage a KeysCanvas adapter gives the router access to
 * the clipboard, panels, transport, history and previews.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorHost.h"
#include "ui/roll/RollAdjustTiming.h"
#include "ui/roll/RollCameraPanel.h"
#include "ui/roll/RollCanvasCommandParts.h"
#include "ui/roll/RollCanvasPressParts.h"
#include "ui/roll/RollCanvasStateParts.h"
#include "ui/roll/RollClipboard.h"
#include "ui/roll/RollComputerKeyboard.h"
#include "ui/roll/RollCurveGestures.h"
#include "ui/roll/RollDesignModal.h"
#include "ui/roll/RollDocument.h"
#include "ui/roll/RollEditHooks.h"
#include "ui/roll/RollEquationLauncher.h"
#include "ui/roll/RollExportPanel.h"
#include "ui/roll/RollExpressionTool.h"
#include "ui/roll/RollFreeTransform.h"
#include "ui/roll/RollHeldFragment.h"
#include "ui/roll/RollHistory.h"
#include "ui/roll/RollHoldEraseControl.h"
#include "ui/roll/RollInstalledExtensions.h"
#include "ui/roll/RollKeys.h"
#include "ui/roll/RollNoteLayerView.h"
#include "ui/roll/RollNoteMenu.h"
#include "ui/roll/RollOpenPanels.h"
#include "ui/roll/RollPitchLfoBinding.h"
#include "ui/roll/RollPointerRouter.h"
#include "ui/roll/RollPreviews.h"
#include "ui/roll/RollQuickDetune.h"
#include "ui/roll/RollRunner.h"
#include "ui/roll/RollScanTrace.h"
#include "ui/roll/RollScrollLimits.h"
#include "ui/roll/RollSetPitchPanel.h"
#include "ui/roll/RollStrumLauncher.h"
#include "ui/roll/RollToolLaunchers.h"
#include "ui/roll/RollToolWindows.h"
#include "ui/roll/RollTuneLauncher.h"
#include "ui/roll/RollTuningCommands.h"
#include "ui/roll/RollTuningSnap.h"
#include "ui/roll/RollViewMoves.h"
#include "ui/roll/RollVisualisers.h"
#include "ui/roll/scan/RollScan.h"
#include "ui/roll/scan/RollScanConfirm.h"
#include "ui/roll/stamp/RollCustomChordCard.h"
#include "ui/tools/QuantizeDialog.h"
#include "ui/tools/RampDialog.h"

#include "ui/UiNamespace.h"
#include "ui/roll/RollJoinTool.h"
#include "ui/roll/RollNoteDesign.h"
#include "ui/roll/RollNoteDesignPresses.h"
#include "ui/roll/RollSpaceTransport.h"
#include "ui/roll/stamp/RollChordPlacement.h"

namespace velmora::ui
{

namespace
{
/** The canvas's side of the key routing: its clipboard, panels, windows, hold to erase, transport and history. */
class KeysCanvas final : public RollKeysCanvas
{
public:
    explicit KeysCanvas (PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    RollClipboard& keysClipboard() noexcept override { return roll.getCommands().getNoteMenu().getClipboard(); }

    bool keysPanelTakesEveryKey() const noexcept override
    {
        // Two sources are asked, the panel itself and the list of open panels, and either one is
        // enough.
        return roll.getPanels().getAdjustTiming().isOpen()
               || roll.getPanels().getOpenPanels().isOpen<RollAdjustTiming>();
    }

    void keysPressSpace() override { roll.getCommands().getSpaceTransport().pressSpaceForTransport(); }
    bool keysUndoOrRedo (bool redo) override { return roll.getCommands().getHistory().undoOrRedo (redo); }

    bool keysCloseDesignModal() override
    {
        // The short circuit keeps escape() from running while the modal is closed. When it is
        // open, escape() decides whether the key counts as used.
        return roll.getPanels().getDesignModalSwitch().isDesignModalOpen()
               && roll.getPanels().getDesignModal().escape();
    }

    // Closes at most one panel per call, the first open one in the order below. With both the
    // camera and the Set Pitch panel open, the first call closes the camera and a second one
    // closes Set Pitch. False means none of the four was open, so the caller can go on to its next
    // step.
    bool keysCloseInCanvasPanel() override
    {
        // The Scan Audio card: Escape drops the file, as Cancel does
        if (roll.getPanels().getOpenPanels().isOpen<RollScanConfirm>())
        {
            roll.getPanels().getScanConfirm().closeScanConfirm (false);
            return true;
        }

        if (roll.getPanels().getOpenPanels().isOpen<RollCameraPanel>())
        {
            roll.getPanels().getCameraPanel().close();
            return true;
        }

        if (roll.getPanels().getOpenPanels().isOpen<RollSetPitchPanel>())
        {
            roll.getPanels().getSetPitchPanel().closeSetPitchPanel();
            return true;
        }

        if (roll.getPanels().getOpenPanels().isOpen<RollRecordPanel>())
        {
            // The open check uses the record panel's type, while the closing goes through the
            // record cards.
            roll.getPanels().getRecordCards().closeMpeRecordModal();
            return true;
        }

        return false;
    }

    /** The previews the roll sounds are forgotten without note-offs (an all-notes-off silences them). */
    void keysForgetSoundingPreviews() override
    {
        auto& previews = roll.getPointerRouter().getPreviews();
        // The resets use values outside the normal range, -1 for the note and -1.0 for the beat,
        // since 0 could be a real pitch or position.
        previews.auditionNote = -1;
        previews.scrubNotes.clear();
        previews.lastScrubBeat = -1.0;
        previews.chordPreviewVoices.clear();
        previews.arrowAuditionNotes.clear();
        previews.stampHoverNotes.clear();
        // Cleared together with the hover notes it belongs to, so that a fingerprint is not left
        // describing an empty list.
        previews.stampHoverFingerprint = 0;
        // The computer keyboard tracks its held keys separately from the previews, so it has to be
        // told as well.
        roll.getTools().getComputerKeyboard().forgetHeldKeys();
    }
    bool keysCommitChordOnAnchor() override { return roll.getTools().getChordPlacement().commitChordOnAnchor(); }
    bool keysDismissChordAnchor() override { return roll.getTools().getChordPlacement().dismissAnchor(); }

private:
    PianoRollEditor& roll;
};
} // namespace

// A claimant that returns false lets the key go on. Esc during a running DETUNE is offered to
// DETUNE before the scan trace, so the trace sees it only if DETUNE leaves it.
bool PianoRollEditor::keyPressed (const juce::KeyPress& key)
{
    // While the Note Design card takes a name, every key goes to it
    if (getPanels().getNoteDesign().nameKeyPressed (key))
        return true;

    // The custom chord card takes every key while it is open (Escape closes it, Enter saves)
    if (commandParts->customChordDialog.isCustomChordDialogOpen() && getTools().getCustomChordCard().keyPressed (key))
        return true;

    // A running DETUNE tool takes Enter, Esc and the up and down arrows first
    if (pressParts->quickDetune->keyPressed (key))
        return true;

    // Esc ends a running scan trace without a note
    if (key.getKeyCode() == juce::KeyPress::escapeKey && pressParts->scanTrace->cancelTrace())
        return true;

    // The adapter lives on the stack for this one key press, so route must not keep a reference to
    // it after returning.
    KeysCanvas canvasSide (*this);
    return pressParts->keys->route (stateParts->partContext, canvasSide, key);
}

} // namespace velmora::ui
