/*
 * Turns values handed in by the caller into handle and line sizes, yes-or-no answers about the
 * selection, and positions or areas to draw. The selection rules read one SelectionState, and the
 * note bar's rule asks the point bar's rule first, so a change to that one reaches both. The
 * trigger strip and rectangle tests are plain bounds checks. The song-end flag is worked out in
 * beats from the song's flags and its notes, then handed to the viewport for its x.
 */
#include "ui/roll/view/RollHeaderMetrics.h"

#include "model/notes/types/NoteData.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace RollHeaderMetrics
{
namespace
{
constexpr int pencilTool = 0, pointTool = 1, selectTool = 2, stampTool = 5;
} // namespace

//==============================================================================
float lineWidthFactorFromSlider (float t) noexcept
{
    // Written as a negated comparison so that NaN also lands here; a plain t < 0 would let it
    // through.
    if (! (t >= 0.0f))
        return 0.02f;

    // Squaring gives finer control over thin lines: t = 0.5 yields 0.02 + 1.98 x 0.25 = 0.515,
    // about a quarter of the full 2.0.
    const float u = std::min (t, 1.0f);
    return 0.02f + 1.98f * u * u;
}

float noteLineWidthPx (float size, float noteFactor, float rollFactor) noexcept
{
    // A negative note factor means the note has none of its own: size 10, note -1 and roll 0.5
    // give 5 px.
    const float width = size * (noteFactor >= 0.0f ? noteFactor : rollFactor);
    return std::isfinite (width) ? std::max (width, 1.5f) : 1.5f;
}

float handleScale (int handleSizeMode, float rowHeight, float lineWidthFactor) noexcept
{
    if (! std::isfinite (rowHeight))
        rowHeight = 0.0f;

    // Mode 2 follows the drawn line: a 20 px row with factor 1 gives 20 / 10.12, about 1.98. Lines
    // thinner than about 3 px end at the 0.3 floor.
    if (handleSizeMode == 2)
        return std::clamp (std::max (rowHeight * lineWidthFactor, 1.5f) / 10.12f, 0.3f, 4.0f);

    // A 22 px row is scale 1. Mode 1 lets handles keep growing up to 1.8, reached near 40 px;
    // otherwise they stop at 1.
    return std::clamp (rowHeight / 22.0f, 0.45f, handleSizeMode == 1 ? 1.8f : 1.0f);
}

//==============================================================================
bool pointBarOwnsSelection (const SelectionState& s) noexcept
{
    return s.selectedPoints >= 2 && (s.tool == pointTool || s.pointsBoxSelected || s.selectedNotes == 0);
}

bool wantsPointActionBar (const SelectionState& s) noexcept
{
    // Leaves just the pencil and point tools, the two numbered below 2.
    if (s.tool >= 2)
        return false;

    // Three or more points are enough here. Exactly two need a box selection, or the point tool
    // with no segment selected.
    if (s.stretchBoxOnSelect)
        return s.selectedPoints > 2
               || (s.selectedPoints == 2 && (s.pointsBoxSelected || (s.tool == pointTool && s.selectedSegments == 0)));

    return s.stretchBoxActive && ! s.freeTransformRunning && s.selectedPoints > 1
           && (s.tool == pointTool || s.pointsBoxSelected || s.selectedNotes == 0);
}

bool wantsNoteActionBar (const SelectionState& s) noexcept
{
    if (s.freeTransformRunning || s.selectedNotes == 0)
        return false;

    if (s.stretchBoxOnSelect)
    {
        if (s.tool == pencilTool)
            return s.notesBoxSelectedWithPencil;

        return s.tool == selectTool || s.tool == stampTool;
    }

    // The selected note count is above 0 here, so for these tools the point bar's claim comes down
    // to two or more box-selected points, which hide the note bar.
    return s.stretchBoxActive && ! pointBarOwnsSelection (s)
           && (s.tool == pencilTool || s.tool == selectTool || s.tool == stampTool);
}

bool hasActivePointSelection (const SelectionState& s) noexcept
{
    return s.selectedPoints > 0 && (s.tool == pointTool || s.pointsBoxSelected);
}

bool isPointSelectedOrInActiveSegment (const std::set<std::pair<int, int>>& points, std::pair<int, int> activeSegment,
                                       int noteId, int index)
{
    if (points.count ({ noteId, index }) != 0)
        return true;

    // Segment k joins points k and k + 1, so active segment 3 matches points 3 and 4.
    const int k = activeSegment.second;
    return activeSegment.first == noteId && k >= 0 && (index == k || index - 1 == k);
}

bool isPointInMultiSelection (const SelectionState& s, const std::set<std::pair<int, int>>& points, int noteId,
                              int index)
{
    return s.selectedPoints > 1 && points.count ({ noteId, index }) != 0
           && (s.pointsBoxSelected || (s.tool == pointTool && s.selectedSegments == 0));
}

std::vector<std::pair<int, int>> collectIdRuns (const std::set<std::pair<int, int>>& segments, int noteId)
{
    std::vector<std::pair<int, int>> runs;

    // The set is ordered by (note, index), so the note's indices come ascending
    for (auto it = segments.lower_bound ({ noteId, std::numeric_limits<int>::min() });
         it != segments.end() && it->first == noteId; ++it)
    {
        // The stored end is exclusive, so an index equal to it continues the run: 2, 3, 5 become
        // (2, 4) and (5, 6).
        if (! runs.empty() && runs.back().second == it->second)
            ++runs.back().second;
        else if (it->second < std::numeric_limits<int>::max())
            runs.push_back ({ it->second, it->second + 1 });
    }

    return runs;
}

//==============================================================================
int railButtonCount (bool extensionsButtonShown) noexcept { return extensionsButtonShown ? 10 : 9; }

bool railButtonHasSettings (int index) noexcept { return index >= 0 && index <= 7 && index != 6; }

juce::Rectangle<int> railRepaintArea (juce::Rectangle<float> r, juce::Rectangle<int> component) noexcept
{
    // The negated tests also catch a NaN size, which would otherwise reach the integer casts.
    if (! (r.getWidth() > 0.0f) || ! (r.getHeight() > 0.0f) || ! std::isfinite (r.getRight())
        || ! std::isfinite (r.getBottom()) || ! std::isfinite (r.getX()) || ! std::isfinite (r.getY()))
        return component;

    // Clamped while still a double, because casting a value outside the target type's range is
    // undefined. The 64-bit result leaves room for the padding sums below.
    const auto toInt = [] (double v)
    {
        return (std::int64_t) std::clamp (v, (double) std::numeric_limits<int>::min(),
                                          (double) std::numeric_limits<int>::max());
    };

    const auto left = toInt (std::floor ((double) r.getX()));
    const auto top = toInt (std::floor ((double) r.getY()));
    const auto right = toInt (std::ceil ((double) r.getRight()));
    const auto bottom = toInt (std::ceil ((double) r.getBottom()));
    const auto clampInt = [] (std::int64_t v)
    { return (int) std::clamp<std::int64_t> (v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()); };

    // The size grows by 8 to cover 4 px on both sides: edges 10.3 and 50.2 become 10 and 51,
    // giving x 6 and width 49.
    return { clampInt (left - 4), clampInt (top - 4), clampInt (std::max<std::int64_t> (0, right - left + 8)),
             clampInt (std::max<std::int64_t> (0, bottom - top + 8)) };
}

//==============================================================================
int TriggerPanelLayout::cellAt (float x, float y) const noexcept
{
    if (! (y >= y0 && y < y0 + cellHeight))
        return -1;

    for (int i = 0; i < cellCount; ++i)
    {
        // With x0 = 0, width 20 and gap 4, cell 1 covers 24 up to but not including 44, and x = 22
        // falls in a gap.
        const float left = x0 + (float) i * (cellWidth + gap);

        if (x >= left && x < left + cellWidth)
            return i;
    }

    return -1;
}

bool TriggerPanelLayout::contains (float x, float y) const noexcept
{
    // The last cell has no gap after it, hence the subtraction. The far edges count as inside here
    // but not in cellAt, so a contained point can still have no cell.
    return cellCount > 0 && x >= x0 && x <= x0 + (float) cellCount * (cellWidth + gap) - gap && y >= y0
           && y <= y0 + cellHeight;
}

//==============================================================================
bool liesIn (juce::Rectangle<float> r, float x, float y) noexcept
{
    return x >= r.getX() && x < r.getRight() && y >= r.getY() && y < r.getBottom();
}

float songEndFlagX (const RollViewport& view, const SongEnd& song, const std::vector<NoteData>& notes) noexcept
{
    if (! song.lengthSet && song.unbounded)
        return view.beatToX (song.loopFlagStartBeat) + 16.0f;

    double a = song.effectiveLengthBeats;

    if (song.unbounded)
    {
        if (song.lengthBeats > 0.0)
        {
            a = song.lengthBeats;
        }
        else
        {
            // Bar length in quarter-note beats: 3/4 and 6/8 both give 3. The max keeps a zero
            // denominator from dividing.
            const double bar = (double) song.numerator * 4.0 / std::max (1, song.denominator);
            double latest = 0.0;

            for (const auto& n : notes)
                latest = std::max (latest, n.start + n.length);

            // Rounds the last note end up to a whole bar: 7 beats in 3/4 give 9. With no notes, or
            // a bar length that is not positive, four bars are used and the division is skipped.
            a = bar * (notes.empty() || ! (bar > 0.0) ? 4.0 : std::ceil (latest / bar));
        }
    }

    return view.beatToX (a);
}

} // namespace RollHeaderMetrics

} // namespace velmora::ui
