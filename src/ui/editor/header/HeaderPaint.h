#pragma once

#include "engine/settings/ThemeManager.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** Colour arithmetic and the shared face of the header's controls (buttons, tempo display). */
namespace headerpaint
{
inline std::uint8_t channel (float v) noexcept { return (std::uint8_t) juce::jlimit (0, 255, juce::roundToInt (v)); }

/** Each channel x k, alpha kept. */
inline juce::Colour scaled (juce::Colour c, float k) noexcept
{
    return juce::Colour (channel (c.getRed() * k), channel (c.getGreen() * k), channel (c.getBlue() * k), c.getAlpha());
}

/** W(k): each channel's distance to white x k, alpha kept. */
inline juce::Colour towardWhite (juce::Colour c, float k) noexcept
{
    return juce::Colour (channel (255.0f - (255.0f - c.getRed()) * k), channel (255.0f - (255.0f - c.getGreen()) * k),
                         channel (255.0f - (255.0f - c.getBlue()) * k), c.getAlpha());
}

inline juce::Colour argb (std::uint32_t c) noexcept { return juce::Colour (c); }

inline bool brightButtonTheme() { return getThemeManager().getCurrentTheme().hasBrightButton(); }
inline juce::Colour playColour() { return argb (getThemeManager().getPlayColour()); }
inline juce::Colour accentColour() { return argb (getThemeManager().getAccentColour()); }

/** The transport grey: 0xff3d4a47 on a bright-button theme, else 0xffb4b4b4. */
inline juce::Colour glyphGrey() { return argb (brightButtonTheme() ? 0xff3d4a47 : 0xffb4b4b4); }

/** The grey, or when hovered the grey blended 45 % toward the play colour. */
inline juce::Colour greyOrHoverTint (bool hovered)
{
    return hovered ? glyphGrey().interpolatedWith (playColour(), 0.45f) : glyphGrey();
}

/** The notched face: a vertical gradient over the outline from y = 0.5 to h1 + 0.5, a 1-pixel sheen, then the
    outline stroked (mitered joints, flat ends).
*/
inline void paintFace (juce::Graphics& g, const juce::Path& outline, float h1, juce::Colour top, juce::Colour bottom,
                       juce::Rectangle<float> sheen, juce::Colour sheenColour, juce::Colour stroke, float strokeWidth)
{
    g.setGradientFill (juce::ColourGradient (top, 0.0f, 0.5f, bottom, 0.0f, h1 + 0.5f, false));
    g.fillPath (outline);

    if (! sheen.isEmpty())
    {
        g.setColour (sheenColour);
        g.fillRect (sheen);
    }

    g.setColour (stroke);
    g.strokePath (outline,
                  juce::PathStrokeType (strokeWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

/** The face of the notched header controls (File, tab, Settings, Fullscreen, the paired segments, tempo). */
inline void paintStandardFace (juce::Graphics& g, const juce::Path& outline, float w1, float h1, bool hovered,
                               juce::Colour stroke, float strokeWidth)
{
    const auto& tm = getThemeManager();
    paintFace (g, outline, h1, argb (tm.getButtonColour (hovered ? 0xe8101820 : 0xe0080c14, hovered)),
               argb (tm.getButtonTextColour (0xf0040810)), { 4.5f, 0.5f, w1 - 9.0f, 1.0f },
               argb (tm.getButtonLabelColour (0x15ffffff)), stroke, strokeWidth);
}

inline juce::Colour standardOutline() { return argb (getThemeManager().getButtonHoverColour (0xff475569)); }

inline juce::PathStrokeType roundStroke (float width)
{
    return juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
}
} // namespace headerpaint

} // namespace velmora::ui
