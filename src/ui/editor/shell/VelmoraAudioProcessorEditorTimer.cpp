#include "ui/editor/devices/AudioFeedbackDetector.h"
#include "ui/editor/devices/MidiDeviceNotices.h"
#include "ui/editor/loomwork/LoomworkPageBridge.h"

#include "ui/editor/header/EditorHeader.h"
#include "ui/editor/header/HeaderPaintControl.h"
#include "ui/editor/header/OutputLatencyMeter.h"
#include "ui/editor/pages/RackPage.h"
#include "ui/editor/report/EditorDiagnostics.h"
#include "ui/editor/report/EditorStartupJobs.h"
#include "ui/editor/shell/EditorWindowFit.h"
#include "ui/editor/shell/EditorWindowFrame.h"
#include "ui/editor/shell/PageStack.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditorParts.h"
#include "ui/roll/design/RollThemeLook.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/extensions/RollRunner.h"
#include "ui/roll/lanes/RollLaneLearn.h"
#include "ui/roll/paint/RollCanvasOverlays.h"
#include "ui/roll/paint/RollNoteStrikes.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/panels/RollPatternSwitch.h"
#include "ui/roll/panels/RollQuickStartCard.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/playback/RollLoop.h"
#include "ui/roll/pointer/RollHeaderStripPresses.h"
#include "ui/roll/pointer/RollHoldEraseControl.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/pointer/RollPressHolds.h"
#include "ui/roll/view/RollKeyScale.h"

#include "engine/instruments/sampler/BuiltInSampler.h"
#include "engine/instruments/sampler/KitPlayer.h"
#include "engine/notes/InstanceSettings.h"
#include "engine/notes/NoteEngine.h"
#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "processor/plugin/midi/MidiCapture.h"
#include "processor/plugin/midi/MidiIo.h"
#include "processor/plugin/shell/ProcessorMetronome.h"
#include "processor/plugin/shell/ProcessorRacks.h"
#include "processor/plugin/shell/ProcessorSharedState.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/StandaloneAudioDevice.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "processor/plugin/voice/VoiceInput.h"
#include "ui/editor/devices/RecordDrain.h"
#include "ui/editor/files/FolderMoveNotice.h"
#include "ui/editor/files/PendingOpenFiles.h"
#include "ui/editor/files/ScrivetAutosave.h"
#include "ui/editor/files/ScrivetFileCommands.h"
#include "ui/editor/files/StartupNews.h"
#include "ui/editor/links/PlayheadFollowerStep.h"
#include "ui/editor/links/TrackpadLink.h"
#include "ui/editor/links/VideoLink.h"
#include "ui/editor/links/ViewStateMirror.h"
#include "ui/editor/pages/EditorKitRows.h"
#include "ui/editor/pages/EngineStripRequests.h"
#include "ui/editor/pages/MixerPanelRequests.h"
#include "ui/editor/pages/PlaylistPage.h"
#include "ui/editor/pages/RollPage.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/pages/SynthAdvice.h"
#include "ui/editor/pages/SynthQuickStartCard.h"
#include "ui/editor/shell/PanelWindows.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditorNested.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditorTimerLogic.h"
#include "ui/editor/voicepanel/VoiceCommands.h"
#include "ui/editor/voicepanel/VoiceTakes.h"
#include "ui/roll/panels/RollToast.h"
#include "ui/roll/playback/RollSpaceTransport.h"
#include "ui/roll/scan/RollScan.h"
#include "ui/roll/tools/RollTuningCommands.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/roll/view/RollViewport.h"

#include <cmath>
#include <optional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The timer's steps and what they keep between ticks. Values that all windows of the process share live in
    statics below. */
class VelmoraAudioProcessorEditor::TimerSteps
{
public:
    explicit TimerSteps (VelmoraAudioProcessorEditor& ownerEditor) noexcept
        : editor (ownerEditor)
        , side (ownerEditor.side)
        , parts (ownerEditor.parts.get())
    {
    }

    /** A theme change made since the last poll (every 15 ticks) reaches the shared theme file as the window goes,
        so that a colour picked just before the window closes is not lost. */
    ~TimerSteps() { state.themeFile.poll (getThemeManager(), ThemeManager::getStateFile()); }

    /** One tick of the window's timer. */
    void tick();

private:
    struct State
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
        int countInBeatsLeft = -1; ///< the roll's count-in as the header last showed it
        bool loopOn = false, loopHostPlaying = false;
        bool rollPlaying = false;
        bool pluginReady = false;
        int pluginLoadCount = 0;
        int beatQueueRead = 0; ///< beat events of the processor's ring taken so far
        OutputLatencyMeter outputLatency; ///< the output latency the beat times include, every 60th tick
        std::optional<double> startMarker; ///< the roll's play cursor as last seen
        std::optional<int> stateReads; ///< the processor's count of state reads as last seen
        int playlistHeight = 0; ///< the playlist's preferred docked height as last laid out
        double pitchStep = -1.0; ///< the roll's pitch-grid step (semitones) the built-in players step by

        AudioFeedbackDetector feedbackDetector; ///< the own output coming back as voice input
        std::unique_ptr<PlayheadFollowerStep> playheadStep; ///< the roll's playhead between ticks, and the Space lock
        EditorKitRows kitRows; ///< the built-in kit's pads on the roll's rows
    };

    bool isPlayingForTimer() const noexcept;
    void checkPluginCover();
    void pollSharedTheme();
    void updatePopupMenuColours();
    void updateHeaderFlags();
    void updatePlaybackMode();
    void updatePlaylist();
    void updateLivePitchLights();
    void updatePitchStep();
    void updateTempoDisplay();
    void updateBeatFeed();
    void updateVoiceWarnings();
    void updateStatusLine();
    /** Re-places the status line over its anchor in the roll, or low over the rack page. */
    void placeStatusBar (bool overRackPage = false);
    bool adoptLoadedPlugin();
    void updateTimerRate();

    VelmoraAudioProcessorEditor& editor;
    EditorSide& side;
    Parts* const parts;
    State state;
};

void VelmoraAudioProcessorEditor::TimerStepsDeleter::operator() (TimerSteps* steps) const noexcept { delete steps; }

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
    return parts->statusBar != nullptr ? parts->statusBar->requestedText : juce::String();
}

bool VelmoraAudioProcessorEditor::isStatusLineShown() const
{
    return parts->statusBar != nullptr && parts->statusBar->isVisible();
}

bool VelmoraAudioProcessorEditor::TimerSteps::isPlayingForTimer() const noexcept
{
    return side.getTransport().getHostTransport().hostPlaying.load() || side.getTransport().isInternalClockRunning();
}

//==============================================================================
void VelmoraAudioProcessorEditor::TimerSteps::updatePlaybackMode()
{
    // After a state read the mode is chosen anew and the roll shows the processor's pattern again (the first
    // count is only recorded: construction did the same)
    if (const int reads = side.getStateReadCount(); state.stateReads != reads)
    {
        const bool seenBefore = state.stateReads.has_value();
        state.stateReads = reads;

        if (seenBefore)
        {
            parts->pages->playlist->playlistView.resetInteraction();
            parts->pages->playlist->getPlaybackModes().resetAfterStateLoad (
                side.getDocument().getPlaylistViewState().source, parts->pages->playlist->isPlaylistShownOrDue());
            const bool samePattern = side.getDocument().getCurrentPatternId()
                                     == parts->pages->playlist->getPlaybackModes().getEditedPatternId();
            parts->pages->playlist->showProcessorsPattern (
                samePattern ? parts->pages->roll->pianoRoll.getPatternSwitch().getPatternOffset() : 0.0);
            // The video window shows the read state's video, or closes when it has none
            parts->videoLink->syncVideoWindow();
            // The Sound page shows the read instrument
            parts->pages->sound->showSoundChange (true);
        }

        // The read's view (scroll, zoom, scale, tools, loop) shows in the roll before this tick writes it back
        if (! parts->viewStateMirror->showsStateRead (reads))
        {
            parts->transport = TransportView::read (side);
            parts->viewStateMirror->applyRestoredState (parts->transport);
            state.startMarker = parts->pages->roll->pianoRoll.getPlayback().getCursor(); // a read marker is not a move
        }
    }

    // A moved start marker picks the timeline start (or pattern mode); the first value is only recorded.
    const double marker = parts->pages->roll->pianoRoll.getPlayback().getCursor();

    if (! state.startMarker)
        state.startMarker = marker;
    else if (*state.startMarker != marker)
    {
        state.startMarker = marker;
        parts->pages->playlist->getPlaybackModes().startMarkerMoved (marker);
    }

    parts->pages->playlist->getPlaybackModes().timerTick (
        { side.getTransport().getHostTransport().hostPlaying.load(), side.getTransport().isInternalClockRunning() });
    parts->pages->playlist->getPlaybackModes().rollLoopChanged (
        parts->pages->roll->pianoRoll.getPlayback().getPatternLoop());

    // The roll's switch shows the side that plays (while the host holds the timeline: what comes back after it)
    const auto& modes = parts->pages->playlist->getPlaybackModes();
    parts->pages->roll->pianoRoll.getPointerRouter().getHeaderStripPresses().setTimelineSwitch (
        modes.isHostForcedTimeline() ? ! modes.isPatternAfterHostStop()
                                     : modes.getMode() == PlaybackModeController::timelineMode);
}

// The playlist's timeline, song loop and playing state follow the processor's; while its docked height is
// automatic, a change of the height it asks for lays the window out again.
void VelmoraAudioProcessorEditor::TimerSteps::updatePlaylist()
{
    if (! parts->pages->playlist->playlistView.isVisible())
        return;

    const auto [numerator, denominator] = side.getTransport().getTimeSignature();
    const double counted = 4.0 / std::max (denominator, 1);
    const auto hostLoop = side.getTransport().getHostLoop();
    parts->pages->playlist->playlistView.setTimeline (numerator * counted, counted, 1, hostLoop.known, hostLoop.looping,
                                                      hostLoop.start, hostLoop.end);

    const auto view = side.getDocument().getPlaylistViewState();
    parts->pages->playlist->playlistView.setSongLoop (view.loopOn, view.loopStart, view.loopEnd);

    if (const bool playing = isPlayingForTimer();
        playing != parts->pages->playlist->playlistView.getPlayback().isPlaying())
    {
        parts->pages->playlist->playlistView.setPlaying (playing);
        parts->pages->playlist->playlistView.refreshPlayingClips();
    }

    if (const int preferred = parts->pages->playlist->playlistView.getPreferredHeight();
        view.height < 0 && preferred != state.playlistHeight)
    {
        state.playlistHeight = preferred;
        editor.resized();
    }
}

void VelmoraAudioProcessorEditor::timerCallback()
{
    // While the performance trace runs the tick is timed and its step runs when the tick ends
    const EditorDiagnostics::TimerTick traceTick (*parts->diagnostics);

    if (timerSteps == nullptr)
        timerSteps.reset (new TimerSteps (*this));

    timerSteps->tick();
}

void VelmoraAudioProcessorEditor::TimerSteps::tick()
{
    parts->startupJobs->runDue();

    parts->transport = TransportView::read (side);

    // The rack step: a parameter learn, the layers' synth names and the plug-ins the last load skipped
    if (parts->loomworkBridge != nullptr)
        parts->loomworkBridge->getRackStep().run();

    // A rack effect that now reports another latency, or a layer whose copies or send changed, is lined up again.
    side.getRacks().getRackEffects().checkRackLatency();

    // A plug-in that reports another latency, or an effect bypassed, reaches the host's compensation.
    side.reportLatency();

    parts->pages->sound->updateAutomationSidePanel();
    EngineStripRequests::update (editor); // the rack tile's light and the Macros pill's count
    MixerPanelRequests::update (editor); // the mixer's rack rows follow the layers the rack plays
    checkPluginCover();

    // Files of the built-in instruments that a state named and that could not be read
    if (const auto unreadable = side.getSoundSources().getInstrumentFiles().takeMessages(); ! unreadable.isEmpty())
        editor.getServices().showStatus (unreadable.joinIntoString ("; "), 8000);

    // A state read restored the voice routes: the panel's rows and spacings follow
    if (side.getVoiceInput().voiceRoutesChanged.exchange (false))
        parts->voice->restoreVoicePanelState();

    // The tip under the page switch appears once nothing covers the window, and hides while something does: a
    // card or dialog, or the lessons (their welcome card, their list and every step).
    const bool busy = editor.isAnyOverlayShowing() || parts->pages->roll->pianoRoll.getServices().isTutorialActive();

    if (parts->header->viewSwitchTip.isVisible() == busy && ! getAppSettings().getBool ("viewTipDismissed"))
        editor.updateViewSwitchTip();

    parts->autosave->autosaveTick();

    // The Standalone opens the first Scrivet its command line named
    if (editor.isStandaloneWrapper() && ! getPendingOpenFiles().isEmpty())
        if (const auto path = takePendingScrivet(); path.isNotEmpty())
            parts->files->openScrivetFile (path);

    updateLivePitchLights();

    if (state.everySecond.isDue (editor.getServices().currentTimeMillis()))
    {
        editor.getServices().pollDebugMarkers();
        parts->midiDeviceNotices->writeDeviceLog();
    }

    if (state.themePoll.advance())
        pollSharedTheme();

    parts->pages->roll->pianoRoll.advanceImageOverlayFrame();
    RollLaneLearn::completeLearnFromHost (
        parts->pages->roll->pianoRoll.getContext()); // a learning lane takes its controller

    parts->windowFrame->refreshUiScale();
    parts->windowFrame->getFit().onTimerTick(); // the one shrink to what a host shows; full screen keeps its display
    updatePopupMenuColours();
    updateHeaderFlags();
    updatePlaybackMode();
    updatePlaylist();
    state.kitRows.update (side.getSoundSources(), parts->pages->roll->pianoRoll);
    updatePitchStep();
    parts->trackpadLink->syncTrackpad();

    // The playlist shows docked or in its window as wanted; the mixer panel leaves the window over a docked
    // plug-in editor and comes back
    parts->panelWindows->syncPlaylistVisibility();
    parts->panelWindows->updateMixerPanelPlacement();
    editor.updateOutputModePill();
    updateTempoDisplay();
    updateBeatFeed();
    updateVoiceWarnings();
    parts->voice->getTakes().tickVoiceInput();
    editor.getSynthAdvice().checkVoiceCountAdvice();

    // The standalone's first run switches the controllers on; later runs reopen the Scrivet's inputs
    parts->midiDeviceNotices->runFirstRunStep();
    // While the roll's Recording Settings card shows, the enabled inputs follow the devices that are open
    parts->midiDeviceNotices->refreshRecordingInputs (juce::Time::getMillisecondCounter());

    if (state.feedbackDetector.tick (side.getVoiceInput().getFeedbackHistory()))
        editor.getServices().showToast (AudioFeedbackDetector::toastTitle, AudioFeedbackDetector::toastText, 0.0f);

    updateStatusLine();

    // The Synth Section card fades in; a power-off no audio block completed is completed here
    if (parts->synthQuickStartCard->advanceFade())
        editor.repaint();

    parts->headerControl->completePowerOff();

    parts->pages->roll->pianoRoll.getCommands().getTuningCommands().tickTuningSnap();
    parts->pages->roll->pianoRoll.getTools().getScan().followProjectTempo (juce::Time::getMillisecondCounter());

    // Recorded notes and controller moves land in the notes being edited; a controller take ends here.
    parts->recordDrain->drainRecording();

    // The key strip keeps room for its labels as the zoom changes their height; a new width repaints the roll
    {
        auto& roll = parts->pages->roll->pianoRoll;
        const int keyWidth = roll.getViewport().getKeyWidth();
        roll.updateKeyStripWidth();

        if (roll.getViewport().getKeyWidth() != keyWidth)
            roll.repaint();
    }

    // A save at any moment keeps the view of this tick
    editor.writeViewStateBack();

    // The roll's Quick Start card gives way to a tool window or a modal panel that opened since the last tick
    parts->pages->roll->pianoRoll.getPanels().getQuickStartCard().hideUnderOpenedPanels();

    // The update banner, the feed's one fetch, What's New at start-up and the lesson welcome or Quick Start card
    parts->startupNews->timerTick();
    parts->folderMoveNotice->timerTick(); // once nothing covers the window: the files the start-up move moved

    // The first tick ends once it has adopted a plug-in that was loaded before the window opened.
    if (adoptLoadedPlugin())
        return;

    const bool playing = isPlayingForTimer();

    if (playing != state.rollPlaying)
    {
        state.rollPlaying = playing;
        parts->pages->roll->pianoRoll.getPlayback().setPlaybackRunning (playing);
        parts->pages->roll->pianoRoll.getPaintPass().getHeaderChrome().getPlayheadRepaint().reset();
    }

    // The roll's playhead follows the block's beat, predicted between blocks and moved on at each display frame
    if (state.playheadStep == nullptr)
        state.playheadStep = std::make_unique<PlayheadFollowerStep> (
            editor, side, parts->pages->roll->pianoRoll, parts->pages->playlist->getPlaybackModes(),
            parts->pages->playlist->playlistView, parts->pages->sound->hostedPluginEditor, parts->header->soundButton,
            *parts->videoLink);

    state.playheadStep->timerTick (parts->currentPage == Page::pianoRoll);

    updateTimerRate();
}

void VelmoraAudioProcessorEditor::TimerSteps::placeStatusBar (bool overRackPage)
{
    const int barHeight = 22;

    // Over the rack page the line sits low in the middle of the page, above the canvas's bottom bar
    if (overRackPage)
    {
        const auto rack = parts->pages->rack->getBounds();
        const int width = std::max (100, std::min (rack.getWidth() - 200, 700));
        const int x = rack.getCentreX() - width / 2;
        parts->statusBar->setBounds (x, rack.getBottom() - 48 - barHeight - 20, width, barHeight + 20);
        parts->statusBar->centreX = (float) width / 2.0f;
        return;
    }

    if (parts->statusAnchor.getWidth() <= 0 || parts->statusAnchor.getHeight() <= 0)
    {
        parts->statusBar->setVisible (false);
        return;
    }

    const auto roll = parts->pages->roll->getPosition() + parts->pages->roll->pianoRoll.getPosition();
    const int x = roll.x + parts->statusAnchor.getX();
    const int y = roll.y + parts->statusAnchor.getY() + (parts->statusAnchor.getHeight() - barHeight) / 2 - 20;

    parts->statusBar->setBounds (x, y, std::max (100, parts->statusAnchor.getWidth()), barHeight + 20);
    parts->statusBar->centreX = (float) editor.getWidth() / 2.0f - (float) x;
}

//==============================================================================
void VelmoraAudioProcessorEditor::TimerSteps::checkPluginCover()
{
    if (parts->currentPage != Page::sound || ! parts->pages->sound->hostedPluginEditor.isVisible()
        || ! parts->pages->sound->hostedPluginEditor.hasPluginEditor())
        return;

    // A native plug-in window would draw over the window's own cards, so it hides while one covers it.
    state.coverName = editortimer::findCoverName (editor, parts->pages->sound->hostedPluginEditor);

    if (state.coverName.isNotEmpty() && ! state.pluginHiddenForCover)
    {
        parts->pages->sound->hostedPluginEditor.hidePluginEditor();
        state.pluginHiddenForCover = true;
    }
    else if (state.coverName.isEmpty() && state.pluginHiddenForCover)
    {
        state.pluginHiddenForCover = false;
        parts->pages->sound->hostedPluginEditor.showPluginEditor();
    }
}

void VelmoraAudioProcessorEditor::TimerSteps::pollSharedTheme()
{
    auto& roll = parts->pages->roll->pianoRoll;
    const auto& previous = roll.getPainters().getThemeLook().getNoteTheme();
    const auto oldBottom = (int) previous.getBottom(), oldTop = (int) previous.getTop();
    const auto outcome = state.themeFile.poll (getThemeManager(), ThemeManager::getStateFile());

    if (outcome.loaded)
        roll.applyReloadedTheme (oldBottom, oldTop);
}

void VelmoraAudioProcessorEditor::TimerSteps::updatePopupMenuColours()
{
    // Compared by colour rather than by theme index, so edits of the Custom theme reach the menus too.
    const auto colours = editortimer::popupMenuColours (getThemeManager());
    auto& laf = editor.getLookAndFeel();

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

void VelmoraAudioProcessorEditor::TimerSteps::updateHeaderFlags()
{
    // Undo and redo step the store the roll shows, or the kit panel's slicing while it shows. Each button's enabled
    // flag is the copy the timer compares with.
    auto& sequence = *parts->pages->roll->pianoRoll.getWorkingCopy().getStore();
    const auto& kitPanel = parts->pages->getSoundPage().builtInKitPanel;
    const bool kitShows = kitPanel.isShowing();

    for (auto [button, can] :
         { std::pair { &parts->header->undoButton, sequence.canUndo() || (kitShows && kitPanel.canUndoOrRedo (false)) },
           std::pair { &parts->header->redoButton,
                       sequence.canRedo() || (kitShows && kitPanel.canUndoOrRedo (true)) } })
    {
        if (button->enabled != can)
        {
            button->enabled = can;
            button->repaint();
        }
    }

    const bool ownPlaying = side.getTransport().isInternalClockRunning();
    const bool hostPlaying = side.getTransport().getHostTransport().hostPlaying.load();

    const auto& countIn = parts->pages->roll->pianoRoll.getCommands().getSpaceTransport().countIn;
    const int countInBeatsLeft = countIn.active ? countIn.beatsLeft : -1;

    if (ownPlaying != state.ownPlaying || hostPlaying != state.hostPlaying
        || countInBeatsLeft != state.countInBeatsLeft)
    {
        state.ownPlaying = ownPlaying;
        state.hostPlaying = hostPlaying;
        state.countInBeatsLeft = countInBeatsLeft;
        editor.repaint (0, 0, editor.getWidth(), EditorHeader::getMetrics().headerHeight);
    }

    if (const bool anyPlaying = ownPlaying || hostPlaying; anyPlaying != lastAnyPlaying)
    {
        lastAnyPlaying = anyPlaying;
        editor.repaint (0, 0, editor.getWidth(), 40);
    }

    if (const bool playing = ownPlaying || hostPlaying; parts->header->playButton.playing != playing)
    {
        parts->header->playButton.playing = playing;
        parts->header->playButton.repaint();
    }

    // The Record button mirrors the arm and pulses while recording runs.
    const auto& recorder = side.getMidiCapture().getMidiRecorder();
    parts->header->recordButton.followRecorder (recorder.isCaptureNotesOn(), recorder.isRecording(),
                                                parts->header->recordButton.isHovered());

    if (parts->pages->roll->pianoRoll.getPlayback().isLoopOn() != state.loopOn || hostPlaying != state.loopHostPlaying)
    {
        state.loopOn = parts->pages->roll->pianoRoll.getPlayback().isLoopOn();
        state.loopHostPlaying = hostPlaying;

        // Inside a host its own loop governs playback while the host plays
        parts->header->loopButton.loopOn = state.loopOn;
        parts->header->loopButton.hostLoopInCharge = hostPlaying && ! editor.isStandaloneWrapper();
        parts->header->loopButton.repaint();
    }

    // The Loop button's tooltip follows the loop, the ruler's selection and the host's transport
    if (const auto tip = parts->pages->roll->pianoRoll.getCommands().getLoop().getLoopButtonTooltip();
        tip != parts->header->loopButton.getTooltip())
        parts->header->loopButton.setTooltip (tip);
}

void VelmoraAudioProcessorEditor::TimerSteps::updateLivePitchLights()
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
    parts->pages->roll->pianoRoll.repaint (0, 0, parts->pages->roll->pianoRoll.getViewport().getKeyWidth() + 24,
                                           parts->pages->roll->pianoRoll.getHeight());
}

void VelmoraAudioProcessorEditor::updateOutputModePill()
{
    if (parts->outputModePill == nullptr)
        return;

    const auto& settings = side.getSettings();
    const bool usePitchWheel = settings.midiOutputMode.load() == 1;
    const int bendRange = usePitchWheel ? settings.monoBendRange.load() : settings.mpePitchBendRange.load();
    const int masterBendRange = settings.mpeWheelEnabled.load() ? settings.mpeManagerBendRange.load() : 0;
    const bool multiChannel = settings.multiChannelOut.load();
    const int firstChannel = settings.multiChLo.load();
    const int lastChannel = settings.multiChHi.load();

    auto& pill = *parts->outputModePill;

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

// The sampler's stepped bends and the kit's fretted pads step by one division of the roll's pitch grid
void VelmoraAudioProcessorEditor::TimerSteps::updatePitchStep()
{
    const auto step = parts->pages->roll->pianoRoll.getKeyScale().getEdoStepSemitones();

    if (step == state.pitchStep)
        return;

    state.pitchStep = step;
    auto& sources = side.getSoundSources();
    sources.getSampler().setBendStep (step);
    sources.getSampler().applyBendStyle();
    sources.getKitPlayer().setBendStep (step);
}

void VelmoraAudioProcessorEditor::TimerSteps::updateTempoDisplay()
{
    const double tempo = parts->transport.tempo;
    const double shown = parts->header->bpmDisplay.getShownBpm();

    if (! (tempo > 0.0) || tempo == shown)
        return;

    auto isFractional = [] (double t) { return std::abs (t - std::round (t)) > 0.0005; };
    const bool layoutChanges = isFractional (tempo) != isFractional (shown);

    (parts->header->bpmDisplay.followsHost ? parts->header->bpmDisplay.hostBpm : parts->header->bpmDisplay.userBpm) =
        tempo;
    parts->header->bpmDisplay.repaint();

    // The display's width depends on whether it shows decimals.
    if (layoutChanges)
        editor.resized();
}

void VelmoraAudioProcessorEditor::TimerSteps::updateBeatFeed()
{
    // Only the standalone application lends its device manager; inside a host the latency stays 0
    state.outputLatency.tick (side.getMetronome(), processor::standaloneaudio::getDeviceManager());
    const int written = side.getMetronome().getBeatQueueWritten();
    const bool playing = isPlayingForTimer();
    auto& tempo = parts->header->bpmDisplay;
    auto& metronome = parts->header->metronomeButton;

    // Each beat is taken once its time has come, shown only while playing; the ring holds the last eight
    const double now = juce::Time::getMillisecondCounterHiRes();
    state.beatQueueRead = std::max (state.beatQueueRead, written - 8);

    while (state.beatQueueRead < written)
    {
        const auto beat = side.getMetronome().getClickTime (state.beatQueueRead & 7);

        if (beat.timeMs > now)
            break;

        ++state.beatQueueRead;

        if (! playing)
            continue;

        tempo.currentBeat = beat.beatInBar;
        tempo.beatsPerBar = beat.beatsPerBar;
        tempo.repaint();
        metronome.lastBeatMs = beat.timeMs;
        metronome.lastBeatIsDownbeat = beat.beatInBar == 0;
    }

    if (! playing && tempo.currentBeat >= 0)
    {
        tempo.currentBeat = -1;
        tempo.repaint();
    }

    if (metronome.isOn && now - metronome.lastBeatMs < 220.0)
        metronome.repaint();
}

void VelmoraAudioProcessorEditor::TimerSteps::updateVoiceWarnings()
{
    parts->pages->roll->pianoRoll.getToast().advanceToast();
    parts->pages->roll->pianoRoll.getTools()
        .getHoldEraseControl()
        .isHoldShortcutDown(); // a hold key let go outside the roll ends hold to erase here

    const auto sounding = side.getNoteEngine().getActiveVoices();

    if (voiceWarnings.polyphonyTick (sounding))
        parts->pages->roll->pianoRoll.getToast().toastMaxPolyphony();

    if (voiceWarnings.stuckNoteTick (sounding, isPlayingForTimer(), side.getHeldInputCount()))
        parts->pages->roll->pianoRoll.getToast().toastStuckNotes();

    // After the toast and the checks, the roll's holds: a held segment, then a held note or point
    parts->pages->roll->pianoRoll.getTools().getPressHolds().tickSegmentHold();
    parts->pages->roll->pianoRoll.getTools().getPressHolds().tickPressHolds();
}

void VelmoraAudioProcessorEditor::TimerSteps::updateStatusLine()
{
    if (parts->statusBar == nullptr)
        return;

    auto& settings = getAppSettings();
    editortimer::StatusLineInputs in;
    in.overlayCoversRoll = parts->pages->roll->pianoRoll.getPanels().getOpenPanels().isOverlayOpen()
                           && parts->currentPage == Page::pianoRoll;
    in.soundPage = parts->currentPage == Page::sound;
    in.rackPage = in.soundPage && parts->pages->rack->isVisible();
    in.playing = isPlayingForTimer();
    in.showChordReadout = settings.getBool ("showChordReadout");
    in.hoverHint = parts->hoverHint;

    // The roll's hint line with its picture, the live chord and the chord at the playhead
    auto& roll = parts->pages->roll->pianoRoll;
    const juce::Image* picture = nullptr;
    in.rollStatus = roll.getCommands().getReadouts().buildStatusHint (picture);
    in.statusMessage = roll.getStatusLine().read();

    if (in.showChordReadout)
        in.chordReadout = roll.getCommands().getReadouts().liveChordText();

    in.playheadChordChanged =
        in.playing && in.showChordReadout && roll.getCommands().getReadouts().playheadCrossedNoteEdge();

    const auto line = editortimer::chooseStatusLine (
        in, chordCache, [&roll] { return roll.getCommands().getReadouts().chordAtPlayheadText(); });
    const auto glyph = line.chordPrefix ? editortimer::chordMark() : juce::String();
    const bool rollLine = ! line.chordPrefix && line.text == in.rollStatus;
    auto& bar = *parts->statusBar;

    if (line.text.isEmpty())
        bar.clearStatus();
    else
        bar.setStatus (glyph, line.text, rollLine && picture != nullptr ? *picture : juce::Image());

    // While a notice covers the roll's message, the line as it would be without it, for the window report (the
    // chord cache is left as this tick's choice left it)
    if (roll.getStatusLine().isCoveredAt (juce::Time::getMillisecondCounter()))
    {
        auto under = in;
        const juce::Image* underPicture = nullptr;
        under.statusMessage = roll.getStatusLine().read (RollStatusLine::Layer::underNotice);
        under.rollStatus =
            roll.getCommands().getReadouts().buildStatusHint (underPicture, RollStatusLine::Layer::underNotice);
        auto cache = chordCache;
        const auto underLine = editortimer::chooseStatusLine (
            under, cache, [&roll] { return roll.getCommands().getReadouts().chordAtPlayheadText(); });
        bar.lineUnderReportNotice =
            (underLine.chordPrefix ? editortimer::chordMark() + " " : juce::String()) + underLine.text;
    }

    const auto mouse = bar.getMouseXYRelative().toFloat();
    bar.hoverTarget =
        line.chordPrefix && ! bar.shownArea.isEmpty() && editor.isShowing() && bar.shownArea.contains (mouse);
    bar.tick();

    placeStatusBar (in.rackPage);

    bar.setVisible (settings.getBool ("showStatusHints")
                    && ! parts->pages->roll->pianoRoll.getPanels().getOpenPanels().isOverlayOpen()
                    && ! editor.isAnyOverlayShowing()
                    && ((parts->currentPage == Page::pianoRoll && ! parts->statusAnchor.isEmpty()) || in.rackPage));

    // The rack page comes to the front when it shows: the line goes back over it
    if (in.rackPage && bar.isVisible()
        && editor.getIndexOfChildComponent (&bar) < editor.getIndexOfChildComponent (parts->pages->rack.get()))
        bar.toFront (false);
}

bool VelmoraAudioProcessorEditor::TimerSteps::adoptLoadedPlugin()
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
            editor.setSoundName (host.getPluginName());
            parts->pages->sound->adoptEditorOfLoad (count);
        }

        return true;
    }

    // A plug-in that a state read loaded or unloaded shows on the Sound page in place of what it showed
    if (ready && (! state.pluginReady || count != state.pluginLoadCount))
    {
        editor.setSoundName (host.getPluginName());
        parts->pages->sound->adoptEditorOfLoad (count);
        parts->pages->sound->showSoundChange (false);
    }
    else if (! ready && state.pluginReady)
    {
        editor.setSoundName ("Sound");
        parts->pages->sound->hostedPluginEditor.clearPluginEditor();
        parts->pages->sound->showSoundChange (false);
    }

    state.pluginReady = ready;
    state.pluginLoadCount = count;
    return false;
}

void VelmoraAudioProcessorEditor::TimerSteps::updateTimerRate()
{
    const auto wanted = editortimer::chooseRateHz (parts->currentPage == Page::pianoRoll, isPlayingForTimer(),
                                                   parts->pages->roll->pianoRoll.isMouseButtonDown (true));

    if (const auto hz = editortimer::rateToRestartAt (editor.getTimerInterval(), wanted); hz != 0)
        editor.startTimerHz (hz);
}

} // namespace velmora::ui
