/*
 * Checks two static helpers of PlayheadFollowerStep: the update of a sound button from a mute
 * state and an output peak, and the text of a log breadcrumb. The button is checked through its
 * flags, through the update's return value and by comparing images painted off screen. One button
 * carries its state through the whole first test, so its steps depend on their order.
 */
#include "ui/editor/links/PlayheadFollowerStep.h"
#include "ui/editor/header/HeaderButtons.h"

#include <gtest/gtest.h>

#include <vector>

using namespace velmora::ui;

namespace
{
juce::Image paintSoundButton (SoundButton& button)
{
    // Cleared to transparent, so pixels the button leaves unpainted compare equal between two
    // images.
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g (image);
    button.paint (g);
    return image;
}

// Both images must have the same size, as the loops take their bounds from the first alone.
int differingPixels (const juce::Image& a, const juce::Image& b)
{
    int differing = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

    return differing;
}
} // namespace

TEST (PlayheadFollowerStep, TheSoundButtonsLightFollowsTheOutputPeakWithoutFlickering)
{
    SoundButton button;
    // Sized before the first paint, because the image takes its dimensions from the button.
    button.setSize (28, 28);
    const auto dark = paintSoundButton (button);

    struct Row
    {
        float peak;
        // The state after the call, and whether the call reports a change.
        bool lit, changed;
    };

    // A peak hovering around 0.002 (between the thresholds) never changes the light
    const std::vector<Row> rows { { 0.002f, false, false }, { 0.0035f, false, false }, { 0.0041f, true, true },
                                  { 0.002f, true, false },  { 0.0009f, true, false },  { 0.0021f, true, false },
                                  { 0.0008f, false, true }, { 0.002f, false, false },  { 0.0f, false, false },
                                  { 0.5f, true, true } };

    for (const auto& row : rows)
    {
        // The same peak gives different results by history: 0.002 stays dark in the first row but
        // stays lit after 0.0041.
        EXPECT_EQ (PlayheadFollowerStep::updateSoundButton (button, true, row.peak), row.changed) << row.peak;
        EXPECT_EQ (button.sounding, row.lit) << row.peak;
    }

    // Lit, the speaker and its waves are drawn in the play colours
    ASSERT_TRUE (button.sounding);
    const auto lit = paintSoundButton (button);
    EXPECT_GT (differingPixels (dark, lit), 10);

    // Muted, the button changes its look once and shows the muted look whatever the light
    EXPECT_TRUE (PlayheadFollowerStep::updateSoundButton (button, false, 0.5f));
    EXPECT_FALSE (button.soundOn);
    EXPECT_FALSE (PlayheadFollowerStep::updateSoundButton (button, false, 0.5f));
    const auto mutedLit = paintSoundButton (button);
    EXPECT_GT (differingPixels (lit, mutedLit), 10);
    // The light going out counts as a change even while muted, though the pixels stay the same.
    EXPECT_TRUE (PlayheadFollowerStep::updateSoundButton (button, false, 0.0f));
    EXPECT_EQ (differingPixels (mutedLit, paintSoundButton (button)), 0);

    // Unmuted again, the speaker shows dark (nothing sounds)
    EXPECT_TRUE (PlayheadFollowerStep::updateSoundButton (button, true, 0.0f));
    EXPECT_EQ (differingPixels (dark, paintSoundButton (button)), 0);
}

TEST (PlayheadFollowerStep, TheSpaceLockBreadcrumbNamesWhereSpaceBelongs)
{
    EXPECT_EQ (PlayheadFollowerStep::spaceLockBreadcrumb (true),
               "space lock: poll fired - focus inside the hosted synth, handing Space to the roll (mode: DAW)");
    EXPECT_EQ (PlayheadFollowerStep::spaceLockBreadcrumb (false),
               "space lock: poll fired - focus inside the hosted synth, handing Space to the roll (mode: PLUGIN)");
}
