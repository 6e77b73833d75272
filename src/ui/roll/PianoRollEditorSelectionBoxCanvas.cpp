/*
 * Lets the selection boxes act on the roll through a narrow interface. Queries about Free
 * Transform, curve end badges and pitch bend read the roll's current state, while box selection,
 * drags and edit notices go to the razor, the note drags and the edit hooks. The adapter keeps no
 * state of its own beyond the canvas reference.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorCanvasSides.h"
#include "ui/roll/RollEditHooks.h"
#include "ui/roll/RollFreeTransform.h"
#include "ui/roll/RollHitTest.h"
#include "ui/roll/RollNoteDrags.h"
#include "ui/roll/RollPitchSnapping.h"
#include "ui/roll/RollPointerRouter.h"
#include "ui/roll/RollRazor.h"
#include "ui/roll/RollSelectionBoxes.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The canvas's side of the selection boxes: its tool cursor, note box, edit hooks, auto-scroll, end badges,
    block move and live pitch. */
class SelectionBoxCanvas final : public RollSelectionBoxCanvas
{
public:
    explicit SelectionBoxCanvas (PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    void boxRestoreToolCursor() override { roll.restoreToolCursor(); }
    bool boxFreeTransformRunning() const override { return roll.getTools().getFreeTransform().isActive(); }
    bool boxStretchModeOn() const override { return roll.getTools().getFreeTransform().isStretchMode(); }

    void boxSelectNotesInBox (juce::Point<float> cornerA, juce::Point<float> cornerB, bool add) override
    {
        // The corners are passed on as given, without sorting them here, so cornerA need not be
        // the top left as far as this adapter is concerned.
        roll.getTools().getRazor().selectNotesInBox (cornerA.x, cornerA.y, cornerB.x, cornerB.y, add);
    }

    // Note edits and expression edits have separate hooks, so a caller must report the kind of
    // change it made.
    void boxNoteEdited (int noteId) override { roll.getCommands().getEditHooks().noteEdited (noteId); }
    void boxExpressionEdited (int noteId) override { roll.getCommands().getEditHooks().expressionEdited (noteId); }

    void boxFinishDragWithAutoScroll (float x, float y, bool horizontalOnly) override
    {
        roll.getPointerRouter().getNoteDrags().finishDragWithAutoScroll (x, y, horizontalOnly);
    }

    bool boxCurveEndBadgeRect (const NoteData& note, juce::Rectangle<float>& badge,
                               juce::Rectangle<float>& hitRect) const override
    {
        // The roll's viewport is fetched on each call, so the badge is placed for the current
        // view. Both rectangles are outputs, and the result is passed back unchanged.
        return roll.getHitTest().curveEndBadgeRect (roll.getViewport(), note, badge, hitRect);
    }

    void boxArmBlockMove (int pressedId, float x, float y, bool duplicate) override
    {
        roll.getPointerRouter().getNoteDrags().armBlockMove (pressedId, x, y, duplicate);
    }

    int boxPitchBendValueAt (const NoteData& note, double t) const override
    {
        return roll.getPitchSnapping().pitchBendValueAt (note, t);
    }
    void boxSendLiveExpressionState (int channel) override { roll.getServices().sendLiveExpressionState (channel); }

private:
    // Not owned: the canvas has to outlive the selection boxes' adapter.
    PianoRollEditor& roll;
};
} // namespace

std::unique_ptr<RollSelectionBoxCanvas> PianoRollEditor::CanvasSides::makeSelectionBoxCanvas (PianoRollEditor& canvas)
{
    return std::make_unique<SelectionBoxCanvas> (canvas);
}

} // namespace velmora::ui
