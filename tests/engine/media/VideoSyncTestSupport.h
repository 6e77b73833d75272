/*
 * Lets a test drive the sync and the player without a media library or a real window. A test sets
 * the clip, the tempo and the clock by hand, calls the sync, then reads the counters in the log
 * and the window. Commands end in the engine, which notes them and changes only its own few
 * fields, so no time passes unless the test says so. An engine must have been opened before a test
 * uses the engine or notify pointers, since both start as null.
 */
#pragma once

// A substitute media engine and a stand-in video window for the sync's tests: the engine keeps its position,
// paused and ended state and counts the commands it gets; the window keeps the remembered video and counts the
// sync's calls back into it.

#include <memory>
#include <vector>

#include "engine/media/VideoPlayerWin.h"
#include "engine/media/VideoSync.h"

namespace videosynctest
{

struct SubstituteEngineLog
{
    std::vector<double> seeks;
    int plays = 0;
    int pauses = 0;
    int rateSets = 0;
    int streamUpdates = 0;
    int stateQueries = 0;
};

// The position stands still while playing: play and pause flip one flag, and a test moves the
// position itself to act out a running or lagging video.
class SubstituteMediaEngine : public velmora::engine::MediaEngine
{
public:
    SubstituteMediaEngine (std::shared_ptr<SubstituteEngineLog> logToUse)
        : log (std::move (logToUse))
    {
    }

    std::int32_t setSource (const juce::String&, juce::String&) override { return 0; }
    std::int32_t load() override { return 0; }
    void setMuted (bool) override {}
    std::int32_t play() override
    {
        ++log->plays;
        paused = false;
        return playResult;
    }
    std::int32_t pause() override
    {
        ++log->pauses;
        paused = true;
        return 0;
    }
    std::int32_t setCurrentTime (double seconds) override
    {
        log->seeks.push_back (seconds);
        // The jump is instant and isSeeking stays false, so the next tick already reads the new
        // position.
        position = seconds;
        return 0;
    }
    std::int32_t setPlaybackRate (double) override
    {
        ++log->rateSets;
        return 0;
    }
    double getPlaybackRate() override { return 1.0; }
    double getCurrentTime() override { return position; }
    double getDuration() override { return duration; }
    bool isPaused() override
    {
        ++log->stateQueries;
        return paused;
    }
    bool isEnded() override { return ended; }
    bool isSeeking() override { return false; }
    // Being ready does not come from this constant: until the loadedMetadata event arrives the
    // sync records notReady, although the engine would answer 4 here.
    int getReadyState() override { return 4; }
    std::int32_t getNativeVideoSize (int& width, int& height) override
    {
        width = nativeWidth;
        height = nativeHeight;
        // Both sizes are written in either case; a width of 0 or less makes the call report
        // failure.
        return nativeWidth > 0 ? 0 : -1;
    }
    std::int32_t updateVideoStream (int, int) override
    {
        ++log->streamUpdates;
        return 0;
    }
    bool takeNewestFrame (velmora::engine::VideoFrame&) override { return false; }
    void shutdown() override {}

    // Shared with the window, so the counts outlive an engine that is replaced and add up over
    // several opens.
    std::shared_ptr<SubstituteEngineLog> log;
    double position = 0.0;
    double duration = 10.0;
    bool paused = true;
    bool ended = false;
    int nativeWidth = 1920;
    int nativeHeight = 1080;
    std::int32_t playResult = 0;
};

/** A video window as the sync sees it, with a player that opened a substitute engine. */
class StandInVideoWindow : public velmora::engine::VideoSyncHost
{
public:
    StandInVideoWindow()
        : player (
            [this] (std::shared_ptr<velmora::engine::VideoPlayerNotify> sink, juce::String&, std::int32_t&)
            {
                notify = sink;
                auto made = std::make_unique<SubstituteMediaEngine> (log);
                // A borrowed pointer, taken before ownership moves to the player; it is valid only
                // as long as that engine lives, and the next open replaces it.
                engine = made.get();
                return std::unique_ptr<velmora::engine::MediaEngine> (std::move (made));
            })
    {
        player.surfaceAttached = true;
        player.surfaceBounds = { 0, 0, 640, 360 };
        clip.videoPath = "/videos/Clip one.mp4";
        clip.fps = 25.0;
        // The sync reads this number instead of real time, so 0.08 s pass when a test adds 0.08.
        sync.setClock ([this] { return clockNow; });
    }

    /** Opens the substitute engine and makes it ready, as an open followed by the engine's metadata event. */
    void openReady()
    {
        (void) player.openEngine (clip.videoPath);
        clip.loaded = true;
        sync.resetForOpen();
        // notify is filled in while openEngine runs, so the event can only be sent after it.
        notify->eventNotify (velmora::engine::MediaEngineEvent::loadedMetadata);
    }

    velmora::engine::VideoPlayerWin& getSyncPlayer() override { return player; }
    Clip getSyncClip() const override { return clip; }
    void setFittedOnce (bool fitted) override { clip.fittedOnce = fitted; }
    bool getHookBpm (double& value) const override
    {
        if (! hasBpmHook)
            return false;
        value = bpm;
        return true;
    }
    bool hasErrorText() const override { return errorText.isNotEmpty(); }
    void setErrorText (const juce::String& text) override { errorText = text; }
    void updateStatusText() override { ++statusUpdates; }
    void setWindowSize (int width, int height) override { windowSize = { width, height }; }
    void placeSurface() override { ++surfacePlacements; }
    void notifyChanged() override
    {
        if (! suppressChanged)
            ++changes;
    }
    void showStatus (const juce::String& text) override { messages.add (text); }
    juce::StringArray getSupportReport() override { return headerLines; }
    std::vector<velmora::engine::VideoMarker>& getMarkers() override { return markers; }

    std::shared_ptr<SubstituteEngineLog> log = std::make_shared<SubstituteEngineLog>();
    SubstituteMediaEngine* engine = nullptr;
    std::shared_ptr<velmora::engine::VideoPlayerNotify> notify;
    velmora::engine::VideoPlayerWin player;
    Clip clip;
    bool hasBpmHook = true;
    double bpm = 120.0;
    double clockNow = 100.0;
    juce::String errorText;
    int statusUpdates = 0;
    int surfacePlacements = 0;
    int changes = 0;
    bool suppressChanged = false;
    std::pair<int, int> windowSize { 0, 0 };
    juce::StringArray messages;
    juce::StringArray headerLines;
    std::vector<velmora::engine::VideoMarker> markers;
    velmora::engine::SyncTrace trace;
    // Declared last because it holds a reference to the trace, which is thus built before it and
    // destroyed after it.
    velmora::engine::VideoSync sync { *this, trace };
};

} // namespace videosynctest
