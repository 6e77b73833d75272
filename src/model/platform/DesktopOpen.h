#pragma once

#include <juce_core/juce_core.h>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace platform
{
/** Opens a file or folder with the desktop's default application: xdg-open started with an argument list (no
    shell reads the path), without waiting for it. False when there is no path or xdg-open could not be started.
*/
bool openWithDesktop (const juce::File& fileOrFolder);

/** Opens a web address in the desktop's browser the same way (xdg-open with the address as one argument, never a
    shell, whatever characters it holds). Only http:// and https:// addresses without spaces or control characters
    are opened; false for any other, or when xdg-open could not be started.
*/
bool openAddressWithDesktop (const juce::String& address);
} // namespace platform

} // namespace velmora::model
