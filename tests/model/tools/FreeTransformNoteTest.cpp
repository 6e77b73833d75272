/*
 * Checks how a note is carried through a deformed lattice: its span, pitch curve, lane curves,
 * LFOs and chop data. meshOver copies the notes in, fits the box and builds the grid; a test then
 * moves nodes and reads the result of transformNote through transformed. Many tests run in both
 * curve modes, one keeping the points and the other refitting the curve with added or dropped
 * points. A point selection changes the box, so it needs a new fit and a new grid before nodes are
 * moved. The keep mask used for thinning samples is also tested by itself.
 */
#include "model/notes/curves/CurveEval.h"
#include "model/tools/transform/FreeTransformMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace velmora::model;

namespace
{
// An empty list means a flat note at pitch 60, which the transform treats differently from a note
// with points.
NoteData curvedNote (int id, double start, double length, CurvePointList points = {})
{
    NoteData n;
    n.id = id;
    n.pitch = 60;
    n.start = start;
    n.length = length;
    n.pitchPoints = std::move (points);
    return n;
}

/** The lattice fitted to the notes, undeformed, in the given curve mode. */
FreeTransformMesh meshOver (const std::vector<NoteData>& notes, int curveMode)
{
    FreeTransformMesh mesh;
    for (const auto& n : notes)
        mesh.sourceNotes[n.id] = n;
    // The order matters: the fit reads sourceNotes and the grid reads the fitted box. Nodes may be
    // moved after both, since building the grid lays them out undeformed.
    mesh.fitBoxToSources();
    mesh.buildGrid();
    mesh.curveMode = curveMode;
    mesh.active = true;
    return mesh;
}

MeshPoint& corner (FreeTransformMesh& mesh, int col, int row) { return mesh.nodes[(size_t) mesh.nodeIndex (col, row)]; }

/** Moves the two right-hand corners of a plain lattice so that the box's width scales by factor. */
void scaleTime (FreeTransformMesh& mesh, double factor)
{
    // Computed from the box, which moving nodes leaves alone, so a second call replaces the first
    // scaling and does not add to it. A box of 2..6 with factor 2 puts the right edge at 2 + 4 * 2
    // = 10.
    const double right = mesh.minBeat + (mesh.maxBeat - mesh.minBeat) * factor;
    corner (mesh, 1, 0).beat = right;
    corner (mesh, 1, 1).beat = right;
}

// If given, map receives for each source point that survives its index in the result. Tests need
// it wherever refitting may shift the indices.
NoteData transformed (const FreeTransformMesh& mesh, const NoteData& source, std::map<int, int>* map = nullptr)
{
    NoteData out;
    mesh.transformNote (source, out, map);
    return out;
}
} // namespace

//==============================================================================
TEST (FreeTransformNote, UndeformedLatticeGivesTheNoteBackInPointsMode)
{
    auto note = curvedNote (
        1, 1.0, 2.0, { CurvePoint (0.0, 0.0), CurvePoint (0.4, 1.5, -0.1, -0.2, 0.1, 0.3), CurvePoint (1.0, -0.5) });
    // The flag marks the lane as edited; its curve is then carried along with the note.
    note.pressureEdited = true;
    note.pressurePoints = { CurvePoint (0.0, 0.2, 0.0, 0.0, 0.1, 0.1), CurvePoint (0.5, 0.9) };
    auto plain = curvedNote (2, 4.0, 1.0);
    const auto mesh = meshOver ({ note, plain }, FreeTransformMesh::curveModePoints);

    std::map<int, int> map;
    const auto out = transformed (mesh, note, &map);
    EXPECT_NEAR (out.start, 1.0, 1e-12);
    EXPECT_NEAR (out.length, 2.0, 1e-12);
    EXPECT_EQ (out.pitch, 60);
    ASSERT_EQ (out.pitchPoints.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_NEAR (out.pitchPoints[i].t, note.pitchPoints[i].t, 1e-12);
        EXPECT_NEAR (out.pitchPoints[i].value, note.pitchPoints[i].value, 1e-12);
    }
    // Handles are offsets from their point, so in an undeformed lattice they come back unchanged.
    EXPECT_NEAR (out.pitchPoints[1].inX(), -0.1, 1e-12);
    EXPECT_NEAR (out.pitchPoints[1].outY(), 0.3, 1e-12);
    EXPECT_EQ (map, (std::map<int, int> { { 0, 0 }, { 1, 1 }, { 2, 2 } }));

    // Edited lane curves lose their handles even here
    ASSERT_EQ (out.pressurePoints.size(), 2u);
    EXPECT_FALSE (out.pressurePoints[0].hasHandles());
    EXPECT_NEAR (out.pressurePoints[1].t, 0.5, 1e-12);

    // A note without points keeps none
    const auto flat = transformed (mesh, plain);
    EXPECT_TRUE (flat.pitchPoints.empty());
    EXPECT_NEAR (flat.start, 4.0, 1e-12);
}

TEST (FreeTransformNote, TheWholeSemitoneComesFromTheFirstPoint)
{
    // The curve starts at 60 + 2, so the note becomes 62 and the values are restated against it: 2
    // and 3 turn into 0 and 1, which sound the same.
    const auto note = curvedNote (1, 0.0, 1.0, { CurvePoint (0.0, 2.0), CurvePoint (1.0, 3.0) });
    const auto out = transformed (meshOver ({ note }, FreeTransformMesh::curveModePoints), note);
    EXPECT_EQ (out.pitch, 62);
    EXPECT_NEAR (out.pitchPoints[0].value, 0.0, 1e-12);
    EXPECT_NEAR (out.pitchPoints[1].value, 1.0, 1e-12);
}

TEST (FreeTransformNote, RightCornersMovedScaleTimeAboutTheLeftEdge)
{
    // The notes span 2..3 and 4..6, so the box is 2..6 and its right edge goes to 10. Note a
    // becomes 2..4, and note b starts at 2 + (4 - 2) * 2 = 6 with length 4.
    auto a = curvedNote (1, 2.0, 1.0, { CurvePoint (0.0, 0.0), CurvePoint (0.5, 1.0), CurvePoint (1.0, 0.0) });
    a.slideEdited = true;
    a.slidePoints = { CurvePoint (0.25, 0.1), CurvePoint (0.75, 0.9) };
    a.exprLfos.push_back ({});
    a.exprLfos[0].t0 = 0.2;
    a.exprLfos[0].t1 = 0.6;
    auto b = curvedNote (2, 4.0, 2.0);
    for (int mode : { FreeTransformMesh::curveModePoints, FreeTransformMesh::curveModeRefit })
    {
        auto mesh = meshOver ({ a, b }, mode);
        ASSERT_DOUBLE_EQ (mesh.minBeat, 2.0);
        scaleTime (mesh, 2.0);
        const auto outA = transformed (mesh, a), outB = transformed (mesh, b);
        EXPECT_NEAR (outA.start, 2.0, 1e-9);
        EXPECT_NEAR (outA.length, 2.0, 1e-9);
        EXPECT_NEAR (outB.start, 6.0, 1e-9);
        EXPECT_NEAR (outB.length, 4.0, 1e-9);
        EXPECT_TRUE (outB.pitchPoints.empty());
        // Slide points and LFO spans are fractions of the note, so even scaling leaves them as
        // they were.
        EXPECT_NEAR (outA.slidePoints[0].t, 0.25, 1e-9);
        EXPECT_NEAR (outA.slidePoints[1].t, 0.75, 1e-9);
        EXPECT_NEAR (outA.exprLfos[0].t0, 0.2, 1e-9);
        EXPECT_NEAR (outA.exprLfos[0].t1, 0.6, 1e-9);
        // The curve sounds the same across the note
        for (double t : { 0.1, 0.3, 0.5, 0.8 })
            EXPECT_NEAR (evalPitchCurve (outA.pitchPoints, t), evalPitchCurve (a.pitchPoints, t), 0.02) << mode;
    }
}

TEST (FreeTransformNote, MirroredLatticeReversesThePointsAndSwapsTheirHandles)
{
    auto note = curvedNote (
        1, 0.0, 4.0, { CurvePoint (0.0, 0.0), CurvePoint (0.25, 1.0, -0.05, 0.1, 0.05, -0.1), CurvePoint (1.0, 0.25) });
    note.lfos.push_back ({});
    note.lfos[0].ai0 = 1;
    note.lfos[0].ai1 = 2;
    note.slideEdited = true;
    note.slidePoints = { CurvePoint (0.25, 0.3) };
    auto mesh = meshOver ({ note }, FreeTransformMesh::curveModePoints);
    // Swapping the beats in both rows sends beat x to 4 - x without folding the lattice.
    for (int row = 0; row < 2; ++row)
        std::swap (corner (mesh, 0, row).beat, corner (mesh, 1, row).beat);

    const auto out = transformed (mesh, note);
    EXPECT_NEAR (out.start, 0.0, 1e-9);
    EXPECT_NEAR (out.length, 4.0, 1e-9);
    ASSERT_EQ (out.pitchPoints.size(), 3u);
    // The point at 0.25 lands at 0.75, and the old last point, with value 0.25, comes first.
    EXPECT_NEAR (out.pitchPoints[1].t, 0.75, 1e-9);
    EXPECT_NEAR (out.pitchPoints[0].value, 0.25, 1e-9);
    EXPECT_NEAR (out.pitchPoints[1].value, 1.0, 1e-9);
    // The old out handle (0.05, -0.1) flips to (-0.05, -0.1) and now leads into the point; the old
    // in handle flips the same way and leads out.
    EXPECT_NEAR (out.pitchPoints[1].inX(), -0.05, 1e-9);
    EXPECT_NEAR (out.pitchPoints[1].inY(), -0.1, 1e-9);
    EXPECT_NEAR (out.pitchPoints[1].outX(), 0.05, 1e-9);
    EXPECT_NEAR (out.pitchPoints[1].outY(), 0.1, 1e-9);

    // The anchored LFO follows its mirrored points; a lane point keeps its forward position
    EXPECT_EQ (out.lfos[0].ai0, 0);
    EXPECT_EQ (out.lfos[0].ai1, 1);
    EXPECT_NEAR (out.lfos[0].t1, 0.75, 1e-9);
    EXPECT_NEAR (out.slidePoints[0].t, 0.25, 1e-9);
}

TEST (FreeTransformNote, AChoppedNoteCarriesItsSlicesRangesAndAnchors)
{
    auto note = curvedNote (
        1, 0.0, 2.0, { CurvePoint (0.0, 0.0), CurvePoint (0.25, 0.0), CurvePoint (0.75, 0.0), CurvePoint (1.0, 0.0) });
    note.hasChop = true;
    // Given out of order, with one range running backwards, because the result must come out
    // sorted and with each range running forwards.
    note.chop->slicePositions = { 0.75, 0.25, 0.5 };
    note.chop->rhythmRanges = { { 0.6, 0.4 }, { 0.1, 0.2 } };
    note.chop->ra0 = 1;
    note.chop->ra1 = 2;
    note.chop->rangeStart = 0.25;
    note.chop->rangeEnd = 0.75;

    // REFIT on a straight curve drops every point but the ends and the chop's anchors
    auto mesh = meshOver ({ note }, FreeTransformMesh::curveModeRefit);
    scaleTime (mesh, 2.0);
    std::map<int, int> map;
    const auto out = transformed (mesh, note, &map);
    EXPECT_NEAR (out.length, 4.0, 1e-9);
    ASSERT_EQ (out.pitchPoints.size(), 4u);
    // map.at throws if the index is missing, so this also proves that the anchor points outlived
    // the thinning.
    EXPECT_EQ (out.chop->ra0, map.at (1));
    EXPECT_EQ (out.chop->ra1, map.at (2));
    EXPECT_NEAR (out.chop->rangeStart, 0.25, 1e-9);
    EXPECT_NEAR (out.chop->rangeEnd, 0.75, 1e-9);
    EXPECT_EQ (out.chop->slicePositions.size(), 3u);
    EXPECT_NEAR (out.chop->slicePositions[0], 0.25, 1e-9);
    EXPECT_NEAR (out.chop->slicePositions[2], 0.75, 1e-9);
    ASSERT_EQ (out.chop->rhythmRanges.size(), 2u);
    EXPECT_NEAR (out.chop->rhythmRanges[0].first, 0.1, 1e-9);
    EXPECT_NEAR (out.chop->rhythmRanges[1].first, 0.4, 1e-9);
    EXPECT_NEAR (out.chop->rhythmRanges[1].second, 0.6, 1e-9);

    // Anchors that no longer run forwards fall back to the mapped range
    auto broken = note;
    // Point 2 comes after point 1, so this pair would describe a backwards range. Both anchors go
    // to -1 and the stored fractions 0.25 and 0.75 are mapped in their place.
    broken.chop->ra0 = 2;
    broken.chop->ra1 = 1;
    const auto fallback = transformed (mesh, broken);
    EXPECT_EQ (fallback.chop->ra0, -1);
    EXPECT_EQ (fallback.chop->ra1, -1);
    EXPECT_NEAR (fallback.chop->rangeStart, 0.25, 1e-9);
}

TEST (FreeTransformNote, RefitKeepsAStraightCurveStraightAndAddsOnlyWhatABendNeeds)
{
    const auto note = curvedNote (1, 0.0, 2.0, { CurvePoint (0.0, 0.0), CurvePoint (1.0, 2.0) });
    auto mesh = meshOver ({ note }, FreeTransformMesh::curveModeRefit);

    // A parallelogram shear
    corner (mesh, 0, 1).beat += 0.5;
    corner (mesh, 1, 1).beat += 0.5;
    EXPECT_EQ (transformed (mesh, note).pitchPoints.size(), 2u);

    // A bent bottom edge
    auto& c = mesh.nodeCurves[(size_t) mesh.nodeIndex (0, 0)];
    c.curved = true;
    c.rightHandle = { 0.6, 3.0 };
    const auto bent = transformed (mesh, note);
    EXPECT_GT (bent.pitchPoints.size(), 2u);
    EXPECT_LT (bent.pitchPoints.size(), 33u);
    // The refit stays within 0.02 semitone of the mapped curve
    for (int i = 1; i < 32; ++i)
    {
        // Each sample goes through the map by itself as the reference. At t = 0.5 the source lies
        // at beat 1, pitch 61, which is the middle of the box at (0.5, 0.5).
        const double t = i / 32.0;
        const MeshPoint p = mesh.mapPoint (mesh.boxU (note.start + note.length * t),
                                           mesh.boxV (note.exactPitch() + evalPitchCurve (note.pitchPoints, t)));
        // The mapped beat is absolute while the curve takes a fraction, so it is measured against
        // the new start and length, not the old ones.
        const double tn = (p.beat - bent.start) / bent.length;
        EXPECT_NEAR (bent.pitch + evalPitchCurve (bent.pitchPoints, tn), p.pitch, 0.05) << t;
    }
}

TEST (FreeTransformNote, NotesWithoutPointsMovedByAFractionGetAFlatCurve)
{
    const auto note = curvedNote (1, 1.0, 1.0);
    struct Case
    {
        double pitchShift, beatShift;
        size_t points;
        int pitch;
    };
    // Whole semitones go into the pitch alone and need no points. A shift of 0.3 cannot be held
    // there, so the pitch stays at 60 and two flat points carry the 0.3.
    for (const Case c : { Case { 0.0, 0.5, 0, 60 }, Case { 2.0, 0.0, 0, 62 }, Case { 0.3, 0.0, 2, 60 } })
    {
        auto mesh = meshOver ({ note }, FreeTransformMesh::curveModePoints);
        // Moving all nodes by the same amount shifts the note without stretching it.
        for (auto& n : mesh.nodes)
            n = n + MeshPoint (c.beatShift, c.pitchShift);
        const auto out = transformed (mesh, note);
        EXPECT_EQ (out.pitchPoints.size(), c.points);
        EXPECT_EQ (out.pitch, c.pitch);
        EXPECT_NEAR (out.start, 1.0 + c.beatShift, 1e-9);
        // Runs its check in the third case alone; the other results have no points.
        for (const auto& p : out.pitchPoints)
            EXPECT_NEAR (p.value, 0.3, 1e-9);
    }
}

TEST (FreeTransformNote, SpanAndPitchAreClampedToTheNoteModel)
{
    const auto note = curvedNote (1, 1.0, 1.0);
    auto mesh = meshOver ({ note }, FreeTransformMesh::curveModePoints);
    for (auto& n : mesh.nodes)
        n = n + MeshPoint (-1.5, -70.0);
    auto out = transformed (mesh, note);
    // The start would be 1 - 1.5 = -0.5. It is held at 0 and the length stays 1, so the note is
    // pushed right and not cut.
    EXPECT_EQ (out.start, 0.0);
    EXPECT_NEAR (out.length, 1.0, 1e-9);
    EXPECT_EQ (out.pitch, 0);
    ASSERT_EQ (out.pitchPoints.size(), 2u);
    // The mapped pitch is 60 - 70 = -10. The note's own pitch stops at 0 and the curve carries the
    // remaining -10.
    EXPECT_NEAR (out.pitchPoints[0].value, -10.0, 1e-9);

    // Squeezed to nothing: 1/64 beat long
    mesh = meshOver ({ note }, FreeTransformMesh::curveModePoints);
    // With the right edge on the left one, the mapped length is zero and the lower limit applies.
    corner (mesh, 1, 0).beat = mesh.minBeat;
    corner (mesh, 1, 1).beat = mesh.minBeat;
    out = transformed (mesh, note);
    EXPECT_NEAR (out.length, minimumNoteLength, 1e-12);
}

TEST (FreeTransformNote, SelectedPointsMoveAndNeverCrossTheFixedOnes)
{
    const auto note = curvedNote (
        7, 0.0, 4.0, { CurvePoint (0.0, 0.0), CurvePoint (0.5, 1.0), CurvePoint (0.75, 1.0), CurvePoint (1.0, 0.0) });
    for (int mode : { FreeTransformMesh::curveModePoints, FreeTransformMesh::curveModeRefit })
    {
        auto mesh = meshOver ({ note }, mode);
        // meshOver fitted the box to the whole note, so fit and grid are repeated to cover just
        // the selected point.
        mesh.pointSelection[7] = { 1 };
        mesh.fitBoxToSources();
        mesh.buildGrid();
        for (auto& n : mesh.nodes)
            n = n + MeshPoint (2.5, 1.0);

        std::map<int, int> map;
        const auto out = transformed (mesh, note, &map);
        // The end points are not selected, so the note's span must not move with the lattice.
        EXPECT_NEAR (out.start, 0.0, 1e-12);
        EXPECT_NEAR (out.length, 4.0, 1e-12);
        // Looked up through the map, since refitting puts samples between the source points.
        const auto& moved = out.pitchPoints[(size_t) map.at (1)];
        const auto& fixed = out.pitchPoints[(size_t) map.at (2)];
        EXPECT_NEAR (moved.value, 2.0, 1e-9);
        // All four source points must survive, even when refitting could do without some.
        EXPECT_EQ (map.size(), 4u);
        EXPECT_LT (moved.t, fixed.t);
        if (mode == FreeTransformMesh::curveModePoints)
        {
            EXPECT_NEAR (fixed.t, 0.75, 1e-12);
            // The point would land at beat 2 + 2.5 = 4.5, past the fixed one at beat 3. It is
            // stopped 0.001 beat short of it, at 2.999 of 4 beats.
            EXPECT_NEAR (moved.t, 0.75 - 0.001 / 4.0, 1e-9);
            EXPECT_NEAR (out.pitchPoints[0].t, 0.0, 1e-12);
        }
        else
        {
            // The eased samples between the moved and the fixed point keep their order past the fence
            EXPECT_NEAR (fixed.t, 0.75, 0.005);
        }
    }
}

TEST (FreeTransformNote, ResultsDependOnlyOnTheSourceCopy)
{
    // The tool rewrites each note from its source copy; a note deleted from the store meanwhile is simply not
    // written. The others come out the same with or without it.
    const auto a = curvedNote (1, 0.0, 1.0, { CurvePoint (0.0, 0.0), CurvePoint (1.0, 1.0) });
    const auto b = curvedNote (2, 3.0, 1.0);
    auto mesh = meshOver ({ a, b }, FreeTransformMesh::curveModeRefit);
    scaleTime (mesh, 1.5);
    const auto first = transformed (mesh, a);
    // Erased without a new fit, so box and nodes stay as they were. An exact match then shows that
    // the stored notes do not enter the result, and the second call that no state builds up
    // between calls.
    mesh.sourceNotes.erase (2);
    EXPECT_EQ (transformed (mesh, a), first);
    EXPECT_EQ (transformed (mesh, a), first);
}

TEST (FreeTransformNote, LfoWithoutValidAnchorsGetsItsSpanThroughTheMap)
{
    auto note = curvedNote (1, 0.0, 2.0, { CurvePoint (0.0, 0.0), CurvePoint (1.0, 0.0) });
    note.lfos.push_back ({});
    // The note has two points, so 5 names none. One bad anchor is enough to drop both, although 1
    // is valid.
    note.lfos[0].ai0 = 5;
    note.lfos[0].ai1 = 1;
    note.lfos[0].t0 = 0.5;
    note.lfos[0].t1 = 0.8;
    note.lfos[0].renderedPoints = { CurvePoint (0.5, 1.0) };
    auto mesh = meshOver ({ note }, FreeTransformMesh::curveModePoints);
    scaleTime (mesh, 2.0);
    const auto out = transformed (mesh, note);
    EXPECT_EQ (out.lfos[0].ai0, -1);
    EXPECT_EQ (out.lfos[0].ai1, -1);
    // The span goes through the map as beats: 0.5 of 2 beats is beat 1, scaled to 2, which is
    // again 0.5 of the new 4.
    EXPECT_NEAR (out.lfos[0].t0, 0.5, 1e-9);
    EXPECT_NEAR (out.lfos[0].t1, 0.8, 1e-9);
    EXPECT_TRUE (out.lfos[0].renderedPoints.empty());
}

//==============================================================================
TEST (RefitKeepMask, KeepsTheEndsTheFlaggedAndTheFarSamples)
{
    struct Case
    {
        std::vector<double> values;
        std::vector<bool> keep;
        std::vector<bool> expected;
    };
    // A sample stays if it is flagged or lies more than 0.02 off the line between its kept
    // neighbours. In the second case 0.5 stays first; the line from there to the end passes 0.25
    // at sample 2, so the 0 there is 0.25 off and stays too. In the last case that line passes
    // 0.05, and 0.1 is again too far off.
    const Case cases[] = {
        { { 0, 0, 0, 0 }, { false, false, false, false }, { true, false, false, true } },
        { { 0, 0.5, 0, 0 }, { false, false, false, false }, { true, true, true, true } },
        { { 0, 0.01, 0.019, 0 }, { false, false, false, false }, { true, false, false, true } },
        { { 0, 0, 0, 0 }, { false, false, true, false }, { true, false, true, true } },
        { { 0, 1, 2, 3 }, { false, false, false, false }, { true, false, false, true } },
        { { 0, 0.1, 0.1, 0 }, { false, false, false, false }, { true, true, true, true } },
    };
    for (const auto& c : cases)
    {
        std::vector<double> t;
        // Spaces the samples evenly from 0 to 1; the divisor needs at least two values, so the
        // empty input is tested apart.
        for (size_t i = 0; i < c.values.size(); ++i)
            t.push_back ((double) i / (double) (c.values.size() - 1));
        EXPECT_EQ (refitKeepMask (t, c.values, c.keep, 0.02), c.expected);
    }
    EXPECT_TRUE (refitKeepMask ({}, {}, {}, 0.02).empty());
}

TEST (FreeTransformNote, ABrokenLatticeNeverWritesANonFiniteNote)
{
    auto note = curvedNote (
        1, 1.0, 2.0, { CurvePoint (0.0, 0.0), CurvePoint (0.5, 1.0, -0.1, 0.0, 0.1, 0.0), CurvePoint (1.0, 0.0) });
    // Set so that these absolute times also have to pass through the damaged lattice.
    note.gateEnd = 2.5;
    note.originStart = 1.0;
    note.slideEdited = true;
    note.slidePoints = { CurvePoint (0.5, 0.5) };
    for (int mode : { FreeTransformMesh::curveModePoints, FreeTransformMesh::curveModeRefit })
    {
        auto mesh = meshOver ({ note }, mode);
        // One bad beat and one bad pitch at opposite corners, so mapped points across the box pick
        // up a non-finite coordinate.
        corner (mesh, 1, 1).beat = std::numeric_limits<double>::quiet_NaN();
        corner (mesh, 0, 0).pitch = std::numeric_limits<double>::infinity();
        const auto out = transformed (mesh, note);
        EXPECT_TRUE (std::isfinite (out.start) && std::isfinite (out.length) && out.length >= minimumNoteLength);
        EXPECT_TRUE (std::isfinite (out.gateEnd) && std::isfinite (out.originStart));
        for (const auto& p : out.pitchPoints)
            EXPECT_TRUE (std::isfinite (p.t + p.value + p.inX() + p.inY() + p.outX() + p.outY()));
        for (const auto& p : out.slidePoints)
            EXPECT_TRUE (std::isfinite (p.t));
    }
}

TEST (FreeTransformNote, RefitEasesTheCurveBetweenAMovedAndAFixedPoint)
{
    const auto note = curvedNote (3, 0.0, 2.0, { CurvePoint (0.0, 0.0), CurvePoint (0.5, 0.0), CurvePoint (1.0, 0.0) });
    auto mesh = meshOver ({ note }, FreeTransformMesh::curveModeRefit);
    mesh.pointSelection[3] = { 1 };
    mesh.fitBoxToSources();
    mesh.buildGrid();
    for (auto& n : mesh.nodes)
        n.pitch += 1.0;
    const auto out = transformed (mesh, note);
    // The first point is fixed, so the whole semitone taken from it does not change.
    EXPECT_EQ (out.pitch, 60);
    for (double x : { 0.25, 0.5, 0.75 })
    {
        // The expected ease rises from 0 to 1 and is level at both ends. At x = 0.25 it is 2.5 *
        // 0.0625 = 0.15625, so the curve is near 0.156 at t = 0.125 and, on the way down, near
        // 0.844 at t = 0.625.
        const double eased = (3.0 - 2.0 * x) * x * x;
        EXPECT_NEAR (evalPitchCurve (out.pitchPoints, 0.5 * x), eased, 0.025) << x;
        EXPECT_NEAR (evalPitchCurve (out.pitchPoints, 0.5 + 0.5 * x), 1.0 - eased, 0.025) << x;
    }
    // The selected point itself takes the full shift, so it is held to a much tighter tolerance
    // than the eased samples.
    EXPECT_NEAR (evalPitchCurve (out.pitchPoints, 0.5), 1.0, 1e-9);
}
