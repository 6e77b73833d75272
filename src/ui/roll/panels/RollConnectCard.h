#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/roll/panels/RollPanelComponent.h"

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollOpenPanels;

/**
    The connect card's presses: two close areas, a link area that opens the connection guide in the web browser
    (the card stays open), and the rest of the card, which does nothing; a press outside closes it. Its open flag is
    the card's component being a child of the roll (RollOpenPanels), which takes the presses and wheels while it is
    open.

    The card has no drawing of its own: whoever shows it fills its areas (an empty area never takes a press).
    Message thread only.
*/
class RollConnectCard
{
public:
    /** The panel's component: a child of the roll while the panel is open. */
    RollPanelComponent& getPanelComponent() noexcept { return panelView; }

    struct Areas
    {
        juce::Rectangle<float> card, closeTop, closeBottom, link;
    };

    /** The guide the link area opens. */
    static constexpr const char* connectGuideAddress = "https://velmora.app/docs/connect";

    explicit RollConnectCard (RollOpenPanels& openPanels);

    bool isConnectCardOpen() const noexcept;
    void openConnectCard (const Areas& where);
    void closeConnectCard();

    /** A press while the card is open (it takes every press). */
    void press (juce::Point<float> p);

    const Areas& getAreas() const noexcept { return areas; }

    /** Opens an address in the web browser (an argument list, never a shell); tests replace it. */
    static std::function<bool (const juce::String&)>& linkLauncher();

private:
    RollOpenPanels& panels;
    RollPanelView<RollConnectCard> panelView { "AI Connect" };
    Areas areas;
};

} // namespace velmora::ui
