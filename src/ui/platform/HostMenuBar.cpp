#include "ui/platform/HostMenuBar.h"

namespace platform
{
bool endHostMenuBarMenuOver (juce::Rectangle<int>)
{
    // Menu-bar menus of the host are not tracked on this system.
    return false;
}
} // namespace platform
