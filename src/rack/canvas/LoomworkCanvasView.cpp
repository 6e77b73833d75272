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

    const auto nameFont = makeUiFontSemiBold (14.0f * zoom), smallFont = makeUiFont (9.5f * zoom);

    // Zoomed far out, text below 4 pixels is not drawn and sockets are plain dots
    const bool namesShown = 14.0f * zoom >= 4.0f, smallTextShown = 9.5f * zoom >= 4.0f;
    const bool ringSockets = 10.0f * zoom >= 4.0f;

    for (const auto& card : cards)
    {
        const auto topLeft = toScreen ({ card.x, card.y });
        const juce::Rectangle<float> r (topLeft.x, topLeft.y, card.width * zoom, cardHeight (card) * zoom);

        if (! r.intersects (getLocalBounds().toFloat().expanded (20.0f))
            || ! g.clipRegionIntersects (r.expanded (8.0f * zoom).getSmallestIntegerContainer()))
            continue;

        const float corner = 8.0f * zoom;
        g.setColour (style.cardShadow);

        if (corner < 3.0f)
            g.fillRect (r.translated (0.0f, 4.0f * zoom));
        else
            g.fillRoundedRectangle (r.translated (0.0f, 4.0f * zoom), corner);
        g.setGradientFill (juce::ColourGradient::vertical (style.cardTop, r.getY(), style.cardBottom, r.getBottom()));
        g.fillRoundedRectangle (r, corner);
        g.setColour (selectedIds.count (card.id) != 0 ? style.textPrimary : style.controlOutline);
        g.drawRoundedRectangle (r.reduced (0.5f), corner, 1.0f);

        const auto accent = card.colour.getAlpha() != 0 ? card.colour : style.audioColour;
        g.setColour (accent);
        g.fillRoundedRectangle (r.getX() + 10.0f * zoom, r.getY() + 8.0f * zoom, 3.0f * zoom, 12.0f * zoom,
                                1.5f * zoom);

        if (namesShown)
        {
            g.setFont (smallFont);
            g.setColour (legibleAccent (accent));
            g.drawText (card.title,
                        r.withTrimmedLeft (18.0f * zoom).withHeight (28.0f * zoom).withTrimmedRight (8.0f * zoom),
                        juce::Justification::centredLeft, true);
            g.setFont (nameFont);
            g.setColour (style.textPrimary);
            g.drawText (card.name,
                        juce::Rectangle<float> (r.getX() + 12.0f * zoom, r.getY() + 26.0f * zoom,
                                                r.getWidth() - 24.0f * zoom, 20.0f * zoom),
                        juce::Justification::centredLeft, true);
            g.setFont (smallFont);
            g.setColour (style.textMuted);
            g.drawText (card.subtitle,
                        juce::Rectangle<float> (r.getX() + 12.0f * zoom, r.getY() + 46.0f * zoom,
                                                r.getWidth() - 24.0f * zoom, 14.0f * zoom),
                        juce::Justification::centredLeft, true);
        }

        const int cardNumber = (int) (&card - cards.data());
        const auto drawPorts = [&] (const std::vector<Port>& ports, bool isOutput)
        {
            for (size_t i = 0; i < ports.size(); ++i)
            {
                const auto& port = ports[i];
                const int index = (int) i;
                const auto p = toScreen (socketPosition (card, index, isOutput));
                const bool hovered =
                    (hoveredSocketCard == card.id && hoveredSocketPort == index && hoveredSocketOutput == isOutput)
                    || (! isOutput && drag.active && drag.targetCard == cardNumber && drag.targetPort == index);
                const bool candidate = drag.active && ! isOutput && (port.kind == drag.kind || port.kind == anyKind);
                const bool connected = std::any_of (links.begin(), links.end(),
                                                    [&] (const Link& l) {
                                                        return isOutput ? l.fromCard == card.id && l.fromPort == index
                                                                        : l.toCard == card.id && l.toPort == index;
                                                    });
                const auto colour = connected || hovered || candidate ? portColour (port.kind, port.colour)
                                    : port.colour.getAlpha() == 0     ? style.textFaint
                                                                      : withScaledAlpha (port.colour, 0.8f);

                if (! port.socketHidden && ! ringSockets)
                {
                    g.setColour (colour);
                    g.fillRect (juce::Rectangle<float> (10.0f * zoom, 10.0f * zoom).withCentre (p));
                }
                else if (! port.socketHidden)
                {
                    const float radius = hovered ? 6.0f : 4.5f;
                    const auto dot = juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (p);
                    g.setColour (hovered ? colour.withAlpha ((juce::uint8) 89) : getBackgroundColour());
                    g.fillEllipse (dot);
                    g.setColour (colour);
                    g.drawEllipse (dot, 1.6f);
                }

                // A bypassed card that lets audio through shows only the dots of its audio ports
                if (! smallTextShown || (card.bypassed && card.throughPath && port.kind == audioKind))
                    continue;

                g.setColour (style.isLight ? colour.withAlpha ((juce::uint8) 242)
                                           : towardsWhite (colour, 0.7692308f).withAlpha ((juce::uint8) 217));
                g.setFont (makeLabelFont (10.0f * zoom));
                const float w = 90.0f * zoom;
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

int LoomworkCanvas::cardAt (juce::Point<float> c) const
{
    for (int i = (int) cards.size() - 1; i >= 0; --i)
        if (cards[(size_t) i].getBounds().contains (c))
            return i;

    return -1;
}
