#include "engine/media/VideoPlayerWin.h"

#include "engine/media/VideoSync.h"

#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

juce::String mediaFailureText (const juce::String& message, std::int32_t code)
{
    return message + " (0x" + juce::String::toHexString (static_cast<juce::int64> (static_cast<std::uint32_t> (code)))
           + ")";
}

double MediaEngine::getStatistic (int, std::int32_t* resultCode, int* valueType)
{
    if (resultCode != nullptr)
        *resultCode = mediaResultNotIssued;

    if (valueType != nullptr)
        *valueType = -1;

    return std::nan ("");
}

void VideoPlayerNotify::eventNotify (MediaEngineEvent event, std::int32_t param1) noexcept
{
    auto* player = owner.load();

    if (player == nullptr)
        return;

    const int index = VideoPlayerWin::eventIndex (event);

    if (index >= 0)
        player->eventCounts[static_cast<std::size_t> (index)].fetch_add (1);

    if (event == MediaEngineEvent::error)
    {
        player->errorCode.store (param1);
        player->failed.store (true);
    }
    else if (event == MediaEngineEvent::loadedMetadata || event == MediaEngineEvent::canPlay)
    {
        player->ready.store (true);
    }
}

int VideoPlayerWin::eventIndex (MediaEngineEvent event) noexcept
{
    switch (event)
    {
        case MediaEngineEvent::loadedMetadata:
            return 0;
        case MediaEngineEvent::canPlay:
            return 1;
        case MediaEngineEvent::playing:
            return 2;
        case MediaEngineEvent::waiting:
            return 3;
        case MediaEngineEvent::seeking:
            return 4;
        case MediaEngineEvent::seeked:
            return 5;
        case MediaEngineEvent::error:
            return 6;
        case MediaEngineEvent::rateChange:
            return 7;
        case MediaEngineEvent::stalled:
            return 8;
        case MediaEngineEvent::ended:
            return 9;
    }

    return -1;
}

VideoPlayerWin::VideoPlayerWin()
    : VideoPlayerWin (&createGstMediaEngine)
{
}

VideoPlayerWin::VideoPlayerWin (MediaEngineFactory factory)
    : engineFactory (std::move (factory))
{
    for (auto& count : eventCounts)
        count.store (0);
}

VideoPlayerWin::~VideoPlayerWin()
{
    release();
    surfaceAttached = false;
    hostWindow = nullptr;
}

void VideoPlayerWin::setEngineFactory (MediaEngineFactory factory) { engineFactory = std::move (factory); }

juce::Result VideoPlayerWin::openEngine (const juce::String& path)
{
    release();

    if (! surfaceAttached)
        return juce::Result::fail ("video surface not attached yet");

    // a new engine for every clip
    lastError.clear();

    if (notify == nullptr)
        notify = std::make_shared<VideoPlayerNotify>();

    notify->owner.store (this);
    std::int32_t code = 0;
    juce::String error;

    if (engineFactory)
        engine = engineFactory (notify, error, code);

    if (engine == nullptr)
    {
        lastError = error.isNotEmpty() ? error : mediaFailureText ("could not create the media engine", code);
        return juce::Result::fail (lastError.isNotEmpty() ? lastError : juce::String ("media engine unavailable"));
    }

    backendStarted = true;
    ready.store (false);
    failed.store (false);
    errorCode.store (0);
    lastError.clear();

    const auto sourceResult = engine->setSource (path, error);

    if (sourceResult < 0)
    {
        // what the engine can tell at once reads as its later error event would
        if (error.isEmpty() && sourceResult == mediaResultUnsupported)
            error = VideoSync::errorTextForCode (mediaErrorFormat);
        else if (error.isEmpty() && sourceResult == mediaResultFileNotFound)
            error = VideoSync::errorTextForCode (mediaErrorRead);

        return juce::Result::fail (error.isNotEmpty() ? error : mediaFailureText ("SetSource failed", sourceResult));
    }

    engine->setMuted (muted);
    const auto loadResult = engine->load();

    if (loadResult < 0)
        return juce::Result::fail (mediaFailureText ("Load failed", loadResult));

    return juce::Result::ok();
}

void VideoPlayerWin::release()
{
    if (notify != nullptr)
        notify->owner.store (nullptr);

    if (engine != nullptr)
    {
        engine->pause();
        engine->shutdown();
        engine.reset();
    }

    notify.reset();
    ready.exchange (false);
    failed.exchange (false);
    placement.nativeWidth = 0;
    placement.nativeHeight = 0;
    placement.valid = false;
}

std::int32_t VideoPlayerWin::updateVideoStream()
{
    if (engine == nullptr || ! ready.load() || surfaceBounds.width < 1 || surfaceBounds.height < 1)
        return mediaResultFalse;

    const auto result = engine->updateVideoStream (surfaceBounds.width, surfaceBounds.height);

    if (result < 0)
        lastError = mediaFailureText ("UpdateVideoStream failed", result);

    return result;
}

void VideoPlayerWin::pause() { hrPause = engine != nullptr ? engine->pause() : mediaResultNotIssued; }

void VideoPlayerWin::seek (double t)
{
    if (engine != nullptr && ready.load())
        hrSeek = engine->setCurrentTime (std::isfinite (t) ? juce::jmax (t, 0.0) : 0.0);
    else
        hrSeek = mediaResultNotIssued;
}

void VideoPlayerWin::play()
{
    if (engine != nullptr && ready.load())
    {
        engine->setPlaybackRate (1.0);
        hrPlay = engine->play();
    }
    else
    {
        hrPlay = mediaResultNotIssued;
    }
}

bool VideoPlayerWin::isPlaying()
{
    return engine != nullptr && ready.load() && ! engine->isPaused() && ! engine->isEnded();
}

double VideoPlayerWin::getDuration()
{
    if (engine == nullptr || ! ready.load())
        return 0.0;

    const auto duration = engine->getDuration();
    return std::isfinite (duration) ? duration : 0.0;
}

double VideoPlayerWin::getCurrentTime() { return engine != nullptr ? engine->getCurrentTime() : 0.0; }

bool VideoPlayerWin::getNativeVideoSize (int& width, int& height)
{
    width = height = 0;

    if (engine == nullptr || ! ready.load())
        return false;

    if (engine->getNativeVideoSize (width, height) < 0 || width <= 0 || height <= 0)
    {
        width = height = 0;
        return false;
    }

    return true;
}

void VideoPlayerWin::setMuted (bool shouldBeMuted)
{
    muted = shouldBeMuted;

    if (engine != nullptr)
        engine->setMuted (muted);
}

double VideoPlayerWin::getStatistic (int id, std::int32_t* hr, int* vt)
{
    if (engine != nullptr)
        return engine->getStatistic (id, hr, vt);

    if (hr != nullptr)
        *hr = mediaResultNotIssued;

    if (vt != nullptr)
        *vt = -1;

    return std::nan ("");
}

bool VideoPlayerWin::takeFrame (VideoFrame& frame) { return engine != nullptr && engine->takeNewestFrame (frame); }

} // namespace velmora::engine
