#include "ArrangementFlatten.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

//==============================================================================
std::size_t NoteIdRemap::slotOf (int a, int b, int c) const noexcept
{
    // (a, b) mixed (the finaliser of splitmix64), c added plainly so that neighbouring c share a stretch.
    auto h = ((std::uint64_t) (std::uint32_t) a << 32 | (std::uint32_t) b) + 0x9E3779B97F4A7C15ull;
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
    h ^= h >> 31;
    return (std::size_t) (h + (std::uint32_t) c) & (slots.size() - 1);
}

void NoteIdRemap::grow()
{
    auto old = std::move (slots);
    slots.assign (std::max<std::size_t> (1024, old.size() * 2), Slot {});

    for (auto& slot : old)
    {
        if (slot.id == 0)
            continue;

        auto index = slotOf (slot.a, slot.b, slot.c);

        while (slots[index].id != 0)
            index = (index + 1) & (slots.size() - 1);

        slots[index] = slot;

        if (slot.kept >= 0)
            keptList[(std::size_t) slot.kept].slot = (int) index;
    }
}

std::size_t NoteIdRemap::claim (int a, int b, int c)
{
    if (2 * ((std::size_t) count + 1) > slots.size())
        grow();

    auto index = slotOf (a, b, c);

    for (;; index = (index + 1) & (slots.size() - 1))
    {
        auto& slot = slots[index];

        if (slot.id == 0)
            break;

        if (slot.a == a && slot.b == b && slot.c == c)
            return index;
    }

    if (nextId > NoteSequence::maxNoteId)
    {
        clearIds();
        index = slotOf (a, b, c);
    }

    slots[index] = { a, b, c, nextId++, -1 };
    ++count;
    return index;
}

int NoteIdRemap::idFor (int a, int b, int c) { return slots[claim (a, b, c)].id; }

void NoteIdRemap::clearIds() noexcept
{
    std::fill (slots.begin(), slots.end(), Slot {});
    count = 0;
    nextId = 1;
    keptList.clear();
}

//==============================================================================
void NoteIdRemap::beginFlattening (const void* target)
{
    flatteningTarget = target;
    ++flattening;
}

void NoteIdRemap::endFlattening()
{
    // Walked from the back, so the note moved into a freed place has been looked at already.
    for (auto i = keptList.size(); i-- > 0;)
    {
        auto& kept = keptList[i];

        if (kept.target != flatteningTarget || kept.flattening == flattening)
            continue;

        slots[(std::size_t) kept.slot].kept = -1;

        if (i + 1 != keptList.size())
        {
            kept = std::move (keptList.back());
            slots[(std::size_t) kept.slot].kept = (int) i;
        }

        keptList.pop_back();
    }

    flatteningTarget = nullptr;
}

NoteIdRemap::KeptNote& NoteIdRemap::keptFor (int a, int b, int c, const notestore::NotePtr& source,
                                             const Placement& placement)
{
    const auto index = claim (a, b, c);
    auto& slot = slots[index];

    if (slot.kept < 0)
    {
        slot.kept = (int) keptList.size();
        keptList.emplace_back();
        keptList.back().slot = (int) index;
    }

    auto& kept = keptList[(std::size_t) slot.kept];

    if (kept.source != source || ! (kept.placement == placement))
    {
        kept.source = source;
        kept.placement = placement;
        kept.note = nullptr;
    }

    kept.target = flatteningTarget;
    kept.flattening = flattening;
    return kept;
}

//==============================================================================
namespace
{
constexpr double eps = 1.0e-9;

/** The notes a clip plays as the store shares them, chosen as Pattern::notesOfState chooses: a named
    state's notes are held through their list.
*/
std::vector<notestore::NotePtr> sharedNotesOfState (const Pattern& pattern, const PlaylistClip& clip)
{
    auto& sequence = *pattern.sequence;
    const NoteSequence::ScopedLock lock (sequence.getMutex());

    if (clip.state > 0 && clip.state != sequence.currentStateId())
        if (auto states = sequence.getStates())
            for (auto& state : *states)
                if (state.id == clip.state && state.notes != nullptr)
                {
                    std::vector<notestore::NotePtr> notes;
                    notes.reserve (state.notes->size());

                    for (auto& note : *state.notes)
                        notes.emplace_back (state.notes, &note);

                    return notes;
                }

    return sequence.liveNotesLocked().pointers();
}

/** A source note placed in a pass, in the store's shared form. */
notestore::NotePtr placeNote (const NoteData& note, const NoteIdRemap::Placement& placement, int id)
{
    const double a = placement.timelineStart, p = placement.patternStart, L = placement.length;
    const double r = note.start - p;
    const double d = note.length;

    auto made = std::make_shared<NoteData> (note);
    auto& copy = *made;

    // Repaired as the store repairs every note it takes in (setRepairedNotes takes these as they are).
    NoteSequence::repairNoteCurves (copy);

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

    if (copy.start + copy.length > end + eps)
        copy.gateEnd = end;

    copy.id = id;

    if (copy.channel < 1)
        copy.channel = placement.channel;

    NoteSequence::repairNoteNumbers (copy);
    return made;
}

/** Appends the notes of one pass of a clip: the ones kept from the last flattening where nothing changed,
    fresh copies elsewhere.
*/
void placePass (NoteIdRemap& remap, const std::vector<notestore::NotePtr>& source, const ClipPass& pass, int clipId,
                int channel, std::vector<notestore::NotePtr>& out)
{
    const NoteIdRemap::Placement placement { pass.timelineStart, pass.patternStart, pass.length, channel };

    for (auto& note : source)
    {
        if (! pass.holdsNote (note->start, note->length))
            continue;

        out.push_back (remap.flattenedNote (clipId, pass.index, note->id, note, placement,
                                            [&] (int id) { return placeNote (*note, placement, id); }));
    }
}
} // namespace

int flattenArrangement (NoteIdRemap& remap, Arrangement& arrangement, NoteSequence& target, bool triggerClips)
{
    struct Placement
    {
        const PlaylistClip* clip;
        Pattern* pattern;
        const std::vector<notestore::NotePtr>* source;
    };

    // Each pattern's notes are read once per named state, however many clips play them.
    std::map<std::pair<const Pattern*, int>, std::vector<notestore::NotePtr>> sources;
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

            const auto key = std::make_pair (static_cast<const Pattern*> (pattern), clip.state);
            auto source = sources.find (key);

            if (source == sources.end())
                source = sources.emplace (key, sharedNotesOfState (*pattern, clip)).first;

            placements.push_back ({ &clip, pattern, &source->second });

            // Room for every note of every pass, so that the list is never moved while it fills.
            size_t passes = 0;
            pattern->forEachClipPass (clip, ClipPass::playbackCap, [&] (const ClipPass&) { return ++passes > 0; });
            room += passes * source->second.size();
        }
    }

    std::vector<notestore::NotePtr> out;
    out.reserve (room);
    remap.beginFlattening (&target);

    for (auto& placement : placements)
        placement.pattern->forEachClipPass (*placement.clip, ClipPass::playbackCap,
                                            [&] (const ClipPass& pass)
                                            {
                                                placePass (remap, *placement.source, pass, placement.clip->id,
                                                           placement.pattern->channel, out);
                                                return true;
                                            });

    remap.endFlattening();

    const int count = (int) out.size();
    NoteSequence::ScopedBatch batch (target);

    if (! arrangement.tracks.empty() && ! arrangement.tracks.front().clips.empty())
        if (auto* first = arrangement.findPattern (arrangement.tracks.front().clips.front().patternId))
            target.setLanes (first->sequence->copyLanes());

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
    const double bar = std::max (barLength != nullptr ? *barLength : 4.0, 1.0);
    const double end = std::ceil ((std::max (pattern->contentEnd, pattern->length) + offset + bar) / bar) * bar;

    if (chainEnd != nullptr)
        *chainEnd = std::max (*chainEnd, end);
}
