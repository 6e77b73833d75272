/*
 * Checks how a note's list of lane LFOs is set, deleted and baked through NoteEdits. Each test
 * renders LFOs from the fixture note's current curve, stores them with setExprLfos, edits by list
 * index and reads the note back. Rendering comes first because an LFO's anchors are indexes into
 * the curve as it stands at that moment.
 */
#include "model/notes/curves/LfoRender.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"

#include <gtest/gtest.h>

using namespace velmora::model;

// Replacing, deleting and baking a note's lane LFOs.

namespace
{
struct ExprLfoFixture : public ::testing::Test
{
    NoteSequence sequence;
    int id = 0;

    void SetUp() override
    {
        NoteData n;
        n.pitch = 60;
        n.length = 2.0;
        // Points 1 and 2 form a flat stretch at 0.5 from 0.25 to 0.75, with one point on either
        // side, so a bake there must leave both outer points alone.
        n.pressurePoints = { CurvePoint (0.0, 0.2), CurvePoint (0.25, 0.5), CurvePoint (0.75, 0.5),
                             CurvePoint (1.0, 0.2) };
        n.slidePoints = { CurvePoint (0.0, 0.5), CurvePoint (1.0, 0.5) };
        id = sequence.addNote (n);
    }

    // Returns a copy, so take it again after each edit; an unknown id yields a default NoteData
    // instead of a failure.
    NoteData note() const { return NoteEdits::findNote (sequence, id).value_or (NoteData()); }

    /** A pressure LFO between two pressure points, laid on the curve. */
    ExprLfo laidLfo (int type, int ai0, int ai1) const
    {
        ExprLfo lfo;
        lfo.type = type;
        lfo.ai0 = ai0;
        lfo.ai1 = ai1;
        lfo.shape = makeDefaultSineShape();
        return renderExprLfo (note().lanePoints (type), lfo);
    }
};
} // namespace

TEST_F (ExprLfoFixture, SettingTheListPublishesOnlyAChange)
{
    const auto lfo = laidLfo (toIndex (ExprLane::pressure), 1, 2);
    const auto version = sequence.getVersion();

    EXPECT_TRUE (NoteEdits::setExprLfos (sequence, id, { lfo }));
    EXPECT_EQ (sequence.getVersion(), version + 1);
    EXPECT_EQ (note().exprLfos, std::vector<ExprLfo> { lfo });

    // The result tells that the note was found, not that something changed: it is true here
    // although the version stays put.
    EXPECT_TRUE (NoteEdits::setExprLfos (sequence, id, { lfo }));
    EXPECT_EQ (sequence.getVersion(), version + 1) << "the same list publishes nothing";
    EXPECT_FALSE (NoteEdits::setExprLfos (sequence, id + 100, {}));
}

TEST_F (ExprLfoFixture, DeletingRemovesOnlyThatLfoAndKeepsTheCurve)
{
    const auto a = laidLfo (toIndex (ExprLane::pressure), 1, 2);
    const auto b = laidLfo (toIndex (ExprLane::slide), 0, 1);
    NoteEdits::setExprLfos (sequence, id, { a, b });
    const auto before = note();
    const auto version = sequence.getVersion();

    // Two LFOs are stored, so 2 is the first index past the end.
    EXPECT_FALSE (NoteEdits::deleteExprLfo (sequence, id, 2));
    EXPECT_FALSE (NoteEdits::deleteExprLfo (sequence, id, -1));
    EXPECT_EQ (sequence.getVersion(), version) << "an index out of range changes nothing";

    EXPECT_TRUE (NoteEdits::deleteExprLfo (sequence, id, 0));
    EXPECT_EQ (note().exprLfos, std::vector<ExprLfo> { b });
    EXPECT_EQ (note().pressurePoints, before.pressurePoints) << "nothing is written into the curve";
    EXPECT_FALSE (note().pressureEdited);
}

TEST_F (ExprLfoFixture, BakingWritesTheWaveIntoItsLaneOverTheSpan)
{
    const auto slide = laidLfo (toIndex (ExprLane::slide), 0, 1);
    const auto pressure = laidLfo (toIndex (ExprLane::pressure), 1, 2);
    // Without rendered points the bake would write nothing and the loop at the end would check
    // nothing.
    ASSERT_FALSE (pressure.renderedPoints.empty());
    NoteEdits::setExprLfos (sequence, id, { slide, pressure });
    const auto slideBefore = note().slidePoints;

    EXPECT_FALSE (NoteEdits::removeExprLfo (sequence, id, 5));
    // The index counts through the whole list, not per lane: 1 is the pressure LFO because slide
    // was stored first. Unlike deleteExprLfo, this call writes the wave into the curve.
    EXPECT_TRUE (NoteEdits::removeExprLfo (sequence, id, 1));

    const auto after = note();
    ASSERT_EQ (after.exprLfos.size(), 1u);
    EXPECT_EQ (after.exprLfos[0].type, toIndex (ExprLane::slide));
    EXPECT_EQ (after.slidePoints, slideBefore) << "another lane stays as it was";
    EXPECT_TRUE (after.pressureEdited);
    EXPECT_FALSE (after.slideEdited);

    // Outside the span the old points stay; inside it the lane is the wave
    const auto& points = after.pressurePoints;
    EXPECT_EQ (points.front().t, 0.0);
    EXPECT_EQ (points.front().value, 0.2);
    EXPECT_EQ (points.back().t, 1.0);
    // Of the four old points, those at 0.25 and 0.75 give way to the wave and those at 0.0 and 1.0
    // remain, hence the 2.
    EXPECT_EQ (points.size(), pressure.renderedPoints.size() + 2);

    for (std::size_t i = 1; i < points.size(); ++i)
        EXPECT_LE (points[i - 1].t, points[i].t);

    for (std::size_t i = 0; i < pressure.renderedPoints.size(); ++i)
    {
        // The old point at 0.0 comes first, which shifts the wave by one index.
        EXPECT_DOUBLE_EQ (points[i + 1].t, pressure.renderedPoints[i].t);
        EXPECT_FALSE (points[i + 1].isAuto());
        EXPECT_GE (points[i + 1].value, 0.0);
        EXPECT_LE (points[i + 1].value, 1.0);
    }
}

TEST_F (ExprLfoFixture, BakingKeepsTheOtherLfosOfTheLaneOnTheirPoints)
{
    // An LFO at the end of the pressure curve, and one before it that is baked
    auto late = laidLfo (toIndex (ExprLane::pressure), 2, 3);
    const auto early = laidLfo (toIndex (ExprLane::pressure), 0, 1);
    NoteEdits::setExprLfos (sequence, id, { early, late });

    ASSERT_TRUE (NoteEdits::removeExprLfo (sequence, id, 0));
    const auto after = note();
    ASSERT_EQ (after.exprLfos.size(), 1u);
    const auto& kept = after.exprLfos[0];
    // The bake changes how many points lie before this LFO, so its old indexes 2 and 3 may no
    // longer fit. The bounds are asserted before indexing, and the anchors are then recognised by
    // their times.
    ASSERT_GE (kept.ai0, 0);
    ASSERT_LT (kept.ai1, (int) after.pressurePoints.size());
    EXPECT_DOUBLE_EQ (after.pressurePoints[(size_t) kept.ai0].t, 0.75);
    EXPECT_DOUBLE_EQ (after.pressurePoints[(size_t) kept.ai1].t, 1.0);
}

TEST_F (ExprLfoFixture, AnLfoWithoutAWaveIsOnlyRemoved)
{
    ExprLfo bare;
    // The span matches pressure points 1 and 2, but renderedPoints stays empty, so there is no
    // wave to write.
    bare.ai0 = 1, bare.ai1 = 2, bare.t0 = 0.25, bare.t1 = 0.75;
    NoteEdits::setExprLfos (sequence, id, { bare });
    const auto before = note().pressurePoints;

    EXPECT_TRUE (NoteEdits::removeExprLfo (sequence, id, 0));
    EXPECT_TRUE (note().exprLfos.empty());
    EXPECT_EQ (note().pressurePoints, before);
}
