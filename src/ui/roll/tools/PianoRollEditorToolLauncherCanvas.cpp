/*
 * Gives the tool launchers a narrow interface to the canvas, so that they need not know its tools
 * and panels. Each call is forwarded at once to the part that the canvas returns at that moment,
 * and the adapter keeps no state but its reference to the canvas.
 */
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/PianoRollEditorCanvasSides.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/expression/RollExpressionTool.h"
#include "ui/roll/lfo/RollPitchLfoBinding.h"
#include "ui/roll/lfo/RollSpanLfoBinding.h"
#include "ui/roll/paint/RollNoteLayerView.h"
#include "ui/roll/panels/RollQuickStartCard.h"
#include "ui/roll/playback/RollFollow.h"
#include "ui/roll/tools/RollAdjustTiming.h"
#include "ui/roll/tools/RollToolLaunchers.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The canvas's side of the tool launchers: the expression panel's lane that follows the notes, the LFO bindings
    and the Expression tool.
*/
class ToolLauncherCanvas final : public RollToolLauncherCanvas
{
public:
    explicit ToolLauncherCanvas (PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    int launcherLaneFollowingNotes() const override { return roll.getExpressionPanel().laneFollowingNotes(); }

    void launcherCancelLfoBindings() override
    {
        // Each binding is cancelled only while it is in use, and the pitch one only when it is
        // open on pitch; the two tests are independent, so one call can cancel both.
        if (auto& pitchLfo = roll.getTools().getPitchLfoBinding(); pitchLfo.isOpenOnPitch())
            pitchLfo.cancel();

        if (auto& spanLfo = roll.getTools().getSpanLfoBinding(); spanLfo.isActive())
            spanLfo.cancel();
    }

    void launcherOpenLfoOnSelection() override { roll.getTools().getPitchLfoBinding().openOnFirstSelectedNote(); }
    bool launcherQuickLfo() override { return roll.getTools().getPitchLfoBinding().quickLfo(); }
    void launcherShowExpressionTool() override { roll.getTools().getExpressionTool().showExpressionTool(); }
    bool launcherAdjustTimingOpen() const override { return roll.getPanels().getAdjustTiming().isOpen(); }
    RollFollow* launcherFollow() noexcept override { return &roll.getFollow(); }
    void launcherHideQuickStart() override { roll.getPanels().getQuickStartCard().hide(); }

private:
    PianoRollEditor& roll;
};
} // namespace

// Callers get only the interface, as the class is local to this file. The result refers to the
// canvas and must not be used after it is gone.
std::unique_ptr<RollToolLauncherCanvas> PianoRollEditor::CanvasSides::makeToolLauncherCanvas (PianoRollEditor& canvas)
{
    return std::make_unique<ToolLauncherCanvas> (canvas);
}

} // namespace velmora::ui
