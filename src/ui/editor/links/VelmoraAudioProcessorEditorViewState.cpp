#include "ui/editor/header/EditorHeader.h"
#include "ui/editor/links/ViewStateMirror.h"
#include "ui/editor/pages/RollPage.h"
#include "ui/editor/shell/PageStack.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditorParts.h"

#include "ui/roll/paint/RollNoteLayerView.h"
#include "ui/roll/playback/RollFollow.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void VelmoraAudioProcessorEditor::writeViewStateBack()
{
    parts->viewStateMirror->writeBack (parts->transport, parts->currentPage == Page::sound);
    bool buttonsChanged = false;

    // The header's Reveal button shows the roll's reveal mode, also once a state read has set it
    if (const bool reveal = parts->pages->roll->pianoRoll.getPainters().getNoteLayerView().isRevealMode();
        parts->header->revealButton.revealOn != reveal)
    {
        parts->header->revealButton.revealOn = reveal;
        parts->header->revealButton.repaint();
        buttonsChanged = true;
    }

    // The Follow button shows a roll follow mode a state read has set; a roll that does not follow leaves the
    // button's page-style choice alone
    if (const int follow = parts->pages->roll->pianoRoll.getFollow().getMode();
        follow >= 1 && follow <= 3 && parts->header->followButton.followMode != follow)
    {
        parts->header->followButton.followMode = follow;
        parts->header->followButton.repaint();
        buttonsChanged = true;
    }

    // Where the header is narrow, a lit Follow or Reveal button keeps its place while an unlit one gives it up:
    // a read that lit or put out either lays the header out again
    if (buttonsChanged)
        layoutHeader();
}

} // namespace velmora::ui
