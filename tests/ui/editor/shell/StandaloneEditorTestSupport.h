#pragma once

#include "processor/plugin/shell/StandaloneAudioDevice.h"
#include "processor/plugin/voice/VoiceInput.h"
#include "support/HandAudioDevice.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/editor/voicepanel/VoiceCommands.h"

namespace editortest
{
/** Beside the fixture's own editor, the standalone application's processor and editor, with a device manager of
    the test's hand-driven device lent as the application's. Their toasts go into the fixture's `toasts`; a request
    for the Audio Settings window counts in `settingsOpened`.
*/
struct StandaloneEditorFixture : EditorFixture
{
    std::unique_ptr<VelmoraAudioProcessor> standalone;
    ScriptedServices standaloneServices;
    std::unique_ptr<VelmoraAudioProcessorEditor> standaloneEditor;
    std::unique_ptr<juce::AudioDeviceManager> devices;
    testsupport::HandDevice* hand = nullptr;
    int settingsOpened = 0;

    /** Builds the application's side on a device of `inputs` input channels, `openInputs` of them open, of the
        device type named `typeName`. */
    void openStandalone (int inputs, int openInputs, const juce::String& typeName = "Hand")
    {
        devices = testsupport::makeHandDeviceManager (inputs, openInputs, typeName);
        hand = dynamic_cast<testsupport::HandDevice*> (devices->getCurrentAudioDevice());
        standaloneaudio::setDeviceManager (devices.get());
        standaloneaudio::setAudioSettingsOpener ([this] { ++settingsOpened; });

        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
        standalone = std::make_unique<VelmoraAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        standaloneEditor = std::make_unique<VelmoraAudioProcessorEditor> (*standalone);
        standaloneServices.showToast = [this] (const juce::String& title, const juce::String& text)
        { toasts.add (title + "|" + text); };
        standaloneServices.install (*standaloneEditor);
    }

    void TearDown() override
    {
        if (standaloneEditor != nullptr)
            standaloneEditor->getVoice().setVoiceInputActive (false);

        standaloneEditor.reset();
        standalone.reset();
        standaloneaudio::setAudioSettingsOpener ({});
        standaloneaudio::setDeviceManager (nullptr);
        devices.reset();
        EditorFixture::TearDown();
    }

    InputRecorder& recorder() { return standalone->getVoiceInput().getRecorder(); }
};

} // namespace editortest
