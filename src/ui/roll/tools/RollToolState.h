#pragma once

#include "ui/roll/tools/RollTool.h"

#include <array>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The roll's tool and the tools' options: what the presses read to decide what a press does, and what the
    saved view state keeps of them. Plain values; the canvas owns one (getToolState()).
*/
struct RollToolState
{
    /** The Quick Ramp tool's two numbers and two switches. */
    struct QuickRampSettings
    {
        double depth = 0.0, time = 0.0;
        bool extend = false, toEnd = false;
    };

    /** The Strum tool's amount, direction and keep switch. */
    struct StrumSettings
    {
        double amount = 0.0;
        int direction = 0;
        bool keep = false;
    };

    RollTool currentTool = RollTool::pencil;

    /** Chrome hidden (mirrored into the saved state). */
    bool cleanUi = false;

    // Tool options start from the values a saved state without them restores
    QuickRampSettings quickRamp { 7.0, 0.25, false, false };
    StrumSettings strum { 0.125, 0, true };
    double noteLengthSetting = 1.0;
    int keyboardOctave = 3;

    /** The expression a release writes into a note recorded without one: pressure, slide, pan. */
    std::array<double, 3> mpeAutoExpression { 1.0, 0.5, 0.5 };

    /** Moves the current tool step places along the cycled tools, wrapping at either end (a tool outside them
        counts as the first).
    */
    void cycleTool (int step) noexcept
    {
        constexpr int toolCount = numCycledRollTools;
        const int tool = toStoredToolValue (currentTool);
        const int position = (tool >= 0 && tool < toolCount) ? tool : 0;
        int next = position + step;

        if (next < 0)
            next = toolCount - 1;
        else if (next >= toolCount)
            next = 0;

        currentTool = rollToolFromStoredValue (next);
    }
};

} // namespace velmora::ui
