// The selection menu's link items (unlink smart copies, detach, attach keyswitches) and the note menu's Edit LFO,
// picked through the menus' result handlers.

#include "support/PianoRollTestSupport.h"

#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/commands/RollNoteMenu.h"
#include "ui/roll/commands/RollNoteMenuIds.h"
#include "ui/roll/document/RollLinkedNotes.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/view/RollViewport.h"

#include <gtest/gtest.h>

#include <set>

using namespace velmora::ui;

namespace rolllinkmenucommandstest
{
namespace
{
// Runs the menu commands without opening a menu: a roll editor sits on a note store, and a test
// passes an item's result id straight to the note menu's handler. The usual path is to add notes,
// select them, link or attach them, pick an item, then read the notes back from the store.
// Selection comes before each selection-menu pick because those items act on the selected notes.
// The undo count is read just before a pick, so the difference belongs to that pick alone.
struct LinkMenuRoll
{
    LinkMenuRoll() { roll.setSize (1046, 588); }

    // Writes to the store directly, so the roll's working copy must be synced before a command can
    // rely on the new note.
    int add (int pitch, double start, double length = 1.0)
    {
        NoteData n;
        n.pitch = pitch;
        n.start = start;
        n.length = length;
        const int id = store.addNote (n);
        roll.getWorkingCopy().syncNotesFromStore();
        return id;
    }

    // A std::set iterates in ascending order, so the primary note is the one with the lowest id;
    // an empty selection sets it to -1.
    void select (std::set<int> ids)
    {
        roll.getSelection().setNoteIds (ids);
        roll.getSelection().setPrimaryId (ids.empty() ? -1 : *ids.begin());
    }

    void pick (int id, int thisNote) { roll.getCommands().getNoteMenu().handleSelectionMenuResult (id, thisNote); }

    // Returns a copy, so a change to it reaches the store only through replaceNoteById. The id
    // must belong to an existing note, as the result is dereferenced unchecked.
    NoteData note (int id) { return *NoteEdits::findNote (store, id); }

    // Must stay declared before roll: members are built in this order and destroyed in reverse, so
    // the store outlives the editor that is built on it.
    NoteSequence store;
    PianoRollEditor roll { store };
};
} // namespace

TEST (RollLinkMenuCommands, UnlinkLeavesIndependentNotesInOneUndoStep)
{
    LinkMenuRoll w;
    // b is given 3 beats while a has the default 1, so the length check further down can tell a's
    // length from b's own.
    const int a = w.add (60, 0.0), b = w.add (64, 2.0, 3.0), c = w.add (67, 4.0);
    w.select ({ a, b, c });
    w.roll.getCommands().getNoteMenu().getLinkedNotes().linkNotesAsSmartCopies (a);
    ASSERT_GT (w.note (c).stackGroup, 0);
    const int undoBefore = w.store.getNumUndoStates();

    // Unlinking two of three leaves the third alone in its group, which dissolves
    w.select ({ a, b });
    w.pick (selectionmenu::linkFirst + 1, a);

    for (const int id : { a, b, c })
        EXPECT_EQ (w.note (id).stackGroup, 0) << id;

    EXPECT_EQ (w.store.getNumUndoStates(), undoBefore + 1);

    // The notes are independent now: a's length no longer reaches b
    auto edited = w.note (a);
    edited.length = 2.5;
    w.store.replaceNoteById (edited);
    // Linking from a gave b the length 1.0 in place of its 3.0. Unlinking keeps that value, and
    // a's later 2.5 does not arrive.
    EXPECT_DOUBLE_EQ (w.note (b).length, 1.0);
    EXPECT_DOUBLE_EQ (w.note (b).start, 2.0);

    // Nothing linked: no undo step
    const int undoAfter = w.store.getNumUndoStates();
    // The selection is still a and b, both now with stackGroup 0.
    w.pick (selectionmenu::linkFirst + 1, a);
    EXPECT_EQ (w.store.getNumUndoStates(), undoAfter);
}

TEST (RollLinkMenuCommands, UnlinkingPartOfALargerGroupKeepsTheRestLinked)
{
    LinkMenuRoll w;
    const int a = w.add (60, 0.0), b = w.add (62, 1.0), c = w.add (64, 2.0);
    w.select ({ a, b, c });
    w.roll.getCommands().getNoteMenu().getLinkedNotes().linkNotesAsSmartCopies (a);
    const int group = w.note (a).stackGroup;

    // Taking one note out of three leaves two, enough for the group to survive under its old
    // number.
    w.select ({ c });
    w.pick (selectionmenu::linkFirst + 1, c);

    EXPECT_EQ (w.note (a).stackGroup, group);
    EXPECT_EQ (w.note (b).stackGroup, group);
    EXPECT_EQ (w.note (c).stackGroup, 0);
}

TEST (RollLinkMenuCommands, DetachKeepsNotesInPlaceAndBreaksTheAttachment)
{
    LinkMenuRoll w;
    const int lead = w.add (60, 0.0), b = w.add (67, 0.5), c = w.add (72, 1.0), d = w.add (48, 3.0);
    w.select ({ lead, b, c });
    w.roll.getCommands().getNoteMenu().getLinkedNotes().attachSelectedNotesTo (lead, true);
    // The lead's attachKey and the attachedTo of its notes hold the same number, which is the
    // whole link between them; 0 means none.
    const int key = w.note (lead).attachKey;
    ASSERT_GT (key, 0);
    ASSERT_EQ (w.note (c).attachedTo, key);

    // An attached note alone: only it comes loose
    w.select ({ b, d });
    int undoBefore = w.store.getNumUndoStates();
    w.pick (selectionmenu::linkFirst + 4, b);
    EXPECT_EQ (w.note (b).attachedTo, 0);
    EXPECT_EQ (w.note (c).attachedTo, key);
    EXPECT_EQ (w.store.getNumUndoStates(), undoBefore + 1);

    // The lead: all of its notes come loose, the lead keeps its key, nobody moves
    w.select ({ lead });
    undoBefore = w.store.getNumUndoStates();
    w.pick (selectionmenu::linkFirst + 4, lead);
    EXPECT_EQ (w.note (c).attachedTo, 0);
    EXPECT_EQ (w.note (lead).attachKey, key);
    EXPECT_EQ (w.store.getNumUndoStates(), undoBefore + 1);
    // The lead still has its key, but no note's attachedTo matches it, so the lead comes back
    // alone.
    EXPECT_EQ (NoteEdits::withAttachedNotes (w.store, { lead }), (std::set<int> { lead }));

    // Start and pitch of each note as it was added, in the same order as ids.
    const std::pair<double, int> expected[] = { { 0.0, 60 }, { 0.5, 67 }, { 1.0, 72 }, { 3.0, 48 } };
    const int ids[] = { lead, b, c, d };

    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_DOUBLE_EQ (w.note (ids[i]).start, expected[i].first);
        EXPECT_EQ (w.note (ids[i]).pitch, expected[i].second);
    }

    // A lead with nothing attached any more: no change, no undo step
    undoBefore = w.store.getNumUndoStates();
    w.pick (selectionmenu::linkFirst + 4, lead);
    EXPECT_EQ (w.store.getNumUndoStates(), undoBefore);
}

TEST (RollLinkMenuCommands, AttachKeyswitchesPairsEachKeyswitchWithItsNearestNote)
{
    LinkMenuRoll w;
    // Keyswitches low on the keyboard, notes above the widest pitch gap (30 to 60)
    const int ks1 = w.add (24, 0.0, 0.25);
    const int ks2 = w.add (24, 4.0, 0.25);
    // The nearest start is 4.2, which is 4.3 beats away.
    const int far = w.add (30, 8.5, 0.25); // two beats or more from every note: stays loose
    const int n60 = w.add (60, 0.0);
    const int n64 = w.add (64, 4.2);
    const int n62 = w.add (62, 4.2); // as near as 64; the lower pitch wins
    // Sorted, the pitches are 24, 24, 30, 60, 62, 64 with gaps of 0, 6, 30, 2 and 2, so the split
    // leaves three notes on each side.
    w.select ({ ks1, ks2, far, n60, n64, n62 });
    const int undoBefore = w.store.getNumUndoStates();

    w.pick (selectionmenu::linkLast, n60);

    EXPECT_EQ (w.store.getNumUndoStates(), undoBefore + 1);
    ASSERT_GT (w.note (n60).attachKey, 0);
    ASSERT_GT (w.note (n62).attachKey, 0);
    EXPECT_NE (w.note (n60).attachKey, w.note (n62).attachKey);
    EXPECT_EQ (w.note (ks1).attachedTo, w.note (n60).attachKey);
    EXPECT_EQ (w.note (ks2).attachedTo, w.note (n62).attachKey);
    // A keyswitch keeps its own pitch when its note is transposed, so the pairing leaves pitch
    // following off.
    EXPECT_FALSE (w.note (ks1).attachFollowsPitch);
    EXPECT_FALSE (w.note (ks2).attachFollowsPitch);
    EXPECT_EQ (w.note (far).attachedTo, 0);
    // No keyswitch chose this note, so it gets no key.
    EXPECT_EQ (w.note (n64).attachKey, 0);
    // Attaching does not pull the keyswitch to its note's start at 4.2.
    EXPECT_DOUBLE_EQ (w.note (ks2).start, 4.0);
    EXPECT_EQ (w.roll.getStatusLine().read(),
               juce::String ("Attached 2 keyswitches to 2 notes - select a note to see its pair"));

    // Only notes of one side (no pair): nothing changes, no undo step
    w.select ({ n60, n62 });
    const int undoAfter = w.store.getNumUndoStates();
    w.pick (selectionmenu::linkLast, n60);
    EXPECT_EQ (w.store.getNumUndoStates(), undoAfter);
}

TEST (RollLinkMenuCommands, EditLfoOfTheNoteMenuOpensTheLfoWindowOnThatLfo)
{
    LinkMenuRoll w;
    NoteData n;
    n.pitch = 60;
    n.start = 0.0;
    n.length = 4.0;
    n.pitchPoints = { point (0.0, 0.0), point (1.0, 0.0) };
    n.lfos.push_back (NoteLfo {});
    const int id = w.store.addNote (n);
    w.roll.getWorkingCopy().syncNotesFromStore();
    w.select ({ id });

    const auto& view = w.roll.getViewport();
    // Beat 2 is the middle of the 4-beat note and 60 is its pitch, so the point lies on the note.
    const juce::Point<float> over (view.beatToX (2.0), view.pitchToY (60.0));
    NoteMenuContext context;
    NoteMenuFacts facts;
    // Fills context and facts from the note and the point. It has to run first, since the handler
    // below takes this same context.
    w.roll.getCommands().getNoteMenu().gatherNoteMenu (id, over, context, facts);
    ASSERT_EQ (facts.lfoIndex, 0);
    ASSERT_EQ (w.roll.getToolWindows().lfoDialog, nullptr);

    w.roll.getCommands().getNoteMenu().handleNoteMenuResult (notemenu::editLfo, context);

    EXPECT_NE (w.roll.getToolWindows().lfoDialog, nullptr);
    EXPECT_EQ (w.roll.getToolWindows().lfoDialogNoteId, id);
}
} // namespace rolllinkmenucommandstest
