#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollCanvasCommandParts.h"
#include "ui/roll/RollVisualisers.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollVisualisers& PianoRollEditor::Tools::getVisualisers()
{
    if (canvas.commandParts->visualisers == nullptr)
        canvas.commandParts->visualisers = std::make_unique<RollVisualisers> (canvas);

    return *canvas.commandParts->visualisers;
}

void PianoRollEditor::showOscilloscope() { getTools().getVisualisers().open(); }

void PianoRollEditor::closeAllOscilloscopes()
{
    if (commandParts->visualisers != nullptr)
        commandParts->visualisers->closeAll();
}

} // namespace velmora::ui
