#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include <juce_core/juce_core.h>

#include "engine/EngineNamespace.h"
#include "engine/media/SyncTrace.h"
#include "engine/media/VideoMarker.h"

namespace velmora::engine
{

class VideoPlayerWin;

/** A time that is not set. */
constexpr double videoTimeNone = -1e300;

/** Why the policy asked for a seek. */
enum class SeekReason : uint8_t
{
    none = 0,
    start = 1,
    scrub = 2,
    discontinuity = 3,
    drift = 4,
    boundary = 5
};

/** Where the clock's target lies against the clip. */
enum class VideoEdge : uint8_t
{
    inside = 0,
    beforeStart = 1,
    pastEnd = 2
};

/** One step's view of the clock and the engine (times in seconds). */
struct SyncInputs
{
    double target = 0.0; // engine time the clock asks for
    bool playing = false; // the clock runs
    double enginePos = 0.0;
    bool enginePlaying = false;
    double duration = 0.0; // 0 when unknown
    double start = 0.0; // the lowest target (the clip's start offset)
    double frameDuration = 1.0 / 30.0;
    double now = 0.0;
};

/** What one step asks of the engine. */
struct SyncDecision
{
    bool seek = false;
    double seekTo = 0.0;
    bool play = false;
    bool pause = false;
    VideoEdge edge = VideoEdge::inside;
    SeekReason reason = SeekReason::none;
};

/** The drift policy: its constants, the memory of the last tick and the diagnostics of the last step. */
struct SyncPolicy
{
    double driftTolFrames = 2.5;
    double driftTolMin = 0.06;
    double driftCooldown = 1.0;
    double scrubMinGap = 0.06;
    double discontinuitySlack = 0.2;

    bool hasPrev = false;
    bool prevPlaying = false;
    double prevTarget = 0.0;
    double prevNow = 0.0;
    double lastSeekNow = -1e9;
    double lastSeekTarget = videoTimeNone;
    double lastScrubTarget = videoTimeNone;

    double drift = 0.0;
    double driftTol = 0.0;
    double discResidual = 0.0;
    double discTol = 0.0;
    double cooldownLeft = 0.0;
    bool discontinuity = false;

    /** One step; changes nothing but the policy's own memory and diagnostics. */
    SyncDecision decide (const SyncInputs& in);

    /** Forgets the previous tick and the last seek and scrub targets (lastSeekNow is kept). */
    void resetMemory() noexcept;
};

/** The window size that fits a video of the given native size at a fit scale (0.5 or 1.0). */
struct VideoFitSize
{
    int width = 0;
    int height = 0;
};

VideoFitSize videoFitSize (int nativeWidth, int nativeHeight, double fitScale) noexcept;

//==============================================================================
/** Running video background jobs of the process (waveform decodes, trace writers). A starter raises it before
    the job's thread starts; the job calls endVideoJob when it ends, on every path.
*/
extern std::atomic<int32_t> pendingVideoJobs;

void endVideoJob() noexcept;

/** Waits until no video job runs: true at once when none does, else polls every 5 ms; false when jobs still run
    500 ms after the call. A job still running is not stopped.
*/
bool waitForVideoJobs();

//==============================================================================
/** The video window's side of the sync: what the sync reads and changes of the window it serves. */
class VideoSyncHost
{
public:
    /** The window's remembered video and view, as the sync reads it. */
    struct Clip
    {
        juce::String videoPath;
        bool loaded = false;
        double anchorBeat = 0.0;
        double anchorTime = 0.0;
        double fps = 0.0;
        double timeOffset = 0.0;
        double fitScale = 0.5;
        bool fittedOnce = true;
        bool muted = true; // the MUTE button's state
    };

    virtual ~VideoSyncHost() = default;

    virtual VideoPlayerWin& getSyncPlayer() = 0;
    virtual Clip getSyncClip() const = 0;
    virtual void setFittedOnce (bool fitted) = 0;
    /** False when the window has no getTempo callback; else true with the callback's answer. */
    virtual bool getHookBpm (double& bpm) const = 0;
    virtual bool hasErrorText() const = 0;
    virtual void setErrorText (const juce::String& text) = 0;
    virtual void updateStatusText() = 0;
    /** Resizes the window to width x height at its current position. */
    virtual void setWindowSize (int width, int height) = 0;
    virtual void placeSurface() = 0;
    /** The settingsChanged callback, unless changes are suppressed (the window is being restored). */
    virtual void notifyChanged() = 0;
    /** The showStatus callback, when set. */
    virtual void showStatus (const juce::String& text) = 0;
    /** The getSupportReport callback's lines; none without the callback. */
    virtual juce::StringArray getSupportReport() = 0;
    virtual std::vector<VideoMarker>& getMarkers() = 0;
};

//==============================================================================
/** Keeps the video of a video window in step with the clock the editor follows: maps beats to video time,
    runs the drift policy against the player, keeps the markers and records the sync trace.

    Message thread only. The window owns one and forwards its operations of the same names.
*/
class VideoSync
{
public:
    VideoSync (VideoSyncHost& host, SyncTrace& trace);

    /** One sync step for the followed clock's position in beats and whether it runs. */
    void syncTick (double beat, bool playing);

    /** The step used while the followed clock has nothing to play: pauses a playing video, keeps the policy. */
    void holdTick();

    /** Resizes the window to the video at the clip's fit scale and seeks to the alignment's frame. */
    void fitToVideo();

    /** The roll beat at which video time t (seconds from the clip's start, without the offset) plays. */
    double beatForVideoTime (double t) const;

    /** The engine time that plays at roll beat b (the offset included). */
    double videoTimeForBeat (double beat) const;

    /** The tempo of the mapping: the hook's answer (at least 1), else 120. */
    double mappingBpm() const;

    void addMarker (double time, const juce::String& label);
    bool removeMarker (int index);

    void setTraceEnabled (bool on);
    void exportTrace();
    SyncClock clockCode() const noexcept;

    /** Forgets the previous tick and the last seek and scrub targets (every change of the alignment or rate). */
    void resetSyncMemory() noexcept;

    /** What an open resets: the sync memory, the pending seek target, the last edge and the priming. */
    void resetForOpen() noexcept;

    /** The time source in seconds (the high-resolution millisecond counter x 0.001 unless replaced). */
    void setClock (std::function<double()> newClock);
    double now() const;

    SyncPolicy syncPolicy;
    /** Target of the last seek issued while the clock stood; the window's current time shows it until the engine
        gets there.
    */
    double pendingSeekTarget = videoTimeNone;
    int lastEdge = 0;
    double lastStatusRefresh = 0.0;
    bool policyPrimed = false;
    /** The clock followed, set by the editor. */
    juce::String clockLabel;

    /** The texts shown for the engine's error codes. */
    static juce::String errorTextForCode (int code);

private:
    SyncEngineSnapshot takeSnapshot (double nowSeconds, float& costMs);
    void traceState (SyncTraceState state, double beat, bool playing, double nowSeconds);
    void traceSync (const SyncInputs& in, const SyncDecision& decision, const SyncEngineSnapshot& snapshot,
                    float queryCostMs, double beat);
    void traceFit (double nowSeconds, double seekTo);
    double traceBpm() const;
    juce::StringArray buildTraceHeader();

    VideoSyncHost& host;
    SyncTrace& syncTrace;
    std::function<double()> clock;

    JUCE_DECLARE_NON_COPYABLE (VideoSync)
};

} // namespace velmora::engine
