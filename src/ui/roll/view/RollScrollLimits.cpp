/*
 * Sets how far the roll may scroll sideways, with 64 timeline beats at zoom 4 giving a margin of
 * 4.
 */
#include "ui/roll/view/RollScrollLimits.h"

#include "engine/settings/AppSettings.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

float getHorizontalScrollMargin (const RollViewport& view)
{
    if (! getAppSettings().getBool ("viewBeforeBarOne"))
        return 0.0f;

    return (float) view.getTimelineBeats() / view.getZoomX() * 0.25f;
}

float clampHorizontalScroll (const RollViewport& view, float x, float maxScroll)
{
    const float margin = getHorizontalScrollMargin (view);
    // A maxScroll below -margin is raised to it, so both limits meet: margin 4 and maxScroll -10
    // give -4.
    return x < -margin ? -margin : std::min (x, std::max (maxScroll, -margin));
}

} // namespace velmora::ui
