#include "ui/playlist/PlaylistWindow.h"

#include "ui/platform/NativeWindowChain.h"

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
    placement.reset();
    watched.reset();
    lastReported.reset();
    placedAtMs = juce::Time::getMillisecondCounter();
    placedStillSinceMs = 0;
    buttonsReleased = false;

    // Without a window manager the window stays where it is put
    if (platform::isWindowManagerRunning())
        placement = bounds;

    setBounds (bounds);

    if (placement.has_value())
        startTimer (50); // the frame can arrive with no move of its own to tell us
}

bool PlaylistWindow::userTakesWindow()
{
    const auto mods = juce::ModifierKeys::getCurrentModifiersRealtime();

    if (! mods.isAnyMouseButtonDown())
    {
        buttonsReleased = true;
        return false;
    }

    if (! buttonsReleased)
        return false;

    // The frame lies around the window: its title bar above, its borders at the sides
    const auto pointer = juce::Desktop::getMousePosition();
    return getScreenBounds().expanded (48).contains (pointer);
}

void PlaylistWindow::endPlacement (bool watchAfterwards)
{
    const auto placed = placement;
    placement.reset();
    placedStillSinceMs = 0;

    if (watchAfterwards && placed.has_value())
    {
        watched = placed;
        watchedSinceMs = juce::Time::getMillisecondCounter();
        return;
    }

    watched.reset();
    stopTimer();
}

bool PlaylistWindow::holdPlacement()
{
    const auto now = juce::Time::getMillisecondCounter();

    if (placement.has_value())
    {
        if (userTakesWindow() || now - placedAtMs > placementHoldMs)
        {
            endPlacement (false);
            return false;
        }

        const auto* peer = getPeer();

        // Until the manager has framed the window, where it is is the manager's doing
        if (! isVisible() || peer == nullptr || ! static_cast<bool> (peer->getFrameSizeIfPresent())
            || ! platform::isFramedByWindowManager (peer->getNativeHandle()))
            return true;

        const auto wanted = *placement;

        if (getBounds() != wanted)
        {
            placedStillSinceMs = 0;
            setBounds (wanted);
            return true;
        }

        if (placedStillSinceMs == 0)
            placedStillSinceMs = now;

        if (now - placedStillSinceMs < placementStillMs)
            return true;

        endPlacement (true);
        return false;
    }

    if (watched.has_value())
    {
        if (userTakesWindow() || now - watchedSinceMs > placementWatchMs)
        {
            endPlacement (false);
            return false;
        }

        if (getBounds() != *watched)
        {
            setBounds (*watched);
            return true;
        }
    }

    return false;
}

void PlaylistWindow::timerCallback() { reportBounds(); }

void PlaylistWindow::reportBounds()
{
    // (a hidden window's placement still runs out, so that its timer stops)
    if (holdPlacement() || ! isVisible())
        return;

    const auto bounds = getBounds();

    if (lastReported == bounds)
        return;

    lastReported = bounds;

    if (onBoundsChanged)
        onBoundsChanged (bounds);
}

} // namespace velmora::ui
