/*
 * Hands out the canvas's parts, takes its two outside links (the owner and the processor) and
 * carries a few of the services its parts ask for. A call on the canvas or on one of its families
 * ends in one of four groups the canvas owns: state, press, paint or command parts. Callers get
 * references to objects that stay in those groups, so a change made through one accessor is seen
 * by the next caller. The plain accessors dereference without a null check, so a group and its
 * part must exist before they are asked for. The preferences, the patterns menu and the tuning
 * panels are instead made on first request and kept.
 */
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/PianoRollEditorCommands.h"
#include "ui/roll/canvas/PianoRollEditorHost.h"
#include "ui/roll/canvas/PianoRollEditorPainters.h"
#include "ui/roll/canvas/PianoRollEditorPanels.h"
#include "ui/roll/canvas/RollCanvasCommandParts.h"
#include "ui/roll/canvas/RollCanvasPaintParts.h"
#include "ui/roll/canvas/RollCanvasPressParts.h"
#include "ui/roll/canvas/RollCanvasStateParts.h"
#include "ui/roll/commands/RollPatternsMenu.h"
#include "ui/roll/commands/RollPitchPointMenu.h"
#include "ui/roll/lanes/RollLaneTabMenus.h"
#include "ui/roll/paint/RollOverlays.h"
#include "ui/roll/panels/PerformOverlay.h"
#include "ui/roll/panels/RollRecordArmPanel.h"
#include "ui/roll/pointer/RollCanvasPresses.h"
#include "ui/roll/pointer/RollHeaderStripPresses.h"
#include "ui/roll/pointer/RollPressHolds.h"
#include "ui/roll/scan/RollScanPanel.h"
#include "ui/roll/scan/RollScanTrace.h"
#include "ui/roll/stamp/RollChordPlacement.h"
#include "ui/roll/tools/RollLiveTools.h"
#include "ui/roll/tools/RollQuickDetune.h"
#include "ui/roll/tools/RollRazor.h"
#include "ui/roll/tools/RollTuningCommands.h"
#include "ui/roll/tools/RollTuningPanels.h"
#include "ui/roll/view/RollHitTest.h"

#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/commands/RollComputerKeyboard.h"
#include "ui/roll/commands/RollKeys.h"
#include "ui/roll/document/RollHeldFragment.h"
#include "ui/roll/document/RollStates.h"
#include "ui/roll/panels/RollPreferences.h"
#include "ui/roll/panels/RollTriggers.h"
#include "ui/roll/scan/RollScanRange.h"
#include "ui/roll/stamp/RollStampPanel.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// The canvas's accessors that read its parts (out of line: the header does not include them)

void PianoRollEditor::setHost (Host* newHost) noexcept { stateParts->host = newHost; }
// Ask this, not getHost(), to learn whether an owner is set: getHost() answers with a NullHost
// while there is none, so its result never shows the difference.
bool PianoRollEditor::hasHost() const noexcept { return stateParts->host != nullptr; }
// Parts and callers read the processor link as the context's rollHost.
void PianoRollEditor::setRollHost (RollHost* newRollHost) noexcept
{
    // The processor's copy of the key spelling starts from the roll's (made current before the link, so that it is
    // handed over once)
    stateParts->keyScale.getKeyScaleState();
    // Needs both links, so it runs while stateParts->rollHost still holds the old one. After the
    // assignment below, the old link would be lost and the new one would be passed twice. Either
    // side can be null: the old on the first call, the new when the link is cleared.
    commandParts->states->installBlocker (stateParts->rollHost, newRollHost);
    stateParts->rollHost = newRollHost;

    // Clearing the link ends here: with nullptr the key spelling and the record arms have no
    // processor to go to, and both steps are skipped. The record-arm panel is tested separately
    // because it may not exist when a link is set.
    if (newRollHost != nullptr)
        newRollHost->scrivetLists().publishKeySpelling (stateParts->keyScale.getSpelling());

    // The record arms shown follow the recorder the roll now writes
    if (newRollHost != nullptr && commandParts->recordArmPanel != nullptr)
        commandParts->recordArmPanel->followRecorder (*newRollHost, getWorkingCopy().ccLanes);
}
// Callers get the RollCanvasServices interface, while the object behind it is the nested Services,
// whose methods work on the canvas itself.
RollCanvasServices& PianoRollEditor::getServices() noexcept { return stateParts->services; }
// Only marks the canvas as needing a paint. JUCE calls paint() later from the message loop, so
// several calls in one event can end in a single paint.
void PianoRollEditor::Services::repaintCanvas() { canvas.repaint(); }

int PianoRollEditor::Services::noteIdAt (float x, float y, bool bodyOnly, bool includeGhosted) const
{
    // Passes the hit test's answer on unchanged, including whatever it returns when no note is
    // hit. As a nested class, Services may read the canvas's private pressParts directly.
    return canvas.pressParts->hitTests->noteIndexAt (x, y, bodyOnly, includeGhosted);
}

// The area is in the canvas's own coordinates. JUCE adds it to what already waits to be painted,
// so small areas from different parts add up and do not replace each other.
void PianoRollEditor::Services::repaintCanvasArea (juce::Rectangle<int> area) { canvas.repaint (area); }
void PianoRollEditor::Services::setCanvasCursor (const juce::MouseCursor& newCursor)
{
    // The cursor belongs to the whole canvas and stays until the next call, so a part that sets
    // one for a hover or a drag has to see that it is put back, for example through
    // restoreToolCursor().
    canvas.setMouseCursor (newCursor);
}
// The families are the first members the constructor makes, ahead of the four groups. A family can
// therefore exist before the parts it hands out, and its accessors can be used only once the group
// they read has been made.
PianoRollEditor::Tools& PianoRollEditor::getTools() noexcept { return *toolFamily; }
PianoRollEditor::Panels& PianoRollEditor::getPanels() noexcept { return *panelFamily; }
PianoRollEditor::Painters& PianoRollEditor::getPainters() noexcept { return *painterFamily; }
PianoRollEditor::Commands& PianoRollEditor::getCommands() noexcept { return *commandFamily; }
// One context serves the whole canvas: the preferences, the patterns menu and the tuning panels
// below are all built on this same object.
const RollContext& PianoRollEditor::getContext() const noexcept { return stateParts->partContext; }
RollStartupPrompts& PianoRollEditor::Commands::getStartupPrompts() noexcept
{
    return *canvas.stateParts->startupPrompts;
}
const RollCanvasLayout& PianoRollEditor::getLayout() const noexcept { return *stateParts->canvasLayout; }
RollToast& PianoRollEditor::getToast() noexcept { return stateParts->toast; }
RollPatternSwitch& PianoRollEditor::getPatternSwitch() noexcept { return *stateParts->patternSwitch; }
RollPressHolds& PianoRollEditor::Tools::getPressHolds() noexcept { return *canvas.pressParts->pressHolds; }

RollScan& PianoRollEditor::Tools::getScan() noexcept { return *canvas.stateParts->scan; }
RollScanRange& PianoRollEditor::Tools::getScanRange() noexcept { return *canvas.stateParts->scanRange; }
// The brush is held by the canvas presses and not by a group directly, so this takes two steps and
// needs canvasPresses to exist.
RollBrush& PianoRollEditor::Tools::getBrush() noexcept { return canvas.pressParts->canvasPresses->getBrush(); }
const RollViewport& PianoRollEditor::getViewport() const noexcept { return stateParts->viewport; }
RollViewport& PianoRollEditor::getViewport() noexcept { return stateParts->viewport; }
RollViewMoves& PianoRollEditor::getViewMoves() noexcept { return *stateParts->viewMoves; }
RollSelection& PianoRollEditor::getSelection() noexcept { return stateParts->selection; }
RollKeyScale& PianoRollEditor::getKeyScale() noexcept { return stateParts->keyScale; }
RollTuningSnap& PianoRollEditor::getTuningSnap() noexcept { return stateParts->tuningSnap; }
RollSongLength& PianoRollEditor::getSongLength() noexcept { return *stateParts->songLength; }
RollExpressionPanel& PianoRollEditor::getExpressionPanel() noexcept { return stateParts->exprPanel; }
RollToolState& PianoRollEditor::getToolState() noexcept { return stateParts->toolState; }
RollSnapping& PianoRollEditor::getSnapping() noexcept { return stateParts->snapping; }
// Handed out const, unlike getSnapping(): callers can ask it for snapped pitches but cannot change
// it here.
const RollPitchSnapping& PianoRollEditor::getPitchSnapping() const noexcept { return *commandParts->pitchSnappingPart; }
RollChordTool& PianoRollEditor::Tools::getChordTool() noexcept { return canvas.commandParts->chordTool; }
RollStampPanel& PianoRollEditor::Tools::getStampPanel() noexcept { return *canvas.commandParts->stampPanel; }
RollChordPlacement& PianoRollEditor::Tools::getChordPlacement() noexcept
{
    return *canvas.commandParts->chordPlacement;
}
RollChordAudition& PianoRollEditor::Tools::getChordAudition() noexcept { return *canvas.commandParts->chordAudition; }
RollLiveTools& PianoRollEditor::Tools::getLiveTools() noexcept { return *canvas.commandParts->liveTools; }

PerformOverlay& PianoRollEditor::Tools::getPerformOverlay() noexcept { return *canvas.commandParts->performOverlay; }
RollStatusLine& PianoRollEditor::getStatusLine() noexcept { return stateParts->statusLine; }
RollQuickDetune& PianoRollEditor::Tools::getQuickDetune() noexcept { return *canvas.pressParts->quickDetune; }
RollRazor& PianoRollEditor::Tools::getRazor() noexcept { return *canvas.pressParts->razor; }
RollOverlays& PianoRollEditor::Painters::getOverlays() noexcept { return *canvas.paintParts->overlays; }
RollScanTrace& PianoRollEditor::Tools::getScanTrace() noexcept { return *canvas.pressParts->scanTrace; }
RollScanPanel& PianoRollEditor::Panels::getScanPanel() noexcept { return *canvas.pressParts->scanPanel; }
RollChordReadout& PianoRollEditor::Commands::getChordReadout() noexcept { return canvas.stateParts->chordReadout; }
// Returns a plain pointer because there may be no dialog: test it for null before use. The command
// parts keep ownership, so a caller must not delete it, and should ask again rather than keep the
// pointer, which dangles once the dialog is replaced or closed.
ConfirmDialog* PianoRollEditor::Panels::getConfirmDialog() const noexcept
{
    return canvas.commandParts->confirmDialog.get();
}
RollOpenPanels& PianoRollEditor::Panels::getOpenPanels() noexcept { return *canvas.commandParts->openPanels; }
RollStates& PianoRollEditor::Panels::getStates() noexcept { return *canvas.commandParts->states; }

// The User Preferences window, made on first use over the roll and the parts its rows change
RollPreferences& PianoRollEditor::Panels::getPreferences()
{
    // Built once, then reused, so the window keeps its state between openings. The test takes no
    // lock: like the rest of the component, this belongs on the message thread.
    if (canvas.commandParts->preferences == nullptr)
    {
        // A local name for the canvas, so that the callbacks capture the canvas itself and not
        // this family through its canvas member. The callbacks stay valid after this method
        // returns, because the reference leads to the canvas, which owns the window that holds
        // them.
        auto& roll = canvas;
        // The callbacks ask for the host each time they run, so an owner set or cleared after the
        // window was made is followed without rebuilding it. The fullscreen test needs both an
        // owner and the standalone application: inside a plug-in it is false even with an owner
        // set.
        canvas.commandParts->preferences = std::make_unique<RollPreferences> (
            canvas.stateParts->partContext, canvas,
            RollPreferences::Parts { canvas.stateParts->headerBands, canvas.getSongLength(), canvas.getViewport(),
                                     canvas.getPainters().getDeletePopAnimation(),
                                     canvas.getCommands().getKeys().getShortcutCard() },
            RollPreferences::Links {
                [&roll] { roll.restoreToolCursor(); }, [&roll] (int percent) { roll.setUiScalePercent (percent); },
                [&roll]
                {
                    // The bands are recomputed first so that the layout after them works with the
                    // new heights.
                    roll.computeHeaderHeight();
                    // Called directly because the canvas's own size has not changed here, and JUCE
                    // calls resized() by itself only when it does.
                    roll.resized();
                },
                [&roll] { return roll.hasHost() && juce::JUCEApplicationBase::isStandaloneApp(); },
                [&roll] { return roll.getHost().isFullscreen(); }, [&roll] { roll.getHost().onToggleFullscreen(); },
                // The editor lays out its header again, which shows or hides the output scope by "headerScopeShown"
                [&roll] { roll.getHost().onRequestEditorLayout(); } });
    }

    return *canvas.commandParts->preferences;
}
RollPlayback& PianoRollEditor::getPlayback() noexcept { return stateParts->playback; }
RollLoop& PianoRollEditor::Commands::getLoop() noexcept { return *canvas.commandParts->loop; }
RollWorkingCopy& PianoRollEditor::getWorkingCopy() noexcept { return stateParts->document; }
RollLiveVoice& PianoRollEditor::getLiveVoice() noexcept { return *stateParts->liveVoice; }
const RollHeaderBands& PianoRollEditor::getHeaderBands() const noexcept { return stateParts->headerBands; }
const RollPlayheadPicture& PianoRollEditor::Painters::getPlayheadPicture() const noexcept
{
    return canvas.paintParts->playheadPicture;
}
RollToolWindows& PianoRollEditor::getToolWindows() noexcept { return commandParts->toolWindows; }
RollToolLaunchers& PianoRollEditor::getToolLaunchers() noexcept { return *commandParts->toolLaunchers; }
RollEquationLauncher& PianoRollEditor::Tools::getEquationLauncher() noexcept
{
    return *canvas.commandParts->equationLauncher;
}
RollPitchLfoBinding& PianoRollEditor::Tools::getPitchLfoBinding() noexcept
{
    return *canvas.commandParts->pitchLfoBinding;
}
RollSpanLfoBinding& PianoRollEditor::Tools::getSpanLfoBinding() noexcept
{
    return *canvas.commandParts->spanLfoBinding;
}
RollNoteLayerView& PianoRollEditor::Painters::getNoteLayerView() noexcept { return *canvas.paintParts->noteLayerView; }
RollDeletePopAnimation& PianoRollEditor::Painters::getDeletePopAnimation() noexcept
{
    return *canvas.paintParts->deletePopAnimation;
}
RollHover& PianoRollEditor::getHover() noexcept { return paintParts->pointerHover; }
RollDesignSliders& PianoRollEditor::Panels::getDesignSliders() noexcept { return canvas.paintParts->designSliders; }
RollNoteDesign& PianoRollEditor::Panels::getNoteDesign() noexcept { return *canvas.stateParts->noteDesign; }
RollDropTargets& PianoRollEditor::Commands::getDropTargets() noexcept { return *canvas.pressParts->dropTargets; }
RollMidiExport& PianoRollEditor::Panels::getMidiExport() noexcept { return *canvas.commandParts->midiExport; }
RollExportPanel& PianoRollEditor::Panels::getExportPanel() noexcept { return *canvas.commandParts->exportPanel; }
RollDragOutButton& PianoRollEditor::Painters::getDragOutButton() noexcept { return canvas.paintParts->dragOutButton; }
// Gives the stored array itself, not a copy: rectangles written through it are what the next
// caller reads. Valid indexes are 0 and 1.
std::array<juce::Rectangle<float>, 2>& PianoRollEditor::Painters::getSegmentButtonRects() noexcept
{
    return canvas.paintParts->segmentButtonRects;
}
// Const, so callers can ask whether a zoom gesture is active but cannot feed the tutorial's count.
// That count needs more than 0.6 in total: two movements of 0.4 give false at 0.4, then true at
// 0.8, and it starts again from 0.
const RollWheel& PianoRollEditor::getWheel() const noexcept { return pressParts->wheelState; }
RollCursors& PianoRollEditor::Painters::getCursors() noexcept { return canvas.paintParts->cursors; }
RollPointerRouter& PianoRollEditor::getPointerRouter() noexcept { return *pressParts->pointerRouter; }
RollLfoEdit& PianoRollEditor::getLfoEdit() noexcept { return stateParts->lfoEdit; }
const RollHitTest& PianoRollEditor::getHitTest() const noexcept { return *pressParts->hitTests; }
RollThemeLook& PianoRollEditor::Painters::getThemeLook() noexcept { return *canvas.paintParts->themeLook; }
RollTriggerCard& PianoRollEditor::Panels::getTriggerCard() noexcept { return *canvas.commandParts->triggerCard; }
RollTriggers& PianoRollEditor::getTriggers() noexcept { return *commandParts->triggers; }
RollInstalledExtensions& PianoRollEditor::getInstalledExtensions() noexcept
{
    return *commandParts->installedExtensions;
}
RollModePillPresses& PianoRollEditor::Commands::getModePillPresses() noexcept
{
    return *canvas.pressParts->modePillPresses;
}
RollKeys& PianoRollEditor::Commands::getKeys() noexcept { return *canvas.pressParts->keys; }
RollHistory& PianoRollEditor::Commands::getHistory() noexcept { return *canvas.pressParts->history; }
RollSpaceTransport& PianoRollEditor::Commands::getSpaceTransport() noexcept
{
    return *canvas.pressParts->spaceTransport;
}
RollHoldErase& PianoRollEditor::Tools::getHoldErase() noexcept { return canvas.pressParts->holdErase; }
RollComputerKeyboard& PianoRollEditor::Tools::getComputerKeyboard() noexcept
{
    return *canvas.stateParts->computerKeyboard;
}
RollHeldFragment& PianoRollEditor::Tools::getHeldFragment() noexcept { return *canvas.stateParts->heldFragment; }
RollHoldEraseControl& PianoRollEditor::Tools::getHoldEraseControl() noexcept
{
    return *canvas.pressParts->holdEraseControl;
}
RollNoteSolo& PianoRollEditor::Commands::getNoteSolo() noexcept { return *canvas.commandParts->noteSolo; }
RollPitchPointDeletion& PianoRollEditor::Commands::getPitchPointDeletion() noexcept
{
    return *canvas.pressParts->pitchPointDeletion;
}
RollGridMenus& PianoRollEditor::Commands::getGridMenus() noexcept { return *canvas.commandParts->gridMenus; }
RollPitchLfoMenu& PianoRollEditor::Commands::getPitchLfoMenu() noexcept { return *canvas.commandParts->pitchLfoMenu; }
RollEditHooks& PianoRollEditor::Commands::getEditHooks() noexcept { return *canvas.commandParts->editHooks; }
RollPaintPass& PianoRollEditor::getPaintPass() noexcept { return *paintParts->paintPass; }
RollFollow& PianoRollEditor::getFollow() noexcept { return stateParts->follow; }
RollExpressionTool& PianoRollEditor::Tools::getExpressionTool() noexcept { return *canvas.pressParts->exprTool; }
RollFreeTransform& PianoRollEditor::Tools::getFreeTransform() noexcept { return *canvas.commandParts->freeTransform; }
RollNoteMenu& PianoRollEditor::Commands::getNoteMenu() noexcept { return *canvas.commandParts->noteMenu; }
PianoRollEditor::LessonOverlay& PianoRollEditor::Commands::getLessonOverlay() noexcept
{
    return canvas.commandParts->lessonOverlay;
}
PianoRollEditor::Readouts& PianoRollEditor::Commands::getReadouts() noexcept { return canvas.commandParts->readouts; }
PianoRollEditor::SimplifyCommands& PianoRollEditor::Commands::getSimplifyCommands() noexcept
{
    return canvas.commandParts->simplifyCommands;
}
PianoRollEditor::PostedCalls& PianoRollEditor::Commands::getPostedCalls() noexcept
{
    return canvas.commandParts->postedCalls;
}
RollLaneTabMenuParts PianoRollEditor::Commands::getLaneTabMenuParts()
{
    auto& roll = canvas;
    // Built anew on each call. The macro names are fetched from the host when the callback runs,
    // so a menu shows the names of that moment. The callbacks refer to the canvas and must not be
    // used after it is gone.
    return { roll, roll.stateParts->exprPanel, [&roll] { return roll.getHost().getRackMacroNames(); },
             [&roll] (int index) { roll.getHost().onAddMacroLane (index); } };
}
RollPitchPointMenuParts PianoRollEditor::Commands::getPitchPointMenuParts() noexcept
{
    auto& parts = *canvas.commandParts;
    // The values are matched to the struct's fields by position, so a field added or moved there
    // needs the same change here. The parts reached through a pointer must already exist, since
    // each is dereferenced.
    return { canvas,
             canvas.pressParts->boxGestures,
             parts.toolWindows,
             *parts.pitchLfoBinding,
             *canvas.pressParts->pitchPointDeletion,
             *parts.setPitchPanel,
             *parts.toolLaunchers };
}

RollPatternsMenu& PianoRollEditor::Commands::getPatternsMenu() noexcept
{
    // The menu takes parts from the state, press and command groups, so the first call has to come
    // after all three are complete. Later calls return the same menu.
    if (canvas.commandParts->patternsMenu == nullptr)
    {
        auto& roll = canvas;
        // The two owner callbacks look up the host when they run. With no owner set they reach the
        // NullHost, which does nothing, so the menu needs no test of its own.
        canvas.commandParts->patternsMenu = std::make_unique<RollPatternsMenu> (
            canvas.stateParts->partContext, *canvas.pressParts->headerStripPresses, *canvas.stateParts->patternSwitch,
            *canvas.commandParts->triggers, *canvas.commandParts->states, canvas,
            RollPatternsMenu::Owner { [&roll] { roll.getHost().onArrangementChanged(); },
                                      [&roll] (int patternId) { roll.getHost().onSelectPattern (patternId); } });
    }

    return *canvas.commandParts->patternsMenu;
}

RollTuningCommands& PianoRollEditor::Commands::getTuningCommands() { return *canvas.commandParts->tuningCommands; }

RollTuningPanels& PianoRollEditor::Panels::getTuningPanels()
{
    if (canvas.commandParts->tuningPanels == nullptr)
    {
        // Works on the same tuning snap and key scale that getTuningSnap() and getKeyScale() hand
        // out. The tuning commands are dereferenced on the way, so they must exist before the
        // panels are first asked for.
        canvas.commandParts->tuningPanels = std::make_unique<RollTuningPanels> (
            canvas.stateParts->partContext, canvas.stateParts->tuningSnap, canvas.stateParts->keyScale, canvas,
            canvas.getCommands().getTuningCommands());
    }

    return *canvas.commandParts->tuningPanels;
}

} // namespace velmora::ui
