#include "ui/roll/canvas/RollHeartbeat.h"

#include "engine/analysis/spectral/SpectralAnalyzer.h"
#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "model/notes/types/TimeSignature.h"
#include "processor/plugin/midi/RecordingPreview.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/playback/RollFollow.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/playback/RollSpaceTransport.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollPointHold.h"
#include "ui/roll/scan/RollScan.h"
#include "ui/roll/stamp/RollChordAudition.h"
#include "ui/roll/tools/RollLiveTools.h"
#include "ui/roll/view/RollScrollLimits.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr float heartbeatHoldDriftPx = 3.0f;
constexpr float flashSettledBelow = 0.004f;
constexpr float flashFadePerTick = 0.35f;
constexpr double stoppedPlayheadMoveBeats = 1.0e-6;

/** "%d:%02d" of the rounded seconds. */
juce::String heartbeatMinutesSeconds (double seconds)
{
    const auto whole = (int) std::lround (std::max (0.0, seconds));
    return juce::String (whole / 60) + ":" + juce::String (whole % 60).paddedLeft ('0', 2);
}
} // namespace

RollHeartbeat::RollHeartbeat (const Parts& p, RollGesture& pressState, RollHeartbeatCanvas& canvasSide) noexcept
    : parts (p)
    , gesture (pressState)
    , canvas (canvasSide)
{
}

processor::RollHost* RollHeartbeat::rollHost() const noexcept { return parts.ctx.rollHost; }

juce::uint32 RollHeartbeat::now() const { return gesture.holdNow(); }

//==============================================================================
void RollHeartbeat::tick()
{
    // (The canvas's timer callback times the whole tick as "timer: roll" in the paint trace.)
    upkeepGhostNotes();
    handOverStates();
    followStampAnchor();
    pollMtsEspTuning();
    repaintModifierTip();
    followScanTempo();
    tickLfoDialogAndExpressionTool();
    publishSoloCount();
    rebuildThemeCursors();
    stepLowerPanelFade();
    endCursorFlash();
    repaintSpectrogramStamps();
    clearNoteDragFlag();
    followRecordArm();
    followRecordingPreview();
    followStoppedPlayhead();
    freeRetiredSnapshots();
    refreshBeatsPerBar();
    followHostTimeSignature();
    repaintRecordArmPanel();
    fadeFlash();
    refoldPendingStackNote();
    realignStackGroups();
    syncLanes();
    updateBottomBarHeight();
    retargetToolWindows();
    syncNotes();
    pushLinkedInstance();
    repaintInstances();
    fadeGhosts();
    fireDeferredClick();
    openDeferredMenu();
    grabHeldSegment();
    holdChordPreviewKey();
    runChordPreview();
    playChordAlong();
    cleanUpChordNotes();
    tickCountIn();

    // The parts that animate on the heartbeat
    tickNoteStrikes();
    tickRunner();
    repaintAnimatedOverlays();
    themeCrossFading = canvas.beatThemeCrossFade();
    pollModifierTip();
    tickRowFolding();

    if (recordPerformGesture())
        return;

    followScanLayers();
    endScan();

    if (isIdle())
    {
        parts.playback.setTimerInterval (0);
        parts.ctx.services.repaintCanvas();
    }
}

//==============================================================================
// Steps 2 to 10
void RollHeartbeat::upkeepGhostNotes()
{
    // The roll keeps no ghost notes of live input: held input shows on the key strip from the processor's
    // held-note flags (RollLiveVoice holds the voice trail only), so nothing here expires.
}

void RollHeartbeat::handOverStates() { canvas.beatPollStatesPanel(); }

void RollHeartbeat::followStampAnchor()
{
    // A single selected note becomes the chord tool's anchor; the roll repaints when one came
    if (canvas.beatFollowStampAnchor())
        parts.ctx.services.repaintCanvas();
}

void RollHeartbeat::pollMtsEspTuning()
{
    // The window's timer polls the tuning snap (RollTuningCommands::tickTuningSnap), which follows MTS-ESP.
}

void RollHeartbeat::repaintModifierTip() { modifierTipWaiting = canvas.beatRepaintModifierTip(); }

void RollHeartbeat::followScanTempo()
{
    // The window's timer runs RollScan::followProjectTempo, so layers re-stretch while the roll is idle too.
}

void RollHeartbeat::tickLfoDialogAndExpressionTool() { canvas.beatFollowLfoDialogAndExpressionTool(); }

void RollHeartbeat::publishSoloCount()
{
    auto* host = rollHost();

    const auto version = parts.ctx.document.getVersion();

    if (host == nullptr || version == soloCountVersion)
        return;

    soloCountVersion = version;
    int count = 0;

    for (const auto& note : parts.ctx.document.notes)
        count += note.solo ? 1 : 0;

    if (count != soloCountSent)
    {
        soloCountSent = count;
        host->output().setSoloCount (count);
    }
}

void RollHeartbeat::rebuildThemeCursors() { canvas.beatRebuildThemeCursors(); }

//==============================================================================
// Steps 11 to 20
void RollHeartbeat::stepLowerPanelFade()
{
    const float target = parts.exprPanel.isOpen() ? 1.0f : 0.0f;
    const float slide = parts.viewport.getDockSlide();
    const auto nowMs = now();

    if (slide == target)
        return;

    const auto elapsedMs = (juce::uint32) (nowMs - parts.playback.getAnimationStartMs());
    const double dt = std::clamp ((double) elapsedMs * 0.001, 0.0, longestDockStepSeconds);
    const auto step = (float) (dt / dockSlideSeconds);
    const float moved = target > slide ? std::min (target, slide + step) : std::max (target, slide - step);

    parts.viewport.setDockSlide (moved);
    parts.playback.setAnimationStartMs (nowMs);
    parts.ctx.services.repaintCanvas();
}

void RollHeartbeat::endCursorFlash() { canvas.beatEndCursorFlash (now()); }

void RollHeartbeat::repaintSpectrogramStamps()
{
    auto* scan = canvas.beatScan();

    if (scan == nullptr)
        return;

    bool due = false;

    for (size_t i = 0; i < scan->spectrogramStamps.size(); ++i)
    {
        auto& stamp = scan->spectrogramStamps[i];

        if (stamp.has_value() && (juce::uint32) (now() - *stamp) >= RollScan::spectrogramStampDelaysMs[i])
        {
            stamp.reset();
            due = true;
        }
    }

    if (due)
        parts.ctx.services.repaintCanvas();
}

void RollHeartbeat::clearNoteDragFlag() { canvas.beatSyncNoteDragFlag(); }

void RollHeartbeat::followRecordArm()
{
    // The REC ARMED pill shows and goes with the record arm
    const auto* host = rollHost();
    const bool armed = host != nullptr && host->recording().isRecordArmed();

    if (armed != recordArmSeen)
    {
        recordArmSeen = armed;
        parts.ctx.services.repaintCanvas();
    }
}

void RollHeartbeat::followRecordingPreview()
{
    // The notes being recorded are drawn afresh each time the processor hands them over
    const auto* host = rollHost();
    const auto* preview = host != nullptr ? host->recording().getRecordingPreview() : nullptr;
    const auto version = preview != nullptr ? preview->getVersion() : 0;

    if (version != recordingPreviewSeen)
    {
        recordingPreviewSeen = version;
        parts.ctx.services.repaintCanvas();
    }
}

void RollHeartbeat::followStoppedPlayhead()
{
    auto* host = rollHost();

    if (host == nullptr || parts.playback.isRunning() || ! host->transport().isRunningInHost())
        return;

    const double hostBeat = host->transport().getLastHostBeat();

    if (! std::isfinite (hostBeat) || hostBeat < 0.0)
        return;

    const double beat = hostBeat - beatsPerBar * (parts.playback.getStartBar() - 1.0);

    if (lastPlayheadBeat.has_value() && std::abs (beat - *lastPlayheadBeat) <= stoppedPlayheadMoveBeats)
        return;

    if (lastPlayheadBeat.has_value())
    {
        canvas.beatRepaintColumn (parts.viewport.beatToX (*lastPlayheadBeat));
        canvas.beatRepaintNavMarker (*lastPlayheadBeat);
    }

    canvas.beatRepaintColumn (parts.viewport.beatToX (beat));
    canvas.beatRepaintNavMarker (beat);
    lastPlayheadBeat = beat;

    if (parts.follow.getMode() == 0 || beat < 0.0)
        return;

    const double visible = parts.viewport.getVisibleBeatCount();
    const double scroll = parts.viewport.getScrollBeat();

    if (beat < scroll + 0.1 * visible || beat > scroll + 0.9 * visible)
    {
        const auto maxScroll = (float) std::max ((double) parts.viewport.getTimelineBeats() - visible, 0.0);
        parts.viewport.setScrollBeat (
            clampHorizontalScroll (parts.viewport, (float) (beat - 0.5 * visible), maxScroll));
        parts.ctx.services.repaintCanvas();
    }
}

void RollHeartbeat::freeRetiredSnapshots()
{
    if (auto* store = parts.ctx.document.getStore())
    {
        // Lanes an edit marked changed go to the audio side; snapshots it no longer reads are freed here, on the
        // message thread, never on the audio thread
        const NoteSequence::ScopedLock lock (store->getMutex());
        store->getCCLanes().publishLanesIfChanged();
        store->freeRetiredNotes();
    }

    canvas.beatFreeRetiredScanLayers();
}

void RollHeartbeat::refreshBeatsPerBar() { beatsPerBar = parts.ctx.snapping.getBeatsPerBar(); }

void RollHeartbeat::followHostTimeSignature()
{
    auto* host = rollHost();

    if (host == nullptr || ! host->transport().isTimeSignatureFollowingHost() || parts.playback.isRunning()
        || host->transport().isTransportRunning())
        return;

    const int packed = host->transport().getHostTimeSignaturePacked();

    if (packed == 0)
        return;

    const auto meter = unpackTimeSignature (packed);
    auto& snapping = parts.ctx.snapping;

    if (meter.numerator < 1 || meter.denominator < 1
        || (meter.numerator == snapping.getTimeSigNumerator() && meter.denominator == snapping.getTimeSigDenominator()))
        return;

    snapping.setTimeSignature (meter.numerator, meter.denominator);
    parts.ctx.services.repaintCanvas();
}

void RollHeartbeat::repaintRecordArmPanel()
{
    // The pill's dot pulses and the card's rows follow the recorder while armed
    const auto area = canvas.beatRecordArmArea();

    if (recordArmSeen && ! area.isEmpty())
        parts.ctx.services.repaintCanvasArea (area.expanded (2.0f).getSmallestIntegerContainer());

    // The open Recording card's source card shows whether MIDI is arriving
    if (const auto status = canvas.beatRecordingStatusArea(); ! status.isEmpty())
        parts.ctx.services.repaintCanvasArea (status.expanded (2.0f).getSmallestIntegerContainer());
}

//==============================================================================
// Steps 21 to 30
void RollHeartbeat::flash (float strength)
{
    flashStrength = std::clamp (strength, 0.0f, 1.0f);
    parts.playback.startTimerIfStopped (33);
}

void RollHeartbeat::fadeFlash()
{
    if (std::abs (flashStrength) <= flashSettledBelow)
    {
        if (flashStrength != 0.0f)
        {
            flashStrength = 0.0f;
            parts.ctx.services.repaintCanvas();
        }

        return;
    }

    flashStrength -= flashStrength * flashFadePerTick;

    if (std::abs (flashStrength) <= flashSettledBelow)
        flashStrength = 0.0f;

    parts.ctx.services.repaintCanvas();
}

void RollHeartbeat::foldIntoStackGroup (int noteId)
{
    auto& document = parts.ctx.document;
    auto* store = document.getStore();
    const auto before = store->getVersion();

    NoteEdits::foldStackedPitchOffset (*store, noteId);
    NoteEdits::updateStackGroup (*store, noteId);

    if (store->getVersion() != before)
    {
        document.syncNotesFromStore();
        parts.ctx.services.repaintCanvas();
    }
}

void RollHeartbeat::armPendingStackNote (int noteId)
{
    pendingStackNote = noteId;
    parts.playback.startTimerIfStopped (33);
}

void RollHeartbeat::refoldPendingStackNote()
{
    if (pendingStackNote < 0 || parts.ctx.document.getStore() == nullptr
        || gesture.getDragMode() != RollGesture::DragMode::none)
        return;

    const int id = std::exchange (pendingStackNote, -1);

    if (parts.ctx.document.findWorkingNote (id) != nullptr)
        foldIntoStackGroup (id);
}

void RollHeartbeat::realignStackGroups()
{
    auto& document = parts.ctx.document;
    auto* store = document.getStore();

    if (store == nullptr)
        return;

    const auto version = (std::int64_t) store->getVersion();

    if ((store == stackStoreSeen && version == storeVersionSeen) || gesture.getDragMode() != RollGesture::DragMode::none
        || gesture.isEditGestureActive())
        return;

    // The store re-aligns its stack groups itself whenever it publishes; the focused note of a group takes whole
    // semitones at its curve's start into its pitch, and its group follows it
    const int focused = parts.ctx.selection.getPrimaryId();
    const auto* note = focused >= 0 ? document.findWorkingNote (focused) : nullptr;

    if (note != nullptr && note->stackGroup > 0)
        foldIntoStackGroup (focused);

    stackStoreSeen = store;
    storeVersionSeen = (std::int64_t) store->getVersion();
}

void RollHeartbeat::syncLanes()
{
    auto& document = parts.ctx.document;
    auto* store = document.getStore();

    if (store == nullptr)
        return;

    const auto version = store->getCCLanes().getLaneVersion();

    if (store == laneStoreSeen && version == laneVersionSeen)
        return;

    // A lane gesture writes the store and copies the lanes itself: the re-read waits for its release
    if (gesture.getDragMode() != RollGesture::DragMode::none || gesture.isEditGestureActive())
        return;

    std::vector<CCAutomationLane> copy;
    {
        const NoteSequence::ScopedLock lock (store->getMutex());
        copy = store->getCCLanes().liveLanesLocked();
    }

    const bool first = laneStoreSeen == nullptr;
    laneStoreSeen = store;
    laneVersionSeen = version;

    if (copy == document.ccLanes)
        return;

    document.ccLanes = std::move (copy);

    if (! first)
        parts.ctx.services.repaintCanvas();
}

int RollHeartbeat::bottomBarHeightFor (float uiScale) noexcept
{
    const double scale = std::isfinite (uiScale) ? (double) uiScale : 1.0;
    // The small lift keeps a whole height whole (40 x 1.4 is 55.99... in binary)
    return (int) (40.0 * std::max (1.0, 1.0 + 0.4 * (scale - 1.0)) + 1.0e-6);
}

void RollHeartbeat::updateBottomBarHeight()
{
    const int height = bottomBarHeightFor (getAppSettings().scale().getUiScale()); // its own growth table, tested

    if (height == parts.viewport.getBottomBarHeight())
        return;

    parts.viewport.setBottomBarHeight (height);
    parts.ctx.services.repaintCanvas();
}

void RollHeartbeat::retargetToolWindows()
{
    // None of the roll's tool windows takes a target note: each acts on the selection it is opened or applied
    // with, so a focus change retargets nothing.
}

void RollHeartbeat::syncNotes()
{
    auto& document = parts.ctx.document;

    // A gesture under way may hold edits in the working copy that its release publishes: the copy waits for it
    if (document.getStore() != nullptr && gesture.getDragMode() == RollGesture::DragMode::none
        && ! gesture.isEditGestureActive())
        document.syncNotesFromStore();
}

void RollHeartbeat::pushLinkedInstance()
{
    layersTicking =
        canvas.beatStepLayers (gesture.getDragMode() != RollGesture::DragMode::none || gesture.isEditGestureActive());
}

void RollHeartbeat::repaintInstances()
{
    // The Layers card's step (pushLinkedInstance) repaints every 8th tick while other instances show ghosts
}

void RollHeartbeat::fadeGhosts()
{
    // The Layers card's step (pushLinkedInstance) fades its warning line
}

//==============================================================================
// Steps 31 to 39
void RollHeartbeat::fireDeferredClick()
{
    if (gesture.isHoldArmed())
        parts.pointHold.pollPointTapAt (now());
}

void RollHeartbeat::openDeferredMenu()
{
    // Nothing opens here: a right press held on a note or a pitch point opens its menu from the editor's timer
    // (RollPressHolds::tickPressHolds), beside the pointer so that the held button's release picks no item
}

void RollHeartbeat::armPendingHold (int noteId, juce::Point<float> position)
{
    pendingHold = { true, noteId, now(), position };
    parts.playback.startTimerIfStopped (33);
}

void RollHeartbeat::dragMovedTo (juce::Point<float> position) noexcept
{
    if (pendingHold.armed && pendingHold.position.getDistanceFrom (position) > heartbeatHoldDriftPx)
        cancelPendingHold();
}

void RollHeartbeat::grabHeldSegment()
{
    if (! pendingHold.armed || (juce::uint32) (now() - pendingHold.pressMs) < segmentHoldMs)
        return;

    const auto held = pendingHold;
    cancelPendingHold();
    canvas.beatGrabWholeNote (held.noteId, held.position);
    parts.ctx.services.repaintCanvas();
}

void RollHeartbeat::holdChordPreviewKey()
{
    // The anchored chord's change plays it once (after the anchor's focus above), then Space held starts the held
    // audition
    if (auto* audition = canvas.beatChordAudition())
    {
        audition->auditionChordOnChange();
        audition->holdSpaceForAudition();
    }
}

void RollHeartbeat::runChordPreview()
{
    if (auto* audition = canvas.beatChordAudition())
        audition->chordPreviewTick();
}

void RollHeartbeat::playChordAlong()
{
    if (auto* audition = canvas.beatChordAudition())
        audition->followPlayhead();
}

void RollHeartbeat::cleanUpChordNotes()
{
    if (auto* audition = canvas.beatChordAudition())
        audition->cleanUpChordNotes();
}

void RollHeartbeat::tickCountIn() { parts.spaceTransport.advanceCountIn(); }

bool RollHeartbeat::recordPerformGesture()
{
    // While a gesture samples, the scans and the idle check wait for the next tick
    auto* live = canvas.beatLiveTools();
    return live != nullptr && live->performStep();
}

void RollHeartbeat::tickNoteStrikes() { strikesStanding = canvas.beatTickNoteStrikes(); }

void RollHeartbeat::tickRunner()
{
    if (parts.playback.isRunning())
        canvas.beatTickRunner();
}

void RollHeartbeat::repaintAnimatedOverlays() { canvas.beatRepaintAnimatedOverlays(); }

void RollHeartbeat::pollModifierTip()
{
    // The modifier tip's poll (PianoRollEditor::ModTipPoll) runs on its own 33 ms timer while the pointer is over
    // the canvas or a Cut press runs; the tick only repaints a tip that came due (repaintModifierTip)
}

void RollHeartbeat::tickRowFolding()
{
    // Row folding follows at the start of every paint and at a button's release (FoldReleaseWatcher), which is
    // where a held button's refold waits for
}

//==============================================================================
// Step 40: scans and the idle check
void RollHeartbeat::followScanLayers()
{
    const auto* scan = canvas.beatScan();
    const bool busy = scan != nullptr && scan->anyScanLayerBusy();

    // The layers' progress shows on every tick while one analyses, and once more when the last one ended
    if (busy || scanLayersBusy)
        parts.ctx.services.repaintCanvas();

    scanLayersBusy = busy;
}

std::optional<juce::String> RollHeartbeat::scanCapHeadline (double scannedSeconds, double sourceSeconds)
{
    if (! std::isfinite (scannedSeconds) || ! std::isfinite (sourceSeconds) || sourceSeconds - scannedSeconds <= 0.5)
        return std::nullopt;

    return "Scanned the first " + heartbeatMinutesSeconds (scannedSeconds) + " of "
           + heartbeatMinutesSeconds (sourceSeconds);
}

void RollHeartbeat::endScan()
{
    auto* scan = canvas.beatScan();
    const auto analyser = scan != nullptr ? scan->getActiveAnalyser() : nullptr;
    const bool running = analyser != nullptr && analyser->isAnalysing();

    if (running)
    {
        scanWasRunning = true;
        return;
    }

    // A scan started here that ended before any tick saw it run ends as one all the same
    const bool startedUnseen = scan != nullptr && scan->takeScanStarted();

    if (! scanWasRunning && ! startedUnseen)
        return;

    scanWasRunning = false;
    parts.playback.startTimerIfStopped (33);

    if (scan != nullptr)
        scan->convertFinishedScan();

    if (analyser != nullptr)
        if (const auto headline = scanCapHeadline (analyser->getAnalysedDuration(), analyser->getSourceDuration()))
            parts.ctx.services.showToast (*headline, scanCapText(), 0.0f);

    // The view centres on the scan's pitches (its median) when the scan asked for it
    if (scan != nullptr && std::exchange (scan->scanCentrePending, false) && analyser != nullptr)
        if (const double pitch = analyser->getMedianPitch(); pitch > 0.0)
            parts.viewport.setScrollRow (parts.viewport.clampVerticalScroll (
                (float) (parts.viewport.pitchToRowPosition (pitch) - parts.viewport.getVisibleRowCount() / 2.0)));

    parts.ctx.services.repaintCanvas();
}

bool RollHeartbeat::isIdle() const
{
    if (parts.playback.isRunning() || scanWasRunning || scanLayersBusy)
        return false;

    // (a host may record while the roll's own playback is still)
    if (const auto* host = rollHost(); host != nullptr && host->recording().isRecording())
        return false;

    if (const auto* scan = canvas.beatScan())
        for (const auto& stamp : scan->spectrogramStamps)
            if (stamp.has_value())
                return false;

    if (gesture.isHoldArmed() || gesture.rightPress().hold || pendingHold.armed)
        return false;

    if (parts.spaceTransport.countIn.active || strikesStanding || modifierTipWaiting || pendingStackNote >= 0)
        return false;

    if (canvas.beatExpressionToolShowing() || layersTicking || themeCrossFading)
        return false;

    if (const auto* audition = canvas.beatChordAudition(); audition != nullptr && audition->needsTicks())
        return false;

    if (const auto* live = canvas.beatLiveTools(); live != nullptr && live->needsTicks())
        return false;

    const float target = parts.exprPanel.isOpen() ? 1.0f : 0.0f;
    return parts.viewport.getDockSlide() == target;
}

} // namespace velmora::ui
