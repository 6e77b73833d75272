#include "support/RollContextFixture.h"

#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/lfo/RollPitchLfoBinding.h"
#include "ui/roll/lfo/RollSpanLfoBinding.h"
#include "ui/roll/panels/RollLayerList.h"
#include "ui/roll/panels/RollTriggerCard.h"
#include "ui/roll/tools/RollStrumLauncher.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/tools/ExpressionToolDialog.h"
#include "ui/tools/QuantizeDialog.h"
#include "ui/tools/StrumDialog.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace velmora::ui;
using namespace velmora::test;

namespace
{
/** The launchers' side of a canvas with no expression panel: no lane follows the notes. */
struct NoLaneLauncherCanvas : RollToolLauncherCanvas
{
    int launcherLaneFollowingNotes() const override { return -1; }
};

/** Launchers over the fixture's context, their windows opened on the fixture's surface, without LFO windows. */
class RollToolLaunchersContextFixture : public RollContextFixture
{
protected:
    void SetUp() override
    {
        RollContextFixture::SetUp();
        surface.setSize (1040, 600);
    }

    void TearDown() override
    {
        launchers.cancelOpenTools();
        windows.closeAllButTutorial();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    double startOf (int id) { return NoteEdits::findNote (store, id)->start; }

    RollToolWindows windows;
    NoLaneLauncherCanvas canvasSide;
    RollToolLaunchers launchers { context, windows, surface, canvasSide };
};

TEST_F (RollToolLaunchersContextFixture, QuantizeOnTheSelectionPreviewsOnTheCanvasAndAppliesInOneUndoStep)
{
    const int a = NoteEdits::addNoteAt (store, 60, 0.30, 0.5);
    const int b = NoteEdits::addNoteAt (store, 64, 0.80, 0.5);
    const int untouched = NoteEdits::addNoteAt (store, 67, 1.22, 0.5);
    document.syncNotesFromStore();
    selection.setNoteIds ({ a, b });
    selection.setPrimaryId (a);

    // The window opens as a child of the canvas component, placed from its size
    launchers.showQuantizeDialog();
    ASSERT_NE (windows.quantizeDialog, nullptr);
    EXPECT_EQ (windows.quantizeDialog->getParentComponent(), &surface);
    EXPECT_EQ (windows.quantizeDialog->getBounds(), RollToolLaunchers::placeCentredLow (1040, 600, 568, 300));
    ASSERT_EQ (launchers.getQuantizeSourceNotes().size(), 2u);

    // A full-strength sixteenth step previews on the store with no undo step; the unselected note stays
    auto& window = *windows.quantizeDialog;
    window.settings.startAuto = false;
    window.settings.startDivisions = 4;
    window.settings.startStrength = 1.0f;
    window.settingsChanged();
    EXPECT_NEAR (startOf (a), 0.25, 1e-9);
    EXPECT_NEAR (startOf (b), 0.75, 1e-9);
    EXPECT_NEAR (startOf (untouched), 1.22, 1e-9);
    EXPECT_EQ (store.getNumUndoStates(), 0);
    EXPECT_GT (services.repaints, 0);

    // Apply: the same result under one undo step, the window leaves the canvas, the settings are kept
    window.onApply();
    EXPECT_EQ (windows.quantizeDialog, nullptr);
    EXPECT_EQ (surface.getNumChildComponents(), 0);
    EXPECT_TRUE (launchers.getQuantizeSourceNotes().empty());
    EXPECT_TRUE (launchers.hasLastQuantize());
    EXPECT_NEAR (startOf (a), 0.25, 1e-9);
    EXPECT_NEAR (startOf (b), 0.75, 1e-9);
    EXPECT_NEAR (startOf (untouched), 1.22, 1e-9);
    ASSERT_EQ (store.getNumUndoStates(), 1);

    store.undo();
    EXPECT_NEAR (startOf (a), 0.30, 1e-9);
    EXPECT_NEAR (startOf (b), 0.80, 1e-9);
    EXPECT_NEAR (startOf (untouched), 1.22, 1e-9);
}

TEST_F (RollToolLaunchersContextFixture, QuickUnisonTurnsTheSelectionIntoVoicesInOneStepAndAnOpenExpressionToolStopsIt)
{
    const int a = NoteEdits::addNoteAt (store, 60, 0.0, 1.0);
    const int b = NoteEdits::addNoteAt (store, 64, 2.0, 1.0);
    const int unselected = NoteEdits::addNoteAt (store, 67, 4.0, 1.0);
    document.syncNotesFromStore();
    selection.setNoteIds ({ a, b });

    // Held back, with the services' toast, while the Expression tool shows on the canvas
    windows.expressionTool = std::make_unique<ExpressionToolDialog>();
    surface.addAndMakeVisible (*windows.expressionTool);
    launchers.quickUnison();
    EXPECT_EQ (services.toast, "Unison waits while Expression is open");
    EXPECT_EQ (NoteEdits::noteCount (store), 3);
    releaseChildAsync (surface, windows.expressionTool);

    // Three voices for each selected note (the settings before any Apply), selected, in one undo step
    launchers.quickUnison();
    EXPECT_EQ (NoteEdits::noteCount (store), 7);
    EXPECT_EQ (store.getNumUndoStates(), 1);
    EXPECT_EQ (selection.noteCount(), 6u);
    EXPECT_FALSE (selection.containsNote (unselected));
    EXPECT_TRUE (selection.containsNote (selection.getPrimaryId()));

    for (const int id : selection.getNoteIds())
    {
        const auto voice = *NoteEdits::findNote (store, id);
        EXPECT_TRUE (voice.start == 0.0 || voice.start == 2.0);
    }

    store.undo();
    EXPECT_EQ (NoteEdits::noteCount (store), 3);
    EXPECT_TRUE (NoteEdits::findNote (store, a).has_value());
    EXPECT_TRUE (NoteEdits::findNote (store, b).has_value());
}

TEST_F (RollContextFixture, TheTriggerCardExpandsOnItsCanvasAndItsButtonsSetTheModeWithoutACanvas)
{
    surface.setSize (1040, 600);
    RollTriggerCard card (context, surface);

    // Collapsed: a strip at the bottom centre, not a child of the canvas; a press beside it is not taken
    EXPECT_EQ (card.getCardBounds(), juce::Rectangle<float> (380.0f, 570.0f, 280.0f, 22.0f));
    EXPECT_FALSE (card.press ({ 100.0f, 575.0f }));
    EXPECT_EQ (card.getParentComponent(), nullptr);

    // Its strip expands it onto the canvas
    EXPECT_TRUE (card.press ({ 520.0f, 575.0f }));
    ASSERT_TRUE (card.isExpanded());
    EXPECT_EQ (card.getParentComponent(), &surface);
    EXPECT_EQ (card.getBounds(), juce::Rectangle<int> (380, 492, 280, 100));
    const int repaintsAfterExpand = services.repaints;
    EXPECT_GT (repaintsAfterExpand, 0);

    // The second button picks "MIDI keys start patterns"; a press on the card's blank part is still taken
    EXPECT_TRUE (card.press ({ 570.0f, 544.0f }));
    EXPECT_EQ (card.getTriggerMode(), 1);
    EXPECT_GT (services.repaints, repaintsAfterExpand);
    EXPECT_TRUE (card.press ({ 390.0f, 580.0f }));
    EXPECT_EQ (card.getTriggerMode(), 1);

    // The first button goes back to the transport; the strip collapses the card off the canvas
    EXPECT_TRUE (card.press ({ 500.0f, 544.0f }));
    EXPECT_EQ (card.getTriggerMode(), 0);
    EXPECT_TRUE (card.press ({ 520.0f, 500.0f }));
    EXPECT_FALSE (card.isExpanded());
    EXPECT_EQ (card.getParentComponent(), nullptr);
}

TEST_F (RollContextFixture, TheLayerListPaintsEachLayerOverTheOnesBeforeItFromAContext)
{
    const int selected = NoteEdits::addNoteAt (store, 60, 2.0, 2.0);
    NoteEdits::addNoteAt (store, 62, 10.0, 2.0);
    document.syncNotesFromStore();
    selection.setNoteIds ({ selected });

    RollLayerList<RollContext> layers;
    layers.add ("background", [] (RollContext&, juce::Graphics& g) { g.fillAll (juce::Colours::black); });
    layers.add ("selected notes",
                [] (RollContext& c, juce::Graphics& g)
                {
                    g.setColour (juce::Colours::white);

                    for (const auto& note : c.document.notes)
                        if (c.selection.containsNote (note.id))
                        {
                            const float x = c.viewport.beatToX (note.start);
                            g.fillRect (juce::Rectangle<float> (
                                x, 0.0f, c.viewport.beatToX (note.start + note.length) - x, 10.0f));
                        }
                });

    std::vector<std::string> names;

    for (const auto& layer : layers.getLayers())
        names.push_back (layer.name);

    EXPECT_EQ (names, (std::vector<std::string> { "background", "selected notes" }));

    juce::Image image (juce::Image::RGB, 1040, 10, true);
    {
        juce::Graphics g (image);
        layers.paintAll (context, g);
    }

    // The selected note's beats 2..4 are white over the black background; the unselected note's stay black
    EXPECT_EQ (image.getPixelAt ((int) xOf (3.0), 5), juce::Colours::white);
    EXPECT_EQ (image.getPixelAt ((int) xOf (1.0), 5), juce::Colours::black);
    EXPECT_EQ (image.getPixelAt ((int) xOf (11.0), 5), juce::Colours::black);
}
} // namespace

namespace
{
/** The launchers' side that records what the quick actions asked of the canvas. */
struct QuickActionLauncherCanvas : RollToolLauncherCanvas
{
    int launcherLaneFollowingNotes() const override { return -1; }
    void launcherOpenLfoOnSelection() override { ++lfoOpens; }
    void launcherShowExpressionTool() override { ++expressionOpens; }

    int lfoOpens = 0, expressionOpens = 0;
};
} // namespace

TEST_F (RollContextFixture, QuickActionsCompleteTheSelectionAndOpenTheirToolOrSayWhatIsMissing)
{
    RollToolWindows windows;
    QuickActionLauncherCanvas canvasSide;
    RollToolLaunchers launchers { context, windows, surface, canvasSide };
    surface.setSize (1040, 600);
    const int a = NoteEdits::addNoteAt (store, 60, 0.0, 1.0);
    const int b = NoteEdits::addNoteAt (store, 64, 2.0, 1.0);
    document.syncNotesFromStore();

    // Settings with nothing to work on ask for notes first; the LFO settings open on the selection
    EXPECT_FALSE (launchers.hasQuickActionTargets());
    launchers.openQuickActionSettings (1);
    EXPECT_EQ (services.toast, "Select notes first");
    EXPECT_EQ (canvasSide.lfoOpens, 0);
    selection.selectNote (a);
    EXPECT_TRUE (launchers.hasQuickActionTargets());
    launchers.openQuickActionSettings (1);
    EXPECT_EQ (canvasSide.lfoOpens, 1);

    // Join needs two notes; Strum before any Apply opens its window on the selection; Expression opens the
    // Expression tool
    launchers.runQuickAction (3);
    EXPECT_EQ (services.toast, "Join");
    launchers.runQuickAction (2);
    ASSERT_NE (windows.strumDialog, nullptr);
    EXPECT_EQ (windows.strumDialog->getParentComponent(), &surface);
    EXPECT_EQ (launchers.getStrumLauncher().getStrumSources().size(), 1u);
    windows.strumDialog->onCancel();
    EXPECT_EQ (windows.strumDialog, nullptr);
    launchers.runQuickAction (8);
    EXPECT_EQ (canvasSide.expressionOpens, 1);

    // The primary note joins an empty selection; Quantize before any Apply opens its window on it
    selection.clearNotes();
    selection.setPrimaryId (b);
    launchers.runQuickAction (7);
    EXPECT_TRUE (selection.containsNote (b));
    ASSERT_NE (windows.quantizeDialog, nullptr);
    EXPECT_EQ (windows.quantizeDialog->getParentComponent(), &surface);
    EXPECT_EQ (launchers.getQuantizeSourceNotes().size(), 1u);
    EXPECT_EQ (store.getNumUndoStates(), 0);

    launchers.cancelOpenTools();
    windows.closeAllButTutorial();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}
