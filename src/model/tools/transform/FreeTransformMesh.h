#pragma once

#include "model/notes/types/NoteData.h"

#include <map>
#include <set>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

//==============================================================================
/** A position or an offset in the lattice's space: beats across, semitones (fractional MIDI pitch) up. */
struct MeshPoint
{
    double beat = 0.0;
    double pitch = 0.0;

    MeshPoint() = default;
    MeshPoint (double b, double p) noexcept
        : beat (b)
        , pitch (p)
    {
    }

    MeshPoint operator+ (MeshPoint o) const noexcept { return { beat + o.beat, pitch + o.pitch }; }
    MeshPoint operator- (MeshPoint o) const noexcept { return { beat - o.beat, pitch - o.pitch }; }
    MeshPoint operator* (double k) const noexcept { return { beat * k, pitch * k }; }
    MeshPoint operator-() const noexcept { return { -beat, -pitch }; }
    bool operator== (MeshPoint o) const noexcept { return beat == o.beat && pitch == o.pitch; }
    bool operator!= (MeshPoint o) const noexcept { return ! (*this == o); }
};

/** A pixel position (the tool's press point and rotation pivot). */
struct MeshPixel
{
    float x = 0.0f;
    float y = 0.0f;
};

/** A float rectangle in pixels (x, y, width, height) where the painter last drew a bar or a pill; empty when
    not drawn. A point is inside when x <= px < x + w and y <= py < y + h.
*/
struct MeshRect
{
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;

    bool isEmpty() const noexcept { return w <= 0.0f || h <= 0.0f; }
    bool contains (float px, float py) const noexcept
    {
        return ! isEmpty() && px >= x && px < x + w && py >= y && py < y + h;
    }
    bool operator== (const MeshRect& o) const noexcept { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

//==============================================================================
/** The Bezier handles of one lattice node, as offsets from the node in beats and semitones. While curved is
    clear the handles are ignored and the edges through the node are straight.
*/
struct MeshNodeCurve
{
    bool curved = false;
    MeshPoint leftHandle; ///< second control point of the horizontal edge arriving from the left neighbour
    MeshPoint rightHandle; ///< first control point of the horizontal edge leaving toward the right neighbour
    MeshPoint lowerHandle; ///< second control point of the vertical edge arriving from the neighbour below
    MeshPoint upperHandle; ///< first control point of the vertical edge leaving toward the neighbour above
    bool horizontalBroken = false; ///< left and right handles move separately
    bool verticalBroken = false; ///< lower and upper handles move separately

    /** Equal flags and, when curved, equal handles and broken flags. */
    bool sameAs (const MeshNodeCurve& o) const noexcept;
};

/** Handle numbers used by the tool and the painter. The twin of right is left and of upper is lower. */
enum class MeshHandle
{
    right = 0,
    left = 1,
    upper = 2,
    lower = 3
};

/** The handle numbered 0..3 (right, left, upper, lower) of a node curve; a zero offset for another number. */
MeshPoint meshCurveHandle (const MeshNodeCurve& curve, int handle) noexcept;

/** Writes the handle numbered 0..3 of a node curve; nothing for another number. */
void setMeshCurveHandle (MeshNodeCurve& curve, int handle, MeshPoint offset) noexcept;

/** One step of the tool's mesh undo. */
struct MeshSnapshot
{
    std::vector<double> columnLines;
    std::vector<double> rowLines;
    std::vector<MeshPoint> nodes;
    std::vector<MeshNodeCurve> nodeCurves;
    int curveMode = 0;
};

/** The gesture in progress on the lattice. */
enum class MeshDrag
{
    None = 0,
    Node = 1,
    ColumnLine = 2,
    RowLine = 3,
    Rotate = 4,
    MoveAll = 5,
    Handle = 6
};

//==============================================================================
struct FreeTransformMesh;

/** Built once per note by FreeTransformMesh::transformNote once the new span is known: maps any time
    position of the source note onto the new note, traced along the note's base pitch line.
*/
struct NoteTransformContext
{
    const std::set<int>* selection = nullptr; ///< the note's selected point indices, or none
    const NoteData* source = nullptr;
    double len = 1.0; ///< the source length, at least 1e-6
    double newStart = 0.0;
    double newLength = 1.0;
    const FreeTransformMesh* mesh = nullptr;
    double basePitch = 60.0; ///< source pitch + micro
    bool reversed = false; ///< the transform mirrored the note in time

    /** A time fraction of the source note as a fraction of the new note, clamped to 0..1. */
    double mapTime (double t) const;
};

/** One sample of a pitch curve before mapping. */
struct WarpSample
{
    double t = 0.0; ///< position along the source note, 0..1
    double beat = 0.0; ///< len x t + source start
    double pitch = 0.0; ///< base pitch + the curve's value at t
    CurvePoint point; ///< the source point, or t and value with zero handles and clear flags
    bool isSource = false;
    int sourceIndex = -1;
    bool keep = false; ///< survives simplification
    double weight = 1.0; ///< 0 stays put, 1 follows the lattice fully
};

/** A sample after mapping: its new position and, for a source point with handles, its new handle offsets
    in beats and semitones.
*/
struct WarpedSample
{
    WarpSample sample;
    double newBeat = 0.0;
    double newPitch = 0.0;
    MeshPoint newIn;
    MeshPoint newOut;
};

/** The Douglas-Peucker selection used by REFIT: which samples to keep so that the polyline through them stays
    within tolerance of every value. The first and last samples are always kept, and every sample flagged in
    keep. All three lists have the same length.
*/
std::vector<bool> refitKeepMask (const std::vector<double>& t, const std::vector<double>& values,
                                 const std::vector<bool>& keep, double tolerance);

/** Carries one lane curve through a transform: when edited, every point's t is mapped with the context, the
    handles are cleared and the points are stably sorted by t. Values are not changed. Nothing when not edited.
*/
void remapLaneCurve (const NoteTransformContext& context, CurvePointList& points, bool edited);

//==============================================================================
/** The Free Transform lattice: a box in beats by semitones cut into cells by division lines, whose nodes can
    be dragged and curved, and the working state of the tool that edits it.

    Nodes form (C + 2) columns by (R + 2) rows for C column lines and R row lines; the node at (col, row) is
    element col + row x (C + 2) of nodes and of nodeCurves. Column 0 lies on the left border, row 0 on the
    bottom border. Everything runs on the message thread.
*/
struct FreeTransformMesh
{
    static constexpr int curveModePoints = 0; ///< the existing pitch points ride the lattice ("POINTS")
    static constexpr int curveModeRefit = 1; ///< the warped curve is resampled and simplified ("REFIT")
    static constexpr int maxUndoSteps = 64;

    //==============================================================================
    // The lattice
    bool active = false;
    double minBeat = 0.0;
    double maxBeat = 1.0;
    double minPitch = 59.5;
    double maxPitch = 60.5;
    std::vector<double> columnLines; ///< interior vertical lines, fractions 0..1 of the width, ascending
    std::vector<double> rowLines; ///< interior horizontal lines, fractions 0..1 of the height, ascending
    std::vector<MeshPoint> nodes;
    std::vector<MeshNodeCurve> nodeCurves; ///< parallel to nodes
    int grabbedCol = -1;
    int grabbedRow = -1;
    int curveMode = curveModePoints;

    //==============================================================================
    // The tool's working state
    std::vector<MeshSnapshot> undoSteps; ///< oldest first
    std::vector<MeshSnapshot> redoSteps;
    bool snapTime = false;
    bool snapPitch = false;
    std::map<int, NoteData> sourceNotes; ///< every transformed note as it was at the start, by note id
    std::map<int, std::set<int>> pointSelection; ///< selected pitch points per note id (points mode only)

    // Drag and hover
    int dragKind = (int) MeshDrag::None;
    int dragCol = -1;
    int dragRow = -1;
    int dragHandle = -1;
    MeshNodeCurve pressCurve;
    bool chooseHandleOnDrag = false;
    bool straightenOnClick = false;
    bool breakPairOnDrag = false;
    bool relinkOnClick = false;
    int hoverHandle = -1;
    int mirrorAxis = -1;
    int mirrorCol = -1;
    int mirrorRow = -1;
    MeshPixel pressPoint;
    std::vector<MeshPoint> pressNodes;
    MeshPixel pivot;
    double startAngle = 0.0;
    double angleDegrees = 0.0;
    int hoverCol = -1;
    int hoverRow = -1;
    int hoverColumnLine = -1;
    int hoverRowLine = -1;
    bool hoverRotateZone = false;
    bool hoverInside = false;
    bool slicePreview = false;
    double slicePreviewAt = 0.0;
    bool slicePreviewVertical = false;
    bool crossPreview = false;
    double crossPreviewU = 0.0;
    double crossPreviewV = 0.0;

    // Where the painter last drew the mode bar and the hint bar
    MeshRect barBounds;
    MeshRect stretchButton;
    MeshRect pointsButton;
    MeshRect refitButton;
    MeshRect snapTimeButton;
    MeshRect snapPitchButton;
    MeshRect applyButton;
    MeshRect cancelButton;
    MeshRect hintBounds;
    MeshRect hintCloseButton;

    //==============================================================================
    /** Back to idle: not active, no lines, nodes, steps, source notes or point selection, every drag and hover
        field idle and the bar rectangles empty. curveMode, snapTime, snapPitch and the box edges are kept.
    */
    void reset();

    /** Fits the box to sourceNotes (or, when pointSelection is not empty, to the selected pitch points). */
    void fitBoxToSources();

    /** Lays the nodes out undeformed over the box and zeroes every node curve. */
    void buildGrid();

    /** Node columns (C + 2) and rows (R + 2). */
    int numColumns() const noexcept { return (int) columnLines.size() + 2; }
    int numRows() const noexcept { return (int) rowLines.size() + 2; }

    /** The fraction of node column k: 0 for k <= 0, the line for 1..C, 1 beyond. Rows likewise. */
    double columnFraction (int k) const noexcept;
    double rowFraction (int k) const noexcept;

    /** col + row x (C + 2). */
    int nodeIndex (int col, int row) const noexcept { return col + row * numColumns(); }

    /** True for the four border corners. */
    bool isCorner (int col, int row) const noexcept;

    /** The node's position; the undeformed grid position when nodes does not hold it. */
    MeshPoint nodeAt (int col, int row) const noexcept;

    /** The node's curve, or a shared all-zero record when the index lies beyond nodeCurves. */
    const MeshNodeCurve& nodeCurve (int col, int row) const noexcept;

    /** True when any node is curved. */
    bool anyCurved() const noexcept;

    /** The four control points of the edge from node (col, row) to its right (horizontal) or upper neighbour. */
    void edgeControlPoints (int col, int row, bool horizontal, MeshPoint out[4]) const noexcept;

    /** The point at parameter s of the edge from node (col, row) to its right (horizontal) or upper neighbour. */
    MeshPoint edgePoint (int col, int row, bool horizontal, double s) const noexcept;

    /** The lattice image of box fractions (u, v); outside 0..1 extrapolated from the outermost cells. */
    MeshPoint mapPoint (double u, double v) const noexcept;

    /** Box fractions whose image is the position; false (u and v untouched) when no cell yields one. */
    bool unmapPoint (double beat, double pitch, double& u, double& v) const noexcept;

    /** The box fractions of a position of the undeformed box (no inverse search). */
    double boxU (double beat) const noexcept;
    double boxV (double pitch) const noexcept;

    MeshSnapshot takeSnapshot() const;

    /** True when the lattice equals the snapshot exactly (a NaN never matches). */
    bool matchesSnapshot (const MeshSnapshot& snapshot) const;

    /** Takes the lattice parts of a snapshot back (lines, nodes, node curves, curve mode). */
    void restoreSnapshot (const MeshSnapshot& snapshot);

    /** Appends takeSnapshot to undoSteps, dropping the oldest beyond 64. redoSteps is not touched. */
    void pushUndoStep();

    /** Replaces both line lists (ascending) and rebuilds the grid so that the lattice keeps its warp. */
    void setDivisions (const std::vector<double>& newColumns, const std::vector<double>& newRows);

    /** Adds a column line (vertical) or a row line at fraction (clamped to 0.02..0.98); nothing when a line of
        that kind lies closer than 0.01.
    */
    void addDivision (bool vertical, double fraction);

    /** Removes the column line (vertical) or the row line at index; nothing for an index outside the list. */
    void removeDivision (bool vertical, int index);

    /** Writes the transformed copy of source into out. When indexMap is given it is cleared and then holds
        source point index -> new point index for every surviving source point.
    */
    void transformNote (const NoteData& source, NoteData& out, std::map<int, int>* indexMap = nullptr) const;
};

/** The node plus its handle numbered 0..3 (right, left, upper, lower), in beats and semitones. */
MeshPoint meshHandlePosition (const FreeTransformMesh& mesh, int col, int row, int handle) noexcept;

} // namespace velmora::model
