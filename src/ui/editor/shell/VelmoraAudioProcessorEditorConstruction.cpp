#include "ui/editor/devices/MidiDeviceNotices.h"
#include "ui/editor/devices/MidiSettingsCommands.h"
#include "ui/editor/devices/MpeCheckRun.h"
#include "ui/editor/devices/RecordDrain.h"
#include "ui/editor/files/AudioExporter.h"
#include "ui/editor/files/FolderMoveNotice.h"
#include "ui/editor/files/RecipeActions.h"
#include "ui/editor/files/ScrivetAutosave.h"
#include "ui/editor/files/ScrivetFileCommands.h"
#include "ui/editor/files/StartupNews.h"
#include "ui/editor/files/Templates.h"
#include "ui/editor/header/EditorHeader.h"
#include "ui/editor/links/LessonAnchors.h"
#include "ui/editor/links/ViewStateMirror.h"
#include "ui/editor/loomwork/LoomworkPageBridge.h"
#include "ui/editor/pages/MixerPanelRequests.h"
#include "ui/editor/report/EditorDiagnostics.h"
#include "ui/editor/report/EditorStartupJobs.h"
#include "ui/editor/report/EditorWindowReport.h"
#include "ui/editor/shell/EditorDialogs.h"
#include "ui/editor/shell/EditorMenus.h"
#include "ui/editor/shell/EditorWindowFit.h"
#include "ui/editor/shell/EditorWindowFrame.h"
#include "ui/editor/shell/EditorWindowServices.h"
#include "ui/editor/shell/PageStack.h"
#include "ui/editor/shell/PanelWindows.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditorNested.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditorParts.h"
#include "ui/editor/shell/WindowChrome.h"
#include "ui/editor/voicepanel/VoiceCommands.h"
#include "ui/instruments/BuiltInRackEditor.h"
#include "ui/platform/GamepadManager.h"
#include "ui/roll/commands/RollGamepadCursor.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/panels/RollLayersPanel.h"
#include "ui/roll/panels/RollMidiExport.h"
#include "ui/roll/scan/RollScan.h"
#include "ui/roll/scan/RollScanPanel.h"

#include "engine/notes/InstanceSettings.h"
#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "engine/voice/VoiceRoutes.h"
#include "processor/hosting/SynthHost.h"
#include "processor/instruments/BuiltInPluginFormat.h"
#include "processor/plugin/midi/MidiCapture.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/sides/RollHost.h"
#include "processor/plugin/state/ScrivetState.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "processor/plugin/voice/VoiceInput.h"
#include "ui/editor/devices/DeviceStateSaver.h"
#include "ui/editor/header/HeaderPaintControl.h"
#include "ui/editor/header/HeaderPainter.h"
#include "ui/editor/header/MetronomePopup.h"
#include "ui/editor/links/TrackpadLink.h"
#include "ui/editor/links/VideoLink.h"
#include "ui/editor/pages/MixerPage.h"
#include "ui/editor/pages/PlaylistPage.h"
#include "ui/editor/pages/RackPage.h"
#include "ui/editor/pages/RollPage.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/pages/SynthQuickStartCard.h"
#include "ui/editor/scan/ScanAudio.h"
#include "ui/platform/HostMenuBar.h"
#include "ui/platform/WindowHooks.h"
#include "ui/widgets/ConfirmDialog.h"
#include "ui/widgets/PanelTooltipWindow.h"
#include "ui/widgets/SafeFontLookAndFeel.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** How long the pointer rests on a control before its tooltip shows. */
constexpr int tooltipDelayMs = 700;
} // namespace

/* The Velmora plug-in window: a header across the top and two pages below it, the Piano Roll page (the roll, with
   the docked playlist above it and the mixer panel floating over it) and the Sound page.

   The editor keeps the window, the pages, the header and the timer, and holds its parts through forward-declared
   pointers: the header's widgets (EditorHeader), the pages (PageStack: a component each for the roll, playlist,
   Sound page, rack and mixer), the window's frame (EditorWindowFrame), the cards over it (EditorDialogs), the
   painted header (HeaderPainter, and HeaderPaintControl for its hover and power switch) and the commands' parts
   (files, autosave, audio export, voice, menus, MIDI settings). It places them in resized()
   (VelmoraAudioProcessorEditorLayout.cpp) and switches the pages (VelmoraAudioProcessorEditorPages.cpp);
   construction and teardown are here, the nested parts in VelmoraAudioProcessorEditorNested.h. The timer reads the
   processor's transport into one TransportView. The commands' dialogs, alerts and notices go through
   EditorServices, so that a test can answer them itself.
*/
VelmoraAudioProcessorEditor::VelmoraAudioProcessorEditor (juce::AudioProcessor& p, EditorSide& editorSide)
    : juce::AudioProcessorEditor (p)
    , side (editorSide)
    , parts (new Parts())
{
    // The parts are made in the order they are declared in, and go in the reverse order
    parts->files = std::make_unique<ScrivetFileCommands> (*this);
    parts->autosave = std::make_unique<ScrivetAutosave> (*this);
    parts->audioExporter = std::make_unique<AudioExporter> (*this);
    parts->voice = std::make_unique<VoiceCommands> (*this);
    parts->menus = std::make_unique<EditorMenus> (*this);
    parts->midiSettings = std::make_unique<MidiSettingsCommands> (*this);
    parts->mpeCheck = std::make_unique<MpeCheckRun> (*this);
    parts->recipeActions = std::make_unique<RecipeActions> (*this);
    parts->templates = std::make_unique<Templates> (*this);
    parts->pillCalloutHit = std::make_unique<PillCalloutHit> (*this);
    parts->header = std::make_unique<EditorHeader>();
    parts->outputModePill = std::make_unique<OutputModePill>();
    parts->statusBar = std::make_unique<StatusBar>();
    parts->rollLink = std::make_unique<RollLink> (*this);
    parts->pages = std::make_unique<PageStack> (*this, editorSide);
    parts->viewStateMirror = std::make_unique<ViewStateMirror> (editorSide, parts->pages->roll->pianoRoll);
    parts->midiDeviceNotices = std::make_unique<MidiDeviceNotices> (*this);
    parts->dialogs = std::make_unique<EditorDialogs>();
    parts->diagnostics = std::make_unique<EditorDiagnostics> (*this);
    parts->startupJobs = std::make_unique<EditorStartupJobs>();
    parts->windowServices = std::make_unique<WindowServices> (*this);
    parts->services = parts->windowServices.get();
    // A new instance's first window starts from the user's "Default.vlt", before anything below reads the state
    parts->templates->applyDefaultTemplate();
    // A rack state the host restored without pumping messages since is in place before the pages show it.
    side.applyPendingRackRestore();
    parts->deviceStateSaver = std::make_unique<DeviceStateSaver>();
    parts->files->installDefaultHandlers();
    // A built-in kit or SoundFont plug-in in a rack layer opens its panel in an editor of its own from now on
    builtin::Plugin::setEditorFactory (&BuiltInRackEditor::create);

    SafeFontLookAndFeel::makeDefault();

    // The user's UI scale is the editor's transform from the start; the host's factor joins it later
    parts->windowFrame = std::make_unique<EditorWindowFrame> (*this, isStandaloneWrapper());
    parts->windowFrame->applyUserScale();
    parts->windowFrame->hasDockedPluginEditor = [this]
    {
        return parts->pages->sound->hostedPluginEditor.isVisible()
               && parts->pages->sound->hostedPluginEditor.hasPluginEditor()
               && ! parts->pages->sound->hostedPluginEditor.isFloating();
    };
    // The window's fit around the docked plug-in editor reads its size and its view's
    parts->windowFrame->getFit().findDockedPlugin = [this]() -> std::optional<EditorWindowFit::DockedPlugin>
    {
        auto& hosted = parts->pages->sound->hostedPluginEditor;
        auto* plugin = hosted.getPluginEditor();

        if (plugin == nullptr || hosted.isFloating())
            return std::nullopt;

        return EditorWindowFit::DockedPlugin { { plugin->getWidth(), plugin->getHeight() },
                                               { hosted.getWidth(), hosted.getHeight() } };
    };
    parts->windowFrame->onContentScaleChanged = [this] (float scale)
    {
        if (parts->pages->sound->detachedShellWindow != nullptr)
            parts->pages->sound->detachedShellWindow->setContentScale (scale);

        if (parts->panelWindows != nullptr)
            parts->panelWindows->setContentScale (scale);
    };

    // The saved size (physical pixels), raised to the minimum and kept on the display
    auto& settings = side.getSettings();
    int width = juce::jlimit (320, 16384, settings.editorW.load());
    int height = juce::jlimit (240, 16384, settings.editorH.load());
    parts->windowFrame->applySizeLimits (width, height);

    // The processor's transport, loop and metre as the window shows them
    parts->transport = TransportView::read (side);
    side.getMidiCapture().getMidiRecorder().setFineCapture (getAppSettings().getBool ("mpeHighSampleRecording"));
    // From now on this window takes the recorder's finished notes and the armed lanes' controller moves.
    parts->recordDrain =
        std::make_unique<RecordDrain> (side, RecordDrain::makeRollLink (parts->pages->roll->pianoRoll));

    // The voice panel's route rows: the routes that are switched on, so that a reopened editor shows them again
    parts->voice->voicePanelState.routeSlots = voiceroutes::switchedOnRoutes (side.getVoiceInput().getTracker());
    // The calibration of the last session, and the default voice preset for a new instance
    parts->voice->profiles.restoreVoiceProfile();

    if (side.getVoiceInput().takeDefaultVoicePresetTurn())
        parts->voice->presets.loadDefaultVoicePreset();

    parts->windowFrame->addGrips (side.getAudioProcessor().wrapperType == juce::AudioProcessor::wrapperType_AudioUnit);
    const float scale = parts->windowFrame->getContentScale();
    parts->windowFrame->setBoundsGuarded (juce::roundToInt ((float) width / scale),
                                          juce::roundToInt ((float) height / scale));

    addChildrenAndHints();
    parts->panelWindows = std::make_unique<PanelWindows> (*this, side);
    parts->scanAudio = std::make_unique<ScanAudio> (*this);
    parts->trackpadLink = std::make_unique<TrackpadLink> (*this);
    parts->lessonAnchors = std::make_unique<LessonAnchors> (*this); // sets the roll's bend-range callback
    parts->videoLink = std::make_unique<VideoLink> (*this);
    parts->headerPainter = std::make_unique<HeaderPainter>();
    parts->synthQuickStartCard = std::make_unique<SynthQuickStartCard> (*this);
    parts->headerControl = std::make_unique<HeaderPaintControl> (*this);
    parts->headerControl->wireHeaderPainting();
    parts->pages->roll->pianoRoll.setHost (parts->rollLink.get());
    parts->pages->roll->pianoRoll.setRollHost (&side.getRollHost());
    // With the roll host the roll hands the processor its state-switch blocker: the processor asks it whether note
    // states may switch now, and a closed editor's roll holds nothing back.
    parts->pages->roll->pianoRoll.getTools().getScan().setScanLayerList (
        &side.getScanLayers()); // the processor keeps them while windows come and go
    parts->pages->roll->pianoRoll.getPanels().getScanPanel().setScanAudioOnlyFlag (&side.getScanAudioOnly());
    parts->pages->roll->pianoRoll.getPanels().getMidiExport().setProcessorValues (
        [this]
        {
            const auto& current = side.getSettings();
            MidiExportProcessorValues v;
            v.tempoBpm = current.tempoBpm.load();
            v.midiOutputMode = current.midiOutputMode.load();
            v.pwPressureMode = current.pwPressureMode.load();
            v.multiChannelOut = current.multiChannelOut.load();
            v.multiChLo = current.multiChLo.load();
            v.multiChHi = current.multiChHi.load();
            v.scrivetFile = side.getScrivetState().getScrivetFile();
            v.songMode = side.getTransport().getArrangementPlayback().followArrangement.load();
            return v;
        });
    parts->pages->roll->pianoRoll.getPanels().getMidiExport().setSongNotes (
        [this] { return side.getDocument().getNotesForExport(); });

    // The status line sits in the free part of the collapsed expression panel's header row
    parts->pages->roll->pianoRoll.getExpressionPanel().onCollapsedRowChanged = [this] (juce::Rectangle<int> row)
    { setStatusAnchor (row); };
    setStatusAnchor (parts->pages->roll->pianoRoll.getExpressionPanel().getCollapsedRowBounds());
    // Before the roll's Layers card swaps or restores the hosted synth, the plug-in's window and editor go: the
    // plug-in they show is about to take another instance's state
    parts->pages->roll->pianoRoll.getPanels().getLayersPanel().onBeforeSynthSwap = [this]
    {
        parts->pages->sound->hostedPluginEditor.closeFloatWindow();
        parts->pages->sound->hostedPluginEditor.clearPluginEditor();
    };
    parts->audioExporter->bindExportPanel();

    // Timeline mode when the Scrivet chose it, or chose nothing and the docked playlist shows
    parts->pages->playlist->startPlaybackModes();

    // A processor without patterns gets its first one (playing the main sequence), and the roll shows the
    // processor's pattern
    side.getDocument().ensureDefaultPattern();
    parts->pages->playlist->showProcessorsPattern (0.0);

    parts->viewStateMirror->pushToRoll (parts->transport);

    parts->smartZOrderListener = std::make_unique<SmartZOrderListener> (*this);
    addMouseListener (parts->smartZOrderListener.get(), true);

    // Inside a host the wheel is routed to the window under the pointer
    if (! isStandaloneWrapper())
    {
        platform::installWheelHook();
        parts->wheelHookInstalled = true;
    }

    parts->currentPage = settings.uiTab.load() == 1 ? Page::sound : Page::pianoRoll;
    auto& host = side.getSoundSources().getSynthHost();
    setSoundName (host.isPluginReady() ? host.getPluginName() : juce::String ("Sound"));
    setWantsKeyboardFocus (true);
    juce::Desktop::getInstance().addFocusChangeListener (this);

    attachTraceKeys (true);
    startTimerHz (30);

    // The controls' tooltips (the synth browser's guides among them) show in one window over the editor
    parts->tooltipWindow = std::make_unique<PanelTooltipWindow> (*this, tooltipDelayMs, this);
    parts->tooltipWindow->setComponentID ("editor.tooltip");

    // Under the standalone wrapper the game controller's polls reach the roll while it shows (an unplugging always),
    // and the switch's setting starts it
    if (isStandaloneWrapper())
    {
        auto& pad = GamepadManager::getInstance();
        pad.onUpdate = [this, &pad] (const GamepadState& state, const ButtonEdges& edges)
        {
            auto& roll = parts->pages->roll->pianoRoll;

            if (roll.isShowing() || ! state.connected)
                roll.getTools().getGamepadCursor().handleGamepad (state, edges, juce::Time::currentTimeMillis(),
                                                                  pad.stickSpeed);
        };

        if (getAppSettings().getBool ("gamepadEnabled"))
            pad.applySwitch (true);
    }

    // The per-note bends tip and, inside a host, the window report file 4 s after opening
    EditorWindowReport::scheduleStartupJobs (*this, [this] { return parts->windowFrame->getFit().getHostFitLog(); });

    if (parts->currentPage == Page::sound)
        setEditorView (Page::sound);
    else
    {
        resized();

        // The mixer page floats over the roll again when it was left open
        if (getAppSettings().getBool ("mixerPanelOpen"))
        {
            parts->pages->mixer->setVisible (true);
            parts->pages->mixer->toFront (false);
        }
    }
    // Once the host has attached the window, the chosen size is applied again and kept on the display it is on
    {
        const auto* limits = getConstrainer();
        const float contentScale = parts->windowFrame->getContentScale();
        parts->windowFrame->getFit().postAttachFit (
            width, height,
            limits != nullptr ? juce::roundToInt ((float) limits->getMinimumWidth() * contentScale) : 320,
            limits != nullptr ? juce::roundToInt ((float) limits->getMinimumHeight() * contentScale) : 240);
    }
}

VelmoraAudioProcessorEditor::Parts::Parts() = default;
VelmoraAudioProcessorEditor::Parts::~Parts() = default;
void VelmoraAudioProcessorEditor::PartsDeleter::operator() (Parts* held) const noexcept { delete held; }

VelmoraAudioProcessorEditor::~VelmoraAudioProcessorEditor()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    removeMouseListener (parts->smartZOrderListener.get());
    stopTimer();
    if (parts->trackpadLink != nullptr)
        parts->trackpadLink->hideTrackpadPanel();

    // The controller poller stops with the window (the roll's switch may have started it inside a host too)
    if (isStandaloneWrapper())
        GamepadManager::getInstance().onUpdate = nullptr;

    GamepadManager::getInstance().stop();

    // The voice settings panel goes first, while the editor it tells of its ending is whole
    getVoice().voicePanelState.voiceSettingsWindow.reset();
    attachTraceKeys (false);

    if (parts->wheelHookInstalled)
        platform::removeWheelHook();

    parts->pages->sound->closeBuiltInSynthShell();
    parts->panelWindows->closeWindows();
    side.getSoundSources().getSynthHost().onBeforeRelease = nullptr;
    side.getSoundSources().getSynthHost().onAudioFault = nullptr;

    // A render still running is cancelled and waited for (the join does the render's work for the message thread
    // meanwhile, so it returns at once); its finishing message then finds no editor and deletes any file it wrote.
    // The output it switched off comes back before the window goes.
    parts->audioExporter->getAudioExport().cancelRequested = true;
    parts->audioExporter->getAudioExport().joinRender();
    parts->files->restoreOutputAfterRender();

    // Callbacks that point back into this window
    parts->header->viewSwitchTip.onDismiss = nullptr;
    parts->header->viewSwitchTip.onClick = nullptr;
    parts->header->synthTabButton.onClick = nullptr;
    parts->header->synthTabButton.onRightClick = nullptr;
    clearHeaderActions();
    parts->pages->roll->designHostPanel.onClose = nullptr;
    parts->pages->sound->hostedPluginEditor.getCallbacks().onBrowserHelp = nullptr;
    parts->pages->roll->pianoRoll.setHost (nullptr);
    parts->pages->roll->pianoRoll.getExpressionPanel().onCollapsedRowChanged = nullptr;
    parts->pages->roll->pianoRoll.getPanels().getLayersPanel().onBeforeSynthSwap = nullptr;
    parts->outputModePill->onClick = nullptr;
    parts->header->headerScope.onPlaybackToggle = nullptr;
    parts->header->headerScope.setAnimating (false);
    parts->pages->mixer->fxMixerPanel.releaseHostedCard();
    MixerPanelRequests::releaseSourceRows (*this); // the rack rows act through the bridge, which goes first
    parts->pages->sound->automationSidePanel.clearControlSlots();

    writeViewStateBack();

    // Call-out boxes still open over the window let go of its look-and-feel
    for (auto* child : getChildren())
        if (dynamic_cast<juce::CallOutBox*> (child) != nullptr)
            child->setLookAndFeel (nullptr);

    parts->header->metronomeButton.onClick = nullptr;
    parts->header->metronomeButton.onRightClick = nullptr;
    parts->header->bpmDisplay.onTempoChange = nullptr;
    parts->header->bpmDisplay.onHostDrivenMouse = nullptr;
    parts->header->bpmDisplay.onStretchRequest = nullptr;

    // The hint listeners go before the controls they listen to
    for (auto* parent : { (juce::Component*) this, (juce::Component*) parts->header.get() })
        for (auto* child : parent->getChildren())
            for (auto* listener : parts->hoverListeners)
                child->removeMouseListener (listener);

    parts->hoverListeners.clear();

    for (int i = getNumChildComponents(); --i >= 0;)
        removeChildComponent (i);
}

void VelmoraAudioProcessorEditor::setScaleFactor (float newHostScale)
{
    parts->windowFrame->setHostScale (newHostScale);
}

bool VelmoraAudioProcessorEditor::isStandaloneWrapper() const
{
    return side.getAudioProcessor().wrapperType == juce::AudioProcessor::wrapperType_Standalone;
}

void VelmoraAudioProcessorEditor::addChildrenAndHints()
{
    /** Shows its hint in the status line while the pointer is over one header control. */
    struct HL : public juce::MouseListener
    {
        HL (VelmoraAudioProcessorEditor& e, const juce::String& t)
            : editor (e)
            , text (t)
        {
        }
        void mouseEnter (const juce::MouseEvent&) override { editor.parts->hoverHint = text; }
        void mouseExit (const juce::MouseEvent&) override { editor.parts->hoverHint = {}; }

        VelmoraAudioProcessorEditor& editor;
        const juce::String text;
    };

    parts->startupNews = std::make_unique<StartupNews> (*this); // adds the hidden update banner
    // The first window after a start-up folder move that moved files tells of it (it takes the move's marker)
    parts->folderMoveNotice =
        std::make_unique<FolderMoveNotice> (FolderMoveNotice::hooksFor (*this), hasFolderMovedNotice());
    parts->header->synthTabButton.label = "SOUND";
    addChildComponent (parts->header->viewSwitchTip);
    addAndMakeVisible (*parts->header);
    parts->header->addAndMakeVisible (parts->header->synthTabButton);
    parts->header->addAndMakeVisible (parts->header->fileButton);

    // The names a test finds the window's controls by (the Standalone's test control channel)
    auto& header = *parts->header;
    const std::pair<juce::Component*, const char*> componentIds[] = {
        { this, "editor" },
        { &header, "header" },
        { &header.synthTabButton, "header.page" },
        { &header.viewSwitchTip, "header.page_tip" },
        { &header.fileButton, "header.file" },
        { &header.undoButton, "header.undo" },
        { &header.redoButton, "header.redo" },
        { &header.settingsButton, "header.settings" },
        { &header.fullscreenButton, "header.fullscreen" },
        { &header.mixerNavButton, "header.mixer" },
        { &header.playlistNavButton, "header.playlist" },
        { &header.followButton, "header.follow" },
        { &header.revealButton, "header.reveal" },
        { &header.headerScope, "header.scope" },
        { &header.recordButton, "header.record" },
        { &header.micButton, "header.mic" },
        { &header.playButton, "header.play" },
        { &header.soundButton, "header.sound" },
        { &header.bpmDisplay, "header.bpm" },
        { &header.metronomeButton, "header.metronome" },
        { &header.loopButton, "header.loop" },
        { parts->outputModePill.get(), "header.output_pill" },
        { parts->pillCalloutHit.get(), "header.pill_callout" },
        { parts->statusBar.get(), "status_bar" },
        { &parts->pages->roll->pianoRoll, "roll" },
        { &parts->pages->playlist->playlistView, "playlist" },
        { &parts->pages->sound->builtInKitPanel, "kit.panel" },
        { &parts->pages->sound->builtInSamplerPanel, "sampler.panel" },
        { &parts->pages->sound->builtInSynthPanel, "synth.panel" },
    };

    for (const auto& [component, id] : componentIds)
        if (component != nullptr)
            component->setComponentID (id);

    parts->header->undoButton.setTooltip ("Undo (Ctrl+Z)");
    parts->header->redoButton.setTooltip ("Redo (Ctrl+Shift+Z)");
    parts->header->redoButton.isRedo = true;
    parts->header->addAndMakeVisible (parts->header->undoButton);
    parts->header->addAndMakeVisible (parts->header->redoButton);
    parts->header->addAndMakeVisible (parts->header->settingsButton);

    if (isStandaloneWrapper())
        parts->header->addAndMakeVisible (parts->header->fullscreenButton);
    else
        parts->header->addChildComponent (parts->header->fullscreenButton);

    parts->header->addAndMakeVisible (parts->header->followButton);
    parts->header->addAndMakeVisible (parts->header->revealButton);
    wireUndoAndReveal();
    wireHeaderActions();
    parts->header->headerScope.side = &side;
    wireHeaderScope();
    parts->header->addChildComponent (parts->header->headerScope);
    parts->header->micButton.setTooltip ("Voice input on/off - right-click for voice settings");
    parts->header->micButton.onClick = [this]
    { parts->voice->switchVoiceInput (! parts->header->micButton.voiceOn, true); };
    parts->header->micButton.onRightClick = [this] { parts->voice->showVoiceSettingsDialog(); };
    parts->header->addAndMakeVisible (parts->header->micButton);
    addAndMakeVisible (*parts->statusBar);
    parts->header->recordButton.setTooltip (
        juce::String::fromUTF8 ("Arm MIDI recording \xe2\x80\x94 right-click for record options"));
    parts->header->addAndMakeVisible (parts->header->recordButton);
    parts->header->addAndMakeVisible (parts->header->playButton);
    parts->header->addAndMakeVisible (parts->header->loopButton);
    parts->header->addAndMakeVisible (parts->header->soundButton);
    parts->header->bpmDisplay.hostDriven = ! isStandaloneWrapper();

    if (parts->header->bpmDisplay.hostDriven)
        parts->header->bpmDisplay.setTooltip ("Tempo - follows your DAW");

    parts->header->addAndMakeVisible (parts->header->bpmDisplay);
    wireTempoAndMetronome();

    // The output-mode pill starts from the processor's output settings
    const auto& settings = side.getSettings();
    auto& pill = *parts->outputModePill;
    pill.usePitchWheel = settings.midiOutputMode.load() == 1;
    pill.bendRange = pill.usePitchWheel ? settings.monoBendRange.load() : settings.mpePitchBendRange.load();
    pill.masterBendRange = settings.mpeWheelEnabled.load() ? settings.mpeManagerBendRange.load() : 0;
    pill.multiChannel = settings.multiChannelOut.load();
    pill.firstChannel = settings.multiChLo.load();
    pill.lastChannel = settings.multiChHi.load();
    parts->header->addAndMakeVisible (pill);

    addChildComponent (*parts->pillCalloutHit);
    parts->pillCalloutHit->setAlwaysOnTop (true);
    parts->header->addAndMakeVisible (parts->header->metronomeButton);
    addAndMakeVisible (*parts->pages->roll);
    addChildComponent (*parts->pages->sound);
    addChildComponent (*parts->pages->rack);
    parts->loomworkBridge = std::make_unique<LoomworkPageBridge> (*this, parts->pages->rack->loomworkPage);
    parts->pages->rack->loomworkPage.setHost (parts->loomworkBridge.get());
    parts->pages->sound->wireSoundPage();
    // The check's advice for a synth whose MPE is off quotes the synth's MPE note
    parts->mpeCheck->hostedSynthNote = [this] { return parts->pages->sound->getMpeCompatibilityNote(); };
    addChildComponent (*parts->pages->mixer);
    MixerPanelRequests::wire (*this);
    parts->header->addAndMakeVisible (parts->header->mixerNavButton);
    parts->header->addAndMakeVisible (parts->header->playlistNavButton);
    addChildComponent (*parts->pages->playlist);

    parts->header->viewSwitchTip.onClick = [this]
    { setEditorView (parts->currentPage == Page::sound ? Page::pianoRoll : Page::sound); };
    parts->header->viewSwitchTip.onDismiss = [this]
    {
        getAppSettings().setBool ("viewTipDismissed", true);
        updateViewSwitchTip();
    };
    parts->header->synthTabButton.onClick = parts->header->viewSwitchTip.onClick;

    const std::pair<juce::Component*, const char*> hints[] = {
        { &parts->header->recordButton, "Record - capture MIDI input as you play" },
        { &parts->header->micButton,
          "Mic - voice input on/off: sing or play into Velmora and it writes notes. Right-click for "
          "voice settings" },
        { &parts->header->loopButton,
          "Loop - click: loop on/off. Drag on the ruler to set the range, right-click the ruler for "
          "loop options" },
        { &parts->header->followButton,
          "Follow playback - click: on/off. Right-click a note > Follow Note to set a camera path" },
        { &parts->header->revealButton, "Reveal mode - highlights active notes during playback" },
        { &parts->header->fileButton, "File menu - load, save, import, undo/redo" },
        { &parts->header->undoButton, "Undo last action (Ctrl+Z)" },
        { &parts->header->redoButton, "Redo last undone action (Ctrl+Shift+Z)" },
        { &parts->header->synthTabButton, "Switch between the Piano Roll and the Sound page - right-click to unload" },
        { &parts->header->playButton, "Play/Pause - toggle local playback from the playhead marker" },
        { &parts->header->soundButton, "Mute/unmute audio output" },
        { &parts->header->metronomeButton,
          "Metronome - toggle click track during playback. Right-click: sound (click / tone / "
          "MIDI note), volume" },
    };

    for (const auto& [control, text] : hints)
        control->addMouseListener (parts->hoverListeners.add (new HL (*this, text)), false);
}

EditorServices& VelmoraAudioProcessorEditor::getWindowServices() noexcept { return *parts->windowServices; }

// The services a test installs are not owned and must outlive their use; nullptr brings back the window's own.
void VelmoraAudioProcessorEditor::setServices (EditorServices* replacement) noexcept
{
    parts->services = replacement != nullptr ? replacement : parts->windowServices.get();
}

} // namespace velmora::ui
