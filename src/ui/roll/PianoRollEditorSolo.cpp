/*
 * Passes the solo menu's label request for a note to noteSolo, which must already exist when this
 * is called.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollCanvasCommandParts.h"
#include "ui/roll/RollNoteSolo.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
juce::String PianoRollEditor::Services::soloMenuLabel (int noteId) const
{
    return canvas.commandParts->noteSolo->soloMenuLabel (noteId);
}

} // namespace velmora::ui
