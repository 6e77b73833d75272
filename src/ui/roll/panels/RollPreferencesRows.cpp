/*
 * Lays out and paints the rows of a preferences page from top to bottom around one shared cursor,
 * y. Row methods derive their rectangles from left, width and the font-based metrics, store hit
 * areas in the layout or return them, and usually advance y; drawUiScaleButtons,
 * drawPreviewRowLabel and drawFolderLink leave it where it was. Positions, hit areas and the shape
 * signature are worked out whatever drawsText and drawsShapes say, so a measuring pass moves y
 * just as a drawing pass does. Rows must run in page order, because a row's position is the sum of
 * what ran before it.
 */
#include "ui/roll/panels/RollPreferencesRows.h"

#include "ui/roll/paint/RollLayerImage.h"
#include "ui/roll/panels/RollPreferences.h"
#include "ui/roll/panels/RollSettingsSliders.h"
#include "ui/tuning/CanvasPanelRows.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
const juce::Colour prefsRowWhite (0xFFFFFFFF);
const juce::Colour prefsHelpGrey (0xFF94A3B8);
const juce::Colour prefsPreviewLabelGrey (0xFFCBD5E1);
const juce::Colour prefsSlowFastGrey (0xFF64748B);
const juce::Colour prefsUnlitOutline (0xFF475569);

/** The colour with its red, green and blue bytes multiplied by k (truncated), alpha kept. */
juce::Colour prefsScaled (juce::Colour c, float k)
{
    // The cast to int drops the fraction, so 255 at k = 0.9090909 gives 231.8 and then 231. The
    // limit keeps a factor above 1 from wrapping round in the byte.
    const auto byte = [k] (juce::uint8 v) { return (juce::uint8) juce::jlimit (0, 255, (int) ((float) v * k)); };
    return juce::Colour (byte (c.getRed()), byte (c.getGreen()), byte (c.getBlue()), c.getAlpha());
}

/** A rectangle path with rounded corners only on the chosen side(s). */
juce::Path prefsSegmentShape (juce::Rectangle<float> r, float radius, bool roundLeft, bool roundRight)
{
    juce::Path p;
    // The four flags go top left, top right, bottom left, bottom right, which is why the
    // left/right pair is passed twice.
    p.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), radius, radius, roundLeft, roundRight,
                           roundLeft, roundRight);
    return p;
}
} // namespace

//==============================================================================
PreferencesPageContext::PreferencesPageContext (juce::Graphics& graphics, PreferencesLayout& hitAreas,
                                                juce::Colour accentColour, float columnLeft, float columnWidth,
                                                float pageTop, bool measuring)
    : g (graphics)
    , layout (hitAreas)
    , accent (accentColour)
    , left (columnLeft)
    , width (columnWidth)
    , y (pageTop)
    , top (pageTop)
    , drawsText (! measuring)
    , drawsShapes (! measuring)
    , shapeSignature (RollLayerImage::keyStart)
    , headerFont (makeUiFontSemiBold (13.5f))
    , rowFont (makeUiFontSemiBold (14.0f))
    , helpFont (makeUiFont (12.0f))
    , segmentFont (makeUiFontSemiBold (13.0f))
    , valueFont (makeUiFontSemiBold (12.5f))
    , versionFont (makeUiFont (10.0f))
    , linkFont (makeUiFont (11.0f))
    , previewFont (makeUiFont (13.0f))
{
    // The metrics read the fonts and s, so they can only be set once the initialiser list has run.
    // Most heights are the font's height plus padding with a lower bound, so a font with a small
    // height can't collapse a row. folderLinkX is not set here and stays 0 until the caller places
    // it.
    sectionGap = 12.0f * s;
    headerHeight = std::max (headerFont.getHeight() + 5.0f * s, 18.0f * s);
    gapAfterHeader = 7.0f * s;
    smallLine = std::max (helpFont.getHeight() + 4.0f * s, 14.0f * s);
    rowHeight = std::max (rowFont.getHeight() + 4.0f * s, 16.0f * s);
    segmentHeight = std::max (segmentFont.getHeight() + 12.0f * s, 26.0f * s);
    checkboxSize = std::max (0.85f * rowFont.getHeight(), 13.0f * s);
    knobRadius = std::max (0.6f * helpFont.getHeight(), 7.0f * s);
    corner = 2.5f * s;
    rowGap = 9.0f * s;
    labelGap = 9.0f * s;
    smallGap = 1.0f * s;
    divider = std::max (s, 1.0f);
    versionLineHeight = std::max (versionFont.getHeight() + 3.0f * s, 12.0f * s);
}

// Folds one shape into the running signature. Callers do this before they test drawsShapes, so a
// measuring or text-only pass arrives at the same value as a pass that paints. Vertical positions
// are passed relative to top, so moving the whole page up or down doesn't count as a change, while
// a different left does. Anything new that alters how a shape looks has to be noted as well, or
// the signature will stay the same when the picture differs.
void PreferencesPageContext::noteShape (std::initializer_list<float> values, juce::Colour colour, int flags)
{
    for (const float v : values)
        shapeSignature = RollLayerImage::mixKey (shapeSignature, v);

    shapeSignature = RollLayerImage::mixKey (shapeSignature, (std::uint64_t) colour.getARGB());
    // Going through the 32-bit unsigned type keeps a negative flag value from being sign-extended
    // to 64 bits.
    shapeSignature = RollLayerImage::mixKey (shapeSignature, (std::uint64_t) (std::uint32_t) flags);
}

void PreferencesPageContext::addElement (juce::Rectangle<float> area, const juce::String& settingKey,
                                         std::function<void()> action, bool repaintAfter, const juce::String& label)
{
    // An area without width or height can't be hit, so it gets no element. A caller may therefore
    // pass on the empty rectangle of a link that did not fit.
    if (area.isEmpty())
        return;

    // Elements are appended in every kind of pass, measuring included, and nothing here clears the
    // list.
    layout.elements.push_back ({ area, settingKey, std::move (action), repaintAfter, label });
}

void PreferencesPageContext::drawSectionHeader (const juce::String& text)
{
    // The gap separates a section from the one above, so the first header of the page goes without
    // it and sits right at the page top.
    if (! firstHeader)
        y += sectionGap;

    firstHeader = false;

    if (drawsText)
    {
        g.setColour (accent);
        g.setFont (headerFont);
        g.drawText (text, juce::Rectangle<float> (left, y, width, headerHeight), juce::Justification::centredLeft,
                    true);
    }

    y += headerHeight + gapAfterHeader;
}

// Wraps the text to w and moves y by the number of lines that result. Empty text takes no height
// at all, so a row without help closes up.
void PreferencesPageContext::drawHelpText (const juce::String& text, float x, float w)
{
    if (text.isEmpty())
        return;

    juce::GlyphArrangement glyphs;
    // Half of the spare line height goes above the font, which centres the glyphs within a line of
    // smallLine. The same spare height is passed below as leading, making the distance between
    // baselines exactly smallLine.
    const float firstBaseline = y + helpFont.getAscent() + (smallLine - helpFont.getHeight()) / 2.0f;
    glyphs.addJustifiedText (helpFont, text, x, firstBaseline, std::max (w, 1.0f), juce::Justification::left,
                             smallLine - helpFont.getHeight());

    int lines = 1;

    // Counts lines from the distance between the first and last baseline. With smallLine at 16 and
    // baselines 32 apart this gives 1 + 2 = 3 lines, so y moves by 48. Rounding absorbs small
    // float errors that truncation could turn into a missing line. If the layout yields no glyphs,
    // one line is still counted.
    if (const int count = glyphs.getNumGlyphs(); count > 0)
        lines = 1
                + (int) std::lround ((glyphs.getGlyph (count - 1).getBaselineY() - glyphs.getGlyph (0).getBaselineY())
                                     / smallLine);

    if (drawsText)
    {
        g.setColour (prefsHelpGrey);
        glyphs.draw (g);
    }

    y += (float) lines * smallLine;
}

void PreferencesPageContext::drawCheckbox (float centreY, bool checked, juce::Colour colour, float x)
{
    // The position is noted relative to the page top, while the painting below uses the absolute
    // centreY.
    noteShape ({ centreY - top, x, checkboxSize }, colour, checked ? 1 : 0);

    if (! drawsShapes)
        return;

    const float size = checkboxSize;
    canvaspanel::drawPanelCheckbox (g, { x, centreY - size / 2.0f, size, size }, checked, colour, corner, s,
                                    canvaspanel::TickMark::path);
}

juce::Rectangle<float> PreferencesPageContext::drawToggleRow (const juce::String& label, const juce::String& suffix,
                                                              const juce::String& help, bool checked,
                                                              juce::Colour colour)
{
    // Taken before y moves, and covering only the label line over the full column width, not the
    // help text. It is returned instead of being added as an element, so the caller decides what a
    // press does.
    const juce::Rectangle<float> hit (left, y, width, rowHeight);
    drawCheckbox (y + rowHeight / 2.0f, checked, colour, left);

    const float labelX = left + checkboxSize + labelGap;
    const float lw = std::max (width - checkboxSize - labelGap, 10.0f);

    if (drawsText)
    {
        g.setColour (prefsRowWhite);
        g.setFont (rowFont);
        g.drawText (label, juce::Rectangle<float> (labelX, y, lw, rowHeight), juce::Justification::centredLeft, true);

        if (suffix.isNotEmpty())
        {
            // The suffix follows the measured label. With labelGap at 9 it starts 6.3 after the
            // label's end and is 9 narrower than the space left, so it stops 2.7 short of the
            // right edge.
            const float labelWidth = rowFont.getStringWidthFloat (label);
            g.setColour (prefsHelpGrey);
            g.setFont (linkFont);
            g.drawText (suffix,
                        juce::Rectangle<float> (labelX + labelWidth + 0.7f * labelGap, y,
                                                std::max (lw - labelWidth - labelGap, 10.0f), rowHeight),
                        juce::Justification::centredLeft, true);
        }
    }

    y += rowHeight + smallGap;
    drawHelpText (help, labelX, lw);
    return hit;
}

void PreferencesPageContext::drawToggleGrid (const std::vector<PreferencesToggleItem>& items)
{
    const float columnGap = 18.0f * s;
    // Rounding down keeps both columns on whole widths. A width of 401 with a gap of 18 gives 191
    // per column; the second starts at left + 209 and ends at left + 400, leaving 1 unused.
    const float cw = std::floor ((width - columnGap) / 2.0f);

    for (size_t row = 0; row * 2 < items.size(); ++row)
    {
        if (row > 0)
            y += rowGap;

        // Both cells of a row start from this y. An odd number of items leaves the last row with a
        // single cell.
        const float y0 = y;
        float bottom = y0;

        for (size_t column = 0; column < 2 && row * 2 + column < items.size(); ++column)
        {
            const auto& item = items[row * 2 + column];
            const float cellX = left + (float) column * (cw + columnGap);
            // The element covers the cell's label line only, so a press on the help text below
            // does not hit it.
            addElement ({ cellX, y0, cw, rowHeight }, item.settingKey, item.action);
            drawCheckbox (y0 + rowHeight / 2.0f, item.value, accent, cellX);

            const float labelX = cellX + checkboxSize + labelGap;
            const float lw = std::max (cw - checkboxSize - labelGap, 10.0f);

            if (drawsText)
            {
                g.setColour (prefsRowWhite);
                g.setFont (rowFont);
                g.drawText (item.label, juce::Rectangle<float> (labelX, y0, lw, rowHeight),
                            juce::Justification::centredLeft, true);
            }

            // The cursor is set back for each cell because drawHelpText moves the shared y;
            // otherwise the second cell's help would start below the first one's.
            y = y0 + rowHeight + smallGap;
            drawHelpText (item.help, labelX, lw);
            // The taller cell decides where the row ends. With rowHeight 20, smallGap 1 and
            // smallLine 16, help texts of one and three lines end at 37 and 69, and the row takes
            // 69.
            bottom = std::max (bottom, y);
        }

        y = bottom;
    }
}

void PreferencesPageContext::drawSegmentButton (juce::Rectangle<float> area, bool lit, bool first, bool last,
                                                const juce::String& label, const juce::Font& font)
{
    // The flags pack the state into bits: a lit last button is 1 + 4 = 5, and a lit button that is
    // alone in its row is 1 + 2 + 4 = 7. The label is left out, since it belongs to the text
    // layer. The accent enters for unlit buttons too, so a new accent changes the signature even
    // when nothing is lit.
    noteShape ({ area.getX(), area.getY() - top, area.getWidth(), area.getHeight() }, accent,
               (lit ? 1 : 0) | (first ? 2 : 0) | (last ? 4 : 0));

    if (drawsShapes)
    {
        const auto shape = prefsSegmentShape (area, corner, first, last);
        const auto upper = lit ? prefsScaled (accent, 0.9090909f) : juce::Colour (0xE0080C14);
        const auto lower = lit ? prefsScaled (accent, 0.71428573f) : juce::Colour (0xF0040810);
        // Both gradient points share the same x, so the colour runs straight down from the top
        // edge to the bottom edge.
        g.setGradientFill (juce::ColourGradient (upper, 0.0f, area.getY(), lower, 0.0f, area.getBottom(), false));
        g.fillPath (shape);
        g.setColour (lit ? prefsScaled (accent, 0.6666667f) : prefsUnlitOutline);
        g.strokePath (shape, juce::PathStrokeType (std::max (0.8f * s, 0.8f)));
    }

    if (! drawsText)
        return;

    g.setColour (lit ? prefsRowWhite : prefsHelpGrey);
    g.setFont (font);
    g.drawText (label, area, juce::Justification::centred, true);
}

// Must come before the group's buttons, because they are painted over it. The flag value 8 lies
// outside the button bits, so a shadow and a button with the same rectangle are noted differently.
void PreferencesPageContext::drawGroupShadow (juce::Rectangle<float> area)
{
    noteShape ({ area.getX(), area.getY() - top, area.getWidth(), area.getHeight() }, {}, 8);

    if (! drawsShapes || area.isEmpty())
        return;

    canvaspanel::drawPanelSoftShadow (g, area, corner, 0x40, std::max (3.0f * s, 1.0f), std::max (2.0f * s, 1.0f));
}

// Draws a thin line at the left edge of every segment but the first, so a single segment gets
// none. It has to follow the buttons, whose fill would cover it.
void PreferencesPageContext::drawSeparators (const std::vector<juce::Rectangle<float>>& segments)
{
    // Their rectangles are the segment buttons' own, already noted
    if (! drawsShapes)
        return;

    g.setColour (juce::Colours::black.withAlpha (0.5f));

    // The line is inset by 2 at top and bottom, so a segment 26 high gets a line of 22. The lower
    // bound of 0 avoids a negative height for very low segments.
    for (size_t i = 1; i < segments.size(); ++i)
        g.fillRect (juce::Rectangle<float> (segments[i].getX(), segments[i].getY() + 2.0f * s, 1.0f,
                                            std::max (segments[i].getHeight() - 4.0f * s, 0.0f)));
}

// Reads the percentages from layout.uiScaleValues, so these must be filled in beforehand. If
// litPercent matches none of them, no button is lit. The cursor is not moved; the caller has to
// step past segmentHeight itself.
void PreferencesPageContext::drawUiScaleButtons (int litPercent)
{
    // Buttons share the width but stop growing at 56: a width of 310 gives 51 each, while 600
    // gives 56 and leaves the rest of the column free.
    const float w = std::floor (std::min (56.0f * s, width / 6.0f));
    std::vector<juce::Rectangle<float>> segments;

    for (int i = 0; i < 6; ++i)
        segments.emplace_back (left + (float) i * w, y, w, segmentHeight);

    drawGroupShadow (segments.front().getUnion (segments.back()));

    for (int i = 0; i < 6; ++i)
    {
        // The slots are overwritten by index, not appended, so repeated passes leave only the
        // latest rectangles.
        layout.uiScaleButtons[(size_t) i] = segments[(size_t) i];
        const int percent = layout.uiScaleValues[(size_t) i];
        drawSegmentButton (segments[(size_t) i], percent == litPercent, i == 0, i == 5, juce::String (percent) + "%",
                           segmentFont);
    }

    drawSeparators (segments);
}

std::vector<juce::Rectangle<float>>
    PreferencesPageContext::drawButtonRow (const juce::String& label, const juce::StringArray& labels, int litIndex)
{
    if (drawsText)
    {
        g.setColour (prefsHelpGrey);
        g.setFont (helpFont);
        g.drawText (label, juce::Rectangle<float> (left, y, width, smallLine), juce::Justification::centredLeft, true);
    }

    y += smallLine + smallGap;

    // The lower bound of 1 avoids a division by zero for an empty list. Such a row draws no
    // segments and returns an empty vector, but still takes its full height.
    const int count = std::max (labels.size(), 1);
    const float w = std::floor (width / (float) count);
    std::vector<juce::Rectangle<float>> segments;

    // The rectangles are returned in label order, so the caller can match a result's index to its
    // choice. A litIndex outside the list, such as -1, lights none of them.
    for (int i = 0; i < labels.size(); ++i)
        segments.emplace_back (left + (float) i * w, y, w, segmentHeight);

    if (! segments.empty())
        drawGroupShadow (segments.front().getUnion (segments.back()));

    for (int i = 0; i < labels.size(); ++i)
        drawSegmentButton (segments[(size_t) i], i == litIndex, i == 0, i == labels.size() - 1, labels[i], segmentFont);

    drawSeparators (segments);
    y += segmentHeight + rowGap;
    return segments;
}

std::vector<juce::Rectangle<float>> PreferencesPageContext::drawLabelledChoiceRow (const juce::String& label,
                                                                                   const juce::String& help,
                                                                                   const juce::StringArray& choices,
                                                                                   int litIndex)
{
    const float lw = std::floor (0.32f * width);

    if (drawsText)
    {
        g.setColour (prefsRowWhite);
        g.setFont (rowFont);
        g.drawText (label, juce::Rectangle<float> (left, y, lw, segmentHeight), juce::Justification::centredLeft, true);
    }

    const int count = std::max (choices.size(), 1);
    // Not rounded down, unlike in drawButtonRow, so the segments reach the right edge of the
    // column. With a width of 410 the label takes 131, and four choices share 279 at 69.75 each.
    const float w = (width - lw) / (float) count;
    std::vector<juce::Rectangle<float>> segments;

    for (int i = 0; i < choices.size(); ++i)
        segments.emplace_back (left + lw + (float) i * w, y, w, segmentHeight);

    if (! segments.empty())
        drawGroupShadow (segments.front().getUnion (segments.back()));

    // The lit choice differs in weight but not in nominal size, and the segment widths don't
    // depend on the font, so changing the choice moves nothing.
    const auto litFont = makeUiFontSemiBold (11.0f);
    const auto plainFont = makeUiFont (11.0f);

    for (int i = 0; i < choices.size(); ++i)
        drawSegmentButton (segments[(size_t) i], i == litIndex, i == 0, i == choices.size() - 1, choices[i],
                           i == litIndex ? litFont : plainFont);

    drawSeparators (segments);
    y += segmentHeight + smallGap;
    // The help text is aligned with the choices, not with the label, and wraps within their width.
    drawHelpText (help, left + lw, width - lw);
    return segments;
}

// A width of 310 gives 99.2, rounded down to 99; at 500 the share would be 160, so the limit of
// 130 applies.
float PreferencesPageContext::previewLabelColumn() const { return std::floor (std::min (0.32f * width, 130.0f * s)); }

// Centres the label on the height of a segment, so it lines up with buttons drawn at the same y.
// It leaves the cursor alone, which lets the caller draw those buttons next.
void PreferencesPageContext::drawPreviewRowLabel (const juce::String& label, float columnWidth)
{
    if (! drawsText)
        return;

    g.setColour (prefsPreviewLabelGrey);
    g.setFont (previewFont);
    g.drawText (label, juce::Rectangle<float> (left, y, columnWidth, segmentHeight), juce::Justification::centredLeft,
                true);
}

std::vector<juce::Rectangle<float>> PreferencesPageContext::drawPreviewChoiceRow (const juce::String& label,
                                                                                  const juce::StringArray& labels,
                                                                                  int litIndex)
{
    const float lc = previewLabelColumn();
    drawPreviewRowLabel (label, lc);

    const int count = std::max (labels.size(), 1);
    const float w = std::floor ((width - lc) / (float) count);
    std::vector<juce::Rectangle<float>> segments;

    for (int i = 0; i < labels.size(); ++i)
        segments.emplace_back (left + lc + (float) i * w, y, w, segmentHeight);

    if (! segments.empty())
        drawGroupShadow (segments.front().getUnion (segments.back()));

    const auto litFont = makeUiFontSemiBold (12.5f);
    const auto plainFont = makeUiFont (12.5f);

    for (int i = 0; i < labels.size(); ++i)
        drawSegmentButton (segments[(size_t) i], i == litIndex, i == 0, i == labels.size() - 1, labels[i],
                           i == litIndex ? litFont : plainFont);

    drawSeparators (segments);
    // Only the segments' height is added, with no gap after it, so spacing between consecutive
    // preview rows is left to the caller.
    y += segmentHeight;
    return segments;
}

std::array<juce::Rectangle<float>, 2> PreferencesPageContext::drawRightClickModeRow (const juce::String& label,
                                                                                     const juce::String& help, int mode)
{
    // The two buttons are placed from the right edge, and the label gets what remains. At a width
    // of 400 each button is 118 wide and the label has 164.
    const float m = std::min (0.32f * width, 118.0f * s);
    const float r = std::max (rowHeight, segmentHeight);

    if (drawsText)
    {
        g.setColour (prefsRowWhite);
        g.setFont (rowFont);
        g.drawText (label, juce::Rectangle<float> (left, y, width - 2.0f * m, r), juce::Justification::centredLeft,
                    true);
    }

    // The row is as high as the taller of label and button, and this centres the buttons within
    // it.
    const float segmentY = y + (r - segmentHeight) / 2.0f;
    const std::array<juce::Rectangle<float>, 2> buttons {
        juce::Rectangle<float> (left + width - 2.0f * m, segmentY, m, segmentHeight),
        juce::Rectangle<float> (left + width - m, segmentY, m, segmentHeight)
    };
    // Only the outer sides are rounded, so the pair reads as one control. A mode other than 0 or 1
    // lights neither button. The returned order, menu first, is what the caller relies on to tell
    // them apart.
    drawSegmentButton (buttons[0], mode == 0, true, false, "MENU", segmentFont);
    drawSegmentButton (buttons[1], mode == 1, false, true, "QUICK DELETE", segmentFont);

    y += r + smallGap;
    drawHelpText (help, left, width);
    return buttons;
}

void PreferencesPageContext::drawSpeedSliderRow (int index, const juce::String& label, float value, int decimals)
{
    // Added unconditionally, and without touching firstHeader: the row brings its own gap above
    // even at the top of a page.
    y += sectionGap;

    if (drawsText)
    {
        const juce::Rectangle<float> line (left, y, width, headerHeight);
        g.setColour (accent);
        g.setFont (headerFont);
        // Label and value share one rectangle, aligned to opposite sides. A value of 1.25 with two
        // decimals is shown as "1.25x".
        g.drawText (label, line, juce::Justification::centredLeft, true);
        g.setColour (prefsRowWhite);
        g.setFont (valueFont);
        g.drawText (juce::String (value, decimals) + "x", line, juce::Justification::centredRight, true);
    }

    y += headerHeight + gapAfterHeader;
    drawSliderTrack (index, left, width, y, value);
    // Steps over the track, which is one knob diameter high, plus 2 of space. This happens even
    // when drawSliderTrack rejects the index.
    y += 2.0f * knobRadius + 2.0f * s;

    if (drawsText)
    {
        const float q = std::max (40.0f * s, 24.0f);
        g.setColour (prefsSlowFastGrey);
        g.setFont (helpFont);
        g.drawText ("Slow", juce::Rectangle<float> (left, y, q, smallLine), juce::Justification::centredLeft, false);
        g.drawText ("Fast", juce::Rectangle<float> (left + width - q, y, q, smallLine),
                    juce::Justification::centredRight, false);
    }

    y += smallLine;
}

void PreferencesPageContext::drawSliderTrack (int index, float x, float w, float trackTop, float value)
{
    // The index selects slots in the layout's slider arrays, so anything outside 0 to 3 is dropped
    // before it is used, with no shape noted.
    if (index < 0 || index > 3)
        return;

    const float kr = knobRadius;
    // The hit area extends 2 above and below the track and spans the full width, while the track
    // is a knob radius shorter at each end. For a radius of 8 and a width of 200, the hit area is
    // 200 by 20 and the track 184 by 16.
    layout.sliders[(size_t) index] = { x, trackTop - 2.0f * s, w, 2.0f * kr + 4.0f * s };
    layout.sliderTracks[(size_t) index] = { x + kr, trackTop, std::max (w - 2.0f * kr, 1.0f), 2.0f * kr };
    // The value is part of the signature, so moving the slider changes it. Adding the index to 16
    // gives 16 to 19, which keeps the sliders apart from each other and from the flags of the
    // other shapes.
    noteShape ({ x, trackTop - top, w, value }, accent, 16 + index);

    if (! drawsShapes)
        return;

    canvaspanel::drawPanelSliderTrack (g, layout.sliderTracks[(size_t) index],
                                       RollSettingsSliders::speedSliderPosition (index, value), accent, s);
}

// Places one link at folderLinkX and moves that position right, leaving y alone so that several
// links share a line. The caller must set folderLinkX before the first link and step y after the
// last. The text uses whatever colour and font are current in g, so these must be set first too.
juce::Rectangle<float> PreferencesPageContext::drawFolderLink (const juce::String& label)
{
    const float w = linkFont.getStringWidthFloat (label) + 4.0f;

    // A link that does not fit whole is skipped, and folderLinkX stays put, so a shorter one may
    // still fit afterwards. With 50 left on the line, a label 60 wide needs 64 and is refused.
    if (folderLinkX + w > left + width)
        return {};

    const juce::Rectangle<float> area (folderLinkX, y, w, smallLine);

    if (drawsText)
        g.drawText (label, area, juce::Justification::centredLeft, false);

    folderLinkX += w + 16.0f * s;
    return area;
}

void PreferencesPageContext::drawLinkList (const std::vector<PreferencesLink>& links, juce::Colour colour)
{
    float x = left;

    if (drawsText)
    {
        g.setColour (colour);
        g.setFont (linkFont);
    }

    for (const auto& link : links)
    {
        // Here a link is cut to the remaining width instead of being skipped. With 50 left, a link
        // needing 74 gets 50 and its label ends in an ellipsis; x then lies beyond the right edge,
        // so the next width is negative and the loop stops. The links after that get neither text
        // nor an element.
        const float w = std::min (linkFont.getStringWidthFloat (link.label) + 4.0f, left + width - x);

        if (w <= 0.0f)
            break;

        const juce::Rectangle<float> area (x, y, w, smallLine);
        // The empty key means a press writes no setting, and the false turns off the repaint that
        // addElement asks for by default.
        addElement (area, {}, link.action, false, link.label);

        if (drawsText)
            g.drawText (link.label, area, juce::Justification::centredLeft, true);

        x += w + 16.0f * s;
    }

    // The line is taken even for an empty list, so the height does not depend on how many links
    // there are or how many fit.
    y += smallLine;
}

} // namespace velmora::ui
