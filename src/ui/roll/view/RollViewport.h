#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    What the piano roll shows and where: scroll, zoom, the canvas's size and bands, and the mapping
    between pitches, rows, beats and pixels.

    A plain value: painters and hit tests read it by const reference, and the roll keeps its limits
    (the setters store what they are given).

    Rows run from pitch 127 at row 0 downwards. With folded rows (a scale fold) only the listed pitches
    have rows; pitches between two of them lie proportionally between their rows, and pitches beyond
    the ends continue one row per semitone.
*/
class RollViewport
{
public:
    RollViewport() noexcept;

    //==============================================================================
    // Scroll, zoom and timeline
    float getScrollBeat() const noexcept { return scrollBeat; }
    float getScrollRow() const noexcept { return scrollRow; }
    float getZoomX() const noexcept { return zoomX; }
    float getZoomY() const noexcept { return zoomY; }
    int getTimelineBeats() const noexcept { return timelineBeats; }

    void setScrollBeat (float beat) noexcept { scrollBeat = beat; }
    void setScrollRow (float row) noexcept { scrollRow = row; }
    void setScroll (float beat, float row) noexcept
    {
        scrollBeat = beat;
        scrollRow = row;
    }
    void setZoomX (float zoom) noexcept { zoomX = zoom; }
    void setZoomY (float zoom) noexcept { zoomY = zoom; }
    void setTimelineBeats (int beats) noexcept { timelineBeats = beats; }

    //==============================================================================
    // Canvas size and bands (pixels)
    int getCanvasWidth() const noexcept { return canvasWidth; }
    int getCanvasHeight() const noexcept { return canvasHeight; }
    int getKeyWidth() const noexcept { return keyWidth; }
    int getHeaderHeight() const noexcept { return headerHeight; }
    int getBottomBarHeight() const noexcept { return bottomBarHeight; }
    int getDockHeight() const noexcept { return dockHeight; }
    float getDockSlide() const noexcept { return dockSlide; }

    /** Display pixels per canvas pixel, as of the last frame painted. */
    float getDisplayScale() const noexcept { return displayScale; }

    void setCanvasSize (int width, int height) noexcept
    {
        canvasWidth = width;
        canvasHeight = height;
    }
    void setKeyWidth (int width) noexcept { keyWidth = width; }
    void setHeaderHeight (int height) noexcept { headerHeight = height; }
    void setBottomBarHeight (int height) noexcept { bottomBarHeight = height; }
    void setDockSlide (float slide) noexcept { dockSlide = slide; }
    void setDockHeight (int height) noexcept { dockHeight = height; }
    void setDisplayScale (float scale) noexcept { displayScale = scale; }

    //==============================================================================
    // Folded rows
    /** Replaces the fold: only the listed pitches (top row first, strictly descending) get rows.
        An empty or invalid list switches the fold off.
    */
    void setFoldedRows (const std::vector<int>& pitchesTopFirst);

    /** The same with the row position of every pitch 0..127 already worked out (buildRowPositionTable of the
        same list).
    */
    void setFoldedRows (const std::vector<int>& pitchesTopFirst, const std::array<double, 128>& rowPositions);

    /** The row position of each pitch 0..127 for folded rows (top row first, strictly descending): a listed
        pitch sits on its row, a pitch between two listed ones proportionally between their rows, and pitches
        beyond either end one row per semitone.
    */
    static std::array<double, 128> buildRowPositionTable (const std::vector<int>& pitchesTopFirst);

    /** The row position of each pitch (127 - pitch while not folded). */
    const std::array<double, 128>& getRowPositionTable() const noexcept { return rowPositionOfPitch; }

    bool hasFoldedRows() const noexcept { return folded; }

    /** The pitches of the rows, top first (empty while not folded). */
    const std::vector<int>& getFoldedRows() const noexcept { return rowPitches; }

    /** Rows of the roll: the folded rows, or 128. */
    int getRowCount() const noexcept { return folded ? (int) rowPitches.size() : 128; }

    //==============================================================================
    // Sizes
    float getRowHeight() const noexcept;
    float getVisibleRowCount() const noexcept;
    float getVisibleBeatCount() const noexcept;
    float getPixelsPerBeat() const noexcept;
    float getMaxZoomX() const noexcept;

    /** The note area: right of the keys, below the header, above the bottom bar and the dock. */
    juce::Rectangle<float> getNoteArea() const noexcept;

    /** A vertical scroll kept within a quarter screen above the top row and below the bottom one. */
    float clampVerticalScroll (float row) const noexcept;

    //==============================================================================
    // Pitch, rows and y
    double pitchToRowPosition (double pitch) const noexcept;
    double rowPositionToPitch (double row) const noexcept;
    int rowIndexToNoteNumber (int rowIndex) const noexcept;

    float pitchToY (double pitch) const noexcept;
    float noteNumberToY (int noteNumber) const noexcept;
    double yToPitch (float y) const noexcept;
    int yToNoteNumber (float y) const noexcept;

    float pitchSpanToHeight (double pitch, double span) const noexcept;
    double heightToPitchSpan (double pitch, float height) const noexcept;
    float pitchSpanToHeightLinear (double span) const noexcept;
    double heightToPitchSpanLinear (float height) const noexcept;

    //==============================================================================
    // Beats and x
    float beatToX (double beat) const noexcept;
    double xToBeat (float x) const noexcept;

    //==============================================================================
    // Following moved notes
    /** Whether the view should scroll after notes spanning oldLow..oldHigh (MIDI notes) moved to newLow..newHigh,
        by the setting "transposeFollow": 0 never, 2 always, otherwise when the moved notes leave the visible rows:
        always when they were fully visible before, else only when they pass the edge they moved towards.
    */
    bool shouldFollowTransposition (int oldLow, int oldHigh, int newLow, int newHigh) const;

private:
    float zoomX = 2.0f;
    float zoomY = 5.12f;
    float scrollBeat = 0.0f;
    float scrollRow = 55.0f;
    int timelineBeats = 64;

    int canvasWidth = 0, canvasHeight = 0;
    int keyWidth = 46;
    int headerHeight = 88;
    int bottomBarHeight = 40;
    int dockHeight = 150;
    float dockSlide = 0.0f;
    float displayScale = 1.0f;

    bool folded = false;
    std::vector<int> rowPitches;
    std::array<double, 128> rowPositionOfPitch {};

    static bool isValidFold (const std::vector<int>& pitchesTopFirst) noexcept;
    void unfold() noexcept;
};

} // namespace velmora::ui
