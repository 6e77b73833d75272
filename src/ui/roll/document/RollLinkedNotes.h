#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/notes/types/NoteData.h"
#include "ui/roll/canvas/RollContext.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    Linked notes (smart copies) and attached notes: the note menu's link and attach commands and the
    attached-notes menu with its result. Message thread only.
*/
class RollLinkedNotes
{
public:
    /** Edits the context's document and selection and reports through its services. */
    explicit RollLinkedNotes (const RollContext& context) noexcept
        : ctx (context)
    {
    }

    // Linked notes (smart copies) and attached notes
    /** What an attached-notes menu showed, kept by its result callback. */
    struct AttachedNotesMenuState
    {
        bool isLead = false;
        int noteId = -1, leadId = -1;
        std::vector<int> attachedIds;
        bool shownFollow = false, shownStretch = false;
    };

    void handleAttachedNotesMenuResult (const AttachedNotesMenuState& state, int result);

    /** Builds what the menus show (also used by their result callbacks); false when nothing is shown. */
    bool buildAttachedNotesMenu (int noteId, juce::PopupMenu& menu, AttachedNotesMenuState& state) const;

    /** What a smart-copies menu showed, kept by its result callback: the whole link group and the linked notes
        among the notes it was opened for, both in ascending id.
    */
    struct SmartCopiesMenuState
    {
        std::set<int> groupIds, linkedChoice;
    };

    /** The menu of a linked note's link badge, for the notes it acts on (chosenIds); false when the note is gone or
        not linked.
    */
    bool buildSmartCopiesMenu (int noteId, const std::set<int>& chosenIds, juce::PopupMenu& menu,
                               SmartCopiesMenuState& state) const;

    /** 1 selects the group; 2 unlinks the chosen linked notes, 4 the whole group (one undo step each). */
    void handleSmartCopiesMenuResult (const SmartCopiesMenuState& state, int result);

    /** Note-menu link and attach commands; thisNoteId is the note the menu was opened for. */
    void linkNotesAsSmartCopies (int thisNoteId);
    void attachSelectedNotesTo (int thisNoteId, bool followPitch);

    /** Takes every selected note out of its link group (groups left with one note dissolve); one undo step,
        none when no selected note is linked.
    */
    void unlinkSelectedNotes();

    /** Detaches the selected notes and the notes attached to any selected lead; the notes stay where they are
        and leads keep their keys. One undo step, none when nothing was attached.
    */
    void detachSelectedNotes();

    /** Attaches each keyswitch of the selection to the note it belongs to (the pairs the store finds across the
        selection's widest pitch gap, thisNoteId on the near side), follow pitch off; one undo step, none
        without a pair.
    */
    void attachKeyswitchesToTheirNotes (int thisNoteId);

private:
    const RollContext& ctx;

    JUCE_DECLARE_NON_COPYABLE (RollLinkedNotes)
};

} // namespace velmora::ui
