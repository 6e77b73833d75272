#include "ui/editor/shell/EditorTestSupport.h"

#include "ui/editor/pages/RollPage.h"
#include "ui/editor/shell/EditorMenus.h"
#include "ui/editor/shell/PageStack.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/design/RollDesignModal.h"

#include <cmath>

using namespace velmora::ui;
using namespace editortest;

// Settings > "Change Design": the roll's Design modal opens on the Piano Roll page, shown in the editor's floating
// Design panel; Escape in the roll closes it and the panel goes with it
TEST_F (EditorFixture, ChangeDesignOpensTheRollsDesignModalAndEscapeClosesIt)
{
    editor->setSize (1400, 850);
    auto& roll = editor->getPianoRoll();
    auto& panel = editor->getPages().getRollPage().designHostPanel;
    ASSERT_FALSE (roll.getPanels().getDesignModalSwitch().isDesignModalOpen());

    editor->setEditorView (VelmoraAudioProcessorEditor::Page::sound);
    editor->getMenus().handleSettingsMenuResult (2);
    EXPECT_TRUE (roll.getPanels().getDesignModalSwitch().isDesignModalOpen());
    EXPECT_EQ (editor->getCurrentPage(), VelmoraAudioProcessorEditor::Page::pianoRoll);
    ASSERT_TRUE (panel.isVisible());
    EXPECT_EQ (roll.getPanels().getDesignModal().getDesignHost(), &panel);
    panel.runTimerTick();

    juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
    {
        juce::Graphics g (image);
        panel.paintEntireComponent (g, false);
    }

    // Its size follows the modal's on the next tick
    panel.runTimerTick();
    const auto& areas = roll.getPanels().getDesignModal().getState().areas;
    ASSERT_FALSE (areas.panel.isEmpty());
    EXPECT_TRUE (roll.getLocalBounds().toFloat().contains (areas.panel));
    EXPECT_FALSE (areas.themeCells[0].isEmpty());
    EXPECT_EQ (panel.getWidth(), (int) std::ceil (areas.panel.getWidth()));
    EXPECT_EQ (panel.getHeight(), (int) std::ceil (areas.panel.getHeight()));

    // The panel's body is the fixed dark slate, whatever the theme: a point of its header left of the title
    const auto body = image.getPixelAt (8, 30);
    EXPECT_GT (body.getAlpha(), 200);
    EXPECT_LT (body.getBrightness(), 0.12f);

    auto& c = static_cast<juce::Component&> (roll);
    EXPECT_TRUE (c.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (roll.getPanels().getDesignModalSwitch().isDesignModalOpen());
    panel.runTimerTick();
    EXPECT_FALSE (panel.isVisible());
}
