#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace platform
{
/** True when the native window that holds the component offers more than one rendering engine, so that the
    compatibility renderer setting can switch between them. The X11 window peer has the software engine only;
    a component on no window offers no choice. Message thread only.
*/
bool offersRendererChoice (const juce::Component& component);

/** Puts the native window that holds the component on the software engine (software) or on its other engine,
    where it offers a choice; nothing elsewhere. Message thread only.
*/
void applyRendererChoice (juce::Component& component, bool software);
} // namespace platform

} // namespace velmora::ui
