#include "ui/editor/VelmoraAudioProcessorEditor.h"
#include "ui/editor/VelmoraAudioProcessorEditorNested.h"

#include "engine/settings/AppSettings.h"
#include "processor/hosting/SynthHost.h"
#include "processor/plugin/VelmoraAudioProcessor.h"
#include "ui/instruments/BuiltInPanelDrawing.h"
#include "ui/widgets/Fonts.h"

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

void VelmoraAudioProcessorEditor::setEditorView (Page page)
{
    const auto newPage = page == Page::sound ? Page::sound : Page::pianoRoll;
    auto& settings = getAppSettings();

    // Leaving the Sound page dismisses an open set-up card for good
    // (deleted later: the card's own button may be what called us)
    if (newPage == Page::pianoRoll && soundSetupCard != nullptr)
    {
        settings.setBool ("showSynthQuickStart", false);
        auto* card = soundSetupCard.release();
        removeChildComponent (card);
        juce::MessageManager::callAsync ([card] { delete card; });
    }

    currentPage = newPage;

    if (newPage == Page::sound && ! settings.getBool ("viewTipArmed"))
        settings.setBool ("viewTipArmed", true);

    showPendingRollToast();
    processor.getSettings().uiTab.store (newPage == Page::sound ? 1 : 0);

    const bool mixerOpen = settings.getBool ("mixerPanelOpen");

    if (newPage == Page::pianoRoll)
    {
        pianoRoll.setVisible (true);
        hostedPluginEditor.setVisible (false);
        builtInSynthShell.setVisible (false);
        paramMappingStrip.setVisible (false);
        fxMixerPanel.setVisible (mixerOpen);

        if (mixerOpen)
            fxMixerPanel.toFront (false);

        synthTabButton.label = currentSoundLabel();
        synthTabButton.repaint();
    }
    else
    {
        pianoRoll.setVisible (false);
        fxMixerPanel.setVisible (mixerOpen);
        synthTabButton.label = "Piano Roll";
        synthTabButton.repaint();
        hostedPluginEditor.showPluginEditor();
        refreshSoundPage();
    }

    placeMappingControls();
    updateAutomationSidePanel();
    resized();

    if (loomworkBridge != nullptr)
        loomworkBridge->runRackStep();

    repaint();
    updateViewSwitchTip();
}

void VelmoraAudioProcessorEditor::refreshSoundPage()
{
    const bool pluginLoaded = processor.getSynthHost().isPluginReady();

    const auto showShellTab = [this] (int tab)
    {
        showBuiltInTab (builtInSynthShell, tab);
        hostedPluginEditor.setVisible (false);
    };

    if (builtInTabRequestPending && ! pluginLoaded)
    {
        showShellTab (builtInTabRequest);
    }
    else if (pluginLoaded)
    {
        hideBuiltInShell();
        hostedPluginEditor.setVisible (true);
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
            case VelmoraAudioProcessor::InstrumentSource::hostedPlugin:
            case VelmoraAudioProcessor::InstrumentSource::builtInSynth:
            default:
                hideBuiltInShell();
                hostedPluginEditor.setVisible (true);
                break;
        }
    }

    paramMappingStrip.setVisible (false);
}

juce::String VelmoraAudioProcessorEditor::currentSoundLabel() const
{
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
            return soundName.isNotEmpty() ? soundName : juce::String ("Sound");
    }
}

void VelmoraAudioProcessorEditor::hideBuiltInShell()
{
    if (detachedShellWindow != nullptr)
        closeBuiltInSynthShell();

    builtInTabRequestPending = false;
    builtInSynthShell.active = false;
    builtInSynthShell.setVisible (false);
}

void VelmoraAudioProcessorEditor::popOutBuiltInSynthShell()
{
    if (detachedShellWindow != nullptr)
        return;

    const int tab = builtInTabRequestPending ? builtInTabRequest : builtInSynthShell.getCurrentTab();

    detachedShellHost = std::make_unique<FloatContentHost>();
    detachedShellWindow = std::make_unique<DetachedSynthWindow> (builtInInstrumentTitle (tab));

    detachedShellHost->onTogglePin = [this] { DetachedSynthWindow::togglePinned (detachedShellWindow.get()); };
    detachedShellHost->onSpaceLockChanged = [this] { builtInSynthShell.repaint(); };
    detachedShellHost->onRedock = [this] { closeBuiltInSynthShell(); };
    detachedShellWindow->onClose = detachedShellHost->onRedock;

    detachedShellHost->setContent (&builtInSynthShell.getPanel (builtInSynthShell.getCurrentTab()), true);
    detachedShellWindow->setContentNonOwned (detachedShellHost.get(), false);
    detachedShellWindow->setContentScale (contentScale);
    detachedShellWindow->centreWithSize (juce::roundToInt (1020.0f * contentScale),
                                         juce::roundToInt ((840.0f + 32.0f) * contentScale));
    detachedShellWindow->setAlwaysOnTop (getAppSettings().getBool ("detachedSynthOnTop"));
    detachedShellWindow->setVisible (true);
    builtInSynthShell.setFloating (true);
}

void VelmoraAudioProcessorEditor::closeBuiltInSynthShell()
{
    if (detachedShellWindow == nullptr)
        return;

    detachedShellWindow->setVisible (false);
    detachedShellHost->setContent (nullptr);
    builtInSynthShell.setFloating (false);
    detachedShellWindow.reset();
    detachedShellHost.reset();
    builtInSynthShell.toFront (false);
    repaint();
}

void VelmoraAudioProcessorEditor::requestBuiltInTab (int tab) noexcept
{
    builtInTabRequest = juce::jlimit (0, 3, tab);
    builtInTabRequestPending = true;
}

bool VelmoraAudioProcessorEditor::isAnyOverlayShowing() const
{
    return soundSetupCard != nullptr || loomworkGuideCard != nullptr || routingDialog != nullptr
           || inWindowAlert != nullptr;
}

void VelmoraAudioProcessorEditor::updateAutomationSidePanel()
{
    const bool wanted = currentPage == Page::sound
                        && (paramMappingStrip.mpeGuideTitle.isNotEmpty() || processor.getSynthHost().isPluginReady());

    if (wanted != automationSidePanel.isVisible())
    {
        automationSidePanel.setVisible (wanted);
        resized();
    }

    placeMappingControls();
}

void VelmoraAudioProcessorEditor::placeMappingControls()
{
    const int target = automationSidePanel.isVisible() ? 1 : 2;

    if (target == mappingControlsHost)
        return;

    if (mappingControlsHost == 1)
        automationSidePanel.clearControlSlots();
    else if (mappingControlsHost == 2)
        fxMixerPanel.releaseMappingControls();

    paramMappingStrip.needsLayout = true;
    paramMappingStrip.resized();

    for (int i = 0; i < 4; ++i)
    {
        auto& control = paramMappingStrip.getMappingControl (i);

        if (target == 1)
        {
            automationSidePanel.controlSlots[i] = &control;
            automationSidePanel.addAndMakeVisible (control);
        }
        else
        {
            control.getProperties().set ("modalCard", true);
            fxMixerPanel.mappingSlots[i] = &control;
            fxMixerPanel.addAndMakeVisible (control);
        }
    }

    mappingControlsHost = target;

    if (target == 1)
    {
        automationSidePanel.resized();
        automationSidePanel.repaint();
    }
    else
    {
        fxMixerPanel.layoutMappingControls();
        fxMixerPanel.repaint();
    }
}

void VelmoraAudioProcessorEditor::updateViewSwitchTip()
{
    const auto switchBounds = synthTabButton.getBounds();
    const bool wanted = ! getAppSettings().getBool ("viewTipDismissed") && synthTabButton.isVisible()
                        && switchBounds.getWidth() >= 1 && switchBounds.getHeight() >= 1 && ! isAnyOverlayShowing();

    if (wanted)
    {
        const auto font = makeLabelFontSemiBold (13.0f);
        const int width = (int) std::ceil (
            getTextWidthWithFallback (font, "Click here to switch between the sound page and the piano roll") + 22.0f
            + 28.0f);
        const int height = 37;

        int x = switchBounds.getRight() - width;
        x = x < 4 ? 4 : std::min (x, std::max (getWidth() - width - 4, 4));

        int tail = 0;

        if (currentPage == Page::pianoRoll && pianoRoll.isVisible())
            tail = std::max (0, pianoRoll.getY() + pianoRoll.getTopBandBounds().getHeight() - switchBounds.getBottom()
                                    + 2);

        viewSwitchTip.stemLength = (float) tail;
        viewSwitchTip.arrowX = (float) (switchBounds.getX() + switchBounds.getWidth() / 2 - x);
        viewSwitchTip.setBounds (x, switchBounds.getBottom() + 2, width, height + tail);
        viewSwitchTip.toFront (false);
    }

    viewSwitchTip.setVisible (wanted);

    if (wanted)
        viewSwitchTip.repaint();
}

void VelmoraAudioProcessorEditor::queueRollToast (const juce::String& title, const juce::String& text)
{
    pendingToastTitle = title;
    pendingToastText = text;
    showPendingRollToast();
}

void VelmoraAudioProcessorEditor::showPendingRollToast()
{
    if (pendingToastTitle.isEmpty() || currentPage != Page::pianoRoll)
        return;

    pianoRoll.showToast (pendingToastTitle, pendingToastText, 0);

    pendingToastTitle.clear();
    pendingToastText.clear();
}

void VelmoraAudioProcessorEditor::useBuiltInInstrument (int kind, bool unloadHostedPlugin)
{
    using Source = VelmoraAudioProcessor::InstrumentSource;
    static constexpr Source sources[] = { Source::builtInSynth, Source::sampler, Source::soundFont, Source::kit };
    const int tab = juce::jlimit (0, 3, kind);

    if (unloadHostedPlugin)
    {
        hostedPluginEditor.hidePluginEditor();
        processor.getSynthHost().unloadPlugin();
    }

    processor.setInstrumentSource (sources[tab]);
    hostedPluginEditor.setVisible (false);
    requestBuiltInTab (tab); // the Sound page keeps showing it
    showBuiltInTab (builtInSynthShell, tab);

    synthTabButton.label = currentPage == Page::sound ? juce::String ("Piano Roll") : currentSoundLabel();
    synthTabButton.repaint();
    resized();
    repaint();
}

void VelmoraAudioProcessorEditor::wireSoundPage()
{
    builtInSynthShell.onFloat = [this] { popOutBuiltInSynthShell(); };
    builtInSynthShell.onRedock = [this] { closeBuiltInSynthShell(); };
    builtInSynthShell.onClose = [this]
    {
        hideBuiltInShell();
        hostedPluginEditor.setVisible (currentPage == Page::sound);
        resized();
        repaint();
    };

    builtInSynthPanel.setEngine (&processor.getBuiltInSynth());

    // The synth browser lists the catalogue and loads only what it lists
    auto& host = processor.getSynthHost();
    hostedPluginEditor.setCatalog (&processor.getPluginCatalog());
    hostedPluginEditor.setRecentPluginPaths (host.recentPaths);
    hostedPluginEditor.onLoadPlugin = [this] (const juce::String& path) { loadHostedPluginFile (path, false); };
    hostedPluginEditor.onBrowse = [this] { showSynthMenu(); };
    hostedPluginEditor.onPickSampler = [this] { useBuiltInInstrument (1, true); };
    hostedPluginEditor.onCloseSynth = [this] { processor.getSynthHost().unloadPlugin(); };
    hostedPluginEditor.requestEditor = [this]
    { return std::unique_ptr<juce::Component> (processor.getSynthHost().createPluginEditor()); };

    // The hosted plug-in's editor goes before the plug-in does
    host.onBeforeRelease = [this]
    {
        if (juce::MessageManager::existsAndIsCurrentThread())
            hostedPluginEditor.clearPluginEditor();
    };
    // A hosted synth that crashes while playing is silenced and unloaded by the host; the user learns it here
    host.onAudioFault = [this] (const juce::String& report)
    {
        const auto name =
            report.fromFirstOccurrenceOf ("'", false, false).upToFirstOccurrenceOf ("' faulted", false, false);
        showToast ((name.isEmpty() ? juce::String ("The synth") : name) + " crashed and was unloaded",
                   "The project keeps it as it was loaded. Load it again to play it.");
    };
    builtInSynthPanel.onEngineTabSelected = [this] (int tab) { useBuiltInInstrument (tab, false); };
}
