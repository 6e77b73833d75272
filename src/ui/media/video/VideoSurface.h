#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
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
