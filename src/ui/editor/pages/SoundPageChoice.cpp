/*
 * Turns the user's sound choices into changes: tiles switch to a built-in instrument or toggle the
 * rack, and browser picks load a plug-in. When the host already holds a synth, a pick goes through
 * askSwitchSynth(), whose card answers later through answerSwitchSynth(), so that pick loads only
 * once the user confirms.
 */
#include "ui/editor/pages/SoundPage.h"

#include "ui/editor/header/EditorHeader.h"
#include "ui/editor/loomwork/LoomworkPageBridge.h"
#include "ui/editor/shell/EditorDialogs.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/shell/WindowChrome.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/widgets/ConfirmDialog.h"

#include "processor/hosting/SynthHost.h"
#include "processor/plugin/loomwork/LoomworkActions.h"
#include "processor/plugin/shell/InstrumentSource.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/sides/EditorSide.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void SoundPage::chooseInstrumentTile (int kind)
{
    if (kind >= 0 && kind <= 3)
    {
        useBuiltInInstrument (kind, true);
        editor.getPianoRoll().getServices().notifyTutorialAction ("instrument");
        return;
    }

    if (kind != 4)
        return;

    loomworkTileLit = editor.getLoomworkBridge().getActions().toggleRackFromTile();
    hostedPluginEditor.repaint();
    editor.getLoomworkBridge().getRackStep().run();
}

void SoundPage::loadPickedPlugin (const juce::String& path)
{
    auto& host = side.getSoundSources().getSynthHost();

    // An instance that exists but is not ready counts as loaded too, so it is not replaced without
    // asking.
    if (host.isPluginReady() || host.getPluginInstance() != nullptr)
        askSwitchSynth (path);
    else
        loadHostedPluginFile (path, false);
}

void SoundPage::askSwitchSynth (const juce::String& pluginToLoad)
{
    // A native plug-in window would cover the card
    hostedPluginEditor.hidePluginEditor();

    auto card = std::make_unique<ConfirmDialog> ("Switch Synth?", "Your current synth settings will be lost.", "Switch",
                                                 false, "Cancel");
    // Ownership of the card moves into the call below; the raw pointer stays to focus it and to
    // identify it when the answer comes. The weak reference makes an answer that arrives after the
    // page is gone do nothing.
    auto* shown = card.get();
    juce::WeakReference<SoundPage> self (this);
    editor.showInWindowConfirmation (std::move (card),
                                     [self, shown, pluginToLoad] (bool confirmed)
                                     {
                                         if (self != nullptr)
                                             self->answerSwitchSynth (shown, confirmed, pluginToLoad);
                                     });

    if (shown->isShowing())
        shown->grabKeyboardFocus();
}

void SoundPage::answerSwitchSynth (juce::Component* card, bool confirmed, const juce::String& pluginToLoad)
{
    auto& dialogs = editor.getDialogs();

    // Removes the alert only if it is still this card, not one that took its place since.
    if (dialogs.inWindowAlert.get() == card)
        removeOwnedChildAndDeleteLater (editor, dialogs.inWindowAlert);

    hostedPluginEditor.showPluginEditor();

    if (! confirmed)
        return;

    if (pluginToLoad.isNotEmpty())
        return loadHostedPluginFile (pluginToLoad, false);

    // Back to the empty synth view: no plug-in, the browser shows
    unloadHostedPlugin();
    side.getSoundSources().setInstrumentSource (InstrumentSource::hostedPlugin);
    // Also clears a pending tab request; with no plug-in left, the next refresh would otherwise
    // show that built-in tab and not the browser.
    hideBuiltInSynthShell();
    placeMappingControls();
    hostedPluginEditor.setVisible (editor.getCurrentPage() == VelmoraAudioProcessorEditor::Page::sound);
    paramMappingStrip.setPluginHeader ({}, {}, 0);
    editor.setSoundName ("Sound");
    editor.resized();
    editor.repaint();
}

} // namespace velmora::ui
