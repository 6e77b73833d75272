#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** Window services of the editor's chrome that differ by system.

    The wheel hook: in a host that keeps the keyboard focus in its own window, Windows sends wheel messages to
    the focused window; a thread-local mouse hook reposts them to the plug-in window under the pointer. Other
    systems deliver the wheel to the window under the pointer already, so there the hook only counts.

    Window stacking: a detached plug-in window is put behind the editor's window while the mouse is over the
    editor, and made top-most again when it leaves.
*/
namespace platform
{
/** Installs the wheel hook on the calling thread with the first call; later calls only count. */
void installWheelHook();

/** Counts down; the call that reaches 0 removes the hook. */
void removeWheelHook();

/** How many installs are outstanding (0 when no hook is installed). */
int getWheelHookCount() noexcept;

/** Puts a window directly behind the root window of `reference`, without moving, sizing or activating it. */
void placeWindowBehind (juce::Component& window, juce::Component& reference);

/** Makes a window top-most without moving, sizing or activating it. */
void makeWindowTopmost (juce::Component& window);
} // namespace platform

} // namespace velmora::ui
