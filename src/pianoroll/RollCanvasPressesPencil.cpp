#include "PianoRollEditor.h"

#include "KeyMap.h"
#include "model/NoteLinks.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int outOfRangeMessageMs = 4000;
constexpr double shortestPlacedLength = 1.0 / 32.0;
constexpr double shortestLength = 1.0 / 64.0;
} // namespace

//==============================================================================
bool PianoRollEditor::pressBeforeToolBranches (const juce::MouseEvent& e, float x, float y)
{
    boxGestures.flatCurve = {};
    boxGestures.handlePull = {};

    if (noteStore == nullptr || ! std::isfinite (x) || ! std::isfinite (y))
        return false;

    if (pressOutOfRange (e, x, y))
        return true;

    const bool right = e.mods.isRightButtonDown();

    // The Detune tool's pull from the top or bottom handle is offered the press first once that tool exists
    if (currentTool == RollTool::pencil && ! right)
        if (const int handle = noteBoxHandleAt (x, y); handle >= 0)
        {
            startNoteBoxDrag (handle, x, y);
            return true;
        }

    if (currentTool == RollTool::pencil && ! right)
        if (const int handle = pointBoxHandleAt (x, y); handle >= 0)
        {
            startPointBoxDrag (handle);
            return true;
        }

    if (pressInsideBoxedSelection (e, x, y))
        return true;

    flattenCurveForAddPoints (e, x, y);

    // Alt on a Bezier handle breaks it out in the pitch-curve press

    if (pressAddPointInEmptySpace (e, x, y))
        return true;

    // The selected segment's LFO and Chop chips open tool windows, which the roll does not have yet
    // The link marks' menus are opened by the link badges' own press

    return pressStackedDuplicate (e, x, y);
}

bool PianoRollEditor::pressInsideBoxedSelection (const juce::MouseEvent& e, float x, float y)
{
    const auto mods = e.mods;

    if (currentTool != RollTool::pencil || mods.isRightButtonDown() || ! boxGestures.selectionJustBoxed)
        return false;

    // With two or more notes selected a plain left press has already been offered to their end points
    if (gesture.getCurveLayer() == RollGesture::CurveLayer::pitch && selection.noteCount() >= 2
        && mods.isLeftButtonDown() && ! mods.isShiftDown())
        return false;

    const int id = noteIndexAt (x, y);

    if (id < 0 || ! selection.containsNote (id))
    {
        boxGestures.selectionJustBoxed = false;
        return false;
    }

    // End grips, end badges and the curve past the last point belong to their own gestures
    for (const auto& n : notes)
    {
        if (! selection.containsNote (n.id))
            continue;

        const float left = viewport.beatToX (n.start);
        const float width = (float) n.length * viewport.getPixelsPerBeat();
        const float right = left + width;

        if (n.pitchPoints.empty())
        {
            const float reach = std::max (std::min (6.0f, 0.15f * width), 3.0f);
            const float top = viewport.noteNumberToY (n.pitch);

            if (std::abs (x - right) <= reach && y >= top && y < top + viewport.getRowHeight())
                return false;

            continue;
        }

        juce::Rectangle<float> badge, badgeHit;

        if (curveEndBadgeRect (viewport, n, badge, badgeHit) && badgeHit.contains (x, y))
            return false;

        double lastT = 0.0;

        for (const auto& p : n.pitchPoints)
            lastT = std::max (lastT, p.t);

        const double t = width > 0.0f ? (double) ((x - left) / width) : 0.0;

        if (lastT < 0.95 && t > lastT + 0.02 && x >= left && x <= right)
            return false;
    }

    armBlockMove (id, x, y, mods.isShiftDown());
    auditionSelectionAt (x);
    selection.setPrimaryId (id);
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);

    // A single note sounds live at the pitch under the pointer
    if (rollHost != nullptr && selection.noteCount() < 2)
        if (const auto* n = findWorkingNote (id))
        {
            if (auditionNote >= 0)
                sendPreviewMidi (0x8f, (std::uint8_t) auditionNote, 0);

            auditionNote = n->pitch;
            const float width = (float) n->length * viewport.getPixelsPerBeat();
            const double t =
                width > 0.0f ? std::clamp ((double) ((x - viewport.beatToX (n->start)) / width), 0.0, 1.0) : 0.0;
            const int wheel = std::clamp (pitchBendValueAt (*n, t), 0, 16383);
            sendPreviewMidi (0xef, (std::uint8_t) (wheel & 0x7f), (std::uint8_t) ((wheel >> 7) & 0x7f));
            sendLiveExpressionState (16);
            auditionNoteOn (n->pitch, 1, n->velocity);
        }

    repaint();
    return true;
}

bool PianoRollEditor::pressOutOfRange (const juce::MouseEvent& e, float x, float y)
{
    if (y < viewport.getNoteArea().getY())
        return false;

    const double beat = viewport.xToBeat (x);
    const int key = viewport.yToNoteNumber (y);
    const bool inRows = key >= 0 && key <= 127;

    if (beat < 0.0)
    {
        // A rubber band may start left of bar 1
        if (KeyMap::isModifierHeld (KeyMap::ModifierBinding::highlightSelect, e.mods) && e.mods.isLeftButtonDown()
            && ! e.mods.isRightButtonDown() && inRows)
            return false;

        showStatusMessage ("Before bar 1 - the song starts at the bright line", outOfRangeMessageMs);
        repaint();
        return true;
    }

    if (! inRows)
    {
        showStatusMessage ("Past the end of the keyboard - no notes out here", outOfRangeMessageMs);
        repaint();
        return true;
    }

    return false;
}

void PianoRollEditor::flattenCurveForAddPoints (const juce::MouseEvent& e, float x, float y)
{
    const auto mods = e.mods;

    if (! (mods.isAltDown() || KeyMap::isModifierHeld (KeyMap::ModifierBinding::addPitchPoints, mods))
        || ! mods.isLeftButtonDown() || mods.isRightButtonDown()
        || gesture.getCurveLayer() != RollGesture::CurveLayer::pitch
        || (currentTool != RollTool::pencil && currentTool != RollTool::point))
        return;

    const int id = noteIndexAt (x, y);
    const auto before = noteStore->findNote (id);

    if (! before || before->ghosted || before->pitchPoints.size() >= 2)
        return;

    // The undo step is taken before the curve changes, so that Ctrl+Z brings the original point back; what the
    // rest of the press does shares this one step
    noteStore->pushUndoState();
    auto& flat = boxGestures.flatCurve;
    flat.serial = noteStore->newestUndoSerial();
    flat.noteId = id;
    flat.before = *before;

    const double value = before->pitchPoints.empty() ? 0.0 : before->pitchPoints.front().value;
    CurvePointList points (2);
    points[0].t = 0.0;
    points[1].t = 1.0;
    points[0].value = points[1].value = value;
    noteStore->setPitchPoints (id, std::move (points));
    syncNotesFromStore();
}

bool PianoRollEditor::reuseFlatCurveUndo()
{
    auto& flat = boxGestures.flatCurve;

    if (flat.serial == 0 || noteStore == nullptr || noteStore->newestUndoSerial() != flat.serial)
        return false;

    return true;
}

//==============================================================================
bool PianoRollEditor::pressAddPointInEmptySpace (const juce::MouseEvent& e, float x, float y)
{
    const auto mods = e.mods;

    if (currentTool != RollTool::pencil || gesture.getCurveLayer() != RollGesture::CurveLayer::pitch
        || ! KeyMap::isModifierHeld (KeyMap::ModifierBinding::addPitchPoints, mods) || mods.isRightButtonDown()
        || KeyMap::isModifierHeld (KeyMap::ModifierBinding::highlightSelect, mods) || noteIndexAt (x, y) >= 0)
        return false;

    if (pitchPointHit (x, y).first >= 0 || segmentHit (x, y).first >= 0)
        return false;

    for (const auto& n : notes)
    {
        bool isIn = false;

        if (pitchPointAt (viewport, n.id, x, y, isIn) >= 0)
            return false;
    }

    double beat = std::max (0.0, viewport.xToBeat (x));

    if (! mods.isShiftDown())
        beat = snapBeat (beat, false);

    int id = selection.getPrimaryId();

    if (findWorkingNote (id) == nullptr)
    {
        // No primary note: a short note with one pitch point is made at the pointer
        const double pitch = usesEdoGrid() ? snapPitchToEdo (yToRowCentrePitch (y))
                                           : (double) snapPitchToScale (viewport.yToNoteNumber (y));
        const int noteNumber = (int) std::clamp (std::lround (pitch), 0L, 127L);

        noteStore->pushUndoState();
        id = noteStore->addNoteAt (noteNumber, beat, shortestPlacedLength);

        if (id < 0)
        {
            noteStore->revertToLastUndoState();
            return true;
        }

        if (usesEdoGrid())
            noteStore->setNoteMicro (id, pitch - noteNumber);

        applyDefaultExpression (id);
        applyActiveDesignToNote (id);
        applyRowColourToNote (id, noteNumber);
        noteStore->insertPitchPoint (id, 0.0, 0.0);
        snapNewNoteToTuning (id);
        syncNotesFromStore();
        selection.setPrimaryId (id);
        repaint();
        return true;
    }

    // A primary note: the point extends its curve
    const NoteData note = *findWorkingNote (id);
    const double exact = note.exactPitch();
    const bool ctrl = mods.isCtrlDown();
    double offset =
        viewport.heightToPitchSpan (exact, y - (viewport.pitchToY (exact) + viewport.getRowHeight() * 0.5f));

    if (snapping.isPitchSnapEnabled() && ! ctrl)
        offset = snapPitchOffsetToEdo (exact, offset);

    if (keyScale.snapsToScale() && ! usesEdoGrid() && ! ctrl && std::isfinite (offset))
        offset = snapPitchToScale (note.pitch + (int) std::lround (offset)) - note.pitch;

    if (! std::isfinite (offset))
        return true;

    noteStore->pushUndoState();

    if (beat > note.start + note.length)
        noteStore->setNoteLengthScaled (id, std::max (shortestLength, beat - note.start));

    const auto fresh = noteStore->findNote (id);
    const double t = fresh && fresh->length > 0.0 ? std::clamp ((beat - fresh->start) / fresh->length, 0.0, 1.0) : 0.0;
    noteStore->insertPitchPoint (id, t, offset);
    syncNotesFromStore();

    int nearest = -1;
    double best = 1.0e18;

    if (const auto* n = findWorkingNote (id))
        for (int i = 0; i < (int) n->pitchPoints.size(); ++i)
            if (const double d = std::abs (n->pitchPoints[(size_t) i].t - t); d < best)
            {
                best = d;
                nearest = i;
            }

    selection.clearCurveParts();

    if (nearest >= 0)
        selection.selectPoint (id, nearest);

    boxGestures.handlePull = { true, id, t, nearest };
    repaint();
    return true;
}

//==============================================================================
bool PianoRollEditor::pressStackedDuplicate (const juce::MouseEvent& e, float x, float y)
{
    if (! e.mods.isRightButtonDown() || ! e.mods.isShiftDown()
        || KeyMap::isModifierHeld (KeyMap::ModifierBinding::highlightSelect, e.mods))
        return false;

    const int pressedId = noteIndexAt (x, y);
    auto source = noteStore->findNote (pressedId);

    if (! source)
        return false;

    noteStore->pushUndoState();
    int group = source->stackGroup;

    {
        const NoteSequence::ScopedBatch batch (*noteStore);

        if (group <= 0)
        {
            const NoteSequence::ScopedLock lock (noteStore->getMutex());
            group = noteStore->newStackGroupId();

            if (auto* editable = noteStore->findNoteLocked (pressedId))
                editable->stackGroup = group;
        }

        noteStore->publish();
    }

    NoteRemapContext context;
    context.store = noteStore;
    auto copy = *source;
    remapNoteLinkIds (context, copy);
    copy.stackGroup = group;
    const int copyId = noteStore->addNote (copy);

    if (copyId < 0)
    {
        noteStore->revertToLastUndoState();
        syncNotesFromStore();
        return true;
    }

    syncNotesFromStore();
    selection.setNoteIds ({ copyId });
    selection.setPrimaryId (copyId);
    armNoteMove (copyId, x, y, false);
    gesture.noteMove().undoPushed = true;
    setDragMode (RollGesture::DragMode::noteMove);
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    repaint();
    return true;
}
