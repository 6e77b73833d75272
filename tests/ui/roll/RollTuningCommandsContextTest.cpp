#include "support/RollContextFixture.h"
#include "support/TestSupport.h"

#include "model/notes/NoteEdits.h"
#include "ui/roll/RollTuningCommands.h"
#include "ui/roll/RollTuningSnap.h"

#include <functional>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace rolltuningcommandscontexttest
{
/** The canvas side keeps the conform offer it is handed; there are no tuning panels. */
struct RecordingTuningCommandsCanvas : RollTuningCommandsCanvas
{
    RollTuningPanels* findTuningPanels() override { return nullptr; }

    void offerConform (const juce::String& headline, const juce::String&, std::function<void()> onConform) override
    {
        offered = headline;
        conform = std::move (onConform);
    }

    juce::String offered;
    std::function<void()> conform;
};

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
    RecordingTuningCommandsCanvas canvas;
    RollTuningCommands commands { context, tuningSnap, keyScale, viewport, canvas };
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
    EXPECT_TRUE (canvas.offered.isEmpty()) << "the grid in use asks nothing";

    commands.setEdoDivisions (24);
    EXPECT_EQ (keyScale.getEdoDivisions(), 24);
    EXPECT_EQ (canvas.offered, "Grid changed to 24-EDO");
    ASSERT_TRUE (canvas.conform != nullptr);

    // Accepting conforms every note as one undo step: 61 - 0.3 goes to the quarter tone below 61
    NoteEdits::setNoteMicro (store, note, -0.3);
    const int undo = store.getNumUndoStates();
    canvas.conform();
    EXPECT_EQ (store.getNumUndoStates() - undo, 1);
    EXPECT_EQ (NoteEdits::findNote (store, note)->pitch, 61);
    EXPECT_DOUBLE_EQ (NoteEdits::findNote (store, note)->micro, -0.5);
}
} // namespace rolltuningcommandscontexttest
