/*
 * Passes the calls a curve gesture makes on to the roll's edit hooks, note drags and canvas
 * presses. Each call looks its target up through the roll again, so no pointer to those parts is
 * kept between calls.
 */
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/PianoRollEditorCanvasSides.h"
#include "ui/roll/canvas/RollEditHooks.h"
#include "ui/roll/drags/RollCurveGestures.h"
#include "ui/roll/drags/RollNoteDrags.h"
#include "ui/roll/pointer/RollCanvasPresses.h"
#include "ui/roll/pointer/RollPointerRouter.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The canvas's side of the curve gestures: its edit hook and the press families it reaches. */
class CurveGestureCanvas final : public RollCurveGestureCanvas
{
public:
    explicit CurveGestureCanvas (PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    void curveNoteEdited (int noteId) override { roll.getCommands().getEditHooks().noteEdited (noteId); }

    void curveArmPointDrag (int index, int x, int y, bool groupArmed) override
    {
        roll.getPointerRouter().getNoteDrags().armPointDrag (index, x, y, groupArmed);
    }

    void curveRefitStackGroup() override { roll.getPointerRouter().getNoteDrags().refitStackGroupForDrag(); }
    // The only call here that hands an answer back: the canvas presses decide, and their result is
    // returned unchanged.
    bool curveReusesFlatCurveUndo() override { return roll.getPointerRouter().getCanvasPresses().reuseFlatCurveUndo(); }

private:
    // Not owned: the roll must outlive this object, as every override goes through it.
    PianoRollEditor& roll;
};
} // namespace

// The caller owns the result and sees only the interface, since the class is local to this file.
std::unique_ptr<RollCurveGestureCanvas> PianoRollEditor::CanvasSides::makeCurveGestureCanvas (PianoRollEditor& canvas)
{
    return std::make_unique<CurveGestureCanvas> (canvas);
}

} // namespace velmora::ui
