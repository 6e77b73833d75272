#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/notes/NoteData.h"
#include "ui/roll/RollSelection.h"
#include "ui/roll/RollViewport.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

class PianoRollEditor;

namespace RollHeaderMetrics
{
struct SelectionState;
}

/**
    The boxes around the selected pitch points and the selected notes: their extent, the handle under the
    pointer, the drags by a handle (move and stretch), the rubber band of points, and the Pencil's press inside a
    boxed selection. Their state is the roll's box gestures. Message thread only.
*/
class RollSelectionBoxes
{
public:
    explicit RollSelectionBoxes (PianoRollEditor& owner) noexcept
        : roll (owner)
    {
    }

    /** The selected-points box: (min beat, max beat, min pitch, max pitch), its handle under the pointer (0..7
        clockwise from the top-left, 8 the centre, -1 none) and the start of a drag by one of its handles.
    */
    bool wantsPointBox() const;
    RollHeaderMetrics::SelectionState getBoxSelectionState() const;
    bool getSelectedPointsBox (std::array<double, 4>& box) const;
    int pointBoxHandleAt (float x, float y) const;
    void startPointBoxDrag (int handle);
    void dragPointBox (const juce::MouseEvent& e);
    bool releasePointBox();
    void dragRubberBand (const juce::MouseEvent& e);

    /** The selected-notes box: (start beat, end beat, low pitch, high pitch), its handle under the pointer (0..7
        clockwise from the top-left, -1 none) and the stretch of the selection by one of its handles.
    */
    bool wantsNoteBox() const;
    bool getSelectedNotesBox (std::array<double, 4>& box) const;
    int noteBoxHandleAt (float x, float y) const;
    void startNoteBoxDrag (int handle, float x, float y);
    void dragNoteBox (const juce::MouseEvent& e);
    bool releaseNoteBoxStretch();

    /** A press of the Pencil inside a selection just made by a rubber band: a block move of the selection. */
    bool pressInsideBoxedSelection (const juce::MouseEvent& e, float x, float y);

private:
    /** Grows the box (beat low, beat high, pitch low, pitch high) to take in a span; the first span sets it. */
    static void includeInBox (std::array<double, 4>& box, bool& any, double beatLow, double beatHigh, double pitchLow,
                              double pitchHigh) noexcept;

    /** The end every box drag shares: the working copy refreshed, no drag mode, the tool's cursor, a repaint.
        Returns true (the release was taken).
    */
    bool endBoxDrag();

    PianoRollEditor& roll;

    JUCE_DECLARE_NON_COPYABLE (RollSelectionBoxes)
};
