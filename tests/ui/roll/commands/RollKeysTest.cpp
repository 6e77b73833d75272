/*
 * Sends key presses straight to the roll and checks who consumes each one and what it changes. An
 * installed hook sees a key first, open panels and the help overlay hold keys back from the
 * commands, and a key the roll has no use for is offered to its owner. Edits are judged in the
 * store by the notes, the number of undo steps and the version, which counts publishes. The
 * fixture starts with three notes and the default shortcuts. Where a test changes the store behind
 * the roll's back, it syncs the working copy before sending more keys.
 */
#include "ui/roll/commands/RollKeys.h"
#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/sides/RollHost.h"
#include "support/PianoRollTestSupport.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/commands/RollNoteMenu.h"
#include "ui/roll/document/RollClipboard.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/paint/RollNoteLayerView.h"
#include "ui/roll/panels/RollExportPanel.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/playback/RollPreviews.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/tools/RollAdjustTiming.h"
#include "ui/roll/tools/RollSetPitchPanel.h"

using namespace velmora::ui;

namespace
{
constexpr int shift = juce::ModifierKeys::shiftModifier, ctrl = juce::ModifierKeys::ctrlModifier,
              alt = juce::ModifierKeys::altModifier;

// Builds a press with the character a keyboard would type: 'Q' gives "q", and "Q" with Shift. With
// Ctrl no character is filled in. A shifted digit or sign has to be passed as typed, since Shift
// with '/' would otherwise type "/" and not "?".
juce::KeyPress key (int code, int mods = 0, juce::juce_wchar typed = 0)
{
    if (typed == 0 && code >= 32 && code < 127 && (mods & ctrl) == 0)
        typed = (juce::juce_wchar) (
            (mods & shift) != 0 ? code : juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) code));

    return juce::KeyPress (code, juce::ModifierKeys (mods), typed);
}

const juce::KeyPress escape (juce::KeyPress::escapeKey), enter (juce::KeyPress::returnKey),
    del (juce::KeyPress::deleteKey);

/** Counts the all-notes-off requests. */
struct PanicHost : StubRollHost
{
    int panics = 0;
    void requestAllNotesOff() override { ++panics; }
};

// The parts of a note that a round trip of edit and undo is compared by. The id is left out, so
// two notes with different ids can be equal.
struct NoteShape
{
    int pitch;
    double start, length;
    int channel, group;
    // Start and length may differ by less than 1e-9, so rounding in the arithmetic of an edit
    // doesn't count as a change.
    bool operator== (const NoteShape& o) const
    {
        return pitch == o.pitch && std::abs (start - o.start) < 1e-9 && std::abs (length - o.length) < 1e-9
               && channel == o.channel && group == o.group;
    }
};

std::vector<NoteShape> shapes (const NoteSequence& store)
{
    std::vector<NoteShape> result;

    for (const auto& n : store.copyNotes())
        result.push_back ({ n.pitch, n.start, n.length, n.channel, n.stackGroup });

    // Sorting makes the comparison independent of the store's order. Notes with the same start and
    // pitch have no fixed order between them, so test notes should differ in one of the two.
    std::sort (result.begin(), result.end(),
               [] (const NoteShape& a, const NoteShape& b)
               { return std::tie (a.start, a.pitch) < std::tie (b.start, b.pitch); });
    return result;
}
} // namespace

// Holds the three notes a, b and c and a host that counts panics. The host is attached only by the
// test that needs it.
class RollKeysFixture : public PianoRollFixture
{
protected:
    void SetUp() override
    {
        PianoRollFixture::SetUp();
        // The shortcut table is shared by the whole process, so it is reset before and after each
        // test; a binding changed elsewhere would send these keys to other commands.
        getKeyBindingMap().resetToDefaults();
        // The notes run from 1.0 to 2.0, from 2.0 to 4.0 and from 6.0 to 7.0. The room before a
        // and the gap before c matter to the duplicate cases.
        a = NoteEdits::addNoteAt (store, 60, 1.0, 1.0);
        b = NoteEdits::addNoteAt (store, 64, 2.0, 2.0);
        c = NoteEdits::addNoteAt (store, 67, 6.0, 1.0);
        roll.getWorkingCopy().syncNotesFromStore();
    }

    void TearDown() override
    {
        // The host is a member of this class and is gone before the base class's members, so it is
        // detached first.
        roll.setRollHost (nullptr);
        getKeyBindingMap().resetToDefaults();
        PianoRollFixture::TearDown();
    }

    // Selects the notes and makes the one with the lowest id primary, or none (-1) when the set is
    // empty.
    void select (std::set<int> ids)
    {
        roll.getSelection().setNoteIds (ids);
        roll.getSelection().setPrimaryId (ids.empty() ? -1 : *ids.begin());
    }

    // Calls through the base class, where keyPressed is public; the call is virtual, so the roll's
    // own handler runs.
    bool send (const juce::KeyPress& k) { return static_cast<juce::Component&> (roll).keyPressed (k); }

    PanicHost host;
    int a = 0, b = 0, c = 0;
};

TEST_F (RollKeysFixture, PrecedenceCases)
{
    auto& keys = roll.getCommands().getKeys();

    // the editor's hook gets every key first
    int hooked = 0;
    keys.keyHook = [&] (const juce::KeyPress&) { return ++hooked > 0; };
    EXPECT_TRUE (send (escape));
    EXPECT_EQ (hooked, 1);
    // Removed so that the keys below get past it.
    keys.keyHook = nullptr;

    // Alt+digit goes to the number hook; a refusing hook passes it on
    int number = 0;
    keys.onNumberKey = [&] (int n)
    {
        number = n;
        return n != 9;
    };
    EXPECT_TRUE (send (key ('3', alt)));
    EXPECT_EQ (number, 3);
    EXPECT_FALSE (send (key ('9', alt)));
    // Ctrl+Alt+3 is neither a number key for the hook nor a channel key, so nothing takes it.
    EXPECT_FALSE (send (key ('3', alt | ctrl))) << "not with Ctrl";

    // while Adjust Timing is open every other key is consumed, the channel keys too: Cancel puts the notes back as
    // they were at opening, so no edit may slip in beneath the panel
    select ({ a });
    // Kept to show that Ctrl+3 is swallowed by the open panel without touching the note, and that
    // cancelling doesn't change the channel either.
    const int channelBefore = NoteEdits::findNote (store, a)->channel;
    roll.getServices().showAdjustTiming (0);
    ASSERT_TRUE (roll.getPanels().getAdjustTiming().isOpen());
    EXPECT_TRUE (send (key ('Q')));
    EXPECT_TRUE (roll.getPanels().getAdjustTiming().isOpen());
    EXPECT_TRUE (send (key ('3', ctrl)));
    EXPECT_EQ (NoteEdits::findNote (store, a)->channel, channelBefore);
    // Closes without keeping the timing, as Cancel does.
    roll.getPanels().getAdjustTiming().closeAdjustTiming (false);
    EXPECT_EQ (NoteEdits::findNote (store, a)->channel, channelBefore);
    EXPECT_TRUE (send (key ('3', ctrl)));
    EXPECT_EQ (NoteEdits::findNote (store, a)->channel, 3) << "the channel key works again once the panel is closed";

    // Escape closes the Export panel, then the Design modal, then the in-canvas panels, then panics
    roll.setRollHost (&host);
    // Both are open at once, so one Escape has to choose between them; the checks after each press
    // show that it closes a single layer.
    roll.getPanels().getExportPanel().open();
    roll.getPanels().getDesignModalSwitch().setDesignModalOpen (true);
    EXPECT_TRUE (send (escape));
    EXPECT_FALSE (roll.getPanels().getExportPanel().exportPanelOpen());
    EXPECT_TRUE (roll.getPanels().getDesignModalSwitch().isDesignModalOpen());
    EXPECT_TRUE (send (escape));
    EXPECT_FALSE (roll.getPanels().getDesignModalSwitch().isDesignModalOpen());
    roll.getPanels().getOpenPanels().open (roll.getPanels().getSetPitchPanel().getPanelComponent());
    EXPECT_TRUE (send (escape));
    EXPECT_FALSE (roll.getPanels().getOpenPanels().isOpen<RollSetPitchPanel>());
    // None of the three presses so far may have reached the panic, since each had something to
    // close.
    EXPECT_EQ (host.panics, 0);
    // Pretends that a note is being auditioned. The panic has to forget it (-1) as well as ask the
    // host for silence.
    roll.getPointerRouter().getPreviews().auditionNote = 61;
    EXPECT_TRUE (send (escape));
    EXPECT_EQ (host.panics, 1);
    EXPECT_EQ (roll.getPointerRouter().getPreviews().auditionNote, -1);
    EXPECT_FALSE (send (key (juce::KeyPress::escapeKey, shift))) << "Shift+Escape is no plain Escape";

    // without a processor Escape is taken by nothing
    roll.setRollHost (nullptr);
    EXPECT_FALSE (send (escape));

    // the stretch hint takes Enter with any modifiers and plain Escape
    keys.stretchHintShown = true;
    keys.hintLine = "hint";
    // Shift is held to show that modifiers don't matter for Enter here. Taking the key hides the
    // hint and empties its line.
    EXPECT_TRUE (send (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys (shift), 0)));
    EXPECT_FALSE (keys.stretchHintShown);
    EXPECT_TRUE (keys.hintLine.isEmpty());

    // Ctrl+S goes to the save hook
    int saves = 0;
    keys.onSaveShortcut = [&] { ++saves; };
    EXPECT_TRUE (send (key ('S', ctrl)));
    EXPECT_EQ (saves, 1);

    // a key none of the commands takes is not consumed
    EXPECT_FALSE (send (key (juce::KeyPress::F5Key)));
}

TEST_F (RollKeysFixture, TheOverlayAndItsShortcutEditorTakeEveryKey)
{
    // Shortcut changes are written to the settings file, so this test gets a temporary folder of
    // its own. It is declared before the object that redirects the folders and therefore outlives
    // it.
    juce::TemporaryFile folder;
    folder.getFile().createDirectory();
    PrivateFolders folders (folder.getFile());
    getAppSettings(); // a settings object made later would load the table from its file
    auto& keys = roll.getCommands().getKeys();
    auto& map = getKeyBindingMap();

    keys.toggleHelpOverlay();
    // The typed character goes into the filter, in lower case, and the command bound to the letter
    // doesn't run.
    EXPECT_TRUE (send (key ('Q')));
    EXPECT_TRUE (send (key ('U')));
    EXPECT_EQ (keys.helpFilter, "qu");
    EXPECT_TRUE (send (juce::KeyPress (juce::KeyPress::backspaceKey)));
    EXPECT_EQ (keys.helpFilter, "q");
    EXPECT_TRUE (send (key ('/', shift, '?'))) << "? closes instead of filtering";
    EXPECT_FALSE (keys.helpOverlayOpen);
    EXPECT_TRUE (keys.helpFilter.isEmpty());

    // One attempt to rebind: the command, whether its second (alt) shortcut is meant, and the key
    // pressed. The shortcut text is what the command has afterwards, both keys when it has two, as
    // in "K/Y".
    struct Case
    {
        int command;
        bool alt;
        juce::KeyPress press;
        const char* status;
        const char* shortcut;
        bool captureEnds;
    };

    // The rows share one table that isn't reset, so their order matters. Reserved keys are refused
    // with a reason and the capture goes on. A key in use is taken from its old command: W leaves
    // "Reveal Mode", and Y leaves "Equation" to give "K/Y". Delete then removes the alt key,
    // leaving "K" for the last row, where F3 is refused without a message.
    const Case cases[] = {
        { KeyMap::zoomToFit, false, key ('K', ctrl), "Ctrl+K opens the Chop window", "Z", false },
        { KeyMap::zoomToFit, false, key ('5', ctrl | alt), "Number keys are the channel / layer keys", "Z", false },
        { KeyMap::zoomToFit, false, key ('W'), "Unbound \"Reveal Mode\" (was W)", "W", true },
        { KeyMap::zoomToFit, false, key ('I', ctrl | shift), "", "Ctrl+Shift+I", true },
        { KeyMap::chop, true, key ('Y', shift, 'Y'), "Unbound \"Equation\" (was Y)", "K/Y", true },
        { KeyMap::chop, true, del, "Removed alt key", "K", true },
        { KeyMap::chop, false, juce::KeyPress (juce::KeyPress::F3Key), "", "K", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.press.getTextDescription());
        // The "?" above closed the overlay, and a capture takes place inside it, so it is opened
        // again by hand. Starting a capture also replaces one that the previous row left running.
        keys.helpOverlayOpen = true;
        keys.beginShortcutCapture (c.command, c.alt);
        EXPECT_TRUE (send (c.press));
        EXPECT_EQ (keys.shortcutStatus, c.status);
        EXPECT_EQ (map.getShortcutText (c.command), c.shortcut);
        EXPECT_EQ (keys.shortcutCapture, ! c.captureEnds);
    }

    // each stored change was saved
    const auto written = juce::JSON::parse (getAppSettings().getSettingsFile());
    EXPECT_EQ (written["shortcuts"]["zoomToFit"]["mods"].toString(), "3");

    // Escape steps back one layer at a time
    keys.beginShortcutCapture (KeyMap::chop, false);
    EXPECT_TRUE (send (escape));
    EXPECT_FALSE (keys.shortcutCapture);
    EXPECT_TRUE (keys.shortcutEditMode);
    EXPECT_TRUE (send (escape));
    EXPECT_FALSE (keys.shortcutEditMode);
    EXPECT_TRUE (send (escape));
    EXPECT_FALSE (keys.helpOverlayOpen);
    map.resetToDefaults();
}

TEST_F (RollKeysFixture, SelectionAndClipboardKeys)
{
    // The selection holds indexes into a, b and c, because the ids are known only at run time. The
    // consumed flag applies to each press of the row, and publishes are steps of the store's
    // version.
    struct Case
    {
        const char* name;
        std::set<int> selected;
        std::vector<juce::KeyPress> presses;
        int notesAfter;
        int undoSteps;
        int publishes;
        bool consumed = true;
        bool primaryOnly = false;
    };

    // Ctrl+Shift adds ten to the digit: 3 gives channel 13, while 7 would give 17, past the last
    // MIDI channel, and is passed on. Copying takes no undo step, but cutting does. Copying an
    // empty selection also leaves nothing to paste, though the row before has just filled the
    // clipboard. A copy placed before a and b, which span 1.0 to 4.0, would start below zero;
    // before c there is room.
    const std::vector<Case> cases = {
        { "Ctrl+3 sets the channel", { 0, 1 }, { key ('3', ctrl) }, 3, 1, 1 },
        { "Ctrl+Shift+3 sets channel 13", { 0 }, { key ('3', ctrl | shift, '#') }, 3, 1, 1 },
        { "Ctrl+Shift+7 is passed on", { 0 }, { key ('7', ctrl | shift, '&') }, 3, 0, 0, false },
        { "Delete removes the selection", { 0, 1 }, { del }, 1, 1, 1 },
        { "Backspace removes the primary note",
          { 2 },
          { juce::KeyPress (juce::KeyPress::backspaceKey) },
          2,
          1,
          1,
          true,
          true },
        { "Delete with nothing selected", {}, { del }, 3, 0, 0 },
        { "Ctrl+X then Ctrl+V", { 0, 1 }, { key ('X', ctrl), key ('V', ctrl) }, 3, 2, 2 },
        { "Ctrl+C with nothing then Ctrl+V", {}, { key ('C', ctrl), key ('V', ctrl) }, 3, 0, 0 },
        { "Ctrl+C, Ctrl+V", { 1, 2 }, { key ('C', ctrl), key ('V', ctrl) }, 5, 1, 1 },
        { "Ctrl+B duplicates after", { 0, 1 }, { key ('B', ctrl) }, 5, 1, 1 },
        { "Ctrl+Shift+B has no room before", { 0, 1 }, { key ('B', ctrl | shift) }, 3, 0, 0 },
        { "Ctrl+Shift+B duplicates before", { 2 }, { key ('B', ctrl | shift) }, 4, 1, 1 },
    };

    const auto original = shapes (store);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::set<int> ids;
        // Written as this->c because the loop's c hides the fixture's third note.
        const int idsByIndex[] = { a, b, this->c };

        for (const int i : c.selected)
            ids.insert (idsByIndex[i]);

        select (ids);

        // select() has just set the primary note. Clearing the set leaves that one alone, which is
        // the state the Backspace row is about.
        if (c.primaryOnly)
            roll.getSelection().clearNotes();

        const int undoBefore = store.getNumUndoStates();
        const auto versionBefore = store.getVersion();

        for (const auto& press : c.presses)
            EXPECT_EQ (send (press), c.consumed) << press.getTextDescription();

        EXPECT_EQ ((int) store.copyNotes().size(), c.notesAfter);
        EXPECT_EQ (store.getNumUndoStates() - undoBefore, c.undoSteps);
        EXPECT_EQ ((int) (store.getVersion() - versionBefore), c.publishes);

        // Takes back just the steps this row made, so the next row starts from the same three
        // notes under the same ids.
        while (store.getNumUndoStates() > undoBefore)
            store.undo();

        roll.getWorkingCopy().syncNotesFromStore();
        EXPECT_TRUE (shapes (store) == original) << "undo restores the notes";
    }
}

TEST_F (RollKeysFixture, PasteGoesToThePlaybackCursorAndStackedPastesJoinTheGroups)
{
    select ({ a, b });
    EXPECT_TRUE (send (key ('C', ctrl)));
    EXPECT_EQ (roll.getCommands().getNoteMenu().getClipboard().getNotes().size(), 2u);
    // The first copied note started at 1.0 and is stored at 0.0, so a paste only has to add its
    // target position.
    EXPECT_DOUBLE_EQ (roll.getCommands().getNoteMenu().getClipboard().getNotes()[0].start, 0.0)
        << "starts relative to the origin";

    // Well past the last note, so a start of 10.0 or later can only come from the cursor.
    roll.getPlayback().setCursor (10.0);
    EXPECT_TRUE (send (key ('V', ctrl | shift)));
    // The paste selects the notes it made, which is how their ids are found.
    const auto pasted = roll.getSelection().getNoteIds();
    ASSERT_EQ (pasted.size(), 2u);

    for (const int id : pasted)
    {
        const auto note = NoteEdits::findNote (store, id);
        ASSERT_TRUE (note.has_value());
        EXPECT_GE (note->start, 10.0);
        EXPECT_GT (note->stackGroup, 0);
    }

    // The set is ordered, so its first id is the lowest one. The copied note had no group before;
    // the stacked paste gives it one and puts the copy into the same one.
    EXPECT_EQ (NoteEdits::findNote (store, a)->stackGroup, NoteEdits::findNote (store, *pasted.begin())->stackGroup);
    EXPECT_GT (NoteEdits::findNote (store, a)->stackGroup, 0) << "the original joined a new group";

    // select all takes every note but ghosted ones; deselect all empties the selection
    NoteEdits::setNoteGhosted (store, c, true);
    roll.getWorkingCopy().syncNotesFromStore();
    EXPECT_TRUE (send (key ('A', ctrl)));
    // Three notes and two pasted ones, less the ghosted one, make four.
    EXPECT_EQ (roll.getSelection().noteCount(), 4u);
    // Select all also leaves a mark on the clipboard that says how the selection was made;
    // deselecting has to clear it along with the notes.
    EXPECT_TRUE (roll.getCommands().getNoteMenu().getClipboard().isSelectedByAll());
    EXPECT_TRUE (send (key ('D', ctrl)));
    EXPECT_TRUE (roll.getSelection().isNothingSelected());
    EXPECT_FALSE (roll.getCommands().getNoteMenu().getClipboard().isSelectedByAll());
}

TEST_F (RollKeysFixture, SelectAllDeleteAndUndoRestoreTheNotesExactly)
{
    const auto before = store.copyNotes();
    EXPECT_TRUE (send (key ('A', ctrl)));
    EXPECT_TRUE (send (del));
    EXPECT_EQ (NoteEdits::noteCount (store), 0);
    EXPECT_TRUE (send (key ('Z', ctrl)));
    const auto after = store.copyNotes();
    // The loop reads both lists by the same index, so their sizes have to match first. Comparing
    // by index also requires the undo to restore the order of the notes, and the ids must be the
    // old ones, not new ones.
    ASSERT_EQ (after.size(), before.size());

    for (size_t i = 0; i < before.size(); ++i)
    {
        EXPECT_EQ (after[i].id, before[i].id);
        EXPECT_EQ (after[i].pitch, before[i].pitch);
        EXPECT_DOUBLE_EQ (after[i].start, before[i].start);
        EXPECT_DOUBLE_EQ (after[i].length, before[i].length);
    }

    EXPECT_TRUE (send (key ('Z', ctrl | shift)));
    EXPECT_EQ (NoteEdits::noteCount (store), 0) << "redo deletes them again";
}

// Keys the roll does not use go to its owner, and so do Delete and Backspace when they remove nothing; a key the roll
// uses, and a Delete that removes selected notes, stay with the roll
TEST_F (RollKeysFixture, KeysTheRollLeavesAreOfferedToItsOwner)
{
    // Stands in for the roll's owner: records the code of each key it is offered and answers as
    // the test tells it to.
    struct KeyOwner : PianoRollEditor::NullHost
    {
        std::vector<int> offered;
        bool takes = true;

        bool forwardKeyToEditor (const juce::KeyPress& k) override
        {
            offered.push_back (k.getKeyCode());
            return takes;
        }
    };

    KeyOwner owner;
    roll.setHost (&owner);
    const juce::KeyPress unused (juce::KeyPress::F19Key);

    EXPECT_TRUE (send (unused));
    owner.takes = false;
    EXPECT_FALSE (send (unused)) << "the owner's answer is the roll's";
    EXPECT_EQ (owner.offered, (std::vector<int> { juce::KeyPress::F19Key, juce::KeyPress::F19Key }));

    owner.offered.clear();
    select ({});
    // The owner still refuses at this point, yet the roll reports the key as consumed: for Delete
    // and Backspace the owner's answer isn't passed on, unlike for the unused key above.
    EXPECT_TRUE (send (del));
    EXPECT_TRUE (send (juce::KeyPress (juce::KeyPress::backspaceKey)));
    EXPECT_EQ (owner.offered, (std::vector<int> { juce::KeyPress::deleteKey, juce::KeyPress::backspaceKey }));
    EXPECT_EQ (store.copyNotes().size(), 3u);

    owner.offered.clear();
    select ({ a });
    EXPECT_TRUE (send (del));
    EXPECT_FALSE (NoteEdits::findNote (store, a).has_value());
    EXPECT_TRUE (send (key ('A', ctrl)));
    // Neither the Delete that removed a note nor Ctrl+A may have reached the owner.
    EXPECT_TRUE (owner.offered.empty());

    // The owner is a local of this test and the roll belongs to the fixture, so the roll must drop
    // the pointer before the owner goes out of scope.
    roll.setHost (nullptr);
}
