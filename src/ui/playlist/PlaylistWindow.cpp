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
    onClose = nullptr;
    onBoundsChanged = nullptr;
    clearContentComponent();
}

void PlaylistWindow::resized()
{
    juce::DocumentWindow::resized();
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

void PlaylistWindow::reportBounds()
{
    if (onBoundsChanged && isVisible())
        onBoundsChanged (getBounds());
}

} // namespace velmora::ui
