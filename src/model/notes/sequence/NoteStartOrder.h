#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace notestore
{
/** Builds a start order (indices of the notes with a finite start, ordered by start, ties in list order) from
    the starts handed to it in list order, so that a pass that reads the notes for something else can read
    their starts on the way.
*/
class StartOrderBuilder
{
public:
    /** Room for the starts of count notes (all a builder takes). */
    explicit StartOrderBuilder (std::size_t count)
        : entries (count)
    {
    }

    /** The start of the note at index (the indices come in rising order, at most count of them); a start that
        is not finite is left out. Each start becomes a key whose unsigned order is that of the numbers.
    */
    void add (double start, int index) noexcept
    {
        if (! std::isfinite (start) || used == entries.size())
            return;

        if (start == 0.0)
            start = 0.0; // -0 sorts with +0

        std::uint64_t bits;
        std::memcpy (&bits, &start, sizeof (bits));
        const auto key = (bits >> 63) != 0 ? ~bits : bits | (1ull << 63);

        if (used > 0)
        {
            varying |= key ^ entries.front().key;
            inOrder = inOrder && key >= entries[used - 1].key;
        }

        entries[used++] = { key, index };
    }

    /** The order of the starts added. */
    std::vector<int> build();

private:
    struct Entry
    {
        std::uint64_t key = 0;
        int index = 0;
    };

    std::vector<Entry> entries;
    std::size_t used = 0;
    std::uint64_t varying = 0;
    bool inOrder = true;
};
} // namespace notestore

} // namespace velmora::model
