#include "ui/roll/lanes/RollKitPadRows.h"

#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void RollKitPadRows::setKitPadRows (std::map<int, RowSetting>& rows, const std::vector<KitPadRow>& pads)
{
    // 1. The new names by note: a later pad on the same note wins
    std::map<int, juce::String> labels;

    for (const auto& pad : pads)
        if (pad.note >= 0 && pad.note <= 127)
            labels[pad.note] = pad.name;

    // 2. Rows of pads that are gone lose the kit's entry, unless the user renamed them
    for (const auto& [note, oldName] : kitPadLabels)
    {
        if (labels.count (note) != 0)
            continue;

        const auto row = rows.find (note);

        if (row != rows.end() && row->second.customName == oldName)
            rows.erase (row);
    }

    // 3. Every pad in list order names and colours its row
    for (const auto& pad : pads)
        if (pad.note >= 0 && pad.note <= 127)
            rows[pad.note] = RowSetting { pad.name, true, pad.colour };

    // 4. What the kit has put on the rows now
    kitPadLabels = std::move (labels);
}

int colourNotesByPad (NoteSequence& store, const std::vector<KitPadRow>& pads)
{
    std::map<int, std::uint32_t> colours;

    for (const auto& pad : pads)
        if (pad.note >= 0 && pad.note <= 127)
            colours[pad.note] = pad.colour;

    if (colours.empty())
        return 0;

    int recoloured = 0;
    auto edit = store.edit();

    {
        const NoteEdits::Scope scope (edit);

        for (const auto& note : store.copyNotes())
        {
            const auto colour = colours.find (note.pitch);

            if (colour == colours.end())
                continue;

            scope.editNote (note.id,
                            [&recoloured, argb = colour->second] (NoteData& live)
                            {
                                if (live.customColours && live.colourTop == argb && live.colourBottom == argb
                                    && live.colourStops.empty() && ! live.designDefault)
                                    return false;

                                takeRowColour (live, argb);
                                ++recoloured;
                                return true;
                            });
        }
    }

    edit.commit();
    return recoloured;
}

} // namespace velmora::ui
