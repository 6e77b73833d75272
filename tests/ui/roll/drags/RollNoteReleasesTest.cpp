#include "support/GuiTestHelpers.h"
#include "support/RollContextFixture.h"

#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/PianoRollEditorCommands.h"
#include "ui/roll/canvas/PianoRollEditorTools.h"
#include "ui/roll/drags/RollBoxGestures.h"
#include "ui/roll/drags/RollNoteReleases.h"
#include "ui/roll/expression/RollFreeCurve.h"
#include "ui/roll/playback/RollPreviews.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollPointerRouter.h"

#include <gtest/gtest.h>

using namespace velmora::ui;
using namespace velmora::test;

namespace
{
/** The note releases on a context of their own; the families they hand a release on to are a roll's, whose
    gestures are idle (so that none of them takes it), and the cursor restores are counted.
*/
class RollNoteReleasesFixture : public RollContextFixture
{
protected:
    void SetUp() override
    {
        RollContextFixture::SetUp();
        releases.restoreToolCursor = [this] { ++cursorRestores; };
    }

    RollGesture gesture;
    RollBoxGestures boxGestures;
    RollPreviews previews { context };
    RollFreeCurve freeCurve { context };
    NoteSequence rollStore;
    PianoRollEditor roll { rollStore };
    RollPointerRouter& families = roll.getPointerRouter();
    RollNoteReleases releases { context,
                                gesture,
                                boxGestures,
                                previews,
                                freeCurve,
                                families.getCurveGestures(),
                                families.getSelectionBoxes(),
                                families.getNoteDrags(),
                                roll.getTools().getRazor(),
                                roll.getCommands().getNoteMenu(),
                                roll.getCommands().getTuningCommands() };
    int cursorRestores = 0;
};

TEST_F (RollNoteReleasesFixture, AClickThatAddsANotePlacesItAtThePointersRowAndBeatInOneUndoStepWithoutACanvas)
{
    snapping.setGridDivision (1, false, false); // beats
    const float y = viewport.pitchToY (67.0) + viewport.getRowHeight() * 0.5f;
    gesture.setClickAddPending (true);

    // The release of a click 5.4 beats in: a note on key 67 at beat 5, a beat long at 31.25 px per beat
    ASSERT_TRUE (releases.releaseNoteGestures (eventAt ({ xOf (5.4), y }), 0));
    EXPECT_FALSE (gesture.isClickAddPending());
    ASSERT_EQ (document.notes.size(), 1u);
    const auto note = document.notes.front();
    EXPECT_EQ (note.pitch, 67);
    EXPECT_DOUBLE_EQ (note.start, 5.0);
    EXPECT_DOUBLE_EQ (note.length, 1.0);
    EXPECT_EQ (selection.getPrimaryId(), note.id);
    EXPECT_TRUE (selection.isNoteSelected (note.id));

    // One undo step takes it back; a release that moved 4 px or more adds nothing
    store.undo();
    document.syncNotesFromStore();
    EXPECT_TRUE (document.notes.empty());
    EXPECT_FALSE (store.canUndo());
    gesture.setClickAddPending (true);
    EXPECT_TRUE (releases.releaseNoteGestures (eventAt ({ xOf (5.4), y }), 4));
    EXPECT_TRUE (document.notes.empty());
    EXPECT_FALSE (store.canUndo());
}

TEST_F (RollNoteReleasesFixture, AResizeThatChangedNothingGivesItsUndoStepBackAndRemembersTheLengthWithoutACanvas)
{
    document.commit ([] (NoteSequence& s) { NoteEdits::addNoteAt (s, 60, 2.0, 3.0); });
    const int id = document.notes.front().id;
    const auto serialBefore = store.newestUndoSerial();
    tools.noteLengthSetting = 1.0;

    // The press arms the resize of the note's end and takes an undo step
    releases.armResizeAt (id, false, false);
    EXPECT_TRUE (gesture.noteDrags().resize.active);
    EXPECT_EQ (gesture.getDragMode(), RollGesture::DragMode::noteResize);
    EXPECT_EQ (selection.getPrimaryId(), id);
    EXPECT_NE (store.newestUndoSerial(), serialBefore);

    // Released where it was: the step goes, the note keeps its length and the next note takes it
    ASSERT_TRUE (releases.releaseNoteGestures (eventAt ({ xOf (5.0), 100.0f }), 0));
    EXPECT_EQ (store.newestUndoSerial(), serialBefore);
    EXPECT_FALSE (gesture.noteDrags().resize.active);
    EXPECT_EQ (gesture.getDragMode(), RollGesture::DragMode::none);
    EXPECT_DOUBLE_EQ (document.findWorkingNote (id)->length, 3.0);
    EXPECT_DOUBLE_EQ (tools.noteLengthSetting, 3.0);
    EXPECT_EQ (cursorRestores, 1);
}
} // namespace
