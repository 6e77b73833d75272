#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/notes/types/NoteData.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/commands/RollPitchPointMenu.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/lfo/RollLfoEdit.h"
#include "ui/roll/pointer/RollPointerRouter.h"

#include <initializer_list>
#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollCursors;
class RollGesture;
class RollHitTest;
class RollHover;
class RollPitchLfoBinding;
class RollPitchLfoMenu;
class RollPitchSnapping;
class RollPointHold;
class RollPreviews;
class RollTuningSnap;
class RollViewMoves;
class RollViewport;
struct RollBoxGestures;

/**
    What the curve gestures ask of the canvas beyond its services and the parts they take: the edit hook after a
    note changed, the note drags' point pick-up and the canvas presses' flat-curve undo step. The canvas implements it. Message thread only.
*/
class RollCurveGestureCanvas
{
public:
    virtual ~RollCurveGestureCanvas() = default;

    /** The hook after an edit of a note's pitch curve or LFOs. */
    virtual void curveNoteEdited (int noteId) = 0;

    /** Arms the note drags' pitch point drag of the primary note (its gesture's point move). */
    virtual void curveArmPointDrag (int index, int x, int y, bool groupArmed) = 0;

    /** Re-fits a grouped note before a point, resize or handle drag goes on. */
    virtual void curveRefitStackGroup() = 0;

    /** True (once) when the Add Pitch Points press already took the undo step of the flat curve it laid. */
    virtual bool curveReusesFlatCurveUndo() = 0;
};

/**
    The presses, drags and releases on what is drawn on the notes' pitch curves: pull-up rails, pitch LFO
    bands, speed posts and depth points, Bezier handles, segment bends and the pick-up of pitch points, with
    the curve's one undo step per gesture. Their state is the roll's gesture records.

    As a press family of the pointer router it owns the presses on the pitch curves (pressPitchCurve) and the
    handle, segment bend and pitch LFO drags they start; the curve's releases run in the canvas's release order.
    Message thread only.
*/
class RollCurveGestures : public RollPointerFamily
{
public:
    /** The hit tests of pitch points, segments and pitch LFOs, the pitch snaps that read the scale rules, the
        view's moves for the auto-scroll at its edges, the pitch LFO menu and the LFO window's binding, the hover
        hint, the Pencil's cursor, and the pitch point menu's parts (its deletion among them).
    */
    struct Parts
    {
        const RollHitTest& hitTest;
        const RollPitchSnapping& pitchSnapping;
        RollViewMoves& viewMoves;
        RollPitchLfoMenu& pitchLfoMenu;
        RollPitchLfoBinding& pitchLfoBinding;
        RollHover& hover;
        const RollCursors& cursors;
        RollPitchPointMenuParts pointMenu;
    };

    /** Works on the context's notes, view, selection and tools, with the gesture records, the points box, the
        LFO overlay's state, the press-and-hold, the tuning snap, the previews, the parts and the canvas's side
        (all must outlive it).
    */
    RollCurveGestures (const RollContext& context, RollGesture& gestureState, RollBoxGestures& boxGestureState,
                       RollLfoEdit& lfoEditState, RollPointHold& pointHoldState, RollTuningSnap& tuning,
                       RollPreviews& previewVoices, const Parts& siblings, RollCurveGestureCanvas& canvasSide) noexcept
        : ctx (context)
        , gesture (gestureState)
        , boxGestures (boxGestureState)
        , lfoEdit (lfoEditState)
        , pointHold (pointHoldState)
        , tuningSnap (tuning)
        , previews (previewVoices)
        , parts (siblings)
        , canvas (canvasSide)
    {
    }

    /** The pointer router's press: pressPitchCurve at the press's whole-pixel position. */
    bool press (const juce::MouseEvent& e) override;

    /** One drag event of a press the family took: an Alt press moved off its spot is forgotten, a grouped note
        is re-fitted, and the running LFO point, handle, segment bend or pitch LFO drag goes on. False when none
        runs (a point the note drags picked up, a menu).
    */
    bool drag (const juce::MouseEvent& e) override;

    /** The release (after the canvas's curve releases) and the cancel give back an unchanged gesture's undo step
        and end the curve's drags.
    */
    void release (const juce::MouseEvent& e) override;
    void cancel() override;

    /** Whether a handle, segment bend, pitch LFO or LFO point drag runs. */
    bool isCurveDragRunning() const noexcept;

    /** A pending Alt press is a click only while the pointer stays within 4 px of it. */
    void forgetMovedAltPress (juce::Point<float> position) noexcept;

    /** The press on what is drawn on the notes' pitch curves, before a note is picked up or placed: a pull-up
        rail (makes an LFO), an LFO's speed post or band, a Bezier handle, an Alt press on a point or segment.
        True when one of them took the press.
    */
    bool pressPitchCurve (const juce::MouseEvent& e, float x, float y);
    bool pressPullUpRail (const PullUpRailHit& rail, float y);
    /** A right press on a pitch LFO's region: that LFO's menu. True when it opened. */
    bool pressPitchLfoMenu (float x, float y);
    /** The pitch LFO whose flat region (its mid value plus and minus its depth, 4 px more) lies under a position:
        (note id, index), (-1, -1) for none.
    */
    std::pair<int, int> pitchLfoRegionAt (float x, float y) const;
    /** The pitch segment under the pointer, or else the plain curve's segment under an LFO's wave. */
    std::pair<int, int> segmentUnder (float x, float y) const;

    /** The one undo step of a pitch-curve press, with the notes it may change as they are now (the given notes
        and every note with selected points); the release gives the step back when they are unchanged.
    */
    void takeCurveUndo (std::initializer_list<int> noteIds);

    /** Arms the bend of a pitch segment (note id, index of its first point) pressed at a position: one undo step
        for the note, the segment and both its end points selected (added to the curve parts with addToSelection).
    */
    void beginSegmentBend (std::pair<int, int> segment, juce::Point<float> position, bool addToSelection);
    void giveBackUnchangedCurveUndo();

    /** The presses on the pitch curve's segments and points that come after the handles and Alt presses: the
        Pencil on a segment, the pick-up of a pitch point and the Point tool on a note with selected points.
        True when one of them armed a point drag.
    */
    bool pressPitchCurvePoints (const juce::MouseEvent& e, float x, float y);
    bool pressPencilSegment (const juce::MouseEvent& e, float x, float y);
    bool pickUpPitchPoint (const juce::MouseEvent& e, float x, float y);
    bool pressNoteOfSelectedPoints (const juce::MouseEvent& e, float x, float y);

    /** Writes the curve's value into the given automatic points (one undo step, one publish); true when any
        point changed.
    */
    bool freezeAutoPitchPoints (const RollSelection::PointSet& points);
    bool armPickedPointDrag (int noteId, int index, const juce::MouseEvent& e, bool groupArmed, bool undoTaken);
    void auditionPickedPoint (const NoteData& note, int index);

    /** Takes the curve undo step and arms pulling new handles out of a pitch point (the first drag pixels pick
        the side).
    */
    void armPointHandlePull (std::pair<int, int> point, float x, float y);

    /** Continues a handle, segment bend or pitch LFO drag; true when one is running. */
    bool dragPitchCurve (const juce::MouseEvent& e);
    void dragNewLfoDepth (float y);
    void dragLfoSpan (const juce::MouseEvent& e);
    void dragPitchHandle (const juce::MouseEvent& e);
    void dragSegmentBend (const juce::MouseEvent& e);

    /** A pitch point just placed by the Add Pitch Points press: after 8 px it becomes a pull of new handles.
        True when the event ends here.
    */
    bool dragArmedHandlePull (const juce::MouseEvent& e);

    /** A press on a curve segment not yet dragged: after 4 px it becomes the segment bend (false, so the bend
        runs at once) or, with Shift and several points selected, adds the segment to the selection. True when
        the event ends here.
    */
    bool dragPendingSegmentPress (const juce::MouseEvent& e);

    /** Screen position of depth point `point` of a pitch LFO (false for an invalid LFO or point). */
    bool lfoPointPosition (const RollViewport& view, const NoteData& note, int lfo, int point,
                           juce::Point<float>& pos) const;

    /** Drags of the open LFO's depth points (side 0), their handles (-1 in, 1 out) and speed points: the press
        takes the curve undo step and arms them; the drag writes the LFO once per event.
    */
    bool armLfoPointDrag (int point, int side, juce::Point<float> pressPos);
    bool armLfoSpeedPointDrag (int speedPoint, juce::Point<float> pressPos);
    bool dragLfoPoints (const juce::MouseEvent& e);
    bool dragLfoDepthHandle (const NoteData& note, int lfo, juce::Point<float> pos);
    bool dragLfoDepthPoint (const NoteData& note, int lfo, const juce::MouseEvent& e);
    bool dragLfoSpeedPoint (const NoteData& note, int lfo, const juce::MouseEvent& e);
    bool releaseLfoPoints();

    /** Finishes a handle, segment bend or pitch LFO gesture; true when one was running. */
    bool releasePitchCurve (const juce::MouseEvent& e, int releaseDistance);
    bool releaseNewLfo (const juce::MouseEvent& e);
    bool releaseLfoSpan (int releaseDistance);

    /** Escape during a drag of a pitch LFO: a new LFO pulled up from its rail goes (with its press's undo step); a
        region or cycles drag writes the LFO back as it was at the press (its backup), a depth point, handle or speed
        point drag returns to the press's notes; the press's undo step goes with it and the drag ends. False when no
        such drag runs.
    */
    bool cancelLfoDrag();

    /** The clicks on the pitch curve the release commits: a segment pressed without a drag becomes the selection,
        a quick right-click deletes a point, an Add Pitch Points click adds one, the points box selects what it
        spans, and a middle or Alt click on a Bezier handle clears or breaks it. The release goes on after the
        segment click and the point add; the others end it.
    */
    void releaseSegmentClick (const juce::MouseEvent& e);
    /** A Shift click on a segment: a selected segment leaves the selection with the end points no other selected
        segment of its note shares, another joins it with both end points.
    */
    void toggleSegmentSelection (int noteId, int segmentIndex);
    /** The tutorial's step that asks for a bend with the Point tool goes on with the Pencil. */
    void handBackToPencil();
    bool releasePointRightClick();
    bool releasePointAdd (const juce::MouseEvent& e);
    bool releasePointSelectionBox (const juce::MouseEvent& e);
    void clickPitchHandle (const juce::MouseEvent& e, int releaseDistance);
    void foldDraggedStartOffsets();

    /** Whole numbers from 1 up catch values within 0.12 of them (0.95 becomes 1); others stay as they are. */
    static double snapNearWhole (double v) noexcept;

private:
    const RollContext ctx;
    RollGesture& gesture;
    RollBoxGestures& boxGestures;
    RollLfoEdit& lfoEdit;
    RollPointHold& pointHold;
    RollTuningSnap& tuningSnap;
    RollPreviews& previews;
    const Parts parts;
    RollCurveGestureCanvas& canvas;

    JUCE_DECLARE_NON_COPYABLE (RollCurveGestures)
};

} // namespace velmora::ui
