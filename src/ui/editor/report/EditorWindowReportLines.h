#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/platform/HostVisibleArea.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** What the window report's line writers share: whether a part shows in the window the report is about, and the
    places of a part's areas in that window's coordinates, as the report prints them (formatRectangleText).
*/
namespace reportlines
{
/** True while the part shows, in the window the report is about. */
inline bool showsIn (const juce::Component& part, const juce::Component& window)
{
    return part.isShowing() && part.getTopLevelComponent() == &window;
}

/** An area in the part's own coordinates, in the window's. */
inline juce::String areaIn (const juce::Component& part, const juce::Component& window, juce::Rectangle<float> area)
{
    return platform::formatRectangleText (window.getLocalArea (&part, area.toNearestInt()));
}

/** A canvas area of a panel whose toCanvas maps component points with one scale and offset, in the window; "none"
    while the panel maps no width.
*/
template <typename Panel>
juce::String canvasAreaIn (const Panel& panel, const juce::Component& window, juce::Rectangle<float> canvas)
{
    const auto origin = panel.toCanvas ({ 0.0f, 0.0f });
    const float unitsPer100 = panel.toCanvas ({ 100.0f, 0.0f }).x - origin.x;

    if (unitsPer100 <= 0.0f)
        return "none";

    const float scale = 100.0f / unitsPer100;
    const auto local = juce::Rectangle<float> ((canvas.getX() - origin.x) * scale, (canvas.getY() - origin.y) * scale,
                                               canvas.getWidth() * scale, canvas.getHeight() * scale);
    return platform::formatRectangleText (window.getLocalArea (&panel, local.toNearestInt()));
}
} // namespace reportlines

} // namespace velmora::ui
