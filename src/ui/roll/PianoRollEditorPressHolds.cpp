#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorCanvasSides.h"
#include "ui/roll/RollCanvasPressParts.h"
#include "ui/roll/RollCanvasStateParts.h"
#include "ui/roll/RollFreeTransform.h"
#include "ui/roll/RollHeartbeat.h"
#include "ui/roll/RollNoteDrags.h"
#include "ui/roll/RollNoteMenu.h"
#include "ui/roll/RollPitchPointMenu.h"
#include "ui/roll/RollPointerRouter.h"
#include "ui/roll/RollPressHolds.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/NoteSequence.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The canvas's side of the press holds: the menus, the groove, the stretch box and the end of a segment drag. */
class PressHoldsCanvas final : public RollPressHoldsCanvas
{
public:
    explicit PressHoldsCanvas (PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    void holdsShowNoteMenu (int noteId, juce::Point<float> position) override
    {
        roll.getCommands().getNoteMenu().showNoteContextMenu (noteId, position);
    }

    void holdsShowPointMenu (int noteId, int pointIndex, juce::Point<float> position) override
    {
        RollPitchPointMenu::showPointMenu (roll.getContext(), roll.getCommands().getMenuCanvas(), noteId, pointIndex,
                                           position);
    }

    void holdsCopyGrooveFromStore() override
    {
        if (auto* store = roll.getDocument().getStore())
            roll.getSnapping().takeStoredGroove (store->getGroove());
    }

    void holdsShowStretchBox() override
    {
        auto& transform = roll.getTools().getFreeTransform();

        // With the box shown on every selection it is there already; under the Pencil it stands for a boxed one
        if (! transform.isActive() && ! getAppSettings().getBool ("stretchBoxOnSelect"))
            transform.setStretchMode (true);

        roll.getPointerRouter().getBoxGestures().selectionJustBoxed = true;
    }

    void holdsEndSegmentDrag() override
    {
        roll.getPointerRouter().endSegmentDrag();
        roll.getHeartbeat().cancelPendingHold();
        roll.restoreToolCursor();
    }

private:
    PianoRollEditor& roll;
};
} // namespace

std::unique_ptr<RollPressHoldsCanvas> PianoRollEditor::CanvasSides::makePressHoldsCanvas (PianoRollEditor& canvas)
{
    return std::make_unique<PressHoldsCanvas> (canvas);
}

RollPressHolds& PianoRollEditor::Tools::getPressHolds() noexcept { return *canvas.pressParts->pressHolds; }

} // namespace velmora::ui
