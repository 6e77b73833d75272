#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/roll/canvas/RollContext.h"

#include <functional>
#include <set>
#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollEditHooks;
class RollHeldFragment;
class RollPitchLfoBinding;
class RollPreviews;
class RollTuningSnap;
class RollViewport;
class RollViewMoves;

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
    /** The parts the keys move and follow: the view they scroll and frame with its moves, the tuning snap that
        follows a move, the previews of moved notes, the held fragment that takes Up and Down first, the edit hooks
        of a changed note and the LFO window kept in step with it. The tuning commands are made on first use, so
        their snap of the moved notes comes as a callback. All of them must outlive the keys.
    */
    struct Parts
    {
        RollViewport& view;
        RollViewMoves& viewMoves;
        RollTuningSnap& tuningSnap;
        RollPreviews& previews;
        RollHeldFragment& heldFragment;
        RollEditHooks& editHooks;
        RollPitchLfoBinding& pitchLfoBinding;
        std::function<void (const std::set<int>&)> snapNotesToTuning;
    };

    explicit RollArrowKeys (Parts partsToUse);

    /** The arrow keys' branch; true when the key was consumed. Keys other than the four arrows are not. */
    bool route (const RollContext& ctx, const juce::KeyPress& key);

    /** Frames the selected notes (all when none is selected) with a beat and two rows around them; nothing when the
        roll has no notes.
    */
    void zoomToFit (const RollContext& ctx);

    /** Moves the selected pitch points, else the selected notes, in time by beats; false when nothing moved. */
    bool nudgeSelection (const RollContext& ctx, double beats);

    /** The copies made by the last Ctrl+Shift+Up/Down and the time of that press (the millisecond counter). */
    const std::set<int>& getLastDuplicateIds() const noexcept { return lastDuplicateIds; }
    juce::uint32 getLastDuplicateTime() const noexcept { return lastDuplicateTime; }

    /** The clock a repeated duplicate is measured with (the millisecond counter unless a test replaces it). */
    std::function<juce::uint32()> clock;

private:
    bool transpose (const RollContext& ctx, int direction, bool shift, bool octave);
    bool duplicateAndMove (const RollContext& ctx, int direction);
    bool movePitchPoints (const RollContext& ctx, double step);
    void followMove (const RollContext& ctx, int change, int lowBefore, int lowAfter);
    juce::uint32 now() const;
    void snapPointsToTuning (const RollContext& ctx, const std::set<std::pair<int, int>>& points);
    void snapSpanToTuning (const RollContext& ctx, double from, double to, const std::set<int>& leaveOut);

    Parts parts;

    std::set<int> lastDuplicateIds;
    juce::uint32 lastDuplicateTime = 0;
};

} // namespace velmora::ui
