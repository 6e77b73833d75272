/*
 * Carries out what a lane press asks of the editor: finding velocity stems, reporting edits, and
 * opening LFO windows and point menus. Most calls go straight to the part that owns the work,
 * looked up at the time of the call. The point menus come in two steps: showLaneMenuAtPointer
 * shows the menu and hands its result to a callback, and lanePointMenuChosen turns a result into
 * an edit or a dialog.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorCanvasSides.h"
#include "ui/roll/RollEditHooks.h"
#include "ui/roll/RollHitTest.h"
#include "ui/roll/RollLanePresses.h"
#include "ui/roll/RollMenuCanvas.h"
#include "ui/roll/RollMenuModel.h"
#include "ui/roll/RollPointMenus.h"
#include "ui/roll/RollSelection.h"
#include "ui/roll/RollSimplify.h"
#include "ui/roll/RollSpanLfoBinding.h"
#include "ui/roll/RollSpanLfoMenus.h"
#include "ui/roll/RollToolLaunchers.h"
#include "ui/roll/RollToolState.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The canvas's side of the lane presses: its stems, edit hooks, menus and LFO windows. */
class LanePressCanvas final : public RollLanePressCanvas
{
public:
    explicit LanePressCanvas (PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    int laneVelocityStemAtX (float x) const override { return roll.getHitTest().velocityStemAtX (x); }
    int laneVelocityStemAt (float x, float y) const override { return roll.getHitTest().velocityStemAt (x, y); }
    void laneExpressionEdited (int noteId) override { roll.getCommands().getEditHooks().expressionEdited (noteId); }
    void laneCcEdited (int laneId) override { roll.getCommands().getEditHooks().laneEdited (laneId); }
    // A mutable reference into the tool state: what the caller writes here changes the editor's
    // values directly.
    std::array<double, 3>& laneMpeAutoExpression() noexcept override { return roll.getToolState().mpeAutoExpression; }

    void showLaneLfoDialogForExpression (int noteId, int curve, int startIndex, int endIndex, int editIndex) override
    {
        // The call concerns one curve of one note, and the indices are passed on in the order
        // received: start, end, then the edited one.
        roll.getTools().getSpanLfoBinding().showLfoDialogForExpression (noteId, curve, startIndex, endIndex, editIndex);
    }

    void showLaneLfoDialogForCcLane (int laneId, int startIndex, int endIndex, int editIndex) override
    {
        roll.getTools().getSpanLfoBinding().showLfoDialogForCcLane (laneId, startIndex, endIndex, editIndex);
    }

    void showLaneExprLfoMenu (int noteId, int index, juce::Point<int> screen) override
    {
        rollspanlfomenus::showExprLfoMenu (roll.getContext(), roll.getCommands().getMenuCanvas(), noteId, index,
                                           screen);
    }

    void showLaneCcLfoMenu (int laneId, int index, juce::Point<int> screen) override
    {
        rollspanlfomenus::showCcLaneLfoMenu (roll.getContext(), roll.getCommands().getMenuCanvas(), laneId, index,
                                             screen);
    }

    void showLaneMenuAtPointer (juce::PopupMenu menu, std::function<void (int)> onResult) override
    {
        // The menu's result can arrive after the editor has been deleted, so the callback holds a
        // pointer that becomes null by then instead of a bare reference.
        juce::Component::SafePointer<PianoRollEditor> safe (&roll);
        // The position is taken when the menu is opened, and a 1 x 1 area there makes it appear at
        // the pointer rather than beside the whole roll.
        const auto screen = juce::Desktop::getMousePosition();

        RollMenu::show (
            menu,
            juce::PopupMenu::Options().withTargetComponent (&roll).withTargetScreenArea ({ screen.x, screen.y, 1, 1 }),
            [safe, onResult = std::move (onResult)] (int result)
            {
                // Without the editor the result is dropped, since onResult may rely on things that
                // went with it.
                if (safe != nullptr)
                    onResult (result);
            });
    }

    void lanePointMenuChosen (int target, int kind, const std::vector<int>& indices, int result) override
    {
        // Kind is tested before result, so a result of 5 from a kind 4 menu still goes to the lane
        // handler and does not open the dialog. In the other branches target is a note id.
        if (kind == 4)
        {
            RollPointMenus::handleLanePointMenu (roll.getContext(), target, indices, result);
        }
        else if (result == 5)
        {
            // "Simplify n points": the count-based window on this curve of the selection and the pressed note
            auto& selection = roll.getSelection();

            // A pressed note that is already selected leaves the selection alone. One outside it
            // is made primary first, so that the dialog's selection takes it in.
            if (! selection.isNoteSelected (target))
                selection.setPrimaryId (target);

            // Only the curve kind is passed on, not the point indices, because this window works
            // on whole curves.
            roll.getToolLaunchers().getSimplify().showExpressionSimplifyDialog (kind);
        }
        else
            RollPointMenus::handleExpressionPointMenu (roll.getContext(), target, kind, indices, result);
    }

private:
    PianoRollEditor& roll;
};
} // namespace

std::unique_ptr<RollLanePressCanvas> PianoRollEditor::CanvasSides::makeLanePressCanvas (PianoRollEditor& canvas)
{
    // The adapter refers to the canvas without owning it, so the canvas has to outlive it. Only
    // the menu callback guards itself against a deleted editor.
    return std::make_unique<LanePressCanvas> (canvas);
}

} // namespace velmora::ui
