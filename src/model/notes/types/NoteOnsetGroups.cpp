/*
 * Spreads notes over 0..1 by pitch, within stacks of nearly simultaneous onsets or across the
 * whole list. groupNotesByOnset sorts pointers into the caller's vector and cuts them into stacks,
 * and placeStack writes each stack's results into one shared map.
 */
#include "model/notes/types/NoteOnsetGroups.h"

#include <algorithm>
#include <cmath>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
constexpr double stackReach = 1.0 / 64.0;
constexpr double samePitch = 1.0e-9;

double exactPitch (const NoteData& note) noexcept { return (double) note.pitch + note.micro; }

/** Where the note started before a trigger window re-timed it. */
double onsetOf (const NoteData& note) noexcept { return note.originStart >= 0.0 ? note.originStart : note.start; }

void placeStack (const std::vector<const NoteData*>& stack, bool byOrder, std::map<int, double>& out)
{
    std::vector<double> pitches;
    pitches.reserve (stack.size());

    for (const auto* note : stack)
        pitches.push_back (exactPitch (*note));

    std::sort (pitches.begin(), pitches.end());

    std::vector<double> distinct;

    // Compares with the last pitch kept, so near-equal pitches collapse into the lowest of them.
    for (const double p : pitches)
        if (distinct.empty() || p - distinct.back() > samePitch)
            distinct.push_back (p);

    for (const auto* note : stack)
    {
        // A single distinct pitch would make both divisions below divide by zero.
        if (distinct.size() < 2)
        {
            out[note->id] = 0.5;
            continue;
        }

        const double p = exactPitch (*note);

        if (byOrder)
        {
            // The rank of the first distinct pitch not more than 1e-9 below this one
            const auto rank = std::lower_bound (distinct.begin(), distinct.end(), p - samePitch) - distinct.begin();
            // Pitches 60, 64 and 67 give 64 rank 1 of 2, so 0.5; the min keeps rounding from
            // pushing the rank past the last entry.
            out[note->id] = (double) std::min<std::ptrdiff_t> (rank, (std::ptrdiff_t) distinct.size() - 1)
                            / (double) (distinct.size() - 1);
        }
        else
        {
            // The same 64 gives 4 / 7, about 0.571. A pitch merged into the highest one can lie
            // slightly above it, hence the clamp.
            out[note->id] = std::clamp ((p - distinct.front()) / (distinct.back() - distinct.front()), 0.0, 1.0);
        }
    }
}
} // namespace

std::map<int, double> groupNotesByOnset (const std::vector<NoteData>& notes, bool byOrder, bool perStack)
{
    std::vector<const NoteData*> ordered;
    ordered.reserve (notes.size());

    for (const auto& note : notes)
        ordered.push_back (&note);

    std::stable_sort (ordered.begin(), ordered.end(),
                      [] (const NoteData* a, const NoteData* b)
                      {
                          const auto oa = onsetOf (*a), ob = onsetOf (*b);
                          return oa != ob ? oa < ob : exactPitch (*a) < exactPitch (*b);
                      });

    std::map<int, double> positions;

    if (! perStack)
    {
        placeStack (ordered, byOrder, positions);
        return positions;
    }

    std::vector<const NoteData*> stack;

    for (const auto* note : ordered)
    {
        // Measured from the stack's first note, not the previous one: onsets 0, 0.01 and 0.02
        // split before 0.02, since 1/64 is 0.015625.
        if (! stack.empty() && ! (onsetOf (*note) - onsetOf (*stack.front()) < stackReach))
        {
            placeStack (stack, byOrder, positions);
            stack.clear();
        }

        stack.push_back (note);
    }

    // The loop places a stack only when a later note starts the next one, so the last stack is
    // still waiting here.
    if (! stack.empty())
        placeStack (stack, byOrder, positions);

    return positions;
}

} // namespace velmora::model
