#include "ui/rack/canvas/LoomworkCanvas.h"
#include "ui/rack/canvas/LoomworkCanvasParts.h"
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

void LoomworkCanvas::Painter::paintStill (juce::Graphics& g)
{
    canvas.viewState.visibleArea = g.getClipBounds().toFloat();
    auto& tips = canvas.gesture.tooltipRegions; // painting registers afresh the help of what it draws
    tips.erase (std::remove_if (tips.begin(), tips.end(),
                                [this] (const auto& t) { return t.first.intersects (canvas.viewState.visibleArea); }),
                tips.end());

    paintBackground (g);
    paintBackgroundPattern (g);

    const auto& drag = *canvas.wireDrag;

    // Wires under the cards; a wire picked up by its end follows the pointer instead
    for (size_t i = 0; i < canvas.links.size(); ++i)
    {
        const auto& link = canvas.links[i];

        if (drag.active && drag.pickedUp && link.fromCard == drag.picked.fromCard
            && link.fromPort == drag.picked.fromPort && link.toCard == drag.picked.toCard
            && link.toPort == drag.picked.toPort)
            continue;

        canvas.wireLayer->paintLink (g, link, (int) i == canvas.wireLayer->getHoveredLink());
    }

    // The audio halos change only in steps of their level: they stay in the still picture
    canvas.wireLayer->paintFlow (g, true);

    // A card's opaque body paints over whatever came before it wholly inside it: the costly fills of each card's
    // body leave out the insides of the cards painted after it
    auto& insides = cardInsidesScratch;
    insides.clear();

    for (const auto& card : canvas.cards)
        insides.push_back (cardSolidInside (card, g.getClipBounds()));

    for (size_t i = 0; i < canvas.cards.size(); ++i)
    {
        const auto& card = canvas.cards[i];
        const auto topLeft = canvas.toScreen ({ card.x, card.y });
        const juce::Rectangle<float> r (topLeft.x, topLeft.y, card.width * canvas.viewState.zoom,
                                        LoomworkCardGeometry::cardHeight (card) * canvas.viewState.zoom);

        if (! r.intersects (canvas.getLocalBounds().toFloat().expanded (20.0f))
            || ! g.clipRegionIntersects (r.expanded (8.0f * canvas.viewState.zoom).getSmallestIntegerContainer()))
            continue;

        canvas.paintCard (g, card);
        drawPorts (g, card);
    }

    insides.clear();
}

void LoomworkCanvas::Painter::excludeLaterCardInsides (juce::Graphics& g, int index, juce::Rectangle<float> area) const
{
    const auto& insides = cardInsidesScratch;

    if (insides.size() != canvas.cards.size() || index < 0)
        return;

    const auto reach = area.getSmallestIntegerContainer();

    for (size_t j = (size_t) index + 1; j < insides.size(); ++j)
        if (insides[j].intersects (reach))
            g.excludeClipRegion (insides[j]);
}

int LoomworkCanvas::HitAreas::cardAt (juce::Point<float> c) const
{
    for (int i = (int) canvas.cards.size() - 1; i >= 0; --i)
        if (canvas.cards[(size_t) i].getBounds().contains (c))
            return i;

    return -1;
}

} // namespace velmora::ui
