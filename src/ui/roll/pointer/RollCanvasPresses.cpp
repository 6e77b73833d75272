#include "ui/roll/pointer/RollCanvasPresses.h"

#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollCanvasLayout.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollBoxGestures.h"
#include "ui/roll/expression/RollFreeCurve.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/playback/RollPreviews.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/tools/RollTuningCommands.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollRowSettings.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr double shortestDrawnLength = 1.0 / 32.0;
} // namespace

//==============================================================================
void RollCanvasPresses::handleNoteAreaPress (const juce::MouseEvent& e, float x, float y)
{
    const auto mods = e.mods;
    const bool right = mods.isRightButtonDown();

    if (canvas.pressTriggerCard ({ x, y }))
        return;

    // The strips below the note area are not note space
    if (layout.getBottomBarBounds().toFloat().contains (x, y) || layout.getLanesAreaBounds().toFloat().contains (x, y))
        return;

    // The Stamp tool's custom chord card and side panel lie over everything on the canvas
    if (pressStampOverlays (e, x, y))
        return;

    // The Perform tool's panel lies over the notes; its left press plays and records the pitch under the pointer
    if (ctx.tools.currentTool == RollTool::perform && ! right)
    {
        if (! pressPerformPanel (e, x, y))
            pressPerform (e, x, y);

        return;
    }

    // (The edited pitch LFO's widgets lie over the notes: the press body's widget steps have offered them the press)

    // The Point tool's double press on a segment straightens it
    if (e.getNumberOfClicks() >= 2 && ctx.tools.currentTool == RollTool::point && ! right
        && pressPointToolSegment (e, x, y))
        return;

    if (e.getNumberOfClicks() >= 2
        && ! (right && gesture.getCurveLayer() == RollGesture::CurveLayer::pitch
              && canvas.pitchPointHit (x, y).first >= 0))
        return;

    // Pressure, slide and pan points of the Pencil
    if (gesture.getCurveLayer() != RollGesture::CurveLayer::pitch && ctx.tools.currentTool == RollTool::pencil
        && ! right)
    {
        canvas.pressCurvePoints (e);
        return;
    }

    if (ctx.tools.currentTool == RollTool::pencil && gesture.getCurveLayer() == RollGesture::CurveLayer::pitch
        && ctx.selection.noteCount() >= 2 && mods.isLeftButtonDown() && ! right && ! mods.isShiftDown()
        && canvas.pressSelectionEndPoint (e))
        return;

    if (pressBeforeToolBranches (e, x, y))
        return;

    // A right press on a pitch LFO's region opens the LFO's menu before the note's own right press; a pitch point
    // there keeps its menu
    if (right && (ctx.tools.currentTool == RollTool::pencil || ctx.tools.currentTool == RollTool::point)
        && gesture.getCurveLayer() == RollGesture::CurveLayer::pitch && canvas.pitchPointHit (x, y).first < 0
        && canvas.pressPitchCurve (e, x, y))
        return;

    // With the Point tool and two or more pitch points selected, any other right press offers to join them
    if (right && ctx.tools.currentTool == RollTool::point && gesture.getCurveLayer() == RollGesture::CurveLayer::pitch
        && ctx.selection.pointCount() >= 2)
    {
        canvas.showJoinPointsMenu ({ x, y });
        return;
    }

    // A right press on empty canvas of the pitch layer (no note, ghosts included, no pitch point, LFO or point of the
    // free curve) clears the selection and starts an erase stroke below; released as a click that erased nothing it
    // opens the Grid & Feel menu. The Stamp tool keeps its right presses
    const bool gridMenuOnClick = right && ctx.tools.currentTool != RollTool::stamp
                                 && gesture.getCurveLayer() == RollGesture::CurveLayer::pitch
                                 && noteAt (x, y, false, true) < 0 && canvas.pitchPointHit (x, y).first < 0
                                 && canvas.pitchLfoAt (x, y).first < 0 && freeCurve.pointNear (x, y) < 0;

    // The Stamp tool erases from a curve part under a right press (its panel took the presses inside it)
    if (right && ctx.tools.currentTool == RollTool::stamp && isCurvePartAt (x, y, mods.isAltDown()))
    {
        pressStampErase (x, y);
        return;
    }

    if (right && pressRight (e, x, y))
    {
        // Only a press that ended on empty canvas (not on the curve under an LFO's wave) waits for its click
        gesture.rightPress().gridMenuPending = gesture.rightPress().gridMenuPending && gridMenuOnClick;
        return;
    }

    if (ctx.tools.currentTool == RollTool::cut && ! right)
    {
        pressCut (x, y, mods.isAltDown());
        return;
    }

    // The Highlight tool: the notes box's handles, a block move from a selected note, else a rubber band
    if (! right && ctx.tools.currentTool == RollTool::highlight)
    {
        pressHighlightTool (e, x, y);
        return;
    }

    // The shape tool picks up a point of the free curve or adds one
    if (! right && ctx.tools.currentTool == RollTool::shape)
    {
        pressShapeCurve (e, x, y);
        return;
    }

    // Other right presses, the Highlight and Perform tools and a right press of the Cut tool end the press without
    // placing anything
    if (right || ctx.tools.currentTool == RollTool::highlight || ctx.tools.currentTool == RollTool::cut
        || ctx.tools.currentTool == RollTool::perform)
        return;

    // A Brush press on nothing of the pitch curves starts a stroke; on a handle, a point or (Alt) a segment it goes
    // on to grab that part
    if (ctx.tools.currentTool == RollTool::brush && brushPressStartsStroke (e, x, y))
    {
        pressBrush (e, x, y);
        return;
    }

    // What is drawn on the pitch curves (rails, LFO posts and bands, handles, Alt on points and segments) comes
    // before the notes
    if ((ctx.tools.currentTool == RollTool::pencil || ctx.tools.currentTool == RollTool::point
         || ctx.tools.currentTool == RollTool::brush)
        && canvas.pressPitchCurve (e, x, y))
        return;

    if (ctx.tools.currentTool == RollTool::point && pressPointTool (e, x, y))
        return;

    if ((ctx.tools.currentTool == RollTool::point || ctx.tools.currentTool == RollTool::brush)
        && canvas.pressPitchCurvePoints (e, x, y))
        return;

    // The Brush places no note: a press that grabbed no curve part goes to a note under it or ends. The Point tool's
    // press took empty space above (its box selection of points); only a press it could not take gets here
    if ((ctx.tools.currentTool == RollTool::brush || ctx.tools.currentTool == RollTool::point) && noteAt (x, y) < 0)
        return;

    // The Stamp tool's presses, except on a pitch point, a handle or (with Alt) a segment: those go on below
    if (ctx.tools.currentTool == RollTool::stamp && ! isCurvePartAt (x, y, mods.isAltDown()))
    {
        pressStamp (e, x, y);
        return;
    }

    if (pressOnNote (e))
        return;

    pressEmptyNoteArea (e, x, y);
}

//==============================================================================
void RollCanvasPresses::pressEmptyNoteArea (const juce::MouseEvent& e, float x, float y)
{
    const auto mods = e.mods;
    const bool alt = mods.isAltDown();
    auto* store = ctx.document.getStore();

    if (store == nullptr)
        return;

    if (KeyMap::isModifierHeld (KeyMap::ModifierBinding::highlightSelect, mods) && mods.isLeftButtonDown())
    {
        gesture.box().selectsPoints = false;

        if (! mods.isShiftDown())
            ctx.selection.clearNotes();

        beginRubberBand (x, y);
        ctx.services.setCanvasCursor (juce::MouseCursor::CrosshairCursor);
        ctx.services.repaintCanvas();
        return;
    }

    ctx.selection.clearPrimary();
    ctx.selection.clearCurveParts();

    // With TRACE on, a press on empty space over the scan layer traces it instead of placing a note
    if (startScanTrace != nullptr && startScanTrace (e))
        return;

    // Pitch and time under the pointer
    double beat = ctx.viewport.xToBeat (x);
    const double pitch = ctx.keyScale.usesEdoGrid()
                             ? ctx.keyScale.snapPitchToEdo (canvas.yToRowCentrePitch (y))
                             : (double) ctx.keyScale.snapPitchToScale (ctx.viewport.yToNoteNumber (y));
    const int noteNumber = (int) std::clamp (std::lround (pitch), 0L, 127L);

    if (! alt)
        beat = ctx.snapBeat (beat, false);

    beat = std::max (0.0, beat);

    // A press just past a note's end on its row starts right after it, even when the grid snapped back
    if (canvas.isPitchCellOccupied (pitch, beat))
    {
        const double rawBeat = ctx.viewport.xToBeat (x);
        const double half = ctx.keyScale.getEdoStepSemitones() * 0.5 - 0.000001;

        for (const auto& n : ctx.document.notes)
        {
            if (n.ghosted || canvas.isNoteHiddenAttached (n) || std::abs (n.pitch + n.micro - pitch) > half)
                continue;

            const double end = n.start + n.length;

            if (n.start <= beat && beat < end && end <= rawBeat)
                beat = end;
        }

        if (canvas.isPitchCellOccupied (pitch, beat))
            return;
    }

    if (alt && ! mods.isRightButtonDown())
    {
        for (const auto& n : ctx.document.notes)
        {
            bool isIn = false;
            const int point = canvas.pitchPointAt (ctx.viewport, n.id, x, y, isIn);

            if (point < 0)
                continue;

            store->pushUndoState();
            ctx.selection.setPrimaryId (n.id);
            NoteEdits::setPitchPointBroken (*store, n.id, point, true);
            auto& handle = gesture.curveDrags().handleDrag;
            handle.active = true;
            handle.noteId = n.id;
            handle.index = point;
            handle.side = isIn ? RollGesture::HandleSide::in : RollGesture::HandleSide::out;
            handle.pointMode = false;
            gesture.setDragMode (RollGesture::DragMode::handleOrSegment);
            ctx.document.syncNotesFromStore();
            ctx.services.repaintCanvas();
            return;
        }
    }

    if (const auto lfo = canvas.pitchLfoAt (x, y); lfo.first >= 0)
    {
        if (const auto* n = ctx.document.findWorkingNote (lfo.first); n != nullptr && lfo.second < (int) n->lfos.size())
        {
            store->pushUndoState();
            beginLfoSpanDrag (*n, lfo.second, x, y);
            ctx.services.repaintCanvas();
            return;
        }
    }

    placeNewNote (noteNumber, pitch, beat, alt, x, y);
    ctx.services.repaintCanvas();
}

void RollCanvasPresses::placeNewNote (int noteNumber, double pitch, double beat, bool alt, float x, float y)
{
    auto* store = ctx.document.getStore();

    // One undo step covers the note and everything its drag does
    store->pushUndoState();

    double length = alt ? shortestDrawnLength : std::max (shortestDrawnLength, ctx.tools.noteLengthSetting);

    if (ctx.services.isTutorialActive() && tutorialFirstNoteId < 0)
        length = ctx.snapping.getBeatsPerBar();

    const int id = NoteEdits::addNoteAt (*store, noteNumber, beat, length);

    if (id < 0)
    {
        // Nothing was added: the click leaves no undo step behind
        store->revertToLastUndoState();
        return;
    }

    if (ctx.services.isTutorialActive())
    {
        if (tutorialFirstNoteId < 0)
            tutorialFirstNoteId = id;

        ctx.services.notifyTutorialAction ("place");
    }

    if (ctx.keyScale.usesEdoGrid())
        NoteEdits::setNoteMicro (*store, id, pitch - noteNumber);

    ctx.services.applyMpeDefaultsToNote (id);
    ctx.services.applyActiveDesignToNote (id);
    applyRowColourToNote (headerChrome.getRowSettings(), ctx.document.getStore(), id, noteNumber);
    tuningCommands.snapNoteAndNeighboursToTuning (id);
    ctx.document.syncNotesFromStore();

    ctx.selection.setPrimaryId (id);
    ctx.selection.setNoteIds ({ id });
    ctx.selection.clearCurveParts();

    gesture.noteDrags().pencilDraw.pressPos = { x, y };
    canvas.armPencilDraw (id);
    ctx.services.setCanvasCursor (juce::MouseCursor::DraggingHandCursor);

    if (ctx.rollHost == nullptr || ! previews.previewAllowedFor (0))
        return;

    if (previews.auditionNote >= 0)
        previews.sendPreviewMidi (0x8f, (std::uint8_t) previews.auditionNote, 0);

    previews.auditionNote = noteNumber;
    const double wheel = std::round (ctx.getBendUnitsPerSemitone() * (pitch - noteNumber)) + 8192.0;
    const int w = std::isfinite (wheel) ? (int) std::clamp (wheel, 0.0, 16383.0) : 8192;
    previews.sendPreviewMidi (0xef, (std::uint8_t) (w & 0x7f), (std::uint8_t) ((w >> 7) & 0x7f));
    ctx.services.sendLiveExpressionState (16);
    previews.auditionNoteOn (noteNumber, 0, -1);
}

void RollCanvasPresses::beginRubberBand (float x, float y)
{
    auto& box = gesture.box();
    box.active = true;
    gesture.setDragMode (RollGesture::DragMode::rubberBand);
    box.startBeat = ctx.viewport.xToBeat (x);
    box.currentX = x;
    box.currentY = y;
    const float rowHeight = ctx.viewport.getRowHeight();
    box.startRow =
        (rowHeight > 0.0f ? (y - ctx.viewport.getNoteArea().getY()) / rowHeight : 0.0f) + ctx.viewport.getScrollRow();
}

void RollCanvasPresses::beginLfoSpanDrag (const NoteData& note, int lfoIndex, float x, float y)
{
    auto& span = gesture.curveDrags().lfoSpanDrag;
    span.noteId = note.id;
    span.index = lfoIndex;
    span.part = 0;
    span.pressPos = { x, y };
    span.lfoSpanBackup = note.lfos[(size_t) lfoIndex];
    span.pitchPointsBackup = note.pitchPoints;
    gesture.setDragMode (RollGesture::DragMode::pitchPoints);
}

} // namespace velmora::ui
