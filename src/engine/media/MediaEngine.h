#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

class VideoPlayerWin;

/** The engine events a player counts, with the numbers the engine reports them by. */
enum class MediaEngineEvent : int
{
    error = 5,
    stalled = 7,
    loadedMetadata = 10,
    waiting = 12,
    playing = 13,
    canPlay = 14,
    seeking = 16,
    seeked = 17,
    ended = 19,
    rateChange = 20
};

/** Error codes an engine reports with its error event. */
enum MediaEngineErrorCode : int
{
    mediaErrorAborted = 1,
    mediaErrorRead = 2,
    mediaErrorCodecMissing = 3,
    mediaErrorFormat = 4
};

/** Result codes of engine calls: 0 (or any non-negative value) is success. */
constexpr std::int32_t mediaResultOk = 0;
constexpr std::int32_t mediaResultFalse = 1;
constexpr std::int32_t mediaResultNotIssued = 2147483647;
constexpr std::int32_t mediaResultFailed = static_cast<std::int32_t> (0x80004005u);
constexpr std::int32_t mediaResultNoElement = static_cast<std::int32_t> (0x80040154u);
constexpr std::int32_t mediaResultUnsupported = static_cast<std::int32_t> (0xc00d36c4u);
constexpr std::int32_t mediaResultFileNotFound = static_cast<std::int32_t> (0x80070002u);

/** The event sink an engine reports to, from any thread. It touches only the owner's atomics; once the owner
    has detached it (owner null) events are dropped. Engines keep it alive through their shared reference. */
class VideoPlayerNotify
{
public:
    /** Counts the event, and for an error stores the code first and then raises `failed`; loaded metadata and
        can-play raise `ready`. */
    void eventNotify (MediaEngineEvent event, std::int32_t param1 = 0) noexcept;

    std::atomic<VideoPlayerWin*> owner { nullptr };
};

/** One decoded picture: RGBx bytes, four per pixel, rows `stride` bytes apart. */
struct VideoFrame
{
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
    int stride = 0;
    double time = -1.0;
};

/** The media-engine operations the player drives. All calls come from the message thread; events reach the
    sink handed to the factory, on any thread. Result codes: non-negative means success. */
class MediaEngine
{
public:
    virtual ~MediaEngine() = default;

    /** Points the engine at a file. A file the engine can tell at once it cannot play fails here, with a text
        in `error`. */
    virtual std::int32_t setSource (const juce::String& path, juce::String& error) = 0;
    /** Starts loading the source; readiness and load errors arrive later as events. */
    virtual std::int32_t load() = 0;
    virtual void setMuted (bool shouldBeMuted) = 0;
    virtual std::int32_t play() = 0;
    virtual std::int32_t pause() = 0;
    virtual std::int32_t setCurrentTime (double seconds) = 0;
    virtual std::int32_t setPlaybackRate (double rate) = 0;
    virtual double getPlaybackRate() = 0;
    virtual double getCurrentTime() = 0;
    /** NaN or infinite while unknown. */
    virtual double getDuration() = 0;
    virtual bool isPaused() = 0;
    virtual bool isEnded() = 0;
    virtual bool isSeeking() = 0;
    /** 0 (nothing) to 4 (enough data), as a media element counts it. */
    virtual int getReadyState() = 0;
    virtual std::int32_t getNativeVideoSize (int& width, int& height) = 0;
    /** Fits the frame into a surface of this many pixels. */
    virtual std::int32_t updateVideoStream (int width, int height) = 0;
    /** Moves the newest decoded frame into `frame`; false when none arrived since the last call. */
    virtual bool takeNewestFrame (VideoFrame& frame) = 0;
    /** Stops everything; the engine sends no event afterwards. */
    virtual void shutdown() = 0;

    /** Whether the engine answers getStatistic (its extended interface). */
    virtual bool hasStatistics() const { return false; }
    /** Statistic `id` with the call's result code and the value's type code; NaN when unsupported. */
    virtual double getStatistic (int id, std::int32_t* resultCode, int* valueType);
};

/** Makes an engine that reports to `sink`; null with a text in `error` and a code in `resultCode` when no engine
    can be made (its back end or one of its parts missing). */
using MediaEngineFactory = std::function<std::unique_ptr<MediaEngine> (std::shared_ptr<VideoPlayerNotify> sink,
                                                                       juce::String& error, std::int32_t& resultCode)>;

/** The GStreamer engine: playbin with an RGBx appsink as its video sink. */
std::unique_ptr<MediaEngine> createGstMediaEngine (std::shared_ptr<VideoPlayerNotify> sink, juce::String& error,
                                                   std::int32_t& resultCode);

/** True when the media back end started (GStreamer initialised once per process) and has the elements that
    playback and the audio decode need. Safe against concurrent first calls. */
bool isMediaBackendAvailable();

/** The text that open and the audio decode report when the media back end or a needed part of it is missing. */
juce::String mediaBackendMissingText();

/** A short platform-failure text: the message, "(0x", the code in lower-case hex, ")". */
juce::String mediaFailureText (const juce::String& message, std::int32_t code);

} // namespace velmora::engine
