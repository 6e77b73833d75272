// The rack page's side of the zone cards' editing on the canvas: each finished gesture goes to the rack as one
// zone command, so that it is one undo step of the rack.

#include "ui/rack/LoomworkPage.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void LoomworkPage::installZoneEditCallbacks()
{
    // The canvas moves a dragged line itself; the rack hears of it once, on release, as a move of the line to
    // its last position (a drag that moved nothing leaves the rack alone).
    struct LineDrag
    {
        juce::String card;
        int zone = -1, edge = -1, position = -1;
    };
    auto lineDrag = std::make_shared<LineDrag>();

    canvas.getCallbacks().onZoneEdit = [this, lineDrag] (const juce::String& id, int op, int zone, int edge, int value)
    {
        if (! id.startsWith ("Z"))
            return;

        const int card = id.substring (1).getIntValue();

        if (op == 7)
        {
            *lineDrag = { id, zone, edge, -1 };
            return;
        }

        if (op == 0)
        {
            if (lineDrag->card == id)
                lineDrag->position = value;

            return;
        }

        if (host == nullptr)
            return;

        if (op == 8)
        {
            const auto finished = std::exchange (*lineDrag, {});

            if (finished.card == id && finished.position >= 0)
                host->onZoneEdit (card, 11, finished.zone, finished.edge, finished.position);

            return;
        }

        // 1 split, 2 line removed, 9 unlinked, 10 linked again, 11 a typed value: the rack's own ops
        if (op == 1 || op == 2 || op == 9 || op == 10 || op == 11)
            host->onZoneEdit (card, op, zone, edge, value);
    };
}

} // namespace velmora::ui
