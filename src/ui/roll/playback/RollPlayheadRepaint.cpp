/*
 * Compares each tick's frame with the stored one and returns the rectangles to redraw: the whole
 * bounds when there is no stored frame or the view or playing state differs, otherwise narrow
 * parts.
 */
#include "ui/roll/playback/RollPlayheadRepaint.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

juce::Rectangle<int> RollPlayheadRepaint::stripAt (float x, int headroom, const juce::Rectangle<int>& bounds) noexcept
{
    // Far outside the roll the strip is off screen; the guard keeps the cast in range
    if (! std::isfinite (x) || x < (float) bounds.getX() - 1.0e6f || x > (float) bounds.getRight() + 1.0e6f)
        return {};

    const int left = (int) std::floor (x) - headroom;
    // At x 100.4 with headroom 8 the strip starts at 92 and is 18 wide, covering pixels 92..109;
    // the extra width makes up for the fraction that floor drops.
    return juce::Rectangle<int> (left, bounds.getY(), 2 * headroom + 2, bounds.getHeight()).getIntersection (bounds);
}

juce::RectangleList<int> RollPlayheadRepaint::next (const Frame& frame)
{
    const auto& bounds = frame.view.bounds;
    juce::RectangleList<int> area;

    // The last frame's flag counts too, so the tick after a self-moving view is still drawn whole.
    const bool whole = ! known || frame.playing != last.playing || frame.view != last.view || frame.repaintsWhole
                       || last.repaintsWhole || frame.headroom != last.headroom;

    if (whole)
    {
        area.add (bounds);
    }
    else if (frame.playing)
    {
        if (frame.playheadX != last.playheadX)
        {
            area.add (stripAt (last.playheadX, last.headroom, bounds));
            area.add (stripAt (frame.playheadX, frame.headroom, bounds));
        }

        if (frame.beat != last.beat || frame.navBar != last.navBar)
        {
            area.add (frame.navBar);
            area.add (last.navBar);
        }

        if (frame.soundingSignature != last.soundingSignature || frame.keyColumn != last.keyColumn)
            area.add (frame.keyColumn);
    }

    known = true;
    last = frame;
    area.clipTo (bounds);
    return area;
}

} // namespace velmora::ui
