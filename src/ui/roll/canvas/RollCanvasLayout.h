#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollHeaderBands;
class RollViewport;

/**
    The rectangles of the roll canvas: the header bands, the key column, the lanes area, the bottom bar, the
    expression panel's ruler strip and the area the floating tool windows are kept inside. Reads the canvas component's size, the view and the header
    bands; keeps nothing of its own. All rectangles are clipped to the component and never negative. Message
    thread only.
*/
class RollCanvasLayout
{
public:
    /** The component, the view and the bands must outlive it. */
    RollCanvasLayout (const juce::Component& canvasComponent, const RollViewport& view,
                      const RollHeaderBands& bands) noexcept
        : canvas (canvasComponent)
        , viewport (view)
        , headerBands (bands)
    {
    }

    /** The rectangle the floating tool windows are kept inside: below the header, left of the side
        column (52 px x UI scale wide); a width or height below 2 becomes 1.
    */
    juce::Rectangle<int> getPanelArea() const;

    /** Header bands, from the top: the top band (the ruler height), the navigation bar (0 while
        hidden or collapsed) and the band directly above the note area (the strip height)
        that holds the beat numbers.
    */
    juce::Rectangle<int> getHeaderBounds() const noexcept;
    juce::Rectangle<int> getTopBandBounds() const noexcept;
    juce::Rectangle<int> getNavBarBounds() const noexcept;
    juce::Rectangle<int> getRulerBounds() const noexcept;

    /** The piano key column left of the note area, from the header down to the bottom bar. */
    juce::Rectangle<int> getKeyColumnBounds() const noexcept;

    /** The band between the note area and the bottom bar that the expression dock slides into. */
    juce::Rectangle<int> getLanesAreaBounds() const noexcept;

    /** The bar along the bottom edge. */
    juce::Rectangle<int> getBottomBarBounds() const noexcept;

    /** The expression panel's ruler strip, between its header row and its body. */
    juce::Rectangle<float> getLaneRulerBounds() const;

    /** Moves a panel-area window that no longer lies inside the panel area back in (a window larger than the area
        stays where the user put it). The window's own move calls back into the canvas's child bounds slot, which
        sees the guard set then.
    */
    void keepInsidePanelArea (juce::Component& window);

    /** Set while a layout pass moves the panel-area windows; their own moves are not taken as the user's then. */
    bool isLayoutGuarded() const noexcept { return layoutGuard; }

private:
    const juce::Component& canvas;
    const RollViewport& viewport;
    const RollHeaderBands& headerBands;
    bool layoutGuard = false;
};

} // namespace velmora::ui
