/*
 * Keeps the roll's free curve editable with the mouse and undoable. A press opens an edit, which
 * copies the curve, and then either changes a point at once or sets the drag state that drag()
 * follows as the mouse moves. endDrag() clears that state and commits the edit, and so does
 * removing a point, which needs no drag. A commit stores the copied curve as an undo step when the
 * points differ from it. Undo and redo swap whole point lists between the curve and two stacks.
 */
#include "ui/roll/expression/RollFreeCurve.h"

#include "model/notes/sequence/HistorySerial.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <cmath>

#include "model/notes/curves/CurveEval.h"
#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr float grabReachPx = 10.0f;
constexpr float shapeGrabReachPx = 12.0f;
constexpr size_t maxFreeCurveHistorySteps = 100;
constexpr float removeReachPx = 14.0f;
constexpr float pullStartPx = 8.0f;
// The tolerance is used both for beats and for rows when a dragged point is looked up again after
// sorting.
constexpr double sameSpot = 0.0001;

bool finite (juce::Point<float> p) noexcept { return std::isfinite (p.x) && std::isfinite (p.y); }
} // namespace

//==============================================================================
juce::Point<float> RollFreeCurve::pointPosition (const CurvePoint& p) const
{
    // Screen y grows downwards while values grow upwards, hence the minus: with the middle at y
    // 300 and rows of 20 px, value 2 lies at y 260. The presses and dragPoint() use the inverse,
    // (300 - 260) / 20 = 2.
    const auto& view = ctx.viewport;
    return { view.beatToX (p.t), view.getNoteArea().toFloat().getCentreY() - view.getRowHeight() * (float) p.value };
}

bool RollFreeCurve::pressPoint (float x, float y)
{
    const juce::Point<float> pos { x, y };

    if (! finite (pos))
        return false;

    const float pixelsPerBeat = ctx.viewport.getPixelsPerBeat();
    const float rowHeight = ctx.viewport.getRowHeight();

    // The first hit in time order wins, not the nearest one. Within a point the in handle is tried
    // first, then the out handle, then the point itself, so a handle lying close to its point can
    // still be grabbed.
    for (int i = 0; i < (int) shapeCurvePoints.size(); ++i)
    {
        auto& p = shapeCurvePoints[(size_t) i];
        const auto at = pointPosition (p);

        // A handle's point breaks, so that the handle moves on its own
        for (const bool isOut : { false, true })
        {
            const double hx = isOut ? p.outX() : p.inX(), hy = isOut ? p.outY() : p.inY();

            // A handle with zero offset sits exactly on its point and is skipped, otherwise it
            // would take the presses meant for the point. Offsets are in beats and rows: at 40 px
            // per beat and 20 px per row, (0.5, 1) is drawn 20 px right of the point and 20 px
            // above it.
            if ((hx != 0.0 || hy != 0.0)
                && pos.getDistanceFrom (at + juce::Point<float> ((float) hx * pixelsPerBeat, (float) -hy * rowHeight))
                       < grabReachPx)
            {
                beginEdit();
                p.setBroken (true);
                shapeCurveDrag = { true, i, isOut, false, pos };
                ctx.services.repaintCanvas();
                return true;
            }
        }

        if (pos.getDistanceFrom (at) < grabReachPx)
        {
            beginEdit();

            // A point with handles loses them; one without pulls new ones out
            if (p.hasHandles())
            {
                // No drag starts here, so the edit stays open until endDrag() commits it.
                p.clearHandles();
                p.setBroken (false);
            }
            else
            {
                shapeCurveDrag = { true, i, false, true, pos };
            }

            ctx.services.repaintCanvas();
            return true;
        }
    }

    return false;
}

bool RollFreeCurve::pressShapeTool (const juce::MouseEvent& e, float x, float y)
{
    const juce::Point<float> pos { x, y };
    const auto& view = ctx.viewport;
    const float rowHeight = view.getRowHeight();

    // Written as a negated comparison so that a NaN height is refused along with zero and negative
    // ones; the height is a divisor below.
    if (! finite (pos) || ! (rowHeight > 0.0f))
        return false;

    beginEdit();

    for (int i = 0; i < (int) shapeCurvePoints.size(); ++i)
        if (pos.getDistanceFrom (pointPosition (shapeCurvePoints[(size_t) i])) < shapeGrabReachPx)
        {
            shapePointDragIndex = i;
            ctx.services.repaintCanvas();
            return true;
        }

    double beat = std::max (0.0, view.xToBeat (x));

    if (! e.mods.isAltDown())
        beat = ctx.snapBeat (beat, false);

    const double value = (view.getNoteArea().toFloat().getCentreY() - y) / rowHeight;

    if (! std::isfinite (beat) || ! std::isfinite (value))
        return false;

    // The new point goes before the first one that is not earlier, which keeps the list in time
    // order. At an equal beat it lands in front of the existing point.
    const auto at = std::find_if (shapeCurvePoints.begin(), shapeCurvePoints.end(),
                                  [beat] (const CurvePoint& p) { return ! (p.t < beat); });
    // The insert may move the points: their start is read after it.
    const auto inserted = shapeCurvePoints.insert (at, { beat, value });
    shapePointDragIndex = (int) std::distance (shapeCurvePoints.begin(), inserted);
    ctx.services.repaintCanvas();
    return true;
}

int RollFreeCurve::pointNear (float x, float y) const
{
    const juce::Point<float> pos { x, y };
    int nearest = -1;
    float best = removeReachPx;

    // A position that is not finite never enters the loop and gives -1. The strict comparison
    // keeps the earlier point when two are equally near.
    for (int i = 0; finite (pos) && i < (int) shapeCurvePoints.size(); ++i)
        if (const float d = pos.getDistanceFrom (pointPosition (shapeCurvePoints[(size_t) i])); d < best)
        {
            best = d;
            nearest = i;
        }

    return nearest;
}

bool RollFreeCurve::removeNearestPoint (float x, float y)
{
    const int nearest = pointNear (x, y);

    if (nearest < 0)
        return false;

    beginEdit();
    shapeCurvePoints.erase (shapeCurvePoints.begin() + nearest);
    // Erasing shifts the later points down by one, so stored indices could name another point or
    // run past the end.
    selectedIndex = -1;
    shapePointDragIndex = -1;
    commitEdit();
    ctx.services.repaintCanvas();
    return true;
}

//==============================================================================
bool RollFreeCurve::drag (const juce::MouseEvent& e)
{
    // Picking up a point and dragging a handle are separate states; the point goes first if both
    // are set.
    if (shapePointDragIndex < 0 && ! shapeCurveDrag.active)
        return false;

    // A position that is not a number changes nothing
    if (! finite (e.position))
        return true;

    if (shapePointDragIndex >= 0)
        dragPoint (e);
    else
        dragHandle (e);

    return true;
}

void RollFreeCurve::dragPoint (const juce::MouseEvent& e)
{
    if (shapePointDragIndex >= (int) shapeCurvePoints.size())
        return;

    const auto& view = ctx.viewport;
    const float rowHeight = view.getRowHeight();

    if (! (rowHeight > 0.0f))
        return;

    double beat = view.xToBeat (e.position.x);

    if (! e.mods.isAltDown())
        beat = ctx.snapBeat (beat, false);

    auto& p = shapeCurvePoints[(size_t) shapePointDragIndex];
    p.t = std::max (0.0, beat);
    p.value = (view.getNoteArea().toFloat().getCentreY() - e.position.y) / rowHeight;
    // Copied before the sort, because p refers to a slot in the vector and that slot may hold
    // another point afterwards.
    const double t = p.t, value = p.value;

    // The curve stays in time order, and the drag follows its point
    sortByT (shapeCurvePoints);

    for (int i = 0; i < (int) shapeCurvePoints.size(); ++i)
        if (std::abs (shapeCurvePoints[(size_t) i].t - t) <= sameSpot
            && std::abs (shapeCurvePoints[(size_t) i].value - value) <= sameSpot)
        {
            shapePointDragIndex = i;
            break;
        }

    ctx.services.repaintCanvas();
}

void RollFreeCurve::dragHandle (const juce::MouseEvent& e)
{
    auto& drag = shapeCurveDrag;

    if (drag.index < 0 || drag.index >= (int) shapeCurvePoints.size())
        return;

    // The distance is measured from the press on each move, so coming back within 8 px leaves the
    // handles as they last were.
    if (drag.pull && e.position.getDistanceFrom (drag.pressPos) < pullStartPx)
        return;

    const auto& view = ctx.viewport;
    const float pixelsPerBeat = view.getPixelsPerBeat(), rowHeight = view.getRowHeight();

    if (! (pixelsPerBeat > 0.0f) || ! (rowHeight > 0.0f))
        return;

    auto& p = shapeCurvePoints[(size_t) drag.index];
    const auto at = pointPosition (p);
    float dx = e.position.x - at.x, dy = e.position.y - at.y;

    // Shift keeps the handle level or upright: the smaller pixel component goes (the horizontal one on a tie)
    if (e.mods.isShiftDown())
        (std::abs (dx) <= std::abs (dy) ? dx : dy) = 0.0f;

    const double ox = dx / pixelsPerBeat, oy = -dy / rowHeight;

    // A broken point moves just the handle that was grabbed. Otherwise the in handle follows the
    // mouse and the out handle mirrors it: a mouse 20 px right of and 20 px above the point, at 40
    // px per beat and 20 px per row, gives in (0.5, 1) and out (-0.5, -1).
    if (p.isBroken())
    {
        if (drag.isOut)
            p.setOutHandle (ox, oy);
        else
            p.setInHandle (ox, oy);
    }
    else
    {
        p.setInX (ox);
        p.setInY (oy);
        p.setOutX (-ox);
        p.setOutY (-oy);
    }

    ctx.services.repaintCanvas();
}

void RollFreeCurve::endDrag()
{
    shapePointDragIndex = -1;
    shapeCurveDrag = {};
    commitEdit();
}

//==============================================================================
void RollFreeCurve::beginEdit()
{
    // A second call within an open edit keeps the first copy, so the undo step goes back to the
    // start of the whole gesture.
    if (! editOpen)
        editStart = shapeCurvePoints;

    editOpen = true;
}

void RollFreeCurve::commitEdit()
{
    if (! editOpen)
        return;

    editOpen = false;

    // A gesture that left the curve as it was takes no step
    if (editStart == shapeCurvePoints)
        return;

    // The step holds the curve from before the gesture. A new change clears the redo steps, since
    // they lead on from a curve that has been replaced.
    undoSteps.push_back ({ nextHistorySerial(), std::move (editStart) });
    redoSteps.clear();
    editStart.clear();

    // At the 101st step the oldest one goes.
    if (undoSteps.size() > maxFreeCurveHistorySteps)
        undoSteps.erase (undoSteps.begin());
}

std::uint64_t RollFreeCurve::newestSerial (bool redo) const noexcept
{
    const auto& steps = redo ? redoSteps : undoSteps;
    return steps.empty() ? 0 : steps.back().serial;
}

bool RollFreeCurve::stepHistory (bool redo)
{
    auto& from = redo ? redoSteps : undoSteps;
    auto& to = redo ? undoSteps : redoSteps;

    if (from.empty())
        return false;

    // The step keeps its serial in whichever history holds it
    auto step = std::move (from.back());
    from.pop_back();
    // The swap turns the step into its own opposite: with curve B and an undo step holding A, the
    // curve becomes A and the step goes to the redo stack holding B.
    std::swap (step.points, shapeCurvePoints);
    to.push_back (std::move (step));
    // An edit still open is dropped without a step, and the indices are reset because the restored
    // list may be shorter.
    editOpen = false;
    shapePointDragIndex = selectedIndex = -1;
    shapeCurveDrag = {};
    ctx.services.repaintCanvas();
    return true;
}

} // namespace velmora::ui
