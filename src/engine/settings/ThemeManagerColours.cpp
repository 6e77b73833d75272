/*
 * Derives the colours of text, panels, buttons and icons from the current theme, working on plain
 * 32-bit ARGB numbers. Most rules first ask whether the theme is light or its button bright, then
 * return a fixed colour or scale, lift or mix a theme colour. Rules that must keep a hue go
 * through HsbColour and back through fromHsb, which puts the input's alpha back. Nothing is cached
 * or stored here, so a result is valid only until the theme or the lightness offset changes.
 */
#include "engine/settings/ThemeManager.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdint>

// The colour rules of the current theme. Every rule keeps the alpha of its input colour.

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
using namespace colourmath;

constexpr std::uint32_t white = 0xffffffffu;
constexpr std::uint32_t black = 0xff000000u;

// A lift shrinks a channel's distance to 255 and a lowering multiplies the channel itself, so in
// both cases a factor nearer 1 means a weaker change. Midnight's red channel 15 lifted by
// 0.9090909 gives 255 - 240 x 0.9090909, about 37.
constexpr float raisedLift = 0.9090909f;
constexpr float raisedLower = 0.89285713f;
constexpr float liftedLift = 0.89285713f;
constexpr float sunkenFactor = 0.7407407f;
constexpr float tintFactor = 0.8474576f;
constexpr float fieldFactor = 0.862069f;
constexpr float lightThemeDarkenStep = 0.8474576f;
constexpr float lightThemeReadable = 0.42f;
// Despite its name, this is used here as the perceived brightness at which darkenUntilReadable
// stops.
constexpr float brightButtonLimit = 0.55f;

/** A colour's hue, saturation and brightness, computed as juce::Colour computes them (the engine compiles no
    graphics module). */
class HsbColour
{
public:
    // Alpha is ignored. For 0xff22c55e the channels are 34, 197 and 94, so the saturation is 163 /
    // 197 = 0.83, the brightness 197 / 255 = 0.77 and the hue (2 + 1 - 0.63) / 6 = 0.39.
    explicit HsbColour (std::uint32_t argb) noexcept
    {
        const auto r = (int) ((argb >> 16) & 0xffu);
        const auto g = (int) ((argb >> 8) & 0xffu);
        const auto b = (int) (argb & 0xffu);
        const auto hi = juce::jmax (r, g, b);
        const auto lo = juce::jmin (r, g, b);

        // Black leaves all three values at 0 and avoids dividing by zero below.
        if (hi <= 0)
            return;

        saturation = (float) (hi - lo) / (float) hi;

        // A grey has hi equal to lo, so the division below would fail; its hue stays 0.
        if (saturation > 0.0f)
        {
            const auto invDiff = 1.0f / (float) (hi - lo);
            const auto red = (float) (hi - r) * invDiff;
            const auto green = (float) (hi - g) * invDiff;
            const auto blue = (float) (hi - b) * invDiff;

            // The strongest channel picks the third of the colour circle (red 0, green 2, blue 4,
            // in sixths) and the other two give the offset from there.
            if (r == hi)
                hue = blue - green;
            else if (g == hi)
                hue = 2.0f + red - blue;
            else
                hue = 4.0f + green - red;

            hue *= 1.0f / 6.0f;

            // Reds that lean toward blue come out negative and are wrapped: 0xffdb2777 gives
            // -0.07, which becomes 0.93.
            if (hue < 0.0f)
                hue += 1.0f;
        }

        brightness = (float) hi / 255.0f;
    }

    float getHue() const noexcept { return hue; }
    float getSaturation() const noexcept { return saturation; }
    float getBrightness() const noexcept { return brightness; }

private:
    float hue = 0.0f, saturation = 0.0f, brightness = 0.0f;
};

inline HsbColour toColour (std::uint32_t c) noexcept { return HsbColour (c); }

/** The opaque colour of hue h, saturation s and brightness v, rounded as juce::Colour::fromHSV rounds. */
std::uint32_t opaqueFromHsb (float h, float s, float v) noexcept
{
    // The channels are shifted in without masking, so they must already lie in 0..255; toByte and
    // the clamping of v and s ensure that.
    const auto rgb = [] (int r, int g, int b)
    { return 0xff000000u | ((std::uint32_t) r << 16) | ((std::uint32_t) g << 8) | (std::uint32_t) b; };
    const auto toByte = [] (float value) { return (int) (std::uint8_t) juce::roundToInt (value); };

    v = juce::jlimit (0.0f, 255.0f, v * 255.0f);
    const auto intV = toByte (v);

    if (s <= 0)
        return rgb (intV, intV, intV);

    s = juce::jmin (1.0f, s);
    // Only the fraction of the hue counts, so 1.25 acts like 0.25. It is then stretched to 0..6,
    // one unit for each sixth of the circle.
    h = ((h - std::floor (h)) * 360.0f) / 60.0f;
    // f is the position within the sixth. In each sixth one channel stays at the full value, one
    // at the minimum x, and the third moves between them, rising or falling.
    const auto f = h - std::floor (h);
    const auto x = toByte (v * (1.0f - s));
    const auto falling = toByte (v * (1.0f - s * f));
    const auto rising = toByte (v * (1.0f - (s * (1.0f - f))));

    // Hue 0.3947, saturation 0.827 and value 197 / 255 land at 2.37, in the third sixth, and give
    // (34, 197, 94), which is 0xff22c55e again.
    if (h < 1.0f)
        return rgb (intV, rising, x);
    if (h < 2.0f)
        return rgb (falling, intV, x);
    if (h < 3.0f)
        return rgb (x, intV, rising);
    if (h < 4.0f)
        return rgb (x, falling, intV);
    if (h < 5.0f)
        return rgb (rising, x, intV);
    return rgb (intV, x, falling);
}

// Only the alpha of alphaOf is used. Saturation and brightness are clamped here, so callers may
// pass values that a factor has pushed out of range; the hue wraps by itself.
inline std::uint32_t fromHsb (float h, float s, float b, std::uint32_t alphaOf) noexcept
{
    return (opaqueFromHsb (h, juce::jlimit (0.0f, 1.0f, s), juce::jlimit (0.0f, 1.0f, b)) & 0x00ffffffu)
           | (alphaOf & 0xff000000u);
}

inline float saturation (std::uint32_t c) noexcept { return toColour (c).getSaturation(); }
inline float hue (std::uint32_t c) noexcept { return toColour (c).getHue(); }
} // namespace

//==============================================================================
bool ThemeManager::isLightTheme() const noexcept { return getCurrentTheme().isLight(); }

std::uint32_t ThemeManager::getTextColour() const noexcept { return isLightTheme() ? 0xff111111u : 0xfff1f5f9u; }
std::uint32_t ThemeManager::getSecondaryTextColour() const noexcept
{
    return isLightTheme() ? 0xff555555u : 0xffb0bec5u;
}
std::uint32_t ThemeManager::getHintTextColour() const noexcept { return isLightTheme() ? 0xff777777u : 0xff8896a4u; }

// The direction depends on the theme so that a raised surface stands out from either kind of
// background: Midnight's red goes from 15 up to about 37, Verdant's from 243 down to about 217.
std::uint32_t ThemeManager::getRaisedColour() const noexcept
{
    auto bg = getCurrentTheme().bg;
    return isLightTheme() ? scaled (bg, raisedLower) : lifted (bg, raisedLift);
}

// Lifts on light themes as well, where little room is left: a channel of 243 only reaches about
// 244.
std::uint32_t ThemeManager::getLiftedBackground() const noexcept { return lifted (getCurrentTheme().bg, liftedLift); }

// Tests the shaded background and not isLightTheme, because the shade is the colour being darkened
// and may fall on the other side of 0.5.
std::uint32_t ThemeManager::getSunkenColour() const noexcept
{
    auto shaded = getCurrentTheme().getShadedBackground();
    return brightness (shaded) > 0.5f ? 0xffeff0f2u : scaled (shaded, sunkenFactor);
}

std::uint32_t ThemeManager::tintedBackground() const noexcept
{
    auto bg = getCurrentTheme().bg;
    return brightness (bg) <= 0.5f ? lifted (bg, tintFactor) : scaled (bg, tintFactor);
}

std::uint32_t ThemeManager::getPanelColour() const noexcept
{
    auto& theme = getCurrentTheme();
    return theme.panel != 0 ? theme.panel : theme.getShadedBackground();
}

// On light themes the factor also applies to the fallback, so 0xffe5e7eb is not what gets
// returned: its red 229 becomes about 197.
std::uint32_t ThemeManager::getFieldColour() const noexcept
{
    auto& theme = getCurrentTheme();
    auto light = isLightTheme();
    auto base = theme.button != 0 ? theme.button : (light ? 0xffe5e7ebu : 0xff1e293bu);
    return light ? scaled (base, fieldFactor) : base;
}

std::uint32_t ThemeManager::getFloatingPanelColour() const noexcept
{
    if (! isLightTheme())
        return 0xd9000000u;

    auto panel = getCurrentTheme().panel;
    return withAlpha (panel != 0 ? panel : 0xfff3f5f8u, 0.96f);
}

//==============================================================================
std::uint32_t ThemeManager::getButtonColour (std::uint32_t defaultColour, bool adjust) const noexcept
{
    auto& theme = getCurrentTheme();

    if (theme.button == 0)
        return defaultColour;

    // The adjusted shade moves toward the middle, so it differs from the plain button either way.
    // Graphite's red channel 42 is lifted to 255 - 213 x 25 / 28, about 65.
    if (! adjust)
        return theme.button;

    return theme.hasBrightButton() ? scaled (theme.button, 200.0f / 207.0f) : lifted (theme.button, 25.0f / 28.0f);
}

std::uint32_t ThemeManager::getButtonTextColour (std::uint32_t defaultColour) const noexcept
{
    auto& theme = getCurrentTheme();

    if (theme.button == 0)
        return defaultColour;

    return theme.hasBrightButton() ? theme.button : scaled (theme.button, 20.0f / 27.0f);
}

std::uint32_t ThemeManager::getButtonHoverColour (std::uint32_t defaultColour) const noexcept
{
    auto& theme = getCurrentTheme();

    if (theme.button == 0)
        return defaultColour;

    // Mixing toward white makes a dark button visibly lighter under the mouse: a channel of 42
    // becomes about 97, while a bright button darkens instead.
    return theme.hasBrightButton() ? scaled (theme.button, 50.0f / 57.0f) : mixed (theme.button, white, 0.26f);
}

std::uint32_t ThemeManager::getButtonHoverShadeColour (std::uint32_t defaultColour) const noexcept
{
    auto& theme = getCurrentTheme();

    if (theme.button == 0)
        return defaultColour;

    return scaled (theme.button, theme.hasBrightButton() ? 200.0f / 207.0f : 10.0f / 13.0f);
}

std::uint32_t ThemeManager::getButtonLabelColour (std::uint32_t defaultColour) const noexcept
{
    auto& theme = getCurrentTheme();

    if (theme.button == 0)
        return defaultColour;

    // The 0 here is a real, fully transparent colour, not the "not set" that a 0 means in a
    // theme's fields.
    return theme.hasBrightButton() ? 0x00000000u : 0x15ffffffu;
}

std::uint32_t ThemeManager::getDisabledIconColour (std::uint32_t defaultColour) const noexcept
{
    auto& theme = getCurrentTheme();

    // Unlike the rules above, this doesn't test for a button colour of 0, so it scales
    // getButtonOrDefaultColour and not the raw field.
    if (! theme.hasBrightButton())
        return defaultColour;

    return scaled (theme.getButtonOrDefaultColour(), 25.0f / 33.0f);
}

std::uint32_t ThemeManager::getNavIconColour (bool hovered) const noexcept
{
    if (getCurrentTheme().hasBrightButton())
        return hovered ? 0xff0d1513u : 0xff3d4a47u;

    return hovered ? white : 0xffb4b4b4u;
}

std::uint32_t ThemeManager::getIconColour (std::uint32_t defaultColour, bool hovered) const noexcept
{
    if (getCurrentTheme().hasBrightButton())
        return getNavIconColour (hovered);

    return hovered ? mixed (defaultColour, white, 0.2f) : defaultColour;
}

// Compares brightness only, so two different hues of similar brightness count as too close. A play
// colour at 0.77 is kept on a face at 0.16, but on a white face the gap is 0.23 and 0xff15171a is
// returned.
std::uint32_t ThemeManager::getContrastingPlayColour (std::uint32_t faceColour) const noexcept
{
    auto play = getPlayColour();
    auto face = brightness (faceColour);

    if (std::abs (brightness (play) - face) >= 0.28f)
        return play;

    return face < 0.5f ? 0xfff1f5f9u : 0xff15171au;
}

//==============================================================================
std::uint32_t ThemeManager::darkenForLightTheme (std::uint32_t colour) const noexcept
{
    // Below the limit the colour passes unchanged; above it, it darkens in whole steps and stops
    // at the first value within the limit. A perceived brightness of 0.9 runs through 0.76, 0.65,
    // 0.55 and 0.46 to 0.39. Scaling the channels by one factor keeps the hue, apart from
    // rounding.
    if (! isLightTheme())
        return colour;

    // each step drops the perceived brightness by the same factor, so 64 steps reach black from anything
    for (int step = 0; step < 64 && perceived (colour) > lightThemeReadable; ++step)
        colour = scaled (colour, lightThemeDarkenStep);

    return colour;
}

std::uint32_t ThemeManager::adaptOverlayColour (std::uint32_t colour) const noexcept
{
    // The order of the tests below matters: greys are sorted out first, then dark surfaces, and
    // what is left is treated as an accent. The result isn't meant to be adapted again, since a
    // second pass would turn a white wash back from black.
    if (! isLightTheme())
        return colour;

    auto c = toColour (colour);
    auto h = c.getHue();
    auto s = c.getSaturation();
    auto b = c.getBrightness();
    auto opaque = (colour >> 24) == 0xffu;

    // White at alpha 0x20 becomes black at alpha 0x20. Black at alpha 0x80 stays black at 0x3a,
    // since 128 x 0.45 rounds to 58. An opaque dark grey takes neither return and falls through to
    // the surface rule, where 0xff1a1a1a becomes 0xffefefef.
    if (s < 0.08f)
    {
        // light greys and white washes: their dark counterpart, same alpha
        if (b >= 0.5f)
            return fromHsb (h, s, 1.0f - b, colour);

        // translucent dark washes (dimmers, shadows): a softer wash of the same colour
        if (! opaque)
            return (colour & 0x00ffffffu) | ((std::uint32_t) std::lround ((float) (colour >> 24) * 0.45f) << 24);
    }

    // dark surfaces (panels, fields, card bodies): light surfaces of a muted version of their hue
    if (b < 0.35f)
        return fromHsb (h, s / 3.0f, 1.0f - b * 0.6f, colour);

    // everything else (accents, coloured text): its hue, slightly less saturated, dark enough to read
    return darkenForLightTheme (fromHsb (h, s * 0.9f, b, colour));
}

std::uint32_t ThemeManager::applyLightnessOffset (std::uint32_t colour) const noexcept
{
    // Offsets within 0.001 of zero return the colour exactly as it came, without a pass through
    // mixing.
    if (lightnessOffset > 0.001f)
        return mixed (colour, white, lightnessOffset);

    if (lightnessOffset < -0.001f)
        return mixed (colour, black, -lightnessOffset);

    return colour;
}

std::uint32_t ThemeManager::tintTowardsBackground (std::uint32_t colour) const noexcept
{
    auto c = toColour (colour);
    // This is a ceiling, not a target. Midnight's background has brightness 0.165, so a colour at
    // 0.3 drops to about 0.225 while one at 0.1 keeps its own.
    auto b = juce::jmin (brightness (getCurrentTheme().bg) + 0.06f, c.getBrightness());
    return fromHsb (c.getHue(), c.getSaturation(), b, colour);
}

std::uint32_t ThemeManager::getPanelTopColour (std::uint32_t c) const noexcept
{
    return isLightTheme() ? 0xffffffffu : tintTowardsBackground (c);
}

std::uint32_t ThemeManager::getPanelBottomColour (std::uint32_t c) const noexcept
{
    return isLightTheme() ? 0xfff8fafcu : tintTowardsBackground (c);
}

std::uint32_t ThemeManager::getHoverFillColour (std::uint32_t c, bool highlighted) const noexcept
{
    // The highlighted flag matters on light themes only; on dark ones the caller has to pass a
    // different colour to show the state.
    if (isLightTheme())
        return highlighted ? 0xffeef2f7u : 0xfff3f5f8u;

    return tintTowardsBackground (c);
}

std::uint32_t ThemeManager::getLightThemeTextColour (std::uint32_t c) const noexcept
{
    return isLightTheme() ? 0xffd3d9e1u : tintTowardsBackground (c);
}

std::uint32_t ThemeManager::getMutedTextColour (std::uint32_t c) const noexcept
{
    return isLightTheme() ? 0xff5b6675u : tintTowardsBackground (c);
}

std::uint32_t ThemeManager::getDimTextColour (std::uint32_t c) const noexcept
{
    return isLightTheme() ? 0xff8a94a3u : tintTowardsBackground (c);
}

std::uint32_t ThemeManager::getStrongTextColour (std::uint32_t c) const noexcept
{
    return isLightTheme() ? 0xff1f2937u : c;
}
std::uint32_t ThemeManager::getDividerColour (std::uint32_t c) const noexcept
{
    return isLightTheme() ? 0x1a000000u : c;
}
std::uint32_t ThemeManager::getHighlightLineColour (std::uint32_t c) const noexcept
{
    return isLightTheme() ? 0x99ffffffu : c;
}

std::uint32_t ThemeManager::getShadowColour (std::uint32_t c) const noexcept
{
    if (! isLightTheme())
        return c;

    // Black at alpha 0x80 becomes alpha 0x26, as 128 x 0.3 rounds to 38; the colour channels stay
    // as they are.
    auto alpha = juce::jmin (255, (int) std::lround ((float) (c >> 24) * 0.3f));
    return (c & 0x00ffffffu) | ((std::uint32_t) alpha << 24);
}

//==============================================================================
std::uint32_t tintToThemeHue (std::uint32_t colour)
{
    // Reads the process-wide manager, so the result follows the current theme and the
    // message-thread rule applies here too.
    auto bg = getThemeManager().getCurrentTheme().bg;
    // A grey background gives factor 0, so the result is grey and the meaningless hue 0 never
    // shows. Midnight's saturation of 0.64 gives 1.43, capped at 1.3, which takes a colour from
    // 0.5 to 0.65.
    auto factor = juce::jlimit (0.0f, 1.3f, saturation (bg) / 0.45f);
    auto s = juce::jmin (1.0f, saturation (colour) * factor);
    return fromHsb (hue (bg), s, toColour (colour).getBrightness(), colour);
}

std::uint32_t ensureContrast (std::uint32_t colour, std::uint32_t background) noexcept
{
    auto backgroundBrightness = brightness (background);

    // Both replacements below are opaque, so a translucent input that fails this test loses its
    // alpha.
    if (std::abs (brightness (colour) - backgroundBrightness) >= 0.3f)
        return colour;

    return backgroundBrightness > 0.5f ? 0xff1e293bu : 0xffe2e8f0u;
}

std::uint32_t pickReadableTextColour (std::uint32_t fill) noexcept
{
    constexpr std::uint32_t dark = 0xff05070au;
    constexpr std::uint32_t light = 0xfff1f5f9u;
    auto p = perceived (fill);
    // On a tie the dark text wins.
    return std::abs (p - perceived (dark)) >= std::abs (p - perceived (light)) ? dark : light;
}

std::uint32_t darkenUntilReadable (std::uint32_t colour, std::uint32_t fallback) noexcept
{
    // A grey has no usable hue to keep. The fallback replaces it whole, its alpha included, and
    // still passes through the darkening below.
    if (saturation (colour) < 0.25f)
        colour = saturation (fallback) < 0.25f ? 0xff111111u : fallback;

    // Six steps bring even a perceived brightness of 1 to about 0.53, so the limit of 12 only
    // guards the loop. Hue and saturation are read again at each step from the rounded colour.
    for (int step = 0; step < 12 && perceived (colour) > brightButtonLimit; ++step)
    {
        auto c = toColour (colour);
        colour = fromHsb (c.getHue(), c.getSaturation(), c.getBrightness() * 0.9f, colour);
    }

    return colour;
}

} // namespace velmora::engine
