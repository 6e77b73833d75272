#pragma once

#include <cstdint>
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
    void reserve (std::size_t count) { entries.reserve (count); }

    /** The start of the note at index (the indices come in rising order); a start that is not finite is left
        out.
    */
    void add (double start, int index);

    /** The order of the starts added so far. */
    std::vector<int> build();

private:
    struct Entry
    {
        std::uint64_t key;
        int index;
    };

    std::vector<Entry> entries;
    std::uint64_t varying = 0;
    bool inOrder = true;
};
} // namespace notestore

} // namespace velmora::model
