#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    What the mixer's master meter shows: the smoothed level and the held peak of each channel (linear; 0 the left,
    1 the right one) and the latched clip light, with what the meter showed at its last repaint (whether it was
    active, whether the clip light was on). The panel's 33 ms tick feeds it the output's block peaks; the panel
    paints it; a press on the meter clears the clip light and the peaks.
*/
struct MixerMeterState
{
    std::array<float, 2> level { 0.0f, 0.0f };
    std::array<float, 2> peak { 0.0f, 0.0f };
    bool clipLatched = false;
    bool activeAtRepaint = true, clipAtRepaint = false;

    /** Takes a block's left and right peaks: a level rises at once and falls smoothly, a peak mark falls slowly, a
        peak at full scale latches the clip light. True while the meter is active (any value above 0.001). */
    bool update (float left, float right) noexcept
    {
        const float levels[] = { left, right };

        for (size_t i = 0; i < 2; ++i)
        {
            const auto v = levels[i];
            level[i] = v > level[i] ? v : 0.14f * v + 0.86f * level[i];
            peak[i] = v > peak[i] ? v : 0.995f * peak[i];
        }

        if (left >= 0.999f || right >= 0.999f)
            clipLatched = true;

        return level[0] > 0.001f || level[1] > 0.001f || peak[0] > 0.001f || peak[1] > 0.001f;
    }

    /** The meter's press: the clip light goes out and both peak marks go. */
    void clearClipAndPeaks() noexcept
    {
        clipLatched = false;
        peak = { 0.0f, 0.0f };
    }

    /** dB of a linear level with a floor of -60. */
    static float toDecibels (float value) noexcept
    {
        return value > 0.0f ? juce::jmax (-60.0f, 20.0f * std::log10 (value)) : -60.0f;
    }

    /** Where a level sits on the meter, 0..1 over -60..+6 dB (-12 dB at 48/66, 0 dB at 60/66). */
    static float position (float value) noexcept
    {
        return juce::jlimit (0.0f, 1.0f, (toDecibels (value) + 60.0f) / 66.0f);
    }
};

} // namespace velmora::ui
