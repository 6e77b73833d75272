// The video window's player side: opening and closing a clip, and its position and length.

#include "engine/media/VideoSync.h"
#include "model/media/VideoTimingProbe.h"
#include "ui/media/video/VideoWindow.h"
#include "ui/media/video/VideoWindowContent.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// Opens the clip and returns the player's result. A known rate is kept; only a rate of 0 or less
// triggers the probe, which also supplies the time offset. The path is stored first, so it is
// still remembered when opening fails.
juce::Result VideoWindow::open (const juce::String& path)
{
    videoPath = path;

    if (fps <= 0.0)
    {
        double offset = 0.0;
        fps = probeVideoTiming (path, &offset);
        timeOffset = offset;
    }

    sync.resetForOpen();
    fittedOnce = true;

    content->attachSurface();
    content->player.release();

    // the engine is always made anew; without a surface the player refuses
    auto result = content->player.openEngine (path);

    loaded = result.wasOk();
    content->errorText = result.getErrorMessage();
    content->applyMute();
    setName ((loaded ? juce::File (path).getFileName() : juce::String ("Video")) + " - Velmora");
    content->startWaveJob (path, fps <= 0.0);
    content->updateStatusText();
    notifyChanged();
    return result;
}

void VideoWindow::clearVideo()
{
    content->cancelWaveJob();
    content->player.release();
    content->surface.forgetFrame();
    sync.resetSyncMemory();
    sync.pendingSeekTarget = videoTimeNone;
    // videoPath is left alone, so the name label can still refer to the clip; the flag has to drop
    // before the status text is rebuilt.
    loaded = false;
    content->wave.clear();
    content->updateStatusText();
    notifyChanged();
}

void VideoWindow::closeButtonPressed()
{
    if (content->player.isPlaying())
        content->player.pause();

    // The window only pauses and reports the request; closing is up to the hook.
    if (hooks.closeRequested)
        hooks.closeRequested();
}

double VideoWindow::currentVideoTime()
{
    auto& player = content->player;

    if (! loaded || ! player.ready.load())
        return 0.0;

    const double engineTime = player.getCurrentTime();
    auto& pending = sync.pendingSeekTarget;

    if (pending != videoTimeNone && ! player.isPlaying())
    {
        // Until a paused player comes within half a frame of its seek target, the target is
        // reported, so the position does not jump back. At 25 fps that is 0.02 s: for a target of
        // 10.0, an engine time of 9.5 still reports 10.0 less the offset, and 9.99 ends the wait.
        // An unknown rate counts as 30.
        const double halfFrame = fps > 0.0 ? 0.5 / fps : 0.5 / 30.0;

        if (std::abs (engineTime - pending) <= halfFrame)
        {
            pending = videoTimeNone;
            return engineTime - timeOffset;
        }

        return pending - timeOffset;
    }

    return engineTime - timeOffset;
}

double VideoWindow::videoDuration()
{
    auto& player = content->player;

    if (! loaded || ! player.ready.load())
        return 0.0;

    return juce::jmax (0.0, player.getDuration() - timeOffset);
}

} // namespace velmora::ui
