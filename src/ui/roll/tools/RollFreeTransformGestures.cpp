#include "engine/settings/AppSettings.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/tools/RollFreeTransform.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewport.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

using model::FreeTransformMesh;
using model::MeshDrag;
using model::MeshPoint;

//==============================================================================
float distanceToSegment (juce::Point<float> p, juce::Point<float> a, juce::Point<float> b) noexcept
{
    const auto d = b - a;
    const float lengthSquared = d.x * d.x + d.y * d.y;

    if (lengthSquared < 1.0e-6f)
        return p.getDistanceFrom (a);

    const float t = juce::jlimit (0.0f, 1.0f, ((p.x - a.x) * d.x + (p.y - a.y) * d.y) / lengthSquared);
    return p.getDistanceFrom (a + d * t);
}

float meshEdgeDistance (const MeshToScreen& toScreen, const FreeTransformMesh& mesh, int col, int row, bool horizontal,
                        juce::Point<float> p)
{
    const int endCol = horizontal ? col + 1 : col;
    const int endRow = horizontal ? row : row + 1;

    if (! mesh.nodeCurve (col, row).curved && ! mesh.nodeCurve (endCol, endRow).curved)
        return distanceToSegment (p, toScreen (mesh.nodeAt (col, row)), toScreen (mesh.nodeAt (endCol, endRow)));

    constexpr int steps = 24;
    float best = std::numeric_limits<float>::max();
    auto previous = toScreen (mesh.edgePoint (col, row, horizontal, 0.0));

    for (int i = 1; i <= steps; ++i)
    {
        const auto next = toScreen (mesh.edgePoint (col, row, horizontal, (double) i / steps));
        best = std::min (best, distanceToSegment (p, previous, next));
        previous = next;
    }

    return best;
}

namespace
{
/** The closed outline of the lattice: bottom left to right, right border up, top right to left, left border down. */
juce::Path meshOutline (const MeshToScreen& toScreen, const FreeTransformMesh& mesh)
{
    const int lastCol = mesh.numColumns() - 1;
    const int lastRow = mesh.numRows() - 1;
    juce::Path path;
    path.startNewSubPath (toScreen (mesh.nodeAt (0, 0)));

    // Each edge runs from (col, row) forwards; reversed edges take their control points backwards
    const auto addEdge = [&] (int col, int row, bool horizontal, bool reversed)
    {
        MeshPoint c[4];
        mesh.edgeControlPoints (col, row, horizontal, c);

        if (reversed)
            path.cubicTo (toScreen (c[2]), toScreen (c[1]), toScreen (c[0]));
        else
            path.cubicTo (toScreen (c[1]), toScreen (c[2]), toScreen (c[3]));
    };

    for (int col = 0; col < lastCol; ++col)
        addEdge (col, 0, true, false);

    for (int row = 0; row < lastRow; ++row)
        addEdge (lastCol, row, false, false);

    for (int col = lastCol - 1; col >= 0; --col)
        addEdge (col, lastRow, true, true);

    for (int row = lastRow - 1; row >= 0; --row)
        addEdge (0, row, false, true);

    path.closeSubPath();
    return path;
}

bool isCornerNode (const FreeTransformMesh& mesh, int col, int row)
{
    return (col == 0 || col == mesh.numColumns() - 1) && (row == 0 || row == mesh.numRows() - 1);
}
} // namespace

MeshHit hitTestMesh (const MeshToScreen& toScreen, const FreeTransformMesh& mesh, float x, float y)
{
    MeshHit hit;
    const juce::Point<float> p (x, y);

    if (mesh.nodes.empty())
        return hit;

    const int columns = mesh.numColumns();
    const int rows = mesh.numRows();

    // The grabbed node's handle tips
    if (mesh.grabbedCol >= 0 && mesh.grabbedRow >= 0 && mesh.grabbedCol < columns && mesh.grabbedRow < rows
        && mesh.nodeCurve (mesh.grabbedCol, mesh.grabbedRow).curved)
    {
        float best = meshreach::node;
        bool found = false;

        for (int handle = 0; handle < 4; ++handle)
        {
            const auto tip = toScreen (model::meshHandlePosition (mesh, mesh.grabbedCol, mesh.grabbedRow, handle));
            const float d = p.getDistanceFrom (tip);

            if (d <= best && (! found || d < best))
            {
                best = d;
                hit.handle = handle;
                found = true;
            }
        }

        if (found)
            return hit;
    }

    // Nodes, bottom row first, left column first
    {
        float best = std::numeric_limits<float>::max();

        for (int row = 0; row < rows; ++row)
            for (int col = 0; col < columns; ++col)
            {
                const float d = p.getDistanceFrom (toScreen (mesh.nodeAt (col, row)));
                const float reach = isCornerNode (mesh, col, row) ? meshreach::cornerNode : meshreach::node;

                if (d <= reach && d < best)
                {
                    best = d;
                    hit.col = col;
                    hit.row = row;
                }
            }

        if (hit.col >= 0)
            return hit;
    }

    hit.inside = meshOutline (toScreen, mesh).contains (x, y, 1.0f);

    // Lines: the column lines, then a nearer row line takes over
    {
        float best = meshreach::line;
        bool found = false;

        for (int col = 0; col < columns; ++col)
            for (int row = 0; row + 1 < rows; ++row)
                if (const float d = meshEdgeDistance (toScreen, mesh, col, row, false, p);
                    d <= best && (! found || d < best))
                {
                    best = d;
                    hit.columnLine = col;
                    found = true;
                }

        for (int row = 0; row < rows; ++row)
            for (int col = 0; col + 1 < columns; ++col)
                if (const float d = meshEdgeDistance (toScreen, mesh, col, row, true, p);
                    d <= best && (! found || d < best))
                {
                    best = d;
                    hit.rowLine = row;
                    hit.columnLine = -1;
                    found = true;
                }
    }

    if (hit.columnLine < 0 && hit.rowLine < 0 && ! hit.inside)
    {
        const int corners[4][2] = { { 0, 0 }, { columns - 1, 0 }, { columns - 1, rows - 1 }, { 0, rows - 1 } };

        for (const auto& corner : corners)
        {
            const float d = p.getDistanceFrom (toScreen (mesh.nodeAt (corner[0], corner[1])));

            if (d >= meshreach::rotateInner && d <= meshreach::rotateOuter)
            {
                hit.rotateZone = true;
                hit.cornerCol = corner[0];
                hit.cornerRow = corner[1];
                break;
            }
        }
    }

    return hit;
}

void findNearestBorder (const MeshToScreen& toScreen, const FreeTransformMesh& mesh, float x, float y, MeshHit& hit)
{
    if (mesh.nodes.empty() || hit.col >= 0 || hit.columnLine >= 0 || hit.rowLine >= 0)
        return;

    const juce::Point<float> p (x, y);
    const int columns = mesh.numColumns();
    const int rows = mesh.numRows();
    float best = meshreach::border;

    for (const int col : { 0, columns - 1 })
        for (int row = 0; row + 1 < rows; ++row)
            if (const float d = meshEdgeDistance (toScreen, mesh, col, row, false, p); d <= best)
            {
                best = d;
                hit.columnLine = col;
                hit.rowLine = -1;
            }

    for (const int row : { 0, rows - 1 })
        for (int col = 0; col + 1 < columns; ++col)
            if (const float d = meshEdgeDistance (toScreen, mesh, col, row, true, p); d <= best)
            {
                best = d;
                hit.rowLine = row;
                hit.columnLine = -1;
            }
}

//==============================================================================
MeshPoint RollFreeTransform::snapWithSwitches (MeshPoint p, bool ctrl) const
{
    if (mesh.snapTime != ctrl)
        p.beat = ctx.snapBeat (p.beat, false);

    if (mesh.snapPitch != ctrl)
        p.pitch = std::round (p.pitch);

    return p;
}

MeshPoint RollFreeTransform::snapWithShift (MeshPoint p, bool shift) const
{
    if (! shift)
        return p;

    p.beat = ctx.snapBeat (p.beat, false);

    if (ctx.snapping.isPitchSnapEnabled())
        p.pitch = std::round (p.pitch);

    return p;
}

bool RollFreeTransform::pressModeBar (float x, float y)
{
    if (! mesh.barBounds.contains (x, y))
        return false;

    auto& settings = getAppSettings();

    if (mesh.applyButton.contains (x, y))
        applyFreeTransform();
    else if (mesh.stretchButton.contains (x, y))
        stretchPillPressed();
    else if (mesh.cancelButton.contains (x, y))
        cancelFreeTransform();
    else if (mesh.pointsButton.contains (x, y) || mesh.refitButton.contains (x, y))
    {
        mesh.curveMode =
            mesh.refitButton.contains (x, y) ? FreeTransformMesh::curveModeRefit : FreeTransformMesh::curveModePoints;
        refreshFreeTransform();
    }
    else if (mesh.snapTimeButton.contains (x, y))
    {
        mesh.snapTime = ! mesh.snapTime;
        settings.setBool ("freeTransformSnapX2", mesh.snapTime);
        ctx.services.repaintCanvas();
    }
    else if (mesh.snapPitchButton.contains (x, y))
    {
        mesh.snapPitch = ! mesh.snapPitch;
        settings.setBool ("freeTransformSnapY2", mesh.snapPitch);
        ctx.services.repaintCanvas();
    }

    return true;
}

void RollFreeTransform::pressCurveNode (const MeshHit& hit, const juce::MouseEvent& e)
{
    mesh.pushUndoStep();

    const int columns = mesh.numColumns();
    const int rows = mesh.numRows();
    const auto node = mesh.nodeAt (hit.col, hit.row);
    const auto third = [&] (int col, int row) { return (mesh.nodeAt (col, row) - node) * (1.0 / 3.0); };

    auto curve = mesh.nodeCurve (hit.col, hit.row);
    const bool hasRight = hit.col + 1 < columns, hasLeft = hit.col > 0;
    const bool hasUpper = hit.row + 1 < rows, hasLower = hit.row > 0;
    curve.rightHandle = hasRight ? third (hit.col + 1, hit.row) : -third (hit.col - 1, hit.row);
    curve.leftHandle = hasLeft ? third (hit.col - 1, hit.row) : -curve.rightHandle;
    curve.upperHandle = hasUpper ? third (hit.col, hit.row + 1) : -third (hit.col, hit.row - 1);
    curve.lowerHandle = hasLower ? third (hit.col, hit.row - 1) : -curve.upperHandle;
    curve.curved = true;
    curve.horizontalBroken = curve.verticalBroken = false;

    const int index = mesh.nodeIndex (hit.col, hit.row);

    if (index < (int) mesh.nodeCurves.size())
        mesh.nodeCurves[(size_t) index] = curve;

    mesh.pressCurve = curve;
    mesh.grabbedCol = hit.col;
    mesh.grabbedRow = hit.row;
    mesh.pressPoint = { e.position.x, e.position.y };
    mesh.pressNodes = mesh.nodes;
    mesh.dragKind = (int) MeshDrag::Handle;
    mesh.dragCol = hit.col;
    mesh.dragRow = hit.row;
    mesh.dragHandle = -1;
    mesh.chooseHandleOnDrag = mesh.straightenOnClick = true;
    refreshFreeTransform();
}

void RollFreeTransform::pressSlice (MeshHit hit, float x, float y, bool shift)
{
    if (hit.col < 0 && hit.columnLine < 0 && hit.rowLine < 0)
        findNearestBorder (screenMapping(), mesh, x, y, hit);

    mesh.pushUndoStep();

    const int columns = (int) mesh.columnLines.size();
    const int rows = (int) mesh.rowLines.size();

    if (hit.columnLine >= 1 && hit.columnLine <= columns)
    {
        mesh.removeDivision (true, hit.columnLine - 1);
    }
    else if (hit.rowLine >= 1 && hit.rowLine <= rows)
    {
        mesh.removeDivision (false, hit.rowLine - 1);
    }
    else
    {
        const auto at = snapWithShift (screenToMeshPosition (x, y), shift);
        double u = 0.5, v = 0.5;

        if (mesh.unmapPoint (at.beat, at.pitch, u, v))
        {
            const bool onColumnBorder = hit.columnLine == 0 || hit.columnLine == columns + 1;
            const bool onRowBorder = hit.rowLine == 0 || hit.rowLine == rows + 1;

            if (onRowBorder)
                mesh.addDivision (true, u);
            else if (onColumnBorder)
                mesh.addDivision (false, v);
            else if (hit.inside)
            {
                mesh.addDivision (true, u);
                mesh.addDivision (false, v);
            }
        }
    }

    refreshFreeTransform();
}

bool RollFreeTransform::freeTransformMouseDown (const juce::MouseEvent& e)
{
    if (! mesh.active)
        return false;

    const float x = e.position.x, y = e.position.y;
    const auto mods = e.mods;
    const bool rightButton = mods.isRightButtonDown() || mods.isPopupMenu();

    if (pressModeBar (x, y))
        return true;

    if (! mesh.hintCloseButton.isEmpty() && mesh.hintCloseButton.contains (x, y))
    {
        getAppSettings().setBool ("shiftScaleHintDismissed2", true);
        mesh.hintBounds = mesh.hintCloseButton = {};
        ctx.services.repaintCanvas();
        return true;
    }

    if (mesh.hintBounds.contains (x, y))
        return true;

    if (! rightButton && rulerBounds().contains (x, y))
        return false;

    const auto hit = hitTestMesh (screenMapping(), mesh, x, y);
    const auto area = ctx.viewport.getNoteArea();
    const bool inNoteArea = y >= area.getY() && x >= area.getX();

    if (rightButton)
    {
        if (inNoteArea)
            removeMeshSlices (hit.col, hit.row, hit.columnLine, hit.rowLine);

        return true;
    }

    if (! inNoteArea)
        return true;

    const auto beginGesture = [&]
    {
        mesh.pushUndoStep();
        mesh.pressPoint = { x, y };
        mesh.pressNodes = mesh.nodes;
    };

    if (hit.handle >= 0)
    {
        beginGesture();
        mesh.dragKind = (int) MeshDrag::Handle;
        mesh.dragCol = mesh.grabbedCol;
        mesh.dragRow = mesh.grabbedRow;
        mesh.dragHandle = hit.handle;
        mesh.chooseHandleOnDrag = mesh.straightenOnClick = false;
        mesh.breakPairOnDrag = mods.isAltDown();
        mesh.relinkOnClick = mods.isShiftDown();
        mesh.pressCurve = mesh.nodeCurve (mesh.grabbedCol, mesh.grabbedRow);
        return true;
    }

    if (hit.col >= 0 && (mods.isAltDown() || mods.isMiddleButtonDown()))
    {
        pressCurveNode (hit, e);
        return true;
    }

    if (mods.isMiddleButtonDown())
    {
        router.startHandScroll ({ (float) e.x, (float) e.y });
        ctx.services.setCanvasCursor (juce::MouseCursor::DraggingHandCursor);
        return true;
    }

    if (mods.isAltDown())
    {
        pressSlice (hit, x, y, mods.isShiftDown());
        return true;
    }

    beginGesture();

    if (hit.col >= 0)
    {
        mesh.dragKind = (int) MeshDrag::Node;
        mesh.dragCol = mesh.grabbedCol = hit.col;
        mesh.dragRow = mesh.grabbedRow = hit.row;
    }
    else if (hit.columnLine >= 0)
    {
        mesh.dragKind = (int) MeshDrag::ColumnLine;
        mesh.dragCol = hit.columnLine;
        mesh.dragRow = -1;
        mesh.grabbedCol = mesh.grabbedRow = -1;
    }
    else if (hit.rowLine >= 0)
    {
        mesh.dragKind = (int) MeshDrag::RowLine;
        mesh.dragRow = hit.rowLine;
        mesh.dragCol = -1;
    }
    else if (hit.rotateZone)
    {
        mesh.dragKind = (int) MeshDrag::Rotate;
        juce::Point<float> pivot;
        const int lastCol = mesh.numColumns() - 1, lastRow = mesh.numRows() - 1;

        const int corners[4][2] = { { 0, 0 }, { lastCol, 0 }, { lastCol, lastRow }, { 0, lastRow } };

        for (const auto& corner : corners)
            pivot += meshToScreen (mesh.nodeAt (corner[0], corner[1])) * 0.25f;

        mesh.pivot = { pivot.x, pivot.y };
        mesh.startAngle = std::atan2 ((double) (y - pivot.y), (double) (x - pivot.x));
        mesh.angleDegrees = 0.0;
    }
    else
    {
        mesh.dragKind = (int) (hit.inside ? MeshDrag::MoveAll : MeshDrag::None);
    }

    if (hit.col >= 0 || hit.columnLine >= 0 || hit.rowLine >= 0)
        mesh.mirrorAxis = mesh.mirrorCol = mesh.mirrorRow = -1;

    return true;
}

//==============================================================================
void RollFreeTransform::dragNode (float x, float y, const juce::ModifierKeys& mods)
{
    const int columns = mesh.numColumns(), rows = mesh.numRows();
    const int index = mesh.nodeIndex (mesh.dragCol, mesh.dragRow);

    if (index < 0 || index >= (int) mesh.nodes.size() || mesh.pressNodes.size() != mesh.nodes.size())
        return;

    const auto moved = snapWithSwitches (screenToMeshPosition (x, y), mods.isCtrlDown());
    mesh.nodes[(size_t) index] = moved;

    const auto restorePartner = [this]
    {
        if (mesh.mirrorCol >= 0 && mesh.mirrorRow >= 0)
        {
            const auto i = (size_t) mesh.nodeIndex (mesh.mirrorCol, mesh.mirrorRow);
            mesh.nodes[i] = mesh.pressNodes[i];
        }
    };

    if (! mods.isShiftDown())
    {
        restorePartner();
        mesh.mirrorCol = mesh.mirrorRow = -1;
        return;
    }

    if (mesh.mirrorAxis < 0)
    {
        const float dx = x - mesh.pressPoint.x, dy = y - mesh.pressPoint.y;

        if (std::abs (dx) >= 6.0f || std::abs (dy) >= 6.0f)
            mesh.mirrorAxis = std::abs (dx) >= std::abs (dy) ? 0 : 1;
        else
            return;
    }

    const int partnerCol = mesh.mirrorAxis == 0 ? columns - 1 - mesh.dragCol : mesh.dragCol;
    const int partnerRow = mesh.mirrorAxis == 0 ? mesh.dragRow : rows - 1 - mesh.dragRow;

    if (partnerCol == mesh.dragCol && partnerRow == mesh.dragRow)
    {
        restorePartner();
        mesh.mirrorCol = mesh.mirrorRow = -1;
        return;
    }

    if (partnerCol != mesh.mirrorCol || partnerRow != mesh.mirrorRow)
        restorePartner();

    mesh.mirrorCol = partnerCol;
    mesh.mirrorRow = partnerRow;
    const auto d = moved - mesh.pressNodes[(size_t) index];
    const auto partner = (size_t) mesh.nodeIndex (partnerCol, partnerRow);
    mesh.nodes[partner] =
        mesh.pressNodes[partner] + (mesh.mirrorAxis == 0 ? MeshPoint (-d.beat, d.pitch) : MeshPoint (d.beat, -d.pitch));
}

void RollFreeTransform::dragLines (float x, float y, const juce::ModifierKeys& mods)
{
    if (mesh.pressNodes.size() != mesh.nodes.size())
        return;

    const int columns = mesh.numColumns(), rows = mesh.numRows();
    const auto kind = (MeshDrag) mesh.dragKind;
    const auto moves = [&] (int col, int row)
    {
        return kind == MeshDrag::MoveAll || (kind == MeshDrag::ColumnLine && col == mesh.dragCol)
               || (kind == MeshDrag::RowLine && row == mesh.dragRow);
    };

    auto d = screenToMeshPosition (x, y) - screenToMeshPosition (mesh.pressPoint.x, mesh.pressPoint.y);

    // The moving node nearest the press decides the snapped offset
    int nearest = -1;
    float nearestDistance = std::numeric_limits<float>::max();
    const juce::Point<float> press (mesh.pressPoint.x, mesh.pressPoint.y);

    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < columns; ++col)
            if (moves (col, row))
            {
                const int i = mesh.nodeIndex (col, row);

                if (const float dist = press.getDistanceFrom (meshToScreen (mesh.pressNodes[(size_t) i]));
                    dist < nearestDistance)
                {
                    nearestDistance = dist;
                    nearest = i;
                }
            }

    if (nearest < 0)
        return;

    const auto anchor = mesh.pressNodes[(size_t) nearest];
    d = snapWithSwitches (anchor + d, mods.isCtrlDown()) - anchor;

    // A mirrored line goes back first, so a Shift released mid-drag leaves it where it was
    const auto restoreMirror = [&]
    {
        for (int row = 0; row < rows; ++row)
            for (int col = 0; col < columns; ++col)
                if ((kind == MeshDrag::ColumnLine && col == mesh.mirrorCol)
                    || (kind == MeshDrag::RowLine && row == mesh.mirrorRow))
                {
                    const auto i = (size_t) mesh.nodeIndex (col, row);
                    mesh.nodes[i] = mesh.pressNodes[i];
                }
    };

    restoreMirror();
    mesh.mirrorCol = mesh.mirrorRow = -1;

    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < columns; ++col)
            if (moves (col, row))
            {
                const auto i = (size_t) mesh.nodeIndex (col, row);
                mesh.nodes[i] = mesh.pressNodes[i] + d;
            }

    if (! mods.isShiftDown() || kind == MeshDrag::MoveAll)
        return;

    const bool column = kind == MeshDrag::ColumnLine;
    const int mirror = column ? columns - 1 - mesh.dragCol : rows - 1 - mesh.dragRow;

    if (mirror == (column ? mesh.dragCol : mesh.dragRow))
        return;

    (column ? mesh.mirrorCol : mesh.mirrorRow) = mirror;
    const auto offset = column ? MeshPoint (-d.beat, d.pitch) : MeshPoint (d.beat, -d.pitch);

    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < columns; ++col)
            if ((column && col == mirror) || (! column && row == mirror))
            {
                const auto i = (size_t) mesh.nodeIndex (col, row);
                mesh.nodes[i] = mesh.pressNodes[i] + offset;
            }
}

void RollFreeTransform::dragRotate (float x, float y, bool shift)
{
    if (mesh.pressNodes.size() != mesh.nodes.size())
        return;

    double a = std::atan2 ((double) (y - mesh.pivot.y), (double) (x - mesh.pivot.x)) - mesh.startAngle;
    constexpr double step = juce::MathConstants<double>::pi / 12.0;

    if (shift)
        a = std::round (a / step) * step;

    mesh.angleDegrees = a * 180.0 / juce::MathConstants<double>::pi;
    const double c = std::cos (a), s = std::sin (a);

    for (size_t i = 0; i < mesh.nodes.size(); ++i)
    {
        const auto p = meshToScreen (mesh.pressNodes[i]);
        const double dx = p.x - mesh.pivot.x, dy = p.y - mesh.pivot.y;
        mesh.nodes[i] =
            screenToMeshPosition ((float) (mesh.pivot.x + dx * c - dy * s), (float) (mesh.pivot.y + dx * s + dy * c));
    }
}

void RollFreeTransform::dragHandle (float x, float y, const juce::ModifierKeys& mods)
{
    const int index = mesh.nodeIndex (mesh.dragCol, mesh.dragRow);

    if (mesh.dragCol < 0 || mesh.dragRow < 0 || index >= (int) mesh.nodeCurves.size())
        return;

    const float dx = x - mesh.pressPoint.x, dy = y - mesh.pressPoint.y;

    if (mesh.chooseHandleOnDrag)
    {
        if (std::abs (dx) < 4.0f && std::abs (dy) < 4.0f)
            return;

        if (std::abs (dx) >= std::abs (dy))
            mesh.dragHandle = dx >= 0.0f ? 0 : 1;
        else
            mesh.dragHandle = dy <= 0.0f ? 2 : 3;

        mesh.chooseHandleOnDrag = false;
    }

    if (mesh.dragHandle < 0)
        return;

    auto& curve = mesh.nodeCurves[(size_t) index];
    curve.curved = true;
    const auto node = mesh.nodeAt (mesh.dragCol, mesh.dragRow);
    const int twin = mesh.dragHandle ^ 1;
    const bool horizontalPair = mesh.dragHandle < 2;

    if (mods.isShiftDown())
    {
        const auto nodeOnScreen = meshToScreen (node);
        const auto h0 = meshToScreen (node + model::meshCurveHandle (mesh.pressCurve, mesh.dragHandle)) - nodeOnScreen;
        const auto p = juce::Point<float> (x, y) - nodeOnScreen;
        const float h0Length = h0.getDistanceFromOrigin(), pLength = p.getDistanceFromOrigin();

        if (h0Length > 1.0e-6f && pLength > 1.0e-6f)
        {
            const float turn = std::atan2 (p.y, p.x) - std::atan2 (h0.y, h0.x);
            const float scale = pLength / h0Length;

            for (int handle = 0; handle < 4; ++handle)
            {
                const auto h = meshToScreen (node + model::meshCurveHandle (mesh.pressCurve, handle)) - nodeOnScreen;
                const auto turned = h.rotatedAboutOrigin (turn) * scale;
                const auto tip = screenToMeshPosition (nodeOnScreen.x + turned.x, nodeOnScreen.y + turned.y);
                model::setMeshCurveHandle (curve, handle, tip - node);
            }
        }

        return;
    }

    const auto handle = snapWithSwitches (screenToMeshPosition (x, y), mods.isCtrlDown()) - node;
    model::setMeshCurveHandle (curve, mesh.dragHandle, handle);
    bool& broken = horizontalPair ? curve.horizontalBroken : curve.verticalBroken;

    if (mesh.breakPairOnDrag && ! mesh.straightenOnClick)
        broken = true;
    else if (! broken)
        model::setMeshCurveHandle (curve, twin, -handle);
}

bool RollFreeTransform::freeTransformMouseDrag (const juce::MouseEvent& e)
{
    if (! mesh.active || router.getGestureQueries().isHandScrollRunning())
        return false;

    const float x = e.position.x, y = e.position.y;

    switch ((MeshDrag) mesh.dragKind)
    {
        case MeshDrag::None:
            return ! router.getGestureQueries().isRollDragRunning();
        case MeshDrag::Node:
            dragNode (x, y, e.mods);
            break;
        case MeshDrag::ColumnLine:
        case MeshDrag::RowLine:
        case MeshDrag::MoveAll:
            dragLines (x, y, e.mods);
            break;
        case MeshDrag::Rotate:
            dragRotate (x, y, e.mods.isShiftDown());
            break;
        case MeshDrag::Handle:
            dragHandle (x, y, e.mods);
            break;
    }

    refreshFreeTransform();
    return true;
}

//==============================================================================
void RollFreeTransform::releaseHandleClick (float x, float y)
{
    const int index = mesh.nodeIndex (mesh.dragCol, mesh.dragRow);

    if (mesh.dragCol < 0 || mesh.dragRow < 0 || index >= (int) mesh.nodeCurves.size())
        return;

    const bool near = std::abs (x - mesh.pressPoint.x) <= 4.0f && std::abs (y - mesh.pressPoint.y) <= 4.0f;

    if (! near && ! (mesh.straightenOnClick && mesh.chooseHandleOnDrag))
        return;

    auto& curve = mesh.nodeCurves[(size_t) index];

    if (mesh.straightenOnClick)
    {
        if (mesh.chooseHandleOnDrag)
        {
            curve.curved = curve.horizontalBroken = curve.verticalBroken = false;
            refreshFreeTransform();
        }

        return;
    }

    if (mesh.relinkOnClick && mesh.dragHandle >= 0 && curve.curved)
    {
        curve = mesh.pressCurve;
        const auto clicked = model::meshCurveHandle (curve, mesh.dragHandle);
        const int twin = mesh.dragHandle ^ 1;
        const auto twinHandle = model::meshCurveHandle (curve, twin);
        const double clickedLength = std::hypot (clicked.beat, clicked.pitch);
        const double twinLength = std::hypot (twinHandle.beat, twinHandle.pitch);

        if (clickedLength > 1.0e-9)
            model::setMeshCurveHandle (curve, twin, clicked * (-twinLength / clickedLength));

        (mesh.dragHandle < 2 ? curve.horizontalBroken : curve.verticalBroken) = false;
        refreshFreeTransform();
    }
}

bool RollFreeTransform::freeTransformMouseUp (const juce::MouseEvent& e)
{
    if (! mesh.active)
        return false;

    const auto kind = (MeshDrag) mesh.dragKind;

    if ((kind == MeshDrag::Node || kind == MeshDrag::ColumnLine || kind == MeshDrag::RowLine)
        && juce::roundToInt (e.getDistanceFromDragStart()) > 3)
        ctx.services.notifyTutorialAction ("stretchdrag");

    if (router.getGestureQueries().isHandScrollRunning())
        return false;

    if (kind == MeshDrag::Handle)
        releaseHandleClick (e.position.x, e.position.y);

    if (kind == MeshDrag::None && router.getGestureQueries().isRollDragRunning())
        return false;

    if (! mesh.undoSteps.empty())
    {
        if (mesh.matchesSnapshot (mesh.undoSteps.back()))
            mesh.undoSteps.pop_back();
        else
            mesh.redoSteps.clear();
    }

    if (kind == MeshDrag::Rotate)
        mesh.angleDegrees = 0.0;

    mesh.dragKind = (int) MeshDrag::None;
    mesh.mirrorAxis = mesh.mirrorCol = mesh.mirrorRow = mesh.dragHandle = -1;
    mesh.chooseHandleOnDrag = mesh.straightenOnClick = mesh.breakPairOnDrag = mesh.relinkOnClick = false;
    mesh.pressNodes.clear();
    ctx.services.repaintCanvas();
    return true;
}

//==============================================================================
void RollFreeTransform::hoverHint (const MeshHit& hit, const juce::MouseEvent& e)
{
    const float x = e.position.x, y = e.position.y;
    const bool alt = e.mods.isAltDown(), shift = e.mods.isShiftDown();
    const juce::String snapText = mesh.snapTime || mesh.snapPitch ? "Ctrl: no snap" : "Ctrl: snap";
    const juce::String shiftSuffix = shift ? "  (snapped)" : "  |  Shift: snap";
    const int columns = (int) mesh.columnLines.size(), rows = (int) mesh.rowLines.size();
    const auto show = [this] (const juce::MouseCursor& cursor, const juce::String& text)
    {
        ctx.services.setCanvasCursor (cursor);
        setHint (text);
    };
    const auto toolCursor = [this] (const juce::String& text)
    {
        restoreCursor();
        setHint (text);
    };

    if (mesh.barBounds.contains (x, y) || mesh.hintBounds.contains (x, y))
    {
        ctx.services.setCanvasCursor (juce::MouseCursor::PointingHandCursor);
        const std::pair<const model::MeshRect*, const char*> pills[] = {
            { &mesh.applyButton, "Apply the transform (Enter)" },
            { &mesh.stretchButton, "Stretch: apply this warp and drag the box's handles to stretch time / pitch" },
            { &mesh.cancelButton, "Cancel and restore (Esc)" },
            { &mesh.pointsButton, "Move points: existing pitch points ride the mesh (exact for scale/rotate)" },
            { &mesh.refitButton, "Refit: resample the curve through the warp with the fewest points that match" },
            { &mesh.snapTimeButton,
              "Snap TIME: nodes and handles land on the beat grid (Ctrl while dragging inverts)" },
            { &mesh.snapPitchButton,
              "Snap PITCH: nodes and handles land on pitch centres (Ctrl while dragging inverts)" },
        };

        for (const auto& [rect, text] : pills)
            if (rect->contains (x, y))
                setHint (text);

        return;
    }

    if (rulerBounds().contains (x, y))
        return toolCursor ("Ruler: click to move the playhead  |  Enter: apply  |  Esc: cancel");

    if (hit.handle >= 0)
        return show (juce::MouseCursor::CrosshairCursor,
                     "Drag handle: its twin mirrors  |  Alt+drag: break the pair  |  Shift+click: re-link  |  "
                     "Shift+drag: rotate/scale all four  |  "
                         + snapText);

    if (alt && hit.col >= 0)
        return show (juce::MouseCursor::CrosshairCursor, "Alt+drag: curve this node (bezier handles)  |  Alt+click: "
                                                         "straighten it  |  middle-drag does the same");

    const bool interiorColumn = hit.columnLine >= 1 && hit.columnLine <= columns;
    const bool interiorRow = hit.rowLine >= 1 && hit.rowLine <= rows;
    const bool anyLine = hit.columnLine >= 0 || hit.rowLine >= 0;

    if (alt && (interiorColumn || interiorRow))
        return toolCursor ("Alt+click: remove this slice");

    const auto preview = [&]() -> std::pair<bool, std::pair<double, double>>
    {
        const auto at = snapWithShift (screenToMeshPosition (x, y), shift);
        double u = 0.5, v = 0.5;
        const bool ok = mesh.unmapPoint (at.beat, at.pitch, u, v);
        return { ok, { u, v } };
    };

    if (alt && anyLine)
    {
        const bool vertical = hit.rowLine >= 0;

        if (const auto [ok, uv] = preview(); ok)
        {
            mesh.slicePreview = true;
            mesh.slicePreviewVertical = vertical;
            mesh.slicePreviewAt = vertical ? uv.first : uv.second;
        }

        return toolCursor ((vertical ? juce::String ("Alt+click: add a vertical slice here")
                                     : juce::String ("Alt+click: add a horizontal slice here"))
                           + shiftSuffix);
    }

    if (alt && hit.inside)
    {
        if (const auto [ok, uv] = preview(); ok)
        {
            mesh.crossPreview = true;
            mesh.crossPreviewU = uv.first;
            mesh.crossPreviewV = uv.second;
        }

        return toolCursor ("Alt+click: add a vertical + horizontal slice here" + shiftSuffix);
    }

    if (hit.col >= 0)
    {
        const bool interior = (hit.col >= 1 && hit.col <= columns) || (hit.row >= 1 && hit.row <= rows);
        return show (juce::MouseCursor::PointingHandCursor,
                     "Drag node  |  Shift: mirror (sideways pairs across, up/down pairs above/below)  |  Alt+drag: "
                     "curve, Alt+click: straighten  |  "
                         + snapText + (interior ? "  |  Right-click / Delete: remove its slices" : ""));
    }

    if (anyLine)
        return show (juce::MouseCursor::UpDownLeftRightResizeCursor,
                     juce::String ("Drag line  |  Shift: the line across mirrors  |  Alt+click: slice")
                         + (interiorColumn || interiorRow ? "  |  Right-click: remove this slice" : ""));

    if (hit.rotateZone)
        return show (juce::MouseCursor::CrosshairCursor, "Drag to rotate  |  Shift: 15 degree steps");

    if (hit.inside)
        return show (juce::MouseCursor::UpDownLeftRightResizeCursor,
                     "Drag to move the whole selection  |  Enter: apply  |  Esc: cancel");

    show (juce::MouseCursor::NormalCursor,
          "Free Transform  |  Enter: apply  |  Esc: cancel  |  Tab: move points / refit");
}

bool RollFreeTransform::freeTransformMouseMove (const juce::MouseEvent& e)
{
    if (! mesh.active)
        return false;

    const float x = e.position.x, y = e.position.y;
    auto hit = hitTestMesh (screenMapping(), mesh, x, y);
    lastPointer = juce::Point<float> (x, y);

    if (e.mods.isAltDown() && hit.handle < 0)
        findNearestBorder (screenMapping(), mesh, x, y, hit);

    mesh.hoverHandle = hit.handle;
    mesh.hoverCol = hit.col;
    mesh.hoverRow = hit.row;
    mesh.hoverColumnLine = hit.columnLine;
    mesh.hoverRowLine = hit.rowLine;
    mesh.hoverRotateZone = hit.rotateZone;
    mesh.hoverInside = hit.inside;
    mesh.slicePreview = mesh.crossPreview = false;

    hoverHint (hit, e);
    ctx.services.repaintCanvas();
    return true;
}

} // namespace velmora::ui
