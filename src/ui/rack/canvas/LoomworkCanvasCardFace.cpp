// The face of a rack card: its frame, header, copies box, steppers, buttons, subtitle, bypass overlay and cell
// strip, and the rectangles of these that the mouse code hits. Everything a card shows comes from its record.

#include "ui/rack/canvas/LoomworkCanvas.h"
#include "ui/rack/canvas/LoomworkCanvasParts.h"

#include "ui/rack/canvas/RackStyle.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"
#include "ui/widgets/SoftwareFrame.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
using Card = LoomworkCanvas::Card;

/** Below this zoom a card shows its frame and its name only, and its parts take no clicks. */
constexpr float farZoom = 0.35f;

// A fully transparent colour stands for a card without one of its own, which then takes the
// style's audio colour.
juce::Colour cardColour (const Card& card)
{
    return card.colour.getAlpha() != 0 ? card.colour : getRackStyle().audioColour;
}

/** Black or white, whichever reads on the colour, laid over it at 0.85. */
juce::Colour contrastingOn (juce::Colour c)
{
    return c.overlaidWith (
        (perceivedBrightness (c) >= 0.5f ? juce::Colours::black : juce::Colours::white).withAlpha (0.85f));
}

/** The card's outline: the top-right corner cut off, the other three rounded. */
juce::Path cardOutline (juce::Rectangle<float> s, float z)
{
    // Lengths are canvas units times the zoom. cardSolidInside relies on no corner reaching
    // further in than the 10 units of the cut, so a larger corner here needs a larger margin
    // there.
    const float r = 8.0f * z, cut = 10.0f * z;
    const float x = s.getX(), y = s.getY(), right = s.getRight(), bottom = s.getBottom();
    juce::Path p;
    p.startNewSubPath (x + r, y);
    p.lineTo (right - cut, y);
    p.lineTo (right, y + cut);
    p.lineTo (right, bottom - r);
    p.quadraticTo (right, bottom, right - r, bottom);
    p.lineTo (x + r, bottom);
    p.quadraticTo (x, bottom, x, bottom - r);
    p.lineTo (x, y + r);
    p.quadraticTo (x, y, x + r, y);
    p.closeSubPath();
    return p;
}

/** A part of a stepper box under a point: 0 minus (left 26/112), 1 the number, 2 plus (right 26/112). */
int stepperPart (juce::Rectangle<float> box, juce::Point<float> p)
{
    // The box is measured in 112ths of its width, so the parts scale with it: in a box 168 wide
    // the minus ends at 39. drawStepper paints its segments at the same 26 and 86, and the two
    // must agree. The point is taken to be inside the box already.
    const float u = box.getWidth() / 112.0f, x = p.x - box.getX();
    return x < 26.0f * u ? 0 : x < 86.0f * u ? 1 : 2;
}

/** The card's place in the card list (hover state names cards by it), -1 for a card not in it. */
int indexOf (const std::vector<Card>& cards, const Card& card)
{
    // Compares addresses, so the card must be a reference into the list itself; an equal copy
    // gives -1.
    return &card >= cards.data() && &card < cards.data() + cards.size() ? (int) (&card - cards.data()) : -1;
}

juce::Rectangle<float> screenRect (const LoomworkCanvas& canvas, juce::Rectangle<float> r)
{
    return { canvas.toScreen (r.getPosition()), canvas.toScreen (r.getBottomRight()) };
}

// Fills with the colour already set on g. The clip goes in as a path because the rectangle
// overload takes whole pixels only, while the borders between segments fall anywhere.
void fillClipped (juce::Graphics& g, const juce::Path& path, juce::Rectangle<float> clip)
{
    juce::Graphics::ScopedSaveState saved (g);
    juce::Path area;
    area.addRectangle (clip);
    g.reduceClipRegion (area);
    g.fillPath (path);
}
} // namespace

//==============================================================================
juce::Rectangle<float> LoomworkCardGeometry::getCardRect (const Card& card)
{
    return { card.x, card.y, card.width, LoomworkCardGeometry::cardHeight (card) };
}

// The whole pixels that the card's body covers completely, in screen coordinates, or an empty
// rectangle. What lies beneath them need not be painted, so the result must err on the small side:
// edges round inwards.
juce::Rectangle<int> LoomworkCanvas::Painter::cardSolidInside (const Card& card, juce::Rectangle<int> clip) const
{
    const auto s = screenRect (canvas, LoomworkCardGeometry::getCardRect (card));

    // Through a body that is not opaque the things beneath would show, so no pixel may be left
    // out.
    if (! getRackStyle().cardTop.isOpaque() || ! getRackStyle().cardBottom.isOpaque())
        return {};

    // Clear of the rounded and cut corners (10 units at most) by a pixel
    const float margin = 10.0f * canvas.viewState.zoom + 1.0f;
    // At a zoom of 1 the margin is 11: a card from 100.4 to 300.4 has its inside from 112 to 289.
    const int left = (int) std::ceil (s.getX() + margin), top = (int) std::ceil (s.getY() + margin);
    const int right = (int) std::floor (s.getRight() - margin), bottom = (int) std::floor (s.getBottom() - margin);
    // The renderer leaves the pixels along the edge of its clip a shade short of full cover: those stay out
    const auto inside = right > left && bottom > top ? juce::Rectangle<int> (left, top, right - left, bottom - top)
                                                     : juce::Rectangle<int>();
    return inside.getIntersection (clip.reduced (1));
}

// The caller must have set the same gradient as g's fill beforehand: the outline is filled with
// g's current fill, while body serves to paint the colour column.
void LoomworkCanvas::Painter::fillCardBody (juce::Graphics& g, const Card& card, const juce::Path& outline,
                                            const juce::ColourGradient& body)
{
    // A vertical gradient's pixels depend on their row alone: the renderer paints the gradient down a column of
    // the frame's height, and each row of the body's solid inside takes its row's colour as a plain fill, which
    // the frame takes far faster than the gradient's pixel-by-pixel blend. Only for the software renderer moved
    // by whole pixels; any other context fills the whole outline with the gradient.
    const auto inside = cardSolidInside (card, g.getClipBounds());
    auto* renderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&g.getInternalContext());

    // Nothing solid to speed up, another kind of renderer, or a gradient that also varies along x:
    // all take the plain fill.
    if (inside.isEmpty() || renderer == nullptr || body.point1.x != body.point2.x)
    {
        g.fillPath (outline);
        return;
    }

    const auto& state = softwareframe::RendererState::of (*renderer);
    const int frameHeight = state.image.getHeight(), offset = state.transform.offset.y;

    // The column has one pixel for each row of the frame, so the inside must lie within those rows
    // once shifted; a scaled or rotated context has no such match between rows.
    if (! state.transform.isOnlyTranslated || inside.getY() + offset < 0 || inside.getBottom() + offset > frameHeight)
    {
        g.fillPath (outline);
        return;
    }

    // Kept from card to card and remade only when the frame's height changes. It needs no
    // clearing, since just the rows painted for this card are read back.
    if (cardColumnScratch.getHeight() != frameHeight)
        cardColumnScratch = juce::Image (juce::Image::RGB, 1, frameHeight, false);

    {
        juce::Graphics column (cardColumnScratch);
        // The same vertical offset as the frame's puts row y of the card at row y + offset of the
        // column, so the colours match the edge that is filled with the gradient itself.
        column.setOrigin (0, offset);
        column.setGradientFill (body);
        column.fillRect (juce::Rectangle<int> (0, inside.getY(), 1, inside.getHeight()));
    }

    {
        // First the rim: the inside is cut out so that it is not painted twice. The clip has to be
        // restored before the rows below are filled, or they would be cut out too.
        juce::Graphics::ScopedSaveState saved (g);
        g.excludeClipRegion (inside);
        g.fillPath (outline);
    }

    const juce::Image::BitmapData rows (cardColumnScratch, juce::Image::BitmapData::readOnly);
    // The loop replaces g's fill with plain colours; the saved state gives the caller its gradient
    // back.
    juce::Graphics::ScopedSaveState saved (g);

    for (int y = inside.getY(); y < inside.getBottom(); ++y)
    {
        g.setColour (rows.getPixelColour (0, y + offset));
        softwareframe::fillRect (g, juce::Rectangle<int> (inside.getX(), y, inside.getWidth(), 1).toFloat());
    }
}

juce::Rectangle<float> LoomworkCardGeometry::copiesBoxBounds (const Card& card)
{
    // Ends 12 units short of the card's right edge (124 less the width of 112). paintCard keeps
    // the same 124 units free beside the name.
    return { card.x + card.width - 124.0f, card.y + 12.0f, 112.0f, 28.0f };
}

juce::Rectangle<float> LoomworkCardGeometry::stepperBounds (const Card& card, int stepper)
{
    // Room is shared between at least two columns, so a lone stepper takes half the row and not
    // all of it. On a card 300 wide each of two is (300 - 24 - 10) / 2 = 133 wide, the second
    // starting at 155.
    const int n = juce::jmax ((int) card.steppers.size(), 2);
    const float w = (card.width - 24.0f - 10.0f * (float) (n - 1)) / (float) n;
    // The row sits below the ports: the side with more of them counts, 25 units each, so two ports
    // put it 144 units down.
    const float p = (float) juce::jmax (card.inputs.size(), card.outputs.size());
    return { card.x + 12.0f + (float) stepper * (w + 10.0f), card.y + 94.0f + 25.0f * p, w, 22.0f };
}

float LoomworkCardGeometry::cellStripTop (const Card& card)
{
    // Measured up from the card's bottom edge; footer buttons beneath the strip take 34 units
    // more.
    return card.y + LoomworkCardGeometry::cardHeight (card) - (card.footerButtons ? 66.0f : 32.0f);
}

// Returns the card's index, the stepper's index (-1 for the copies box) and the part hit, or a
// default hit when there is none. setHoveredStepper stores such a hit and paintCard compares it
// with its own index, so both depend on the order of the card list.
LoomworkCanvas::StepperHit LoomworkCanvas::HitAreas::stepperAt (juce::Point<float> screenPoint) const
{
    if (canvas.viewState.zoom < farZoom)
        return {};

    const auto c = canvas.toCanvas (screenPoint);

    // The top card under the point answers, so a stepper under another card is not hit
    for (int i = (int) canvas.cards.size() - 1; i >= 0; --i)
    {
        const auto& card = canvas.cards[(size_t) i];

        if (! LoomworkCardGeometry::getCardRect (card).contains (c))
            continue;

        // A card with no copies count has no such box, so its place must not answer.
        if (card.copies > 0 && LoomworkCardGeometry::copiesBoxBounds (card).contains (c))
            return { i, -1, stepperPart (LoomworkCardGeometry::copiesBoxBounds (card), c) };

        for (int s = 0; s < (int) card.steppers.size(); ++s)
            if (const auto box = LoomworkCardGeometry::stepperBounds (card, s); box.contains (c))
                return { i, s, stepperPart (box, c) };

        // The search ends at this card even when none of its boxes was hit: it covers whatever
        // lies below.
        return {};
    }

    return {};
}

void LoomworkCanvas::Pointer::setHoveredStepper (StepperHit hit)
{
    if (hit == canvas.hoverState.hoveredStepper)
        return;

    // Both the card losing the highlight and the one gaining it need repainting, so this runs
    // before the old hit is overwritten. The range test skips -1 and an old index beyond the end
    // of a list that has since become shorter.
    for (const int index : { canvas.hoverState.hoveredStepper.card, hit.card })
        if (index >= 0 && index < (int) canvas.cards.size())
            canvas.markCardChanged (canvas.cards[(size_t) index]);

    canvas.hoverState.hoveredStepper = hit;
}

//==============================================================================
void LoomworkCanvas::paintCard (juce::Graphics& g, const Card& card)
{
    const auto& style = getRackStyle();
    const float z = viewState.zoom;
    const auto s = screenRect (*this, LoomworkCardGeometry::getCardRect (card));

    // The margin of 40 px keeps cards whose frame is just out of view but whose shadow still
    // reaches into it.
    if (! s.intersects (viewState.visibleArea.expanded (40.0f)))
        return;

    const int index = indexOf (cards, card);
    const auto colour = cardColour (card), readable = legibleAccent (colour);
    const auto outline = cardOutline (s, z);

    {
        // Opaque bodies decide the pixels wholly inside them alone: the shadow and the body leave out the insides of
        // the cards painted later, and the shadow its own body's, the most of it
        juce::Graphics::ScopedSaveState saved (g);
        // The area covers the shadow too, which reaches 6 units below the frame and 4 to its
        // right.
        painter->excludeLaterCardInsides (g, index, s.expanded (8.0f * z + 2.0f));

        {
            // This exclusion is for the shadow only and must end before the body is painted,
            // because the body is what fills those pixels.
            juce::Graphics::ScopedSaveState underBody (g);
            g.excludeClipRegion (painter->cardSolidInside (card, g.getClipBounds()));
            g.setColour (style.cardShadow.withMultipliedAlpha (0.45f));
            g.fillPath (outline, juce::AffineTransform::translation (4.0f * z, 6.0f * z));
        }

        const auto body = juce::ColourGradient::vertical (style.cardTop, s.getY(), style.cardBottom, s.getBottom());
        // fillCardBody paints with this fill, so it has to be set before the call.
        g.setGradientFill (body);
        painter->fillCardBody (g, card, outline, body);
    }

    g.setColour (style.controlOutline);
    g.strokePath (outline, juce::PathStrokeType (1.0f));

    if (selectedIds.count (card.id) != 0)
    {
        g.setColour (style.textPrimary.withAlpha (0.9f));
        g.strokePath (outline, juce::PathStrokeType (1.8f));
    }

    {
        // Clipped to the band's rows first, the outline's clip covers only those
        juce::Graphics::ScopedSaveState saved (g);
        const auto band = s.withHeight (3.0f * z);
        g.reduceClipRegion (band.getSmallestIntegerContainer());
        // The outline as a clip makes the coloured band follow the rounded and the cut corner.
        g.reduceClipRegion (outline);
        g.setColour (colour);
        g.fillRect (band);
    }

    if (z < farZoom)
    {
        // A card without a name shows its title here, and one with neither shows just its frame.
        const auto text = card.name.isNotEmpty() ? card.name : card.title;

        if (text.isEmpty())
            return;

        // The size is in screen pixels, not scaled by the zoom, so names stay readable from afar.
        // A text of 184 px in a card of 108 px goes from 13 to 6.5 and is held at 7.
        float height = 13.0f;
        const float textWidth = makeUiFontSemiBold (height).getStringWidthFloat (text);

        if (s.getWidth() - 8.0f < textWidth)
            height = juce::jmax (7.0f, 13.0f * (s.getWidth() - 8.0f) / textWidth);

        // A card too low for its text goes without: 13 px need a card of at least 17 px.
        if (height <= s.getHeight() - 4.0f)
        {
            g.setFont (makeUiFontSemiBold (height));
            g.setColour (style.textSecondary);
            drawRackText (g, text, s.reduced (4.0f, 2.0f).toNearestInt(), juce::Justification::centred, true);
        }

        // Steppers, buttons and cells are not painted from here on; stepperAt refuses hits below
        // the same zoom, so nothing unseen can be pressed.
        return;
    }

    g.setFont (makeLabelFontSemiBold (9.0f * z));
    g.setColour (readable);
    drawRackText (
        g, card.title,
        juce::Rectangle<float> (s.getX() + 12.0f * z, s.getY() + 12.0f * z, s.getWidth() - 24.0f * z, 12.0f * z),
        juce::Justification::centredLeft, true);

    {
        // Keeps the name clear of what shares the header at its right: the copies box or, without
        // one, the action button. Footer buttons take nothing from it.
        const float rightSpace = card.copies >= 1                                       ? 124.0f * z
                                 : card.actionText.isNotEmpty() && ! card.footerButtons ? 100.0f * z
                                                                                        : 0.0f;
        const float leftSpace = card.hasToggleAtLeft() ? 20.0f * z : 0.0f;
        const float available = s.getWidth() - 24.0f * z - rightSpace - leftSpace;
        auto font = makeUiFontSemiBold (15.0f * z);

        // Both widths include the zoom, so it cancels out: 200 px of text in 150 px gives 15 * 150
        // / 200 = 11.25 units. Below 11 units the font shrinks no further and the text has to be
        // cut to fit.
        if (const float w = font.getStringWidthFloat (card.name); w > available && w > 0.0f)
            font = makeUiFontSemiBold (juce::jmax (11.0f, 15.0f * available / w) * z);

        g.setFont (font);
        g.setColour (card.bypassed ? style.anyColour : style.textPrimary);
        drawRackText (
            g, card.name,
            juce::Rectangle<float> (s.getX() + 12.0f * z + leftSpace, s.getY() + 26.0f * z, available, 20.0f * z),
            juce::Justification::centredLeft, true);
    }

    // The hovered part of one of this card's boxes, or -1. A stepper of -1 asks for the copies
    // box, as in stepperAt's result.
    const auto hoveredPart = [this, index] (int stepper)
    {
        return hoverState.hoveredStepper.card == index && hoverState.hoveredStepper.stepper == stepper
                   ? hoverState.hoveredStepper.part
                   : -1;
    };

    if (card.copies > 0)
        drawStepper (g, LoomworkCardGeometry::copiesBoxBounds (card), card, hoveredPart (-1),
                     juce::String (juce::CharPointer_UTF8 ("\xc3\x97")) + juce::String (card.copies), 19.0f, false);

    for (int i = 0; i < (int) card.steppers.size(); ++i)
    {
        const auto& stepper = card.steppers[(size_t) i];
        const auto box = LoomworkCardGeometry::stepperBounds (card, i);
        g.setFont (makeLabelFontSemiBold (8.5f * z));
        g.setColour (style.anyColour);
        drawRackText (g, stepper.label,
                      screenRect (*this, { box.getX() + 2.0f, box.getY() - 14.0f, box.getWidth(), 14.0f }),
                      juce::Justification::centredLeft, true);
        drawStepper (g, box, card, hoveredPart (i), stepper.value, 13.0f, stepper.arrows);

        if (stepper.tip.isNotEmpty())
            addTooltipRegion (screenRect (*this, box), stepper.tip);
    }

    if (card.actionText.isNotEmpty())
        painter->paintCardButtons (g, card);

    {
        const auto font = makeLabelFont (8.5f * z);
        const juce::Rectangle<float> line (s.getX() + 12.0f * z, s.getY() + 48.5f * z, s.getWidth() - 24.0f * z,
                                           11.0f * z);
        g.setFont (font);
        g.setColour (style.textMuted);
        drawRackText (g, card.subtitle, line, juce::Justification::centredLeft, true);

        if (card.subtitleInfo.isNotEmpty() && card.subtitle.isNotEmpty() && z >= 0.5f)
        {
            // The mark follows the end of the text, or the end of the line when the subtitle is
            // longer than its room.
            const float end = line.getX() + juce::jmin (font.getStringWidthFloat (card.subtitle), line.getWidth());
            painter->drawInfoMark (g, { end + 6.0f * z, s.getY() + 49.0f * z, 10.0f * z, 10.0f * z }, 7.0f * z,
                                   card.subtitleInfo);
        }
    }

    if (card.wireModes)
        painter->paintWireModeFace (g, card);

    // The veil dims only what is already painted: the header, steppers, buttons and wire mode
    // face. The bypass line, rows, monitor, pads and cells come after it and keep their full
    // strength, so moving a call across this block changes how a bypassed card looks.
    if (card.bypassed)
    {
        g.setColour (style.canvasBackground.withAlpha (0.45f));
        g.fillPath (outline);

        // The line joins the first input to the first output, so both lists must have an entry
        // before their anchors and colour are used.
        if (card.throughPath && ! card.inputs.empty() && ! card.outputs.empty() && z >= 0.3f)
        {
            const auto from = toScreen (LoomworkCardGeometry::portAnchor (card, 0, false)),
                       to = toScreen (LoomworkCardGeometry::portAnchor (card, 0, true));
            const float weight = juce::jmax (z, 0.6f), mx = (from.x + to.x) * 0.5f, y0 = from.y;
            g.setColour (LoomworkCardGeometry::portColour (audioKind, card.inputs.front().colour));
            g.drawLine ({ from, to }, weight * 2.2f);

            juce::Path arrow;
            arrow.startNewSubPath (mx - 3.0f * z, y0 - 5.0f * z);
            arrow.lineTo (mx + 3.0f * z, y0);
            arrow.lineTo (mx - 3.0f * z, y0 + 5.0f * z);
            g.strokePath (arrow, juce::PathStrokeType (weight * 1.8f));

            g.setColour (style.warningColour);
            g.setFont (makeLabelFontSemiBold (9.0f * z));
            drawRackText (g, "BYPASSED", juce::Rectangle<float> (s.getX(), y0 + 8.0f * z, s.getWidth(), 14.0f * z),
                          juce::Justification::centred, true);
        }
    }

    painter->paintRows (g, card);

    if (card.monitor.kind > 0)
        painter->paintMonitorFace (g, card);

    if (card.noteModule.kind >= 0)
        paintNoteModuleFace (g, card);

    if (card.hasPads)
        paintPadsFace (g, card);

    if (! card.cells.empty())
        painter->paintCellStrip (g, card);
}

//==============================================================================
void LoomworkCanvas::Painter::paintCardButtons (juce::Graphics& g, const Card& card)
{
    // Paints one of two forms: a single button in the header, or a footer panel that holds the
    // action, an optional swap button and, above them, the background of the cell strip. paintCard
    // calls this before paintCellStrip, so the cells land on the panel.
    const auto& style = getRackStyle();
    const float z = canvas.viewState.zoom;
    const auto colour = cardColour (card);
    const auto action = screenRect (canvas, LoomworkCardGeometry::actionButtonBounds (card));
    const bool actionHovered = canvas.gesture.actionHoverCard == card.id;

    if (! card.footerButtons)
    {
        const auto shape = makeNotchedRectPath (action, 0.0f, 6.0f * z);
        g.setColour (actionHovered ? style.buttonHover : style.buttonFill);
        g.fillPath (shape);
        g.setColour (actionHovered ? colour.withAlpha (0.8f) : style.controlOutline);
        g.strokePath (shape, juce::PathStrokeType (1.0f));
        g.setColour (actionHovered ? style.textPrimary : style.textTertiary);
        g.setFont (makeLabelFontSemiBold (9.0f * z));
        drawRackText (g, card.actionText, action, juce::Justification::centred, true);
        return;
    }

    const auto swapCanvas = LoomworkCardGeometry::swapButtonBounds (card);
    // An empty rectangle means that the card has no swap button.
    const bool hasSwap = ! swapCanvas.isEmpty();
    const bool swapHovered = hasSwap && canvas.gesture.swapHoverCard == card.id;
    auto panelCanvas = hasSwap ? LoomworkCardGeometry::actionButtonBounds (card).getUnion (swapCanvas)
                               : LoomworkCardGeometry::actionButtonBounds (card);

    // The panel grows upwards to 6 units above the cells, so strip and buttons read as one piece.
    if (! card.cells.empty())
        panelCanvas = panelCanvas.withTop (LoomworkCardGeometry::cellStripTop (card) - 6.0f);

    // Half a pixel inwards, so that the 1 px outline stays within the panel's bounds.
    const auto panel = screenRect (canvas, panelCanvas).reduced (0.5f);
    const auto shape = makeNotchedRectPath (panel, 3.0f * z, 6.0f * z);
    g.setColour (style.faceFill);
    g.fillPath (shape);

    if (! card.cells.empty())
    {
        g.setColour (style.controlOutline);
        g.fillRect (panel.getX() + 6.0f * z, action.getY() - 1.0f, panel.getWidth() - 12.0f * z, 1.0f);
    }

    // The dividing line lies 3 units left of the swap button. Without one it is the panel's right
    // edge, which gives the action the full width and leaves the other half empty.
    const float split = hasSwap ? canvas.toScreen ({ swapCanvas.getX() - 3.0f, 0.0f }).x : panel.getRight();
    const auto actionHalf = panel.withRight (split), swapHalf = panel.withLeft (split);
    g.setColour (style.buttonHover);

    if (actionHovered)
        fillClipped (g, shape, actionHalf);

    if (swapHovered)
        fillClipped (g, shape, swapHalf);

    g.setColour (juce::Colours::white.withAlpha (style.isLight ? 0.7f : 0.06f));
    g.fillRect (panel.getX() + 4.0f * z, panel.getY() + 1.0f, panel.getWidth() - 12.0f * z, 1.0f);
    g.setColour (actionHovered || swapHovered ? colour.withAlpha (0.6f) : style.controlOutline);
    g.strokePath (shape, juce::PathStrokeType (1.0f));

    // The halves are as high as the panel, cells included; the content gets the button's own rows,
    // or the label would be centred too high.
    canvas.drawCardButtonContent (g, card, actionHalf.withY (action.getY()).withHeight (action.getHeight()),
                                  card.actionText, actionHovered, 0);

    if (hasSwap)
    {
        g.setColour (style.controlOutline);
        g.fillRect (split, action.getY() + 5.0f * z, 1.0f, action.getHeight() - 10.0f * z);
        canvas.drawCardButtonContent (g, card, swapHalf.withY (action.getY()).withHeight (action.getHeight()),
                                      card.swapText, swapHovered, 1);
    }
}

// Draws an icon and a label, centred together in r. paintCardButtons calls it for each half of the
// footer and has painted the background by then.
void LoomworkCanvas::drawCardButtonContent (juce::Graphics& g, const Card& card, juce::Rectangle<float> r,
                                            const juce::String& text, bool hovered, int icon)
{
    const auto& style = getRackStyle();
    const float z = viewState.zoom;
    const auto textColour = hovered ? style.textPrimary : style.textTertiary;
    const auto font = makeLabelFontSemiBold (9.0f * z);
    const float w = font.getStringWidthFloat (text);
    // The icon takes 18 units before the text. With a centre at 100, a zoom of 1 and text 42 wide,
    // the group starts at 70, the icon's middle is at 76 and the text begins at 88.
    const float q = r.getCentreX() - (18.0f * z + w) * 0.5f, b = q + 6.0f * z;
    const auto actionBox = LoomworkCardGeometry::actionButtonBounds (card);
    // Taken from the action button for both halves, so the two icons sit at the same height.
    const float c = toScreen (actionBox.getCentre()).y;

    juce::Path p;

    // Icon 0 is a box with an arrow leaving it to the upper right; any other value gives two
    // arrows pointing opposite ways.
    if (icon == 0)
    {
        p.addRectangle (b - 5.0f * z, c - 3.0f * z, 8.0f * z, 8.0f * z);
        p.startNewSubPath (b - z, c + z);
        p.lineTo (b + 5.0f * z, c - 5.0f * z);
        p.startNewSubPath (b + 1.5f * z, c - 5.0f * z);
        p.lineTo (b + 5.0f * z, c - 5.0f * z);
        p.lineTo (b + 5.0f * z, c - 1.5f * z);
        g.setColour (hovered ? cardColour (card) : cardColour (card).withAlpha ((juce::uint8) 204));
    }
    else
    {
        p.startNewSubPath (b - 5.0f * z, c - 2.5f * z);
        p.lineTo (b + 5.0f * z, c - 2.5f * z);
        p.lineTo (b + 2.5f * z, c - 5.0f * z);
        p.startNewSubPath (b + 5.0f * z, c + 2.5f * z);
        p.lineTo (b - 5.0f * z, c + 2.5f * z);
        p.lineTo (b - 2.5f * z, c + 5.0f * z);
        g.setColour (textColour);
    }

    g.strokePath (p, juce::PathStrokeType (juce::jmax (z, 0.8f) * 1.2f, juce::PathStrokeType::curved,
                                           juce::PathStrokeType::rounded));
    g.setColour (textColour);
    g.setFont (font);
    // The 4 px of slack keep rounding to whole pixels from shortening a text that just fits.
    drawRackText (g, text, juce::Rectangle<float> (q + 18.0f * z, r.getY(), w + 4.0f, r.getHeight()),
                  juce::Justification::centredLeft, true);
}

// Draws a stepper or the copies box from a rectangle in canvas units, with the font size in the
// same units. Segments 0 and 2 light up when hovered; 1 (the number) and -1 (none) leave the box
// plain.
void LoomworkCanvas::drawStepper (juce::Graphics& g, juce::Rectangle<float> area, const Card& card, int hoveredSegment,
                                  const juce::String& valueText, float fontSize, bool arrows)
{
    const auto& style = getRackStyle();
    const float z = viewState.zoom;
    const auto colour = cardColour (card);
    const auto r = screenRect (*this, area);
    const float u = r.getWidth() / 112.0f;
    // The same division as stepperPart: 26 of 112 parts at each end, and the value in the 60
    // between.
    const auto minus = r.withWidth (26.0f * u), plus = r.withLeft (r.getX() + 86.0f * u);
    const auto value = r.withLeft (minus.getRight()).withRight (plus.getX());
    const auto shape = makeNotchedRectPath (r, 3.0f * z, 6.0f * z);

    g.setColour ((style.isLight ? style.faceFill : juce::Colour (0xFF09090B))
                     .interpolatedWith (colour, style.isLight ? 0.06f : 0.08f));
    g.fillPath (shape);

    if (hoveredSegment == 0 || hoveredSegment == 2)
    {
        g.setColour (colour.withAlpha ((juce::uint8) 56));
        fillClipped (g, shape, hoveredSegment == 0 ? minus : plus);
    }

    g.setColour (colour.withAlpha ((juce::uint8) 178));
    g.strokePath (shape, juce::PathStrokeType (1.0f));

    if (r.getHeight() > 6.0f * z)
    {
        const float x = std::floor (r.getX());
        g.setColour (colour.withAlpha ((juce::uint8) 76));

        for (const float at : { 26.0f, 86.0f })
            g.fillRect (x + at * u, r.getY() + 3.0f * z, 1.0f, r.getHeight() - 6.0f * z);
    }

    const auto symbols = legibleAccent (colour);
    g.setColour (symbols);

    if (arrows)
    {
        const float cy = r.getCentreY();
        juce::Path chevrons;

        // The sign mirrors one chevron into two: 1 points left at 13, the middle of the minus
        // segment, and -1 points right at 99, the middle of the plus segment.
        for (const float sign : { 1.0f, -1.0f })
        {
            const float cx = r.getX() + (sign > 0.0f ? 13.0f : 99.0f) * u;
            chevrons.startNewSubPath (cx + sign * 1.8f * z, cy - 3.6f * z);
            chevrons.lineTo (cx - sign * 1.8f * z, cy);
            chevrons.lineTo (cx + sign * 1.8f * z, cy + 3.6f * z);
        }

        g.strokePath (chevrons, juce::PathStrokeType (juce::jmax (z, 0.6f) * 1.7f, juce::PathStrokeType::curved,
                                                      juce::PathStrokeType::rounded));
    }
    else
    {
        g.setFont (makeLabelFontSemiBold (15.0f * z));
        // The minus sign proper, which matches the plus in width where a hyphen would look short.
        drawRackText (g, juce::String::charToString ((juce::juce_wchar) 0x2212), minus, juce::Justification::centred,
                      false);
        drawRackText (g, "+", plus, juce::Justification::centred, false);
    }

    g.setFont (makeLabelFontSemiBold (fontSize * z));
    drawRackText (g, valueText, value, juce::Justification::centred, true);
}

//==============================================================================
void LoomworkCanvas::Painter::paintCellStrip (juce::Graphics& g, const Card& card)
{
    // Paints the cells from left to right, each in layers: fill, number, corner mark, then ring.
    // paintCard calls it only for a card that has cells, as the first one's width is measured for
    // all.
    const auto& style = getRackStyle();
    const float z = canvas.viewState.zoom;
    const auto colour = cardColour (card), onText = contrastingOn (colour);
    const int n = (int) card.cells.size();
    const int index = indexOf (canvas.cards, card);
    // The width as drawn: cellBounds less the 1.5 units taken off at each side below.
    const float c = LoomworkCardGeometry::cellBounds (card, 0).getWidth() - 3.0f;
    // Numbers need cells at least 9 px wide: a drawn width of 12 units shows them from a zoom of
    // 0.75.
    const bool numbersShown = c * z >= 9.0f;
    // The flag lists may be shorter than the list of cells; a missing entry counts as false and is
    // never read.
    const auto flag = [] (const std::vector<bool>& bits, int i) { return i < (int) bits.size() && bits[(size_t) i]; };

    for (int i = 0; i < n; ++i)
    {
        const auto r =
            screenRect (canvas, LoomworkCardGeometry::cellBounds (card, i).reduced (1.5f)); // the hit area has a margin
        // The marks and rings are bit masks, bit 0 for the first cell. The test on i comes first
        // because a shift by the mask's width or more is undefined, so cells from the 33rd on have
        // neither.
        const bool marked = i < 32 && ((card.cellMarkBits >> i) & 1u) != 0;
        const bool ringed = i < 32 && ((card.cellRingBits >> i) & 1u) != 0;
        const bool hovered = canvas.gesture.hoveredCell.card == index && canvas.gesture.hoveredCell.index == i;
        const bool on = flag (card.cellOn, i);

        // On wins over the rest; a dimmed cell or one with a negative value gets the neutral track
        // colour, and what remains shows the card's colour at a quarter strength.
        g.setColour (on                                                     ? colour
                     : flag (card.cellDim, i) || card.cells[(size_t) i] < 0 ? style.meterTrack
                                                                            : colour.withAlpha (0.25f));
        g.fillRoundedRectangle (r, 2.0f * z);

        if (numbersShown)
        {
            g.setFont (makeLabelFontSemiBold (juce::jmin (0.6f * r.getHeight(), 11.5f * z)));
            g.setColour (on ? onText : ringed || marked || hovered ? style.textPrimary : style.textFaint);
            // Cells count from 0 in the code and from 1 on the screen.
            drawRackText (g, juce::String (i + 1), r, juce::Justification::centred, false);
        }

        if (marked)
        {
            // A small triangle in the top-right corner, at most 0.42 of the cell's height, so that
            // it stays clear of the number on low cells.
            const float leg = juce::jmin (0.42f * r.getHeight(), 6.0f * z);
            juce::Path mark;
            mark.addTriangle (r.getRight() - leg, r.getY(), r.getRight(), r.getY(), r.getRight(), r.getY() + leg);
            g.setColour (on ? onText : style.textPrimary);
            g.fillPath (mark);
        }

        if (ringed || hovered)
        {
            // The ring comes last so that nothing covers it, and it wins over hovering: a ringed
            // cell looks the same under the mouse.
            g.setColour (style.textPrimary.withAlpha (ringed ? 0.95f : 0.45f));
            g.drawRoundedRectangle (r.reduced (0.5f), 2.0f * z, ringed ? 1.4f : 1.0f);
        }
    }
}

} // namespace velmora::ui
