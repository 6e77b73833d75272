/*
 * Keeps the remembered video and the editor's hooks, and links the sync logic to the window's
 * content. The editor passes a VideoState in through the constructor or refreshFromState() and
 * reads it back with getState(); changes made in between are reported through notifyChanged(). The
 * sync reaches the player, error text, status and window size through the small overrides at the
 * end, most of which tolerate missing content or an empty hook.
 */
#include "ui/media/video/VideoWindow.h"

#include <algorithm>

#include "ui/UiNamespace.h"
#include "ui/media/video/VideoWindowContent.h"

namespace velmora::ui
{

bool VideoWindow::Palette::operator== (const Palette& o) const
{
    return background == o.background && bar == o.bar && border == o.border && surface == o.surface && text == o.text
           && textDim == o.textDim && accent == o.accent && active == o.active && error == o.error
           && buttonTop == o.buttonTop && buttonBottom == o.buttonBottom && buttonHighlight == o.buttonHighlight
           && buttonOutline == o.buttonOutline && ruler == o.ruler && rulerText == o.rulerText
           && position == o.position;
}

bool VideoState::operator== (const VideoState& o) const
{
    // The four-iterator form of std::equal also compares the lengths, so a list that is only the
    // start of the other is not equal.
    const auto sameMarkers =
        std::equal (markers.begin(), markers.end(), o.markers.begin(), o.markers.end(),
                    [] (const VideoMarker& a, const VideoMarker& b) { return a.time == b.time && a.label == b.label; });

    // The numbers are compared exactly; the smallest difference makes the states unequal.
    return path == o.path && anchorBeat == o.anchorBeat && anchorTime == o.anchorTime && fps == o.fps
           && timeOffset == o.timeOffset && alwaysOnTop == o.alwaysOnTop && sameMarkers;
}

VideoWindow::VideoWindow (Callbacks hooksToUse, const VideoState& state)
    : juce::DocumentWindow ("Video - Velmora", juce::Colour (0xFF0A0E1A),
                            juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, true)
{
    // The remembered fields and hooks are filled before the content is built, because the content
    // is given this window and palette() below already asks a hook.
    videoPath = state.path;
    anchorBeat = state.anchorBeat;
    anchorTime = state.anchorTime;
    fps = state.fps;
    timeOffset = state.timeOffset;
    alwaysOnTop = state.alwaysOnTop;
    markers = state.markers;
    hooks = std::move (hooksToUse);

    setUsingNativeTitleBar (true);
    setResizable (true, false);
    setResizeLimits (580, 300, 4096, 4096);

    auto* c = new Content (*this);
    content = c;
    // Hands ownership to the DocumentWindow; the content member stays as a plain pointer to the
    // same object.
    setContentOwned (c, true);

    setBackgroundColour (juce::Colour (palette().background));
    centreWithSize (640, 460);
    setVisible (true);
    applyAlwaysOnTop();
    c->grabKeyboardFocus();
    c->updateStatusText();
}

// Stops the waveform job and waits for the background jobs while the content still exists; the
// base class deletes it after this body. Cancelling first lets the decoder stop early, which
// shortens the wait.
VideoWindow::~VideoWindow()
{
    if (content != nullptr)
        content->cancelWaveJob();

    waitForVideoJobs();
}

VideoWindow::Palette VideoWindow::palette() const
{
    if (hooks.getPalette)
        return hooks.getPalette();

    return {};
}

void VideoWindow::notifyChanged()
{
    // Suppression covers changes that come from the editor itself, which would otherwise be
    // reported back to it.
    if (! suppressChanged && hooks.settingsChanged)
        hooks.settingsChanged();
}

VideoState VideoWindow::getState() const
{
    VideoState s;
    s.path = videoPath;
    s.anchorBeat = anchorBeat;
    s.anchorTime = anchorTime;
    s.fps = fps;
    s.timeOffset = timeOffset;
    s.alwaysOnTop = alwaysOnTop;
    s.markers = markers;
    return s;
}

// Replaces the remembered video without opening the new file. A loaded clip stays open when the
// path is unchanged, and then simply follows the new alignment.
void VideoWindow::refreshFromState (const VideoState& state)
{
    // Saved and restored instead of set to false at the end, so that a call made under suppression
    // leaves it on.
    const auto wasSuppressed = suppressChanged;
    suppressChanged = true;

    // Must be worked out before videoPath is overwritten, or the paths would always match.
    const auto pathDiffers = state.path != videoPath;
    videoPath = state.path;
    anchorBeat = state.anchorBeat;
    anchorTime = state.anchorTime;
    fps = state.fps;
    timeOffset = state.timeOffset;
    alwaysOnTop = state.alwaysOnTop;
    markers = state.markers;

    // The last tick and seek targets belong to the old alignment and would mislead the next sync
    // step.
    sync.resetSyncMemory();
    sync.pendingSeekTarget = videoTimeNone;

    // clearVideo() keeps the remembered path, so the new one set above survives, and its
    // notification is suppressed here.
    if (pathDiffers && loaded)
        clearVideo();

    if (content != nullptr)
        content->updateFpsText();

    applyAlwaysOnTop();

    if (content != nullptr)
        content->updateStatusText();

    suppressChanged = wasSuppressed;
}

void VideoWindow::applyAlwaysOnTop() { setAlwaysOnTop (alwaysOnTop); }

void VideoWindow::setClockLabel (const juce::String& label)
{
    // An unchanged label costs no status refresh, so it can be set repeatedly.
    if (label == sync.clockLabel)
        return;

    sync.clockLabel = label;

    if (content != nullptr)
        content->updateStatusText();
}

//==============================================================================
VideoPlayerWin& VideoWindow::getSyncPlayer() { return content->player; }

// Builds a fresh copy at each call, so the sync sees the values as they are at that moment and
// cannot change the window through it.
VideoSyncHost::Clip VideoWindow::getSyncClip() const
{
    Clip clip;
    clip.videoPath = videoPath;
    clip.loaded = loaded;
    clip.anchorBeat = anchorBeat;
    clip.anchorTime = anchorTime;
    clip.fps = fps;
    clip.timeOffset = timeOffset;
    clip.fitScale = fitScale;
    clip.fittedOnce = fittedOnce;
    // Without content the clip counts as muted.
    clip.muted = content == nullptr || content->muteButton.on;
    return clip;
}

// Returns false and leaves bpm untouched when there is no tempo hook, so the caller has to bring
// its own value.
bool VideoWindow::getHookBpm (double& bpm) const
{
    if (! hooks.getTempo)
        return false;

    bpm = hooks.getTempo();
    return true;
}

bool VideoWindow::hasErrorText() const { return content != nullptr && content->errorText.isNotEmpty(); }

// Sets only the text; the status line and the surface are refreshed by their own calls.
void VideoWindow::setErrorText (const juce::String& text)
{
    if (content != nullptr)
        content->errorText = text;
}

void VideoWindow::updateStatusText()
{
    if (content != nullptr)
        content->updateStatusText();
}

// The top left corner stays where it is, so the window grows or shrinks to the right and down.
void VideoWindow::setWindowSize (int width, int height) { setBounds (getX(), getY(), width, height); }

void VideoWindow::placeSurface()
{
    if (content != nullptr)
        content->placeSurface();
}

void VideoWindow::showStatus (const juce::String& text)
{
    if (hooks.showStatus)
        hooks.showStatus (text);
}

juce::StringArray VideoWindow::getSupportReport()
{
    if (hooks.getSupportReport)
        return hooks.getSupportReport();

    return {};
}

} // namespace velmora::ui
