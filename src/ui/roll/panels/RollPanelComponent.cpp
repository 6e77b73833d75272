#include "ui/roll/panels/RollPanelComponent.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollPanelComponent::RollPanelComponent (const juce::String& panelName)
    : juce::Component (panelName)
{
    // Never visible, it opens and closes without fake mouse moves or repaints of its own
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (false);
    setAccessible (false);
    setPaintingIsUnclipped (true);
}

RollPanelComponent::~RollPanelComponent() { close(); }

void RollPanelComponent::openOver (juce::Component& owner)
{
    if (getParentComponent() == &owner)
        return;

    setBounds (owner.getLocalBounds());
    owner.addChildComponent (*this);
}

void RollPanelComponent::close()
{
    if (auto* parent = getParentComponent())
        parent->removeChildComponent (this);
}

void RollPanelComponent::parentSizeChanged()
{
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());
}

} // namespace velmora::ui
