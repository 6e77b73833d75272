/*
 * Holds the selection lookups that take more than one set operation, using the sets' pair order to
 * reach one note's entries.
 */
#include "ui/roll/document/RollSelection.h"

#include <limits>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void RollSelection::forgetNote (int noteId)
{
    if (primaryId == noteId)
        primaryId = -1;

    noteIds.erase (noteId);
}

bool RollSelection::isPointSelected (int noteId, int index) const noexcept
{
    if (containsPoint (noteId, index))
        return true;

    // Starts at the note's first segment. Segment 2 joins points 2 and 3, so index 3 matches
    // segments 2 and 3.
    for (auto it = segments.lower_bound ({ noteId, std::numeric_limits<int>::min() });
         it != segments.end() && it->first == noteId; ++it)
        if (index == it->second || index == it->second + 1)
            return true;

    return false;
}

bool RollSelection::hasPointsOn (int noteId) const noexcept
{
    const auto it = points.lower_bound ({ noteId, std::numeric_limits<int>::min() });
    return it != points.end() && it->first == noteId;
}

} // namespace velmora::ui
