/*
 * Does the playlist's coordinate arithmetic: zoom and scroll limits, scroll bar geometry, the loop
 * button, the playhead column and row lookup. Horizontal limits derive from the visible span in
 * beats, so they shift with both size and zoom. The setters for size and zoom leave the scroll as
 * it is, and callers clamp it afterwards with a content end they supply.
 */
#include "ui/playlist/PlaylistViewport.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void PlaylistViewport::setSize (int newWidth, int newHeight) noexcept
{
    width = newWidth;
    height = newHeight;
}

void PlaylistViewport::setPixelsPerBeat (double ppb) noexcept
{
    pixelsPerBeat = juce::jlimit (minPixelsPerBeat, maxPixelsPerBeat, ppb);
}

double PlaylistViewport::getTimelineWidth() const noexcept
{
    // Never returning less than 1 keeps the visible span positive, even before a size is set.
    const int w = width - listWidth;
    return w < 2 ? 1.0 : (double) w;
}

juce::Rectangle<int> PlaylistViewport::getTimelineArea() const noexcept
{
    return { listWidth, rulerHeight, width - listWidth, height - rulerHeight };
}

double PlaylistViewport::getScrollEnd (double contentEnd) const noexcept
{
    // With 40 beats visible and content ending at 64, the limit is 52, which puts beat 72
    // mid-screen.
    return std::max (contentEnd + 8.0 - getVisibleSpan() / 2.0, 0.0);
}

void PlaylistViewport::clampScroll (double margin, double contentEnd) noexcept
{
    // A margin of 0.25 with 40 beats visible allows scrolling back to beat -10.
    const double lowest = -getVisibleSpan() * margin;

    if (scrollBeat < lowest)
        scrollBeat = lowest;
    else
        scrollBeat = std::min (scrollBeat, getScrollEnd (contentEnd));
}

bool PlaylistViewport::zoomAbout (double x, double newPixelsPerBeat) noexcept
{
    const double oldZoom = pixelsPerBeat;
    // Limited before comparing, so zooming further at a limit returns false and leaves the scroll
    // untouched.
    const double newZoom = juce::jlimit (minPixelsPerBeat, maxPixelsPerBeat, newPixelsPerBeat);

    if (newZoom == oldZoom)
        return false;

    // For x 240 pixels right of the list, going from 24 to 48 adds 10 - 5 = 5 beats, so the beat
    // under x stays put. The result is not clamped.
    scrollBeat += (x - listWidth) / oldZoom - (x - listWidth) / newZoom;
    pixelsPerBeat = newZoom;
    return true;
}

juce::Rectangle<float> PlaylistViewport::getScrollbarThumb (double contentEnd) const noexcept
{
    const double span = getVisibleSpan();
    // The range runs from a quarter span before beat 0 to a full span past the scroll end. With a
    // span of 40 and an end of 52 that is 102 beats, and scroll 0 gives a travel of 10 / 62.
    const double total = getScrollEnd (contentEnd) + 1.25 * span;

    if (span * 1.02 >= total)
        return {};

    const double track = width - listWidth - 12;
    const double thumbWidth = std::max (span / total * track, 18.0);
    const double travel = juce::jlimit (0.0, 1.0, (scrollBeat + 0.25 * span) / std::max (total - span, 1.0e-9));
    const double left = listWidth + 6 + (track - thumbWidth) * travel;
    return { (float) left, (float) (height - 11), (float) thumbWidth, 2.5f };
}

juce::Rectangle<float> PlaylistViewport::getScrollbarHitArea() const noexcept
{
    return { (float) (listWidth + 6), (float) (height - 15), (float) std::max (width - listWidth - 12, 0), 10.5f };
}

juce::Rectangle<int> PlaylistViewport::getScrollbarStrip() const noexcept
{
    return { listWidth + 4, height - 17, std::max (width - listWidth - 8, 0), 14 };
}

juce::Rectangle<float> PlaylistViewport::getLoopClearButton (double loopStart, double loopEnd,
                                                             double rightEdge) const noexcept
{
    if (! (loopStart < loopEnd))
        return {};

    const double x0 = beatToX (loopStart);
    const double x1 = beatToX (loopEnd);

    // Width is measured from the list's edge when the loop starts behind it.
    if (x1 <= rightEdge && x1 - std::max (x0, (double) listWidth) > 30.0)
        return { (float) (x1 - 14.0), 2.0f, 12.0f, 12.0f };

    return {};
}

juce::Rectangle<int> PlaylistViewport::getPlayheadColumn (double beat) const noexcept
{
    const int x = (int) std::floor (beatToX (beat));
    return { x - 3, 0, 7, height };
}

int PlaylistViewport::rowAtY (double y, int trackRows) const noexcept
{
    if (trackRows <= 0)
        return 0;

    // With no scroll, y = 70 gives 46 / 40, row 1; positions past the last row give the last row.
    const int r = (int) std::floor ((verticalScroll + y - rulerHeight) / rowHeight);
    return r < 0 ? 0 : std::min (r, trackRows - 1);
}

int PlaylistViewport::getMaxVerticalScroll (int trackRows) const noexcept
{
    if (trackRows <= 0)
        return 0;

    // Ten rows in 300 pixels scroll by 130, leaving the last row's bottom 6 pixels above the
    // view's.
    return std::max (trackRows * rowHeight - height + 30, 0);
}

int PlaylistViewport::getMaxListScroll (int patterns) const noexcept
{
    return std::max (patterns * listRowHeight - std::max (height - 26, 1), 0);
}

} // namespace velmora::ui
