#include "ui/roll/pointer/RollWidgetPresses.h"

#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "ui/roll/canvas/RollCanvasChrome.h"
#include "ui/roll/canvas/RollCanvasLayout.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/document/RollRepeatSpan.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollBoxGestures.h"
#include "ui/roll/drags/RollNoteDrags.h"
#include "ui/roll/lfo/RollLfoEdit.h"
#include "ui/roll/lfo/RollLfoOverlay.h"
#include "ui/roll/panels/PerformOverlay.h"
#include "ui/roll/panels/RollQuickStartCard.h"
#include "ui/roll/playback/RollLoop.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/pointer/RollCanvasPresses.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollHoldErase.h"
#include "ui/roll/pointer/RollHoldEraseControl.h"
#include "ui/roll/pointer/RollModePillPresses.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/pointer/RollStripPress.h"
#include "ui/roll/scan/RollScan.h"
#include "ui/roll/scan/RollScanPanel.h"
#include "ui/roll/stamp/RollChordTool.h"
#include "ui/roll/stamp/RollStampPanel.h"
#include "ui/roll/tools/RollFreeTransform.h"
#include "ui/roll/tools/RollJoinTool.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollHitTest.h"
#include "ui/roll/view/RollNavControls.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr int widgetTimerMs = 33;
constexpr int widgetStatusMs = 4000;

/** The front part of a note that an Alt+click joins onto: at least this wide (logical pixels), else a third. */
constexpr float joinFrontMinimumPx = 12.0f;

/** How far a source note may end past the target's start and still join (beats). */
constexpr double joinOverlapTolerance = 1.0e-6;

bool isRightPress (const juce::ModifierKeys& mods) noexcept { return mods.isRightButtonDown() || mods.isPopupMenu(); }
} // namespace

//==============================================================================
bool RollWidgetPresses::press (const juce::MouseEvent& e)
{
    const auto mods = e.mods;
    const float x = (float) e.getPosition().x;
    const float y = (float) e.getPosition().y;
    const bool right = isRightPress (mods);
    // A step that takes the press leaves no note and no pressed segment for the release
    const auto ended = [this]
    {
        gesture.press().noteId = -1;
        gesture.altPress().segmentClick = {};
        return true;
    };

    // 1. A running Free Transform takes the presses on its lattice and mode bar (a running DETUNE tool has had the
    // press first, in the pointer slot); then the hold key's erase sweep
    if (parts.freeTransform.freeTransformMouseDown (e) || holdKeyPress (e))
        return ended();

    // 2. The stretch bar and the Ctrl+T chip
    if (! right && parts.freeTransform.stretchBarMouseDown (x, y))
        return ended();

    // 3. Leaving the stretch mode: a press away from its box, its handles, a repeat-span handle and the selected
    // notes ends the mode and is used up by that, as DONE would be
    if (pressStretchModeEnd (e))
        return ended();

    // 4. The repeat span's handles and duplicate button
    if (router.getRepeatSpan().pressRepeatSpan (e))
        return ended();

    // 5. The Scan Audio card is one of the open panels: its component takes its presses

    // 6. The note under the press; the roll takes the keyboard focus and its timer runs
    const auto area = ctx.viewport.getNoteArea();
    gesture.press().noteId = y >= area.getY() ? parts.hitTest.noteIndexAt (x, y) : -1;

    if (! parts.roll.hasKeyboardFocus (true))
        parts.roll.grabKeyboardFocus();

    parts.playback.startTimerIfStopped (widgetTimerMs);

    // 7, 8. The open record-arm card, then the REC ARMED pill above it (its right press opens the Recording panel
    // and leaves the card as it is)
    if (links.pressRecordArmCards ({ x, y }, mods.isPopupMenu() || mods.isRightButtonDown()))
        return ended();

    // 9. What the last press armed on the pitch curve goes
    resetPressState();

    // 10. The pitch-curve segment under a plain left press, which the release selects (the press goes on)
    rememberPressedSegment (e);

    // 11. The tab at the active scan layer's start moves the layer in time
    if (pressScanLayerMove (e))
        return ended();

    // 12. Alt+click join of the note whose last pitch point is selected onto the note pressed
    if (pressAltClickJoin (e))
        return ended();

    // 13. The box selection of pitch points
    if (pressPointBox (e))
        return ended();

    // 14. The on-canvas LFO editor's widgets
    if (pressLfoEditor (e))
        return ended();

    // 15. Drags an earlier press left set (a release that never came) are cleared
    clearStaleDrags();

    // 16. The quick action rail, then the mode pills beside it
    if (parts.canvasChrome.pressQuickActionRail ({ x, y }) || parts.modePillPresses.pressModePills (e, { x, y }))
        return ended();

    // 17. The Save as Stamp card is one of the open panels: its component takes its presses

    // 18. The navigation bar and its dock
    if (pressNavigationBar (e))
        return ended();

    // 19. A right press on a chord of the Stamp panel's Custom family opens that chord's menu
    if (pressCustomChordMenu (e))
        return ended();

    return false;
}

//==============================================================================
bool RollWidgetPresses::inNoteArea (juce::Point<float> p) const
{
    const auto area = ctx.viewport.getNoteArea();
    const auto& layout = parts.layout;

    return p.x >= area.getX() && p.y >= area.getY() && ! layout.getBottomBarBounds().toFloat().contains (p)
           && ! layout.getLanesAreaBounds().toFloat().contains (p);
}

bool RollWidgetPresses::holdKeyPress (const juce::MouseEvent& e)
{
    const auto mods = e.mods;

    if (! mods.isLeftButtonDown() || mods.isRightButtonDown() || mods.isMiddleButtonDown() || ! inNoteArea (e.position)
        || ! parts.holdEraseControl.isHoldShortcutDown())
        return false;

    // The Quick Start card over the notes keeps its presses
    if (const auto& help = parts.quickStartCard; help.isVisible() && help.getLayout().card.contains (e.position))
        return false;

    // So does the Perform tool's panel: its settings button and, while open, its card
    if (const auto& perform = parts.performOverlay;
        ctx.tools.currentTool == RollTool::perform
        && (perform.hits.button.toFloat().contains (e.position)
            || (perform.performPanelOpen && perform.hits.card.toFloat().contains (e.position))))
        return false;

    // The sweep erases from the press on; one hold of the key is one undo step however many strokes it makes
    auto& erase = gesture.erase();
    auto& undoTaken = parts.holdErase.pendingFlag();
    erase.mouseDown = false;
    router.getNoteDrags().eraseAlong (e.position.x, e.position.y, undoTaken);
    erase.undoTaken = undoTaken;
    erase.holdDragging = true;
    erase.strokeActive = true;
    erase.mouseDown = true;
    erase.lastPoint = e.position;
    ctx.services.repaintCanvas();
    return true;
}

bool RollWidgetPresses::pressStretchModeEnd (const juce::MouseEvent& e)
{
    auto& transform = parts.freeTransform;
    const auto mods = e.mods;

    if (! transform.isStretchMode() || isRightPress (mods) || mods.isShiftDown())
        return false;

    // A repeat-span handle keeps the box: the handle's own step takes the press next
    if (const int part = router.getRepeatSpan().repeatSpanPartAt (e.position); part == 1 || part == 2)
        return false;

    return transform.stretchModePress (e.position.x, e.position.y);
}

void RollWidgetPresses::resetPressState()
{
    gesture.altPress().segmentClick = {};
    auto& pointMove = gesture.noteDrags().pointMove;
    pointMove.groupArmed = false;
    pointMove.timeOnly = false;
    pointMove.restoreMode = false;
}

void RollWidgetPresses::rememberPressedSegment (const juce::MouseEvent& e)
{
    const auto mods = e.mods;
    const float x = e.position.x, y = e.position.y;

    if (! mods.isLeftButtonDown() || mods.isRightButtonDown() || mods.isMiddleButtonDown() || mods.isShiftDown()
        || mods.isCtrlDown() || mods.isAltDown() || gesture.getCurveLayer() != RollGesture::CurveLayer::pitch
        || parts.lfoEdit.isOpen() || ! inNoteArea (e.position))
        return;

    const auto& hits = parts.hitTest;
    auto segment = hits.segmentHit (x, y);

    if (segment.first < 0)
        segment = hits.curveSegmentHit (x, y);

    if (segment.first < 0 || hits.pitchPointHit (x, y).first >= 0)
        return;

    // A pitch point's Bezier handle under the press is picked up, not the segment
    for (const auto& note : ctx.document.notes)
        if (bool inHandle = false; hits.pitchPointAt (ctx.viewport, note.id, x, y, inHandle) >= 0 && inHandle)
            return;

    router.pressSegment (segment.first, segment.second, { x, y });
}

bool RollWidgetPresses::pressScanLayerMove (const juce::MouseEvent& e)
{
    const auto mods = e.mods;

    if (! mods.isLeftButtonDown() || mods.isRightButtonDown() || mods.isPopupMenu()
        || parts.scanPanel.contains (e.position) || ! parts.scan.pressScanHandle (e.position))
        return false;

    gesture.setDragMode (RollGesture::DragMode::scanLayerMove);
    ctx.services.repaintCanvas();
    return true;
}

bool RollWidgetPresses::pressAltClickJoin (const juce::MouseEvent& e)
{
    const auto mods = e.mods;
    auto& selection = ctx.selection;
    auto& document = ctx.document;
    auto* store = document.getStore();

    if (! mods.isLeftButtonDown() || mods.isRightButtonDown() || ! mods.isAltDown() || mods.isCtrlDown()
        || mods.isShiftDown() || store == nullptr || parts.lfoEdit.isOpen()
        || gesture.getCurveLayer() != RollGesture::CurveLayer::pitch || ! selection.hasPoints()
        || ! inNoteArea (e.position))
        return false;

    // The source: the first note whose selected point is its last pitch point
    const NoteData* source = nullptr;

    for (const auto& [noteId, index] : selection.getPoints())
        if (const auto* note = document.findWorkingNote (noteId);
            note != nullptr && ! note->pitchPoints.empty() && index == (int) note->pitchPoints.size() - 1)
        {
            source = note;
            break;
        }

    const int targetId = parts.hitTest.noteIndexAt (e.position.x, e.position.y);
    const auto* target = targetId >= 0 ? document.findWorkingNote (targetId) : nullptr;

    if (source == nullptr || target == nullptr || target->id == source->id)
        return false;

    // Only the target's front part joins: its first third, and never less than a small grab
    const auto& view = ctx.viewport;
    const float startX = view.beatToX (target->start);
    const float width = (float) target->length * view.getPixelsPerBeat();

    if (e.position.x < startX || e.position.x > startX + std::max (joinFrontMinimumPx, width / 3.0f))
        return false;

    if (source->start + source->length > target->start + joinOverlapTolerance)
    {
        ctx.services.showStatusMessage (joinRefusedText, widgetStatusMs);
        ctx.services.repaintCanvas();
        return true;
    }

    const auto first = NoteEdits::findNote (*store, source->id);
    const auto second = NoteEdits::findNote (*store, target->id);

    if (! first.has_value() || ! second.has_value())
        return true;

    store->pushUndoState();
    auto& launchers = parts.toolLaunchers;
    const int joined =
        launchers.joinNotes ({ *first, *second }, (std::uint32_t) launchers.getJoinTool().getSettings().seed);

    if (joined > 0)
    {
        selection.setNoteIds ({ joined });
        selection.setPrimaryId (joined);
        selection.clearCurveParts();
        document.syncNotesFromStore();
        ctx.services.showStatusMessage (joinedText, widgetStatusMs);
    }
    else
    {
        // A join that made nothing leaves no undo step
        store->revertToLastUndoState();
        document.syncNotesFromStore();
    }

    ctx.services.repaintCanvas();
    return true;
}

bool RollWidgetPresses::pressPointBox (const juce::MouseEvent& e)
{
    const auto mods = e.mods;

    if (! KeyMap::isModifierHeld (KeyMap::ModifierBinding::highlightSelect, mods) || ! mods.isRightButtonDown()
        || parts.lfoEdit.isOpen() || gesture.getCurveLayer() != RollGesture::CurveLayer::pitch
        || ! inNoteArea (e.position))
        return false;

    // Shift adds to the selected points
    if (! mods.isShiftDown())
        ctx.selection.clearPoints();

    router.getBoxGestures().selectionJustBoxed = false;
    gesture.box().selectsPoints = true;
    router.getCanvasPresses().beginRubberBand (e.position.x, e.position.y);
    ctx.services.setCanvasCursor (juce::MouseCursor::CrosshairCursor);
    ctx.services.repaintCanvas();
    return true;
}

bool RollWidgetPresses::pressLfoEditor (const juce::MouseEvent& e)
{
    // A second click of a double press belongs to the double-click handler, except the middle button's
    if (! parts.lfoEdit.isOpen() || ! inNoteArea (e.position)
        || (e.getNumberOfClicks() >= 2 && ! e.mods.isMiddleButtonDown()))
        return false;

    if (! parts.lfoOverlay.pressLfoWidgets (e, e.position.x, e.position.y))
        return false;

    // What the press, its drags and its release do to the LFO keeps it chosen
    parts.lfoEdit.takeGesture();
    return true;
}

void RollWidgetPresses::clearStaleDrags()
{
    auto& loop = parts.loop;
    auto& strip = router.getCanvasPresses().getStripPress();

    if (! (gesture.noteDrags().pointMove.active || gesture.noteDrags().noteMove.active
           || gesture.noteDrags().resize.active || gesture.handScroll().active || gesture.curveDrags().handleDrag.active
           || gesture.curveDrags().segmentBend.active || gesture.erase().strokeActive || loop.isFlagPressActive()))
        return;

    gesture.noteDrags().pointMove.active = false;
    gesture.noteDrags().pointMove.index = -1;
    gesture.noteDrags().noteMove.active = false;
    gesture.noteDrags().noteMove.noteId = -1;
    gesture.noteDrags().noteMove.movedBySemitone = false;
    gesture.noteDrags().noteMove.clickPending = false;
    gesture.noteDrags().resize.active = false;
    gesture.noteDrags().resize.noteId = -1;
    gesture.noteDrags().resize.pendingNoteId = -1;
    gesture.noteDrags().resize.fromStart = false;
    gesture.handScroll().active = false;
    gesture.curveDrags().handleDrag.active = false;
    gesture.curveDrags().segmentBend.active = false;
    gesture.noteDrags().segmentMove.active = false;
    gesture.erase().strokeActive = false;
    gesture.erase().undoTaken = false;
    gesture.curveDrags().ccHandleDrag.active = false;
    gesture.curveDrags().ccHandleDrag.detach = false;
    gesture.curveDrags().noteLaneHandleDrag.active = false;
    gesture.curveDrags().noteLaneHandleDrag.detach = false;
    strip.patternMarkerDrag = {};
    loop.cancelFlagPress();
}

bool RollWidgetPresses::pressNavigationBar (const juce::MouseEvent& e)
{
    // The Design modal lies over the bar: a press on it is the modal's, and so is every press while its screen colour
    // picker is on
    if (links.designModalOwns (e.position))
        return false;

    return router.getNavControls().navBarPress (e.position.x, e.position.y);
}

bool RollWidgetPresses::pressCustomChordMenu (const juce::MouseEvent& e)
{
    if (ctx.tools.currentTool != RollTool::stamp || ! isRightPress (e.mods)
        || parts.chordTool.chordFamilyIndex != RollChordTool::customFamily)
        return false;

    // The Stamp panel's chips: a right press on a custom chord opens its menu
    return parts.stampPanel.pressStampPanel (e, e.position.x, e.position.y);
}

} // namespace velmora::ui
