#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

/** The plain records of the playlist model: clips, tracks, markers, a pattern's loop settings, the passes
    of a clip, and the undo snapshot of an arrangement. See Arrangement.h for the model that holds them.
*/

#include "model/ModelNamespace.h"

namespace velmora::model
{

//==============================================================================
/** One recorded cue of a take. */
struct TakeCue
{
    int index = -1; ///< "idx": the trigger cue
    double armBeat = 0.0; ///< "arm"
    double releaseBeat = -1.0; ///< "rel"
    int note = -1; ///< "nn"
    int channel = -1; ///< "ch"
    int velocity = 100; ///< "vel"

    bool operator== (const TakeCue& o) const noexcept
    {
        return index == o.index && armBeat == o.armBeat && releaseBeat == o.releaseBeat && note == o.note
               && channel == o.channel && velocity == o.velocity;
    }
};

/** One clip on a track: where a pattern plays on the timeline. */
struct PlaylistClip
{
    int id = 0;
    juce::String name; ///< a copy of the pattern's name when created
    int colour = 0; ///< 0 = the pattern's colour, else ARGB
    int kind = 0; ///< 0 = note clip, 1 = trigger clip
    bool isTake = false; ///< the clip carries a recorded take
    std::vector<TakeCue> takeCues;
    int takeSourcePattern = 0; ///< "srcPat"
    double takeLength = 4.0; ///< "len" of the take
    double start = 0.0; ///< timeline beat, >= 0
    double length = 4.0; ///< beats, >= 0.25
    int patternId = 0;
    double patternOffset = 0.0; ///< the pattern beat at which the first pass starts
    int loopCount = 1; ///< passes: 1 once, 0 repeat across the clip's length, n at most n
    bool muted = false;
    int state = 0; ///< the named note state played, 0 = the live notes
    int row = -1; ///< stacking row inside the track, -1 automatic, else 0..255

    static constexpr int noteClip = 0;
    static constexpr int triggerClip = 1;
    static constexpr double minimumLength = 0.25;
    /** A knife cut can leave pieces shorter than minimumLength, but none shorter than this: a saved length
        from here up may be such a piece and is read as it is.
    */
    static constexpr double shortestCutPiece = 1.0e-6;
    static constexpr int maxRow = 255;

    /** Equal in everything the undo history compares (take cues and take details are not). */
    bool sameForUndo (const PlaylistClip& o) const noexcept
    {
        return id == o.id && name == o.name && colour == o.colour && kind == o.kind && start == o.start
               && length == o.length && patternId == o.patternId && patternOffset == o.patternOffset
               && loopCount == o.loopCount && muted == o.muted && isTake == o.isTake && row == o.row
               && state == o.state;
    }
};

/** One track: a row of clips, kept stably sorted by start. */
struct PlaylistTrack
{
    int id = 0;
    juce::String name;
    int colour = 0; ///< 0 = default
    std::vector<PlaylistClip> clips;
    bool muted = false;
    bool solo = false;

    /** Sorts the clips by start; equal starts keep their order. */
    void sortClips();

    /** The clip with that id, or null; the pointer lives until the clip list changes. */
    PlaylistClip* findClip (int clipId) noexcept;
};

/** A timeline marker. */
struct PlaylistMarker
{
    double beat = 0.0;
    juce::String name;
    int timeSigNumerator = 4;
    int timeSigDenominator = 4;

    bool operator== (const PlaylistMarker& o) const noexcept
    {
        return beat == o.beat && name == o.name && timeSigNumerator == o.timeSigNumerator
               && timeSigDenominator == o.timeSigDenominator;
    }
};

/** Where playback wraps while no loop is on: never, in practice. */
constexpr double endlessLoopEndBeats = 999999.0;

/** A pattern's own copy of the roll's loop settings. */
struct PatternLoop
{
    bool present = false;
    bool on = false;
    double start = 0.0; ///< "s"
    double end = 0.0; ///< "e"
    double rawEnd = -1.0; ///< "raw"
    double count = 0.0; ///< "n"
    bool manualEnd = false; ///< "man"
    bool ghosted = true; ///< "gh": the end marker is ghosted

    bool operator== (const PatternLoop& o) const noexcept
    {
        return present == o.present && on == o.on && start == o.start && end == o.end && rawEnd == o.rawEnd
               && count == o.count && manualEnd == o.manualEnd && ghosted == o.ghosted;
    }

    bool operator!= (const PatternLoop& o) const noexcept { return ! operator== (o); }
};

/** One pass of a clip over its pattern. */
struct ClipPass
{
    double timelineStart = 0.0;
    double patternStart = 0.0;
    double length = 0.0;
    int index = 0;

    /** True when a pattern note sounds in this pass: it starts before the pass ends and ends after the pass
        begins (1e-9 beat of tolerance at both ends).
    */
    bool holdsNote (double noteStart, double noteLength) const noexcept
    {
        const double r = noteStart - patternStart;
        return ! (r >= length - 1.0e-9 || r + noteLength <= 1.0e-9);
    }

    /** The pass caps of the walk's callers. */
    static constexpr int playbackCap = 512; ///< flattening and trigger hits
    static constexpr int painterCap = 4096;
    static constexpr int viewCap = 64;
    static constexpr int beatLookupCap = 1048576;
};

//==============================================================================
/** What an undo snapshot keeps of a pattern (its notes and lanes stay in the pattern object). */
struct PatternSummary
{
    int id = 0;
    juce::String name;
    int colour = 0;
    double length = 4.0;
    bool isTrigger = false;
    int channel = 0;
    PatternLoop loop;

    bool operator== (const PatternSummary& o) const noexcept
    {
        return id == o.id && name == o.name && colour == o.colour && length == o.length && isTrigger == o.isTrigger
               && channel == o.channel && loop == o.loop;
    }
};

/** A value copy of an arrangement without notes: one step of the playlist's undo history. */
struct ArrangementUndoState
{
    std::int64_t serial = 0; ///< 0 when built, a process-wide running number once committed
    std::vector<PlaylistTrack> tracks;
    std::vector<PlaylistMarker> markers;
    std::vector<PatternSummary> patterns;
    int nextPatternId = 1, nextClipId = 1, nextTrackId = 1;
    int armedPatternId = 0;

    /** Equal as the undo commit compares: tracks, clips, markers and pattern summaries, and the armed
        pattern; the counters, the take cues and the serial are not compared.
    */
    bool sameForUndo (const ArrangementUndoState& o) const noexcept;

    /** True when a summary names that pattern id. */
    bool namesPattern (int patternId) const noexcept;
};

} // namespace velmora::model
