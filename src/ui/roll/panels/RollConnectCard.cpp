/*
 * Acts on presses over a card whose rectangles its opener supplies: a close area closes it, the
 * link area launches the guide address, and a press off the card closes it too. Closing empties
 * the rectangles.
 */
#include "ui/roll/panels/RollConnectCard.h"

#include "model/platform/DesktopOpen.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/tuning/CanvasPanelFrame.h"

#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollConnectCard::RollConnectCard (RollOpenPanels& openPanels)
    : panels (openPanels)
{
    RollPanelComponent::Handlers handlers;
    handlers.press = [this] (const juce::MouseEvent& e) { press (e.position); };
    handlers.wheel = [] (float) {};
    panelView.setHandlers (std::move (handlers));
}

std::function<bool (const juce::String&)>& RollConnectCard::linkLauncher()
{
    // One launcher is shared by all cards, and the returned reference lets a replacement stay in
    // force for later presses.
    static std::function<bool (const juce::String&)> launcher = [] (const juce::String& address)
    { return model::platform::openAddressWithDesktop (address); };
    return launcher;
}

bool RollConnectCard::isConnectCardOpen() const noexcept { return panelView.isOpen(); }

void RollConnectCard::openConnectCard (const Areas& where)
{
    areas = where;
    panels.open (panelView);
}

void RollConnectCard::closeConnectCard()
{
    panels.close (panelView);
    areas = {};
}

void RollConnectCard::press (juce::Point<float> p)
{
    using canvaspanel::hits;

    if (hits (areas.closeTop, p) || hits (areas.closeBottom, p))
    {
        closeConnectCard();
        return;
    }

    if (hits (areas.link, p))
    {
        // Calling an empty std::function would throw, so an emptied launcher is skipped.
        if (auto& launcher = linkLauncher())
            launcher (connectGuideAddress);

        return;
    }

    if (! hits (areas.card, p))
        closeConnectCard();
}

} // namespace velmora::ui
