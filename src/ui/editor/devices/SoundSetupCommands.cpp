/*
 * Puts one setup card over the editor window, wires its buttons to the settings and takes it down
 * again. The card lives in the dialogs' soundSetupCard slot, and a null slot is what "no card
 * open" means here. Callbacks are installed once, when the card is created, and lead back into
 * setOutputMode and dismissSoundSetupCard. Both mark the setup as seen, which keeps
 * showOnFirstVisit quiet; the dismissal also clears the app-wide quick start setting.
 */
#include "ui/editor/devices/SoundSetupCommands.h"

#include "ui/editor/header/OutputModePill.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/shell/EditorDialogs.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"

#include "engine/notes/InstanceSettings.h"
#include "engine/notes/MidiOutputSetup.h"
#include "engine/settings/AppSettings.h"
#include "processor/hosting/SynthHost.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/sides/EditorSide.h"

#include "ui/UiNamespace.h"

#ifndef VELMORA_MIDI_FX_EDITION_ADDRESS
    #define VELMORA_MIDI_FX_EDITION_ADDRESS "https://velmora.app/midi-fx"
#endif

#ifndef VELMORA_DAW_GUIDES_ADDRESS
    #define VELMORA_DAW_GUIDES_ADDRESS "https://velmora.app/docs/daws"
#endif

namespace velmora::ui
{

const char* const SoundSetupCommands::midiFxEditionAddress = VELMORA_MIDI_FX_EDITION_ADDRESS;
const char* const SoundSetupCommands::dawGuidesAddress = VELMORA_DAW_GUIDES_ADDRESS;

std::function<bool (const juce::URL&)>& SoundSetupCommands::browserLauncher()
{
    // Built on the first call and returned by reference, so assigning to the result replaces the
    // launcher for every card. It may be set empty: the callbacks test it before each use.
    static std::function<bool (const juce::URL&)> launcher = [] (const juce::URL& url)
    { return url.launchInDefaultBrowser(); };
    return launcher;
}

SoundSetupCard& SoundSetupCommands::showSoundSetupCard (VelmoraAudioProcessorEditor& editor)
{
    auto& slot = editor.getDialogs().soundSetupCard;

    if (slot == nullptr)
    {
        slot = std::make_unique<SoundSetupCard>();
        slot->isStandalone = editor.isStandaloneWrapper();
        installCallbacks (editor, *slot);
        editor.addAndMakeVisible (*slot);
    }

    // Runs for a card that is already open too, so a repeated call refits it to the window and
    // raises it.
    slot->setBounds (editor.getLocalBounds());
    slot->toFront (true);
    editor.updateViewSwitchTip(); // the tip hides under a card
    return *slot;
}

bool SoundSetupCommands::showOnFirstVisit (VelmoraAudioProcessorEditor& editor)
{
    auto& host = editor.getSide().getSoundSources().getSynthHost();

    // The loading test covers the time in which a plugin is on its way but not ready yet, when the
    // card would otherwise appear over it.
    if (editor.getCurrentPage() != VelmoraAudioProcessorEditor::Page::sound
        || editor.getDialogs().soundSetupCard != nullptr || editor.getSide().getSettings().soundSetupSeen.load()
        || editor.getSide().getSettings().stateRestored.load() || ! getAppSettings().getBool ("showSynthQuickStart")
        || host.isPluginReady() || host.loading.load())
        return false;

    showSoundSetupCard (editor).grabKeyboardFocus();
    return true;
}

void SoundSetupCommands::installCallbacks (VelmoraAudioProcessorEditor& editor, SoundSetupCard& card)
{
    juce::Component::SafePointer<VelmoraAudioProcessorEditor> safeEditor (&editor);
    // The two getters below hold the settings by plain reference, without a check like the
    // editor's, so the settings must outlive the card.
    auto& settings = editor.getSide().getSettings();

    card.isPitchWheel = [&settings] { return settings.midiOutputMode.load() == 1 ? 1 : 0; };
    card.bendRange = [&settings]
    { return settings.midiOutputMode.load() == 1 ? settings.monoBendRange.load() : settings.mpePitchBendRange.load(); };

    card.setMode = [safeEditor] (int mode)
    {
        if (safeEditor != nullptr)
            setOutputMode (*safeEditor, mode);
    };

    // The instrument browser: the built-in shell closes and the hosted view with its synth picker shows
    card.onChooseInstrument = [safeEditor]
    {
        if (safeEditor == nullptr)
            return;

        if (auto& close = safeEditor->getSoundPage().builtInSynthShell.onClose; close != nullptr)
            close();
    };

    card.onMidiFx = []
    {
        if (auto& launch = browserLauncher(); launch != nullptr)
            launch (juce::URL (midiFxEditionAddress));
    };

    card.onDawGuides = []
    {
        if (auto& launch = browserLauncher(); launch != nullptr)
            launch (juce::URL (dawGuidesAddress));
    };

    card.onDone = [safeEditor] (bool)
    {
        if (safeEditor != nullptr)
            dismissSoundSetupCard (*safeEditor);
    };
}

void SoundSetupCommands::setOutputMode (VelmoraAudioProcessorEditor& editor, int mode)
{
    auto& settings = editor.getSide().getSettings();
    // Any mode other than 1 counts as MPE: 7 is stored as 0.
    const bool pitchWheel = mode == 1;

    {
        engine::MidiOutputSetupWrite write (settings); // the block never plays half of the change
        settings.midiOutputMode.exchange (pitchWheel ? 1 : 0);
    }

    if (auto* pill = editor.getOutputModePill())
    {
        pill->usePitchWheel = pitchWheel;
        pill->bendRange = pitchWheel ? settings.monoBendRange.load() : settings.mpePitchBendRange.load();
        pill->repaint();
    }

    // Choosing a mode is already an answer: the card is not offered again to this instance even if
    // it is never closed with its done button.
    settings.soundSetupSeen.exchange (true);
    editor.resized();
}

void SoundSetupCommands::dismissSoundSetupCard (VelmoraAudioProcessorEditor& editor)
{
    editor.getSide().getSettings().soundSetupSeen.exchange (true);
    getAppSettings().setBool ("showSynthQuickStart", false);

    // Removed after this message: the card's own button may be what called us
    juce::Component::SafePointer<VelmoraAudioProcessorEditor> safeEditor (&editor);
    // Either object can be gone when the message runs. After two quick dismissals, the first
    // message destroys the card and the second finds this pointer null.
    juce::Component::SafePointer<SoundSetupCard> shown (editor.getDialogs().soundSetupCard.get());

    juce::MessageManager::callAsync (
        [safeEditor, shown]
        {
            if (safeEditor == nullptr || shown == nullptr)
                return;

            auto& slot = safeEditor->getDialogs().soundSetupCard;

            // A different card in the slot is not the one dismissed, so it stays.
            if (slot.get() != shown.getComponent())
                return;

            safeEditor->removeChildComponent (slot.get());
            slot.reset();
            safeEditor->updateViewSwitchTip();
        });
}

} // namespace velmora::ui
