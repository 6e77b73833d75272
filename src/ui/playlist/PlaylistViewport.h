#pragma once

#include <juce_graphics/juce_graphics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The playlist's view of the song: its size, the patterns list's width, the horizontal scroll and zoom,
    and the vertical scrolls of the rows and of the patterns list; every beat <-> x and row <-> y
    conversion, and the limits of the scrolls.

    Sizes are in the view's own coordinates (never multiplied by the UI scale).
*/
class PlaylistViewport
{
public:
    static constexpr int rulerHeight = 24;
    static constexpr int rowHeight = 40;
    static constexpr int clipHeight = 31;
    static constexpr int clipInset = 4; ///< a clip's top below its row's top
    static constexpr int listRowHeight = 24;
    static constexpr double minPixelsPerBeat = 2.0;
    static constexpr double maxPixelsPerBeat = 400.0;
    static constexpr double defaultPixelsPerBeat = 24.0;
    static constexpr double minContentEnd = 16.0; ///< beats the timeline reaches at least

    void setSize (int width, int height) noexcept;
    int getWidth() const noexcept { return width; }
    int getHeight() const noexcept { return height; }

    void setListWidth (int newWidth) noexcept { listWidth = newWidth; }
    int getListWidth() const noexcept { return listWidth; }

    double getScrollBeat() const noexcept { return scrollBeat; }
    void setScrollBeat (double beat) noexcept { scrollBeat = beat; }

    double getPixelsPerBeat() const noexcept { return pixelsPerBeat; }

    /** Sets the zoom within 2..400 pixels per beat. */
    void setPixelsPerBeat (double ppb) noexcept;

    int getVerticalScroll() const noexcept { return verticalScroll; }
    void setVerticalScroll (int pixels) noexcept { verticalScroll = pixels; }

    float getListScroll() const noexcept { return listScroll; }
    void setListScroll (float pixels) noexcept { listScroll = pixels; }

    //==============================================================================
    double beatToX (double beat) const noexcept { return (beat - scrollBeat) * pixelsPerBeat + listWidth; }
    double xToBeat (double x) const noexcept { return (x - listWidth) / pixelsPerBeat + scrollBeat; }

    /** The timeline's width in pixels (width - list width), 1 when that is below 2. */
    double getTimelineWidth() const noexcept;

    /** The beats the timeline shows across its width. */
    double getVisibleSpan() const noexcept { return getTimelineWidth() / pixelsPerBeat; }

    /** The area right of the list and below the ruler. */
    juce::Rectangle<int> getTimelineArea() const noexcept;

    //==============================================================================
    // Horizontal scroll

    /** The last scroll beat: the content end plus 8 beats sits in the middle of the timeline. */
    double getScrollEnd (double contentEnd) const noexcept;

    /** Keeps the scroll between a margin fraction of a screen before beat 0 and the scroll end. */
    void clampScroll (double margin, double contentEnd) noexcept;

    /** Sets the zoom (within limits) keeping the beat under x where it is; false when the zoom stayed. */
    bool zoomAbout (double x, double newPixelsPerBeat) noexcept;

    /** The scroll bar's thumb, empty when the whole range fits. */
    juce::Rectangle<float> getScrollbarThumb (double contentEnd) const noexcept;

    /** Where a press or hover counts as over the scroll bar (when there is a thumb). */
    juce::Rectangle<float> getScrollbarHitArea() const noexcept;

    /** The strip repainted when the scroll bar fades. */
    juce::Rectangle<int> getScrollbarStrip() const noexcept;

    /** The loop-clear button at the right end of a loop range on the ruler, empty when the range is
        empty, narrower than 30 pixels on screen, or ends beyond rightEdge.
    */
    juce::Rectangle<float> getLoopClearButton (double loopStart, double loopEnd, double rightEdge) const noexcept;

    /** The 7-pixel column repainted around a playhead at a beat. */
    juce::Rectangle<int> getPlayheadColumn (double beat) const noexcept;

    //==============================================================================
    // Rows

    /** The row under y for a first track of trackRows rows (spare row included); 0 when trackRows is 0. */
    int rowAtY (double y, int trackRows) const noexcept;

    /** The top of a row of the first track. */
    double getRowTop (int row) const noexcept { return rulerHeight - verticalScroll + row * rowHeight; }

    /** How far the rows scroll up for a first track of trackRows rows (0 without a track). */
    int getMaxVerticalScroll (int trackRows) const noexcept;

    /** How far the patterns list scrolls up with that many patterns. */
    int getMaxListScroll (int patterns) const noexcept;

private:
    int width = 0, height = 0;
    int listWidth = 168;
    double scrollBeat = 0.0;
    double pixelsPerBeat = defaultPixelsPerBeat;
    int verticalScroll = 0;
    float listScroll = 0.0f;
};

} // namespace velmora::ui
