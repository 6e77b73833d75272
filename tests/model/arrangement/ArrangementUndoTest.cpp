/*
 * Checks snapshot undo: a state captured before an edit is handed to a commit after it, and the
 * commit decides whether that edit becomes a step. The tests change the arrangement's fields
 * directly between the two calls, so the comparison made by the commit is what they exercise. They
 * then walk through undo and redo to see what comes back. Patterns get special care, because they
 * move between the arrangement and a bin as the same objects instead of being rebuilt.
 */
#include "model/notes/sequence/NoteEdits.h"
#include "support/ArrangementTestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::model;

using namespace arrangementtest;

namespace
{
/** An arrangement with two patterns and one clip of each on the main track. */
struct TwoPatterns
{
    TwoPatterns()
    {
        // Leaves one track and pattern 1, so "B" becomes pattern 2 and the two clips take ids 1
        // and 2.
        a.clear (4);
        a.addPattern ("B", 8);
        a.addClip (a.tracks[0], 1, 0, 4);
        a.addClip (a.tracks[0], 2, 4, 8);
        a.markers.push_back ({ 8.0, "Verse", 4, 4 });
        // Tests count steps by the size of this stack, so it has to start empty.
        a.undoStack.clear();
    }

    Arrangement a;
};
} // namespace

TEST (ArrangementUndo, EachKindOfChangeIsOneStepAndNothingIsNone)
{
    struct Case
    {
        const char* what;
        void (*edit) (Arrangement&);
        bool isStep;
    };

    // The false rows show what the comparison ignores. Clip 0 already starts at 0, so writing 0 is
    // no change, and neither the id counters nor the take cues make a step on their own.
    const Case cases[] = {
        { "nothing", [] (Arrangement&) {}, false },
        { "a drag back to its start", [] (Arrangement& a) { a.tracks[0].clips[0].start = 0; }, false },
        { "counters only", [] (Arrangement& a) { a.nextClipId += 5; }, false },
        { "take cues only", [] (Arrangement& a) { a.tracks[0].clips[0].takeCues.push_back ({}); }, false },
        { "clip move", [] (Arrangement& a) { a.tracks[0].clips[0].start = 2; }, true },
        { "clip row", [] (Arrangement& a) { a.tracks[0].clips[1].row = 3; }, true },
        { "clip state", [] (Arrangement& a) { a.tracks[0].clips[1].state = 2; }, true },
        { "track mute", [] (Arrangement& a) { a.tracks[0].muted = true; }, true },
        { "pattern rename", [] (Arrangement& a) { a.patterns[1]->name = "C"; }, true },
        { "pattern channel", [] (Arrangement& a) { a.patterns[1]->channel = 4; }, true },
        { "pattern loop", [] (Arrangement& a) { a.patterns[1]->loop.on = true; }, true },
        { "marker rename", [] (Arrangement& a) { a.markers[0].name = "Chorus"; }, true },
        { "marker time signature", [] (Arrangement& a) { a.markers[0].timeSigNumerator = 3; }, true },
        { "armed pattern", [] (Arrangement& a) { a.armedPatternId = 2; }, true },
    };

    for (auto& c : cases)
    {
        TwoPatterns t;
        auto before = t.a.captureUndoState();
        // A fresh capture has no number yet; the serial is given when the state is committed.
        EXPECT_EQ (before.serial, 0);
        c.edit (t.a);
        // A placeholder that shows what the commit does to redo: a recorded step empties this
        // stack, while an edit that changed nothing must leave the entry in place.
        t.a.redoStack.push_back ({});
        EXPECT_EQ (t.a.commitUndoState (std::move (before)), c.isStep) << c.what;
        EXPECT_EQ (t.a.undoStack.size(), c.isStep ? 1u : 0u) << c.what;
        EXPECT_EQ (t.a.redoStack.size(), c.isStep ? 0u : 1u) << c.what;

        if (c.isStep)
        {
            const auto edited = t.a.captureUndoState();
            EXPECT_TRUE (t.a.undo());
            // The other side is a separately built arrangement, so equality has to rest on values,
            // not on the addresses of patterns.
            EXPECT_TRUE (t.a.captureUndoState().sameForUndo (TwoPatterns().a.captureUndoState())) << c.what;
            EXPECT_TRUE (t.a.redo());
            EXPECT_TRUE (t.a.captureUndoState().sameForUndo (edited)) << c.what;
        }
    }
}

TEST (ArrangementUndo, TheHundredAndFirstCommitDropsTheOldest)
{
    Arrangement a;
    a.clear (4);

    // One commit more than the stack holds. Step i stores the track with i clips, so the snapshot
    // with 0 clips is the one to go.
    for (int i = 0; i < 101; ++i)
    {
        auto before = a.captureUndoState();
        a.addClip (a.tracks[0], 1, i, 1);
        ASSERT_TRUE (a.commitUndoState (std::move (before)));
    }

    ASSERT_EQ (a.undoStack.size(), 100u);
    EXPECT_EQ (a.undoStack.front().tracks[0].clips.size(), 1u); // the empty track's step is gone
    EXPECT_GT (a.undoStack.back().serial, a.undoStack.front().serial);

    // Read before the undo, which moves this entry to the redo stack.
    const auto serial = a.undoStack.back().serial;
    EXPECT_TRUE (a.undo());
    EXPECT_EQ (a.redoStack.back().serial, serial); // the serial stays with its step
    EXPECT_FALSE (Arrangement().undo());
}

TEST (ArrangementUndo, DeletedPatternsComeBackFromTheBin)
{
    TwoPatterns t;
    auto& a = t.a;
    // Kept to prove that undo returns this very object, notes included.
    auto* b = a.patterns[1].get();
    addNote (*b, 1, 1);

    auto before = a.captureUndoState();
    // Ownership has to leave the list before the erase, which would otherwise destroy the pattern.
    // The erase then removes just the emptied slot.
    auto removed = std::move (a.patterns[1]);
    a.patterns.erase (a.patterns.begin() + 1);
    a.discardPattern (std::move (removed));
    ASSERT_TRUE (a.commitUndoState (std::move (before)));

    ASSERT_TRUE (a.undo());
    ASSERT_EQ (a.patterns.size(), 2u);
    EXPECT_EQ (a.patterns[1].get(), b);
    EXPECT_EQ (NoteEdits::noteCount (*b->sequence), 1);
    EXPECT_TRUE (a.deletedPatterns.empty());

    // Redo sends it back to the bin and drops its clip.
    ASSERT_TRUE (a.redo());
    EXPECT_EQ (a.patterns.size(), 1u);
    EXPECT_EQ (a.deletedPatterns.size(), 1u);
    EXPECT_EQ (a.tracks[0].clips.size(), 1u);
}

TEST (ArrangementUndo, AddedPatternsGoToTheBinAndTheBoundPatternStays)
{
    NoteSequence main;
    TwoPatterns t;
    auto& a = t.a;

    auto before = a.captureUndoState();
    a.addPattern ("new", 4).bindTo (main);
    // The list holds pointers, so this address stays valid while the pattern goes to the bin and
    // back.
    auto* added = &a.addPattern ("own", 4);
    ASSERT_TRUE (a.commitUndoState (std::move (before)));

    ASSERT_TRUE (a.undo());
    ASSERT_EQ (a.patterns.size(), 3u);
    EXPECT_EQ (a.patterns.front()->name, "new"); // bound: never binned, at the front
    EXPECT_EQ (a.deletedPatterns.back().get(), added);

    ASSERT_TRUE (a.redo());
    EXPECT_NE (a.findPattern (added->id), nullptr);
}

TEST (ArrangementUndo, AClipWhosePatternIsGoneForGoodIsDropped)
{
    TwoPatterns t;
    auto& a = t.a;
    auto before = a.captureUndoState();
    // Gives the commit a change to record. The stored snapshot still holds the second clip, which
    // names pattern 2.
    a.tracks[0].clips[1].start = 20;
    ASSERT_TRUE (a.commitUndoState (std::move (before)));

    // Pattern 2 leaves without an undo step and is freed.
    a.patterns.erase (a.patterns.begin() + 1);

    ASSERT_TRUE (a.undo());
    ASSERT_EQ (a.tracks[0].clips.size(), 1u);
    EXPECT_EQ (a.tracks[0].clips[0].patternId, 1);
}

TEST (ArrangementUndo, RestoreKeepsCountersAndChecksTheArmedPattern)
{
    TwoPatterns t;
    auto& a = t.a;
    auto snapshot = a.captureUndoState();
    // No pattern 9 exists, so the armed pattern falls back to 0. Each counter keeps the larger
    // value: clip ids stay at 3 although the snapshot says 1, and pattern ids rise to 50. Lowering
    // one could hand out an id that is already in use.
    snapshot.armedPatternId = 9;
    snapshot.nextClipId = 1;
    snapshot.nextPatternId = 50;
    a.restoreSnapshot (snapshot);
    EXPECT_EQ (a.armedPatternId, 0);
    EXPECT_EQ (a.nextClipId, 3);
    EXPECT_EQ (a.nextPatternId, 50);
    EXPECT_TRUE (a.changed);
}
