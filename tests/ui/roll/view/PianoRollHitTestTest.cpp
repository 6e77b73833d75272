/*
 * Checks which note, curve point, handle, segment, badge, LFO part or base line the roll reports
 * at a given pixel. The tests write notes straight into the working copy, set selection and tool,
 * then query with coordinates worked out by hand. They rest on one view: keys end at x 46, a beat
 * takes 31.25 px, rows are 20 px high and pitch 60 is centred at y 338, so a change to the
 * fixture's view shifts the expected numbers. Hits come back as a note id, a point index or a pair
 * of note id and index, with -1 for a miss.
 */
#include "support/PianoRollTestSupport.h"
#include "ui/roll/document/RollBaseNotes.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/lfo/RollLfoEdit.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollHitTest.h"

using namespace velmora::ui;

namespace
{
// Start and length are in beats, but the first value of a curve point is a fraction of the note's
// length and the second is in semitones from its pitch. On a note over beats 4..8, CurvePoint
// (0.5, 3) therefore sits at beat 6, three rows above the note's own.
NoteData makeHitTestNote (int id, int pitch, double start, double length, std::vector<CurvePoint> points = {})
{
    NoteData n;
    n.id = id;
    n.pitch = pitch;
    n.start = start;
    n.length = length;
    n.pitchPoints = std::move (points);
    return n;
}

// The 1000 px right of the keys show 32 beats, hence 31.25. Tests that change the zoom must ask
// the viewport for its pixels per beat instead.
constexpr float ppb = 31.25f;
// Valid only while the view is scrolled to beat 0 at the starting zoom. Beat 4 gives 46 + 4 x
// 31.25 = 171.
float xAt (double beat) { return 46.0f + (float) beat * ppb; }
} // namespace

using HitTestFixture = KnownViewFixture;

//==============================================================================
TEST_F (HitTestFixture, NoteContainsTellsBodyFromCurveAndOutside)
{
    // A flat note over beats 4..6, and a note bending linearly up 4 semitones over beats 10..12
    const auto flat = makeHitTestNote (1, 60, 4.0, 2.0);
    // Four semitones are 80 px, so the curve climbs from y 338 at beat 10 to y 258 at beat 12 and
    // has left the note's own row by the middle.
    const auto bent = makeHitTestNote (2, 60, 10.0, 2.0, { CurvePoint (0, 0), CurvePoint (1, 4) });
    const float midBent = xAt (11.0); // curve at +2 semitones: y 338 - 40 = 298

    struct Case
    {
        const NoteData* note;
        float x, y;
        bool body, curve; // expected with bodyOnly, and without
    };

    // Pitch 60 covers y 328 to 348 with both edges counted, so 348 hits and 348.5 misses. The
    // right end at x 233.5 counts too. The body of the bent note follows its curve: at beat 11 it
    // reaches down 10 px from y 298, so y 308 is still body.
    const Case cases[] = {
        { &flat, xAt (5.0), 328.0f, true, true },         { &flat, xAt (5.0), 348.0f, true, true },
        { &flat, xAt (5.0), 348.5f, false, false },       { &flat, xAt (4.0) - 0.5f, 338.0f, false, false },
        { &flat, xAt (6.0), 338.0f, true, true },         { &bent, midBent, 298.0f + 10.0f, true, true },
        { &bent, midBent, 298.0f + 11.0f, false, true }, // off the body, still near the straight segment
        { &bent, midBent, 298.0f + 30.0f, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "note " << c.note->id << " at " << c.x << ", " << c.y);
        // The last argument restricts the test to the body. Asking both ways at the same position
        // shows where the curve's wider reach begins, which a single query could not tell apart
        // from a larger body.
        EXPECT_EQ (roll.getHitTest().noteContains (roll.getViewport(), *c.note, c.x, c.y, true), c.body);
        EXPECT_EQ (roll.getHitTest().noteContains (roll.getViewport(), *c.note, c.x, c.y, false), c.curve);
    }
}

// Despite its name, noteIndexAt answers with a note id: the first entry of a list with ids 1 and 2
// gives 1, not 0. The order tested is primary note, selected note, lower pitch, later start,
// shorter length, and at last the later place in the list.
TEST_F (HitTestFixture, NoteIndexAtPrefersSelectionThenLowerPitchLaterStartShorterNote)
{
    // Beat 5.5 lies inside all the notes of the table, so the cases differ by y, selection and the
    // notes' own values, not by whether x matches.
    const float x = xAt (5.5);

    struct Case
    {
        const char* name;
        std::vector<NoteData> notes;
        std::set<int> selected;
        int primary;
        float y;
        int expected;
    };

    // Each case leaves one rule to decide. In "later start" both notes share pitch 60 and cover
    // beat 5.5, so the start at 5 beats the start at 4. In "primary first" both notes are selected
    // and note 1 has the lower pitch, yet primary note 2 wins. At y 200 the row is pitch 67, where
    // no note lies.
    const Case cases[] = {
        // Rows 59 and 60 meet at y 348: both match there
        { "lower pitch", { makeHitTestNote (1, 59, 4, 4), makeHitTestNote (2, 60, 4, 4) }, {}, -1, 348.0f, 1 },
        { "selected over lower",
          { makeHitTestNote (1, 59, 4, 4), makeHitTestNote (2, 60, 4, 4) },
          { 2 },
          -1,
          348.0f,
          2 },
        { "later start", { makeHitTestNote (1, 60, 5, 2), makeHitTestNote (2, 60, 4, 4) }, {}, -1, 338.0f, 1 },
        { "shorter", { makeHitTestNote (1, 60, 4, 2), makeHitTestNote (2, 60, 4, 4) }, {}, -1, 338.0f, 1 },
        { "equal: later in list", { makeHitTestNote (1, 60, 4, 2), makeHitTestNote (2, 60, 4, 2) }, {}, -1, 338.0f, 2 },
        { "primary first", { makeHitTestNote (1, 59, 4, 4), makeHitTestNote (2, 60, 4, 4) }, { 1, 2 }, 2, 348.0f, 2 },
        { "nothing", { makeHitTestNote (1, 60, 4, 2) }, {}, -1, 200.0f, -1 },
    };

    for (const auto& c : cases)
    {
        // The cases share one roll, so notes, selected ids and primary id are all set anew; a
        // leftover selection would outrank the pitch and start rules. A primary id of -1 matches
        // no note.
        roll.getWorkingCopy().notes = c.notes;
        roll.getSelection().setNoteIds (c.selected);
        roll.getSelection().setPrimaryId (c.primary);
        EXPECT_EQ (roll.getHitTest().noteIndexAt (x, c.y), c.expected) << c.name;
    }
}

TEST_F (HitTestFixture, GhostedNotesAreHitOnlyWhenAsked)
{
    // The two points give the ghost a segment and a point exactly under the tested positions, so
    // the misses below come from the ghosted flag and not from distance.
    auto ghost = makeHitTestNote (7, 60, 4, 2, { CurvePoint (0, 0), CurvePoint (1, 0) });
    ghost.ghosted = true;
    roll.getWorkingCopy().notes = { ghost };

    EXPECT_EQ (roll.getHitTest().noteIndexAt (xAt (5), 338.0f), -1);
    // The fourth argument admits ghosted notes. Segment and point queries have no such argument
    // here and pass the ghost over.
    EXPECT_EQ (roll.getHitTest().noteIndexAt (xAt (5), 338.0f, false, true), 7);
    EXPECT_EQ (roll.getHitTest().segmentHit (xAt (5), 338.0f), std::make_pair (-1, -1));
    EXPECT_EQ (roll.getHitTest().pitchPointHit (xAt (4), 338.0f), std::make_pair (-1, -1));
}

//==============================================================================
TEST_F (HitTestFixture, HandleHitNeedsAShownHandleWithinItsRadius)
{
    // Point 0 at (171, 338) with an out handle 0.5 of the note's width (62.5 px) to the right
    auto note = makeHitTestNote (3, 60, 4, 4, { CurvePoint (0, 0, 0, 0, 0.5, 0), CurvePoint (1, 0) });
    roll.getWorkingCopy().notes = { note };
    roll.getSelection().setPrimaryId (3);
    roll.getToolState().currentTool = RollTool::pencil;
    // Half of the note's 125 px is 62.5. The radius grows with the painter's label scale but has a
    // floor: max (4.8 x scale, 3.5) + 3 is at least 6.5 px. Asking the painter for the scale keeps
    // the limit right if that scale changes.
    const float handleX = xAt (4) + 62.5f,
                radius = std::max (4.8f * roll.getPaintPass().getNotePainter().getNoteLabelScale(), 3.5f) + 3.0f;
    // Starts as true so that the EXPECT_FALSE after the first hit proves that the query wrote the
    // value: an out handle reports false.
    bool isIn = true;

    // Being on the primary note is not enough; the point itself must be selected too.
    EXPECT_EQ (roll.getHitTest().pitchPointAt (roll.getViewport(), 3, handleX, 338.0f, isIn), -1)
        << "point not selected: handles hidden";

    // Points are selected as pairs of note id and point index. The two queries that follow
    // straddle the radius by 0.05 px, and the hit returns the index of the point that owns the
    // handle.
    roll.getSelection().setPoints ({ { 3, 0 } });
    EXPECT_EQ (roll.getHitTest().pitchPointAt (roll.getViewport(), 3, handleX + radius - 0.05f, 338.0f, isIn), 0);
    EXPECT_FALSE (isIn);
    EXPECT_EQ (roll.getHitTest().pitchPointAt (roll.getViewport(), 3, handleX + radius + 0.05f, 338.0f, isIn), -1);

    roll.getToolState().currentTool = RollTool::highlight; // Highlight shows no handles
    EXPECT_EQ (roll.getHitTest().pitchPointAt (roll.getViewport(), 3, handleX, 338.0f, isIn), -1);

    roll.getToolState().currentTool = RollTool::pencil;
    // Tool and selection allow handles again here, so the missing handles are the one remaining
    // reason for the misses. The query is made at the point's own position, where a handle of zero
    // length would lie.
    roll.getWorkingCopy().notes[0].pitchPoints[0].clearHandles();
    EXPECT_FALSE (roll.getHitTest().handlesShown (roll.getWorkingCopy().notes[0], 0));
    EXPECT_EQ (roll.getHitTest().pitchPointAt (roll.getViewport(), 3, xAt (4), 338.0f, isIn), -1)
        << "a point without handles is never a handle";
    // An id that no note has gives the same -1 as a miss, so callers need not look the note up
    // first.
    EXPECT_EQ (roll.getHitTest().pitchPointAt (roll.getViewport(), 99, handleX, 338.0f, isIn), -1);
}

TEST_F (HitTestFixture, PitchPointToleranceSharesTheSpaceBetweenNearPoints)
{
    // Points 25 px apart (0.4 x 25 = 10 px each), a lone far point keeps 12 px
    roll.getWorkingCopy().notes = { makeHitTestNote (4, 60, 4, 4,
                                                     { CurvePoint (0, 0), CurvePoint (0.2, 0), CurvePoint (1, 0) }),
                                    makeHitTestNote (5, 40, 20, 1, { CurvePoint (0.5, 0) }) };
    // The note is 125 px wide, so the point at 0.2 lies 25 px from its left neighbour and 100 px
    // from the right one. The nearer neighbour sets the tolerance: 0.4 x 25 = 10 px.
    const float p1 = xAt (4) + 25.0f;
    // Beat 20.5 is the middle of a one-beat note starting at 20. Its row is 32 rows below the top
    // one, so the centre is 640 + 88 + 10 = 738.
    const float lone = xAt (20.5), loneY = 20.0f * (127 - 40 - 55) + 88.0f + 10.0f;

    // The offsets are purely vertical, so 9.9 and 10.1 are the true distances from the point.
    EXPECT_EQ (roll.getHitTest().pitchPointHit (p1, 338.0f + 9.9f), std::make_pair (4, 1));
    EXPECT_EQ (roll.getHitTest().pitchPointHit (p1, 338.0f + 10.1f), std::make_pair (-1, -1));
    EXPECT_EQ (roll.getHitTest().pitchPointHit (lone, loneY + 11.9f), std::make_pair (5, 0));
    EXPECT_EQ (roll.getHitTest().pitchPointHit (lone, loneY + 12.1f), std::make_pair (-1, -1));

    // Points 10 px apart keep at least 5 px
    roll.getWorkingCopy().notes = { makeHitTestNote (6, 60, 4, 4,
                                                     { CurvePoint (0, 0), CurvePoint (0.08, 0), CurvePoint (1, 0) }) };
    // The rule of 0.4 would give 4 px here, and 4.9 px would miss; the floor of 5 px keeps crowded
    // points reachable.
    EXPECT_EQ (roll.getHitTest().pitchPointHit (xAt (4) + 10.0f, 338.0f + 4.9f), std::make_pair (6, 1));
    EXPECT_EQ (roll.getHitTest().pitchPointHit (xAt (4) + 10.0f, 338.0f + 5.1f), std::make_pair (-1, -1));
}

TEST_F (HitTestFixture, SegmentHitFindsTheNearestSegmentWithin12Pixels)
{
    roll.getWorkingCopy().notes = { makeHitTestNote (8, 60, 4, 4,
                                                     { CurvePoint (0, 0), CurvePoint (0.5, 0), CurvePoint (1, 0) }) };
    // Beat 7 lies in the second half of the note, which spans segment 1 from beat 6 to beat 8.
    // Segments are numbered by their left point.
    const float late = xAt (7);

    EXPECT_EQ (roll.getHitTest().segmentHit (late, 338.0f + 11.9f), std::make_pair (8, 1));
    EXPECT_EQ (roll.getHitTest().segmentHit (late, 338.0f - 12.1f), std::make_pair (-1, -1));
    EXPECT_EQ (roll.getHitTest().segmentHit (xAt (4.5), 338.0f), std::make_pair (8, 0));
    // Three pixels are well within the 12 px reach, so this shows that x must lie within the curve
    // and that the tolerance does not extend past its end.
    EXPECT_EQ (roll.getHitTest().segmentHit (xAt (8) + 3.0f, 338.0f), std::make_pair (-1, -1))
        << "beyond the note's end";
}

TEST_F (HitTestFixture, EndBadgeHidesTheNotesPointsUnderIt)
{
    // One point at the note's end (233.5, 338); the badge's hit rectangle starts 10 px right of it
    roll.getWorkingCopy().notes = { makeHitTestNote (9, 60, 4, 2, { CurvePoint (1, 0) }) };
    juce::Rectangle<float> badge, hit;

    EXPECT_FALSE (roll.getHitTest().curveEndBadgeRect (roll.getViewport(), roll.getWorkingCopy().notes[0], badge, hit))
        << "unselected: no badge";
    // The position is 10.5 px from the point, inside the 12 px tolerance of a lone point. Without
    // a badge the point takes the hit.
    EXPECT_EQ (roll.getHitTest().pitchPointHit (244.0f, 338.0f), std::make_pair (9, 0));

    roll.getSelection().setPrimaryId (9);
    ASSERT_TRUE (roll.getHitTest().curveEndBadgeRect (roll.getViewport(), roll.getWorkingCopy().notes[0], badge, hit));
    // The note ends at x 233.5, so the badge starts at 244.5 and its larger hit rectangle at
    // 243.5. The probe at x 244 falls between the two: outside the drawn badge but inside its hit
    // area.
    EXPECT_EQ (badge, juce::Rectangle<float> (xAt (6) + 11.0f, 338.0f - 10.5f, 21.0f, 21.0f));
    EXPECT_EQ (hit, juce::Rectangle<float> (badge.getX() - 1.0f, badge.getY() - 4.0f, 26.0f, 29.0f));

    // Same position as before the selection, but the badge now claims it. Point and badge queries
    // must agree on this, or one press could mean two things.
    EXPECT_EQ (roll.getHitTest().pitchPointHit (244.0f, 338.0f), std::make_pair (-1, -1));
    EXPECT_EQ (roll.getHitTest().endBadgeAt (244.0f, 338.0f), 9);
    // The nearest-badge query reaches beyond the hit rectangle: 30 px from the centre still finds
    // note 9, while 95 px is too far.
    EXPECT_EQ (roll.getHitTest().nearestEndBadgeAt (badge.getCentreX() + 30.0f, badge.getCentreY()), 9);
    EXPECT_EQ (roll.getHitTest().nearestEndBadgeAt (badge.getCentreX() + 95.0f, badge.getCentreY()), -1);
}

TEST_F (HitTestFixture, BadgesCannotBeHitBelow8PixelsPerBeat)
{
    auto linked = makeHitTestNote (10, 60, 4, 2);
    // The stack group is what gives this note a badge. It sits left of the note, and the probe
    // lies 10 px inside the 24 px strip before the note's start.
    linked.stackGroup = 2;
    roll.getWorkingCopy().notes = { linked };
    const float badgeX = xAt (4) - 24.0f + 10.0f;

    EXPECT_EQ (roll.getHitTest().noteBadgeAt (badgeX, 338.0f), 10);

    // Zoom 0.5 gives 1000 x 0.5 / 64 = 7.8125 px per beat, just under the limit. The scroll is
    // then put back to beat 0, because the position below is computed without a scroll offset.
    changeView (roll, [&] (RollViewport& view) { view.setZoomX (0.5f); }); // 7.8 px per beat
    changeView (roll, [&] (RollViewport& view) { view.setScrollBeat (0.0f); });
    const float lowX = 46.0f + 4.0f * roll.getViewport().getPixelsPerBeat() - 24.0f + 10.0f;
    EXPECT_EQ (roll.getHitTest().noteBadgeAt (lowX, 338.0f), -1);
}

TEST_F (HitTestFixture, PitchCellOccupancyFollowsTheCurveWithinASemitone)
{
    roll.getWorkingCopy().notes = { makeHitTestNote (11, 60, 4, 4,
                                                     { CurvePoint (0, 0), CurvePoint (0.5, 0), CurvePoint (1, 3) }) };

    // The curve stays at 60 until beat 6 and then rises by 3 semitones to beat 8. At beat 7.5 it
    // is at 60 + 0.75 x 3 = 62.25, too far from 60 to occupy that cell. At beat 5 it is exactly
    // one semitone from 61, and that cell counts as free.
    EXPECT_TRUE (roll.getHitTest().isPitchCellOccupied (60.0, 4.0));
    EXPECT_FALSE (roll.getHitTest().isPitchCellOccupied (60.0, 8.0)) << "end excluded";
    EXPECT_FALSE (roll.getHitTest().isPitchCellOccupied (60.0, 7.5)) << "curve more than a semitone away";
    EXPECT_FALSE (roll.getHitTest().isPitchCellOccupied (61.0, 5.0));
}

//==============================================================================
TEST_F (HitTestFixture, BaseLineHitNeedsTheCurveOffItsRow)
{
    // Note 12 bends by at most 0.3 semitones and stays within its row, so its base line cannot be
    // picked. Note 13 leaves its row after beat 5, where its first point lies.
    roll.getWorkingCopy().notes = { makeHitTestNote (12, 60, 4, 4, { CurvePoint (0, 0), CurvePoint (1, 0.3) }),
                                    makeHitTestNote (13, 50, 4, 4, { CurvePoint (0.25, 0), CurvePoint (1, 5) }) };
    const float row50 = 20.0f * (127 - 50 - 55) + 88.0f + 10.0f;

    EXPECT_EQ (roll.getPointerRouter().getBaseNotes().baseLineNoteAt (xAt (7), 338.0f), -1) << "curve stays on its row";
    // At beat 7.5 the curve of note 13 is more than 4 semitones above its row, so the hit comes
    // from the base line itself, with a reach of 5 px.
    EXPECT_EQ (roll.getPointerRouter().getBaseNotes().baseLineNoteAt (xAt (7.5), row50 + 4.9f), 13);
    EXPECT_EQ (roll.getPointerRouter().getBaseNotes().baseLineNoteAt (xAt (7.5), row50 + 5.1f), -1);
    EXPECT_EQ (roll.getPointerRouter().getBaseNotes().baseLineNoteAt (xAt (4.5), row50), -1)
        << "left of the first point";

    // The switch hides the lines from hits as well: the position is right on a line that could be
    // picked a moment ago.
    roll.getPointerRouter().getBaseNotes().baseLinesHidden = true;
    EXPECT_EQ (roll.getPointerRouter().getBaseNotes().baseLineNoteAt (xAt (7.5), row50), -1);
}

//==============================================================================
namespace
{
// The LFO covers 0.25 to 0.75 of a note over beats 4..8, that is beats 5 to 7 with its middle at
// beat 6. The envelope holds full depth throughout. The rendered points are filled in by hand and
// peak at 1 semitone whatever shape is passed, so shape and drawn wave are independent here.
NoteData lfoNote (int id, std::vector<CurvePoint> shape)
{
    auto n = makeHitTestNote (id, 60, 4, 4, { CurvePoint (0, 0), CurvePoint (1, 0) });
    NoteLfo lfo;
    lfo.t0 = 0.25;
    lfo.t1 = 0.75;
    lfo.depth = 1.0;
    lfo.shape = std::move (shape);
    lfo.depthEnv = { CurvePoint (0, 1), CurvePoint (1, 1) };
    lfo.renderedPoints = { CurvePoint (0.25, 0), CurvePoint (0.5, 1), CurvePoint (0.75, 0) };
    n.lfos = { lfo };
    return n;
}
} // namespace

TEST_F (HitTestFixture, LfoRailSideHasHysteresis)
{
    // The wave swings down 1.3 times as far as up
    const auto note = lfoNote (20, { CurvePoint (0, 1.0), CurvePoint (0.5, -1.3), CurvePoint (1, 1.0) });

    EXPECT_FALSE (roll.getHitTest().isLfoRailBelow (note, 0)) << "1.3 is below the 1.5 needed to move down";
    // Rail sides are remembered by note id and LFO index, with true for below. Between 1.15 and
    // 1.5 the remembered side decides, so the same note gives both answers and a rail does not
    // flip back and forth while a shape is edited.
    roll.getLfoEdit().getRailSides()[{ 20, 0 }] = true;
    EXPECT_TRUE (roll.getHitTest().isLfoRailBelow (note, 0)) << "1.3 is above the 1.15 needed to stay down";

    // A new id has no remembered side that could help it. Its ratio of 1.6 passes the 1.5 limit by
    // itself.
    const auto deep = lfoNote (21, { CurvePoint (0, 1.0), CurvePoint (0.5, -1.6), CurvePoint (1, 1.0) });
    EXPECT_TRUE (roll.getHitTest().isLfoRailBelow (deep, 0));
}

TEST_F (HitTestFixture, LfoBandAndDepthHandleHitsAndTheirLimits)
{
    roll.getWorkingCopy().notes = { lfoNote (22, { CurvePoint (0, 1), CurvePoint (1, -1) }) };
    // Refers into the working copy's vector, so the notes must not be replaced while it is in use.
    const auto& note = roll.getWorkingCopy().notes[0];
    float hx = 0.0f, top = 0.0f, bottom = 0.0f;

    ASSERT_TRUE (roll.getHitTest().lfoDepthHandle (roll.getViewport(), note, 0, hx, top, bottom));
    EXPECT_FLOAT_EQ (hx, xAt (6));
    EXPECT_FLOAT_EQ (bottom - top, 30.0f);
    EXPECT_EQ (roll.getHitTest().lfoDepthHandleAt (hx + 6.9f, top), std::make_pair (-1, -1)) << "only selected notes";

    roll.getSelection().setPrimaryId (22);
    // The same position missed before the note was selected. The handle can be grabbed up to 7 px
    // to the side, and its top edge counts.
    EXPECT_EQ (roll.getHitTest().lfoDepthHandleAt (hx + 6.9f, top), std::make_pair (22, 0));
    EXPECT_EQ (roll.getHitTest().lfoDepthHandleAt (hx + 7.1f, top), std::make_pair (-1, -1));

    // The edge is asked for at beat 6, inside the span of beats 5 to 7. Beat 4.5 is still on the
    // note but before the LFO starts.
    const float edge = roll.getHitTest().lfoBandEdgeY (roll.getViewport(), note, 0, xAt (6));
    EXPECT_EQ (roll.getHitTest().pitchLfoAt (xAt (6), edge), std::make_pair (22, 0));
    EXPECT_EQ (roll.getHitTest().pitchLfoAt (xAt (4.5), edge), std::make_pair (-1, -1)) << "outside the span";

    // Speed box near the top: the handle starts 4 px below it and stays 26 px tall
    roll.getLfoEdit().setSpeedBox ({ hx - 20.0f, top - 10.0f, 40.0f, 20.0f });
    ASSERT_TRUE (roll.getHitTest().lfoDepthHandle (roll.getViewport(), note, 0, hx, top, bottom));
    // The box ends 10 px below the old top, which would push the handle down 14 px. The band's
    // edge minus 8 px caps that, hence the min. Both sides use the box and edge from before or
    // outside this call, while top and bottom hold the new values.
    EXPECT_GE (top, std::min (roll.getLfoEdit().getSpeedBox().getBottom() + 4.0f, edge - 8.0f));
    EXPECT_GE (bottom - top, 26.0f);

    // Scrolled so that the span lies left of the keys' edge + 16: no handle
    changeView (roll, [&] (RollViewport& view) { view.setScrollBeat (8.0f); });
    // With beat 8 at the keys' edge, the middle of the span at beat 6 falls at 46 - 62.5 = -16.5.
    EXPECT_FALSE (
        roll.getHitTest().lfoDepthHandle (roll.getViewport(), roll.getWorkingCopy().notes[0], 0, hx, top, bottom));
}

TEST_F (HitTestFixture, LfoTestsAnswerNothingBelow8PixelsPerBeatExceptTheEditedZone)
{
    roll.getWorkingCopy().notes = { lfoNote (23, { CurvePoint (0, 1), CurvePoint (1, -1) }) };
    // Makes this LFO the edited one. Without a target there would be no active zone for the last
    // two checks.
    roll.getLfoEdit().setTarget (23, 0, roll.getWorkingCopy().getStore());
    changeView (roll, [&] (RollViewport& view) { view.setZoomX (0.5f); });
    changeView (roll, [&] (RollViewport& view) { view.setScrollBeat (0.0f); });

    const auto& note = roll.getWorkingCopy().notes[0];
    // Half of the note's width is beat 6, the middle of the LFO. The position comes from the
    // viewport because xAt does not hold at this zoom.
    const float x = noteScreenX (roll.getViewport(), note) + 0.5f * noteScreenWidth (roll.getViewport(), note);
    const float edge = roll.getHitTest().lfoBandEdgeY (roll.getViewport(), note, 0, x);

    EXPECT_EQ (roll.getHitTest().pitchLfoAt (x, edge), std::make_pair (-1, -1));
    EXPECT_EQ (roll.getHitTest().activePitchLfoAt (x, edge), std::make_pair (-1, -1));
    // The zone answers even at 7.8 px per beat, so the edited LFO stays reachable when the band
    // itself cannot be hit. The wave peaks one row, 20 px, above the centre; a further 22.5 px is
    // outside the zone.
    EXPECT_TRUE (roll.getHitTest().isOverActiveLfoZone (x, 338.0f));
    EXPECT_FALSE (roll.getHitTest().isOverActiveLfoZone (x, 338.0f - 20.0f - 22.5f));
}
