#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** A plug-in's own native window inside a component's top-level window (an embedded editor), found by where it
    sits: what the hosted plug-in view needs to bring a clicked embedded editor above its neighbours.
*/
namespace platform
{
/** The native child window of the component's top-level window whose top-left lies within 4 pixels (on both axes)
    of the component's top-left on the screen; null without a window or such a child.
*/
void* findNativeChildWindow (juce::Component& component);

/** A native window's parent window; null at the top (below the root) or when the system cannot tell. */
void* nativeParentWindow (void* window);

/** Moves that child to the top of its siblings, without activating, moving or resizing it. */
void raiseNativeChildWindow (juce::Component& component);

/** True when the window with the keyboard focus is that child or lies inside it. */
bool hasNativeChildFocus (juce::Component& component);
} // namespace platform

} // namespace velmora::ui
