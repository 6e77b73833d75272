/*
 * Checks the mirroring of notes in pitch and in time, along with everything attached to them.
 * mirrorCurveInTime reverses one curve in place and returns a map from old to new point indexes,
 * which remapMirroredAnchors applies to a pair of anchors. flipNotesVertical and
 * flipNotesHorizontal work on a whole vector of notes, and the cases follow their effect on
 * curves, LFOs, chop data and expression layers. Flipping twice serves as a further check, since
 * it must lead back to the start.
 */
#include "model/tools/FlipEngine.h"

#include <gtest/gtest.h>

#include <vector>

using namespace velmora::model;

namespace
{
// Without a curve the note has no pitch points at all, which is a different case from a flat
// curve. Fields not set here keep their defaults.
NoteData flipNote (int pitch, double start, double length, CurvePointList pitchCurve = {})
{
    NoteData n;
    n.pitch = pitch;
    n.start = start;
    n.length = length;
    n.pitchPoints = std::move (pitchCurve);
    return n;
}

std::vector<double> flippedTimesOf (const CurvePointList& points)
{
    std::vector<double> times;

    for (const auto& p : points)
        times.push_back (p.t);

    return times;
}
} // namespace

//==============================================================================
TEST (MirrorCurveInTime, ReversesThePointsAndReportsWhereEachWent)
{
    CurvePointList empty;
    EXPECT_TRUE (mirrorCurveInTime (empty).empty());
    EXPECT_TRUE (empty.empty());

    // A handle pair trades places with its horizontal parts negated
    CurvePointList points { CurvePoint (0.0, 1.0), CurvePoint (0.25, 2.0, -0.1, 0.3, 0.2, -0.4),
                            CurvePoint (1.0, 3.0) };
    // Entry i of the map is the new index of old point i. Times become 1 - t, so 0.25 moves to
    // 0.75 while its value stays 2.
    EXPECT_EQ (mirrorCurveInTime (points), (std::vector<int> { 2, 1, 0 }));
    EXPECT_EQ (flippedTimesOf (points), (std::vector<double> { 0.0, 0.75, 1.0 }));
    EXPECT_EQ (points[0].value, 3.0);
    EXPECT_EQ (points[2].value, 1.0);
    // The last four numbers are the in handle's x and y, then the out handle's. The old out handle
    // (0.2, -0.4) becomes the in handle (-0.2, -0.4), and the old in handle becomes (0.1, 0.3).
    EXPECT_EQ (points[1], CurvePoint (0.75, 2.0, -0.2, -0.4, 0.1, 0.3));
}

TEST (MirrorCurveInTime, PointsOfEqualTimeKeepTheirOrderSoAStepStillRunsFromItsFirstValue)
{
    CurvePointList step { CurvePoint (0.0, 0.0), CurvePoint (0.4, 1.0), CurvePoint (0.4, 5.0), CurvePoint (1.0, 5.0) };
    const auto map = mirrorCurveInTime (step);
    // A plain reversal would give { 3, 2, 1, 0 }. The two points at 0.4 both move to 0.6 and stay
    // in the order 1, then 5.
    EXPECT_EQ (map, (std::vector<int> { 3, 1, 2, 0 }));
    EXPECT_DOUBLE_EQ (step[1].t, 0.6);
    EXPECT_EQ (step[1].value, 1.0);
    EXPECT_EQ (step[2].value, 5.0);
}

TEST (MirrorCurveInTime, AnchorPairsTradePlacesThroughTheMap)
{
    const std::vector<int> map { 2, 1, 0 };
    const struct
    {
        int a0, a1, expected0, expected1;
    } cases[] = { { 0, 2, 0, 2 }, { 0, 1, 1, 2 }, { -1, 2, 0, -1 }, { 1, 3, -1, 1 } };

    for (const auto& c : cases)
    {
        int a0 = c.a0, a1 = c.a1;
        // Each anchor goes through the map, then the two are exchanged, not sorted: (-1, 2) maps
        // to (-1, 0) and ends as (0, -1). An index outside the map becomes -1, as 3 does in the
        // last case.
        remapMirroredAnchors (a0, a1, map);
        EXPECT_EQ (a0, c.expected0) << c.a0 << "," << c.a1;
        EXPECT_EQ (a1, c.expected1) << c.a0 << "," << c.a1;
    }
}

//==============================================================================
TEST (FlipNotesVertical, MirrorsPitchesAroundTheMiddleOfTheirRange)
{
    // C4 and G4 without curves trade pitches
    std::vector<NoteData> pair { flipNote (60, 0.0, 1.0), flipNote (67, 1.0, 1.0) };
    pair[0].micro = 0.25;
    // The mirror sum s is lowest plus highest pitch, 60 + 67 = 127, and each pitch p becomes s -
    // p. The micro of 0.25 is neither negated nor moved.
    flipNotesVertical (pair);
    EXPECT_EQ (pair[0].pitch, 67);
    EXPECT_EQ (pair[1].pitch, 60);
    EXPECT_EQ (pair[0].micro, 0.25);
    EXPECT_EQ (pair[0].start, 0.0);

    // One note whose curve rises to +2 becomes 62 with a curve falling to -2, its handles upside down
    std::vector<NoteData> rising { flipNote (60, 0.0, 1.0,
                                             { CurvePoint (0.0, 0.0), CurvePoint (1.0, 2.0, -0.2, 0.5, 0, 0) }) };
    flipNotesVertical (rising);
    EXPECT_EQ (rising[0].pitch, 62);
    EXPECT_EQ (rising[0].pitchPoints[0].value, 0.0);
    EXPECT_EQ (rising[0].pitchPoints[1].value, -2.0);
    EXPECT_EQ (rising[0].pitchPoints[1].inY(), -0.5);
    EXPECT_EQ (rising[0].pitchPoints[1].inX(), -0.2);

    // The range 60 .. 61.5: s = 121.5, so 60 goes to 62 and every value v becomes -0.5 - v
    std::vector<NoteData> half { flipNote (60, 0.0, 1.0, { CurvePoint (0.0, 0.0), CurvePoint (1.0, 1.5) }) };
    flipNotesVertical (half);
    EXPECT_EQ (half[0].pitch, 62);
    // Seen as sounding pitch, 62 - 0.5 = 61.5 and 62 - 2 = 60: the ends of the old range have
    // changed places.
    EXPECT_DOUBLE_EQ (half[0].pitchPoints[0].value, -0.5);
    EXPECT_DOUBLE_EQ (half[0].pitchPoints[1].value, -2.0);
}

TEST (FlipNotesVertical, PitchLfosTurnWithTheCurveAndFlippingTwiceRestoresThePitches)
{
    auto note = flipNote (60, 0.0, 1.0, { CurvePoint (0.0, 0.0), CurvePoint (1.0, 0.0) });
    NoteLfo lfo;
    lfo.p0 = 0.0;
    lfo.p1 = 1.0;
    lfo.renderedPoints = { CurvePoint (0.0, 0.0), CurvePoint (0.5, 3.0), CurvePoint (1.0, 1.0) };
    lfo.shape = { CurvePoint (0.0, 0.0), CurvePoint (1.0, 1.0) };
    note.lfos = { lfo };
    std::vector<NoteData> notes { note, flipNote (64, 1.0, 1.0) };

    // Range 60 .. 64 (the wave's +3 lies inside it): s = 124
    flipNotesVertical (notes);
    // 124 - 60 = 64 is a whole number, so no remainder enters the curve and the LFO's values only
    // change sign. Its shape is not turned.
    EXPECT_EQ (notes[0].pitch, 64);
    EXPECT_EQ (notes[1].pitch, 60);
    EXPECT_EQ (notes[0].lfos[0].p1, -1.0);
    EXPECT_EQ (notes[0].lfos[0].renderedPoints[1].value, -3.0);
    EXPECT_EQ (notes[0].lfos[0].shape, lfo.shape);

    flipNotesVertical (notes);
    EXPECT_EQ (notes[0].pitch, 60);
    EXPECT_EQ (notes[1].pitch, 64);
    EXPECT_EQ (notes[0].lfos[0].renderedPoints[1].value, 3.0);
}

TEST (FlipNotesVertical, PitchesStayInsideTheMidiRangeAndTheRestStaysInTheCurve)
{
    std::vector<NoteData> notes { flipNote (0, 0.0, 1.0), flipNote (127, 1.0, 1.0, { CurvePoint (0.0, 10.0) }) };
    flipNotesVertical (notes);
    EXPECT_EQ (notes[0].pitch, 127);
    // The curve lifts this note to 137, so s = 0 + 137 and its pitch becomes 137 - 127 = 10. With
    // the curve at -10 it sounds at 0.
    EXPECT_EQ (notes[1].pitch, 10);
    EXPECT_DOUBLE_EQ (notes[1].pitchPoints[0].value, -10.0);
    // s = 137: the low note's mirrored 137 is clamped to 127 and keeps +10 as its rest
    EXPECT_EQ (notes[0].pitchPoints.size(), 0u);
}

//==============================================================================
TEST (FlipNotesHorizontal, NotesTradePlacesAndTheirCurvesPlayBackwards)
{
    // A curve rising in its last fifth now falls from the raised value in its first fifth
    std::vector<NoteData> notes { flipNote (60, 0.0, 1.0,
                                            { CurvePoint (0.0, 0.0), CurvePoint (0.8, 0.0), CurvePoint (1.0, 2.0) }),
                                  flipNote (62, 2.0, 1.0) };
    flipNotesHorizontal (notes);
    // The notes span 0 to 3, and a start becomes 0 + 3 - start - length, here 3 - 0 - 1 = 2. The
    // vector is not sorted again, so each index still means the same note.
    EXPECT_EQ (notes[0].start, 2.0);
    EXPECT_EQ (notes[1].start, 0.0);
    EXPECT_EQ (notes[0].length, 1.0);
    ASSERT_EQ (notes[0].pitchPoints.size(), 3u);
    EXPECT_EQ (notes[0].pitchPoints[0].value, 2.0);
    EXPECT_NEAR (notes[0].pitchPoints[1].t, 0.2, 1e-12);
    EXPECT_EQ (notes[0].pitchPoints[1].value, 0.0);
}

TEST (FlipNotesHorizontal, ChopSlicesRangesAndLfoAnchorsAreMirroredAndSorted)
{
    auto note = flipNote (60, 1.0, 2.0, { CurvePoint (0.0, 0.0), CurvePoint (0.3, 1.0), CurvePoint (1.0, 0.0) });
    note.hasChop = true;
    note.chop->rangeStart = 0.1;
    note.chop->rangeEnd = 0.7;
    note.chop->ra0 = 0;
    note.chop->ra1 = 1;
    note.chop->slicePositions = { 0.0, 0.2, 0.5 };
    note.chop->rhythmRanges = { { 0.0, 0.25 }, { 0.5, 0.6 } };
    note.chop->velocityEnv = { CurvePoint (0.0, 1.0), CurvePoint (1.0, 0.5) };

    NoteLfo pitchLfo;
    pitchLfo.t0 = 0.3;
    pitchLfo.t1 = 1.0;
    pitchLfo.p0 = 1.0;
    pitchLfo.p1 = 0.0;
    pitchLfo.ai0 = 1;
    pitchLfo.ai1 = 2;
    pitchLfo.speedAnchor = 0;
    pitchLfo.renderedPoints = { CurvePoint (0.3, 1.0), CurvePoint (1.0, 0.0) };
    note.lfos = { pitchLfo };

    ExprLfo laneLfo;
    laneLfo.type = 1;
    laneLfo.t0 = 0.0;
    laneLfo.t1 = 0.5;
    laneLfo.v0 = 0.2;
    laneLfo.v1 = 0.8;
    laneLfo.ai0 = 0;
    laneLfo.ai1 = 1;
    note.slidePoints = { CurvePoint (0.0, 0.2), CurvePoint (0.5, 0.8), CurvePoint (1.0, 0.5) };
    note.exprLfos = { laneLfo };

    std::vector<NoteData> notes { note };
    flipNotesHorizontal (notes);
    const auto& flipped = notes[0];
    EXPECT_EQ (flipped.start, 1.0);

    EXPECT_DOUBLE_EQ (flipped.chop->rangeStart, 0.3);
    EXPECT_DOUBLE_EQ (flipped.chop->rangeEnd, 0.9);
    // These are indexes into the pitch curve: 0 and 1 map to 2 and 1, then trade places.
    EXPECT_EQ (flipped.chop->ra0, 1);
    EXPECT_EQ (flipped.chop->ra1, 2);
    ASSERT_EQ (flipped.chop->slicePositions.size(), 3u);
    // Mirroring turns 0, 0.2 and 0.5 into 1, 0.8 and 0.5, so the list has to be put back in
    // ascending order. The rhythm ranges also swap their own ends: 0 to 0.25 becomes 0.75 to 1.
    EXPECT_DOUBLE_EQ (flipped.chop->slicePositions[0], 0.5);
    EXPECT_DOUBLE_EQ (flipped.chop->slicePositions[1], 0.8);
    EXPECT_DOUBLE_EQ (flipped.chop->slicePositions[2], 1.0);
    ASSERT_EQ (flipped.chop->rhythmRanges.size(), 2u);
    EXPECT_DOUBLE_EQ (flipped.chop->rhythmRanges[0].first, 0.4);
    EXPECT_DOUBLE_EQ (flipped.chop->rhythmRanges[0].second, 0.5);
    EXPECT_DOUBLE_EQ (flipped.chop->rhythmRanges[1].first, 0.75);
    EXPECT_DOUBLE_EQ (flipped.chop->rhythmRanges[1].second, 1.0);
    EXPECT_EQ (flipped.chop->velocityEnv.front().value, 0.5);

    // The pitch LFO's span, ends and anchors follow the mirrored curve (points 1 and 2 are now 0 and 1)
    const auto& lfo = flipped.lfos[0];
    EXPECT_DOUBLE_EQ (lfo.t0, 0.0);
    EXPECT_DOUBLE_EQ (lfo.t1, 0.7);
    EXPECT_EQ (lfo.p0, 0.0);
    EXPECT_EQ (lfo.p1, 1.0);
    EXPECT_EQ (lfo.ai0, 0);
    EXPECT_EQ (lfo.ai1, 1);
    // Not moved through the point map, which would turn 0 into 2: it switches from 0 to 1 as the
    // LFO's two ends trade places.
    EXPECT_EQ (lfo.speedAnchor, 1);
    // Vectors compare exactly, so the expected time is written as the subtraction itself.
    EXPECT_EQ (flippedTimesOf (lfo.renderedPoints), (std::vector<double> { 0.0, 1.0 - 0.3 }));
    EXPECT_EQ (flipped.pitchPoints[lfo.ai1].value, 1.0);

    // The lane LFO on slide: anchors through the slide curve's map
    const auto& lane = flipped.exprLfos[0];
    EXPECT_DOUBLE_EQ (lane.t0, 0.5);
    EXPECT_DOUBLE_EQ (lane.t1, 1.0);
    EXPECT_EQ (lane.v0, 0.8);
    EXPECT_EQ (lane.v1, 0.2);
    EXPECT_EQ (lane.ai0, 1);
    EXPECT_EQ (lane.ai1, 2);
    // The anchor and the end value must still agree: v1 is 0.2, and so is the slide point it
    // refers to.
    EXPECT_EQ (flipped.slidePoints[lane.ai1].value, 0.2);
}

TEST (FlipNotesHorizontal, ExpressionLayersAreBakedIntoTheMirroredLanes)
{
    auto note = flipNote (60, 0.0, 1.0);
    ExprLayer layer;
    layer.target = toIndex (ExprLane::pressure);
    layer.combine = toInt (ExprCombine::replace);
    layer.renderedCurve = { CurvePoint (0.0, 0.1), CurvePoint (1.0, 0.9) };
    note.exprLayers = { layer };
    std::vector<NoteData> notes { note };

    flipNotesHorizontal (notes);
    // The layer is worked into the lane's own points and then removed; left in place, it would act
    // on the lane a second time. Its rise from 0.1 to 0.9 must come out as a fall.
    EXPECT_TRUE (notes[0].exprLayers.empty());
    EXPECT_TRUE (notes[0].pressureEdited);
    ASSERT_GE (notes[0].pressurePoints.size(), 2u);
    EXPECT_NEAR (notes[0].pressurePoints.front().value, 0.9, 1e-9);
    EXPECT_NEAR (notes[0].pressurePoints.back().value, 0.1, 1e-9);
}

TEST (FlipNotesHorizontal, FlippingTwiceRestoresPlacesAndCurves)
{
    std::vector<NoteData> notes { flipNote (60, 0.5, 1.0,
                                            { CurvePoint (0.0, 0.0), CurvePoint (0.25, 1.0, -0.1, 0, 0.2, 0.5) }),
                                  flipNote (64, 3.0, 0.5) };
    const auto before = notes;
    flipNotesHorizontal (notes);
    // The span is 0.5 to 3.5, so the starts become 4 - 0.5 - 1 = 2.5 and 4 - 3 - 0.5 = 0.5. The
    // span itself is unchanged, which is why a second flip leads back.
    EXPECT_EQ (notes[0].start, 2.5);
    EXPECT_EQ (notes[1].start, 0.5);
    flipNotesHorizontal (notes);

    for (size_t i = 0; i < notes.size(); ++i)
    {
        EXPECT_DOUBLE_EQ (notes[i].start, before[i].start);
        ASSERT_EQ (notes[i].pitchPoints.size(), before[i].pitchPoints.size());

        for (size_t p = 0; p < notes[i].pitchPoints.size(); ++p)
        {
            EXPECT_NEAR (notes[i].pitchPoints[p].t, before[i].pitchPoints[p].t, 1e-12);
            // Handles are only exchanged and negated, so two flips restore them exactly; times
            // pass through 1 - t twice and may pick up rounding.
            EXPECT_EQ (notes[i].pitchPoints[p].outX(), before[i].pitchPoints[p].outX());
            EXPECT_EQ (notes[i].pitchPoints[p].inY(), before[i].pitchPoints[p].inY());
        }
    }
}
