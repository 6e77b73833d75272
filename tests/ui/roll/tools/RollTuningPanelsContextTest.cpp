#include "support/PianoRollTestSupport.h"
#include "support/RollContextFixture.h"
#include "support/TestSupport.h"

#include "model/notes/sequence/NoteEdits.h"
#include "model/tuning/TuningLibrary.h"
#include "ui/roll/tools/RollTuningCommands.h"
#include "ui/roll/tools/RollTuningPanels.h"
#include "ui/roll/tools/RollTuningSnap.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/tuning/TuneFromPanel.h"
#include "ui/tuning/TuningSnapPanel.h"
#include "ui/widgets/ConfirmDialog.h"

using namespace velmora::ui;

namespace
{
class RollTuningPanelsContextTest : public velmora::test::RollContextFixture
{
protected:
    void SetUp() override
    {
        RollContextFixture::SetUp();
        surface.setSize (1040, 600);
        tuningSnap.setUserTuningsFolder (root.getChildFile ("tunings"));
        tuningSnap.setMtsEspLibraryCandidates ({ root.getChildFile ("libMTS.so").getFullPathName() });
    }

    void TearDown() override { panels.setPanelOpen (false); }

    int add (int pitch, double start)
    {
        NoteData n;
        n.pitch = pitch;
        n.start = start;
        n.length = 4.0;
        return store.addNote (n);
    }

    double flat (int id) const
    {
        const auto n = NoteEdits::findNote (store, id);
        return n->pitchPoints.empty() ? 0.0 : n->pitchPoints.front().value;
    }

    void paintPanels()
    {
        juce::Image image (juce::Image::ARGB, surface.getWidth(), surface.getHeight(), true);
        juce::Graphics g (image);
        panels.paintPanel (g);
    }

    testsupport::TemporaryFolder temp;
    juce::File root = temp.folder.getChildFile ("Root");
    PrivateFolders folders { root };
    RollTuningSnap tuningSnap { keyScale };
    /** Marks the open panel's stale count so that a stale warning, which hands the panel the count, shows. */
    void markStaleCount() { panels.getPanel().setStaleTuningCount (-1); }
    bool staleWarned() const { return panels.getPanel().getStaleTuningCount() == tuningSnap.getStaleCount(); }

    // The commands reach the panels through their slot, as the roll's do
    std::unique_ptr<RollHeaderChrome> headerChrome;
    std::unique_ptr<RollTuningPanels> panelsSlot;
    std::unique_ptr<ConfirmDialog> confirmDialog;
    RollTuningCommands commands { context,      tuningSnap, keyScale, viewport,
                                  headerChrome, panelsSlot, surface,  confirmDialog };
    RollTuningPanels& panels { *(
        panelsSlot = std::make_unique<RollTuningPanels> (context, tuningSnap, keyScale, surface, commands)) };
};
} // namespace

// The panel opens over its surface; choosing a just tuning in it and pressing its action button retunes the
// document's notes in one undo step and one publish, refreshes the working notes and tells the status line
TEST_F (RollTuningPanelsContextTest, TheChosenTuningRetunesTheNotesInOneUndoStep)
{
    const int c = add (60, 0.0);
    const int e = add (64, 0.0);
    const int g = add (67, 0.0);
    document.syncNotesFromStore();

    markStaleCount();
    panels.setPanelOpen (true);
    ASSERT_TRUE (panels.isPanelOpen());
    EXPECT_TRUE (tuningSnap.isPanelOpen());
    EXPECT_EQ (panels.getParentComponent(), &surface);
    EXPECT_TRUE (staleWarned()) << "opening warns of stale notes";

    // The panel's list choice, through the panels' host calls
    panels.setActiveTuningIndex (findTuningIndexByName (builtInTunings(), {}, "5-Limit Major"));
    panels.setTuningSnapOn (true);
    panels.loadActiveTuning();
    ASSERT_TRUE (tuningSnap.isOn());

    paintPanels();
    const auto action = panels.getPanel().getAreas().action;
    ASSERT_FALSE (action.isEmpty());

    const int undo = store.getNumUndoStates();
    const auto version = store.getVersion();
    panels.pressPanel (action.getCentre());
    EXPECT_EQ (store.getNumUndoStates() - undo, 1);
    EXPECT_EQ (store.getVersion() - version, 1u);
    EXPECT_EQ (services.status, "Retuned 3 notes to 5-Limit Major");
    EXPECT_DOUBLE_EQ (flat (c), 0.0);
    EXPECT_NEAR (flat (e), -0.136863, 1e-5);
    EXPECT_NEAR (flat (g), 0.01955, 1e-5);

    // The working copy follows the store
    const auto* working = document.findWorkingNote (e);
    ASSERT_NE (working, nullptr);
    ASSERT_FALSE (working->pitchPoints.empty());
    EXPECT_NEAR (working->pitchPoints.front().value, -0.136863, 1e-5);

    store.undo();
    EXPECT_DOUBLE_EQ (flat (e), 0.0);

    // The REFERENCE field's value retunes the snap's reference and warns once; the same value does nothing
    markStaleCount();
    panels.setReferencePitch (432.0);
    EXPECT_DOUBLE_EQ (tuningSnap.getReferencePitchHz(), 432.0);
    EXPECT_TRUE (staleWarned());
    markStaleCount();
    panels.setReferencePitch (432.0);
    EXPECT_FALSE (staleWarned()) << "the same value warns no more";

    panels.setPanelOpen (false);
    EXPECT_FALSE (tuningSnap.isPanelOpen());
    EXPECT_EQ (panels.getParentComponent(), nullptr);
}
