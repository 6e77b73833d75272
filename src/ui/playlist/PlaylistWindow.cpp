#include "ui/playlist/PlaylistWindow.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

PlaylistWindow::PlaylistWindow()
    : juce::DocumentWindow ("Velmora - Playlist", juce::Colour (backgroundArgb), juce::DocumentWindow::closeButton,
                            true)
{
    setUsingNativeTitleBar (true);
    setDropShadowEnabled (true);
    setResizable (true, false);
    setResizeLimits (minWidth, minHeight, maxWidth, maxHeight);
}

PlaylistWindow::~PlaylistWindow()
{
    // The callbacks go first: taking the content out below moves and resizes nothing worth reporting
    stopTimer();
    onClose = nullptr;
    onBoundsChanged = nullptr;
    if (auto* content = getContentComponent())
        content->setTransform ({});

    clearContentComponent();
}

void PlaylistWindow::setContentScale (float newScale)
{
    contentScale = std::isfinite (newScale) && newScale > 0.0f ? newScale : 1.0f;
    resized();
}

void PlaylistWindow::resized()
{
    juce::DocumentWindow::resized();

    if (auto* content = getContentComponent())
    {
        const auto area = content->getBounds().toFloat();
        content->setTransform (juce::AffineTransform::scale (contentScale));
        content->setBounds ((area / contentScale).toNearestInt());
    }

    reportBounds();
}

void PlaylistWindow::moved()
{
    juce::DocumentWindow::moved();
    reportBounds();
}

void PlaylistWindow::closeButtonPressed()
{
    if (onClose)
        onClose();
}

void PlaylistWindow::placeAt (juce::Rectangle<int> bounds)
{
    placement = bounds;
    placedAtMs = juce::Time::getMillisecondCounter();
    placedStillSinceMs = 0;
    setBounds (bounds);

    // The frame's size can arrive after the window manager's move, with no move of its own to tell us
    startTimer (50);
}

bool PlaylistWindow::settlePlacement()
{
    if (! placement.has_value())
        return false;

    if (juce::Time::getMillisecondCounter() - placedAtMs > placementHoldMs)
    {
        placement.reset();
        stopTimer();
        return false;
    }

    const auto* peer = getPeer();

    if (! isVisible() || peer == nullptr || ! static_cast<bool> (peer->getFrameSizeIfPresent()))
        return false;

    const auto wanted = *placement;
    const auto now = juce::Time::getMillisecondCounter();

    if (getBounds() == wanted)
    {
        // The window manager may still place a newly shown window after it is framed: the placement ends once
        // the window has stayed where it was placed for a while
        if (placedStillSinceMs == 0)
            placedStillSinceMs = now;

        if (now - placedStillSinceMs >= placementStillMs)
        {
            placement.reset();
            placedStillSinceMs = 0;
            stopTimer();
        }

        return false;
    }

    // Put back where it was placed: that move reports the bounds
    placedStillSinceMs = 0;
    setBounds (wanted);
    return true;
}

void PlaylistWindow::timerCallback() { settlePlacement(); }

void PlaylistWindow::reportBounds()
{
    if (! isVisible())
        return;

    if (settlePlacement())
        return;

    if (onBoundsChanged)
        onBoundsChanged (getBounds());
}

} // namespace velmora::ui
