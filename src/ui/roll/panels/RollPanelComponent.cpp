/*
 * Puts one panel over the whole roll as a child component and passes paint and input on to its
 * handlers. setHandlers decides the mode: with a paint or press handler the panel is visible and
 * takes the pointer, otherwise it stays hidden and hitTest refuses each point. openOver attaches
 * the panel at a chosen depth among the owner's children, and close detaches it and gives the
 * focus back. While it is open, hitTest first asks the owner's callback, then the mouse methods
 * run the matching handler and repaint.
 */
#include "ui/roll/panels/RollPanelComponent.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollPanelComponent::RollPanelComponent (const juce::String& panelName)
    : juce::Component (panelName)
{
    // Until it paints itself it is never visible: it opens and closes without fake mouse moves or repaints of its own
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (false);
    setAccessible (false);
    // Painting is not clipped to the panel's bounds, so a paint handler has to keep within the
    // area it is given.
    setPaintingIsUnclipped (true);
}

RollPanelComponent::~RollPanelComponent() { close(); }

void RollPanelComponent::setHandlers (Handlers newHandlers)
{
    handlers = std::move (newHandlers);

    // Either handler is enough, so a panel with only a press handler still takes the pointer and
    // paints nothing.
    const bool own = isSelfContained();
    setInterceptsMouseClicks (own, false);
    setWantsKeyboardFocus (own && handlers.key != nullptr);
    // Only sets the flag. openOver adds the panel with addChildComponent, which leaves visibility
    // alone, so a panel without handlers stays hidden once attached.
    setVisible (own);
}

int RollPanelComponent::paintLayerIndexIn (juce::Component& owner) const
{
    // Above the owner's paint-only layers and its other open panels, under every child that takes the pointer
    int index = 0;

    for (int i = 0; i < owner.getNumChildComponents(); ++i)
    {
        auto* child = owner.getChildComponent (i);
        bool clicks = false, childClicks = false;
        child->getInterceptsMouseClicks (clicks, childClicks);

        // The last match decides the index. With a paint layer, an open panel and a text field as
        // children, the layer gives 1, the panel gives 2 and the field changes nothing, so the new
        // panel goes in at 2, just under the field. The cast is needed because an open panel that
        // paints itself does take clicks.
        if (dynamic_cast<RollPanelComponent*> (child) != nullptr || (! clicks && ! childClicks))
            index = i + 1;
    }

    return index;
}

void RollPanelComponent::openOver (juce::Component& owner, TakesPointerFirst rollFirst)
{
    // A second call for the same owner changes nothing, and the rollFirst passed with it is
    // dropped.
    if (getParentComponent() == &owner)
        return;

    takesPointerFirst = std::move (rollFirst);
    setBounds (owner.getLocalBounds());

    if (! isSelfContained())
        return owner.addChildComponent (*this);

    // Read before the panel is attached, and true for the owner's children too. The panel takes
    // the focus only from the owner's side, so opening it never pulls the focus from another part
    // of the window.
    const bool ownerHadFocus = owner.hasKeyboardFocus (true);
    owner.addChildComponent (*this, paintLayerIndexIn (owner));
    repaint();

    if (ownerHadFocus && getWantsKeyboardFocus() && isShowing())
        grabKeyboardFocus();
}

void RollPanelComponent::close()
{
    if (auto* parent = getParentComponent())
    {
        // Has to be read while the panel is still attached, since a removed component no longer
        // holds the focus.
        const bool hadFocus = hasKeyboardFocus (true);

        // Comes before the removal because the repaint reaches the screen through the parent.
        if (isSelfContained())
            repaint();

        parent->removeChildComponent (this);

        if (hadFocus && parent->isShowing() && parent->getWantsKeyboardFocus())
            parent->grabKeyboardFocus();
    }
}

void RollPanelComponent::parentSizeChanged()
{
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());
}

bool RollPanelComponent::hitTest (int x, int y)
{
    if (! isSelfContained())
        return false;

    // The panel's origin is the owner's origin, so the point needs no conversion. Returning false
    // here makes the framework look for a target behind the panel.
    return takesPointerFirst == nullptr || ! takesPointerFirst (*this, { (float) x, (float) y });
}

void RollPanelComponent::paint (juce::Graphics& g)
{
    // A closed panel paints nothing, even painted alone
    if (handlers.paint == nullptr || ! isOpen())
        return;

    // The far-off point lies outside any control, so a paint handler can test it like a real
    // position and light nothing.
    const auto pointer = isMouseOver() ? getMouseXYRelative().toFloat() : juce::Point<float> (-1.0e6f, -1.0e6f);
    handlers.paint (g, getLocalBounds().toFloat(), pointer);
}

void RollPanelComponent::mouseMove (const juce::MouseEvent& e)
{
    if (auto* parent = getParentComponent(); parent != nullptr && handlers.rollMovesFirst != nullptr
                                             && handlers.rollMovesFirst (e.getEventRelativeTo (parent)))
    {
        // The panel is the component under the mouse, so its own cursor is the one shown. The
        // roll's cursor must be copied onto it to be seen.
        setMouseCursor (parent->getMouseCursor());
        return;
    }

    if (handlers.cursorAt != nullptr)
    {
        setMouseCursor (handlers.cursorAt (e.position));
    }
    else
    {
        const bool overControl = handlers.isOverControl != nullptr && handlers.isOverControl (e.position);
        setMouseCursor (overControl ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    }

    if (handlers.move != nullptr)
        handlers.move (e.position);
}

void RollPanelComponent::mouseDown (const juce::MouseEvent& e)
{
    // A panel that takes keys takes the focus; for one that leaves its keys to the roll, the roll takes it (unless
    // the roll or one of its fields has it already)
    if (getWantsKeyboardFocus())
    {
        if (! hasKeyboardFocus (true))
            grabKeyboardFocus();
    }
    else if (auto* parent = getParentComponent(); parent != nullptr && ! parent->hasKeyboardFocus (true))
    {
        parent->grabKeyboardFocus();
    }

    if (handlers.press != nullptr)
        handlers.press (e);

    repaint();
}

void RollPanelComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (handlers.drag != nullptr)
    {
        handlers.drag (e);
        repaint();
    }
}

void RollPanelComponent::mouseUp (const juce::MouseEvent& e)
{
    if (handlers.release != nullptr)
        handlers.release (e);

    repaint();
}

void RollPanelComponent::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (handlers.doubleClick != nullptr)
    {
        handlers.doubleClick (e);
        repaint();
    }
}

void RollPanelComponent::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // An open panel takes the wheel, whether or not it scrolls
    if (handlers.wheel != nullptr)
    {
        // Only the vertical movement is passed on. The base class method, which would send the
        // wheel to the parent, is not called.
        handlers.wheel (wheel.deltaY);
        repaint();
    }
}

bool RollPanelComponent::keyPressed (const juce::KeyPress& key)
{
    return handlers.key != nullptr && handlers.key (key);
}

} // namespace velmora::ui
