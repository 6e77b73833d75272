/*
 * Creates the roll's visualisers on first use and gives them access to the host's processor and
 * the Stamp tool's chord. Both are fetched through the editor on request, so the adapter stores
 * neither. Closing goes through the same stored pointer but never creates anything.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorHost.h"
#include "ui/roll/RollCanvasCommandParts.h"
#include "ui/roll/RollVisualisers.h"
#include "ui/roll/stamp/RollChordPlacement.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The visualisers' side of the roll: the host's processor and the Stamp tool's chord. */
class RollVisualisersCanvasOfRoll final : public RollVisualisersCanvas
{
public:
    explicit RollVisualisersCanvasOfRoll (PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    processor::EditorSide* visualiserProcessor() override { return roll.getHost().getVisualiserProcessor(); }
    std::vector<double> visualiserChordPitches() override
    {
        return roll.getTools().getChordPlacement().getStampChordPitches();
    }

private:
    PianoRollEditor& roll;
};
} // namespace

RollVisualisers& PianoRollEditor::Tools::getVisualisers()
{
    if (canvas.commandParts->visualisers == nullptr)
    {
        // Must precede the visualisers, which are constructed with a reference to this adapter.
        // Later calls reuse the stored pair.
        canvas.commandParts->visualisersCanvas = std::make_unique<RollVisualisersCanvasOfRoll> (canvas);
        canvas.commandParts->visualisers =
            std::make_unique<RollVisualisers> (canvas.getContext(), canvas, *canvas.commandParts->visualisersCanvas);
    }

    return *canvas.commandParts->visualisers;
}

void PianoRollEditor::closeAllOscilloscopes()
{
    // Without visualisers there is nothing to close, so none are made for it.
    if (commandParts->visualisers != nullptr)
        commandParts->visualisers->closeAll();
}

} // namespace velmora::ui
