#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** Each channel scaled by f (truncated, kept within 0..255), alpha kept. */
inline juce::Colour scaledChannels (juce::Colour c, float f) noexcept
{
    return juce::Colour ((juce::uint8) juce::jlimit (0.0f, 255.0f, (float) c.getRed() * f),
                         (juce::uint8) juce::jlimit (0.0f, 255.0f, (float) c.getGreen() * f),
                         (juce::uint8) juce::jlimit (0.0f, 255.0f, (float) c.getBlue() * f), c.getAlpha());
}

/** Each channel lifted towards white: 255 - (255 - c) x f (truncated, kept within 0..255), alpha kept. */
inline juce::Colour liftedChannels (juce::Colour c, float f) noexcept
{
    auto lift = [f] (juce::uint8 v)
    { return (juce::uint8) juce::jlimit (0.0f, 255.0f, 255.0f - (255.0f - (float) v) * f); };
    return juce::Colour (lift (c.getRed()), lift (c.getGreen()), lift (c.getBlue()), c.getAlpha());
}

/** The contrast ratio of two colours, 1 to 21, from their relative luminances (alpha ignored). */
inline float contrastRatio (juce::Colour a, juce::Colour b) noexcept
{
    auto luminance = [] (juce::Colour c)
    {
        auto linear = [] (float v) { return v <= 0.04045f ? v / 12.92f : std::pow ((v + 0.055f) / 1.055f, 2.4f); };
        return 0.2126f * linear (c.getFloatRed()) + 0.7152f * linear (c.getFloatGreen())
               + 0.0722f * linear (c.getFloatBlue());
    };
    const float la = luminance (a), lb = luminance (b);
    return (std::max (la, lb) + 0.05f) / (std::min (la, lb) + 0.05f);
}

/** Text on a fill: the preferred colour while it reads at a contrast of 4.5 or more, else the one of the light and
    the dark ink that contrasts more with the fill. */
inline juce::Colour readableOn (juce::Colour fill, juce::Colour preferred, juce::Colour lightInk,
                                juce::Colour darkInk) noexcept
{
    if (contrastRatio (preferred, fill) >= 4.5f)
        return preferred;

    return contrastRatio (darkInk, fill) > contrastRatio (lightInk, fill) ? darkInk : lightInk;
}

} // namespace velmora::ui
