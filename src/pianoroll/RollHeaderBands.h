#pragma once

/**
    The roll's header bands, from the top: the top band (the ruler height), the navigation bar (0 while
    hidden or collapsed) and the strip directly above the note area that holds the beat numbers. The
    header's whole height is the viewport's, set from these by the roll.
*/
class RollHeaderBands
{
public:
    /** Sets the bands from the navigation bar's flags and its full height. */
    void compute (int navBarFullHeight) noexcept
    {
        stripHeight = 26;
        rulerHeight = 40;
        navBarHeight = (navBarVisible && ! navBarCollapsed) ? navBarFullHeight : 0;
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
