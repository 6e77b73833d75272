#pragma once

#include "model/notes/sequence/NoteSequence.h"
#include "ui/roll/canvas/RollContext.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <set>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollClipboard;
class RollFollow;

/**
    The note commands that the note menu, the selection menu and the point menus share: each is one undo step
    (none when it has nothing to change) and publishes the notes once, then re-reads the roll and repaints it.
*/
struct RollNoteCommands
{
    /** Locks the store, runs edit on the live note and publishes when it returns true; false for a missing id. */
    template <typename Edit>
    static bool editLiveNote (NoteSequence& store, int id, Edit&& edit)
    {
        const NoteSequence::ScopedLock lock (store.getMutex());
        auto* note = store.findNoteLocked (id);

        if (note == nullptr || ! edit (*note))
            return false;

        store.publish();
        return true;
    }

    /** Runs edit on the live note of every id whose working note wants says yes to, as one undo step (pushed
        before the first such note, none when there is none) and one publish; re-reads the roll. Returns how many
        notes were edited.
    */
    static int editEachNote (const RollContext& ctx, const std::vector<int>& ids,
                             const std::function<bool (const NoteData&)>& wants,
                             const std::function<bool (NoteData&)>& edit);

    /** For editEachNote: every note that exists. */
    static bool everyNote (const NoteData&) noexcept { return true; }

    /** The ids that still have a note in the roll's working copy. */
    static std::set<int> existingIds (const RollContext& ctx, const std::set<int>& ids);

    /** Deletes the notes with the notes attached to them; clears the selection. Nothing for no notes. */
    static void deleteNotes (const RollContext& ctx, const std::set<int>& ids);

    /** Unghosts every note when one of them is a ghost, else ghosts them all. */
    static void toggleGhost (const RollContext& ctx, const std::set<int>& ids);

    /** Sets the output channel (0 automatic) and remembers it; the explanation is shown when the output would
        not play it; countInMessage adds " on N notes" to it.
    */
    static void setChannel (const RollContext& ctx, const std::set<int>& ids, int channel, bool countInMessage);

    static void setOpacity (const RollContext& ctx, const std::set<int>& ids, float level);
    static void useDefaultDesign (const RollContext& ctx, const std::set<int>& ids);

    /** Adds copies of the notes as one undo step and one publish: new ids, and fresh tie and attack link ids
        through one map for the whole list, so that notes of the list linked to each other stay linked to each
        other and to nothing outside it. Nothing for an empty list. Returns the new notes' ids.
    */
    static std::vector<int> insertNotes (const RollContext& ctx, const std::vector<NoteData>& notes);
    // (The note menus reset looks through the note design's resetDesignOfNotes; useDefaultDesign serves a roll
    // without one.)

    /** Copy and Cut through the roll's clipboard: the notes (with the notes attached to them) become the selection
        first, so the clipboard takes exactly them.
    */
    static void copyNotes (const RollContext& ctx, RollClipboard& clipboard, const std::set<int>& ids);
    static void cutNotes (const RollContext& ctx, RollClipboard& clipboard, const std::set<int>& ids);

    /** Copies the notes after themselves (or to the ruler selection), optionally as linked copies. */
    static void duplicateNotes (const RollContext& ctx, const std::set<int>& ids, bool linked);

    static void copyPitch (const RollContext& ctx, int noteId);
    static void pastePitch (const RollContext& ctx, const std::set<int>& ids);

    static void alignNoteOn (const RollContext& ctx, const std::set<int>& ids);
    static void bakeLfo (const RollContext& ctx, int noteId, int lfoIndex);
    static void deleteLfo (const RollContext& ctx, int noteId, int lfoIndex);
    static void bakeChop (const RollContext& ctx, int noteId);
    static void deleteChop (const RollContext& ctx, int noteId);
    static void toggleFollow (const RollContext& ctx, RollFollow& follow, int noteId);
};

} // namespace velmora::ui
