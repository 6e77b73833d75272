// The pads face of a kit card: the "PADS" header with its expand toggle, the pads as one row of 16 or a 4 x 4
// grid, each with its colour, name and sample, the pressed pad's ring and the line of a pad being dragged.

#include "ui/rack/canvas/LoomworkCanvas.h"
#include "ui/rack/canvas/LoomworkCanvasParts.h"

#include "ui/rack/canvas/RackStyle.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** Below this zoom an expanded face shows its pads as plain tiles. */
constexpr float padsTextZoom = 0.45f;

/** The card's place in the card list (the pressed pad names its card by it), -1 for a card not in it. */
int padsCardIndex (const std::vector<LoomworkCanvas::Card>& cards, const LoomworkCanvas::Card& card)
{
    return &card >= cards.data() && &card < cards.data() + cards.size() ? (int) (&card - cards.data()) : -1;
}

/** Text on a coloured pad: black or white, whichever reads on the pad's readable colour, laid over it at 0.9. */
juce::Colour padsTextOn (juce::Colour c)
{
    const auto readable = legibleAccent (c);
    return readable.overlaidWith (
        (perceivedBrightness (readable) >= 0.5f ? juce::Colours::black : juce::Colours::white).withAlpha (0.9f));
}
} // namespace

//==============================================================================
void LoomworkCanvas::paintPadsFace (juce::Graphics& g, const Card& card)
{
    const auto& style = getRackStyle();
    const float z = viewState.zoom;
    const auto area = LoomworkCardGeometry::padsAreaBounds (card);
    const auto areaTop = toScreen (area.getPosition());

    g.setFont (makeLabelFontSemiBold (8.5f * z));
    g.setColour (style.textMuted);
    drawRackText (g, "PADS", juce::Rectangle<float> (areaTop.x, areaTop.y, 80.0f * z, 16.0f * z),
                  juce::Justification::centredLeft, true);
    // The triangles are not in the label font: the symbol fallback draws them
    drawTextWithFallback (g,
                          card.padsExpanded ? juce::String (juce::CharPointer_UTF8 ("COLLAPSE \xe2\x96\xb4"))
                                            : juce::String (juce::CharPointer_UTF8 ("EXPAND \xe2\x96\xbe")),
                          makeLabelFontSemiBold (8.5f * z), padsToggleBounds (card), juce::Justification::centredRight);

    const int index = padsCardIndex (cards, card);
    const bool texts = card.padsExpanded && z >= padsTextZoom;
    const auto& pressed = gesture.pressedPad;

    for (int i = 0; i < (int) card.pads.size(); ++i)
    {
        const auto r = padBounds (card, i);

        if (! r.intersects (viewState.visibleArea))
            continue;

        const auto& pad = card.pads[(size_t) i];
        g.setColour (pad.coloured ? pad.colour : style.faceFill);
        g.fillRoundedRectangle (r, 2.5f * z);
        g.setColour (pad.coloured ? pad.colour
                     : pad.loaded ? pad.colour.withAlpha ((juce::uint8) 153)
                                  : style.controlOutline);
        g.drawRoundedRectangle (r.reduced (0.5f), 2.5f * z, pad.loaded ? 1.4f : 1.0f);

        if (texts)
        {
            const auto c = pad.coloured ? padsTextOn (pad.colour) : pad.loaded ? style.textPrimary : style.anyColour;
            g.setColour (c);
            g.setFont (makeLabelFontSemiBold (9.5f * z));
            drawRackText (
                g, pad.name,
                juce::Rectangle<float> (r.getX() + 5.0f * z, r.getY() + 3.0f * z, r.getWidth() - 10.0f * z, 13.0f * z),
                juce::Justification::centredLeft, true);
            g.setColour (c.withAlpha ((juce::uint8) 178));
            g.setFont (makeLabelFont (8.0f * z));
            drawRackText (g, pad.loaded ? pad.sample : juce::String ("empty"),
                          juce::Rectangle<float>::leftTopRightBottom (r.getX() + 5.0f * z, r.getY() + 19.0f * z,
                                                                      r.getRight() - 5.0f * z,
                                                                      r.getBottom() - 3.0f * z),
                          juce::Justification::topLeft, true);

            if (pad.dot)
            {
                g.setColour (pad.colour);
                g.fillEllipse (r.getRight() - 9.0f * z, r.getY() + 4.0f * z, 4.0f * z, 4.0f * z);
            }
        }

        if (pressed.card == index && pressed.index == i)
        {
            g.setColour (style.textPrimary);
            g.drawRoundedRectangle (r.expanded (1.5f), 3.0f * z, 1.4f);
        }
    }

    if (gesture.padDragActive && pressed.card == index && index >= 0
        && juce::isPositiveAndBelow (pressed.index, (int) card.pads.size()))
    {
        g.setColour (card.pads[(size_t) pressed.index].colour);
        g.drawLine ({ padBounds (card, pressed.index).getCentre(), gesture.padDragPoint }, 2.0f);
    }
}

//==============================================================================
void LoomworkCanvas::Painter::repaintPressedPad()
{
    const auto& pressed = canvas.gesture.pressedPad;

    if (! juce::isPositiveAndBelow (pressed.card, (int) canvas.cards.size()))
        return;

    const auto pad = canvas.padBounds (canvas.cards[(size_t) pressed.card], pressed.index);
    auto area = pad.expanded (4.0f);

    if (canvas.gesture.padDragActive)
        area = area.getUnion (juce::Rectangle<float> (pad.getCentre(), canvas.gesture.padDragPoint).expanded (3.0f));

    const auto dirty = area.getSmallestIntegerContainer();
    invalidateStill (dirty);
    canvas.repaint (dirty);
}

} // namespace velmora::ui
