#pragma once

#include "model/notes/types/CCAutomationLane.h"
#include "model/notes/types/NoteData.h"

#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The expression that sets a note's body thickness along the note, built from the note's width fields.

    It has a value only when its source holds something to show: a pitch curve that moves more than a
    hundredth of a semitone, a pressure, slide or pan curve with two or more edited points, an expression
    layer or a lane LFO on it, a CC lane with points, or a velocity. Without a value valueAt gives 1.
*/
class NoteWidthSource
{
public:
    /** Reads the note's width source; lanes are the roll's CC lanes (for the CC-lane kind). The note and
        the lanes must outlive the object.
    */
    NoteWidthSource (const NoteData& note, const std::vector<CCAutomationLane>& lanes);

    bool hasValue() const noexcept { return kind != NoteExprSource::none; }

    /** The thickness factor 0..1 at t (0..1 across the note): the source's value clamped to 0..1, inverted
        when the note asks so, then lifted to floor + (1 - floor) x value by the note's range.
    */
    double valueAt (double t) const;

private:
    const NoteData& note;
    const CCAutomationLane* lane = nullptr;
    NoteExprSource kind = NoteExprSource::none;
    double scale = 1.0;
    double fixedValue = 1.0;
};

} // namespace velmora::ui
