/*
 * Gives a note its row's colour, either directly on the note or by finding it in a store by id and
 * writing the recoloured note back.
 */
#include "ui/roll/view/RollRowSettings.h"

#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void takeRowColour (NoteData& note, std::uint32_t colour)
{
    note.colourTop = colour;
    note.colourBottom = colour;
    note.customColours = true;
    note.colourStops.clear();
    note.designDefault = false;
}

void applyRowColourToNote (const std::map<int, RowSetting>& rows, NoteSequence* store, int noteId, int pitch)
{
    const auto row = rows.find (juce::jlimit (0, 127, pitch));

    // The end check must come before the entry is read.
    if (store == nullptr || row == rows.end() || ! row->second.autoColour)
        return;

    if (auto live = NoteEdits::findNote (*store, noteId))
    {
        takeRowColour (*live, row->second.colour);
        store->replaceNoteById (noteId, *live);
    }
}

} // namespace velmora::ui
