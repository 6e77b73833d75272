#include "ui/widgets/DeferredDelete.h"

#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The component a posted message deletes; a message dropped unrun leaves it alone. */
struct PendingDeletion
{
    explicit PendingDeletion (juce::Component* c) noexcept
        : component (c)
    {
    }

    void run() { std::unique_ptr<juce::Component> (std::exchange (component, nullptr)).reset(); }

    juce::Component* component;
};
} // namespace

void deleteLater (std::unique_ptr<juce::Component> component)
{
    if (component == nullptr)
        return;

    auto pending = std::make_shared<PendingDeletion> (component.release());

    if (! juce::MessageManager::callAsync ([pending] { pending->run(); }))
        pending->run();
}

} // namespace velmora::ui
