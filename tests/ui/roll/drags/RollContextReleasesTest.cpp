/*
 * Checks what a mouse release does with a click that is armed to add a note: whether a note
 * appears depends on how far the pointer moved, and its length on the zoom. The helper arms the
 * pending flag itself and hands a hand-built mouse event straight to the release code, so no press
 * has to run first. Results are read from the inherited store, while rollStore only backs the roll
 * that lends its other gesture handlers. Every case empties the store and syncs the document
 * before its release.
 */
#include "support/RollContextFixture.h"

#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/PianoRollEditorCommands.h"
#include "ui/roll/canvas/PianoRollEditorTools.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollBoxGestures.h"
#include "ui/roll/drags/RollNoteReleases.h"
#include "ui/roll/expression/RollFreeCurve.h"
#include "ui/roll/playback/RollPreviews.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/view/RollViewport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::ui;
using namespace velmora::test;

namespace
{
/** The release's note steps on a context of their own, with a press state of their own; the families they hand
    a release on to are a roll's, whose gestures are idle (so that none of them takes it).
*/
class RollContextReleases : public RollContextFixture
{
protected:
    void SetUp() override
    {
        RollContextFixture::SetUp();
        setPixelsPerBeat (30.0f);
    }

    void setPixelsPerBeat (float ppb)
    {
        // Solves for the zoom from pixels per beat = zoom * note area width / timeline beats.
        viewport.setZoomX (ppb * (float) viewport.getTimelineBeats() / viewport.getNoteArea().getWidth());
        // A failed ASSERT leaves only this helper, so a test body that calls it still runs on.
        ASSERT_NEAR (viewport.getPixelsPerBeat(), ppb, 1.0e-3f);
    }

    juce::Point<float> at (double beat, int noteNumber) const
    {
        // Whole pixels, with y at the middle of the note's row. The result depends on the current
        // zoom, so set that first.
        return { std::round (viewport.beatToX (beat)),
                 std::floor (viewport.noteNumberToY (noteNumber) + viewport.getRowHeight() * 0.5f) };
    }

    /** The release of a click that a note-add press armed, released distance px from its press. */
    void releaseClickAdd (juce::Point<float> down, float distance)
    {
        gesture.setClickAddPending (true);
        const auto pos = down.translated (distance, 0.0f);
        const auto now = juce::Time::getCurrentTime();
        // The last argument marks the event as dragged for any distance above zero, so the 3 px
        // case adds its note despite that flag.
        const juce::MouseEvent up (juce::Desktop::getInstance().getMainMouseSource(), pos, juce::ModifierKeys(), 0.0f,
                                   0.0f, 0.0f, 0.0f, 0.0f, &surface, &surface, now, down, now, 1, distance > 0.0f);
        releases.releaseNoteGestures (up, (int) std::round (down.getDistanceFrom (pos)));
        EXPECT_FALSE (gesture.isClickAddPending());
    }

    RollGesture gesture;
    RollBoxGestures boxes;
    RollPreviews previews { context };
    RollFreeCurve freeCurve { context };
    NoteSequence rollStore;
    PianoRollEditor roll { rollStore };
    RollPointerRouter& families = roll.getPointerRouter();
    // Must stay below the members it is built from, since members are initialised in declaration
    // order: families needs roll, and roll needs rollStore.
    RollNoteReleases releases { context,
                                gesture,
                                boxes,
                                previews,
                                freeCurve,
                                families.getCurveGestures(),
                                families.getSelectionBoxes(),
                                families.getNoteDrags(),
                                roll.getTools().getRazor(),
                                roll.getCommands().getNoteMenu(),
                                roll.getCommands().getTuningCommands() };
};
} // namespace

TEST_F (RollContextReleases, ClickAddsANoteOnlyBelowFourPixelsAsOneUndoStep)
{
    struct Case
    {
        float distance;
        bool adds;
    };

    // The two cases sit on either side of the limit: 3 px still counts as a click, exactly 4 px no
    // longer does.
    for (const Case c : { Case { 3.0f, true }, Case { 4.0f, false } })
    {
        SCOPED_TRACE (c.distance);
        NoteEdits::clearNotes (store);
        // Comes after the clearing, so the undo count below can only hold steps from the release.
        store.clearUndoHistory();
        document.syncNotesFromStore();

        releaseClickAdd (at (2.0, 60), c.distance);

        EXPECT_EQ (NoteEdits::noteCount (store), c.adds ? 1 : 0);
        // Undo restores the empty store, with exactly the one step the click took
        ASSERT_EQ (store.getNumUndoStates(), c.adds ? 1 : 0);

        for (int i = 0; i < (c.adds ? 1 : 0); ++i)
            store.undo();

        EXPECT_EQ (NoteEdits::noteCount (store), 0);
    }
}

TEST_F (RollContextReleases, ClickAddLengthFollowsTheZoom)
{
    // Pixels per beat and the expected length in beats. On screen these are 15, 30 and 40 px long.
    const std::pair<float, double> cases[] = { { 60.0f, 0.25 }, { 30.0f, 1.0 }, { 10.0f, 4.0 } };

    for (const auto& [ppb, length] : cases)
    {
        SCOPED_TRACE (ppb);
        NoteEdits::clearNotes (store);
        document.syncNotesFromStore();
        setPixelsPerBeat (ppb);

        releaseClickAdd (at (1.0, 64), 0.0f);

        const auto added = store.copyNotes();
        ASSERT_EQ (added.size(), 1u);
        EXPECT_EQ (added[0].pitch, 64);
        EXPECT_DOUBLE_EQ (added[0].length, length);
        // The new note becomes the whole selection, replacing the note selected in the previous
        // round.
        EXPECT_EQ (selection.getNoteIds(), std::set<int> { added[0].id });
        EXPECT_EQ (selection.getPrimaryId(), added[0].id);
    }
}
