#pragma once

#include <cstddef>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** A clip's span and stacking row, as the row layout reads it. */
struct PlaylistClipSpan
{
    double start = 0.0;
    double length = 0.0;
    int row = -1; ///< -1 automatic
};

/** The rows of one track's clips: one row per clip, in the track's order, and the number of rows used. */
class PlaylistRowLayout
{
public:
    /** Stacks the clips into rows: clips with a row keep it; the others, by start (equal starts in track
        order), take the first row none of whose spans they overlap, or a new row at the bottom.
    */
    void layout (const std::vector<PlaylistClipSpan>& clips);

    int getRow (int clipIndex) const noexcept { return rows[(std::size_t) clipIndex]; }
    const std::vector<int>& getRows() const noexcept { return rows; }

    /** The highest row used + 1, at least 1. */
    int getRowCount() const noexcept { return rowCount; }

    /** The rows shown for the track: its rows plus the spare row at the bottom that clips can be dropped into. */
    int countTrackRows() const noexcept { return rowCount + 1; }

private:
    struct Span
    {
        double start, end;
    };

    std::vector<int> rows;
    std::vector<std::vector<Span>> spansByRow;
    std::vector<int> order;
    int rowCount = 1;
};

} // namespace velmora::model
