#pragma once

#include "model/arrangement/ArrangementTypes.h"
#include "model/notes/sequence/NoteSequence.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

//==============================================================================
/** A pattern of the playlist: a note store (its own, or the processor's main sequence after bindTo) with
    a length, loop settings, a MIDI channel and a trigger flag.
*/
class Pattern
{
public:
    explicit Pattern (int patternId);
    ~Pattern();

    int id = 0; ///< unique among the arrangement's patterns, > 0
    juce::String name;
    int colour = 0; ///< 0 = default colour
    std::unique_ptr<NoteSequence> ownSequence;
    NoteSequence* sequence = nullptr; ///< the store played and edited: the own one or the main sequence
    double length = 4.0; ///< >= 0.25
    PatternLoop loop;
    int channel = 0; ///< MIDI channel 1..15 given to notes on the automatic channel; 0 = none
    double contentEnd = 0.0; ///< latest note end (see refreshExtent)
    double lastNoteStart = 0.0; ///< latest note start
    bool isTrigger = false; ///< its notes are key presses that fire trigger cues

    static constexpr double minimumLength = 0.25;

    /** True while the pattern plays its own store rather than the main sequence. */
    bool ownsSequence() const noexcept { return ownSequence != nullptr; }

    /** Frees the own store and plays the given one (the main sequence) from now on. */
    void bindTo (NoteSequence& mainSequence);

    /** Recomputes contentEnd and lastNoteStart when the store published since the last time. */
    void refreshExtent();

    /** The length shown: the pattern's own unless a note starts at or after its end, then the content
        end rounded up to the grid (at least 0.25).
    */
    double displayLength (double grid);

    /** The notes a clip plays: those of its named state when it names another existing state that holds
        notes, else a copy of the live notes.
    */
    NoteSequence::NoteList notesOfState (const PlaylistClip& clip) const;

    /** The pattern beat that sounds at a timeline beat of the clip, or none between or after passes. */
    std::optional<double> patternBeatAt (const PlaylistClip& clip, double beat);

    /** Walks the passes of a clip over this pattern, at most cap of them, handing each ClipPass to the
        visitor in order; the visitor returns false to stop. Allocates nothing.
    */
    template <typename Visitor>
    void forEachClipPass (const PlaylistClip& clip, int cap, Visitor&& visitor);

private:
    const void* extentSnapshot = nullptr;
    std::uint64_t extentVersion = 0;
    bool extentValid = false;

    JUCE_DECLARE_NON_COPYABLE (Pattern)
};

/** A new pattern with id 0, no name, length 4, channel 0 and its own empty store (the one it shows); every
    other field keeps its default. The store goes with the pattern.
*/
std::unique_ptr<Pattern> makePattern();

//==============================================================================
/** The playlist of one Scrivet: its patterns, tracks with their clips, markers, id counters, and the
    undo history of its edits.

    A plain object with public lists, used on the message thread only. Its operations keep ids unique,
    clamp placements and set `changed`; views edit clips and tracks in place and then commit an undo
    step (captureUndoState before the first change, commitUndoState after the last).

    Pattern objects stay alive while they are in any of the three pattern lists: a pattern removed by an
    edit goes to the bin (discardPattern), where an undo finds it again; patterns taken out by clear and
    clearAll are retired, and freed only by clearPatterns once nothing can point at them.
*/
class Arrangement
{
public:
    Arrangement();
    ~Arrangement();

    std::vector<std::unique_ptr<Pattern>> patterns; ///< in display order
    std::vector<std::unique_ptr<Pattern>> retiredPatterns; ///< taken out by clear and clearAll
    std::vector<ArrangementUndoState> undoStack; ///< oldest first, at most maxUndoStates
    std::vector<ArrangementUndoState> redoStack;
    std::vector<std::unique_ptr<Pattern>> deletedPatterns; ///< the bin of patterns removed by edits
    std::vector<PlaylistTrack> tracks; ///< top to bottom
    std::vector<PlaylistMarker> markers;
    int nextPatternId = 1, nextClipId = 1, nextTrackId = 1;
    int armedPatternId = 0; ///< 0 = none
    bool changed = false; ///< read and cleared by the playback rebuild

    static constexpr int maxUndoStates = 100;
    static constexpr int binTarget = 64;

    //==============================================================================
    // Patterns
    /** A new pattern with the next id, named "Pattern <id>" when the name is empty, with its own empty store. */
    Pattern& addPattern (const juce::String& name, double length);

    /** The same with a given id and the name unchanged; the counter moves past the id. */
    Pattern& addPatternWithId (int id, const juce::String& name, double length);

    Pattern* findPattern (int id) const noexcept;

    /** The first pattern that plays the main sequence, or null. */
    Pattern* findBoundPattern() const noexcept;

    /** A copy of a pattern: colour, channel, trigger flag, notes, lanes and named states (not the loop). */
    Pattern& duplicatePattern (const Pattern& source, const juce::String& name);

    /** Takes a pattern that an edit removed from `patterns` into the bin, then frees the oldest binned
        patterns that no undo or redo snapshot names while the bin holds more than binTarget.
    */
    void discardPattern (std::unique_ptr<Pattern> pattern);

    /** Moves every pattern to the end of retiredPatterns. */
    void retirePatterns();

    /** Frees the retired patterns (once the editor no longer shows one). */
    void clearPatterns();

    //==============================================================================
    // Tracks and clips
    PlaylistTrack& addTrack (const juce::String& name);
    PlaylistTrack& addTrackWithId (int id, const juce::String& name);
    PlaylistTrack* findTrack (int id) noexcept;

    /** A new clip of a pattern on the track (start >= 0, length >= 0.25), placed in start order. The
        reference lives until the track's clip list changes.
    */
    PlaylistClip& addClip (PlaylistTrack& track, int patternId, double start, double length);

    /** Removes the track's clips whose ids are in the list, keeping the order of the rest. */
    static void removeClips (PlaylistTrack& track, const std::vector<int>& clipIds);

    //==============================================================================
    // Whole arrangement
    /** Empties everything (patterns retired), then adds "Pattern 1" (length max (defaultLength, 4)) and the
        track "MAIN".
    */
    void clear (double defaultLength);

    /** The same without the default pattern and track. */
    void clearAll();

    /** Each counter becomes max (counter, max (value, 1)). */
    void raiseCounters (int nextPattern, int nextClip, int nextTrack) noexcept;

    /** The greatest clip end over every track (muted clips too), at least 4. */
    double songExtent() const noexcept;

    void markChanged() noexcept { changed = true; }

    //==============================================================================
    // Identity of the id space (read by the clip clipboard)
    /** A number unique in the process that is renewed whenever the ids start again (construction, clear,
        clearAll): while it stays the same, a pattern id names the same pattern or none.
    */
    std::uint64_t getIdScope() const noexcept { return idScope; }

    //==============================================================================
    // Undo history
    /** A snapshot of the arrangement now (serial 0). */
    ArrangementUndoState captureUndoState() const;

    /** Keeps `before` as an undo step when the arrangement differs from it now: true when it did (the
        redo history is then emptied), false when nothing changed.
    */
    bool commitUndoState (ArrangementUndoState before);

    /** Moves one step from one history to the other (undo: undoStack to redoStack); false when empty. */
    bool stepHistory (std::vector<ArrangementUndoState>& from, std::vector<ArrangementUndoState>& to);

    bool undo() { return stepHistory (undoStack, redoStack); }
    bool redo() { return stepHistory (redoStack, undoStack); }

    /** The serial of the step an undo (or redo) would take, 0 when there is none; in the order of the note
        stores' steps (nextHistorySerial).
    */
    std::int64_t getNewestSerial (bool redo) const noexcept
    {
        const auto& stack = redo ? redoStack : undoStack;
        return stack.empty() ? 0 : stack.back().serial;
    }

    /** Brings the arrangement back to a snapshot, taking patterns back from the bin. */
    void restoreSnapshot (const ArrangementUndoState& snapshot);

private:
    void trimBin();
    static std::uint64_t makeIdScope() noexcept;

    std::uint64_t idScope = makeIdScope();

    JUCE_DECLARE_NON_COPYABLE (Arrangement)
};

//==============================================================================
template <typename Visitor>
void Pattern::forEachClipPass (const PlaylistClip& clip, int cap, Visitor&& visitor)
{
    constexpr double eps = 1.0e-9;
    const double s = clip.start;
    const double b = s + clip.length;
    const double c = b - eps;
    const int n = clip.loopCount;

    if (loop.present && loop.on && loop.start >= 0.0 && loop.end > loop.start + 1.0e-6)
    {
        const double loopStart = loop.start, loopEnd = loop.end;
        double f = clip.patternOffset;

        if (f >= loopEnd - eps)
            f = std::fmod (f - loopStart, loopEnd - loopStart) + loopStart;

        double a = s;

        for (int i = 0; i < cap; ++i)
        {
            if (a >= c || (n > 1 && i >= n))
                return;

            const double passLength = std::min (b - a, loopEnd - f);

            if (! (passLength > eps))
                return;

            if (! visitor (ClipPass { a, f, passLength, i }))
                return;

            a += loopEnd - f;
            f = loopStart;
        }

        return;
    }

    double span = length;

    if (n == 1)
    {
        refreshExtent();
        span = std::max (contentEnd, length);
    }

    const double period = std::max (span - clip.patternOffset, 0.0625);

    for (int i = 0; i < cap; ++i)
    {
        const double passStart = s + i * period;

        if (passStart >= c || (n > 0 && i >= n))
            return;

        const double passLength = std::min (period, b - passStart);

        if (! (passLength > eps))
            return;

        if (! visitor (ClipPass { passStart, clip.patternOffset, passLength, i }))
            return;
    }
}

} // namespace velmora::model
