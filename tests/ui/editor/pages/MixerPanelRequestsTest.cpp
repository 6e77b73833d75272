// What the mixer panel asks of the window: its choosers go through the editor's chooser service, and the mix that
// "Automate Mix in Expression Lane" mapped opens as an automation lane in the Piano Roll page.

#include "ui/editor/pages/MixerPage.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/editor/shell/PageStack.h"

#include "model/notes/types/CCAutomationLane.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/expression/RollExpressionPanel.h"

namespace
{
using editortest::EditorFixture;

// Both tests call the panel's callbacks directly through this reference, so they cover the
// window's wiring without any mouse input.
FxMixerPanel& panelOf (VelmoraAudioProcessorEditor& editor) { return editor.getPages().mixer->fxMixerPanel; }

TEST_F (EditorFixture, TheMixersChoosersGoThroughTheChooserService)
{
    const juce::File plugin = temp.folder.getChildFile ("Echo.vst3");
    // Set before the launch because the answer is checked right after the call returns, with no
    // message loop run between.
    nextChoice = plugin;
    juce::File answered;
    panelOf (*editor).getCallbacks().launchChooser ("Load Effect", "*.vst3",
                                                    [&] (const juce::File& f) { answered = f; });

    // An assert, so that an empty list ends the test before choosers[0] is read.
    ASSERT_EQ (choosers.size(), 1u);
    EXPECT_EQ (choosers[0].title, "Load Effect");
    EXPECT_EQ (choosers[0].pattern, "*.vst3");
    EXPECT_FALSE (choosers[0].saveMode);
    EXPECT_TRUE (choosers[0].foldersToo);
    EXPECT_EQ (choosers[0].startFolder, juce::File());
    EXPECT_EQ (answered, plugin);
}

TEST_F (EditorFixture, AnAutomatedMixOpensItsLaneInTheRoll)
{
    // Leaves the Piano Roll page first; otherwise the page check below could pass without any
    // switch.
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::sound);
    auto& lanes = processor.getDocument().getMainSequence().getCCLanes();

    panelOf (*editor).getCallbacks().onAutomateParameter (20, "FX 2 Mix");

    EXPECT_EQ (editor->getCurrentPage(), VelmoraAudioProcessorEditor::Page::pianoRoll);
    // Copied after the callback so that it includes the new lane, and kept in a local because the
    // iterator found below points into it.
    const auto now = lanes.copyLanes();
    const auto lane =
        std::find_if (now.begin(), now.end(),
                      [] (const auto& l) { return l.cc == velmora::model::lanecc::laneNumberForParameter (20); });
    ASSERT_NE (lane, now.end());
    EXPECT_EQ (lane->name, "FX 2 Mix");
    // The lane's existence is not enough: the expression panel must also have selected it, matched
    // by id.
    EXPECT_EQ (editor->getPianoRoll().getExpressionPanel().getSelectedLaneId(), lane->id);
}
} // namespace
