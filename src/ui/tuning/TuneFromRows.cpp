/*
 * Turns the roll's working notes into the rows the Tune from card opens with, and filters the
 * card's edits so that links it could not show survive. makeTuneFromRows collects pointers to the
 * wanted notes and their roots, sorts and cuts that list, then fills one row per entry, so a
 * position in the list is also a row index. Notes without a usable link go through proposedRoot,
 * which searches the same sorted list.
 */
#include "ui/tuning/TuneFromRows.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr double eps = 1e-9;
constexpr size_t maxListed = 64;

/** The row a row without a link is proposed to be tuned from; -1 = it stays a root. */
int proposedRoot (const std::vector<const TuneFromNote*>& listed, int self)
{
    // The search for the lowest sounding note includes the note itself. If it is the lowest of
    // several it is the bass and stays a root; the nearest earlier start counts only when nothing
    // else sounds, with ties going to the closest pitch.
    const auto& note = *listed[(size_t) self];
    int lowest = -1;

    for (int r = 0; r < (int) listed.size(); ++r)
    {
        const auto& other = *listed[(size_t) r];

        // A note that ends where this one starts is not sounding: with an end and a start both at
        // 4.0 the second test fails. On equal pitches the earlier row wins, so of two unisons the
        // second is tied to the first.
        if (other.start - eps <= note.start && note.start < other.end - eps
            && (lowest < 0 || other.soundingPitch < listed[(size_t) lowest]->soundingPitch - eps))
            lowest = r;
    }

    if (lowest >= 0 && lowest != self)
        return lowest;

    bool othersSound = false;

    for (int r = 0; r < (int) listed.size(); ++r)
        if (r != self && listed[(size_t) r]->start - eps <= note.start && note.start < listed[(size_t) r]->end - eps)
            othersSound = true;

    if (othersSound)
        return -1;

    int best = -1;

    for (int r = 0; r < (int) listed.size(); ++r)
    {
        const auto& other = *listed[(size_t) r];

        if (r == self || ! (other.start < note.start - eps))
            continue;

        if (best < 0 || other.start > listed[(size_t) best]->start + eps)
        {
            best = r;
            continue;
        }

        const auto& current = *listed[(size_t) best];

        if (std::abs (other.start - current.start) <= eps
            && std::abs (other.soundingPitch - note.soundingPitch)
                   < std::abs (current.soundingPitch - note.soundingPitch) - eps)
            best = r;
    }

    return best;
}
} // namespace

TuneFromRows makeTuneFromRows (const std::vector<TuneFromNote>& working, std::set<int> ids,
                               const std::function<int (int)>& rootOf,
                               const std::function<juce::String (double, bool)>& rowName)
{
    TuneFromRows result;
    std::vector<const TuneFromNote*> listed;

    for (const auto& note : working)
        if (ids.count (note.id) != 0)
            listed.push_back (&note);

    if (listed.empty())
        return result;

    const auto findNote = [&working] (int id) -> const TuneFromNote*
    {
        for (const auto& note : working)
            if (note.id == id)
                return &note;

        return nullptr;
    };

    // The roots of the listed notes come in, and their roots in turn
    for (size_t i = 0; i < listed.size() && listed.size() < maxListed; ++i)
    {
        // The list grows while it is walked, which is how roots of roots come in. ids doubles as
        // the set of notes already taken, so links that form a circle still end.
        const int root = rootOf ? rootOf (listed[i]->id) : -1;

        if (root >= 0 && ids.count (root) == 0)
            if (const auto* rootNote = findNote (root))
            {
                ids.insert (root);
                listed.push_back (rootNote);
            }
    }

    std::stable_sort (listed.begin(), listed.end(),
                      [] (const TuneFromNote* a, const TuneFromNote* b)
                      { return a->start != b->start ? a->start < b->start : a->soundingPitch < b->soundingPitch; });

    if (listed.size() > (size_t) maxTuneFromRows)
    {
        // The cut comes after the sort and can drop a root whose linked notes stay; those notes
        // end up in keptLinks below.
        listed.resize ((size_t) maxTuneFromRows);
        result.truncated = true;
    }

    std::vector<int> roots;

    for (const auto* note : listed)
    {
        const int root = rootOf ? rootOf (note->id) : -1;
        roots.push_back (root);
        TuneFromPanel::Row row;
        row.noteId = note->id;
        row.soundingPitch = note->soundingPitch;
        row.name = rowName ? rowName (note->soundingPitch, root >= 0) : juce::String();
        result.rows.push_back (row);
    }

    for (int i = 0; i < (int) listed.size(); ++i)
    {
        auto& row = result.rows[(size_t) i];
        const auto& note = *listed[(size_t) i];

        if (note.ratioFrom >= 1 && roots[(size_t) i] >= 0)
        {
            const auto rootRow = std::find_if (listed.begin(), listed.end(),
                                               [&] (const TuneFromNote* n) { return n->id == roots[(size_t) i]; });

            if (rootRow != listed.end())
            {
                row.fromRow = (int) (rootRow - listed.begin());
                row.ratioText = note.ratioExpr.isNotEmpty()
                                    ? note.ratioExpr
                                    : juce::String (note.ratioNum) + "/" + juce::String (note.ratioDen);
            }
            else
            {
                // The row opens with fromRow -1 although the note has a root, so an edit without a
                // root for it must not reach the roll as an unlink.
                result.keptLinks.insert (note.id);
            }

            continue;
        }

        const int proposal = proposedRoot (listed, i);

        if (proposal >= 0)
        {
            row.fromRow = proposal;
            row.ratioText = suggestJustRatio (note.soundingPitch - listed[(size_t) proposal]->soundingPitch);
        }
    }

    return result;
}

std::vector<jilink::Edit> withoutKeptLinks (std::vector<jilink::Edit> edits, const std::set<int>& keptLinks)
{
    // An edit that gives a kept note a new root has a fromId other than -1 and passes.
    edits.erase (std::remove_if (edits.begin(), edits.end(),
                                 [&keptLinks] (const jilink::Edit& e)
                                 { return e.fromId == -1 && keptLinks.count (e.noteId) != 0; }),
                 edits.end());
    return edits;
}

} // namespace velmora::ui
