/*
 * Builds ghost note lists from two places: the other patterns of the same arrangement, and the
 * other instances listed in the registry. getPatternGhosts is the cached route for patterns: it
 * hashes the mode, hidden patterns, patterns, tracks and clips into one signature and collects
 * again only when that number differs from the last. A change therefore reaches the cached list
 * only if it alters the signature. gatherGhostNotes, for instances, keeps no such cache and builds
 * a new list on each call.
 */
#include "ui/roll/panels/RollLayersPanel.h"

#include "model/arrangement/Arrangement.h"
#include "processor/plugin/shell/InstanceRegistry.h"
#include "processor/plugin/sides/RollLayerSource.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ui/UiNamespace.h"

// The ghost notes the Layers card's layers give: their signature, the other patterns' ghosts by the ghost mode and
// the other instances' ghosts from the registry.
namespace velmora::ui
{

namespace
{
constexpr std::uint64_t ghostFnvPrime = 0x100000001b3u;
constexpr std::uint32_t ghostPalette[8] = { 0xff38bdf8, 0xfffbbf24, 0xffa78bfa, 0xff2dd4bf,
                                            0xfffb923c, 0xff818cf8, 0xffa3e635, 0xfffb7185 };
} // namespace

//==============================================================================
std::uint64_t fnvMixWord (std::uint64_t hash, std::uint64_t word) noexcept { return (hash ^ word) * ghostFnvPrime; }

std::uint64_t fnvMixDouble (std::uint64_t hash, double value) noexcept
{
    std::uint64_t bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    return fnvMixWord (hash, bits);
}

std::uint32_t patternGhostColour (const model::Pattern& pattern, int index) noexcept
{
    if (pattern.colour != 0)
        return (std::uint32_t) pattern.colour;

    // The second modulo keeps negative indexes inside the table: -1 gives (-1 + 8) % 8 = 7, and 9
    // gives 1.
    return ghostPalette[(size_t) (((index % 8) + 8) % 8)];
}

//==============================================================================
// Ghost notes
std::uint64_t RollLayersPanel::patternGhostSignature() const
{
    auto* s = source();

    // 0 is kept for "no source"; the final | 1u means a real signature is never 0.
    if (s == nullptr)
        return 0;

    const std::uint64_t seed = 0x14650fb0739d0383u;
    const auto mode = static_cast<std::uint64_t> (static_cast<unsigned> (s->getGhostMode() + 1));
    std::uint64_t h = (mode ^ seed) * ghostFnvPrime;

    for (const int id : s->getGhostHiddenPatterns())
        h = fnvMixWord (h, (std::uint64_t) ((std::int64_t) id * 31 + 7));

    h = fnvMixWord (h, (std::uint64_t) (std::int64_t) s->getCurrentPatternId());
    h = fnvMixDouble (h, 0.0); // the roll's clip offset: the open pattern's beat 0 sits at timeline beat 0

    const auto& arrangement = s->getArrangement();

    for (const auto& pattern : arrangement.patterns)
    {
        if (pattern == nullptr)
            continue;

        h = fnvMixWord (h, (std::uint64_t) (std::int64_t) pattern->id);

        if (pattern->sequence != nullptr)
        {
            // The notes are not hashed one by one; the sequence's version stands for them, which
            // keeps this check cheap enough to run on each request.
            h = fnvMixWord (h, pattern->sequence->getVersion());
            const auto book = pattern->sequence->getNamedStates();
            // The address of the named-state list is mixed in, not its contents, so a replaced
            // list is noticed by its new address.
            h = fnvMixWord (h, (std::uint64_t) reinterpret_cast<std::uintptr_t> (book.list.get()));
            h = fnvMixWord (h, (std::uint64_t) (std::int64_t) book.current);
        }

        h = fnvMixWord (h, (std::uint64_t) (std::uint32_t) pattern->colour);
    }

    for (const auto& track : arrangement.tracks)
    {
        h = fnvMixWord (h, track.muted ? 1u : 2u);

        for (const auto& clip : track.clips)
        {
            h = fnvMixWord (h, (std::uint64_t) (std::int64_t) clip.id);
            h = fnvMixWord (h, (std::uint64_t) (std::int64_t) clip.patternId);
            h = fnvMixDouble (h, clip.start);
            h = fnvMixDouble (h, clip.length);
            h = fnvMixDouble (h, clip.patternOffset);
            h = fnvMixWord (h, (std::uint64_t) (std::int64_t) clip.loopCount);
            h = fnvMixWord (h, clip.muted ? 3u : 4u);
            h = fnvMixWord (h, (std::uint64_t) (std::int64_t) clip.state);
            // The kind is only XORed in; the multiply that spreads it comes from the next clip's
            // first mix or from the end of the track.
            h ^= (std::uint64_t) (std::int64_t) clip.kind;
        }

        h *= ghostFnvPrime;
    }

    return h | 1u;
}

std::vector<GhostNoteRecord> RollLayersPanel::collectPatternGhostNotes() const
{
    std::vector<GhostNoteRecord> ghosts;
    NoteSequence::NoteList scratch;
    collectPatternGhostNotesInto (ghosts, scratch);
    return ghosts;
}

// ghosts may still hold an earlier run's records: each path either clears it or writes over it and
// trims it. Mode 0 collects along the timeline, but falls through to the beats collection of mode
// 1 when no clip places the open pattern at the origin.
void RollLayersPanel::collectPatternGhostNotesInto (std::vector<GhostNoteRecord>& ghosts,
                                                    NoteSequence::NoteList& scratch) const
{
    auto* s = source();

    if (s == nullptr)
    {
        ghosts.clear();
        return;
    }

    const int mode = s->getGhostMode();
    auto& arrangement = s->getArrangement();

    // Mode 2 is off, and with fewer than two patterns there is no other pattern to show.
    if (mode == 2 || arrangement.patterns.size() < 2)
    {
        ghosts.clear();
        return;
    }

    const auto hidden = s->getGhostHiddenPatterns();
    const int current = s->getCurrentPatternId();
    const double origin = 0.0; // the timeline beat of the open pattern's beat 0
    constexpr double eps = 1.0e-9;

    // Gives the position in the pattern list, which also picks the palette colour, or -1 when a
    // clip names a pattern that is not there.
    const auto indexOf = [&arrangement] (int id)
    {
        for (size_t i = 0; i < arrangement.patterns.size(); ++i)
            if (arrangement.patterns[i] != nullptr && arrangement.patterns[i]->id == id)
                return (int) i;

        return -1;
    };

    if (mode == 0)
    {
        // The window spans the unmuted clips that put the open pattern's beat 0 at the origin:
        // start 4 with offset 4 qualifies, start 8 with offset 0 does not. Qualifying clips at 0-4
        // and 8-12 give 0-12, gap included.
        double windowStart = 0.0, windowEnd = 0.0;
        bool found = false;

        for (const auto& track : arrangement.tracks)
            for (const auto& clip : track.clips)
                if (clip.patternId == current && ! clip.muted
                    && std::abs (clip.start - clip.patternOffset - origin) <= 1.0e-6)
                {
                    // The first match sets both ends outright; taking the minimum with the initial
                    // 0.0 would pull a window that starts at 4 back to 0.
                    windowStart = found ? std::min (windowStart, clip.start) : clip.start;
                    windowEnd = found ? std::max (windowEnd, clip.start + clip.length) : clip.start + clip.length;
                    found = true;
                }

        if (found)
        {
            ghosts.clear();

            for (const auto& track : arrangement.tracks)
            {
                if (track.muted)
                    continue;

                for (const auto& clip : track.clips)
                {
                    if (clip.muted || clip.kind == model::PlaylistClip::triggerClip || clip.patternId == current
                        || hidden.count (clip.patternId) != 0)
                        continue;

                    const int index = indexOf (clip.patternId);

                    if (index < 0)
                        continue;

                    auto& pattern = *arrangement.patterns[(size_t) index];
                    const auto notes = pattern.notesOfState (clip);
                    const double clipEnd = clip.start + clip.length;
                    const auto colour = patternGhostColour (pattern, index);

                    // One pass of the clip: its notes at their timeline places, shifted into the open pattern's beats
                    const auto addClipPassGhosts = [&] (const model::ClipPass& pass)
                    {
                        const double x = pass.timelineStart, y = pass.patternStart, z = pass.length;

                        for (const auto& note : notes)
                        {
                            // Pattern time to timeline time: in a pass that starts at beat 8 and
                            // plays from pattern beat 4, a note at 5 lands on 5 - 4 + 8 = 9.
                            const double e = note.start - y + x;

                            // Keeps notes that start inside this pass and the clip and overlap the
                            // window. The end is exclusive, so a note on the border between two
                            // passes is left to the later one; eps absorbs rounding at the edges.
                            if (e < x - eps || e >= std::min (clipEnd, x + z) - eps
                                || e + note.length <= windowStart + eps || e >= windowEnd - eps)
                                continue;

                            GhostNoteRecord record { note, colour, pattern.name, nullptr };
                            record.note.start = e - origin;
                            // Cut at the clip's end rather than the pass's: a note at 9 with
                            // length 4 in a clip ending at 12 becomes 3 long.
                            record.note.length = std::min (note.length, clipEnd - e);
                            ghosts.push_back (std::move (record));
                        }

                        return true;
                    };

                    pattern.forEachClipPass (clip, model::ClipPass::playbackCap, addClipPassGhosts);
                }
            }

            // Returns even when nothing was collected, so an empty stretch of timeline does not
            // fall back to the beats view.
            return;
        }
    }

    // Beats: the other patterns' live notes at their own beats. Each pattern's notes are copied into the reused
    // scratch list and assigned over the records already there: a rebuild of tens of thousands of ghosts then
    // touches memory it already owns instead of allocating and faulting in fresh pages
    size_t used = 0;

    for (size_t i = 0; i < arrangement.patterns.size(); ++i)
    {
        const auto* pattern = arrangement.patterns[i].get();

        if (pattern == nullptr || pattern->id == current || hidden.count (pattern->id) != 0
            || pattern->sequence == nullptr)
            continue;

        pattern->sequence->copyNotes (scratch);
        const auto colour = patternGhostColour (*pattern, (int) i);

        // Only ever grows inside the loop, so records from the last run stay in place to be
        // assigned over.
        if (ghosts.size() < used + scratch.size())
            ghosts.resize (used + scratch.size());

        for (const auto& note : scratch)
        {
            auto& record = ghosts[used++];
            // All four fields are set because the record may carry another ghost's old values.
            record.note = note;
            record.colour = colour;
            record.name = pattern->name;
            record.instance = nullptr;
        }
    }

    // Drops leftovers: with 100 old records and 30 new ones, the first 30 were overwritten and the
    // other 70 go here.
    ghosts.resize (used);
}

std::vector<GhostNoteRecord> RollLayersPanel::gatherGhostNotes()
{
    std::vector<GhostNoteRecord> ghosts;
    auto* s = source();

    if (s == nullptr)
        return ghosts;

    // Must come before the loops, which consult hiddenInstances.
    loadHiddenInstances();
    auto& registry = s->getRegistry();
    const auto self = s->getInstanceId();
    const auto listed = registry.listInstances (self);

    for (const auto& entry : listed)
    {
        if (entry.self || hiddenInstances.count (entry.instance) != 0)
            continue;

        // Each entry gets its own registry call, with all the other listed instances in the set,
        // so the returned notes can be tagged with this entry's tint, name and id. With A, B and C
        // listed, B's call passes A and C.
        std::set<Id> others;

        for (const auto& other : listed)
            if (other.instance != entry.instance)
                others.insert (other.instance);

        for (auto& note : registry.collectGhostNotes (self, others))
            ghosts.push_back ({ std::move (note), entry.tint, entry.name, entry.instance });
    }

    // While a link edit target is set, this instance's own notes are taken from their backup and
    // shown as ghosts too, unless it is hidden itself. The grey and "Original" apply only if the
    // list has no entry for it.
    if (s->getLinkEditTarget() != nullptr && hiddenInstances.count (self) == 0)
    {
        juce::Colour colour (0xff78909c);
        juce::String name ("Original");

        for (const auto& entry : listed)
            if (entry.self)
                colour = juce::Colour (entry.tint).withSaturation (0.3f), name = entry.name;

        for (const auto& note : s->getOwnNotesBackup())
            ghosts.push_back ({ note, colour.getARGB(), name, self });
    }

    return ghosts;
}

// The reference is to the member cache, so a later call that finds a new signature rewrites what
// the caller is looking at; copy it to keep it.
const std::vector<GhostNoteRecord>& RollLayersPanel::getPatternGhosts()
{
    const auto signature = patternGhostSignature();

    if (signature != patternSignature)
    {
        patternSignature = signature;
        collectPatternGhostNotesInto (patternGhostCache, patternGhostScratch);
    }

    return patternGhostCache;
}

} // namespace velmora::ui
