#pragma once

#include "model/notes/types/NoteData.h"
#include "ui/roll/canvas/RollContext.h"

#include <cstdint>
#include <vector>

namespace juce
{
class KeyPress;
}

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The roll's note clipboard and the selection and clipboard commands that the keys and the menus run:
    channel keys, Select All, Deselect All, Copy, Cut, Paste, Duplicate After / Before and Delete.

    The clipboard keeps the copied notes with their starts relative to the copy origin and the serial of
    the store they came from, for the roll's lifetime. Every command that changes notes takes one undo
    snapshot first and writes its changes in one store batch, so one command is one undo step and one
    publish. A command with nothing to work on changes nothing and takes no snapshot.
*/
class RollClipboard
{
public:
    /** Works on the context's document, selection, tool and playback cursor and reports through its services. */
    explicit RollClipboard (const RollContext& context) noexcept
        : ctx (context)
    {
    }

    //==============================================================================
    // Channel keys
    /** Ctrl+0..9 and Ctrl+Shift+0..5 with selected notes: sets their channel. False when the key names no
        channel (it goes on to the other keys).
    */
    bool applyChannelKey (const juce::KeyPress& key);

    /** Sets the channel (0 automatic, 1..15) of every selected note; remembers it for the store. */
    void setSelectedChannel (int channel);

    /** The channel last set by a channel key and the serial of the store it was set in (0, 0 none). */
    int getLastChannelKey() const noexcept { return lastChannelKey; }
    std::uint64_t getLastChannelStore() const noexcept { return lastChannelStore; }

    //==============================================================================
    // Selection
    void selectAll();
    void deselectAll();

    /** Set by selectAll, cleared by deselectAll and by any other change of the selection the roll makes. */
    bool isSelectedByAll() const noexcept { return selectedByAll; }
    void clearSelectedByAll() noexcept { selectedByAll = false; }

    //==============================================================================
    // Clipboard
    /** Copies the selected notes (widened to whole stack groups); with nothing selected the clipboard
        ends up empty.
    */
    void copy();

    /** Copies and removes the selected notes; nothing happens without selected notes. */
    void cut();

    /** Pastes the clipboard at the playback cursor; stacked pastes join the originals' stack groups.
        Nothing happens with an empty clipboard.
    */
    void paste (bool stacked);

    /** Pastes the clipboard's notes at the playback cursor as one undo step and selects them; stacked pastes
        join the originals' stack groups. Nothing with an empty clipboard or without a store.
    */
    void pasteNotesAtCursor (bool stacked);

    /** Adds to the selection every note that shares a stack group with a selected note. */
    void expandSelectionToStackGroups();

    /** Copies of the selected notes right after them (before them when before is set). */
    void duplicate (bool before);

    /** Delete / Backspace: the selected pitch points (Point tool), else the selected notes, else the
        primary note. False when there was nothing to delete.
    */
    bool deleteSelection();

    const std::vector<NoteData>& getNotes() const noexcept { return clipNotes; }
    std::uint64_t getSourceSerial() const noexcept { return sourceSerial; }
    bool isEmpty() const noexcept { return clipNotes.empty(); }

private:
    bool deleteSelectedPitchPoints();
    void copySelectedNotes();

    const RollContext& ctx;
    std::vector<NoteData> clipNotes;
    std::uint64_t sourceSerial = 0;
    int lastChannelKey = 0;
    std::uint64_t lastChannelStore = 0;
    bool selectedByAll = false;
};

} // namespace velmora::ui
