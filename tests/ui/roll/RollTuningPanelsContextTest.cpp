#include "support/PianoRollTestSupport.h"
#include "support/RollContextFixture.h"
#include "support/TestSupport.h"

#include "model/notes/NoteEdits.h"
#include "model/tuning/TuningLibrary.h"
#include "ui/roll/RollTuningCommands.h"
#include "ui/roll/RollTuningPanels.h"
#include "ui/roll/RollTuningSnap.h"
#include "ui/tuning/TuneFromPanel.h"

using namespace velmora::ui;

namespace
{
/** The tuning commands' side of a canvas: its tuning panels, with every stale warning (each looks them up once)
    counted. */
struct CountingTuningCommandsCanvas : RollTuningCommandsCanvas
{
    RollTuningPanels* findTuningPanels() override
    {
        ++staleWarnings;
        return panels;
    }

    void offerConform (const juce::String&, const juce::String&, std::function<void()>) override {}

    RollTuningPanels* panels = nullptr;
    int staleWarnings = 0;
};

class RollTuningPanelsContextTest : public velmora::test::RollContextFixture
{
protected:
    void SetUp() override
    {
        RollContextFixture::SetUp();
        surface.setSize (1040, 600);
        canvas.panels = &panels;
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
    CountingTuningCommandsCanvas canvas;
    RollTuningCommands commands { context, tuningSnap, keyScale, viewport, canvas };
    RollTuningPanels panels { context, tuningSnap, keyScale, surface, commands };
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

    panels.setPanelOpen (true);
    ASSERT_TRUE (panels.isPanelOpen());
    EXPECT_TRUE (tuningSnap.isPanelOpen());
    EXPECT_EQ (panels.getParentComponent(), &surface);
    EXPECT_EQ (canvas.staleWarnings, 1);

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
    const int warnings = canvas.staleWarnings;
    panels.setReferencePitch (432.0);
    EXPECT_DOUBLE_EQ (tuningSnap.getReferencePitchHz(), 432.0);
    EXPECT_EQ (canvas.staleWarnings, warnings + 1);
    panels.setReferencePitch (432.0);
    EXPECT_EQ (canvas.staleWarnings, warnings + 1);

    panels.setPanelOpen (false);
    EXPECT_FALSE (tuningSnap.isPanelOpen());
    EXPECT_EQ (panels.getParentComponent(), nullptr);
}
