#pragma once

#include "ui/roll/canvas/RollContext.h"

#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::model
{
struct NoteData;
} // namespace velmora::model

namespace velmora::ui
{

/**
    Where pitches go on the roll: pitch offsets snapped to the scale and kept in the MIDI range, the chord tool's
    bass, steps of the equal-division grid, the pitch under a y of the view and a note's pitch-wheel value. It
    reads the context's key and scale, snapping switches, working notes, view and processor link, and changes
    nothing. Message thread only.
*/
class RollPitchSnapping
{
public:
    /** Reads the context (which must outlive it). */
    explicit RollPitchSnapping (const RollContext& context) noexcept
        : ctx (context)
    {
    }

    /** A pitch offset from basePitch kept in the scale while snapping to it: onto the nearest scale pitch while
        pitch snapping is on, else just inside the nearest scale row when it left the scale's rows.
    */
    double snapPitchOffsetToScale (int basePitch, double offset) const noexcept;

    /** The offset kept so that the working note of noteId stays within 0..127 (unchanged for an unknown note). */
    double clampPitchOffsetForNote (int noteId, double offset) const noexcept;

    /** The chord tool's root and added bass (-1 for none) for a chord of noteCount notes on rootPitch. */
    void chordBassPitches (int rootPitch, int noteCount, int& rootOut, int& bassOut) const noexcept;

    /** The note moved by steps of the pitch grid, snapped onto it: its whole pitch and the micro offset left. */
    std::pair<int, double> edoTransposedPitch (const NoteData& note, int steps) const noexcept;

    /** The fractional pitch of the row centre under y (the folded row's pitch while rows are folded). */
    double yToRowCentrePitch (float y) const noexcept;

    /** True when y lies above the top row or below the bottom row. */
    bool isOutsideNoteRows (float y) const noexcept;

    /** The pitch-wheel value (0..16383, 8192 centre) of a note's pitch at t, in the MPE output's bend range. */
    int pitchBendValueAt (const NoteData& note, double t) const;

private:
    const RollContext& ctx;
};

} // namespace velmora::ui
