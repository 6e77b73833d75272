/*
 * Answers the calls that curve gestures make on the canvas by passing them to the parts of the
 * roll that do the work. Questions go to the hit test, the pitch snapping and the tutorial state,
 * while edits, menus, drags and scrolling go to the command, pointer and view parts. The adapter
 * holds a reference to the roll and no other state, and it looks up the part on every call instead
 * of keeping a pointer to it. The class is hidden in an unnamed namespace, so callers get it
 * through makeCurveGestureCanvas and see only the RollCurveGestureCanvas interface.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorCanvasSides.h"
#include "ui/roll/RollCanvasPresses.h"
#include "ui/roll/RollCursors.h"
#include "ui/roll/RollCurveGestures.h"
#include "ui/roll/RollEditHooks.h"
#include "ui/roll/RollHitTest.h"
#include "ui/roll/RollHover.h"
#include "ui/roll/RollNoteDrags.h"
#include "ui/roll/RollPitchLfoBinding.h"
#include "ui/roll/RollPitchLfoMenu.h"
#include "ui/roll/RollPitchPointDeletion.h"
#include "ui/roll/RollPitchPointMenu.h"
#include "ui/roll/RollPitchSnapping.h"
#include "ui/roll/RollPointerRouter.h"
#include "ui/roll/RollViewMoves.h"
#include "ui/roll/RollWorkingCopy.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The canvas's side of the curve gestures: its hit tests, edit hook, menus, LFO window and sibling parts. */
class CurveGestureCanvas final : public RollCurveGestureCanvas
{
public:
    // Binds the reference and calls nothing on the roll, so it needs none of the roll's parts to
    // exist yet.
    explicit CurveGestureCanvas (PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    // Searches the one note given by noteId in the given view, whereas curvePitchPointHit takes a
    // position alone. The hit test writes isInHandle straight into the caller's variable.
    int curvePitchPointAt (const RollViewport& view, int noteId, float x, float y, bool& isInHandle) const override
    {
        return roll.getHitTest().pitchPointAt (view, noteId, x, y, isInHandle);
    }

    std::pair<int, int> curvePitchPointHit (float x, float y) const override
    {
        return roll.getHitTest().pitchPointHit (x, y);
    }
    std::pair<int, int> curveSegmentHit (float x, float y) const override
    {
        return roll.getHitTest().segmentHit (x, y);
    }
    // The names cross over here: this one calls the hit test's curveSegmentHit, while
    // curveSegmentHit above calls its segmentHit. Matching them up by name would swap the two
    // tests.
    std::pair<int, int> curveSegmentUnderLfo (float x, float y) const override
    {
        return roll.getHitTest().curveSegmentHit (x, y);
    }
    std::pair<int, int> curveLfoDepthHandleAt (float x, float y) const override
    {
        return roll.getHitTest().lfoDepthHandleAt (x, y);
    }
    std::pair<int, int> curveActiveLfoAt (float x, float y) const override
    {
        return roll.getHitTest().activePitchLfoAt (x, y);
    }

    bool curveLfoRailBelow (const NoteData& note, int lfo) const override
    {
        return roll.getHitTest().isLfoRailBelow (note, lfo);
    }

    // The hit test gets x0, x1 and y by reference, so its results land directly in the caller's
    // variables beside the returned flag.
    bool curveLfoRail (const RollViewport& view, const NoteData& note, int lfo, float& x0, float& x1,
                       float& y) const override
    {
        return roll.getHitTest().lfoRail (view, note, lfo, x0, x1, y);
    }

    float curveLfoBandEdgeY (const RollViewport& view, const NoteData& note, int lfo, float x) const override
    {
        return roll.getHitTest().lfoBandEdgeY (view, note, lfo, x);
    }

    double curveSnapPitchOffsetToScale (int basePitch, double offset) const override
    {
        return roll.getPitchSnapping().snapPitchOffsetToScale (basePitch, offset);
    }

    void curveNoteEdited (int noteId) override { roll.getCommands().getEditHooks().noteEdited (noteId); }

    void curveShowPitchLfoMenu (int noteId, int lfo, juce::Point<float> position) override
    {
        roll.getCommands().getPitchLfoMenu().showPitchLfoMenu (noteId, lfo, position);
    }

    void curveShowPointMenu (int noteId, int index, juce::Point<float> position) override
    {
        RollPitchPointMenu::showPointMenu (roll.getContext(), roll.getCommands().getPitchPointMenuParts(), noteId,
                                           index, position);
    }

    // The target is set together with the working copy's store, fetched at the moment of the call.
    void curveSetLfoEditTarget (int noteId, int lfo) override
    {
        roll.getLfoEdit().setTarget (noteId, lfo, roll.getWorkingCopy().getStore());
    }
    void curveSelectLfoDialogSpan (int noteId, int lfo) override
    {
        roll.getTools().getPitchLfoBinding().selectLfoDialogSpan (noteId, lfo);
    }
    void curveDeletePitchPointsAt (int noteId, int index) override
    {
        roll.getCommands().getPitchPointDeletion().deletePitchPointsAt (noteId, index);
    }

    void curveAutoScrollAtEdges (float x, float y, bool horizontalOnly) override
    {
        roll.getViewMoves().autoScrollAtEdges (x, y, horizontalOnly);
    }

    void curveArmPointDrag (int index, int x, int y, bool groupArmed) override
    {
        roll.getPointerRouter().getNoteDrags().armPointDrag (index, x, y, groupArmed);
    }

    // Runs the same re-fit as PianoRollEditor::mouseDrag, but without its refitsStackGroup()
    // check, so the caller decides when it is due.
    void curveRefitStackGroup() override { roll.getPointerRouter().getNoteDrags().refitStackGroupForDrag(); }
    bool curveReusesFlatCurveUndo() override { return roll.getPointerRouter().getCanvasPresses().reuseFlatCurveUndo(); }
    void curveSendLiveExpressionState (int channel) override { roll.getServices().sendLiveExpressionState (channel); }
    void curveNotifyTutorialAction (const juce::String& action) override
    {
        roll.getServices().notifyTutorialAction (action);
    }

    bool curveTutorialWaitsAt (const juce::String& step) const override
    {
        // The step id counts only while the tutorial is active; an id that still matches after it
        // has ended gives false.
        return roll.getServices().isTutorialActive() && roll.getServices().getCurrentTutorialStepId() == step;
    }

    void curveClearHoverHint() override { roll.getHover().setHoverHintText ({}); }
    juce::MouseCursor curvePencilCursor() const override { return roll.getPainters().getCursors().pencilCursor; }

private:
    // Not owned: the roll must outlive this object.
    PianoRollEditor& roll;
};
} // namespace

// The caller owns the result and must let go of it no later than the roll, which it refers to.
std::unique_ptr<RollCurveGestureCanvas> PianoRollEditor::CanvasSides::makeCurveGestureCanvas (PianoRollEditor& canvas)
{
    return std::make_unique<CurveGestureCanvas> (canvas);
}

} // namespace velmora::ui
