// The rack canvas's ports: the socket dot in the colour of what it is (connected, hovered, a place a dragged
// wire may end), the name, an input's choice, the menu chevron, the badge beside it and an output's info mark;
// on cards with wire modes the outputs that share a group's wire row show as the group's one socket.

#include "ui/rack/canvas/LoomworkCanvas.h"
#include "ui/rack/canvas/LoomworkCanvasParts.h"
#include "ui/rack/canvas/LoomworkCanvasWireDrag.h"

#include "ui/rack/canvas/RackStyle.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
using Card = LoomworkCanvas::Card;
using Port = LoomworkCanvas::Port;

// Zooms below which parts of a port drop out: under 0.35 just the socket is drawn, from 0.35 up to
// 0.5 names, choices and chevrons join it, and badges and info marks need at least 0.5.
// choiceMaxWidth holds for a 9.5 high font and is scaled for others.
constexpr float farViewZoom = 0.35f, markZoom = 0.5f, choiceMaxWidth = 110.0f;

/** The output group a port of a card with wire modes belongs to, or nullptr. */
const LoomworkCanvas::OutputGroup* groupOf (const LoomworkCanvas::GroupLayout& layout, int port)
{
    // Groups are half-open ranges, so first 4 and end 7 cover ports 4 to 6. The result points into
    // the layout passed in, so the caller must keep that layout alive while using it.
    for (const auto& group : layout.groups)
        if (port >= group.first && port < group.end)
            return &group;

    return nullptr;
}

/** The width an input's choice takes beside its name, in the units of a font of the given height. */
float choiceWidth (const Port& port, float height)
{
    // The cap grows with the font, so a long choice is cut at the same place at every zoom: 110 at
    // height 9.5, 220 at height 19. The 1 is added after the cap as slack for the text.
    return juce::jmin (makeLabelFontSemiBold (height).getStringWidthFloat (port.choice), choiceMaxWidth * height / 9.5f)
           + 1.0f;
}
} // namespace

//==============================================================================
juce::Rectangle<float> LoomworkCardGeometry::portBadgeBounds (const Card& card, int port, bool isOutput)
{
    const auto& ports = isOutput ? card.outputs : card.inputs;

    // An empty rectangle contains no point, so portBadgeAt passes over ports without a badge.
    if (! juce::isPositiveAndBelow (port, (int) ports.size()) || ports[(size_t) port].badge.isEmpty())
        return {};

    // Outputs of a card with wire modes have one badge place per group, given to the group's first
    // port. The other ports of the group, and groups of CC lanes, get none.
    if (isOutput && card.wireModes)
    {
        const auto layout = LoomworkCardGeometry::groupLayout (card);
        const auto* group = groupOf (layout, port);

        if (group == nullptr || group->first != port || group->ccLanes)
            return {};

        return { card.x + 24.0f, card.y + group->top + 34.0f, card.width - 48.0f, 20.0f };
    }

    // Everything here is in canvas units, so fonts are measured unscaled. The 10 must match the
    // name font in drawPort, or badges drift from the names as drawn.
    const auto& p = ports[(size_t) port];
    const float name = makeLabelFont (10.0f).getStringWidthFloat (p.name);
    const float y = card.y + LoomworkCardGeometry::portY (card, port, isOutput) - 6.5f;

    // Counted leftwards from the card's right edge. With x 0, width 220, a name 50 wide and a
    // menu, the badge starts at 220 - 10 - 50 - 14 - 8 - 40 = 98.
    if (isOutput)
        return { card.x + card.width - 10.0f - name - (p.hasMenu ? 14.0f : 0.0f) - 8.0f - 40.0f, y, 40.0f, 13.0f };

    // After the choice and chevron as they are drawn, so the badge never covers them
    float left = card.x + 10.0f + name + 6.0f;

    // Takes off choiceWidth's slack of 1. With x 0, a name 40 and a choice 60 wide, left goes from
    // 56 to 120 and the badge starts at 132, while at zoom 1 drawPort centres the chevron 124
    // right of the anchor.
    if (p.hasMenu && p.choice.isNotEmpty())
        left += choiceWidth (p, 9.5f) - 1.0f + 4.0f;

    return { left + (p.hasMenu ? 12.0f : 0.0f), y, 40.0f, 13.0f };
}

// Finds the badge under a screen point, or returns a default Hit. The zoom test is the one
// drawPort uses for badges, so a badge too small to be shown can't be hit.
LoomworkCanvas::Hit LoomworkCanvas::HitAreas::portBadgeAt (juce::Point<float> screenPoint) const
{
    if (canvas.viewState.zoom < markZoom)
        return {};

    const auto c = canvas.toCanvas (screenPoint);

    // Goes from the last card to the first, so where cards overlap the later one in the vector
    // wins. Within a card inputs come before outputs.
    for (int i = (int) canvas.cards.size() - 1; i >= 0; --i)
        for (const bool isOutput : { false, true })
        {
            const auto& card = canvas.cards[(size_t) i];

            for (int port = 0; port < (int) (isOutput ? card.outputs : card.inputs).size(); ++port)
                if (LoomworkCardGeometry::portBadgeBounds (card, port, isOutput).contains (c))
                    return { i, port, isOutput };
        }

    return {};
}

//==============================================================================
void LoomworkCanvas::Painter::drawInfoMark (juce::Graphics& g, juce::Rectangle<float> circle, float fontHeight,
                                            const juce::String& help)
{
    const auto& style = getRackStyle();
    g.setColour (canvas.getBackgroundColour());
    g.fillEllipse (circle);
    g.setColour (style.anyColour);
    g.drawEllipse (circle, 1.1f);
    g.setFont (makeLabelFontSemiBold (fontHeight));
    drawRackText (g, "i", circle, juce::Justification::centred, false);
    // The region is registered while painting, in the coordinates just drawn, and reaches 2 pixels
    // past the circle to make a small mark easier to point at.
    canvas.addTooltipRegion (circle.expanded (2.0f), help);
}

void LoomworkCanvas::Painter::drawPorts (juce::Graphics& g, const Card& card)
{
    for (int i = 0; i < (int) card.inputs.size(); ++i)
        canvas.drawPort (g, card, card.inputs[(size_t) i], i, false);

    for (int i = 0; i < (int) card.outputs.size(); ++i)
        canvas.drawPort (g, card, card.outputs[(size_t) i], i, true);
}

// Draws one port in layers, leaving early when the zoom, a bypassed card or a shared wire row
// hides the rest. Positions are in screen pixels, with lengths in canvas units multiplied by z.
void LoomworkCanvas::drawPort (juce::Graphics& g, const Card& card, const Port& port, int index, bool isOutput)
{
    const auto& style = getRackStyle();
    const auto& drag = *wireDrag;
    const float z = viewState.zoom;
    // The card must be an element of cards and not a copy, as its number comes from its address.
    // Drag targets, hovered menus and hovered badges are matched by this number, hovered sockets
    // and links by the card's id.
    const int cardNumber = (int) (&card - cards.data());

    // Outputs that share a group's wire row show as the group's first output alone, which its header names
    bool groupHead = false;

    if (card.wireModes && isOutput)
    {
        const auto layout = LoomworkCardGeometry::groupLayout (card);

        if (const auto* group = groupOf (layout, index); group != nullptr && ! group->multiStrand)
        {
            if (index != group->first)
                return;

            groupHead = true;
        }
    }

    const auto p = toScreen (LoomworkCardGeometry::portAnchor (card, index, isOutput));
    // An input also counts as hovered while a dragged wire has it as its target.
    const bool hovered = (hoverState.hoveredSocketCard == card.id && hoverState.hoveredSocketPort == index
                          && hoverState.hoveredSocketOutput == isOutput)
                         || (! isOutput && drag.active && drag.targetCard == cardNumber && drag.targetPort == index);
    // A notes wire marks the notes inputs and the inputs of any kind, so they light up before the
    // pointer reaches them.
    const bool candidate = drag.active && ! isOutput && (port.kind == drag.kind || port.kind == anyKind);
    const bool connected = std::any_of (links.begin(), links.end(),
                                        [&] (const Link& l) {
                                            return isOutput ? l.fromCard == card.id && l.fromPort == index
                                                            : l.toCard == card.id && l.toPort == index;
                                        });
    // Full colour is for ports in use or within reach. An idle port is faint, or keeps its own
    // colour dimmed if it has one; alpha 0 means it has none.
    const auto m = connected || hovered || candidate ? LoomworkCardGeometry::portColour (port.kind, port.colour)
                   : port.colour.getAlpha() == 0     ? style.textFaint
                                                     : withScaledAlpha (port.colour, 0.8f);

    // Zoomed far out a socket is a plain dot and the port shows nothing else
    if (z < farViewZoom)
    {
        if (! port.socketHidden)
        {
            g.setColour (m);
            g.fillRect (juce::Rectangle<float> (10.0f * z, 10.0f * z).withCentre (p));
        }

        return;
    }

    // A hidden socket loses just its dot; the name, menu and badge are still drawn.
    if (! port.socketHidden)
    {
        // The radius is in pixels and not multiplied by z, so sockets stay easy to see when zoomed
        // out: 9 pixels across, 12 when hovered.
        const float radius = hovered ? 6.0f : 4.5f;
        const auto dot = juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (p);
        g.setColour (hovered ? m.withAlpha ((juce::uint8) 89) : getBackgroundColour());
        g.fillEllipse (dot);
        g.setColour (m);
        g.drawEllipse (dot, 1.6f);
    }

    // A bypassed card that lets audio through shows only the dots of its audio ports
    if (card.bypassed && card.throughPath && port.kind == audioKind)
        return;

    const auto& menu = gesture.hoveredPortMenu;
    const bool menuHovered =
        port.hasMenu && menu.card == cardNumber && menu.index == index && menu.isOutput == isOutput;

    if (menuHovered)
    {
        g.setColour (m.withAlpha ((juce::uint8) 31));
        g.fillRoundedRectangle (hitAreas->portMenuBounds (card, index, isOutput), 3.0f * z);
    }

    // The highlight above still applies to a group's head, but its name, info mark, chevron and
    // badge are left out here.
    if (groupHead)
        return;

    const auto label =
        style.isLight ? m.withAlpha ((juce::uint8) 242) : towardsWhite (m, 0.7692308f).withAlpha ((juce::uint8) 217);
    const auto nameFont = makeLabelFont ((isOutput && card.wireModes ? 9.5f : 10.0f) * z);
    // The measured width w places the info mark, choice and chevron beyond the name; box is just
    // the space the text is laid out in.
    const float w = nameFont.getStringWidthFloat (port.name), box = 90.0f * z;
    g.setColour (label);
    g.setFont (nameFont);
    drawRackText (
        g, port.name,
        juce::Rectangle<float> (isOutput ? p.x - 10.0f * z - box : p.x + 10.0f * z, p.y - 8.0f * z, box, 16.0f * z),
        isOutput ? juce::Justification::centredRight : juce::Justification::centredLeft, true);

    if (isOutput && port.info.isNotEmpty() && z >= markZoom)
    {
        const float d = 11.0f * z;
        painter->drawInfoMark (g, { p.x - 10.0f * z - w - 13.0f * z - 5.5f * z, p.y - d / 2.0f, d, d }, 7.5f * z,
                               port.info);
    }

    if (port.hasMenu)
    {
        float cx = isOutput ? p.x - 10.0f * z - w - 8.0f * z : p.x + 10.0f * z + w + 6.0f * z + 3.0f * z;

        if (! isOutput && port.choice.isNotEmpty())
        {
            const float left = p.x + 10.0f * z + w + 6.0f * z, width = choiceWidth (port, 9.5f * z);
            g.setColour (menuHovered ? style.textSecondary : style.textMuted);
            g.setFont (makeLabelFontSemiBold (9.5f * z));
            drawRackText (g, port.choice, juce::Rectangle<float> (left, p.y - 6.0f * z, width, 12.0f * z),
                          juce::Justification::centredLeft, true);
            // Replaces the position set above, moving the chevron past the choice.
            cx = left + 4.0f * z + width + 3.0f * z;
        }

        juce::Path chevron;
        chevron.startNewSubPath (cx - 2.4f * z, p.y - 1.2f * z);
        chevron.lineTo (cx, p.y + 1.44f * z);
        chevron.lineTo (cx + 2.4f * z, p.y - 1.2f * z);
        g.setColour (menuHovered ? label : label.withAlpha ((juce::uint8) 140));
        // The stroke stops thinning below zoom 0.8: at 0.5 it is 0.88 pixels wide instead of 0.55,
        // so the chevron stays visible.
        g.strokePath (chevron, juce::PathStrokeType (juce::jmax (z, 0.8f) * 1.1f, juce::PathStrokeType::curved,
                                                     juce::PathStrokeType::rounded));
    }

    if (port.badge.isNotEmpty() && z >= markZoom && ! (isOutput && card.wireModes))
    {
        const auto area = LoomworkCardGeometry::portBadgeBounds (card, index, isOutput);
        // Converting both corners applies pan and zoom to the very rectangle that portBadgeAt
        // tests, which keeps the drawn badge and its hit area together.
        const auto r = juce::Rectangle<float> (toScreen (area.getTopLeft()), toScreen (area.getBottomRight()));
        const auto path = makeNotchedRectPath (r, 2.0f * z, 4.0f * z);
        const bool badgeHovered = hoverState.hoveredBadge == Hit { cardNumber, index, isOutput };
        const auto base = style.isLight ? style.faceFill : juce::Colour (0xff09090b);
        g.setColour (base.interpolatedWith (m, style.isLight ? 0.06f : 0.08f));
        g.fillPath (path);

        if (badgeHovered)
        {
            g.setColour (m.withAlpha ((juce::uint8) 51));
            g.fillPath (path);
        }

        g.setColour (m.withAlpha (badgeHovered ? 0.95f : 0.7f));
        g.strokePath (path, juce::PathStrokeType (1.0f));
        g.setColour (style.isLight ? m : towardsWhite (m, 0.71428573f));
        g.setFont (makeLabelFontSemiBold (7.5f * z));
        drawRackText (g, port.badge, r, juce::Justification::centred, false);
    }
}

} // namespace velmora::ui
