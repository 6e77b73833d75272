/*
 * Runs the developer guide's example extensions on a real roll and checks what they tell the user
 * and do to the notes. Each run installs an example from the source folder, starts its first
 * entry, lets the scripts finish and then reads the panel's status. One test compares the embedded
 * copies with those source files, so the examples tested and the ones shown in the guide can't
 * drift apart.
 */
#include "support/PianoRollTestSupport.h"
#include "support/RollExtensionTestSupport.h"
#include "support/TestSupport.h"

#include "model/notes/sequence/NoteEdits.h"
#include "ui/extensions/ExtensionPanel.h"
#include "ui/extensions/library/AboutExtensionsPanel.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/tools/RollToolWindows.h"

using namespace velmora::ui;

namespace
{
/** The two example extensions of the developer guide, as resources/extensions-sdk/examples holds them, installed, approved
    and run on the roll.
*/
class DeveloperGuideExamples : public PianoRollFixture
{
protected:
    static juce::File fixture (const juce::String& path)
    {
        return testsupport::sourceFolder().getChildFile ("resources/extensions-sdk/examples").getChildFile (path);
    }

    void installExample (const juce::String& id)
    {
        installApprovedExtension (roll, id, fixture (id + "/manifest.json").loadFileAsString(),
                                  fixture (id + "/main.js").loadFileAsString());
        // The tests run entry (0, 0), which is the example only while it is the sole extension
        // loaded.
        ASSERT_EQ (roll.getInstalledExtensions().getExtensionState()->library.extensions.size(), 1u);
    }

    ExtensionPanel* panel() { return roll.getToolWindows().extensionPanel.get(); }

    testsupport::TemporaryFolder temp;
    // Built from temp, so it must stay declared after it; it is also destroyed first.
    PrivateFolders folders { temp.folder.getChildFile ("Root") };
};
} // namespace

TEST_F (DeveloperGuideExamples, TheEmbeddedExamplesAreTheSourceFiles)
{
    // The prefix is cut off to find the source file: "examples/step-grid/main.js" is read from
    // "step-grid/main.js". Documents without the prefix are skipped.
    for (const auto& document : getExtensionGuideDocuments())
        if (document.name.startsWith ("examples/"))
            EXPECT_EQ (fixture (document.name.fromFirstOccurrenceOf ("examples/", false, false)).loadFileAsString(),
                       document.text)
                << document.name;
}

TEST_F (DeveloperGuideExamples, VelocityShapeSpreadsTheSelectedNotesAlongItsCurve)
{
    installExample ("velocity-shape");
    const int a = addRollNote (roll, store, 60, 0.0);
    const int b = addRollNote (roll, store, 62, 1.0);
    const int c = addRollNote (roll, store, 64, 2.0);
    const int chord = addRollNote (roll, store, 67, 2.0); // starts with c: the same point of the curve
    roll.getSelection().setNoteIds ({ a, b, c, chord });

    // The panel is looked up only after the scripts have finished, since it is the script's run
    // that opens it.
    roll.getInstalledExtensions().runExtensionEntry (0, 0, {}, {});
    finishScripts (roll);
    ASSERT_NE (panel(), nullptr);
    EXPECT_EQ (panel()->getStatus(), "4 notes shaped");

    // The velocities are read from the store only after the panel has closed and the scripts it
    // set off have finished.
    closeToolPanel (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas(), true);
    finishScripts (roll);
    // The untouched curve control rises from 0 to 1 across the notes' starts, between low 30 and high 120
    EXPECT_EQ (NoteEdits::findNote (store, a)->velocity, 30);
    // Beat 1 is halfway between the first start, 0, and the last, 2: 30 + 0.5 * (120 - 30) = 75.
    EXPECT_EQ (NoteEdits::findNote (store, b)->velocity, 75);
    EXPECT_EQ (NoteEdits::findNote (store, c)->velocity, 120);
    EXPECT_EQ (NoteEdits::findNote (store, chord)->velocity, 120);
}

TEST_F (DeveloperGuideExamples, VelocityShapeAsksForTwoNotes)
{
    installExample ("velocity-shape");
    const int a = addRollNote (roll, store, 60, 0.0);
    // One note gives the curve no span to spread over; the panel still opens and its status says
    // what is needed.
    roll.getSelection().setNoteIds ({ a });
    roll.getInstalledExtensions().runExtensionEntry (0, 0, {}, {});
    finishScripts (roll);
    ASSERT_NE (panel(), nullptr);
    EXPECT_EQ (panel()->getStatus(), "Select two or more notes");
}

TEST_F (DeveloperGuideExamples, StepGridOpensItsPanelAndPreviewsAnEmptyGrid)
{
    installExample ("step-grid");
    EXPECT_EQ (roll.getInstalledExtensions().getExtensionState()->library.extensions[0]->api, 2);
    // No notes are added or selected first: the example must open on an empty roll.
    roll.getInstalledExtensions().runExtensionEntry (0, 0, {}, {});
    finishScripts (roll);
    ASSERT_NE (panel(), nullptr);
    EXPECT_EQ (panel()->getStatus(), "0 steps");
}
