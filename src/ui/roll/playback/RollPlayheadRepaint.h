#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    Works out which parts of the roll a moving playhead changes from one timer tick to the next, so a playing
    roll repaints narrow strips rather than the whole canvas.

    Each tick hands in a Frame: the view (scroll, zoom, size), the playhead's x and what else follows it. While
    the view stays put only the old and new playhead strips (full height, so the ruler's head goes with them),
    the navigation bar and, when the sounding pitches changed, the key column are asked for; a moved or
    zoomed view, a view that moves by itself (follow, reveal, live drawing) and playback starting or stopping
    ask for the whole roll.
*/
class RollPlayheadRepaint
{
public:
    struct View
    {
        float scrollBeat = 0.0f, scrollRow = 0.0f, zoomX = 0.0f, zoomY = 0.0f;
        int timelineBeats = 0, keyWidth = 0, headerHeight = 0;
        juce::Rectangle<int> bounds;

        bool operator== (const View& o) const noexcept
        {
            return scrollBeat == o.scrollBeat && scrollRow == o.scrollRow && zoomX == o.zoomX && zoomY == o.zoomY
                   && timelineBeats == o.timelineBeats && keyWidth == o.keyWidth && headerHeight == o.headerHeight
                   && bounds == o.bounds;
        }
        bool operator!= (const View& o) const noexcept { return ! operator== (o); }
    };

    struct Frame
    {
        bool playing = false;
        bool repaintsWhole = false; ///< the view moves with the playhead: every tick is a whole frame
        View view;
        double beat = 0.0; ///< the playhead beat (the navigation bar draws it)
        float playheadX = 0.0f; ///< not finite: no playhead drawn
        int headroom = 8; ///< half width of a playhead strip in pixels
        juce::Rectangle<int> navBar; ///< redrawn every tick while playing (empty: none)
        juce::Rectangle<int> keyColumn;
        std::uint64_t soundingSignature = 0;
    };

    /** The area the tick needs repainted, clipped to the roll's bounds. */
    juce::RectangleList<int> next (const Frame& frame);

    /** Forgets the last tick, so the next one repaints the whole roll. */
    void reset() noexcept { known = false; }

    /** The full-height strip a playhead at x covers (empty when x is not finite). */
    static juce::Rectangle<int> stripAt (float x, int headroom, const juce::Rectangle<int>& bounds) noexcept;

private:
    bool known = false;
    Frame last;
};

} // namespace velmora::ui
