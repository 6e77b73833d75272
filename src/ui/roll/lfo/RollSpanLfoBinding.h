#pragma once

#include "model/notes/types/CCAutomationLane.h"
#include "model/notes/types/NoteData.h"
#include "ui/roll/canvas/RollContext.h"

#include <cstdint>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollLfoBindingCanvas;
class RollPitchLfoBinding;
struct RollToolWindows;

/** A lane LFO of a note taken out of its list while the LFO window's preview stands, with its old index. */
struct DisplacedExprLfo
{
    int index = 0;
    ExprLfo lfo;
};

/** An LFO region of a CC lane taken out of the lane while the LFO window's preview stands, with its old index. */
struct DisplacedLaneLfo
{
    int index = 0;
    CCLaneLfo lfo;
};

/** What the LFO window bound to a span of an expression curve or a CC lane edits, and its live preview. */
struct LfoSpanEdit
{
    bool active = false; ///< the span binding owns the open window
    bool onCcLane = false; ///< the target is a CC lane, else a note's expression curve
    int noteId = -1;
    int curveKind = 0; ///< as the opener got it: 1 pressure, 2 slide, anything else pan
    int exprKind = 0; ///< as ExprLfo stores it: 0 pressure, 1 slide, 2 pan
    int laneId = -1;
    int spanStart = -1, spanEnd = -1; ///< the two points of the target curve that bound the span
    int editIndex = -1; ///< the record being edited in the target's list, -1 for a new one
    bool previewWritten = false; ///< a preview record is the last of the target's list now
    std::vector<DisplacedExprLfo> displacedExpr;
    std::vector<DisplacedLaneLfo> displacedLane;
    ExprLfo writtenExpr;
    CCLaneLfo writtenLane;
    CurvePointList basePoints; ///< the target curve at the last preview
    std::uint64_t lanesVersion = 0; ///< the store's lane version after the last preview
    double noteLength = 0.0; ///< the note's length at the last preview
};

/** What identifies an LFO that lies on a span when an action on it arrives: its note's expression curve (or
    its CC lane) and its span's ends, compared within 1e-9.
*/
struct SpanLfoTarget
{
    bool onCcLane = false;
    int id = -1; ///< note id or lane id
    int type = 0; ///< the expression curve (ExprLfo type)
    double t0 = 0.0, t1 = 1.0;
    bool livePreview = false; ///< the record is the open LFO window's preview: its own buttons act on it
};

/**
    The LFO window bound to a span between two points of a note's pressure, slide or pan curve (the LFO is one of
    the note's lane LFOs) or of a CC lane (one of the lane's LFO regions). Every change of the window writes one
    record at the end of the target's list as a live preview, keeping aside the records of the same curve it
    overlaps and the one being edited; APPLY keeps it as one undo step back to the list as it was, BAKE writes it
    into the curve's points in the same step, DELETE removes the edited record in one step, CANCEL puts the list
    back and adds none. The window is the roll's LFO slot; its pitch note id stays -1.

    An edit elsewhere that removes or changes the written record ends the preview silently: later previews only
    put the kept-aside records back.

    It edits the context's document; the window lives in the tool windows' LFO slot, reads its LFO through the
    pitch binding and is shown and closed through the canvas side.
*/
class RollSpanLfoBinding
{
public:
    /** The context, the tool windows, the pitch binding and the canvas side must outlive it. */
    RollSpanLfoBinding (const RollContext& context, RollToolWindows& toolWindows, const RollPitchLfoBinding& pitch,
                        RollLfoBindingCanvas& canvasSide) noexcept
        : ctx (context)
        , windows (toolWindows)
        , pitchLfo (pitch)
        , canvas (canvasSide)
    {
    }

    /** Opens the window on the span between two points of a note's curve (1 pressure, 2 slide, else pan);
        editIndex names the note's lane LFO being edited (-1: a new one). Nothing opens for a missing note or a
        span that is not two points in order.
    */
    void showLfoDialogForExpression (int noteId, int curve, int startIndex, int endIndex, int editIndex);

    /** The same on a CC lane; the two points must lie at least 0.01 beat apart. */
    void showLfoDialogForCcLane (int laneId, int startIndex, int endIndex, int editIndex);

    bool isActive() const noexcept;
    const LfoSpanEdit& getSpanEdit() const noexcept { return lfoSpanEdit; }

    /** Replaces the last preview record by one made from the window's settings. */
    void previewLfoEdit();
    /** The final list as one undo step (a lane's with its waves laid again, one publish); the index of the
        applied record, or -1 when none was written.
    */
    int applySpanLfo();
    /** The target's list without the preview, as it was before the window opened (a lane's in one publish). */
    void revertSpanLfoPreview();
    /** The span follows the written record's anchors (points added or removed before it move them). */
    void refreshSpanLfoAnchors();
    /** The target curve's points now; false when the target is gone. */
    bool readSpanBasePoints (CurvePointList& out) const;
    /** Gives the window the target curve, in its -6..+6 space, and the span's ends. */
    void setLfoDialogBaseCurve();
    /** After an edit elsewhere: a changed note length or lane, or changed curve points, lead to new anchors, a
        new base curve and a new preview.
    */
    void syncSpanLfoDialog();

    /** Ends the binding: the record reset, the window hidden and deleted on the message loop. */
    void closeLfoDialog();

    /** The window's CANCEL: the list as it was, no undo step. */
    void cancel();

    //==============================================================================
    // Actions on an LFO already on a span (RollSpanLfoBindingActions.cpp): 1 reopens the window on it, 2 bakes
    // it into its curve, 3 removes it, each of 2 and 3 one undo step. The LFO is found again by its target; one
    // that is gone or whose span changed is left alone, as is action 0. On the record the open window previews
    // (livePreview), 2 and 3 are the window's own BAKE and DELETE (CANCEL for a new record); any other action
    // first cancels an open window.
    void handleExprLfoAction (const SpanLfoTarget& target, int action);
    void handleLaneLfoAction (const SpanLfoTarget& target, int action);

    /** Writes the note's lane LFO index into its curve and removes it: one undo step; nothing for a bad index. */
    void bakeExprLfo (int noteId, int index);
    /** Writes the lane's region index into its points and removes it: one undo step and one publish. */
    void bakeLaneLfoRegion (int laneId, int index);

private:
    /** The window's buttons on the record it previews; true when the target is that record. */
    bool forwardToWindow (const SpanLfoTarget& target, int action);

    /** revertSpanLfoPreview, with a lane's list marked changed but not published (the caller publishes once). */
    void takeBackLfoPreview();
    /** applySpanLfo, with a lane's list marked changed but not published. */
    int applySpanLfoMarked();

    /** The opening steps both openers share after the target was checked. */
    void openWindow (double noteBeats, const NoteLfo* edited);
    /** Refreshes the note's lane LFOs on their curves (and its link group) and repaints. */
    void finishExpression (int noteId, bool updateGroup);
    void finishLane (int laneId);

    void applyExpression (bool bake);
    void deleteExpression();
    void applyLane (bool bake);
    void deleteLane();

    const RollContext ctx;
    RollToolWindows& windows;
    const RollPitchLfoBinding& pitchLfo;
    RollLfoBindingCanvas& canvas;
    LfoSpanEdit lfoSpanEdit;
};

} // namespace velmora::ui
