/*
 * Turns the clips of an arrangement into one flat list of notes for a target sequence, reusing
 * what it made last time where nothing changed. The unmuted clips are collected with their source
 * notes, then each of their passes is appended, and the list is published together with facts
 * gathered on the way. Two stamps carry the reuse: a serial that names a list of source notes, and
 * a flattening number that tells which kept passes were played this time. Ids come from small hash
 * tables, and clearing them drops the kept passes too, whose notes carry those ids.
 */
#include "model/arrangement/ArrangementFlatten.h"

#include "model/notes/curves/CurveEval.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteStartOrder.h"
#include "model/notes/types/ModelHelpers.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

//==============================================================================
std::size_t NoteIdRemap::PassIds::slotOf (int c) const noexcept
{
    // The note ids of one pattern are mostly small and dense: a multiplicative hash spreads them enough.
    auto h = (std::uint32_t) c * 0x9E3779B9u;
    // The multiplication mixes best into the high bits, so they are folded down before the mask
    // keeps the low ones. The mask needs a power-of-two size, and the table must not be empty:
    // size 0 would give a mask of all ones.
    return (std::size_t) (h ^ (h >> 16)) & (slots.size() - 1);
}

void NoteIdRemap::PassIds::grow() { rehash (std::max<std::size_t> (16, slots.size() * 2)); }

void NoteIdRemap::PassIds::reserve (std::size_t entries)
{
    // At most half full, as idFor keeps it
    auto size = std::max<std::size_t> (16, slots.size());

    // Doubling keeps the size a power of two. For 20 entries the size goes from 16 to 32 to 64,
    // the first that is at least 40.
    while (size < 2 * entries)
        size *= 2;

    if (size > slots.size())
        rehash (size);
}

void NoteIdRemap::PassIds::rehash (std::size_t size)
{
    auto old = std::move (slots);
    slots.assign (size, Slot {});

    for (auto& slot : old)
    {
        if (slot.id == 0)
            continue;

        // The slot depends on the table size through the mask, so each entry is probed in again
        // rather than copied to its old index.
        auto index = slotOf (slot.c);

        while (slots[index].id != 0)
            index = (index + 1) & (slots.size() - 1);

        slots[index] = slot;
    }
}

NoteIdRemap::PassIds& NoteIdRemap::passIdsFor (int a, int b)
{
    // Both halves pass through uint32 so that a negative b is not sign-extended over the bits of
    // a.
    const auto key = (std::uint64_t) (std::uint32_t) a << 32 | (std::uint32_t) b;

    if (lastPassIds == nullptr || lastPassKey != key)
    {
        lastPassIds = &passIds[key];
        lastPassKey = key;
    }

    return *lastPassIds;
}

int NoteIdRemap::idFor (int a, int b, int c)
{
    auto* pass = &passIdsFor (a, b);

    // Growing comes before the probe, so at least half of the slots stay empty and the loop below
    // must meet an empty one. With 16 slots the eighth entry still fits (2 * 8 = 16), while a call
    // that finds 8 entries grows the table to 32, even if c turns out to be there already.
    if (2 * ((std::size_t) pass->count + 1) > pass->slots.size())
        pass->grow();

    auto index = pass->slotOf (c);

    for (;; index = (index + 1) & (pass->slots.size() - 1))
    {
        auto& slot = pass->slots[index];

        if (slot.id == 0)
            break;

        if (slot.c == c)
            return slot.id;
    }

    if (nextId > NoteSequence::maxNoteId)
    {
        // This destroys the table that pass points to, so it is looked up again. The new table has
        // no slots until grow gives it 16, all empty, so the home slot of c is free without
        // probing.
        clearIds();
        pass = &passIdsFor (a, b);
        pass->grow();
        index = pass->slotOf (c);
    }

    pass->slots[index] = { c, nextId };
    ++pass->count;
    ++count;
    return nextId++;
}

void NoteIdRemap::clearIds() noexcept
{
    passIds.clear();
    // The cached pointer refers to an element of the map just emptied; left in place, the next
    // lookup of the same key would use freed memory.
    lastPassIds = nullptr;
    count = 0;
    nextId = 1;
    keptPasses.clear();
    // Lets an appendPass or a flattening under way notice that ids it has already handed out are
    // void.
    ++clears;
}

//==============================================================================
namespace
{
constexpr double eps = 1.0e-9;

/** A copy of a source note (made in place) placed in a pass (timeline start a, pattern start p, length L). */
void placeNote (NoteData& copy, bool repairCurves, double a, double p, double L, int channel, int id)
{
    // The note's start relative to the start of the pass, negative when the note began before it.
    const double r = copy.start - p;
    const double d = copy.length;

    // Repaired as the store repairs every note it takes in (setRepairedNotes takes these as they are).
    if (repairCurves)
        NoteEdits::repairNoteCurves (copy);

    // A note already sounding when the pass begins starts at the pass, and originStart keeps where
    // it would have begun. With a = 8, p = 4 and L = 4, a note at 3 of length 2 has r = -1: start
    // 8, originStart 7, and an end of min (12, 9) = 9.
    if (r < -eps)
    {
        copy.start = a;
        copy.originStart = a + r;
    }
    else
    {
        copy.start = a + r;
    }

    const double end = std::min (a + L, a + r + d);

    // The length stays as it was, and gateEnd marks the earlier end. In the example above, 8 + 2 =
    // 10 lies past 9, so gateEnd becomes 9. A note that ends in time keeps the gateEnd it was
    // copied with.
    if (copy.start + copy.length > end + eps)
        copy.gateEnd = end;

    copy.id = id;

    if (copy.channel < 1)
        copy.channel = channel;

    // Runs last, so that it also covers the start, id and channel written above.
    NoteEdits::repairNoteNumbers (copy);
}

/** True when a note's curves are not yet as the store keeps them. */
bool curvesNeedRepair (const NoteData& note) noexcept
{
    for (auto* curve : { &note.pitchPoints, &note.pressurePoints, &note.slidePoints, &note.panPoints })
        if (! isSanitisedCurve (*curve))
            return true;

    return false;
}

std::uint64_t passKey (int clipId, int passIndex)
{
    return (std::uint64_t) (std::uint32_t) clipId << 32 | (std::uint32_t) passIndex;
}
} // namespace

void NoteIdRemap::beginFlattening (const void* target, std::size_t room)
{
    flatteningTarget = target;
    // Passes appended from here on are stamped with this number; endFlattening knows by it which
    // passes of the target were not played.
    ++flattening;
    appended.starts.clear();
    appended.starts.reserve (room);
    appended.highestId = 0;
    appended.stackGroupAfter = 1;
    appended.traits = 0;
    appended.uniqueIds = true;
    appended.clears = clears;
}

const NoteIdRemap::SourceNotes& NoteIdRemap::sourceNotes (const void* pattern, int state,
                                                          std::vector<notestore::NotePtr> notes)
{
    auto& kept = keptSources[std::make_tuple (flatteningTarget, pattern, state)];

    // Serial 0 marks an entry just created. The comparison is of pointers, not of note contents:
    // the kept list holds its notes alive, so an equal address cannot be another note that took
    // its place.
    if (kept.source.serial == 0 || *kept.source.notes != notes)
    {
        kept.source = SourceNotes();
        kept.source.notes = std::make_shared<const std::vector<notestore::NotePtr>> (std::move (notes));
        // A serial is not used twice, so passes kept from the former list no longer match and are
        // worked through again note by note.
        kept.source.serial = nextSerial++;
        kept.source.curvesToRepair.reserve (kept.source.notes->size());
        kept.source.traits.reserve (kept.source.notes->size());
        std::vector<int> ids;
        ids.reserve (kept.source.notes->size());

        // The store's notes are read-only to every holder: their curves are frozen so that the flattened copies
        // share them rather than copy them.
        for (auto& note : *kept.source.notes)
        {
            kept.source.curvesToRepair.push_back (curvesNeedRepair (*note) ? 1 : 0);
            kept.source.traits.push_back ((std::uint8_t) ((note->ratioFrom > 0 ? ratioFollower : 0)
                                                          | (note->exprLayers.empty() ? 0 : exprLayers)
                                                          | (note->hasChop ? chop : 0)));
            kept.source.stackGroupAfter = std::max (kept.source.stackGroupAfter, idAfter (note->stackGroup));
            ids.push_back (note->id);

            for (auto* curve : { &note->pitchPoints, &note->pressurePoints, &note->slidePoints, &note->panPoints })
                curve->freeze();
        }

        // Sorting brings equal ids side by side: 5, 2, 5 becomes 2, 5, 5, and adjacent_find
        // reports the pair.
        std::sort (ids.begin(), ids.end());
        kept.source.uniqueIds = std::adjacent_find (ids.begin(), ids.end()) == ids.end();
    }

    kept.flattening = flattening;
    return kept.source;
}

void NoteIdRemap::KeptPass::appendTo (std::vector<notestore::NotePtr>& out) const
{
    // Each pointer shares ownership of the whole block but points at one note in it, so a block
    // lives as long as any of its notes is in use.
    for (std::size_t i = 0; i < notes.size(); ++i)
        out.emplace_back (holders[holderOf[i]], notes[i]);
}

void NoteIdRemap::addFacts (const KeptPass& pass)
{
    // The starts must follow the order of the output list, since endFlattening takes the index of
    // a start as the index of its note.
    appended.starts.insert (appended.starts.end(), pass.starts.begin(), pass.starts.end());
    appended.highestId = std::max (appended.highestId, pass.highestId);
    appended.stackGroupAfter = std::max (appended.stackGroupAfter, pass.stackGroupAfter);
    appended.traits |= pass.traits;
}

void NoteIdRemap::appendPass (int clipId, const ClipPass& pass, int channel, const SourceNotes& source,
                              std::vector<notestore::NotePtr>& out)
{
    const Placement placement { pass.timelineStart, pass.patternStart, pass.length, channel };
    const auto key = passKey (clipId, pass.index);

    // Ids repeat when a pass (a clip id) comes twice or a source note id does.
    appended.uniqueIds = appended.uniqueIds && source.uniqueIds;

    {
        auto& kept = keptPasses[key];
        // A stamp equal to the current number means that this clip id and pass index were already
        // appended in this flattening, so the same ids would appear twice.
        appended.uniqueIds = appended.uniqueIds && kept.flattening != flattening;
        kept.target = flatteningTarget;
        kept.flattening = flattening;

        // A new entry has serial 0 and real serials begin at 1, so it cannot match here. The
        // placement is compared exactly: any change of a position makes the notes afresh.
        if (kept.serial == source.serial && kept.placement == placement)
        {
            kept.appendTo (out);
            addFacts (kept);
            return;
        }
    }

    // Something changed: each note whose source note is still there at the same placement is taken over,
    // the rest are made afresh. Ids looked up from here on may clear the map (and with it the kept passes).
    const auto old = std::move (keptPasses[key]);
    const auto clearsBefore = clears;
    const bool samePlace = old.placement == placement;
    KeptPass made;
    made.serial = source.serial;
    made.placement = placement;
    made.sourceList = source.notes;
    made.target = flatteningTarget;
    made.flattening = flattening;
    std::size_t next = 0;
    oldIndex.clear();
    freshNotes.clear();

    // Room for every source note, so that the lists grow at most once; a pass that holds few of them gives the
    // rest back below.
    const auto& notes = *source.notes;
    made.sources.reserve (notes.size());
    made.notes.reserve (notes.size());
    made.holderOf.reserve (notes.size());
    made.starts.reserve (notes.size());
    // For each old block, its index among the new holders, or -1 until a note from it is taken
    // over; so each block is held once however many notes come from it.
    oldHolderIndex.assign (old.holders.size(), -1);

    // The index in old of the note made from note at this placement, or -1.
    auto takeOver = [&] (const NoteData* note) -> std::ptrdiff_t
    {
        // Once the ids have been cleared, even at an earlier note of this same pass, the old notes
        // carry void ids and none may be taken over.
        if (! samePlace || clears != clearsBefore)
            return -1;

        // Unchanged stretches match in step without hashing. From old A B C, the new list A X B C
        // misses only at X, and B still matches at next. After a removal, as in A C, next stays at
        // B and the later notes are found through the index.
        if (next < old.sources.size() && old.sourceOf (next) == note)
            return (std::ptrdiff_t) next++;

        if (oldIndex.empty())
            for (std::size_t i = 0; i < old.sources.size(); ++i)
                oldIndex.emplace (old.sourceOf (i), i);

        const auto found = oldIndex.find (note);
        return found != oldIndex.end() ? (std::ptrdiff_t) found->second : -1;
    };

    for (std::size_t i = 0; i < notes.size(); ++i)
    {
        const auto& note = notes[i];

        if (! pass.holdsNote (note->start, note->length))
            continue;

        const auto taken = takeOver (note.get());
        made.traits |= i < source.traits.size() ? source.traits[i] : 0u;

        if (source.stackGroupAfter > 1)
            made.stackGroupAfter = std::max (made.stackGroupAfter, idAfter (note->stackGroup));

        if (taken < 0)
        {
            // The first note made afresh makes room for the ids of the rest, so the pass's table grows once
            if (freshNotes.empty())
            {
                auto& ids = passIdsFor (clipId, pass.index);
                ids.reserve ((std::size_t) ids.count + notes.size() - i);
            }

            // The id hangs on the source note's id and not on its address, so an edited note that
            // kept its id gets the same flattened id as before.
            freshNotes.push_back ({ note.get(), made.notes.size(), idFor (clipId, pass.index, note->id),
                                    i < source.curvesToRepair.size() && source.curvesToRepair[i] != 0 });
            // Holds the note's place so that the order of the source is kept; the loop over
            // freshNotes fills in the pointer, holder and start.
            made.notes.push_back (nullptr);
            made.holderOf.push_back (0);
            made.starts.push_back (0.0);
            made.highestId = std::max (made.highestId, freshNotes.back().id);
        }
        else
        {
            auto& holder = oldHolderIndex[old.holderOf[(std::size_t) taken]];

            if (holder < 0)
            {
                holder = (int) made.holders.size();
                made.holders.push_back (old.holders[old.holderOf[(std::size_t) taken]]);
            }

            made.notes.push_back (old.notes[(std::size_t) taken]);
            made.holderOf.push_back ((std::uint32_t) holder);
            made.starts.push_back (old.starts[(std::size_t) taken]);
            made.highestId = std::max (made.highestId, old.notes[(std::size_t) taken]->id);
        }

        made.sources.push_back ((std::uint32_t) i);
    }

    // The notes made afresh, in one allocation.
    if (! freshNotes.empty())
    {
        auto block = std::make_shared<std::vector<NoteData>>();
        // Needed for correctness, not just speed: pointers into the block are stored while it
        // fills, and a reallocation would leave them dangling.
        block->reserve (freshNotes.size());
        const auto holder = (std::uint32_t) made.holders.size();

        for (const auto& fresh : freshNotes)
        {
            auto& copy = block->emplace_back (*fresh.source);
            placeNote (copy, fresh.repairCurves, placement.timelineStart, placement.patternStart, placement.length,
                       channel, fresh.id);
            made.notes[fresh.slot] = &copy;
            made.holderOf[fresh.slot] = holder;
            // Read only after placeNote, which moves the start to the timeline and repairs the
            // numbers.
            made.starts[fresh.slot] = copy.start;
        }

        made.holders.push_back (std::move (block));
    }

    // With room for 100 notes, a pass that holds 10 gives the rest back (20 < 100), while one that
    // holds 60 keeps its capacity.
    if (2 * made.notes.size() < made.notes.capacity())
    {
        made.sources.shrink_to_fit();
        made.notes.shrink_to_fit();
        made.holderOf.shrink_to_fit();
        made.starts.shrink_to_fit();
    }

    made.appendTo (out);
    addFacts (made);

    // Notes made before the ids were cleared carry ids that are gone: such a pass is not kept.
    if (clears == clearsBefore)
        keptPasses[key] = std::move (made);
    else
        keptPasses.erase (key);
}

std::optional<NoteSequence::NoteListFacts> NoteIdRemap::endFlattening (const std::vector<notestore::NotePtr>& out)
{
    // Passes kept for other targets are left alone, so flattening one target does not cost another
    // its kept notes.
    const auto stale = [this] (auto& entry)
    { return entry.second.target == flatteningTarget && entry.second.flattening != flattening; };

    for (auto it = keptPasses.begin(); it != keptPasses.end();)
        it = stale (*it) ? keptPasses.erase (it) : std::next (it);

    for (auto it = keptSources.begin(); it != keptSources.end();)
        it = std::get<0> (it->first) == flatteningTarget && it->second.flattening != flattening ? keptSources.erase (it)
                                                                                                : std::next (it);

    flatteningTarget = nullptr;

    // Without facts the caller publishes the list alone. The size check catches notes in out that
    // did not come through appendPass.
    if (! appended.uniqueIds || clears != appended.clears || out.size() != appended.starts.size())
        return std::nullopt;

    NoteSequence::NoteListFacts facts;
    notestore::StartOrderBuilder starts (appended.starts.size());

    for (std::size_t i = 0; i < appended.starts.size(); ++i)
        starts.add (appended.starts[i], (int) i);

    facts.startOrder = starts.build();
    facts.highestId = appended.highestId;
    facts.stackGroupAfter = appended.stackGroupAfter;
    facts.ratioFollowers = (appended.traits & ratioFollower) != 0;
    facts.exprLayers = (appended.traits & exprLayers) != 0;
    facts.chops = (appended.traits & chop) != 0;
    return facts;
}

int NoteIdRemap::keptNotes() const noexcept
{
    std::size_t total = 0;

    for (auto& entry : keptPasses)
        total += entry.second.notes.size();

    return (int) total;
}

//==============================================================================
namespace
{
/** The notes a clip plays as the store shares them, chosen as Pattern::notesOfState chooses: a named
    state's notes are held through their list.
*/
std::vector<notestore::NotePtr> sharedNotesOfState (const Pattern& pattern, const PlaylistClip& clip)
{
    auto& sequence = *pattern.sequence;
    const NoteSequence::ScopedLock lock (sequence.getMutex());

    // State 0 and the state that is current both play the live notes. So does a state id that is
    // not in the list or has no notes list, by falling through to the end.
    if (clip.state > 0 && clip.state != sequence.getNamedStates().current)
        if (auto states = sequence.getNamedStates().list)
            for (auto& state : *states)
                if (state.id == clip.state && state.notes != nullptr)
                {
                    std::vector<notestore::NotePtr> notes;
                    notes.reserve (state.notes->size());

                    for (auto& note : *state.notes)
                        notes.emplace_back (state.notes, &note);

                    return notes;
                }

    // Must be called with the mutex held, which the lock above sees to.
    return sequence.liveNotesLocked().pointers();
}
} // namespace

int flattenArrangement (NoteIdRemap& remap, Arrangement& arrangement, NoteSequence& target, bool triggerClips)
{
    struct Placement
    {
        const PlaylistClip* clip;
        Pattern* pattern;
        const NoteIdRemap::SourceNotes* source;
    };

    // Each pattern's notes are read once per named state, however many clips play them.
    std::map<std::pair<const Pattern*, int>, const NoteIdRemap::SourceNotes*> sources;
    std::vector<Placement> placements;
    size_t room = 256;

    for (auto& track : arrangement.tracks)
    {
        if (track.muted)
            continue;

        for (auto& clip : track.clips)
        {
            if (clip.muted || (clip.kind == PlaylistClip::triggerClip) != triggerClips)
                continue;

            auto* pattern = arrangement.findPattern (clip.patternId);

            if (pattern == nullptr)
                continue;

            // A new map entry starts as a null pointer, which the check below takes as not read
            // yet.
            auto& source = sources[std::make_pair (static_cast<const Pattern*> (pattern), clip.state)];

            if (source == nullptr)
                source = &remap.sourceNotes (pattern, clip.state, sharedNotesOfState (*pattern, clip));

            placements.push_back ({ &clip, pattern, source });

            // Room for every note of every pass, so that the list is never moved while it fills.
            size_t passes = 0;
            // The callback returns true each time, so it serves only to count the passes.
            pattern->forEachClipPass (clip, ClipPass::playbackCap, [&] (const ClipPass&) { return ++passes > 0; });
            // An upper bound, since a pass may hold only some of the notes: 3 passes over 40 notes
            // add 120.
            room += passes * source->notes->size();
        }
    }

    std::vector<notestore::NotePtr> out;
    out.reserve (room);
    remap.beginFlattening (&target, room);

    for (auto& placement : placements)
        placement.pattern->forEachClipPass (*placement.clip, ClipPass::playbackCap,
                                            [&] (const ClipPass& pass)
                                            {
                                                remap.appendPass (placement.clip->id, pass, placement.pattern->channel,
                                                                  *placement.source, out);
                                                return true;
                                            });

    auto facts = remap.endFlattening (out);

    // Taken before out is moved into the target below.
    const int count = (int) out.size();
    NoteSequence::ScopedBatch batch (target);

    // This looks at the first clip whether or not it or its track is muted, and whichever kind it
    // is. When there is no such clip or pattern, the target's lanes stay as they are.
    if (! arrangement.tracks.empty() && ! arrangement.tracks.front().clips.empty())
        if (auto* first = arrangement.findPattern (arrangement.tracks.front().clips.front().patternId))
            target.getCCLanes().setLanes (first->sequence->getCCLanes().copyLanes());

    if (facts.has_value())
        target.setRepairedNotes (NoteSequence::SharedNoteList (std::move (out)), std::move (*facts));
    else
        target.setRepairedNotes (NoteSequence::SharedNoteList (std::move (out)));
    return count;
}

//==============================================================================
void PatternChain::appendPattern (int patternId, double offset, int key)
{
    auto* pattern = arrangement.findPattern (patternId);

    if (pattern == nullptr)
        return;

    offsets[patternId] = offset;

    for (auto& note : pattern->sequence->copyNotes())
    {
        auto& copy = notes.emplace_back (note);
        copy.id = remap.idFor (key, patternId, note.id);
        copy.start += offset;
    }

    pattern->refreshExtent();
    // At least one beat, so that the division below cannot be by zero; without a bar length, 4
    // beats are taken.
    const double bar = std::max (barLength != nullptr ? *barLength : 4.0, 1.0);
    // Adding a bar before rounding up leaves at least one whole bar after the end. With bars of 4
    // and offset 0, an end at 6 gives ceil (10 / 4) * 4 = 12, and an end at 8, already on a bar
    // line, gives 12 as well.
    const double end = std::ceil ((std::max (pattern->contentEnd, pattern->length) + offset + bar) / bar) * bar;

    if (chainEnd != nullptr)
        *chainEnd = std::max (*chainEnd, end);
}

} // namespace velmora::model
