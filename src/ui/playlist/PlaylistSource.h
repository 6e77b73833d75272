#pragma once

#include "model/notes/types/NoteData.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** One clip as the playlist view reads it. */
struct PlaylistClipInfo
{
    int id = 0;
    juce::String name; ///< empty = show the pattern's name
    double start = 0.0; ///< timeline beat
    double length = 4.0; ///< beats
    int row = -1; ///< stacking row, -1 automatic
    int patternId = 0;
    int colour = 0; ///< 0 = the pattern's colour, else ARGB
    int kind = 0; ///< 0 note clip, 1 trigger clip
    bool isTake = false;
    bool muted = false;
    int state = 0; ///< the named note state it plays, 0 = the live notes
    double patternOffset = 0.0; ///< the pattern beat at which the first pass starts
    int loopCount = 1; ///< passes: 1 once, 0 repeat across the clip's length, n at most n
};

/** One pattern as the playlist view reads it. */
struct PlaylistPatternInfo
{
    int id = 0;
    juce::String name;
    int colour = 0; ///< 0 = default colour
    double length = 4.0;
    bool isTrigger = false;
    std::uint64_t notesVersion = 0; ///< changes whenever the pattern's store publishes its notes
};

/** One pass of a clip over its pattern, handed to a PlaylistPassVisitor. */
struct PlaylistClipPass
{
    double timelineStart = 0.0;
    double length = 0.0;
    int index = 0;
    double patternStart = 0.0; ///< the pattern beat the pass starts at
};

/** Receives the passes of a clip in order; returns false to stop the walk. */
class PlaylistPassVisitor
{
public:
    virtual ~PlaylistPassVisitor() = default;
    virtual bool visitPass (const PlaylistClipPass& pass) = 0;
};

/** What the playlist view reads of the arrangement it shows: tracks, their clips, patterns, named states,
    the passes of a clip and the song's extent. The view never edits through it; tracks and clips are
    addressed by their index in the arrangement's lists, in display order.
*/
class PlaylistSource
{
public:
    virtual ~PlaylistSource() = default;

    virtual int getNumPatterns() const = 0;

    /** The pattern at an index of the arrangement's list (0 .. getNumPatterns() - 1). */
    virtual PlaylistPatternInfo getPattern (int index) const = 0;

    virtual int getNumTracks() const = 0;
    virtual bool isTrackMuted (int trackIndex) const = 0;
    virtual int getNumClips (int trackIndex) const = 0;
    virtual PlaylistClipInfo getClip (int trackIndex, int clipIndex) const = 0;

    /** The pattern with that id; false (out untouched) when there is none. */
    virtual bool findPattern (int patternId, PlaylistPatternInfo& out) const = 0;

    /** The length a new clip of the pattern gets: the pattern's length, or its notes' end rounded up to
        the grid when a note starts at or after it; 0 when no pattern has that id.
    */
    virtual double getDisplayLength (int patternId, double grid) const = 0;

    /** The name of a named note state of a pattern's store; empty when the pattern or state is unknown. */
    virtual juce::String getStateName (int patternId, int stateId) const = 0;

    /** The greatest clip end over every track, at least 4. */
    virtual double songExtent() const = 0;

    /** Walks the passes of a clip over its pattern, at most cap of them; nothing when the pattern is gone. */
    virtual void forEachClipPass (int trackIndex, int clipIndex, int cap, PlaylistPassVisitor& visitor) const = 0;

    /** A number that changes whenever the notes a clip plays may have changed (its pattern's store
        published, or its named states changed); 0 when the pattern is gone.
    */
    virtual std::uint64_t getClipNotesStamp (int trackIndex, int clipIndex) const = 0;

    /** The notes a clip plays: those of its named state when it plays another one that holds notes, else
        the pattern's live notes. Empty when the pattern is gone.
    */
    virtual std::vector<NoteData> copyClipNotes (int trackIndex, int clipIndex) const = 0;
};

} // namespace velmora::ui
