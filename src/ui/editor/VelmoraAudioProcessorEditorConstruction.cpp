#include "ui/editor/VelmoraAudioProcessorEditor.h"
#include "ui/editor/VelmoraAudioProcessorEditorNested.h"
#include "ui/editor/WindowChrome.h"

#include "engine/settings/AppSettings.h"
#include "engine/voice/VoiceRoutes.h"
#include "processor/hosting/SynthHost.h"
#include "processor/plugin/VelmoraAudioProcessor.h"
#include "processor/plugin/VoiceInput.h"
#include "ui/editor/MetronomePopup.h"
#include "ui/platform/HostMenuBar.h"
#include "ui/platform/WindowHooks.h"
#include "ui/widgets/ConfirmDialog.h"
#include "ui/widgets/SafeFontLookAndFeel.h"

namespace
{
/** The union of every display's total area (empty without displays). */
juce::Rectangle<int> allDisplaysArea()
{
    juce::Rectangle<int> area;

    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        area = area.isEmpty() ? display.totalArea : area.getUnion (display.totalArea);

    return area;
}

/** Fits the editor's size to the display its window is on (nothing without a window); lateDelayMs > 0 fits
    once more after that delay, for hosts that resize the window after attaching it.
*/
void fitEditorToDisplay (juce::Component::SafePointer<VelmoraAudioProcessorEditor> editor, int lateDelayMs)
{
    if (editor == nullptr)
        return;

    int width = editor->getWidth(), height = editor->getHeight();
    const auto* constrainer = editor->getConstrainer();
    const int minWidth = constrainer != nullptr ? constrainer->getMinimumWidth() : 320;
    const int minHeight = constrainer != nullptr ? constrainer->getMinimumHeight() : 240;

    if (clampSizeToDisplay (*editor, width, height, minWidth, minHeight, 8))
        editor->setBoundsGuarded (width, height);

    if (lateDelayMs > 0)
        juce::Timer::callAfterDelay (lateDelayMs, [editor] { fitEditorToDisplay (editor, 0); });
}
} // namespace

VelmoraAudioProcessorEditor::VelmoraAudioProcessorEditor (VelmoraAudioProcessor& p)
    : juce::AudioProcessorEditor (p)
    , processor (p)
    , autosaveToken (juce::String::toHexString (juce::Random().nextInt (65536)))
    , pillCalloutHit (std::make_unique<PillCalloutHit> (*this))
    , fxMixerPanel (p)
    , playlistSource (p.getArrangement())
    , outputModePill (std::make_unique<OutputModePill>())
    , statusBar (std::make_unique<StatusBar>())
    , rollLink (std::make_unique<RollLink> (*this))
    , pianoRoll (p.getMainSequence())
    , designHostPanel (pianoRoll)
    , builtInSynthShell (builtInSynthPanel, builtInSamplerPanel, builtInSoundFontPanel, builtInKitPanel)
{
    // A rack state the host restored without pumping messages since is in place before the pages show it.
    p.applyPendingRackRestore();
    installDefaultHandlers();

    SafeFontLookAndFeel::makeDefault();

    // The user's UI scale is the editor's transform from the start; the host's factor joins it later
    userScalePercent = getAppSettings().getUiScalePercent();
    contentScale = (float) userScalePercent / 100.0f;
    juce::AudioProcessorEditor::setScaleFactor (contentScale);

    // The saved size (physical pixels), raised to the minimum and kept on the display
    auto& settings = processor.getSettings();
    int width = juce::jlimit (320, 16384, settings.editorW.load());
    int height = juce::jlimit (240, 16384, settings.editorH.load());
    applySizeLimits (width, height);

    // Mirrors of the view values the editor keeps itself
    loopStartBar = settings.loopStartBar.load();
    loopEndBeat = settings.loopEndBeat.load();
    loopEndManual = settings.loopEndManual.load();
    loopMarkerGhosted = settings.loopMarkerGhosted.load();
    loopWrapStart = settings.loopWrapStart.load();
    loopCount = settings.loopCount.load();
    playbackMode = settings.playbackMode.load();
    triggerNote = settings.triggerNote.load();
    timeSigNum = settings.timeSigNum.load();
    timeSigDen = settings.timeSigDen.load();
    timeSnapping = getAppSettings().getBool ("timeSnapping");
    pitchSnapping = getAppSettings().getBool ("pitchSnapping");
    processor.getMidiRecorder().setFineCapture (getAppSettings().getBool ("mpeHighSampleRecording"));

    // The voice panel's route rows: the routes that are switched on, so that a reopened editor shows them again
    voicePanelState.routeSlots = voiceroutes::switchedOnRoutes (processor.getVoiceInput().getTracker());

    windowDrag = std::make_unique<WindowDrag>();
    windowDragFlush = std::make_unique<WindowDragFlush> (*this);
    cornerGrip = createWindowGrip (*this, 0);
    addAndMakeVisible (*cornerGrip);

    if (processor.wrapperType == juce::AudioProcessor::wrapperType_AudioUnit)
    {
        rightGrip = createWindowGrip (*this, 1);
        bottomGrip = createWindowGrip (*this, 2);
        addAndMakeVisible (*rightGrip);
        addAndMakeVisible (*bottomGrip);
    }

    setBoundsGuarded (juce::roundToInt ((float) width / contentScale),
                      juce::roundToInt ((float) height / contentScale));

    addChildrenAndHints();
    pianoRoll.setHost (rollLink.get());
    pianoRoll.setRollHost (&processor.getRollHost());
    pianoRoll.setScanLayers (&processor.getScanLayers()); // the processor keeps them while windows come and go
    pianoRoll.exportProcessorValues = [this]
    {
        const auto& current = processor.getSettings();
        MidiExportProcessorValues v;
        v.tempoBpm = current.tempoBpm.load();
        v.midiOutputMode = current.midiOutputMode.load();
        v.pwPressureMode = current.pwPressureMode.load();
        v.multiChannelOut = current.multiChannelOut.load();
        v.multiChLo = current.multiChLo.load();
        v.multiChHi = current.multiChHi.load();
        v.scrivetFile = processor.getScrivetState().getScrivetFile();
        v.songMode = processor.getArrangementPlayback().followArrangement.load();
        return v;
    };
    pianoRoll.songNotesForExport = [this] { return processor.getNotesForExport(); };

    // The status line sits in the free part of the collapsed expression panel's header row
    pianoRoll.getExpressionPanel().onCollapsedRowChanged = [this] (juce::Rectangle<int> row) { setStatusAnchor (row); };
    setStatusAnchor (pianoRoll.getExpressionPanel().getCollapsedRowBounds());
    bindExportPanel();

    // Timeline mode when the Scrivet chose it, or chose nothing and the docked playlist shows
    playbackModeLink = std::make_unique<PlaybackModeLink> (*this);
    playbackModes = std::make_unique<PlaybackModeController> (*playbackModeLink, *playbackModeLink);
    playbackModes->setMode (
        PlaybackModeController::initialMode (processor.getPlaylistViewState().source, playlistView.isVisible()));
    pianoRoll.setTimelineSwitch (playbackModes->getMode() == PlaybackModeController::timelineMode);
    wirePlaylistPlaybackCallbacks();

    // A processor without patterns gets its first one (playing the main sequence), and the roll shows the
    // processor's pattern
    processor.ensureDefaultPattern();
    showProcessorsPattern (0.0);

    pushViewStateToRoll();

    smartZOrderListener = std::make_unique<SmartZOrderListener> (*this);
    addMouseListener (smartZOrderListener.get(), true);

    // Inside a host the wheel is routed to the window under the pointer
    if (! isStandaloneWrapper())
    {
        platform::installWheelHook();
        wheelHookInstalled = true;
    }

    currentPage = settings.uiTab.load() == 1 ? Page::sound : Page::pianoRoll;
    auto& host = processor.getSynthHost();
    setSoundName (host.isPluginReady() ? host.getPluginName() : juce::String ("Sound"));
    setWantsKeyboardFocus (true);

    startTimerHz (30);

    if (currentPage == Page::sound)
        setEditorView (Page::sound);
    else
        resized();
    // Once the host has attached the window, the size is kept on the display it is on
    juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<VelmoraAudioProcessorEditor> (this)]
                                     { fitEditorToDisplay (safeThis, 400); });
}

VelmoraAudioProcessorEditor::~VelmoraAudioProcessorEditor()
{
    removeMouseListener (smartZOrderListener.get());
    stopTimer();
    windowDragFlush->stopTimer();

    if (wheelHookInstalled)
        platform::removeWheelHook();

    closeBuiltInSynthShell();
    processor.getSynthHost().onBeforeRelease = nullptr;
    processor.getSynthHost().onAudioFault = nullptr;

    // A render still running is cancelled and waited for; its finishing message then finds no editor and deletes
    // its file. The output it switched off comes back before the window goes.
    audioExport->cancelRequested = true;
    audioExport->joinRender();
    restoreOutputAfterRender();

    // Callbacks that point back into this window
    viewSwitchTip.onDismiss = nullptr;
    viewSwitchTip.onClick = nullptr;
    synthTabButton.onClick = nullptr;
    synthTabButton.onRightClick = nullptr;
    clearHeaderActions();
    designHostPanel.onClose = nullptr;
    pianoRoll.setHost (nullptr);
    pianoRoll.getExpressionPanel().onCollapsedRowChanged = nullptr;
    outputModePill->onClick = nullptr;
    headerScope.setAnimating (false);
    fxMixerPanel.releaseMappingControls();
    automationSidePanel.clearControlSlots();

    writeViewStateBack();

    // Call-out boxes still open over the window let go of its look-and-feel
    for (auto* child : getChildren())
        if (dynamic_cast<juce::CallOutBox*> (child) != nullptr)
            child->setLookAndFeel (nullptr);

    metronomeButton.onClick = nullptr;
    metronomeButton.onRightClick = nullptr;
    bpmDisplay.onTempoChange = nullptr;
    bpmDisplay.onHostDrivenMouse = nullptr;
    bpmDisplay.onStretchRequest = nullptr;

    // The hint listeners go before the controls they listen to
    for (auto* child : getChildren())
        for (auto* listener : hoverListeners)
            child->removeMouseListener (listener);

    hoverListeners.clear();

    for (int i = getNumChildComponents(); --i >= 0;)
        removeChildComponent (i);
}

VelmoraAudioProcessorEditor::WindowSizing VelmoraAudioProcessorEditor::computeWindowSizing (
    int savedWidth, int savedHeight, float scale, juce::Rectangle<int> allDisplays, juce::Rectangle<int> referenceArea)
{
    WindowSizing sizing;
    sizing.minWidth = (int) (600.0f * scale);
    sizing.minHeight = (int) (400.0f * scale);
    sizing.maxWidth = allDisplays.isEmpty() ? 2000 : std::max (2000, allDisplays.getWidth() + 64);
    sizing.maxHeight = allDisplays.isEmpty() ? 1200 : std::max (1200, allDisplays.getHeight() + 64);

    // A saved size from a damaged or foreign state never exceeds the limits either
    sizing.width = juce::jlimit (sizing.minWidth, sizing.maxWidth, savedWidth);
    sizing.height = juce::jlimit (sizing.minHeight, sizing.maxHeight, savedHeight);

    if (referenceArea.getWidth() > 200 && referenceArea.getHeight() > 200)
    {
        sizing.width = std::min (sizing.width, referenceArea.getWidth());
        sizing.height = std::min (sizing.height, referenceArea.getHeight() - 40);
        sizing.minWidth = std::max (320, std::min (sizing.minWidth, referenceArea.getWidth()));
        sizing.minHeight = std::max (240, std::min (sizing.minHeight, referenceArea.getHeight() - 40));
    }

    return sizing;
}

void VelmoraAudioProcessorEditor::applySizeLimits (int& width, int& height)
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const juce::Displays::Display* reference = nullptr;

    if (! isStandaloneWrapper())
        reference = displays.getDisplayForPoint (juce::Desktop::getMousePosition());

    if (reference == nullptr)
        reference = displays.getPrimaryDisplay();

    const auto sizing = computeWindowSizing (width, height, contentScale, allDisplaysArea(),
                                             reference != nullptr ? reference->userArea : juce::Rectangle<int>());
    width = sizing.width;
    height = sizing.height;
    setLogicalSizeLimits (sizing, width, height);
}

void VelmoraAudioProcessorEditor::setLogicalSizeLimits (const WindowSizing& sizing, int physicalWidth,
                                                        int physicalHeight)
{
    // The limits never exclude the physical size the window keeps
    const auto toLogical = [this] (int physical) { return juce::roundToInt ((float) physical / contentScale); };

    setResizable (true, false);
    setResizeLimits (
        toLogical (std::min (sizing.minWidth, physicalWidth)), toLogical (std::min (sizing.minHeight, physicalHeight)),
        toLogical (std::max (sizing.maxWidth, physicalWidth)), toLogical (std::max (sizing.maxHeight, physicalHeight)));
}

juce::Point<int> VelmoraAudioProcessorEditor::getPhysicalSize() const noexcept
{
    return { juce::roundToInt ((float) getWidth() * contentScale),
             juce::roundToInt ((float) getHeight() * contentScale) };
}

void VelmoraAudioProcessorEditor::setScaleFactor (float newHostScale)
{
    hostScaleLog << juce::String (newHostScale, 3) << " ";
    applyContentScale (newHostScale, userScalePercent);
}

void VelmoraAudioProcessorEditor::refreshUiScale()
{
    const int percent = getAppSettings().getUiScalePercent();

    if (percent != userScalePercent)
        applyContentScale (hostScale, percent);
}

void VelmoraAudioProcessorEditor::applyContentScale (float newHostScale, int newUserPercent)
{
    const auto physical = getPhysicalSize();

    hostScale = std::isfinite (newHostScale) ? juce::jlimit (0.25f, 8.0f, newHostScale) : 1.0f;
    userScalePercent = newUserPercent;
    contentScale = hostScale * (float) juce::jlimit (25, 800, newUserPercent) / 100.0f;
    juce::AudioProcessorEditor::setScaleFactor (contentScale);

    // The same physical size in the new logical units; the floating design panel and the other children
    // are laid out again by resized()
    const auto sizing = computeWindowSizing (physical.x, physical.y, contentScale, allDisplaysArea(), {});
    setBoundsGuarded (juce::roundToInt ((float) physical.x / contentScale),
                      juce::roundToInt ((float) physical.y / contentScale));
    setLogicalSizeLimits (sizing, physical.x, physical.y);

    // Windows of the editor's own outside its content take the same scale
    if (detachedShellWindow != nullptr)
        detachedShellWindow->setContentScale (contentScale);

    repaint();
}

void VelmoraAudioProcessorEditor::setBoundsGuarded (int width, int height)
{
    const bool wasGuarded = guardedResize;
    guardedResize = true;
    setBounds (getX(), getY(), width, height);
    guardedResize = wasGuarded;
}

bool VelmoraAudioProcessorEditor::isStandaloneWrapper() const
{
    return processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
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
        void mouseEnter (const juce::MouseEvent&) override { editor.hoverHint = text; }
        void mouseExit (const juce::MouseEvent&) override { editor.hoverHint = {}; }

        VelmoraAudioProcessorEditor& editor;
        const juce::String text;
    };

    addChildComponent (updateBanner);
    synthTabButton.label = "SOUND";
    addChildComponent (viewSwitchTip);
    addAndMakeVisible (synthTabButton);
    addAndMakeVisible (fileButton);

    undoButton.setTooltip ("Undo (Ctrl+Z)");
    redoButton.setTooltip ("Redo (Ctrl+Shift+Z)");
    redoButton.isRedo = true;
    addAndMakeVisible (undoButton);
    addAndMakeVisible (redoButton);
    addAndMakeVisible (settingsButton);

    if (isStandaloneWrapper())
        addAndMakeVisible (fullscreenButton);
    else
        addChildComponent (fullscreenButton);

    addAndMakeVisible (followButton);
    addAndMakeVisible (revealButton);
    wireUndoAndReveal();
    wireHeaderActions();
    headerScope.processor = &processor;
    addChildComponent (headerScope);
    micButton.setTooltip ("Voice input on/off - right-click for voice settings");
    micButton.onClick = [this] { switchVoiceInput (! micButton.voiceOn, true); };
    micButton.onRightClick = [this] { showVoiceSettingsDialog(); };
    addAndMakeVisible (micButton);
    addAndMakeVisible (*statusBar);
    recordButton.setTooltip (juce::String::fromUTF8 ("Arm MIDI recording \xe2\x80\x94 right-click for record options"));
    addAndMakeVisible (recordButton);
    addAndMakeVisible (playButton);
    addAndMakeVisible (loopButton);
    addAndMakeVisible (soundButton);
    bpmDisplay.hostDriven = ! isStandaloneWrapper();

    if (bpmDisplay.hostDriven)
        bpmDisplay.setTooltip ("Tempo - follows your DAW");

    addAndMakeVisible (bpmDisplay);
    wireTempoAndMetronome();

    // The output-mode pill starts from the processor's output settings
    const auto& settings = processor.getSettings();
    auto& pill = *outputModePill;
    pill.usePitchWheel = settings.midiOutputMode.load() == 1;
    pill.bendRange = pill.usePitchWheel ? settings.monoBendRange.load() : settings.mpePitchBendRange.load();
    pill.masterBendRange = settings.mpeWheelEnabled.load() ? settings.mpeManagerBendRange.load() : 0;
    pill.multiChannel = settings.multiChannelOut.load();
    pill.firstChannel = settings.multiChLo.load();
    pill.lastChannel = settings.multiChHi.load();
    addAndMakeVisible (pill);

    addChildComponent (*pillCalloutHit);
    pillCalloutHit->setAlwaysOnTop (true);
    addAndMakeVisible (metronomeButton);
    addAndMakeVisible (pianoRoll);
    addChildComponent (hostedPluginEditor);
    addChildComponent (loomworkPage);
    loomworkBridge = std::make_unique<LoomworkPageBridge> (*this, loomworkPage);
    loomworkPage.setHost (loomworkBridge.get());
    addChildComponent (builtInSynthShell);
    wireSoundPage();
    addChildComponent (fxMixerPanel);
    addAndMakeVisible (mixerNavButton);
    addAndMakeVisible (playlistNavButton);
    addChildComponent (playlistView);
    addChildComponent (automationSidePanel);
    addChildComponent (paramMappingStrip);

    viewSwitchTip.onClick = [this] { setEditorView (currentPage == Page::sound ? Page::pianoRoll : Page::sound); };
    viewSwitchTip.onDismiss = [this]
    {
        getAppSettings().setBool ("viewTipDismissed", true);
        updateViewSwitchTip();
    };
    synthTabButton.onClick = viewSwitchTip.onClick;

    const std::pair<juce::Component*, const char*> hints[] = {
        { &recordButton, "Record - capture MIDI input as you play" },
        { &micButton, "Mic - voice input on/off: sing or play into Velmora and it writes notes. Right-click for "
                      "voice settings" },
        { &loopButton, "Loop - click: loop on/off. Drag on the ruler to set the range, right-click the ruler for "
                       "loop options" },
        { &followButton, "Follow playback - click: on/off. Right-click a note > Follow Note to set a camera path" },
        { &revealButton, "Reveal mode - highlights active notes during playback" },
        { &fileButton, "File menu - load, save, import, undo/redo" },
        { &undoButton, "Undo last action (Ctrl+Z)" },
        { &redoButton, "Redo last undone action (Ctrl+Shift+Z)" },
        { &synthTabButton, "Switch between the Piano Roll and the Sound page - right-click to unload" },
        { &playButton, "Play/Pause - toggle local playback from the playhead marker" },
        { &soundButton, "Mute/unmute audio output" },
        { &metronomeButton, "Metronome - toggle click track during playback. Right-click: sound (click / tone / "
                            "MIDI note), volume" },
    };

    for (const auto& [control, text] : hints)
        control->addMouseListener (hoverListeners.add (new HL (*this, text)), false);
}

void VelmoraAudioProcessorEditor::closeHostMenuOverEditor()
{
    if (isShowing())
        platform::endHostMenuBarMenuOver (getScreenBounds());
}
