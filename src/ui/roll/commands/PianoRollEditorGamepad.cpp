/*
 * Lets a game controller drive the piano roll through a small adapter that forwards each request
 * to the roll's own view, history, key and menu code. The cursor and its adapter are built
 * together on first use and kept in commandParts.
 */
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasCommandParts.h"
#include "ui/roll/commands/RollGamepadCursor.h"
#include "ui/roll/commands/RollMenuModel.h"
#include "ui/roll/document/RollHistory.h"
#include "ui/roll/view/RollViewMoves.h"
#include "ui/roll/view/RollViewport.h"

#include "ui/platform/GamepadManager.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The canvas's side of the game controller: its view, history, keys, tools, simplify and menus. */
class GamepadCanvas final : public RollGamepadCanvas
{
public:
    explicit GamepadCanvas (PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    void padSetView (const RollViewport& view) override { roll.getViewMoves().setViewport (view); }
    bool padUndoOrRedo (bool redo) override { return roll.getCommands().getHistory().undoOrRedo (redo); }
    // The call is virtual, so it still lands in PianoRollEditor::keyPressed and a pad key takes
    // the same route as a typed one; whether it was used is not reported back.
    void padSendKey (const juce::KeyPress& key) override { static_cast<juce::Component&> (roll).keyPressed (key); }

    void padToolChanged() override
    {
        roll.getServices().setHintLine ({});
        roll.restoreToolCursor();
    }

    void padSimplifySelection() override { roll.getCommands().getSimplifyCommands().simplifySelection(); }
    void padRecentreSticks() override { GamepadManager::getInstance().recentreSticks(); }

    // The menu's answer finds the roll again and does nothing once the roll is gone
    void padShowMenu (const juce::PopupMenu& menu, juce::Point<int> at, std::function<void (int)> onResult) override
    {
        RollMenu::show (
            menu, RollMenu::optionsAt (roll, at.toFloat()),
            [safe = juce::Component::SafePointer<PianoRollEditor> (&roll), answer = std::move (onResult)] (int result)
            {
                // JUCE reports 0 when a menu is dismissed without a choice, so onResult is not
                // called then.
                if (safe != nullptr && result != 0)
                    answer (result);
            });
    }

private:
    PianoRollEditor& roll;
};
} // namespace

RollGamepadCursor& PianoRollEditor::Tools::getGamepadCursor()
{
    if (canvas.commandParts->gamepadCursor == nullptr)
    {
        // The adapter must exist first, as the cursor's constructor is handed a reference to it.
        canvas.commandParts->gamepadCanvas = std::make_unique<GamepadCanvas> (canvas);
        canvas.commandParts->gamepadCursor =
            std::make_unique<RollGamepadCursor> (canvas.getContext(), *canvas.commandParts->gamepadCanvas);
    }

    return *canvas.commandParts->gamepadCursor;
}

// Never creates the cursor: returns null while none exists, so callers must check.
const RollGamepadCursor* PianoRollEditor::Tools::findGamepadCursor() const noexcept
{
    return canvas.commandParts->gamepadCursor.get();
}

} // namespace velmora::ui
