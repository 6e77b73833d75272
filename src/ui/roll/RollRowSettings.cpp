/*
 * Gives a note one flat custom colour, dropping its gradient stops and its design-default mark
 * together.
 */
#include "ui/roll/PianoRollEditor.h"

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

} // namespace velmora::ui
