#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/PianoRollEditorHost.h"
#include "ui/roll/canvas/RollCanvasCommandParts.h"
#include "ui/roll/playback/RollVisualisers.h"
#include "ui/roll/stamp/RollChordPlacement.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollVisualisers& PianoRollEditor::Tools::getVisualisers()
{
    if (canvas.commandParts->visualisers == nullptr)
    {
        // The host is the roll's owner's, set after the roll is made: the processor is asked of it each time
        canvas.commandParts->visualisers =
            std::make_unique<RollVisualisers> (canvas.getContext(), canvas, canvas.getTools().getChordPlacement(),
                                               [roll = &canvas] { return roll->getHost().getVisualiserProcessor(); });
    }

    return *canvas.commandParts->visualisers;
}

void PianoRollEditor::closeAllOscilloscopes()
{
    if (commandParts->visualisers != nullptr)
        commandParts->visualisers->closeAllOscilloscopes();
}

} // namespace velmora::ui
