// What the rack canvas draws over its still picture, in this order: the feedback of a card dropped onto
// another, the ghosts a shift-drag leaves at the cards' starts, the value box of a range drag, the bottom bar,
// the help bubbles, the quick wheel and the rubber band. All of it follows the pointer, so none of it goes into the still image.

#include "ui/rack/canvas/LoomworkCanvas.h"
#include "ui/rack/canvas/LoomworkCanvasParts.h"
#include "ui/rack/canvas/RackStyle.h"
#include "ui/rack/canvas/RingSectorPath.h"

#include "engine/settings/AppSettings.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// Angles come in clockwise from 3 o'clock, as cos and sin give them on a screen whose y runs down.
// The added quarter turn converts them: a fromAngle of 0 becomes halfPi, which the framework's arc
// also places at 3 o'clock.
juce::Path makeRingSectorPath (juce::Point<float> centre, float innerRadius, float outerRadius, float fromAngle,
                               float toAngle)
{
    // The framework's arcs measure angles clockwise from 12 o'clock
    constexpr float quarter = juce::MathConstants<float>::halfPi;
    juce::Path path;
    // The outer arc starts the sub-path. The inner one runs back from toAngle to fromAngle and is
    // joined on by a straight edge, so closing the path draws the other edge. If both arcs ran the
    // same way, the outline would cross itself.
    path.addCentredArc (centre.x, centre.y, outerRadius, outerRadius, 0.0f, fromAngle + quarter, toAngle + quarter,
                        true);
    path.addCentredArc (centre.x, centre.y, innerRadius, innerRadius, 0.0f, toAngle + quarter, fromAngle + quarter,
                        false);
    path.closeSubPath();
    return path;
}

namespace
{
/** A bubble's outline: a rectangle with its top right corner cut off. */
juce::Path bubbleShape (juce::Rectangle<float> r, float cut)
{
    juce::Path p;
    p.startNewSubPath (r.getX(), r.getY());
    p.lineTo (r.getRight() - cut, r.getY());
    p.lineTo (r.getRight(), r.getY() + cut);
    p.lineTo (r.getRight(), r.getBottom());
    p.lineTo (r.getX(), r.getBottom());
    p.closeSubPath();
    return p;
}

void paintBubble (juce::Graphics& g, juce::Rectangle<float> r, float cut, juce::Colour bar)
{
    // The bar goes on last, over the outline's left edge. It can be a plain rectangle because the
    // only cut corner is on the right.
    const auto& style = getRackStyle();
    const auto shape = bubbleShape (r, cut);
    g.setColour (style.panelFill.withAlpha ((juce::uint8) 247));
    g.fillPath (shape);
    g.setColour (style.panelOutline);
    g.strokePath (shape, juce::PathStrokeType (1.0f));
    g.setColour (bar);
    g.fillRect (r.withWidth (2.0f));
}

/** Where a bubble of a width goes across: from its anchor's left, kept 6 px inside the canvas. */
float bubbleX (float anchorX, float width, int canvasWidth)
{
    // On a canvas 400 wide, right is 394, so a bubble of 380 starts at 14 at most and an anchor at
    // 200 gives 14. On one 300 wide the upper limit would be negative; the inner jmax raises it to
    // 6, which keeps the limits in order and lets the bubble run over on the right.
    const float right = juce::jmax ((float) canvasWidth - 12.0f, 0.0f) + 6.0f;
    return juce::jlimit (6.0f, juce::jmax (6.0f, right - width), anchorX);
}

/** How many lines a laid-out text takes: a line starts where a glyph sits more than 1 px below the last. */
int visualLines (const juce::GlyphArrangement& glyphs)
{
    int lines = 0;
    float last = 0.0f;

    for (const auto& glyph : glyphs)
    {
        // The first glyph counts as a line whatever its baseline: baselines 0, 0, 19, 19 give 2.
        // Text without glyphs gives 0 and so takes no height in paintCellHelp.
        if (lines == 0 || glyph.getBaselineY() > last + 1.0f)
            ++lines;

        last = glyph.getBaselineY();
    }

    return lines;
}
} // namespace

//==============================================================================
void LoomworkCanvas::setValueBox (juce::Rectangle<float> screenArea)
{
    if (screenArea != valueBox)
    {
        // The old area is repainted before the new one is stored, otherwise the previous box would
        // stay on screen. An empty rectangle takes the box away, since paintOverlays skips it.
        repaint (valueBox.getSmallestIntegerContainer().expanded (1));
        valueBox = screenArea;
        repaint (valueBox.getSmallestIntegerContainer().expanded (1));
    }
}

void LoomworkCanvas::Painter::paintOverlays (juce::Graphics& g)
{
    const auto& style = getRackStyle();
    const auto& gs = canvas.gesture;

    // Every card is offered; paintSwapFeedback itself turns away those that take no part in the
    // swap.
    for (size_t i = 0; i < canvas.cards.size(); ++i)
        paintSwapFeedback (g, canvas.cards[i], (int) i);

    // A ghost joins the start position noted under the card's id with the card's present size.
    // Cards without a noted start get none.
    if (gs.groupMove && canvas.cardDrag.movingCards)
        for (const auto& card : canvas.cards)
            if (const auto start = gs.groupMoveStarts.find (card.id); start != gs.groupMoveStarts.end())
            {
                const auto p = start->second.position;
                // Both corners go through toScreen, so the ghost follows pan and zoom like the
                // card itself.
                const juce::Rectangle<float> ghost (
                    canvas.toScreen (p),
                    canvas.toScreen (p + juce::Point<float> (card.width, LoomworkCardGeometry::cardHeight (card))));
                g.setColour (style.textPrimary.withAlpha (0.05f));
                g.fillRoundedRectangle (ghost, 6.0f * canvas.viewState.zoom);
                g.setColour (style.textPrimary.withAlpha (0.45f));
                g.drawRoundedRectangle (ghost, 6.0f * canvas.viewState.zoom, 1.0f);
            }

    if (! canvas.valueBox.isEmpty())
    {
        g.setColour (style.textPrimary.withAlpha (0.15f));
        g.fillRect (canvas.valueBox);
        g.setColour (style.textPrimary);
        g.drawRect (canvas.valueBox, 1.0f);
    }

    paintToolbar (g);
    paintCellHelp (g);
    paintToolbarTip (g);

    // The wheel is painted after the bar and both bubbles, so it covers them where they meet.
    if (canvas.wheelMenu->getWheelState().open && ! canvas.wheelMenu->getWheelState().sections.empty())
        canvas.wheelMenu->paintQuickWheel (g);

    if (gs.bandActive)
    {
        // Building the rectangle from two corners puts them in order, so the band may be dragged
        // in any direction.
        const juce::Rectangle<float> band (gs.bandStart, gs.bandEnd);
        g.setColour (style.textPrimary.withAlpha (0.06f));
        g.fillRect (band);
        g.setColour (style.textPrimary.withAlpha (0.55f));
        g.drawRect (band, 1.0f);
    }
}

void LoomworkCanvas::Painter::paintSwapFeedback (juce::Graphics& g, const Card& card, int index)
{
    const int target = canvas.gesture.swapTarget;

    // A negative target means no swap is on offer. Without that test the pressed card would be
    // outlined during any press.
    if (target < 0 || (index != target && index != canvas.cardDrag.pressedCard))
        return;

    const float z = canvas.viewState.zoom;
    const auto topLeft = canvas.toScreen ({ card.x, card.y });
    const juce::Rectangle<float> r (topLeft.x, topLeft.y, card.width * z, LoomworkCardGeometry::cardHeight (card) * z);

    // The outline stands outside the card by 3 units times the zoom, so the visible area is
    // widened before a card is ruled out. A card just past the edge can still show its frame.
    if (! r.intersects (canvas.viewState.visibleArea.expanded (40.0f)))
        return;

    const auto& style = getRackStyle();
    g.setColour (style.textPrimary.withAlpha (0.95f));
    g.drawRect (r.expanded (3.0f * z), 2.0f);

    // Both cards get the outline, but only the one dropped onto carries the badge.
    if (index != target)
        return;

    const auto badge = juce::Rectangle<float> (64.0f * z, 36.0f * z).withCentre (r.getCentre());
    g.setColour (canvas.getBackgroundColour().withAlpha (0.92f));
    g.fillRect (badge);
    g.setColour (style.textPrimary);
    g.drawRect (badge, 1.5f);

    // Two arrows, one each way
    const float left = badge.getX() + 14.0f * z, right = badge.getRight() - 14.0f * z, cy = badge.getCentreY();
    juce::Path sign;
    // At zoom 1 each arrow is 36 long, the badge's 64 less 14 at both ends. The upper one runs
    // right at 6 above the centre, the lower one left at 6 below it, and each head reaches 5 back
    // and 5 to either side.
    sign.startNewSubPath (left, cy - 6.0f * z);
    sign.lineTo (right, cy - 6.0f * z);
    sign.startNewSubPath (right - 5.0f * z, cy - 11.0f * z);
    sign.lineTo (right, cy - 6.0f * z);
    sign.lineTo (right - 5.0f * z, cy - z);
    sign.startNewSubPath (right, cy + 6.0f * z);
    sign.lineTo (left, cy + 6.0f * z);
    sign.startNewSubPath (left + 5.0f * z, cy + z);
    sign.lineTo (left, cy + 6.0f * z);
    sign.lineTo (left + 5.0f * z, cy + 11.0f * z);
    // The line thins with the zoom only down to 0.6, so it is never under 1.2 px wide.
    g.strokePath (sign, juce::PathStrokeType (2.0f * juce::jmax (z, 0.6f), juce::PathStrokeType::mitered,
                                              juce::PathStrokeType::rounded));
}

//==============================================================================
void LoomworkCanvas::Wheel::paintQuickWheel (juce::Graphics& g)
{
    const auto& style = getRackStyle();
    const auto c = quickWheel.centre;
    const float span = wheelSectionSpan(), start = wheelStartAngle();
    const int hovered = quickWheel.hoverSection;

    // Full opacity, whatever alpha the style's fill has, keeps the cards from showing through the
    // disc.
    g.setColour (style.panelFill.withAlpha (1.0f));
    g.fillEllipse (juce::Rectangle<float> (180.0f, 180.0f).withCentre (c));
    g.setFont (makeLabelFontSemiBold (10.5f));

    for (int i = 0; i < (int) quickWheel.sections.size(); ++i)
    {
        const auto& section = quickWheel.sections[(size_t) i];
        const float from = start + (float) i * span;
        // Trimming 0.025 radians off both ends leaves 0.05 between neighbours, which is 1.5 px at
        // the inner radius of 30 and 4.4 px at the outer radius of 88.
        const auto sector = makeRingSectorPath (c, 30.0f, 88.0f, from + 0.025f, from + span - 0.025f);

        if (i == hovered)
        {
            g.setColour (section.colour.withAlpha (0.22f));
            g.fillPath (sector);
            g.setColour (section.colour);
            g.strokePath (sector, juce::PathStrokeType (1.5f));
        }
        else
        {
            g.setColour (style.panelOutline);
            g.strokePath (sector, juce::PathStrokeType (1.0f));
        }

        const float m = from + span / 2.0f;
        // The title is centred at radius 59, halfway between 30 and 88, on the sector's middle
        // angle. This angle needs no quarter turn because cos and sin already start at 3 o'clock.
        const auto title = juce::Rectangle<float> (80.0f, 14.0f)
                               .withCentre (c + juce::Point<float> (std::cos (m), std::sin (m)) * 59.0f);
        g.setColour (i == hovered ? section.colour : style.textTertiary);
        g.drawText (section.label, title.toNearestInt(), juce::Justification::centred, true);
    }

    g.setColour (style.panelOutline);
    g.drawEllipse (juce::Rectangle<float> (48.0f, 48.0f).withCentre (c), 1.0f);
    g.setColour (style.textMuted);
    g.setFont (makeLabelFontSemiBold (8.5f));
    // The label is cut to its first 7 characters before it is drawn in the hub.
    g.drawText (quickWheel.centreLabel.substring (0, 7), juce::Rectangle<float> (60.0f, 12.0f).withCentre (c),
                juce::Justification::centred, true);

    // With no section hovered there is no list. The check also guards the indexing of sections
    // below.
    if (! juce::isPositiveAndBelow (hovered, (int) quickWheel.sections.size()))
        return;

    // The hovered section's items
    const auto& section = quickWheel.sections[(size_t) hovered];
    const auto list = wheelListBounds (hovered);
    const float rowHeight = wheelRowHeight (hovered);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillRect (list.translated (3.0f, 4.0f));
    g.setColour (style.panelFill.withAlpha (1.0f));
    g.fillRect (list);
    g.setFont (makeLabelFont (13.0f));

    for (int k = 0; k < (int) section.entries.size(); ++k)
    {
        // The row on screen comes from wheelDisplayRow and not from the entry's number, so the
        // separator test below asks about r: the top row has no line above it, whichever entry
        // stands there.
        const int r = wheelDisplayRow (hovered, k);
        const juce::Rectangle<float> row (list.getX(), list.getY() + (float) r * rowHeight, list.getWidth(), rowHeight);

        if (k == quickWheel.hoverEntry)
        {
            g.setColour (section.colour);
            g.fillRect (row);
            // The text is black from a brightness of 0.5 upwards and white below. At 0.85 opacity
            // a little of the section's colour stays in it.
            const auto over =
                perceivedBrightness (section.colour) >= 0.5f ? juce::Colours::black : juce::Colours::white;
            g.setColour (section.colour.overlaidWith (over.withAlpha (0.85f)));
        }
        else
        {
            if (r > 0)
            {
                g.setColour (style.panelOutline.withAlpha (0.6f));
                g.fillRect (row.getX() + 12.0f, row.getY(), row.getWidth() - 24.0f, 1.0f);
            }

            g.setColour (style.textPrimary);
        }

        g.drawText (section.entries[(size_t) k].first, row.reduced (14.0f, 0.0f).toNearestInt(),
                    juce::Justification::centredLeft, true);
    }

    g.setColour (section.colour);
    // The bar marks the edge facing the wheel. For a list from 100 to 260 the centre is 180: a
    // wheel at 50 puts the bar at 100 to 103, one at 300 puts it at 257 to 260. It follows the
    // rows so that a hovered row's fill can't cover it.
    g.fillRect (c.x <= list.getCentreX() ? list.withWidth (3.0f) : list.withLeft (list.getRight() - 3.0f));
    g.setColour (style.panelOutline);
    g.drawRect (list, 1.0f);
}

//==============================================================================
void LoomworkCanvas::Painter::paintToolbarTip (juce::Graphics& g)
{
    const auto& gs = canvas.gesture;

    if (gs.tipZone < 0 || gs.tipText.isEmpty() || ! gs.tipVisible)
        return;

    const auto& style = getRackStyle();
    const auto titleFont = makeLabelFontSemiBold (14.5f), bodyFont = makeLabelFont (14.0f);
    // The text up to the first line feed is the title and the rest is the body. Without a line
    // feed all of it is title and the body stays empty.
    const int lineBreak = gs.tipText.indexOfChar ('\n');
    const auto title = lineBreak < 0 ? gs.tipText : gs.tipText.substring (0, lineBreak);
    const auto bodyText = lineBreak < 0 ? juce::String() : gs.tipText.substring (lineBreak + 1);

    const float w = 380.0f, th = titleFont.getHeight();
    juce::GlyphArrangement body;
    body.addJustifiedText (bodyFont, bodyText, 0.0f, 0.0f, w - 28.0f, juce::Justification::left, 5.0f);
    // The range 0, -1 takes in all glyphs. An empty body measures 0, which leaves a bubble of the
    // title's height plus 26.
    const float bodyHeight = body.getBoundingBox (0, -1, true).getHeight();
    // The title starts 8 below the top and the body 6 below the title, so of the 26 added here 12
    // remain under the body.
    const float h = th + 10.0f + 6.0f + bodyHeight + 10.0f;

    const auto anchor = gs.tipAnchor;
    float y = anchor.getBottom() + 6.0f;

    // On a canvas 600 high the limit is 594. With an anchor from 480 to 500 and h at 120, y is 506
    // and the bubble would end at 626, so it goes above the anchor, to 354.
    if (y + h > juce::jmax ((float) canvas.getHeight() - 12.0f, 0.0f) + 6.0f)
        y = anchor.getY() - 6.0f - h;

    const float x = bubbleX (anchor.getX(), w, canvas.getWidth());
    paintBubble (g, { x, y, w, h }, 8.0f, style.expressionColour);

    g.setColour (style.textPrimary);
    g.setFont (titleFont);
    g.drawText (title, juce::Rectangle<float> (x + 14.0f, y + 8.0f, w - 28.0f, th).toNearestInt(),
                juce::Justification::centredLeft, true);

    // Laid out at the origin with its first baseline at 0: moved to its place
    g.setColour (style.textMuted);
    // The ascent is added because glyphs are placed by baseline; it brings the top of the text,
    // not its baseline, to 6 below the title.
    body.moveRangeOfGlyphs (0, -1, x + 14.0f, y + 8.0f + th + 6.0f + bodyFont.getAscent());
    body.draw (g);
}

void LoomworkCanvas::Painter::paintCellHelp (juce::Graphics& g)
{
    const auto& gs = canvas.gesture;
    const int index = gs.cellTip.card;

    // The order matters: the card's index is checked before it is used to look up the cells.
    if (! juce::isPositiveAndBelow (index, (int) canvas.cards.size()) || gs.cellTipLines.isEmpty()
        || ! juce::isPositiveAndBelow (gs.cellTip.index, (int) canvas.cards[(size_t) index].cells.size()))
        return;

    const auto& style = getRackStyle();
    const auto& card = canvas.cards[(size_t) index];
    const auto firstFont = makeLabelFontSemiBold (14.5f), bodyFont = makeLabelFont (14.0f);
    // One line height, from the taller of the two fonts, serves all lines, so the bubble's height
    // is simply a count of lines times this.
    const float leading = 5.0f, lineHeight = juce::jmax (firstFont.getHeight(), bodyFont.getHeight()) + leading;
    const float w = 370.0f, textWidth = w - 28.0f;

    // The drawn cell lies 1.5 units inside the area that takes its clicks
    const auto cell = LoomworkCardGeometry::cellBounds (card, gs.cellTip.index).reduced (1.5f);
    const auto cellTop = canvas.toScreen (cell.getTopLeft()), cellBottom = canvas.toScreen (cell.getBottomLeft());

    // The texts are laid out at the origin first, because the bubble's place depends on its
    // height, and that on how the texts wrap.
    std::vector<juce::GlyphArrangement> lines ((size_t) gs.cellTipLines.size());
    std::vector<int> counts;
    int total = 0;

    for (int i = 0; i < gs.cellTipLines.size(); ++i)
    {
        lines[(size_t) i].addJustifiedText (i == 0 ? firstFont : bodyFont, gs.cellTipLines[i], 0.0f, 0.0f, textWidth,
                                            juce::Justification::left, leading);
        counts.push_back (visualLines (lines[(size_t) i]));
        total += counts.back();
    }

    // Three texts of which one wraps onto a second line count as 4, giving 4 line heights plus 16.
    const float h = (float) total * lineHeight + 10.0f + 6.0f;
    float y = cellBottom.y + 8.0f;

    // If the bubble would pass the lower limit, it goes above the cell with the same gap of 8.
    if (y + h > juce::jmax ((float) canvas.getHeight() - 12.0f, 0.0f) + 6.0f)
        y = cellTop.y - 8.0f - h;

    const float x = bubbleX (cellTop.x, w, canvas.getWidth());
    paintBubble (g, { x, y, w, h }, 8.0f, card.colour);

    // The ascent's share of the font's height gives the baseline, and half the leading centres the
    // text in its line. With height 14, ascent 10.5, descent 3.5 and leading 5 that is 10.5 + 2.5
    // = 13. The first text uses the same offset despite its larger font.
    const float baseline =
        bodyFont.getHeight() * bodyFont.getAscent() / (bodyFont.getAscent() + bodyFont.getDescent()) + leading / 2.0f;
    float top = y + 8.0f;

    for (int i = 0; i < gs.cellTipLines.size(); ++i)
    {
        // After the first text, a leading pair of spaces picks the secondary colour over the muted
        // one.
        g.setColour (i == 0                                 ? style.textPrimary
                     : gs.cellTipLines[i].startsWith ("  ") ? style.textSecondary
                                                            : style.textMuted);
        lines[(size_t) i].moveRangeOfGlyphs (0, -1, x + 14.0f, top + baseline);
        lines[(size_t) i].draw (g);
        // The step uses the wrapped count, so a text that took two lines pushes the next one down
        // by two.
        top += (float) counts[(size_t) i] * lineHeight;
    }
}

} // namespace velmora::ui
