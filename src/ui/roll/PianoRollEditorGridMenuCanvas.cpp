#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollGridMenus.h"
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
    juce::String gridMenuEdoRootName() const override { return roll.formatEdoRootName(); }
    bool gridMenuPitchPointsHidden() const override { return roll.pitchPointsHidden; }
    void gridMenuTogglePitchPoints() override { roll.pitchPointsHidden = ! roll.pitchPointsHidden; }
    void gridMenuRunTimeSignature (int id) override { roll.runTimeSignatureCommand (id); }

    void gridMenuOpenMpeDefaults() override
    {
        roll.setInCanvasPanelOpen (PianoRollEditor::InCanvasPanel::mpeDefaults, true);
    }

    void gridMenuToggleTuningPanel() override { roll.getTuningPanels().setPanelOpen (! roll.isTuningSnapPanelOpen()); }

    void gridMenuShowGrooveDialog() override { roll.showGrooveDialog(); }
    void gridMenuShowEdoRootDialog() override { roll.showEdoRootDialog(); }
    void gridMenuShowPitchDivisionDialog() override { roll.getTuningPanels().showPitchDivisionDialog(); }
    void gridMenuSetEdoDivisions (int divisions) override { roll.setEdoDivisions (divisions); }

private:
    PianoRollEditor& roll;
};
} // namespace

std::unique_ptr<RollGridMenuCanvas> PianoRollEditor::makeGridMenuCanvas (PianoRollEditor& canvas)
{
    return std::make_unique<GridMenuCanvas> (canvas);
}

} // namespace velmora::ui
