// The video window content's picture (placed and painted by the content itself), the waveform job and the
// display-rate refresh.

#include "engine/media/VideoMediaDecode.h"
#include "engine/media/VideoSync.h"
#include "ui/media/video/VideoWindowContent.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// Ties the player to the native window the content now sits in. Without a peer nothing changes,
// and the next hierarchy change tries again.
void VideoWindow::Content::attachSurface()
{
    auto* peer = getPeer();

    if (peer == nullptr)
        return;

    auto* host = peer->getNativeHandle();

    // Most of the work is skipped while the native handle stays the same, so a hierarchy change
    // inside one window does not reload the clip.
    if (player.surfaceAttached && player.hostWindow == host)
        return;

    // a new top-level window: the engine goes with the old surface, and a loaded clip is opened again
    const bool hadEngine = player.hasEngine();
    // hadEngine is read before this call because the reopening below depends on the state before
    // the release. Clearing the placement afterwards keeps placeSurface() from comparing with the
    // old window's record.
    player.release();
    surface.forgetFrame();
    player.hostWindow = host;
    player.surfaceAttached = true;
    player.placement = {};
    player.surfaceBounds = {};

    if (hadEngine && window->loaded && videoFileReach (window->videoPath) == engine::pathquery::Reach::there)
    {
        // open() notifies, but reopening the same clip is no change to the remembered video. The
        // earlier flag is put back rather than false, so a caller that is already suppressing
        // stays suppressed.
        const bool wasSuppressed = window->suppressChanged;
        window->suppressChanged = true;
        window->open (window->videoPath);
        window->suppressChanged = wasSuppressed;
    }
}

void VideoWindow::Content::parentHierarchyChanged()
{
    // Attaching comes first, as placeSurface() returns at once while no surface is attached.
    attachSurface();
    placeSurface();
}

// Works out where the picture goes and passes it on only when something differs from the last
// placement, so it can be called freely.
void VideoWindow::Content::placeSurface()
{
    const bool shown = window->loaded && errorText.isEmpty() && ! player.failed.load();
    auto* peer = getPeer();

    if (! player.surfaceAttached || peer == nullptr)
        return;

    int nativeWidth = 0, nativeHeight = 0;
    auto picture = videoArea;

    // Until the native size is known the picture takes the whole video area.
    if (player.getNativeVideoSize (nativeWidth, nativeHeight) && videoArea.getWidth() > 0 && videoArea.getHeight() > 0)
        picture = letterboxVideoRect (videoArea, nativeWidth, nativeHeight);

    // the physical rectangle in the top-level window
    auto* top = getTopLevelComponent();
    const auto inTop = top != nullptr && top != this ? top->getLocalArea (this, picture) : picture;
    const auto scale = peer->getPlatformScaleFactor();
    // Logical to physical pixels: 10, 20, 320 x 180 at scale 1.5 becomes 15, 30, 480 x 270.
    const VideoPlayerWin::PixelRect physical { juce::roundToInt (inTop.getX() * scale),
                                               juce::roundToInt (inTop.getY() * scale),
                                               juce::roundToInt (inTop.getWidth() * scale),
                                               juce::roundToInt (inTop.getHeight() * scale) };
    const VideoPlayerWin::PixelRect logical { videoArea.getX(), videoArea.getY(), videoArea.getWidth(),
                                              videoArea.getHeight() };
    auto& last = player.placement;

    // The logical area is compared as well, because integer halves can hide a change: a 180 pixel
    // high picture sits at offset 10 in an area 200 or 201 high.
    if (last.valid && last.physical == physical && last.shown == shown && last.nativeWidth == nativeWidth
        && last.nativeHeight == nativeHeight && last.logicalArea == logical)
        return;

    last.valid = true;
    last.physical = physical;
    last.shown = shown;
    last.nativeWidth = nativeWidth;
    last.nativeHeight = nativeHeight;
    last.logicalArea = logical;
    player.surfaceBounds = physical;

    const bool visible = shown && physical.width >= 1 && physical.height >= 1;
    surface.place (picture, visible);

    if (visible)
        player.updateVideoStream();

    // The whole area, not just the picture, so that the margins the old picture covered are
    // redrawn.
    repaint (videoArea);
}

void VideoWaveform::cancel()
{
    // Only a weak pointer is held, so the lock fails once the job has let go of its flag.
    if (auto running = job.lock())
        running->cancelled = true;

    job.reset();
    // A result that was already posted now carries an old id, and take() refuses it.
    ++jobId;
}

void VideoWaveform::clear()
{
    peaks.clear();
    duration = 0.0;
    error.clear();
}

std::shared_ptr<VideoWaveJob> VideoWaveform::restart()
{
    cancel();
    clear();
    auto fresh = std::make_shared<VideoWaveJob>();
    job = fresh;
    // cancel() has raised the id too, so it grows by two here. Only equality with the newest id
    // counts.
    ++jobId;
    // The caller must keep this pointer, since the waveform itself holds the flag only weakly.
    return fresh;
}

bool VideoWaveform::take (const VideoWaveResult& result)
{
    if (result.jobId != jobId)
        return false;

    peaks = result.peaks;
    duration = result.duration;
    error = result.message;
    return true;
}

void VideoWindow::Content::cancelWaveJob() { wave.cancel(); }

// Decodes on a background thread and hands the result back to the message thread, where
// applyWaveResult() checks its id.
void VideoWindow::Content::startWaveJob (const juce::String& path, bool rateUnset)
{
    auto job = wave.restart();
    // Copied here because the thread must not read the waveform object.
    const int jobId = wave.getJobId();
    juce::Component::SafePointer<Content> safe (this);
    // Counted before the launch, so the thread's endVideoJob() cannot run ahead of it.
    pendingVideoJobs.fetch_add (1);

    const bool started = juce::Thread::launch (
        [safe, path, jobId, job, rateUnset]
        {
            VideoWaveResult result;
            result.jobId = jobId;
            // The flag goes in by address; the captured shared pointer keeps it alive until the
            // thread is done.
            result.peaks = decodeAudioPeaks (path, 1200, result.duration, result.message, &job->cancelled);

            if (rateUnset && ! job->cancelled.load() && isMediaBackendAvailable())
                result.rate = probeVideoFrameRate (path);

            if (! job->cancelled.load())
                juce::MessageManager::callAsync (
                    [safe, result = std::move (result)]
                    {
                        // The content may be deleted while the message waits in the queue; the
                        // safe pointer is then null and the result is dropped.
                        if (auto* videoContent = safe.getComponent())
                            videoContent->applyWaveResult (result);
                    });

            endVideoJob();
        });

    // The lambda never ran, so its count is taken back here.
    if (! started)
        endVideoJob();
}

void VideoWindow::Content::applyWaveResult (const VideoWaveResult& result)
{
    if (! wave.take (result))
        return;

    // The rate is tested again, as it may have been set while the job ran; a known rate is not
    // overwritten.
    if (result.rate > 0.0 && window->fps <= 0.0)
    {
        window->fps = result.rate;
        window->notifyChanged();
        updateFpsText();
    }

    repaint();
}

void VideoWindow::Content::onVBlank()
{
    // The pull comes first in the condition, so frames are also taken while the surface is hidden.
    if (surface.pullFrame (player) && surface.isShown())
        repaint (surface.getPictureBounds());

    // The timeline is repainted at every refresh during playback, whether or not a new frame came.
    if (window->loaded && player.ready.load() && player.isPlaying())
        repaint (timelineArea);
}

} // namespace velmora::ui
