/*
 * Answers the playlist view's questions by looking tracks, clips and patterns up in the
 * arrangement on each call and copying what it finds into plain records. Nothing is cached here,
 * so the answers follow the model as it stands. Clips are addressed by track and clip index,
 * patterns by index or id, and the calls about a clip's notes go from the clip to its pattern and
 * on to that pattern's sequence. An unknown index or id gives an empty record, 0, false or no
 * visit.
 */
#include "ui/playlist/PlaylistArrangementSource.h"

#include "model/arrangement/Arrangement.h"
#include "model/notes/sequence/NoteEdits.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

PlaylistPatternInfo PlaylistArrangementSource::describe (const Pattern& pattern)
{
    PlaylistPatternInfo info;
    info.id = pattern.id;
    info.name = pattern.name;
    info.colour = pattern.colour;
    info.length = pattern.length;
    info.isTrigger = pattern.isTrigger;
    // A pattern without a sequence reports version 0.
    info.notesVersion = pattern.sequence != nullptr ? pattern.sequence->getVersion() : 0;
    return info;
}

PlaylistClipInfo PlaylistArrangementSource::describe (const PlaylistClip& clip)
{
    PlaylistClipInfo info;
    info.id = clip.id;
    info.name = clip.name;
    info.start = clip.start;
    info.length = clip.length;
    info.row = clip.row;
    info.patternId = clip.patternId;
    info.patternOffset = clip.patternOffset;
    info.loopCount = clip.loopCount;
    info.colour = clip.colour;
    info.kind = clip.kind;
    info.isTake = clip.isTake;
    info.muted = clip.muted;
    info.state = clip.state;
    return info;
}

// The bounds check shared by the clip calls. The pointer leads into the track's own vector, so it
// is good only until that vector changes and should not be kept.
const PlaylistClip* PlaylistArrangementSource::clipAt (int trackIndex, int clipIndex) const noexcept
{
    if (trackIndex < 0 || trackIndex >= (int) arrangement.tracks.size())
        return nullptr;

    const auto& clips = arrangement.tracks[(size_t) trackIndex].clips;
    return clipIndex >= 0 && clipIndex < (int) clips.size() ? &clips[(size_t) clipIndex] : nullptr;
}

int PlaylistArrangementSource::getNumPatterns() const { return (int) arrangement.patterns.size(); }

PlaylistPatternInfo PlaylistArrangementSource::getPattern (int index) const
{
    if (index < 0 || index >= (int) arrangement.patterns.size())
        return {};

    // The entry is dereferenced unchecked, so the arrangement's pattern list must hold no null
    // pointers.
    return describe (*arrangement.patterns[(size_t) index]);
}

int PlaylistArrangementSource::getNumTracks() const { return (int) arrangement.tracks.size(); }

bool PlaylistArrangementSource::isTrackMuted (int trackIndex) const
{
    return trackIndex >= 0 && trackIndex < (int) arrangement.tracks.size()
           && arrangement.tracks[(size_t) trackIndex].muted;
}

int PlaylistArrangementSource::getNumClips (int trackIndex) const
{
    if (trackIndex < 0 || trackIndex >= (int) arrangement.tracks.size())
        return 0;

    return (int) arrangement.tracks[(size_t) trackIndex].clips.size();
}

PlaylistClipInfo PlaylistArrangementSource::getClip (int trackIndex, int clipIndex) const
{
    const auto* clip = clipAt (trackIndex, clipIndex);
    return clip != nullptr ? describe (*clip) : PlaylistClipInfo();
}

// On false, out keeps whatever the caller had in it.
bool PlaylistArrangementSource::findPattern (int patternId, PlaylistPatternInfo& out) const
{
    if (const auto* pattern = arrangement.findPattern (patternId))
    {
        out = describe (*pattern);
        return true;
    }

    return false;
}

double PlaylistArrangementSource::getDisplayLength (int patternId, double grid) const
{
    auto* pattern = arrangement.findPattern (patternId);
    return pattern != nullptr && pattern->sequence != nullptr ? pattern->displayLength (grid) : 0.0;
}

juce::String PlaylistArrangementSource::getStateName (int patternId, int stateId) const
{
    const auto* pattern = arrangement.findPattern (patternId);

    if (pattern == nullptr || pattern->sequence == nullptr)
        return {};

    // The local copy of the list pointer holds on to the list while the loop walks it.
    if (const auto states = pattern->sequence->getNamedStates().list)
        for (const auto& state : *states)
            if (state.id == stateId)
                return state.name;

    return {};
}

double PlaylistArrangementSource::songExtent() const { return arrangement.songExtent(); }

void PlaylistArrangementSource::forEachClipPass (int trackIndex, int clipIndex, int cap,
                                                 PlaylistPassVisitor& visitor) const
{
    const auto* clip = clipAt (trackIndex, clipIndex);
    // A missing clip leaves pattern null as well, so the one check below also covers the
    // dereference of clip further down.
    auto* pattern = clip != nullptr ? arrangement.findPattern (clip->patternId) : nullptr;

    if (pattern == nullptr || pattern->sequence == nullptr)
        return;

    pattern->forEachClipPass (
        *clip, cap,
        [&visitor] (const ClipPass& pass) {
            // The fields are filled by position, so their order must match the visitor's pass
            // record. The visitor's result is returned to the pattern's walk unchanged.
            return visitor.visitPass ({ pass.timelineStart, pass.length, pass.index, pass.patternStart });
        });
}

// A value to compare for equality only: it changes when the notes behind the clip may have
// changed, without reading the notes. It contains memory addresses, so it means nothing in another
// run of the program and must not be saved.
std::uint64_t PlaylistArrangementSource::getClipNotesStamp (int trackIndex, int clipIndex) const
{
    const auto* clip = clipAt (trackIndex, clipIndex);
    const auto* pattern = clip != nullptr ? arrangement.findPattern (clip->patternId) : nullptr;

    if (pattern == nullptr || pattern->sequence == nullptr)
        return 0;

    // The store's publish count, and for a clip of a named state the identity of the state list, which is
    // replaced whole whenever a state changes.
    auto stamp = (std::uint64_t) 0xcbf29ce484222325ull;
    // The multiplication after each XOR makes the order count: mixing 1 then 2 gives another stamp
    // than 2 then 1.
    const auto mix = [&stamp] (std::uint64_t value) { stamp = (stamp ^ value) * 0x100000001b3ull; };
    // The address tells two sequences apart that happen to have the same version.
    mix ((std::uint64_t) reinterpret_cast<std::uintptr_t> (pattern->sequence));
    mix (pattern->sequence->getVersion());

    // Clips with state 0 or below depend on the address and version alone.
    if (clip->state > 0)
    {
        mix ((std::uint64_t) reinterpret_cast<std::uintptr_t> (pattern->sequence->getNamedStates().list.get()));
        // Which state is current can change while the list stays the same object, so it is mixed
        // in too.
        mix ((std::uint64_t) pattern->sequence->getNamedStates().current);
    }

    // Setting the lowest bit keeps 0 free to mean a clip without notes to stamp. Stamps that
    // differ only in that bit become equal, as 6 and 7 both give 7.
    return stamp | 1u;
}

// The caller gets a vector of its own, chosen by the clip's state; an unknown clip or a pattern
// without a sequence gives an empty one.
std::vector<NoteData> PlaylistArrangementSource::copyClipNotes (int trackIndex, int clipIndex) const
{
    const auto* clip = clipAt (trackIndex, clipIndex);
    const auto* pattern = clip != nullptr ? arrangement.findPattern (clip->patternId) : nullptr;

    if (pattern == nullptr || pattern->sequence == nullptr)
        return {};

    return pattern->notesOfState (*clip);
}

} // namespace velmora::ui
