#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/roll/RollContext.h"

#include <functional>
#include <set>
#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollViewport;
class RollViewMoves;

/**
    What the arrow keys ask of the canvas beyond the context: the view they scroll and zoom, the tuning snap that
    follows a move, the edit hooks of a changed note, and the short preview of moved notes. The roll's key side
    implements it; every operation has a default that does nothing, so a test side overrides only what it needs.
    Message thread only.
*/
class RollArrowKeysCanvas
{
public:
    virtual ~RollArrowKeysCanvas() = default;

    /** The view the keys scroll and frame; null when there is none to move. */
    virtual RollViewport* arrowsViewport() noexcept { return nullptr; }

    /** Scrolls by a tenth of the visible rows per step (negative up); nothing while the view follows playback. */
    virtual void arrowsScrollRows (float steps) { juce::ignoreUnused (steps); }

    /** Scrolls the view by beats within its limits; nothing while the view follows playback. */
    virtual void arrowsScrollBeats (float beats) { juce::ignoreUnused (beats); }

    /** Whether tuning snap is on, and its snaps of moved notes, of moved pitch points and of the notes around a
        span.
    */
    virtual bool arrowsTuningSnapOn() const { return false; }
    virtual void arrowsSnapNotesToTuning (const std::set<int>& ids) { juce::ignoreUnused (ids); }
    virtual void arrowsSnapPointsToTuning (const std::set<std::pair<int, int>>& points) { juce::ignoreUnused (points); }
    virtual void arrowsSnapSpanToTuning (double from, double to, const std::set<int>& leaveOut)
    {
        juce::ignoreUnused (from, to, leaveOut);
    }

    /** The edit hooks of a note whose pitch curve changed, and the LFO window kept in step with its note. */
    virtual void arrowsNoteEdited (int noteId) { juce::ignoreUnused (noteId); }
    virtual void arrowsSyncLfoDialog() {}

    /** The brief preview of the notes a transposition moved. */
    virtual void auditionTransposedSelection() {}

    /** Whether Up and Down move the held fragment of the held-fragment audition first, and that move by a semitone. */
    virtual bool arrowsHeldFragmentTakesArrows() const { return false; }
    virtual void transposeHeldFragment (int delta) { juce::ignoreUnused (delta); }

    /** Whether the roll's audition plays and may be transposed by Ctrl+Shift+Up/Down, and that transposition by a
        semitone up or down.
    */
    virtual bool arrowsAuditionTransposable() const { return false; }
    virtual void transposeAudition (int semitones) { juce::ignoreUnused (semitones); }
};

/**
    The roll's arrow keys and zoom to fit: Up and Down transpose notes (a semitone or scale step with Shift, an
    octave with Ctrl), duplicate them a semitone away (Ctrl+Shift, repeated presses within 1.5 s move the copies
    on), move pitch points (Alt moves them by a tenth of a semitone) or scroll; Left and Right nudge the selection
    in time by the grid (a beat with Shift, a quarter step with Ctrl) or scroll when nothing is selected.

    Every edit is one undo step taken before its first change; a move that would leave the MIDI range or start
    before beat 0 changes nothing and takes none. It keeps the copies of the last duplicate and the time of that
    press. Message thread only.
*/
class RollArrowKeys
{
public:
    /** The arrow keys' branch; true when the key was consumed. Keys other than the four arrows are not. */
    bool route (const RollContext& ctx, RollArrowKeysCanvas& canvas, const juce::KeyPress& key);

    /** Frames the selected notes (all when none is selected) with a beat and two rows around them; nothing when the
        roll has no notes.
    */
    void zoomToFit (const RollContext& ctx, RollArrowKeysCanvas& canvas);

    /** Moves the selected pitch points, else the selected notes, in time by beats; false when nothing moved. */
    bool nudgeSelection (const RollContext& ctx, RollArrowKeysCanvas& canvas, double beats);

    /** The copies made by the last Ctrl+Shift+Up/Down and the time of that press (the millisecond counter). */
    const std::set<int>& getLastDuplicateIds() const noexcept { return lastDuplicateIds; }
    juce::uint32 getLastDuplicateTime() const noexcept { return lastDuplicateTime; }

    /** The clock a repeated duplicate is measured with (the millisecond counter unless a test replaces it). */
    std::function<juce::uint32()> clock;

private:
    bool transpose (const RollContext& ctx, RollArrowKeysCanvas& canvas, int direction, bool shift, bool octave);
    bool duplicateAndMove (const RollContext& ctx, RollArrowKeysCanvas& canvas, int direction);
    bool movePitchPoints (const RollContext& ctx, RollArrowKeysCanvas& canvas, double step);
    void followMove (const RollContext& ctx, RollArrowKeysCanvas& canvas, int change, int lowBefore, int lowAfter);
    juce::uint32 now() const;

    std::set<int> lastDuplicateIds;
    juce::uint32 lastDuplicateTime = 0;
};

} // namespace velmora::ui
