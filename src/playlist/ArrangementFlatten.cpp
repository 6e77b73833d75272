#include "ArrangementFlatten.h"

#include <algorithm>
#include <utility>
#include <vector>

//==============================================================================
int NoteIdRemap::idFor (int a, int b, int c)
{
    const auto key = std::make_tuple (a, b, c);
    const auto found = ids.find (key);

    if (found != ids.end())
        return found->second;

    if (nextId > NoteSequence::maxNoteId)
        clearIds();

    ids.emplace (key, nextId);
    return nextId++;
}

void NoteIdRemap::clearIds() noexcept
{
    ids.clear();
    nextId = 1;
}

//==============================================================================
namespace
{
constexpr double eps = 1.0e-9;

/** Appends the notes of one pass of a clip. */
void placePass (NoteIdRemap& remap, const NoteSequence::NoteList& source, const ClipPass& pass, int clipId, int channel,
                NoteSequence::NoteList& out)
{
    const double a = pass.timelineStart, p = pass.patternStart, L = pass.length;

    for (auto& note : source)
    {
        if (! pass.holdsNote (note.start, note.length))
            continue;

        const double r = note.start - p;
        const double d = note.length;

        auto& copy = out.emplace_back (note);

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

        copy.id = remap.idFor (clipId, pass.index, note.id);

        if (copy.channel < 1)
            copy.channel = channel;
    }
}
} // namespace

int flattenArrangement (NoteIdRemap& remap, Arrangement& arrangement, NoteSequence& target, bool triggerClips)
{
    struct Placement
    {
        const PlaylistClip* clip;
        Pattern* pattern;
        const NoteSequence::NoteList* source;
    };

    // Each pattern's notes are copied once per named state, however many clips play them.
    std::map<std::pair<const Pattern*, int>, NoteSequence::NoteList> sources;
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
                source = sources.emplace (key, pattern->notesOfState (clip)).first;

            placements.push_back ({ &clip, pattern, &source->second });

            // Room for every note of every pass, so that the list is never moved while it fills.
            size_t passes = 0;
            pattern->forEachClipPass (clip, ClipPass::playbackCap, [&] (const ClipPass&) { return ++passes > 0; });
            room += passes * source->second.size();
        }
    }

    NoteSequence::NoteList out;
    out.reserve (room);

    for (auto& placement : placements)
        placement.pattern->forEachClipPass (*placement.clip, ClipPass::playbackCap,
                                            [&] (const ClipPass& pass)
                                            {
                                                placePass (remap, *placement.source, pass, placement.clip->id,
                                                           placement.pattern->channel, out);
                                                return true;
                                            });

    const int count = (int) out.size();
    NoteSequence::ScopedBatch batch (target);

    if (! arrangement.tracks.empty() && ! arrangement.tracks.front().clips.empty())
        if (auto* first = arrangement.findPattern (arrangement.tracks.front().clips.front().patternId))
            target.setLanes (first->sequence->copyLanes());

    target.setNotes (std::move (out));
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
