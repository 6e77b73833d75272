#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/PianoRollEditorPanels.h"
#include "ui/roll/canvas/PianoRollEditorTools.h"
#include "ui/roll/canvas/RollCanvasCommandParts.h"
#include "ui/roll/canvas/RollCanvasPressParts.h"
#include "ui/roll/canvas/RollCanvasStateParts.h"
#include "ui/roll/commands/RollKeys.h"
#include "ui/roll/design/PianoRollEditorDesignModalSwitch.h"
#include "ui/roll/design/RollDesignModal.h"
#include "ui/roll/design/RollNoteDesign.h"
#include "ui/roll/panels/PianoRollEditorRecordCards.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/panels/RollRecordPanel.h"
#include "ui/roll/scan/RollScanConfirm.h"
#include "ui/roll/scan/RollScanTrace.h"
#include "ui/roll/stamp/RollCustomChordCard.h"
#include "ui/roll/tools/RollQuickDetune.h"
#include "ui/roll/tools/RollSetPitchPanel.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

bool PianoRollEditor::Panels::closeDesignModal()
{
    return getDesignModalSwitch().isDesignModalOpen() && getDesignModal().escape();
}

bool PianoRollEditor::Panels::closeInCanvasPanel()
{
    // The panels that take their own keys, when the focus lies elsewhere: Escape closes them too
    if (getOpenPanels().offerKeyToOpenPanels (juce::KeyPress (juce::KeyPress::escapeKey)))
        return true;

    if (getOpenPanels().isOpen<RollSetPitchPanel>())
    {
        getSetPitchPanel().closeSetPitchPanel();
        return true;
    }

    if (getOpenPanels().isOpen<RollRecordPanel>())
    {
        getRecordCards().closeMpeRecordModal();
        return true;
    }

    return false;
}

bool PianoRollEditor::keyPressed (const juce::KeyPress& key)
{
    // While the Note Design card takes a name, every key goes to it
    if (getPanels().getNoteDesign().nameKeyPressed (key))
        return true;

    // The custom chord card takes every key while it is open (Escape closes it, Enter saves)
    if (commandParts->customChordDialog.isCustomChordDialogOpen() && getTools().getCustomChordCard().keyPressed (key))
        return true;

    // A running DETUNE tool takes Enter, Esc and the up and down arrows first
    if (pressParts->quickDetune->keyPressed (key))
        return true;

    // Esc ends a running scan trace without a note
    if (key.getKeyCode() == juce::KeyPress::escapeKey && pressParts->scanTrace->cancelTrace())
        return true;

    return pressParts->keys->route (stateParts->partContext, key);
}

} // namespace velmora::ui
