/*
 * Checks how the canvas fades its hint in and out, first by calling the fade step by hand and then
 * by letting the message loop drive it. Entering or leaving with the mouse sets the direction, and
 * each step moves the opacity towards that target.
 */
#include "engine/settings/AppSettings.h"
#include "ui/tools/shapes/WaveformCanvas.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace waveformcanvashinttest
{
struct HintFixture : ::testing::Test
{
    WaveformCanvas canvas;

    void SetUp() override
    {
        getAppSettings().scale().setUiScalePercent (100);
        canvas.setBounds (0, 0, 400, 200);
    }

    juce::MouseEvent event()
    {
        const auto now = juce::Time::getCurrentTime();
        const juce::Point<float> at { 200.0f, 100.0f };
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(),
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &canvas, &canvas, now,
                                 at, now, 1, false);
    }

    /** Runs the message loop until the hint's opacity is the target, for up to 3 s. */
    bool fadesTo (float target)
    {
        // Exact comparison works because a fade ends on its target value itself.
        for (int i = 0; i < 60 && canvas.getHintAlpha() != target; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

        return canvas.getHintAlpha() == target;
    }
};
} // namespace waveformcanvashinttest

using namespace waveformcanvashinttest;

TEST_F (HintFixture, TheHintFadesInBy011AndOutBy007PerStepWithoutOvershooting)
{
    canvas.getSettings().hintText = "Drag a point|Double-click to add";
    canvas.getSettings().hintEnabled = true;
    // The message loop does not run in this test, so only the direct calls below move the opacity.
    canvas.mouseEnter (event());

    // Up: 0.11 a step, the tenth step lands on 1 exactly
    for (int step = 1; step <= 9; ++step)
    {
        canvas.fadeHintStep();
        EXPECT_NEAR (canvas.getHintAlpha(), 0.11f * (float) step, 1.0e-5f) << step;
    }

    // Nine steps reach 0.99; a full tenth would give 1.10 and is cut to 1.
    canvas.fadeHintStep();
    EXPECT_EQ (canvas.getHintAlpha(), 1.0f);
    canvas.fadeHintStep();
    EXPECT_EQ (canvas.getHintAlpha(), 1.0f) << "at the target it stays";

    // Down: 0.07 a step, the fifteenth step stops at 0
    canvas.mouseExit (event());

    for (int step = 1; step <= 14; ++step)
    {
        canvas.fadeHintStep();
        EXPECT_NEAR (canvas.getHintAlpha(), 1.0f - 0.07f * (float) step, 1.0e-5f) << step;
    }

    // Fourteen steps leave 0.02, so a full step would end at -0.05.
    canvas.fadeHintStep();
    EXPECT_EQ (canvas.getHintAlpha(), 0.0f);
}

TEST_F (HintFixture, TheFaderRunsOnEnterAndLeaveOnlyWithAHintText)
{
    canvas.getSettings().hintEnabled = true;
    canvas.mouseEnter (event());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    EXPECT_EQ (canvas.getHintAlpha(), 0.0f) << "a canvas without a hint text never fades";

    canvas.getSettings().hintText = "Drag a point";
    // Entered again because it is entering or leaving that starts the fader.
    canvas.mouseEnter (event());
    EXPECT_TRUE (fadesTo (1.0f)) << canvas.getHintAlpha();
    canvas.mouseExit (event());
    EXPECT_TRUE (fadesTo (0.0f)) << canvas.getHintAlpha();
}
