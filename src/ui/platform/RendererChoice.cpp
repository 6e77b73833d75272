/*
 * Switches a window's JUCE peer between rendering engines by index, but only where the peer lists
 * at least two.
 */
#include "ui/platform/RendererChoice.h"

namespace velmora::ui
{

namespace platform
{
bool offersRendererChoice (const juce::Component& component)
{
    const auto* top = component.getTopLevelComponent();
    auto* peer = top != nullptr ? top->getPeer() : nullptr;
    return peer != nullptr && peer->getAvailableRenderingEngines().size() > 1;
}

void applyRendererChoice (juce::Component& component, bool software)
{
    // The check also proves that the peer exists before it is used here.
    if (offersRendererChoice (component))
        component.getTopLevelComponent()->getPeer()->setCurrentRenderingEngine (software ? 0 : 1);
}
} // namespace platform

} // namespace velmora::ui
