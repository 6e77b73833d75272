#include "ui/roll/panels/RollOpenPanels.h"

#include "support/PianoRollTestSupport.h"
#include "ui/roll/canvas/PianoRollEditorPanels.h"
#include "ui/roll/panels/RollExportPanel.h"
#include "ui/roll/tools/RollTuningPanels.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
using OpenPanelsFixture = PianoRollFixture;

// Three panel types, as the roll's panels name theirs
struct OpenPanelsTestSetPitch;
struct OpenPanelsTestPreferences;
struct OpenPanelsTestAdjustTiming;
} // namespace

// Each panel opens and closes alone; the overlay guard is on while any of them, the Export panel or the Tuning
// Snap panel is open; a child of the roll that is no panel is no open panel
TEST_F (OpenPanelsFixture, PanelsOpenAndCloseOneByOneAndTheGuardSeesEveryPanel)
{
    roll.setSize (800, 500);
    auto& panels = roll.getPanels().getOpenPanels();
    RollPanelView<OpenPanelsTestSetPitch> setPitch { "Set Pitch" };
    RollPanelView<OpenPanelsTestPreferences> preferences { "User Preferences" };
    EXPECT_FALSE (panels.isOverlayOpen());

    panels.open (setPitch);
    panels.open (preferences);
    EXPECT_TRUE (panels.isOpen<OpenPanelsTestSetPitch>());
    EXPECT_TRUE (panels.isOpen<OpenPanelsTestPreferences>());
    EXPECT_FALSE (panels.isOpen<OpenPanelsTestAdjustTiming>());
    EXPECT_TRUE (panels.isAnyOpen());
    EXPECT_TRUE (panels.isOverlayOpen());

    panels.close (setPitch);
    EXPECT_FALSE (panels.isOpen<OpenPanelsTestSetPitch>());
    EXPECT_TRUE (panels.isOverlayOpen());
    panels.close (preferences);
    EXPECT_FALSE (panels.isAnyOpen());
    EXPECT_FALSE (panels.isOverlayOpen());

    juce::Component field;
    roll.addAndMakeVisible (field);
    EXPECT_FALSE (panels.isAnyOpen());
    EXPECT_FALSE (panels.isOverlayOpen());

    auto& exportPanel = roll.getPanels().getExportPanel();
    exportPanel.open();
    EXPECT_TRUE (panels.isOverlayOpen());
    EXPECT_FALSE (panels.isAnyOpen());
    exportPanel.close();
    EXPECT_FALSE (panels.isOverlayOpen());
    roll.getPanels().getTuningPanels().setPanelOpen (true);
    EXPECT_TRUE (panels.isTuningSnapPanelOpen());
    EXPECT_TRUE (panels.isOverlayOpen());
}

// An open panel is a hidden child of the roll over all of it that lets every press through to the roll; it keeps its
// place among the roll's children while open, follows the roll's size, and leaves the roll as it closes or goes
TEST (RollOpenPanels, AnOpenPanelCoversTheRollAndLetsPressesThrough)
{
    juce::Component roll;
    roll.setBounds (0, 0, 800, 500);
    roll.setVisible (true);
    const std::unique_ptr<RollExportPanel> noExportPanel;
    const std::unique_ptr<RollTuningPanels> noTuningPanels;
    RollOpenPanels panels { roll, noExportPanel, noTuningPanels };
    juce::Component field;
    auto camera = std::make_unique<RollPanelView<OpenPanelsTestSetPitch>> ("Camera Settings");

    panels.open (*camera);
    roll.addAndMakeVisible (field);
    panels.open (*camera);
    ASSERT_EQ (camera->getParentComponent(), &roll);
    EXPECT_TRUE (camera->isOpen());
    EXPECT_FALSE (camera->isVisible()) << "the roll paints it in its layer";
    EXPECT_EQ (roll.getIndexOfChildComponent (camera.get()), 0) << "opening again keeps its place";
    EXPECT_EQ (camera->getBounds(), roll.getLocalBounds());
    EXPECT_EQ (roll.getComponentAt (400, 250), &roll);
    EXPECT_FALSE (camera->getWantsKeyboardFocus());

    roll.setSize (600, 300);
    EXPECT_EQ (camera->getBounds(), roll.getLocalBounds());

    panels.close (*camera);
    EXPECT_EQ (camera->getParentComponent(), nullptr);
    EXPECT_FALSE (camera->isOpen());
    EXPECT_EQ (roll.getNumChildComponents(), 1);

    panels.open (*camera);
    camera.reset();
    EXPECT_EQ (roll.getNumChildComponents(), 1);
    EXPECT_FALSE (panels.isAnyOpen());
}
