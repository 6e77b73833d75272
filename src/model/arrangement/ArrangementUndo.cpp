/*
 * Builds, compares and restores the note-free snapshots behind the playlist's undo and redo. A
 * caller captures the state before an edit and commits it afterwards, and the commit keeps it only
 * if the arrangement now differs. A history step swaps the present state with the last one on a
 * stack and rebuilds the arrangement from it. Since snapshots hold no notes, the pattern objects
 * themselves move between the live list and deletedPatterns, which lets a later step bring a
 * removed pattern back with its notes.
 */
#include "model/arrangement/Arrangement.h"

#include "model/notes/sequence/HistorySerial.h"

#include <algorithm>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
bool sameTrack (const PlaylistTrack& a, const PlaylistTrack& b) noexcept
{
    if (a.id != b.id || a.name != b.name || a.colour != b.colour || a.muted != b.muted || a.solo != b.solo
        || a.clips.size() != b.clips.size())
        return false;

    // The clip counts were found equal above, so the index is valid in both lists. Clip order
    // matters: the same clips in another order count as a difference.
    for (size_t i = 0; i < a.clips.size(); ++i)
        if (! a.clips[i].sameForUndo (b.clips[i]))
            return false;

    return true;
}

// A field added here must also be written back in restoreSnapshot and compared in PatternSummary,
// or undo will lose it.
PatternSummary summaryOf (const Pattern& pattern)
{
    PatternSummary s;
    s.id = pattern.id;
    s.name = pattern.name;
    s.colour = pattern.colour;
    s.length = pattern.length;
    s.isTrigger = pattern.isTrigger;
    s.channel = pattern.channel;
    s.loop = pattern.loop;
    return s;
}

// Hands over ownership of the pattern and closes the gap in the list, or returns null and leaves
// the list as it was.
std::unique_ptr<Pattern> takeById (std::vector<std::unique_ptr<Pattern>>& list, int id)
{
    for (auto it = list.begin(); it != list.end(); ++it)
    {
        if ((*it)->id == id)
        {
            auto pattern = std::move (*it);
            list.erase (it);
            return pattern;
        }
    }

    return nullptr;
}
} // namespace

//==============================================================================
bool ArrangementUndoState::sameForUndo (const ArrangementUndoState& o) const noexcept
{
    // The sizes must match before the std::equal calls below, which read as many elements from the
    // other side as this side has.
    if (tracks.size() != o.tracks.size() || patterns.size() != o.patterns.size() || markers.size() != o.markers.size()
        || armedPatternId != o.armedPatternId)
        return false;

    return std::equal (patterns.begin(), patterns.end(), o.patterns.begin())
           && std::equal (markers.begin(), markers.end(), o.markers.begin())
           && std::equal (tracks.begin(), tracks.end(), o.tracks.begin(), sameTrack);
}

bool ArrangementUndoState::namesPattern (int patternId) const noexcept
{
    return std::any_of (patterns.begin(), patterns.end(), [=] (const PatternSummary& s) { return s.id == patternId; });
}

//==============================================================================
ArrangementUndoState Arrangement::captureUndoState() const
{
    ArrangementUndoState state;
    state.tracks = tracks;
    state.markers = markers;
    state.patterns.reserve (patterns.size());

    for (auto& pattern : patterns)
        state.patterns.push_back (summaryOf (*pattern));

    state.nextPatternId = nextPatternId;
    state.nextClipId = nextClipId;
    state.nextTrackId = nextTrackId;
    state.armedPatternId = armedPatternId;
    return state;
}

bool Arrangement::commitUndoState (ArrangementUndoState before)
{
    // An edit that altered only counters or take cues compares equal here, so it adds no step and
    // leaves the redo stack alone.
    if (before.sameForUndo (captureUndoState()))
        return false;

    before.serial = (std::int64_t) nextHistorySerial();
    undoStack.push_back (std::move (before));

    // Drops the oldest steps from the front: with a cap of 3 and 4 entries, the erased range is
    // the first entry alone.
    if ((int) undoStack.size() > maxUndoStates)
        undoStack.erase (undoStack.begin(), undoStack.end() - maxUndoStates);

    // The redo states followed from the arrangement as it was before this edit, so they no longer
    // apply.
    redoStack.clear();
    return true;
}

// Works in both directions: with undoStack as the source it steps back, with redoStack it steps
// forward.
bool Arrangement::stepHistory (std::vector<ArrangementUndoState>& from, std::vector<ArrangementUndoState>& to)
{
    if (from.empty())
        return false;

    auto target = std::move (from.back());
    from.pop_back();

    // The present state must be captured before the restore overwrites it. It takes over the
    // target's serial, so a step keeps its number while it moves between the stacks.
    auto current = captureUndoState();
    current.serial = target.serial;
    to.push_back (std::move (current));
    restoreSnapshot (target);
    return true;
}

void Arrangement::restoreSnapshot (const ArrangementUndoState& snapshot)
{
    std::vector<std::unique_ptr<Pattern>> restored;

    for (auto& summary : snapshot.patterns)
    {
        // The live list is searched before the bin. Taking a pattern out also means that what
        // remains in the live list afterwards is what the snapshot does not name.
        auto pattern = takeById (patterns, summary.id);

        if (pattern == nullptr)
            pattern = takeById (deletedPatterns, summary.id);

        // A summary has no notes to rebuild a pattern from, so one found in neither list is left
        // out and its clips are removed further down.
        if (pattern == nullptr)
            continue;

        pattern->name = summary.name;
        pattern->colour = summary.colour;
        pattern->length = summary.length;
        pattern->isTrigger = summary.isTrigger;
        pattern->channel = summary.channel;
        pattern->loop = summary.loop;
        restored.push_back (std::move (pattern));
    }

    // What the snapshot does not name goes to the bin; the pattern bound to the main sequence always stays.
    std::vector<std::unique_ptr<Pattern>> bound;

    for (auto& pattern : patterns)
    {
        if (pattern->ownsSequence())
            deletedPatterns.push_back (std::move (pattern));
        else
            bound.push_back (std::move (pattern));
    }

    patterns.clear();
    // Bound patterns the snapshot did not name go in front of the restored ones, which keep the
    // snapshot's order.
    restored.insert (restored.begin(), std::make_move_iterator (bound.begin()), std::make_move_iterator (bound.end()));
    patterns = std::move (restored);
    // Trimming waits until the patterns needed again have left the bin, so it cannot discard them.
    trimBin();

    tracks = snapshot.tracks;
    markers = snapshot.markers;

    // Runs after the pattern list is final, because a clip is kept only if its pattern can be
    // found there.
    for (auto& track : tracks)
        track.clips.erase (std::remove_if (track.clips.begin(), track.clips.end(),
                                           [this] (const PlaylistClip& c)
                                           { return findPattern (c.patternId) == nullptr; }),
                           track.clips.end());

    raiseCounters (snapshot.nextPatternId, snapshot.nextClipId, snapshot.nextTrackId);
    armedPatternId = findPattern (snapshot.armedPatternId) != nullptr ? snapshot.armedPatternId : 0;
    changed = true;
}

} // namespace velmora::model
