#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollCurveGestures.h"
#include "ui/roll/RollCurvePointPresses.h"
#include "ui/roll/RollFreeCurve.h"
#include "ui/roll/RollPointerRouter.h"

#include "model/notes/NoteEdits.h"
#include "processor/plugin/RollHost.h"
#include "ui/roll/KeyMap.h"
#include "ui/roll/RollNoteDrags.h"
#include "ui/roll/RollTriggerCard.h"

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

    if (roll.getTriggerCard().press ({ x, y }))
        return;

    // The strips below the note area are not note space
    if (roll.getBottomBarBounds().toFloat().contains (x, y) || roll.getLanesAreaBounds().toFloat().contains (x, y))
        return;

    // The edited pitch LFO's widgets lie over the notes
    if (e.getNumberOfClicks() < 2 && roll.lfoOverlay.pressLfoWidgets (e, x, y))
        return;

    // The Point tool's double press on a segment straightens it
    if (e.getNumberOfClicks() >= 2 && roll.getToolState().currentTool == RollTool::point && ! right
        && pressPointToolSegment (e, x, y))
        return;

    if (e.getNumberOfClicks() >= 2
        && ! (right && roll.getGesture().getCurveLayer() == RollGesture::CurveLayer::pitch
              && roll.pitchPointHit (x, y).first >= 0))
        return;

    // Pressure, slide and pan points of the Pencil
    if (roll.getGesture().getCurveLayer() != RollGesture::CurveLayer::pitch
        && roll.getToolState().currentTool == RollTool::pencil && ! right)
    {
        roll.getPointerRouter().pressOn (roll.getCurvePointPresses(), e);
        return;
    }

    if (roll.getToolState().currentTool == RollTool::pencil
        && roll.getGesture().getCurveLayer() == RollGesture::CurveLayer::pitch && roll.getSelection().noteCount() >= 2
        && mods.isLeftButtonDown() && ! right && ! mods.isShiftDown()
        && roll.getPointerRouter().pressOn (roll.getNoteDrags(), e))
        return;

    if (pressBeforeToolBranches (e, x, y))
        return;

    // A right press on a pitch LFO's region opens the LFO's menu before the note's own right press; a pitch point
    // there keeps its menu
    if (right
        && (roll.getToolState().currentTool == RollTool::pencil || roll.getToolState().currentTool == RollTool::point)
        && roll.getGesture().getCurveLayer() == RollGesture::CurveLayer::pitch && roll.pitchPointHit (x, y).first < 0
        && roll.getPointerRouter().pressOn (roll.getCurveGestures(), e))
        return;

    // A right press on empty canvas of the pitch layer (no note, ghosts included, no pitch point, LFO or point of the
    // free curve) opens the Grid & Feel menu; the Stamp tool keeps its right presses
    if (right && roll.getToolState().currentTool != RollTool::stamp
        && roll.getGesture().getCurveLayer() == RollGesture::CurveLayer::pitch
        && roll.noteIndexAt (x, y, false, true) < 0 && roll.pitchPointHit (x, y).first < 0
        && roll.pitchLfoAt (x, y).first < 0 && roll.getFreeCurve().pointNear (x, y) < 0)
    {
        roll.showGridMenu ({ x, y });
        return;
    }

    // The Stamp panel's own area is not in the roll yet: the Stamp tool erases from a curve part under it
    if (right && roll.getToolState().currentTool == RollTool::stamp && isCurvePartAt (x, y, mods.isAltDown()))
    {
        pressStampErase (x, y);
        return;
    }

    if (right && pressRight (e, x, y))
        return;

    if (roll.getToolState().currentTool == RollTool::cut && ! right)
    {
        pressCut (x, y, mods.isAltDown());
        return;
    }

    // The Highlight tool moves a selection as a block from any of its notes (Shift copies it first)
    if (! right && roll.getToolState().currentTool == RollTool::highlight && roll.getSelection().hasNotes())
        if (const int id = roll.noteIndexAt (x, y); id >= 0 && roll.getSelection().containsNote (id))
        {
            roll.getNoteDrags().armBlockMove (id, x, y, mods.isShiftDown());
            roll.previews.auditionSelectionAt (x);
            roll.setMouseCursor (juce::MouseCursor::DraggingHandCursor);
            return;
        }

    // The shape tool picks up a point of the free curve or adds one
    if (! right && roll.getToolState().currentTool == RollTool::shape)
    {
        roll.getFreeCurve().pressShapeTool (e, x, y);
        return;
    }

    // Other right presses and the Highlight, Perform and Cut tools are not handled here yet: they end the press
    // without placing anything
    if (right || roll.getToolState().currentTool == RollTool::highlight
        || roll.getToolState().currentTool == RollTool::cut || roll.getToolState().currentTool == RollTool::perform)
        return;

    // What is drawn on the pitch curves (rails, LFO posts and bands, handles, Alt on points and segments) comes
    // before the notes
    if ((roll.getToolState().currentTool == RollTool::pencil || roll.getToolState().currentTool == RollTool::point)
        && roll.getPointerRouter().pressOn (roll.getCurveGestures(), e))
        return;

    if (roll.getToolState().currentTool == RollTool::brush && mods.isLeftButtonDown()
        && ! isCurvePartAt (x, y, mods.isAltDown()))
    {
        pressBrush (e, x, y);
        return;
    }

    if (roll.getToolState().currentTool == RollTool::point && pressPointTool (e, x, y))
        return;

    if (roll.getToolState().currentTool == RollTool::point && roll.getCurveGestures().pressPitchCurvePoints (e, x, y))
        return;

    // Brush strokes, Stamp presses and the Point tool's own presses on empty space are not handled here yet
    if ((roll.getToolState().currentTool == RollTool::brush || roll.getToolState().currentTool == RollTool::point)
        && roll.noteIndexAt (x, y) < 0)
        return;

    if (roll.getToolState().currentTool == RollTool::stamp && roll.pitchPointHit (x, y).first < 0)
        return;

    if (pressOnNote (e))
        return;

    pressEmptyNoteArea (e, x, y);
}

//==============================================================================
void RollCanvasPresses::pressEmptyNoteArea (const juce::MouseEvent& e, float x, float y)
{
    const auto mods = e.mods;
    const bool alt = mods.isAltDown();
    auto* store = roll.getNoteSequence();

    if (store == nullptr)
        return;

    if (KeyMap::isModifierHeld (KeyMap::ModifierBinding::highlightSelect, mods) && mods.isLeftButtonDown())
    {
        roll.getGesture().box().selectsPoints = false;

        if (! mods.isShiftDown())
            roll.getSelection().clearNotes();

        beginRubberBand (x, y);
        roll.setMouseCursor (juce::MouseCursor::CrosshairCursor);
        roll.repaint();
        return;
    }

    roll.getSelection().clearPrimary();
    roll.getSelection().clearCurveParts();

    // Pitch and time under the pointer
    double beat = roll.getViewport().xToBeat (x);
    const double pitch = roll.usesEdoGrid() ? roll.snapPitchToEdo (roll.yToRowCentrePitch (y))
                                            : (double) roll.snapPitchToScale (roll.getViewport().yToNoteNumber (y));
    const int noteNumber = (int) std::clamp (std::lround (pitch), 0L, 127L);

    if (! alt)
        beat = roll.snapBeat (beat, false);

    beat = std::max (0.0, beat);

    // A press just past a note's end on its row starts right after it, even when the grid snapped back
    if (roll.isPitchCellOccupied (pitch, beat))
    {
        const double rawBeat = roll.getViewport().xToBeat (x);
        const double half = roll.getEdoStepSemitones() * 0.5 - 0.000001;

        for (const auto& n : roll.getDocument().notes)
        {
            if (n.ghosted || roll.isNoteHiddenAttached (n) || std::abs (n.pitch + n.micro - pitch) > half)
                continue;

            const double end = n.start + n.length;

            if (n.start <= beat && beat < end && end <= rawBeat)
                beat = end;
        }

        if (roll.isPitchCellOccupied (pitch, beat))
            return;
    }

    if (alt && ! mods.isRightButtonDown())
    {
        for (const auto& n : roll.getDocument().notes)
        {
            bool isIn = false;
            const int point = roll.pitchPointAt (roll.getViewport(), n.id, x, y, isIn);

            if (point < 0)
                continue;

            store->pushUndoState();
            roll.getSelection().setPrimaryId (n.id);
            NoteEdits::setPitchPointBroken (*store, n.id, point, true);
            auto& handle = roll.getGesture().handleDrag();
            handle.active = true;
            handle.noteId = n.id;
            handle.index = point;
            handle.side = isIn ? RollGesture::HandleSide::in : RollGesture::HandleSide::out;
            handle.pointMode = false;
            roll.setDragMode (RollGesture::DragMode::handleOrSegment);
            roll.syncNotesFromStore();
            roll.repaint();
            return;
        }
    }

    if (const auto lfo = roll.pitchLfoAt (x, y); lfo.first >= 0)
    {
        if (const auto* n = roll.getDocument().findWorkingNote (lfo.first);
            n != nullptr && lfo.second < (int) n->lfos.size())
        {
            store->pushUndoState();
            beginLfoSpanDrag (*n, lfo.second, x, y);
            roll.repaint();
            return;
        }
    }

    placeNewNote (noteNumber, pitch, beat, alt, x, y);
    roll.repaint();
}

void RollCanvasPresses::placeNewNote (int noteNumber, double pitch, double beat, bool alt, float x, float y)
{
    auto* store = roll.getNoteSequence();

    // One undo step covers the note and everything its drag does
    store->pushUndoState();

    double length = alt ? shortestDrawnLength : std::max (shortestDrawnLength, roll.getNoteLengthSetting());

    if (roll.isTutorialActive() && roll.tutorialFirstNoteId < 0)
        length = roll.getBeatsPerBar();

    const int id = NoteEdits::addNoteAt (*store, noteNumber, beat, length);

    if (id < 0)
    {
        // Nothing was added: the click leaves no undo step behind
        store->revertToLastUndoState();
        return;
    }

    if (roll.isTutorialActive())
    {
        if (roll.tutorialFirstNoteId < 0)
            roll.tutorialFirstNoteId = id;

        roll.notifyTutorialAction ("place");
    }

    if (roll.usesEdoGrid())
        NoteEdits::setNoteMicro (*store, id, pitch - noteNumber);

    roll.applyDefaultExpression (id);
    roll.applyActiveDesignToNote (id);
    roll.applyRowColourToNote (id, noteNumber);
    roll.snapNoteAndNeighboursToTuning (id);
    roll.syncNotesFromStore();

    roll.getSelection().setPrimaryId (id);
    roll.getSelection().setNoteIds ({ id });
    roll.getSelection().clearCurveParts();

    roll.getGesture().pencilDraw().pressPos = { x, y };
    roll.getNoteDrags().armPencilDraw (id);
    roll.setMouseCursor (juce::MouseCursor::DraggingHandCursor);

    if (roll.getRollHost() == nullptr || ! roll.previews.previewAllowedFor (0))
        return;

    if (roll.previews.auditionNote >= 0)
        roll.previews.sendPreviewMidi (0x8f, (std::uint8_t) roll.previews.auditionNote, 0);

    roll.previews.auditionNote = noteNumber;
    const double wheel = std::round (roll.getBendUnitsPerSemitone() * (pitch - noteNumber)) + 8192.0;
    const int w = std::isfinite (wheel) ? (int) std::clamp (wheel, 0.0, 16383.0) : 8192;
    roll.previews.sendPreviewMidi (0xef, (std::uint8_t) (w & 0x7f), (std::uint8_t) ((w >> 7) & 0x7f));
    roll.sendLiveExpressionState (16);
    roll.previews.auditionNoteOn (noteNumber, 0, -1);
}

void RollCanvasPresses::beginRubberBand (float x, float y)
{
    auto& box = roll.getGesture().box();
    box.active = true;
    roll.setDragMode (RollGesture::DragMode::rubberBand);
    box.startBeat = roll.getViewport().xToBeat (x);
    const float rowHeight = roll.getViewport().getRowHeight();
    box.startRow = (rowHeight > 0.0f ? (y - roll.getViewport().getNoteArea().getY()) / rowHeight : 0.0f)
                   + roll.getViewport().getScrollRow();
}

void RollCanvasPresses::beginLfoSpanDrag (const NoteData& note, int lfoIndex, float x, float y)
{
    auto& span = roll.getGesture().lfoSpanDrag();
    span.noteId = note.id;
    span.index = lfoIndex;
    span.part = 0;
    span.pressPos = { x, y };
    span.lfoBackup = note.lfos[(size_t) lfoIndex];
    span.pitchPointsBackup = note.pitchPoints;
    roll.setDragMode (RollGesture::DragMode::pitchPoints);
}

} // namespace velmora::ui
