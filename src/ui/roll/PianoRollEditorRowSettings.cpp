/*
 * Gives one stored note the colour of its row when that row has autoColour on; a missing store,
 * row entry or note leaves everything unchanged.
 */
#include "model/notes/NoteEdits.h"
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollHeaderChrome.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void PianoRollEditor::applyRowColourToNote (int noteId, int pitch)
{
    // Pitches outside 0 to 127 use the nearest end row, so 130 reads row 127.
    const auto row = headerChrome->getRowSettings().find (juce::jlimit (0, 127, pitch));

    if (document.getStore() == nullptr || row == headerChrome->getRowSettings().end() || ! row->second.autoColour)
        return;

    if (auto live = NoteEdits::findNote (*document.getStore(), noteId))
    {
        takeRowColour (*live, row->second.colour);
        document.getStore()->replaceNoteById (noteId, *live);
    }
}

} // namespace velmora::ui
