/*
 * Sends synthetic JUCE mouse events and direct calls into a piano roll editor, then reads the
 * outcome from the note store, the gesture records and the status line. A typical case adds notes
 * to the store, copies them into the roll's working copy with syncNotesFromStore, acts with a
 * press or a call, and looks the notes up again by id. The sync has to come before a press, since
 * hit tests and handle positions work on the working copy. The hold cases replace the router's
 * clock by a fixed number and pass the poll times themselves, so no case waits in real time.
 */
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "ui/roll/design/RollThemeLook.h"
#include "ui/roll/document/RollBaseNotes.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollCurveGestures.h"
#include "ui/roll/lfo/RollLfoOverlay.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/pointer/RollCanvasPresses.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollGestureRecords.h"
#include "ui/roll/pointer/RollHover.h"
#include "ui/roll/pointer/RollPointHold.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollNoteGeometry.h"
#include "ui/roll/view/RollSnapping.h"

#include "engine/settings/ThemeManager.h"
#include "model/notes/sequence/NoteEdits.h"

#include <limits>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace pianorollpointertest
{
namespace
{
// The event's position is also its mouse-down position and its drag flag is false, so it describes
// a press or a hover, not a movement. The value of mods is the complete button and key state:
// callers add the left button themselves, and 0 gives a plain move with no button down.
juce::MouseEvent pressEvent (juce::Component& c, juce::Point<float> pos, int mods, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, juce::ModifierKeys (mods), 0.0f,
                             0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, pos, now, clicks, false);
}

// The note is one beat long, so a point at t = 1 lies one beat after the start. Without a rule
// argument the bend mode is global, which leaves the key to no rule of the note's own.
NoteData bentNote (int pitch, double start, std::vector<CurvePoint> points, int rule = toInt (BendMode::global))
{
    NoteData n;
    n.pitch = pitch;
    n.start = start;
    n.length = 1.0;
    n.pitchPoints = std::move (points);
    n.bendMode = rule;
    return n;
}

constexpr int left = juce::ModifierKeys::leftButtonModifier;
} // namespace

using PointerViewFixture = KnownViewFixture;

//==============================================================================
class PointerFixture : public KnownViewFixture
{
protected:
    // The clock goes in after the base set-up, because the roll has to be ready first. The lambda
    // reads the member at each call, so a hold starts at the value of clock, and time moves on
    // only through the numbers a case passes to pollPointTapAt.
    void SetUp() override
    {
        KnownViewFixture::SetUp();
        roll.getPointerRouter().setHoldClock ([this] { return clock; });
    }

    /** Presses the out-handle of point 0 of note id (the primary note, its point selected, so that the handles
        show and take the press), which arms the handle's drag and its hold; returns where it pressed.
    */
    juce::Point<float> pressOutHandle (int id)
    {
        // The note was added straight to the store, so without this sync findWorkingNote would not
        // know the id, and its result is dereferenced below without a check.
        roll.getWorkingCopy().syncNotesFromStore();
        roll.getSelection().setPrimaryId (id);
        roll.getSelection().selectPoint (id, 0);
        const auto& note = *roll.getWorkingCopy().findWorkingNote (id);
        const auto& point = note.pitchPoints[0];
        // A handle's x is a share of the note's width and its y is counted in rows, upwards, while
        // screen y grows downwards; hence the minus. An out-handle of (0.2, 1.5) lies a fifth of
        // the note's width to the right of its point and one and a half rows above it.
        const auto at = pitchPointScreenPos (roll.getViewport(), note, 0, false)
                        + juce::Point<float> ((float) point.outX() * noteScreenWidth (roll.getViewport(), note),
                                              -(float) point.outY() * roll.getViewport().getRowHeight());
        // The canvas hands its families the press at whole pixels
        const auto pressed = at.roundToInt().toFloat();
        testsupport::treeMouseDown (roll, pressEvent (roll, pressed, left));
        // Callers measure their drift from this rounded point. The unrounded one could be up to
        // half a pixel off on each axis, too much for cases that tell 3.0 px from 3.1 px.
        return pressed;
    }

    // Reads the state through the router's queries rather than from the hold object, so it also
    // shows that the two agree on whether something is armed.
    bool holdArmed()
    {
        return roll.getPointerRouter().getGestureQueries().armedHold().kind != RollGesture::HoldKind::none;
    }

    // The value is 16 ms before the wrap: clock + 400 comes out as 384, which is smaller than the
    // start. The unsigned difference 384 - 0xfffffff0 is still 400, so a hold that subtracts is
    // right where one that compares the raw times is not.
    juce::uint32 clock = 0xfffffff0u; // the hold must survive a wrap of the millisecond counter
};

TEST_F (PointerFixture, HoldFiresAt400MsAndToleratesThreePixelsOfDrift)
{
    // The point starts broken, with two handles that do not mirror each other: in (-0.1, 0.5) and
    // out (0.2, 1.5). Linking therefore has something visible to change.
    const int id = store.addNote (bentNote (60, 0, { CurvePoint (0, 0, -0.1, 0.5, 0.2, 1.5, true) }));
    const auto at = pressOutHandle (id);
    ASSERT_TRUE (holdArmed());
    EXPECT_EQ (roll.getPointerRouter().getGestureQueries().armedHold().target, id);

    // Exactly 3 px still counts as holding still. The true result tells the caller that the move
    // was used up and must not start dragging the handle.
    EXPECT_TRUE (roll.getPointerRouter().getPointHold().trackPointTapMove (at.x + 3.0f, at.y))
        << "3 px keeps the hold and swallows the drag";
    // One millisecond early the hold must stay armed; together with the next poll this pins the
    // limit to 400 ms itself, not to some time after it.
    roll.getPointerRouter().getPointHold().pollPointTapAt (clock + 399);
    EXPECT_TRUE (holdArmed());

    roll.getPointerRouter().getPointHold().pollPointTapAt (clock + 400);
    EXPECT_FALSE (holdArmed());

    // The out-handle was grabbed: it stays, and the in-handle becomes its exact mirror
    const auto p = NoteEdits::findNote (store, id)->pitchPoints[0];
    // The grabbed handle is the model for the other one: out (0.2, 1.5) is mirrored through the
    // point to in (-0.2, -1.5), and the old in-handle is lost. Exact comparison works because
    // changing a sign loses no precision.
    EXPECT_FALSE (p.isBroken());
    EXPECT_EQ (p.outX(), 0.2);
    EXPECT_EQ (p.outY(), 1.5);
    EXPECT_EQ (p.inX(), -0.2);
    EXPECT_EQ (p.inY(), -1.5);
    EXPECT_EQ (roll.getStatusLine().read(), "Handles linked");

    // A second hold breaks them again
    pressOutHandle (id);
    // The press helper has synced the working copy again, so this hold starts from linked handles
    // and takes the opposite branch. The clock member has not moved, so the same offset of 400 is
    // due again.
    roll.getPointerRouter().getPointHold().pollPointTapAt (clock + 400);
    EXPECT_TRUE (NoteEdits::findNote (store, id)->pitchPoints[0].isBroken());
}

TEST_F (PointerFixture, DriftBeyondThreePixelsCancelsTheHold)
{
    const int id = store.addNote (bentNote (60, 0, { CurvePoint (0, 0, -0.1, 0.5, 0.2, 1.5, true) }));
    const auto at = pressOutHandle (id);
    ASSERT_TRUE (holdArmed());

    // A move of 3.1 px is just over the limit. The false result hands the move back to the caller,
    // which may now treat it as a drag of the handle.
    EXPECT_FALSE (roll.getPointerRouter().getPointHold().trackPointTapMove (at.x + 3.1f, at.y));
    EXPECT_FALSE (holdArmed());
    // Coming back to the press point does not revive the hold; once cancelled, it takes a new
    // press to arm one.
    EXPECT_FALSE (roll.getPointerRouter().getPointHold().trackPointTapMove (at.x, at.y)) << "nothing armed any more";

    // This poll is far past the 400 ms, so a hold that was still armed in secret would fire here
    // and link the handles.
    roll.getPointerRouter().getPointHold().pollPointTapAt (clock + 1000);
    EXPECT_TRUE (NoteEdits::findNote (store, id)->pitchPoints[0].isBroken());
}

TEST_F (PointerFixture, OnlyAPlainFirstLeftPressOnAHandleArmsTheHold)
{
    // The fields kind, target, mods and clicks go straight into armPointTap; name only labels a
    // failing row. In each row one thing differs from the accepted press, which is kind 1, target
    // 1, the left button alone and one click.
    struct Case
    {
        const char* name;
        int kind, target, mods, clicks;
    };

    const Case cases[] = {
        { "shift", 1, 1, left | juce::ModifierKeys::shiftModifier, 1 },
        { "ctrl", 1, 1, left | juce::ModifierKeys::ctrlModifier, 1 },
        { "alt", 1, 1, left | juce::ModifierKeys::altModifier, 1 },
        { "right", 1, 1, juce::ModifierKeys::rightButtonModifier, 1 },
        { "middle", 1, 1, juce::ModifierKeys::middleButtonModifier, 1 },
        { "double click", 1, 1, left, 2 },
        { "point, not handle", 2, 1, left, 1 },
        { "no target", 1, -1, left, 1 },
    };

    for (const auto& c : cases)
    {
        // Each round first arms a valid hold. The refused press must then also remove what was
        // armed before it; without this line a press that was simply ignored would pass as well.
        roll.getPointerRouter().getPointHold().armPointTap (1, 1, 0, 1, 10.0f, 10.0f,
                                                            pressEvent (roll, { 10.0f, 10.0f }, left));
        ASSERT_TRUE (holdArmed()) << c.name;
        roll.getPointerRouter().getPointHold().armPointTap (c.kind, c.target, 0, 1, 10.0f, 10.0f,
                                                            pressEvent (roll, { 10.0f, 10.0f }, c.mods, c.clicks));
        // A kind of 0 is what the record shows when nothing is armed. The number is compared as an
        // int so that a failure prints it.
        EXPECT_EQ (toInt (roll.getPointerRouter().getGestureQueries().armedHold().kind), 0) << c.name;
    }

    // After the refusals a plain left press arms again, here with another kind and side 1, and
    // both values must arrive in the record unchanged. This also shows that the rows above failed
    // for their own reasons and did not block the hold for good.
    roll.getPointerRouter().getPointHold().armPointTap (5, 3, 2, 1, 10.0f, 10.0f,
                                                        pressEvent (roll, { 10.0f, 10.0f }, left));
    EXPECT_EQ (toInt (roll.getPointerRouter().getGestureQueries().armedHold().kind), 5);
    EXPECT_EQ (toInt (roll.getPointerRouter().getGestureQueries().armedHold().side), 1);
}

TEST_F (PointerFixture, LinkingALaneHandleKeepsItsEndInsideTheLane)
{
    auto note = bentNote (60, 0, {});
    // The first point is chosen so that its out-handle leaves the lane: 0.9 + 0.3 = 1.2, above the
    // top at 1.0. The second point only gives the curve an end.
    note.pressurePoints = { CurvePoint (0, 0.9, -0.1, 0.0, 0.1, 0.3, true), CurvePoint (1, 0.5) };
    const int id = store.addNote (note);

    // armPointTap receives no lane, so the router's lane kind has to be set beforehand for the
    // hold to reach pressurePoints.
    roll.getPointerRouter().setLaneKind (RollGestureRecords::LaneKind::pressure);
    // The tap on the first point's handle, no lane drag under way (a drag of that same handle is taken alike)
    ASSERT_FALSE (roll.getPointerRouter().getGestureQueries().isPointerGestureRunning());
    roll.getPointerRouter().getPointHold().armPointTap (3, id, 0, 0, 50.0f, 50.0f,
                                                        pressEvent (roll, { 50.0f, 50.0f }, left));
    // The hold began at the fixture's clock value, so this offset makes it due at once, without a
    // mouse event in between.
    roll.getPointerRouter().getPointHold().pollPointTapAt (clock + 400);

    const auto p = NoteEdits::findNote (store, id)->pressurePoints[0];
    EXPECT_FALSE (p.isBroken());
    EXPECT_DOUBLE_EQ (p.inX(), -0.1);
    // The in-handle mirrors the out-handle as it was before the cut, (0.1, 0.3) to (-0.1, -0.3),
    // and its end at 0.9 - 0.3 = 0.6 fits the lane. Had the out-handle been cut first, this would
    // read -0.1.
    EXPECT_DOUBLE_EQ (p.inY(), -0.3);
    // The out-handle is shortened from 0.3 to 0.1. The tolerance is there because 0.9 plus the
    // shortened length need not be exactly 1 in floating point.
    EXPECT_NEAR (p.value + p.outY(), 1.0, 1e-12) << "the out-handle's end is held at the top of the lane";
}

//==============================================================================
TEST_F (PointerViewFixture, RebaseMovesOnlyNotesWhosePointsChanged)
{
    const int last = store.addNote (bentNote (60, 0, { CurvePoint (0, 0), CurvePoint (1, 0) }, toInt (BendMode::last)));
    // This note's last point is already at 5, so a rebase that ignored the hashes would move its
    // key from 60 to 65 and be noticed.
    const int untouched =
        store.addNote (bentNote (60, 2, { CurvePoint (0, 5), CurvePoint (1, 5) }, toInt (BendMode::last)));
    auto linkedNote = bentNote (60, 4, { CurvePoint (0, 0), CurvePoint (1, 0) }, toInt (BendMode::last));
    linkedNote.stackGroup = 4;
    const int linked = store.addNote (linkedNote);
    roll.getWorkingCopy().syncNotesFromStore();

    // The hashes must be taken before the edits below, as they are what the later points are
    // compared with. Three notes exist at this moment, hence three hashes.
    roll.getPointerRouter().getBaseNotes().recordPressState();
    EXPECT_EQ (roll.getPointerRouter().inspectRecords().press().pointHashes.size(), 3u);

    // During the press: one curve goes up to +7, the linked one too; a new note arrives
    NoteEdits::setPitchPointValue (store, last, 1, 7.0);
    NoteEdits::setPitchPointValue (store, linked, 1, 7.0);
    const int added =
        store.addNote (bentNote (60, 6, { CurvePoint (0, 3), CurvePoint (1, 3) }, toInt (BendMode::first)));

    // Edited, unedited, linked and new notes are all selected, so the selection cannot be what
    // separates them; the hashes and the stack group have to.
    roll.getSelection().setNoteIds ({ last, untouched, linked, added });
    roll.getPointerRouter().getBaseNotes().rebaseEditedNotes();

    const auto moved = *NoteEdits::findNote (store, last);
    // Under the rule last, the last point's value goes into the key: 60 + 7 = 67. Both points drop
    // by the same 7, from 0 and 7 to -7 and 0, so the curve still sounds from 60 to 67.
    EXPECT_EQ (moved.pitch, 67);
    EXPECT_DOUBLE_EQ (moved.pitchPoints[0].value, -7.0);
    EXPECT_DOUBLE_EQ (moved.pitchPoints[1].value, 0.0);
    EXPECT_EQ (NoteEdits::findNote (store, untouched)->pitch, 60) << "points unchanged since the press";
    EXPECT_EQ (NoteEdits::findNote (store, linked)->pitch, 60) << "link-group notes keep their key";
    // The rule here is first, and the first point is at 3, so the key becomes 60 + 3 = 63.
    EXPECT_EQ (NoteEdits::findNote (store, added)->pitch, 63) << "no hash: treated as changed";
    // The rebase writes to the store itself. The press record has to end on the version after
    // those writes, otherwise it would lag behind the notes it describes.
    EXPECT_EQ (roll.getPointerRouter().inspectRecords().press().storeVersion, (std::int64_t) store.getVersion());
}

// The two copies differ from the original in one thing each: flagged in the broken flag, moved in
// the out-handle's y, 0.1 against 0.2. A flag that changes no shape must not make points look
// edited, whereas a handle does change the curve.
TEST (PianoRollPointerHash, PointHashCoversValuesAndHandlesButNotFlags)
{
    const CurvePointList a { CurvePoint (0, 1, 0, 0, 0.2, 0.1) };
    auto flagged = a;
    flagged[0].setBroken (true);
    auto moved = a;
    moved[0].setOutY (0.2);

    EXPECT_EQ (RollBaseNotes::hashPitchPoints (a), RollBaseNotes::hashPitchPoints (flagged));
    EXPECT_NE (RollBaseNotes::hashPitchPoints (a), RollBaseNotes::hashPitchPoints (moved));
    // An empty list needs a hash of its own, so that adding the first point or deleting the last
    // one shows up as a change.
    EXPECT_NE (RollBaseNotes::hashPitchPoints ({}), RollBaseNotes::hashPitchPoints (a));
}

//==============================================================================
TEST_F (PointerViewFixture, GhostSweepFollowsItsFirstNoteAndWritesEachNoteOnce)
{
    // This note starts out ghosted, so the sweep must leave it ghosted; if each note were merely
    // flipped, it would turn visible when crossed.
    auto ghosted = bentNote (62, 1, {});
    ghosted.ghosted = true;
    auto ghostTwin = bentNote (60, 0, {});
    ghostTwin.ghosted = true;
    const int a = store.addNote (bentNote (60, 0, {}));
    const int twin = store.addNote (ghostTwin); // exactly on top of a
    const int b = store.addNote (ghosted);
    roll.getWorkingCopy().syncNotesFromStore();

    roll.getPointerRouter().getCanvasPresses().toggleGhostAt (a); // a visible note starts the sweep: it ghosts
    // The first note of the sweep fixed the value to write, and this note already has it. The
    // sweep sets that value instead of inverting the note's own.
    roll.getPointerRouter().getCanvasPresses().toggleGhostAt (b);
    EXPECT_TRUE (NoteEdits::findNote (store, a)->ghosted);
    EXPECT_TRUE (NoteEdits::findNote (store, twin)->ghosted);
    EXPECT_TRUE (NoteEdits::findNote (store, b)->ghosted);

    // The flag is put back directly in the store, without telling the sweep. If the sweep did not
    // remember the notes it has written, the next call would ghost this one again.
    NoteEdits::setNoteGhosted (store, a, false);
    roll.getPointerRouter().getCanvasPresses().toggleGhostAt (a);
    EXPECT_FALSE (NoteEdits::findNote (store, a)->ghosted) << "each note is written once per sweep";

    // A new sweep starting on a ghosted note without a visible twin shows everything it crosses
    // (a right double press on B, the ghosted note at beat 1 on pitch 62's row)
    roll.getWorkingCopy().syncNotesFromStore();
    // Beat 1.5 is the middle of the note, which runs from beat 1 to beat 2, so the hit does not
    // depend on its edges.
    const juce::Point<float> onB { roll.getViewport().beatToX (1.5), roll.getViewport().pitchToY (62.0) + 10.0f };
    // The double press starts a fresh sweep: the list of written notes must be gone, as twin was
    // on top of the first sweep's first note and has to be written now. Its first note is ghosted,
    // so this time the value written is visible.
    testsupport::treeMouseDown (roll, pressEvent (roll, onB, juce::ModifierKeys::rightButtonModifier, 2));
    roll.getPointerRouter().getCanvasPresses().toggleGhostAt (twin);
    EXPECT_FALSE (NoteEdits::findNote (store, b)->ghosted);
    EXPECT_FALSE (NoteEdits::findNote (store, twin)->ghosted);
    EXPECT_FALSE (NoteEdits::findNote (store, a)->ghosted);
}

TEST_F (PointerViewFixture, SpeedLockSwitchesNeverLeaveBothOff)
{
    auto note = bentNote (60, 0, { CurvePoint (0, 0), CurvePoint (1, 0) });
    note.lfos.resize (1);
    // The start value is END, that is one lock on and the other off, which makes the first toggle
    // of lock 0 lead to BOTH.
    note.lfos[0].speedAnchor = toInt (LfoSpeedAnchor::end);
    const int id = store.addNote (note);
    roll.getWorkingCopy().syncNotesFromStore();
    // The toggles below take just the number of a lock; the note and the LFO they act on come from
    // this target, so it must be set first.
    roll.getLfoEdit().setTarget (id, 0, roll.getWorkingCopy().getStore());

    // Lock 0 goes on, off and on again: END, BOTH, END, BOTH. The row ends on BOTH because the
    // steps after the loop switch the other lock off from there.
    const int expected[] = { toInt (LfoSpeedAnchor::both), toInt (LfoSpeedAnchor::end), toInt (LfoSpeedAnchor::both) };
    for (const int want : expected)
    {
        roll.getPaintPass().getLfoOverlay().toggleLfoSpeedLock (0);
        EXPECT_EQ (NoteEdits::findNote (store, id)->lfos[0].speedAnchor, want);
    }

    roll.getPaintPass().getLfoOverlay().toggleLfoSpeedLock (1); // BOTH -> START
    EXPECT_EQ (NoteEdits::findNote (store, id)->lfos[0].speedAnchor, toInt (LfoSpeedAnchor::start));
    EXPECT_EQ (roll.getPointerRouter().inspectRecords().hintText(),
               "Speed lock: START - the wave leaves the start cleanly");

    // The depth is read after the earlier toggles, so the difference of one belongs to the last
    // toggle alone.
    const int depth = store.undoDepth();
    roll.getPaintPass().getLfoOverlay().toggleLfoSpeedLock (1); // START -> BOTH
    EXPECT_EQ (store.undoDepth(), depth + 1) << "one undo step per change";
}

TEST_F (PointerViewFixture, SmallOperationsTables)
{
    // Values about a tenth away from a whole number are pulled onto it, such as 2.9 to 3.0 and 1.1
    // to 1.0. At 0.15 away, as with 0.85 and 2.85, they stay.
    const std::pair<double, double> snaps[] = { { 0.95, 1.0 },  { 0.85, 0.85 }, { 2.9, 3.0 },
                                                { 2.85, 2.85 }, { 1.1, 1.0 },   { -3.0, -3.0 } };
    for (const auto& [in, out] : snaps)
        EXPECT_DOUBLE_EQ (RollCurveGestures::snapNearWhole (in), out) << in;

    // Each row holds the tool to start from, the step and the tool expected. The tools 0 to 5 form
    // a ring: 0 back by one is 5, and 5 on by one is 0. A start outside the ring counts as 0, so 6
    // on by one gives 1 and 7 back by one gives 5.
    const int cycles[][3] = { { 0, -1, 5 }, { 6, 1, 1 }, { 5, 1, 0 }, { 2, 1, 3 }, { 7, -1, 5 } };
    for (const auto& c : cycles)
    {
        roll.getToolState().currentTool = rollToolFromStoredValue (c[0]);
        roll.getToolState().cycleTool (c[1]);
        EXPECT_EQ (toStoredToolValue (roll.getToolState().currentTool), c[2]) << c[0] << " by " << c[1];
    }

    // Each row holds a command id, then the numerator and denominator it must set. The rows
    // include both ends of the range, 701 and 712; the ids just outside it, 699 and 713, are
    // refused below.
    const int sigs[][3] = { { 701, 4, 4 }, { 706, 7, 4 }, { 707, 3, 8 }, { 712, 12, 8 } };
    for (const auto& s : sigs)
    {
        EXPECT_TRUE (roll.runTimeSignatureCommand (s[0]));
        EXPECT_EQ (roll.getSnapping().getTimeSigNumerator(), s[1]);
        EXPECT_EQ (roll.getSnapping().getTimeSigDenominator(), s[2]);
    }

    EXPECT_FALSE (roll.runTimeSignatureCommand (699));
    EXPECT_FALSE (roll.runTimeSignatureCommand (713));
    EXPECT_TRUE (roll.runTimeSignatureCommand (700)) << "no processor: still handled";
    // The numerator is still the 12 of the last row, so command 700 was accepted without touching
    // the time signature.
    EXPECT_EQ (roll.getSnapping().getTimeSigNumerator(), 12);
}

//==============================================================================
TEST_F (PointerViewFixture, ThemeRecoloursOnlyNotesThatFollowTheTheme)
{
    const std::uint32_t oldTop = 0xff000002, oldBottom = 0xff000001;

    // The three notes stand for the three ways to meet a theme change: no colours of its own,
    // colours picked by hand, and custom colours that equal the old theme's. The last one must
    // count as following the theme although its custom flag is set.
    NoteData plain, byHand, oldThemed;
    byHand.customColours = oldThemed.customColours = true;
    byHand.colourTop = 0xff123456;
    byHand.colourBottom = 0xff654321;
    oldThemed.colourTop = oldTop;
    oldThemed.colourBottom = oldBottom;
    const int plainId = store.addNote (plain), handId = store.addNote (byHand), themedId = store.addNote (oldThemed);

    // The old colours go in with the bottom first and the top second. Swapped, oldThemed would no
    // longer match and would be kept as if coloured by hand.
    roll.getPainters().getThemeLook().applyThemeToNotes ((int) oldBottom, (int) oldTop);

    const auto stops = getThemeManager().getCurrentTheme().getNoteColour();
    for (const int id : { plainId, themedId })
    {
        const auto n = *NoteEdits::findNote (store, id);
        EXPECT_TRUE (n.designDefault);
        // The first stop of the theme's gradient is the note's top colour and the last stop its
        // bottom colour; stops in between have no place in a note.
        EXPECT_EQ (n.colourTop, stops.front().colour);
        EXPECT_EQ (n.colourBottom, stops.back().colour);
    }

    const auto kept = *NoteEdits::findNote (store, handId);
    EXPECT_EQ (kept.colourTop, 0xff123456u);
    EXPECT_EQ (kept.colourBottom, 0xff654321u);
    EXPECT_FALSE (kept.designDefault);
    // The look must remember which stops it applied, in the same text form as signatureOf
    // produces. The form is checked next: position with three decimals, a colon, eight hex digits,
    // and a comma after every stop, the last one included.
    EXPECT_EQ (roll.getPainters().getThemeLook().getNoteTheme().getSignature(), RollNoteTheme::signatureOf (stops));
    EXPECT_EQ (RollNoteTheme::signatureOf ({ { 0.0f, 0xff22c55e }, { 1.0f, 0xff16a34a } }),
               "0.000:ff22c55e,1.000:ff16a34a,");
}

TEST_F (PointerViewFixture, ExitWithPerformToolResetsTheMarkedRowItsLabelAndTheHover)
{
    // The lowest int marks an empty entry of performRow. A usual marker such as -1 or 0 could be
    // mistaken for a pixel position.
    constexpr int none = std::numeric_limits<int>::min();

    // The Pencil over a note hovers it; the Perform tool then keeps that hover and marks its row and label
    const int id = store.addNote (bentNote (60, 2, {}));
    roll.getWorkingCopy().syncNotesFromStore();
    const juce::Point<float> onNote { roll.getViewport().beatToX (2.5), roll.getViewport().pitchToY (60.0) + 10.0f };
    // The tool is set directly in the tool state, so the hover is changed by the mouse moves alone
    // and not by a tool switch.
    roll.getToolState().currentTool = RollTool::pencil;
    testsupport::treeMouseMove (roll, pressEvent (roll, onNote, 0));
    ASSERT_EQ (roll.getPointerRouter().getGestureQueries().hoveredNoteId(), id);
    roll.getToolState().currentTool = RollTool::perform;
    testsupport::treeMouseMove (roll, pressEvent (roll, { 300.0f, 200.0f }, 0));
    // The middle entry of the marked row is the pointer's x, 300. These two checks make sure there
    // is a row and a hover to clear, as the exit would otherwise prove nothing.
    ASSERT_EQ (roll.getPointerRouter().inspectRecords().hover().performRow[1], 300);
    ASSERT_EQ (roll.getPointerRouter().getGestureQueries().hoveredNoteId(), id);
    RollHover::HoverHint card;
    // The card is filled by hand, so that its empty title at the end can only come from the exit.
    card.title = "Card";
    roll.getHover().setCard (card);

    static_cast<juce::Component&> (roll).mouseExit (pressEvent (roll, { 10.0f, 10.0f }, 0));

    EXPECT_EQ (roll.getPointerRouter().inspectRecords().hover().performRow,
               (std::array<int, 3> { { none, none, none } }));
    EXPECT_EQ (roll.getPointerRouter().getGestureQueries().hoveredNoteId(), -1);
    EXPECT_TRUE (roll.getHover().getCard().title.isEmpty());
}

TEST_F (PointerViewFixture, ReleaseRebasesTheEditedNoteAndALeftBaseLineOpensNoMenu)
{
    // The note runs from beat 2 to beat 6 and takes its key from its last point, so moving that
    // point during the press gives the release something to rebase.
    auto longNote = bentNote (60, 2.0, { CurvePoint (0, 0), CurvePoint (1, 7) }, toInt (BendMode::last));
    longNote.length = 4.0;
    const int id = store.addNote (longNote);
    const int other = store.addNote (bentNote (50, 8.0, {}));
    roll.getWorkingCopy().syncNotesFromStore();
    // This primary id is the one the press will save. It belongs to another note, so a wrongly
    // restored selection would be visible at the end.
    roll.getSelection().setPrimaryId (other);

    // The press hits the note's base line: it saves the selection (no note selected, a primary one) and clears it
    const juce::Point<float> line { roll.getViewport().beatToX (5.6), 338.0f };
    // The pixel row 338 fits the fixture's known view only. This check fails first if the view or
    // the row height changes, before the steps after it give misleading results.
    ASSERT_EQ (roll.getPointerRouter().getBaseNotes().baseLineNoteAt (line.x, line.y), id);
    testsupport::treeMouseDown (roll, pressEvent (roll, line, juce::ModifierKeys::rightButtonModifier));
    ASSERT_EQ (roll.getPointerRouter().inspectRecords().baseLinePress().noteId, id);
    EXPECT_FALSE (roll.getSelection().hasPrimary());
    // An edit during the press is imitated: the note becomes primary and its last point goes from
    // 7 to 9, without any drag event.
    roll.getSelection().setPrimaryId (id);
    NoteEdits::setPitchPointValue (store, id, 1, 9.0);

    // Released 4 px from the press: no menu, the press's selection stays
    const auto now = juce::Time::getCurrentTime();
    // The event is built here because the press helper uses one position for both ends. The
    // release lies 4 px to the right of the stored mouse-down position, with no button left and
    // the drag flag off.
    const juce::MouseEvent release (juce::Desktop::getInstance().getMainMouseSource(), line + juce::Point<float> (4, 0),
                                    juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &roll, &roll, now, line, now, 1,
                                    false);
    testsupport::treeMouseUp (roll, release);

    // The release applies the rule last to the edited point: 60 + 9 = 69.
    EXPECT_EQ (NoteEdits::findNote (store, id)->pitch, 69);
    EXPECT_EQ (roll.getPointerRouter().inspectRecords().baseLinePress().noteId, -1);
    EXPECT_NE (roll.getSelection().getPrimaryId(), other);
    // JUCE's call returns whether there were menus to dismiss, so false means that none was open.
    // It would also close a stray menu before the next case.
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus()) << "neither the base-note nor the Grid & Feel menu";
}

TEST_F (PianoRollFixture, BaseNoteMenuChoicesApplyToTheSelectionAsOneUndoStep)
{
    // All the notes here have the bend mode global at first, so a changed mode later shows whom
    // the choice reached.
    const int a = store.addNote (bentNote (60, 0, { CurvePoint (0, 2), CurvePoint (1, 5) }));
    const int b = store.addNote (bentNote (50, 2, { CurvePoint (0, -3), CurvePoint (1, 0) }));
    auto linkedNote = bentNote (40, 4, { CurvePoint (0, 4), CurvePoint (1, 4) });
    linkedNote.stackGroup = 2;
    const int linked = store.addNote (linkedNote);
    roll.getWorkingCopy().syncNotesFromStore();
    const int undo = store.undoDepth();

    // "First point" on a selected note: the whole selection, linked notes left alone
    roll.getPointerRouter().getBaseNotes().applyBaseNoteChoice (a, { a, b, linked }, 2);
    // Two notes change, yet the depth grows by one, so a single undo takes the whole choice back.
    EXPECT_EQ (store.undoDepth(), undo + 1);
    // The first point's value goes into the key: 60 + 2 = 62 for one note and 50 - 3 = 47 for the
    // other. The linked note would have become 44 and is left at 40.
    EXPECT_EQ (NoteEdits::findNote (store, a)->pitch, 62);
    EXPECT_EQ (NoteEdits::findNote (store, b)->pitch, 47);
    EXPECT_EQ (NoteEdits::findNote (store, linked)->pitch, 40);
    EXPECT_EQ (NoteEdits::findNote (store, linked)->bendMode, toInt (BendMode::global));

    // "Manual" key 64 for a: a moves there, b only takes the rule
    roll.getPointerRouter().getBaseNotes().applyBaseNoteChoice (a, { a, b }, 100 + 64);
    // The clicked note was at 62 with points 0 and 3 after the first choice. Its key rises by 2 to
    // 64, so its points drop by 2 to keep the sound, which puts the first one at -2.
    EXPECT_EQ (NoteEdits::findNote (store, a)->pitch, 64);
    EXPECT_DOUBLE_EQ (NoteEdits::findNote (store, a)->pitchPoints[0].value, -2.0);
    // The chosen key belongs to the clicked note alone. The other selected note stays where it is
    // but must not be rebased by another rule later, so it takes the manual mode too.
    EXPECT_EQ (NoteEdits::findNote (store, b)->pitch, 47);
    EXPECT_EQ (NoteEdits::findNote (store, b)->bendMode, toInt (BendMode::manual));
    EXPECT_EQ (store.undoDepth(), undo + 2);
}
} // namespace pianorollpointertest
