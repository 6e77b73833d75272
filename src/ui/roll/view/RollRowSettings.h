#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <map>

#include "ui/UiNamespace.h"

namespace velmora::model
{
struct NoteData;
class NoteSequence;
} // namespace velmora::model

namespace velmora::ui
{

/** What the roll keeps for one keyboard row: its own name, and the colour its notes take. */
struct RowSetting
{
    /** The colour of a row that has no entry. */
    static constexpr std::uint32_t defaultColour = 0xff22c55e;

    juce::String customName; ///< empty: the row shows its note name
    bool autoColour = false; ///< notes on this row take colour
    std::uint32_t colour = defaultColour;

    bool operator== (const RowSetting& o) const noexcept
    {
        return customName == o.customName && autoColour == o.autoColour && colour == o.colour;
    }
};

/** Gives a note a row's colour as its own: top and bottom, no stops, off the design default. */
void takeRowColour (NoteData& note, std::uint32_t colour);

/** Gives the store's note its row's colour when the row (pitch, clamped to 0..127) takes colour; nothing without a
    store, a note of that id or such a row.
*/
void applyRowColourToNote (const std::map<int, RowSetting>& rows, NoteSequence* store, int noteId, int pitch);

} // namespace velmora::ui
