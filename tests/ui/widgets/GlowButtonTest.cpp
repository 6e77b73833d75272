#include "ui/widgets/GlowButton.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
juce::Image paintedAt (GlowButton& button)
{
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g (image);
    button.paintEntireComponent (g, false);
    return image;
}

/** The leftmost and rightmost columns holding a pixel brighter than the face's darkest half. */
std::pair<int, int> textColumns (const juce::Image& image, float brightness)
{
    int first = image.getWidth(), last = -1;
    for (int y = 4; y < image.getHeight() - 4; ++y)
        for (int x = 4; x < image.getWidth() - 4; ++x)
            if (image.getPixelAt (x, y).getBrightness() > brightness)
            {
                first = std::min (first, x);
                last = std::max (last, x);
            }
    return { first, last };
}
} // namespace

TEST (GlowButton, StylesChooseTheFaceAndTheOverrideColoursTheQuietOne)
{
    const juce::Colour red (0xffef4444);
    GlowButton button ("Cancel");
    button.setSize (100, 30);
    button.setGlowColour (red);
    EXPECT_EQ (button.getStyle(), 0);
    EXPECT_FALSE (button.isColourOverridden());

    // Style 1 is filled at rest; style 0 is not
    button.setStyle (GlowButton::commitStyle, false);
    const auto commitFace = paintedAt (button).getPixelAt (6, 6);
    EXPECT_GT (commitFace.getRed(), 0xb0);
    button.setStyle (GlowButton::plainStyle, false);
    EXPECT_LT (paintedAt (button).getPixelAt (6, 6).getRed(), 0x30);

    // Style 2 is a slate face with a grey outline; the override draws the outline in the glow colour
    button.setStyle (GlowButton::quietStyle, false);
    const auto quiet = paintedAt (button);
    const auto face = quiet.getPixelAt (6, 15), edge = quiet.getPixelAt (50, 0);
    EXPECT_LT (face.getBrightness(), 0.25f);
    EXPECT_GT (face.getBlue(), face.getRed());
    EXPECT_LT (std::abs ((int) edge.getRed() - (int) edge.getBlue()), 0x40) << "grey, not red";
    button.setStyle (GlowButton::quietStyle, true);
    EXPECT_TRUE (button.isColourOverridden());
    const auto overridden = paintedAt (button).getPixelAt (50, 0);
    EXPECT_GT ((int) overridden.getRed(), (int) overridden.getBlue() + 0x40);

    // Unknown styles draw as the plain one
    button.setStyle (7, false);
    EXPECT_EQ (button.getStyle(), GlowButton::plainStyle);
}

TEST (GlowButton, AKeyHintSitsBesideTheLabelCentredWithIt)
{
    GlowButton button ("APPLY");
    button.setSize (140, 28);
    button.setGlowColour (juce::Colour (0xff334155)); // a dark face: only the texts are bright
    button.setStyle (GlowButton::commitStyle, false);
    const auto plain = textColumns (paintedAt (button), 0.9f);
    ASSERT_GE (plain.second, plain.first);

    button.setKeyHint ("L");
    EXPECT_EQ (button.getKeyHint(), "L");
    const auto image = paintedAt (button);
    const auto hinted = textColumns (image, 0.6f);
    EXPECT_LT (textColumns (image, 0.9f).first, plain.first) << "the label moves left to make room";
    EXPECT_GT (hinted.second, plain.second) << "the hint is drawn right of the label";

    // Too narrow for both: the label alone, centred as before
    button.setSize (40, 28);
    button.setKeyHint ("Ctrl+Shift+L");
    const auto narrow = paintedAt (button);
    button.setKeyHint ({});
    EXPECT_EQ (textColumns (narrow, 0.9f), textColumns (paintedAt (button), 0.9f));
}
