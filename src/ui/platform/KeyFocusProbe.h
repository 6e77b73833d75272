#pragma once

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace platform
{
/** True while the Space key is held down, whichever window has the keyboard (X11: XQueryKeymap). False without
    an X server.
*/
bool isSpaceKeyDown();

/** True when the window that has the keyboard focus lies inside the native window (a child at any depth, not
    the window itself). X11: XGetInputFocus, then XQueryTree up to the root. False without a handle or an X server.
*/
bool isFocusInsideWindow (void* nativeHandle);
} // namespace platform

} // namespace velmora::ui
