#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>
#include <vector>

#include "engine/media/VideoPlayerWin.h"
#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The rectangle a picture of native size w0 x h0 fills inside an area, keeping its aspect: as wide as the area
    unless that makes it too tall, at least 1 x 1, centred with integer halves. The whole area when either size
    is not positive. */
juce::Rectangle<int> letterboxVideoRect (juce::Rectangle<int> area, int nativeWidth, int nativeHeight) noexcept;

/** The flag shared between a video window's content and one waveform job: set to stop the job. */
struct VideoWaveJob
{
    std::atomic<bool> cancelled { false };
};

/** What a waveform job posts back to the message thread. */
struct VideoWaveResult
{
    int jobId = 0;
    std::vector<float> peaks;
    double duration = 0.0;
    juce::String message;
    double rate = 0.0;
};

/** The audio waveform under the video window's timeline and the one job that decodes it: each start cancels the
    job before, and only the newest job's result is taken. Message thread only (the job's thread reads nothing
    of it). */
class VideoWaveform
{
public:
    /** Cancels the running job and forgets the waveform; returns the new job's flag, whose id is getJobId(). */
    std::shared_ptr<VideoWaveJob> restart();

    /** Stops the running job; a result it still posts is not taken. */
    void cancel();

    /** Forgets the peaks, the duration and the error. */
    void clear();

    /** Takes a job's result when it is the newest job's; false otherwise. */
    bool take (const VideoWaveResult& result);

    const std::vector<float>& getPeaks() const noexcept { return peaks; }
    double getDuration() const noexcept { return duration; }
    const juce::String& getError() const noexcept { return error; }
    int getJobId() const noexcept { return jobId; }

private:
    std::vector<float> peaks;
    double duration = 0.0;
    juce::String error;
    int jobId = 0;
    std::weak_ptr<VideoWaveJob> job;
};

/** The video picture: the newest frame the player handed out, as an image, painted letterboxed into the
    rectangle the content placed. Message thread only. */
class VideoFrameSurface
{
public:
    /** Takes the player's newest frame into the picture; true when a new one arrived. */
    bool pullFrame (VideoPlayerWin& player);

    /** Fills the placed rectangle black and draws the newest frame into it (pulling one first). Nothing while
        the surface is hidden. */
    void paint (juce::Graphics& g, VideoPlayerWin& player);

    /** Where the picture goes in the content's coordinates, and whether it is shown. */
    void place (juce::Rectangle<int> pictureBounds, bool shouldBeShown);
    juce::Rectangle<int> getPictureBounds() const noexcept { return picture; }
    bool isShown() const noexcept { return shown; }

    /** Drops the frame (a new surface, a released engine). */
    void forgetFrame();
    const juce::Image& getFrameImage() const noexcept { return image; }
    int getFrameCount() const noexcept { return frames; }

private:
    VideoFrame frame;
    juce::Image image;
    juce::Rectangle<int> picture;
    bool shown = false;
    int frames = 0;
};

} // namespace velmora::ui
