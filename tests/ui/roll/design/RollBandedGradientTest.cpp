#include "ui/roll/paint/RollPaintPrimitives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace velmora::ui;

namespace rollbandedgradienttest
{
struct BandedCase
{
    juce::Rectangle<float> area;
    float corner;
    juce::uint32 top, bottom;
};

int largestChannelDifference (juce::Colour a, juce::Colour b)
{
    return std::max (
        { std::abs ((int) a.getRed() - (int) b.getRed()), std::abs ((int) a.getGreen() - (int) b.getGreen()),
          std::abs ((int) a.getBlue() - (int) b.getBlue()), std::abs ((int) a.getAlpha() - (int) b.getAlpha()) });
}

// The banded fill stands in for a per-pixel gradient on large panels (the shortcut card's body, the User Preferences
// frame): over a busy background it must give the same picture, pixel for pixel within a few levels, and leave
// everything outside the rounded rectangle alone.
TEST (RollBandedGradient, MatchesAPerPixelGradientOverABusyBackground)
{
    const BandedCase cases[] = {
        { { 40.0f, 30.0f, 700.0f, 500.0f }, 8.0f, 0xf4141c2c, 0xf40b111c },
        { { 212.0f, 96.5f, 976.0f, 657.0f }, 5.0f, 0xF20E1220, 0xF2060A12 },
        { { 101.25f, 50.0f, 400.5f, 300.75f }, 6.5f, 0xF20E1220, 0xF2060A12 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.area.toString());
        const auto makeBackground = []
        {
            juce::Image image (juce::Image::ARGB, 1200, 800, true);
            juce::Graphics g (image);

            for (int x = 0; x < 1200; x += 37)
            {
                g.setColour (juce::Colour::fromHSV ((float) x / 1200.0f, 0.8f, 0.9f, 1.0f));
                g.fillRect (x, 0, 19, 800);
            }

            return image;
        };

        auto banded = makeBackground();
        auto reference = makeBackground();
        {
            juce::Graphics g (banded);
            fillBandedRoundedGradient (g, c.area, c.corner, juce::Colour (c.top), juce::Colour (c.bottom));
        }
        {
            juce::Graphics g (reference);
            g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (c.top), c.area.getY(),
                                                               juce::Colour (c.bottom), c.area.getBottom()));
            g.fillRoundedRectangle (c.area, c.corner);
        }

        int worst = 0;

        for (int y = 0; y < 800; ++y)
            for (int x = 0; x < 1200; ++x)
                worst =
                    std::max (worst, largestChannelDifference (banded.getPixelAt (x, y), reference.getPixelAt (x, y)));

        EXPECT_LE (worst, 6); // a few levels, the most on the antialiased column of a fractional side
    }
}
} // namespace rollbandedgradienttest
