#include "ui/rack/canvas/LoomworkCanvas.h"
#include "ui/rack/canvas/LoomworkCanvasWireDrag.h"

#include "ui/rack/canvas/RackStyle.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
using Card = LoomworkCanvas::Card;

} // namespace

void LoomworkCanvas::paintStill (juce::Graphics& g)
{
    visibleArea = g.getClipBounds().toFloat();
    auto& tips = gesture.tooltipRegions; // painting registers afresh the help of what it draws
    tips.erase (
        std::remove_if (tips.begin(), tips.end(), [this] (const auto& t) { return t.first.intersects (visibleArea); }),
        tips.end());

    paintBackground (g);
    paintBackgroundPattern (g);

    const auto& drag = *wireDrag;

    // Wires under the cards; a wire picked up by its end follows the pointer instead
    for (size_t i = 0; i < links.size(); ++i)
    {
        const auto& link = links[i];

        if (drag.active && drag.pickedUp && link.fromCard == drag.picked.fromCard
            && link.fromPort == drag.picked.fromPort && link.toCard == drag.picked.toCard
            && link.toPort == drag.picked.toPort)
            continue;

        paintLink (g, link, (int) i == hoveredLink);
    }

    // The audio halos change only in steps of their level: they stay in the still picture
    paintFlow (g, true);

    // A card's opaque body paints over whatever came before it wholly inside it: the costly fills of each card's
    // body leave out the insides of the cards painted after it
    auto& insides = cardInsidesScratch;
    insides.clear();

    for (const auto& card : cards)
        insides.push_back (cardSolidInside (card, g.getClipBounds()));

    for (size_t i = 0; i < cards.size(); ++i)
    {
        const auto& card = cards[i];
        const auto topLeft = toScreen ({ card.x, card.y });
        const juce::Rectangle<float> r (topLeft.x, topLeft.y, card.width * zoom,
                                        LoomworkCardGeometry::cardHeight (card) * zoom);

        if (! r.intersects (getLocalBounds().toFloat().expanded (20.0f))
            || ! g.clipRegionIntersects (r.expanded (8.0f * zoom).getSmallestIntegerContainer()))
            continue;

        paintCard (g, card);
        drawPorts (g, card);
    }

    insides.clear();
}

void LoomworkCanvas::excludeLaterCardInsides (juce::Graphics& g, int index, juce::Rectangle<float> area) const
{
    const auto& insides = cardInsidesScratch;

    if (insides.size() != cards.size() || index < 0)
        return;

    const auto reach = area.getSmallestIntegerContainer();

    for (size_t j = (size_t) index + 1; j < insides.size(); ++j)
        if (insides[j].intersects (reach))
            g.excludeClipRegion (insides[j]);
}

int LoomworkCanvas::cardAt (juce::Point<float> c) const
{
    for (int i = (int) cards.size() - 1; i >= 0; --i)
        if (cards[(size_t) i].getBounds().contains (c))
            return i;

    return -1;
}

} // namespace velmora::ui
