#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollCanvasCommandParts.h"
#include "ui/roll/RollVisualisers.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollVisualisers& PianoRollEditor::getVisualisers()
{
    if (commandParts->visualisers == nullptr)
        commandParts->visualisers = std::make_unique<RollVisualisers> (*this);

    return *commandParts->visualisers;
}

void PianoRollEditor::showOscilloscope() { getVisualisers().open(); }

void PianoRollEditor::closeAllOscilloscopes()
{
    if (commandParts->visualisers != nullptr)
        commandParts->visualisers->closeAll();
}

} // namespace velmora::ui
