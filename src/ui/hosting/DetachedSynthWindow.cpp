/*
 * Keeps a floating window's pin state, title-bar buttons and content scale in step with the
 * settings and its owner. The saved pin setting is read at construction and flipped by
 * togglePinned(), while closing is only passed on through onClose. Every resize, and every change
 * of scale, goes through resized(), which lets the base class place the content and then converts
 * that place to logical units.
 */
#include "ui/hosting/DetachedSynthWindow.h"

#include "engine/settings/AppSettings.h"
#include "ui/widgets/ThemeOverlayColour.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

DetachedSynthWindow::DetachedSynthWindow (const juce::String& title)
    : juce::DocumentWindow (title + " - Velmora", themeOverlayColour (0xff0a0e1a),
                            juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, true)
{
    setUsingNativeTitleBar (false);
    setResizable (true, false);
    setAlwaysOnTop (getAppSettings().getBool ("detachedSynthOnTop"));
    setWantsKeyboardFocus (false);
}

DetachedSynthWindow::~DetachedSynthWindow() { onClose = nullptr; }

void DetachedSynthWindow::closeButtonPressed()
{
    if (onClose)
        onClose();
}

void DetachedSynthWindow::activeWindowStatusChanged()
{
    juce::DocumentWindow::activeWindowStatusChanged();
    enableTitleBarButtons();
}

void DetachedSynthWindow::lookAndFeelChanged()
{
    juce::DocumentWindow::lookAndFeelChanged();
    enableTitleBarButtons();
}

void DetachedSynthWindow::enableTitleBarButtons()
{
    // The base class disables these buttons when the window goes inactive and builds new ones when
    // the look changes, so both overrides call this after the base version.
    for (auto* button : { getMinimiseButton(), getMaximiseButton(), getCloseButton() })
        if (button != nullptr && ! button->isEnabled())
            button->setEnabled (true);
}

void DetachedSynthWindow::togglePinned (DetachedSynthWindow* window)
{
    auto& settings = getAppSettings();
    const bool onTop = ! settings.getBool ("detachedSynthOnTop");
    settings.setBool ("detachedSynthOnTop", onTop);

    // The setting flips even without a window. The content is repainted because it may show the
    // pin state, as FloatContentHost's pill does.
    if (window != nullptr)
    {
        window->setAlwaysOnTop (onTop);

        if (auto* content = window->getContentComponent())
            content->repaint();
    }
}

void DetachedSynthWindow::setContentScale (float newScale)
{
    // Zero, negative, infinite or NaN scales become 1, since resized() divides by this value.
    contentScale = std::isfinite (newScale) && newScale > 0.0f ? newScale : 1.0f;
    resized();
}

void DetachedSynthWindow::resized()
{
    juce::DocumentWindow::resized();

    if (auto* content = getContentComponent())
    {
        // The base call has just set unscaled bounds, so the division never builds up over
        // repeated resizes. At scale 2, an 800 pixel wide area becomes 400 logical units, which
        // the transform draws 800 wide again; the position is divided too because the transform
        // scales it as well.
        const auto area = content->getBounds().toFloat();
        content->setTransform (juce::AffineTransform::scale (contentScale));
        content->setBounds ((area / contentScale).toNearestInt());
    }
}

} // namespace velmora::ui
