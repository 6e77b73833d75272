#include "ui/editor/EditorHeader.h"
#include "ui/editor/PageStack.h"
#include "ui/editor/RollPage.h"
#include "ui/editor/VelmoraAudioProcessorEditor.h"
#include "ui/editor/ViewStateMirror.h"

#include "ui/roll/RollNoteLayerView.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void VelmoraAudioProcessorEditor::pushViewStateToRoll() { viewStateMirror->pushToRoll (transport); }

void VelmoraAudioProcessorEditor::writeTuningSnapBack() { viewStateMirror->writeTuningSnapBack(); }

void VelmoraAudioProcessorEditor::writeViewStateBack()
{
    viewStateMirror->writeBack (transport, currentPage == Page::sound);

    // The header's Reveal button shows the roll's reveal mode, also once a state read has set it
    if (const bool reveal = pages->roll->pianoRoll.getNoteLayerView().isRevealMode();
        header->revealButton.revealOn != reveal)
    {
        header->revealButton.revealOn = reveal;
        header->revealButton.repaint();
    }
}

} // namespace velmora::ui
