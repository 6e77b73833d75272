#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <map>
#include <vector>

#include "ui/roll/view/RollRowSettings.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** One pad of a built-in kit as the key rows show it: its MIDI note, name and colour (ARGB). */
struct KitPadRow
{
    int note = 0;
    juce::String name;
    std::uint32_t colour = RowSetting::defaultColour;
};

/**
    The names and colours a playing kit puts on the keyboard rows (the editor's timer hands in the built-in kit's
    pad list whenever it changed, EditorKitRows). The rows a kit named keep their entry only while
    the user has not renamed them; a pad list that no longer has a row's note removes the kit's entry. Message
    thread only.
*/
class RollKitPadRows
{
public:
    /** Puts the pads on the rows (a later pad on the same note wins) and forgets the rows of pads that are gone,
        unless the user has renamed them since. An empty list removes every kit row the user kept as it was.
    */
    void setKitPadRows (std::map<int, RowSetting>& rows, const std::vector<KitPadRow>& pads);

    /** The pad names the last update put on the rows, by MIDI note. */
    const std::map<int, juce::String>& getKitPadLabels() const noexcept { return kitPadLabels; }

private:
    std::map<int, juce::String> kitPadLabels;
};

/** Gives every note of the store whose pitch is a pad's note that pad's colour as its own (a later pad on the same
    note wins), in one edit: one undo step and one publish. Notes that wear their pad's colour already are left as
    they are, so a call that changes nothing leaves no undo step. Returns how many notes took a colour.
*/
int colourNotesByPad (NoteSequence& store, const std::vector<KitPadRow>& pads);

} // namespace velmora::ui
