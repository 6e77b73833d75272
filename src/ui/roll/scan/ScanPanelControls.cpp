/*
 * Paints the scan panel's controls straight into the Graphics of one paint, keeping no widget
 * objects. The row functions draw at the cursor in the shared context, write the clickable
 * rectangle into the caller's slot and move the cursor down, so the order of calls is the layout.
 * The buttons and the switch work inside a row or a given rectangle and leave y alone. Text is
 * measured with the font set last on the Graphics, which makes the order of font changes matter.
 * The remaining functions turn slider values and beats into text and look up an analyser's colour
 * and level.
 */
#include "ui/roll/scan/ScanPanelControls.h"

#include "engine/analysis/spectral/SpectralAnalyzer.h"
#include "engine/analysis/spectral/SpectralColours.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

namespace velmora::ui
{

namespace
{
using juce::Colour;
using juce::Rectangle;

const Colour labelColour { 0xFFCBD5E1 }, brightLabel { 0xFFDFE7F2 }, valueColour { 0xFFE4EBF5 };

// A null slot means the caller needs no hit area for this control, so every control can record
// without checking first.
void record (Rectangle<float>* slot, Rectangle<float> r)
{
    if (slot != nullptr)
        *slot = r;
}

// Draws with whatever font is current, so the caller sets it beforehand; drawPillRow relies on
// this to draw its pills in the font it measured them with. An active pill shades from the accent
// divided by 1.1 at the top to 1.4 at the bottom, with a border divided by 1.5.
void drawPillLook (juce::Graphics& g, Rectangle<float> r, const juce::String& text, bool active, Colour accent, float s)
{
    const float radius = 3.0f * s;
    const auto top = active ? ScanControlColours::darkened (accent, 0.1f) : Colour (0xE0080C14);
    const auto bottom = active ? ScanControlColours::darkened (accent, 0.4f) : Colour (0xF0040810);
    g.setGradientFill (juce::ColourGradient (top, r.getX(), r.getY(), bottom, r.getX(), r.getBottom(), false));
    g.fillRoundedRectangle (r, radius);
    g.setColour (active ? ScanControlColours::darkened (accent, 0.5f) : Colour (0xFF475569));
    g.drawRoundedRectangle (r, radius, 0.8f * s);
    g.setColour (active ? juce::Colours::white : Colour (0xFF94A3B8));
    drawTextWithFallback (g, text, g.getCurrentFont(), r, juce::Justification::centred, true);
}
} // namespace

namespace ScanControlColours
{
juce::Colour withAlpha (juce::Colour c, float alpha) noexcept { return c.withAlpha (alpha); }

juce::Colour darkened (juce::Colour c, float a) noexcept
{
    // The divisor must not reach zero, so a has to stay above -1. The cast drops the fraction: a
    // channel of 200 with a = 0.1 gives 181.8 and is stored as 181.
    const float f = 1.0f / (1.0f + a);
    return juce::Colour ((juce::uint8) (c.getRed() * f), (juce::uint8) (c.getGreen() * f),
                         (juce::uint8) (c.getBlue() * f), c.getAlpha());
}

juce::Colour brightened (juce::Colour c, float a) noexcept
{
    // Shrinks the distance to 255 instead of scaling the channel, so black brightens too and
    // nothing overflows for a >= 0. With a = 0.25, 100 becomes 255 - 155 / 1.25 = 131 and 0
    // becomes 51.
    const auto up = [a] (juce::uint8 v) { return (juce::uint8) (255.0f - (255.0f - (float) v) / (1.0f + a)); };
    return juce::Colour (up (c.getRed()), up (c.getGreen()), up (c.getBlue()), c.getAlpha());
}
} // namespace ScanControlColours

// Reads the font current at the time of the call, so set the row's label font first. A font taller
// than m units gets a box of its own height.
float rowHeight (const ScanPanelControls& c, float m) { return std::max (c.g.getCurrentFont().getHeight(), m * c.s); }

void drawSectionHeader (ScanPanelControls& c, const juce::String& text)
{
    c.g.setFont (makeLabelFontSemiBold (10.0f * c.s));
    c.g.setColour (c.accent.withAlpha (230.0f / 255.0f));
    c.g.drawText (text, Rectangle<float> (c.x, c.y, c.w, 16.0f * c.s), juce::Justification::bottomLeft, true);
    // The text sits at the bottom of a 16 unit box and the step is 18, which leaves 2 units before
    // the next row.
    c.y += ScanPanelControls::headerStep * c.s;
}

void drawExpanderRow (ScanPanelControls& c, const juce::String& title, bool expanded, bool changed,
                      const juce::String& summary, juce::Rectangle<float>* slot)
{
    auto& g = c.g;
    const float s = c.s;
    g.setFont (makeLabelFontSemiBold (12.0f * s));
    // Taken while the title font is set; the badge and the summary switch to smaller fonts below
    // but keep using this height.
    const float h = rowHeight (c, 16.0f);
    // 0x25BE is a triangle pointing down for an open section, 0x25B8 one pointing right for a
    // closed one. The arrow is part of the measured text, so the badge position accounts for it.
    const juce::String text =
        juce::String::charToString (expanded ? (juce::juce_wchar) 0x25BE : (juce::juce_wchar) 0x25B8) + "  " + title;
    const Rectangle<float> row (c.x, c.y, c.w, h);
    g.setColour (brightLabel);
    drawTextWithFallback (g, text, g.getCurrentFont(), row, juce::Justification::centredLeft, true);

    if (changed)
    {
        // Has to be measured before the badge's 8.5 unit font is set, or the badge would land on
        // top of the title.
        const float textWidth = getTextWidthWithFallback (g.getCurrentFont(), text);
        const Rectangle<float> badge (c.x + textWidth + 8.0f * s, c.y + (h - 14.0f * s) * 0.5f, 54.0f * s, 14.0f * s);
        g.setColour (Colour (0x2EF59E0B));
        g.fillRoundedRectangle (badge, 3.0f * s);
        g.setColour (Colour (0xFFF59E0B));
        g.setFont (makeLabelFontSemiBold (8.5f * s));
        g.drawText ("CHANGED", badge, juce::Justification::centred, false);
    }

    if (summary.isNotEmpty())
    {
        g.setFont (makeUiFont (10.5f * s));
        g.setColour (Colour (0xFF7F8EA6));
        g.drawText (summary, row, juce::Justification::centredRight, true);
    }

    // The hit area spans the whole width and reaches 2 units above and below the text. At a height
    // of 16 units that is 20 of the row's 24, so neighbouring expander rows do not overlap.
    record (slot, { c.x, c.y - 2.0f * s, c.w, h + 4.0f * s });
    c.y += ScanPanelControls::rowStep * s;
}

// Pill widths follow their texts, so the row's left end is only known after the last pill is
// placed. A selected index outside the list, such as -1, leaves all pills inactive.
void drawPillRow (ScanPanelControls& c, const juce::String& label, const juce::StringArray& pills, int selected,
                  const std::vector<juce::Rectangle<float>*>& slots)
{
    auto& g = c.g;
    const float s = c.s;
    g.setFont (makeLabelFontSemiBold (12.0f * s));
    g.setColour (labelColour);
    g.drawText (label, Rectangle<float> (c.x, c.y, c.w * 0.45f, rowHeight (c, 18.0f)), juce::Justification::centredLeft,
                true);

    const auto pillFont = makeUiFontSemiBold (10.5f * s);
    g.setFont (pillFont);
    float right = c.x + c.w;

    // Counts down so that the last pill touches the right edge while i still matches the caller's
    // order in both pills and slots. An empty list draws the label alone.
    for (int i = pills.size(); --i >= 0;)
    {
        // The 14 units are 7 of padding on either side of the text.
        const float width = pillFont.getStringWidthFloat (pills[i]) + 14.0f * s;
        const Rectangle<float> r (right - width, c.y + 0.5f * s, width, 19.0f * s);
        drawPillLook (g, r, pills[i], i == selected, c.accent, s);

        // Checked because the slot list may be shorter than the pill list; pills past its end are
        // drawn but not recorded.
        if (i < (int) slots.size())
            record (slots[(size_t) i], r);

        right -= width + 3.0f * s;
    }

    c.y += ScanPanelControls::rowStep * s;
}

// Takes its rectangle from the caller and does not touch the cursor, so the caller has to advance
// the row itself.
void drawPillButton (ScanPanelControls& c, juce::Rectangle<float> r, const juce::String& text, bool active,
                     juce::Rectangle<float>* slot)
{
    c.g.setFont (makeUiFontSemiBold (10.5f * c.s));
    drawPillLook (c.g, r, text, active, c.accent, c.s);
    record (slot, r);
}

void drawStepperRow (ScanPanelControls& c, const juce::String& label, const juce::String& value, float chipWidth,
                     juce::Rectangle<float>* minusSlot, juce::Rectangle<float>* plusSlot)
{
    auto& g = c.g;
    const float s = c.s;
    g.setFont (makeLabelFontSemiBold (12.0f * s));
    const float h = rowHeight (c, 19.0f);
    g.setColour (labelColour);
    g.drawText (label, Rectangle<float> (c.x, c.y, c.w, h), juce::Justification::centredLeft, true);

    const float chip = chipWidth * s, button = 18.0f * s, gap = 2.0f * s;
    // Minus, chip and plus are laid out as one block ending at the row's right edge. A chipWidth
    // of 40 gives 18 + 2 + 40 + 2 + 18 = 80 units, so the block starts 80 units left of that edge.
    float left = c.x + c.w - (button + gap + chip + gap + button);
    const Rectangle<float> minus (left, c.y, button, h);
    const Rectangle<float> chipBox (minus.getRight() + gap, c.y, chip, h);
    const Rectangle<float> plus (chipBox.getRight() + gap, c.y, button, h);

    g.setColour (Colour (0x14FFFFFF));
    g.fillRoundedRectangle (chipBox, 4.0f * s);
    g.setFont (makeUiFontSemiBold (11.0f * s));
    g.setColour (valueColour);
    g.drawText (value, chipBox, juce::Justification::centred, true);

    g.setFont (makeUiFontSemiBold (12.0f * s));
    for (const auto& [r, sign] : { std::pair { minus, "-" }, std::pair { plus, "+" } })
    {
        g.setColour (Colour (0x22FFFFFF));
        g.fillRoundedRectangle (r, 4.0f * s);
        g.setColour (brightLabel);
        g.drawText (sign, r, juce::Justification::centred, false);
    }

    record (minusSlot, minus);
    record (plusSlot, plus);
    c.y += ScanPanelControls::rowStep * s;
}

void drawValueChipRow (ScanPanelControls& c, const juce::String& label, const juce::String& value, float chipWidth,
                       juce::Rectangle<float>* slot)
{
    auto& g = c.g;
    const float s = c.s;
    g.setFont (makeLabelFontSemiBold (12.0f * s));
    const float h = rowHeight (c, 19.0f);
    g.setColour (labelColour);
    g.drawText (label, Rectangle<float> (c.x, c.y, c.w, h), juce::Justification::centredLeft, true);

    const Rectangle<float> chip (c.x + c.w - chipWidth * s, c.y, chipWidth * s, h);
    g.setColour (Colour (0x1AFFFFFF));
    g.fillRoundedRectangle (chip, 4.0f * s);
    g.setColour (Colour (0x22FFFFFF));
    // A stroke is centred on its outline, so insetting by half its thickness of 1 keeps the border
    // inside the filled chip. Both numbers are deliberately not multiplied by s.
    g.drawRoundedRectangle (chip.reduced (0.5f), 4.0f * s, 1.0f);
    g.setFont (makeUiFontSemiBold (11.0f * s));
    g.setColour (valueColour);
    g.drawText (value, chip, juce::Justification::centred, true);

    record (slot, chip);
    c.y += ScanPanelControls::rowStep * s;
}

// Neither records nor moves the cursor; the caller stores the returned hit area, which for the 36
// x 18 track measures 44 x 24 units.
juce::Rectangle<float> drawSwitch (ScanPanelControls& c, juce::Point<float> p, bool on)
{
    auto& g = c.g;
    const float s = c.s;
    const Rectangle<float> track (p.x, p.y, 36.0f * s, 18.0f * s);
    g.setColour (on ? c.accent.withAlpha (217.0f / 255.0f) : Colour (0x26FFFFFF));
    g.fillRoundedRectangle (track, 9.0f * s);
    const float d = 14.0f * s;
    // The knob keeps 2 units from the track's end, the same as the space above and below it: (18 -
    // 14) / 2. From the track's left edge it starts at 20 units when on and at 2 when off.
    const float knobX = on ? track.getRight() - 2.0f * s - d : track.getX() + 2.0f * s;
    g.setColour (on ? juce::Colours::white : Colour (0xFF8B99AD));
    g.fillEllipse (knobX, track.getCentreY() - d * 0.5f, d, d);
    return track.expanded (4.0f * s, 3.0f * s);
}

void drawToggleRow (ScanPanelControls& c, const juce::String& label, bool on, juce::Rectangle<float>* slot)
{
    const float s = c.s;
    c.g.setFont (makeLabelFontSemiBold (12.0f * s));
    c.g.setColour (on ? brightLabel : labelColour);
    // The label stops 40 units short of the right edge, which leaves 4 units before the 36 unit
    // switch.
    c.g.drawText (label, Rectangle<float> (c.x, c.y, c.w - 40.0f * s, rowHeight (c, 18.0f)),
                  juce::Justification::centredLeft, true);
    // The switch's grown hit area runs from 2 units above the row's y to 22 below it. With a step
    // of 26 the next toggle's area begins at 24, so the two stay apart.
    record (slot, drawSwitch (c, { c.x + c.w - 36.0f * s, c.y + 1.0f * s }, on));
    c.y += ScanPanelControls::toggleStep * s;
}

void drawSliderRow (ScanPanelControls& c, const juce::String& label, float value, const juce::String& valueText,
                    juce::Rectangle<float>* slot)
{
    auto& g = c.g;
    const float s = c.s;
    g.setFont (makeLabelFontSemiBold (12.0f * s));
    const Rectangle<float> box (c.x, c.y, c.w, rowHeight (c, 16.0f));
    g.setColour (labelColour);
    g.drawText (label, box, juce::Justification::centredLeft, true);
    g.setFont (makeUiFontSemiBold (11.0f * s));
    g.setColour (valueColour);
    g.drawText (valueText, box, juce::Justification::centredRight, true);

    // Limits only the drawn bar and knob; valueText is shown as the caller made it, even for a
    // value outside 0..1.
    const float v = juce::jlimit (0.0f, 1.0f, value);
    const Rectangle<float> track (c.x, c.y + 21.0f * s, c.w, 5.0f * s);
    g.setColour (Colour (0x1EFFFFFF));
    g.fillRoundedRectangle (track, 2.5f * s);
    g.setColour (c.accent.withAlpha (217.0f / 255.0f));
    // The minimum of 3 units keeps a sliver of the bar at value 0. The knob is placed from v
    // itself, so this minimum does not shift it.
    g.fillRoundedRectangle (track.withWidth (std::max (v * c.w, 3.0f * s)), 2.5f * s);

    const juce::Point<float> centre (c.x + v * c.w, track.getCentreY());
    g.setColour (c.accent.withAlpha (46.0f / 255.0f));
    g.fillEllipse (Rectangle<float> (16.0f * s, 16.0f * s).withCentre (centre));
    g.setColour (juce::Colours::white);
    g.fillEllipse (Rectangle<float> (10.0f * s, 10.0f * s).withCentre (centre));

    // Taller than the 5 unit track so it is easier to grab, and centred on it: both have their
    // middle at 23.5 units. It ends at 33, one unit before the next row at a step of 34.
    record (slot, { c.x, c.y + 14.0f * s, c.w, 19.0f * s });
    c.y += ScanPanelControls::sliderStep * s;
}

float drawTextButton (ScanPanelControls& c, const juce::String& text, juce::Colour colour, bool enabled, float height,
                      juce::Rectangle<float>* slot)
{
    auto& g = c.g;
    // Measured with the caller's current font, which this function does not set; the 12 units are
    // 6 of padding on either side.
    const float width = g.getCurrentFont().getStringWidthFloat (text) + 12.0f * c.s;
    const Rectangle<float> r (c.x, c.y, width, height);
    g.setColour (Colour (enabled ? 0x14FFFFFFu : 0x08FFFFFFu));
    g.fillRoundedRectangle (r, 3.0f * c.s);
    g.setColour (enabled ? colour : colour.withAlpha (89.0f / 255.0f));
    g.drawText (text, r, juce::Justification::centred, false);
    record (slot, enabled ? r : Rectangle<float>());
    // Advances for a disabled button as well, so the buttons after it stay in place when the state
    // changes.
    c.x += width + 6.0f * c.s;
    return c.x;
}

void drawSquareButton (ScanPanelControls& c, const juce::String& text, float u, float centreY, bool active,
                       juce::Rectangle<float>* slot)
{
    auto& g = c.g;
    const float s = c.s;
    // The height is fixed at 18 units and only the width follows u, so the button is square just
    // for u = 18.
    const Rectangle<float> r (c.x, centreY - 9.0f * s, u * s, 18.0f * s);
    g.setColour (active ? c.accent.withAlpha (64.0f / 255.0f) : Colour (0x12FFFFFF));
    g.fillRoundedRectangle (r, 3.0f * s);
    g.setFont (makeLabelFontSemiBold (9.0f * s));
    g.setColour (active ? ScanControlColours::brightened (c.accent, 0.25f) : Colour (0xFF8291A6));
    g.drawText (text, r, juce::Justification::centred, false);
    record (slot, r);
    c.x += (u + 4.0f) * s;
}

void drawFooterButton (ScanPanelControls& c, juce::Rectangle<float> r, const juce::String& text, bool enabled,
                       bool accentStyle, juce::Rectangle<float>* slot)
{
    auto& g = c.g;
    const float s = c.s;
    if (accentStyle)
        g.setColour (c.accent.withAlpha (enabled ? 0.16f : 0.06f));
    else
        g.setColour (Colour (enabled ? 0x18FFFFFFu : 0x08FFFFFFu));
    g.fillRoundedRectangle (r, 4.0f * s);

    if (accentStyle)
        g.setColour (c.accent.withAlpha (enabled ? 0.55f : 0.2f));
    else
        g.setColour (Colour (enabled ? 0x33FFFFFFu : 0x14FFFFFFu));
    g.drawRoundedRectangle (r.reduced (0.5f), 4.0f * s, 1.0f);

    g.setFont (makeLabelFontSemiBold (12.0f * s));
    g.setColour (! enabled     ? Colour (0xFF64748B)
                 : accentStyle ? ScanControlColours::brightened (c.accent, 0.2f)
                               : valueColour);
    g.drawText (text, r, juce::Justification::centred, true);
    // Writing an empty rectangle replaces the one left by an earlier enabled paint. scanPanelHit
    // rejects empty rectangles, so a press on the disabled button no longer matches.
    record (slot, enabled ? r : Rectangle<float>());
}

// The indices must stay in step with fineTuneValueText, since drawFineTuneRow combines both for
// the same slider. An unknown index gives an empty label.
juce::String fineTuneLabel (int index, bool polyphonic)
{
    switch (index)
    {
        case 0:
            return "Note splitting";
        case 1:
            return "Shortest note";
        case 2:
            return "Join gaps under";
        case 3:
            return polyphonic ? "Confidence needed" : "Vibrato range (one note)";
        case 4:
            return "Keep the bends";
        case 5:
            return "Ignore quiet notes";
        case 6:
            return "Pressure from loudness";
        case 7:
            return "Quantize";
        default:
            return {};
    }
}

juce::String fineTuneValueText (int index, float v, bool polyphonic)
{
    const auto percent = [] (float x) { return juce::String (std::lround (100.0f * x)) + "%"; };
    // Below 0.005 a percentage would round to 0%, so the sliders that can be switched off show
    // "off" there instead.
    const bool off = v < 0.005f;

    switch (index)
    {
        case 0:
        case 4:
            return percent (v);
        case 1:
            // Maps 0..1 to 10..400 ms, so the shortest setting is never 0; 0.5 reads 205 ms.
            return juce::String (std::lround (390.0f * v + 10.0f)) + " ms";
        case 2:
            return off ? juce::String ("off") : juce::String (std::lround (300.0f * v)) + " ms";
        // One slider with two meanings: 5..95% when polyphonic, otherwise 20..300 c either way, so
        // 0.5 reads 50% or 160 c. The plus-minus sign is two UTF-8 bytes and needs fromUTF8 to be
        // decoded as one character.
        case 3:
            return polyphonic
                       ? juce::String (std::lround (90.0f * v + 5.0f)) + "%"
                       : juce::String::fromUTF8 ("\xc2\xb1") + juce::String (std::lround (280.0f * v + 20.0f)) + " c";
        case 5:
        case 6:
        case 7:
            return off ? juce::String ("off") : percent (v);
        default:
            return {};
    }
}

void drawFineTuneRow (ScanPanelControls& c, int index, float v, bool polyphonic, juce::Rectangle<float>* slot)
{
    drawSliderRow (c, fineTuneLabel (index, polyphonic), v, fineTuneValueText (index, v, polyphonic), slot);
}

juce::String formatBarBeat (double beat, int numerator, int denominator)
{
    // Bar length in quarter-note beats: 6/8 gives 3. The inner limit prevents a division by zero
    // for denominator 0, the outer one keeps perBar usable as a divisor when the numerator is 0.
    const double perBar = std::max (1.0, 4.0 * (double) numerator / (double) std::max (1, denominator));
    // Rounds down rather than toward zero, so beats before the start fall in the bar before: in
    // 4/4, beat -1 is bar -1 and reads "0:4.0". Beat 7 in 3/4 reads "3:2.0".
    const double bar = std::floor (beat / perBar);
    return juce::String ((int) bar + 1) + ":" + juce::String (beat - bar * perBar + 1.0, 1);
}

juce::Colour colourAt (const velmora::engine::spectral::SpectralAnalyzer& analyser, float t)
{
    const auto& table = analyser.getBuiltGradient().getColourTable();
    // The size check keeps index 1023 inside the table; a smaller table falls through to the
    // colour map even with the custom gradient on. At t = 0.5 the index is 511.5 rounded to 512.
    if (analyser.isCustomGradient() && table.size() >= 1024)
        return juce::Colour (table[(size_t) juce::jlimit (0, 1023, (int) std::lround (t * 1023.0f))]);

    return juce::Colour (analyser.colourScaleAt (juce::jlimit (0.0f, 1.0f, t)));
}

// Hands t on unchanged in both branches, whereas colourAt limits it to 0..1 first.
float curveAt (const velmora::engine::spectral::SpectralAnalyzer& analyser, float t)
{
    if (analyser.customCurve.custom)
        return analyser.customCurve.valueAt (t);

    return velmora::engine::spectral::spectrogramLevel (t, analyser.floorDb, analyser.kneeWidth, analyser.brightness);
}

} // namespace velmora::ui
