#include "ui/roll/pointer/RollCanvasPresses.h"

#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/expression/RollFreeCurve.h"
#include "ui/roll/playback/RollPreviews.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/tools/RollToolState.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
void RollCanvasPresses::pressHighlightTool (const juce::MouseEvent& e, float x, float y)
{
    const auto mods = e.mods;

    if (ctx.document.getStore() == nullptr || ! std::isfinite (x) || ! std::isfinite (y))
        return;

    // A handle of the selected notes' box: the top or bottom middle one may start DETUNE, the others drag the box
    if (const int handle = canvas.noteBoxHandleAt (x, y); handle >= 0)
    {
        if (! canvas.startQuickDetune (handle))
            canvas.startNoteBoxDrag (handle, x, y);

        return;
    }

    // A selected note under the pointer moves the whole selection as a block (Shift copies it first); the primary
    // note stays the one it was
    if (ctx.selection.hasNotes())
        if (const int id = noteAt (x, y); id >= 0 && ctx.selection.containsNote (id))
        {
            canvas.armBlockMove (id, x, y, mods.isShiftDown());
            previews.auditionSelectionAt (x);
            ctx.services.setCanvasCursor (juce::MouseCursor::DraggingHandCursor);
            return;
        }

    // Anywhere else a rubber band starts; without Shift it replaces the selection, notes and curve parts alike
    gesture.box().selectsPoints = false;
    beginRubberBand (x, y);

    if (! mods.isShiftDown())
    {
        ctx.selection.clearNotes();
        ctx.selection.clearCurveParts();
        ctx.selection.clearPrimary();
    }

    ctx.services.setCanvasCursor (juce::MouseCursor::CrosshairCursor);
    ctx.services.repaintCanvas();
}

//==============================================================================
void RollCanvasPresses::pressShapeCurve (const juce::MouseEvent& e, float x, float y)
{
    // A right press takes the free curve's point nearest the pointer (within 14 px); far from every point it changes
    // nothing and paints nothing
    if (e.mods.isRightButtonDown())
    {
        freeCurve.removeNearestPoint (x, y);
        return;
    }

    // Other presses pick up the first point within 12 px, else add one there (snapped unless Alt) and pick it up
    freeCurve.pressShapeTool (e, x, y);
}

//==============================================================================
bool RollCanvasPresses::pressBrushPanel (const juce::MouseEvent& e)
{
    if (ctx.tools.currentTool != RollTool::brush)
        return false;

    const auto hit = brush.getPanel().press (e.position);

    switch (hit)
    {
        case RollBrushPanel::Hit::none:
            return false;

        // The colour button opens the note design panel as the Brush's colour form, which paints itself
        case RollBrushPanel::Hit::chosenColour:
            canvas.openBrushColourPanel();
            return true;

        // The panel's body and an empty recent slot take the press and change nothing
        case RollBrushPanel::Hit::panel:
            return true;

        case RollBrushPanel::Hit::title:
        case RollBrushPanel::Hit::slider:
        case RollBrushPanel::Hit::snapStart:
        case RollBrushPanel::Hit::autoColour:
        case RollBrushPanel::Hit::recentColour:
            break;
    }

    ctx.services.repaintCanvas();
    return true;
}

bool RollCanvasPresses::brushPressStartsStroke (const juce::MouseEvent& e, float x, float y) const
{
    const auto mods = e.mods;

    if (! mods.isLeftButtonDown() || mods.isRightButtonDown() || mods.isMiddleButtonDown()
        || gesture.getCurveLayer() != RollGesture::CurveLayer::pitch)
        return false;

    // A Bezier handle, a pitch point or (with Alt) a curve segment under the pointer is grabbed instead
    if (isCurvePartAt (x, y, mods.isAltDown()))
        return false;

    return ! (mods.isAltDown() && canvas.curveSegmentHit (x, y).first >= 0);
}

} // namespace velmora::ui
