/*
 * Converts between pitches, rows, beats and canvas pixels using the scroll, zoom and band sizes
 * held in one view. The vertical mapping has two steps: pitch to row position, then row position
 * less the scroll, times the row height; the methods that start from y run it backwards. A fold
 * swaps the plain 127 - pitch rule for a pitch-to-row table and a row-to-pitch list, which are
 * replaced together. Fold lists are checked before they are stored, so the mapping methods can
 * index them without testing for emptiness.
 */
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// Fills the table with the unfolded positions, because getRowPositionTable hands it out even when
// no fold was ever set.
RollViewport::RollViewport() noexcept
{
    for (int pitch = 0; pitch < 128; ++pitch)
        rowPositionOfPitch[(size_t) pitch] = 127.0 - pitch;
}

//==============================================================================
float RollViewport::getRowHeight() const noexcept { return (float) (canvasHeight - headerHeight) / (128.0f / zoomY); }

float RollViewport::getVisibleRowCount() const noexcept { return 128.0f / zoomY; }

float RollViewport::getVisibleBeatCount() const noexcept { return (float) timelineBeats / zoomX; }

float RollViewport::getPixelsPerBeat() const noexcept
{
    return (float) (canvasWidth - keyWidth) / ((float) timelineBeats / zoomX);
}

juce::Rectangle<float> RollViewport::getNoteArea() const noexcept
{
    const float s = dockSlide;
    // Eases the slide with a smoothstep curve, flat at both ends. With a dock height of 150, a
    // slide of 0 covers nothing, 0.5 covers 84 pixels and 1 covers 168.
    const long dockCover = std::lroundf (s * s * (3.0f - 2.0f * s) * (float) (dockHeight + 18));

    return { (float) keyWidth, (float) headerHeight, (float) (canvasWidth - keyWidth),
             (float) (canvasHeight - bottomBarHeight - headerHeight - (int) dockCover) };
}

// Matches the upper zoom limit in zoomHorizontalAt; change both together.
float RollViewport::getMaxZoomX() const noexcept { return std::max ((float) timelineBeats, 128.0f); }

float RollViewport::clampVerticalScroll (float y) const noexcept
{
    const float visibleRows = 128.0f / zoomY;
    float lo = -visibleRows * 0.25f;
    float hi = (float) getRowCount() - visibleRows + visibleRows * 0.25f;

    // The limits cross when the rows fill less than half a screen. With 7 rows and 25 visible they
    // are -6.25 and -11.75, so both become -9, leaving 9 empty rows above and 9 below.
    if (lo > hi)
        lo = hi = (lo + hi) / 2.0f;

    // A NaN scroll fails both comparisons and comes out as the lower edge, hi.
    return y < lo ? lo : std::min (hi, y);
}

//==============================================================================
double RollViewport::pitchToRowPosition (double pitch) const noexcept
{
    if (! folded)
        return 127.0 - pitch;

    const auto& r = rowPositionOfPitch;

    if (pitch <= 0.0)
        return r[0] - pitch;

    // Also keeps i + 1 inside the table for the interpolation below.
    if (pitch >= 127.0)
        return r[127] - (pitch - 127.0);

    const auto i = (size_t) pitch;
    // Interpolates between neighbouring semitones. With rows 72, 70 and 67 the table holds 1 for
    // pitch 70 and 0.5 for 71, so pitch 70.5 lies at row 0.75.
    return r[i] + (r[i + 1] - r[i]) * (pitch - (double) i);
}

// The inverse of pitchToRowPosition. With rows 72, 70 and 67, row 1.5 gives 70 - 3 * 0.5 = 68.5.
double RollViewport::rowPositionToPitch (double row) const noexcept
{
    if (! folded)
        return 127.0 - row;

    const auto& p = rowPitches;
    const auto count = (int) p.size();

    if (row <= 0.0)
        return p[0] - row;

    // Takes the last row too, so p[i + 1] below always exists, even for a fold of a single row.
    if (row >= count - 1)
        return p[(size_t) count - 1] - (row - (count - 1));

    const auto i = (size_t) row;
    return p[i] - (double) (p[i] - p[i + 1]) * (row - (double) i);
}

// Rows outside the fold go on by semitones: with rows 72, 70 and 67, index -1 gives 73 and index 3
// gives 66. The result is not limited to 0..127.
int RollViewport::rowIndexToNoteNumber (int rowIndex) const noexcept
{
    if (! folded)
        return 127 - rowIndex;

    const auto count = (int) rowPitches.size();

    if (rowIndex < 0)
        return rowPitches[0] - rowIndex;

    if (rowIndex < count)
        return rowPitches[(size_t) rowIndex];

    return rowPitches[(size_t) count - 1] - (rowIndex - (count - 1));
}

//==============================================================================
float RollViewport::pitchToY (double pitch) const noexcept
{
    const float rowHeight = getRowHeight();

    if (folded)
        return (float) (pitchToRowPosition (pitch) - scrollRow) * rowHeight + (float) headerHeight;

    return rowHeight * (float) ((127.0 - pitch) - scrollRow) + (float) headerHeight;
}

float RollViewport::noteNumberToY (int noteNumber) const noexcept
{
    if (folded)
        return pitchToY ((double) noteNumber);

    return getRowHeight() * ((float) (127 - noteNumber) - scrollRow) + (float) headerHeight;
}

double RollViewport::yToPitch (float y) const noexcept
{
    // A canvas with no rows below the header (zero or negative height) maps every y to the top edge
    const float rowHeight = getRowHeight();
    const double row =
        rowHeight > 0.0f ? (double) (y - (float) headerHeight) / rowHeight + scrollRow : (double) scrollRow;

    return folded ? rowPositionToPitch (row) : 127.0 - row;
}

// Unlike yToPitch, this gives whole notes and stays on real rows: a y above or below the fold
// picks its first or last pitch, and unfolded results stay within 0..127.
int RollViewport::yToNoteNumber (float y) const noexcept
{
    const float rowHeight = getRowHeight();
    const float row = rowHeight > 0.0f ? (y - (float) headerHeight) / rowHeight + scrollRow : scrollRow;

    if (folded)
    {
        const auto count = (int) rowPitches.size();
        const float rowFloor = std::isfinite (row) ? std::floor (row) : 0.0f;
        const int i = (int) std::clamp (rowFloor, 0.0f, (float) (count - 1));
        return rowPitches[(size_t) i];
    }

    if (! std::isfinite (row))
        return 127;

    // Clamped before the cast, since converting a float outside the range of int is undefined. Row
    // 55.4 becomes 55 and so note 72.
    const float truncated = std::clamp (std::trunc (row), -1.0f, 128.0f);
    return std::clamp (127 - (int) truncated, 0, 127);
}

// Negative for an upward span, as y grows downwards. In a fold the result depends on where the
// span starts: with rows 72, 70 and 67, one semitone up is half a row from 70 but a third of a row
// from 67.
float RollViewport::pitchSpanToHeight (double pitch, double span) const noexcept
{
    if (! folded)
        return getRowHeight() * (float) -span;

    return pitchToY (pitch + span) - pitchToY (pitch);
}

// Undoes pitchSpanToHeight from the same starting pitch; in a fold it goes through y because the
// rows are not evenly spaced in pitch.
double RollViewport::heightToPitchSpan (double pitch, float height) const noexcept
{
    const float rowHeight = getRowHeight();

    if (rowHeight <= 0.0f)
        return 0.0;

    if (! folded)
        return (double) -height / rowHeight;

    const float y0 = pitchToY (pitch);
    const double row = (double) (y0 + height - (float) headerHeight) / rowHeight + scrollRow;
    return rowPositionToPitch (row) - pitch;
}

// Ignores the fold and counts one row per semitone, so no starting pitch is needed.
float RollViewport::pitchSpanToHeightLinear (double span) const noexcept { return getRowHeight() * (float) -span; }

double RollViewport::heightToPitchSpanLinear (float height) const noexcept
{
    const float rowHeight = getRowHeight();
    return rowHeight > 0.0f ? (double) -height / rowHeight : 0.0;
}

//==============================================================================
float RollViewport::beatToX (double beat) const noexcept
{
    return (float) (getPixelsPerBeat() * (beat - scrollBeat)) + (float) keyWidth;
}

double RollViewport::xToBeat (float x) const noexcept
{
    // A canvas no wider than its keyboard strip maps every x to the left edge
    const float ppb = getPixelsPerBeat();

    // Written as a negated comparison so that NaN also takes this branch.
    if (! (ppb > 0.0f))
        return (double) scrollBeat;

    return (double) ((x - (float) keyWidth) / ppb + scrollBeat);
}

//==============================================================================
bool RollViewport::isValidFold (const std::vector<int>& pitchesTopFirst) noexcept
{
    // At most 127 entries, so a list of all 128 pitches counts as no fold. The strict descent
    // checked below keeps the divisor in buildRowPositionTable from being zero.
    bool valid = ! pitchesTopFirst.empty() && pitchesTopFirst.size() <= 127;

    for (size_t i = 0; valid && i < pitchesTopFirst.size(); ++i)
    {
        const int p = pitchesTopFirst[i];
        valid = p >= 0 && p <= 127 && (i == 0 || p < pitchesTopFirst[i - 1]);
    }

    return valid;
}

// Resets the flag, the list and the table together, so the getters agree with the mapping methods.
void RollViewport::unfold() noexcept
{
    folded = false;
    rowPitches.clear();

    for (int pitch = 0; pitch < 128; ++pitch)
        rowPositionOfPitch[(size_t) pitch] = 127.0 - pitch;
}

void RollViewport::setFoldedRows (const std::vector<int>& pitchesTopFirst)
{
    if (! isValidFold (pitchesTopFirst))
    {
        unfold();
        return;
    }

    setFoldedRows (pitchesTopFirst, buildRowPositionTable (pitchesTopFirst));
}

// Only the list is checked. The table must belong to the same list, or pitchToRowPosition and
// rowPositionToPitch stop being inverses.
void RollViewport::setFoldedRows (const std::vector<int>& pitchesTopFirst, const std::array<double, 128>& rowPositions)
{
    if (! isValidFold (pitchesTopFirst))
    {
        unfold();
        return;
    }

    rowPitches = pitchesTopFirst;
    rowPositionOfPitch = rowPositions;
    folded = true;
}

std::array<double, 128> RollViewport::buildRowPositionTable (const std::vector<int>& pitchesTopFirst)
{
    std::array<double, 128> table {};

    if (! isValidFold (pitchesTopFirst))
    {
        for (int pitch = 0; pitch < 128; ++pitch)
            table[(size_t) pitch] = 127.0 - pitch;

        return table;
    }

    const auto& p = pitchesTopFirst;
    const auto count = (int) p.size();
    int below = 1; // the first listed pitch below the one worked on, walking down from the top

    for (int pitch = 127; pitch >= 0; --pitch)
    {
        double position;

        if (pitch >= p[0])
        {
            // Zero on the top row and negative above it: with 72 on top, pitch 74 lies at -2.
            position = (double) (p[0] - pitch);
        }
        else if (pitch <= p[(size_t) count - 1])
        {
            position = (double) (count - 1) + (double) (p[(size_t) count - 1] - pitch);
        }
        else
        {
            // Never steps back, since pitch only falls, and it stops in range because the last
            // listed pitch is below this one. A single-row fold never gets here.
            while (p[(size_t) below] > pitch)
                ++below;

            // With rows 72, 70 and 67, pitch 68 gives 1 + 2 / 3, about 1.67. A listed pitch gets a
            // fraction of 1 and lands exactly on its own row, as 70 does on row 1.
            position =
                (double) (below - 1)
                + (double) (p[(size_t) below - 1] - pitch) / (double) (p[(size_t) below - 1] - p[(size_t) below]);
        }

        table[(size_t) pitch] = position;
    }

    return table;
}

} // namespace velmora::ui
