/*
 * Calls the handlers behind the roll's point menus, ghost note menu, lane learn and lane pickers
 * with result codes, as a choice would, and checks the store, the selection and the undo count.
 * Notes are put straight into the store, so the roll's working copy is synced before a handler
 * runs. Learn takes two steps: one call marks a lane as waiting and notes the slot's counter, and
 * a later one completes it once a newer message has been recorded. The last case checks how LFO
 * regions are rescaled with their note.
 */
#include "ui/roll/commands/RollPointMenus.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/PianoRollTestSupport.h"
#include "ui/roll/commands/RollMenuState.h"
#include "ui/roll/design/RollNoteDesign.h"
#include "ui/roll/design/RollNoteDesignPresses.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/lanes/RollLaneLearn.h"
#include "ui/roll/lfo/RollLfoDialogSync.h"

using namespace velmora::ui;

namespace
{
class PointMenuFixture : public PianoRollFixture
{
protected:
    // Spreads the points evenly over 0 to 1 with values rising by 0.1: five points lie at 0, 0.25,
    // 0.5, 0.75 and 1 with values 0.1 to 0.5. The max keeps a single point from dividing by zero.
    // No undo step is added.
    int addNoteWithPressure (int points)
    {
        NoteData n;

        for (int i = 0; i < points; ++i)
            n.pressurePoints.push_back (point (i / (double) std::max (1, points - 1), 0.1 * (i + 1)));

        const int id = store.addNote (n);
        roll.getWorkingCopy().syncNotesFromStore();
        return id;
    }

    // Points lie at 0, 1, 2 and so on with values 0.2, 0.4, 0.6. Filling the lane can move the
    // lane version, so cases read the version after this call.
    int addLane (int points)
    {
        const int id = store.getCCLanes().addLane (7, "Volume");
        CurvePointList list;

        for (int i = 0; i < points; ++i)
            list.push_back (point (i, 0.2 * (i + 1)));

        store.getCCLanes().replaceLanePoints (id, list);
        return id;
    }
};

TEST_F (PointMenuFixture, ExpressionDeleteKeepsTwoPoints)
{
    const int id = addNoteWithPressure (3);
    // All three points are marked, yet two must remain. The last argument is the chosen entry: 1
    // deletes, 2 copies and 3 pastes.
    RollPointMenus::handleExpressionPointMenu (roll.getContext(), id, 1, { 0, 1, 2 }, 1);
    EXPECT_EQ (NoteEdits::findNote (store, id)->pressurePoints.size(), 2u);
    EXPECT_EQ (store.getNumUndoStates(), 1);
}

TEST_F (PointMenuFixture, ExpressionCopyTakesTheLowestIndexAndPasteWritesItExactly)
{
    const int id = addNoteWithPressure (5);
    RollPointMenus::handleExpressionPointMenu (roll.getContext(), id, 1, { 2, 4 }, 2);
    // Of indices 2 and 4 the lower is copied, and point 2 holds 0.1 * 3 = 0.3.
    EXPECT_DOUBLE_EQ (roll.getContext().menus.exprValueClipboard, 0.3);

    roll.getContext().menus.exprValueClipboard = 0.5;
    // The note has five points, so index 9 is skipped while index 0 is still written.
    RollPointMenus::handleExpressionPointMenu (roll.getContext(), id, 1, { 0, 9 }, 3);
    EXPECT_DOUBLE_EQ (NoteEdits::findNote (store, id)->pressurePoints[0].value, 0.5);
    // The paste is the one step; the copy before it added none.
    EXPECT_EQ (store.getNumUndoStates(), 1);
}

TEST_F (PointMenuFixture, LaneDeleteAndPastePublishTheLanesOnce)
{
    const int lane = addLane (2);
    auto version = store.getCCLanes().getLaneVersion();
    // Both points are marked and the first one stays: a lane keeps at least one point where an
    // expression curve keeps two. The version moves by 1 for the whole choice, not once per point.
    RollPointMenus::handleLanePointMenu (roll.getContext(), lane, { 0, 1 }, 1);
    EXPECT_EQ (store.getCCLanes().getLaneVersion() - version, 1u);
    CCAutomationLane copy;
    ASSERT_TRUE (store.getCCLanes().getLane (lane, copy));
    ASSERT_EQ (copy.points.size(), 1u);
    EXPECT_DOUBLE_EQ (copy.points[0].t, 0.0);

    const int wide = addLane (4);
    // Above the lane's range on purpose. The paste limits it to 1.0, as point 3 shows, while the
    // unmarked point 0 keeps its 0.2.
    roll.getContext().menus.laneValueClipboard = 1.5;
    version = store.getCCLanes().getLaneVersion();
    RollPointMenus::handleLanePointMenu (roll.getContext(), wide, { 1, 2, 3 }, 3);
    EXPECT_EQ (store.getCCLanes().getLaneVersion() - version, 1u);
    ASSERT_TRUE (store.getCCLanes().getLane (wide, copy));
    EXPECT_DOUBLE_EQ (copy.points[3].value, 1.0);
    EXPECT_DOUBLE_EQ (copy.points[0].value, 0.2);
}

TEST_F (PointMenuFixture, GhostNoteMenu)
{
    NoteData n;
    n.ghosted = true;
    const int ghost = store.addNote (n);
    const int other = store.addNote (NoteData());
    roll.getWorkingCopy().syncNotesFromStore();
    // Selects another note first, so the case can see that making the ghost a real note moves the
    // selection to it.
    roll.getSelection().setNoteIds ({ other });

    RollPointMenus::handleGhostNoteMenu (roll.getContext(), ghost, 1);
    EXPECT_FALSE (NoteEdits::findNote (store, ghost)->ghosted);
    EXPECT_EQ (roll.getSelection().getNoteIds(), (std::set<int> { ghost }));
    EXPECT_EQ (roll.getSelection().getPrimaryId(), ghost);

    RollPointMenus::handleGhostNoteMenu (roll.getContext(), ghost, 2);
    EXPECT_FALSE (NoteEdits::hasNote (store, ghost));
    // Deleting the note must also take it out of the selection, or the primary id would name a
    // note that is gone.
    EXPECT_FALSE (roll.getSelection().hasPrimary());

    // The ghost no longer exists and 7 is not an entry of this menu, so neither call may add an
    // undo step.
    const int undo = store.getNumUndoStates();
    RollPointMenus::handleGhostNoteMenu (roll.getContext(), ghost, 1);
    RollPointMenus::handleGhostNoteMenu (roll.getContext(), other, 7);
    EXPECT_EQ (store.getNumUndoStates(), undo);
}

TEST (RollPointMenus, CurveCallbacks)
{
    CurvePointList curve { point (0, 0), point (1, 1) };
    curve[0].setBroken (true);
    curve[0].setInX (0.1);
    curve[0].setInY (-0.2);
    bool wasBroken = false;
    // The call returns a function that edits the curve and sets wasBroken when it runs. Joining
    // the handles mirrors the in handle through the point: (0.1, -0.2) gives an out handle of
    // (-0.1, 0.2).
    RollPointMenus::toggleHandleBreak (0, true, wasBroken) (curve);
    EXPECT_TRUE (wasBroken);
    EXPECT_FALSE (curve[0].isBroken());
    EXPECT_DOUBLE_EQ (curve[0].outX(), -0.1);
    EXPECT_DOUBLE_EQ (curve[0].outY(), 0.2);

    RollPointMenus::removeHandle (1, true) (curve);
    EXPECT_FALSE (curve[1].isBroken());

    RollPointMenus::straightenSegment (0) (curve);
    EXPECT_DOUBLE_EQ (curve[0].outX(), 0.0);
    // Straightening also leaves the point broken, so its two handles are no longer tied together.
    EXPECT_TRUE (curve[0].isBroken());

    // Point 1 is the last and starts no segment, and index 5 does not exist. Both functions must
    // cope with that on a curve of two points.
    RollPointMenus::straightenSegment (1) (curve);
    RollPointMenus::removeHandle (5, false) (curve);
    EXPECT_NEAR (RollPointMenus::pitchCurveAt ({ point (0, 0), point (1, 2) }) (0.5), 1.0, 1e-6);
}

//==============================================================================
TEST_F (PointMenuFixture, LearnTakesTheFirstMessageIntoTheRollsOwnStore)
{
    MidiLearnSlot slot;
    // Recorded before learn starts, so it must not complete the learn: the first completeLearn
    // below reads this same message and returns false.
    slot.record (64, 1);
    RollLaneLearn::handleAddLaneResult (roll.getContext(), -99, &slot);

    const int lane = roll.getContext().menus.learningLaneId;
    // An id of 0 or more means that lane is waiting for a message; -1 means none is.
    ASSERT_GE (lane, 0);
    EXPECT_EQ (roll.getExpressionPanel().getTab(), 4);
    EXPECT_EQ (roll.getExpressionPanel().getSelectedLaneId(), lane);
    EXPECT_FALSE (RollLaneLearn::completeLearn (roll.getContext(), slot.read()));

    slot.record (1, 3);
    EXPECT_TRUE (RollLaneLearn::completeLearn (roll.getContext(), slot.read()));
    CCAutomationLane copy;
    ASSERT_TRUE (store.getCCLanes().getLane (lane, copy));
    EXPECT_EQ (copy.cc, 1);
    EXPECT_EQ (copy.channel, 3);
    EXPECT_EQ (copy.name, "Modulation Wheel");
    EXPECT_EQ (roll.getContext().menus.learningLaneId, -1);

    RollLaneLearn::handleAddLaneResult (roll.getContext(), -99, &slot);
    // A number of -1 is a valid message here and has to reach the lane as it is, not be taken for
    // no message.
    slot.record (-1, 2);
    EXPECT_TRUE (RollLaneLearn::completeLearn (roll.getContext(), slot.read()));
    ASSERT_TRUE (store.getCCLanes().getLane (roll.getExpressionPanel().getSelectedLaneId(), copy));
    EXPECT_EQ (copy.cc, -1);
    EXPECT_EQ (store.getNumUndoStates(), 0);
}

TEST_F (PointMenuFixture, AddLaneCodes)
{
    // The same controller may have several lanes, so two calls add two.
    RollLaneLearn::handleAddLaneResult (roll.getContext(), 7, nullptr);
    RollLaneLearn::handleAddLaneResult (roll.getContext(), 7, nullptr);
    EXPECT_EQ (store.getCCLanes().copyLanes().size(), 2u);

    // Parameter lanes are not doubled: the second call selects the lane that is already there,
    // giving 2 + 1 = 3. The code is -1000 less the slot, so -1003 is slot 3, shown counting from 1
    // as Param 4.
    RollLaneLearn::handleAddLaneResult (roll.getContext(), -1003, nullptr);
    RollLaneLearn::handleAddLaneResult (roll.getContext(), -1003, nullptr);
    const auto lanes = store.getCCLanes().copyLanes();
    ASSERT_EQ (lanes.size(), 3u);
    EXPECT_EQ (lanes.back().name, "Param 4");
    EXPECT_EQ (roll.getExpressionPanel().getSelectedLaneId(), lanes.back().id);
}

namespace
{
/** A host whose synth names parameter slot 3 "Cutoff" and whose input fills its own learn slot. */
struct LearnHost : StubRollHost
{
    // An empty name stands for a slot without one and leads to the numbered lane name.
    juce::String mappedParameterName (int slot) const override { return slot == 3 ? "Cutoff" : juce::String(); }
    const MidiLearnSlot* getControllerLearn() const override { return &slot; }
    MidiLearnSlot slot;
};
} // namespace

TEST_F (PointMenuFixture, ThroughTheHostParameterLanesTakeTheSynthsNamesAndLearnWaitsForItsNextMessage)
{
    LearnHost host;
    roll.setRollHost (&host);
    const auto& ctx = roll.getContext();

    // A named parameter gives its lane that name; an unnamed one keeps "Param " and its number
    RollLaneLearn::handleAddLaneResult (ctx, -1003, RollLaneLearn::learnSourceOf (ctx));
    RollLaneLearn::handleAddLaneResult (ctx, -1004, RollLaneLearn::learnSourceOf (ctx));
    auto lanes = store.getCCLanes().copyLanes();
    ASSERT_EQ (lanes.size(), 2u);
    EXPECT_EQ (lanes[0].name, "Cutoff");
    EXPECT_EQ (lanes[1].name, "Param 5");

    // Messages before learn started don't end it; the first one after it does, through the host's slot
    host.slot.record (7, 1);
    host.slot.record (10, 1);
    EXPECT_FALSE (RollLaneLearn::completeLearnFromHost (ctx)) << "no lane waits";
    RollLaneLearn::startLearn (ctx, lanes[1].id);
    // The two messages above brought the counter to 2, which becomes the baseline. Only a counter
    // past it, such as the 3 after the next record, ends the learn.
    EXPECT_EQ (ctx.menus.learnStamp, 2);
    EXPECT_FALSE (RollLaneLearn::completeLearnFromHost (ctx));
    host.slot.record (74, 5);
    EXPECT_TRUE (RollLaneLearn::completeLearnFromHost (ctx));
    CCAutomationLane copy;
    ASSERT_TRUE (store.getCCLanes().getLane (lanes[1].id, copy));
    EXPECT_EQ (copy.cc, 74);
    EXPECT_EQ (copy.channel, 5);
    EXPECT_EQ (ctx.menus.learningLaneId, -1);

    // The add-lane learn takes the host's counter as its baseline too
    RollLaneLearn::handleAddLaneResult (ctx, -99, RollLaneLearn::learnSourceOf (ctx));
    EXPECT_EQ (ctx.menus.learnStamp, 3);
    EXPECT_FALSE (RollLaneLearn::completeLearnFromHost (ctx));

    // The host is a local of this case, so the roll must let go of it before the end. The lane
    // added above is still waiting, which the last checks rely on.
    roll.setRollHost (nullptr);
    EXPECT_EQ (RollLaneLearn::learnSourceOf (ctx), nullptr);
    EXPECT_FALSE (RollLaneLearn::completeLearnFromHost (ctx)) << "without a host the lane keeps waiting";
    EXPECT_GE (ctx.menus.learningLaneId, 0);
}

TEST (MidiLearnSlot, ReadsOneConsistentSet)
{
    MidiLearnSlot slot;
    EXPECT_EQ (slot.read().counter, 0u);

    // Negative numbers, the highest controller number and the highest channel must all come back
    // unchanged.
    for (const auto& [number, channel] : { std::pair { -2, 16 }, std::pair { 127, 1 }, std::pair { -1, 9 } })
    {
        const auto before = slot.getCounter();
        slot.record (number, channel);
        const auto v = slot.read();
        EXPECT_EQ (v.number, number);
        EXPECT_EQ (v.channel, channel);
        // Each record moves the counter by exactly one. Learn depends on this to tell a new
        // message from an old one, even when number and channel are the same.
        EXPECT_EQ (v.counter, before + 1);
    }
}

TEST_F (PointMenuFixture, LanePickers)
{
    NoteData n;
    n.widthRange = 5;
    const int a = store.addNote (n);
    const int b = store.addNote (NoteData());
    roll.getWorkingCopy().syncNotesFromStore();

    // The Note Design panel's pickers set the panel's note and the selected notes
    roll.getPanels().getNoteDesign().openNoteDesignPanel (b);
    // The panel shows b while a is selected, so one pick has to reach two different notes.
    roll.getSelection().selectNote (a);
    auto& presses = roll.getPanels().getNoteDesignPresses();

    auto version = store.getVersion();
    presses.chooseWidthLane (3);
    // Both notes are changed in one published edit.
    EXPECT_EQ (store.getVersion() - version, 1u);
    EXPECT_EQ (NoteEdits::findNote (store, a)->widthCCLane, 3);
    // Choosing a lane also resets the range, here from the 5 set above to 2.
    EXPECT_EQ (NoteEdits::findNote (store, a)->widthRange, 2);
    EXPECT_EQ (NoteEdits::findNote (store, b)->widthSource, 7);

    version = store.getVersion();
    presses.chooseColourLane (1);
    EXPECT_EQ (store.getVersion() - version, 1u);
    EXPECT_EQ (NoteEdits::findNote (store, b)->exprCCLane, 1);
    EXPECT_EQ (store.getNumUndoStates(), 2);

    // A pick that changes nothing takes no undo step
    presses.chooseColourLane (1);
    EXPECT_EQ (store.getNumUndoStates(), 2);
}

TEST (RollLfoDialogSync, RegionsKeepTheirBeatsWhenTheNoteGrows)
{
    std::vector<RollLfoDialogSync::Region> regions (1);
    regions[0].t0 = 0.25;
    regions[0].t1 = 0.75;
    regions[0].points = { point (0.5, 0.0) };

    // Equal lengths need no change, and the false says so.
    EXPECT_FALSE (RollLfoDialogSync::rescaleRegions (regions, 2.0, 2.0));
    EXPECT_TRUE (RollLfoDialogSync::rescaleRegions (regions, 2.0, 4.0));
    // The times are fractions of the note. 0.25 of 2 beats is beat 0.5, which is 0.125 of 4 beats,
    // so everything is scaled by 2 / 4.
    EXPECT_DOUBLE_EQ (regions[0].t0, 0.125);
    EXPECT_DOUBLE_EQ (regions[0].t1, 0.375);
    EXPECT_DOUBLE_EQ (regions[0].points[0].t, 0.25);

    CurvePointList a { point (0, 1) }, b = a;
    EXPECT_TRUE (RollLfoDialogSync::samePoints (a, b));
    // Position and value stay equal, so the comparison has to look at the auto flag too.
    b[0].setAuto (true);
    EXPECT_FALSE (RollLfoDialogSync::samePoints (a, b));
}
} // namespace
