/*
 * Decides whether the Sound page shows the hosted plug-in's view or the built-in instrument shell,
 * and runs what hangs on that choice: the shell's pop-out window, the home of four shared mapping
 * controls and the panels' hooks. A ready plug-in wins over a requested built-in tab, which wins
 * over the stored instrument source. wireSoundPage() connects the callbacks; built-in picks then
 * arrive in useBuiltInInstrument(), while refreshSoundPage() works the view out again from that
 * state. Visibility has to be settled before resized(), which gives room to visible strips only.
 */
#include "ui/editor/pages/SoundPage.h"

#include "ui/editor/devices/PluginScanPathsMenu.h"
#include "ui/editor/header/EditorHeader.h"
#include "ui/editor/pages/EditorKitRows.h"
#include "ui/editor/pages/EngineStripRequests.h"
#include "ui/editor/pages/HostedViewRequests.h"
#include "ui/editor/pages/MixerPage.h"
#include "ui/editor/pages/RackPage.h"
#include "ui/editor/pages/SoundPageFaces.h"
#include "ui/editor/pages/SoundPageStripRequests.h"
#include "ui/editor/pages/SynthCrashFallback.h"
#include "ui/editor/shell/EditorDialogs.h"
#include "ui/editor/shell/EditorWindowFrame.h"
#include "ui/editor/shell/PageStack.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/hosting/FloatingSynthWindows.h"
#include "ui/hosting/PluginWindowContent.h"

#include "engine/settings/AppSettings.h"
#include "processor/hosting/SynthHost.h"
#include "processor/plugin/shell/HostParameters.h"
#include "processor/plugin/shell/InstrumentSource.h"
#include "processor/plugin/shell/ProcessorRacks.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/instruments/BuiltInPanelDrawing.h"
#include "ui/instruments/KitPagesPart.h"
#include "ui/instruments/KitWavePart.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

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

// The shell is built from the four panels, so the header has to declare them before it: members
// are constructed in declaration order and destroyed in reverse.
SoundPage::SoundPage (VelmoraAudioProcessorEditor& ownerEditor)
    : builtInSynthShell (builtInSynthPanel, builtInSamplerPanel, builtInSoundFontPanel, builtInKitPanel)
    , editor (ownerEditor)
    , side (ownerEditor.getSide())
{
    for (auto* part : std::initializer_list<juce::Component*> { &hostedPluginEditor, &builtInSynthShell,
                                                                &automationSidePanel, &paramMappingStrip })
        addChildComponent (part);
}

void SoundPage::refreshSoundPage()
{
    const bool pluginLoaded = side.getSoundSources().getSynthHost().isPluginReady();

    const auto showShellTab = [this] (int tab)
    {
        showBuiltInTab (builtInSynthShell, tab);
        hostedPluginEditor.setVisible (false);
    };

    // A request only counts while no plug-in is ready, and showing it does not use it up: later
    // refreshes pick the same tab until hideBuiltInSynthShell() or a state read drops it.
    if (builtInTabRequestPending && ! pluginLoaded)
    {
        showShellTab (builtInTabRequest);
    }
    else if (pluginLoaded)
    {
        // Hiding the shell also redocks a popped-out panel and forgets the tab request, so
        // unloading this plug-in later does not bring an old tab back.
        hideBuiltInSynthShell();
        hostedPluginEditor.setVisible (true);
    }
    else
    {
        // Without a request the stored source decides. Sampler, SoundFont and kit open their tabs,
        // but the built-in synth shares the hosted view's branch: its tab 0 appears here only
        // through a pending request, such as useBuiltInInstrument() leaves behind.
        switch (side.getSoundSources().getInstrumentSource())
        {
            case InstrumentSource::sampler:
                showShellTab (1);
                break;
            case InstrumentSource::soundFont:
                showShellTab (2);
                break;
            case InstrumentSource::kit:
                showShellTab (3);
                break;
            case InstrumentSource::hostedPlugin:
            case InstrumentSource::builtInSynth:
            default:
                hideBuiltInSynthShell();
                hostedPluginEditor.setVisible (true);
                break;
        }
    }

    SoundPageFaces::updateParamStripVisibility (editor); // shown with a ready synth or a guide title
}

void SoundPage::showSoundChange (bool stateRead)
{
    // Dropped before the early return below, so a hidden page forgets the request too. Left
    // pending, it would win over the source just read when the page is next refreshed.
    if (stateRead)
        builtInTabRequestPending = false;

    // While the rack drives the sound its page covers this one and the rack step decides what shows over it; the
    // page takes the change when it is next shown
    if (! isVisible() || editor.getPages().getRackPage().isVisible()
        || side.getRacks().getRackDocument().rackDrivesSound.load())
        return;

    // The order matters: the refresh settles what is visible, the controls then go to the panel
    // that matches, and resized() last shares out the space by that visibility.
    refreshSoundPage();
    placeMappingControls();
    resized();
}

juce::String SoundPage::currentSoundLabel() const
{
    if (side.getRacks().getRackDocument().rackDrivesSound.load())
        return "Loomwork";

    auto& host = side.getSoundSources().getSynthHost();

    if (host.isPluginReady())
        return host.getPluginName();

    switch (side.getSoundSources().getInstrumentSource())
    {
        case InstrumentSource::sampler:
            return "Sampler";
        case InstrumentSource::kit:
            return "Kit";
        case InstrumentSource::soundFont:
            return "SF Loader";
        case InstrumentSource::hostedPlugin:
        case InstrumentSource::builtInSynth:
        default:
            // Also reached with the source set to hostedPlugin and no plug-in ready; the editor's
            // own sound name is used, or "Sound" when that is empty.
            return editor.getSoundName().isNotEmpty() ? editor.getSoundName() : juce::String ("Sound");
    }
}

void SoundPage::hideBuiltInSynthShell()
{
    if (detachedShellWindow != nullptr)
        closeBuiltInSynthShell();

    builtInTabRequestPending = false;
    builtInSynthShell.active = false;
    builtInSynthShell.setVisible (false);
}

void SoundPage::popOutBuiltInSynthShell()
{
    if (detachedShellWindow != nullptr)
        return;

    const int tab = builtInTabRequestPending ? builtInTabRequest : builtInSynthShell.getCurrentTab();

    detachedShellHost = createFloatContentHost();
    detachedShellWindow = std::make_unique<DetachedSynthWindow> (builtInInstrumentTitle (tab));

    detachedShellHost->onTogglePin = [this] { DetachedSynthWindow::togglePinned (detachedShellWindow.get()); };
    // SPACE as the view's own space lock does: the strip's toggle follows and the mapped names are read again
    detachedShellHost->onSpaceLockChanged = [this]
    {
        if (hostedPluginEditor.getCallbacks().onSpaceLockChanged != nullptr)
            hostedPluginEditor.getCallbacks().onSpaceLockChanged();

        builtInSynthShell.repaint();
    };
    // Redocking and closing the window share one callback, so either way the panel returns to the
    // shell.
    detachedShellHost->onRedock = [this] { closeBuiltInSynthShell(); };
    detachedShellWindow->onClose = detachedShellHost->onRedock;

    detachedShellHost->setContent (&builtInSynthShell.getPanel (builtInSynthShell.getCurrentTab()), true);
    detachedShellWindow->setContentNonOwned (detachedShellHost.get(), false);
    const float contentScale = editor.getWindowFrame().getContentScale();
    detachedShellWindow->setContentScale (contentScale);
    // The size is given for scale 1 and multiplied up: at a content scale of 1.5 the window opens
    // 1530 by 1308, from 1020 and 840 + 32 = 872.
    detachedShellWindow->centreWithSize (juce::roundToInt (1020.0f * contentScale),
                                         juce::roundToInt ((840.0f + 32.0f) * contentScale));
    detachedShellWindow->setAlwaysOnTop (getAppSettings().getBool ("detachedSynthOnTop"));
    detachedShellWindow->setVisible (true);
    builtInSynthShell.setFloating (true);
}

void SoundPage::closeBuiltInSynthShell()
{
    if (detachedShellWindow == nullptr)
        return;

    detachedShellWindow->setVisible (false);
    // The host lets go of the panel, which belongs to the page, before anything is destroyed. The
    // window is then deleted before the host, since it still points at the host as its content.
    detachedShellHost->setContent (nullptr);
    builtInSynthShell.setFloating (false);
    detachedShellWindow.reset();
    detachedShellHost.reset();
    builtInSynthShell.toFront (false);
    editor.repaint();
}

void SoundPage::requestBuiltInTab (int tab) noexcept
{
    // Tabs out of range are clamped, so 7 becomes 3 and -1 becomes 0. Nothing changes on screen
    // here; refreshSoundPage() reads the request.
    builtInTabRequest = juce::jlimit (0, 3, tab);
    builtInTabRequestPending = true;
}

void SoundPage::updateAutomationSidePanel()
{
    const bool wanted =
        editor.getCurrentPage() == VelmoraAudioProcessorEditor::Page::sound
        && (paramMappingStrip.mpeGuideTitle.isNotEmpty() || side.getSoundSources().getSynthHost().isPluginReady());

    if (wanted != automationSidePanel.isVisible())
    {
        automationSidePanel.setVisible (wanted);
        editor.resized();
    }

    placeMappingControls();
}

void SoundPage::placeMappingControls()
{
    // The four controls exist once and sit in one panel at a time: the side panel while it is
    // visible, else the mixer's. The test reads the side panel's own flag, so its visibility has
    // to be set before this call.
    const int target = automationSidePanel.isVisible() ? 1 : 2;

    // Keeps repeated calls cheap. mappingControlsHost starts at 0, which matches neither target,
    // so the first call always gets through.
    if (target == mappingControlsHost)
        return;

    // The former panel is told to let go before the new one takes the controls. On the first call,
    // with host 0, neither branch runs.
    if (mappingControlsHost == 1)
        automationSidePanel.clearControlSlots();
    else if (mappingControlsHost == 2)
        editor.getPages().mixer->fxMixerPanel.releaseHostedCard();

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
            editor.getPages().mixer->fxMixerPanel.mappingSlots[i] = &control;
            editor.getPages().mixer->fxMixerPanel.addAndMakeVisible (control);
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
        editor.getPages().mixer->fxMixerPanel.layoutMappingControls();
        editor.getPages().mixer->fxMixerPanel.repaint();
    }
}

void SoundPage::useBuiltInInstrument (int kind, bool unloadHosted)
{
    using Source = InstrumentSource;
    // The order has to match the tab numbers of showBuiltInTab(), as one index picks both: kind 2
    // gives Source::soundFont here and the SoundFont tab there.
    static constexpr Source sources[] = { Source::builtInSynth, Source::sampler, Source::soundFont, Source::kit };
    const int tab = juce::jlimit (0, 3, kind);

    // Unloading comes before the new source is set and matters to the display too: with a plug-in
    // still ready, refreshSoundPage() would show its view and drop the tab request made below.
    if (unloadHosted)
        unloadHostedPlugin();

    side.getSoundSources().setInstrumentSource (sources[tab]);

    // The built-in synth starts from the default mappings; the other instruments keep the user's
    if (tab == 0)
        side.getHostParameters().getParameterMapping().clearParameterMappings();

    paramMappingStrip.controls.refreshMappedParamNames();

    hostedPluginEditor.setVisible (false);
    paramMappingStrip.setVisible (false);
    requestBuiltInTab (tab); // the Sound page keeps showing it
    showBuiltInTab (builtInSynthShell, tab);
    paramMappingStrip.setPluginHeader (builtInInstrumentTitle (tab), "Fully MPE compatible out of the box", 0);
    placeMappingControls();

    // The button names where it leads: "Piano Roll" on the Sound page, elsewhere the current
    // sound. currentSoundLabel() reads the instrument source, so this has to follow
    // setInstrumentSource().
    editor.getHeader().synthTabButton.label = editor.getCurrentPage() == VelmoraAudioProcessorEditor::Page::sound
                                                  ? juce::String ("Piano Roll")
                                                  : currentSoundLabel();
    editor.getHeader().synthTabButton.repaint();
    editor.resized();
    editor.repaint();
}

void SoundPage::wireSoundPage()
{
    builtInSynthShell.onFloat = [this] { popOutBuiltInSynthShell(); };
    builtInSynthShell.onRedock = [this] { closeBuiltInSynthShell(); };
    builtInSynthShell.onClose = [this]
    {
        hideBuiltInSynthShell();
        placeMappingControls();
        paramMappingStrip.setVisible (false);
        hostedPluginEditor.setVisible (editor.getCurrentPage() == VelmoraAudioProcessorEditor::Page::sound);
        editor.resized();
        editor.repaint();
    };

    builtInSynthPanel.setEngine (&side.getSoundSources().getBuiltInSynth());
    builtInSamplerPanel.setSampler (&side.getSoundSources().getSampler());
    builtInSoundFontPanel.setPlayer (&side.getSoundSources().getSoundFontPlayer());

    // The synth browser lists the catalogue and loads only what it lists
    auto& host = side.getSoundSources().getSynthHost();
    hostedPluginEditor.setCatalog (&side.getSoundSources().getPluginCatalog());
    hostedPluginEditor.setRecentPluginPaths (host.recentPaths);
    // A pick replaces a loaded synth only after "Switch Synth?", as its settings would be lost
    hostedPluginEditor.getCallbacks().onLoadPlugin = [this] (const juce::String& path) { loadPickedPlugin (path); };
    hostedPluginEditor.getCallbacks().onBrowse = [this] { showSynthMenu(); };
    // The browser's picks pass true, so a hosted synth is unloaded first; the panels' own tab
    // handlers further down pass false.
    hostedPluginEditor.getCallbacks().onPickNothing = [this] { useBuiltInInstrument (0, true); };
    hostedPluginEditor.getCallbacks().onPickSampler = [this] { useBuiltInInstrument (1, true); };
    // The title bar's x is the strip's "New Synth": it asks first, as the synth's settings would be lost
    hostedPluginEditor.getCallbacks().onCloseSynth = [this]
    {
        // Looked up at the click and not copied now, because the strip's hooks are wired further
        // down; without a hook the x does nothing.
        if (paramMappingStrip.onNewSynth != nullptr)
            paramMappingStrip.onNewSynth();
    };
    editor.getHeader().synthTabButton.onRightClick = [this] { showSoundMenu(); };
    HostedViewRequests::wire (editor); // the synth's MPE guide and the MPE check from its title bar
    PluginScanPathsMenu::wire (editor); // the settings button's scan-folder and display-mode menu
    SoundPageStripRequests::wire (editor); // the mapping strip's hooks, the extensions, detaching
    EngineStripRequests::wire (editor); // the engine strip's tiles and the Macros pill
    SoundPageFaces::wire (editor); // the strip's visibility, the side panel's toggle and learn glow
    // The view's resize grip resizes the window as the window's own grips do
    hostedPluginEditor.getCallbacks().onResizeGripStart = [this] { editor.getWindowFrame().beginWindowDrag(); };
    hostedPluginEditor.getCallbacks().onResizeGripDrag = [this] (int dx, int dy)
    { editor.getWindowFrame().dragWindowBy (dx, dy); };
    hostedPluginEditor.getCallbacks().onResizeGripEnd = [this] { editor.getWindowFrame().endWindowDrag(); };
    hostedPluginEditor.getCallbacks().requestEditor = [this] {
        return std::unique_ptr<juce::Component> (
            createHostedSynthWindowContent (side.getSoundSources().getSynthHost()));
    };

    // The hosted plug-in's editor goes before the plug-in does
    host.onBeforeRelease = [this]
    {
        // The synth macros need nothing recorded here: each target keeps its parameter's ID and name, by which
        // the next load finds it again. Only the view is touched, and only on the message thread.
        if (juce::MessageManager::existsAndIsCurrentThread())
            hostedPluginEditor.clearPluginEditor();
    };
    // A hosted synth that crashes while playing is silenced and unloaded by the host; the user learns it here and
    // the built-in synth plays on
    host.onAudioFault = [this] (const juce::String& report)
    {
        // The title is built from the report: a name "X" with "(stopped responding)" in the text
        // gives "X stopped responding and was unloaded"; no name and no such text gives "The synth
        // crashed and was unloaded".
        const auto name = SynthCrashFallback::nameInFaultReport (report);
        const auto hung = report.contains ("(stopped responding)");
        editor.getServices().showToast (
            (name.isEmpty() ? juce::String ("The synth") : name)
                + (hung ? " stopped responding and was unloaded" : " crashed and was unloaded"),
            "The project keeps it as it was loaded. Load it again to play it.");
        SynthCrashFallback::takeOver (editor, name, hung);
    };
    builtInSynthPanel.onEngineTabSelected = [this] (int tab) { useBuiltInInstrument (tab, false); };
    builtInSamplerPanel.onEngineTabSelected = [this] (int tab) { useBuiltInInstrument (tab, false); };
    builtInKitPanel.setKit (&side.getSoundSources().getKitPlayer());
    addBuiltInKitPanelParts (builtInKitPanel, side.getSoundSources().getKitPlayer());
    builtInKitPanel.onEngineTabSelected = [this] (int tab) { useBuiltInInstrument (tab, false); };
    connectKitPanelToHost (builtInKitPanel, side.getAudioProcessor());
    builtInKitPanel.onColourNotesByPad = [this]
    { EditorKitRows::colourNotesByPad (side.getSoundSources(), editor.getPianoRoll()); };
    builtInSoundFontPanel.onEngineTabSelected = [this] (int tab) { useBuiltInInstrument (tab, false); };
}

bool SoundPage::isBuiltInShellDetached() const noexcept { return detachedShellWindow != nullptr; }

void SoundPage::resized()
{
    // Each part is cut off what is left, so the order sets the shape: the mapping strip spans the
    // full width and the side panel starts below it. For a 1000 by 600 page with both showing and
    // the panel open, the content area is 804 by 560 at (196, 40); with the panel collapsed to 30
    // it is 970 wide.
    auto area = getLocalBounds();

    if (paramMappingStrip.isVisible())
        paramMappingStrip.setBounds (area.removeFromTop (std::min (area.getHeight(), 40)));

    if (automationSidePanel.isVisible())
    {
        const float column = getAppSettings().getBool ("automationPanelOpen") ? 196.0f : 30.0f;
        automationSidePanel.setBounds (area.removeFromLeft (std::min (area.getWidth(), juce::roundToInt (column))));
    }

    // View and shell get the same rectangle, since refreshSoundPage() shows one of them at a time.
    // The copy in contentArea is what getContentArea() returns, so it is as old as the last
    // layout.
    hostedPluginEditor.setBounds (area);
    builtInSynthShell.setBounds (area);
    contentArea = area;
}

void SoundPage::fitHostedContent()
{
    const int minContent = 28;

    // The remembered size starts at 0, so the first call sets 28 and refits a docked editor; every
    // later call ends here.
    if (minContent == hostedMinContentSize)
        return;

    hostedMinContentSize = minContent;
    hostedPluginEditor.getPlacement().minContentWidth = hostedPluginEditor.getPlacement().minContentHeight = minContent;

    // The floating window follows its editor by itself; the docked editor is placed again
    if (! hostedPluginEditor.isFloating())
        hostedPluginEditor.positionDockedEditor();
}

} // namespace velmora::ui
