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
} // namespace platform

} // namespace velmora::model
