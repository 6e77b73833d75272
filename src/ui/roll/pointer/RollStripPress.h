#pragma once

#include "ui/roll/tools/RollToolButtons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    What the roll's presses outside the note gestures arm: the middle button's segment double press, the
    song-end strip, the Brush stroke and the Cut line the tools start, and the ruler's range and playhead.

    Press times come from a monotonic millisecond clock (replaceable in tests), never from the wall clock.
    Message thread only.
*/
struct RollStripPress
{
    /** Two middle presses on a segment this close in time (ms) and space (px) straighten it. */
    static constexpr double doublePressMs = 400.0;
    static constexpr float doublePressPx = 20.0f;

    /** The last middle press on a segment: monotonic milliseconds (0 none, or after a double press). */
    double lastSegmentClickMs = 0.0;
    juce::Point<float> lastSegmentClickPos;

    /** The press lay just below the ruler near the song end and was handed to the ruler. */
    bool songEndStripPress = false;

    /** The Brush stroke: its points (beat, fractional pitch) so far. */
    bool brushStroke = false;
    std::vector<std::pair<double, double>> brushPoints;

    /** The Cut tool's line. */
    bool cutLine = false;
    juce::Point<float> cutStart, cutEnd;
    int cutIndex = -1;

    /** The ruler's range selection and the playhead drag. */
    bool rangeSelectActive = false, rangeEdgeDrag = false, rangeFromLeftPress = false, rangeRightExtend = false;
    bool rangeSelectClickPending = false;
    double rangeAnchorBeat = 0.0;
    std::pair<double, double> rangePrevious { 0.0, 0.0 };
    bool playheadDrag = false;

    /** The piano-key column's press: where it lay, the row the view showed then, whether its drag has become a
        vertical scroll (a drag that does not sound keys along the column), or whether it resizes the column.
    */
    struct KeyColumnDrag
    {
        bool armed = false, scrolling = false;
        bool edgeResize = false; ///< the press lay on the column's right edge: the drag sets the column's width
        float pressY = 0.0f, startRow = 0.0f;
    } keyColumn;

    /** A trigger-mode pattern marker being dragged: the cue's index (-1 none) and its edge (0 start, 1 end, 2 window
        end).
    */
    struct PatternMarkerDrag
    {
        int cue = -1;
        int edge = 0;
    } patternMarkerDrag;

    /** Clock of the press times; the high-resolution millisecond counter when none is set. */
    std::function<double()> clock;

    double now() const { return clock ? clock() : juce::Time::getMillisecondCounterHiRes(); }

    /** True when a middle press at pos, nowMs is the second of a double press on a segment. */
    bool isSegmentDoublePress (double nowMs, juce::Point<float> pos) const noexcept
    {
        return lastSegmentClickMs > 0.0 && nowMs - lastSegmentClickMs < doublePressMs
               && pos.getDistanceFrom (lastSegmentClickPos) < doublePressPx;
    }

    /** The tool pill holding p (both bounds inclusive), -1 none. */
    static int toolPillAt (const RollToolButtons::Layout& layout, juce::Point<float> p) noexcept
    {
        for (int i = 0; i < layout.count; ++i)
        {
            const auto r = layout.button (i);

            if (p.x >= r.getX() && p.x <= r.getRight() && p.y >= r.getY() && p.y <= r.getBottom())
                return i;
        }

        return -1;
    }
};

} // namespace velmora::ui
