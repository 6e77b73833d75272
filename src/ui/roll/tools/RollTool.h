#pragma once

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The roll's editing tools. The values are the numbers the saved state keeps for them. */
enum class RollTool : int
{
    pencil = 0,
    point = 1,
    highlight = 2,
    cut = 3,
    brush = 4,
    stamp = 5,
    perform = 6,
    shape = 7
};

/** The tools that Tab steps through, from pencil (perform and shape are not in the cycle). */
constexpr int numCycledRollTools = 6;

/** The number the saved state keeps for a tool. */
constexpr int toStoredToolValue (RollTool tool) noexcept { return static_cast<int> (tool); }

/** The tool a saved number stands for; a number of no tool is kept as it is, so it is saved back unchanged. */
constexpr RollTool rollToolFromStoredValue (int value) noexcept { return static_cast<RollTool> (value); }

/** True for the tools under which the handles of pitch points are shown: pencil, point, brush and stamp. */
constexpr bool showsPointHandles (RollTool tool) noexcept
{
    return tool == RollTool::pencil || tool == RollTool::point || tool == RollTool::brush || tool == RollTool::stamp;
}

} // namespace velmora::ui
