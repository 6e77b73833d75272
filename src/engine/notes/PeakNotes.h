#pragma once

#include "model/notes/sequence/NoteSequence.h"

#include <cstdint>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The start and end beats of notes longer than 0 beats, each list in its own order until counted. */
struct NoteTimes
{
    std::vector<double> starts, ends;

    void clear() noexcept
    {
        starts.clear();
        ends.clear();
    }

    void add (const notestore::SharedNoteList& notes);
    void add (const notestore::NoteList& notes);

    /** The most notes that sound at once (0 without notes): a note that ends where another starts does not
        overlap it. Sorts the lists. */
    int countPeak();
};

/** The most notes of the list that sound at the same time. */
int peakSimultaneousNotes (const notestore::NoteList& notes);

/**
    The most notes of a store that sound at the same time, kept until the store publishes again.

    get reads the store's publish count; when it is the one of the last answer, that answer stands. Otherwise the
    notes' times are copied under the store's mutex and counted after it is released. Message thread.
*/
struct PeakNotesCache
{
    std::uint64_t peakNotesStamp = ~std::uint64_t { 0 }; ///< the store's publish count at the last count
    int peakNotes = 0; ///< the count made then
    int counts = 0; ///< how many times the notes were counted (for tests)

    int get (const NoteSequence& store);

private:
    NoteTimes times;
};

} // namespace velmora::engine
