#include "../pianoroll/RollExtensionTestSupport.h"
#include "EditorTestSupport.h"

#include "extensions/ExtensionPanel.h"
#include "pianoroll/RollToolWindows.h"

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
        ASSERT_EQ (roll().getNoteSequence(), &processor.getMainSequence());
        installApprovedExtension (
            roll(), "shaper", "{\"id\":\"shaper\",\"name\":\"Shaper\"}",
            "vlm.tool({id:'shape', title:'Shape', controls:[{type:'slider', id:'amt', min:0, max:12, step:1}],"
            " preview: function(state, ctx, ev){ return {update: [{id: ctx.notes[0].id, velocity: 10 + state.amt}],"
            " add: [{pitch: 80, start: 4}]}; }});");
        ASSERT_EQ (roll().getExtensionState()->library.extensions.size(), 1u);
    }

    PianoRollEditor& roll() { return editor->getPianoRoll(); }
    NoteSequence& notes() { return processor.getMainSequence(); }
    ExtensionPanel* panel() { return roll().getToolWindows().extensionPanel.get(); }

    /** Adds a note at pitch 60, beat 0, velocity 90 to the main notes. */
    void addNote()
    {
        NoteData note;
        note.pitch = 60;
        note.length = 1.0;
        note.velocity = 90;
        notes().addNote (note);
        roll().syncNotesFromStore();
    }

    /** Opens the tool and previews amt. */
    void preview (double amount)
    {
        roll().runExtensionEntry (0, 0, {}, {});
        ASSERT_NE (panel(), nullptr);
        ASSERT_TRUE (panel()->setControlValue ("amt", amount));
    }

    /** The notes and lanes of the processor's state as another processor reads them back. */
    std::pair<NoteSequence::NoteList, std::vector<CCAutomationLane>> saved()
    {
        const auto block = state();
        VelmoraAudioProcessor reader;
        reader.setStateInformation (block.getData(), (int) block.getSize());
        return { reader.getMainSequence().copyNotes(), reader.getMainSequence().copyLanes() };
    }
};
} // namespace

TEST_F (ExtensionPreviewSave, AStateSavedDuringAPreviewHoldsTheNotesAtOpenAndTheLiveOnesOnceItCloses)
{
    addNote();
    notes().addLane (74, "Brightness");
    roll().syncNotesFromStore();
    const auto notesAtOpen = notes().copyNotes();
    const auto lanesAtOpen = notes().copyLanes();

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
        roll().syncNotesFromStore();
        preview (5.0);
        ASSERT_EQ (notes().noteCount(), 2);
        ASSERT_EQ (notes().copyNotes().front().velocity, 15);

        // Saved twice, so a digest kept from the first write cannot stand in for the second
        for (int i = 0; i < 2; ++i)
        {
            const auto [savedNotes, savedLanes] = saved();
            EXPECT_EQ (savedNotes, notesAtOpen);
            EXPECT_EQ (savedLanes, lanesAtOpen);
        }

        (c.apply ? panel()->getApplyButton() : panel()->getCancelButton()).triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        ASSERT_EQ (panel(), nullptr);

        const auto [savedNotes, savedLanes] = saved();
        ASSERT_EQ ((int) savedNotes.size(), c.countAfter);
        EXPECT_EQ (savedNotes.front().velocity, c.velocityAfter);
        EXPECT_EQ (savedNotes, notes().copyNotes());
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
