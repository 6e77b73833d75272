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

/** The room the host's window gives the component, in the component's own coordinates at (0, 0): the part of the
    host window's client area right of and below the top-level component's native window origin, in the top-level
    component's units (visibleAreaInParent), then converted into the component's (every transform between them
    applies). On X11 the host window is the native window's parent (nativeParentWindow), its client size from
    XGetWindowAttributes and the origin from XTranslateCoordinates. Empty when it cannot tell: no native window,
    no parent window (a window of its own on the desktop), no X display (Wayland, headless) or a measure that
    visibleAreaInParent refuses. Message thread only.
*/
juce::Rectangle<int> getHostVisibleArea (const juce::Component& component);

/** A rectangle as the window report writes it: x "," y, one space, width "x" height, in plain decimals
    ("-8,-31 1936x1056", "0,0 0x0").
*/
juce::String formatRectangleText (const juce::Rectangle<int>& rectangle);
} // namespace platform

} // namespace velmora::ui
