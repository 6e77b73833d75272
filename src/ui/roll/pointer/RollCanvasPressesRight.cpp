#include "ui/roll/pointer/RollCanvasPresses.h"

#include "engine/settings/AppSettings.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollBoxGestures.h"
#include "ui/roll/expression/RollFreeCurve.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/playback/RollPreviews.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewport.h"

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

} // namespace

//==============================================================================
bool RollCanvasPresses::isInsideSelectionBounds (float x, float y) const
{
    double first = 0.0, last = 0.0, highest = 0.0, lowest = 0.0;
    bool any = false;

    for (const auto& n : ctx.document.notes)
    {
        if (! ctx.selection.containsNote (n.id))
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

    const float top = ctx.viewport.noteNumberToY ((int) std::ceil (highest));
    const float bottom = ctx.viewport.noteNumberToY ((int) std::floor (lowest)) + ctx.viewport.getRowHeight();
    return ctx.viewport.beatToX (first) <= x && x <= ctx.viewport.beatToX (last) && top <= y && y <= bottom;
}

void RollCanvasPresses::armRightPressOnPoint (int noteId, int index, juce::Point<float> position)
{
    auto& right = gesture.rightPress();

    if (! ctx.selection.containsPoint (noteId, index))
    {
        ctx.selection.clearPoints();
        ctx.selection.clearSegments();
        ctx.selection.selectPoint (noteId, index);
    }

    right.pointNoteId = noteId;
    right.pointIndex = index;
    right.pointPos = position;

    if (getAppSettings().getInt ("rightClickPointsMode") != 1)
    {
        ctx.selection.setPrimaryId (noteId);
        right.pointMenuPending = true;
        return;
    }

    right.pointHold = true;
    right.pointHoldTimeMs = (juce::int64) gesture.holdNow();
}

void RollCanvasPresses::startRightEraseStroke()
{
    auto& erase = gesture.erase();
    erase.strokeActive = true;
    erase.undoTaken = false;
    erase.mouseDown = false;
    ctx.services.setCanvasCursor (juce::MouseCursor::CrosshairCursor);
}

void RollCanvasPresses::showGridMenuAt (juce::Point<float> position) { canvas.showGridMenu (position); }

bool RollCanvasPresses::pressRight (const juce::MouseEvent& e, float x, float y)
{
    // The Stamp tool's right presses drop its anchor or erase
    if (ctx.tools.currentTool == RollTool::stamp)
        return pressStampRight (x, y);

    const juce::Point<float> position { x, y };
    const bool pitchLayer = gesture.getCurveLayer() == RollGesture::CurveLayer::pitch;

    // Whether a selection was cleared is told of this press alone, so one cleared long ago holds back no sweep
    gesture.rightPress().deselected = false;
    gesture.rightPress().gridMenuPending = false;

    // A pitch point under the pointer: its menu on release, or a quick delete in press-and-hold mode
    if (pitchLayer && isPointEditingTool (ctx.tools.currentTool))
    {
        const auto [pointNote, pointIndex] = canvas.pitchPointHit (x, y);
        const bool ignored = ctx.tools.currentTool != RollTool::point && ctx.selection.noteCount() >= 2
                             && ctx.selection.containsNote (pointNote);

        if (pointNote >= 0 && ! ignored)
        {
            armRightPressOnPoint (pointNote, pointIndex, position);
            ctx.services.repaintCanvas();
            return true;
        }
    }

    int noteId = noteAt (x, y);

    // A point of a selected note that the point step passed over stands for its note
    if (noteId < 0 && pitchLayer && isPointEditingTool (ctx.tools.currentTool))
        if (const int pointNote = canvas.pitchPointHit (x, y).first;
            pointNote >= 0 && ctx.selection.containsNote (pointNote))
            noteId = pointNote;

    // The pitch curve under an LFO's wave stands for its note too
    if (noteId < 0)
        noteId = canvas.curveSegmentHit (x, y).first;

    // A ghost note has its own menu
    if (noteId < 0)
        if (const int ghost = noteAt (x, y, false, true); ghost >= 0)
        {
            canvas.showGhostNoteMenu (ghost, position);
            return true;
        }

    if (noteId < 0 && ctx.selection.hasNotes())
    {
        // Empty canvas with a selection: the selection goes and the press erases what it crosses
        gesture.rightPress().deselected = true;
        ctx.selection.clearNotes();
        ctx.selection.clearPrimary();
        ctx.selection.clearCurveParts();
        gesture.rightPress().menuPending = false;
        gesture.rightPress().gridMenuPending = true;
        startRightEraseStroke();
        ctx.services.repaintCanvas();
        return true;
    }

    // Two or more selected notes: a press on one of them or inside their bounds opens the selection menu
    if (ctx.selection.noteCount() >= 2 && (ctx.selection.containsNote (noteId) || isInsideSelectionBounds (x, y)))
    {
        const int thisNote = ctx.selection.containsNote (noteId) ? noteId : *ctx.selection.getNoteIds().begin();
        canvas.showSelectionMenu (thisNote, position);
        return true;
    }

    // Expression layers erase their points once the expression panel's presses land here
    if (! pitchLayer)
        return false;

    if (ctx.tools.currentTool == RollTool::cut || ctx.tools.currentTool == RollTool::shape)
    {
        // The free curve's point nearest the press goes
        if (ctx.tools.currentTool == RollTool::shape && ! freeCurve.shapeCurvePoints.empty()
            && freeCurve.removeNearestPoint (x, y))
            return true;

        // A press that found nothing to clear paints nothing (its click opens the Grid & Feel menu)
        const bool cleared = ctx.selection.hasPrimary() || ctx.selection.hasNotes() || ctx.selection.hasPoints()
                             || ctx.selection.hasSegments();
        gesture.rightPress().gridMenuPending = noteId < 0;
        ctx.selection.clearPrimary();
        ctx.selection.clearNotes();
        ctx.selection.clearCurveParts();

        if (cleared)
            ctx.services.repaintCanvas();

        return true;
    }

    if (noteId < 0)
    {
        if (const int baseNote = canvas.baseLineNoteAt (x, y); baseNote >= 0)
        {
            auto& press = gesture.baseLinePress();
            press.noteId = baseNote;
            press.savedSelection = { ctx.selection.getNoteIds(), ctx.selection.getPrimaryId(),
                                     ctx.selection.getPoints(), ctx.selection.getSegments() };
        }

        auto& right = gesture.rightPress();
        right.deselected = ctx.selection.hasNotes() || ctx.selection.hasPrimary();
        ctx.selection.clearNotes();
        ctx.selection.clearPrimary();
        ctx.selection.clearCurveParts();
        right.menuPending = false;
        right.menuNoteId = -1;

        // With a free curve on the canvas the press takes its nearest point instead of erasing
        if (! freeCurve.shapeCurvePoints.empty())
        {
            right.gridMenuPending = ! freeCurve.removeNearestPoint (x, y);
            ctx.services.repaintCanvas();
            return true;
        }

        right.gridMenuPending = true;
        startRightEraseStroke();
        ctx.services.repaintCanvas();
        return true;
    }

    // A note: it becomes the selection, and its menu opens on release (press-and-hold mode: a quick release deletes
    // it, a hold opens the menu)
    if (! ctx.selection.containsNote (noteId))
    {
        ctx.selection.setNoteIds ({ noteId });
        ctx.selection.setPrimaryId (noteId);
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

        // Held for 250 ms, the press opens the note's menu from the editor's timer (RollPressHolds); the heartbeat
        // keeps ticking for the hold ring
        if (gesture.onHoldArmed)
            gesture.onHoldArmed();
    }

    juce::ignoreUnused (e);
    ctx.services.repaintCanvas();
    return true;
}

} // namespace velmora::ui
