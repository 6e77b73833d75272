// The rows of a rack card: the power toggle left of the name, the mute button at the top right, the DRY/WET
// slider, a band of knob columns, chip rows and value rows, and the rectangles the mouse code hits them by.

#include "ui/rack/canvas/LoomworkCanvas.h"
#include "ui/rack/canvas/LoomworkCanvasParts.h"

#include "ui/rack/canvas/LoomworkCanvasValueEdit.h"
#include "ui/rack/canvas/RackStyle.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
using Card = LoomworkCanvas::Card;
using Row = LoomworkCanvas::Row;

/** How a row shows, tested in this order. */
enum class RowLook
{
    powerToggle,
    mixSlider,
    muteToggle,
    knobColumn,
    chipRow,
    valueRow
};

// One knob anywhere changes the layout of the whole card, so this looks at all rows and not just
// the one being placed.
bool cardRowsHaveKnob (const Card& card)
{
    return std::any_of (card.rows.begin(), card.rows.end(), [] (const Row& r) { return r.knob; });
}

// The number of columns in the knob band. Chips and plain values count as well as knobs, and so
// does a mix row that isn't a toggle.
int cardRowsNotToggles (const Card& card)
{
    return (int) std::count_if (card.rows.begin(), card.rows.end(), [] (const Row& r) { return ! r.toggle; });
}

// rowBounds and paintRows both choose by this function, so a row is drawn in the shape its
// rectangle was made for. The order settles rows with several flags: a mix row that is also a
// toggle is a slider, unless the toggle sits at the left.
RowLook rowLookOf (const Row& row, bool cardHasKnob)
{
    if (row.toggle && row.toggleAtLeft)
        return RowLook::powerToggle;

    if (row.mix)
        return RowLook::mixSlider;

    if (row.toggle)
        return RowLook::muteToggle;

    // From here the card decides and not the row: beside a knob, a chip row and a value row become
    // columns too, and the chip flag no longer matters.
    if (cardHasKnob)
        return RowLook::knobColumn;

    return row.chip ? RowLook::chipRow : RowLook::valueRow;
}

juce::Colour rowsCardColour (const Card& card)
{
    // Alpha 0 stands for a card without a colour of its own.
    return card.colour.getAlpha() != 0 ? card.colour : getRackStyle().audioColour;
}

/** A chip button: a notched box, highlighted when engaged, with the row's value in it. */
void drawRowChip (juce::Graphics& g, juce::Rectangle<float> b, const Row& row, bool hovered, float z)
{
    const auto& style = getRackStyle();
    const auto base = row.engaged ? style.warningColour : style.textMuted;
    const auto shape = makeNotchedRectPath (b, 2.0f * z, 4.0f * z);
    // Engaged is tested before hovered, so pointing at an engaged chip doesn't change its look.
    g.setColour (base.withAlpha (row.engaged ? 0.22f : hovered ? 0.14f : 0.06f));
    g.fillPath (shape);
    g.setColour (base.withAlpha (row.engaged ? 0.9f : 0.5f));
    g.strokePath (shape, juce::PathStrokeType (1.0f));
    g.setFont (makeLabelFontSemiBold (8.0f * z));
    g.setColour (row.engaged ? legibleAccent (base) : style.textMuted);
    drawRackText (g, row.value, b, juce::Justification::centred, true);
}

/** The label of a chip or value row, left in its first 70 units. */
void drawRowLabel (juce::Graphics& g, juce::Rectangle<float> r, const Row& row, float z)
{
    g.setFont (makeLabelFontSemiBold (8.0f * z));
    g.setColour (getRackStyle().anyColour);
    // The chip or value box starts at 74 units, which leaves a gap of 4 after the label.
    drawRackText (g, row.label, r.withWidth (70.0f * z), juce::Justification::centredLeft, true);
}

/** The DRY/WET slider across the card: captions, name and value, track, fill up to the level and handle. */
void drawRowMix (juce::Graphics& g, juce::Rectangle<float> r, const Row& row, bool hovered, juce::Colour base, float z)
{
    const auto& style = getRackStyle();
    // The rectangle is already in screen pixels, so z scales just the offsets inside it. Of the
    // row's 46 units the text takes the first 16, the track runs from 22 to 36 and the handle from
    // 18 to 40.
    const auto band = r.withHeight (16.0f * z);
    g.setFont (makeLabelFontSemiBold (8.0f * z));
    g.setColour (style.anyColour);
    drawRackText (g, "DRY", band, juce::Justification::centredLeft, false);
    drawRackText (g, "WET", band, juce::Justification::centredRight, false);
    g.setFont (makeLabelFontSemiBold (10.0f * z));
    g.setColour (style.textPrimary);
    drawRackText (g, row.label + "  " + row.value, band, juce::Justification::centred, true);

    const juce::Rectangle<float> track (r.getX() + 4.0f * z, r.getY() + 22.0f * z, r.getWidth() - 8.0f * z, 14.0f * z);
    // The level is clamped so that the handle can't leave the track. On a card 220 wide at zoom 1
    // the track is 192 wide, and level 0.25 puts the handle's middle 48 from its left end.
    const float e = track.getX() + track.getWidth() * juce::jlimit (0.0f, 1.0f, row.level);
    g.setColour (style.faceFill);
    g.fillRect (track);
    g.setColour (base.withAlpha (hovered ? 0.45f : 0.32f));
    g.fillRect (track.withRight (e));
    g.setColour (hovered ? base.withAlpha (0.8f) : style.controlOutline);
    g.drawRect (track, 1.0f);
    g.setColour (base);
    g.fillRect (juce::Rectangle<float> (e - 2.0f * z, track.getY() - 4.0f * z, 4.0f * z, track.getHeight() + 8.0f * z));
}

/** The speaker button at the card's top right: crossed out when muted, else with two sound arcs. */
void drawRowMute (juce::Graphics& g, juce::Rectangle<float> r, const Row& row, bool hovered, float z)
{
    const auto& style = getRackStyle();

    if (hovered)
    {
        g.setColour (style.buttonHover);
        g.fillRoundedRectangle (r, 3.0f * z);
    }

    // Muted wins over hovered here; the plate behind the speaker still shows the hover.
    g.setColour (row.engaged ? style.warningColour : hovered ? style.textSecondary : style.anyColour);
    const float s = r.getX() + 4.0f * z, c = r.getCentreY();
    juce::Path speaker;
    speaker.startNewSubPath (s, c - 2.5f * z);
    speaker.lineTo (s + 3.5f * z, c - 2.5f * z);
    speaker.lineTo (s + 7.5f * z, c - 6.0f * z);
    speaker.lineTo (s + 7.5f * z, c + 6.0f * z);
    speaker.lineTo (s + 3.5f * z, c + 2.5f * z);
    speaker.lineTo (s, c + 2.5f * z);
    speaker.closeSubPath();
    g.fillPath (speaker);

    if (row.engaged)
    {
        g.drawLine (s + 10.0f * z, c - 3.5f * z, s + 15.0f * z, c + 3.5f * z, 1.4f * z);
        g.drawLine (s + 15.0f * z, c - 3.5f * z, s + 10.0f * z, c + 3.5f * z, 1.4f * z);
        return;
    }

    juce::Path arcs;
    // JUCE measures arc angles clockwise from the top, so 0.55 to 2.6 radians opens to the right,
    // around 1.57. The final true starts a new sub-path, without which a line would join the two
    // arcs.
    arcs.addCentredArc (s + 7.5f * z, c, 4.0f * z, 4.0f * z, 0.0f, 0.55f, 2.6f, true);
    arcs.addCentredArc (s + 7.5f * z, c, 7.5f * z, 7.5f * z, 0.0f, 0.6f, 2.55f, true);
    g.strokePath (arcs, juce::PathStrokeType (1.2f * z));
}
} // namespace

//==============================================================================
float LoomworkCanvas::Card::knobRowHeight() const
{
    // The height also sets the knob's size, as drawKnob works out its radius from it.
    const int n = cardRowsNotToggles (*this);
    return n <= 1 ? 100.0f : n == 2 ? 86.0f : 70.0f;
}

bool LoomworkCanvas::Card::hasToggleAtLeft() const
{
    return std::any_of (rows.begin(), rows.end(), [] (const Row& r) { return r.toggle && r.toggleAtLeft; });
}

// Gives a row's rectangle in screen pixels, or an empty one for an index out of range. It is
// worked out in canvas units and converted at the end, and paintRows draws in the same rectangle.
juce::Rectangle<float> LoomworkCanvas::rowBounds (const Card& card, int i) const
{
    if (i < 0 || i >= (int) card.rows.size())
        return {};

    const auto& row = card.rows[(size_t) i];
    const bool knobs = cardRowsHaveKnob (card);
    // Rows start below the longer of the two port lists, at 25 units a port. Two inputs and three
    // outputs give p = 3, so value rows begin at 80 + 75 = 155 below the card's top.
    const float p = (float) juce::jmax (card.inputs.size(), card.outputs.size());
    const float x = card.x, y = card.y, w = card.width;
    juce::Rectangle<float> r;

    switch (rowLookOf (row, knobs))
    {
        case RowLook::powerToggle:
            // Both toggles have a fixed place in the card's upper part that depends on neither the
            // ports nor i.
            r = { x + 8.0f, y + 26.0f, 20.0f, 20.0f };
            break;
        case RowLook::muteToggle:
            r = { x + w - 34.0f, y + 10.0f, 22.0f, 22.0f };
            break;
        case RowLook::mixSlider:
            r = { x + 10.0f, y + 80.0f + 25.0f * p, w - 20.0f, 46.0f };
            break;
        case RowLook::knobColumn:
        {
            // Skipping toggles keeps the columns free of gaps. With width 220 and the rows toggle,
            // knob, knob, the last has one row before it and columns of 100, so it starts at x +
            // 110 and is 86 high.
            const int before = (int) std::count_if (card.rows.begin(), card.rows.begin() + i,
                                                    [] (const Row& other) { return ! other.toggle; });
            const float column = (w - 20.0f) / (float) juce::jmax (1, cardRowsNotToggles (card));
            r = { x + 10.0f + column * (float) before, y + 78.0f + 25.0f * p, column, card.knobRowHeight() };
            break;
        }
        case RowLook::chipRow:
        case RowLook::valueRow:
            // Here i counts every row of the card, toggles included, unlike the columns above.
            // Each row is 19 high in steps of 22, leaving 3 between rows.
            r = { x + 10.0f, y + 80.0f + 25.0f * p + 22.0f * (float) i, w - 20.0f, 19.0f };
            break;
    }

    return { toScreen (r.getPosition()), toScreen (r.getBottomRight()) };
}

void LoomworkCanvas::Painter::paintRows (juce::Graphics& g, const Card& card)
{
    const auto& style = getRackStyle();
    const float z = canvas.viewState.zoom;
    const auto colour = rowsCardColour (card);
    const bool knobs = cardRowsHaveKnob (card);
    // Hover is stored by the card's place in the vector. A card that isn't an element of it gets
    // -1 and is drawn without any hover, instead of with a meaningless number.
    const int index = &card >= canvas.cards.data() && &card < canvas.cards.data() + canvas.cards.size()
                          ? (int) (&card - canvas.cards.data())
                          : -1;

    for (int i = 0; i < (int) card.rows.size(); ++i)
    {
        const auto& row = card.rows[(size_t) i];
        const bool hovered =
            index >= 0 && canvas.valueEdit->hoveredRow.card == index && canvas.valueEdit->hoveredRow.index == i;
        const auto r = canvas.rowBounds (card, i);

        switch (rowLookOf (row, knobs))
        {
            case RowLook::powerToggle:
                // The dot is given the opposite of engaged, so an engaged power row reads as
                // switched off.
                drawToggleDot (g, r.getCentre(), 8.5f * z, ! row.engaged, colour.getARGB(), hovered, style.isLight);
                break;
            case RowLook::mixSlider:
                // A bypassed card's slider loses its colour; knobs below keep theirs.
                drawRowMix (g, r, row, hovered, card.bypassed ? style.anyColour : colour, z);
                break;
            case RowLook::muteToggle:
                drawRowMute (g, r, row, hovered, z);
                break;
            case RowLook::knobColumn:
                g.setFont (makeLabelFontSemiBold (7.5f * z));
                g.setColour (style.anyColour);
                drawRackText (g, row.label, r.withHeight (11.0f * z), juce::Justification::centred, true);

                if (row.knob)
                {
                    canvas.drawKnob (g, r, row, hovered, colour);
                    g.setFont (makeLabelFontSemiBold (8.0f * z));
                    g.setColour (style.textSecondary);
                    // withTop keeps the bottom edge and withHeight then shortens from the new top,
                    // so the order matters. In a column 100 high the value takes 88 to 99.
                    drawRackText (g, row.value, r.withTop (r.getBottom() - 12.0f * z).withHeight (11.0f * z),
                                  juce::Justification::centred, true);
                }
                else
                {
                    // A column without a knob gets a chip whether or not the row's chip flag is
                    // set.
                    drawRowChip (g, { r.getCentreX() - 24.0f * z, r.getY() + 24.0f * z, 48.0f * z, 18.0f * z }, row,
                                 hovered, z);
                }
                break;
            case RowLook::chipRow:
                drawRowLabel (g, r, row, z);
                drawRowChip (g, { r.getX() + 74.0f * z, r.getY() + 1.5f * z, 58.0f * z, r.getHeight() - 3.0f * z }, row,
                             hovered, z);
                break;
            case RowLook::valueRow:
            {
                drawRowLabel (g, r, row, z);
                const auto box = r.withLeft (r.getX() + 74.0f * z);
                g.setColour (style.faceFill);
                g.fillRoundedRectangle (box, 3.0f * z);
                g.setColour (hovered ? colour.withAlpha (0.7f) : style.controlOutline);
                // Half a pixel inwards, so the 1 pixel outline stays within the filled box.
                g.drawRoundedRectangle (box.reduced (0.5f), 3.0f * z, 1.0f);
                g.setFont (makeLabelFontSemiBold (9.0f * z));
                g.setColour (style.textSecondary);
                drawRackText (g, row.value, box.reduced (6.0f * z, 0.0f), juce::Justification::centredRight, true);
                break;
            }
        }
    }
}

void LoomworkCanvas::drawKnob (juce::Graphics& g, juce::Rectangle<float> r, const Row& row, bool hovered,
                               juce::Colour colour) const
{
    const auto& style = getRackStyle();
    const float z = viewState.zoom;
    // The smaller of what the column's width and height allow. Heights 100, 86 and 70 allow radii
    // of 32, 25 and 17 units; a column 30 wide holds it to 9.
    const float radius = juce::jmin (r.getWidth() / 2.0f - 6.0f * z, ((r.getHeight() / z - 70.0f) / 2.0f + 17.0f) * z);

    // Written as a negated test so that it also stops a NaN. A column of 12 units or less leaves
    // no radius, and the square root below needs a positive one.
    if (! (radius > 0.0f))
        return;

    // 13 units down clears the caption, which takes the first 11.
    const juce::Point<float> centre (r.getCentreX(), r.getY() + 13.0f * z + radius);
    const auto circle = [&centre] (float rad)
    { return juce::Rectangle<float> (2.0f * rad, 2.0f * rad).withCentre (centre); };

    g.setColour (style.faceFill);
    g.fillEllipse (circle (radius));
    g.setColour (hovered ? colour.withAlpha ((juce::uint8) 178) : style.controlOutline);
    g.drawEllipse (circle (radius), 1.0f);

    // The square root makes the ring thicken more slowly than the knob grows: v is 1 at radius 17
    // and about 1.37 at 32, giving strokes of 3 and 4.1 units.
    const float v = std::sqrt (radius / (17.0f * z));
    const float a = radius - 4.5f * z * v;
    const juce::PathStrokeType stroke (3.0f * z * v, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    // 135 degrees to either side of the top, which leaves a quarter turn open at the bottom.
    constexpr float rest = juce::MathConstants<float>::pi * 0.75f;

    juce::Path track;
    track.addCentredArc (centre.x, centre.y, a, a, 0.0f, -rest, rest, true);
    g.setColour (style.meterTrack);
    g.strokePath (track, stroke);

    // Level 0 is the left end, 0.5 the top and 1 the right end; 0.25 gives -67.5 degrees.
    const float theta = juce::jlimit (0.0f, 1.0f, row.level) * 2.0f * rest - rest;
    const float start = row.bipolar ? 0.0f : -rest;
    g.setColour (colour);

    // With almost nothing to sweep, as for a bipolar value at its middle, the arc is left out and
    // the dot alone marks the value.
    if (std::abs (theta - start) > 0.01f)
    {
        juce::Path value;
        // A bipolar value below the middle has theta before start, so the two are sorted to draw
        // from the smaller angle.
        value.addCentredArc (centre.x, centre.y, a, a, 0.0f, juce::jmin (start, theta), juce::jmax (start, theta),
                             true);
        g.strokePath (value, stroke);
    }

    // cos and sin count from the right and theta from the top, hence the quarter turn. For theta 0
    // the tip is straight above the centre, as y grows downwards.
    const float angle = theta - juce::MathConstants<float>::halfPi;
    const juce::Point<float> tip (centre.x + a * std::cos (angle), centre.y + a * std::sin (angle));
    g.fillEllipse (juce::Rectangle<float> (5.6f * z, 5.6f * z).withCentre (tip));

    g.setColour (getBackgroundColour());
    // The inner disc is half the knob's radius and stays clear of the ring: at radius 17 it ends
    // at 8.5, where the track begins at 11.
    g.fillEllipse (circle (radius / 2.0f));
    g.setColour (style.controlOutline);
    g.drawEllipse (circle (radius / 2.0f), 0.8f);
}

} // namespace velmora::ui
