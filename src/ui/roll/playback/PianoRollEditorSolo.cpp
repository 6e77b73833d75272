/*
 * Passes the request for a note's solo menu label to the canvas's solo part, which must exist
 * before the call.
 */
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasCommandParts.h"
#include "ui/roll/playback/RollNoteSolo.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
juce::String PianoRollEditor::Services::soloMenuLabel (int noteId) const
{
    return canvas.commandParts->noteSolo->soloMenuLabel (noteId);
}

} // namespace velmora::ui
