#include "PianoRollEditor.h"

#include "KeyMap.h"
#include "RollHost.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float triggerCardWidth = 280.0f;
constexpr double shortestDrawnLength = 1.0 / 32.0;
} // namespace

//==============================================================================
juce::Rectangle<float> PianoRollEditor::getTriggerCardBounds() const noexcept
{
    const float h = (float) getHeight();
    const float left = ((float) getWidth() - triggerCardWidth) * 0.5f;

    if (triggerCardExpanded)
        return { left, h - 108.0f, triggerCardWidth, 100.0f };

    return { left, h - 30.0f, triggerCardWidth, 22.0f };
}

bool PianoRollEditor::pressTriggerCard (float x, float y)
{
    const auto card = getTriggerCardBounds();

    if (! card.contains (x, y))
        return false;

    if (y < card.getY() + 24.0f)
    {
        triggerCardExpanded = ! triggerCardExpanded;
        repaint();
        return true;
    }

    if (! triggerCardExpanded)
        return false;

    const float firstX = card.getX() + 10.0f + (card.getWidth() - 198.0f) / 2.0f + 44.0f;
    const juce::Rectangle<float> buttons[] = { { firstX, card.getY() + 42.0f, 65.0f, 20.0f },
                                               { firstX + 69.0f, card.getY() + 42.0f, 65.0f, 20.0f } };

    for (int mode = 0; mode < 2; ++mode)
    {
        if (buttons[mode].contains (x, y))
        {
            triggerMode = mode;

            if (rollHost != nullptr)
                rollHost->setPlaybackMode (mode);

            repaint();
        }
    }

    return true;
}

//==============================================================================
void PianoRollEditor::handleNoteAreaPress (const juce::MouseEvent& e, float x, float y)
{
    const auto mods = e.mods;
    const bool right = mods.isRightButtonDown();

    if (pressTriggerCard (x, y))
        return;

    // The strips below the note area are not note space
    if (getBottomBarBounds().toFloat().contains (x, y) || getLanesAreaBounds().toFloat().contains (x, y))
        return;

    // The Point tool's double press on a segment straightens it
    if (e.getNumberOfClicks() >= 2 && currentTool == RollTool::point && ! right && pressPointToolSegment (e, x, y))
        return;

    if (e.getNumberOfClicks() >= 2
        && ! (right && gesture.getCurveLayer() == RollGesture::CurveLayer::pitch && pitchPointHit (x, y).first >= 0))
        return;

    // Pressure, slide and pan points of the Pencil
    if (gesture.getCurveLayer() != RollGesture::CurveLayer::pitch && currentTool == RollTool::pencil && ! right)
    {
        curvePointPresses.press (*this, (RollCurvePointPresses::Layer) (int) gesture.getCurveLayer(), e);
        return;
    }

    if (currentTool == RollTool::pencil && gesture.getCurveLayer() == RollGesture::CurveLayer::pitch
        && selection.noteCount() >= 2 && mods.isLeftButtonDown() && ! right && ! mods.isShiftDown()
        && pressSelectionEndPoint (x, y))
        return;

    if (pressBeforeToolBranches (e, x, y))
        return;

    // A right press on empty canvas of the pitch layer (no note, ghosts included, no pitch point or LFO) opens the
    // Grid & Feel menu; the Stamp tool keeps its right presses
    if (right && currentTool != RollTool::stamp && gesture.getCurveLayer() == RollGesture::CurveLayer::pitch
        && noteIndexAt (x, y, false, true) < 0 && pitchPointHit (x, y).first < 0 && pitchLfoAt (x, y).first < 0)
    {
        showGridMenu ({ x, y });
        return;
    }

    // The Stamp panel's own area is not in the roll yet: the Stamp tool erases from a curve part under it
    if (right && currentTool == RollTool::stamp && isCurvePartAt (x, y, mods.isAltDown()))
    {
        pressStampErase (x, y);
        return;
    }

    if (right && pressRight (e, x, y))
        return;

    if (currentTool == RollTool::cut && ! right)
    {
        pressCut (x, y, mods.isAltDown());
        return;
    }

    // The Highlight tool moves a selection as a block from any of its notes (Shift copies it first)
    if (! right && currentTool == RollTool::highlight && selection.hasNotes())
        if (const int id = noteIndexAt (x, y); id >= 0 && selection.containsNote (id))
        {
            armBlockMove (id, x, y, mods.isShiftDown());
            auditionSelectionAt (x);
            setMouseCursor (juce::MouseCursor::DraggingHandCursor);
            return;
        }

    // Other right presses and the Highlight, shape, Perform and Cut tools are not handled here yet: they end
    // the press without placing anything
    if (right || currentTool == RollTool::highlight || currentTool == RollTool::shape || currentTool == RollTool::cut
        || currentTool == RollTool::perform)
        return;

    // What is drawn on the pitch curves (rails, LFO posts and bands, handles, Alt on points and segments) comes
    // before the notes
    if ((currentTool == RollTool::pencil || currentTool == RollTool::point) && pressPitchCurve (e, x, y))
        return;

    if (currentTool == RollTool::brush && mods.isLeftButtonDown() && ! isCurvePartAt (x, y, mods.isAltDown()))
    {
        pressBrush (e, x, y);
        return;
    }

    if (currentTool == RollTool::point && pressPointTool (e, x, y))
        return;

    if (currentTool == RollTool::point && pressPitchCurvePoints (e, x, y))
        return;

    // Brush strokes, Stamp presses and the Point tool's own presses on empty space are not handled here yet
    if ((currentTool == RollTool::brush || currentTool == RollTool::point) && noteIndexAt (x, y) < 0)
        return;

    if (currentTool == RollTool::stamp && pitchPointHit (x, y).first < 0)
        return;

    if (pressOnNote (e))
        return;

    pressEmptyNoteArea (e, x, y);
}

//==============================================================================
void PianoRollEditor::pressEmptyNoteArea (const juce::MouseEvent& e, float x, float y)
{
    const auto mods = e.mods;
    const bool alt = mods.isAltDown();
    auto* store = getNoteSequence();

    if (store == nullptr)
        return;

    if (KeyMap::isModifierHeld (KeyMap::ModifierBinding::highlightSelect, mods) && mods.isLeftButtonDown())
    {
        auto& box = gesture.box();
        box.selectsPoints = false;

        if (! mods.isShiftDown())
            selection.clearNotes();

        box.active = true;
        setDragMode (RollGesture::DragMode::rubberBand);
        box.startBeat = viewport.xToBeat (x);
        const float rowHeight = viewport.getRowHeight();
        box.startRow =
            (rowHeight > 0.0f ? (y - viewport.getNoteArea().getY()) / rowHeight : 0.0f) + viewport.getScrollRow();
        setMouseCursor (juce::MouseCursor::CrosshairCursor);
        repaint();
        return;
    }

    selection.clearPrimary();
    selection.clearCurveParts();

    // Pitch and time under the pointer
    double beat = viewport.xToBeat (x);
    const double pitch =
        usesEdoGrid() ? snapPitchToEdo (yToRowCentrePitch (y)) : (double) snapPitchToScale (viewport.yToNoteNumber (y));
    const int noteNumber = (int) std::clamp (std::lround (pitch), 0L, 127L);

    if (! alt)
        beat = snapBeat (beat, false);

    beat = std::max (0.0, beat);

    // A press just past a note's end on its row starts right after it, even when the grid snapped back
    if (isPitchCellOccupied (pitch, beat))
    {
        const double rawBeat = viewport.xToBeat (x);
        const double half = getEdoStepSemitones() * 0.5 - 0.000001;

        for (const auto& n : notes)
        {
            if (n.ghosted || isNoteHiddenAttached (n) || std::abs (n.pitch + n.micro - pitch) > half)
                continue;

            const double end = n.start + n.length;

            if (n.start <= beat && beat < end && end <= rawBeat)
                beat = end;
        }

        if (isPitchCellOccupied (pitch, beat))
            return;
    }

    if (alt && ! mods.isRightButtonDown())
    {
        for (const auto& n : notes)
        {
            bool isIn = false;
            const int point = pitchPointAt (viewport, n.id, x, y, isIn);

            if (point < 0)
                continue;

            store->pushUndoState();
            selection.setPrimaryId (n.id);
            store->setPitchPointBroken (n.id, point, true);
            auto& handle = gesture.handleDrag();
            handle.active = true;
            handle.noteId = n.id;
            handle.index = point;
            handle.side = isIn ? RollGesture::HandleSide::in : RollGesture::HandleSide::out;
            handle.pointMode = false;
            setDragMode (RollGesture::DragMode::handleOrSegment);
            syncNotesFromStore();
            repaint();
            return;
        }
    }

    if (const auto lfo = pitchLfoAt (x, y); lfo.first >= 0)
    {
        if (const auto* n = findWorkingNote (lfo.first); n != nullptr && lfo.second < (int) n->lfos.size())
        {
            store->pushUndoState();
            auto& span = gesture.lfoSpanDrag();
            span.noteId = lfo.first;
            span.index = lfo.second;
            span.part = 0;
            span.pressPos = { x, y };
            span.lfoBackup = n->lfos[(size_t) lfo.second];
            span.pitchPointsBackup = n->pitchPoints;
            setDragMode (RollGesture::DragMode::pitchPoints);
            repaint();
            return;
        }
    }

    placeNewNote (noteNumber, pitch, beat, alt, x, y);
    repaint();
}

void PianoRollEditor::placeNewNote (int noteNumber, double pitch, double beat, bool alt, float x, float y)
{
    auto* store = getNoteSequence();

    // One undo step covers the note and everything its drag does
    store->pushUndoState();

    double length = alt ? shortestDrawnLength : std::max (shortestDrawnLength, getNoteLengthSetting());

    if (isTutorialActive() && tutorialFirstNoteId < 0)
        length = getBeatsPerBar();

    const int id = store->addNoteAt (noteNumber, beat, length);

    if (id < 0)
    {
        // Nothing was added: the click leaves no undo step behind
        store->revertToLastUndoState();
        return;
    }

    if (isTutorialActive())
    {
        if (tutorialFirstNoteId < 0)
            tutorialFirstNoteId = id;

        notifyTutorialAction ("place");
    }

    if (usesEdoGrid())
        store->setNoteMicro (id, pitch - noteNumber);

    applyDefaultExpression (id);
    applyActiveDesignToNote (id);
    applyRowColourToNote (id, noteNumber);
    snapNewNoteToTuning (id);
    syncNotesFromStore();

    selection.setPrimaryId (id);
    selection.setNoteIds ({ id });
    selection.clearCurveParts();

    gesture.pencilDraw().pressPos = { x, y };
    armPencilDraw (id);
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);

    if (rollHost == nullptr || ! previewAllowedFor (0))
        return;

    if (auditionNote >= 0)
        sendPreviewMidi (0x8f, (std::uint8_t) auditionNote, 0);

    auditionNote = noteNumber;
    const double wheel = std::round (getBendUnitsPerSemitone() * (pitch - noteNumber)) + 8192.0;
    const int w = std::isfinite (wheel) ? (int) std::clamp (wheel, 0.0, 16383.0) : 8192;
    sendPreviewMidi (0xef, (std::uint8_t) (w & 0x7f), (std::uint8_t) ((w >> 7) & 0x7f));
    sendLiveExpressionState (16);
    auditionNoteOn (noteNumber, 0, -1);
}
