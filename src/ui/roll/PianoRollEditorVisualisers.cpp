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
    std::vector<double> visualiserChordPitches() override { return roll.getChordPlacement().getStampChordPitches(); }

private:
    PianoRollEditor& roll;
};
} // namespace

RollVisualisers& PianoRollEditor::getVisualisers()
{
    if (commandParts->visualisers == nullptr)
    {
        commandParts->visualisersCanvas = std::make_unique<RollVisualisersCanvasOfRoll> (*this);
        commandParts->visualisers =
            std::make_unique<RollVisualisers> (getContext(), *this, *commandParts->visualisersCanvas);
    }

    return *commandParts->visualisers;
}

void PianoRollEditor::showOscilloscope() { getVisualisers().open(); }

void PianoRollEditor::closeAllOscilloscopes()
{
    if (commandParts->visualisers != nullptr)
        commandParts->visualisers->closeAll();
}

} // namespace velmora::ui
