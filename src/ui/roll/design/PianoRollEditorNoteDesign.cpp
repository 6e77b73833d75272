#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasCommandParts.h"
#include "ui/roll/canvas/RollCanvasStateParts.h"
#include "ui/roll/design/RollNoteDesign.h"
#include "ui/roll/document/RollClipboard.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void PianoRollEditor::Services::applyActiveDesignToNote (int noteId)
{
    // The output channel the channel keys last gave goes to new notes of the same store
    const auto& clipboard = *canvas.commandParts->clipboard;
    const auto* store = canvas.stateParts->document.getStore();
    const int channel = store != nullptr && clipboard.getLastChannelStore() == store->getStoreSerial()
                            ? clipboard.getLastChannelKey()
                            : 0;

    canvas.stateParts->noteDesign->applyActiveDesignToNote (noteId, channel);
}

} // namespace velmora::ui
