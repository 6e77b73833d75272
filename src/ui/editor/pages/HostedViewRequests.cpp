#include "ui/editor/pages/HostedViewRequests.h"

#include "ui/editor/devices/MidiSettingsCommands.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/shell/EditorWindowFit.h"
#include "ui/editor/shell/EditorWindowFrame.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"

#include "model/plugins/PluginListEntry.h"
#include "processor/hosting/PluginCatalog.h"
#include "processor/hosting/SynthHost.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/editor/devices/MpeCheckRun.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

const juce::String HostedViewRequests::fallbackHint { "No specific MPE guide for this synth yet, Enable MPE in the "
                                                      "synth's settings, Set its MPE pitch bend range to 48 (match "
                                                      "the MPE pill)" };

juce::String HostedViewRequests::hintFor (VelmoraAudioProcessorEditor& editor, const juce::String& synthName)
{
    const auto name = synthName.trim();

    if (name.isEmpty())
        return fallbackHint;

    auto& host = editor.getSide().getSoundSources().getSynthHost();
    const auto path =
        host.isPluginReady() && host.getPluginName() == synthName ? host.getPluginFilePath() : juce::String();
    const auto note = editor.getSoundPage().findSynthMpeNote (name, path);
    return note.isNotEmpty() ? note : fallbackHint;
}

void HostedViewRequests::wire (VelmoraAudioProcessorEditor& editor)
{
    auto& view = editor.getSoundPage().hostedPluginEditor;
    auto* window = &editor;

    // The synth's badge: its MPE set-up guide over the window
    view.getCallbacks().onShowSynthGuide = [window]
    {
        auto& host = window->getSide().getSoundSources().getSynthHost();
        auto& strip = window->getSoundPage().paramMappingStrip;
        const auto name =
            host.isPluginReady() ? host.getPluginName() : window->getSoundPage().hostedPluginEditor.getPluginName();

        // The strip's guide when it has one, else the catalogue's or the table's for the synth's name
        const bool stripHasGuide = strip.mpeGuideText.trim().isNotEmpty();
        const auto title = stripHasGuide && strip.mpeGuideTitle.isNotEmpty() ? strip.mpeGuideTitle : name;
        const auto text = stripHasGuide ? strip.mpeGuideText : hintFor (*window, name);

        if (strip.onShowSynthGuide != nullptr)
            strip.onShowSynthGuide (title, text);
        else
            window->getMidiSettings().showMpeGuide (title, text);
    };

    // A browser row's "?": that synth's guide in the same card
    view.getCallbacks().onShowEntryGuide = [window] (const juce::String& name, const juce::String& guide)
    {
        auto& strip = window->getSoundPage().paramMappingStrip;

        if (strip.onShowSynthGuide != nullptr)
            strip.onShowSynthGuide (name, guide);
        else
            window->getMidiSettings().showMpeGuide (name, guide);
    };

    // "Check MPE": the check that the synth answers per-note MPE, on a hidden copy of it
    view.getCallbacks().onCheckMpe = [window] { window->getMpeCheck().checkHostedSynth(); };

    // "Fit window" and "Reset Size": around the docked plug-in editor, else back to the default size
    view.getCallbacks().onFitWindow = [window]
    {
        auto& frame = window->getWindowFrame();
        auto& fit = frame.getFit();

        if (fit.isFullscreen())
            return;

        if (fit.findDockedPlugin != nullptr && fit.findDockedPlugin().has_value())
        {
            fit.fitToPluginView();
            return;
        }

        // Nothing docked: no remembered fit size, the default size where the window is, kept on its display
        fit.updateResizeLimits (0, 0);
        frame.setBoundsGuarded (editorDefaultWidth, editorDefaultHeight);
        fit.fitToDisplay();
    };
}

} // namespace velmora::ui
