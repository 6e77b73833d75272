/*
 * Checks when copies of a curve may share one block of points and when they must part. A curve
 * copies its points until freeze() is called; from then on copies hold the same block, and a
 * writing access gives the writer points of its own, or reuses the block if nobody else holds it.
 * Writing also ends the frozen state, so later copies are separate again. The tests follow this
 * through single curves, whole notes, the curve repair, and holders that are moved, swapped or
 * dropped.
 */
#include "model/notes/types/SharedCurvePoints.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/types/NoteData.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using namespace velmora::model;

namespace
{
SharedCurvePoints threePoints() { return SharedCurvePoints { { 0.0, 0.0 }, { 0.5, 1.0 }, { 1.0, 0.0 } }; }
} // namespace

TEST (SharedCurvePoints, ACopyOfAnUnfrozenCurveHasPointsOfItsOwn)
{
    auto curve = threePoints();
    auto copy = curve;

    EXPECT_FALSE (copy.sharesPointsWith (curve));
    EXPECT_EQ (copy, curve);

    // Compared values alone would not tell a copy from a shared block; a write to one and a read
    // of the other does.
    copy[1].value = 2.0;
    EXPECT_EQ (curve[1].value, 1.0);
}

TEST (SharedCurvePoints, CopiesOfAFrozenCurveShareItUntilOneOfThemChanges)
{
    // Each way of changing the copy leaves the frozen original as it was and stops the sharing.
    const std::pair<const char*, std::function<void (SharedCurvePoints&)>> changes[] = {
        { "index", [] (SharedCurvePoints& c) { c[0].value = 5.0; } },
        { "push_back",
          [] (SharedCurvePoints& c) {
              c.push_back ({ 1.0, 3.0 });
          } },
        { "emplace_back", [] (SharedCurvePoints& c) { c.emplace_back (1.0, 3.0); } },
        { "insert",
          [] (SharedCurvePoints& c) {
              c.insert (c.cbegin() + 1, CurvePoint { 0.25, 4.0 });
          } },
        { "erase", [] (SharedCurvePoints& c) { c.erase (c.cbegin() + 1); } },
        { "iterator", [] (SharedCurvePoints& c) { c.begin()->value = 7.0; } },
        { "back", [] (SharedCurvePoints& c) { c.back().value = 6.0; } },
        { "list", [] (SharedCurvePoints& c) { static_cast<CurvePointList&> (c).pop_back(); } },
        { "resize", [] (SharedCurvePoints& c) { c.resize (1); } },
    };

    for (const auto& [name, change] : changes)
    {
        SCOPED_TRACE (name);
        auto curve = threePoints();
        curve.freeze();
        // A plain list holds its own points, so taking it adds no holder to the frozen curve and
        // can't be altered by the change under test.
        const CurvePointList before = curve.list();
        auto copy = curve;

        // Without sharing at the start, the checks after the change would pass without proving
        // anything.
        ASSERT_TRUE (copy.sharesPointsWith (curve));

        change (copy);

        EXPECT_FALSE (copy.sharesPointsWith (curve));
        EXPECT_EQ (curve, before);
        // Guards against a change that did nothing: the copy must really differ from the original.
        EXPECT_NE (copy, before);
    }
}

TEST (SharedCurvePoints, AFrozenCurveNoOtherCurveHoldsIsChangedInPlace)
{
    auto curve = threePoints();
    curve.freeze();
    // Read through const, since a non-const access may count as a write and thaw the curve before
    // the step being tested.
    const auto* points = std::as_const (curve).data();

    curve[0].value = 2.0;

    // The same address shows that no points were copied: with a single holder there is nobody to
    // protect from the write.
    EXPECT_EQ (curve.data(), points);
    EXPECT_EQ (curve[0].value, 2.0);

    // Thawed: a copy has points of its own again.
    const auto copy = curve;
    EXPECT_FALSE (copy.sharesPointsWith (curve));
}

TEST (SharedCurvePoints, AnEmptyCurveHoldsNoStorage)
{
    SharedCurvePoints curve;
    EXPECT_TRUE (curve.empty());
    EXPECT_EQ (curve.begin(), curve.end());
    EXPECT_EQ (curve.data(), nullptr);

    // The position comes from a curve whose data is null, so insert has to make the first storage
    // itself.
    curve.insert (curve.begin(), CurvePoint { 0.5, 1.0 });
    ASSERT_EQ (curve.size(), 1u);
    EXPECT_EQ (curve.front().t, 0.5);

    curve.clear();
    EXPECT_TRUE (curve.empty());
    EXPECT_EQ (curve, CurvePointList {});
}

TEST (SharedCurvePoints, NoteCopiesShareOnlyFrozenCurves)
{
    NoteData note;
    note.pitchPoints = threePoints();
    note.pressurePoints = threePoints();
    // Only the pitch curve is frozen, which puts both ways of copying into one note.
    note.pitchPoints.freeze();

    NoteData copy = note;

    EXPECT_TRUE (copy.pitchPoints.sharesPointsWith (note.pitchPoints));
    EXPECT_FALSE (copy.pressurePoints.sharesPointsWith (note.pressurePoints));
    EXPECT_EQ (copy, note);

    // Neither write may reach the source note, whether the curve got its own points at the copy or
    // only now, at the write.
    copy.lanePoints (0)[0].value = 0.25;
    copy.pitchPoints.back().value = 3.0;

    EXPECT_EQ (note.pressurePoints[0].value, 0.0);
    EXPECT_EQ (note.pitchPoints.back().value, 0.0);
    EXPECT_FALSE (copy.pitchPoints.sharesPointsWith (note.pitchPoints));
}

TEST (SharedCurvePoints, TheRepairOfANoteSortsItsCurvesAndLeavesOrderedOnesShared)
{
    NoteData note;
    note.pitchPoints = threePoints();
    note.pitchPoints.freeze();
    // Out of order on purpose: after the repair the point at 0.0 comes first and must have brought
    // its value 0.75 along.
    note.panPoints = { { 1.0, 0.25 }, { 0.0, 0.75 } };

    NoteData copy = note;
    NoteEdits::repairNoteCurves (copy);

    // The repair may only read a curve that is already in order; a writing access would end the
    // sharing for no change.
    EXPECT_TRUE (copy.pitchPoints.sharesPointsWith (note.pitchPoints));
    EXPECT_EQ (copy.pitchPoints, note.pitchPoints);
    ASSERT_EQ (copy.panPoints.size(), 2u);
    EXPECT_EQ (copy.panPoints[0].t, 0.0);
    EXPECT_EQ (copy.panPoints[0].value, 0.75);
    EXPECT_TRUE (copy.pressurePoints.empty());
}

TEST (SharedCurvePoints, AFrozenCurveLastsUntilItsLastHolderLetsGo)
{
    const auto before = threePoints();

    // Holders let go in every order: the ones left read the points, and the last one alone writes in place.
    for (int order = 0; order < 3; ++order)
    {
        SCOPED_TRACE (order);
        std::vector<SharedCurvePoints> holders;
        holders.push_back (threePoints());
        holders[0].freeze();
        holders.push_back (holders[0]);
        holders.push_back (holders[1]);
        // Drops the original or one of its two copies, so the block can't depend on the curve that
        // was frozen first.
        holders.erase (holders.begin() + order);

        ASSERT_TRUE (holders[0].sharesPointsWith (holders[1]));
        EXPECT_EQ (holders[0], before);
        // One holder is left now, which is what allows the write below to keep the address.
        holders.erase (holders.begin());
        EXPECT_EQ (holders[0], before);

        const auto* points = std::as_const (holders[0]).data();
        holders[0][2].value = 0.5;
        EXPECT_EQ (holders[0].data(), points);
    }
}

TEST (SharedCurvePoints, MovesSwapsAndSelfAssignmentsKeepThePoints)
{
    const auto before = threePoints();
    auto curve = threePoints();
    curve.freeze();
    auto shared = curve;

    auto moved = std::move (curve);
    // A moved-from curve must be empty and not a further holder of the block.
    EXPECT_TRUE (curve.empty());
    EXPECT_TRUE (moved.sharesPointsWith (shared));

    // Through this reference both assignments have moved on each side. Code that let go of the old
    // points before taking the new ones would lose them here.
    auto& same = moved;
    moved = same;
    moved = std::move (same);
    EXPECT_TRUE (moved.sharesPointsWith (shared));
    EXPECT_EQ (moved, before);

    // An unfrozen curve of one point, so the swap has to exchange the kind of storage as well as
    // the points.
    SharedCurvePoints other { { 0.25, 0.5 } };
    other.swap (moved);
    EXPECT_TRUE (other.sharesPointsWith (shared));
    ASSERT_EQ (moved.size(), 1u);
    EXPECT_EQ (moved[0].t, 0.25);

    // Dropping one holder must leave the points alone for the other, as the last check shows.
    other = SharedCurvePoints {};
    EXPECT_TRUE (other.empty());
    EXPECT_EQ (shared, before);
}
