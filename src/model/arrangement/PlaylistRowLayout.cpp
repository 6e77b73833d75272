/*
 * Stacks the clips of one track into rows: clips with a fixed row are recorded first, then the
 * automatic ones go greedily by start into the first row where they overlap nothing recorded so
 * far. Row numbers come out by clip index, while the working vectors are members reused from call
 * to call.
 */
#include "model/arrangement/PlaylistRowLayout.h"

#include <algorithm>

#include "model/ModelNamespace.h"

namespace velmora::model
{

void PlaylistRowLayout::layout (const std::vector<PlaylistClipSpan>& clips)
{
    constexpr double overlapEps = 1.0e-9;
    rows.assign (clips.size(), 0);

    for (auto& spans : spansByRow)
        spans.clear();

    // Rows of an earlier, taller layout remain in spansByRow as empty lists, so the row count has
    // to come from this run alone.
    int used = 0;

    auto record = [&] (int row, double start, double end)
    {
        if ((int) spansByRow.size() <= row)
            spansByRow.resize ((size_t) row + 1);

        spansByRow[(size_t) row].push_back ({ start, end });
        used = std::max (used, row + 1);
    };

    order.clear();

    for (size_t i = 0; i < clips.size(); ++i)
    {
        const auto& c = clips[i];

        if (c.row >= 0)
        {
            rows[i] = c.row;
            record (c.row, c.start, c.start + c.length);
        }
        else
        {
            order.push_back ((int) i);
        }
    }

    std::stable_sort (order.begin(), order.end(),
                      [&clips] (int a, int b) { return clips[(size_t) a].start < clips[(size_t) b].start; });

    for (const int i : order)
    {
        const auto& c = clips[(size_t) i];
        const double end = c.start + c.length;
        int row = 0;

        for (; row < used; ++row)
        {
            const auto& spans = spansByRow[(size_t) row];
            // Spans that only touch share a row: with 0 to 4 in row 0, a clip starting at 4 also
            // gets row 0, while one starting at 3 moves down.
            const bool hit = std::any_of (spans.begin(), spans.end(),
                                          [&] (const Span& s)
                                          { return s.start < end - overlapEps && c.start < s.end - overlapEps; });

            if (! hit)
                break;
        }

        rows[(size_t) i] = row;
        record (row, c.start, end);
    }

    rowCount = std::max (used, 1);
}

} // namespace velmora::model
