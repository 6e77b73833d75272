#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorCanvasSides.h"
#include "ui/roll/PianoRollEditorHost.h"
#include "ui/roll/RollDeletePopAnimation.h"
#include "ui/roll/RollFreeTransform.h"
#include "ui/roll/RollHistory.h"
#include "ui/roll/RollQuickDetune.h"
#include "ui/roll/RollToolLaunchers.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The canvas's side of undo and redo: its open tool windows, its owner's arrangement history and hook, its pops. */
class HistoryCanvas final : public RollHistoryCanvas
{
public:
    explicit HistoryCanvas (PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    bool historyStepOpenTool (bool redo) override
    {
        // While DETUNE runs, undo cancels it and redo is ignored
        if (roll.getTools().getQuickDetune().isActive())
        {
            if (! redo)
                roll.getTools().getQuickDetune().cancelDetuneTool();

            return true;
        }

        if (roll.getToolLaunchers().routeUndoToOpenTool (redo))
            return true;

        // Inside a running Free Transform, Undo and Redo step its mesh
        if (! roll.getTools().getFreeTransform().isActive())
            return false;

        roll.getTools().getFreeTransform().stepMeshHistory (redo);
        return true;
    }
    std::uint64_t historyArrangementStamp (bool redo) override
    {
        return roll.getHost().getArrangementHistoryStamp (redo);
    }
    void historyStepArrangement (bool redo) override { roll.getHost().stepArrangementHistory (redo); }

    void historyNoteSequenceStepped (std::uint64_t serial, bool redo) override
    {
        roll.getHost().noteSequenceStepped (serial, redo);
    }

    void historyClearDeletePops() override { roll.getPainters().getDeletePopAnimation().clear(); }

private:
    PianoRollEditor& roll;
};
} // namespace

std::unique_ptr<RollHistoryCanvas> PianoRollEditor::CanvasSides::makeHistoryCanvas (PianoRollEditor& canvas)
{
    return std::make_unique<HistoryCanvas> (canvas);
}

} // namespace velmora::ui
