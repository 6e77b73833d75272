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

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class PianoRollEditor;

/**
    The presses on the note canvas and its strips: by layer, tool, button and keys (the Pencil's and Point
    tool's presses, the press on a note, the right presses, the middle button, the Brush, Cut and Stamp, the
    ruler, the piano keys and the tool pills; the trigger card takes its presses itself). What they arm is the roll's gesture and strip
    press. Message thread only.
*/
class RollCanvasPresses
{
public:
    explicit RollCanvasPresses (PianoRollEditor& owner) noexcept
        : roll (owner)
    {
    }

    /** The default press on a note or a note's edge: selects the note and arms its move, its resize
        from either edge, or its duplicate (Shift). Takes no note edit itself beyond the undo snapshot
        that makes the whole gesture one step. Returns false when no note and no edge lies under the
        press: the caller goes on to place a note.
    */
    bool pressOnNote (const juce::MouseEvent& e);

    /** The presses tested before the tools' own branches: outside the song or the keyboard, the points box's
        handles, the Add Pitch Points presses, Shift + right duplicate. True when one took the press.
    */
    bool pressBeforeToolBranches (const juce::MouseEvent& e, float x, float y);
    bool pressOutOfRange (const juce::MouseEvent& e, float x, float y);
    void flattenCurveForAddPoints (const juce::MouseEvent& e, float x, float y);
    bool pressAddPointInEmptySpace (const juce::MouseEvent& e, float x, float y);
    bool pressStackedDuplicate (const juce::MouseEvent& e, float x, float y);
    /** The selected segment's chips (0 LFO, 1 Chop): true when the press was on one. */
    bool pressSegmentChips (float x, float y);

    /** True when the newest undo step is the one the Add Pitch Points press took before flattening a curve. */
    bool reuseFlatCurveUndo();

    /** The Point tool's own press; true when it took the press (false: the press goes on to the note). */
    bool pressPointTool (const juce::MouseEvent& e, float x, float y);
    bool pressPointToolSegment (const juce::MouseEvent& e, float x, float y);
    bool addPitchPointAtPointer (int noteId, const juce::MouseEvent& e, float x, float y, bool snapTime);

    /** The press inside the note canvas (by layer, tool, button and keys); every branch ends the press. */
    void handleNoteAreaPress (const juce::MouseEvent& e, float x, float y);
    /** The press on an empty spot: box selection, trace, handle, LFO band or a new note. */
    void pressEmptyNoteArea (const juce::MouseEvent& e, float x, float y);
    /** Adds the Pencil's note (one undo step), selects it, arms its draw and auditions it. */
    void placeNewNote (int noteNumber, double pitch, double beat, bool alt, float x, float y);

    /** The press on the piano keys: previews the key on the preview voice. */
    void pressKeyStrip (const juce::MouseEvent& e, float x, float y);
    /** The text of the paint probe at a pixel (CR LF lines) and its file in the Documents folder. */
    juce::String buildPaintProbeText (juce::Point<float> p) const;
    void writePaintProbe (juce::Point<float> p);
    /** The middle button's press: handles out of a selected point, a segment's bend or straightening (double
        press), else the view drag.
    */
    void pressMiddleButton (float x, float y, bool shift);
    /** Sets a segment's inner handles to zero (one undo step); false when it was straight already. */
    bool straightenSegment (int noteId, int index);
    /** A right double press on the note area starts a ghost sweep; true when it did. */
    bool pressGhostSweep (const juce::MouseEvent& e, float x, float y);
    /** A press on a tool pill picks that tool; true when it did. */
    bool pressToolPill (float x, float y);
    /** The press's y, moved into the ruler for a press just below it near the song end. */
    float moveSongEndStripPress (float x, float y);
    /** The Stamp tool's right press: erases the note under it and starts the erase sweep. */
    void pressStampErase (float x, float y);
    /** The Brush tool's press: Highlight-select toggles and boxes, else a stroke with its audition. */
    void pressBrush (const juce::MouseEvent& e, float x, float y);
    /** The Cut tool's press: starts its line (at the grid unless alt). */
    void pressCut (float x, float y, bool alt);
    /** True when a pitch point, a Bezier handle or (with alt) a segment lies under the pointer. */
    bool isCurvePartAt (float x, float y, bool alt) const;
    /** The press in the ruler band: time selection, its handles and the playhead; true when taken. */
    bool pressRuler (const juce::MouseEvent& e, float x, float y);
    /** Forgets what these presses armed (the release's end). */
    void endStripPresses() noexcept;

    // Right presses on the note canvas
    bool pressRight (const juce::MouseEvent& e, float x, float y);
    bool isInsideSelectionBounds (float x, float y) const;
    void armRightPressOnPoint (int noteId, int index, juce::Point<float> position);
    void startRightEraseStroke();

private:
    /** Starts a box selection at (x, y) in beats and rows (the box record says what it selects). */
    void beginRubberBand (float x, float y);

    /** Arms the drag of a whole pitch LFO span of the note, pressed at (x, y), keeping the LFO and the curve as
        they were (the caller has taken the undo step).
    */
    void beginLfoSpanDrag (const NoteData& note, int lfoIndex, float x, float y);

    PianoRollEditor& roll;

    JUCE_DECLARE_NON_COPYABLE (RollCanvasPresses)
};

} // namespace velmora::ui
