/*
 * Hands out the canvas's parts from four holders, stateParts, commandParts, pressParts and
 * paintParts, which share the canvas's state among them. The part getters return references into
 * those holders, except getConfirmDialog, whose pointer may be null. They do not test whether a
 * part has been made, so a part held by pointer must exist before its getter is called.
 * setRollHost is the one function here with an order to keep, as it moves the key spelling, the
 * blocker and the record arms to a new processor link.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollCanvasCommandParts.h"
#include "ui/roll/RollCanvasPaintParts.h"
#include "ui/roll/RollCanvasPressParts.h"
#include "ui/roll/RollCanvasPresses.h"
#include "ui/roll/RollCanvasStateParts.h"
#include "ui/roll/RollOverlays.h"
#include "ui/roll/RollQuickDetune.h"
#include "ui/roll/RollRazor.h"
#include "ui/roll/RollRecordArmPanel.h"
#include "ui/roll/RollScanTrace.h"
#include "ui/roll/scan/RollScanPanel.h"
#include "ui/roll/stamp/RollChordPlacement.h"

#include "processor/plugin/RollHost.h"
#include "ui/roll/RollComputerKeyboard.h"
#include "ui/roll/RollHeldFragment.h"
#include "ui/roll/RollStates.h"
#include "ui/roll/RollTriggers.h"
#include "ui/roll/scan/RollScanRange.h"
#include "ui/roll/stamp/RollStampPanel.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// The canvas's accessors that read its parts (out of line: the header does not include them)

void PianoRollEditor::setHost (Host* newHost) noexcept { stateParts->host = newHost; }
// Answers for the pointer given to setHost only. The processor link set by setRollHost is a
// separate pointer, so either can be null while the other is set.
bool PianoRollEditor::hasHost() const noexcept { return stateParts->host != nullptr; }
// Parts and callers read the processor link as the context's rollHost.
void PianoRollEditor::setRollHost (RollHost* newRollHost) noexcept
{
    // The processor's copy of the key spelling starts from the roll's (made current before the link, so that it is
    // handed over once)
    stateParts->keyScale.getKeyScaleState();
    // Must run before the assignment below: stateParts->rollHost still holds the former link here,
    // and the blocker needs both the old and the new one.
    commandParts->states->installBlocker (stateParts->rollHost, newRollHost);
    stateParts->rollHost = newRollHost;

    // Null is a valid argument and unlinks the roll: the link is cleared above and both handovers
    // are skipped. With a link but no record arm panel yet, the spelling is still published and
    // only the arms are left out.
    if (newRollHost != nullptr)
        newRollHost->publishKeySpelling (stateParts->keyScale.getSpelling());

    // The record arms shown follow the recorder the roll now writes
    if (newRollHost != nullptr && commandParts->recordArmPanel != nullptr)
        commandParts->recordArmPanel->followRecorder (*newRollHost, getDocument().ccLanes);
}
// The one context kept in stateParts, also given to the Adjust Timing panel and the chord audition
// when they are made.
const RollContext& PianoRollEditor::getContext() const noexcept { return stateParts->partContext; }
RollStartupPrompts& PianoRollEditor::getStartupPrompts() noexcept { return *stateParts->startupPrompts; }
const RollCanvasLayout& PianoRollEditor::getLayout() const noexcept { return *stateParts->canvasLayout; }
const RollToast& PianoRollEditor::getToast() const noexcept { return stateParts->toast; }
RollToast& PianoRollEditor::getToast() noexcept { return stateParts->toast; }
RollPatternSwitch& PianoRollEditor::getPatternSwitch() noexcept { return *stateParts->patternSwitch; }
// The return type is what makes this overload read-only. In a const method the holder pointer is
// const but what it points to is not, so dropping const from the return type would still compile.
const RollPatternSwitch& PianoRollEditor::getPatternSwitch() const noexcept { return *stateParts->patternSwitch; }
RollScan& PianoRollEditor::getScan() noexcept { return *stateParts->scan; }
RollScanRange& PianoRollEditor::getScanRange() noexcept { return *stateParts->scanRange; }
// The brush belongs to canvasPresses, so this getter takes one hop more than the others and needs
// that part to exist as well.
RollBrush& PianoRollEditor::getBrush() noexcept { return pressParts->canvasPresses->getBrush(); }
const RollViewport& PianoRollEditor::getViewport() const noexcept { return stateParts->viewport; }
// Scrolling or zooming through this reference also moves the chord audition's pointer, which turns
// the mouse position into a row and beat with the same viewport.
RollViewport& PianoRollEditor::getViewport() noexcept { return stateParts->viewport; }
RollViewMoves& PianoRollEditor::getViewMoves() noexcept { return *stateParts->viewMoves; }
const RollSelection& PianoRollEditor::getSelection() const noexcept { return stateParts->selection; }
RollSelection& PianoRollEditor::getSelection() noexcept { return stateParts->selection; }
const RollKeyScale& PianoRollEditor::getKeyScale() const noexcept { return stateParts->keyScale; }
// A change made through this reference is not published from here. setRollHost hands the spelling
// to the processor only at the moment of linking.
RollKeyScale& PianoRollEditor::getKeyScale() noexcept { return stateParts->keyScale; }
RollTuningSnap& PianoRollEditor::getTuningSnap() noexcept { return stateParts->tuningSnap; }
const RollTuningSnap& PianoRollEditor::getTuningSnap() const noexcept { return stateParts->tuningSnap; }
RollSongLength& PianoRollEditor::getSongLength() noexcept { return *stateParts->songLength; }
const RollSongLength& PianoRollEditor::getSongLength() const noexcept { return *stateParts->songLength; }
const RollExpressionPanel& PianoRollEditor::getExpressionPanel() const noexcept { return stateParts->exprPanel; }
RollExpressionPanel& PianoRollEditor::getExpressionPanel() noexcept { return stateParts->exprPanel; }
// The tool state decides more than drawing: the stamp's hover chord is allowed only while
// currentTool is RollTool::stamp.
RollToolState& PianoRollEditor::getToolState() noexcept { return stateParts->toolState; }
const RollToolState& PianoRollEditor::getToolState() const noexcept { return stateParts->toolState; }
const RollSnapping& PianoRollEditor::getSnapping() const noexcept { return stateParts->snapping; }
RollSnapping& PianoRollEditor::getSnapping() noexcept { return stateParts->snapping; }
// Read-only, with no mutable overload, and kept in commandParts, whereas getSnapping reads from
// stateParts.
const RollPitchSnapping& PianoRollEditor::getPitchSnapping() const noexcept { return *commandParts->pitchSnappingPart; }
RollChordTool& PianoRollEditor::getChordTool() noexcept { return commandParts->chordTool; }
// The panel's links to the preview toggle, key capture and reset are filled in by
// CanvasSides::makeChordAudition, so the panel has to exist before that runs.
RollStampPanel& PianoRollEditor::getStampPanel() noexcept { return *commandParts->stampPanel; }
// The audition reads chordAnchorNoteId and chordGhostLength from this object each time it asks, so
// a change to either is heard without a further call to pass it on.
RollChordPlacement& PianoRollEditor::getChordPlacement() noexcept { return *commandParts->chordPlacement; }
// Valid once CanvasSides::makeChordAudition has run. The hooks set there capture a reference to
// this object, so replacing it without setting them again would leave them pointing at a destroyed
// audition.
RollChordAudition& PianoRollEditor::getChordAudition() noexcept { return *commandParts->chordAudition; }
RollStatusLine& PianoRollEditor::getStatusLine() noexcept { return stateParts->statusLine; }
RollQuickDetune& PianoRollEditor::getQuickDetune() noexcept { return *pressParts->quickDetune; }
RollRazor& PianoRollEditor::getRazor() noexcept { return *pressParts->razor; }
RollOverlays& PianoRollEditor::getOverlays() noexcept { return *paintParts->overlays; }
RollScanTrace& PianoRollEditor::getScanTrace() noexcept { return *pressParts->scanTrace; }
RollScanPanel& PianoRollEditor::getScanPanel() noexcept { return *pressParts->scanPanel; }
RollChordReadout& PianoRollEditor::getChordReadout() noexcept { return stateParts->chordReadout; }
// Null until a dialog has been made. A non-null result does not mean that one is open, which is
// why isBusy also asks isVisible. The canvas keeps ownership, so callers must not delete it.
ConfirmDialog* PianoRollEditor::getConfirmDialog() const noexcept { return commandParts->confirmDialog.get(); }
RollOpenPanels& PianoRollEditor::getOpenPanels() noexcept { return *commandParts->openPanels; }
const RollPlayback& PianoRollEditor::getPlayback() const noexcept { return stateParts->playback; }
RollPlayback& PianoRollEditor::getPlayback() noexcept { return stateParts->playback; }
RollLoop& PianoRollEditor::getLoop() noexcept { return *commandParts->loop; }
// setRollHost passes this document's ccLanes to the record arm panel, so the arms shown are
// matched to the lanes as they stand at linking.
RollDocument& PianoRollEditor::getDocument() noexcept { return stateParts->document; }
const RollDocument& PianoRollEditor::getDocument() const noexcept { return stateParts->document; }
RollLiveVoice& PianoRollEditor::getLiveVoice() noexcept { return *stateParts->liveVoice; }
const RollHeaderBands& PianoRollEditor::getHeaderBands() const noexcept { return stateParts->headerBands; }
const RollPlayheadPicture& PianoRollEditor::getPlayheadPicture() const noexcept { return paintParts->playheadPicture; }
// isBusy asks this object whether any window is showing, so a tool window registered elsewhere
// would not count as the user being busy.
RollToolWindows& PianoRollEditor::getToolWindows() noexcept { return commandParts->toolWindows; }
RollToolLaunchers& PianoRollEditor::getToolLaunchers() noexcept { return *commandParts->toolLaunchers; }
RollEquationLauncher& PianoRollEditor::getEquationLauncher() noexcept { return *commandParts->equationLauncher; }
RollPitchLfoBinding& PianoRollEditor::getPitchLfoBinding() noexcept { return *commandParts->pitchLfoBinding; }
RollSpanLfoBinding& PianoRollEditor::getSpanLfoBinding() noexcept { return *commandParts->spanLfoBinding; }
RollNoteLayerView& PianoRollEditor::getNoteLayerView() noexcept { return *paintParts->noteLayerView; }
RollDeletePopAnimation& PianoRollEditor::getDeletePopAnimation() noexcept { return *paintParts->deletePopAnimation; }
const RollHover& PianoRollEditor::getHover() const noexcept { return paintParts->pointerHover; }
RollHover& PianoRollEditor::getHover() noexcept { return paintParts->pointerHover; }
RollDesignSliders& PianoRollEditor::getDesignSliders() noexcept { return paintParts->designSliders; }
RollNoteDesign& PianoRollEditor::getNoteDesign() noexcept { return *stateParts->noteDesign; }
RollDropTargets& PianoRollEditor::getDropTargets() noexcept { return *pressParts->dropTargets; }
RollMidiExport& PianoRollEditor::getMidiExport() noexcept { return *commandParts->midiExport; }
RollExportPanel& PianoRollEditor::getExportPanel() noexcept { return *commandParts->exportPanel; }
RollDragOutButton& PianoRollEditor::getDragOutButton() noexcept { return paintParts->dragOutButton; }
// Returns the stored array itself, not a copy: writing to an element changes the canvas's
// rectangle. The valid indices are 0 and 1.
std::array<juce::Rectangle<float>, 2>& PianoRollEditor::getSegmentButtonRects() noexcept
{
    return paintParts->segmentButtonRects;
}
const RollWheel& PianoRollEditor::getWheel() const noexcept { return pressParts->wheelState; }
RollCursors& PianoRollEditor::getCursors() noexcept { return paintParts->cursors; }
// The router's gesture queries are one half of isAnyGestureActive; the other half is the lane
// presses, so the router alone does not tell whether the canvas is idle.
RollPointerRouter& PianoRollEditor::getPointerRouter() noexcept { return *pressParts->pointerRouter; }
const RollPointerRouter& PianoRollEditor::getPointerRouter() const noexcept { return *pressParts->pointerRouter; }
const RollLfoEdit& PianoRollEditor::getLfoEdit() const noexcept { return stateParts->lfoEdit; }
RollLfoEdit& PianoRollEditor::getLfoEdit() noexcept { return stateParts->lfoEdit; }
const RollHitTest& PianoRollEditor::getHitTest() const noexcept { return *pressParts->hitTests; }
RollThemeLook& PianoRollEditor::getThemeLook() noexcept { return *paintParts->themeLook; }
RollTriggerCard& PianoRollEditor::getTriggerCard() noexcept { return *commandParts->triggerCard; }
RollTriggers& PianoRollEditor::getTriggers() noexcept { return *commandParts->triggers; }
RollInstalledExtensions& PianoRollEditor::getInstalledExtensions() noexcept
{
    return *commandParts->installedExtensions;
}
// As with the other const overloads, only the return type keeps callers from changing the part.
const RollInstalledExtensions& PianoRollEditor::getInstalledExtensions() const noexcept
{
    return *commandParts->installedExtensions;
}
RollModePillPresses& PianoRollEditor::getModePillPresses() noexcept { return *pressParts->modePillPresses; }
RollKeys& PianoRollEditor::getKeys() noexcept { return pressParts->keys; }
RollHistory& PianoRollEditor::getHistory() noexcept { return *pressParts->history; }
// Its onCancelChordPreview hook is set by CanvasSides::makeChordAudition and does two things: it
// cancels the preview and releases the audition's notes.
RollSpaceTransport& PianoRollEditor::getSpaceTransport() noexcept { return *pressParts->spaceTransport; }
RollHoldErase& PianoRollEditor::getHoldErase() noexcept { return pressParts->holdErase; }
// The chord audition keeps a raw pointer to this object, so it must not be replaced while the
// audition still uses it. Its keyboardMidiOn flag also decides whether the keyboard banner may
// show.
RollComputerKeyboard& PianoRollEditor::getComputerKeyboard() noexcept { return *stateParts->computerKeyboard; }
RollHeldFragment& PianoRollEditor::getHeldFragment() noexcept { return *stateParts->heldFragment; }
RollHoldEraseControl& PianoRollEditor::getHoldEraseControl() noexcept { return *pressParts->holdEraseControl; }
RollNoteSolo& PianoRollEditor::getNoteSolo() noexcept { return *commandParts->noteSolo; }
RollPitchPointDeletion& PianoRollEditor::getPitchPointDeletion() noexcept { return *pressParts->pitchPointDeletion; }
RollGridMenus& PianoRollEditor::getGridMenus() noexcept { return *commandParts->gridMenus; }
RollPitchLfoMenu& PianoRollEditor::getPitchLfoMenu() noexcept { return *commandParts->pitchLfoMenu; }
RollEditHooks& PianoRollEditor::getEditHooks() noexcept { return *commandParts->editHooks; }
RollPaintPass& PianoRollEditor::getPaintPass() noexcept { return *paintParts->paintPass; }
const RollPaintPass& PianoRollEditor::getPaintPass() const noexcept { return *paintParts->paintPass; }
const RollFollow& PianoRollEditor::getFollow() const noexcept { return stateParts->follow; }
RollFollow& PianoRollEditor::getFollow() noexcept { return stateParts->follow; }
RollExpressionTool& PianoRollEditor::getExpressionTool() noexcept { return *pressParts->exprTool; }
RollNoteMenu& PianoRollEditor::getNoteMenu() noexcept { return *commandParts->noteMenu; }
// Kept in commandParts together with the grid, pitch LFO and note menus, so it lives no longer
// than that holder.
RollMenuCanvas& PianoRollEditor::getMenuCanvas() noexcept { return *commandParts->menuCanvas; }

} // namespace velmora::ui
