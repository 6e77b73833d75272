#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/notes/NoteData.h"
#include "ui/roll/RollContext.h"

#include <array>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

struct RollBoxGestures;
class RollGesture;
class RollKeyScale;
class RollPreviews;

namespace RollHeaderMetrics
{
struct SelectionState;
}

/**
    What the selection boxes ask of the canvas beyond its services: the tool's cursor, the note box of the
    rubber band, the edit hooks and the auto-scrolling end of a drag. The canvas implements it. Message thread
    only.
*/
class RollSelectionBoxCanvas
{
public:
    virtual ~RollSelectionBoxCanvas() = default;

    /** Puts back the current tool's cursor. */
    virtual void boxRestoreToolCursor() = 0;
    /** True while a Free Transform runs (the action bars give way to its lattice). */
    virtual bool boxFreeTransformRunning() const { return false; }
    /** True while the stretch mode shows the box around the selection. */
    virtual bool boxStretchModeOn() const { return false; }

    /** Selects the notes the box between two canvas corners touches (add: to the selection). */
    virtual void boxSelectNotesInBox (juce::Point<float> cornerA, juce::Point<float> cornerB, bool add) = 0;

    /** The hooks after an edit of a note and of its expression. */
    virtual void boxNoteEdited (int noteId) = 0;
    virtual void boxExpressionEdited (int noteId) = 0;

    /** Ends a drag, scrolling the view while the pointer is past its edge. */
    virtual void boxFinishDragWithAutoScroll (float x, float y, bool horizontalOnly) = 0;

    /** The end badge of a note's pitch curve and the rectangle that takes its presses; false when it has none. */
    virtual bool boxCurveEndBadgeRect (const NoteData& note, juce::Rectangle<float>& badge,
                                       juce::Rectangle<float>& hitRect) const = 0;

    /** Arms the block move of the selection from a press on one of its notes (duplicate: Shift). */
    virtual void boxArmBlockMove (int pressedId, float x, float y, bool duplicate) = 0;

    /** The pitch-wheel value of a note at t (0..1 along it), and the live expression state sent on a channel. */
    virtual int boxPitchBendValueAt (const NoteData& note, double t) const = 0;
    virtual void boxSendLiveExpressionState (int channel) = 0;
};

/**
    The boxes around the selected pitch points and the selected notes: their extent, the handle under the
    pointer, the drags by a handle (move and stretch), the rubber band of points, and the Pencil's press inside a
    boxed selection. Their state is the roll's box gestures. Message thread only.
*/
class RollSelectionBoxes
{
public:
    /** Edits the context's document and selection; the drags are the box gestures', the drag mode the
        gesture's, the pitch snapping the key scale's; a press sounds through the previews (all must
        outlive it).
    */
    RollSelectionBoxes (const RollContext& context, RollGesture& gestureState, RollBoxGestures& boxes,
                        const RollKeyScale& scale, RollPreviews& previewVoices,
                        RollSelectionBoxCanvas& canvasSide) noexcept
        : ctx (context)
        , gesture (gestureState)
        , boxGestures (boxes)
        , keyScale (scale)
        , previews (previewVoices)
        , canvas (canvasSide)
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
    /** The box the roll shows around the selection on screen (the notes box, else the points box with its centre
        handle); false when it shows none.
    */
    bool getShownBox (juce::Rectangle<float>& box, bool& withCentre) const;
    bool getSelectedNotesBox (std::array<double, 4>& box) const;
    int noteBoxHandleAt (float x, float y) const;
    void startNoteBoxDrag (int handle, float x, float y);
    void dragNoteBox (const juce::MouseEvent& e);
    bool releaseNoteBoxStretch();

    /** A box (beat low, beat high, pitch low, pitch high) on screen as it is drawn and its handles take presses:
        the notes box from the top of the highest pitch's row to the bottom of the lowest's, the points box
        through the rows' middles padded by 8 px and at least 12 px on each side.
    */
    juce::Rectangle<float> noteBoxOnScreen (const std::array<double, 4>& box) const;
    juce::Rectangle<float> pointBoxOnScreen (const std::array<double, 4>& box) const;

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

    const RollContext ctx;
    RollGesture& gesture;
    RollBoxGestures& boxGestures;
    const RollKeyScale& keyScale;
    RollPreviews& previews;
    RollSelectionBoxCanvas& canvas;

    JUCE_DECLARE_NON_COPYABLE (RollSelectionBoxes)
};

} // namespace velmora::ui
