/*
 * Connects the Scale Highlight window to the roll through a small adapter. The window asks the
 * adapter for scale counts, note folding, row naming and tuning state, and the adapter forwards to
 * the tuning commands, header chrome and Quick Start card. Window and adapter are built together
 * on first use and both stay in commandParts.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollCanvasCommandParts.h"
#include "ui/roll/RollCanvasStateParts.h"
#include "ui/roll/RollHeaderChrome.h"
#include "ui/roll/RollPaintPass.h"
#include "ui/roll/RollQuickStartCard.h"
#include "ui/roll/RollScaleHighlight.h"
#include "ui/roll/RollTuningCommands.h"
#include "ui/roll/RollTuningSnap.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The canvas's side of the Scale Highlight window: the tuning commands' scale count and snap, the row names and
    the Quick Start card.
*/
class ScaleHighlightCanvas final : public RollScaleHighlightCanvas
{
public:
    explicit ScaleHighlightCanvas (PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    int countNotesOutsideScale (int root, int scaleRow, bool& usedSelection) override
    {
        // The count comes back as the result, while usedSelection is filled in by reference.
        return roll.getCommands().getTuningCommands().countOutOfScaleNotes (root, scaleRow, usedSelection, nullptr);
    }

    void foldNotesToScale (bool deleteNotes) override
    {
        roll.getCommands().getTuningCommands().snapOutOfScaleNotes (deleteNotes);
    }

    bool getNameRows() const override { return roll.getPaintPass().getHeaderChrome().getNameRowsByDegree(); }
    void setNameRows (bool on) override { roll.getPaintPass().getHeaderChrome().setNameRowsByDegree (on); }

    bool tuningFollowsKey() const override
    {
        // Both conditions are needed: with the snap off the answer is false even if its root mode
        // is still rootFromKey.
        const auto& snap = roll.getTuningSnap();
        return snap.isOn() && snap.getRootMode() == RollTuningSnap::rootFromKey;
    }

    void warnStaleTuning() override { roll.getCommands().getTuningCommands().warnStaleTuning(); }
    void hideQuickStart() override { roll.getPanels().getQuickStartCard().hide(); }

private:
    PianoRollEditor& roll;
};
} // namespace

RollScaleHighlight& PianoRollEditor::Commands::getScaleHighlight()
{
    if (canvas.commandParts->scaleHighlight == nullptr)
    {
        // The adapter is built first because the window's constructor is given a reference to it,
        // so it has to stay alive as long as the window does.
        canvas.commandParts->scaleHighlightCanvas = std::make_unique<ScaleHighlightCanvas> (canvas);
        canvas.commandParts->scaleHighlight = std::make_unique<RollScaleHighlight> (
            canvas.stateParts->partContext, canvas.stateParts->keyScale, canvas.commandParts->toolWindows, canvas,
            *canvas.commandParts->scaleHighlightCanvas);
    }

    return *canvas.commandParts->scaleHighlight;
}

void PianoRollEditor::showScaleHighlightDialog()
{
    getCommands().getScaleHighlight().showScaleHighlightDialog();
    repaint();
}

} // namespace velmora::ui
