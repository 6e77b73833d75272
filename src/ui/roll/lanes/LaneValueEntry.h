#pragma once

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

struct RollContext;

/**
    The typed value entry of the expression panel: a double-click on a point of the lane the panel shows opens
    the value prompt for it (and for the selected points or notes it belongs to) and writes the typed value as one
    undo step.
*/
namespace LaneValueEntry
{
/** What the entry needs of the panel at the double-click. */
struct PanelView
{
    int exprTab = 0; ///< 0 velocity, 1 pressure, 2 slide, 3 pan, 4 the CC lane selectedLaneId
    int velocitySubTab = 0; ///< 1: the velocity lane shows release velocity
    int selectedLaneId = -1;

    /** The note whose velocity stem lies under the pointer, -1 none (the velocity tab only). */
    int stemNoteId = -1;

    /** The y of a lane value in the panel's body. */
    std::function<float (double value)> valueToY;
};

/** Finds the point under (x, y) in the lane the panel shows, picks its targets and opens the prompt; true when
    a prompt opened. The prompt's confirm writes the value into the roll's store and refreshes the roll.
*/
bool openLaneValueEntry (const RollContext& ctx, const PanelView& view, float x, float y);
} // namespace LaneValueEntry

} // namespace velmora::ui
