#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

/*  Shared drawing functions: notched and card outlines, card buttons and segmented rows, tick boxes, status dots,
    the glow under floating bars, and icons given as SVG path text on a 24-unit grid.

    Colours are 32-bit ARGB. Sizes are in the caller's pixels; the caller multiplies by the UI scale where it
    wants it (font heights are handed to the font makers, which apply the UI scale themselves). The theme-aware
    functions read the current theme of getThemeManager() and belong to the message thread.
*/

//==============================================================================
// Outlines

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The closed outline of a rectangle whose top-left and bottom-right corners are rounded with the radius
    (quadratic curves) and whose top-right and bottom-left corners are cut off at 45 degrees by the cut size.
    It starts at (x + radius, y) and runs clockwise. Radius and cut are limited to 0 .. half the shorter side;
    an empty rectangle gives an empty path.
*/
juce::Path makeNotchedRectPath (juce::Rectangle<float> r, float radius, float cut);

/** The same outline, written into an existing path (which is cleared first). */
void makeNotchedRectPath (juce::Path& out, juce::Rectangle<float> r, float radius, float cut);

/** One half of a two-part notched switch. Side 1: the left piece (top-left rounded, bottom-left cut, right side
    square); side 2: the right piece (top-right cut, bottom-right rounded, left side square); any other side: the
    whole makeNotchedRectPath shape.
*/
juce::Path makeNotchedTabPath (juce::Rectangle<float> r, int side, float radius, float cut);

/** Card corner styles: a card on its own, or the first, a middle or the last piece of a segmented row. */
enum class CardStyle : int
{
    single = 0,
    first = 1,
    middle = 2,
    last = 3
};

/** A card outline: single, a notched rectangle (radius 2.5, cut min (0.3 x height, 6 x scale)); first, the
    left piece of a segmented row, last the right piece (as makeNotchedTabPath sides 1 and 2, same radius and
    cut), middle a plain rectangle between them.
*/
juce::Path makeCardPath (juce::Rectangle<float> r, CardStyle style, float scale);

/** The rounded-rectangle frame shape of drawCardFrame: corner radius 2.5 on all corners (single), the left two
    (first), none (middle) or the right two (last).
*/
juce::Path makeCardFramePath (juce::Rectangle<float> r, CardStyle style);

//==============================================================================
// Cards

/** Fills the path with a vertical gradient from the colour lifted to 255 - (255 - c) x 0.952381 at the top to the
    colour x 0.7692308 at the bottom (alpha kept), then adds the card's sheen: a 1-pixel white line at alpha
    46/255 along the top, inside the path.
*/
void drawCardHighlight (juce::Graphics& g, const juce::Path& path, std::uint32_t colour);

/** The middle of the theme's plain button face (the gradient an unfilled drawCardFrame fills with), for choosing
    the colour of text drawn on it.
*/
std::uint32_t getButtonFaceColour (bool hovered = false);

/** A card-style button frame with corner radius 2.5 on the corners its style names (single all, first the left
    two, middle none, last the right two). Filled: drawCardHighlight in the colour. Otherwise the theme's button look (a
    gradient from the button colour to its text colour, a sheen line and an outline), in its hover variant when
    hovered.
*/
void drawCardFrame (juce::Graphics& g, juce::Rectangle<float> r, bool filled, std::uint32_t colour, CardStyle style,
                    bool hovered);

/** Fills a card outline from the theme. Selected: drawCardHighlight in the colour. Otherwise the theme's button
    look; hovered adds a highlight band of the colour (a wash and an outline at reduced alpha).
*/
void drawCardBackground (juce::Graphics& g, const juce::Path& outline, juce::Rectangle<float> r, bool selected,
                         std::uint32_t colour, bool hovered);

/** A card's title, centred in the rectangle in the label font (makeLabelFontSemiBold at fontHeight), with the
    symbol fallback. Selected and enabled: a colour readable on the card colour (white when the colour is fully
    transparent), over a faint dark copy one pixel lower when that colour is light; enabled: the theme's text
    colour, or the contrasting one ensureContrast gives where it does not read on the button face; disabled: the
    theme's hint colour at half alpha.
*/
void drawCardTitle (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> r, bool selected, bool enabled,
                    float fontHeight, std::uint32_t colour);

/** A whole card button: outline makeCardPath single, background drawCardBackground, centred title at fontHeight.
    On a light theme a selected card's colour is darkened x 0.7692308 per channel and its title is white over a
    black copy at alpha 89 moved down by one scale unit.
*/
void drawCard (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& text, bool selected,
               std::uint32_t colour, float scale, float fontHeight, bool hovered = false);

/** A selectable tile: unselected, drawCardBackground (with the hover look when hovered); selected, the plain
    background, then inside the outline a wash of the accent at alpha 0.1 (light theme) or 0.08 (dark), a bar
    2 x scale high along the bottom in the accent, and the outline stroked 1 pixel in the accent at alpha 0xD9.
*/
void drawSelectableCard (juce::Graphics& g, const juce::Path& outline, juce::Rectangle<float> r, bool selected,
                         std::uint32_t accent, float scale, bool lightTheme, bool hovered);

/** A row of joined segments. For segment i of count: corner style single when count is 1, else first, last,
    or middle between; enabled unless enabledFlags (may be null) says otherwise; drawCardFrame filled with the colour when
    it is the selected and enabled one, in its hover look when it is hovered, enabled and not selected; for every
    segment after the first a 1-pixel divider in black at alpha 0x80 at its left edge, from 2 below its top to
    2 above its bottom; then drawCardTitle.
*/
void drawSegmentedControl (juce::Graphics& g, const juce::Rectangle<float>* areas, int count, int selectedIndex,
                           const juce::StringArray& labels, const bool* enabledFlags, std::uint32_t colour,
                           int hoveredIndex, float fontHeight);

/** A tick box: drawCardFrame (filled when ticked, single, no hover) and, when ticked, a check mark from
    (3d, 7d) to (6d, 10d) to (11d, 3.5d) with d = width / 14, stroked 1.8d in a colour readable on the fill.
*/
void drawTickBox (juce::Graphics& g, juce::Rectangle<float> r, bool ticked, std::uint32_t colour);

/** The tooltip of a slider or knob with a range: description + "\n\nLowest:  " + lowest + "\nHighest:  " + highest
    + "\n\n" + footer.
*/
juce::String makeRangeTooltip (const juce::String& description, const juce::String& lowest, const juce::String& highest,
                               const juce::String& footer);

/** The field box of compact panels (combo boxes, glyph buttons): over the area inset by half a pixel, corner 2,
    a vertical gradient (lighter while hovered), a one-pixel sheen and an outline: when active the given colour
    (the theme accent when it is fully transparent) 1.5 px, otherwise a dim one 0.8 px (lighter while hovered).
*/
void drawFieldBox (juce::Graphics& g, juce::Rectangle<float> area, bool active, bool hovered,
                   std::uint32_t outlineColour = 0);

/** A check box's frame: a near-black fill over the area inset by half a pixel, corner 2, outlined 0.8 px in the
    given colour at alpha 0x73 (a dim grey when the colour is fully transparent).
*/
void drawCheckBoxFrame (juce::Graphics& g, juce::Rectangle<float> area, std::uint32_t colour);

/** The soft glow behind floating bars: the theme's overlay colour (dark on dark themes, soft light on light
    ones) at alpha 0.3 x strength, fading out over 3 pixels around the rounded rectangle.
*/
void fillGlowPill (juce::Graphics& g, juce::Rectangle<float> r, float cornerRadius, float strength);

//==============================================================================
// Status dots

/** A status dot with its glow: a filled glow circle 1.5 x diameter across (on: the colour at alpha 0.45 on a
    light header, 0.3 on a dark one; off: 0x8C9AA5B3 light, 0x5964748B dark; hovered: the glow's alpha x 1.8,
    at most 255), then the dot (on: the colour; off: 0xFFB8C1CC light, 0xFF2A313C dark).
*/
void drawSegmentButtonBackground (juce::Graphics& g, juce::Point<float> centre, float diameter, bool on,
                                  std::uint32_t colour, bool hovered, bool lightHeader);

/** The power toggle dot of effect and module cards; the same drawing as drawSegmentButtonBackground. */
inline void drawToggleDot (juce::Graphics& g, juce::Point<float> centre, float size, bool on, std::uint32_t colour,
                           bool hovered, bool lightTheme)
{
    drawSegmentButtonBackground (g, centre, size, on, colour, hovered, lightTheme);
}

/** The LED dot of trigger rows; the same drawing as drawSegmentButtonBackground. */
inline void drawLedDot (juce::Graphics& g, juce::Point<float> centre, float size, bool lit, std::uint32_t colour,
                        bool hovered, bool lightTheme)
{
    drawSegmentButtonBackground (g, centre, size, lit, colour, hovered, lightTheme);
}

//==============================================================================
// Icons

/** Parses SVG path text (cached); an empty path for empty or unreadable text. */
juce::Path parseIconPath (const juce::String& svgPathText);

/** The transform that fits the 24 x 24 icon grid into the rectangle: scale min (w, h) / 24, centred. */
juce::AffineTransform getIconTransform (juce::Rectangle<float> r);

/** Draws an icon given as SVG path text on a 24-unit grid, scaled by k = min (w, h) / 24 and centred in the
    rectangle. With a stroke width above 0 it is stroked at strokeWidth x k with curved joints and rounded ends;
    with 0 or less it is filled. An empty or unreadable path draws nothing.
*/
void drawIconPath (juce::Graphics& g, const juce::String& svgPathText, juce::Rectangle<float> r, std::uint32_t colour,
                   float strokeWidth);

/** Draws an already parsed 24-unit icon path, as drawIconPath. */
void drawIconPath (juce::Graphics& g, const juce::Path& iconPath, juce::Rectangle<float> r, std::uint32_t colour,
                   float strokeWidth);

/** The chain-link icon on a 24-unit grid, centred in the rectangle and stroked 2 units wide with curved joints
    and rounded caps: a bar from (8, 12) to (16, 12) and two half-links with semicircular ends through (2, 12)
    and (22, 12).
*/
void drawLinkIcon (juce::Graphics& g, juce::Rectangle<float> r, std::uint32_t colour);

/** The close "X": the path "M18 6 L6 18 M6 6 L18 18" stroked 2 pixels wide in the rectangle shrunk by 20 % of its
    width on each side. Hovered: a box of corner 4 in 0x18ffffff behind a white cross; otherwise the cross is
    0xff7c8aa0.
*/
void drawCloseCross (juce::Graphics& g, juce::Rectangle<float> r, bool hovered);

/** The Loomwork wordmark ("LOOM" in ink, "WORK" in the theme's play colour) fitted into the area (squeezed across
    when it is too narrow) and placed by the justification; on a lighter background (perceived brightness above 0.5)
    the ink is dark and the play colour darkened, otherwise the ink is light. An empty area draws nothing.
*/
void drawLoomworkLogo (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour background,
                       juce::Justification placement);

//==============================================================================
// Tool window frames

/** A tool window's body: a shape as wide as the bounds and 3 x scale shorter, its top-right corner cut at 45
    degrees by 10 x scale; on light themes first a drop shadow of the shape 3 x scale lower in black at alpha 0x24;
    the body in the theme's shaded background; clipped to the shape, a 3 x scale strip along the top in the accent
    and, when footerY is above 0, a 1-pixel rule at that y in the raised colour at alpha 0x99; last a 1-pixel
    outline of the shape in the raised colour.
*/
void drawToolWindowFrame (juce::Graphics& g, juce::Rectangle<float> bounds, float scale, float footerY);

/** 2 columns x 3 rows of dots, 2 x scale across and 4 x scale apart, centred in the rectangle, in 0xff777777 on
    light themes and 0xff8896a4 on dark ones.
*/
void drawGripDots (juce::Graphics& g, juce::Rectangle<float> r, float scale);

/** An x of arm 4 x scale and stroke 1.4 x scale centred in the rectangle: the theme's text colour when hovered,
    else its secondary text colour.
*/
void drawWindowCloseButton (juce::Graphics& g, juce::Rectangle<float> r, float scale, bool hovered);

/** A row of choice cells: a rounded background behind them all; the selected cell (or none for -1) tinted in its
    colour at alpha 0x2e with its label in that colour (darkened on light themes); the hovered cell (or none for -1)
    lightly filled; 1-pixel separators in the raised colour between cells; the other labels in the text colour.
    A cell whose entry in `enabled` is false is drawn dimmed (an empty list enables every cell).
*/
void drawSegmentedChoice (juce::Graphics& g, const std::vector<juce::Rectangle<float>>& cells, int selected,
                          const juce::StringArray& labels, const std::vector<juce::Colour>& colours,
                          const juce::Font& font, const std::vector<bool>& enabled = {}, int hovered = -1);

/** A check box: an 11 x scale box vertically centred at the rectangle's left, filled in the accent colour when
    checked (a lighter outline when hovered), then the label to its right in the text colour.
*/
void drawCheckBox (juce::Graphics& g, juce::Rectangle<float> r, bool checked, const juce::String& label, float scale,
                   bool hovered);

/** A tool window's divider: two 1-pixel lines at y and y + 2 from x 12 x scale to width - 12 x scale, in the accent
    colour at alpha 0x33.
*/
void drawDividerLines (juce::Graphics& g, float y, float width, float scale);

} // namespace velmora::ui
