#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollContextFixture.h"
#include "ui/roll/canvas/PianoRollEditorCommands.h"
#include "ui/roll/canvas/PianoRollEditorPanels.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/commands/RollKeys.h"
#include "ui/roll/paint/RollIcons.h"
#include "ui/roll/pointer/RollCursors.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollHoldErase.h"
#include "ui/roll/pointer/RollHoldEraseControl.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/tools/RollToolState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace velmora::test
{
namespace
{
/** Hold to erase on a roll's document and view with services of its own that count the repaints: it shows its
    cursors on a component of its own, blocks on the help overlay of the roll's keys and erases through the roll's
    note drags. The roll holds one note under the pointer's (140, 300) (pitch 62, beats 2 to 4).
*/
class RollHoldEraseControlContextTest : public KnownViewFixture
{
protected:
    void SetUp() override
    {
        KnownViewFixture::SetUp();
        cursors.build (0xff52ba63u, 0xff00ff00u, RollIcons::makeHandPicture());
        state.keyIsDown = [this] (int code) { return code == heldKey; };
        pointAt (juce::Point<float> { 140.0f, 300.0f });
        getAppSettings().setBool ("holdEraseHover", true, false);
        noteId = NoteEdits::addNoteAt (store, 62, 2.0, 2.0);
        store.clearUndoHistory();
        roll.getWorkingCopy().syncNotesFromStore();
    }

    void TearDown() override
    {
        getAppSettings().setBool ("holdEraseHover", false, false);
        KnownViewFixture::TearDown();
    }

    void pointAt (std::optional<juce::Point<float>> position)
    {
        state.pointerOver = [position] (const juce::Component&) { return position; };
    }

    bool hasNote (int id) const
    {
        const auto notes = store.copyNotes();
        return std::any_of (notes.begin(), notes.end(), [id] (const NoteData& n) { return n.id == id; });
    }

    bool shows (const juce::MouseCursor& cursor) { return surface.getMouseCursor() == cursor; }

    int heldKey = 'x';
    int noteId = -1;
    RecordingServices services;
    const RollContext& rollContext = roll.getContext();
    RollContext context { rollContext.document, rollContext.viewport, rollContext.selection,
                          rollContext.snapping, rollContext.tools,    services,
                          rollContext.rollHost, rollContext.playback, rollContext.menus,
                          rollContext.keyScale };
    RollHoldErase state;
    RollGesture gesture;
    RollCursors cursors;
    RollKeys& keys = roll.getCommands().getKeys();
    juce::Component surface;
    RollHoldEraseControl control { context, state,
                                   gesture, cursors,
                                   surface, roll.getPanels().getOpenPanels(),
                                   keys,    roll.getPointerRouter().getNoteDrags() };
};
} // namespace

TEST_F (RollHoldEraseControlContextTest, TheKeyShowsTheEraserAndErasesAtThePointerWithOneUndoFlagPerHold)
{
    // (140, 300) is over the note area (the key column ends at x 46)
    control.beginHoldErase ('x');

    ASSERT_TRUE (state.isActive());
    EXPECT_EQ (state.getKey(), 'x');
    EXPECT_TRUE (shows (cursors.eraseCursor));
    ASSERT_FALSE (hasNote (noteId)) << "the note under the pointer is erased";
    EXPECT_TRUE (store.copyNotes().empty());
    EXPECT_TRUE (state.pendingFlag()) << "the erase shares the hold's undo flag";
    EXPECT_EQ (store.getNumUndoStates(), 1);
    EXPECT_GE (services.repaints, 1);

    // Over the key column nothing is erased and the cursor stays as it was
    control.endHoldErase();
    surface.setMouseCursor (juce::MouseCursor());
    const int keptId = NoteEdits::addNoteAt (store, 62, 0.0, 8.0); // under the pointer's row across the view
    roll.getWorkingCopy().syncNotesFromStore();
    const int undoStates = store.getNumUndoStates();
    pointAt (juce::Point<float> { 20.0f, 300.0f });
    control.beginHoldErase ('x');
    EXPECT_TRUE (state.isActive());
    EXPECT_FALSE (state.pendingFlag()) << "a new hold starts with its own undo step";
    EXPECT_TRUE (hasNote (keptId));
    EXPECT_EQ (store.getNumUndoStates(), undoStates);
    EXPECT_TRUE (shows (juce::MouseCursor()));

    // An open panel blocks the key, and a hold whose key is found up ends with the tool's cursor back
    control.endHoldErase();
    keys.helpOverlayOpen = true;
    control.beginHoldErase ('x');
    EXPECT_FALSE (state.isActive());
    keys.helpOverlayOpen = false;

    context.tools.currentTool = RollTool::point;
    pointAt (juce::Point<float> { 140.0f, 300.0f });
    control.beginHoldErase ('x');
    EXPECT_TRUE (control.isHoldShortcutDown());
    heldKey = 0;
    EXPECT_FALSE (control.isHoldShortcutDown());
    EXPECT_FALSE (state.isActive());
    EXPECT_TRUE (shows (cursors.forTool ((int) RollTool::point)));
}

TEST_F (RollHoldEraseControlContextTest, OnlyTheHeldKeysReleaseEndsTheHoldAndARunningEraseKeepsItsCursor)
{
    control.beginHoldErase ('x');

    control.keyReleased(); // another key went up: x is still down
    EXPECT_TRUE (state.isActive());

    gesture.erase().strokeActive = true;
    heldKey = 0;
    control.keyReleased();
    EXPECT_FALSE (state.isActive());
    EXPECT_TRUE (shows (cursors.eraseCursor)) << "the erase drag keeps the eraser until its release";
}

} // namespace velmora::test
