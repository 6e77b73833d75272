// The recipes' surroundings in the plug-in window: the Sound page's hosted synth, the roll's toasts through the
// window's services, the hosted view's Recipes pill and plug-in window, and the editor that the Save Recipe dialog
// covers.

#include "ui/editor/files/RecipeActions.h"

#include "engine/notes/InstanceSettings.h"
#include "processor/hosting/SynthHost.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/widgets/ConfirmDialog.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
class RecipeWindowSurroundings final : public RecipeActions::Surroundings
{
public:
    explicit RecipeWindowSurroundings (VelmoraAudioProcessorEditor& owner)
        : editor (owner)
    {
    }

    SynthHost& host() { return editor.getSide().getSoundSources().getSynthHost(); }

    juce::AudioProcessor* getPluginInstance() override { return host().getPluginInstance(); }
    juce::String getPluginName() override { return host().getPluginName(); }
    juce::String getPluginFilePath() override { return host().getPluginFilePath(); }
    bool isPluginReady() override { return host().isPluginReady(); }

    void setPluginState (const juce::MemoryBlock& state) override
    {
        host().setPluginState (state.getData(), (int) state.getSize());
    }

    // The range the MIDI output sends: the pitch wheel's in its mode, the MPE range otherwise
    int getBendRange() override
    {
        auto& settings = editor.getSide().getSettings();
        return settings.midiOutputMode.load() == 1 ? settings.monoBendRange.load() : settings.mpePitchBendRange.load();
    }

    void showToast (const juce::String& title, const juce::String& text, float hold) override
    {
        editor.getServices().showToast (title, text, hold);
    }

    void setRecordingMark (bool recording) override
    {
        editor.getSoundPage().hostedPluginEditor.setRecipeRecording (recording);
    }

    void hidePluginEditor() override { editor.getSoundPage().hostedPluginEditor.hidePluginEditor(); }
    void showPluginEditor() override { editor.getSoundPage().hostedPluginEditor.showPluginEditor(); }
    juce::Component* getDialogParent() override { return &editor; }

    void showConfirmation (std::unique_ptr<ConfirmDialog> dialog, std::function<void (bool)> onAnswer) override
    {
        editor.showInWindowConfirmation (std::move (dialog), std::move (onAnswer));
    }

private:
    VelmoraAudioProcessorEditor& editor;
};
} // namespace

RecipeActions::RecipeActions (VelmoraAudioProcessorEditor& editor)
    : RecipeActions (std::make_unique<RecipeWindowSurroundings> (editor))
{
}

} // namespace velmora::ui
