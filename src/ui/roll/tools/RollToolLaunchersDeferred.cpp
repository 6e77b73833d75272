#include "ui/roll/tools/RollToolLaunchers.h"

#include <utility>

// The tool windows' deferred actions: a window is never destroyed, nor its tool closed down, inside one of its
// own callbacks. The roll's windows leave through releaseChildAsync (RollToolWindows.h: off the roll at once,
// deleted on a later message), which the Join Settings window's removal and the LFO and Ramp windows' release use;
// the eyedropper overlay and the design fields go through deleteLater, the design fields' focus through a posted
// call on a safe pointer; a close-down that has more to do than the deletion posts it with postAfterCallback.
// The visualiser windows leave through their own posted close message (RollVisualisers::postClose).

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void RollToolLaunchers::postAfterCallback (juce::Component& target, std::function<void()> action)
{
    if (action == nullptr)
        return;

    juce::Component::SafePointer<juce::Component> safe (&target);
    auto posted = [safe, run = std::move (action)]
    {
        if (safe != nullptr)
            run();
    };

    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        posted();
    else
        juce::MessageManager::callAsync (std::move (posted));
}

} // namespace velmora::ui
