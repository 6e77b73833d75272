#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

// A colour made from its packed number is a compile-time constant, so the framework's named colours are constants
// too (no code makes them when a binary loads).
constexpr juce::Colour packedColour (0x80112233u);
constexpr juce::PixelARGB packedPixel (0x80, 0x11, 0x22, 0x33);

TEST (NamedColours, ArePackedNumbersWithTheirComponentsInPlace)
{
    struct Case
    {
        const char* name;
        juce::Colour colour;
        juce::uint32 argb;
        juce::uint8 alpha, red, green, blue;
    };

    const Case cases[] = {
        { "transparentBlack", juce::Colours::transparentBlack, 0x00000000u, 0x00, 0x00, 0x00, 0x00 },
        { "transparentWhite", juce::Colours::transparentWhite, 0x00ffffffu, 0x00, 0xff, 0xff, 0xff },
        { "red", juce::Colours::red, 0xffff0000u, 0xff, 0xff, 0x00, 0x00 },
        { "cornflowerblue", juce::Colours::cornflowerblue, 0xff6495edu, 0xff, 0x64, 0x95, 0xed },
        { "yellowgreen", juce::Colours::yellowgreen, 0xff9acd32u, 0xff, 0x9a, 0xcd, 0x32 },
        { "packed", packedColour, 0x80112233u, 0x80, 0x11, 0x22, 0x33 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.colour.getARGB(), c.argb) << c.name;
        EXPECT_EQ (c.colour.getAlpha(), c.alpha) << c.name;
        EXPECT_EQ (c.colour.getRed(), c.red) << c.name;
        EXPECT_EQ (c.colour.getGreen(), c.green) << c.name;
        EXPECT_EQ (c.colour.getBlue(), c.blue) << c.name;
        // The same colour through the constructor from components, which sets the pixel at run time.
        EXPECT_EQ (c.colour, juce::Colour::fromRGBA (c.red, c.green, c.blue, c.alpha)) << c.name;
    }

    EXPECT_EQ (packedPixel.getInARGBMaskOrder(), 0x80112233u);
    EXPECT_EQ (packedPixel.getAlpha(), 0x80);
    EXPECT_EQ (packedPixel.getRed(), 0x11);
    EXPECT_EQ (packedPixel.getGreen(), 0x22);
    EXPECT_EQ (packedPixel.getBlue(), 0x33);
    EXPECT_EQ (packedColour.getARGB(), packedPixel.getInARGBMaskOrder());
}
