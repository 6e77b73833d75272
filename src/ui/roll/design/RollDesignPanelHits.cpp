/*
 * Answers hit tests in two passes that stop at the first match; an empty bodyVisible contains no
 * point, so it rules out the whole second pass.
 */
#include "ui/roll/design/RollDesignPanelHits.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

bool RollDesignPanelHits::controlAt (float x, float y) const
{
    const juce::Point<float> p { x, y };

    for (const auto& r : fixedControls)
        if (! r.isEmpty() && r.contains (p))
            return true;

    if (bodyVisible.contains (p))
        for (const auto& r : bodyControls)
            if (! r.isEmpty() && r.contains (p))
                return true;

    return false;
}

} // namespace velmora::ui
