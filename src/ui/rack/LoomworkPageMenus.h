#pragma once

#include "processor/rack/page/LoomworkMenu.h"
#include "ui/rack/canvas/LoomworkCanvas.h"
#include "ui/rack/page/LoomworkPortTables.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class LoomworkPage;

/**
    The rack page's menu of a wire (a right-click on it): remove it, insert a CURVE, MATH, audio utility, effect,
    note filter or transposer on it, watch or log what runs through it, or say where an output plays. The menu is
    built from the wire's card ids, its ports' roles and the snapshot's layer records, and shown through the host's
    asynchronous menu; every item ends in one host call or in the page's own disconnect. What the items do is fixed
    when the menu is built, so a card rebuild while it shows changes nothing. A part of the page. Message thread.
*/
class LoomworkPageMenus
{
public:
    explicit LoomworkPageMenus (LoomworkPage& owner)
        : page (owner)
    {
    }

    /** A wire menu's items and everything its picks need, copied when it is built. */
    struct WireMenu
    {
        LoomworkMenu menu;
        LoomworkCanvas::Link link;
        juce::Rectangle<int> area; ///< the 1 by 1 area at the clicked point
        LoomworkPortTables::InputRole role; ///< of the target port, for a wire from INPUT into a layer
        int sourceLayer = -1; ///< of the outputs, utility and effect items
        int targetLayer = -1; ///< of the input, note filter and transposer items
        int lineLayer = -1, lineRoute = -1, lineSlot = -1; ///< the CURVE and MATH items
        int extraOutput = -1; ///< the source port's extra output of a layer card, else -1
        int mixCopy = -9; ///< a utility's copy (-1 the layer's one), a layer port's output role, else -9
        int effectPosition = 0; ///< where an effect inserted on the layer's mix goes
        int outputPair = -1; ///< the pair of the output node the wire goes into
        int sourcePortKey = 0; ///< the source port's key, for a watch or a log
    };

    /** The wire menu as it would show now, shown at a screen point. */
    WireMenu buildWireMenu (const LoomworkCanvas::Link&, juce::Point<int> screen) const;

    /** Builds the wire menu and shows it through the host; the pick arrives later, if the page still exists. */
    void showWireMenu (const LoomworkCanvas::Link&, juce::Point<int> screen);

    /** Runs a picked item of a wire menu; 0 (dismissed) and unknown ids do nothing. */
    void handleWireMenuResult (const WireMenu&, int resultId);

private:
    LoomworkPage& page;

    JUCE_DECLARE_NON_COPYABLE (LoomworkPageMenus)
};

} // namespace velmora::ui
