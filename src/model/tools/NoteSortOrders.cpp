/*
 * Supplies the comparisons and multi-step sorts used to order notes, events and beat positions.
 * The comparisons use exact values, while the event and beat sorts hand their position and tie key
 * to sortWithTolerance.
 */
#include "model/tools/NoteSortOrders.h"

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace NoteOrders
{
double startingPitch (const NoteData& note) noexcept
{
    return note.exactPitch() + (note.pitchPoints.empty() ? 0.0 : note.pitchPoints.front().value);
}

double endingPitch (const NoteData& note) noexcept
{
    return note.exactPitch() + (note.pitchPoints.empty() ? 0.0 : note.pitchPoints.back().value);
}

bool byPitchThenMicro (const NoteData& a, const NoteData& b) noexcept
{
    if (a.pitch != b.pitch)
        return a.pitch < b.pitch;
    return a.micro < b.micro;
}

bool byPitch (const NoteData& a, const NoteData& b) noexcept { return a.pitch < b.pitch; }

bool byStart (const NoteData& a, const NoteData& b) noexcept { return a.start < b.start; }

bool byStartThenPitch (const NoteData& a, const NoteData& b) noexcept
{
    if (a.start != b.start)
        return a.start < b.start;
    return a.pitch < b.pitch;
}

bool byStartingPitch (const NoteData& a, const NoteData& b) noexcept { return startingPitch (a) < startingPitch (b); }

bool byEndPitch (const NoteData& a, const NoteData& b) noexcept { return endingPitch (a) < endingPitch (b); }

bool byRatioComplexity (int numA, int denA, int numB, int denB) noexcept
{
    // The cast comes before the multiplication, so large terms do not overflow int. 3:2 gives 6
    // and sorts before 5:4 with 20.
    return (long long) numA * denA < (long long) numB * denB;
}

void joinEventOrder (std::vector<JoinEvent>& events)
{
    sortWithTolerance (
        events, joinEventTolerance, [] (const JoinEvent& e) { return e.beat; },
        [] (const JoinEvent& e) { return (int) e.kind; });
}

void byBeatWithTolerance (std::vector<BeatKey>& items)
{
    // Beat 1.008 with key 2 goes before beat 1.000 with key 5, but 1.012 starts a new group, as
    // the distance is measured from 1.000.
    sortWithTolerance (
        items, beatTolerance, [] (const BeatKey& k) { return k.beat; }, [] (const BeatKey& k) { return k.tieKey; });
}

void strumOrder (std::vector<NoteData>& notes, int direction)
{
    // Being stable, this leaves notes with equal starts in their incoming order, which is the
    // final order for directions other than 0 and 1.
    std::stable_sort (notes.begin(), notes.end(), byStart);

    if (direction != 0 && direction != 1)
        return;

    for (std::size_t first = 0; first < notes.size();)
    {
        std::size_t end = first + 1;
        // Only exactly equal starts form a chord here; no tolerance applies.
        while (end < notes.size() && notes[end].start == notes[first].start)
            ++end;

        const auto from = notes.begin() + (std::ptrdiff_t) first, to = notes.begin() + (std::ptrdiff_t) end;
        // Pitches 64, 60, 67 become 60, 64, 67 for direction 0 and 67, 64, 60 for 1.
        if (direction == 0)
            std::stable_sort (from, to, byPitch);
        else
            std::stable_sort (from, to, [] (const NoteData& a, const NoteData& b) { return b.pitch < a.pitch; });
        first = end;
    }
}

} // namespace NoteOrders

} // namespace velmora::model
