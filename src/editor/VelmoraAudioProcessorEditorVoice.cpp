#include "editor/VelmoraAudioProcessorEditor.h"

#include "voice/panel/VoiceSettingsComponent.h"

namespace
{
/** "Voice / Input Settings": owns one voice panel. Its close button asks the editor, later, to delete it. */
class VoiceSettingsWindow : public juce::DocumentWindow
{
public:
    explicit VoiceSettingsWindow (VelmoraAudioProcessorEditor& owner)
        : juce::DocumentWindow ("Voice / Input Settings", juce::Colour (0xff050508), juce::DocumentWindow::closeButton,
                                true)
        , editor (&owner)
    {
        setUsingNativeTitleBar (true);
        setContentOwned (new VoiceSettingsComponent (owner), true);
        setResizable (true, false);
        setResizeLimits (440, 520, 1000, 1600);
    }

    void closeButtonPressed() override
    {
        juce::MessageManager::callAsync (
            [safe = editor]
            {
                if (auto* e = safe.getComponent())
                    e->voicePanelState.voiceSettingsWindow.reset();
            });
    }

private:
    juce::Component::SafePointer<VelmoraAudioProcessorEditor> editor;
};
} // namespace

void VelmoraAudioProcessorEditor::showVoiceSettingsDialog()
{
    if (auto& window = voicePanelState.voiceSettingsWindow)
    {
        window->toFront (true);
        return;
    }

    auto window = std::make_unique<VoiceSettingsWindow> (*this);
    window->setAlwaysOnTop (true);
    window->centreAroundComponent (this, window->getWidth(), window->getHeight());
    window->setVisible (true);
    voicePanelState.voiceSettingsWindow = std::move (window);
}
