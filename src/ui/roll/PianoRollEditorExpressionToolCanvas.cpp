/*
 * Lets the Expression tool work with the roll through a narrow adapter: the roll serves as the
 * surface for its window, and closing, hover and panel calls are forwarded. Panel state is read
 * from the panel each time, so no second copy can go out of step.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorCanvasSides.h"
#include "ui/roll/RollExpressionPanel.h"
#include "ui/roll/RollExpressionTool.h"
#include "ui/roll/RollHover.h"
#include "ui/roll/RollPlayback.h"
#include "ui/roll/RollToolWindows.h"
#include "ui/tools/ExpressionToolDialog.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The canvas's side of the Expression tool: the canvas as the window's parent, its window close, hover and
    expression panel.
*/
class ExpressionToolCanvas final : public RollExpressionToolCanvas
{
public:
    explicit ExpressionToolCanvas (PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    juce::Component& exprSurface() override { return roll; }

    // The slot is passed by reference because the caller owns the window and the closing code
    // needs access to that owner.
    void exprCloseWindow (std::unique_ptr<ExpressionToolDialog>& slot) override { closeToolWindowOf (roll, slot); }

    void exprClearHover() override { roll.getHover().clearTransient(); }

    bool exprPanelOpen() const override { return roll.getExpressionPanel().isOpen(); }
    int exprPanelTab() const override { return roll.getExpressionPanel().getTab(); }

    // Opening sets the panel state first and then starts the animation clock with the current
    // time.
    void exprOpenPanel() override
    {
        roll.setExpressionPanelOpen (true);
        roll.getPlayback().kickAnimation (juce::Time::getMillisecondCounter());
    }

private:
    PianoRollEditor& roll;
};
} // namespace

std::unique_ptr<RollExpressionToolCanvas>
    PianoRollEditor::CanvasSides::makeExpressionToolCanvas (PianoRollEditor& canvas)
{
    return std::make_unique<ExpressionToolCanvas> (canvas);
}

} // namespace velmora::ui
