/*
 * Connects the Grid & Feel menu to the roll through the RollGridMenuCanvas interface. The menu
 * asks for labels and switch states and sends its commands here; each call goes straight to the
 * panel, launcher or painter concerned, and no menu state is stored. CanvasSides creates the
 * object for a given editor.
 */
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
#include "ui/roll/RollTuningSnap.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The canvas's side of the Grid & Feel menu: its panels, dialogs and the pitch points switch. */
class GridMenuCanvas final : public RollGridMenuCanvas
{
public:
    // Only a reference is kept, so the editor must live longer than this object.
    explicit GridMenuCanvas (PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    // The editor itself serves as the component the menu is given.
    juce::Component& gridMenuSurface() override { return roll; }
    juce::String gridMenuEdoRootName() const override { return formatEdoRootName (roll.getContext()); }
    bool gridMenuPitchPointsHidden() const override
    {
        return roll.getPainters().getNoteLayerView().arePitchPointsHidden();
    }
    void gridMenuTogglePitchPoints() override
    {
        // The new value is the opposite of what the note layer view reports now, so there is no
        // second copy of the switch to keep in step.
        roll.getPainters().getNoteLayerView().setPitchPointsHidden (
            ! roll.getPainters().getNoteLayerView().arePitchPointsHidden());
    }
    void gridMenuRunTimeSignature (int id) override { roll.runTimeSignatureCommand (id); }

    void gridMenuOpenMpeDefaults() override { roll.getPanels().getMpeDefaults().open(); }
    juce::String gridMenuMpeDefaultsLabel() const override { return roll.getPanels().getMpeDefaults().getMenuLabel(); }

    void gridMenuToggleTuningPanel() override
    {
        auto& panels = roll.getPanels().getTuningPanels();
        // One command both opens and closes the panel, depending on its current state.
        panels.setPanelOpen (! panels.isPanelOpen());
    }

    juce::String gridMenuTuningName() const override
    {
        const auto& tuning = roll.getTuningSnap();
        // The loaded tuning is read only after both checks pass. A tuning that is loaded but
        // switched off gives an empty name, just like none at all.
        return tuning.isOn() && tuning.isTuningLoaded() ? tuning.getLoadedTuning().name : juce::String();
    }

    void gridMenuShowGrooveDialog() override { roll.getToolLaunchers().showGrooveDialog(); }
    void gridMenuShowTuneDialog() override { roll.getToolLaunchers().getTuneLauncher().showTuneDialog(); }
    void gridMenuShowEdoRootDialog() override { roll.getPanels().getTuningPanels().showEdoRootDialog(); }
    void gridMenuShowPitchDivisionDialog() override { roll.getPanels().getTuningPanels().showPitchDivisionDialog(); }
    void gridMenuSetEdoDivisions (int divisions) override
    {
        // The number is passed on as it comes, without a range check at this point.
        roll.getCommands().getTuningCommands().setEdoDivisions (divisions);
    }
    void gridMenuShowScaleHighlightDialog() override { roll.showScaleHighlightDialog(); }

    // Reports the keyboard's MIDI switch, not whether its window is showing; the command below
    // opens the dialog.
    bool gridMenuComputerKeyboardOn() const override { return roll.getTools().getComputerKeyboard().keyboardMidiOn; }
    void gridMenuShowComputerKeyboard() override { roll.showComputerKeyboardDialog(); }

private:
    PianoRollEditor& roll;
};
} // namespace

// The caller owns the returned object, while the editor stays owned elsewhere.
std::unique_ptr<RollGridMenuCanvas> PianoRollEditor::CanvasSides::makeGridMenuCanvas (PianoRollEditor& canvas)
{
    return std::make_unique<GridMenuCanvas> (canvas);
}

} // namespace velmora::ui
