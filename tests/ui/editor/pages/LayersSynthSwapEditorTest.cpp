#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/roll/canvas/PianoRollEditor.h"

#include "ui/roll/panels/RollLayersPanel.h"

using namespace velmora::ui;

using namespace editortest;

namespace
{
struct LayersSynthSwap : EditorFixture
{
    HostedPluginEditor& hostedView()
    {
        for (auto* child : editor->getSoundPage().getChildren())
            if (auto* found = dynamic_cast<HostedPluginEditor*> (child))
                return *found;

        throw std::runtime_error ("no hosted view");
    }
};
} // namespace

// Before the Layers card swaps or restores the synth, the hosted plug-in's editor goes: the plug-in it shows is
// about to take another instance's state
TEST_F (LayersSynthSwap, TheEditorDropsTheHostedSynthsEditorBeforeASwap)
{
    auto& view = hostedView();
    view.setPluginEditor (std::make_unique<juce::Component>(), "Test synth");
    ASSERT_TRUE (view.hasPluginEditor());

    auto& hook = editor->getPianoRoll().getPanels().getLayersPanel().onBeforeSynthSwap;
    ASSERT_TRUE (hook != nullptr) << "the editor sets the hook";
    hook();
    EXPECT_FALSE (view.hasPluginEditor());
    EXPECT_FALSE (view.isFloating());
}
