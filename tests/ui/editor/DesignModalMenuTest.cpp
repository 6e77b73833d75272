#include "ui/editor/EditorTestSupport.h"

#include "ui/editor/EditorMenus.h"
#include "ui/editor/PageStack.h"
#include "ui/editor/RollPage.h"
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollDesignModal.h"

using namespace velmora::ui;
using namespace editortest;

// Settings > "Change Design": the roll's Design modal opens on the Piano Roll page and the roll paints it
TEST_F (EditorFixture, ChangeDesignOpensTheRollsDesignModalAndEscapeClosesIt)
{
    editor->setSize (1400, 850);
    auto& roll = editor->getPianoRoll();
    ASSERT_FALSE (roll.isDesignModalOpen());

    editor->getMenus().handleSettingsMenuResult (2);
    EXPECT_TRUE (roll.isDesignModalOpen());
    EXPECT_EQ (editor->getCurrentPage(), VelmoraAudioProcessorEditor::Page::pianoRoll);
    EXPECT_FALSE (editor->getPages().getRollPage().designHostPanel.isVisible()) << "the roll paints the modal itself";

    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    {
        juce::Graphics g (image);
        roll.paintEntireComponent (g, false);
    }

    const auto& areas = roll.getDesignModal().getState().areas;
    ASSERT_FALSE (areas.panel.isEmpty());
    EXPECT_TRUE (roll.getLocalBounds().toFloat().contains (areas.panel));
    EXPECT_FALSE (areas.themeCells[0].isEmpty());

    // The panel's body is the fixed dark slate, whatever the theme: a point of its header left of the title
    const auto body = image.getPixelAt ((int) areas.panel.getX() + 8, (int) areas.panel.getY() + 30);
    EXPECT_LT (body.getBrightness(), 0.12f);

    auto& c = static_cast<juce::Component&> (roll);
    EXPECT_TRUE (c.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (roll.isDesignModalOpen());
}
