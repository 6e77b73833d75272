/*
 * Finds the largest number of notes sounding at once. Lists are reduced to separate start and end
 * times, one sorted walk turns those into a peak, and a cache repeats the work only when the
 * store's version changes.
 */
#include "engine/notes/PeakNotes.h"

#include <algorithm>
#include <mutex>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
template <typename Notes>
void addTimes (const Notes& notes, NoteTimes& times)
{
    times.starts.reserve (times.starts.size() + notes.size());
    times.ends.reserve (times.ends.size() + notes.size());

    for (const auto& note : notes)
    {
        // Written as a negation so that a NaN length is skipped along with zero and negative ones.
        if (! (note.length > 0.0))
            continue;

        times.starts.push_back (note.start);
        times.ends.push_back (note.start + note.length);
    }
}
} // namespace

void NoteTimes::add (const notestore::SharedNoteList& notes) { addTimes (notes, *this); }

void NoteTimes::add (const notestore::NoteList& notes) { addTimes (notes, *this); }

int NoteTimes::countPeak()
{
    // The starts and the ends sorted apart, then walked together: at equal times the ends go first.
    std::sort (starts.begin(), starts.end());
    std::sort (ends.begin(), ends.end());

    int sounding = 0, peak = 0;
    size_t e = 0;

    for (const auto start : starts)
    {
        // Notes at 0 to 1 and 1 to 2 peak at 1, because the first ends before the second counts.
        for (; e < ends.size() && ends[e] <= start; ++e)
            --sounding;

        peak = std::max (peak, ++sounding);
    }

    return peak;
}

int peakSimultaneousNotes (const notestore::NoteList& notes)
{
    NoteTimes times;
    times.add (notes);
    return times.countPeak();
}

int PeakNotesCache::get (const NoteSequence& store)
{
    // Read before the notes are copied, so a version change in between causes a recount next time.
    const auto stamp = store.getVersion();

    if (stamp == peakNotesStamp)
        return peakNotes;

    peakNotesStamp = stamp;
    times.clear();

    {
        const std::lock_guard<NoteSequence::Mutex> hold (store.getMutex());
        times.add (store.liveNotesLocked());
    }

    ++counts;
    peakNotes = times.countPeak();
    return peakNotes;
}

} // namespace velmora::engine
