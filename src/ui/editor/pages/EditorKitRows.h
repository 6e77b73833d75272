#pragma once

#include "ui/roll/lanes/RollKitPadRows.h"

#include <vector>

namespace velmora::processor
{
class SoundSources;
}

namespace velmora::ui
{
class PianoRollEditor;

/** Names and colours the roll's rows after the built-in kit's pads. While "kitLabelsRoll" is on and the kit is the
    instrument that plays, each tick reads the pads that hold a sound (note, name, colour); when that list changed since
    the last tick, the roll's row table takes it (a row the user renamed keeps its name), the key strip follows and the
    processor gets the table. With the setting off or another instrument playing the list is empty, which takes the
    kit's rows away again.
*/
class EditorKitRows
{
public:
    /** The pads with a sound, in pad order; empty unless the setting is on and the kit plays. */
    static std::vector<KitPadRow> readPads (processor::SoundSources& sources, bool labelsOn);

    /** "Colour the roll's notes by pad": every note of the roll on the note of a pad with a sound takes that pad's
        colour, as one undo step (none when nothing changes). Nothing unless the kit plays. The number of notes
        recoloured.
    */
    static int colourNotesByPad (processor::SoundSources& sources, PianoRollEditor& roll);

    /** One tick: hands the pads to the roll when they changed. True when the rows were updated. */
    bool update (processor::SoundSources& sources, PianoRollEditor& roll);

private:
    RollKitPadRows rows;
    std::vector<KitPadRow> lastPads;
    bool seen = false;
};
} // namespace velmora::ui
