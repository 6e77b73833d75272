/*
 * Paints dialog buttons as layers over one notched path: the theme's plate, a wash when
 * emphasised, the outline, and then the label in a separate call. Theme and colour are looked up
 * again at each paint, so a look can be shared by several buttons and needs no update when the
 * theme changes. Components only refer to a look, so its owner ends it through the release
 * function, which detaches them before deleting it.
 */
#include "ui/widgets/ModalButtonLook.h"

#include "engine/settings/ThemeManager.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace VoiceStyle
{
namespace
{
constexpr float modalButtonRadius = 3.0f, modalButtonCut = 6.0f;

juce::Colour modalButtonTinted (std::uint32_t argb) { return juce::Colour (tintToThemeHue (argb)); }

/** Each channel divided by the factor, alpha kept: the hovered edge of light themes. */
juce::Colour modalButtonDimmed (juce::Colour c, float by)
{
    // The factor must be at least 1, or a bright channel could leave the byte range.
    return juce::Colour::fromRGBA ((juce::uint8) juce::roundToInt ((float) c.getRed() / by),
                                   (juce::uint8) juce::roundToInt ((float) c.getGreen() / by),
                                   (juce::uint8) juce::roundToInt ((float) c.getBlue() / by), c.getAlpha());
}
} // namespace

ModalBtnLF::ModalBtnLF (std::uint32_t colour, bool isEmphasised, ColourProvider colourProvider)
    : fixedColour (colour)
    , emphasised (isEmphasised)
    , colourOf (std::move (colourProvider))
{
}

// Runs at every paint, so a provider must stay callable, with whatever it captured, as long as the
// look lives.
std::uint32_t ModalBtnLF::getColour() const { return colourOf != nullptr ? colourOf() : fixedColour; }

juce::Colour ModalBtnLF::neutralOutlineColour (bool hovered)
{
    auto& themes = getThemeManager();

    if (! themes.isLightTheme())
        return modalButtonTinted (hovered ? 0xff64748b : 0xff475569);

    const auto edge = themes.getCurrentTheme().hasBrightButton()
                          ? juce::Colour (themes.getButtonHoverColour (0xffd3d9e1))
                          : juce::Colour (0xffd3d9e1);
    // With the plain edge 0xffd3d9e1, 211 / 1.12 rounds to 188, 217 to 194 and 225 to 201, which
    // gives 0xffbcc2c9.
    return hovered ? modalButtonDimmed (edge, 1.12f) : edge;
}

juce::Colour ModalBtnLF::getOutlineColour (bool hovered) const
{
    if (! emphasised)
        return neutralOutlineColour (hovered);

    // The colour is adapted to the theme before the alpha is applied, as the label's is, so both
    // start from the same colour.
    const auto colour = juce::Colour (getThemeManager().adaptColour (getColour()));
    return hovered ? colour : colour.withMultipliedAlpha (0.75f);
}

juce::Path ModalBtnLF::makeOutline (juce::Rectangle<float> bounds)
{
    const auto r = bounds.reduced (0.5f);
    // The cut shrinks on low buttons: 16 pixels high leaves 15 after the inset and a cut of 4.5,
    // while from 21 pixels up it stays at 6.
    return makeNotchedRectPath (r, modalButtonRadius, std::min (modalButtonCut, 0.3f * r.getHeight()));
}

//==============================================================================
void ModalBtnLF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted,
                                       bool down)
{
    // The background colour JUCE passes in goes unused, so a button's own buttonColourId has no
    // effect under this look.
    auto& themes = getThemeManager();
    const auto bounds = button.getLocalBounds().toFloat();
    const auto outline = makeOutline (bounds);
    const bool hot = highlighted || down;

    // The glass plate of the theme
    if (themes.isLightTheme())
        g.setColour (themes.getCurrentTheme().hasBrightButton() ? juce::Colour (themes.getButtonColour (0xfff3f5f8))
                                                                : juce::Colour (hot ? 0xffeef2f7 : 0xfff3f5f8));
    else
        g.setGradientFill (juce::ColourGradient (modalButtonTinted (hot ? 0xe8101820 : 0xe0080c14), 0.0f, 0.0f,
                                                 modalButtonTinted (0xf0040810), 0.0f, bounds.getHeight(), false));

    g.fillPath (outline);

    // Emphasised: washed with the colour, more while hovered, toggled on or held down
    if (emphasised)
    {
        // Held down wins over hovered and toggled: a toggled button that is pressed gets 0.34, not
        // 0.26.
        const float wash = down ? 0.34f : (highlighted || button.getToggleState()) ? 0.26f : 0.18f;
        g.setColour (juce::Colour (getColour()).withMultipliedAlpha (wash));
        g.fillPath (outline);
    }

    g.setColour (getOutlineColour (hot));
    g.strokePath (outline, juce::PathStrokeType (1.0f));
}

void ModalBtnLF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    auto& themes = getThemeManager();
    auto colour = juce::Colour (themes.adaptColour (getColour()));

    if (highlighted || down)
        colour = themes.isLightTheme() ? colour.darker (0.15f) : colour.brighter (0.2f);

    // Fading comes after the hover change, and only the label is faded: the plate and outline do
    // not look at the enabled state.
    if (! button.isEnabled())
        colour = colour.withMultipliedAlpha (0.45f);

    g.setColour (colour);
    drawTextWithFallback (g, button.getButtonText(), getTextButtonFont (button, button.getHeight()),
                          button.getLocalBounds().toFloat().reduced (4.0f, 0.0f), juce::Justification::centred);
}

// The height comes from textHeight alone, whatever the button's size; drawButtonText asks here
// too, so measured and painted text agree.
juce::Font ModalBtnLF::getTextButtonFont (juce::TextButton&, int) { return makeUiFontSemiBold (textHeight); }
} // namespace VoiceStyle

//==============================================================================
void releaseModalButtonLookAndFeel (std::unique_ptr<VoiceStyle::ModalBtnLF>& look,
                                    std::initializer_list<juce::Component*> users)
{
    if (look == nullptr)
        return;

    // Kept only to compare addresses. The look itself must live until the walks are done, as
    // components may still use it meanwhile.
    auto* const released = look.get();

    // A component that set the look itself drops it; its children that only inherited it follow it
    const std::function<void (juce::Component&)> letGo = [&] (juce::Component& component)
    {
        if (&component.getLookAndFeel() == released)
            component.setLookAndFeel (nullptr);

        // Parents go before children: once a parent has dropped the look, a child that inherited
        // it no longer resolves to it and is left alone.
        for (auto* child : component.getChildren())
            letGo (*child);
    };

    // The listed users reach component trees that are not on the desktop, which the walk over its
    // windows cannot find.
    for (auto* user : users)
        if (user != nullptr)
            letGo (*user);

    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i))
            letGo (*window);

    look.reset();
}

} // namespace velmora::ui
