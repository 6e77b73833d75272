/*
 * Checks the playlist's menus without opening one: a build method of the view returns a menu model
 * whose labels, ticks and enabled flags are read, and the matching result method is then called
 * with an item id, as if that item had been picked. The effects are read from a real arrangement,
 * its undo stack and the pattern the view last asked to open. Item ids therefore tie building and
 * handling together, and a model is a snapshot that has to be built again after a command.
 */
#include "model/arrangement/ArrangementClipOperations.h"
#include "model/notes/sequence/NoteEdits.h"
#include "ui/playlist/PlaylistArrangementSource.h"
#include "ui/playlist/PlaylistView.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
// Members are destroyed in reverse order, so the view goes before the source and the arrangement
// it points to, and the sequence bound to pattern 1 outlives the arrangement. Keep this
// declaration order.
struct Menus : ::testing::Test
{
    Menus()
    {
        arrangement.clear (4.0);
        arrangement.findPattern (1)->bindTo (mainSequence);
        view.setSource (&source);
        view.setArrangement (&arrangement);
        view.setSize (1000, 300);
        // Both callbacks share openPattern, so a pattern the view opens is also the one it later
        // sees as open.
        view.getCallbacks().getOpenPatternId = [this] { return openPattern; };
        view.getCallbacks().onOpenPattern = [this] (int id) { openPattern = id; };
    }

    int addPattern() { return arrangement.addPattern ("Bass", 4.0).id; }

    // Adds straight to the arrangement, which leaves the undo stack as it was, so the tests can
    // count the steps of menu commands alone. The returned id lets a test look the clip up again
    // after an edit.
    int addClip (int patternId, double start, double length = 4.0)
    {
        return arrangement.addClip (arrangement.tracks.front(), patternId, start, length).id;
    }

    // Turns a missing item into a text mismatch instead of a null dereference, so the test goes on
    // and reports the label it expected.
    juce::String label (const PlaylistMenuModel& model, int id)
    {
        const auto* entry = model.find (id);
        return entry != nullptr ? entry->label : juce::String ("<none>");
    }

    NoteSequence mainSequence;
    Arrangement arrangement;
    PlaylistArrangementSource source { arrangement };
    PlaylistView view;
    int openPattern = 1;
};
} // namespace

TEST_F (Menus, ThePatternMenusDeleteItemSaysWhatGoesWithIt)
{
    EXPECT_EQ (label (view.buildPatternMenu (1), 3), "Delete  (the only pattern)");
    EXPECT_FALSE (view.buildPatternMenu (1).find (3)->enabled);

    // A second pattern removes the first reason, yet pattern 1 is still refused, now with a
    // different label.
    const int bass = addPattern();
    EXPECT_EQ (label (view.buildPatternMenu (1), 3), "Delete  (the scrivet's first pattern stays)");
    EXPECT_FALSE (view.buildPatternMenu (1).find (3)->enabled);

    struct Case
    {
        int clips;
        const char* text;
    };

    // Carries over between the cases: the loop tops the clips up to 0, 1 and then 3, at beats 0, 4
    // and 8, so the counts in the table must not fall.
    int added = 0;

    for (const auto& c :
         { Case { 0, "Delete" }, Case { 1, "Delete  (and its 1 clip)" }, Case { 3, "Delete  (and its 3 clips)" } })
    {
        while (added < c.clips)
            addClip (bass, 4.0 * added++);

        const auto model = view.buildPatternMenu (bass);
        EXPECT_EQ (label (model, 3), c.text);
        EXPECT_TRUE (model.find (3)->enabled);
        EXPECT_EQ (label (model, 1), "Open in Roll");
        EXPECT_NE (model.find (3000), nullptr) << "the channel submenu";
    }
}

TEST_F (Menus, DeletingThePatternOpenInTheRollOpensTheBoundOneFirstAndUndoBringsItBack)
{
    // Two clips of the doomed pattern surround one of pattern 1, so the deletion has to leave a
    // single clip and one undo has to restore all three.
    const int bass = addPattern();
    addClip (bass, 0.0);
    addClip (1, 4.0);
    addClip (bass, 8.0);
    openPattern = bass;

    view.patternMenuResult (bass, 3);
    EXPECT_EQ (openPattern, 1);
    EXPECT_EQ (arrangement.findPattern (bass), nullptr);
    EXPECT_EQ (arrangement.tracks.front().clips.size(), 1u);
    ASSERT_EQ (arrangement.undoStack.size(), 1u);

    // Runs between the deletion and the undo on purpose: if the refused call left a step of its
    // own, the undo below would take back that step and the pattern would still be missing.
    EXPECT_FALSE (view.deletePattern (1)) << "the pattern of the main sequence stays";

    ASSERT_TRUE (arrangement.undo());
    EXPECT_NE (arrangement.findPattern (bass), nullptr);
    EXPECT_EQ (arrangement.tracks.front().clips.size(), 3u);
}

TEST_F (Menus, ClipMenuItemsAndTheirCommands)
{
    // Clips a and b share a pattern and leave beats 8 to 12 free between them for the duplicate
    // made below, while c is the one clip of pattern 1.
    const int bass = addPattern();
    const int a = addClip (bass, 4.0);
    const int b = addClip (bass, 12.0);
    const int c = addClip (1, 16.0);

    auto model = view.buildClipMenu (c);
    EXPECT_FALSE (model.find (3)->enabled) << "the only clip of its pattern";
    EXPECT_EQ (label (model, 4), "Mute");
    EXPECT_FALSE (model.find (8)->ticked);
    EXPECT_EQ (model.find (9), nullptr) << "not a trigger clip";
    EXPECT_TRUE (model.find (1000)->ticked);
    EXPECT_TRUE (model.find (200)->ticked);
    EXPECT_EQ (label (model, 205), "Green");

    view.clipMenuResult (c, 16.0, 8);
    // A loopCount of 0 means repeating for as long as the clip lasts, which is what the tick on
    // item 8 shows.
    EXPECT_EQ (clipops::findClip (arrangement, c)->loopCount, 0);
    EXPECT_TRUE (view.buildClipMenu (c).find (8)->ticked);
    EXPECT_EQ (arrangement.undoStack.size(), 1u);

    // Item 3 is enabled here because b uses the same pattern. The command gives a its own copy and
    // opens it, and b must keep the original.
    EXPECT_TRUE (view.buildClipMenu (a).find (3)->enabled);
    view.clipMenuResult (a, 4.0, 3);
    const auto* unique = arrangement.findPattern (clipops::findClip (arrangement, a)->patternId);
    ASSERT_NE (unique, nullptr);
    EXPECT_EQ (unique->name, "Bass copy");
    EXPECT_EQ (clipops::findClip (arrangement, b)->patternId, bass);
    EXPECT_EQ (openPattern, unique->id);

    // The duplicate lands right behind its original, at 4 + 4 = beat 8, and becomes the primary
    // selection, which is how its id is found.
    view.clipMenuResult (a, 4.0, 2);
    const int copy = view.getSelection().getPrimaryClipId();
    ASSERT_NE (copy, a);
    EXPECT_DOUBLE_EQ (clipops::findClip (arrangement, copy)->start, 8.0);

    view.clipMenuResult (c, 16.0, 4);
    EXPECT_TRUE (clipops::findClip (arrangement, c)->muted);
    EXPECT_EQ (label (view.buildClipMenu (c), 4), "Unmute");

    // Earlier commands have left steps on the stack, so the count is compared with itself: result
    // 0 and an unknown clip id must both leave it alone.
    const auto undoBefore = arrangement.undoStack.size();
    view.clipMenuResult (c, 16.0, 0);
    view.clipMenuResult (9999, 16.0, 4);
    EXPECT_EQ (arrangement.undoStack.size(), undoBefore) << "dismissed, or a clip that is gone";

    view.clipMenuResult (c, 16.0, 5);
    EXPECT_EQ (clipops::findClip (arrangement, c), nullptr);
    EXPECT_EQ (view.getSelection().getPrimaryClipId(), -1);
}

TEST_F (Menus, AColourGoesToTheClipAndEverySelectedClip)
{
    std::set<int> ids;

    for (int i = 0; i < 4; ++i)
        ids.insert (addClip (1, 4.0 * i));

    // The set is sorted, so its last element is the highest id. That is the clip at beat 12 as
    // long as ids grow with each added clip.
    const int fourth = *ids.rbegin();
    auto selected = ids;
    selected.erase (fourth);

    // select three through a marquee-free route: Ctrl+A selects all, then the menu opens on the fourth
    view.handleEditKey (juce::KeyPress ('a', juce::ModifierKeys::ctrlModifier, 'a'));
    view.clipMenuResult (fourth, 12.0, 205);

    // Compared as unsigned, since 0xff34d399 lies above the range of a signed int.
    for (const int id : ids)
        EXPECT_EQ ((juce::uint32) clipops::findClip (arrangement, id)->colour, 0xff34d399u);

    EXPECT_TRUE (view.buildClipMenu (fourth).find (205)->ticked);
}

TEST_F (Menus, NewPatternMenuAddsAPatternAsOneStepAndOpensIt)
{
    const auto model = view.buildNewPatternMenu();
    EXPECT_EQ (label (model, 1), "New Pattern");
    EXPECT_EQ (label (model, 2), "New Trigger Pattern");

    // Adding the trigger pattern must count as a single undo step and open the pattern it added,
    // next to the one that was there from the start.
    view.newPatternMenuResult (2);
    ASSERT_EQ (arrangement.patterns.size(), 2u);
    EXPECT_TRUE (arrangement.patterns.back()->isTrigger);
    EXPECT_EQ (arrangement.patterns.back()->name, "Triggers");
    EXPECT_EQ (openPattern, arrangement.patterns.back()->id);
    EXPECT_EQ (arrangement.undoStack.size(), 1u);

    view.newPatternMenuResult (0);
    EXPECT_EQ (arrangement.patterns.size(), 2u);
}

TEST_F (Menus, BakingAClipThatIsNoTriggerClipChangesNothing)
{
    const int c = addClip (1, 0.0);
    int toasts = 0;
    view.getCallbacks().onShowToast = [&toasts] (const juce::String&, const juce::String&) { ++toasts; };
    // The configuration is reported as available, so the refusal below has to come from the clip
    // itself.
    view.getCallbacks().fillTriggerConfig = [] (TriggerConfiguration&) { return true; };

    EXPECT_EQ (view.bakeTriggerClip (c), -1);
    EXPECT_EQ (arrangement.undoStack.size(), 0u);
}

TEST_F (Menus, PlayThisPatternFromHereStartsAtThePatternBeatUnderThePress)
{
    // The -1 defaults match no expected value, so a callback that is not called fails the checks.
    struct Played
    {
        int patternId = -1;
        double origin = -1.0, patternBeat = -1.0;
    } played;

    view.getCallbacks().onPlayPatternFrom = [&played] (int patternId, double origin, double patternBeat) {
        played = { patternId, origin, patternBeat };
    };

    // The origin is the clip's start minus its pattern offset, and the pattern beat is counted
    // from there. A press at 13 is 5 beats into the clip, which is beat 1 of the second 4-beat
    // pass. With an offset of 2 the origin is 8 - 2 = 6, so a press at 9 gives beat 3.
    struct Case
    {
        const char* name;
        double offset;
        int loopCount;
        double pressBeat, origin, patternBeat;
    };

    // A clip from beat 8 to 16 of the 4-beat pattern "Bass"
    const Case cases[] = {
        { "the second pass of a repeating clip", 0.0, 0, 13.0, 8.0, 1.0 },
        { "a press before the clip starts it at its start", 0.0, 0, 6.0, 8.0, 0.0 },
        { "a press past its end finds no pass", 0.0, 0, 20.0, 8.0, 8.0 },
        { "a clip that starts 2 beats into its pattern", 2.0, 1, 9.0, 6.0, 3.0 },
    };

    const int bass = addPattern();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case starts with one fresh clip and an empty undo stack, while the pattern is kept.
        arrangement.tracks.front().clips.clear();
        arrangement.undoStack.clear();
        const int id = addClip (bass, 8.0, 8.0);
        // Offset and loop count are written directly to the clip, not through a command, so they
        // add no undo step that would spoil the last check.
        auto* clip = clipops::findClip (arrangement, id);
        clip->patternOffset = c.offset;
        clip->loopCount = c.loopCount;
        played = {};

        view.clipMenuResult (id, c.pressBeat, 7);
        EXPECT_EQ (played.patternId, bass);
        EXPECT_DOUBLE_EQ (played.origin, c.origin);
        EXPECT_DOUBLE_EQ (played.patternBeat, c.patternBeat);
        EXPECT_TRUE (arrangement.undoStack.empty()) << "playing is no edit";
    }
}

TEST_F (Menus, TheClipMenuPicksTheStateAClipPlaysAndItsPatternsChannel)
{
    const int bass = addPattern();
    auto& sequence = *arrangement.findPattern (bass)->sequence;
    NoteData note;
    note.pitch = 60;
    note.length = 1.0;
    sequence.replaceAllNotes ({ note });
    // State ids start above 0, because 0 stands for the live notes. Menu items add 1000 to the id,
    // which makes 1000 itself the live entry.
    const int verse = NoteEdits::logState (sequence, "Verse");
    ASSERT_GT (verse, 0);
    const int id = addClip (bass, 0.0);

    const auto menu = view.buildClipMenu (id);
    const auto* states = menu.findSubMenu ("Plays State");
    ASSERT_NE (states, nullptr);
    ASSERT_EQ (states->subItems.size(), 2u);
    EXPECT_EQ (states->subItems[0].label, "Current (follows the pattern)");
    EXPECT_EQ (states->subItems[1].label, "Verse");
    EXPECT_EQ (states->subItems[1].id, 1000 + verse);

    struct Case
    {
        const char* name;
        int item, state, channel;
        const char* channelTitle;
    };

    // The cases build on each other: picking channel 3 keeps the named state, and going back to
    // the live notes keeps channel 3. Changing their order changes the expected values.
    const Case cases[] = {
        { "the named state", 1000 + verse, verse, 0, "Channel" },
        { "channel 3", 3003, verse, 3, "Channel  (3)" },
        { "back to the live notes", 1000, 0, 3, "Channel  (3)" },
        { "automatic channel", 3000, 0, 0, "Channel" },
    };

    size_t steps = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        view.clipMenuResult (id, 0.0, c.item);
        EXPECT_EQ (clipops::findClip (arrangement, id)->state, c.state);
        EXPECT_EQ (arrangement.findPattern (bass)->channel, c.channel);
        EXPECT_EQ (arrangement.undoStack.size(), ++steps) << "one undo step each";

        // Built anew after each command, as the submenu title carries the channel number only
        // while a channel is fixed.
        const auto model = view.buildClipMenu (id);
        EXPECT_NE (model.findSubMenu (c.channelTitle), nullptr);
        const auto* ticked = model.find (c.state == 0 ? 1000 : 1000 + c.state);
        ASSERT_NE (ticked, nullptr);
        EXPECT_TRUE (ticked->ticked);
    }
}
