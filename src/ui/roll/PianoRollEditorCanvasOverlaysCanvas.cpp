/*
 * Adapts the roll to the interface its canvas overlays draw from, so that they need not know the
 * editor. Calls are passed on to the roll's parts as they come and nothing is cached, so each
 * answer reflects the current state. Only the two keyboard actions change anything.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorCanvasSides.h"
#include "ui/roll/RollCanvasOverlays.h"
#include "ui/roll/RollComputerKeyboard.h"
#include "ui/roll/RollExpressionPanel.h"
#include "ui/roll/RollKeyboardLauncher.h"
#include "ui/roll/RollKeys.h"
#include "ui/roll/RollOpenPanels.h"
#include "ui/roll/RollQuickStartCard.h"
#include "ui/roll/RollShortcutCard.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The canvas overlays' side of the roll: the parts whose records they draw and the keyboard banner's state. */
class RollCanvasOverlaysCanvasOfRoll final : public RollCanvasOverlaysCanvas
{
public:
    // Keeps a reference, so the roll must outlive this object.
    explicit RollCanvasOverlaysCanvasOfRoll (PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    RollDropTargets& overlaysDropTargets() override { return roll.getCommands().getDropTargets(); }
    RollScan& overlaysScan() override { return roll.getTools().getScan(); }
    const RollLiveVoice& overlaysLiveVoice() override { return roll.getLiveVoice(); }
    const RollPressHolds& overlaysPressHolds() override { return roll.getTools().getPressHolds(); }
    int overlaysCanvasHeight() const override { return roll.getHeight(); }

    // The banner never covers the shortcut reference, the Design modal, the quick guide or the preferences
    bool overlaysKeyboardBannerShows() override
    {
        // Every condition must hold: with keyboard MIDI on but the quick guide visible, the result
        // is false and the banner stays hidden.
        return roll.getTools().getComputerKeyboard().keyboardMidiOn
               && ! roll.getCommands().getKeys().getShortcutCard().isOpen()
               && ! roll.getPanels().getDesignModalSwitch().isDesignModalOpen()
               && ! roll.getPanels().getQuickStartCard().isVisible()
               && ! roll.getPanels().getOpenPanels().isOpen<RollPreferences>();
    }

    bool overlaysDockOpen() const override { return roll.getExpressionPanel().isOpen(); }
    // Switches off through the launcher instead of clearing keyboardMidiOn directly, the flag the
    // banner test reads.
    void overlaysStopComputerKeyboard() override { roll.getTools().getKeyboardLauncher().setKeyboardMidiOn (false); }
    void overlaysShowComputerKeyboardWindow() override { roll.showComputerKeyboardDialog(); }

private:
    PianoRollEditor& roll;
};
} // namespace

std::unique_ptr<RollCanvasOverlaysCanvas>
    PianoRollEditor::CanvasSides::makeCanvasOverlaysCanvas (PianoRollEditor& canvas)
{
    // The caller owns the result, while the roll is only borrowed.
    return std::make_unique<RollCanvasOverlaysCanvasOfRoll> (canvas);
}

} // namespace velmora::ui
