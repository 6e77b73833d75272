#include "ui/editor/devices/MpeCheckRun.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditorParts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void VelmoraAudioProcessorEditor::usePitchWheelOutput()
{
    parts->mpeCheck->usePitchWheelOutput();

    // The header's pill shows the new mode now (it lays the window out again when it changed)
    updateOutputModePill();
    resized();
}

} // namespace velmora::ui
