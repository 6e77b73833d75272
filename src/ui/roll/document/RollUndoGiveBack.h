#pragma once

#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"

#include <cstdint>
#include <map>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** Gives back the undo step a gesture took when the gesture changed nothing: when the store's newest undo
    step is still the one taken at the press (undoSerial) and every note in before is as it was.
*/
inline void giveBackUnchangedUndoStep (NoteSequence* store, std::uint64_t undoSerial,
                                       const std::map<int, NoteData>& before)
{
    if (store == nullptr || store->newestUndoSerial() != undoSerial)
        return;

    for (const auto& [id, note] : before)
    {
        const auto now = NoteEdits::findNote (*store, id);

        if (! now || ! (*now == note))
            return;
    }

    store->revertToLastUndoState();
}

} // namespace velmora::ui
