/*
 * Builds two note menus, one for attached notes and one for smart copies, and carries out their
 * commands along with the note menu's link, attach and detach commands. Each build method fills
 * the menu together with a state struct, and the matching handler later acts on that struct and
 * the chosen item number, so the numbers must agree between the two. Commands that only select go
 * straight to the selection. Edits go to the store, either through the document's commit or by
 * hand: push the undo state, lock, edit, publish, then sync the working copy. Commands that find
 * nothing to do return before an undo step is taken.
 */
#include "ui/roll/document/RollLinkedNotes.h"

#include "engine/settings/AppSettings.h"
#include "engine/tuning/NoteNames.h"
#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"

#include <algorithm>
#include <map>
#include <set>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
bool RollLinkedNotes::buildAttachedNotesMenu (int noteId, juce::PopupMenu& menu, AttachedNotesMenuState& state) const
{
    const auto* pressed = ctx.document.findWorkingNote (noteId);

    // A note that has gone from the working copy shows no menu, and state is left as the caller
    // passed it.
    if (pressed == nullptr)
        return false;

    // The attached notes hold the lead's key in attachedTo, the lead holds it in attachKey. With
    // lead key 5, pressing the lead or a note attached to it both give 5 here; attachedTo wins if
    // a note has both.
    const int key = pressed->attachedTo > 0 ? pressed->attachedTo : pressed->attachKey;
    bool allFollow = true, allStretch = true;
    const NoteData* lead = nullptr;

    // Starts from defaults, since attachedIds is appended to below and would otherwise keep the
    // ids of an earlier menu.
    state = {};
    state.noteId = noteId;
    state.isLead = pressed->attachedTo < 1;

    for (const auto& note : ctx.document.notes)
    {
        // Without a positive key there is no group to collect; a key of 0 would match notes whose
        // attachedTo is 0.
        if (key <= 0)
            break;

        if (note.attachedTo == key)
        {
            state.attachedIds.push_back (note.id);
            // One attached note without the flag is enough to make the common value false, so the
            // tick stands for the whole group.
            allFollow = allFollow && note.attachFollowsPitch;
            allStretch = allStretch && note.attachStretches;
        }

        if (note.attachKey == key)
            lead = &note;
    }

    // With no lead in the working copy the id is -1, which the handler checks before it selects,
    // and the name in the menu stays empty.
    state.leadId = lead != nullptr ? lead->id : -1;
    // The lead's MIDI name with sharps, in the octave numbering the user chose for every note name
    const juce::String leadName = lead != nullptr ? engine::midiNoteName (lead->pitch, true) : juce::String();

    if (! state.isLead)
    {
        // The handler flips the value shown here, not the one the note has when the menu closes,
        // so the result is the opposite of the tick the user saw.
        state.shownFollow = pressed->attachFollowsPitch;
        state.shownStretch = pressed->attachStretches;
        menu.addSectionHeader ("Attached to " + leadName);
        menu.addItem (2, "Select the lead note (" + leadName + ")");
        menu.addItem (3, "Follow its pitch too", true, pressed->attachFollowsPitch);
        menu.addItem (7, "Stretch with it  (timing + length scale)", true, pressed->attachStretches);
        menu.addSeparator();
        menu.addItem (4, "Detach this note");
        return true;
    }

    // Both flags start as true and stay so with no attached notes, hence the n > 0 in the ticks
    // below.
    const int n = (int) state.attachedIds.size();
    state.shownFollow = allFollow;
    state.shownStretch = allStretch;
    menu.addSectionHeader ("Attached notes  -  " + juce::String (n));
    menu.addItem (1, "Select the " + juce::String (n) + " attached notes");
    menu.addItem (5, "Select it with its attached notes");
    menu.addItem (3, "Attached notes follow its pitch too", true, n > 0 && allFollow);
    menu.addItem (7, "Attached notes stretch with it  (timing + length scale)", true, n > 0 && allStretch);
    menu.addItem (6, getAppSettings().getBool ("hideAttachedNotes") ? "Show attached notes"
                                                                    : "Hide attached notes  (they still play)");
    menu.addSeparator();
    menu.addItem (4, "Detach all");
    return true;
}

// Acts on the item numbers given out by buildAttachedNotesMenu. Selecting and hiding come before
// the store check because they do not edit notes; the flags and detaching need the store.
void RollLinkedNotes::handleAttachedNotesMenuResult (const AttachedNotesMenuState& state, int result)
{
    // JUCE reports 0 when a menu is dismissed without a choice.
    if (result == 0)
        return;

    if (result == 1 || result == 5)
    {
        // Replaces the whole selection with the attached notes; item 5 then adds the note the menu
        // was opened for and makes it the primary one.
        ctx.selection.setNoteIds (std::set<int> (state.attachedIds.begin(), state.attachedIds.end()));

        if (result == 5)
        {
            ctx.selection.selectNote (state.noteId);
            ctx.selection.setPrimaryId (state.noteId);
        }
        else
        {
            // The first id in working-copy order becomes primary, or -1 when the list is empty.
            ctx.selection.setPrimaryId (state.attachedIds.empty() ? -1 : state.attachedIds.front());
        }

        ctx.services.repaintCanvas();
        return;
    }

    if (result == 2)
    {
        if (state.leadId >= 0)
        {
            ctx.selection.setNoteIds ({ state.leadId });
            ctx.selection.setPrimaryId (state.leadId);
            ctx.services.repaintCanvas();
        }

        return;
    }

    if (result == 6)
    {
        auto& settings = getAppSettings();
        const bool hide = ! settings.getBool ("hideAttachedNotes");
        settings.setBool ("hideAttachedNotes", hide);

        // Notes about to be hidden leave the selection first, so that later commands on the
        // selection do not act on notes the user cannot see.
        if (hide)
            for (const int id : state.attachedIds)
                ctx.selection.deselectNote (id);

        // The setting has to be stored before this sync, so that the refreshed working copy and
        // the repaint come after the change.
        ctx.document.syncNotesFromStore();
        ctx.services.repaintCanvas();
        return;
    }

    if (ctx.document.getStore() == nullptr)
        return;

    if (result == 3 || result == 7)
    {
        // The undo state must be pushed before the first edit, or undo would return to a state
        // that already holds the new flags.
        ctx.document.getStore()->pushUndoState();
        // A mixed group showed no tick, so the first choice switches the flag on for all its notes
        // and the next one switches it off. With one note following and one not, both follow
        // afterwards.
        const bool value = ! (result == 3 ? state.shownFollow : state.shownStretch);
        const std::set<int> targets = state.isLead ? std::set<int> (state.attachedIds.begin(), state.attachedIds.end())
                                                   : std::set<int> { state.noteId };
        {
            // Held from the first read of the live notes until they are published, so the edits go
            // out as one change; the inner scope ends it before the working copy is synced.
            const NoteSequence::ScopedLock lock (ctx.document.getStore()->getMutex());

            auto& live = ctx.document.getStore()->liveNotesLocked();

            for (size_t i = 0; i < live.size(); ++i)
            {
                // The ids date from when the menu was built. Testing attachedTo on the live note
                // skips one that has been detached since, and edit is called only for notes that
                // really change.
                if (live[i].attachedTo >= 1 && targets.count (live[i].id) != 0)
                {
                    auto& note = live.edit (i);
                    if (result == 3)
                        note.attachFollowsPitch = value;
                    else
                        note.attachStretches = value;
                }
            }

            ctx.document.getStore()->publish();
        }

        ctx.document.syncNotesFromStore();
        ctx.services.repaintCanvas();
        return;
    }

    if (result == 4)
    {
        // The same id serves both wordings of item 4: an attached note is detached by itself, a
        // lead has the notes attached to it detached.
        ctx.document.commit ([&state] (NoteSequence& store) { NoteEdits::detachNotes (store, { state.noteId }); });
        ctx.services.repaintCanvas();
    }
}

//==============================================================================
bool RollLinkedNotes::buildSmartCopiesMenu (int noteId, const std::set<int>& chosenIds, juce::PopupMenu& menu,
                                            SmartCopiesMenuState& state) const
{
    const auto* pressed = ctx.document.findWorkingNote (noteId);

    // A stackGroup of 0 marks a note that is not linked, so there is no group to show.
    if (pressed == nullptr || pressed->stackGroup == 0)
        return false;

    state = {};

    for (const auto& note : ctx.document.notes)
    {
        if (note.stackGroup == pressed->stackGroup)
            state.groupIds.insert (note.id);

        // Takes in chosen notes of other link groups too. With notes 3 and 4 in one group, 9 in
        // another and all three chosen, the menu offers to unlink 3 notes even if the pressed
        // note's group has only two.
        if (note.stackGroup > 0 && chosenIds.count (note.id) != 0)
            state.linkedChoice.insert (note.id);
    }

    const juce::String n (state.groupIds.size());
    const int chosen = (int) state.linkedChoice.size();
    menu.addSectionHeader ("Smart copies  -  " + n + " linked notes");
    // Shown ticked but disabled, as information only; it cannot be chosen, and the handler has no
    // case for 3.
    menu.addItem (3, "Shares: length, bend, expression, LFOs, chop", false, true);
    menu.addSeparator();
    menu.addItem (1, "Select the " + n + " linked notes");
    menu.addSeparator();
    menu.addItem (2, chosen < 2 ? juce::String ("Unlink this note")
                                : "Unlink " + juce::String (chosen) + " selected notes");
    menu.addItem (4, "Unlink all " + n);
    return true;
}

void RollLinkedNotes::handleSmartCopiesMenuResult (const SmartCopiesMenuState& state, int result)
{
    if (result == 1)
    {
        ctx.selection.setNoteIds (state.groupIds);
        // The set is ascending, so the primary note is the one with the lowest id.
        ctx.selection.setPrimaryId (state.groupIds.empty() ? -1 : *state.groupIds.begin());
        ctx.services.repaintCanvas();
        return;
    }

    // Lets only the two unlink commands through; a dismissed menu (0) ends here as well.
    if ((result != 2 && result != 4) || ctx.document.getStore() == nullptr)
        return;

    const auto& ids = result == 2 ? state.linkedChoice : state.groupIds;

    if (ids.empty())
        return;

    // All notes are unlinked inside one commit, so a single undo brings the whole group back.
    ctx.document.commit (
        [&ids] (NoteSequence& store)
        {
            for (const int id : ids)
                NoteEdits::unlinkNote (store, id);
        });
    ctx.services.repaintCanvas();
}

//==============================================================================
void RollLinkedNotes::linkNotesAsSmartCopies (int thisNoteId)
{
    if (ctx.document.getStore() == nullptr)
        return;

    // The note the menu was opened for comes first and is skipped in the selection, so it counts
    // once whether or not it is selected.
    std::vector<int> ids { thisNoteId };

    for (const int id : ctx.selection.getNoteIds())
        if (id != thisNoteId)
            ids.push_back (id);

    // Linking fewer than two notes changes nothing and takes no undo step
    if (ids.size() < 2 || ! NoteEdits::hasNote (*ctx.document.getStore(), thisNoteId))
        return;

    ctx.document.getStore()->pushUndoState();
    {
        const NoteSequence::ScopedLock lock (ctx.document.getStore()->getMutex());

        if (auto* self = ctx.document.getStore()->findNoteLocked (thisNoteId))
        {
            // An existing group of this note is kept and the others join it, so its other members
            // stay linked; a new group number is taken only when it has none.
            const int group =
                self->stackGroup > 0 ? self->stackGroup : NoteEdits::newStackGroupId (*ctx.document.getStore());
            const std::set<int> listed (ids.begin(), ids.end());

            auto& live = ctx.document.getStore()->liveNotesLocked();

            for (size_t i = 0; i < live.size(); ++i)
                if (listed.count (live[i].id) != 0)
                    live.edit (i).stackGroup = group;

            NoteEdits::updateStackGroupLocked (*ctx.document.getStore(), thisNoteId);
            // Has to run after the notes changed group, since the move can leave a single note
            // behind. If notes 4 and 5 were a pair and 5 is linked to note 1, note 4 is alone in
            // the old group.
            NoteEdits::dissolveSingletonGroups (*ctx.document.getStore());
            ctx.document.getStore()->publish();
        }
    }

    ctx.document.syncNotesFromStore();
    ctx.services.showStatusMessage (
        "Linked " + juce::String ((int) ids.size())
            + " notes - they share one bend + expression now (click a link icon for options)",
        4000);
    ctx.services.repaintCanvas();
}

void RollLinkedNotes::attachSelectedNotesTo (int thisNoteId, bool followPitch)
{
    if (ctx.document.getStore() == nullptr)
        return;

    std::vector<int> ids;

    // The target note may be part of the selection itself and is left out, so it is never attached
    // to itself.
    for (const int id : ctx.selection.getNoteIds())
        if (id != thisNoteId)
            ids.push_back (id);

    // Nothing to attach, or a target that has left the store, ends here without an undo step.
    if (ids.empty() || ! NoteEdits::hasNote (*ctx.document.getStore(), thisNoteId))
        return;

    ctx.document.commit ([&] (NoteSequence& store) { NoteEdits::attachNotes (store, thisNoteId, ids, followPitch); });

    const int count = (int) ids.size();
    ctx.services.showStatusMessage ("Attached " + juce::String (count) + (count == 1 ? " note" : " notes")
                                        + " - they move, copy and delete with it; drag one alone to set its timing",
                                    4500);
    ctx.services.repaintCanvas();
}

void RollLinkedNotes::unlinkSelectedNotes()
{
    if (ctx.document.getStore() == nullptr)
        return;

    // Brings the working copy up to date first, because the check below reads it to decide whether
    // an undo step is worth taking.
    ctx.document.syncNotesFromStore();
    const auto& selected = ctx.selection.getNoteIds(); // ascending
    const bool anyLinked = std::any_of (ctx.document.notes.begin(), ctx.document.notes.end(),
                                        [&selected] (const NoteData& note)
                                        { return note.stackGroup > 0 && selected.count (note.id) != 0; });

    if (! anyLinked)
        return;

    // A copy of the ids, because selected refers to the selection's own set and the list must stay
    // fixed while the commit runs.
    const std::vector<int> ids (selected.begin(), selected.end());
    ctx.document.commit (
        [&ids] (NoteSequence& store)
        {
            for (const int id : ids)
                NoteEdits::unlinkNote (store, id);
        });
    ctx.services.repaintCanvas();
}

void RollLinkedNotes::detachSelectedNotes()
{
    if (ctx.document.getStore() == nullptr)
        return;

    ctx.document.syncNotesFromStore();
    const auto& selected = ctx.selection.getNoteIds();
    // The keys of the selected leads. If a selected lead has key 5, an unselected note with
    // attachedTo 5 still counts as something to detach.
    std::set<int> leadKeys;

    for (const auto& note : ctx.document.notes)
        if (note.attachKey > 0 && selected.count (note.id) != 0)
            leadKeys.insert (note.attachKey);

    // Only a selected attached note, or a note attached to a selected lead, changes
    const bool anyAttached = std::any_of (
        ctx.document.notes.begin(), ctx.document.notes.end(),
        [&] (const NoteData& note)
        { return note.attachedTo > 0 && (selected.count (note.id) != 0 || leadKeys.count (note.attachedTo) != 0); });

    if (! anyAttached)
        return;

    const std::vector<int> ids (selected.begin(), selected.end());
    // Only the selected ids are passed on; the notes attached to a selected lead are reached
    // through that lead.
    ctx.document.commit ([&ids] (NoteSequence& store) { NoteEdits::detachNotes (store, ids); });
    ctx.services.repaintCanvas();
}

void RollLinkedNotes::attachKeyswitchesToTheirNotes (int thisNoteId)
{
    auto* store = ctx.document.getStore();

    if (store == nullptr)
        return;

    // Each pair is a keyswitch id followed by the id of the note it belongs to.
    const auto pairs = NoteEdits::findKeyswitchPairs (*store, ctx.selection.getNoteIds(), thisNoteId);

    if (pairs.empty())
        return;

    // Each note with the keyswitches that belong to it, in ascending note id
    std::map<int, std::vector<int>> keyswitchesOf;

    for (const auto& [keyswitch, note] : pairs)
        keyswitchesOf[note].push_back (keyswitch);

    ctx.document.commit (
        [&keyswitchesOf] (NoteSequence& sequence)
        {
            // Follow pitch is off because a keyswitch's own pitch selects the articulation; moving
            // it along with the note would select another one.
            for (const auto& [note, keyswitches] : keyswitchesOf)
                NoteEdits::attachNotes (sequence, note, keyswitches, false);
        });

    // The pairs count the keyswitches and the map counts the notes, so three pairs over two notes
    // read "Attached 3 keyswitches to 2 notes".
    ctx.services.showStatusMessage (
        "Attached " + juce::String ((int) pairs.size()) + (pairs.size() == 1 ? " keyswitch to " : " keyswitches to ")
            + juce::String ((int) keyswitchesOf.size()) + (keyswitchesOf.size() == 1 ? " note" : " notes")
            + " - select a note to see its pair",
        4500);
    ctx.services.repaintCanvas();
}

} // namespace velmora::ui
