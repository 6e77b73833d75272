#include "ui/editor/AudioFeedbackDetector.h"
#include "ui/editor/LoomworkPageBridge.h"
#include "ui/editor/MidiDeviceNotices.h"

#include "ui/editor/EditorDiagnostics.h"
#include "ui/editor/EditorHeader.h"
#include "ui/editor/EditorWindowFit.h"
#include "ui/editor/EditorWindowFrame.h"
#include "ui/editor/HeaderPaintControl.h"
#include "ui/editor/OutputLatencyMeter.h"
#include "ui/editor/PageStack.h"
#include "ui/editor/RackPage.h"
#include "ui/editor/VelmoraAudioProcessorEditor.h"
#include "ui/roll/RollCanvasOverlays.h"
#include "ui/roll/RollDocument.h"
#include "ui/roll/RollHeaderStripPresses.h"
#include "ui/roll/RollHoldEraseControl.h"
#include "ui/roll/RollLaneLearn.h"
#include "ui/roll/RollLoop.h"
#include "ui/roll/RollNoteStrikes.h"
#include "ui/roll/RollOpenPanels.h"
#include "ui/roll/RollPaintPass.h"
#include "ui/roll/RollPatternSwitch.h"
#include "ui/roll/RollPointerRouter.h"
#include "ui/roll/RollQuickStartCard.h"
#include "ui/roll/RollRunner.h"
#include "ui/roll/RollStatusLine.h"
#include "ui/roll/RollThemeLook.h"

#include "engine/notes/InstanceSettings.h"
#include "engine/notes/NoteEngine.h"
#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "processor/plugin/EditorSide.h"
#include "processor/plugin/MidiCapture.h"
#include "processor/plugin/MidiIo.h"
#include "processor/plugin/ProcessorMetronome.h"
#include "processor/plugin/ProcessorRacks.h"
#include "processor/plugin/ProcessorSharedState.h"
#include "processor/plugin/ProcessorTransport.h"
#include "processor/plugin/SoundSources.h"
#include "processor/plugin/StandaloneAudioDevice.h"
#include "processor/plugin/VelmoraDocument.h"
#include "processor/plugin/VoiceInput.h"
#include "ui/editor/EditorKitRows.h"
#include "ui/editor/EngineStripRequests.h"
#include "ui/editor/MixerPanelRequests.h"
#include "ui/editor/PanelWindows.h"
#include "ui/editor/PendingOpenFiles.h"
#include "ui/editor/PlayheadFollowerStep.h"
#include "ui/editor/PlaylistPage.h"
#include "ui/editor/RecordDrain.h"
#include "ui/editor/RollPage.h"
#include "ui/editor/ScrivetAutosave.h"
#include "ui/editor/ScrivetFileCommands.h"
#include "ui/editor/SoundPage.h"
#include "ui/editor/StartupNews.h"
#include "ui/editor/SynthAdvice.h"
#include "ui/editor/SynthQuickStartCard.h"
#include "ui/editor/TrackpadLink.h"
#include "ui/editor/VelmoraAudioProcessorEditorNested.h"
#include "ui/editor/VelmoraAudioProcessorEditorTimerLogic.h"
#include "ui/editor/VideoLink.h"
#include "ui/editor/ViewStateMirror.h"
#include "ui/editor/VoiceCommands.h"
#include "ui/editor/VoiceTakes.h"
#include "ui/roll/RollHeaderChrome.h"
#include "ui/roll/RollSpaceTransport.h"
#include "ui/roll/RollToast.h"
#include "ui/roll/RollTuningCommands.h"
#include "ui/roll/RollViewport.h"
#include "ui/roll/scan/RollScan.h"

#include <cmath>
#include <optional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The timer's per-window state. Values that all windows of the process share live in statics below. */
struct VelmoraAudioProcessorEditor::TimerState
{
    bool firstTickDone = false;

    editortimer::TickCounter themePoll { 15 };
    editortimer::IntervalGate everySecond { 1000 };
    editortimer::SharedThemeFile themeFile;

    // Plug-in cover check
    juce::String coverName;
    bool pluginHiddenForCover = false;

    // Last-seen copies
    bool ownPlaying = false, hostPlaying = false;
    bool loopOn = false, loopHostPlaying = false;
    bool rollPlaying = false;
    bool pluginReady = false;
    int pluginLoadCount = 0;
    int beatsTaken = 0; ///< beat events of the processor's ring taken so far
    OutputLatencyMeter outputLatency; ///< the output latency the beat times include, every 60th tick
    std::optional<double> startMarker; ///< the roll's play cursor as last seen
    std::optional<int> stateReads; ///< the processor's count of state reads as last seen
    int playlistHeight = 0; ///< the playlist's preferred docked height as last laid out

    AudioFeedbackDetector feedbackDetector; ///< the own output coming back as voice input
    std::unique_ptr<PlayheadFollowerStep> playheadStep; ///< the roll's playhead between ticks, and the Space lock
    EditorKitRows kitRows; ///< the built-in kit's pads on the roll's rows
};

void VelmoraAudioProcessorEditor::TimerStateDeleter::operator() (TimerState* state) const noexcept { delete state; }

namespace
{
// Shared by every window of the process; the timer runs on the one message thread.
std::optional<std::array<std::uint32_t, 5>> lastPopupColours;
const juce::LookAndFeel* lastPopupLookAndFeel = nullptr;
bool lastAnyPlaying = false;
editortimer::VoiceWarnings voiceWarnings;
editortimer::ChordCache chordCache;

struct PitchLights
{
    std::uint64_t low = 0, high = 0;
    int channels = 0;
    double pitchSum = 0.0;
};

PitchLights lastPitchLights;
} // namespace

//==============================================================================
juce::String VelmoraAudioProcessorEditor::getStatusLineText() const
{
    return statusBar != nullptr ? statusBar->requestedText : juce::String();
}

bool VelmoraAudioProcessorEditor::isStatusLineShown() const { return statusBar != nullptr && statusBar->isVisible(); }

bool VelmoraAudioProcessorEditor::isPlayingForTimer() const noexcept
{
    return side.getTransport().getHostTransport().playing.load() || side.getTransport().isInternalClockRunning();
}

//==============================================================================
void VelmoraAudioProcessorEditor::updatePlaybackMode (TimerState& state)
{
    // After a state read the mode is chosen anew and the roll shows the processor's pattern again (the first
    // count is only recorded: construction did the same)
    if (const int reads = side.getStateReadCount(); state.stateReads != reads)
    {
        const bool seenBefore = state.stateReads.has_value();
        state.stateReads = reads;

        if (seenBefore)
        {
            pages->playlist->playlistView.resetInteraction();
            pages->playlist->getPlaybackModes().resetAfterStateLoad (side.getDocument().getPlaylistViewState().source,
                                                                     pages->playlist->isPlaylistShownOrDue());
            const bool samePattern =
                side.getDocument().getCurrentPatternId() == pages->playlist->getPlaybackModes().getEditedPatternId();
            pages->playlist->showProcessorsPattern (
                samePattern ? pages->roll->pianoRoll.getPatternSwitch().getPatternOffset() : 0.0);
            // The video window shows the read state's video, or closes when it has none
            videoLink->syncVideoWindow();
        }

        // The read's view (scroll, zoom, scale, tools, loop) shows in the roll before this tick writes it back
        if (! viewStateMirror->showsStateRead (reads))
        {
            transport = TransportView::read (side);
            viewStateMirror->applyRestoredState (transport);
            state.startMarker = pages->roll->pianoRoll.getPlayback().getCursor(); // a read marker is not a move
        }
    }

    // A moved start marker picks the timeline start (or pattern mode); the first value is only recorded.
    const double marker = pages->roll->pianoRoll.getPlayback().getCursor();

    if (! state.startMarker)
        state.startMarker = marker;
    else if (*state.startMarker != marker)
    {
        state.startMarker = marker;
        pages->playlist->getPlaybackModes().startMarkerMoved (marker);
    }

    pages->playlist->getPlaybackModes().timerTick (
        { side.getTransport().getHostTransport().playing.load(), side.getTransport().isInternalClockRunning() });
    pages->playlist->getPlaybackModes().rollLoopChanged (pages->roll->pianoRoll.getPlayback().getPatternLoop());

    // The roll's switch shows the side that plays (while the host holds the timeline: what comes back after it)
    const auto& modes = pages->playlist->getPlaybackModes();
    pages->roll->pianoRoll.getPointerRouter().getHeaderStripPresses().setTimelineSwitch (
        modes.isHostForcedTimeline() ? ! modes.isPatternAfterHostStop()
                                     : modes.getMode() == PlaybackModeController::timelineMode);
}

// The playlist's timeline, song loop and playing state follow the processor's; while its docked height is
// automatic, a change of the height it asks for lays the window out again.
void VelmoraAudioProcessorEditor::updatePlaylist (TimerState& state)
{
    if (! pages->playlist->playlistView.isVisible())
        return;

    const auto [numerator, denominator] = side.getTransport().getTimeSignature();
    const double counted = 4.0 / std::max (denominator, 1);
    const auto hostLoop = side.getTransport().getHostLoop();
    pages->playlist->playlistView.setTimeline (numerator * counted, counted, 1, hostLoop.known, hostLoop.looping,
                                               hostLoop.start, hostLoop.end);

    const auto view = side.getDocument().getPlaylistViewState();
    pages->playlist->playlistView.setSongLoop (view.loopOn, view.loopStart, view.loopEnd);

    if (const bool playing = isPlayingForTimer(); playing != pages->playlist->playlistView.getPlayback().isPlaying())
    {
        pages->playlist->playlistView.setPlaying (playing);
        pages->playlist->playlistView.refreshPlayingClips();
    }

    if (const int preferred = pages->playlist->playlistView.getPreferredHeight();
        view.height < 0 && preferred != state.playlistHeight)
    {
        state.playlistHeight = preferred;
        resized();
    }
}

void VelmoraAudioProcessorEditor::timerCallback()
{
    // While the performance trace runs the tick is timed and its step runs when the tick ends
    const EditorDiagnostics::TimerTick traceTick (*diagnostics);

    if (timerState == nullptr)
        timerState.reset (new TimerState());

    auto& state = *timerState;
    transport = TransportView::read (side);

    // The rack step: a parameter learn, the layers' synth names and the plug-ins the last load skipped
    if (loomworkBridge != nullptr)
        loomworkBridge->getRackStep().run();

    // A rack effect that now reports another latency, or a layer whose copies or send changed, is lined up again.
    side.getRacks().getRackEffects().checkRackLatency();

    // A plug-in that reports another latency, or an effect bypassed, reaches the host's compensation.
    side.reportLatency();

    pages->sound->updateAutomationSidePanel();
    EngineStripRequests::update (*this); // the rack tile's light and the Macros pill's count
    MixerPanelRequests::update (*this); // the mixer's rack rows follow the layers the rack plays
    checkPluginCover (state);

    // Files of the built-in instruments that a state named and that could not be read
    if (const auto unreadable = side.getSoundSources().getInstrumentFiles().takeMessages(); ! unreadable.isEmpty())
        getServices().showStatus (unreadable.joinIntoString ("; "), 8000);

    // A state read restored the voice routes: the panel's rows and spacings follow
    if (side.getVoiceInput().routesChanged.exchange (false))
        voice->restoreVoicePanelState();

    // The tip under the page switch appears once nothing covers the window, and hides while something does.
    const bool busy = isAnyOverlayShowing();

    if (header->viewSwitchTip.isVisible() == busy && ! getAppSettings().getBool ("viewTipDismissed"))
        updateViewSwitchTip();

    autosave->autosaveTick();

    // The Standalone opens the first Scrivet its command line named
    if (isStandaloneWrapper() && ! getPendingOpenFiles().isEmpty())
        if (const auto path = takePendingScrivet(); path.isNotEmpty())
            files->openScrivetFile (path);

    updateLivePitchLights();

    if (state.everySecond.isDue (getServices().currentTimeMillis()))
    {
        getServices().pollDebugMarkers();
        midiDeviceNotices->writeDeviceLog();
    }

    if (state.themePoll.advance())
        pollSharedTheme (state);

    pages->roll->pianoRoll.advanceImageOverlayFrame();
    RollLaneLearn::completeLearnFromHost (pages->roll->pianoRoll.getContext()); // a learning lane takes its controller

    windowFrame->refreshUiScale();
    windowFrame->getFit().onTimerTick(); // the one shrink to what a host shows; full screen keeps its display
    updatePopupMenuColours();
    updateHeaderFlags (state);
    updatePlaybackMode (state);
    updatePlaylist (state);
    state.kitRows.update (side.getSoundSources(), pages->roll->pianoRoll);
    trackpadLink->syncTrackpad();

    // The playlist shows docked or in its window as wanted; the mixer panel leaves the window over a docked
    // plug-in editor and comes back
    panelWindows->syncPlaylistVisibility();
    panelWindows->updateMixerPanelPlacement();
    updateOutputModePill();
    updateTempoDisplay();
    updateBeatFeed();
    updateVoiceWarnings();
    voice->getTakes().tickVoiceInput();
    getSynthAdvice().check();

    // The standalone's first run switches the controllers on; later runs reopen the Scrivet's inputs
    midiDeviceNotices->runFirstRunStep();
    // While the roll's Recording Settings card shows, the enabled inputs follow the devices that are open
    midiDeviceNotices->refreshRecordingInputs (juce::Time::getMillisecondCounter());

    if (state.feedbackDetector.tick (side.getVoiceInput().getFeedbackHistory()))
        getServices().showToast (AudioFeedbackDetector::toastTitle, AudioFeedbackDetector::toastText, 0.0f);

    updateStatusLine();

    // The Synth Section card fades in; a power-off no audio block completed is completed here
    if (synthCard->advanceFade())
        repaint();

    headerControl->completePowerOff();

    pages->roll->pianoRoll.getTuningCommands().tickTuningSnap();
    pages->roll->pianoRoll.getTools().getScan().followProjectTempo (juce::Time::getMillisecondCounter());

    // Recorded notes and controller moves land in the notes being edited; a controller take ends here.
    recordDrain->drainRecording();

    // The key strip keeps room for its labels as the zoom changes their height; a new width repaints the roll
    {
        auto& roll = pages->roll->pianoRoll;
        const int keyWidth = roll.getViewport().getKeyWidth();
        roll.updateKeyStripWidth();

        if (roll.getViewport().getKeyWidth() != keyWidth)
            roll.repaint();
    }

    // A save at any moment keeps the view of this tick
    writeViewStateBack();

    // The roll's Quick Start card gives way to a tool window or a modal panel that opened since the last tick
    pages->roll->pianoRoll.getPanels().getQuickStartCard().hideUnderOpenedPanels();

    // The update banner, the feed's one fetch, What's New at start-up and the lesson welcome or Quick Start card
    startupNews->timerTick();

    // The first tick ends once it has adopted a plug-in that was loaded before the window opened.
    if (adoptLoadedPlugin (state))
        return;

    const bool playing = isPlayingForTimer();

    if (playing != state.rollPlaying)
    {
        state.rollPlaying = playing;
        pages->roll->pianoRoll.getPlayback().setRunning (playing);
        pages->roll->pianoRoll.getPaintPass().getHeaderChrome().getPlayheadRepaint().reset();
    }

    // The roll's playhead follows the block's beat, predicted between blocks and moved on at each display frame
    if (state.playheadStep == nullptr)
        state.playheadStep = std::make_unique<PlayheadFollowerStep> (
            *this, side, pages->roll->pianoRoll, pages->playlist->getPlaybackModes(), pages->playlist->playlistView,
            pages->sound->hostedPluginEditor, header->soundButton, *videoLink);

    state.playheadStep->timerTick (currentPage == Page::pianoRoll);

    updateTimerRate();
}

//==============================================================================
void VelmoraAudioProcessorEditor::checkPluginCover (TimerState& state)
{
    if (currentPage != Page::sound || ! pages->sound->hostedPluginEditor.isVisible()
        || ! pages->sound->hostedPluginEditor.hasPluginEditor())
        return;

    // A native plug-in window would draw over the window's own cards, so it hides while one covers it.
    state.coverName = editortimer::findCoverName (*this, pages->sound->hostedPluginEditor);

    if (state.coverName.isNotEmpty() && ! state.pluginHiddenForCover)
    {
        pages->sound->hostedPluginEditor.hidePluginEditor();
        state.pluginHiddenForCover = true;
    }
    else if (state.coverName.isEmpty() && state.pluginHiddenForCover)
    {
        state.pluginHiddenForCover = false;
        pages->sound->hostedPluginEditor.showPluginEditor();
    }
}

void VelmoraAudioProcessorEditor::pollSharedTheme (TimerState& state)
{
    auto& roll = pages->roll->pianoRoll;
    const auto& previous = roll.getPainters().getThemeLook().getNoteTheme();
    const auto oldBottom = (int) previous.getBottom(), oldTop = (int) previous.getTop();
    const auto outcome = state.themeFile.poll (getThemeManager(), ThemeManager::getStateFile());

    if (outcome.loaded)
        roll.applyReloadedTheme (oldBottom, oldTop);
}

void VelmoraAudioProcessorEditor::updatePopupMenuColours()
{
    // Compared by colour rather than by theme index, so edits of the Custom theme reach the menus too.
    const auto colours = editortimer::popupMenuColours (getThemeManager());
    auto& laf = getLookAndFeel();

    if (lastPopupColours == colours && lastPopupLookAndFeel == &laf)
        return;

    lastPopupColours = colours;
    lastPopupLookAndFeel = &laf;
    laf.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (colours[0]));
    laf.setColour (juce::PopupMenu::textColourId, juce::Colour (colours[1]));
    laf.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (colours[2]));
    laf.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (colours[3]));
    laf.setColour (juce::PopupMenu::headerTextColourId, juce::Colour (colours[4]));
}

void VelmoraAudioProcessorEditor::updateHeaderFlags (TimerState& state)
{
    // Undo and redo step the store the roll shows. Each button's enabled flag is the copy the timer compares with.
    auto& sequence = *pages->roll->pianoRoll.getDocument().getStore();

    for (auto [button, can] : { std::pair { &header->undoButton, sequence.canUndo() },
                                std::pair { &header->redoButton, sequence.canRedo() } })
    {
        if (button->enabled != can)
        {
            button->enabled = can;
            button->repaint();
        }
    }

    const bool ownPlaying = side.getTransport().isInternalClockRunning();
    const bool hostPlaying = side.getTransport().getHostTransport().playing.load();

    if (ownPlaying != state.ownPlaying || hostPlaying != state.hostPlaying)
    {
        state.ownPlaying = ownPlaying;
        state.hostPlaying = hostPlaying;
        repaint (0, 0, getWidth(), EditorHeader::getMetrics().headerHeight);
    }

    if (const bool anyPlaying = ownPlaying || hostPlaying; anyPlaying != lastAnyPlaying)
    {
        lastAnyPlaying = anyPlaying;
        repaint (0, 0, getWidth(), 40);
    }

    if (const bool playing = ownPlaying || hostPlaying; header->playButton.playing != playing)
    {
        header->playButton.playing = playing;
        header->playButton.repaint();
    }

    // The Record button mirrors the arm and pulses while recording runs.
    const auto& recorder = side.getMidiCapture().getMidiRecorder();
    header->recordButton.followRecorder (recorder.isCaptureNotesOn(), recorder.isRecording(),
                                         header->recordButton.isHovered());

    if (pages->roll->pianoRoll.getPlayback().isLoopOn() != state.loopOn || hostPlaying != state.loopHostPlaying)
    {
        state.loopOn = pages->roll->pianoRoll.getPlayback().isLoopOn();
        state.loopHostPlaying = hostPlaying;

        // Inside a host its own loop governs playback while the host plays
        header->loopButton.loopOn = state.loopOn;
        header->loopButton.hostLoopInCharge = hostPlaying && ! isStandaloneWrapper();
        header->loopButton.repaint();
    }

    // The Loop button's tooltip follows the loop, the ruler's selection and the host's transport
    if (const auto tip = pages->roll->pianoRoll.getLoop().getLoopButtonTooltip();
        tip != header->loopButton.getTooltip())
        header->loopButton.setTooltip (tip);
}

void VelmoraAudioProcessorEditor::updateLivePitchLights()
{
    PitchLights now;
    now.low = side.getDisplayValues().noteMaskLow.load();
    now.high = side.getDisplayValues().noteMaskHigh.load();
    now.channels = side.getDisplayValues().channelPitchMask.load();

    for (int channel = 0; channel < 16; ++channel)
        if ((now.channels & (1 << channel)) != 0)
            now.pitchSum += side.getDisplayValues().channelPitchOf (channel);

    if (now.low == lastPitchLights.low && now.high == lastPitchLights.high && now.channels == lastPitchLights.channels
        && std::abs (now.pitchSum - lastPitchLights.pitchSum) <= 0.002)
        return;

    lastPitchLights = now;
    pages->roll->pianoRoll.repaint (0, 0, pages->roll->pianoRoll.getViewport().getKeyWidth() + 24,
                                    pages->roll->pianoRoll.getHeight());
}

void VelmoraAudioProcessorEditor::updateOutputModePill()
{
    if (outputModePill == nullptr)
        return;

    const auto& settings = side.getSettings();
    const bool usePitchWheel = settings.midiOutputMode.load() == 1;
    const int bendRange = usePitchWheel ? settings.monoBendRange.load() : settings.mpePitchBendRange.load();
    const int masterBendRange = settings.mpeWheelEnabled.load() ? settings.mpeManagerBendRange.load() : 0;
    const bool multiChannel = settings.multiChannelOut.load();
    const int firstChannel = settings.multiChLo.load();
    const int lastChannel = settings.multiChHi.load();

    auto& pill = *outputModePill;

    if (pill.usePitchWheel == usePitchWheel && pill.bendRange == bendRange && pill.masterBendRange == masterBendRange
        && pill.multiChannel == multiChannel && pill.firstChannel == firstChannel && pill.lastChannel == lastChannel)
        return;

    pill.usePitchWheel = usePitchWheel;
    pill.bendRange = bendRange;
    pill.masterBendRange = masterBendRange;
    pill.multiChannel = multiChannel;
    pill.firstChannel = firstChannel;
    pill.lastChannel = lastChannel;
    pill.repaint();
    resized();
}

void VelmoraAudioProcessorEditor::updateTempoDisplay()
{
    const double tempo = transport.tempo;
    const double shown = header->bpmDisplay.getShownBpm();

    if (! (tempo > 0.0) || tempo == shown)
        return;

    auto isFractional = [] (double t) { return std::abs (t - std::round (t)) > 0.0005; };
    const bool layoutChanges = isFractional (tempo) != isFractional (shown);

    (header->bpmDisplay.followsHost ? header->bpmDisplay.hostBpm : header->bpmDisplay.userBpm) = tempo;
    header->bpmDisplay.repaint();

    // The display's width depends on whether it shows decimals.
    if (layoutChanges)
        resized();
}

void VelmoraAudioProcessorEditor::updateBeatFeed()
{
    auto& state = *timerState;

    // Only the standalone application lends its device manager; inside a host the latency stays 0
    state.outputLatency.tick (side.getMetronome(), processor::standaloneaudio::getDeviceManager());
    const int count = side.getMetronome().getClickWriteCount();

    if (! isPlayingForTimer())
    {
        state.beatsTaken = count;

        if (header->bpmDisplay.currentBeat != -1)
        {
            header->bpmDisplay.currentBeat = -1;
            header->bpmDisplay.repaint();
        }

        return;
    }

    // Each beat is taken once its time has come; the ring holds the last eight
    const double now = juce::Time::getMillisecondCounterHiRes();
    state.beatsTaken = std::max (state.beatsTaken, count - 8);

    while (state.beatsTaken < count)
    {
        const auto beat = side.getMetronome().getClickTime (state.beatsTaken & 7);

        if (beat.timeMs > now)
            break;

        ++state.beatsTaken;
        header->bpmDisplay.currentBeat = beat.beatInBar;
        header->bpmDisplay.beatsPerBar = beat.beatsPerBar;
        header->bpmDisplay.repaint();
        header->metronomeButton.lastBeatMs = beat.timeMs;
        header->metronomeButton.lastBeatIsDownbeat = beat.beatInBar == 0;
    }

    if (header->metronomeButton.isOn && now - header->metronomeButton.lastBeatMs < 220.0)
        header->metronomeButton.repaint();
}

void VelmoraAudioProcessorEditor::updateVoiceWarnings()
{
    pages->roll->pianoRoll.getToast().tickToast();
    pages->roll->pianoRoll.getTools()
        .getHoldEraseControl()
        .isShortcutDown(); // a hold key let go outside the roll ends hold to erase here

    const auto sounding = side.getNoteEngine().getActiveVoices();

    if (voiceWarnings.polyphonyTick (sounding))
        pages->roll->pianoRoll.getToast().toastMaxPolyphony();

    if (voiceWarnings.stuckNoteTick (sounding, isPlayingForTimer(), side.getHeldInputCount()))
        pages->roll->pianoRoll.getToast().toastStuckNotes();

    // After the toast and the checks, the roll's holds: a held segment, then a held note or point
    pages->roll->pianoRoll.tickSegmentHold();
    pages->roll->pianoRoll.tickPressHolds();
}

void VelmoraAudioProcessorEditor::updateStatusLine()
{
    if (statusBar == nullptr)
        return;

    auto& settings = getAppSettings();
    editortimer::StatusLineInputs in;
    in.overlayCoversRoll = pages->roll->pianoRoll.getOpenPanels().isOverlayOpen() && currentPage == Page::pianoRoll;
    in.soundPage = currentPage == Page::sound;
    in.rackPage = in.soundPage && pages->rack->isVisible();
    in.playing = isPlayingForTimer();
    in.showChordReadout = settings.getBool ("showChordReadout");
    in.hoverHint = hoverHint;

    // The roll's hint line with its picture, the live chord and the chord at the playhead
    auto& roll = pages->roll->pianoRoll;
    const juce::Image* picture = nullptr;
    in.rollStatus = roll.buildStatusHint (picture);
    in.statusMessage = roll.getStatusLine().read();

    if (in.showChordReadout)
        in.chordReadout = roll.heldNotesReadout();

    in.playheadChordChanged = in.playing && in.showChordReadout && roll.playheadCrossedNoteEdge();

    const auto line = editortimer::chooseStatusLine (in, chordCache, [&roll] { return roll.playbackReadout(); });
    const auto glyph = line.chordPrefix ? editortimer::chordMark() : juce::String();
    const bool rollLine = ! line.chordPrefix && line.text == in.rollStatus;
    auto& bar = *statusBar;

    if (line.text.isEmpty())
        bar.clearStatus();
    else
        bar.setStatus (glyph, line.text, rollLine && picture != nullptr ? *picture : juce::Image());

    const auto mouse = bar.getMouseXYRelative().toFloat();
    bar.hoverTarget = line.chordPrefix && ! bar.shownArea.isEmpty() && isShowing() && bar.shownArea.contains (mouse);
    bar.tick();

    placeStatusBar (in.rackPage);

    bar.setVisible (settings.getBool ("showStatusHints") && ! pages->roll->pianoRoll.getOpenPanels().isOverlayOpen()
                    && ! isAnyOverlayShowing()
                    && ((currentPage == Page::pianoRoll && ! statusAnchor.isEmpty()) || in.rackPage));

    // The rack page comes to the front when it shows: the line goes back over it
    if (in.rackPage && bar.isVisible()
        && getIndexOfChildComponent (&bar) < getIndexOfChildComponent (pages->rack.get()))
        bar.toFront (false);
}

bool VelmoraAudioProcessorEditor::adoptLoadedPlugin (TimerState& state)
{
    auto& host = side.getSoundSources().getSynthHost();
    const bool ready = host.isPluginReady();
    const int count = host.loadCount.load();

    if (! state.firstTickDone)
    {
        // The first tick only takes over a plug-in that was loaded before the window opened.
        state.firstTickDone = true;
        state.pluginReady = ready;
        state.pluginLoadCount = count;

        if (ready)
        {
            setSoundName (host.getPluginName());
            pages->sound->adoptEditorOfLoad (count);
        }

        return true;
    }

    if (ready && (! state.pluginReady || count != state.pluginLoadCount))
    {
        setSoundName (host.getPluginName());
        pages->sound->adoptEditorOfLoad (count);
    }
    else if (! ready && state.pluginReady)
    {
        setSoundName ("Sound");
        pages->sound->hostedPluginEditor.clearPluginEditor();
    }

    state.pluginReady = ready;
    state.pluginLoadCount = count;
    return false;
}

void VelmoraAudioProcessorEditor::updateTimerRate()
{
    const auto wanted = editortimer::chooseRateHz (currentPage == Page::pianoRoll, isPlayingForTimer(),
                                                   pages->roll->pianoRoll.isMouseButtonDown (true));

    if (const auto hz = editortimer::rateToRestartAt (getTimerInterval(), wanted); hz != 0)
        startTimerHz (hz);
}

} // namespace velmora::ui
