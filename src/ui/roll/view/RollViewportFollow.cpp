/*
 * Decides whether the view should scroll after a transposition, from the stored setting and from
 * how the old and new pitch ranges sit against the visible rows.
 */
#include "ui/roll/view/RollViewport.h"

#include "engine/settings/AppSettings.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

bool RollViewport::shouldFollowTransposition (int oldLow, int oldHigh, int newLow, int newHigh) const
{
    const int follow = getAppSettings().getInt ("transposeFollow");

    if (follow == 0)
        return false;

    if (follow == 2)
        return true;

    // The visible pitches, top and bottom row
    const int rows = (int) std::ceil (128.0f / zoomY);
    int top = 0, bottom = 0;

    if (folded)
    {
        const int firstRow = (int) std::ceil (scrollRow);
        top = rowIndexToNoteNumber (firstRow);
        bottom = rowIndexToNoteNumber (firstRow + rows - 1);
    }
    else
    {
        // With zoomY 4 and scrollRow 40.5, 32 rows give top 86 and bottom 55; flooring leaves out
        // the row cut at the top.
        top = (int) std::floor (127.0f - scrollRow);
        bottom = top - rows + 1;
    }

    if (newLow >= bottom && newHigh <= top)
        return false;

    if (oldLow >= bottom && oldHigh <= top)
        return true;

    // Partly hidden already: follow only in the direction of the move
    if (newHigh > oldHigh)
        return newHigh > top;

    return newLow < bottom;
}

} // namespace velmora::ui
