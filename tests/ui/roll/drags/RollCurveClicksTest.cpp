#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "support/ScopedMiddleC.h"
#include "ui/roll/commands/RollMenuState.h"
#include "ui/roll/document/RollHistory.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollCurveGestures.h"
#include "ui/roll/expression/RollFreeCurve.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollHover.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/tools/RollAdjustTiming.h"
#include "ui/roll/tools/RollChopLauncher.h"
#include "ui/roll/tools/RollSetPitchPanel.h"
#include "ui/roll/view/RollHitTest.h"

#include "model/notes/curves/CurveEval.h"
#include "model/notes/curves/LfoRender.h"
#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/commands/RollPitchPointMenu.h"
#include "ui/roll/lfo/RollLfoEdit.h"
#include "ui/roll/lfo/RollPitchLfoBinding.h"
#include "ui/roll/lfo/RollPitchLfoMenu.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/tools/ChopDialog.h"
#include "ui/tools/LFODialog.h"
#include "ui/widgets/ConfirmDialog.h"

#include <cmath>
#include <limits>

using namespace velmora::ui;

namespace
{
constexpr int left = juce::ModifierKeys::leftButtonModifier;
constexpr int right = juce::ModifierKeys::rightButtonModifier;
constexpr int middle = juce::ModifierKeys::middleButtonModifier;
constexpr int alt = juce::ModifierKeys::altModifier;
constexpr int shift = juce::ModifierKeys::shiftModifier;

CurvePointList flatEnvelope()
{
    CurvePointList env { point (0.0, 1.0), point (1.0, 1.0) };
    return env;
}
} // namespace

/** 31.25 px per beat from x 46; pitch 60's row centre at y 338 (20 px a semitone); a four-beat note at beat 0
    (x 46 .. 171). Mouse buttons come with the modifiers: left unless right or middle is given.
*/
class CurveClicksFixture : public KnownViewFixture
{
protected:
    void SetUp() override
    {
        KnownViewFixture::SetUp();
        RollLfoEdit::rememberedLfo() = {};
        getAppSettings().setInt ("rightClickPointsMode", 0, false);
        roll.getPointerRouter().setHoldClock ([this] { return clock; });
        id = NoteEdits::addNoteAt (store, 60, 0.0, 4.0);
        roll.getWorkingCopy().syncNotesFromStore();
    }

    void TearDown() override
    {
        roll.getPointerRouter().setHoldClock (nullptr);
        getAppSettings().setInt ("rightClickPointsMode", 0, false);
        juce::PopupMenu::dismissAllActiveMenus();
        KnownViewFixture::TearDown();
    }

    juce::MouseEvent eventAt (juce::Point<float> pos, int mods)
    {
        const auto pressTime = juce::Time (pressSerial);
        const int buttons = (mods & (right | middle)) != 0 ? 0 : left;
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos,
                                 juce::ModifierKeys (buttons | mods), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &roll, &roll,
                                 pressTime, down, pressTime, 1, false);
    }

    void setCurve (CurvePointList points, int noteId = -1)
    {
        NoteEdits::setPitchPoints (store, noteId < 0 ? id : noteId, std::move (points));
        roll.getWorkingCopy().syncNotesFromStore();
    }

    /** A one-cycle sine LFO of one semitone over t 0.2 .. 0.8 of a flat curve. */
    void addLfo()
    {
        setCurve ({ point (0.0, 0.0), point (1.0, 0.0) });
        NoteLfo lfo;
        lfo.t0 = 0.2; // inside the segment, on no point: no anchors
        lfo.t1 = 0.8;
        lfo.depth = 1.0;
        lfo.cycles = 1.0;
        lfo.shape = makeDefaultSineShape();
        lfo.depthEnv = flatEnvelope();
        lfo.speedEnv = flatEnvelope();
        const auto base = note().pitchPoints;
        lfo.renderedPoints = renderLfoPoints (lfo, [&base] (double t) { return evalPitchCurve (base, t); });
        ASSERT_TRUE (NoteEdits::addPitchLfo (store, id, lfo));
        roll.getWorkingCopy().syncNotesFromStore();
    }

    NoteData note (int noteId = -1) const { return *NoteEdits::findNote (store, noteId < 0 ? id : noteId); }
    juce::Point<float> at (double t, double semitones = 0.0) const
    {
        return { 46.0f + (float) t * 125.0f, 338.0f - 20.0f * (float) semitones };
    }

    void press (juce::Point<float> p, int mods = 0)
    {
        ++pressSerial;
        down = p;
        testsupport::treeMouseDown (roll, eventAt (p, mods));
    }

    void dragTo (juce::Point<float> p, int mods = 0) { testsupport::treeMouseDrag (roll, eventAt (p, mods)); }
    void release (juce::Point<float> p, int mods = 0) { testsupport::treeMouseUp (roll, eventAt (p, mods)); }
    void click (juce::Point<float> p, int mods = 0)
    {
        press (p, mods);
        release (p, mods);
    }

    int id = -1;
    juce::Point<float> down;
    juce::int64 pressSerial = 2000000;
    juce::uint32 clock = 5000;
};

//==============================================================================
TEST_F (CurveClicksFixture, RightPressOnAPitchLfoRegionOpensItsMenuWhoseItemsEditBakeOrDeleteIt)
{
    addLfo();
    EXPECT_EQ (RollPitchLfoMenu::buildPitchLfoMenu().topLevelLabels(),
               juce::StringArray ({ "Edit LFO", "Bake LFO to Points", "-", "Delete LFO" }));

    const auto inside = at (0.5, 0.5);
    EXPECT_EQ (roll.getPointerRouter().getCurveGestures().pitchLfoRegionAt (inside.x, inside.y),
               std::make_pair (id, 0));
    EXPECT_EQ (roll.getPointerRouter().getCurveGestures().pitchLfoRegionAt (inside.x, 338.0f - 25.0f).first,
               -1); // past depth + 4 px
    EXPECT_EQ (roll.getPointerRouter().getCurveGestures().pitchLfoRegionAt (at (0.1).x, 338.0f).first,
               -1); // outside the span

    // The LFO's menu takes the press: the note's own right press is not armed
    press (inside, right);
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    EXPECT_FALSE (roll.getPointerRouter().inspectRecords().rightPress().menuPending);
    release (inside, right);
    EXPECT_FALSE (store.canUndo());

    // Off the region the note's own right press runs instead
    press (at (0.1), right);
    EXPECT_TRUE (roll.getPointerRouter().inspectRecords().rightPress().menuPending);
    release (at (0.1).translated (0.0f, 40.0f), right);
    juce::PopupMenu::dismissAllActiveMenus();

    const auto before = note();
    store.clearUndoHistory();

    const struct
    {
        int result;
        size_t lfos;
        bool undoStep;
    } cases[] = { { 0, 1, false }, { 1, 1, false }, { 3, 0, true }, { 2, 0, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.result);
        roll.getCommands().getPitchLfoMenu().handlePitchLfoMenuResult (id, 0, c.result);
        EXPECT_EQ (note().lfos.size(), c.lfos);
        EXPECT_EQ (store.canUndo(), c.undoStep);

        if (c.result == 1)
        {
            // Edit opens the LFO window on this LFO; its Cancel leaves the note as it was
            ASSERT_NE (roll.getToolWindows().lfoDialog, nullptr);
            EXPECT_EQ (roll.getTools().getPitchLfoBinding().getEditIndex(), 0);
            roll.getToolWindows().lfoDialog->onCancel();
            EXPECT_EQ (roll.getToolWindows().lfoDialog, nullptr);
        }

        if (c.result == 2)
            EXPECT_GT (note().pitchPoints.size(), 2u); // the wave became points

        if (c.undoStep)
        {
            store.undo();
            roll.getWorkingCopy().syncNotesFromStore();
            EXPECT_TRUE (note() == before);
            EXPECT_FALSE (store.canUndo());
        }
    }

    // An index that no longer names an LFO does nothing
    roll.getCommands().getPitchLfoMenu().handlePitchLfoMenuResult (id, 4, 3);
    roll.getCommands().getPitchLfoMenu().handlePitchLfoMenuResult (id + 100, 0, 2);
    EXPECT_TRUE (note() == before);
    EXPECT_FALSE (store.canUndo());
}

TEST_F (CurveClicksFixture, AltPressOnThePlainCurveUnderAnLfoWaveBendsItsSegment)
{
    addLfo();

    // Where the wave is a semitone away the drawn curve is out of reach; the plain curve under it is not
    const auto p = at (0.35);
    ASSERT_LT (roll.getHitTest().segmentHit (p.x, p.y).first, 0);
    EXPECT_EQ (roll.getHitTest().curveSegmentHit (p.x, p.y), std::make_pair (id, 0));
    EXPECT_EQ (roll.getHitTest().curveSegmentHit (p.x, p.y - 13.0f).first, -1);
    EXPECT_EQ (roll.getHitTest().curveSegmentHit (std::numeric_limits<float>::quiet_NaN(), p.y).first, -1);

    press (p, alt);
    EXPECT_TRUE (roll.getPointerRouter().inspectRecords().curveDrags().segmentBend.active);
    EXPECT_EQ (roll.getPointerRouter().inspectRecords().curveDrags().segmentBend.index, 0);
    EXPECT_TRUE (roll.getSelection().containsSegment (id, 0));
    release (p, alt);
}

//==============================================================================
TEST_F (CurveClicksFixture, APencilClickOnAnUnselectedSegmentSelectsItAndItsTwoPoints)
{
    setCurve ({ point (0.0, 0.0), point (0.4, 0.0), point (0.8, 0.0), point (1.0, 0.0) });

    click (at (0.6));
    const auto& s = roll.getSelection();
    EXPECT_EQ (s.getPrimaryId(), id);
    EXPECT_TRUE (s.containsSegment (id, 1));
    EXPECT_EQ (s.getPoints(), (RollSelection::PointSet { { id, 1 }, { id, 2 } }));
    EXPECT_EQ (roll.getPointerRouter().inspectRecords().altPress().segmentClick.noteId, -1);
    EXPECT_FALSE (store.canUndo());

    // With Shift the click adds the segment to the selection (toggling: see below)
    click (at (0.2), shift);
    EXPECT_TRUE (roll.getSelection().containsSegment (id, 0));
    EXPECT_TRUE (roll.getSelection().containsSegment (id, 1));
    EXPECT_FALSE (store.canUndo());
}

TEST_F (CurveClicksFixture, AQuickRightClickDeletesAPointBefore400MsAndALongerOneDoesNot)
{
    getAppSettings().setInt ("rightClickPointsMode", 1, false);

    const struct
    {
        juce::uint32 heldMs;
        bool deleted;
    } cases[] = { { 0, true }, { 399, true }, { 400, false }, { 1500, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.heldMs);
        setCurve ({ point (0.0, 0.0), point (0.5, 1.0), point (1.0, 0.0) });
        store.clearUndoHistory();
        const auto before = note();

        press (at (0.5, 1.0), right);
        clock += c.heldMs;
        release (at (0.5, 1.0), right);

        EXPECT_EQ (note().pitchPoints.size(), c.deleted ? 2u : 3u);
        EXPECT_EQ (store.getNumUndoStates(), c.deleted ? 1 : 0);

        if (! c.deleted)
            EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()); // the point menu instead

        if (c.deleted)
        {
            store.undo();
            EXPECT_TRUE (note() == before);
        }

        EXPECT_FALSE (roll.getPointerRouter().inspectRecords().rightPress().pointHold);
    }

    // The end-point rule: a quick right-click on the first point leaves it
    setCurve ({ point (0.0, 0.0), point (0.5, 1.0), point (1.0, 0.0) });
    store.clearUndoHistory();
    click (at (0.0), right);
    EXPECT_EQ (note().pitchPoints.size(), 3u);
    EXPECT_FALSE (store.canUndo());

    // In menu mode the click deletes nothing: it opens the point menu
    getAppSettings().setInt ("rightClickPointsMode", 0, false);
    juce::PopupMenu::dismissAllActiveMenus();
    click (at (0.5, 1.0), right);
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    EXPECT_EQ (note().pitchPoints.size(), 3u);
    EXPECT_FALSE (store.canUndo());
    EXPECT_FALSE (roll.getPointerRouter().inspectRecords().rightPress().pointMenuPending);
}

//==============================================================================
TEST_F (CurveClicksFixture, PointsSelectedByCtrlAWithThePointToolStayAPointSelectionWithAnyTool)
{
    getAppSettings().setInt ("rightClickPointsMode", 1, false);
    const auto send = [this] (const juce::KeyPress& k) { return static_cast<juce::Component&> (roll).keyPressed (k); };
    const juce::KeyPress ctrlA ('a', juce::ModifierKeys (juce::ModifierKeys::ctrlModifier), 0);
    const juce::KeyPress pointKey ('p', {}, 'p'), pencilKey ('v', {}, 'v');
    const CurvePointList curve { point (0.0, 0.0), point (0.25, 1.0), point (0.5, 2.0), point (0.75, 1.0),
                                 point (1.0, 0.0) };

    const auto values = [this]
    {
        std::vector<double> out;

        for (const auto& p : note().pitchPoints)
            out.push_back (p.value);

        return out;
    };

    const struct
    {
        const char* what;
        bool byPointTool;
        std::vector<double> left;
    } cases[] = {
        { "Ctrl+A with the Point tool, then the Pencil", true, { 0.0, 0.0 } },
        { "the same points chosen with the Pencil", false, { 0.0, 1.0, 1.0, 0.0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setCurve (curve);
        store.clearUndoHistory();
        roll.getSelection().clearCurveParts();

        if (c.byPointTool)
        {
            EXPECT_TRUE (send (pointKey));
            ASSERT_EQ (roll.getToolState().currentTool, RollTool::point);
            EXPECT_TRUE (send (ctrlA));
            EXPECT_EQ (roll.getSelection().pointCount(), 5u);
            EXPECT_TRUE (send (pencilKey));
        }
        else
        {
            for (int i = 0; i < 5; ++i)
                roll.getSelection().selectPoint (id, i);
        }

        ASSERT_EQ (roll.getToolState().currentTool, RollTool::pencil);
        EXPECT_EQ (roll.getSelection().isPointSelectionMode(), c.byPointTool);

        // A quick right-click on the middle point deletes the whole point selection or the point alone; the
        // end points stay either way, in one undo step
        click (at (0.5, 2.0), right);
        EXPECT_EQ (values(), c.left);
        EXPECT_EQ (store.getNumUndoStates(), 1);
        EXPECT_FALSE (roll.getSelection().isPointSelectionMode());
    }

    // Ctrl+A with another tool selects notes and ends the point selection
    setCurve (curve);
    EXPECT_TRUE (send (pointKey));
    EXPECT_TRUE (send (ctrlA));
    EXPECT_TRUE (send (pencilKey));
    EXPECT_TRUE (send (ctrlA));
    EXPECT_FALSE (roll.getSelection().hasPoints());
    EXPECT_FALSE (roll.getSelection().isPointSelectionMode());
    EXPECT_TRUE (roll.getSelection().containsNote (id));

    // Delete with the Pencil removes the points of such a selection and leaves the note
    EXPECT_TRUE (send (pointKey));
    EXPECT_TRUE (send (ctrlA));
    EXPECT_TRUE (send (pencilKey));
    store.clearUndoHistory();
    EXPECT_TRUE (send (juce::KeyPress (juce::KeyPress::deleteKey)));
    EXPECT_TRUE (NoteEdits::hasNote (store, id));
    EXPECT_LT (note().pitchPoints.size(), curve.size());
    EXPECT_EQ (store.getNumUndoStates(), 1);
}

//==============================================================================
TEST_F (CurveClicksFixture, AnAddPitchPointsClickOnTheNoteBodyAddsAPointInOneStepAndADragAddsNone)
{
    const struct
    {
        float moved;
        int mods;
        bool added;
        double value;
    } cases[] = { { 0.0f, alt, true, 0.0 },
                  { 4.0f, alt, true, 0.0 },
                  { 5.0f, alt, false, 0.0 },
                  { 0.0f, alt | shift, true, 0.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.moved);
        // The curve runs 1.5 semitones up in the middle, so a press on the note's row there is out of the
        // segments' reach
        setCurve ({ point (0.0, 0.0), point (0.3, 1.5), point (0.7, 1.5), point (1.0, 0.0) });
        roll.getSelection().clearCurveParts();
        store.clearUndoHistory();
        const auto before = note();
        const auto p = at (0.5).translated (0.0f, 7.0f); // on beat 2, 0.35 semitone below the row centre

        // The press on the note's body with the Add Pitch Points modifier (here not Alt, which bends the curve
        // the press lies on) leaves the note and the press position for the release
        ++pressSerial;
        down = p;
        roll.getPointerRouter().pressAddPoint (id, p);
        dragTo (p.translated (c.moved, 0.0f), c.mods);
        const auto version = store.getVersion();
        release (p.translated (c.moved, 0.0f), c.mods);

        ASSERT_EQ (note().pitchPoints.size(), c.added ? 5u : 4u);
        EXPECT_EQ (store.getVersion(), version + (c.added ? 1u : 0u)); // one publish
        EXPECT_EQ (store.getNumUndoStates(), c.added ? 1 : 0);

        if (! c.added)
            continue;

        // Pitch snapping puts the point on the row's pitch
        const auto added = note().pitchPoints[2];
        EXPECT_NEAR (added.t, 0.5, 1.0e-9);
        EXPECT_NEAR (added.value, c.value, 1.0e-9);
        EXPECT_EQ (roll.getSelection().containsPoint (id, 2), (c.mods & shift) != 0);

        store.undo();
        roll.getWorkingCopy().syncNotesFromStore();
        EXPECT_TRUE (note() == before);
    }
}

TEST_F (CurveClicksFixture, APointBoxSelectsThePointsItSpansAndTheSegmentOfTwoNeighbours)
{
    const int other = NoteEdits::addNoteAt (store, 58, 6.0, 4.0);
    setCurve ({ point (0.0, 0.0), point (0.4, 0.0), point (0.6, 0.0), point (1.0, 0.0) });
    setCurve ({ point (0.0, 0.0), point (0.5, 0.0), point (1.0, 0.0) }, other);
    roll.getToolState().currentTool = RollTool::point;

    const struct
    {
        juce::Point<float> from, to;
        RollSelection::PointSet points;
        bool segment;
    } cases[] = {
        // The box's edges count: points 1 and 2 sit exactly on its left and right edges
        { at (0.4).translated (0.0f, -30.0f), at (0.6).translated (0.0f, 30.0f), { { id, 1 }, { id, 2 } }, true },
        { at (0.35).translated (0.0f, -30.0f), at (0.45).translated (0.0f, 30.0f), { { id, 1 } }, false },
        // Two points of different notes are no segment
        { at (0.9).translated (0.0f, -30.0f),
          { 46.0f + 6.0f * 31.25f + 2.0f, 398.0f },
          { { id, 3 }, { other, 0 } },
          false },
    };

    for (const auto& c : cases)
    {
        roll.getSelection().clearCurveParts();
        press (c.from);
        dragTo (c.to);
        release (c.to);
        EXPECT_EQ (roll.getSelection().getPoints(), c.points);
        EXPECT_EQ (roll.getSelection().containsSegment (id, 1), c.segment);
        EXPECT_EQ (roll.getStatusLine().read(), c.points.size() == 1 ? "1 point selected" : "2 points selected");
        EXPECT_FALSE (store.canUndo());
    }

    // A box over nothing with Shift keeps what was selected
    press ({ 600.0f, 150.0f }, shift);
    dragTo ({ 650.0f, 200.0f }, shift);
    release ({ 650.0f, 200.0f }, shift);
    EXPECT_EQ (roll.getSelection().pointCount(), 2);
    EXPECT_FALSE (roll.getPointerRouter().inspectRecords().box().active);
}

//==============================================================================
TEST_F (CurveClicksFixture, AHandleIsTakenWithinARadiusThatFollowsTheHandleSizeSetting)
{
    // Rows of 20 px: "handleSizeMode" 0 and 1 scale the handles by 20 / 22 (a grab radius of 7.36 px), 2 by the drawn
    // thickness of the notes, max (20 x 0.34, 1.5) / 10.12 (raised to the 3.5 px floor: 6.5 px)
    struct Case
    {
        int mode;
        float distance;
        bool taken;
    };
    const Case cases[] = { { 0, 7.0f, true },  { 0, 8.0f, false }, { 1, 7.0f, true },
                           { 1, 8.0f, false }, { 2, 6.0f, true },  { 2, 7.0f, false } };

    CurvePoint smooth = point (0.5, 0.0);
    smooth.setOutX (0.1);
    smooth.setOutY (0.5);
    const auto handle = at (0.5).translated (12.5f, -10.0f); // out handle: 0.1 of 125 px, 0.5 of a 20 px row

    for (const auto& c : cases)
    {
        getAppSettings().setInt ("handleSizeMode", c.mode, false);
        roll.getPaintPass().getNotePainter().defaultNoteLineWidth = 0.34f;
        setCurve ({ point (0.0, 0.0), smooth, point (1.0, 0.0) });
        roll.getSelection().setPrimaryId (id);
        roll.getSelection().setNoteIds ({ id });
        roll.getSelection().setPoints ({ { id, 1 } });
        roll.getWorkingCopy().syncNotesFromStore();

        // An Alt click on the handle breaks the point and takes that handle away
        click (handle.translated (c.distance, 0.0f), alt);
        EXPECT_EQ (note().pitchPoints[1].outX() == 0.0, c.taken) << c.mode << " at " << c.distance;
    }

    getAppSettings().setInt ("handleSizeMode", 0, false);
}

//==============================================================================
TEST_F (CurveClicksFixture, MiddleOrAltClicksOnHandlesClearOrBreakThemInOneStep)
{
    CurvePoint smooth = point (0.5, 0.0);
    smooth.setInX (-0.1);
    smooth.setOutX (0.1);
    smooth.setInY (-0.5);
    smooth.setOutY (0.5);

    const auto outHandleX = [&]
    {
        // The out handle's grip, found where the roll's hit test says it is, on a whole pixel as a press gives it
        const auto p = at (0.5).roundToInt().toFloat();
        for (float dx = 4.0f; dx < 60.0f; dx += 1.0f)
            for (float dy = -30.0f; dy <= 30.0f; dy += 1.0f)
            {
                bool isIn = true;
                if (roll.getHitTest().pitchPointAt (roll.getViewport(), id, p.x + dx, p.y + dy, isIn) == 1 && ! isIn)
                    return juce::Point<float> (p.x + dx, p.y + dy);
            }
        return juce::Point<float> (-1.0f, -1.0f);
    };

    // Alt click on the out handle: the point breaks and that handle goes, the in handle stays
    setCurve ({ point (0.0, 0.0), smooth, point (1.0, 0.0) });
    roll.getSelection().setPrimaryId (id);
    roll.getSelection().setNoteIds ({ id });
    roll.getSelection().setPoints ({ { id, 1 } }); // handles show on selected points
    roll.getWorkingCopy().syncNotesFromStore();
    const auto grip = outHandleX();
    ASSERT_GE (grip.x, 0.0f);
    store.clearUndoHistory();
    const auto before = note();
    press (grip, alt);
    const auto version = store.getVersion();
    release (grip, alt);
    EXPECT_EQ (store.getVersion(), version + 1); // one publish
    auto q = note().pitchPoints[1];
    EXPECT_TRUE (q.isBroken());
    EXPECT_EQ (q.outX(), 0.0);
    EXPECT_EQ (q.outY(), 0.0);
    EXPECT_EQ (q.inX(), -0.1);
    EXPECT_EQ (store.getNumUndoStates(), 1);
    store.undo();
    roll.getWorkingCopy().syncNotesFromStore();
    EXPECT_TRUE (note() == before);

    // With the Point tool an Alt press on a handle takes it without breaking the point
    roll.getToolState().currentTool = RollTool::point;
    press (grip, alt);
    EXPECT_TRUE (roll.getPointerRouter().getGestureQueries().isHandleDragRunning());
    EXPECT_FALSE (note().pitchPoints[1].isBroken());
    dragTo (grip.translated (10.0f, 0.0f), alt);
    release (grip.translated (10.0f, 0.0f), alt);
    EXPECT_FALSE (note().pitchPoints[1].isBroken());
    store.undo();
    roll.getWorkingCopy().syncNotesFromStore();
    EXPECT_TRUE (note() == before);
    roll.getToolState().currentTool = RollTool::pencil;

    // A middle click on the point of a selected note clears both handles
    store.clearUndoHistory();
    click (at (0.5), middle);
    q = note().pitchPoints[1];
    EXPECT_FALSE (q.isBroken());
    EXPECT_EQ (q.inX(), 0.0);
    EXPECT_EQ (q.outX(), 0.0);
    EXPECT_EQ (store.getNumUndoStates(), 1);

    // Without handles the click changes nothing and leaves no undo step
    store.clearUndoHistory();
    click (at (0.5), middle);
    click (at (0.5), alt);
    EXPECT_FALSE (store.canUndo());

    // A drag is no click: the handles follow it instead of going
    setCurve ({ point (0.0, 0.0), smooth, point (1.0, 0.0) });
    press (at (0.5), middle);
    dragTo (at (0.5).translated (20.0f, 0.0f), middle);
    release (at (0.5).translated (20.0f, 0.0f), middle);
    EXPECT_NE (note().pitchPoints[1].outX(), 0.0);
}

TEST_F (CurveClicksFixture, NotesDeletedBeforeTheReleaseAndNonFinitePositionsChangeNothing)
{
    setCurve ({ point (0.0, 1.0), point (1.0, 1.0) });
    const float nan = std::numeric_limits<float>::quiet_NaN();

    // An add click whose note went away mid-press (the Alt press lies on the body, a semitone below the curve)
    press (at (0.5).translated (0.0f, 7.0f), alt);
    store.removeNoteById (id);
    roll.getWorkingCopy().syncNotesFromStore();
    release (at (0.5).translated (0.0f, 7.0f), alt);
    EXPECT_FALSE (NoteEdits::hasNote (store, id));

    id = NoteEdits::addNoteAt (store, 60, 0.0, 4.0);
    setCurve ({ point (0.0, 1.0), point (1.0, 1.0) });
    store.clearUndoHistory();
    press (at (0.5).translated (0.0f, 7.0f), alt);
    release ({ nan, nan }, alt);
    EXPECT_EQ (note().pitchPoints.size(), 2u);
    EXPECT_FALSE (store.canUndo());

    // A quick right-click on a point whose note is gone
    getAppSettings().setInt ("rightClickPointsMode", 1, false);
    setCurve ({ point (0.0, 0.0), point (0.5, 1.0), point (1.0, 0.0) });
    press (at (0.5, 1.0), right);
    store.removeNoteById (id);
    roll.getWorkingCopy().syncNotesFromStore();
    release (at (0.5, 1.0), right);
    EXPECT_FALSE (NoteEdits::hasNote (store, id));
    EXPECT_FALSE (roll.getPointerRouter().inspectRecords().rightPress().pointHold);

    // A right press on a position that is not a number opens no LFO menu
    EXPECT_EQ (roll.getPointerRouter().getCurveGestures().pitchLfoRegionAt (nan, 300.0f).first, -1);
}

TEST_F (CurveClicksFixture, ThePointMenuOffersItsItemsByTheSelectionAndTheTool)
{
    setCurve ({ point (0.0, 0.0), point (0.3, 1.0), point (0.6, 1.0), point (1.0, 0.0) });
    const int other = NoteEdits::addNoteAt (store, 64, 8.0, 2.0);
    NoteEdits::setPitchPoints (store, other, { point (0.0, 0.0), point (1.0, 0.0) });
    roll.getWorkingCopy().syncNotesFromStore();
    const juce::String timing = "Adjust Timing...  (" + getKeyBindingMap().getShortcutText (KeyMap::adjustTiming) + ")";

    const struct
    {
        RollTool tool;
        RollSelection::PointSet points;
        juce::StringArray labels;
        int setPitchId;
    } cases[] = {
        { RollTool::pencil,
          { { id, 1 } },
          { "Delete Point", "-", "Set Pitch...", timing, "Copy Pitch", "Paste Pitch", "Tune Points...", "Smooth" },
          2 },
        { RollTool::point,
          { { id, 1 }, { id, 2 }, { id, 3 } },
          { "Delete 3 Points", "-", "Set Pitch...", timing, "Copy Pitch", "Paste Pitch", "Tune Points...", "Smooth",
            "Add LFO...", "Simplify Pitch Points  (Ctrl+Q)" },
          2 },
        { RollTool::pencil,
          { { id, 1 }, { id, 2 }, { id, 3 } },
          { "Delete Point", "Delete the 3 selected points", "-", "Set Pitch...", timing, "Copy Pitch", "Paste Pitch",
            "Tune Points...", "Smooth", "Add LFO...", "Simplify Pitch Points  (Ctrl+Q)" },
          3 },
        { RollTool::point,
          { { id, 1 }, { other, 1 } },
          { "Delete 2 Points", "-", "Set Pitch...", timing, "Copy Pitch", "Paste Pitch", "Tune Points...", "Smooth" },
          2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.labels[0]);
        roll.getToolState().currentTool = c.tool;
        roll.getSelection().setPoints (c.points);
        const auto choice =
            RollPitchPointMenu::gather (roll.getContext(), roll.getCommands().getPitchPointMenuParts(), id, 1);
        const auto menu = RollPitchPointMenu::build (choice.facts);
        EXPECT_EQ (menu.topLevelLabels(), c.labels);
        EXPECT_EQ (choice.ids.setPitch, c.setPitchId);
        EXPECT_EQ (choice.ids.addLfo, c.labels.contains ("Add LFO...") ? c.setPitchId + 6 : -1);
        EXPECT_FALSE (menu.findItem (choice.ids.pastePitch)->enabled); // nothing copied yet
        EXPECT_TRUE (menu.findItem (choice.ids.setPitch)->enabled);
        EXPECT_TRUE (menu.findItem (choice.ids.adjustTiming)->enabled);
        EXPECT_TRUE (menu.findItem (choice.ids.copyPitch)->enabled && menu.findItem (choice.ids.tunePoints)->enabled
                     && menu.findItem (choice.ids.smooth)->enabled);
    }

    // Add LFO spans the first run of neighbouring points, else the lowest to the highest
    roll.getSelection().setPoints ({ { id, 0 }, { id, 2 }, { id, 3 } });
    auto choice = RollPitchPointMenu::gather (roll.getContext(), roll.getCommands().getPitchPointMenuParts(), id, 2);
    EXPECT_EQ (std::make_pair (choice.facts.lfoStart, choice.facts.lfoEnd), std::make_pair (2, 3));
    roll.getSelection().setPoints ({ { id, 0 }, { id, 3 } });
    choice = RollPitchPointMenu::gather (roll.getContext(), roll.getCommands().getPitchPointMenuParts(), id, 3);
    EXPECT_EQ (std::make_pair (choice.facts.lfoStart, choice.facts.lfoEnd), std::make_pair (0, 3));

    // A copied pitch enables Paste; a point with handles offers Remove Smoothing
    RollPitchPointMenu::handlePointMenuResult (roll.getContext(), roll.getCommands().getPitchPointMenuParts(), choice,
                                               choice.ids.copyPitch);
    EXPECT_DOUBLE_EQ (roll.getContext().menus.copiedPitch, 60.0);
    auto curve = note().pitchPoints;
    curve[1].setOutX (0.1);
    setCurve (curve);
    roll.getSelection().setPoints ({ { id, 1 } });
    choice = RollPitchPointMenu::gather (roll.getContext(), roll.getCommands().getPitchPointMenuParts(), id, 1);
    EXPECT_TRUE (RollPitchPointMenu::build (choice.facts).findItem (choice.ids.pastePitch)->enabled);
    EXPECT_EQ (RollPitchPointMenu::build (choice.facts).findItem (choice.ids.smooth)->label, "Remove Smoothing");
    EXPECT_FALSE (store.canUndo());
}

TEST_F (CurveClicksFixture, EachPointMenuEditIsOneUndoStepAndAnEditThatChangesNothingTakesNone)
{
    const CurvePointList start { point (0.0, 0.0), point (0.3, 1.0), point (0.6, 0.5), point (0.8, 0.0),
                                 point (1.0, 0.0) };
    setCurve (start);
    store.clearUndoHistory();
    roll.getToolState().currentTool = RollTool::pencil;

    const auto choose = [this] (RollSelection::PointSet points, int index, int PitchPointMenuIds::*item)
    {
        roll.getSelection().setPoints (std::move (points));
        const auto choice =
            RollPitchPointMenu::gather (roll.getContext(), roll.getCommands().getPitchPointMenuParts(), id, index);
        const int before = store.getNumUndoStates();
        RollPitchPointMenu::handlePointMenuResult (roll.getContext(), roll.getCommands().getPitchPointMenuParts(),
                                                   choice, choice.ids.*item);
        return store.getNumUndoStates() - before;
    };

    // Smooth: the peak's handles are level, a third of the way to its neighbours; again, nothing changes
    EXPECT_EQ (choose ({ { id, 1 } }, 1, &PitchPointMenuIds::smooth), 1);
    auto p = note().pitchPoints[1];
    EXPECT_NEAR (p.inX(), -0.1, 1.0e-9);
    EXPECT_NEAR (p.outX(), 0.1, 1.0e-9);
    EXPECT_EQ (p.inY(), 0.0);
    EXPECT_EQ (choose ({ { id, 2 } }, 2, &PitchPointMenuIds::smooth), 1);
    p = note().pitchPoints[2]; // on a slope: along it (from 1 at 0.3 to 0 at 0.8)
    EXPECT_NEAR (p.outY() / p.outX(), -2.0, 1.0e-9);
    EXPECT_EQ (choose ({ { id, 1 } }, 1, &PitchPointMenuIds::smooth), 1); // now Remove Smoothing
    EXPECT_FALSE (note().pitchPoints[1].hasHandles());

    // Copy and paste: the pitch of the first selected point onto the others
    EXPECT_EQ (choose ({ { id, 1 } }, 1, &PitchPointMenuIds::copyPitch), 0);
    EXPECT_DOUBLE_EQ (roll.getContext().menus.copiedPitch, 61.0);
    EXPECT_EQ (choose ({ { id, 2 }, { id, 3 } }, 2, &PitchPointMenuIds::pastePitch), 1);
    EXPECT_DOUBLE_EQ (note().pitchPoints[2].value, 1.0);
    EXPECT_DOUBLE_EQ (note().pitchPoints[3].value, 1.0);
    EXPECT_EQ (choose ({ { id, 2 }, { id, 3 } }, 2, &PitchPointMenuIds::pastePitch), 0);

    // Delete: the clicked point alone, or the selection; the end points stay
    EXPECT_EQ (choose ({ { id, 2 }, { id, 3 } }, 2, &PitchPointMenuIds::deleteClicked), 1);
    EXPECT_EQ (note().pitchPoints.size(), 4u);
    EXPECT_EQ (choose ({ { id, 1 }, { id, 2 }, { id, 3 } }, 1, &PitchPointMenuIds::deleteSelected), 1);
    EXPECT_EQ (note().pitchPoints.size(), 2u);
    EXPECT_EQ (choose ({ { id, 0 } }, 0, &PitchPointMenuIds::deleteClicked), 0);

    // Each step undoes back to the curve it started from
    for (int i = 0; i < 6; ++i)
        store.undo();

    roll.getWorkingCopy().syncNotesFromStore();
    EXPECT_TRUE (note().pitchPoints == start);
    EXPECT_FALSE (store.canUndo());

    // Add LFO opens the LFO window on the span; Adjust Timing selects the clicked point and opens on it (no undo step
    // until it applies); 0 does nothing
    EXPECT_EQ (choose ({ { id, 1 }, { id, 2 } }, 1, &PitchPointMenuIds::addLfo), 0);
    ASSERT_NE (roll.getToolWindows().lfoDialog, nullptr);
    roll.getToolWindows().lfoDialog->onCancel();
    EXPECT_EQ (choose ({}, 3, &PitchPointMenuIds::adjustTiming), 0);
    EXPECT_EQ (roll.getSelection().getPoints(), (RollSelection::PointSet { { id, 3 } }));
    EXPECT_TRUE (roll.getPanels().getAdjustTiming().isOpen());
    EXPECT_EQ (roll.getPanels().getAdjustTiming().getSelectedPoints(), (std::set<std::pair<int, int>> { { id, 3 } }));
    roll.getPanels().getAdjustTiming().closeAdjustTiming (false);
    EXPECT_TRUE (note().pitchPoints == start);
    RollPitchPointMenu::handlePointMenuResult (
        roll.getContext(), roll.getCommands().getPitchPointMenuParts(),
        RollPitchPointMenu::gather (roll.getContext(), roll.getCommands().getPitchPointMenuParts(), id, 1), 0);
    EXPECT_TRUE (note().pitchPoints == start);
    EXPECT_FALSE (store.canUndo());
}

TEST_F (CurveClicksFixture, SetPitchFromThePointMenuMovesTheSelectedPointsToTheTypedPitchAsOneStep)
{
    const testsupport::ScopedMiddleC middleC (4, 5);
    setCurve ({ point (0.0, 0.0), point (0.3, 1.0), point (0.6, 0.5), point (1.0, 0.0) });
    store.clearUndoHistory();
    roll.getToolState().currentTool = RollTool::point;

    const auto setPitchOn = [this] (RollSelection::PointSet points, int clicked, const juce::String& text)
    {
        roll.getSelection().setPoints (std::move (points));
        const auto choice =
            RollPitchPointMenu::gather (roll.getContext(), roll.getCommands().getPitchPointMenuParts(), id, clicked);
        RollPitchPointMenu::handlePointMenuResult (roll.getContext(), roll.getCommands().getPitchPointMenuParts(),
                                                   choice, choice.ids.setPitch);
        auto& panel = roll.getPanels().getSetPitchPanel();

        if (! panel.isOpen() || panel.getNoteField() == nullptr)
            return juce::String ("(no panel)");

        const auto initial = panel.getNoteField()->getText();
        panel.getNoteField()->setText (text, juce::dontSendNotification);
        panel.applySetPitch();
        return initial;
    };

    // The Set Pitch panel starts at the first selected point's pitch and moves the selected points only
    EXPECT_EQ (setPitchOn ({ { id, 1 }, { id, 2 } }, 1, "D4 +10"), "C#4");
    auto curve = note().pitchPoints;
    EXPECT_NEAR (curve[1].value, 2.1, 1e-9);
    EXPECT_NEAR (curve[2].value, 2.1, 1e-9);
    EXPECT_EQ (curve[0].value, 0.0);
    EXPECT_EQ (curve[3].value, 0.0);
    EXPECT_EQ (curve[1].t, 0.3) << "each point keeps its time";
    EXPECT_EQ (store.getNumUndoStates(), 1);

    // Without a selection the clicked point; an unreadable answer changes nothing
    EXPECT_EQ (setPitchOn ({}, 3, "B3"), "C4");
    EXPECT_NEAR (note().pitchPoints[3].value, -1.0, 1e-9);
    EXPECT_EQ (store.getNumUndoStates(), 2);
    setPitchOn ({ { id, 0 } }, 0, "not a pitch");
    EXPECT_EQ (note().pitchPoints[0].value, 0.0);
    EXPECT_EQ (store.getNumUndoStates(), 2);

    // On a nineteen-step grid the grid's step names are read
    roll.getKeyScale().setEdoGrid (19, 60.0);
    setPitchOn ({ { id, 0 } }, 0, "Db4");
    EXPECT_NEAR (note().pitchPoints[0].value, 24.0 / 19.0, 1e-9);
    roll.getKeyScale().setEdoGrid (12, 60.0);
}

TEST_F (CurveClicksFixture, AShiftClickTogglesASegmentAndKeepsAnEndPointAnotherSelectedSegmentShares)
{
    setCurve ({ point (0.0, 0.0), point (0.5, 1.0), point (1.0, 0.0) });
    store.clearUndoHistory();
    const auto before = note();
    using Set = RollSelection::PointSet;

    click (at (0.25, 0.5), shift);
    EXPECT_EQ (roll.getSelection().getSegments(), (Set { { id, 0 } }));
    EXPECT_EQ (roll.getSelection().getPoints(), (Set { { id, 0 }, { id, 1 } }));
    EXPECT_TRUE (roll.getSelection().containsNote (id));

    click (at (0.75, 0.5), shift);
    EXPECT_EQ (roll.getSelection().getSegments(), (Set { { id, 0 }, { id, 1 } }));

    click (at (0.25, 0.5), shift);
    EXPECT_EQ (roll.getSelection().getSegments(), (Set { { id, 1 } }));
    EXPECT_EQ (roll.getSelection().getPoints(), (Set { { id, 1 }, { id, 2 } })); // point 1 is segment 1's too

    click (at (0.75, 0.5), shift);
    EXPECT_FALSE (roll.getSelection().hasSegments() || roll.getSelection().hasPoints());
    EXPECT_TRUE (note() == before);
    EXPECT_FALSE (store.canUndo());
}

TEST_F (CurveClicksFixture, TheLessonsHandBackFromThePointToolSwitchesToThePencil)
{
    roll.getToolState().currentTool = RollTool::point;
    roll.getHover().setHoverHintText ("hint");
    roll.getPointerRouter().getCurveGestures().handBackToPencil();
    EXPECT_EQ (roll.getToolState().currentTool, RollTool::pencil);
    EXPECT_TRUE (roll.getHover().getHoverHintText().isEmpty());
    EXPECT_EQ (roll.getCommands().getReadouts().getStatusText(), "Back to the Pencil for the next step");
}

TEST_F (CurveClicksFixture, TheSegmentsLfoChipOpensTheLfoWindowOnTheSegmentOrTheWholeNote)
{
    setCurve ({ point (0.0, 0.0), point (0.5, 1.0), point (1.0, 0.0) });
    const juce::Rectangle<float> chip (600.0f, 400.0f, 30.0f, 16.0f);

    const struct
    {
        RollSelection::PointSet segments;
        double t0, t1; ///< the previewed LFO's span
    } cases[] = { { { { id, 1 } }, 0.5, 1.0 }, { {}, 0.0, 1.0 } };

    for (const auto& c : cases)
    {
        roll.getSelection().setSegments (c.segments);
        roll.getSelection().setPrimaryId (id);
        roll.getPainters().getSegmentButtonRects() = { chip, {} };
        click (chip.getCentre());
        ASSERT_NE (roll.getToolWindows().lfoDialog, nullptr);
        ASSERT_EQ (note().lfos.size(), 1u);
        EXPECT_DOUBLE_EQ (note().lfos[0].t0, c.t0);
        EXPECT_DOUBLE_EQ (note().lfos[0].t1, c.t1);
        roll.getToolWindows().lfoDialog->onCancel();
        EXPECT_TRUE (note().lfos.empty());
    }

    // No chips, no window
    roll.getPainters().getSegmentButtonRects() = {};
    EXPECT_EQ (roll.getToolWindows().lfoDialog, nullptr);
    EXPECT_FALSE (store.canUndo());
}

TEST_F (CurveClicksFixture, TheSegmentsChopChipOpensTheChopWindowOnTheSegmentOrTheWholeCurve)
{
    setCurve ({ point (0.0, 0.0), point (0.5, 1.0), point (1.0, 0.0) });
    const juce::Rectangle<float> chip (600.0f, 400.0f, 30.0f, 16.0f);
    auto& chop = roll.getToolLaunchers().getChopLauncher();

    const struct
    {
        RollSelection::PointSet segments;
        bool opens;
        int firstPoint, lastPoint;
    } cases[] = { { { { id, 0 } }, true, 0, 1 }, { {}, true, 0, 2 }, { { { id, 2 } }, false, -1, -1 } };

    for (const auto& c : cases)
    {
        roll.getSelection().setSegments (c.segments);
        roll.getSelection().setPrimaryId (id);
        roll.getPainters().getSegmentButtonRects() = { juce::Rectangle<float>(), chip };
        click (chip.getCentre());

        if (! c.opens)
        {
            // The segment's second point does not exist: nothing happens
            EXPECT_EQ (roll.getToolWindows().chopDialog, nullptr);
            continue;
        }

        ASSERT_NE (roll.getToolWindows().chopDialog, nullptr);
        EXPECT_EQ (chop.getSegment().firstPoint, c.firstPoint);
        EXPECT_EQ (chop.getSegment().lastPoint, c.lastPoint);
        EXPECT_EQ (roll.getSelection().getNoteIds(), std::set<int> { id });
        roll.getToolWindows().chopDialog->onCancel();
    }

    EXPECT_EQ (store.copyNotes().size(), 1u);
    EXPECT_FALSE (store.canUndo());
}

//==============================================================================
/** The free curve across the canvas: the note area's middle is at y 338 + 250 - 250 = its centre. */
class FreeCurveFixture : public CurveClicksFixture
{
protected:
    void SetUp() override
    {
        CurveClicksFixture::SetUp();
        store.removeNoteById (id);
        roll.getWorkingCopy().syncNotesFromStore();
        roll.getToolState().currentTool = RollTool::point;
    }

    RollFreeCurve& curve() { return roll.getPointerRouter().getFreeCurve(); }
    juce::Point<float> pos (int index) { return curve().pointPosition (curve().shapeCurvePoints[(size_t) index]); }
};

TEST_F (FreeCurveFixture, APullOutOfAPointStartsAfterEightPixelsAndGivesMirroredHandles)
{
    curve().shapeCurvePoints = { CurvePoint (2.0, 1.0), CurvePoint (6.0, -2.0) };
    const auto p = pos (0);
    ASSERT_FLOAT_EQ (p.x, 46.0f + 2.0f * 31.25f);

    press (p.translated (3.0f, 0.0f));
    ASSERT_TRUE (curve().shapeCurveDrag.active);
    EXPECT_TRUE (curve().shapeCurveDrag.pull);

    dragTo (p.translated (7.0f, 0.0f)); // under 8 px from the press (4 px moved)
    EXPECT_EQ (curve().shapeCurvePoints[0].inX(), 0.0);

    const struct
    {
        juce::Point<float> to;
        int mods;
        double hx, hy;
    } cases[] = {
        { { 31.25f, -20.0f }, 0, 1.0, 1.0 },
        { { 31.25f, -20.0f }, shift, 1.0, 0.0 }, // the smaller pixel part goes
        { { 20.0f, -20.0f }, shift, 0.0, 1.0 }, // on a tie the horizontal one
        { { 62.5f, 20.0f }, shift, 2.0, 0.0 },
    };

    for (const auto& c : cases)
    {
        dragTo (p + c.to, c.mods);
        const auto q = curve().shapeCurvePoints[0];
        EXPECT_NEAR (q.inX(), c.hx, 1.0e-6);
        EXPECT_NEAR (q.inY(), c.hy, 1.0e-6);
        EXPECT_NEAR (q.outX(), -c.hx, 1.0e-6);
        EXPECT_NEAR (q.outY(), -c.hy, 1.0e-6);
        EXPECT_FALSE (q.isBroken());
    }

    dragTo ({ std::numeric_limits<float>::quiet_NaN(), 0.0f });
    EXPECT_TRUE (std::isfinite (curve().shapeCurvePoints[0].inX()));
    release (p + cases[2].to);
    EXPECT_FALSE (curve().shapeCurveDrag.active);
    EXPECT_FALSE (store.canUndo()); // the free curve is not in the notes: its own history has the step
    EXPECT_EQ (curve().getNumUndoSteps(), 1);
}

TEST_F (FreeCurveFixture, AHandlePressBreaksItsPointAndAPressOnThePointClearsItsHandles)
{
    CurvePoint smooth (2.0, 1.0);
    smooth.setInX (-1.0);
    smooth.setOutX (1.0);
    curve().shapeCurvePoints = { smooth };
    const auto p = pos (0);

    press (p.translated (31.25f, 0.0f)); // on the out handle
    ASSERT_TRUE (curve().shapeCurveDrag.active);
    EXPECT_TRUE (curve().shapeCurveDrag.isOut);
    EXPECT_TRUE (curve().shapeCurvePoints[0].isBroken());
    dragTo (p.translated (62.5f, -20.0f));
    EXPECT_NEAR (curve().shapeCurvePoints[0].outX(), 2.0, 1.0e-6);
    EXPECT_NEAR (curve().shapeCurvePoints[0].outY(), 1.0, 1.0e-6);
    EXPECT_NEAR (curve().shapeCurvePoints[0].inX(), -1.0, 1.0e-6); // the other side stays
    release (p.translated (62.5f, -20.0f));

    click (p);
    const auto q = curve().shapeCurvePoints[0];
    EXPECT_FALSE (q.isBroken());
    EXPECT_EQ (q.inX(), 0.0);
    EXPECT_EQ (q.outX(), 0.0);
    EXPECT_EQ (q.outY(), 0.0);
    EXPECT_FALSE (curve().shapeCurveDrag.active);
}

TEST_F (FreeCurveFixture, ADraggedPointSnapsStaysInTimeOrderAndARightPressRemovesTheNearest)
{
    curve().shapeCurvePoints = { CurvePoint (1.0, 0.0), CurvePoint (3.0, 0.0), CurvePoint (5.0, 0.0) };
    curve().shapePointDragIndex = 0;
    down = pos (0);

    // Past the next point the list is sorted again and the drag follows its point
    dragTo (pos (0).translated (31.25f * 2.6f, -40.0f));
    EXPECT_EQ (curve().shapePointDragIndex, 1);
    EXPECT_DOUBLE_EQ (curve().shapeCurvePoints[1].t, 4.0); // snapped to the beat
    EXPECT_DOUBLE_EQ (curve().shapeCurvePoints[1].value, 2.0);
    dragTo (pos (1).translated (-8.0f, 0.0f), alt);
    EXPECT_NEAR (curve().shapeCurvePoints[1].t, 4.0 - 8.0 / 31.25, 1.0e-6);
    curve().endDrag();

    roll.getToolState().currentTool = RollTool::shape;
    click (pos (2).translated (13.0f, 0.0f), right);
    EXPECT_EQ (curve().shapeCurvePoints.size(), 2u);
    click (pos (0).translated (15.0f, 0.0f), right); // farther than 14 px
    EXPECT_EQ (curve().shapeCurvePoints.size(), 2u);
    EXPECT_EQ (curve().selectedIndex, -1);
}

TEST_F (FreeCurveFixture, TheShapeToolAddsOrPicksUpPointsAndEachChangingGestureIsOneUndoStep)
{
    roll.getToolState().currentTool = RollTool::shape;
    const float middle = roll.getViewport().getNoteArea().toFloat().getCentreY();
    const float beat = 31.25f;

    // A press on empty canvas adds a snapped point and drags it
    press ({ 46.0f + 2.1f * beat, middle - 40.0f });
    ASSERT_EQ (curve().shapeCurvePoints.size(), 1u);
    EXPECT_DOUBLE_EQ (curve().shapeCurvePoints[0].t, 2.0);
    EXPECT_DOUBLE_EQ (curve().shapeCurvePoints[0].value, 40.0 / roll.getViewport().getRowHeight());
    EXPECT_EQ (curve().shapePointDragIndex, 0);
    dragTo ({ 46.0f + 3.0f * beat, middle });
    release ({ 46.0f + 3.0f * beat, middle });
    EXPECT_EQ (curve().getNumUndoSteps(), 1);

    // Alt keeps the beat unsnapped; the new point goes in time order
    click ({ 86.0f, middle }, alt);
    ASSERT_EQ (curve().shapeCurvePoints.size(), 2u);
    EXPECT_NEAR (curve().shapeCurvePoints[0].t, 40.0 / 31.25, 1.0e-5);
    EXPECT_DOUBLE_EQ (curve().shapeCurvePoints[1].t, 3.0);
    EXPECT_EQ (curve().getNumUndoSteps(), 2);

    // A press within 12 px picks the point up; released unmoved it takes no step
    click (pos (1).translated (11.0f, 0.0f));
    EXPECT_EQ (curve().shapeCurvePoints.size(), 2u);
    EXPECT_EQ (curve().getNumUndoSteps(), 2);

    // Undo and redo go through the curve's steps and the notes' in the order they were made
    const auto twoPoints = curve().shapeCurvePoints;
    store.pushUndoState();
    const int noteId = NoteEdits::addNoteAt (store, 72, 8.0, 1.0);
    click (pos (0), right); // removes it: one step
    EXPECT_EQ (curve().shapeCurvePoints.size(), 1u);

    ASSERT_TRUE (roll.getCommands().getHistory().undoOrRedo (false));
    EXPECT_TRUE (curve().shapeCurvePoints == twoPoints);
    EXPECT_TRUE (NoteEdits::hasNote (store, noteId));
    ASSERT_TRUE (roll.getCommands().getHistory().undoOrRedo (false));
    EXPECT_FALSE (NoteEdits::hasNote (store, noteId));
    EXPECT_TRUE (curve().shapeCurvePoints == twoPoints);
    ASSERT_TRUE (roll.getCommands().getHistory().undoOrRedo (false));
    ASSERT_TRUE (roll.getCommands().getHistory().undoOrRedo (false));
    EXPECT_TRUE (curve().shapeCurvePoints.empty());
    EXPECT_FALSE (roll.getCommands().getHistory().undoOrRedo (false));

    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE (roll.getCommands().getHistory().undoOrRedo (true));

    EXPECT_EQ (curve().shapeCurvePoints.size(), 1u);
    EXPECT_TRUE (NoteEdits::hasNote (store, noteId));

    // A position that is not a number adds nothing
    const float nan = std::numeric_limits<float>::quiet_NaN();
    click ({ nan, nan });
    EXPECT_EQ (curve().shapeCurvePoints.size(), 1u);
    EXPECT_EQ (curve().getNumUndoSteps(), 3);
}
