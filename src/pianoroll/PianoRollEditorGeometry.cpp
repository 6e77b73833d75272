/*
 * Maps between the canvas and musical positions in both directions: x to beats and y to pitches,
 * using the scroll and zoom members. Vertical conversion goes through fractional row positions
 * counted downward from the top. With no row table, row 0 is pitch 127 and each semitone is one
 * row. setFoldedRows can install a shorter list of pitches, and the vertical conversions then go
 * through the two lookup tables. Pitch snapping and edge scrolling during drags build on the same
 * state.
 */
#include "PianoRollEditor.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float edgeZone = 60.0f;

// Caps the edge-scroll strength at 1, so a pointer far outside the note area scrolls no faster
// than one on its border.
float clampUnit (float v) noexcept { return std::clamp (v, 0.0f, 1.0f); }
} // namespace

//==============================================================================
float PianoRollEditor::getRowHeight() const noexcept
{
    // Only the header is subtracted, not the bottom bar or dock, so a sliding dock covers rows
    // without rescaling them. With 1280 px below the header and a zoom of 2, 64 rows fit and each
    // is 20 px high.
    return (float) (getHeight() - headerHeight) / (128.0f / verticalZoom);
}

float PianoRollEditor::getVisibleRowCount() const noexcept { return 128.0f / verticalZoom; }

float PianoRollEditor::getVisibleBeatCount() const noexcept { return (float) timelineBeats / horizontalZoom; }

float PianoRollEditor::getPixelsPerBeat() const noexcept
{
    return (float) (getWidth() - keyboardWidth) / ((float) timelineBeats / horizontalZoom);
}

juce::Rectangle<float> PianoRollEditor::getNoteArea() const noexcept
{
    const float s = dockSlide;
    // Smoothstep easing turns the linear slide 0..1 into a soft start and stop: 0.5 stays 0.5, but
    // 0.25 gives about 0.16. Rounding keeps the area's bottom edge on a whole pixel.
    const long dockCover = std::lroundf (s * s * (3.0f - 2.0f * s) * (float) (dockHeight + 18));

    return { (float) keyboardWidth, (float) headerHeight, (float) (getWidth() - keyboardWidth),
             (float) (getHeight() - bottomBarHeight - headerHeight - (int) dockCover) };
}

//==============================================================================
double PianoRollEditor::pitchToRowPosition (double pitch) const noexcept
{
    if (! rowTableActive)
        return 127.0 - pitch;

    const auto& r = rowPositionOfPitch;

    // Beyond either end of the table the mapping continues at one row per semitone, so pitches
    // outside 0..127 still get a usable position.
    if (pitch <= 0.0)
        return r[0] - pitch;

    if (pitch >= 127.0)
        return r[127] - (pitch - 127.0);

    // The pitch is strictly between 0 and 127 here, so i + 1 is at most 127 and stays inside the
    // table.
    const auto i = (size_t) pitch;
    return r[i] + (r[i + 1] - r[i]) * (pitch - (double) i);
}

// Inverse of pitchToRowPosition. With rows 72 and 60, row 0.5 gives 72 - 12 * 0.5 = 66.
double PianoRollEditor::rowPositionToPitch (double row) const noexcept
{
    if (! rowTableActive)
        return 127.0 - row;

    const auto& p = rowPitches;
    const auto count = (int) p.size();

    if (row <= 0.0)
        return p[0] - row;

    // Together with the check above, this catches every finite row when the table has a single
    // entry, so the interpolation below always has a next row to read.
    if (row >= count - 1)
        return p[(size_t) count - 1] - (row - (count - 1));

    const auto i = (size_t) row;
    return p[i] - (double) (p[i] - p[i + 1]) * (row - (double) i);
}

int PianoRollEditor::rowIndexToNoteNumber (int rowIndex) const noexcept
{
    if (! rowTableActive)
        return 127 - rowIndex;

    const auto count = (int) rowPitches.size();

    // Rows above the table count up by semitones: with 72 on top, index -1 is 73. The result is
    // not limited to 0..127.
    if (rowIndex < 0)
        return rowPitches[0] - rowIndex;

    if (rowIndex < count)
        return rowPitches[(size_t) rowIndex];

    return rowPitches[(size_t) count - 1] - (rowIndex - (count - 1));
}

//==============================================================================
float PianoRollEditor::pitchToY (double pitch) const noexcept
{
    const float rowHeight = getRowHeight();

    if (rowTableActive)
        return (float) (pitchToRowPosition (pitch) - scrollRow) * rowHeight + (float) headerHeight;

    return rowHeight * (float) ((127.0 - pitch) - scrollRow) + (float) headerHeight;
}

float PianoRollEditor::noteNumberToY (int noteNumber) const noexcept
{
    if (rowTableActive)
        return pitchToY ((double) noteNumber);

    return getRowHeight() * ((float) (127 - noteNumber) - scrollRow) + (float) headerHeight;
}

double PianoRollEditor::yToPitch (float y) const noexcept
{
    // A canvas with no rows below the header (zero or negative height) maps every y to the top edge
    const float rowHeight = getRowHeight();
    const double row =
        rowHeight > 0.0f ? (double) (y - (float) headerHeight) / rowHeight + scrollRow : (double) scrollRow;

    return rowTableActive ? rowPositionToPitch (row) : 127.0 - row;
}

int PianoRollEditor::yToNoteNumber (float y) const noexcept
{
    const float rowHeight = getRowHeight();
    const float row = rowHeight > 0.0f ? (y - (float) headerHeight) / rowHeight + scrollRow : scrollRow;

    if (rowTableActive)
    {
        const auto count = (int) rowPitches.size();
        // Row cells span whole numbers, so floor picks the row under the pointer; positions above
        // or below the table go to its first or last row.
        const float rowFloor = std::isfinite (row) ? std::floor (row) : 0.0f;
        const int i = (int) std::clamp (rowFloor, 0.0f, (float) (count - 1));
        return rowPitches[(size_t) i];
    }

    if (! std::isfinite (row))
        return 127;

    // Limiting the float before the int cast keeps huge values convertible. Row 67.8 truncates to
    // 67 and gives note 60.
    const float truncated = std::clamp (std::trunc (row), -1.0f, 128.0f);
    return std::clamp (127 - (int) truncated, 0, 127);
}

// Upward spans give negative heights because y grows downward. With folded rows the same span can
// have a different height at each pitch, hence the starting pitch.
float PianoRollEditor::pitchSpanToHeight (double pitch, double span) const noexcept
{
    if (! rowTableActive)
        return getRowHeight() * (float) -span;

    return pitchToY (pitch + span) - pitchToY (pitch);
}

double PianoRollEditor::heightToPitchSpan (double pitch, float height) const noexcept
{
    const float rowHeight = getRowHeight();

    if (rowHeight <= 0.0f)
        return 0.0;

    if (! rowTableActive)
        return (double) -height / rowHeight;

    // Works from the absolute y of the starting pitch, since folded rows have no constant number
    // of semitones per pixel.
    const float y0 = pitchToY (pitch);
    const double row = (double) (y0 + height - (float) headerHeight) / rowHeight + scrollRow;
    return rowPositionToPitch (row) - pitch;
}

float PianoRollEditor::pitchSpanToHeightLinear (double span) const noexcept { return getRowHeight() * (float) -span; }

double PianoRollEditor::heightToPitchSpanLinear (float height) const noexcept
{
    const float rowHeight = getRowHeight();
    return rowHeight > 0.0f ? (double) -height / rowHeight : 0.0;
}

//==============================================================================
float PianoRollEditor::beatToX (double beat) const noexcept
{
    return (float) (getPixelsPerBeat() * (beat - scrollBeat)) + (float) keyboardWidth;
}

double PianoRollEditor::xToBeat (float x) const noexcept
{
    // A canvas no wider than its keyboard strip maps every x to the left edge
    const float ppb = getPixelsPerBeat();

    // The negated test also sends a NaN scale down this branch.
    if (! (ppb > 0.0f))
        return (double) scrollBeat;

    return (double) ((x - (float) keyboardWidth) / ppb + scrollBeat);
}

//==============================================================================
bool PianoRollEditor::usesEdoGrid() const noexcept { return edoDivisions >= 2 && edoDivisions != 12; }

double PianoRollEditor::getEdoStepSemitones() const noexcept { return usesEdoGrid() ? 12.0 / edoDivisions : 1.0; }

double PianoRollEditor::getEdoReferencePitch() const noexcept
{
    if (! std::isfinite (edoReferencePitch))
        return 60.0;

    return std::clamp (edoReferencePitch, 48.0, 84.0);
}

double PianoRollEditor::snapPitchToEdo (double pitch) const noexcept
{
    if (! usesEdoGrid())
        return std::round (pitch);

    const double ref = getEdoReferencePitch();
    const double step = 12.0 / edoDivisions;
    // With 24 divisions and reference 60 the step is 0.5, so 61.3 becomes 60 + 3 * 0.5 = 61.5. The
    // clamp comes last, so the ends can yield 0 or 127 even where no grid step falls.
    return std::clamp (ref + std::round ((pitch - ref) / step) * step, 0.0, 127.0);
}

double PianoRollEditor::snapPitchOffsetToEdo (double basePitch, double offset) const noexcept
{
    // Snaps the resulting pitch, not the offset: on the semitone grid, base 60.2 with offset 0.9
    // lands on 61 and returns 0.8.
    return snapPitchToEdo (basePitch + offset) - basePitch;
}

//==============================================================================
void PianoRollEditor::autoScrollAtEdges (float x, float y, bool horizontalOnly)
{
    const auto area = getNoteArea();

    if (x < area.getX() + edgeZone)
    {
        const float t = clampUnit ((area.getX() + edgeZone - x) / edgeZone);
        // Strength grows with the square of the depth into the zone: halfway in, t is 0.5 and one
        // call moves 0.0875 beats. The inner min stops the step at beat 0 without pulling an
        // already negative scroll forward.
        scrollBeat = std::max (scrollBeat - 0.35f * t * t, std::min (scrollBeat, 0.0f));
    }

    if (x > area.getRight() - edgeZone)
    {
        const float t = clampUnit ((x - (area.getRight() - edgeZone)) / edgeZone);
        scrollBeat += 0.35f * t * t;
    }

    if (horizontalOnly)
        return;

    if (y < area.getY() + edgeZone)
    {
        const float t = clampUnit ((area.getY() + edgeZone - y) / edgeZone);
        scrollRow = clampVerticalScroll (scrollRow - 0.3f * t * t);
    }

    if (y > area.getBottom() - edgeZone)
    {
        const float t = clampUnit ((y - (area.getBottom() - edgeZone)) / edgeZone);
        scrollRow += 0.3f * t * t;
    }

    // The limit is the timeline minus what is visible: 64 beats at zoom 2 show 32, so the limit is
    // 32.
    scrollBeat = clampHorizontalScroll (scrollBeat, std::max ((float) timelineBeats - getVisibleBeatCount(), 0.0f));
    scrollRow = clampVerticalScroll (scrollRow);
}

//==============================================================================
void PianoRollEditor::setFoldedRows (const std::vector<int>& pitchesTopFirst)
{
    // An empty list would leave the lookups without a first row. All 128 pitches in descending
    // order would equal the unfolded layout, so that list simply turns folding off.
    bool valid = ! pitchesTopFirst.empty() && pitchesTopFirst.size() <= 127;

    for (size_t i = 0; valid && i < pitchesTopFirst.size(); ++i)
    {
        const int p = pitchesTopFirst[i];
        valid = p >= 0 && p <= 127 && (i == 0 || p < pitchesTopFirst[i - 1]);
    }

    if (! valid)
    {
        rowTableActive = false;
        rowPitches.clear();
        return;
    }

    rowPitches = pitchesTopFirst;
    // Reads rowPitches, so the list must be stored first.
    buildRowPositions();
    rowTableActive = true;
}

void PianoRollEditor::buildRowPositions()
{
    const auto& p = rowPitches;
    const auto count = (int) p.size();

    for (int pitch = 0; pitch < 128; ++pitch)
    {
        double position;

        if (pitch >= p[0])
        {
            position = (double) (p[0] - pitch);
        }
        else if (pitch <= p[(size_t) count - 1])
        {
            position = (double) (count - 1) + (double) (p[(size_t) count - 1] - pitch);
        }
        else
        {
            // first row at or below the pitch; rows are strictly descending
            int i = 1;
            // Needs no bounds check: the branch above took every pitch at or below the last row,
            // so the search stops there at the latest.
            while (p[(size_t) i] > pitch)
                ++i;

            // Hidden pitches are spread evenly between their neighbouring rows: with rows 72 and
            // 60, pitch 66 sits at 0 + 6 / 12 = 0.5.
            position =
                (double) (i - 1) + (double) (p[(size_t) i - 1] - pitch) / (double) (p[(size_t) i - 1] - p[(size_t) i]);
        }

        rowPositionOfPitch[(size_t) pitch] = position;
    }
}
