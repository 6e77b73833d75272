#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/notes/types/NoteData.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/pointer/RollPointerRouter.h"

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <set>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollEditHooks;
class RollExpressionPanel;
class RollGesture;
class RollHitTest;
class RollPitchLfoBinding;
class RollPitchSnapping;
class RollPreviews;
class RollSongLength;
class RollTuningCommands;
class RollTuningSnap;
class RollViewMoves;
class RollViewport;
struct RollToolWindows;

/**
    The drags of notes and their pitch points: arming and continuing the note move, block move, Pencil draw,
    resize, point and segment moves and the group end point move, the erase stroke, ghost sweep and the middle
    button's zoom drag. Their state is the roll's gesture records.

    As a press family of the pointer router they own the group end point move: the press grabs the point on
    every selected note, the drags move them, and the note releases finish the move before the router's release.
    The other drags are armed by the canvas's presses and run from its drag dispatch. Message thread only.
*/
class RollNoteDrags : public RollPointerFamily
{
public:
    /** The siblings the drags reach: the tuning snap and its commands, the pitch snaps that read the scale rules,
        the pitch point hit test, the view with its moves and the song length (and the canvas's size) for scrolling
        and zooming, the lane that follows the notes, the LFO window and its binding, and the note's edit hooks. All
        must outlive the drags.
    */
    struct Parts
    {
        const RollTuningSnap& tuningSnap;
        RollTuningCommands& tuningCommands;
        const RollPitchSnapping& pitchSnapping;
        const RollHitTest& hitTest;
        RollViewport& viewport;
        RollViewMoves& viewMoves;
        const RollSongLength& songLength;
        const juce::Component& surface;
        const RollExpressionPanel& expressionPanel;
        const RollToolWindows& toolWindows;
        RollPitchLfoBinding& pitchLfoBinding;
        RollEditHooks& editHooks;
    };

    /** What the owner does for the drags: puts back the cursor of the current tool; shows the zoom drag's axis
        cursor (horizontal or vertical) for a moment, at the pointer's position.
    */
    struct Links
    {
        std::function<void()> restoreToolCursor;
        std::function<void (bool horizontal, juce::Point<float> at)> showZoomAxisCursor;
    };

    /** Edits the context's document; the drag records are the gesture's, the audition voice the previews'
        (all must outlive it).
    */
    RollNoteDrags (const RollContext& context, RollGesture& gestureState, RollPreviews& previewVoices,
                   const Parts& siblings, Links ownerLinks) noexcept
        : ctx (context)
        , gesture (gestureState)
        , previews (previewVoices)
        , parts (siblings)
        , links (std::move (ownerLinks))
    {
    }

    // Group end points of the selected notes
    /** A press on the first or last pitch point (or an inner one) of a selected note grabs that point
        on every selected note; true when it took the press.
    */
    bool pressSelectionEndPoint (float x, float y);
    /** The router's press: the group end point press at the event's whole-pixel position (as the canvas's press
        dispatch reads it); true when it took the press.
    */
    bool press (const juce::MouseEvent& e) override;

    /** A drag of the group end point move the press armed (a grouped note re-fitted first); false when that move
        does not run.
    */
    bool drag (const juce::MouseEvent& e) override;

    /** The note releases have finished the move by the router's release; a cancel clears it as they would. */
    void release (const juce::MouseEvent&) override {}
    void cancel() override { clearNoteDragState(); }

    /** One drag step of the group end point move, applied to every note of the press snapshot. */
    void applyGroupEndPointMove (bool stretch, double deltaBeats, double deltaPitch, bool noScaleSnap);

    /** Arms a move of the note (and of the selection with it, when the note is selected) from a press
        at (x, y): takes the snapshots the drag works from. With duplicate set, the first drag of 5 px
        or more moves copies instead.
    */
    void armNoteMove (int noteId, float x, float y, bool duplicate);

    /** Arms a rigid move of the whole selection from a press at (x, y) on one of its notes; with duplicate set the
        drag first copies the selection once the pointer is 5 px away. Takes the gesture's one undo step.
    */
    void armBlockMove (int pressedId, float x, float y, bool duplicate);

    /** Arms a drag of pitch point index of the primary note from a press at (x, y). */
    void armPointDrag (int index, int x, int y, bool groupArmed);

    /** Arms the move of both end points of one pitch-curve segment (points index and index + 1). */
    void armSegmentMove (int noteId, int index, float x, float y);

    /** Arms the Pencil's drag of a note it has just placed. */
    void armPencilDraw (int noteId);

    /** Clears every drag state armed here (the release calls it after finishing the gesture). */
    void clearNoteDragState();

    /** The erase stroke: deletes the notes under the path from the last erase point to (x, y), in
        steps of 3 px (at most 400). The first deletion pushes one undo state and sets undoTaken.
        True when anything was erased.
    */
    bool eraseAlong (float x, float y, bool& undoTaken);

    /** The erase stroke's test at one point only. */
    bool eraseAt (float x, float y, bool& undoTaken);

    /** A right press on a note or pitch point dragged away: the note goes (in an undo step of its own) and the
        drag erases on; pending menus are cancelled by moves without the right button. True when the drag event
        was taken.
    */
    bool dragRightPressDelete (const juce::MouseEvent& e);

    /** The middle-button drag zoom around its anchor (amount = pixels x speed x 0.004). */
    void dragZoomHorizontal (float amount);
    void dragZoomVertical (float amount);

    /** Makes the current pointer position the zoom drag's new anchor (a hand scroll that follows counts from
        there) and shows the cursor of the step's dominant axis (horizontal when it moved further across).
    */
    void reanchorDragZoom (float x, float y, bool horizontal);

    /** The hand scroll: the view follows the pointer from where the drag began; past the end of the timeline it
        follows with a quarter of the pointer's movement.
    */
    void dragHandScroll (float x, float y);

    /** Position of a beat in a sorted list of beat marks (whole numbers between marks, linear beyond). */
    static double warpedIndex (const std::vector<int>& marks, double beat) noexcept;

    /** Scales a handle (x, y) so that |x| stays within max. */
    static void limitHandle (double& x, double& y, double max) noexcept;

    /** The bend range in semitones that pitch points are kept within (48 without a processor). */
    int getDragBendRange() const;

    // Drag families
    void dragNoteMove (const juce::MouseEvent& e);
    void dragPencilNote (const juce::MouseEvent& e);
    /** The beat a drawn note takes on its row: past a note of the row that the grid snapped the pointer back into
        and that ends before the pointer (rawBeat), as the press placed it; the drawn note itself is left out.
    */
    double pencilBeatPastNotes (double beat, double rawBeat, double pitch, int drawnId) const;
    void dragPointMove (const juce::MouseEvent& e);
    void dragSegmentMove (const juce::MouseEvent& e);
    void dragNoteResize (const juce::MouseEvent& e);
    void bendResizedEnds (const juce::MouseEvent& e);
    bool resizeLeftNotesAsTheyWere() const;
    void dragBlockMove (const juce::MouseEvent& e);
    void duplicateBlockForDrag();
    bool blockLeftNotesAsTheyWere() const;
    /** Captures the points of that lane inside the moved notes' spans at the press (each point once). */
    void captureBlockLanePoints();
    /** Moves the captured lane points to the block's beat delta (never before beat 0 with the notes). */
    void moveBlockLanePoints (double beatDelta);
    void moveSelectedPointGroup (const juce::MouseEvent& e, const NoteData& note, double value);
    void refitStackGroupForDrag();
    bool makeDuplicatesForDrag();
    void moveNotesForDrag (double beatDelta, int wholeSteps, double fraction, bool fineMode, bool ctrl, bool edoMode,
                           int rowDelta, bool rowMode);
    void finishDragWithAutoScroll (float x, float y, bool horizontalOnly);
    void pushDragUndoOnce (bool& taken);
    void sweepGhostAt (float x, float y);

    /** Target pitch of a moved note: whole-step (or row) offset, clamped, scale-snapped. */
    int movedNotePitch (int pitch, bool rowMode, int rowDelta, int wholeSteps) const;
    void restoreMovedNoteMicro (int noteId, bool freeMove, bool edoMode, bool singleNote, bool ctrlDown);
    bool applyFinePitchMove (int noteId, double offset, bool ctrlDown);
    void shiftPitchCurveBack (int noteId);
    double limitPointValue (int pitch, double value, bool& bendLimited) const;

    bool releaseBlockMove (int releaseDistance);

private:
    const RollContext ctx;
    RollGesture& gesture;
    RollPreviews& previews;
    const Parts parts;
    const Links links;

    /** The grid step at the view's zoom and the metre, and a beat snapped to that grid. */
    double gridStepBeats() const;
    double snapToGrid (double beat) const;

    /** Deletes a note the erase reached (its pop shown, its selection dropped) and syncs the working copy. */
    void deleteErasedNote (int id);

    /** An offset from a base pitch snapped to the EDO grid. */
    double snapPitchOffsetToEdo (double basePitch, double offset) const noexcept;

    JUCE_DECLARE_NON_COPYABLE (RollNoteDrags)
};

} // namespace velmora::ui
