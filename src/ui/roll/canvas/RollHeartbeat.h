#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <optional>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class RollHost;
} // namespace velmora::processor

namespace velmora::ui
{

struct RollContext;
class RollChordAudition;
class RollExpressionPanel;
class RollFollow;
class RollGesture;
class RollLiveTools;
class RollPlayback;
class RollPointHold;
class RollScan;
class RollSpaceTransport;
class RollViewport;

/** What the heartbeat reaches on the canvas besides the parts it is given. */
class RollHeartbeatCanvas
{
public:
    virtual ~RollHeartbeatCanvas() = default;

    /** Repaints a 10 px column of the note area centred on x. */
    virtual void beatRepaintColumn (float x) = 0;
    /** A held segment grabs its whole note: every pitch point of it selected, the note moved from the press. */
    virtual void beatGrabWholeNote (int noteId, juce::Point<float> pressPosition) = 0;
    /** The roll's scan layers and their conversion (the active analyser, the layer paint's stamps, what a scan's
        end does), or none.
    */
    virtual RollScan* beatScan() const = 0;

    /** Repaints a modifier tip whose time has come; true while one waits to be drawn. */
    virtual bool beatRepaintModifierTip() = 0;
    /** Ends a temporary cursor whose time has run out. */
    virtual void beatEndCursorFlash (juce::uint32 nowMs) = 0;
    /** The processor's note-drag flag follows the pointer's drag mode. */
    virtual void beatSyncNoteDragFlag() = 0;
    /** The strike labels' tick; true while labels stand. */
    virtual bool beatTickNoteStrikes() = 0;
    /** The runner's repaint while playing. */
    virtual void beatTickRunner() = 0;
    /** The canvas's own animated overlays (hold ring, scan card, the key strip's input markers). */
    virtual void beatRepaintAnimatedOverlays() = 0;

    /** Repaints the navigation bar's marker of a beat (nothing while the bar hides it). */
    virtual void beatRepaintNavMarker (double beat) = 0;
    /** Keeps an open LFO dialog in step with its note, then the Expression tool's tick. */
    virtual void beatFollowLfoDialogAndExpressionTool() = 0;
    /** Where the REC ARMED pill and the open record-arm card were last drawn (empty when neither). */
    virtual juce::Rectangle<float> beatRecordArmArea() const { return {}; }
    /** The open Recording card's MIDI source card (empty while the card is closed). */
    virtual juce::Rectangle<float> beatRecordingStatusArea() const { return {}; }
    /** True while the Expression tool's window shows (the tick keeps running for it). */
    virtual bool beatExpressionToolShowing() const = 0;
    /** Rebuilds the tinted cursors when the theme's note colour changed; true when it rebuilt them. */
    virtual bool beatRebuildThemeCursors() = 0;
    /** Frees the scan-layer list's retired analysers the audio side no longer uses. */
    virtual void beatFreeRetiredScanLayers() = 0;
    /** The Stamp tool's chord audition, or none. */
    virtual RollChordAudition* beatChordAudition() const { return nullptr; }
    /** The Perform tool's live gesture, or none. */
    virtual RollLiveTools* beatLiveTools() const { return nullptr; }
    /** The STATES panel's step: its repaint when the "State" value moved and a state switch that is due. */
    virtual void beatPollStatesPanel() {}
    /** The Stamp tool's anchor focus (RollChordPlacement::updateChordAnchorFocus); true when an anchor came. */
    virtual bool beatFollowStampAnchor() { return false; }
    /** The theme cross-fade's step and its repaint; true while it needs further ticks. */
    virtual bool beatThemeCrossFade() { return false; }
    /** The Layers card's step: link edits pushed back, other instances' ghosts repainted, the warning faded; true
        while it needs further ticks.
    */
    virtual bool beatStepLayers (bool gestureUnderWay)
    {
        juce::ignoreUnused (gestureUnderWay);
        return false;
    }
};

/**
    The roll's heartbeat on the message thread: everything in the roll that moves without a mouse event runs
    in its tick, one member function a step, in a fixed order: the dock slide, the deferred single click on a
    curve point, press-and-hold on a segment, the count-in, the playhead a stopped host
    moves, the flash overlay, the end of an audio scan and the idle check that stops the timer.

    It owns the records only the tick and the code that arms them touch; the timer itself is the canvas's, run
    through RollPlayback's interval (kickAnimation, startTimerIfStopped, setPlaybackRunning), which stays the one fact
    of whether and how fast it runs. Its clock is the gesture's hold clock (a test replaces it); differences of
    the millisecond counter are taken unsigned, so a wrap of the counter does not matter.
*/
class RollHeartbeat
{
public:
    /** The parts the tick works on; each must outlive the heartbeat. */
    struct Parts
    {
        const RollContext& ctx;
        RollPlayback& playback;
        RollViewport& viewport;
        const RollFollow& follow;
        const RollExpressionPanel& exprPanel;
        RollPointHold& pointHold;
        RollSpaceTransport& spaceTransport;
    };

    /** The press state is the pointer router's (made through RollPointerRouter::makeFamily). */
    RollHeartbeat (const Parts& parts, RollGesture& pressState, RollHeartbeatCanvas& canvasSide) noexcept;

    /** Time constants of the tick. */
    static constexpr juce::uint32 segmentHoldMs = 250; ///< a segment held this long grabs its whole note
    static constexpr double dockSlideSeconds = 0.17; ///< a whole dock slide
    static constexpr double longestDockStepSeconds = 0.1; ///< a late tick moves the dock this much at most

    /** The millisecond clock of the tick: the gesture's hold clock. */
    juce::uint32 now() const;

    /** One tick: the steps in order; stops the timer, with a last repaint, when nothing needs it. */
    void tick();

    //==============================================================================
    // Records armed from outside the tick
    /** Press-and-hold on a note segment (with "segmentHoldWholeNote" on): armed at the press. */
    struct PendingHold
    {
        bool armed = false;
        int noteId = -1;
        juce::uint32 pressMs = 0;
        juce::Point<float> position;
    };
    void armPendingHold (int noteId, juce::Point<float> position);
    /** A release, or a drag farther than 3 px from the press, ends the hold before it fires. */
    void cancelPendingHold() noexcept { pendingHold = {}; }
    void dragMovedTo (juce::Point<float> position) noexcept;
    const PendingHold& getPendingHold() const noexcept { return pendingHold; }

    /** A note whose whole-semitone curve start folds into its pitch, and whose stack group follows it, on the next
        tick without a drag.
    */
    void armPendingStackNote (int noteId);
    int getPendingStackNote() const noexcept { return pendingStackNote; }

    /** The painter's flash overlay: 0..1, fading 35 % a tick towards 0. */
    void flash (float strength);
    float getFlashStrength() const noexcept { return flashStrength; }

    /** The playhead a stopped host moved, as last drawn (beats; none before the first). */
    std::optional<double> getStoppedPlayheadBeat() const noexcept { return lastPlayheadBeat; }

    /** The roll's beats per bar, refreshed every tick (4 x numerator / denominator). */
    double getBeatsPerBar() const noexcept { return beatsPerBar; }

    /** The toast a finished scan shows when the source was longer than what was scanned by more than 0.5 s:
        its headline ("Scanned the first 10:00 of 12:00"), none otherwise.
    */
    static std::optional<juce::String> scanCapHeadline (double scannedSeconds, double sourceSeconds);
    static juce::String scanCapText() { return "Scan sources are capped at 10 minutes for memory"; }

    /** The bottom bar's height at a UI scale (1 = 100 %): 40 px, growing 0.4 as fast as the scale above 1. */
    static int bottomBarHeightFor (float uiScale) noexcept;

    /** A scan layer was analysing at the last tick (the tick repaints while one does). */
    bool areScanLayersBusy() const noexcept { return scanLayersBusy; }

    /** True when nothing the tick runs needs another tick. */
    bool isIdle() const;

    //==============================================================================
    // The steps, in the tick's order
    void upkeepGhostNotes();
    void handOverStates();
    void followStampAnchor();
    void pollMtsEspTuning();
    void repaintModifierTip();
    void followScanTempo();
    void tickLfoDialogAndExpressionTool();
    void publishSoloCount();
    void rebuildThemeCursors();
    void stepLowerPanelFade();
    void endCursorFlash();
    void repaintSpectrogramStamps();
    void clearNoteDragFlag();
    void followRecordArm();
    void followRecordingPreview();
    void followStoppedPlayhead();
    void freeRetiredSnapshots();
    void refreshBeatsPerBar();
    void followHostTimeSignature();
    void repaintRecordArmPanel();
    void fadeFlash();
    void refoldPendingStackNote();
    void realignStackGroups();
    void syncLanes();
    void updateBottomBarHeight();
    void retargetToolWindows();
    void syncNotes();
    void pushLinkedInstance();
    void repaintInstances();
    void fadeGhosts();
    void fireDeferredClick();
    void openDeferredMenu();
    void grabHeldSegment();
    void holdChordPreviewKey();
    void runChordPreview();
    void playChordAlong();
    void cleanUpChordNotes();
    void tickCountIn();
    bool recordPerformGesture();
    void tickNoteStrikes();
    void tickRunner();
    void repaintAnimatedOverlays();
    void pollModifierTip();
    void tickRowFolding();
    void followScanLayers();
    void endScan();

private:
    const Parts parts;
    RollGesture& gesture;
    RollHeartbeatCanvas& canvas;

    PendingHold pendingHold;
    float flashStrength = 0.0f;
    std::optional<double> lastPlayheadBeat;
    double beatsPerBar = 4.0;
    int soloCountSent = -1;
    std::int64_t soloCountVersion = -1; ///< the working copy's version the solo count was taken at
    bool scanWasRunning = false;
    bool recordArmSeen = false; ///< the processor's record arm at the last tick
    std::int32_t recordingPreviewSeen = 0; ///< the version of the notes being recorded at the last tick
    bool scanLayersBusy = false; ///< a scan layer was analysing at the last tick
    bool modifierTipWaiting = false;
    bool strikesStanding = false;
    bool layersTicking = false; ///< the Layers card asked for further ticks
    bool themeCrossFading = false; ///< the theme cross-fade asked for further ticks
    std::uint64_t laneVersionSeen = 0;
    int pendingStackNote = -1;
    std::int64_t storeVersionSeen = -1; ///< the store's version at the last stack-group check
    const void* stackStoreSeen = nullptr;
    const void* laneStoreSeen = nullptr; ///< the store whose lane version laneVersionSeen is

    processor::RollHost* rollHost() const noexcept;
    void foldIntoStackGroup (int noteId);

    JUCE_DECLARE_NON_COPYABLE (RollHeartbeat)
};

} // namespace velmora::ui
