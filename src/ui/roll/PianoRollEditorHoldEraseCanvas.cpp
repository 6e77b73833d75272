/*
 * Connects the hold to erase control to the editor's panels, pointer, cursor and eraser. Nothing
 * is cached: every question is answered from the editor as it is at that moment.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorCanvasSides.h"
#include "ui/roll/RollCursors.h"
#include "ui/roll/RollHoldErase.h"
#include "ui/roll/RollHoldEraseControl.h"
#include "ui/roll/RollKeys.h"
#include "ui/roll/RollNoteDrags.h"
#include "ui/roll/RollOpenPanels.h"
#include "ui/roll/RollPointerRouter.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The canvas's side of hold to erase: its panels and help overlay, the pointer over it, its cursor, the eraser. */
class HoldEraseCanvas final : public RollHoldEraseCanvas
{
public:
    explicit HoldEraseCanvas (PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    bool holdEraseBlocked() const override
    {
        // Either one is enough to block: an open overlay panel or the help overlay, whose flag is
        // kept apart with the keys.
        return roll.getPanels().getOpenPanels().isOverlayOpen() || roll.getCommands().getKeys().helpOverlayOpen;
    }

    std::optional<juce::Point<float>> holdErasePointer() const override
    {
        const auto& state = roll.getTools().getHoldErase();
        // The pointer lookup is an optional callback. Without one the answer is an empty optional,
        // the same type of answer a caller must already handle.
        return state.pointerOver ? state.pointerOver (roll) : std::nullopt;
    }

    bool holdEraseButtonDown() const override { return roll.isMouseButtonDown (true); }

    void holdEraseShowCursor (const juce::MouseCursor& cursor) override { RollCursors::show (roll, cursor); }

    void holdEraseAlong (float x, float y, bool& undoTaken) override
    {
        // undoTaken goes through by reference, so a change the eraser makes to it reaches the
        // caller's own flag.
        roll.getPointerRouter().getNoteDrags().eraseAlong (x, y, undoTaken);
    }

private:
    PianoRollEditor& roll;
};
} // namespace

std::unique_ptr<RollHoldEraseCanvas> PianoRollEditor::CanvasSides::makeHoldEraseCanvas (PianoRollEditor& canvas)
{
    return std::make_unique<HoldEraseCanvas> (canvas);
}

} // namespace velmora::ui
