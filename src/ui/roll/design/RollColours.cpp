/*
 * Picks a factor by the base colour's brightness and the row kind, and leaves the channel
 * arithmetic to colourmath.
 */
#include "ui/roll/design/RollColours.h"

#include "engine/settings/Theme.h"

#include <juce_graphics/juce_graphics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

std::uint32_t RollColours::deriveShade (std::uint32_t colour, int kind) noexcept
{
    if (kind < 0 || kind > 3)
        return colour;

    // Exactly 0.5 counts as dark: a strongest channel of 127 (0.498) is dark, 128 (0.502) is
    // light.
    if (colourmath::brightness (colour) <= 0.5f)
    {
        switch (kind)
        {
            case 0:
                return colourmath::lifted (colour, 0.9259259f);
            case 1:
                return colourmath::lifted (colour, 0.97087383f);
            case 2:
                return juce::Colour (colourmath::lifted (colour, 0.9433963f)).withMultipliedSaturation (1.1f).getARGB();
            default:
                return colourmath::scaled (colour, 0.98039216f);
        }
    }

    // Indexed by kind; the range check at the top keeps the index inside the array.
    static constexpr float lightFactors[] = { 0.98039216f, 0.9345794f, 0.94786733f, 0.9009009f };
    return colourmath::scaled (colour, lightFactors[kind]);
}

} // namespace velmora::ui
