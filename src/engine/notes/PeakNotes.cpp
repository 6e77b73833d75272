#include "engine/notes/PeakNotes.h"

#include <algorithm>
#include <mutex>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
template <typename Notes>
void appendSteps (const Notes& notes, std::vector<NoteStep>& steps)
{
    steps.reserve (steps.size() + 2 * notes.size());

    for (const auto& note : notes)
    {
        if (! (note.length > 0.0))
            continue;

        steps.push_back ({ note.start, 1 });
        steps.push_back ({ note.start + note.length, -1 });
    }
}
} // namespace

void appendNoteSteps (const notestore::SharedNoteList& notes, std::vector<NoteStep>& steps)
{
    appendSteps (notes, steps);
}

void appendNoteSteps (const notestore::NoteList& notes, std::vector<NoteStep>& steps) { appendSteps (notes, steps); }

int peakOfSteps (std::vector<NoteStep>& steps)
{
    std::sort (steps.begin(), steps.end(),
               [] (const NoteStep& a, const NoteStep& b)
               { return a.time < b.time || (a.time == b.time && a.step < b.step); });

    int sum = 0, peak = 0;

    for (const auto& s : steps)
    {
        sum += s.step;
        peak = std::max (peak, sum);
    }

    return peak;
}

int peakSimultaneousNotes (const notestore::NoteList& notes)
{
    std::vector<NoteStep> steps;
    appendNoteSteps (notes, steps);
    return peakOfSteps (steps);
}

int PeakNotesCache::get (const NoteSequence& store)
{
    const auto stamp = store.getVersion();

    if (stamp == peakNotesStamp)
        return peakNotes;

    peakNotesStamp = stamp;
    steps.clear();

    {
        const std::lock_guard<NoteSequence::Mutex> hold (store.getMutex());
        appendNoteSteps (store.liveNotesLocked(), steps);
    }

    ++counts;
    peakNotes = peakOfSteps (steps);
    return peakNotes;
}

} // namespace velmora::engine
