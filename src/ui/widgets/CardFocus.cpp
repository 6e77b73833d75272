#include "ui/widgets/CardFocus.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr int cardFocusIntervalMs = 50;
constexpr int cardFocusTicks = 40; // 2 s

juce::TextEditor* firstTextFieldIn (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* field = dynamic_cast<juce::TextEditor*> (child); field != nullptr && field->isVisible())
            return field;

        if (auto* inner = firstTextFieldIn (*child))
            return inner;
    }

    return nullptr;
}

bool anyWindowOfTheAppFocused()
{
    for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
        if (auto* peer = juce::ComponentPeer::getPeer (i); peer != nullptr && peer->isFocused())
            return true;

    return false;
}
} // namespace

CardFocus::~CardFocus() { stopTimer(); }

juce::Component& CardFocus::focusTargetOf (juce::Component& card)
{
    if (auto* field = firstTextFieldIn (card))
        return *field;

    return card;
}

void CardFocus::follow (juce::Component* card)
{
    target = card;

    if (card == nullptr)
    {
        stop();
        return;
    }

    ticksLeft = cardFocusTicks;
    clicksAtStart = juce::Desktop::getInstance().getMouseButtonClickCounter();

    if (card->isShowing())
        giveFocus (*card);

    startTimer (cardFocusIntervalMs);
}

void CardFocus::stop()
{
    stopTimer();
    target = nullptr;
}

void CardFocus::giveFocus (juce::Component& card) const
{
    if (card.isOnDesktop())
        card.toFront (true);

    focusTargetOf (card).grabKeyboardFocus();
}

void CardFocus::timerCallback()
{
    auto* card = target.getComponent();

    if (card == nullptr || --ticksLeft <= 0 || (card->getParentComponent() == nullptr && ! card->isOnDesktop())
        || juce::Desktop::getInstance().getMouseButtonClickCounter() != clicksAtStart)
    {
        stop();
        return;
    }

    if (! card->isShowing())
        return;

    // The first field, or another text field of the card the user moved on to, holds the focus. The card itself or
    // one of its buttons holding it is not enough: a prompt window that gets the focus back from the window system
    // hands it to its first button, and the keys typed next would go nowhere.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    if (focused != nullptr
        && (focused == &focusTargetOf (*card)
            || (card->isParentOf (focused) && dynamic_cast<juce::TextEditor*> (focused) != nullptr)))
        return;

    // Only while the user is in this application: a card never takes the focus from another one
    if (anyWindowOfTheAppFocused())
        giveFocus (*card);
}

} // namespace velmora::ui
