/*
 * Edits the two relations between notes and answers queries about them. Link mates carry the same
 * positive stackGroup, and a change to one is copied onto the others. Attached notes carry in
 * attachedTo the attachKey of their lead, and attachment is kept one level deep. The public
 * methods take the lock and the editing ones publish, while updateStackGroupLocked and
 * dissolveSingletonGroups leave both to their caller.
 */
#include "model/notes/NoteSequence.h"

#include <algorithm>
#include <cmath>
#include <utility>

// Link groups (smart copies share length, curves, LFOs, layers and chop) and attached notes.

namespace
{
/** Copies the shared fields of a link-group member onto a mate. Layer groups are shown negated on a
    mate unless the mate itself holds that group.
*/
void copySharedFields (const NoteData& from, NoteData& to)
{
    // Works on a copy because the loop still reads the mate's own layers, which are replaced only
    // at the end.
    std::vector<ExprLayer> layers = from.exprLayers;

    for (auto& layer : layers)
    {
        if (layer.group == 0)
            continue;

        // The sign is dropped first, since the source may itself show the group negated: 3 or -3
        // becomes 3 on a mate that has a layer of group 3, and -3 on one that has not.
        const int group = std::abs (layer.group);
        const bool holds = std::any_of (to.exprLayers.begin(), to.exprLayers.end(),
                                        [group] (const ExprLayer& l) { return l.group == group; });
        layer.group = holds ? group : -group;
    }

    to.length = from.length;
    to.pitchPoints = from.pitchPoints;
    to.pressurePoints = from.pressurePoints;
    to.slidePoints = from.slidePoints;
    to.panPoints = from.panPoints;
    to.pressureEdited = from.pressureEdited;
    to.slideEdited = from.slideEdited;
    to.panEdited = from.panEdited;
    to.lfos = from.lfos;
    to.exprLfos = from.exprLfos;
    to.exprLayers = std::move (layers);
    to.hasChop = from.hasChop;
    to.chop = from.chop;
}
} // namespace

bool NoteSequence::updateStackGroupLocked (int id)
{
    const auto* source = std::as_const (*this).findNoteLocked (id);

    if (source == nullptr || source->stackGroup <= 0)
        return false;

    const NoteData master = *source;
    bool changed = false;

    for (size_t i = 0; i < notes.size(); ++i)
    {
        const auto& note = notes[i];

        if (note.id == id || note.stackGroup != master.stackGroup)
            continue;

        NoteData updated = note;
        copySharedFields (master, updated);

        // Mates that already match are left alone, so a group in step returns false and
        // updateStackGroup does not publish.
        if (updated != note)
        {
            notes.set (i, std::move (updated));
            changed = true;
        }
    }

    return changed;
}

void NoteSequence::updateStackGroup (int id)
{
    ScopedLock lock (mutex);

    if (updateStackGroupLocked (id))
        publish();
}

// Counts the members of each group in a first pass, then clears the group of notes that have no
// mate left. The result tells the caller whether any note changed.
bool NoteSequence::dissolveSingletonGroups()
{
    std::map<int, int> sizes;

    for (auto& note : notes)
        if (note.stackGroup > 0)
            ++sizes[note.stackGroup];

    bool changed = false;

    for (size_t i = 0; i < notes.size(); ++i)
    {
        if (notes[i].stackGroup > 0 && sizes[notes[i].stackGroup] == 1)
        {
            notes.edit (i).stackGroup = 0;
            changed = true;
        }
    }

    return changed;
}

void NoteSequence::unlinkNote (int id)
{
    ScopedLock lock (mutex);

    if (auto* note = findNoteLocked (id))
    {
        const int group = note->stackGroup;
        note->stackGroup = 0;

        if (group > 0)
        {
            std::vector<size_t> left;

            for (size_t i = 0; i < notes.size(); ++i)
                if (notes[i].stackGroup == group)
                    left.push_back (i);

            // A group of three that loses one note stays a group of two; a group of two leaves a
            // single note, whose link is cleared as well.
            if (left.size() == 1)
                notes.edit (left.front()).stackGroup = 0;
        }
    }

    publish();
}

// Returns the lead's key, or 0 when the lead is not found or ids is empty. Example: the lead has
// key 5, and a listed note has key 7 with a follower attached to 7. The listed note loses its key,
// and both it and its follower end up attached to 5.
int NoteSequence::attachNotes (int leadId, const std::vector<int>& ids, bool followPitch)
{
    ScopedLock lock (mutex);
    auto* lead = findNoteLocked (leadId);

    if (lead == nullptr || ids.empty())
        return 0;

    if (lead->attachKey < 1)
    {
        const int key = newAttachKey();
        findNoteLocked (leadId)->attachKey = key;
    }

    lead = findNoteLocked (leadId);
    // A lead is not attached to another note itself, which keeps the relation one level deep.
    lead->attachedTo = 0;
    const int key = lead->attachKey;
    const std::set<int> listed (ids.begin(), ids.end());
    std::set<int> droppedKeys;

    for (size_t i = 0; i < notes.size(); ++i)
    {
        // The lead may be among the ids; skipping it keeps it from being attached to its own key.
        if (notes[i].id == leadId || listed.count (notes[i].id) == 0)
            continue;

        auto& note = notes.edit (i);
        note.attachedTo = key;
        note.attachFollowsPitch = followPitch;

        if (note.attachKey > 0)
        {
            droppedKeys.insert (note.attachKey);
            note.attachKey = 0;
        }
    }

    // Followers of notes that just lost their key would point to a key without a lead, so they
    // move to the new one. Their attachFollowsPitch stays as it was.
    for (size_t i = 0; i < notes.size(); ++i)
        if (notes[i].id != leadId && droppedKeys.count (notes[i].attachedTo) > 0)
            notes.edit (i).attachedTo = key;

    publish();
    return key;
}

void NoteSequence::detachNotes (const std::vector<int>& ids)
{
    ScopedLock lock (mutex);
    const std::set<int> listed (ids.begin(), ids.end());
    std::set<int> leadKeys;

    for (size_t i = 0; i < notes.size(); ++i)
    {
        if (listed.count (notes[i].id) == 0)
            continue;

        auto& note = notes.edit (i);
        note.attachedTo = 0;

        // A listed lead keeps its key but loses its followers, even those not listed.
        if (note.attachKey > 0)
            leadKeys.insert (note.attachKey);
    }

    for (size_t i = 0; i < notes.size(); ++i)
        if (leadKeys.count (notes[i].attachedTo) > 0)
            notes.edit (i).attachedTo = 0;

    publish();
}

std::set<int> NoteSequence::withAttachedNotes (const std::set<int>& ids) const
{
    ScopedLock lock (mutex);
    std::set<int> result = ids;
    std::set<int> keys;

    for (auto& note : notes)
        if (ids.count (note.id) > 0 && note.attachKey > 0)
            keys.insert (note.attachKey);

    // Adds followers of the given leads only; a given follower does not bring in its lead.
    for (auto& note : notes)
        if (note.attachedTo > 0 && keys.count (note.attachedTo) > 0)
            result.insert (note.id);

    return result;
}

// Splits the selected notes by pitch into the pressed note's side and the far side, and pairs each
// far note with the near note closest in start. A pair is (far id, near id). One near note can
// serve several far notes, and a far note without a close enough partner is left out.
std::vector<std::pair<int, int>> NoteSequence::findKeyswitchPairs (const std::set<int>& selected, int pressedId) const
{
    ScopedLock lock (mutex);
    std::vector<std::pair<int, int>> pairs;

    if (selected.count (pressedId) == 0 || selected.size() < 2)
        return pairs;

    std::vector<const NoteData*> chosen;
    const NoteData* pressed = nullptr;

    for (auto& note : notes)
    {
        if (selected.count (note.id) == 0)
            continue;

        chosen.push_back (&note);

        if (note.id == pressedId)
            pressed = &note;
    }

    if (pressed == nullptr)
        return pairs;

    std::set<int> distinct;

    for (auto* note : chosen)
        distinct.insert (note->pitch);

    if (distinct.size() < 2)
        return pairs;

    // The widest gap between neighbouring pitches (the lowest of equal gaps) splits the two sides.
    int gapLow = 0, widest = -1, previous = -1;

    for (int pitch : distinct)
    {
        // With pitches 24, 26, 60 and 64 the gaps are 2, 34 and 4, so widest becomes 34 and gapLow
        // 26: 24 and 26 form the low side.
        if (previous >= 0 && pitch - previous > widest)
        {
            widest = pitch - previous;
            gapLow = previous;
        }

        previous = pitch;
    }

    // Pitches that only step by one, such as 60, 61, 62, have no gap to split at.
    if (widest < 2)
        return pairs;

    const bool pressedLow = pressed->pitch <= gapLow;
    std::vector<const NoteData*> near, far;

    for (auto* note : chosen)
        ((note->pitch <= gapLow) == pressedLow ? near : far).push_back (note);

    // Sorting by id makes the order of the pairs independent of the order in the list.
    std::sort (far.begin(), far.end(), [] (auto* a, auto* b) { return a->id < b->id; });

    for (auto* f : far)
    {
        const NoteData* best = nullptr;
        double bestDistance = 0.0;

        for (auto* n : near)
        {
            const double distance = std::abs (n->start - f->start);

            // The limit is exclusive: starts exactly 2.0 apart do not pair.
            if (distance >= 2.0)
                continue;

            // Equal distances go to the lower pitch, then to the lower id, so the choice does not
            // hang on list order.
            const bool closer = best == nullptr || distance < bestDistance
                                || (distance == bestDistance
                                    && (n->pitch < best->pitch || (n->pitch == best->pitch && n->id < best->id)));

            if (closer)
            {
                best = n;
                bestDistance = distance;
            }
        }

        if (best != nullptr)
            pairs.emplace_back (f->id, best->id);
    }

    return pairs;
}
