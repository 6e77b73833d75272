/*
 * Paints the canvas picture and finds the card under a point. paintStill works from back to front:
 * background, wires, halos, then each card with its sockets and port labels. It repaints only what
 * the clip region touches, and takes hover and wire-drag state from members that the input
 * handling maintains. cardAt walks the cards in the reverse of the paint order, so it returns the
 * one seen on top.
 */
#include "LoomworkCanvas.h"
#include "LoomworkCanvasWireDrag.h"

#include "RackStyle.h"
#include "app/Fonts.h"

namespace
{
using Card = LoomworkCanvas::Card;

} // namespace

void LoomworkCanvas::paintStill (juce::Graphics& g)
{
    const auto& style = getRackStyle();
    // Set before the erase below, which drops only the help regions touching this area. Those
    // outside it stay, because their content is not painted again.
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

    // Zoomed far out, text below 4 pixels is not drawn and sockets are plain dots
    const bool smallTextShown = 9.5f * zoom >= 4.0f;
    // The two limits differ slightly: rings begin at zoom 0.4, text at about 0.42.
    const bool ringSockets = 10.0f * zoom >= 4.0f;

    for (const auto& card : cards)
    {
        const auto topLeft = toScreen ({ card.x, card.y });
        const juce::Rectangle<float> r (topLeft.x, topLeft.y, card.width * zoom, cardHeight (card) * zoom);

        // Skips cards outside the view or the clip region. The margins still let through a card
        // lying just beyond the edge.
        if (! r.intersects (getLocalBounds().toFloat().expanded (20.0f))
            || ! g.clipRegionIntersects (r.expanded (8.0f * zoom).getSmallestIntegerContainer()))
            continue;

        paintCard (g, card);

        // The position in the vector, needed because the drag names its target card by index.
        const int cardNumber = (int) (&card - cards.data());
        const auto drawPorts = [&] (const std::vector<Port>& ports, bool isOutput)
        {
            for (size_t i = 0; i < ports.size(); ++i)
            {
                const auto& port = ports[i];
                const int index = (int) i;
                const auto p = toScreen (socketPosition (card, index, isOutput));
                // During a drag the input under the wire's end is highlighted like a hovered one.
                const bool hovered =
                    (hoveredSocketCard == card.id && hoveredSocketPort == index && hoveredSocketOutput == isOutput)
                    || (! isOutput && drag.active && drag.targetCard == cardNumber && drag.targetPort == index);
                // While a wire is dragged, inputs that accept its kind light up as possible
                // targets.
                const bool candidate = drag.active && ! isOutput && (port.kind == drag.kind || port.kind == anyKind);
                const bool connected = std::any_of (links.begin(), links.end(),
                                                    [&] (const Link& l) {
                                                        return isOutput ? l.fromCard == card.id && l.fromPort == index
                                                                        : l.toCard == card.id && l.toPort == index;
                                                    });
                // Ports in use or on offer get their full colour. Of the others, a fully
                // transparent colour means that none was set and gives the faint text colour, and
                // the rest are dimmed to 0.8.
                const auto colour = connected || hovered || candidate ? portColour (port.kind, port.colour)
                                    : port.colour.getAlpha() == 0     ? style.textFaint
                                                                      : withScaledAlpha (port.colour, 0.8f);

                if (! port.socketHidden && ! ringSockets)
                {
                    g.setColour (colour);
                    // At zoom 0.3 this is a square of 3 pixels.
                    g.fillRect (juce::Rectangle<float> (10.0f * zoom, 10.0f * zoom).withCentre (p));
                }
                else if (! port.socketHidden)
                {
                    // The radius is not multiplied by zoom, so rings keep their screen size while
                    // the card grows or shrinks.
                    const float radius = hovered ? 6.0f : 4.5f;
                    const auto dot = juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (p);
                    // The background fill covers the wire end below, so the socket looks hollow.
                    // When hovered it is tinted with about 35 percent of the port's colour.
                    g.setColour (hovered ? colour.withAlpha ((juce::uint8) 89) : getBackgroundColour());
                    g.fillEllipse (dot);
                    g.setColour (colour);
                    g.drawEllipse (dot, 1.6f);
                }

                // A bypassed card that lets audio through shows only the dots of its audio ports
                if (! smallTextShown || (card.bypassed && card.throughPath && port.kind == audioKind))
                    continue;

                // Reached for hidden sockets too: hiding a socket removes its dot but not its
                // label.
                g.setColour (style.isLight ? colour.withAlpha ((juce::uint8) 242)
                                           : towardsWhite (colour, 0.7692308f).withAlpha ((juce::uint8) 217));
                g.setFont (makeLabelFont (10.0f * zoom));
                const float w = 90.0f * zoom;
                // Labels run inwards from the socket. At zoom 1 an output at x 200 gets the box
                // from 100 to 190, aligned right, and longer names are cut with an ellipsis.
                g.drawText (port.name,
                            juce::Rectangle<float> (isOutput ? p.x - 10.0f * zoom - w : p.x + 10.0f * zoom,
                                                    p.y - 8.0f * zoom, w, 16.0f * zoom),
                            isOutput ? juce::Justification::centredRight : juce::Justification::centredLeft, true);
            }
        };

        drawPorts (card.inputs, false);
        drawPorts (card.outputs, true);
    }
}

// Takes a point in canvas units and returns -1 when no card contains it.
int LoomworkCanvas::cardAt (juce::Point<float> c) const
{
    for (int i = (int) cards.size() - 1; i >= 0; --i)
        if (cards[(size_t) i].getBounds().contains (c))
            return i;

    return -1;
}
