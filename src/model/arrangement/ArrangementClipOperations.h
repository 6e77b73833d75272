#pragma once

#include "model/arrangement/Arrangement.h"

#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** The edits of the playlist that change clips, on the model: stacking rows, the undo step of a gesture,
    the start of a move (with duplication), the knife cut and the erase. The clip clipboard is ClipClipboard
    below. Message thread only; the view keeps its selection and calls these with it.
*/
namespace clipops
{
//==============================================================================
// Rows
/** The stacking row of each clip of the track, in the track's order (the playlist's row layout). */
std::vector<int> layoutRows (const PlaylistTrack& track);

/** The rows the track's clips use: the highest row + 1, at least 1. */
int countRows (const PlaylistTrack& track);

/** A clip's row: its layout row in the first track that holds it (its own row when it has one); -1 when
    no track holds it.
*/
int rowOfClip (const Arrangement& arrangement, int clipId);

/** Writes its layout row into every clip whose row is automatic. */
void makeRowsConcrete (Arrangement& arrangement);

//==============================================================================
// Lookups
/** The first clip with that id over the tracks in order, or null; it lives until its track changes. */
PlaylistClip* findClip (Arrangement& arrangement, int clipId) noexcept;
const PlaylistClip* findClip (const Arrangement& arrangement, int clipId) noexcept;

/** The clips an operation works on: the selection plus the primary clip when there is one. */
std::set<int> operatedSet (const std::set<int>& selectedIds, int primaryClipId);

//==============================================================================
// Moves
/** One clip of a move as it was when the move began. */
struct MoveEntry
{
    int clipId = 0;
    double start = 0.0;
    int row = 0;
};

/** What a move gesture reads: the clips it moves, its anchor, the row limit, and the copies a duplicating
    start made (empty otherwise; they are then the new selection).
*/
struct ClipMove
{
    std::vector<MoveEntry> entries;
    int anchorClipId = -1;
    int rowLimit = 1; ///< the rows the first track's layout uses
    std::vector<int> copies;
};

/** Starts moving the selected clips and the anchor: their automatic rows are made concrete; with
    duplicate, each is first copied onto the first track and the copies move instead. Nothing is committed:
    the gesture commits once at its end, so a duplicate-and-move is one undo step. Empty without tracks.
*/
ClipMove beginClipMove (Arrangement& arrangement, const std::set<int>& selectedIds, int anchorClipId, bool duplicate);

//==============================================================================
// Knife cut and erase
/** How a cut treats the two sides. */
enum class CutMode
{
    split = 0, ///< keep both
    removeLeft = 1, ///< keep the right-hand pieces
    removeRight = 2 ///< keep the shortened left parts
};

/** The ids of the first track's clips, without a take, whose row lies between the two rows and which the
    beat crosses at least 0.01 beats inside either end.
*/
std::vector<int> clipsCrossingBeat (const Arrangement& arrangement, double beat, int rowA, int rowB);

/** Cuts the crossing clips at the beat: each keeps its left part and the right-hand side becomes new
    clips that play on as the clip did (a pass cut in its middle, the remaining whole passes). The caller
    commits the undo step. Returns the number of clips cut.
*/
int cutClipsAt (Arrangement& arrangement, double beat, int rowA, int rowB, CutMode mode);

/** Removes the clip with that id from every track, keeping the order of the others; false when none had it. */
bool eraseClip (Arrangement& arrangement, int clipId);

//==============================================================================
// Names and channels (the caller wraps each in one edit step)
/** Gives the clip the name; false when there is no such clip or it already had that name. */
bool renameClip (Arrangement& arrangement, int clipId, const juce::String& name);

/** Gives the pattern the name, and with it every clip of the pattern whose name is empty or exactly the
    pattern's old name (clips with names of their own keep them); false when there is no such pattern or it
    already had that name.
*/
bool renamePattern (Arrangement& arrangement, int patternId, const juce::String& name);

/** Sets the pattern's MIDI channel (0 automatic, 1..15); false when there is no such pattern, the channel is
    out of range, or it already had it.
*/
bool setPatternChannel (Arrangement& arrangement, int patternId, int channel);
} // namespace clipops

//==============================================================================
/** The undo step of one playlist gesture: begun before its first change (automatic rows are made concrete
    first, so that the step restores the rows the user saw), committed once after its last.
*/
class ArrangementEditStep
{
public:
    void begin (Arrangement& arrangement);

    /** Records one undo step when the arrangement changed since begin; false (and nothing recorded) when it
        did not or when no step was begun.
    */
    bool commit (Arrangement& arrangement);

    bool isOpen() const noexcept { return before.has_value(); }
    void cancel() noexcept { before.reset(); }

private:
    std::optional<ArrangementUndoState> before;
};

//==============================================================================
/** The playlist's clip clipboard: copies of clips (all fields) with positions relative to the earliest
    start and the lowest row, and a copy of each pattern they play.

    One clipboard serves every playlist of every plug-in instance in the process (shared()); it is never
    saved. Pasted into the arrangement it was copied from, a clip plays its own pattern, or is skipped when
    that pattern was deleted. Pasted into another arrangement (another instance, or the same one after a
    state load), where the same pattern id names something else or nothing, the paste adds the pattern's
    copy once and the clips play that.
*/
class ClipClipboard
{
public:
    /** The clipboard of the process. Message thread only. */
    static ClipClipboard& shared();

    /** Replaces the contents with the clips with these ids, made relative, and copies of their patterns. */
    void copy (const Arrangement& arrangement, const std::set<int>& clipIds);

    /** Adds the clips to the first track with their starts after beat and their rows below row, as one
        undo step; returns the new ids (none with an empty clipboard or without tracks).
    */
    std::vector<int> paste (Arrangement& arrangement, double beat, int row);

    const std::vector<PlaylistClip>& getClips() const noexcept { return clips; }
    bool isEmpty() const noexcept { return clips.empty(); }
    void clear();

private:
    struct PatternCopy
    {
        int id = 0;
        juce::String name;
        int colour = 0;
        double length = 4.0;
        PatternLoop loop;
        int channel = 0;
        bool isTrigger = false;
        NoteSequence::NoteList notes;
        NoteSequence::LaneList lanes;
        NoteSequence::StateListPtr states;
        int currentState = 0, nextState = 1;
    };

    /** The id the pasted clips of a copied pattern play in the arrangement; 0 to skip them. */
    int patternIdFor (Arrangement& arrangement, int copiedPatternId);

    std::vector<PlaylistClip> clips;
    std::vector<PatternCopy> patterns;
    std::uint64_t sourceScope = 0;
    std::map<std::pair<std::uint64_t, int>, int> pastedCopies; ///< (scope, copied id) -> the added pattern's id
};

} // namespace velmora::model
