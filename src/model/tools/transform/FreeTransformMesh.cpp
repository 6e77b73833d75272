/*
 * Warps a rectangle of beats and pitches through a lattice of nodes joined by straight or Bezier
 * edges. The box comes from the source notes or the selected points, buildGrid spreads the nodes
 * over it, and mapPoint then carries a box fraction (u, v) to a beat and pitch; unmapPoint
 * searches for the way back by running mapPoint repeatedly. The line lists hold inner fractions in
 * ascending order, with the borders 0 and 1 implied, so lines, nodes and node curves have to
 * change together, as setDivisions does. Snapshots copy the lattice but not the box, since nodes
 * hold absolute positions.
 */
#include "model/tools/transform/FreeTransformMesh.h"

#include "model/notes/curves/CurveEval.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora::model
{

namespace
{
// Fallback that lets nodeCurve return a reference even when there is no stored curve; being
// static, it outlives the call.
const MeshNodeCurve& zeroNodeCurve() noexcept
{
    static const MeshNodeCurve zero;
    return zero;
}

// s is not clamped, so values outside 0..1 extrapolate.
MeshPoint lerp (MeshPoint a, MeshPoint b, double s) noexcept { return a + (b - a) * s; }

// Cubic Bezier in Bernstein form. s is not clamped either: mapPoint relies on that to continue
// past the box.
MeshPoint bezier (const MeshPoint p[4], double s) noexcept
{
    const double r = 1.0 - s;
    return p[0] * (r * r * r) + p[1] * (3.0 * r * r * s) + p[2] * (3.0 * r * s * s) + p[3] * (s * s * s);
}

/** The number of lines that a fraction is strictly greater than: its cell. */
int cellOf (const std::vector<double>& lines, double f) noexcept
{
    // With lines {0.25, 0.5}, 0.5 gives 1, the cell from 0.25 to 0.5: a fraction on a line belongs
    // to the cell before it. Anything below the first line gives 0, anything past the last gives
    // the last cell.
    int cell = 0;
    for (double line : lines)
        if (f > line)
            ++cell;
    return cell;
}

// Numbers borders and lines together: 0 is the near border, 1 to n are the inner lines, n + 1 is
// the far border. With {0.25, 0.5}, k = 2 gives 0.5 and k = 3 gives 1.
double fractionOf (const std::vector<double>& lines, int k) noexcept
{
    if (k <= 0)
        return 0.0;
    if (k > (int) lines.size())
        return 1.0;
    return lines[(size_t) k - 1];
}

/** For each new border or line, the old one at the same fraction (within 1e-9), else -1. */
std::vector<int> matchLines (const std::vector<double>& oldLines, const std::vector<double>& newLines)
{
    // The extra two are the borders, which take part in the matching under fractionOf's numbering.
    const int oldCount = (int) oldLines.size() + 2;
    const int newCount = (int) newLines.size() + 2;
    std::vector<int> match ((size_t) newCount, -1);
    for (int k = 0; k < newCount; ++k)
    {
        const double f = fractionOf (newLines, k);
        for (int o = 0; o < oldCount; ++o)
            if (std::abs (fractionOf (oldLines, o) - f) <= 1e-9)
            {
                // Old lines {0.5} and new lines {0.25, 0.5} give {0, -1, 1, 2}: just the line at
                // 0.25 is new.
                match[(size_t) k] = o;
                break;
            }
    }
    return match;
}

// Compares exactly, without a tolerance, so the smallest move of a line counts as a change.
bool sameList (const std::vector<double>& a, const std::vector<double>& b) noexcept
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (! (a[i] == b[i]))
            return false;
    return true;
}
} // namespace

//==============================================================================
bool MeshNodeCurve::sameAs (const MeshNodeCurve& o) const noexcept
{
    if (curved != o.curved)
        return false;
    // Two straight nodes are equal whatever their handles hold, because edges ignore the handles
    // of a straight node.
    if (! curved)
        return true;
    return leftHandle == o.leftHandle && rightHandle == o.rightHandle && lowerHandle == o.lowerHandle
           && upperHandle == o.upperHandle && horizontalBroken == o.horizontalBroken
           && verticalBroken == o.verticalBroken;
}

// Handle numbers are 0 right, 1 left, 2 upper, 3 lower, shared with setMeshCurveHandle. The result
// is an offset from the node, not a position.
MeshPoint meshCurveHandle (const MeshNodeCurve& curve, int handle) noexcept
{
    switch (handle)
    {
        case 0:
            return curve.rightHandle;
        case 1:
            return curve.leftHandle;
        case 2:
            return curve.upperHandle;
        case 3:
            return curve.lowerHandle;
        default:
            return {};
    }
}

// Leaves the curved flag alone, so an offset set on a straight node does not bend its edges until
// that flag is set. An unknown handle number changes nothing.
void setMeshCurveHandle (MeshNodeCurve& curve, int handle, MeshPoint offset) noexcept
{
    switch (handle)
    {
        case 0:
            curve.rightHandle = offset;
            break;
        case 1:
            curve.leftHandle = offset;
            break;
        case 2:
            curve.upperHandle = offset;
            break;
        case 3:
            curve.lowerHandle = offset;
            break;
        default:
            break;
    }
}

MeshPoint meshHandlePosition (const FreeTransformMesh& mesh, int col, int row, int handle) noexcept
{
    return mesh.nodeAt (col, row) + meshCurveHandle (mesh.nodeCurve (col, row), handle);
}

//==============================================================================
void FreeTransformMesh::reset()
{
    // Whatever is not saved here falls back to its default in the assignment below, so a setting
    // that must survive a reset needs both a saving and a restoring line.
    const int keptCurveMode = curveMode;
    const bool keptSnapTime = snapTime;
    const bool keptSnapPitch = snapPitch;
    const double keptMinBeat = minBeat, keptMaxBeat = maxBeat, keptMinPitch = minPitch, keptMaxPitch = maxPitch;

    *this = FreeTransformMesh();

    curveMode = keptCurveMode;
    snapTime = keptSnapTime;
    snapPitch = keptSnapPitch;
    minBeat = keptMinBeat;
    maxBeat = keptMaxBeat;
    minPitch = keptMinPitch;
    maxPitch = keptMaxPitch;
}

void FreeTransformMesh::fitBoxToSources()
{
    // The range starts inverted, so the first covered value sets both ends, and a low end still
    // above the high end afterwards means that nothing was covered.
    double loX = std::numeric_limits<double>::max(), hiX = std::numeric_limits<double>::lowest();
    double loY = loX, hiY = hiX;
    auto coverX = [&] (double x)
    {
        loX = std::min (loX, x);
        hiX = std::max (hiX, x);
    };
    auto coverY = [&] (double y)
    {
        loY = std::min (loY, y);
        hiY = std::max (hiY, y);
    };

    // With points selected, just those points shape the box; the notes' own extents are left out.
    if (! pointSelection.empty())
    {
        for (const auto& [id, indices] : pointSelection)
        {
            const auto found = sourceNotes.find (id);
            if (found == sourceNotes.end())
                continue;
            const NoteData& note = found->second;
            for (int index : indices)
            {
                // An index outside the note's current points is skipped rather than read out of
                // range.
                if (index < 0 || index >= (int) note.pitchPoints.size())
                    continue;
                const CurvePoint& p = note.pitchPoints[(size_t) index];
                // t is a fraction of the note's length: a note at beat 4 with length 2 puts a
                // point with t = 0.25 at beat 4.5.
                coverX (note.start + note.length * p.t);
                coverY (note.exactPitch() + p.value);
            }
        }
        // Points closer together than a quarter beat get a box of that width around their centre,
        // so one point at beat 3 gives 2.875 to 3.125. The first test keeps an empty range
        // inverted; averaging its ends would make it look filled.
        if (loX <= hiX && hiX - loX < 0.25)
        {
            const double centre = (loX + hiX) * 0.5;
            loX = centre - 0.125;
            hiX = centre + 0.125;
        }
    }
    else
    {
        for (const auto& [id, note] : sourceNotes)
        {
            juce::ignoreUnused (id);
            coverX (note.start);
            coverX (note.start + note.length);
            const double base = note.exactPitch();
            coverY (base);
            if (note.pitchPoints.empty())
                continue;
            for (const CurvePoint& p : note.pitchPoints)
                coverY (base + p.value);

            // The curve is sampled as well as its points, because it may pass beyond them in
            // between and an LFO may replace it.
            const double origin = note.curveOrigin();
            // Both ends are included, giving 21 samples; a note of 2 beats is sampled every 0.1
            // beat.
            for (int i = 0; i <= 20; ++i)
            {
                double value = 0.0;
                // A note of almost no length keeps the value 0, which avoids dividing by its
                // length.
                if (note.length >= 0.0001)
                {
                    const double beat = note.start + note.length * (double) i / 20.0;
                    // The curve's origin may differ from the note's start, so t is clamped to stay
                    // on the curve.
                    const double t = clamp01 ((beat - origin) / note.length);
                    const CurvePointList* curve = &note.pitchPoints.list();
                    for (const NoteLfo& lfo : note.lfos)
                        if (t >= lfo.t0 && t <= lfo.t1 && ! lfo.renderedPoints.empty())
                        {
                            // The first LFO in list order whose range holds t wins, and both range
                            // ends count as inside.
                            curve = &lfo.renderedPoints;
                            break;
                        }
                    value = evalPitchCurve (*curve, t);
                }
                coverY (base + value);
            }
        }
    }

    // Nothing was covered, so the previous box stays.
    if (loX > hiX || loY > hiY)
        return;

    // The box is at least 1/64 beat wide, growing to the right, and at least one semitone high,
    // growing both ways: a single flat note at pitch 60 gives 59.5 to 60.5.
    minBeat = loX;
    maxBeat = std::max (minBeat + 1.0 / 64.0, hiX);
    if (hiY - loY < 1.0)
    {
        const double centre = (loY + hiY) * 0.5;
        minPitch = centre - 0.5;
        maxPitch = centre + 0.5;
    }
    else
    {
        minPitch = loY;
        maxPitch = hiY;
    }
}

// Puts each node at its rest position and drops all bending, so the box and the lines have to be
// set beforehand.
void FreeTransformMesh::buildGrid()
{
    const int cols = numColumns(), rows = numRows();
    // The same 1e-6 floor appears in nodeAt, boxU, boxV and mapPoint; it has to match for them to
    // agree on a box without width or height.
    const double w = std::max (maxBeat - minBeat, 1e-6);
    const double h = std::max (maxPitch - minPitch, 1e-6);
    nodes.assign ((size_t) (cols * rows), {});
    nodeCurves.assign ((size_t) (cols * rows), {});
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col)
            nodes[(size_t) nodeIndex (col, row)] = { minBeat + w * columnFraction (col),
                                                     minPitch + h * rowFraction (row) };
}

double FreeTransformMesh::columnFraction (int k) const noexcept { return fractionOf (columnLines, k); }
double FreeTransformMesh::rowFraction (int k) const noexcept { return fractionOf (rowLines, k); }

bool FreeTransformMesh::isCorner (int col, int row) const noexcept
{
    return (col == 0 || col == numColumns() - 1) && (row == 0 || row == numRows() - 1);
}

// Without a stored node, as before buildGrid, this gives the rest position computed from the box
// and the lines.
MeshPoint FreeTransformMesh::nodeAt (int col, int row) const noexcept
{
    const int index = nodeIndex (col, row);
    if (col >= 0 && row >= 0 && col < numColumns() && row < numRows() && index < (int) nodes.size())
        return nodes[(size_t) index];
    return { minBeat + std::max (maxBeat - minBeat, 1e-6) * columnFraction (col),
             minPitch + std::max (maxPitch - minPitch, 1e-6) * rowFraction (row) };
}

// The reference points into nodeCurves, so it must not be held across buildGrid, setDivisions or
// restoreSnapshot.
const MeshNodeCurve& FreeTransformMesh::nodeCurve (int col, int row) const noexcept
{
    const int index = nodeIndex (col, row);
    if (col < 0 || row < 0 || index < 0 || index >= (int) nodeCurves.size())
        return zeroNodeCurve();
    return nodeCurves[(size_t) index];
}

bool FreeTransformMesh::anyCurved() const noexcept
{
    return std::any_of (nodeCurves.begin(), nodeCurves.end(), [] (const MeshNodeCurve& c) { return c.curved; });
}

// The edge runs from (col, row) to the next node on the right, or to the next one above. A
// straight end puts its control point a third of the way along; with two such ends the Bezier
// becomes a straight line run at even speed.
void FreeTransformMesh::edgeControlPoints (int col, int row, bool horizontal, MeshPoint out[4]) const noexcept
{
    const int endCol = horizontal ? col + 1 : col;
    const int endRow = horizontal ? row : row + 1;
    const MeshPoint p0 = nodeAt (col, row), p3 = nodeAt (endCol, endRow);
    const MeshPoint d = p3 - p0;
    const MeshNodeCurve& startCurve = nodeCurve (col, row);
    const MeshNodeCurve& endCurve = nodeCurve (endCol, endRow);
    out[0] = p0;
    out[1] =
        startCurve.curved ? p0 + (horizontal ? startCurve.rightHandle : startCurve.upperHandle) : p0 + d * (1.0 / 3.0);
    out[2] = endCurve.curved ? p3 + (horizontal ? endCurve.leftHandle : endCurve.lowerHandle) : p3 - d * (1.0 / 3.0);
    out[3] = p3;
}

MeshPoint FreeTransformMesh::edgePoint (int col, int row, bool horizontal, double s) const noexcept
{
    MeshPoint p[4];
    edgeControlPoints (col, row, horizontal, p);
    return bezier (p, s);
}

// Not clamped: a beat before the box gives a negative fraction.
double FreeTransformMesh::boxU (double beat) const noexcept
{
    return (beat - minBeat) / std::max (maxBeat - minBeat, 1e-6);
}

double FreeTransformMesh::boxV (double pitch) const noexcept
{
    return (pitch - minPitch) / std::max (maxPitch - minPitch, 1e-6);
}

MeshPoint FreeTransformMesh::mapPoint (double u, double v) const noexcept
{
    // Without nodes the box maps onto itself, the exact opposite of boxU and boxV.
    if (nodes.empty())
        return { minBeat + std::max (maxBeat - minBeat, 1e-6) * u,
                 minPitch + std::max (maxPitch - minPitch, 1e-6) * v };

    const int i = cellOf (columnLines, u);
    const int j = cellOf (rowLines, v);
    const double left = columnFraction (i), right = columnFraction (i + 1);
    const double bottom = rowFraction (j), top = rowFraction (j + 1);
    // a and b are the position within the cell: with one line at 0.5, u = 0.75 lies in cell 1 at a
    // = 0.5. Outside the box they leave 0..1 and the border cell is extended.
    const double a = (u - left) / std::max (right - left, 1e-9);
    const double b = (v - bottom) / std::max (top - bottom, 1e-9);

    const MeshPoint n00 = nodeAt (i, j), n10 = nodeAt (i + 1, j), n01 = nodeAt (i, j + 1), n11 = nodeAt (i + 1, j + 1);
    // Bilinear blend of the four corners, which is the whole answer for a cell with straight
    // edges.
    const MeshPoint q = n00 * ((1.0 - a) * (1.0 - b)) + n10 * (a * (1.0 - b)) + n01 * ((1.0 - a) * b) + n11 * (a * b);

    // The patch form differs from the bilinear one only where an edge of the cell is bent, which takes a curved
    // corner of that cell.
    const MeshNodeCurve& c00 = nodeCurve (i, j);
    const MeshNodeCurve& c10 = nodeCurve (i + 1, j);
    const MeshNodeCurve& c01 = nodeCurve (i, j + 1);
    const MeshNodeCurve& c11 = nodeCurve (i + 1, j + 1);
    if (! (c00.curved || c10.curved || c01.curved || c11.curved))
        return q;

    // Follows the control point rule of edgeControlPoints on corners already fetched; the two must
    // stay alike, or drawn edges and mapped points would part.
    auto edge = [] (MeshPoint p0, const MeshNodeCurve& startCurve, MeshPoint startHandle, MeshPoint p3,
                    const MeshNodeCurve& endCurve, MeshPoint endHandle, double s)
    {
        const MeshPoint d = p3 - p0;
        const MeshPoint p[4] = { p0, startCurve.curved ? p0 + startHandle : p0 + d * (1.0 / 3.0),
                                 endCurve.curved ? p3 + endHandle : p3 - d * (1.0 / 3.0), p3 };
        return bezier (p, s);
    };
    const MeshPoint bottomEdge = edge (n00, c00, c00.rightHandle, n10, c10, c10.leftHandle, a);
    const MeshPoint topEdge = edge (n01, c01, c01.rightHandle, n11, c11, c11.leftHandle, a);
    const MeshPoint leftEdge = edge (n00, c00, c00.upperHandle, n01, c01, c01.lowerHandle, b);
    const MeshPoint rightEdge = edge (n10, c10, c10.upperHandle, n11, c11, c11.lowerHandle, b);
    // A Coons patch: each pair of opposite edges is blended, and since both blends contain the
    // corners, q is taken off once. At a = 0 everything but leftEdge cancels, so neighbouring
    // cells meet exactly along their shared edge.
    return bottomEdge * (1.0 - b) + topEdge * b + leftEdge * (1.0 - a) + rightEdge * a - q;
}

// Runs Newton's method from the centre of each cell and keeps the result that lands closest. On
// false, u and v are untouched.
bool FreeTransformMesh::unmapPoint (double beat, double pitch, double& u, double& v) const noexcept
{
    if (nodes.empty())
    {
        u = boxU (beat);
        v = boxV (pitch);
        return true;
    }

    // Distance in u and v for the forward differences that estimate the slopes of mapPoint.
    constexpr double step = 1e-4;
    double bestError = 1e300, bestU = 0.0, bestV = 0.0;
    bool found = false;
    // Each cell is tried because a folded lattice can reach the same beat and pitch from several
    // cells.
    for (int j = 0; j < numRows() - 1; ++j)
    {
        const double bottom = rowFraction (j), top = rowFraction (j + 1);
        for (int i = 0; i < numColumns() - 1; ++i)
        {
            const double left = columnFraction (i), right = columnFraction (i + 1);
            double cu = (left + right) * 0.5, cv = (bottom + top) * 0.5;
            for (int iteration = 0; iteration < 12; ++iteration)
            {
                const MeshPoint p = mapPoint (cu, cv);
                const MeshPoint pu = mapPoint (cu + step, cv);
                const MeshPoint pv = mapPoint (cu, cv + step);
                const double jxu = (pu.beat - p.beat) / step, jyu = (pu.pitch - p.pitch) / step;
                const double jxv = (pv.beat - p.beat) / step, jyv = (pv.pitch - p.pitch) / step;
                const double det = jxu * jyv - jxv * jyu;
                // A collapsed or folded spot has no usable slope, so the search stops where it is.
                // Written as a negation so that NaN stops it too.
                if (! (std::abs (det) >= 1e-12))
                    break;
                const double ex = p.beat - beat, ey = p.pitch - pitch;
                // Solves the 2 by 2 linear system with the inverse matrix and steps against the
                // error.
                cu -= (jyv * ex - jxv * ey) / det;
                cv -= (-jyu * ex + jxu * ey) / det;
            }

            // mapPoint chooses its cell from cu and cv, so the search can wander into a neighbour;
            // such a result is dropped here, and so is NaN. The small margin keeps points that lie
            // on a line.
            if (! (cu >= left - 0.001 && cu <= right + 0.001 && cv >= bottom - 0.001 && cv <= top + 0.001))
                continue;
            const MeshPoint p = mapPoint (cu, cv);
            // Adds beats and semitones just to rank the candidates; on a tie the earlier cell
            // stays.
            const double error = std::abs (p.beat - beat) + std::abs (p.pitch - pitch);
            if (error < bestError)
            {
                bestError = error;
                bestU = cu;
                bestV = cv;
                found = true;
            }
        }
    }

    if (! found)
        return false;
    u = bestU;
    v = bestV;
    return true;
}

// The values are given by position, so their order must follow the fields of MeshSnapshot.
MeshSnapshot FreeTransformMesh::takeSnapshot() const { return { columnLines, rowLines, nodes, nodeCurves, curveMode }; }

// Compares exactly, except that leftover handles on straight nodes are ignored through sameAs.
bool FreeTransformMesh::matchesSnapshot (const MeshSnapshot& snapshot) const
{
    if (curveMode != snapshot.curveMode || ! sameList (columnLines, snapshot.columnLines)
        || ! sameList (rowLines, snapshot.rowLines) || nodes.size() != snapshot.nodes.size()
        || nodeCurves.size() != snapshot.nodeCurves.size())
        return false;
    for (size_t i = 0; i < nodes.size(); ++i)
        if (! (nodes[i] == snapshot.nodes[i]))
            return false;
    for (size_t i = 0; i < nodeCurves.size(); ++i)
        if (! nodeCurves[i].sameAs (snapshot.nodeCurves[i]))
            return false;
    return true;
}

// Box, grabbed and hovered indices and the undo list stay as they are.
void FreeTransformMesh::restoreSnapshot (const MeshSnapshot& snapshot)
{
    columnLines = snapshot.columnLines;
    rowLines = snapshot.rowLines;
    nodes = snapshot.nodes;
    nodeCurves = snapshot.nodeCurves;
    curveMode = snapshot.curveMode;
}

// Stores the present state, so it belongs before the change that is to be undone. Past the limit
// the oldest steps are dropped.
void FreeTransformMesh::pushUndoStep()
{
    undoSteps.push_back (takeSnapshot());
    if ((int) undoSteps.size() > maxUndoSteps)
        undoSteps.erase (undoSteps.begin(), undoSteps.begin() + ((int) undoSteps.size() - maxUndoSteps));
}

void FreeTransformMesh::setDivisions (const std::vector<double>& newColumns, const std::vector<double>& newRows)
{
    // An alias, not a copy: everything below reads the current lattice, so no member may be
    // assigned before the splitting is done.
    const FreeTransformMesh& old = *this;
    const std::vector<int> colMatch = matchLines (old.columnLines, newColumns);
    const std::vector<int> rowMatch = matchLines (old.rowLines, newRows);
    const int cols = (int) newColumns.size() + 2, rows = (int) newRows.size() + 2;
    auto index = [cols] (int col, int row) { return (size_t) (col + row * cols); };

    std::vector<MeshPoint> newNodes ((size_t) (cols * rows));
    std::vector<MeshNodeCurve> newCurves ((size_t) (cols * rows));
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col)
        {
            // New nodes are placed on the surface as it is now bent, so adding a line does not
            // flatten it.
            newNodes[index (col, row)] = old.mapPoint (fractionOf (newColumns, col), fractionOf (newRows, row));
            // A node keeps its curve when both of its lines existed before; the others start with
            // a default curve, which the splitting may fill in.
            if (colMatch[(size_t) col] >= 0 && rowMatch[(size_t) row] >= 0)
                newCurves[index (col, row)] = old.nodeCurve (colMatch[(size_t) col], rowMatch[(size_t) row]);
        }

    // A new line through a curved edge splits that edge's Bezier, so the lattice keeps its shape.
    auto splitEdges = [&] (bool columnsSplit)
    {
        // New columns cut the horizontal edges along the old rows, and new rows cut the vertical
        // edges along the old columns.
        const auto& newLines = columnsSplit ? newColumns : newRows;
        const auto& oldLines = columnsSplit ? old.columnLines : old.rowLines;
        const auto& lineMatch = columnsSplit ? colMatch : rowMatch;
        const auto& acrossMatch = columnsSplit ? rowMatch : colMatch;
        const int acrossCount = columnsSplit ? rows : cols;

        for (int k = 1; k <= (int) newLines.size(); ++k)
        {
            if (lineMatch[(size_t) k] >= 0)
                continue;
            const double e = newLines[(size_t) k - 1];
            const int cell = cellOf (oldLines, e);
            const double lc = fractionOf (oldLines, cell), rc = fractionOf (oldLines, cell + 1);
            // Where the new line cuts the old edge: with an old line at 0.5, a new one at 0.75
            // falls in cell 1 at s = 0.5.
            const double s = (e - lc) / std::max (rc - lc, 1e-9);

            for (int across = 0; across < acrossCount; ++across)
            {
                const int oldAcross = acrossMatch[(size_t) across];
                // A line across that is new itself had no edge to cut, so the node where two new
                // lines cross is skipped.
                if (oldAcross < 0)
                    continue;
                const int c0 = columnsSplit ? cell : oldAcross, r0 = columnsSplit ? oldAcross : cell;
                const int c1 = columnsSplit ? cell + 1 : oldAcross, r1 = columnsSplit ? oldAcross : cell + 1;
                const MeshNodeCurve& startCurve = old.nodeCurve (c0, r0);
                const MeshNodeCurve& endCurve = old.nodeCurve (c1, r1);
                // A straight edge stays straight when cut, so its new node needs no handles.
                if (! startCurve.curved && ! endCurve.curved)
                    continue;

                MeshPoint p[4];
                old.edgeControlPoints (c0, r0, columnsSplit, p);
                // De Casteljau's construction: p[0], a, d, split control the first part of the
                // edge and split, e2, cc, p[3] the second, together tracing the same curve.
                const MeshPoint a = lerp (p[0], p[1], s), bm = lerp (p[1], p[2], s), cc = lerp (p[2], p[3], s);
                const MeshPoint d = lerp (a, bm, s), e2 = lerp (bm, cc, s), split = lerp (d, e2, s);

                const int col = columnsSplit ? k : across, row = columnsSplit ? across : k;
                MeshNodeCurve& curve = newCurves[index (col, row)];
                curve.curved = true;
                if (columnsSplit)
                {
                    // Handles are offsets from their node, and split is where mapPoint has put
                    // this one.
                    curve.leftHandle = d - split;
                    curve.rightHandle = e2 - split;
                    // No edge is cut in the other direction, so these handles are blended between
                    // those of the two ends.
                    curve.lowerHandle = lerp (startCurve.lowerHandle, endCurve.lowerHandle, s);
                    curve.upperHandle = lerp (startCurve.upperHandle, endCurve.upperHandle, s);
                    // The handles at the ends now serve a shorter edge: at s = 0.5, a - p[0] is
                    // half the old handle. Straight neighbours are passed over, as their handles
                    // go unused.
                    if (newCurves[index (col - 1, row)].curved)
                        newCurves[index (col - 1, row)].rightHandle = a - p[0];
                    if (newCurves[index (col + 1, row)].curved)
                        newCurves[index (col + 1, row)].leftHandle = cc - p[3];
                }
                else
                {
                    curve.lowerHandle = d - split;
                    curve.upperHandle = e2 - split;
                    curve.leftHandle = lerp (startCurve.leftHandle, endCurve.leftHandle, s);
                    curve.rightHandle = lerp (startCurve.rightHandle, endCurve.rightHandle, s);
                    if (newCurves[index (col, row - 1)].curved)
                        newCurves[index (col, row - 1)].upperHandle = a - p[0];
                    if (newCurves[index (col, row + 1)].curved)
                        newCurves[index (col, row + 1)].lowerHandle = cc - p[3];
                }
            }
        }
    };
    // Both passes take their edges from the old lattice, which is why they come before the
    // assignments below.
    splitEdges (true);
    splitEdges (false);

    columnLines = newColumns;
    rowLines = newRows;
    nodes = std::move (newNodes);
    nodeCurves = std::move (newCurves);
    // These indices count the old columns, rows and lines and could now name different ones, so
    // they are cleared.
    grabbedCol = grabbedRow = -1;
    hoverCol = hoverRow = hoverColumnLine = hoverRowLine = -1;
}

void FreeTransformMesh::addDivision (bool vertical, double fraction)
{
    // Clamping would let NaN through, and a NaN line would break the sorting and the cell search.
    if (! std::isfinite (fraction))
        return;
    // Keeps a new line at least 2 percent of the box away from the borders.
    fraction = std::clamp (fraction, 0.02, 0.98);
    const auto& lines = vertical ? columnLines : rowLines;
    // A line closer than 0.01 to an existing one is ignored, so no sliver cells arise: with a line
    // at 0.5, adding 0.505 does nothing.
    for (double line : lines)
        if (std::abs (line - fraction) < 0.01)
            return;

    std::vector<double> newColumns = columnLines, newRows = rowLines;
    (vertical ? newColumns : newRows).push_back (fraction);
    // cellOf and fractionOf agree on a cell just when the lines ascend.
    std::sort (newColumns.begin(), newColumns.end());
    std::sort (newRows.begin(), newRows.end());
    setDivisions (newColumns, newRows);
}

// index counts inner lines from 0, so the borders cannot be removed. The nodes on the other lines
// match their old lines and keep their places and curves.
void FreeTransformMesh::removeDivision (bool vertical, int index)
{
    const auto& lines = vertical ? columnLines : rowLines;
    if (index < 0 || index >= (int) lines.size())
        return;
    std::vector<double> newColumns = columnLines, newRows = rowLines;
    auto& edited = vertical ? newColumns : newRows;
    edited.erase (edited.begin() + index);
    setDivisions (newColumns, newRows);
}

} // namespace velmora::model
