/*
 * Forwards what the tuning panels ask of the roll to the code that does the work. Requests that
 * change tuning go to the tuning commands, which are made on the first such request, while label
 * texts are formatted from the roll's current context. The adapter keeps no state beyond its
 * reference to the editor, which must outlive it.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorCanvasSides.h"
#include "ui/roll/RollPitchLabels.h"
#include "ui/roll/RollToolWindows.h"
#include "ui/roll/RollTuningCommands.h"
#include "ui/roll/RollTuningPanels.h"

#include "ui/tuning/TuneFromPanel.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The canvas's side of the tuning panels: itself as their surface, its stale warning, key labels, pitch grid
    changes, ratio edits and tool windows. */
class TuningPanelsCanvas final : public RollTuningPanelsCanvas
{
public:
    explicit TuningPanelsCanvas (PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    juce::Component& tuningSurface() override { return roll; }
    void tuningWarnStale() override { roll.getCommands().getTuningCommands().warnStaleTuning(); }
    void tuningRebuildRowLabels() override { roll.getCommands().getTuningCommands().rebuildRowLabels(); }
    void tuningSetEdoDivisions (int divisions) override
    {
        roll.getCommands().getTuningCommands().setEdoDivisions (divisions);
    }
    void tuningChangeEdoGrid (const juce::String& headline) override
    {
        roll.getCommands().getTuningCommands().changeEdoGrid (headline);
    }
    // Formatted anew on every call, so the name follows a change of the context without any
    // notification.
    juce::String tuningEdoRootName() const override { return formatEdoRootName (roll.getContext()); }
    juce::String tuningRatioRowLabel (double pitch) const override
    {
        return formatRatioRowLabel (roll.getContext(), pitch);
    }

    void tuningApplyRatioEdits (const std::vector<jilink::Edit>& edits) override
    {
        roll.getCommands().getTuningCommands().applyRatioEdits (edits);
    }
    // The card stays owned by the caller. Its owning pointer is passed by reference so that the
    // closing code works on the owner's slot itself.
    void tuningCloseCard (std::unique_ptr<TuneFromPanel>& card) override { closeToolWindowOf (roll, card); }

private:
    PianoRollEditor& roll;
};
} // namespace

std::unique_ptr<RollTuningPanelsCanvas> PianoRollEditor::CanvasSides::makeTuningPanelsCanvas (PianoRollEditor& canvas)
{
    // The caller owns the result. The class itself is visible in this file alone, so others use it
    // through its base.
    return std::make_unique<TuningPanelsCanvas> (canvas);
}

} // namespace velmora::ui
