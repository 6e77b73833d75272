#pragma once

#include "ui/roll/design/CustomNoteSettingsDialog.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class PianoRollEditor;

// The canvas's operations on the Note Settings card of a keyboard row (the card is CustomNoteSettingsDialog)

/** Opens the Note Settings card of a keyboard row on the roll, replacing one already open: next to the key strip,
    centred on y and kept below the header and inside the roll, with the keyboard focus in its name field.
*/
void showCustomNoteSettings (PianoRollEditor& roll, int noteNumber, float y);

/** A right press at (x, y) on a piano key of the roll opens that row's card; false when the point is no key. */
bool pressCustomNoteSettingsKey (PianoRollEditor& roll, float x, float y);

/** What the card's Apply and Clear do on the roll: the row's entry is set, or erased when cleared or when it names
    nothing and takes no colour; the key strip's width follows the labels and the processor gets a copy of the row
    table. With Auto Color every note on that row takes the colour, as one undo step (none when no note changed).
*/
void applyCustomNoteSettings (PianoRollEditor& roll, int noteNumber, const CustomNoteSettingsDialog::Result& result);

} // namespace velmora::ui
