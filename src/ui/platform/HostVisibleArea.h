#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace platform
{
/** The part of a native window that its parent window shows, in the top-level component's units: the parent's
    client size less the window's offset in it, divided by the window's scale (its client size over the
    component's size; each ratio strictly between 0.2 and 8). Empty when either side is below 50 or a ratio is out
    of range; the component must be at least 50 x 50.
*/
juce::Rectangle<int> visibleAreaInParent (juce::Point<int> componentSize, juce::Point<int> parentClientSize,
                                          juce::Point<int> windowOffset, juce::Point<int> windowClientSize) noexcept;

/** The area of the component that the host shows, in the component's own coordinates at (0, 0), read from its
    top-level component's native window and that window's parent (X11); empty when it cannot tell.
*/
juce::Rectangle<int> hostVisibleArea (const juce::Component& component);
} // namespace platform

} // namespace velmora::ui
