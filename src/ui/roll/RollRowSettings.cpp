#include "model/notes/NoteEdits.h"
#include "ui/roll/PianoRollEditor.h"

void takeRowColour (NoteData& note, std::uint32_t colour)
{
    note.colourTop = colour;
    note.colourBottom = colour;
    note.customColours = true;
    note.colourStops.clear();
    note.designDefault = false;
}

void PianoRollEditor::applyRowColourToNote (int noteId, int pitch)
{
    const auto row = rowSettings.find (juce::jlimit (0, 127, pitch));

    if (noteStore == nullptr || row == rowSettings.end() || ! row->second.autoColour)
        return;

    if (auto live = NoteEdits::findNote (*noteStore, noteId))
    {
        takeRowColour (*live, row->second.colour);
        noteStore->replaceNoteById (noteId, *live);
    }
}
