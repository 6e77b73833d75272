#include "ui/roll/drags/RollWidgetDrags.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

bool RollWidgetDrags::drag (const juce::MouseEvent& e) const
{
    lastRow = -1;

    // The rows are asked in their declared order; the rows that wait for tools still to come keep their place there
    for (int i = 0; i < rowCount; ++i)
    {
        const auto& row = rows[(size_t) i];

        if (row != nullptr && row (e))
        {
            lastRow = i;
            return true;
        }
    }

    return false;
}

} // namespace velmora::ui
