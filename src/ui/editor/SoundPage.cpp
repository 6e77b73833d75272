/*
 * Decides what the Sound page shows, a hosted plug-in's view or a tab of the built-in shell, and
 * names the current sound for the header. wireSoundPage ties the callbacks of the panels and the
 * synth host to the methods here, and refreshSoundPage picks the view from the plug-in's state, a
 * pending tab request and the instrument source. The shell's panel can move to its own window and
 * back, and four mapping controls move between the automation side panel and the mixer panel. The
 * components belong to the PageStack; this class remembers the pending tab and which panel holds
 * the controls.
 */
#include "ui/editor/SoundPage.h"

#include "ui/editor/EditorDialogs.h"
#include "ui/editor/EditorHeader.h"
#include "ui/editor/EditorWindowFrame.h"
#include "ui/editor/PageStack.h"
#include "ui/editor/VelmoraAudioProcessorEditor.h"

#include "engine/settings/AppSettings.h"
#include "processor/hosting/SynthHost.h"
#include "processor/plugin/VelmoraAudioProcessor.h"
#include "ui/instruments/BuiltInPanelDrawing.h"

namespace
{
/** Shows a built-in instrument's tab: 0 synth, 1 sampler, 2 SoundFont loader, 3 kit. */
void showBuiltInTab (BuiltInSynthShell& shell, int tab)
{
    switch (tab)
    {
        case 1:
            shell.showSamplerTab();
            break;
        case 2:
            shell.showSoundFontTab();
            break;
        case 3:
            shell.showKitTab();
            break;
        default:
            shell.showSynthTab();
            break;
    }
}
} // namespace

// Only stores references: the PageStack is still building its pages when it creates this object,
// so the editor's pages must not be used here.
SoundPage::SoundPage (VelmoraAudioProcessorEditor& ownerEditor)
    : editor (ownerEditor)
    , processor (ownerEditor.getProcessor())
{
}

void SoundPage::refreshSoundPage()
{
    const bool pluginLoaded = processor.getSynthHost().isPluginReady();

    const auto showShellTab = [this] (int tab)
    {
        showBuiltInTab (editor.getPages().builtInSynthShell, tab);
        editor.getPages().hostedPluginEditor.setVisible (false);
    };

    // A ready plug-in wins over a pending request, and hideBuiltInShell then drops the request.
    // Without a plug-in the request stays pending, so later refreshes keep showing the same tab
    // until the shell is hidden.
    if (builtInTabRequestPending && ! pluginLoaded)
    {
        showShellTab (builtInTabRequest);
    }
    else if (pluginLoaded)
    {
        hideBuiltInShell();
        editor.getPages().hostedPluginEditor.setVisible (true);
    }
    else
    {
        switch (processor.getInstrumentSource())
        {
            case VelmoraAudioProcessor::InstrumentSource::sampler:
                showShellTab (1);
                break;
            case VelmoraAudioProcessor::InstrumentSource::soundFont:
                showShellTab (2);
                break;
            case VelmoraAudioProcessor::InstrumentSource::kit:
                showShellTab (3);
                break;
            // With no plug-in ready these sources show the hosted view, not the synth tab; in this
            // method tab 0 comes up only through a pending request.
            case VelmoraAudioProcessor::InstrumentSource::hostedPlugin:
            case VelmoraAudioProcessor::InstrumentSource::builtInSynth:
            default:
                hideBuiltInShell();
                editor.getPages().hostedPluginEditor.setVisible (true);
                break;
        }
    }

    editor.getPages().paramMappingStrip.setVisible (false);
}

juce::String SoundPage::currentSoundLabel() const
{
    // Asked first, so while the rack drives the sound its label hides a loaded plug-in and the
    // instrument source.
    if (processor.getRacks().getRackDocument().rackDrivesSound.load())
        return "Loomwork";

    auto& host = processor.getSynthHost();

    if (host.isPluginReady())
        return host.getPluginName();

    switch (processor.getInstrumentSource())
    {
        case VelmoraAudioProcessor::InstrumentSource::sampler:
            return "Sampler";
        case VelmoraAudioProcessor::InstrumentSource::kit:
            return "Kit";
        case VelmoraAudioProcessor::InstrumentSource::soundFont:
            return "SF Loader";
        case VelmoraAudioProcessor::InstrumentSource::hostedPlugin:
        case VelmoraAudioProcessor::InstrumentSource::builtInSynth:
        default:
            return editor.getSoundName().isNotEmpty() ? editor.getSoundName() : juce::String ("Sound");
    }
}

void SoundPage::hideBuiltInShell()
{
    // The separate window shows one of the shell's panels, so it is taken down before the shell is
    // hidden.
    if (editor.getPages().detachedShellWindow != nullptr)
        closeBuiltInSynthShell();

    builtInTabRequestPending = false;
    editor.getPages().builtInSynthShell.active = false;
    editor.getPages().builtInSynthShell.setVisible (false);
}

void SoundPage::popOutBuiltInSynthShell()
{
    // One window at a time: a second request leaves the open one as it is.
    if (editor.getPages().detachedShellWindow != nullptr)
        return;

    const int tab = builtInTabRequestPending ? builtInTabRequest : editor.getPages().builtInSynthShell.getCurrentTab();

    editor.getPages().detachedShellHost = std::make_unique<FloatContentHost>();
    editor.getPages().detachedShellWindow = std::make_unique<DetachedSynthWindow> (builtInInstrumentTitle (tab));

    editor.getPages().detachedShellHost->onTogglePin = [this]
    { DetachedSynthWindow::togglePinned (editor.getPages().detachedShellWindow.get()); };
    editor.getPages().detachedShellHost->onSpaceLockChanged = [this] { editor.getPages().builtInSynthShell.repaint(); };
    editor.getPages().detachedShellHost->onRedock = [this] { closeBuiltInSynthShell(); };
    // Closing the window and re-docking run the same code, so both end with the shell docked
    // again.
    editor.getPages().detachedShellWindow->onClose = editor.getPages().detachedShellHost->onRedock;

    editor.getPages().detachedShellHost->setContent (
        &editor.getPages().builtInSynthShell.getPanel (editor.getPages().builtInSynthShell.getCurrentTab()), true);
    // The window does not own the host, so detachedShellHost must live as long as the window
    // points at it.
    editor.getPages().detachedShellWindow->setContentNonOwned (editor.getPages().detachedShellHost.get(), false);
    const float contentScale = editor.getWindowFrame().getContentScale();
    editor.getPages().detachedShellWindow->setContentScale (contentScale);
    // The 32 is added before scaling, so it grows with the rest: at a content scale of 1.5 the
    // window opens at 1530 by 1308.
    editor.getPages().detachedShellWindow->centreWithSize (juce::roundToInt (1020.0f * contentScale),
                                                           juce::roundToInt ((840.0f + 32.0f) * contentScale));
    editor.getPages().detachedShellWindow->setAlwaysOnTop (getAppSettings().getBool ("detachedSynthOnTop"));
    editor.getPages().detachedShellWindow->setVisible (true);
    editor.getPages().builtInSynthShell.setFloating (true);
}

void SoundPage::closeBuiltInSynthShell()
{
    if (editor.getPages().detachedShellWindow == nullptr)
        return;

    editor.getPages().detachedShellWindow->setVisible (false);
    // The panel belongs to the shell, so the host lets go of it before the host is destroyed.
    editor.getPages().detachedShellHost->setContent (nullptr);
    editor.getPages().builtInSynthShell.setFloating (false);
    // The window goes before the host because it still points at it. The null pointer is also what
    // marks the shell as docked.
    editor.getPages().detachedShellWindow.reset();
    editor.getPages().detachedShellHost.reset();
    editor.getPages().builtInSynthShell.toFront (false);
    editor.repaint();
}

void SoundPage::requestBuiltInTab (int tab) noexcept
{
    // Out-of-range tabs are clamped: 7 becomes 3 and -1 becomes 0. The request stays set until
    // hideBuiltInShell clears it.
    builtInTabRequest = juce::jlimit (0, 3, tab);
    builtInTabRequestPending = true;
}

void SoundPage::updateAutomationSidePanel()
{
    const bool wanted =
        editor.getCurrentPage() == VelmoraAudioProcessorEditor::Page::sound
        && (editor.getPages().paramMappingStrip.mpeGuideTitle.isNotEmpty() || processor.getSynthHost().isPluginReady());

    // The window is laid out again only when the panel appears or disappears, so repeated calls
    // cost little.
    if (wanted != editor.getPages().automationSidePanel.isVisible())
    {
        editor.getPages().automationSidePanel.setVisible (wanted);
        editor.resized();
    }

    // Called even when the visibility did not change; it returns at once if the controls already
    // sit in the right panel.
    placeMappingControls();
}

void SoundPage::placeMappingControls()
{
    // 1 stands for the automation side panel and 2 for the mixer panel. Any other value in
    // mappingControlsHost means there is no former panel to release.
    const int target = editor.getPages().automationSidePanel.isVisible() ? 1 : 2;

    if (target == mappingControlsHost)
        return;

    if (mappingControlsHost == 1)
        editor.getPages().automationSidePanel.clearControlSlots();
    else if (mappingControlsHost == 2)
        editor.getPages().fxMixerPanel.releaseMappingControls();

    // Moving the controls does not change the strip's size, so JUCE would not call resized() by
    // itself. It runs here before the loop takes the controls.
    editor.getPages().paramMappingStrip.needsLayout = true;
    editor.getPages().paramMappingStrip.resized();

    for (int i = 0; i < 4; ++i)
    {
        auto& control = editor.getPages().paramMappingStrip.getMappingControl (i);

        if (target == 1)
        {
            editor.getPages().automationSidePanel.controlSlots[i] = &control;
            // Adding a control to a new parent takes it off the old one in JUCE, so no separate
            // removal is needed.
            editor.getPages().automationSidePanel.addAndMakeVisible (control);
        }
        else
        {
            control.getProperties().set ("modalCard", true);
            editor.getPages().fxMixerPanel.mappingSlots[i] = &control;
            editor.getPages().fxMixerPanel.addAndMakeVisible (control);
        }
    }

    // Set after the move: the next call compares against it to return early, or to know which
    // panel to release.
    mappingControlsHost = target;

    if (target == 1)
    {
        editor.getPages().automationSidePanel.resized();
        editor.getPages().automationSidePanel.repaint();
    }
    else
    {
        editor.getPages().fxMixerPanel.layoutMappingControls();
        editor.getPages().fxMixerPanel.repaint();
    }
}

void SoundPage::useBuiltInInstrument (int kind, bool unloadHostedPlugin)
{
    using Source = VelmoraAudioProcessor::InstrumentSource;
    // Indexed by tab, so the order must match showBuiltInTab: 2 is the SoundFont loader in both.
    static constexpr Source sources[] = { Source::builtInSynth, Source::sampler, Source::soundFont, Source::kit };
    const int tab = juce::jlimit (0, 3, kind);

    // With false a loaded plug-in stays, and a later refreshSoundPage prefers its view to the tab
    // chosen here.
    if (unloadHostedPlugin)
    {
        // The view lets go of the plug-in's editor while the plug-in still exists.
        editor.getPages().hostedPluginEditor.hidePluginEditor();
        processor.getSynthHost().unloadPlugin();
    }

    processor.setInstrumentSource (sources[tab]);
    editor.getPages().hostedPluginEditor.setVisible (false);
    requestBuiltInTab (tab); // the Sound page keeps showing it
    showBuiltInTab (editor.getPages().builtInSynthShell, tab);

    // The button names where a click leads. The label is read after the source is set, so choosing
    // kind 1 away from the Sound page gives "Sampler" when neither the rack nor a plug-in takes
    // precedence.
    editor.getHeader().synthTabButton.label = editor.getCurrentPage() == VelmoraAudioProcessorEditor::Page::sound
                                                  ? juce::String ("Piano Roll")
                                                  : currentSoundLabel();
    editor.getHeader().synthTabButton.repaint();
    editor.resized();
    editor.repaint();
}

void SoundPage::wireSoundPage()
{
    editor.getPages().builtInSynthShell.onFloat = [this] { popOutBuiltInSynthShell(); };
    editor.getPages().builtInSynthShell.onRedock = [this] { closeBuiltInSynthShell(); };
    editor.getPages().builtInSynthShell.onClose = [this]
    {
        hideBuiltInShell();
        // The shell can be closed while the Piano Roll page is current, so the hosted view comes
        // back only on the Sound page.
        editor.getPages().hostedPluginEditor.setVisible (editor.getCurrentPage()
                                                         == VelmoraAudioProcessorEditor::Page::sound);
        editor.resized();
        editor.repaint();
    };

    editor.getPages().builtInSynthPanel.setEngine (&processor.getBuiltInSynth());

    // The synth browser lists the catalogue and loads only what it lists
    auto& host = processor.getSynthHost();
    editor.getPages().hostedPluginEditor.setCatalog (&processor.getPluginCatalog());
    editor.getPages().hostedPluginEditor.setRecentPluginPaths (host.recentPaths);
    editor.getPages().hostedPluginEditor.onLoadPlugin = [this] (const juce::String& path)
    { loadHostedPluginFile (path, false); };
    editor.getPages().hostedPluginEditor.onBrowse = [this] { showSynthMenu(); };
    editor.getPages().hostedPluginEditor.onPickSampler = [this] { useBuiltInInstrument (1, true); };
    editor.getPages().hostedPluginEditor.onCloseSynth = [this] { processor.getSynthHost().unloadPlugin(); };
    editor.getPages().hostedPluginEditor.requestEditor = [this]
    { return std::unique_ptr<juce::Component> (processor.getSynthHost().createPluginEditor()); };

    // The hosted plug-in's editor goes before the plug-in does
    host.onBeforeRelease = [this]
    {
        // Components may be touched only on the message thread. The check is also false when no
        // message manager exists, and the view is then left alone.
        if (juce::MessageManager::existsAndIsCurrentThread())
            editor.getPages().hostedPluginEditor.clearPluginEditor();
    };
    // A hosted synth that crashes while playing is silenced and unloaded by the host; the user learns it here
    host.onAudioFault = [this] (const juce::String& report)
    {
        // Takes the text between the first quote and "' faulted", so a name with an apostrophe
        // survives: "'Kid's Organ' faulted" gives Kid's Organ. A report without a quote gives an
        // empty name, and "The synth" stands in.
        const auto name =
            report.fromFirstOccurrenceOf ("'", false, false).upToFirstOccurrenceOf ("' faulted", false, false);
        editor.getServices().showToast ((name.isEmpty() ? juce::String ("The synth") : name)
                                            + " crashed and was unloaded",
                                        "The project keeps it as it was loaded. Load it again to play it.");
    };
    editor.getPages().builtInSynthPanel.onEngineTabSelected = [this] (int tab) { useBuiltInInstrument (tab, false); };
}

bool SoundPage::isBuiltInShellDetached() const noexcept { return editor.getPages().detachedShellWindow != nullptr; }
