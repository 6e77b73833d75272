#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorCanvasSides.h"
#include "ui/roll/RollComputerKeyboard.h"
#include "ui/roll/RollGridMenus.h"
#include "ui/roll/RollMpeDefaults.h"
#include "ui/roll/RollNoteLayerView.h"
#include "ui/roll/RollOpenPanels.h"
#include "ui/roll/RollPitchLabels.h"
#include "ui/roll/RollToolLaunchers.h"
#include "ui/roll/RollTuneLauncher.h"
#include "ui/roll/RollTuningCommands.h"
#include "ui/roll/RollTuningPanels.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The canvas's side of the Grid & Feel menu: its panels, dialogs and the pitch points switch. */
class GridMenuCanvas final : public RollGridMenuCanvas
{
public:
    explicit GridMenuCanvas (PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    juce::Component& gridMenuSurface() override { return roll; }
    juce::String gridMenuEdoRootName() const override { return formatEdoRootName (roll.getContext()); }
    bool gridMenuPitchPointsHidden() const override { return roll.getNoteLayerView().arePitchPointsHidden(); }
    void gridMenuTogglePitchPoints() override
    {
        roll.getNoteLayerView().setPitchPointsHidden (! roll.getNoteLayerView().arePitchPointsHidden());
    }
    void gridMenuRunTimeSignature (int id) override { roll.runTimeSignatureCommand (id); }

    void gridMenuOpenMpeDefaults() override { roll.getMpeDefaults().open(); }
    juce::String gridMenuMpeDefaultsLabel() const override { return roll.getMpeDefaults().getMenuLabel(); }

    void gridMenuToggleTuningPanel() override
    {
        auto& panels = roll.getTuningPanels();
        panels.setPanelOpen (! panels.isPanelOpen());
    }

    void gridMenuShowGrooveDialog() override { roll.getToolLaunchers().showGrooveDialog(); }
    void gridMenuShowTuneDialog() override { roll.getToolLaunchers().getTuneLauncher().showTuneDialog(); }
    void gridMenuShowEdoRootDialog() override { roll.getTuningPanels().showEdoRootDialog(); }
    void gridMenuShowPitchDivisionDialog() override { roll.getTuningPanels().showPitchDivisionDialog(); }
    void gridMenuSetEdoDivisions (int divisions) override { roll.getTuningCommands().setEdoDivisions (divisions); }
    void gridMenuShowScaleHighlightDialog() override { roll.showScaleHighlightDialog(); }

    bool gridMenuComputerKeyboardOn() const override { return roll.getComputerKeyboard().keyboardMidiOn; }
    void gridMenuShowComputerKeyboard() override { roll.showComputerKeyboardDialog(); }

private:
    PianoRollEditor& roll;
};
} // namespace

std::unique_ptr<RollGridMenuCanvas> PianoRollEditor::CanvasSides::makeGridMenuCanvas (PianoRollEditor& canvas)
{
    return std::make_unique<GridMenuCanvas> (canvas);
}

} // namespace velmora::ui
