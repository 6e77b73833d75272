/*
 * Tests the pitch and span LFO bindings without an editor, from opening the window through live
 * preview to bake or apply and undo. Both bindings share one window slot and reach the screen only
 * through a recording canvas, which counts shown windows and takes over closed ones. The tests act
 * as the user by calling the window's setters and callbacks, then check the store. A preview
 * changes the store without an undo step; committing adds exactly one, and undoing it must also
 * remove what the preview wrote.
 */
#include "model/notes/curves/CurveEval.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/RollContextFixture.h"
#include "ui/roll/lfo/RollLfoBindingCanvas.h"
#include "ui/roll/lfo/RollPitchLfoBinding.h"
#include "ui/roll/lfo/RollSpanLfoBinding.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/tools/LFODialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace velmora::test
{
namespace
{
/** The bindings' side of a canvas that shows nothing: the windows it is handed are kept until the test ends. */
struct RecordingLfoBindingCanvas : RollLfoBindingCanvas
{
    // Lets a test play the part of the Expression tool, which keeps the pitch window from opening.
    bool lfoBlockedByExpressionTool() override { return blocked; }

    void lfoShowWindow (LFODialog& window) override
    {
        window.setVisible (true);
        ++shown;
    }

    // Moving the pointer out empties the slot at once but keeps the window alive. That matters
    // because onBake() and onApply() are called on the very window they close, and destroying it
    // there would pull it away from under its own callback.
    void lfoCloseWindow (std::unique_ptr<LFODialog>& slot) override
    {
        if (slot != nullptr)
            closed.push_back (std::move (slot));
    }

    void lfoTutorialAction (const juce::String& action) override { actions.add (action); }

    bool blocked = false;
    int shown = 0;
    std::vector<std::unique_ptr<LFODialog>> closed;
    juce::StringArray actions;
};

/** The two LFO bindings on a context of their own, sharing one tool window slot: no canvas anywhere. */
class RollLfoBindingContextTest : public RollContextFixture
{
protected:
    LFODialog* window() const { return windows.lfoDialog.get(); }

    // Two points at 0 make a curve without any bend, so a later bend or extra point can only come
    // from the LFO. Notes are four beats long, so starts 0, 4 and 8 lay them end to end.
    int addFlatNote (int pitch, double start)
    {
        NoteData n;
        n.pitch = pitch;
        n.start = start;
        n.length = 4.0;
        n.pitchPoints = { CurvePoint (0.0, 0.0, 0, 0, 0, 0, false, true),
                          CurvePoint (1.0, 0.0, 0, 0, 0, 0, false, true) };
        return store.addNote (n);
    }

    // Samples the curve at 65 evenly spaced places, both ends included, so a bend between points
    // is found as well.
    static double largestBend (const NoteData& note)
    {
        double most = 0.0;

        for (int i = 0; i <= 64; ++i)
            most = std::max (most, std::abs (evalPitchCurve (note.pitchPoints, i / 64.0)));

        return most;
    }

    RollToolWindows windows;
    RecordingLfoBindingCanvas canvasSide;
    // Members are built in the order they are declared: the slot and canvas have to come before
    // both bindings, and the pitch binding before the span binding that is given it.
    RollPitchLfoBinding pitchLfo { context, windows, canvasSide };
    RollSpanLfoBinding spanLfo { context, windows, pitchLfo, canvasSide };
};

TEST_F (RollLfoBindingContextTest, BakingAnLfoOnTheSelectedNotesBendsEveryOneOfThemInOneUndoStep)
{
    const int a = addFlatNote (60, 0.0);
    const int b = addFlatNote (64, 4.0);
    const int untouched = addFlatNote (67, 8.0);
    document.syncNotesFromStore();
    selection.setNoteIds ({ a, b });
    selection.setPrimaryId (a);

    pitchLfo.showLfoDialog (a, 0, 1);
    ASSERT_NE (window(), nullptr);
    EXPECT_EQ (canvasSide.shown, 1);
    EXPECT_TRUE (window()->isVisible());
    EXPECT_EQ (windows.lfoDialogNoteId, a);
    EXPECT_EQ (pitchLfo.getLfoOtherNotes(), std::vector<int> { b }) << "the other selected note gets it too";

    // The preview writes the LFO into the note the window is on and only shows it on the other one
    window()->setCyclesValue (4.0);
    // Only the window's own note is changed in the store. The other one's wave lives in the
    // binding's preview map, keyed by note id, until the bake.
    ASSERT_EQ (NoteEdits::findNote (store, a)->lfos.size(), 1u);
    EXPECT_DOUBLE_EQ (NoteEdits::findNote (store, a)->lfos[0].cycles, 4.0);
    EXPECT_TRUE (NoteEdits::findNote (store, b)->lfos.empty());
    ASSERT_EQ (pitchLfo.getLfoOtherPreviews().count (b), 1u);
    EXPECT_EQ (pitchLfo.getLfoOtherPreviews().at (b).size(), 1u);
    EXPECT_EQ (store.getNumUndoStates(), 0) << "a preview is no undo step";
    EXPECT_GT (services.repaints, 0);

    window()->onBake();
    EXPECT_EQ (window(), nullptr) << "the window's slot is closed through the canvas side";
    EXPECT_EQ (canvasSide.closed.size(), 1u);
    EXPECT_EQ (store.getNumUndoStates(), 1);
    EXPECT_TRUE (selection.getNoteIds().empty());

    for (const int id : { a, b })
    {
        SCOPED_TRACE (id);
        const auto note = NoteEdits::findNote (store, id);
        EXPECT_TRUE (note->lfos.empty()) << "the wave is baked, not kept as an LFO";
        EXPECT_GT (note->pitchPoints.size(), 2u);
        EXPECT_GT (largestBend (*note), 0.01) << "the flat curve now bends";
    }

    // The unselected note keeps its two points and stays flat, so the bake reached only the
    // selection.
    EXPECT_EQ (NoteEdits::findNote (store, untouched)->pitchPoints.size(), 2u);
    EXPECT_DOUBLE_EQ (largestBend (*NoteEdits::findNote (store, untouched)), 0.0);

    // The one step takes both notes back to their flat curves
    store.undo();

    for (const int id : { a, b })
    {
        SCOPED_TRACE (id);
        const auto note = NoteEdits::findNote (store, id);
        // The preview had already put an LFO on the first note before the undo step existed, so an
        // empty list shows that the step goes back to the state before the window opened.
        EXPECT_TRUE (note->lfos.empty());
        EXPECT_EQ (note->pitchPoints.size(), 2u);
        EXPECT_DOUBLE_EQ (largestBend (*note), 0.0);
    }
}

TEST_F (RollLfoBindingContextTest, ACcLaneSpanKeepsTheWindowsLfoAsOneRegionInOneUndoStep)
{
    const int laneId = store.getCCLanes().addLane (1, "Mod");

    for (int beat = 0; beat <= 4; ++beat)
        store.getCCLanes().addLanePoint (laneId, (double) beat, 0.5);

    document.ccLanes = store.getCCLanes().copyLanes();
    // Fetches the lane anew on each call, so every check sees the store's current regions and not
    // an earlier copy.
    const auto regions = [&]
    {
        CCAutomationLane lane;
        store.getCCLanes().getLane (laneId, lane);
        return lane.regions;
    };

    // The Expression tool holds the pitch window back; the span window opens on the shared slot
    canvasSide.blocked = true;
    pitchLfo.showLfoDialog (addFlatNote (60, 0.0), 0, 1);
    EXPECT_EQ (window(), nullptr);
    canvasSide.blocked = false;

    spanLfo.showLfoDialogForCcLane (laneId, 1, 3, -1);
    ASSERT_NE (window(), nullptr);
    EXPECT_TRUE (spanLfo.isActive());
    EXPECT_FALSE (pitchLfo.isOpenOnPitch()) << "the pitch binding does not own it";

    window()->setCyclesValue (3.0);
    ASSERT_EQ (regions().size(), 1u) << "the live preview";
    EXPECT_DOUBLE_EQ (regions()[0].cycles, 3.0);
    EXPECT_EQ (store.getNumUndoStates(), 0);

    window()->onApply();
    EXPECT_EQ (window(), nullptr);
    EXPECT_FALSE (spanLfo.isActive());
    EXPECT_EQ (store.getNumUndoStates(), 1);
    // Still one region: applying keeps the previewed one and does not add a second. Its t0 and t1
    // are the beats 1 and 3 passed in above, on the lane's own time axis.
    ASSERT_EQ (regions().size(), 1u);
    EXPECT_DOUBLE_EQ (regions()[0].t0, 1.0);
    EXPECT_DOUBLE_EQ (regions()[0].t1, 3.0);
    EXPECT_DOUBLE_EQ (regions()[0].cycles, 3.0);
    ASSERT_FALSE (document.ccLanes.empty());
    EXPECT_EQ (document.ccLanes.back().regions.size(), 1u) << "the document's lanes follow";

    // The region was first written by the preview, yet this single undo leaves the lane without
    // it.
    store.undo();
    EXPECT_TRUE (regions().empty());
}

} // namespace
} // namespace velmora::test
