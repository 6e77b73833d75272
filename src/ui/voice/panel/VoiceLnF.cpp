/*
 * Paints the voice panel's widgets for JUCE, which calls these overrides whenever a component
 * using this look repaints or lays itself out. The constructor fills the colour table that stock
 * JUCE drawing and the slider code look up, while buttons, tick boxes and editor outlines ask the
 * theme for the accent at paint time. Button painting runs in two passes, background then text,
 * and chooses its form from properties set on the button. boxGradient and isDefaultButtonColour
 * hold the rule that separates plain buttons from specially coloured ones.
 */
#include "ui/voice/panel/VoiceLnF.h"

#include "engine/settings/ThemeManager.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"
#include "ui/widgets/SafeFontLookAndFeel.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Asks the theme on each call, so whatever is painted through it follows an accent change at the
// next repaint; the entries the constructor copies into the colour table keep their old value.
juce::Colour accent() { return juce::Colour (getThemeManager().getAccentColour()); }

juce::Colour scaledRgb (juce::Colour c, float factor)
{
    // Going through int drops the fraction: 15 * 0.6896551 = 10.3 gives 10. The factor must stay
    // within 0 to 1, or the product could leave the 8-bit range and wrap. Alpha is kept.
    return juce::Colour ((juce::uint8) (int) ((float) c.getRed() * factor),
                         (juce::uint8) (int) ((float) c.getGreen() * factor),
                         (juce::uint8) (int) ((float) c.getBlue() * factor), c.getAlpha());
}

juce::Colour withAlphaScaled (juce::Colour c, float factor)
{
    // Rounds to nearest and caps at 255, so an opaque colour at 0.55 gets alpha 140. The uint8
    // cast selects the 0 to 255 overload of withAlpha; a float would be read as 0 to 1.
    return c.withAlpha ((juce::uint8) std::min (255, (int) std::lround ((float) c.getAlpha() * factor)));
}
} // namespace

VoiceLnF::VoiceLnF()
{
    const auto a = accent();
    // These are defaults: a colour set on a component itself wins wherever the drawing code asks
    // the component rather than the look.
    const std::pair<int, juce::Colour> table[] = {
        { juce::Slider::backgroundColourId, juce::Colour (0xff252530) },
        { juce::Slider::trackColourId, a },
        { juce::Slider::rotarySliderFillColourId, a },
        { juce::Slider::thumbColourId, juce::Colour (0xffcbd5e1) },
        { juce::Slider::textBoxTextColourId, juce::Colour (0xffcbd5e1) },
        { juce::Slider::textBoxBackgroundColourId, juce::Colour (0xff0f0f14) },
        { juce::Slider::textBoxOutlineColourId, juce::Colour (0xff252530) },
        { juce::Label::textColourId, juce::Colour (0xffcbd5e1) },
        { juce::ToggleButton::textColourId, juce::Colour (0xffcbd5e1) },
        { juce::ToggleButton::tickColourId, a },
        { juce::ToggleButton::tickDisabledColourId, juce::Colour (0xff3a3a48) },
        { juce::TextButton::buttonColourId, juce::Colour (0xff0f0f14) },
        { juce::TextButton::textColourOffId, juce::Colour (0xffcbd5e1) },
        { juce::ComboBox::backgroundColourId, juce::Colour (0xff0f0f14) },
        { juce::ComboBox::outlineColourId, juce::Colour (0xff252530) },
        { juce::ComboBox::textColourId, juce::Colour (0xffcbd5e1) },
        { juce::ComboBox::arrowColourId, juce::Colour (0xff555568) },
        { juce::ComboBox::focusedOutlineColourId, juce::Colour (0xff3a3a48) },
        { juce::PopupMenu::backgroundColourId, juce::Colour (0xff0f0f14) },
        { juce::PopupMenu::textColourId, juce::Colour (0xffcbd5e1) },
        { juce::PopupMenu::headerTextColourId, juce::Colour (0xff555568) },
        { juce::PopupMenu::highlightedBackgroundColourId, a.withAlpha ((juce::uint8) 0x38) },
        { juce::PopupMenu::highlightedTextColourId, juce::Colour (0xffffffff) },
    };

    for (const auto& [id, colour] : table)
        setColour (id, colour);
}

bool VoiceLnF::isDefaultButtonColour (juce::Colour c) noexcept
{
    // The whole ARGB value is compared, so the same dark colour at partial alpha counts as custom.
    // It must stay equal to the buttonColourId entry in the constructor, or each plain button
    // would be painted as a custom one.
    return c.getARGB() == 0xff0f0f14 || c.getAlpha() == 0;
}

std::pair<juce::Colour, juce::Colour> VoiceLnF::boxGradient (juce::Colour background, bool highlighted, bool down)
{
    juce::Colour top, bottom;

    if (! isDefaultButtonColour (background))
    {
        // The dark overlay has alpha 0xe0, about 88 percent, so just a tint of the custom colour
        // shows through. Hovering does not change this branch.
        top = withAlphaScaled (background, 0.55f).overlaidWith (juce::Colour (0xe00f0f14));
        bottom = withAlphaScaled (background, 0.35f).overlaidWith (juce::Colour (0xe00a0a10));
    }
    else
    {
        top = juce::Colour (highlighted ? 0xff141420 : 0xff0f0f14);
        bottom = juce::Colour (highlighted ? 0xff0f0f18 : 0xff0a0a10);
    }

    if (down)
    {
        // Pressing darkens the top more than the bottom, which flattens the gradient: the plain
        // top 0f0f14 becomes 0a0a0d and the plain bottom 0a0a10 becomes 08080d.
        top = scaledRgb (top, 0.6896551f);
        bottom = scaledRgb (bottom, 0.8333333f);
    }

    return { top, bottom };
}

void VoiceLnF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                                     bool highlighted, bool down)
{
    const auto w = (float) button.getWidth();
    const auto h = (float) button.getHeight();
    const auto& props = button.getProperties();

    // Tabs are handled first and return early, so toggle state, enabled state and the button's own
    // colour have no effect on them. A button without the property reads as false.
    if ((bool) props.getWithDefault ("vsTab", false))
    {
        juce::Path tab;
        // Only the top corners are rounded, and the shape reaches the component's lower edge (0.75
        // + h - 0.75 = h).
        tab.addRoundedRectangle (0.75f, 0.75f, w - 1.5f, h - 0.75f, 5.0f, 5.0f, true, true, false, false);

        if ((bool) props.getWithDefault ("vsTabOn", false))
        {
            g.setColour (juce::Colour (0xff0f0f14));
            g.fillPath (tab);
            g.setColour (accent().withAlpha (0.45f));
            g.strokePath (tab, juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
            // Must come after the stroke: it paints over the outline along the bottom 3 pixels,
            // leaving the selected tab open at its foot.
            g.setColour (juce::Colour (0xff0f0f14));
            g.fillRect (juce::Rectangle<float> (0.0f, h - 3.0f, w, 3.0f));
        }
        else
        {
            g.setColour (juce::Colour (highlighted ? 0xff12121a : 0xff0a0a10));
            g.fillPath (tab);
            g.setColour (juce::Colour (highlighted ? 0xff3a3a48 : 0xff1a1a24));
            g.strokePath (tab, juce::PathStrokeType (0.8f));
        }

        return;
    }

    const bool active = down || button.getToggleState();
    // A pressed box moves down half a pixel at unchanged height, so its lower edge goes from h -
    // 0.5 to h.
    const float offset = down ? 1.0f : 0.5f;
    const juce::Rectangle<float> box (0.5f, offset, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f));
    const bool custom = ! isDefaultButtonColour (background);
    const auto [top, bottom] = boxGradient (background, highlighted, down);

    g.setGradientFill (juce::ColourGradient (top, 0.5f, offset, bottom, 0.5f, offset + h - 1.0f, false));
    g.fillRoundedRectangle (box, 2.0f);

    // A faint light line along the top edge. It starts at 2.5 and ends at w - 2.5, clear of the
    // rounded corners: for w = 40 it is 35 wide.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (down ? 0x08 : 0x10)));
    g.fillRect (juce::Rectangle<float> (2.5f, offset, std::max (w - 1.0f, 0.0f) - 4.0f, 1.0f));

    // The order of the cases matters: pressed or toggled wins over a custom colour, and a disabled
    // custom button falls through to the thin grey outline.
    if (active)
    {
        g.setColour (custom ? background.withAlpha (down ? 1.0f : 0.85f) : accent());
        g.drawRoundedRectangle (box, 2.0f, down ? 1.8f : 1.4f);
    }
    else if (custom && button.isEnabled())
    {
        g.setColour (background.withAlpha (0.85f));
        g.drawRoundedRectangle (box, 2.0f, 1.4f);
    }
    else
    {
        g.setColour (juce::Colour (highlighted ? 0xff3a3a48 : 0xff252530));
        g.drawRoundedRectangle (box, 2.0f, 0.8f);
    }

    if (! button.isEnabled())
    {
        // This veil goes over fill and outline but not the caption, because the text is drawn in a
        // later call.
        g.setColour (juce::Colour (0x600a0a10));
        g.fillRoundedRectangle (box, 2.0f);
    }
}

juce::Font VoiceLnF::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    // The record and stop glyphs are not in the UI font: they come from the symbol typeface
    if ((bool) button.getProperties().getWithDefault ("vsGlyph", false))
    {
        const auto font = makeUiFontSemiBold (18.0f);
        return textNeedsSymbolFallback (font, button.getButtonText()) ? makeSymbolFallbackFont (font) : font;
    }

    // The size follows the height within limits: 18 pixels gives 8.3, raised to 9; 24 gives 11.04;
    // 28 gives 12.9, cut to 12.5.
    return makeUiFontSemiBold (juce::jlimit (9.0f, 12.5f, (float) buttonHeight * 0.46f));
}

void VoiceLnF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    // Tests the very font getTextButtonFont chose, so the decision matches the size and typeface
    // in use. The stock path asks getTextButtonFont again by itself.
    if (const auto font = getTextButtonFont (button, button.getHeight());
        textNeedsSymbolFallback (font, button.getButtonText()))
        SafeFontLookAndFeel::drawButtonTextWithFallback (g, button, font);
    else
        LookAndFeel_V4::drawButtonText (g, button, highlighted, down);
}

void VoiceLnF::drawTickBox (juce::Graphics& g, juce::Component&, float x, float y, float w, float h, bool ticked,
                            bool enabled, bool, bool)
{
    // The largest centred square that leaves a pixel free on each side of the shorter dimension.
    const float size = std::min (w, h) - 2.0f;
    const juce::Rectangle<float> square (x + (w - size) * 0.5f, y + (h - size) * 0.5f, size, size);
    const auto a = accent();
    drawCheckBoxFrame (g, square, ticked ? a.getARGB() : 0u);

    if (! ticked)
        return;

    const float inner = std::max (size - 2.0f, 0.0f);
    g.setColour (a.withAlpha (enabled ? 0.22f : 0.10f));
    g.fillRoundedRectangle (juce::Rectangle<float> (square.getX() + 1.0f, square.getY() + 1.0f, inner, inner), 2.0f);

    // The mark is laid out in proportion to the box. For size 16, inset is 4.48 and s is 7.04, so
    // the stroke runs from (4.48, 8) down to (7.01, 11.52) and up to (11.52, 4.48), relative to
    // the square.
    const float inset = 0.28f * size;
    const float s = std::max (size - 2.0f * inset, 0.0f);
    const float x0 = square.getX(), y0 = square.getY();
    juce::Path mark;
    mark.startNewSubPath (x0 + inset, y0 + inset + s * 0.5f);
    mark.lineTo (x0 + inset + 0.36f * s, y0 + inset + s);
    mark.lineTo (x0 + inset + s, y0 + inset);
    g.setColour (enabled ? a : a.withAlpha ((juce::uint8) 0x66));
    g.strokePath (mark, juce::PathStrokeType (1.7f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void VoiceLnF::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    g.setColour (juce::Colour (0xff0b0b11));
    g.fillRoundedRectangle (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f, 2.0f);
}

void VoiceLnF::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // Passing true also counts focus held by a child of the editor.
    const bool focused = editor.hasKeyboardFocus (true);
    g.setColour (focused ? accent().withAlpha ((juce::uint8) 0x99) : juce::Colour (0xff252530));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f, 2.0f, focused ? 1.2f : 0.8f);
}

juce::Font VoiceLnF::getPopupMenuFont() { return makeUiFontSemiBold (12.0f); }

void VoiceLnF::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    // Passing true includes the children: the text label covers most of the box, and without it
    // the hover look would vanish over the text.
    const bool hovered = box.isMouseOver (true);
    const bool focused = box.hasKeyboardFocus (false);
    const auto w = (float) width, h = (float) height;
    drawFieldBox (g, { 0.0f, 0.0f, w, h }, focused, hovered);

    juce::Path chevron;
    // Placed from the right edge, ignoring the button rectangle JUCE passes: 6.4 pixels wide,
    // centred 13 pixels in.
    chevron.startNewSubPath (w - 16.2f, h * 0.5f - 1.76f);
    chevron.lineTo (w - 13.0f, h * 0.5f + 1.92f);
    chevron.lineTo (w - 9.8f, h * 0.5f - 1.76f);
    g.setColour (hovered ? juce::Colour (0xffcbd5e1) : box.findColour (juce::ComboBox::arrowColourId, false));
    g.strokePath (chevron, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::Font VoiceLnF::getComboBoxFont (juce::ComboBox&) { return makeUiFontSemiBold (12.0f); }

void VoiceLnF::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label starts 8 pixels in and ends 16 before the right edge, which keeps that strip for
    // the chevron in drawComboBox; change the two together.
    label.setBounds (8, 0, box.getWidth() - 24, box.getHeight());
    label.setFont (makeUiFontSemiBold (12.0f));
    label.setMinimumHorizontalScale (0.7f);
}

juce::Font VoiceLnF::getLabelFont (juce::Label& label)
{
    // Caps the label's own height at 13 and swaps its typeface: 15 becomes 13, 11 stays 11.
    return makeUiFontSemiBold (std::min (label.getFont().getHeight(), 13.0f));
}

void VoiceLnF::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float, float,
                                 juce::Slider::SliderStyle, juce::Slider& slider)
{
    const float centreY = (float) y + (float) height * 0.5f;
    g.setColour (findColour (juce::Slider::backgroundColourId));
    // findColour here is the look's own lookup, so slider colours set on a single component are
    // not used.
    g.fillRoundedRectangle ((float) x, centreY - 2.0f, (float) width, 4.0f, 2.0f);

    g.setColour (findColour (juce::Slider::trackColourId).withAlpha (slider.isEnabled() ? 0.85f : 0.3f));
    // At least 4 pixels are filled, enough for the rounded ends; at the lowest value that stub
    // lies beneath the thumb, which reaches 5 pixels either side.
    g.fillRoundedRectangle ((float) x, centreY - 2.0f, std::max (sliderPos - (float) x, 4.0f), 4.0f, 2.0f);

    const juce::Rectangle<float> thumb (sliderPos - 5.0f, centreY - 5.0f, 10.0f, 10.0f);
    g.setColour (findColour (juce::Slider::thumbColourId));
    g.fillEllipse (thumb);
    g.setColour (juce::Colour (0xff0a0a10));
    g.drawEllipse (thumb, 1.0f);
}

juce::Label* VoiceLnF::createSliderTextBox (juce::Slider& slider)
{
    // The stock label is adjusted and handed on; the slider that asked for it takes ownership. Its
    // height of 11 is below the cap in getLabelFont, so it is painted at that size.
    auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);
    label->setFont (makeUiFontSemiBold (11.0f));

    if (label->getJustificationType() != juce::Justification::centred)
        label->setJustificationType (juce::Justification::centred);

    label->setMinimumHorizontalScale (0.55f);
    return label;
}

} // namespace velmora::ui
