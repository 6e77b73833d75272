/*
 * Connects the roll's tuning commands with its tuning panels and makes both on first use. The
 * commands reach the roll through an adapter defined here, while the panels are handed the
 * commands directly. The dependency runs one way at creation: making the panels makes the
 * commands, but the commands merely look up panels that may not exist yet. An offer to conform
 * travels from the commands through the adapter into the roll's one confirm window, and the answer
 * comes back through a callback.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorCanvasSides.h"
#include "ui/roll/RollCanvasCommandParts.h"
#include "ui/roll/RollCanvasPaintParts.h"
#include "ui/roll/RollCanvasStateParts.h"
#include "ui/roll/RollHeaderChrome.h"
#include "ui/roll/RollToolWindows.h"
#include "ui/roll/RollTuningCommands.h"
#include "ui/roll/RollTuningPanels.h"

#include "ui/widgets/ConfirmDialog.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

std::unique_ptr<RollTuningCommandsCanvas>
    PianoRollEditor::CanvasSides::makeTuningCommandsCanvas (PianoRollEditor& canvas)
{
    /** The canvas's side of the tuning commands: its tuning panels once made, and the conform offer in its confirm
        window. */
    class TuningCommandsCanvas final : public RollTuningCommandsCanvas
    {
    public:
        explicit TuningCommandsCanvas (PianoRollEditor& c) noexcept
            : roll (c)
        {
        }

        // Null until getTuningPanels() has run. It must not create them here, because creating the
        // panels asks for the commands in turn.
        RollTuningPanels* findTuningPanels() override { return roll.commandParts->tuningPanels.get(); }

        void offerConform (const juce::String& headline, const juce::String& message,
                           std::function<void()> onConform) override
        {
            // The slot holds one confirm window, so an earlier one is closed before the new one
            // takes its place.
            closeToolWindowOf (roll, roll.commandParts->confirmDialog);
            roll.commandParts->confirmDialog =
                std::make_unique<ConfirmDialog> (headline, message, "Conform notes", false, "Don't conform");

            auto* dialog = roll.commandParts->confirmDialog.get();
            // The safe pointer turns null when the roll is deleted before the answer comes. The
            // raw dialog pointer serves just for the comparison below and is not dereferenced.
            dialog->onResult = [safe = juce::Component::SafePointer<PianoRollEditor> (&roll), dialog,
                                onConform = std::move (onConform)] (bool conform)
            {
                if (safe == nullptr)
                    return;

                if (conform)
                    onConform();

                // onConform may itself have put a new window in the slot. Comparing the pointers
                // leaves such a window open and closes just the one that was answered.
                if (safe->commandParts->confirmDialog.get() == dialog)
                    closeToolWindowOf (*safe, safe->commandParts->confirmDialog);

                safe->repaint();
            };

            roll.addAndMakeVisible (*dialog);
            dialog->setBounds (roll.getLocalBounds());
        }

        const std::map<int, RowSetting>* getRowSettings() const override
        {
            // Null while there is no header chrome, so callers must check. Otherwise the pointer
            // refers to the map the chrome hands out, not to a copy.
            return roll.paintParts->headerChrome != nullptr ? &roll.paintParts->headerChrome->getRowSettings()
                                                            : nullptr;
        }

    private:
        PianoRollEditor& roll;
    };

    return std::make_unique<TuningCommandsCanvas> (canvas);
}

RollTuningCommands& PianoRollEditor::Commands::getTuningCommands()
{
    if (canvas.commandParts->tuningCommands == nullptr)
    {
        // The adapter comes first because the commands are constructed with a reference to it, and
        // it is stored beside them to stay alive.
        canvas.commandParts->tuningCommandsCanvas = CanvasSides::makeTuningCommandsCanvas (canvas);
        canvas.commandParts->tuningCommands = std::make_unique<RollTuningCommands> (
            canvas.stateParts->partContext, canvas.stateParts->tuningSnap, canvas.stateParts->keyScale,
            canvas.stateParts->viewport, *canvas.commandParts->tuningCommandsCanvas);
    }

    return *canvas.commandParts->tuningCommands;
}

RollTuningPanels& PianoRollEditor::Panels::getTuningPanels()
{
    if (canvas.commandParts->tuningPanels == nullptr)
    {
        // Evaluating the last argument creates the commands if this is the first request for
        // either part.
        canvas.commandParts->tuningPanels = std::make_unique<RollTuningPanels> (
            canvas.stateParts->partContext, canvas.stateParts->tuningSnap, canvas.stateParts->keyScale, canvas,
            canvas.getCommands().getTuningCommands());
    }

    return *canvas.commandParts->tuningPanels;
}

} // namespace velmora::ui
