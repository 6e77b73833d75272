/*
 * Drives the piano roll with hand-made mouse events and reads the results back from the note
 * store. Setup writes one note with an LFO to the store, syncs the working copy and opens the LFO.
 * Pointer positions then come from the working copy, the hit test and the recorded speed box,
 * while expectations read the store. press() records where and when the button went down, and
 * dragTo() and releaseAt() build on that, so a gesture starts with press(). Tests that need the
 * drawn speed card, its locks or the pull-up rails paint first and then read their boxes.
 */
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollCurveGestures.h"
#include "ui/roll/lfo/RollLfoOverlay.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/pointer/RollCursors.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollHover.h"
#include "ui/roll/pointer/RollHoverHints.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/view/RollHitTest.h"
#include "ui/roll/view/RollNoteGeometry.h"

#include "model/notes/curves/LfoRender.h"
#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/lfo/RollLfoEdit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

// Whole gestures on the pitch LFO edited on the canvas, press to release: what each leaves in the store, one undo
// step for a gesture that changed the LFO and none for one that did not; Escape gives a drag back; a tap on the
// speed post opens the speed card, whose speed points then take presses.

namespace rolllfoeditorgesturetest
{
constexpr int leftButton = juce::ModifierKeys::leftButtonModifier;

// Keeps the (t, value) pairs in the order given, without sorting, so callers list them by rising
// t. The points start without handles; a test that needs handles sets them on the result.
CurvePointList envelope (std::initializer_list<std::pair<double, double>> points)
{
    CurvePointList list;

    for (const auto& [t, v] : points)
        list.push_back (CurvePoint (t, v));

    return list;
}

/** A four-beat note at pitch 60 (x 46 .. 171, 20 px a semitone) with a flat pitch curve and an LFO over all of it
    open for editing: depth 4, 2 cycles, depth and speed points at t 0, 0.5 and 1; the speed box at
    (46, 200, 125, 44).
*/
class LfoEditorGestureTest : public KnownViewFixture
{
public:
    // The order matters: the note and its pitch points have to be in the store before the LFO is
    // anchored to them, and the working copy has to be synced before the editor is pointed at the
    // LFO.
    void SetUp() override
    {
        KnownViewFixture::SetUp();
        // The remembered defaults are shared by the whole process, so an LFO shaped in an earlier
        // test would otherwise carry over into this one.
        RollLfoEdit::rememberedLfo() = {};
        id = NoteEdits::addNoteAt (store, 60, 0.0, 4.0);
        NoteEdits::setPitchPoints (store, id, { point (0.0, 0.0), point (1.0, 0.0) });
        NoteLfo lfo;
        lfo.cycles = 2.0;
        lfo.depth = 4.0;
        // The indices tie the LFO's two ends to pitch points 0 and 1, the pair set just above,
        // which lie at t 0 and t 1.
        lfo.ai0 = 0;
        lfo.ai1 = 1;
        lfo.shape = makeDefaultSineShape();
        lfo.depthEnv = envelope ({ { 0.0, 1.0 }, { 0.5, 0.5 }, { 1.0, 1.0 } });
        lfo.speedEnv = envelope ({ { 0.0, 1.0 }, { 0.5, 0.5 }, { 1.0, 1.0 } });
        NoteEdits::addPitchLfo (store, id, anchorLfoToCurve (NoteEdits::findNote (store, id)->pitchPoints, lfo));
        settle();
        openEditor();
    }

    // Chooses LFO 0 on the note as the working copy has it now, so it has to come after settle().
    // A test that rewrites the envelope calls it again, because a paint lets go of an LFO whose
    // note was changed from elsewhere.
    void openEditor()
    {
        roll.getLfoEdit().setTarget (id, 0, roll.getWorkingCopy().getStore());
        // Set by hand so that drags in the box can be tested without painting first. Its 44 px
        // stand for values 0 to 1, so 11 px of travel is a change of 0.25.
        roll.getLfoEdit().setSpeedBox ({ 46.0f, 200.0f, 125.0f, 44.0f });
    }

    // Clearing the history makes getNumUndoStates() count just what the gesture under test adds,
    // not the edits that set it up. The sync is needed because positions are worked out from the
    // working copy and would otherwise belong to the note as it was before.
    void settle()
    {
        store.clearUndoHistory();
        roll.getWorkingCopy().syncNotesFromStore();
    }

    // Replaces the depth envelope of LFO 0 and leaves no undo step behind. It does not choose the
    // LFO again, so a test that needs the editor open follows it with openEditor().
    void setDepthPoints (CurvePointList points)
    {
        NoteEdits::setPitchLfoPoints (store, id, 0, std::move (points));
        settle();
    }

    // Each event carries the position and time of the last press beside its own position, so the
    // roll can measure how far the pointer has moved since then. The event time is the press time
    // as well, so no time passes within a gesture. The casts are there because the event takes
    // non-const components and this method is const.
    juce::MouseEvent event (juce::Point<float> at, int mods = leftButton) const
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys (mods), 0.0f,
                                 0.0f, 0.0f, 0.0f, 0.0f, const_cast<PianoRollEditor*> (&roll),
                                 const_cast<PianoRollEditor*> (&roll), pressTime, down, pressTime, 1, false);
    }

    void press (juce::Point<float> at, int mods = leftButton)
    {
        // Both fields have to be set before event() runs, as it copies them into the event;
        // otherwise the press would report the previous gesture's start.
        down = at;
        pressTime = juce::Time::getCurrentTime();
        testsupport::treeMouseDown (roll, event (at, mods));
    }

    /** Moves from the press in four steps to `to`. */
    void dragTo (juce::Point<float> to, int mods = leftButton)
    {
        // Each step is measured from the press, so rounding does not add up and step 4 / 4 lands
        // on the target. A pull of 40 px up arrives as 10, 20, 30 and 40 px, which also exercises
        // the updates in the middle of a drag.
        for (int step = 1; step <= 4; ++step)
            testsupport::treeMouseDrag (roll, event (down + (to - down) * ((float) step / 4.0f), mods));
    }

    // Sends no button or modifier keys with the release, whatever the press was made with.
    void releaseAt (juce::Point<float> at) { testsupport::treeMouseUp (roll, event (at, 0)); }

    // Asks the curve gestures themselves where depth point j of LFO 0 is, so the press lands where
    // they look for it. A failed lookup marks the test as failed but still returns (0, 0), as
    // EXPECT_TRUE does not stop the helper.
    juce::Point<float> depthPoint (int j) const
    {
        juce::Point<float> p;
        EXPECT_TRUE (const_cast<PianoRollEditor&> (roll).getPointerRouter().getCurveGestures().lfoPointPosition (
            roll.getViewport(), workingNote(), 0, j, p));
        return p;
    }

    // The 1 passed after j picks the side of the point whose handle end is wanted. Depth point j
    // needs handles, which is why the table's handle case sets them before asking.
    juce::Point<float> outHandle (int j) const
    {
        juce::Point<float> p;
        EXPECT_TRUE (const_cast<PianoRollEditor&> (roll).getPaintPass().getLfoOverlay().depthHandleEnd (workingNote(),
                                                                                                        0, j, 1, p));
        return p;
    }

    /** The middle of the speed post (the cycles grip). */
    juce::Point<float> cyclesGrip() const
    {
        float x = 0.0f, top = 0.0f, bottom = 0.0f;
        EXPECT_TRUE (roll.getHitTest().lfoDepthHandle (roll.getViewport(), workingNote(), 0, x, top, bottom));
        // The mean of the two ends gives the middle whichever of them is higher on the screen.
        return { x, (top + bottom) * 0.5f };
    }

    /** A quarter of the way along the region bar. */
    juce::Point<float> regionBar() const
    {
        float x0 = 0.0f, x1 = 0.0f, y = 0.0f;
        EXPECT_TRUE (roll.getHitTest().lfoRail (roll.getViewport(), workingNote(), 0, x0, x1, y));
        // A quarter of the way in keeps the press clear of the grip in the middle of the region
        // and of the depth points at its ends.
        return { x0 + (x1 - x0) * 0.25f, y };
    }

    juce::Point<float> speedPoint (int k) const
    {
        const auto box = const_cast<PianoRollEditor&> (roll).getLfoEdit().getSpeedBox();
        const auto& p = lfo().speedEnv.at ((size_t) k);
        return { box.getX() + box.getWidth() * (float) p.t, box.getBottom() - box.getHeight() * (float) p.value };
    }

    /** The y of a pitch offset in semitones above the note's row centre (on the LFO's own curve: the flat pitch
        curve plus the offset). */
    float pitchY (double semitones) const
    {
        // At 20 px a semitone, an offset of 3 lies 60 px above the row's centre. With a depth of 4
        // that is where a depth point of value 3 / 4 = 0.75 belongs.
        return noteRowCentreY (roll.getViewport(), workingNote())
               + pitchOffsetHeight (roll.getViewport(), workingNote(), semitones);
    }

    // Gives the note in the working copy, which the view draws and hit-tests, whereas lfo() reads
    // the store. The note has to be synced first, as the result of the search is dereferenced
    // directly.
    const NoteData& workingNote() const
    {
        return *const_cast<PianoRollEditor&> (roll).getWorkingCopy().findWorkingNote (id);
    }
    // Returns a copy, so a value kept as "before" does not change when the gesture edits the
    // store. at() throws if the note has no LFO left.
    NoteLfo lfo() const { return NoteEdits::findNote (store, id)->lfos.at (0); }

    int id = -1;
    // The start of the current gesture, written by press() and read by event() and dragTo().
    juce::Point<float> down;
    juce::Time pressTime;
};

// Paints the roll and its children into an image without a window. Several tests ignore the image
// and call it for its effect on the editor: boxes of drawn widgets are recorded, and an LFO
// changed from elsewhere is let go.
juce::Image paintRoll (PianoRollEditor& roll)
{
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    juce::Graphics g (image);
    roll.paintEntireComponent (g, false);
    return image;
}

// Compares t and value alone and ignores handles, so it answers whether a point has moved, not
// whether it is equal in full.
bool samePoints (const CurvePoint& a, const CurvePoint& b)
{
    return std::abs (a.t - b.t) < 1.0e-9 && std::abs (a.value - b.value) < 1.0e-9;
}

TEST_F (LfoEditorGestureTest, EachGestureLeavesOneUndoStepAndNoneWhenNothingChanged)
{
    using Lfo = NoteLfo;
    using Fixture = LfoEditorGestureTest;
    // Makes a target function that shifts the start by a fixed distance and ignores the fixture.
    // Targets that depend on the view, such as a pitch, get a lambda of their own in the table.
    const auto by = [] (float dx, float dy)
    { return [dx, dy] (const Fixture&, juce::Point<float> from) { return from + juce::Point<float> (dx, dy); }; };

    // Positions are given as functions because they depend on the envelope, which the loop sets
    // anew for each case; a point worked out here would belong to the setup's envelope.
    const struct
    {
        const char* what;
        bool twoDepthPoints; ///< no middle depth point over the cycles grip and the region bar
        bool handles; ///< smooth handles on the middle depth point
        std::function<juce::Point<float> (const Fixture&)> where;
        std::function<juce::Point<float> (const Fixture&, juce::Point<float> from)> to;
        int undoSteps;
        std::function<void (const Lfo& before, const Lfo& after)> expect;
    } cases[] = {
        { "a middle depth point dragged to 3 of the 4 semitones", false, false,
          [] (const Fixture& f) { return f.depthPoint (1); },
          [] (const Fixture& f, juce::Point<float> from) { return juce::Point<float> (from.x, f.pitchY (3.0)); }, 1,
          [] (const Lfo& before, const Lfo& after)
          {
              // ASSERT_EQ returns from this lambda alone. A wrong size stops the indexing below,
              // yet the loop still goes on to check the undo steps.
              ASSERT_EQ (after.depthEnv.size(), 3u);
              EXPECT_NEAR (after.depthEnv[1].value, 0.75, 1.0e-6) << "3 of the 4 semitones";
              EXPECT_NEAR (after.depthEnv[1].t, 0.5, 1.0e-6);
              EXPECT_TRUE (samePoints (after.depthEnv[0], before.depthEnv[0])) << "the neighbours stay";
              EXPECT_TRUE (samePoints (after.depthEnv[2], before.depthEnv[2]));
              EXPECT_DOUBLE_EQ (after.depth, before.depth);
          } },
        { "a depth point pressed and let go", false, false, [] (const Fixture& f) { return f.depthPoint (1); },
          by (0.0f, 0.0f), 0,
          [] (const Lfo& before, const Lfo& after) { EXPECT_TRUE (after.depthEnv == before.depthEnv); } },
        { "an out-handle dragged", false, true, [] (const Fixture& f) { return f.outHandle (1); }, by (6.0f, -10.0f), 1,
          [] (const Lfo& before, const Lfo& after)
          {
              const auto& p = after.depthEnv.at (1);
              EXPECT_NE (p.outY(), before.depthEnv[1].outY());
              // The handles start as -0.1 and 0.1 on an unbroken point, so dragging one end has to
              // turn and stretch the other by the same amount. Exact equality holds when one is
              // set as the negative of the other.
              EXPECT_DOUBLE_EQ (p.inX(), -p.outX()) << "the smooth point's in-handle mirrors it";
              EXPECT_DOUBLE_EQ (p.inY(), -p.outY());
              EXPECT_TRUE (samePoints (after.depthEnv[0], before.depthEnv[0]));
          } },
        { "a speed point dragged down in the speed box", false, false,
          [] (const Fixture& f) { return f.speedPoint (1); }, by (0.0f, 11.0f), 1,
          [] (const Lfo& before, const Lfo& after)
          {
              ASSERT_EQ (after.speedEnv.size(), 3u);
              EXPECT_NEAR (after.speedEnv[1].value, 0.25, 1.0e-6) << "11 of the box's 44 px lower";
              EXPECT_TRUE (samePoints (after.speedEnv[0], before.speedEnv[0]));
              EXPECT_TRUE (samePoints (after.speedEnv[2], before.speedEnv[2]));
              EXPECT_TRUE (after.depthEnv == before.depthEnv);
          } },
        { "the cycles grip dragged 48 px right", true, false, [] (const Fixture& f) { return f.cyclesGrip(); },
          by (48.0f, 0.0f), 1,
          [] (const Lfo& before, const Lfo& after)
          {
              // 48 px at 24 px a cycle adds 2, taking the LFO from 2 to 4 cycles. The sideways
              // drag has to leave the depth alone.
              EXPECT_DOUBLE_EQ (after.cycles, before.cycles + 2.0) << "24 px a cycle";
              EXPECT_DOUBLE_EQ (after.depth, before.depth);
          } },
        { "the region bar moved 3 px", true, false, [] (const Fixture& f) { return f.regionBar(); }, by (0.0f, -3.0f),
          0, [] (const Lfo& before, const Lfo& after) { EXPECT_DOUBLE_EQ (after.depth, before.depth); } },
        { "the region bar dragged 40 px up", true, false, [] (const Fixture& f) { return f.regionBar(); },
          by (0.0f, -40.0f), 1,
          [] (const Lfo& before, const Lfo& after)
          {
              // 40 px is two semitones at this zoom. The check asks for more than one, so it does
              // not depend on the exact ratio between the bar's travel and the depth.
              EXPECT_GT (after.depth, before.depth + 1.0) << "the wave grows with the bar";
              EXPECT_DOUBLE_EQ (after.cycles, before.cycles);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The two-point envelope stays at full depth from end to end, so removing the middle point
        // also puts the wave's edge at 4 semitones throughout.
        auto points = c.twoDepthPoints ? envelope ({ { 0.0, 1.0 }, { 1.0, 1.0 } })
                                       : envelope ({ { 0.0, 1.0 }, { 0.5, 0.5 }, { 1.0, 1.0 } });

        if (c.handles)
        {
            points[1].setInX (-0.1);
            points[1].setOutX (0.1);
        }

        setDepthPoints (points);
        openEditor();
        const auto before = lfo();
        // Has to follow setDepthPoints() and openEditor(), since the position is looked up on the
        // envelope this case has just set.
        const auto at = c.where (*this);
        const auto to = c.to (*this, at);
        press (at);

        // A case that does not move sends no drag event at all, so it tests a plain press and
        // release and not a drag of zero length.
        if (to != at)
            dragTo (to);

        releaseAt (to);

        c.expect (before, lfo());
        EXPECT_EQ (store.getNumUndoStates(), c.undoSteps);

        if (c.undoSteps > 0)
        {
            // Undoing once and comparing the four fields the table's gestures change shows that
            // the drag's intermediate updates were joined in one step. Had each update made its
            // own, one undo would give back just the last quarter.
            store.undo();
            EXPECT_TRUE (lfo().depthEnv == before.depthEnv && lfo().speedEnv == before.speedEnv
                         && lfo().depth == before.depth && lfo().cycles == before.cycles)
                << "one undo step gives the whole gesture back";
        }
    }
}

TEST_F (LfoEditorGestureTest, EscapeGivesADragBackWithoutAnUndoStep)
{
    const struct
    {
        const char* what;
        bool twoDepthPoints;
        std::function<juce::Point<float> (const LfoEditorGestureTest&)> where;
        juce::Point<float> move;
    } cases[] = {
        { "the region bar", true, [] (const LfoEditorGestureTest& f) { return f.regionBar(); }, { 0.0f, -40.0f } },
        { "the cycles grip", true, [] (const LfoEditorGestureTest& f) { return f.cyclesGrip(); }, { 60.0f, 0.0f } },
        { "a depth point", false, [] (const LfoEditorGestureTest& f) { return f.depthPoint (1); }, { 0.0f, -30.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setDepthPoints (c.twoDepthPoints ? envelope ({ { 0.0, 1.0 }, { 1.0, 1.0 } })
                                         : envelope ({ { 0.0, 1.0 }, { 0.5, 0.5 }, { 1.0, 1.0 } }));
        openEditor();
        const auto before = lfo();
        const auto at = c.where (*this);
        press (at);
        dragTo (at + c.move);
        // The store holds the change while the button is still down, so Escape has something to
        // restore. Without this check the test would also pass for a drag that did nothing.
        ASSERT_FALSE (lfo() == before) << "the drag changed the LFO";

        // A result of true means the roll used the key, so it is not passed on to a parent
        // component.
        EXPECT_TRUE (static_cast<juce::Component&> (roll).keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        EXPECT_TRUE (lfo() == before) << "the LFO is back as it was at the press";
        EXPECT_EQ (store.getNumUndoStates(), 0);
        // A negative note id marks that no span drag is running. Both records are checked because
        // the bar and the grip use one and the depth point uses the other.
        EXPECT_LT (roll.getPointerRouter().inspectRecords().curveDrags().lfoSpanDrag.noteId, 0);
        EXPECT_FALSE (roll.getPointerRouter().inspectRecords().curveDrags().lfoPointDrag.active());

        // The pointer moving on and letting go changes nothing more
        dragTo (at + c.move * 2.0f);
        // The button is still down after Escape, so more drags and a release do arrive. The
        // doubled distance would show up as a different LFO if the gesture were still alive.
        releaseAt (at + c.move * 2.0f);
        EXPECT_TRUE (lfo() == before);
        EXPECT_EQ (store.getNumUndoStates(), 0);
    }

    // Without a drag of the LFO, Escape does what it did before
    EXPECT_FALSE (roll.getPointerRouter().getCurveGestures().cancelLfoDrag());
}

TEST_F (LfoEditorGestureTest, EscapeTakesBackANewLfoPulledUpFromItsRail)
{
    // A second note at pitch 66 with a flat two-point curve and no LFO, selected alone, the editor closed
    const int other = NoteEdits::addNoteAt (store, 66, 8.0, 8.0);
    NoteEdits::setPitchPoints (store, other, { point (0.0, 0.0), point (1.0, 0.0) });
    settle();
    roll.getLfoEdit().setTarget (-1, -1, roll.getWorkingCopy().getStore());
    roll.getSelection().setPrimaryId (other);
    const auto before = *NoteEdits::findNote (store, other);
    // The rail's box is read from the editor after this paint, so the selection has to be set
    // before it. The image itself is not needed.
    paintRoll (roll);

    const auto& rails = roll.getLfoEdit().pullUpRails;
    const auto rail = std::find_if (rails.begin(), rails.end(), [other] (const auto& r) { return r.noteId == other; });
    ASSERT_NE (rail, rails.end()) << "the selected note shows its pull-up rail";
    // Taken as a value before the press, so the rest of the gesture does not rely on the iterator
    // into the list of rails.
    const auto at = rail->box.getCentre();
    press (at);
    dragTo (at + juce::Point<float> (0.0f, -40.0f));
    ASSERT_EQ (NoteEdits::findNote (store, other)->lfos.size(), 1u) << "the drag up makes an LFO";

    EXPECT_TRUE (static_cast<juce::Component&> (roll).keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // Compares the whole note and not just its list of LFOs, so a pitch point added to carry the
    // new LFO would be noticed too.
    EXPECT_TRUE (*NoteEdits::findNote (store, other) == before) << "neither the LFO nor a start point is left";
    EXPECT_EQ (store.getNumUndoStates(), 0);
    // The release comes after the cancel and must not commit the LFO after all, which the next
    // line checks on the stored note.
    releaseAt (at + juce::Point<float> (0.0f, -40.0f));
    EXPECT_TRUE (*NoteEdits::findNote (store, other) == before);
    EXPECT_FALSE (roll.getLfoEdit().isOpen()) << "nothing was made to open";
}

TEST_F (LfoEditorGestureTest, ATapOnTheSpeedPostOpensTheSpeedCardWhosePointsTakePresses)
{
    setDepthPoints (envelope ({ { 0.0, 1.0 }, { 1.0, 1.0 } }));
    roll.getSelection().setPrimaryId (id);
    auto& edit = roll.getLfoEdit();

    const struct
    {
        const char* what;
        bool editorOpen;
    } cases[] = { { "with the LFO open on the canvas", true }, { "with no LFO open", false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Both cases begin with the card closed, as an id and index of -1 belong to no LFO.
        // Without this the second case would start with the card the first one opened, and its tap
        // would close it.
        edit.speedCardNoteId = edit.speedCardIndex = -1;
        edit.setTarget (c.editorOpen ? id : -1, 0, roll.getWorkingCopy().getStore());
        edit.setSpeedBox ({});
        paintRoll (roll);
        ASSERT_TRUE (edit.getSpeedBox().isEmpty()) << "no speed card before the tap";

        const auto grip = cyclesGrip();
        press (grip);
        releaseAt (grip);
        EXPECT_TRUE (edit.isEdited (id, 0)) << "the tap opens the LFO on the canvas";
        EXPECT_TRUE (edit.isSpeedCardOpen (id, 0));
        EXPECT_EQ (store.getNumUndoStates(), 0) << "a tap changes no note";

        // The tap only marks the card as open; its box and locks are there to read once the card
        // has been painted.
        paintRoll (roll);
        EXPECT_FALSE (edit.getSpeedBox().isEmpty()) << "the card is drawn and its box recorded";
        EXPECT_FALSE (edit.widgets.speedLocks[0].isEmpty() && edit.widgets.speedLocks[1].isEmpty())
            << "the card's speed locks are drawn beside it";
    }

    // A press on one of the drawn card's speed points drags it
    const auto before = lfo().speedEnv;
    // The loop's last tap left the card open and painted, and the presses below rely on that.
    ASSERT_EQ (before.size(), 3u);
    const auto at = speedPoint (1);
    press (at);
    EXPECT_EQ (roll.getPointerRouter().inspectRecords().curveDrags().lfoPointDrag.lfoSpeedPointIndex, 1);
    dragTo (at + juce::Point<float> (0.0f, -11.0f));
    releaseAt (at + juce::Point<float> (0.0f, -11.0f));
    // The value goes from 0.5 to 0.5 + 11 / 44 = 0.75. The box here is the one the paint recorded,
    // not the one set by the fixture.
    EXPECT_NEAR (lfo().speedEnv.at (1).value, 0.75, 0.02) << "11 of the card's 44 px higher";
    EXPECT_EQ (store.getNumUndoStates(), 1);

    // A second tap on the post closes the card
    paintRoll (roll);
    const auto grip = cyclesGrip();
    press (grip);
    releaseAt (grip);
    EXPECT_FALSE (edit.isSpeedCardOpen (id, 0));
}
TEST_F (LfoEditorGestureTest, TheLfoStaysChosenThroughItsOwnEditsAndUndoLeavesNothingForItsWidgetsToAct)
{
    roll.getSelection().setPrimaryId (id);
    auto& edit = roll.getLfoEdit();
    // The envelope keeps its middle depth point in this test. With no LFO open, the tap still
    // reaches the speed post, which the test above frees by leaving that point out.
    edit.setTarget (-1, 0, roll.getWorkingCopy().getStore());
    edit.setSpeedBox ({});
    paintRoll (roll);

    // A tap on the speed post chooses the LFO and opens its speed card, whose locks the next paint draws
    const auto grip = cyclesGrip();
    press (grip);
    releaseAt (grip);
    ASSERT_TRUE (edit.isEdited (id, 0));
    paintRoll (roll);
    const auto lock = edit.widgets.speedLocks[1].getCentre();
    // An empty rectangle has a centre too, so this check is what makes the position taken above a
    // real place on the lock.
    ASSERT_FALSE (edit.widgets.speedLocks[1].isEmpty());

    const auto anchor = [this] { return lfo().speedAnchor; };
    // Paints after the tap because that is when the editor compares its LFO with the note and lets
    // it go if something else changed it. Later steps rely on this to show what survives an edit.
    const auto toggle = [&]
    {
        press (lock);
        releaseAt (lock);
        paintRoll (roll);
    };

    // The LFO's own widgets edit it and it stays chosen: each press is one more step
    const int original = anchor();
    toggle();
    const int toggled = anchor();
    EXPECT_NE (toggled, original);
    EXPECT_EQ (store.getNumUndoStates(), 1);
    EXPECT_TRUE (edit.isEdited (id, 0)) << "an edit of its own keeps the LFO";
    toggle();
    EXPECT_EQ (store.getNumUndoStates(), 2);
    EXPECT_TRUE (edit.isEdited (id, 0));

    // Undo changed the note behind the LFO: the next paint lets it go
    EXPECT_TRUE (static_cast<juce::Component&> (roll).keyPressed (
        juce::KeyPress ('z', juce::ModifierKeys (juce::ModifierKeys::ctrlModifier), 0)));
    // One undo takes back the second toggle, so the anchor is the value after the first one and
    // not the original.
    EXPECT_EQ (anchor(), toggled);
    paintRoll (roll);
    EXPECT_FALSE (edit.isOpen());

    // Chosen again, then replaced by an edit from elsewhere: let go as well, and a press where its speed lock was
    // leaves the LFO now in its place alone
    press (grip);
    releaseAt (grip);
    ASSERT_TRUE (edit.isEdited (id, 0));
    auto replacement = lfo();
    // Differs from the 2 cycles of the setup, so the LFO now in the store can be told from the one
    // that was chosen.
    replacement.cycles = 3.0;
    NoteEdits::setPitchLfos (store, id, { replacement });
    roll.getWorkingCopy().syncNotesFromStore();
    paintRoll (roll);
    EXPECT_FALSE (edit.isOpen());

    // Presses the place where the lock was drawn, though the editor is closed by now. An index
    // remembered from the old LFO would change the new one here.
    toggle();
    EXPECT_EQ (lfo().speedAnchor, replacement.speedAnchor) << "nothing acts on the LFO that was replaced";
    EXPECT_EQ (lfo().cycles, 3.0);
}

TEST_F (LfoEditorGestureTest, HoverOverTheSpeedCardAndTheDepthPointsNamesWhatAPressTakes)
{
    using Hint = RollHoverHints::Lfo;
    auto& edit = roll.getLfoEdit();
    // Opens the card by setting its fields directly, without a tap, and the paint then records its
    // box.
    edit.speedCardNoteId = id;
    edit.speedCardIndex = 0;
    paintRoll (roll);
    const auto box = edit.getSpeedBox();
    ASSERT_FALSE (box.isEmpty());

    const auto move = [this] (juce::Point<float> at)
    {
        const auto now = juce::Time::getCurrentTime();
        testsupport::treeMouseMove (roll, juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                                                            juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &roll,
                                                            &roll, now, at, now, 1, false));
    };

    // Built after the paint, as the positions depend on the recorded box. The second place is a
    // quarter along and 2 px above the bottom, away from the speed points at t 0, 0.5 and 1.
    const struct
    {
        const char* what;
        juce::Point<float> at;
        juce::String hint;
        juce::MouseCursor cursor;
    } cases[] = {
        { "a speed point", speedPoint (1), RollHoverHints::lfo (Hint::speedPoint),
          juce::MouseCursor::PointingHandCursor },
        { "the speed box away from its points",
          { box.getX() + box.getWidth() * 0.25f, box.getBottom() - 2.0f },
          RollHoverHints::lfo (Hint::speedStrip),
          juce::MouseCursor::PointingHandCursor },
        { "a depth point", depthPoint (1), {}, roll.getPainters().getCursors().moveCursor },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        move (c.at);
        // The cases share one roll, so the depth point's empty hint also shows that the text from
        // the speed box has been cleared.
        EXPECT_EQ (roll.getHover().getHoverHintText(), c.hint);
        EXPECT_TRUE (roll.getMouseCursor() == c.cursor);
    }
}
} // namespace rolllfoeditorgesturetest
