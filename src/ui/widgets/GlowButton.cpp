/*
 * Draws a rounded button whose look follows its style, primary flag and mouse state, and sets up a
 * pair of them as Apply and Cancel. The setters store a value and request a repaint; painting
 * reads those values to choose the background, outline and label colours, then places the label
 * and an optional key hint.
 */
#include "ui/widgets/GlowButton.h"

#include "engine/settings/AppSettings.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

GlowButton::GlowButton (const juce::String& buttonText)
    : juce::Button (buttonText)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void GlowButton::setGlowColour (juce::Colour colour)
{
    glowColour = colour;
    repaint();
}

void GlowButton::setPrimary (bool filled)
{
    primary = filled;
    repaint();
}

void GlowButton::setStyle (int newStyle, bool colourOverride)
{
    // Numbers other than the commit and quiet styles fall back to plainStyle.
    style = newStyle == commitStyle || newStyle == quietStyle ? newStyle : plainStyle;
    overrideColour = colourOverride;
    repaint();
}

void GlowButton::setKeyHint (const juce::String& hint)
{
    keyHint = hint;
    repaint();
}

void GlowButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // The half-pixel inset keeps the 1 px outline inside the bounds and on whole pixels.
    const auto r = getLocalBounds().toFloat().reduced (0.5f);
    const float corner = 4.0f;
    const bool lit = highlighted || down;
    const bool filled = primary || style == commitStyle;
    juce::Colour outline, label;

    // A quiet button that is also primary leaves this branch while lit and is drawn filled by the
    // next one.
    if (style == quietStyle && ! (lit && primary))
    {
        // Dark slate at rest; the glow colour lights the outline and label on hover (or always, overridden)
        const bool coloured = lit || overrideColour;
        const auto top = juce::Colour (lit ? 0xff243044u : 0xff1c2534u);
        g.setGradientFill (juce::ColourGradient::vertical (top, r.getY(), juce::Colour (0xff101724u), r.getBottom()));
        g.fillRoundedRectangle (r, corner);
        outline = coloured ? glowColour.withAlpha (lit ? 1.0f : 0.75f) : juce::Colour (0xff475569u);
        label = coloured ? glowColour.brighter (0.3f) : juce::Colour (0xffcbd5e1u);
    }
    else if (filled || lit)
    {
        // An unfilled button lights up by becoming filled, so only one that is already filled
        // needs the brighter base.
        const auto base = filled && lit ? glowColour.brighter (0.15f) : glowColour;
        g.setGradientFill (juce::ColourGradient::vertical (base, r.getY(), base.darker (0.35f), r.getBottom()));
        g.fillRoundedRectangle (r, corner);
        outline = glowColour.withAlpha (lit ? 1.0f : 0.75f);
        label = juce::Colours::white;
    }
    else
    {
        g.setColour (juce::Colour (0xe0080c14u));
        g.fillRoundedRectangle (r, corner);
        outline = glowColour.withAlpha (0.75f);
        label = glowColour.brighter (0.3f);
    }

    g.setColour (outline);
    g.drawRoundedRectangle (r, corner, 1.0f);

    // The font makers apply the UI scale themselves; symbols such as the menu arrow come from the fallback face.
    const auto font = makeUiFontSemiBold (12.5f);
    auto area = getLocalBounds().toFloat();

    if (keyHint.isNotEmpty())
    {
        // Label and hint centred together, 6 px apart; the hint in a smaller face, fainter
        const auto hintFont = makeUiFontSemiBold (8.5f);
        const float gap = 6.0f;
        const float labelWidth = font.getStringWidthFloat (getButtonText());
        const float hintWidth = hintFont.getStringWidthFloat (keyHint);
        // With the centre at 60, a label of 60 and a hint of 10, the total is 76: left is 22 and
        // the hint starts at 88.
        const float left = area.getCentreX() - (labelWidth + gap + hintWidth) / 2.0f;
        // When the pair is too wide the hint is dropped and the label keeps the full area.
        if (left >= area.getX())
        {
            g.setColour (label.withMultipliedAlpha (0.7f));
            g.setFont (hintFont);
            g.drawText (
                keyHint,
                juce::Rectangle<float> (left + labelWidth + gap, area.getY(), hintWidth + 1.0f, area.getHeight()),
                juce::Justification::centredLeft, false);
            // The extra pixel gives the label slack over its measured width, as
            // drawTextWithFallback cuts text wider than its area.
            area = { left, area.getY(), labelWidth + 1.0f, area.getHeight() };
        }
    }

    g.setColour (label);
    drawTextWithFallback (g, getButtonText(), font, area, juce::Justification::centred, true);
}

void setUpApplyAndCancel (juce::Component& window, GlowButton& apply, GlowButton& cancel,
                          std::function<void()>& onApply, std::function<void()>& onCancel, juce::Colour cancelGlow,
                          bool applyIsPrimary)
{
    apply.setGlowColour (juce::Colour (0xff22c55e));

    // The flag is only ever switched on here; passing false leaves an earlier setPrimary as it
    // was.
    if (applyIsPrimary)
        apply.setPrimary (true);

    apply.setStyle (GlowButton::commitStyle, false);
    cancel.setGlowColour (cancelGlow);
    cancel.setStyle (GlowButton::quietStyle, false);
    // Both handlers capture the caller's function objects by reference, so these must outlive the
    // buttons' use. In return they are looked up at click time: a callback may be assigned later,
    // and an empty one makes the click do nothing.
    apply.onClick = [&onApply]
    {
        if (onApply)
            onApply();
    };
    cancel.onClick = [&onCancel]
    {
        if (onCancel)
            onCancel();
    };
    // The window does not take ownership of the buttons; the caller keeps them alive.
    window.addAndMakeVisible (apply);
    window.addAndMakeVisible (cancel);
}

} // namespace velmora::ui
