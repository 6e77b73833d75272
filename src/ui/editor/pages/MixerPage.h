#pragma once

#include "ui/editor/shell/EditorSection.h"
#include "ui/hosting/FxMixerPanel.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class EditorSide;
} // namespace velmora::processor

namespace velmora::ui
{

/** The mixer page: the effect mixer panel that floats over the Piano Roll page and holds the mapping strip's shared
    controls while the Sound page's automation side panel is hidden. The PageStack holds it; the editor shows it as
    a whole as the "mixerPanelOpen" setting says and keeps it over the other pages. The panel is the page's child
    and fills it; the page itself takes no clicks and paints nothing.
*/
class MixerPage : public EditorSection
{
public:
    explicit MixerPage (EditorSide& side)
        : fxMixerPanel (side)
    {
        fxMixerPanel.setComponentID ("mixer.panel");
        addChildComponent (fxMixerPanel);
    }

    /** The panel fills the page. */
    void resized() override { fxMixerPanel.setBounds (getLocalBounds()); }

    /** The panel is shown and hidden with the page. */
    void visibilityChanged() override { fxMixerPanel.setVisible (isVisible()); }

    /** The panel sizes itself when its rows change (its tick): the page it fills follows, sized and placed again by
        the panel's owner (its onLayoutChanged) or, without one, taking the panel's size. */
    void childBoundsChanged (juce::Component* child) override
    {
        if (child != &fxMixerPanel || fxMixerPanel.getBounds() == getLocalBounds())
            return;

        if (fxMixerPanel.getCallbacks().onLayoutChanged)
            fxMixerPanel.getCallbacks().onLayoutChanged();
        else
            setSize (fxMixerPanel.getWidth(), fxMixerPanel.getHeight());

        fxMixerPanel.setBounds (getLocalBounds());
    }

    /** The editor's UI scale, which the page keeps when it floats in a window of its own (set before it goes on
        the desktop: its window is made at that scale). */
    void setFloatingScale (float newScale) noexcept
    {
        floatingScale = std::isfinite (newScale) && newScale > 0.0f ? newScale : 1.0f;
    }
    float getFloatingScale() const noexcept { return floatingScale; }

    /** On the desktop the page is drawn at the editor's scale, as it was inside the editor. */
    float getDesktopScaleFactor() const override { return juce::Component::getDesktopScaleFactor() * floatingScale; }

    FxMixerPanel fxMixerPanel;

private:
    float floatingScale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE (MixerPage)
};

} // namespace velmora::ui
