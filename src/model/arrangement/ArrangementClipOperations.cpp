/*
 * Carries out the playlist's clip edits: placing clips in rows, moving, duplicating, cutting,
 * erasing, renaming, and copying between arrangements. The functions in clipops change the
 * arrangement directly and record no undo step, so a caller wanting one brackets them with
 * ArrangementEditStep: begin before the first change, commit after the last; ClipClipboard::paste
 * does this itself. New clips go onto the first track through addCopy, which grows and sorts that
 * track's list, so clips are looked up again by id instead of being held by pointer. Cutting
 * follows the pass layout of Pattern::forEachClipPass, so the right-hand pieces continue where the
 * clip was cut.
 */
#include "model/arrangement/ArrangementClipOperations.h"

#include "model/arrangement/PlaylistRowLayout.h"
#include "model/notes/sequence/NoteEdits.h"

#include <algorithm>
#include <cmath>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace clipops
{
namespace
{
// In beats: a cut this close to either end of a clip does not count as crossing it, which avoids
// sliver pieces.
constexpr double crossMargin = 0.01;
constexpr double minimumPiece = PlaylistClip::shortestCutPiece;

void sortAllTracks (Arrangement& arrangement)
{
    for (auto& track : arrangement.tracks)
        track.sortClips();
}

void removeFromAllTracks (Arrangement& arrangement, const std::vector<int>& ids)
{
    for (auto& track : arrangement.tracks)
        Arrangement::removeClips (track, ids);
}

/** A copy of a clip onto the first track: a new id, every other field the template's. */
PlaylistClip& addCopy (Arrangement& arrangement, const PlaylistClip& from, double start, double length)
{
    // Needs at least one track. `from` must not refer to a clip inside the first track's list,
    // because addClip may reallocate that list before `from` is read; callers therefore pass a
    // copy held by value.
    auto& added = arrangement.addClip (arrangement.tracks.front(), from.patternId, start, length);
    const int id = added.id;
    // The assignment overwrites the new id too, so it was saved above and is put back. Start and
    // length are set again afterwards, so they stand exactly as passed and not as addClip clamped
    // them.
    added = from;
    added.id = id;
    added.start = start;
    added.length = length;
    // Sorting can move the clip to another slot, which leaves `added` on a different clip; the
    // result is looked up by id.
    arrangement.tracks.front().sortClips();
    return *arrangement.tracks.front().findClip (id);
}

/** The looped pattern's loop is on and spans more than a hair. */
bool loops (const Pattern& pattern) noexcept
{
    // The same test by which Pattern::forEachClipPass picks its looped branch. The two must agree,
    // or a cut would work out pieces for passes the clip does not play.
    const auto& loop = pattern.loop;
    return loop.present && loop.on && loop.start >= 0.0 && loop.end > loop.start + 1.0e-6;
}

/** The pass of the clip that holds the beat, or none. */
std::optional<ClipPass> passAt (Pattern& pattern, const PlaylistClip& clip, double beat)
{
    std::optional<ClipPass> found;
    // The walk visits passes in time order and ends at the cap, so a beat beyond the last visited
    // pass gives none.
    pattern.forEachClipPass (clip, ClipPass::beatLookupCap,
                             [&] (const ClipPass& pass)
                             {
                                 // Passes only move forward, so once one starts after the beat, no
                                 // later pass can hold it.
                                 if (beat < pass.timelineStart - 1.0e-9)
                                     return false;

                                 if (beat < pass.timelineStart + pass.length)
                                 {
                                     found = pass;
                                     return false;
                                 }

                                 return true;
                             });
    return found;
}

/** A right-hand piece of a cut: start, length, pattern offset, loop count. */
struct Piece
{
    // Start and length are timeline beats; offset is a beat inside the pattern.
    double start, length, offset;
    // 0 repeats until the piece ends, 1 plays a single pass, and a higher number limits the
    // passes.
    int loopCount;
};

/** The right-hand pieces of a clip cut at beat, with m = beat - start beats left of the cut. */
std::vector<Piece> rightPieces (Pattern* pattern, const PlaylistClip& clip, double beat)
{
    const double m = beat - clip.start;
    const double r = clip.start + clip.length - beat;
    const double off = clip.patternOffset;
    const int n = clip.loopCount;
    std::vector<Piece> pieces;

    if (pattern != nullptr && loops (*pattern) && n > 1)
    {
        // A counted loop: the piece plays the rest of the pass the beat falls in and the passes left after
        // it; after the last pass the clip is silent, and so is the right-hand side. A looped clip of one
        // pass fills its length, so the rest of the last pass ends where that pass ends.
        if (const auto pass = passAt (*pattern, clip, beat))
        {
            // Example: loop 0 to 4, clip at 0 with length 12 and 3 passes, cut at 6. The beat
            // falls in pass 1 (timeline 4 to 8), so patternBeat is 2 and left is 3 - 1 = 2. The
            // piece starts at 6 with length 6 and offset 2: it plays 2 beats to the loop end, then
            // one full pass of 4.
            const double patternBeat = pass->patternStart + (beat - pass->timelineStart);
            const int left = n - pass->index;

            if (left > 1)
                pieces.push_back ({ beat, r, patternBeat, left });
            else
                pieces.push_back ({ beat, std::min (r, pass->timelineStart + pass->length - beat), patternBeat, 1 });
        }
    }
    else if (pattern != nullptr && loops (*pattern))
    {
        // With a count of 0 or 1 a looped clip fills its whole length, so one piece with the same
        // count is enough. When no pass is found at the beat, the offset falls back to the plain
        // distance from the clip's start.
        const auto at = pattern->patternBeatAt (clip, beat);
        pieces.push_back ({ beat, r, at.has_value() ? *at : off + m, n });
    }
    else if (pattern != nullptr && n != 1)
    {
        // Without a loop, each pass runs from the offset to the pattern's end; the floor of 0.0625
        // keeps the division valid when the offset reaches or passes that end.
        const double period = std::max (pattern->length - off, 0.0625);
        // k is the number of whole passes left of the cut and q the beats into the current one.
        // The small addition keeps a quotient just under a whole number, through rounding, from
        // losing a pass.
        const int k = (int) std::floor (m / period + 1.0e-9);
        const double q = m - k * period;

        // The cut lies on a pass boundary, so one piece carries on with the passes left. With
        // period 4, 3 passes and a cut 8 beats in, k is 2 and the piece gets a count of 1.
        if (q < 1.0e-6)
        {
            if (n == 0)
                pieces.push_back ({ beat, r, off, 0 });
            else if (k < n)
                pieces.push_back ({ beat, r, off, std::max (n - k, 1) });
        }
        else
        {
            // Inside a pass two pieces are needed, because a repeating clip starts every pass at
            // its own offset and would repeat just the tail. With period 4, offset 0, length 12,
            // endless repeat and a cut at 6: k = 1, q = 2, d = 2, giving a single pass at 6
            // (length 2, offset 2) and a repeating piece at 8 (length 4, offset 0).
            const double d = std::min (r, period - q);

            if (n == 0 || k < n)
                pieces.push_back ({ beat, d, off + q, 1 });

            // When the rest of the pass already fills the clip, r - d is 0 and this piece is
            // dropped by the length filter below.
            if (n == 0)
                pieces.push_back ({ beat + d, r - d, off, 0 });
            else if (k + 1 < n)
                pieces.push_back ({ beat + d, r - d, off, std::max (n - k - 1, 1) });
        }
    }
    else
    {
        // One pass without a loop, or a pattern that was not found: the content simply continues m
        // beats further in.
        pieces.push_back ({ beat, r, off + m, 1 });
    }

    // Written as a negated comparison so that a NaN length is dropped as well. A dropped piece
    // leaves a gap, while the left part is still shortened.
    pieces.erase (
        std::remove_if (pieces.begin(), pieces.end(), [] (const Piece& p) { return ! (p.length >= minimumPiece); }),
        pieces.end());
    return pieces;
}
} // namespace

//==============================================================================
std::vector<int> layoutRows (const PlaylistTrack& track)
{
    std::vector<PlaylistClipSpan> spans;
    spans.reserve (track.clips.size());

    // Spans go in clip order because callers match the result to track.clips by index; adding,
    // removing or sorting clips makes a result stale.
    for (const auto& clip : track.clips)
        spans.push_back ({ clip.start, clip.length, clip.row });

    PlaylistRowLayout layout;
    layout.layout (spans);
    return layout.getRows();
}

int countRows (const PlaylistTrack& track)
{
    // Rows count from 0, so a highest row of 2 gives 3. An empty track still has one row.
    int rows = 1;

    for (const int row : layoutRows (track))
        rows = std::max (rows, row + 1);

    return rows;
}

int rowOfClip (const Arrangement& arrangement, int clipId)
{
    for (const auto& track : arrangement.tracks)
        for (size_t i = 0; i < track.clips.size(); ++i)
            if (track.clips[i].id == clipId)
                return layoutRows (track)[i];

    return -1;
}

void makeRowsConcrete (Arrangement& arrangement)
{
    for (auto& track : arrangement.tracks)
    {
        // A negative row means the layout chooses it. The rows come from a single layout taken
        // before any is written, so the clips stay where they were shown when later edits add or
        // move neighbours.
        const auto rows = layoutRows (track);

        for (size_t i = 0; i < track.clips.size(); ++i)
            if (track.clips[i].row < 0)
                track.clips[i].row = std::max (rows[i], 0);
    }
}

//==============================================================================
PlaylistClip* findClip (Arrangement& arrangement, int clipId) noexcept
{
    for (auto& track : arrangement.tracks)
        if (auto* clip = track.findClip (clipId))
            return clip;

    return nullptr;
}

const PlaylistClip* findClip (const Arrangement& arrangement, int clipId) noexcept
{
    // The cast is sound because the other overload only searches, and the result becomes const
    // again here.
    return findClip (const_cast<Arrangement&> (arrangement), clipId);
}

std::set<int> operatedSet (const std::set<int>& selectedIds, int primaryClipId)
{
    auto ids = selectedIds;

    // A negative id stands for no primary clip.
    if (primaryClipId >= 0)
        ids.insert (primaryClipId);

    return ids;
}

//==============================================================================
ClipMove beginClipMove (Arrangement& arrangement, const std::set<int>& selectedIds, int anchorClipId, bool duplicate)
{
    ClipMove move;

    if (arrangement.tracks.empty())
        return move;

    auto ids = selectedIds;
    // The anchor takes part even when it is not selected.
    ids.insert (anchorClipId);

    for (auto& track : arrangement.tracks)
    {
        // Only the clips being moved get a fixed row; the others stay free for the layout to
        // shift.
        const auto rows = layoutRows (track);

        for (size_t i = 0; i < track.clips.size(); ++i)
            if (ids.count (track.clips[i].id) > 0 && track.clips[i].row < 0)
                track.clips[i].row = std::max (rows[i], 0);
    }

    move.anchorClipId = anchorClipId;

    if (duplicate)
    {
        std::set<int> copies;

        for (const int id : ids)
        {
            const auto* found = findClip (arrangement, id);

            if (found == nullptr)
                continue;

            // Copied by value because addCopy can reallocate the list that `found` points into.
            const auto source = *found;
            const int copyId = addCopy (arrangement, source, source.start, source.length).id;
            copies.insert (copyId);

            if (id == anchorClipId)
                move.anchorClipId = copyId;
        }

        // From here on the copies are the moving clips and the originals stay put. Copies land on
        // the first track, even when their source is on another.
        ids = copies;
        move.copies.assign (copies.begin(), copies.end());
        arrangement.changed = true;
    }

    for (const int id : ids)
        if (const auto* clip = findClip (arrangement, id))
            move.entries.push_back ({ id, clip->start, std::max (clip->row, 0) });

    move.rowLimit = countRows (arrangement.tracks.front());
    return move;
}

//==============================================================================
std::vector<int> clipsCrossingBeat (const Arrangement& arrangement, double beat, int rowA, int rowB)
{
    std::vector<int> ids;

    if (arrangement.tracks.empty())
        return ids;

    const auto& track = arrangement.tracks.front();
    const auto rows = layoutRows (track);
    const int low = std::min (rowA, rowB), high = std::max (rowA, rowB);

    for (size_t i = 0; i < track.clips.size(); ++i)
    {
        const auto& clip = track.clips[i];

        // Takes are not cut. For a clip from 4 to 8 the beat must lie strictly between 4.01 and
        // 7.99.
        if (! clip.isTake && rows[i] >= low && rows[i] <= high && clip.start + crossMargin < beat
            && beat < clip.start + clip.length - crossMargin)
            ids.push_back (clip.id);
    }

    return ids;
}

int cutClipsAt (Arrangement& arrangement, double beat, int rowA, int rowB, CutMode mode)
{
    if (arrangement.tracks.empty())
        return 0;

    const auto ids = clipsCrossingBeat (arrangement, beat, rowA, rowB);

    if (ids.empty())
        return 0;

    // Every crossing clip gets its row before any piece is added, from one layout of the track.
    {
        auto& track = arrangement.tracks.front();
        const auto rows = layoutRows (track);

        for (size_t i = 0; i < track.clips.size(); ++i)
            if (track.clips[i].row < 0 && std::find (ids.begin(), ids.end(), track.clips[i].id) != ids.end())
                track.clips[i].row = std::max (rows[i], 0);
    }

    std::vector<int> leftParts, pieceIds;

    for (const int id : ids)
    {
        // Looked up afresh for each id, since adding the previous clip's pieces reorders the list.
        auto* clip = arrangement.tracks.front().findClip (id);

        if (clip == nullptr)
            continue;

        // rightPieces needs the full length, and the pieces need the other fields, so the clip is
        // saved before it is shortened.
        const auto original = *clip;
        clip->length = beat - original.start;
        leftParts.push_back (id);

        for (const auto& piece : rightPieces (arrangement.findPattern (original.patternId), original, beat))
        {
            // The reference holds only until the next addCopy, so the piece's own count and offset
            // are set at once. Its row comes from the original, which was given a fixed one above.
            auto& added = addCopy (arrangement, original, piece.start, piece.length);
            added.loopCount = piece.loopCount;
            added.patternOffset = piece.offset;
            pieceIds.push_back (added.id);
        }
    }

    // Removal waits until all clips are cut. Either mode still shortens or splits the clips first,
    // so the side that remains is the same as in a plain cut.
    if (mode == CutMode::removeLeft)
        removeFromAllTracks (arrangement, leftParts);
    else if (mode == CutMode::removeRight)
        removeFromAllTracks (arrangement, pieceIds);

    sortAllTracks (arrangement);
    arrangement.changed = true;
    // Counts the clips that were cut, not the pieces made.
    return (int) leftParts.size();
}

bool eraseClip (Arrangement& arrangement, int clipId)
{
    if (findClip (arrangement, clipId) == nullptr)
        return false;

    removeFromAllTracks (arrangement, { clipId });
    arrangement.changed = true;
    return true;
}

//==============================================================================
bool renameClip (Arrangement& arrangement, int clipId, const juce::String& name)
{
    auto* clip = findClip (arrangement, clipId);

    if (clip == nullptr || clip->name == name)
        return false;

    clip->name = name;
    arrangement.changed = true;
    return true;
}

bool renamePattern (Arrangement& arrangement, int patternId, const juce::String& name)
{
    auto* pattern = arrangement.findPattern (patternId);

    if (pattern == nullptr || pattern->name == name)
        return false;

    // The old name is kept to tell clips that follow the pattern's name from those renamed by
    // hand: a clip that is unnamed or still carries the old name takes the new one, any other
    // keeps its own.
    const auto oldName = pattern->name;
    pattern->name = name;

    for (auto& track : arrangement.tracks)
        for (auto& clip : track.clips)
            if (clip.patternId == patternId && (clip.name.isEmpty() || clip.name == oldName))
                clip.name = name;

    arrangement.changed = true;
    return true;
}

bool setPatternChannel (Arrangement& arrangement, int patternId, int channel)
{
    auto* pattern = arrangement.findPattern (patternId);

    // An unchanged channel also returns false, so `changed` is not set and no playback rebuild is
    // asked for.
    if (pattern == nullptr || channel < 0 || channel > 15 || pattern->channel == channel)
        return false;

    pattern->channel = channel;
    arrangement.changed = true;
    return true;
}
} // namespace clipops

//==============================================================================
void ArrangementEditStep::begin (Arrangement& arrangement)
{
    // Rows are fixed before the snapshot; done afterwards, filling them in would itself count as a
    // difference at commit.
    clipops::makeRowsConcrete (arrangement);
    before = arrangement.captureUndoState();
}

bool ArrangementEditStep::commit (Arrangement& arrangement)
{
    if (! before.has_value())
        return false;

    // Moving out of the optional leaves it engaged, so it is reset explicitly; a second commit
    // without a new begin then returns false.
    auto snapshot = std::move (*before);
    before.reset();
    return arrangement.commitUndoState (std::move (snapshot));
}

//==============================================================================
ClipClipboard& ClipClipboard::shared()
{
    // A single clipboard for the process, which lets clips be carried from one arrangement to
    // another.
    static ClipClipboard clipboard;
    return clipboard;
}

void ClipClipboard::clear()
{
    clips.clear();
    patterns.clear();
    sourceScope = 0;
}

void ClipClipboard::copy (const Arrangement& arrangement, const std::set<int>& clipIds)
{
    clear();
    sourceScope = arrangement.getIdScope();
    double earliest = 1.0e18;
    int lowestRow = 1048576;

    for (const int id : clipIds)
    {
        const auto* found = clipops::findClip (arrangement, id);

        if (found == nullptr)
            continue;

        auto clip = *found;

        // An automatic row is resolved in the copied clip alone, as the source arrangement is
        // const and stays unchanged.
        if (clip.row < 0)
            clip.row = std::max (clipops::rowOfClip (arrangement, id), 0);

        earliest = std::min (earliest, clip.start);
        lowestRow = std::min (lowestRow, clip.row);
        clips.push_back (std::move (clip));

        const auto* pattern = arrangement.findPattern (found->patternId);
        // Clips that share a pattern store it once.
        const bool known = std::any_of (patterns.begin(), patterns.end(),
                                        [&] (const PatternCopy& p) { return p.id == found->patternId; });

        if (pattern == nullptr || known)
            continue;

        PatternCopy copy;
        copy.id = pattern->id;
        copy.name = pattern->name;
        copy.colour = pattern->colour;
        copy.length = pattern->length;
        copy.loop = pattern->loop;
        copy.channel = pattern->channel;
        copy.isTrigger = pattern->isTrigger;
        copy.notes = pattern->sequence->copyNotes();
        copy.lanes = pattern->sequence->getCCLanes().copyLanes();
        copy.states = pattern->sequence->getNamedStates().list;
        copy.currentState = pattern->sequence->getNamedStates().current;
        copy.nextState = pattern->sequence->getNamedStates().nextId;
        patterns.push_back (std::move (copy));
    }

    // Positions become relative to the earliest clip and the topmost row: clips at beats 8 and 10
    // on rows 2 and 3 are stored at 0 and 2 on rows 0 and 1. With no clips the loop does not run,
    // so the large starting values are never used.
    for (auto& clip : clips)
    {
        clip.start -= earliest;
        clip.row -= lowestRow;
    }
}

int ClipClipboard::patternIdFor (Arrangement& arrangement, int copiedPatternId)
{
    const auto scope = arrangement.getIdScope();

    // Within the same id scope the id can only name the copied pattern or nothing. If that pattern
    // has gone, the result is 0, which no pattern uses as its id, and it is not rebuilt from the
    // stored copy.
    if (scope == sourceScope)
        return arrangement.findPattern (copiedPatternId) != nullptr ? copiedPatternId : 0;

    const auto key = std::make_pair (scope, copiedPatternId);
    const auto earlier = pastedCopies.find (key);

    if (earlier != pastedCopies.end() && arrangement.findPattern (earlier->second) != nullptr)
        return earlier->second;

    const auto copy =
        std::find_if (patterns.begin(), patterns.end(), [&] (const PatternCopy& p) { return p.id == copiedPatternId; });

    if (copy == patterns.end())
        return 0;

    // The new pattern takes the next free id here, so the copied id never clashes with one already
    // in use.
    auto& added = arrangement.addPattern (copy->name, copy->length);
    added.colour = copy->colour;
    added.loop = copy->loop;
    added.channel = copy->channel;
    added.isTrigger = copy->isTrigger;
    added.sequence->replaceAllNotes (copy->notes);
    added.sequence->getCCLanes().setLanes (copy->lanes);
    NoteEdits::setNamedStates (*added.sequence, copy->states, copy->currentState, copy->nextState);
    pastedCopies[key] = added.id;
    return added.id;
}

std::vector<int> ClipClipboard::paste (Arrangement& arrangement, double beat, int row)
{
    std::vector<int> ids;

    if (arrangement.tracks.empty() || clips.empty())
        return ids;

    ArrangementEditStep step;
    // Begun before patternIdFor can add patterns, so undoing the paste covers those as well as the
    // clips.
    step.begin (arrangement);

    for (const auto& clip : clips)
    {
        const int patternId = patternIdFor (arrangement, clip.patternId);

        // A clip whose pattern cannot be provided is skipped; the rest are still pasted.
        if (patternId == 0)
            continue;

        auto pasted = clip;
        pasted.patternId = patternId;
        pasted.row = juce::jlimit (0, PlaylistClip::maxRow, row + clip.row);
        // Each start is clamped on its own: pasting at -1 puts clips stored at 0 and 2 on beats 0
        // and 1. A beat that is not finite leaves the stored starts, counted from 0.
        const double start = std::isfinite (beat) ? std::max (beat + clip.start, 0.0) : clip.start;
        ids.push_back (clipops::addCopy (arrangement, pasted, start, clip.length).id);
    }

    for (auto& track : arrangement.tracks)
        track.sortClips();

    arrangement.changed = true;
    // Comes after the last change, and adds an undo step only when the arrangement really differs
    // from the snapshot.
    step.commit (arrangement);
    return ids;
}

} // namespace velmora::model
