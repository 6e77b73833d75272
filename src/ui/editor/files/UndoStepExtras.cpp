/*
 * Keeps the extras in a queue ordered from oldest to newest; running one leaves it there, so the
 * same step can be undone and redone repeatedly.
 */
#include "ui/editor/files/UndoStepExtras.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void UndoStepExtras::attach (std::uint64_t serial, Extra extra)
{
    if (serial == 0 || extra == nullptr)
        return;

    // Erasing before the push gives a replaced extra the newest place, so it is dropped last.
    extras.erase (
        std::remove_if (extras.begin(), extras.end(), [serial] (const Entry& e) { return e.serial == serial; }),
        extras.end());
    extras.push_back ({ serial, std::move (extra) });

    while ((int) extras.size() > maxExtras)
        extras.pop_front();
}

bool UndoStepExtras::stepped (std::uint64_t serial, bool redone) const
{
    if (serial == 0)
        return false;

    for (const auto& entry : extras)
    {
        if (entry.serial == serial)
        {
            entry.extra (redone);
            return true;
        }
    }

    return false;
}

} // namespace velmora::ui
