#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollBaseNotes.h"
#include "ui/roll/RollNoteMenu.h"

#include "engine/settings/AppSettings.h"
#include "ui/roll/RollPointMenus.h"
#include "ui/roll/RollSelectionMenu.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
bool isPointEditingTool (RollTool tool) noexcept
{
    return tool == RollTool::pencil || tool == RollTool::point || tool == RollTool::highlight || tool == RollTool::cut
           || tool == RollTool::brush || tool == RollTool::perform;
}

/** Unghost Note, Delete Note for the ghost note under a right press; the result acts when the roll still exists. */
void showGhostNoteMenu (PianoRollEditor& roll, int ghostId, juce::Point<float> position)
{
    juce::PopupMenu menu;
    menu.addItem (1, "Unghost Note");
    menu.addItem (2, "Delete Note");
    menu.showMenuAsync (RollMenu::optionsAt (roll, position),
                        [safe = juce::Component::SafePointer<PianoRollEditor> (&roll), ghostId] (int result)
                        {
                            if (auto* r = safe.getComponent(); r != nullptr && result != 0)
                                RollPointMenus::handleGhostNoteMenu (r->getContext(), ghostId, result);
                        });
}
} // namespace

//==============================================================================
bool RollCanvasPresses::isInsideSelectionBounds (float x, float y) const
{
    double first = 0.0, last = 0.0, highest = 0.0, lowest = 0.0;
    bool any = false;

    for (const auto& n : roll.getDocument().notes)
    {
        if (! roll.getSelection().containsNote (n.id))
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

    const float top = roll.getViewport().noteNumberToY ((int) std::ceil (highest));
    const float bottom =
        roll.getViewport().noteNumberToY ((int) std::floor (lowest)) + roll.getViewport().getRowHeight();
    return roll.getViewport().beatToX (first) <= x && x <= roll.getViewport().beatToX (last) && top <= y && y <= bottom;
}

void RollCanvasPresses::armRightPressOnPoint (int noteId, int index, juce::Point<float> position)
{
    auto& right = roll.getGesture().rightPress();

    if (! roll.getSelection().containsPoint (noteId, index))
    {
        roll.getSelection().clearPoints();
        roll.getSelection().clearSegments();
        roll.getSelection().selectPoint (noteId, index);
    }

    right.pointNoteId = noteId;
    right.pointIndex = index;
    right.pointPos = position;

    if (getAppSettings().getInt ("rightClickPointsMode") != 1)
    {
        roll.getSelection().setPrimaryId (noteId);
        right.pointMenuPending = true;
        return;
    }

    right.pointHold = true;
    right.pointHoldTimeMs = (juce::int64) roll.getGesture().holdNow();
}

void RollCanvasPresses::startRightEraseStroke()
{
    auto& erase = roll.getGesture().erase();
    erase.strokeActive = true;
    erase.undoTaken = false;
    erase.mouseDown = false;
    roll.setMouseCursor (juce::MouseCursor::CrosshairCursor);
}

bool RollCanvasPresses::pressRight (const juce::MouseEvent& e, float x, float y)
{
    // A Brush stroke keeps the right button while it runs, and the Stamp tool's right presses belong to the
    // Stamp tool: both are answered once those tools take presses here
    if (roll.getToolState().currentTool == RollTool::stamp)
        return false;

    const juce::Point<float> position { x, y };
    const bool pitchLayer = roll.getGesture().getCurveLayer() == RollGesture::CurveLayer::pitch;

    // A pitch point under the pointer: its menu on release, or a quick delete in press-and-hold mode
    if (pitchLayer && isPointEditingTool (roll.getToolState().currentTool))
    {
        const auto [pointNote, pointIndex] = roll.pitchPointHit (x, y);
        const bool ignored = roll.getToolState().currentTool != RollTool::point && roll.getSelection().noteCount() >= 2
                             && roll.getSelection().containsNote (pointNote);

        if (pointNote >= 0 && ! ignored)
        {
            armRightPressOnPoint (pointNote, pointIndex, position);
            roll.repaint();
            return true;
        }
    }

    int noteId = roll.noteIndexAt (x, y);

    // A point of a selected note that the point step passed over stands for its note
    if (noteId < 0 && pitchLayer && isPointEditingTool (roll.getToolState().currentTool))
        if (const int pointNote = roll.pitchPointHit (x, y).first;
            pointNote >= 0 && roll.getSelection().containsNote (pointNote))
            noteId = pointNote;

    // The pitch curve under an LFO's wave stands for its note too
    if (noteId < 0)
        noteId = roll.curveSegmentHit (x, y).first;

    // A ghost note has its own menu
    if (noteId < 0)
        if (const int ghost = roll.noteIndexAt (x, y, false, true); ghost >= 0)
        {
            showGhostNoteMenu (roll, ghost, position);
            return true;
        }

    if (noteId < 0 && roll.getSelection().hasNotes())
    {
        // Empty canvas with a selection: the selection goes and the press erases what it crosses
        roll.getGesture().rightPress().deselected = true;
        roll.getSelection().clearNotes();
        roll.getSelection().clearPrimary();
        roll.getSelection().clearCurveParts();
        roll.getGesture().rightPress().menuPending = false;
        startRightEraseStroke();
        roll.repaint();
        return true;
    }

    // Two or more selected notes: a press on one of them or inside their bounds opens the selection menu
    if (roll.getSelection().noteCount() >= 2
        && (roll.getSelection().containsNote (noteId) || isInsideSelectionBounds (x, y)))
    {
        const int thisNote =
            roll.getSelection().containsNote (noteId) ? noteId : *roll.getSelection().getNoteIds().begin();
        roll.getNoteMenu().showSelectionMenu (thisNote, position);
        return true;
    }

    // Expression layers erase their points once the expression panel's presses land here
    if (! pitchLayer)
        return false;

    if (roll.getToolState().currentTool == RollTool::cut || roll.getToolState().currentTool == RollTool::shape)
    {
        // The free curve's point nearest the press goes
        if (roll.getToolState().currentTool == RollTool::shape && ! roll.freeCurve.shapeCurvePoints.empty()
            && roll.freeCurve.removeNearestPoint (x, y))
            return true;

        roll.getSelection().clearPrimary();
        roll.getSelection().clearNotes();
        roll.getSelection().clearCurveParts();
        roll.repaint();
        return true;
    }

    if (noteId < 0)
    {
        if (const int baseNote = roll.getBaseNotes().baseLineNoteAt (x, y); baseNote >= 0)
        {
            auto& press = roll.getGesture().baseLinePress();
            press.noteId = baseNote;
            press.savedSelection = { roll.getSelection().getNoteIds(), roll.getSelection().getPrimaryId(),
                                     roll.getSelection().getPoints(), roll.getSelection().getSegments() };
        }

        auto& right = roll.getGesture().rightPress();
        right.deselected = roll.getSelection().hasNotes() || roll.getSelection().hasPrimary();
        roll.getSelection().clearNotes();
        roll.getSelection().clearPrimary();
        roll.getSelection().clearCurveParts();
        right.menuPending = false;
        right.menuNoteId = -1;

        // With a free curve on the canvas the press takes its nearest point instead of erasing
        if (! roll.freeCurve.shapeCurvePoints.empty())
        {
            roll.freeCurve.removeNearestPoint (x, y);
            roll.repaint();
            return true;
        }

        startRightEraseStroke();
        roll.repaint();
        return true;
    }

    // A note: it becomes the selection, and its menu opens on release (or a quick release deletes it)
    if (! roll.getSelection().containsNote (noteId))
    {
        roll.getSelection().setNoteIds ({ noteId });
        roll.getSelection().setPrimaryId (noteId);
    }

    auto& right = roll.getGesture().rightPress();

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
        right.holdTimeMs = (juce::int64) roll.getGesture().holdNow();
    }

    juce::ignoreUnused (e);
    roll.repaint();
    return true;
}

} // namespace velmora::ui
