#pragma once

#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

struct RollContext;

/**
    Note operations that tidy or convert pitch curves, reached from the note menus and the quick actions with a
    list of note ids (ascending). Each is one undo step at most, publishes the notes once, re-reads the roll and
    reports its outcome on the status line.
*/
struct PitchCurveCleanup
{
    /** Drops the pitch LFOs and pitch points of the notes; returns how many notes were flattened. */
    static int removePitchPoints (const RollContext& ctx, const std::vector<int>& ids);

    /** Drops the pitch LFOs and lane LFOs of the notes; returns how many notes had any. */
    static int deleteNoteLfos (const RollContext& ctx, const std::vector<int>& ids);

    /** Snaps the notes' pitch curves to clean levels and easy glides; returns how many changed. */
    static int polishNotes (const RollContext& ctx, const std::vector<int>& ids);

    /** Replaces steady vibrato by fitted pitch LFOs; returns how many LFOs were captured. */
    static int captureVibrato (const RollContext& ctx, const std::vector<int>& ids, int clickedNoteId);

    /** Replaces the bent notes among ids by plain notes following the pitch to the nearest semitone; the new
        notes are selected. Returns how many notes were added.
    */
    static int convertToStandardMidi (const RollContext& ctx, const std::vector<int>& ids);

    /** Deletes the notes that lie exactly under another note (within scope; every note when scope is empty).
        Returns the count.
    */
    static int removeDuplicateNotes (const RollContext& ctx, const std::vector<int>& scope);
};

} // namespace velmora::ui
