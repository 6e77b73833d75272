/*
 * Checks how a rack style is derived from a background and four theme colours. makeRackStyle() is
 * called with chosen colours and its result is read field by field, covering the grey panels, the
 * glow, the fallback for pale accents and the brightness cap on a light theme. The last test
 * covers perceivedBrightness() and the style returned by getRackStyle().
 */
#include "ui/rack/canvas/RackStyle.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
const juce::Colour greyDark (0xff101010), greyLight (0xffeeeeee);
const juce::Colour saturatedAccent = juce::Colour::fromHSV (0.6f, 0.8f, 0.9f, 1.0f);
} // namespace

TEST (RackStyle, AGreyDarkBackgroundGivesGreyPanelsAndAnAccentTintedGlow)
{
    const auto s = makeRackStyle (greyDark, saturatedAccent, saturatedAccent, saturatedAccent, saturatedAccent);

    EXPECT_FALSE (s.isLight);
    EXPECT_FLOAT_EQ (s.cardTop.getSaturation(), 0.0f);
    EXPECT_NEAR (s.cardTop.getBrightness(), juce::Colour (0xff0d1322).getBrightness(), 0.005f);
    EXPECT_EQ (s.backgroundGlow.getAlpha(), 0x3b);
    EXPECT_NEAR (s.backgroundGlow.getHue(), saturatedAccent.getHue(), 0.01f);
    // The accent's saturation of 0.8 comes out as 0.45 in the glow, while its hue is kept.
    EXPECT_NEAR (s.backgroundGlow.getSaturation(), 0.45f, 0.01f);
    EXPECT_EQ (s.cardShadow, juce::Colour (0x59000000));
}

TEST (RackStyle, ThemeColoursAreUsedOnlyWhenTheyRead)
{
    struct Case
    {
        const char* name;
        juce::Colour background, accent, expectedAudio;
    };

    // The two accents differ in saturation, 0.2 against 0.8, and share a brightness of 0.9, so
    // saturation decides the fallback.
    const auto paleAccent = juce::Colour::fromHSV (0.3f, 0.2f, 0.9f, 1.0f);
    const auto brightAccent = juce::Colour::fromHSV (0.6f, 0.8f, 0.9f, 1.0f);

    const Case cases[] = {
        { "low saturation falls back (dark)", greyDark, paleAccent, juce::Colour (0xff62d230) },
        { "low saturation falls back (light)", greyLight, paleAccent, juce::Colour (0xff2e9a1a) },
        { "a light theme caps the brightness at 0.70", greyLight, brightAccent,
          juce::Colour::fromHSV (0.6f, 0.8f, 0.70f, 1.0f) },
    };

    for (const auto& c : cases)
    {
        const auto s = makeRackStyle (c.background, c.accent, c.accent, c.accent, c.accent);
        // Hue and brightness are compared with a tolerance, because colours are stored in 8-bit
        // channels and lose a little in conversion.
        EXPECT_NEAR (s.audioColour.getHue(), c.expectedAudio.getHue(), 0.01f) << c.name;
        EXPECT_NEAR (s.audioColour.getBrightness(), c.expectedAudio.getBrightness(), 0.01f) << c.name;
    }

    // A note colour that falls back takes the audio colour, and so does the notes wire start
    const auto s = makeRackStyle (greyDark, brightAccent, brightAccent, paleAccent, brightAccent);
    EXPECT_EQ (s.notesColour, s.audioColour);
    EXPECT_EQ (s.notesWireStart, s.audioColour);
}

TEST (RackStyle, PerceivedBrightnessWeighsTheChannels)
{
    EXPECT_NEAR (perceivedBrightness (juce::Colours::white), 1.0f, 1.0e-4f);
    // Pure green leaves one term under the root, its weight of 0.691, which gives about 0.831.
    EXPECT_NEAR (perceivedBrightness (juce::Colour (0xff00ff00)), std::sqrt (0.691f), 1.0e-4f);
    EXPECT_EQ (perceivedBrightness (juce::Colours::black), 0.0f);
    EXPECT_NE (getRackStyle().canvasBackground.getAlpha(), 0);
}
