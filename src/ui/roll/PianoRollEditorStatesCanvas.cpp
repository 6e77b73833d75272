#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorCanvasSides.h"
#include "ui/roll/RollCanvasCommandParts.h"
#include "ui/roll/RollCanvasLayout.h"
#include "ui/roll/RollExpressionTool.h"
#include "ui/roll/RollFreeTransform.h"
#include "ui/roll/RollLiveTools.h"
#include "ui/roll/RollStates.h"
#include "ui/roll/RollToolWindows.h"
#include "ui/roll/RollViewport.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The canvas's side of the named states: its LFO Generator and Expression tool windows, its refresh, its note
    and panel areas, and itself as the surface of the rename field and the row menu.
*/
class StatesCanvas final : public RollStatesCanvas
{
public:
    explicit StatesCanvas (PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    // Free Transform's active edit comes first in the blockers
    bool statesFreeTransformActive() const override { return roll.getTools().getFreeTransform().isActive(); }
    bool statesLfoGeneratorOpen() const override { return roll.getToolWindows().lfoWindow != nullptr; }
    bool statesExpressionEditOpen() const override
    {
        return roll.getTools().getExpressionTool().isExpressionToolShowing();
    }
    // The Perform tool's recording blocks too
    bool statesPerformRecording() const override { return roll.getTools().getLiveTools().performActive; }

    void statesRefreshAfterChange() override { roll.refreshAfterStateChange(); }

    juce::Rectangle<float> statesNoteArea() const override { return roll.getViewport().getNoteArea(); }
    juce::Rectangle<float> statesPanelArea() const override { return roll.getLayout().getPanelArea().toFloat(); }

    juce::Component* statesSurface() override { return &roll; }

private:
    PianoRollEditor& roll;
};
} // namespace

std::unique_ptr<RollStatesCanvas> PianoRollEditor::CanvasSides::makeStatesCanvas (PianoRollEditor& canvas)
{
    return std::make_unique<StatesCanvas> (canvas);
}

RollStates& PianoRollEditor::Panels::getStates() noexcept { return *canvas.commandParts->states; }

} // namespace velmora::ui
