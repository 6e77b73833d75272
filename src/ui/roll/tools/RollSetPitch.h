#pragma once

#include "ui/roll/document/RollSelection.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <set>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollKeyScale;
struct RollContext;

/** What Set Pitch works on and what its entry holds: filled when the entry opens, emptied when it closes. */
struct SetPitchState
{
    bool setPitchOpen = false;
    RollSelection::PointSet setPitchPoints; ///< pitch points to set, as (note id, point index)
    std::set<int> setPitchNotes; ///< whole notes to set
    int setPitchMode = 0; ///< 0 a note or step name (or "440hz"), 1 a frequency
    double setPitchReferenceHz = 440.0; ///< A4 for the frequency entry

    /** The texts of the entry's name, frequency and reference fields; absent when the entry has no such field. */
    std::optional<juce::String> setPitchNameField, setPitchHzField, setPitchReferenceField;
};

/** The tuning reference the roll last applied (A4 in Hz), and what runs when Set Pitch changes it. */
struct SetPitchTuning
{
    double* tuningReferenceHz = nullptr;
    std::function<void()> warnStaleTuning;
};

/**
    Set Pitch: the exact pitch of chosen pitch points or whole notes, typed as a note name with cents, a step name
    of the roll's equal-division grid, or a frequency against a reference A4. Applying is one undo step and one
    publish (none when the pitch is unreadable or changes nothing) and always closes the entry.

    The roll's Set Pitch panel (RollSetPitchPanel) fills the entry from its fields. Message thread only.
*/
struct RollSetPitch
{
    /** Reads the entry, moves its targets to the pitch read, then closes it. True when a pitch was read. */
    static bool applySetPitch (const RollContext& ctx, SetPitchState& state, const SetPitchTuning& tuning = {});

    /** The selection menu's "Set Pitch": a text prompt over the canvas for the pitch every chosen note is to sound,
        opened with the first chosen note's curve start (in the working copy's order; "C5" without one); its answer
        goes to applySetPitchText.
    */
    static void showSetPitchPrompt (const RollContext& ctx, const std::set<int>& notes);

    /** A typed pitch (parsePitchEntry) for whole notes: a note with points has its whole curve laid flat at it, a
        note without them takes its pitch and micro. One undo step, none when nothing changes; false, changing
        nothing, for a text that is not a pitch.
    */
    static bool applySetPitchText (const RollContext& ctx, const std::set<int>& notes, const juce::String& text);

    /** Closes the entry without applying: its fields and targets go, and the canvas repaints. */
    static void closeSetPitchPanel (const RollContext& ctx, SetPitchState& state);

    /** A typed step name of the roll's equal-division grid with cents (see model::parseEdoPitchName, under the
        middle-C octave of the user); -1 on the 12-note grid or for a name no step carries.
    */
    static double parseEdoPitchName (const RollKeyScale& keyScale, const juce::String& text);

    /** A typed pitch: the grid's step name first, else a note name with its octave (middle C in the user's octave)
        and cents; -1 when the text is neither.
    */
    static double parsePitchEntry (const RollKeyScale& keyScale, const juce::String& text);
};

} // namespace velmora::ui
