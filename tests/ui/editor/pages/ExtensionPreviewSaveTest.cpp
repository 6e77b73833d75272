#include "support/RollExtensionTestSupport.h"
#include "ui/editor/pages/PlaylistPage.h"
#include "ui/editor/shell/EditorTestSupport.h"

#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/text/NotesXml.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "ui/extensions/ExtensionPanel.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/extensions/RollInstalledExtensions.h"
#include "ui/roll/tools/RollToolWindows.h"

#include <thread>

using namespace velmora::ui;

using namespace editortest;

namespace
{
/** The editor's roll on the processor's main notes, with one approved tool "shape" whose preview sets the first
    note's velocity to 10 + amt and adds a note at pitch 80.
*/
struct ExtensionPreviewSave : EditorFixture
{
    void SetUp() override
    {
        EditorFixture::SetUp();
        ASSERT_EQ (roll().getWorkingCopy().getStore(), &processor.getDocument().getMainSequence());
        installApprovedExtension (
            roll(), "shaper", "{\"id\":\"shaper\",\"name\":\"Shaper\"}",
            "vlm.tool({id:'shape', title:'Shape', controls:[{type:'slider', id:'amt', min:0, max:12, step:1}],"
            " preview: function(state, ctx, ev){ return {update: [{id: ctx.notes[0].id, velocity: 10 + state.amt}],"
            " add: [{pitch: 80, start: 4}]}; }});");
        ASSERT_EQ (roll().getInstalledExtensions().getExtensionState()->library.extensions.size(), 1u);
    }

    PianoRollEditor& roll() { return editor->getPianoRoll(); }
    NoteSequence& notes() { return processor.getDocument().getMainSequence(); }
    ExtensionPanel* panel() { return roll().getToolWindows().extensionPanel.get(); }

    /** Runs the message loop until the tool's panel has closed itself (it closes asynchronously), at most 10 s. */
    void waitForThePanelToClose()
    {
        for (int i = 0; i < 1000 && panel() != nullptr; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    /** Adds a note at pitch 60, beat 0, velocity 90 to the main notes. */
    void addNote()
    {
        NoteData note;
        note.pitch = 60;
        note.length = 1.0;
        note.velocity = 90;
        notes().addNote (note);
        roll().getWorkingCopy().syncNotesFromStore();
    }

    /** Opens the tool and previews amt. */
    void preview (double amount)
    {
        roll().getInstalledExtensions().runExtensionEntry (0, 0, {}, {});
        ASSERT_NE (panel(), nullptr);
        ASSERT_TRUE (panel()->setControlValue ("amt", amount));
        finishScripts (roll());
    }

    using SavedNotes = std::pair<NoteSequence::NoteList, std::vector<CCAutomationLane>>;

    /** The notes and lanes of a state block as another processor reads them back: the main notes, or those of
        the pattern with this id.
    */
    static SavedNotes readBack (const juce::MemoryBlock& block, int patternId = 0)
    {
        VelmoraAudioProcessor reader;
        reader.setStateInformation (block.getData(), (int) block.getSize());

        if (patternId == 0)
            return { reader.getDocument().getMainSequence().copyNotes(),
                     reader.getDocument().getMainSequence().getCCLanes().copyLanes() };

        const auto* pattern = reader.getDocument().getArrangement().findPattern (patternId);

        if (pattern == nullptr)
            return {};

        return { pattern->sequence->copyNotes(), pattern->sequence->getCCLanes().copyLanes() };
    }

    /** Notes as a state keeps them: a note without colours of its own is drawn in the theme's, and a state keeps none
        for it (a note the tool added takes the theme's look, which is not stored).
    */
    static NoteSequence::NoteList asSaved (const NoteSequence::NoteList& notes)
    {
        const auto xml = notesToXml (notes);
        return notesFromXml (xml.get());
    }

    /** The notes and lanes of the processor's state as another processor reads them back. */
    SavedNotes saved() { return readBack (state()); }

    /** The state saved on a thread of its own, as a host saves it, and read back. */
    SavedNotes savedOffTheMessageThread (int patternId)
    {
        juce::MemoryBlock block;
        std::thread saver ([&] { processor.getStateInformation (block); });
        saver.join();
        return readBack (block, patternId);
    }
};
} // namespace

TEST_F (ExtensionPreviewSave, AStateSavedDuringAPreviewHoldsTheNotesAtOpenAndTheLiveOnesOnceItCloses)
{
    addNote();
    notes().getCCLanes().addLane (74, "Brightness");
    roll().getWorkingCopy().syncNotesFromStore();
    const auto notesAtOpen = notes().copyNotes();
    const auto lanesAtOpen = notes().getCCLanes().copyLanes();

    struct Case
    {
        const char* name;
        bool apply;
        int velocityAfter;
        int countAfter;
    };

    for (const Case c : { Case { "Cancel", false, 90, 1 }, Case { "Apply", true, 15, 2 } })
    {
        SCOPED_TRACE (c.name);
        notes().setNotes (notesAtOpen);
        roll().getWorkingCopy().syncNotesFromStore();
        preview (5.0);
        ASSERT_EQ (NoteEdits::noteCount (notes()), 2);
        ASSERT_EQ (notes().copyNotes().front().velocity, 15);

        // Saved twice, so a digest kept from the first write cannot stand in for the second
        for (int i = 0; i < 2; ++i)
        {
            const auto [savedNotes, savedLanes] = saved();
            EXPECT_EQ (savedNotes, notesAtOpen);
            EXPECT_EQ (savedLanes, lanesAtOpen);
        }

        (c.apply ? panel()->getApplyButton() : panel()->getCancelButton()).triggerClick();
        waitForThePanelToClose();
        ASSERT_EQ (panel(), nullptr);

        const auto [savedNotes, savedLanes] = saved();
        ASSERT_EQ ((int) savedNotes.size(), c.countAfter);
        EXPECT_EQ (savedNotes.front().velocity, c.velocityAfter);
        EXPECT_EQ (savedNotes, asSaved (notes().copyNotes()));
    }
}

TEST_F (ExtensionPreviewSave, ClosingTheEditorDuringAPreviewEndsTheHold)
{
    addNote();
    preview (3.0);
    editor.reset();

    EXPECT_EQ (notes().copyNotes().front().velocity, 90) << "closing puts the preview back";
    EXPECT_EQ (saved().first, notes().copyNotes());

    // Live edits after the close reach the state
    notes().setNotes ({});
    EXPECT_TRUE (saved().first.empty());
}

TEST_F (ExtensionPreviewSave, APatternOfTheArrangementIsSavedWithTheNotesAtOpenDuringAPreview)
{
    addNote();
    const auto mainNotes = notes().copyNotes();
    auto& verse = processor.getDocument().getArrangement().addPattern ("Verse", 8.0);
    const int verseId = verse.id;
    auto& store = *verse.sequence;
    NoteEdits::addNoteAt (store, 67, 1.0, 2.0);
    store.getCCLanes().addLane (74, "Brightness");
    editor->getPlaylistPage().selectPattern (verseId, 0.0);
    ASSERT_EQ (roll().getWorkingCopy().getStore(), &store);
    const SavedNotes atOpen { store.copyNotes(), store.getCCLanes().copyLanes() };

    struct Case
    {
        const char* name;
        bool apply;
        int countAfter;
    };

    for (const Case c : { Case { "Cancel", false, 1 }, Case { "Apply", true, 2 } })
    {
        SCOPED_TRACE (c.name);
        store.setNotes (atOpen.first);
        roll().getWorkingCopy().syncNotesFromStore();
        preview (5.0);
        ASSERT_EQ (NoteEdits::noteCount (store), 2);
        ASSERT_EQ (store.copyNotes().front().velocity, 15);

        // On the message thread the arrangement is written afresh; a host's thread gets its kept copy
        EXPECT_EQ (readBack (state(), verseId), atOpen);
        EXPECT_EQ (readBack (state(), verseId), atOpen);
        EXPECT_EQ (savedOffTheMessageThread (verseId), atOpen);
        EXPECT_EQ (saved().first, mainNotes) << "the main notes are not the tool's";

        (c.apply ? panel()->getApplyButton() : panel()->getCancelButton()).triggerClick();
        waitForThePanelToClose();
        ASSERT_EQ (panel(), nullptr);

        const SavedNotes live { asSaved (store.copyNotes()), store.getCCLanes().copyLanes() };
        ASSERT_EQ ((int) live.first.size(), c.countAfter);
        EXPECT_EQ (readBack (state(), verseId), live);
        EXPECT_EQ (savedOffTheMessageThread (verseId), live);
    }
}
