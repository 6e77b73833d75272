#include "ui/platform/HostMenuBar.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace platform
{
bool endHostMenuBarMenuOver (juce::Rectangle<int>)
{
    // Menu-bar menus of the host are not tracked on this system.
    return false;
}
} // namespace platform

} // namespace velmora::ui
