/*
 * Runs single edits against a note store and checks what a reader finds afterwards. Most tests use
 * EditFixture and follow one path: a note is built by hand, added to get its id, changed through
 * NoteEdits or the sequence itself, and read back by that id. What is read back is a copy, so it
 * has to be fetched again after every further edit. The version number, taken before and after,
 * tells how many publishes an edit caused and whether a refused one caused none. The few plain
 * tests work on bare values or on a store of their own.
 */
#include "model/notes/curves/CurveEval.h"
#include "model/notes/curves/LfoRender.h"
#include "model/notes/sequence/ChopExpansion.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "model/notes/types/ModelHelpers.h"
#include "model/notes/types/NoteLinks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

using namespace velmora::model;

namespace
{
// The id, lanes and link fields stay at their defaults. The id to use afterwards is the one
// addNote returns, and empty lanes are filled when the note is added.
NoteData makeNote (int pitch, double start, double length = 1.0)
{
    NoteData note;
    note.pitch = pitch;
    note.start = start;
    note.length = length;
    return note;
}

// Keeps the order of the notes, so comparing the result checks their order as well as which notes
// are there.
std::vector<int> idsOf (const std::vector<NoteData>& notes)
{
    std::vector<int> ids;

    for (auto& n : notes)
        ids.push_back (n.id);

    return ids;
}

// Google Test builds a new fixture for each test, so every test starts with an empty sequence.
struct EditFixture : public ::testing::Test
{
    NoteSequence sequence;

    // Returns a copy. An unknown id records a failure and yields a default note, so the test runs
    // on instead of reading an empty optional.
    NoteData note (int id) const
    {
        auto found = NoteEdits::findNote (sequence, id);
        EXPECT_TRUE (found.has_value());
        return found.value_or (NoteData());
    }
};
} // namespace

//==============================================================================
TEST_F (EditFixture, AddingFillsEmptyLanesAndRepairsBadNumbers)
{
    NoteData bad = makeNote (200, -3.0, std::nan (""));
    bad.micro = std::numeric_limits<double>::infinity();
    bad.pitchPoints = { CurvePoint (0.5, std::nan ("")) };

    const int id = sequence.addNote (bad);
    ASSERT_GT (id, 0);
    const auto n = note (id);

    // Out-of-range numbers move to the nearest limit, 200 to 127 and -3 to 0, while the infinite
    // micro becomes 0. For the length the test asks only that it is finite and positive, not for a
    // particular value.
    EXPECT_EQ (n.pitch, 127);
    EXPECT_EQ (n.start, 0.0);
    EXPECT_TRUE (std::isfinite (n.length) && n.length > 0.0);
    EXPECT_EQ (n.micro, 0.0);
    EXPECT_TRUE (std::isfinite (n.pitchPoints[0].value));
    // The three lanes were left empty and come back as flat two-point curves, pressure at 1 and
    // slide and pan in the middle at 0.5.
    EXPECT_EQ (n.pressurePoints, (CurvePointList { CurvePoint (0, 1), CurvePoint (1, 1) }));
    EXPECT_EQ (n.slidePoints, (CurvePointList { CurvePoint (0, 0.5), CurvePoint (1, 0.5) }));
    EXPECT_EQ (n.panPoints, (CurvePointList { CurvePoint (0, 0.5), CurvePoint (1, 0.5) }));

    // A start that is not a number is refused with -1 here, whereas addNote above took in a note
    // whose length was not one.
    EXPECT_EQ (NoteEdits::addNoteAt (sequence, 64, std::nan (""), 1.0), -1);
}

TEST_F (EditFixture, RemovingKeepsTheOrderAndReplacingKeepsTheId)
{
    const int a = sequence.addNote (makeNote (60, 0));
    const int b = sequence.addNote (makeNote (62, 1));
    const int c = sequence.addNote (makeNote (64, 2));

    EXPECT_TRUE (sequence.removeNoteById (b));
    // The second removal finds nothing and says so by returning false.
    EXPECT_FALSE (sequence.removeNoteById (b));
    EXPECT_EQ (idsOf (sequence.copyNotes()), (std::vector<int> { a, c }));

    NoteData replacement = makeNote (70, 5);
    // An id that differs from the target's. It must be dropped, or the note would vanish under c
    // and reappear as 999.
    replacement.id = 999;
    EXPECT_TRUE (sequence.replaceNoteById (c, replacement));
    EXPECT_EQ (note (c).pitch, 70);
    EXPECT_FALSE (NoteEdits::hasNote (sequence, 999));
}

TEST_F (EditFixture, FieldSettersClampTheirValues)
{
    const int id = sequence.addNote (makeNote (60, 0));

    struct Case
    {
        // All the setters share this signature. The sequence passed below converts to the Scope
        // parameter by itself.
        bool (*setter) (NoteEdits::Scope, int, int);
        int input;
        int NoteData::*field;
        int expected;
    };

    // Velocity has a floor of 1 but release velocity may be 0, so 0 becomes 1 in the first row
    // while -4 becomes 0 in the third. Channels run from 0 to 15.
    const Case cases[] = {
        { &NoteEdits::setNoteVelocity, 0, &NoteData::velocity, 1 },
        { &NoteEdits::setNoteVelocity, 300, &NoteData::velocity, 127 },
        { &NoteEdits::setReleaseVelocity, -4, &NoteData::releaseVelocity, 0 },
        { &NoteEdits::setReleaseVelocity, 128, &NoteData::releaseVelocity, 127 },
        { &NoteEdits::setNoteChannel, 16, &NoteData::channel, 15 },
        { &NoteEdits::setNoteChannel, -1, &NoteData::channel, 0 },
    };

    for (auto& c : cases)
    {
        // True means the note was found, even though the value was clamped on the way in; the
        // unknown id below gives false.
        EXPECT_TRUE (c.setter (sequence, id, c.input));
        EXPECT_EQ (note (id).*c.field, c.expected) << "input " << c.input;
        EXPECT_FALSE (c.setter (sequence, id + 50, c.input));
    }

    // Micro stops at half a semitone, so 0.9 ends as 0.5.
    NoteEdits::setNoteMicro (sequence, id, 0.9);
    EXPECT_EQ (note (id).micro, 0.5);
}

TEST_F (EditFixture, ColourStopsSetTheEndsAndAreKeptOnlyFromThreeStops)
{
    const int id = sequence.addNote (makeNote (60, 0));
    // Switched on first, so that the later check can show that choosing colours switches it off.
    NoteEdits::setNoteDesignDefault (sequence, id, true);

    // The stops come in reverse order on purpose: the top takes the stop at 0 and the bottom the
    // one at 1, wherever they stand in the list. Two stops are fully told by those two colours, so
    // the stop list stays empty.
    EXPECT_TRUE (NoteEdits::setNoteColourStops (sequence, id, { { 1.0f, 0xff0000ffu }, { 0.0f, 0xffff0000u } }));
    auto n = note (id);
    EXPECT_TRUE (n.customColours);
    EXPECT_EQ (n.colourTop, 0xffff0000u);
    EXPECT_EQ (n.colourBottom, 0xff0000ffu);
    EXPECT_TRUE (n.colourStops.empty());
    EXPECT_FALSE (n.designDefault);

    NoteEdits::setNoteColourStops (sequence, id, { { 0.0f, 1u }, { 0.5f, 2u }, { 1.0f, 3u } });
    EXPECT_EQ (note (id).colourStops.size(), 3u);

    const auto version = sequence.getVersion();
    // An empty list is refused before anything changes, hence no new version.
    EXPECT_FALSE (NoteEdits::setNoteColourStops (sequence, id, {}));
    EXPECT_EQ (sequence.getVersion(), version);
}

TEST_F (EditFixture, MovingKeepsTheWholePitchCurveInRange)
{
    NoteData bent = makeNote (60, 0);
    // The bend reaches from 5 below the key to 7 above it. The key can then lie only between 5 and
    // 120, because 5 - 5 = 0 and 120 + 7 = 127.
    bent.pitchPoints = { CurvePoint (0, -5), CurvePoint (1, 7) };
    const int id = sequence.addNote (bent);

    // Pitch 125 would bend up to 132, so the key stops at 120; the negative start becomes 0. The
    // move to key 1 further down is held at 5 in the same way.
    NoteEdits::moveNote (sequence, id, 125, -2.0);
    EXPECT_EQ (note (id).pitch, 120);
    EXPECT_EQ (note (id).start, 0.0);

    NoteEdits::moveNote (sequence, id, 1, 3.0);
    EXPECT_EQ (note (id).pitch, 5);
    EXPECT_EQ (note (id).start, 3.0);
}

TEST_F (EditFixture, InsertedAndMovedPitchPointsKeepLfoAndChopAnchors)
{
    NoteData n = makeNote (60, 0);
    n.pitchPoints = { CurvePoint (0.0, 0), CurvePoint (0.5, 2), CurvePoint (1.0, 0) };
    NoteLfo lfo;
    // The anchors are indices into pitchPoints: 1 is the point at 0.5 and 2 the one at 1.0,
    // matching t0 and t1. The chop range below uses the same two points.
    lfo.ai0 = 1;
    lfo.ai1 = 2;
    lfo.t0 = 0.5;
    lfo.t1 = 1.0;
    n.lfos = { lfo };
    n.hasChop = true;
    n.chop->ra0 = 1;
    n.chop->ra1 = 2;
    const int id = sequence.addNote (n);

    // The new point at 0.25 takes index 1. The points the anchors stood on move up by one, so 1
    // and 2 have to become 2 and 3, or the LFO and the chop would slide to other points.
    EXPECT_EQ (NoteEdits::insertPitchPoint (sequence, id, 0.25, 1.0), 1);
    auto after = note (id);
    EXPECT_EQ (after.lfos[0].ai0, 2);
    EXPECT_EQ (after.lfos[0].ai1, 3);
    EXPECT_EQ (after.chop->ra0, 2);
    EXPECT_EQ (after.chop->ra1, 3);

    // Moving the first point past the anchor at 0.5 re-sorts; the anchors stay on their points.
    EXPECT_EQ (NoteEdits::movePitchPoint (sequence, id, 0, 0.75, 4.0), 2);
    // The moved point now comes after those at 0.25 and 0.5, hence index 2. The anchors are
    // checked through the t of their points, because the indices themselves have changed again.
    after = note (id);
    EXPECT_EQ (after.pitchPoints[(size_t) after.lfos[0].ai0].t, 0.5);
    EXPECT_EQ (after.pitchPoints[(size_t) after.lfos[0].ai1].t, 1.0);

    EXPECT_EQ (NoteEdits::insertPitchPoint (sequence, id + 7, 0.1, 0.0), -1);
}

TEST_F (EditFixture, BaseNoteRules)
{
    NoteData n = makeNote (60, 0);
    n.pitchPoints = { CurvePoint (0, 0), CurvePoint (1, 3) };
    const int id = sequence.addNote (n);

    // Raising the key from 60 to 64 lowers the curve by the same 4, from 3 to -1 at its end. The
    // note still ends on 63, so only the split between key and bend changes.
    EXPECT_TRUE (NoteEdits::setBendMode (sequence, id, toInt (BendMode::manual), 64));
    EXPECT_EQ (note (id).pitch, 64);
    EXPECT_EQ (note (id).pitchPoints[1].value, -1.0);

    EXPECT_TRUE (NoteEdits::setBendMode (sequence, id, toInt (BendMode::manual)));
    EXPECT_EQ (note (id).pitch, 64) << "manual without a target keeps the pitch";

    // The key becomes the pitch the curve ends on: 64 - 1 = 63.
    EXPECT_TRUE (NoteEdits::setBendMode (sequence, id, toInt (BendMode::last)));
    EXPECT_EQ (note (id).pitch, 63);
    EXPECT_EQ (note (id).bendMode, toInt (BendMode::last));

    NoteData linked = makeNote (50, 2);
    linked.stackGroup = 4;
    const int linkedId = sequence.addNote (linked);
    // A note in a link group refuses the change and keeps its global mode.
    EXPECT_FALSE (NoteEdits::setBendMode (sequence, linkedId, toInt (BendMode::first)));
    EXPECT_EQ (note (linkedId).bendMode, toInt (BendMode::global));
}

TEST_F (EditFixture, FoldingTheStartOffsetClampsAtTheTopKey)
{
    NoteData n = makeNote (126, 0);
    n.pitchPoints = { CurvePoint (0, 3), CurvePoint (1, 5) };
    const int id = sequence.addNote (n);

    // The curve starts 3 above key 126, but the key can rise by only 1. That 1 moves into the
    // pitch and comes off every point, so 3 and 5 become 2 and 4 and the start still sounds at
    // 129.
    NoteEdits::foldStackedPitchOffset (sequence, id);
    const auto after = note (id);
    EXPECT_EQ (after.pitch, 127);
    EXPECT_EQ (after.pitchPoints[0].value, 2.0);
    EXPECT_EQ (after.pitchPoints[1].value, 4.0);
}

TEST_F (EditFixture, ARemovedPitchLfoTakesItsEndOffsetWithIt)
{
    NoteData n = makeNote (60, 0);
    n.pitchPoints = { CurvePoint (0, 0), CurvePoint (1, 0) };
    const int id = sequence.addNote (n);

    NoteLfo lfo;
    lfo.ai0 = 0;
    lfo.ai1 = 1;
    lfo.followEnd = true;
    lfo.followOffset = 1.5;
    // Adding a following LFO puts its offset on the point of its end anchor, here index 1. Removal
    // has to take the same 1.5 off again, or the curve would stay bent with no LFO left to explain
    // it.
    NoteEdits::addPitchLfo (sequence, id, lfo);
    EXPECT_EQ (note (id).pitchPoints[1].value, 1.5);

    NoteEdits::removePitchLfo (sequence, id, 0);
    EXPECT_TRUE (note (id).lfos.empty());
    EXPECT_EQ (note (id).pitchPoints[1].value, 0.0);
}

TEST_F (EditFixture, RefreshingPitchLfosGivesFollowingLfosTheirEndOffsetAndLaysEveryLfoOnTheCurve)
{
    NoteData n = makeNote (60, 0);
    n.pitchPoints = { CurvePoint (0, 0), CurvePoint (0.5, 0), CurvePoint (1, 4) };
    const int id = sequence.addNote (n);

    NoteLfo following; // over the first half; its wave ends a quarter cycle on, off the curve
    following.ai0 = 0;
    following.ai1 = 1;
    following.t1 = 0.5;
    following.cycles = 1.25;
    following.followEnd = true;
    following.shape = makeDefaultSineShape();

    NoteLfo loose; // no anchors, stale end values
    loose.t0 = 0.625;
    loose.t1 = 0.875;
    loose.shape = makeDefaultSineShape();
    loose.followOffset = 0.75; // it does not follow: the offset never reaches the curve
    // Setting the list only stores it: the end point is still 0 here, and nothing is laid on the
    // curve until the refresh below.
    NoteEdits::setPitchLfos (sequence, id, { following, loose });
    EXPECT_EQ (note (id).pitchPoints[1].value, 0.0);

    const auto version = sequence.getVersion();
    EXPECT_TRUE (NoteEdits::refreshPitchLfos (sequence, id));
    EXPECT_EQ (sequence.getVersion(), version + 1) << "one publish";

    const auto after = note (id);
    ASSERT_EQ (after.lfos.size(), 2u);
    // Worked out from the LFO as it was set. The check that it exceeds 1 keeps the comparisons
    // below from passing merely because everything stayed at 0.
    const double offset = followEndOffset (following);
    EXPECT_GT (std::abs (offset), 1.0);
    EXPECT_DOUBLE_EQ (after.lfos[0].followOffset, offset);
    EXPECT_DOUBLE_EQ (after.pitchPoints[1].value, offset) << "the end anchor carries the offset";
    EXPECT_DOUBLE_EQ (after.lfos[0].p1, offset);
    // Stops the test when nothing was rendered, since back() on an empty list is undefined.
    ASSERT_FALSE (after.lfos[0].renderedPoints.empty());
    EXPECT_NEAR (after.lfos[0].renderedPoints.back().value, offset, 1e-9) << "the wave lands on its end point";

    // The loose LFO keeps its unused offset, but its end values are read afresh from the curve.
    // Its span, 0.625 to 0.875, lies on the stretch that begins at the point the first LFO has
    // just raised, so the values must come from the curve with that offset on it.
    EXPECT_EQ (after.lfos[1].followOffset, 0.75);
    EXPECT_NEAR (after.lfos[1].p0, evalPitchCurve (after.pitchPoints, 0.625), 1e-12);
    EXPECT_NEAR (after.lfos[1].p1, evalPitchCurve (after.pitchPoints, 0.875), 1e-12);
    EXPECT_FALSE (after.lfos[1].renderedPoints.empty());

    // Laid again, nothing moves (the old offset comes off before the new one goes on) and nothing is published
    EXPECT_TRUE (NoteEdits::refreshPitchLfos (sequence, id));
    // The refresh returns true because the note exists, not because anything changed; the version
    // shows that it published nothing.
    EXPECT_EQ (sequence.getVersion(), version + 1);
    EXPECT_EQ (note (id).pitchPoints, after.pitchPoints);

    EXPECT_FALSE (NoteEdits::refreshPitchLfos (sequence, id + 100));
}

TEST (NoteLfoCopy, GivesEveryFieldAndPointListToTheDestination)
{
    NoteLfo source;
    source.t0 = 0.25, source.t1 = 0.75, source.ai0 = 1, source.ai1 = 2, source.cycles = 3, source.followEnd = true;
    source.shape = makeDefaultSineShape();
    source.depthEnv = { CurvePoint (0, 1), CurvePoint (1, 0) };
    source.speedEnv = { CurvePoint (0, 1), CurvePoint (1, 2) };
    source.renderedPoints = { CurvePoint (0.25, 0), CurvePoint (0.75, 1) };

    NoteLfo destination;
    // The destination starts with a different shape, so the copy has to replace a list and not
    // just fill an empty one.
    destination.shape = { CurvePoint (0, 0) };
    copyNoteLfo (destination, source);
    EXPECT_EQ (destination, source);

    // Emptying the source afterwards would also empty a shared list; the copy must still hold the
    // five points of the default sine.
    source.shape.clear();
    EXPECT_EQ (destination.shape.size(), 5u) << "the copy keeps its own lists";
}

TEST_F (EditFixture, AddingAPitchLfoReplacesTheOnesItOverlaps)
{
    NoteData n = makeNote (60, 0);
    NoteLfo first, second, third;
    // The three LFOs lie end to end: 0 to 0.3, 0.3 to 0.6 and 0.6 to 1.
    first.t0 = 0.0, first.t1 = 0.3;
    second.t0 = 0.3, second.t1 = 0.6;
    third.t0 = 0.6, third.t1 = 1.0;
    n.lfos = { first, second, third };
    const int id = sequence.addNote (n);

    NoteLfo added;
    // The new one runs from 0.2 to 0.5 and overlaps the first two, which are removed whole rather
    // than trimmed. The third stays and the new one goes behind it, so the list is in order of
    // adding, not of time.
    added.t0 = 0.2;
    added.t1 = 0.5;
    NoteEdits::addPitchLfo (sequence, id, added);

    const auto lfos = note (id).lfos;
    ASSERT_EQ (lfos.size(), 2u);
    EXPECT_EQ (lfos[0].t0, 0.6);
    EXPECT_EQ (lfos[1].t0, 0.2);
}

TEST_F (EditFixture, ANewPitchLfoShapeRendersTheWaveAgainAndTheSameShapePublishesNothing)
{
    NoteData n = makeNote (60, 0);
    n.pitchPoints = { CurvePoint (0, 0), CurvePoint (1, 0) };
    const int id = sequence.addNote (n);
    NoteLfo lfo;
    lfo.ai0 = 0;
    lfo.ai1 = 1;
    lfo.shape = makeDefaultSineShape();
    NoteEdits::addPitchLfo (sequence, id, anchorLfoToCurve (n.pitchPoints, lfo));
    const auto before = note (id).lfos[0];

    // The same wave with every value negated, so a fresh rendering can't come out equal to the old
    // one.
    auto flipped = before.shape;

    for (auto& p : flipped)
        p.value = -p.value;

    const auto version = sequence.getVersion();
    NoteEdits::setPitchLfoShape (sequence, id, 0, before.shape);
    NoteEdits::setPitchLfoShape (sequence, id, 3, flipped);
    EXPECT_EQ (sequence.getVersion(), version) << "the same shape or a missing LFO publishes nothing";

    NoteEdits::setPitchLfoShape (sequence, id, 0, flipped);
    EXPECT_EQ (sequence.getVersion(), version + 1);
    const auto after = note (id).lfos[0];
    EXPECT_EQ (after.shape, flipped);
    ASSERT_FALSE (after.renderedPoints.empty());
    EXPECT_NE (after.renderedPoints, before.renderedPoints) << "the wave is rendered again";
}

TEST_F (EditFixture, ResizingKeepsCurvesAtTheirBeatsUnlessTheNoteOnlyMoves)
{
    NoteData n = makeNote (60, 2.0, 2.0);
    n.pitchPoints = { CurvePoint (0, 0), CurvePoint (0.5, 4), CurvePoint (1, 0) };
    const int id = sequence.addNote (n);

    // Shorter from the left: the peak at beat 3 stays at beat 3.
    NoteEdits::resizeNote (sequence, id, 2.5, 1.5);
    // The end stays at beat 4 while the start moves from 2 to 2.5. To remain at beat 3, the peak
    // has to go from 0.5 of the note to (3 - 2.5) / 1.5, a third of it.
    EXPECT_NEAR (note (id).pitchOffsetAt (3.0), 4.0, 1e-9);

    // A pure move takes the curve along.
    NoteEdits::resizeNote (sequence, id, 4.5, 1.5);
    // The length is unchanged, so this counts as a move and the points keep their t. The peak at a
    // third of 1.5 beats now falls on 4.5 + 0.5 = 5.
    EXPECT_NEAR (note (id).pitchOffsetAt (5.0), 4.0, 1e-9);

    // A start that is not a number is refused whole, and the note keeps the one it had.
    EXPECT_FALSE (NoteEdits::resizeNote (sequence, id, std::nan (""), 1.0));
    EXPECT_EQ (note (id).start, 4.5);
}

TEST_F (EditFixture, ScaledLengthKeepsEditedLanesAndResetsTheOthers)
{
    NoteData n = makeNote (60, 0.0, 2.0);
    n.slidePoints = { CurvePoint (0, 0.1), CurvePoint (0.5, 0.9) };
    // This flag decides whether a lane survives the new length. Slide has it and is rescaled;
    // pressure lacks it and returns to the flat default, although its values were not the default
    // ones.
    n.slideEdited = true;
    n.pressurePoints = { CurvePoint (0, 0.3), CurvePoint (1, 0.3) };
    const int id = sequence.addNote (n);

    NoteEdits::setNoteLengthScaled (sequence, id, 4.0);
    const auto after = note (id);
    EXPECT_EQ (after.length, 4.0);
    // 0.5 of two beats is beat 1, and beat 1 of four is 0.25.
    EXPECT_NEAR (after.slidePoints[1].t, 0.25, 1e-12) << "the point stays at beat 1";
    EXPECT_EQ (after.pressurePoints, (CurvePointList { CurvePoint (0, 1), CurvePoint (1, 1) }));

    NoteEdits::setNoteLength (sequence, id, 0.0);
    EXPECT_EQ (note (id).length, minimumNoteLength);
}

TEST_F (EditFixture, RemovingALanePointDropsTheLaneLfosAnchoredOnIt)
{
    NoteData n = makeNote (60, 0);
    n.pressurePoints = { CurvePoint (0, 0.2), CurvePoint (0.5, 0.8), CurvePoint (1, 0.2) };
    // One LFO rests on the pressure point removed below, one starts at the next point, and one has
    // the same anchor numbers as the first but belongs to the slide lane.
    ExprLfo onIt, after, otherLane;
    onIt.ai0 = 0, onIt.ai1 = 1;
    after.ai0 = 1, after.ai1 = 2;
    otherLane.type = toIndex (ExprLane::slide), otherLane.ai0 = 0, otherLane.ai1 = 1;
    n.exprLfos = { onIt, after, otherLane };
    const int id = sequence.addNote (n);

    // The point at 0.75 gets index 2 and its value of 2 is cut to 1. Of the second LFO's anchors
    // only the end lay at or behind that index, so it moves from 2 to 3 while the start stays at
    // 1.
    EXPECT_EQ (NoteEdits::addExpressionPoint (sequence, id, toIndex (ExprLane::pressure), 0.75, 2.0), 2);
    EXPECT_EQ (note (id).pressurePoints[2].value, 1.0);
    EXPECT_EQ (note (id).exprLfos[1].ai1, 3);

    // Removing point 0 drops the LFO anchored on it. The other pressure LFO stood on 1 and 3 and
    // now stands on 0 and 2, still on the same points.
    EXPECT_TRUE (NoteEdits::removeExpressionPoint (sequence, id, toIndex (ExprLane::pressure), 0));
    const auto lfos = note (id).exprLfos;
    ASSERT_EQ (lfos.size(), 2u);
    EXPECT_EQ (lfos[0].ai0, 0);
    EXPECT_EQ (lfos[0].ai1, 2);
    EXPECT_EQ (lfos[1].ai1, 1) << "another lane's anchors stay";
    EXPECT_TRUE (note (id).pressureEdited);
}

//==============================================================================
TEST_F (EditFixture, SplittingKeepsTheSoundOfBothParts)
{
    NoteData n = makeNote (60, 2.0, 2.0);
    n.pitchPoints = { CurvePoint (0, 0), CurvePoint (1, 4) };
    n.pressurePoints = { CurvePoint (0, 0.2), CurvePoint (1, 1.0) };
    const int id = sequence.addNote (n);

    // The cut falls a quarter into the note. The left part keeps the id, so whatever refers to the
    // note still finds it, and the right part gets a new one.
    const auto [left, right] = NoteEdits::splitNote (sequence, id, 2.5);
    ASSERT_EQ (left, id);
    ASSERT_GT (right, 0);
    ASSERT_NE (right, id);

    const auto l = note (left), r = note (right);
    EXPECT_DOUBLE_EQ (l.start, 2.0);
    EXPECT_DOUBLE_EQ (l.length, 0.5);
    EXPECT_DOUBLE_EQ (r.start, 2.5);
    EXPECT_DOUBLE_EQ (r.length, 1.5);

    for (double beat : { 2.1, 2.4, 2.6, 3.3, 3.9 })
    {
        // The hand-built note n still holds the uncut curves and serves as the reference. The
        // beats lie on both sides of 2.5 but not on the cut itself.
        const auto& part = beat < 2.5 ? l : r;
        EXPECT_NEAR (part.pitchOffsetAt (beat), n.pitchOffsetAt (beat), 1e-9) << beat;
        EXPECT_NEAR (part.pressureAt (beat, false), n.pressureAt (beat, false), 1e-9) << beat;
    }

    // The right part is placed directly behind the left one.
    EXPECT_EQ (idsOf (sequence.copyNotes()), (std::vector<int> { left, right }));
}

TEST_F (EditFixture, SplittingCutsALaneLfoAtThePhaseWhereTheCutFalls)
{
    struct Case
    {
        const char* what;
        double cycles;
        bool tied;
        double cutBeat; ///< the note spans 0..1
        // leftCycles is the cycles times the cut, and cutPhase is its fraction: 4 * 0.3 = 1.2
        // cycles leaves a phase of 0.2.
        double leftCycles, cutPhase;
        bool leftEndFade, rightEndFade;
    };

    // In the tied cases the last half cycle, from 2.0 to 2.5, carries the end fade. A cut at 0.9
    // falls at 2.25, inside it, so both halves need a share of the fade. A cut at 0.3 falls at
    // 0.75, well before it, and the fade belongs to the right half alone.
    const Case cases[] = {
        { "4 cycles cut in the middle", 4.0, false, 0.5, 2.0, 0.0, false, false },
        { "4 cycles cut at 0.3", 4.0, false, 0.3, 1.2, 0.2, false, false },
        { "2.5 tied cycles cut inside the last half cycle", 2.5, true, 0.9, 2.25, 0.25, true, true },
        { "2.5 tied cycles cut before the last half cycle", 2.5, true, 0.3, 0.75, 0.75, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // All cases share the fixture's sequence, so the halves of the last one are cleared first.
        sequence.replaceAllNotes ({});
        NoteData n = makeNote (60, 0.0, 1.0);
        n.pressurePoints = { CurvePoint (0, 0.5), CurvePoint (1, 0.5) };
        ExprLfo lfo;
        lfo.cycles = c.cycles;
        lfo.tied = c.tied;
        lfo.shape = makeDefaultSineShape();
        n.exprLfos = { lfo };
        const int id = sequence.addNote (n);

        const auto [leftId, rightId] = NoteEdits::splitNote (sequence, id, c.cutBeat);
        ASSERT_GT (rightId, 0);
        const auto left = note (leftId).exprLfos, right = note (rightId).exprLfos;
        ASSERT_EQ (left.size(), 1u);
        ASSERT_EQ (right.size(), 1u);
        EXPECT_NEAR (left[0].cycles, c.leftCycles, 1.0e-9);
        EXPECT_NEAR (right[0].cycles, c.cycles - c.leftCycles, 1.0e-9);
        EXPECT_TRUE (left[0].ce && left[0].xe && right[0].cs && right[0].xe);
        EXPECT_TRUE (left[0].ez && right[0].ez) << "both halves' fades are explicit";

        // A cut on a whole cycle leaves both halves starting the wave at its beginning, so the
        // shape needs no change at all.
        if (c.cutPhase == 0.0)
        {
            EXPECT_EQ (left[0].shape, lfo.shape) << "no corner where a whole cycle ends";
            EXPECT_EQ (right[0].shape, lfo.shape);
        }
        else
        {
            const auto& corners = left[0].shape;
            EXPECT_TRUE (std::any_of (corners.begin(), corners.end(),
                                      [&c] (const CurvePoint& p) { return std::abs (p.t - c.cutPhase) < 1.0e-6; }))
                << "a corner where the cut falls";

            // The right half's shape is the old one turned by the cut phase. With a phase of 0.2,
            // its point at 0.95 must match the old wave at 1.15, which wraps round to 0.15.
            for (const double u : { 0.0, 0.1, 0.4, 0.6, 0.95 })
                EXPECT_NEAR (evaluatePointCurve (right[0].shape, u),
                             evaluatePointCurve (lfo.shape, std::fmod (u + c.cutPhase, 1.0)), 1.0e-4)
                    << "the right half's wave starts where the cut falls, at " << u;
        }

        // A length of 0 stands for no fade. The cut itself must not bring in a new one, which is
        // why both start fades are checked as well.
        EXPECT_EQ (right[0].edges.endFade.length > 0.0, c.rightEndFade);
        EXPECT_EQ (left[0].edges.endFade.length > 0.0, c.leftEndFade);
        EXPECT_EQ (left[0].edges.startFade.length, 0.0);
        EXPECT_EQ (right[0].edges.startFade.length, 0.0);

        if (c.rightEndFade)
        {
            EXPECT_DOUBLE_EQ (right[0].edges.endFade.length, 0.5);
            EXPECT_TRUE (right[0].edges.endFade.automatic);
        }

        if (c.leftEndFade)
        {
            // The fade ends at the whole LFO's end, half a cycle long; it lands where the whole wave landed
            EXPECT_DOUBLE_EQ (left[0].edges.endFade.length, 0.5);
            // With 2.5 cycles cut at 2.25, the position is 0.25 cycles: the distance from the cut
            // to the end of the whole LFO.
            EXPECT_NEAR (left[0].edges.endFade.position, c.cycles - c.leftCycles, 1.0e-9);
            EXPECT_FALSE (left[0].edges.endFade.automatic);
            EXPECT_DOUBLE_EQ (left[0].edges.endFade.value, 0.0);
        }
    }
}

TEST_F (EditFixture, SplitsTooCloseToAnEndAreRefused)
{
    const int id = sequence.addNote (makeNote (60, 0.0, 1.0));

    // Apart from beats at or beyond the ends, 0.01 and 0.995 are refused too, although they lie
    // inside the note, because one part would be too short.
    for (double beat : { -1.0, 0.0, 0.01, 0.995, 1.0, 5.0 })
        EXPECT_EQ (NoteEdits::splitNote (sequence, id, beat), std::make_pair (-1, -1)) << beat;

    EXPECT_EQ (NoteEdits::splitNote (sequence, id + 3, 0.5), std::make_pair (-1, -1));
    EXPECT_EQ (NoteEdits::noteCount (sequence), 1);
}

TEST_F (EditFixture, ExpandingAChopGivesOneNotePerSliceWithFreshIds)
{
    NoteData n = makeNote (60, 0.0, 4.0);
    n.hasChop = true;
    n.chop->gap = 0.5;
    n.chop->slicePositions = { 0.0, 0.25, 0.5, 0.75, 1.0 };
    const int id = sequence.addNote (n);
    const int other = sequence.addNote (makeNote (72, 0.0));

    const auto pieces = NoteEdits::expandChop (sequence, id);
    // The chopped note is gone and four pieces stand in its place; with the untouched note that
    // makes five.
    ASSERT_EQ (pieces.size(), 4u);
    EXPECT_EQ (pieces.count (id), 0u);
    EXPECT_EQ (NoteEdits::noteCount (sequence), 5);

    double expectedStart = 0.0;

    for (int pieceId : pieces)
    {
        const auto piece = note (pieceId);
        EXPECT_DOUBLE_EQ (piece.start, expectedStart);
        // Each slice is one beat of the four, and a gap of 0.5 leaves half of it sounding. The
        // starts stay on the slice boundaries, a beat apart.
        EXPECT_DOUBLE_EQ (piece.length, 0.5);
        EXPECT_FALSE (piece.hasChop);
        expectedStart += 1.0;
    }

    // A note without a chop gives an empty result and is left in place rather than being replaced
    // by a copy of itself.
    EXPECT_TRUE (NoteEdits::expandChop (sequence, other).empty());
    EXPECT_TRUE (NoteEdits::hasNote (sequence, other));
}

TEST_F (EditFixture, ResettingAChopSwitchesItOffWithTheDefaultRecordInOnePublish)
{
    NoteData n = makeNote (60, 0.0, 4.0);
    n.hasChop = true;
    // Each value is set away from its default, so a field the reset forgets fails its check below.
    n.chop->mode = 1;
    n.chop->slices = 9;
    n.chop->gap = 0.4;
    n.chop->rhythmLength = 2.0;
    n.chop->rhythmRate = 1.5;
    n.chop->rangeStart = 0.2;
    n.chop->rangeEnd = 0.7;
    n.chop->ra0 = 1;
    n.chop->ra1 = 2;
    n.chop->slicePositions = { 0.0, 0.5, 1.0 };
    const int id = sequence.addNote (n);

    const auto before = sequence.getVersion();
    EXPECT_TRUE (NoteEdits::resetNoteChop (sequence, id));
    EXPECT_EQ (sequence.getVersion(), before + 1);

    const auto reset = note (id);
    EXPECT_FALSE (reset.hasChop);
    EXPECT_EQ (reset.chop->mode, 0);
    EXPECT_EQ (reset.chop->slices, 4);
    EXPECT_EQ (reset.chop->gap, 0.1);
    EXPECT_EQ (reset.chop->rhythmLength, 4.0);
    EXPECT_EQ (reset.chop->rhythmRate, 1.0);
    EXPECT_EQ (reset.chop->rangeStart, 0.0);
    EXPECT_EQ (reset.chop->rangeEnd, 1.0);
    EXPECT_EQ (reset.chop->ra0, -1);
    EXPECT_EQ (reset.chop->ra1, -1);
    EXPECT_TRUE (reset.chop->slicePositions.empty());

    // Already plain, or missing: nothing to publish.
    EXPECT_FALSE (NoteEdits::resetNoteChop (sequence, id));
    EXPECT_FALSE (NoteEdits::resetNoteChop (sequence, id + 7));
    EXPECT_EQ (sequence.getVersion(), before + 1);
}

TEST (ChopExpansion, ALeadInAndTailFrameTheChoppedRange)
{
    NoteData n = makeNote (60, 0.0, 1.0);
    n.hasChop = true;
    n.chop->gap = 0.0;
    n.chop->rangeStart = 0.25;
    n.chop->rangeEnd = 0.75;
    // Slice positions count within the range, not the whole note: 0, 0.5 and 1 fall on 0.25, 0.5
    // and 0.75. With the stretch before the range and the one after it, two slices become four
    // pieces.
    n.chop->slicePositions = { 0.0, 0.5, 1.0 };

    const auto pieces = chopNoteIntoPieces (n);
    ASSERT_EQ (pieces.size(), 4u);
    const double starts[] = { 0.0, 0.25, 0.5, 0.75 };

    for (size_t i = 0; i < pieces.size(); ++i)
    {
        EXPECT_DOUBLE_EQ (pieces[i].start, starts[i]);
        EXPECT_DOUBLE_EQ (pieces[i].length, 0.25);
    }

    // The unchopped note passes through as a single entry, so 4 + 1 = 5.
    EXPECT_EQ (expandChoppedNotes ({ n, makeNote (40, 0) }).size(), 5u);
}

//==============================================================================
TEST_F (EditFixture, LinkGroupsShareTheirCurvesThroughTheLinkStep)
{
    NoteData a = makeNote (60, 0), b = makeNote (67, 1);
    a.stackGroup = b.stackGroup = 3;
    const int idA = sequence.addNote (a);
    const int idB = sequence.addNote (b);

    auto edited = note (idA);
    edited.pitchPoints = { CurvePoint (0, 0), CurvePoint (1, 2) };
    edited.length = 2.0;
    // This overload takes the id from the note itself, so the edited copy must still carry the one
    // it was read with.
    ASSERT_TRUE (sequence.replaceNoteById (edited));

    // The mate was not edited directly. It takes over the curve and the length from the replaced
    // note, but not its pitch.
    const auto mate = note (idB);
    EXPECT_EQ (mate.pitchPoints, edited.pitchPoints);
    EXPECT_EQ (mate.length, 2.0);
    EXPECT_EQ (mate.pitch, 67) << "a smart copy keeps its own key";

    // The group had two members, so taking one out leaves a lone note, and that one must be
    // released as well.
    NoteEdits::unlinkNote (sequence, idA);
    EXPECT_EQ (note (idA).stackGroup, 0);
    EXPECT_EQ (note (idB).stackGroup, 0) << "a group never keeps a single member";
}

TEST_F (EditFixture, AttachingALeadMovesItsAttachedNotesAlong)
{
    const int a = sequence.addNote (makeNote (60, 0));
    const int b = sequence.addNote (makeNote (62, 0));
    const int c = sequence.addNote (makeNote (64, 0));
    const int d = sequence.addNote (makeNote (65, 0));

    const int keyB = NoteEdits::attachNotes (sequence, b, { c, d }, false);
    ASSERT_GT (keyB, 0);

    // b leads c and d when it is attached to a itself. Its followers move over to a's key and b
    // gives up its own, so attachments stay one level deep and no note follows a follower.
    const int keyA = NoteEdits::attachNotes (sequence, a, { b }, true);
    ASSERT_GT (keyA, 0);
    EXPECT_NE (keyA, keyB);

    for (int id : { b, c, d })
        EXPECT_EQ (note (id).attachedTo, keyA) << id;

    EXPECT_EQ (note (b).attachKey, 0);
    EXPECT_TRUE (note (b).attachFollowsPitch);
    EXPECT_EQ (NoteEdits::withAttachedNotes (sequence, { a }), (std::set<int> { a, b, c, d }));

    // Naming only the lead is enough to release all of its followers.
    NoteEdits::detachNotes (sequence, { a });
    EXPECT_EQ (note (a).attachKey, keyA) << "the lead keeps its key";

    for (int id : { b, c, d })
        EXPECT_EQ (note (id).attachedTo, 0);

    // An unknown lead gives 0, the same value that means unattached in the notes.
    EXPECT_EQ (NoteEdits::attachNotes (sequence, a + 100, { b }, false), 0);
}

TEST_F (EditFixture, KeyswitchesPairWithTheNearestNoteOnTheOtherSide)
{
    const int ks1 = sequence.addNote (makeNote (24, 0.0));
    const int ks2 = sequence.addNote (makeNote (26, 4.0));
    const int ks3 = sequence.addNote (makeNote (25, 10.0));
    const int n1 = sequence.addNote (makeNote (60, 0.5));
    const int n2 = sequence.addNote (makeNote (64, 0.5));
    const int n3 = sequence.addNote (makeNote (62, 4.5));

    // The switch at 0.0 pairs with the note at 0.5 and the one at 4.0 with the note at 4.5. The
    // switch at 10.0 and the second note at 0.5 are left without a partner, so no note turns up in
    // two pairs.
    const auto pairs = NoteEdits::findKeyswitchPairs (sequence, { ks1, ks2, ks3, n1, n2, n3 }, n1);
    EXPECT_EQ (pairs, (std::vector<std::pair<int, int>> { { ks1, n1 }, { ks2, n3 } }));

    // The note given last is not among the listed ids, so there are no pairs.
    EXPECT_TRUE (NoteEdits::findKeyswitchPairs (sequence, { ks1, n1 }, n2).empty());
}

TEST_F (EditFixture, RemoveAndAddPublishesOnce)
{
    const int a = sequence.addNote (makeNote (60, 0));
    const int b = sequence.addNote (makeNote (62, 1));
    const auto version = sequence.getVersion();

    // One note goes and two come in a single publish, so no reader can catch a state in which the
    // old note is gone and the new ones are not there yet.
    const auto added = sequence.removeAndAddNotes ({ a }, { makeNote (70, 2), makeNote (72, 3) });
    EXPECT_EQ (added.size(), 2u);
    EXPECT_EQ (sequence.getVersion(), version + 1);

    const auto ids = idsOf (sequence.copyNotes());
    // The surviving note keeps its place at the front, and the added ones follow it.
    EXPECT_EQ (ids.front(), b);
    EXPECT_EQ (ids.size(), 3u);
}

//==============================================================================
TEST_F (EditFixture, RatioTunedNotesFollowTheirRootsOnPublish)
{
    NoteData root = makeNote (60, 0, 4);
    // Notes link by key, not by id: the fifth takes its pitch from key 1 and offers key 2, from
    // which the ninth takes its own. The ninth can only be right if the fifth is tuned first.
    root.ratioKey = 1;
    NoteData fifth = makeNote (67, 0, 4);
    fifth.ratioKey = 2;
    fifth.ratioFrom = 1;
    fifth.setRatio (3, 2, 0.0, "3/2");
    NoteData ninth = makeNote (74, 0, 4); // a fifth above the fifth
    ninth.ratioFrom = 2;
    ninth.setRatio (3, 2, 0.0, "3/2");

    sequence.setNotes ({ root, fifth, ninth });
    const auto notes = sequence.copyNotes();
    // The value is in semitones, about 7.01955. From root 60 this gives 67.01955, which is key 67
    // with a micro of 0.01955.
    const double fifthCents = 12.0 * std::log2 (1.5);

    EXPECT_EQ (notes[1].pitch, 67);
    EXPECT_NEAR (notes[1].micro, 60 + fifthCents - 67, 1e-9);
    EXPECT_NEAR (notes[2].exactPitch(), 60 + 2 * fifthCents, 1e-9);

    // Moving the root carries the chain along.
    NoteEdits::moveNote (sequence, notes[0].id, 62, 0);
    const auto moved = sequence.copyNotes();
    EXPECT_NEAR (moved[2].exactPitch(), 62 + 2 * fifthCents, 1e-9);
}

TEST_F (EditFixture, RatioLinksThatFormALoopAreLeftAlone)
{
    NoteData a = makeNote (60, 0), b = makeNote (64, 0);
    // Each note takes its pitch from the other, so there is no fixed root to start from. Both must
    // keep their key and a micro of 0, and the publish must come to an end.
    a.ratioKey = 1;
    a.ratioFrom = 2;
    a.setRatio (5, 4, 0.0, {});
    b.ratioKey = 2;
    b.ratioFrom = 1;
    b.setRatio (5, 4, 0.0, {});
    sequence.setNotes ({ a, b });

    const auto notes = sequence.copyNotes();
    EXPECT_EQ (notes[0].pitch, 60);
    EXPECT_EQ (notes[0].micro, 0.0);
    EXPECT_EQ (notes[1].pitch, 64);
    EXPECT_EQ (notes[1].micro, 0.0);
}

TEST (NoteLinks, JustRatioPrefersTheRootSoundingAtTheStart)
{
    // Both possible roots share key 9 and both cover beat 1.5, where the note starts: one lasts
    // from 0 to 2, the other from 1 to 3.
    NoteData early = makeNote (48, 0, 2), sounding = makeNote (52, 1, 2), note = makeNote (60, 1.5, 1);
    early.id = 1, sounding.id = 2, note.id = 3;
    early.ratioKey = sounding.ratioKey = 9;
    note.ratioFrom = 9;

    EXPECT_EQ (justRatioOf ({ early, sounding, note }, note), 1);

    // 0 means no root is linked, and the answer is then -1.
    note.ratioFrom = 0;
    EXPECT_EQ (justRatioOf ({ early, sounding, note }, note), -1);
}

TEST (NoteLinks, RemappedKeysStayTogetherAndAreNew)
{
    NoteSequence store;
    NoteData lead = makeNote (60, 0);
    // The store already uses key 5, so the copies may not keep it, or they would join the group of
    // the original lead.
    lead.attachKey = 5;
    store.addNote (lead);

    NoteRemapContext context;
    context.store = &store;
    NoteData copiedLead = lead, copiedMember = makeNote (64, 0);
    copiedMember.attachedTo = 5;

    // Both copies go through the same context, which is what lets the old key 5 turn into one and
    // the same new key for lead and member. A context for each note could not tie them together.
    remapNoteLinkIds (context, copiedLead);
    remapNoteLinkIds (context, copiedMember);
    EXPECT_GT (copiedLead.attachKey, 5);
    EXPECT_EQ (copiedMember.attachedTo, copiedLead.attachKey);
}

TEST_F (EditFixture, ExpressionGroupsAreNeverHandedOutTwiceNorInUse)
{
    auto note = makeNote (60, 0.0);
    ExprLayer held, shown;
    held.group = 7;
    // A negative group still occupies its number: -12 counts as 12, which makes 13 the first free
    // one above it.
    shown.group = -12; // a stack mate showing group 12
    note.exprLayers = { held, shown };
    sequence.addNote (note);

    const int first = NoteEdits::newExprLayerGroup (sequence);
    EXPECT_EQ (first, 13);
    // No layer in the store uses 13 yet, but it has been handed out and may not come again.
    EXPECT_EQ (NoteEdits::newExprLayerGroup (sequence), 14);

    // A group read from a state at the top of the range: a free group is taken, never one in use
    note.exprLayers[0].group = std::numeric_limits<int>::max();
    sequence.addNote (note);
    // Starts with the two groups already given out, so each insert below also checks the new ones
    // against them.
    std::set<int> seen { first, 14 };

    for (int i = 0; i < 3; ++i)
    {
        // The largest int is now in use and there is no number above it, so a free group has to be
        // found lower down. It must be positive, not in use and not handed out before.
        const int group = NoteEdits::newExprLayerGroup (sequence);
        EXPECT_GT (group, 0);
        EXPECT_NE (group, 7);
        EXPECT_NE (group, 12);
        EXPECT_NE (group, std::numeric_limits<int>::max());
        EXPECT_TRUE (seen.insert (group).second);
    }
}
