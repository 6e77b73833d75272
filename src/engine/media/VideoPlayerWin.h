#pragma once

#include "engine/media/MediaEngine.h"
#include "engine/media/VideoMediaDecode.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The video window's player: owns one media engine through MediaEngine (GStreamer unless a test hands it
    another factory), the engine's event sink and the flags the sink raises. Everything but the sink runs on the
    message thread; the sink touches only `ready`, `failed`, `errorCode` and `eventCounts`.

    The picture is painted by the window's content from the frames the player hands out (takeFrame); the
    "surface" is the part of the content those frames are painted into, placed by the content. */
class VideoPlayerWin
{
public:
    /** A rectangle in physical pixels. */
    struct PixelRect
    {
        int x = 0, y = 0, width = 0, height = 0;
        bool operator== (const PixelRect& other) const noexcept
        {
            return x == other.x && y == other.y && width == other.width && height == other.height;
        }
        bool operator!= (const PixelRect& other) const noexcept { return ! (*this == other); }
    };

    /** The last placement of the surface (the content compares the next one against it). */
    struct Placement
    {
        bool valid = false;
        PixelRect physical;
        bool shown = false;
        int nativeWidth = 0, nativeHeight = 0;
        PixelRect logicalArea;
    };

    static constexpr int eventCount = 10;
    /** The counter index of an engine event, -1 for an event that is not counted. */
    static int eventIndex (MediaEngineEvent event) noexcept;

    VideoPlayerWin();
    explicit VideoPlayerWin (MediaEngineFactory factory);
    ~VideoPlayerWin();

    /** Replaces the engine factory; takes effect at the next open. */
    void setEngineFactory (MediaEngineFactory factory);

    /** Creates a new engine (after release), points it at `path`, applies `muted` and starts loading. The
        result's message is the error text. Needs the surface attached. */
    juce::Result openEngine (const juce::String& path);

    void release();
    std::int32_t updateVideoStream();
    void pause();
    void seek (double t);
    /** Rate 1.0, then play; hrPlay = its result, or not issued without a ready engine. */
    void play();
    bool isPlaying();
    double getDuration();
    /** The engine's current time, 0 without an engine. */
    double getCurrentTime();
    /** The engine's native picture size; false (and 0 x 0) without an engine, before ready or when unknown. */
    bool getNativeVideoSize (int& width, int& height);
    /** Applies the mute flag to the engine when one exists. */
    void setMuted (bool shouldBeMuted);
    bool hasEngine() const noexcept { return engine != nullptr; }
    /** The engine's extended interface (statistics). */
    bool hasEngineEx() const noexcept { return engine != nullptr && engine->hasStatistics(); }
    double getStatistic (int id, std::int32_t* hr, int* vt);
    /** The newest frame since the last call; false when none arrived. Message thread. */
    bool takeFrame (VideoFrame& frame);

    /** The engine itself, for the state queries of the trace; null when released. */
    MediaEngine* getEngine() const noexcept { return engine.get(); }

    // The surface (the content's painted video area)
    void* hostWindow = nullptr;
    bool surfaceAttached = false;
    PixelRect surfaceBounds;
    Placement placement;

    bool backendStarted = false;
    bool muted = true;
    std::atomic<bool> ready { false };
    std::atomic<bool> failed { false };
    std::atomic<std::int32_t> errorCode { 0 };
    std::array<std::atomic<std::uint16_t>, eventCount> eventCounts {};
    std::int32_t hrSeek = mediaResultNotIssued;
    std::int32_t hrPlay = mediaResultNotIssued;
    std::int32_t hrPause = mediaResultNotIssued;
    juce::String lastError;

private:
    MediaEngineFactory engineFactory;
    std::unique_ptr<MediaEngine> engine;
    std::shared_ptr<VideoPlayerNotify> notify;

    JUCE_DECLARE_NON_COPYABLE (VideoPlayerWin)
};

} // namespace velmora::engine
