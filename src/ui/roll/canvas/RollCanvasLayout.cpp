/*
 * Works out the roll canvas's bands in the canvas's own coordinates, fresh on each call from the
 * component's size and the heights the viewport and the header bands report. The header, key
 * column, lanes and bottom bar bands go through clippedBand, which turns a lack of room into an
 * empty rectangle. Only keepInsidePanelArea changes anything: it moves a child window into the
 * area from getPanelArea and raises layoutGuard while it does.
 */
#include "ui/roll/canvas/RollCanvasLayout.h"

#include "ui/roll/lanes/RollLaneGeometry.h"
#include "ui/roll/view/RollHeaderBands.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr float sideColumnWidth = 52.0f;

/** A rectangle with negative sizes taken as empty, clipped to the component. */
juce::Rectangle<int> clippedBand (juce::Rectangle<int> bounds, int x, int y, int w, int h) noexcept
{
    return juce::Rectangle<int> (x, y, std::max (0, w), std::max (0, h)).getIntersection (bounds);
}
} // namespace

juce::Rectangle<int> RollCanvasLayout::getPanelArea() const
{
    const int sideColumn = (int) std::ceil (sideColumnWidth);
    int width = canvas.getWidth() - sideColumn;
    int height = canvas.getHeight() - viewport.getHeaderHeight();

    // Zero and negative sizes also end up as 1, so a canvas smaller than its header still gives an
    // area of positive size. An 800 by 600 canvas with a 100 px header gives 748 by 500 at (0,
    // 100).
    if (width < 2)
        width = 1;

    if (height < 2)
        height = 1;

    return { 0, viewport.getHeaderHeight(), width, height };
}

juce::Rectangle<int> RollCanvasLayout::getHeaderBounds() const noexcept
{
    return clippedBand (canvas.getLocalBounds(), 0, 0, canvas.getWidth(), viewport.getHeaderHeight());
}

juce::Rectangle<int> RollCanvasLayout::getTopBandBounds() const noexcept
{
    return clippedBand (canvas.getLocalBounds(), 0, 0, canvas.getWidth(), headerBands.getRulerHeight());
}

juce::Rectangle<int> RollCanvasLayout::getNavBarBounds() const noexcept
{
    return clippedBand (canvas.getLocalBounds(), 0, headerBands.getRulerHeight(), canvas.getWidth(),
                        headerBands.getNavBarHeight());
}

juce::Rectangle<int> RollCanvasLayout::getRulerBounds() const noexcept
{
    return clippedBand (canvas.getLocalBounds(), 0, headerBands.getRulerHeight() + headerBands.getNavBarHeight(),
                        canvas.getWidth(), headerBands.getStripHeight());
}

juce::Rectangle<int> RollCanvasLayout::getKeyColumnBounds() const noexcept
{
    const auto noteArea = viewport.getNoteArea();
    return clippedBand (canvas.getLocalBounds(), 0, viewport.getHeaderHeight(), viewport.getKeyWidth(),
                        (int) noteArea.getHeight());
}

juce::Rectangle<int> RollCanvasLayout::getLanesAreaBounds() const noexcept
{
    // The header's bottom wins when the note area ends above it. With a 600 px canvas, a 30 px
    // bottom bar and a note area ending at 450, the lanes get 120 px.
    const int top = std::max (viewport.getHeaderHeight(), (int) viewport.getNoteArea().getBottom());
    return clippedBand (canvas.getLocalBounds(), 0, top, canvas.getWidth(),
                        canvas.getHeight() - viewport.getBottomBarHeight() - top);
}

juce::Rectangle<int> RollCanvasLayout::getBottomBarBounds() const noexcept
{
    // On a canvas too short for both, the bar starts at the header's bottom and takes only what is
    // left.
    const int top = std::max (viewport.getHeaderHeight(), canvas.getHeight() - viewport.getBottomBarHeight());
    return clippedBand (canvas.getLocalBounds(), 0, top, canvas.getWidth(), canvas.getHeight() - top);
}

juce::Rectangle<float> RollCanvasLayout::getLaneRulerBounds() const
{
    return rolllanes::laneRulerBounds (viewport.getNoteArea(), (float) viewport.getKeyWidth(),
                                       (float) canvas.getWidth(), (float) viewport.getBottomBarHeight());
}

//==============================================================================
void RollCanvasLayout::keepInsidePanelArea (juce::Component& child)
{
    const auto area = getPanelArea();

    // A window larger than the area is left where the user put it
    if (child.getWidth() > area.getWidth() || child.getHeight() > area.getHeight())
        return;

    // In an area from 0 to 748, a window 200 px wide at x 700 goes to 548, and one at -30 goes to
    // 0.
    const auto keepInside = [] (int pos, int areaStart, int areaSize, int size)
    { return pos < areaStart ? areaStart : std::min (pos, areaStart + std::max (0, areaSize - size)); };

    const int x = keepInside (child.getX(), area.getX(), area.getWidth(), child.getWidth());
    const int y = keepInside (child.getY(), area.getY(), area.getHeight(), child.getHeight());

    if (x == child.getX() && y == child.getY())
        return;

    // Moving the child calls back into the canvas's child bounds slot; the guard makes that call return at once
    const bool wasGuarded = layoutGuard;
    layoutGuard = true;
    child.setTopLeftPosition (x, y);
    // Puts back the earlier value instead of false, so a call made inside an already guarded pass
    // does not end that pass's guard.
    layoutGuard = wasGuarded;
}

} // namespace velmora::ui
