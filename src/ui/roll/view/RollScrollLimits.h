#pragma once

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollViewport;

/** How far the view may scroll before bar 1: a quarter of the visible beats while the "viewBeforeBarOne"
    setting is on, 0 otherwise.
*/
float getHorizontalScrollMargin (const RollViewport& view);

/** A horizontal scroll position kept between the margin before bar 1 and maxScroll (never below the margin). */
float clampHorizontalScroll (const RollViewport& view, float x, float maxScroll);

} // namespace velmora::ui
