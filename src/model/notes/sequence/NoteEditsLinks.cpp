/*
 * Keeps two kinds of relation between notes. Notes with the same positive stackGroup are mates,
 * and an edit to one is copied over the others; a group reduced to one note is dissolved.
 * Attachment is a lead holding an attachKey and followers storing that key in attachedTo, with 0
 * for none, and attaching keeps this one level deep. Methods taking a Scope publish their result,
 * while those taking the store leave publishing to the caller. Selections can also be widened by
 * followers or split into keyswitch pairs.
 */
#include "model/notes/sequence/NoteEdits.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

// Link groups (smart copies share length, curves, LFOs, layers and chop) and attached notes.

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
/** Copies the shared fields of a link-group member onto a mate. Layer groups are shown negated on a
    mate unless the mate itself holds that group.
*/
void copySharedFields (const NoteData& from, NoteData& to)
{
    // Built apart from the mate, because the test below still needs the mate's own layers. A
    // source group of 3 or -3 becomes 3 if the mate holds 3, otherwise -3; group 0 passes
    // unchanged.
    std::vector<ExprLayer> layers = from.exprLayers;

    for (auto& layer : layers)
    {
        if (layer.group == 0)
            continue;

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

void NoteEdits::updateStackGroup (Scope scope, int id)
{
    if (updateStackGroupLocked (scope.store(), id))
        scope.publish();
}

void NoteEdits::unlinkNote (Scope scope, int id)
{
    if (auto* note = scope.store().findNoteLocked (id))
    {
        const int group = note->stackGroup;
        note->stackGroup = 0;

        if (group > 0)
        {
            std::vector<size_t> left;

            for (size_t i = 0; i < scope.notes().size(); ++i)
                if (scope.notes()[i].stackGroup == group)
                    left.push_back (i);

            // A group needs two members, so the last one left is released as well. With two or
            // more left, they stay linked.
            if (left.size() == 1)
                scope.notes().edit (left.front()).stackGroup = 0;
        }
    }

    scope.publish();
}

int NoteEdits::attachNotes (Scope scope, int leadId, const std::vector<int>& ids, bool followPitch)
{
    auto* lead = scope.store().findNoteLocked (leadId);

    if (lead == nullptr || ids.empty())
        return 0;

    if (lead->attachKey < 1)
    {
        const int key = scope.edit().newAttachKey();
        scope.store().findNoteLocked (leadId)->attachKey = key;
    }

    lead = scope.store().findNoteLocked (leadId);
    // A lead can't follow another note, so an older attachment of its own ends here.
    lead->attachedTo = 0;
    const int key = lead->attachKey;
    const std::set<int> listed (ids.begin(), ids.end());
    std::set<int> droppedKeys;

    for (size_t i = 0; i < scope.notes().size(); ++i)
    {
        if (scope.notes()[i].id == leadId || listed.count (scope.notes()[i].id) == 0)
            continue;

        auto& note = scope.notes().edit (i);
        note.attachedTo = key;
        note.attachFollowsPitch = followPitch;

        // A listed note that was itself a lead gives up its key, and its followers move to the new
        // lead. If B holds key 2 with C attached and joins a lead with key 1, both B and C end up
        // with attachedTo 1 and B's key is 0.
        if (note.attachKey > 0)
        {
            droppedKeys.insert (note.attachKey);
            note.attachKey = 0;
        }
    }

    for (size_t i = 0; i < scope.notes().size(); ++i)
        if (scope.notes()[i].id != leadId && droppedKeys.count (scope.notes()[i].attachedTo) > 0)
            scope.notes().edit (i).attachedTo = key;

    scope.publish();
    return key;
}

void NoteEdits::detachNotes (Scope scope, const std::vector<int>& ids)
{
    const std::set<int> listed (ids.begin(), ids.end());
    std::set<int> leadKeys;

    for (size_t i = 0; i < scope.notes().size(); ++i)
    {
        if (listed.count (scope.notes()[i].id) == 0)
            continue;

        auto& note = scope.notes().edit (i);
        note.attachedTo = 0;

        if (note.attachKey > 0)
            leadKeys.insert (note.attachKey);
    }

    // Detaching a lead also frees its followers, listed or not. Only keys above 0 were collected,
    // so unattached notes never match.
    for (size_t i = 0; i < scope.notes().size(); ++i)
        if (leadKeys.count (scope.notes()[i].attachedTo) > 0)
            scope.notes().edit (i).attachedTo = 0;

    scope.publish();
}

bool NoteEdits::updateStackGroupLocked (NoteSequence& store, int id)
{
    const auto* source = std::as_const (store).findNoteLocked (id);

    if (source == nullptr || source->stackGroup <= 0)
        return false;

    // Copied because the loop writes to the same store the source pointer refers to.
    const NoteData master = *source;
    bool changed = false;

    for (size_t i = 0; i < store.liveNotesLocked().size(); ++i)
    {
        const auto& note = store.liveNotesLocked()[i];

        if (note.id == id || note.stackGroup != master.stackGroup)
            continue;

        NoteData updated = note;
        copySharedFields (master, updated);

        // Mates that already match are not written, so the result is true only when some note
        // really changed; updateStackGroup publishes on that basis.
        if (updated != note)
        {
            store.liveNotesLocked().set (i, std::move (updated));
            changed = true;
        }
    }

    return changed;
}

// Counts members first and clears afterwards: with one note in group 4 and three in group 7, only
// the note in group 4 is set to 0.
bool NoteEdits::dissolveSingletonGroups (NoteSequence& store)
{
    std::map<int, int> sizes;

    for (auto& note : store.liveNotesLocked())
        if (note.stackGroup > 0)
            ++sizes[note.stackGroup];

    bool changed = false;

    for (size_t i = 0; i < store.liveNotesLocked().size(); ++i)
    {
        if (store.liveNotesLocked()[i].stackGroup > 0 && sizes[store.liveNotesLocked()[i].stackGroup] == 1)
        {
            store.liveNotesLocked().edit (i).stackGroup = 0;
            changed = true;
        }
    }

    return changed;
}

std::set<int> NoteEdits::withAttachedNotes (const NoteSequence& store, const std::set<int>& ids)
{
    NoteSequence::ScopedLock lock (store.getMutex());
    std::set<int> result = ids;
    std::set<int> keys;

    for (auto& note : store.liveNotesLocked())
        if (ids.count (note.id) > 0 && note.attachKey > 0)
            keys.insert (note.attachKey);

    // Looks one level down from the given ids and adds only followers of leads among them. A
    // follower doesn't bring in its lead.
    for (auto& note : store.liveNotesLocked())
        if (note.attachedTo > 0 && keys.count (note.attachedTo) > 0)
            result.insert (note.id);

    return result;
}

// Returns pairs of ids, first a note across the pitch gap from the pressed note, then its partner
// on the pressed note's side. The raw pointers gathered here are used only while the lock is held.
std::vector<std::pair<int, int>> NoteEdits::findKeyswitchPairs (const NoteSequence& store,
                                                                const std::set<int>& selected, int pressedId)
{
    NoteSequence::ScopedLock lock (store.getMutex());
    std::vector<std::pair<int, int>> pairs;

    if (selected.count (pressedId) == 0 || selected.size() < 2)
        return pairs;

    std::vector<const NoteData*> chosen;
    const NoteData* pressed = nullptr;

    for (auto& note : store.liveNotesLocked())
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

    // The set runs in ascending order, so each step measures one neighbouring gap. Pitches 24, 60,
    // 64 and 67 give gaps of 36, 4 and 3, so gapLow is 24 and the split falls between 24 and 60.
    for (int pitch : distinct)
    {
        if (previous >= 0 && pitch - previous > widest)
        {
            widest = pitch - previous;
            gapLow = previous;
        }

        previous = pitch;
    }

    // Pitches that are all direct neighbours, such as 60, 61 and 62, have no gap to split at.
    if (widest < 2)
        return pairs;

    const bool pressedLow = pressed->pitch <= gapLow;
    std::vector<const NoteData*> near, far;

    for (auto* note : chosen)
        ((note->pitch <= gapLow) == pressedLow ? near : far).push_back (note);

    std::sort (far.begin(), far.end(), [] (auto* a, auto* b) { return a->id < b->id; });

    for (auto* f : far)
    {
        const NoteData* best = nullptr;
        double bestDistance = 0.0;

        for (auto* n : near)
        {
            const double distance = std::abs (n->start - f->start);

            if (distance >= 2.0)
                continue;

            // The nearest start wins, then the lower pitch, then the lower id, so the choice
            // doesn't depend on note order. For a far note at 4.0, near notes at 3.0 and 4.5 lie
            // 1.0 and 0.5 away, and the second is taken.
            const bool closer = best == nullptr || distance < bestDistance
                                || (distance == bestDistance
                                    && (n->pitch < best->pitch || (n->pitch == best->pitch && n->id < best->id)));

            if (closer)
            {
                best = n;
                bestDistance = distance;
            }
        }

        // A far note with no partner closer than 2.0 is left out, while one near note may serve
        // several far notes.
        if (best != nullptr)
            pairs.emplace_back (f->id, best->id);
    }

    return pairs;
}

} // namespace velmora::model
