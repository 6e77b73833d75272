#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/notes/types/NoteData.h"
#include "ui/roll/canvas/RollContext.h"

#include <array>
#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

struct RollBoxGestures;
class RollEditHooks;
class RollGesture;
class RollHitTest;
class RollKeyScale;
class RollNoteDrags;
class RollPitchSnapping;
class RollPreviews;
class RollRazor;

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
    /** Edits the context's document and selection; the drags are the box gestures', the drag mode the
        gesture's, the pitch snapping the key scale's; a press sounds through the previews. The Pencil's band
        selects its notes with the razor, a drag ends through the note drags (which scroll at the edges and arm
        the block move), an edit is reported to the edit hooks, the curve end badges are the hit test's and the
        live pitch the pitch snapping's (all must outlive it).
    */
    RollSelectionBoxes (const RollContext& context, RollGesture& gestureState, RollBoxGestures& boxes,
                        const RollKeyScale& scale, RollPreviews& previewVoices, RollRazor& razorPart,
                        RollNoteDrags& noteDragsPart, RollEditHooks& hooks, const RollHitTest& hits,
                        const RollPitchSnapping& pitchSnappingPart) noexcept
        : ctx (context)
        , gesture (gestureState)
        , boxGestures (boxes)
        , keyScale (scale)
        , previews (previewVoices)
        , razor (razorPart)
        , noteDrags (noteDragsPart)
        , editHooks (hooks)
        , hitTest (hits)
        , pitchSnapping (pitchSnappingPart)
    {
    }

    /** Puts back the current tool's cursor (the roll's); called at the end of every box drag. */
    std::function<void()> restoreToolCursor;

    /** True while a Free Transform runs (the action bars give way to its lattice) and while its stretch mode shows
        the box around the selection; unset, neither. The Free Transform is made after the boxes and takes them.
    */
    std::function<bool()> freeTransformRunning;
    std::function<bool()> stretchModeOn;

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
    RollRazor& razor;
    RollNoteDrags& noteDrags;
    RollEditHooks& editHooks;
    const RollHitTest& hitTest;
    const RollPitchSnapping& pitchSnapping;

    JUCE_DECLARE_NON_COPYABLE (RollSelectionBoxes)
};

} // namespace velmora::ui
