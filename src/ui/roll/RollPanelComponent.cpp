#include "ui/roll/RollPanelComponent.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollPanelComponent::RollPanelComponent (const juce::String& panelName)
    : juce::Component (panelName)
{
    // It shows and hides without fake mouse moves: it lets every press through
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
    setVisible (true);
    owner.addChildComponent (*this);
}

void RollPanelComponent::close()
{
    // Hidden first, it leaves without the roll's fake mouse move (the roll's pointer stays where it was)
    if (auto* parent = getParentComponent())
    {
        setVisible (false);
        parent->removeChildComponent (this);
    }
}

void RollPanelComponent::parentSizeChanged()
{
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());
}

} // namespace velmora::ui
