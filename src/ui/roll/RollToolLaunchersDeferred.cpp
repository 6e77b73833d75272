#include "ui/roll/RollToolLaunchers.h"

#include <utility>

// The tool windows' deferred actions: a window is never destroyed, nor its tool closed down, inside one of its
// own callbacks.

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
