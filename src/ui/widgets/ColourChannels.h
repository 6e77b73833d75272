#pragma once

#include <juce_graphics/juce_graphics.h>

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

} // namespace velmora::ui
