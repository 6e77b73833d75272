#include "ui/editor/VelmoraAudioProcessorEditor.h"
#include "ui/editor/ViewStateMirror.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void VelmoraAudioProcessorEditor::pushViewStateToRoll() { viewStateMirror->pushToRoll (transport); }

void VelmoraAudioProcessorEditor::writeTuningSnapBack() { viewStateMirror->writeTuningSnapBack(); }

void VelmoraAudioProcessorEditor::writeViewStateBack()
{
    viewStateMirror->writeBack (transport, currentPage == Page::sound);
}

} // namespace velmora::ui
