#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorCanvasSides.h"
#include "ui/roll/RollCanvasPaintParts.h"
#include "ui/roll/RollDeletePopAnimation.h"
#include "ui/roll/RollNoteLayer.h"
#include "ui/roll/RollNoteLayerView.h"
#include "ui/roll/RollNotePainter.h"
#include "ui/roll/RollPaintPass.h"
#include "ui/roll/RollPaintTrace.h"

#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The canvas's side of the pops of deleted notes: whether it is on screen, its height, solo, the note painter
    and the note layer's pitch points, and the display refresh. */
class DeletePopCanvas final : public RollDeletePopCanvas
{
public:
    explicit DeletePopCanvas (PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    bool popCanvasShowing() const override { return roll.isShowing(); }
    int popCanvasHeight() const override { return roll.getHeight(); }
    bool popSoloActive() const override { return roll.getPaintPass().getNoteLayer().isSoloActive(); }

    void popPaintNote (juce::Graphics& g, const NoteData& note, bool selected, bool soloActive) override
    {
        roll.getPaintPass().getNotePainter().drawNote (g, note, selected);

        if (! roll.getPainters().getNoteLayerView().arePitchPointsHidden())
        {
            g.setFont (makeUiFont (9.0f));
            roll.getPaintPass().getNoteLayer().drawPitchPoints (
                g, note, roll.getPaintPass().getNotePainter().getPointLayout(), soloActive);
        }
    }

    juce::Component& popRefreshOwner() override { return roll; }

private:
    PianoRollEditor& roll;
};
} // namespace

std::unique_ptr<RollDeletePopCanvas> PianoRollEditor::CanvasSides::makeDeletePopCanvas (PianoRollEditor& canvas)
{
    return std::make_unique<DeletePopCanvas> (canvas);
}

// Starts the pops of notes about to be deleted (ids still in the working copy; 1 to 64 per call).
void PianoRollEditor::Services::spawnDeletePops (const std::vector<int>& ids)
{
    const RollPerfScope timed (*canvas.paintParts->paintTrace, rollsteps::deletePopSpawn);
    canvas.paintParts->deletePopAnimation->spawn (ids);
}

} // namespace velmora::ui
