#pragma once

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The roll's header bands, from the top: the top band (the ruler height), the navigation bar (0 while
    hidden or collapsed) and the strip directly above the note area that holds the beat numbers. The
    header's whole height is the viewport's, set from these by the roll.
*/
class RollHeaderBands
{
public:
    /** Sets the bands from the navigation bar's flags and its full height: the top band is 40 px and the
        strip 26 px at a UI scale of 1 (whole pixels, truncated); the navigation bar does not scale and takes
        no room while it floats over the roll.
    */
    void compute (int navBarFullHeight, float uiScale = 1.0f, bool navBarFloating = false) noexcept
    {
        uiScale = std::isfinite (uiScale) ? std::clamp (uiScale, 0.75f, 2.0f) : 1.0f;

        stripHeight = (int) (uiScale * 26.0f);
        rulerHeight = (int) (uiScale * 40.0f);
        navBarHeight = (navBarVisible && ! navBarCollapsed && ! navBarFloating) ? navBarFullHeight : 0;
    }

    int getStripHeight() const noexcept { return stripHeight; }
    int getRulerHeight() const noexcept { return rulerHeight; }
    int getNavBarHeight() const noexcept { return navBarHeight; }
    int getTotalHeight() const noexcept { return stripHeight + rulerHeight + navBarHeight; }

    bool isNavBarVisible() const noexcept { return navBarVisible; }
    void setNavBarVisible (bool visible) noexcept { navBarVisible = visible; }
    bool isNavBarCollapsed() const noexcept { return navBarCollapsed; }
    void setNavBarCollapsed (bool collapsed) noexcept { navBarCollapsed = collapsed; }

private:
    int stripHeight = 26;
    int rulerHeight = 40;
    int navBarHeight = 22;
    bool navBarVisible = true;
    bool navBarCollapsed = false;
};

} // namespace velmora::ui
