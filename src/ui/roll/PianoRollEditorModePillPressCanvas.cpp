/*
 * Opens the mode pills' menus over the roll and forwards their grid, metre, scale and tuning
 * commands to it. A menu's result goes back to the caller's callback, which then picks the command
 * to run.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorCanvasSides.h"
#include "ui/roll/RollGridMenus.h"
#include "ui/roll/RollMenuModel.h"
#include "ui/roll/RollModePillPresses.h"
#include "ui/roll/RollTuningPanels.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The canvas's side of the mode pills' presses: the pill menus over the canvas and its grid and metre commands. */
class ModePillPressCanvas final : public RollModePillPressCanvas
{
public:
    explicit ModePillPressCanvas (PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    void showPillMenu (const RollMenu& menu, juce::Point<float> position, int minimumWidth,
                       std::function<void (int)> onResult) override
    {
        // The press is in the roll's coordinates, but the popup wants screen ones; a 1 by 1 area
        // puts the menu at the press.
        const auto screen = roll.localPointToGlobal (position.roundToInt());
        // The callback can run after the roll is gone, so it holds a pointer that turns null
        // instead of a plain reference.
        juce::Component::SafePointer<PianoRollEditor> safe (&roll);
        menu.show (juce::PopupMenu::Options()
                       .withTargetComponent (&roll)
                       .withTargetScreenArea ({ screen.x, screen.y, 1, 1 })
                       .withMinimumWidth (minimumWidth),
                   [safe, onResult = std::move (onResult)] (int result)
                   {
                       // A result of 0 means the menu was dismissed, so onResult only sees the id
                       // of a chosen item.
                       if (safe.getComponent() != nullptr && result != 0)
                           onResult (result);
                   });
    }

    RollMenu buildPillSnapMenu() const override { return roll.getCommands().getGridMenus().buildSnapMenu(); }
    void handlePillSnapMenuResult (int id) override { roll.getCommands().getGridMenus().handleSnapMenuResult (id); }
    void runPillTimeSignatureCommand (int id) override { roll.runTimeSignatureCommand (id); }
    void showPillScaleHighlightDialog() override { roll.showScaleHighlightDialog(); }
    void openPillTuningSnapPanel() override { roll.getPanels().getTuningPanels().setPanelOpen (true); }

private:
    // Not owned; the roll must outlive this object.
    PianoRollEditor& roll;
};
} // namespace

std::unique_ptr<RollModePillPressCanvas> PianoRollEditor::CanvasSides::makeModePillPressCanvas (PianoRollEditor& canvas)
{
    return std::make_unique<ModePillPressCanvas> (canvas);
}

} // namespace velmora::ui
