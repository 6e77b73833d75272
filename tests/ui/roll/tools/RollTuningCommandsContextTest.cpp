#include "support/RollContextFixture.h"
#include "support/TestSupport.h"

#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/tools/RollTuningCommands.h"
#include "ui/roll/tools/RollTuningPanels.h"
#include "ui/roll/tools/RollTuningSnap.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/widgets/ConfirmDialog.h"

#include <functional>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace rolltuningcommandscontexttest
{
class RollTuningCommandsContextTest : public velmora::test::RollContextFixture
{
protected:
    int add (int pitch, double start)
    {
        NoteData n;
        n.pitch = pitch;
        n.start = start;
        n.length = 1.0;
        const int id = store.addNote (n);
        document.syncNotesFromStore();
        return id;
    }

    RollTuningSnap tuningSnap { keyScale };
    // No header chrome and no tuning panels made; the conform offer opens over a surface of its own
    std::unique_ptr<RollHeaderChrome> headerChrome;
    std::unique_ptr<RollTuningPanels> tuningPanels;
    juce::Component surface;
    std::unique_ptr<ConfirmDialog> confirmDialog;
    RollTuningCommands commands { context,      tuningSnap,   keyScale, viewport,
                                  headerChrome, tuningPanels, surface,  confirmDialog };
};

TEST_F (RollTuningCommandsContextTest, ScaleSnapMovesTheNotesOutsideTheKeyInOneUndoStep)
{
    const int inKey = add (64, 0.0);
    const int outside = add (61, 1.0);
    keyScale.setKeyAndScale (true, 0, 0, false);

    bool usedSelection = true;
    EXPECT_EQ (commands.countOutOfScaleNotes (0, 0, usedSelection, nullptr), 1);
    EXPECT_FALSE (usedSelection);

    const int undo = store.getNumUndoStates();
    commands.snapOutOfScaleNotes (false);

    EXPECT_EQ (store.getNumUndoStates() - undo, 1);
    EXPECT_EQ (NoteEdits::findNote (store, outside)->pitch, 60);
    EXPECT_EQ (NoteEdits::findNote (store, inKey)->pitch, 64);
    EXPECT_EQ (services.status, "Snapped 1 note to C major");
    EXPECT_GE (services.repaints, 1);

    // The working copy follows the store, and one undo brings the note back
    EXPECT_EQ (document.findWorkingNote (outside)->pitch, 60);
    store.undo();
    EXPECT_EQ (NoteEdits::findNote (store, outside)->pitch, 61);
}

TEST_F (RollTuningCommandsContextTest, ANewPitchGridOffersAConformThatMovesTheNotesOntoIt)
{
    const int note = add (61, 0.0);

    commands.setEdoDivisions (12);
    EXPECT_EQ (confirmDialog, nullptr) << "the grid in use asks nothing";

    commands.setEdoDivisions (24);
    EXPECT_EQ (keyScale.getEdoDivisions(), 24);
    ASSERT_NE (confirmDialog, nullptr);
    EXPECT_EQ (confirmDialog->getTitle(), "Grid changed to 24-EDO");
    EXPECT_EQ (confirmDialog->getParentComponent(), &surface);

    // Accepting conforms every note as one undo step: 61 - 0.3 goes to the quarter tone below 61
    NoteEdits::setNoteMicro (store, note, -0.3);
    const int undo = store.getNumUndoStates();
    confirmDialog->answer (true);
    EXPECT_EQ (confirmDialog, nullptr) << "the answer closes the offer";
    EXPECT_EQ (store.getNumUndoStates() - undo, 1);
    EXPECT_EQ (NoteEdits::findNote (store, note)->pitch, 61);
    EXPECT_DOUBLE_EQ (NoteEdits::findNote (store, note)->micro, -0.5);
}
} // namespace rolltuningcommandscontexttest
