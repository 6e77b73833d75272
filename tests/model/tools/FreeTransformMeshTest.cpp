/*
 * Checks that the warp lattice maps points forwards and back consistently, and that its editing
 * calls leave a coherent record. The helpers lay out an undeformed grid, then push some nodes
 * about and curve two of them; the tests read positions back through mapPoint, unmapPoint and
 * edgePoint. Later tests add and remove slices, compare snapshots, push undo steps, reset the
 * record and fit the box to notes. Box and lines have to be in place before buildGrid runs,
 * because the node positions come from them.
 */
#include "model/tools/transform/FreeTransformMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace velmora::model;

namespace
{
/** A box of 0..4 beats by 60..66 semitones, undeformed, with the given lines. */
FreeTransformMesh plainMesh (std::vector<double> columns = {}, std::vector<double> rows = {})
{
    // The box edges count as lines too, so the result has columns.size() + 2 by rows.size() + 2
    // nodes; with both lists empty that is the four corners.
    FreeTransformMesh mesh;
    mesh.minBeat = 0.0;
    mesh.maxBeat = 4.0;
    mesh.minPitch = 60.0;
    mesh.maxPitch = 66.0;
    mesh.columnLines = std::move (columns);
    mesh.rowLines = std::move (rows);
    // Comes last because it reads the box and the lines: a column line at 0.25 puts its nodes at
    // beat 0 + 0.25 * 4 = 1.
    mesh.buildGrid();
    return mesh;
}

// Returns a reference into the mesh's own vector, so writing through it deforms the lattice. Fetch
// it anew after a call that re-grids or restores, as the vector may then hold other nodes in other
// storage.
MeshPoint& nodeRef (FreeTransformMesh& mesh, int col, int row)
{
    return mesh.nodes[(size_t) mesh.nodeIndex (col, row)];
}

MeshNodeCurve& curveRef (FreeTransformMesh& mesh, int col, int row)
{
    return mesh.nodeCurves[(size_t) mesh.nodeIndex (col, row)];
}

/** Four columns by three rows of nodes, moved about, with two curved nodes. */
FreeTransformMesh curvedLattice()
{
    auto mesh = plainMesh ({ 0.3, 0.65 }, { 0.5 });
    // EXPECT rather than ASSERT: a fatal assertion returns without a value, which does not compile
    // in a function that returns a mesh.
    EXPECT_EQ (mesh.numColumns(), 4);
    EXPECT_EQ (mesh.numRows(), 3);
    // Node (1, 1) moves from (0.3 * 4, 63) = (1.2, 63) to (1.4, 63.4). The shifts stay small
    // against the cells, since a folded lattice could give unmapPoint more than one answer for a
    // position.
    nodeRef (mesh, 1, 1) = nodeRef (mesh, 1, 1) + MeshPoint (0.2, 0.4);
    nodeRef (mesh, 2, 2) = nodeRef (mesh, 2, 2) + MeshPoint (-0.1, 0.5);
    nodeRef (mesh, 3, 0) = nodeRef (mesh, 3, 0) + MeshPoint (0.5, -0.3);

    auto& a = curveRef (mesh, 1, 1);
    a.curved = true;
    a.rightHandle = { 0.4, 0.5 };
    a.leftHandle = { -0.3, 0.2 };
    a.upperHandle = { 0.1, 0.6 };
    a.lowerHandle = { -0.1, -0.7 };

    // Row 0 is the low-pitch edge of the box, so this node has no cell beneath it and its lower
    // handle points away from the lattice.
    auto& b = curveRef (mesh, 2, 0);
    b.curved = true;
    b.rightHandle = { 0.3, -0.3 };
    b.leftHandle = { -0.2, -0.2 };
    b.upperHandle = { 0.2, 0.6 };
    b.lowerHandle = { 0.0, -0.5 };
    return mesh;
}

void expectNear (MeshPoint a, MeshPoint b, double tolerance)
{
    EXPECT_NEAR (a.beat, b.beat, tolerance);
    EXPECT_NEAR (a.pitch, b.pitch, tolerance);
}
} // namespace

//==============================================================================
TEST (FreeTransformMesh, NewRecordHasTheIdleValues)
{
    FreeTransformMesh mesh;
    EXPECT_FALSE (mesh.active);
    EXPECT_EQ (mesh.minBeat, 0.0);
    EXPECT_EQ (mesh.maxBeat, 1.0);
    // One semitone centred on pitch 60, so the box has a usable height before anything is fitted.
    EXPECT_EQ (mesh.minPitch, 59.5);
    EXPECT_EQ (mesh.maxPitch, 60.5);
    EXPECT_TRUE (mesh.nodes.empty());
    EXPECT_EQ (mesh.grabbedCol, -1);
    EXPECT_EQ (mesh.curveMode, FreeTransformMesh::curveModePoints);
}

TEST (FreeTransformMesh, WithoutNodesTheMapIsTheLinearBoxAndItsInverse)
{
    FreeTransformMesh mesh;
    mesh.minBeat = 2.0;
    mesh.maxBeat = 6.0;
    mesh.minPitch = 60.0;
    mesh.maxPitch = 62.0;
    // Beat 2 + 0.25 * 4 = 3 and pitch 60 + 1.5 * 2 = 63; the second fraction lies outside the box
    // and still maps linearly.
    expectNear (mesh.mapPoint (0.25, 1.5), { 3.0, 63.0 }, 1e-12);
    // Start values that no expectation below matches, so outputs left unwritten would show. The
    // inverse gives (8 - 2) / 4 = 1.5 and (59 - 60) / 2 = -0.5.
    double u = -7.0, v = -7.0;
    EXPECT_TRUE (mesh.unmapPoint (8.0, 59.0, u, v));
    EXPECT_NEAR (u, 1.5, 1e-12);
    EXPECT_NEAR (v, -0.5, 1e-12);

    // A zero-width box counts as 1e-6 wide
    mesh.maxBeat = mesh.minBeat;
    // The tolerance is far below 1e-6, so the substituted width itself is checked and not just the
    // left edge.
    expectNear (mesh.mapPoint (1.0, 0.0), { 2.0 + 1e-6, 60.0 }, 1e-15);
}

TEST (FreeTransformMesh, BuildGridLaysTheNodesOutUndeformed)
{
    auto mesh = plainMesh ({ 0.25 }, { 0.5 });
    ASSERT_EQ (mesh.nodes.size(), 9u);
    ASSERT_EQ (mesh.nodeCurves.size(), 9u);
    // Zero tolerance: in an undeformed grid these positions have to come out exactly.
    expectNear (mesh.nodeAt (1, 0), { 1.0, 60.0 }, 0.0);
    expectNear (mesh.nodeAt (2, 1), { 4.0, 63.0 }, 0.0);
    EXPECT_TRUE (mesh.isCorner (2, 2));
    // On the top edge but between two corners, so being on the border is not enough.
    EXPECT_FALSE (mesh.isCorner (1, 2));

    // Beyond the curves the shared zero record answers
    EXPECT_FALSE (mesh.nodeCurve (40, 40).curved);
    EXPECT_EQ (mesh.nodeCurve (40, 40).rightHandle, MeshPoint());
}

TEST (FreeTransformMesh, MapPointReturnsEachNodeAtItsOwnFractions)
{
    for (bool curved : { false, true })
    {
        auto mesh = curvedLattice();
        // Clears the flags and leaves the handles in place, so the straight pass also shows that
        // leftover handles have no effect.
        if (! curved)
            for (auto& c : mesh.nodeCurves)
                c.curved = false;
        // Inner nodes are shared by up to four cells, so the answer must not depend on which cell
        // is picked. Node (1, 1), for one, is read at (0.3, 0.5) and must give (1.4, 63.4).
        for (int row = 0; row < mesh.numRows(); ++row)
            for (int col = 0; col < mesh.numColumns(); ++col)
                expectNear (mesh.mapPoint (mesh.columnFraction (col), mesh.rowFraction (row)), mesh.nodeAt (col, row),
                            1e-12);
    }
}

TEST (FreeTransformMesh, CurvedLatticeMapsAndUnmapsRoundTripWithin1e9)
{
    const auto mesh = curvedLattice();
    int tried = 0;
    for (int i = 0; i <= 20; ++i)
        for (int j = 0; j <= 20; ++j)
        {
            // Runs from 0.02 to 0.98, just inside the outer edges. The middle step j = 10 gives v
            // = 0.5, on the row line where two cells meet.
            const double u = 0.02 + 0.96 * i / 20.0, v = 0.02 + 0.96 * j / 20.0;
            const MeshPoint p = mesh.mapPoint (u, v);
            double bu = -1.0, bv = -1.0;
            // Fatal on failure, because bu and bv would then hold no answer worth comparing.
            ASSERT_TRUE (mesh.unmapPoint (p.beat, p.pitch, bu, bv)) << u << " " << v;
            EXPECT_NEAR (bu, u, 1e-9);
            EXPECT_NEAR (bv, v, 1e-9);
            expectNear (mesh.mapPoint (bu, bv), p, 1e-9);
            ++tried;
        }
    EXPECT_EQ (tried, 441);
}

TEST (FreeTransformMesh, UnmapPointOutsideEveryCellFailsAndLeavesTheFractions)
{
    const auto mesh = curvedLattice();
    double u = 0.123, v = 0.456;
    // The lattice reaches to about beat 4.5 and pitch 66.5, so no cell holds this point. Without
    // nodes the linear inverse accepts outside points; with nodes the caller has to check the
    // result.
    EXPECT_FALSE (mesh.unmapPoint (40.0, 90.0, u, v));
    EXPECT_EQ (u, 0.123);
    EXPECT_EQ (v, 0.456);
}

TEST (FreeTransformMesh, InputsOutsideTheBoxAreExtrapolatedNotClamped)
{
    auto mesh = plainMesh();
    // Moving both right-hand nodes from beat 4 to 8 doubles the time scale: u = 1.5 gives 12 and u
    // = -0.5 gives -4, where clamping would give 8 and 0. In pitch, v = 2 gives 60 + 2 * 6 = 72.
    nodeRef (mesh, 1, 0).beat = 8.0;
    nodeRef (mesh, 1, 1).beat = 8.0;
    expectNear (mesh.mapPoint (1.5, 0.0), { 12.0, 60.0 }, 1e-12);
    expectNear (mesh.mapPoint (-0.5, 2.0), { -4.0, 72.0 }, 1e-12);
}

TEST (FreeTransformMesh, CurvingOneNodeBendsOnlyTheCellsItsEdgesBound)
{
    auto mesh = plainMesh ({ 0.25, 0.5, 0.75 }, {});
    // Copied before the node is curved, to serve as the reference for all comparisons below.
    const auto straight = mesh;
    auto& c = curveRef (mesh, 1, 0);
    c.curved = true;
    c.rightHandle = { 0.3, 1.5 };
    c.leftHandle = { -0.3, 1.5 };
    c.upperHandle = { 0.0, 2.0 };
    c.lowerHandle = { 0.0, -2.0 };

    // Cells 0 and 1 touch the node; cells 2 and 3 keep their bilinear result
    EXPECT_GT (std::abs (mesh.mapPoint (0.375, 0.1).pitch - straight.mapPoint (0.375, 0.1).pitch), 0.05);
    EXPECT_GT (std::abs (mesh.mapPoint (0.125, 0.1).pitch - straight.mapPoint (0.125, 0.1).pitch), 0.05);
    expectNear (mesh.mapPoint (0.6, 0.3), straight.mapPoint (0.6, 0.3), 1e-12);
    expectNear (mesh.mapPoint (0.9, 0.8), straight.mapPoint (0.9, 0.8), 1e-12);

    // A node that holds handles but is not curved acts straight
    c.curved = false;
    expectNear (mesh.mapPoint (0.375, 0.1), straight.mapPoint (0.375, 0.1), 1e-12);
}

TEST (FreeTransformMesh, EdgePointWalksAStraightEdgeAtEvenSpeed)
{
    const auto mesh = plainMesh();
    // Even speed means a quarter of the way is beat 1. A cubic with zero-length handles would have
    // reached just 0.15625 * 4 = 0.625.
    expectNear (mesh.edgePoint (0, 0, true, 0.25), { 1.0, 60.0 }, 1e-12);
    expectNear (mesh.edgePoint (0, 0, false, 0.5), { 0.0, 63.0 }, 1e-12);
}

//==============================================================================
TEST (FreeTransformMesh, SlicesAreAddedAndRemovedByTheirRules)
{
    struct Case
    {
        std::vector<double> before;
        double add;
        std::vector<double> after;
    };
    // A new line is clamped to 0.02..0.98, inserted in ascending order, and dropped if it lies too
    // close to an existing one: 0.005 away is refused, 0.011 away is accepted. NaN adds nothing.
    const Case cases[] = {
        { {}, 0.005, { 0.02 } },        { {}, 0.995, { 0.98 } },
        { { 0.495 }, 0.5, { 0.495 } },  { { 0.495 }, 0.506, { 0.495, 0.506 } },
        { { 0.7 }, 0.3, { 0.3, 0.7 } }, { {}, std::numeric_limits<double>::quiet_NaN(), {} },
    };
    for (const auto& c : cases)
    {
        auto mesh = plainMesh (c.before, {});
        mesh.addDivision (true, c.add);
        EXPECT_EQ (mesh.columnLines, c.after) << c.add;
        // Two box edges plus the lines, times the two rows of a mesh without row lines; a refused
        // line must not add nodes either.
        EXPECT_EQ (mesh.nodes.size(), (c.after.size() + 2) * 2);

        auto rows = plainMesh ({}, c.before);
        rows.addDivision (false, c.add);
        EXPECT_EQ (rows.rowLines, c.after);
    }

    auto mesh = plainMesh ({ 0.3, 0.6 }, { 0.5 });
    const auto before = mesh.takeSnapshot();
    // Valid indices here are 0 and 1 for columns and 0 for rows, so these three calls must change
    // nothing.
    mesh.removeDivision (true, -1);
    mesh.removeDivision (true, 2);
    mesh.removeDivision (false, 1);
    EXPECT_TRUE (mesh.matchesSnapshot (before));
    mesh.removeDivision (true, 0);
    EXPECT_EQ (mesh.columnLines, std::vector<double> { 0.6 });
    mesh.removeDivision (false, 0);
    EXPECT_TRUE (mesh.rowLines.empty());
    // One column line and no row line remain: 3 * 2 nodes.
    EXPECT_EQ (mesh.nodes.size(), 6u);
}

TEST (FreeTransformMesh, ReGriddingKeepsTheWarpAndSplitsCurvedEdges)
{
    // Every node curved (most with zero handles), so that every split edge has both ends curved
    auto allCurved = []
    {
        auto m = curvedLattice();
        for (auto& c : m.nodeCurves)
            c.curved = true;
        return m;
    };
    auto mesh = allCurved();
    // Both are indices into the old lattice. Inserting a line shifts the columns after it, so
    // re-gridding has to clear them.
    mesh.grabbedCol = 1;
    mesh.hoverColumnLine = 2;
    // Filled with i outside and j inside; the comparison loop has to walk in the same order, and
    // advance k for points it skips, to stay in step.
    std::vector<MeshPoint> probes;
    for (int i = 0; i <= 10; ++i)
        for (int j = 0; j <= 10; ++j)
            probes.push_back (mesh.mapPoint (i / 10.0, j / 10.0));

    // A column line through the curved region: the lattice keeps its shape
    mesh.addDivision (true, 0.45);
    EXPECT_EQ (mesh.numColumns(), 5);
    EXPECT_EQ (mesh.grabbedCol, -1);
    EXPECT_EQ (mesh.hoverColumnLine, -1);
    // The line at 0.45 falls between 0.3 and 0.65 and becomes column 2. Its node on the middle row
    // is curved because both ends of the split edge were.
    EXPECT_TRUE (mesh.nodeCurve (2, 1).curved);
    size_t k = 0;
    for (int i = 0; i <= 10; ++i)
        for (int j = 0; j <= 10; ++j)
        {
            const MeshPoint p = mesh.mapPoint (i / 10.0, j / 10.0);
            const double row = j / 10.0;
            // Along every row line the split edge is exact
            if (row == 0.0 || row == 0.5 || row == 1.0)
                expectNear (p, probes[k], 1e-9);
            ++k;
        }

    // Removing it again restores the node positions on the remaining lines
    const auto withLine = mesh;
    mesh.removeDivision (true, 1);
    const auto original = allCurved();
    ASSERT_EQ (mesh.nodes.size(), original.nodes.size());
    for (size_t i = 0; i < mesh.nodes.size(); ++i)
        expectNear (mesh.nodes[i], original.nodes[i], 1e-9);
    juce::ignoreUnused (withLine);
}

TEST (FreeTransformMesh, SnapshotsMatchExactly)
{
    auto mesh = curvedLattice();
    const auto snapshot = mesh.takeSnapshot();
    EXPECT_TRUE (mesh.matchesSnapshot (snapshot));

    mesh.curveMode = FreeTransformMesh::curveModeRefit;
    EXPECT_FALSE (mesh.matchesSnapshot (snapshot));
    mesh.curveMode = FreeTransformMesh::curveModePoints;

    // Handles of a straight node are not compared
    curveRef (mesh, 0, 0).rightHandle = { 5.0, 5.0 };
    EXPECT_TRUE (mesh.matchesSnapshot (snapshot));
    curveRef (mesh, 1, 1).rightHandle = { 5.0, 5.0 };
    EXPECT_FALSE (mesh.matchesSnapshot (snapshot));

    mesh.restoreSnapshot (snapshot);
    EXPECT_TRUE (mesh.matchesSnapshot (snapshot));
    // NaN differs from itself, so even a snapshot taken this instant does not match.
    nodeRef (mesh, 0, 0).beat = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE (mesh.matchesSnapshot (mesh.takeSnapshot()));

    // Restored first, as the NaN would otherwise cause the mismatch by itself and hide the effect
    // of the added row.
    mesh.restoreSnapshot (snapshot);
    mesh.addDivision (false, 0.2);
    EXPECT_FALSE (mesh.matchesSnapshot (snapshot));
}

TEST (FreeTransformMesh, UndoStepsKeepTheNewest64)
{
    auto mesh = plainMesh();
    for (int i = 0; i < 70; ++i)
    {
        // Tags each step with its number, so the kept steps can be told apart: of 0..69 the oldest
        // six go, leaving 6..69.
        nodeRef (mesh, 0, 0).beat = (double) i;
        mesh.pushUndoStep();
    }
    ASSERT_EQ (mesh.undoSteps.size(), 64u);
    EXPECT_EQ (mesh.undoSteps.front().nodes[0].beat, 6.0);
    EXPECT_EQ (mesh.undoSteps.back().nodes[0].beat, 69.0);
    EXPECT_TRUE (mesh.redoSteps.empty());
}

TEST (FreeTransformMesh, ResetKeepsTheCurveModeSnapsAndBox)
{
    auto mesh = curvedLattice();
    mesh.active = true;
    mesh.curveMode = 1;
    mesh.snapTime = true;
    mesh.snapPitch = true;
    mesh.pushUndoStep();
    mesh.sourceNotes[3] = NoteData();
    mesh.pointSelection[3] = { 1 };
    mesh.dragKind = (int) MeshDrag::Rotate;
    mesh.hoverCol = 2;
    mesh.applyButton = { 1.0f, 2.0f, 3.0f, 4.0f };
    mesh.reset();

    EXPECT_FALSE (mesh.active);
    EXPECT_TRUE (mesh.nodes.empty() && mesh.nodeCurves.empty() && mesh.columnLines.empty() && mesh.rowLines.empty());
    EXPECT_TRUE (mesh.undoSteps.empty() && mesh.sourceNotes.empty() && mesh.pointSelection.empty());
    EXPECT_EQ (mesh.dragKind, (int) MeshDrag::None);
    EXPECT_EQ (mesh.hoverCol, -1);
    EXPECT_TRUE (mesh.applyButton.isEmpty());
    EXPECT_EQ (mesh.curveMode, 1);
    EXPECT_TRUE (mesh.snapTime && mesh.snapPitch);
    // A new record has maxBeat 1, so 4 shows that the box was kept.
    EXPECT_EQ (mesh.maxBeat, 4.0);
}

//==============================================================================
TEST (FreeTransformMesh, BoxFitsNotesWithTheirCurves)
{
    FreeTransformMesh mesh;
    NoteData a;
    a.id = 1;
    a.pitch = 60;
    a.start = 1.0;
    a.length = 2.0;
    // Times are fractions of the note's length and values are semitones above its pitch, so the
    // peak lies at 60 + 3 = 63.
    a.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (0.5, 3.0), CurvePoint (1.0, 0.0) };
    NoteData b;
    b.id = 2;
    b.pitch = 58;
    b.micro = 0.25;
    b.start = 4.0;
    b.length = 0.5;
    mesh.sourceNotes = { { 1, a }, { 2, b } };
    mesh.fitBoxToSources();
    // Note 1 sets the left edge and the top, note 2 the right edge 4 + 0.5 and the bottom 58 +
    // 0.25.
    EXPECT_DOUBLE_EQ (mesh.minBeat, 1.0);
    EXPECT_DOUBLE_EQ (mesh.maxBeat, 4.5);
    EXPECT_DOUBLE_EQ (mesh.minPitch, 58.25);
    EXPECT_DOUBLE_EQ (mesh.maxPitch, 63.0);

    // One flat note: a box one semitone high and at least 1/64 beat wide
    NoteData c;
    c.id = 3;
    c.pitch = 64;
    c.start = 2.0;
    c.length = 0.001;
    mesh.sourceNotes = { { 3, c } };
    mesh.fitBoxToSources();
    EXPECT_DOUBLE_EQ (mesh.minBeat, 2.0);
    EXPECT_DOUBLE_EQ (mesh.maxBeat, 2.0 + 1.0 / 64.0);
    EXPECT_DOUBLE_EQ (mesh.minPitch, 63.5);
    EXPECT_DOUBLE_EQ (mesh.maxPitch, 64.5);
}

TEST (FreeTransformMesh, BoxFitsSelectedPointsAtLeastAQuarterBeatWide)
{
    FreeTransformMesh mesh;
    NoteData a;
    a.id = 5;
    a.pitch = 60;
    a.start = 2.0;
    a.length = 1.0;
    a.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (0.5, 2.0), CurvePoint (0.55, 4.0), CurvePoint (1.0, 0.0) };
    mesh.sourceNotes = { { 5, a } };
    // Index 17 is past the end of the note's points and note 9 is not among the sources; both must
    // be ignored.
    mesh.pointSelection = { { 5, { 1, 2, 17 } }, { 9, { 0 } } };
    mesh.fitBoxToSources();
    // The points lie at beats 2.5 and 2.55. That is narrower than a quarter beat, so the box
    // widens evenly about their middle, 2.525, whereas a short note's box grows to the right from
    // its start.
    EXPECT_DOUBLE_EQ (mesh.minBeat, 2.525 - 0.125);
    EXPECT_DOUBLE_EQ (mesh.maxBeat, 2.525 + 0.125);
    EXPECT_DOUBLE_EQ (mesh.minPitch, 62.0);
    EXPECT_DOUBLE_EQ (mesh.maxPitch, 64.0);
}
