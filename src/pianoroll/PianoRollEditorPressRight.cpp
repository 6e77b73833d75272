#include "PianoRollEditor.h"

#include "RollSelectionMenu.h"
#include "app/AppSettings.h"

#include <cmath>

namespace
{
bool isPointEditingTool (RollTool tool) noexcept
{
    return tool == RollTool::pencil || tool == RollTool::point || tool == RollTool::highlight || tool == RollTool::cut
           || tool == RollTool::brush || tool == RollTool::perform;
}

juce::PopupMenu::Options menuOptionsAt (juce::Component& target, juce::Point<float> position)
{
    const auto screen = target.localPointToGlobal (position.roundToInt());
    return juce::PopupMenu::Options().withTargetComponent (&target).withTargetScreenArea ({ screen.x, screen.y, 1, 1 });
}
} // namespace

//==============================================================================
bool PianoRollEditor::isInsideSelectionBounds (float x, float y) const
{
    double first = 0.0, last = 0.0, highest = 0.0, lowest = 0.0;
    bool any = false;

    for (const auto& n : notes)
    {
        if (! selection.containsNote (n.id))
            continue;

        const double pitch = n.exactPitch();
        first = any ? std::min (first, n.start) : n.start;
        last = any ? std::max (last, n.start + n.length) : n.start + n.length;
        highest = any ? std::max (highest, pitch) : pitch;
        lowest = any ? std::min (lowest, pitch) : pitch;
        any = true;
    }

    if (! any)
        return false;

    const float top = viewport.noteNumberToY ((int) std::ceil (highest));
    const float bottom = viewport.noteNumberToY ((int) std::floor (lowest)) + viewport.getRowHeight();
    return viewport.beatToX (first) <= x && x <= viewport.beatToX (last) && top <= y && y <= bottom;
}

void PianoRollEditor::armRightPressOnPoint (int noteId, int index, juce::Point<float> position)
{
    auto& right = gesture.rightPress();

    if (! selection.containsPoint (noteId, index))
    {
        selection.clearPoints();
        selection.clearSegments();
        selection.selectPoint (noteId, index);
    }

    right.pointNoteId = noteId;
    right.pointIndex = index;
    right.pointPos = position;

    if (getAppSettings().getInt ("rightClickPointsMode") != 1)
    {
        selection.setPrimaryId (noteId);
        right.pointMenuPending = true;
        return;
    }

    right.pointHold = true;
    right.pointHoldTimeMs = (juce::int64) gesture.holdNow();
}

void PianoRollEditor::startRightEraseStroke()
{
    auto& erase = gesture.erase();
    erase.strokeActive = true;
    erase.undoTaken = false;
    erase.mouseDown = false;
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
}

bool PianoRollEditor::pressRight (const juce::MouseEvent& e, float x, float y)
{
    // A Brush stroke keeps the right button while it runs, and the Stamp tool's right presses belong to the
    // Stamp tool: both are answered once those tools take presses here
    if (currentTool == RollTool::stamp)
        return false;

    const juce::Point<float> position { x, y };
    const bool pitchLayer = gesture.getCurveLayer() == RollGesture::CurveLayer::pitch;

    // A pitch point under the pointer: its menu on release, or a quick delete in press-and-hold mode
    if (pitchLayer && isPointEditingTool (currentTool))
    {
        const auto [pointNote, pointIndex] = pitchPointHit (x, y);
        const bool ignored =
            currentTool != RollTool::point && selection.noteCount() >= 2 && selection.containsNote (pointNote);

        if (pointNote >= 0 && ! ignored)
        {
            armRightPressOnPoint (pointNote, pointIndex, position);
            repaint();
            return true;
        }
    }

    int noteId = noteIndexAt (x, y);

    // A point of a selected note that the point step passed over stands for its note
    if (noteId < 0 && pitchLayer && isPointEditingTool (currentTool))
        if (const int pointNote = pitchPointHit (x, y).first; pointNote >= 0 && selection.containsNote (pointNote))
            noteId = pointNote;

    // (A press on a curve segment outside the note's body stands for its note once segments answer hit tests)

    // A ghost note's own menu (Unghost Note, Delete Note: RollPointMenus::handleGhostNoteMenu) opens here once the
    // roll's press tests stop treating a menu over a ghost note as a stray one
    if (noteId < 0 && noteIndexAt (x, y, false, true) >= 0)
        return true;

    if (noteId < 0 && selection.hasNotes())
    {
        // Empty canvas with a selection: the selection goes and the press erases what it crosses
        gesture.rightPress().deselected = true;
        selection.clearNotes();
        selection.clearPrimary();
        selection.clearCurveParts();
        gesture.rightPress().menuPending = false;
        startRightEraseStroke();
        repaint();
        return true;
    }

    // Two or more selected notes: a press on one of them or inside their bounds opens the selection menu
    if (selection.noteCount() >= 2 && (selection.containsNote (noteId) || isInsideSelectionBounds (x, y)))
    {
        const int thisNote = selection.containsNote (noteId) ? noteId : *selection.getNoteIds().begin();
        showSelectionMenu (thisNote, position);
        return true;
    }

    // Expression layers erase their points once the expression panel's presses land here
    if (! pitchLayer)
        return false;

    if (currentTool == RollTool::cut || currentTool == RollTool::shape)
    {
        selection.clearPrimary();
        selection.clearNotes();
        selection.clearCurveParts();
        repaint();
        return true;
    }

    if (noteId < 0)
    {
        if (const int baseNote = baseLineNoteAt (x, y); baseNote >= 0)
        {
            auto& press = gesture.baseLinePress();
            press.noteId = baseNote;
            press.savedSelection = { selection.getNoteIds(), selection.getPrimaryId(), selection.getPoints(),
                                     selection.getSegments() };
        }

        auto& right = gesture.rightPress();
        right.deselected = selection.hasNotes() || selection.hasPrimary();
        selection.clearNotes();
        selection.clearPrimary();
        selection.clearCurveParts();
        right.menuPending = false;
        right.menuNoteId = -1;
        startRightEraseStroke();
        repaint();
        return true;
    }

    // A note: it becomes the selection, and its menu opens on release (or a quick release deletes it)
    if (! selection.containsNote (noteId))
    {
        selection.setNoteIds ({ noteId });
        selection.setPrimaryId (noteId);
    }

    auto& right = gesture.rightPress();

    if (getAppSettings().getInt ("rightClickMode") != 1)
    {
        right.menuPending = true;
        right.menuNoteId = noteId;
        right.menuPos = position;
    }
    else
    {
        right.hold = true;
        right.holdNoteId = noteId;
        right.holdPos = position;
        right.holdTimeMs = (juce::int64) gesture.holdNow();
    }

    juce::ignoreUnused (e);
    repaint();
    return true;
}

//==============================================================================
void PianoRollEditor::showSelectionMenu (int thisNoteId, juce::Point<float> position)
{
    const auto facts = gatherSelectionMenu (*this, thisNoteId);

    buildSelectionMenu (facts).toPopupMenu().showMenuAsync (
        menuOptionsAt (*this, position),
        [safe = juce::Component::SafePointer<PianoRollEditor> (this), thisNoteId] (int result)
        {
            if (auto* roll = safe.getComponent(); roll != nullptr && result != 0)
                roll->handleSelectionMenuResult (result, thisNoteId);
        });
}
