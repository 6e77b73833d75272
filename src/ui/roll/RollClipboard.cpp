/*
 * Carries out the roll's commands on its selection, from channel keys to copying, duplicating and
 * deleting. Notes are read from the roll's own copy, filtered by the selected ids, while edits go
 * to the note store: one undo state is pushed, the changes run inside a batch, and
 * syncNotesFromStore then brings the roll's copy up to date. Copied notes wait in clipNotes with
 * starts relative to the earliest of them, and the roll itself does the pasting. Commands that
 * copy or remove notes first widen the selection to whole stack groups.
 */
#include "ui/roll/RollClipboard.h"

#include "model/notes/NoteEdits.h"
#include "model/notes/NoteLinks.h"
#include "ui/roll/PianoRollEditor.h"

#include <algorithm>
#include <limits>
#include <map>

namespace
{
/** The earliest start and the latest end of the selected notes of the roll's copy; false without any. */
bool selectedSpan (const PianoRollEditor& roll, double& first, double& last)
{
    const auto& ids = roll.getSelection().getNoteIds();
    // The largest double lets the first selected note set the start. Without a selected note it
    // stays there, so callers must check the result before using the span.
    first = std::numeric_limits<double>::max();
    last = 0.0;
    bool any = false;

    for (const auto& note : roll.getDocument().notes)
    {
        if (ids.count (note.id) == 0)
            continue;

        any = true;
        first = std::min (first, note.start);
        last = std::max (last, std::max (0.0, note.start + note.length));
    }

    return any;
}

/** The selected notes of the roll's copy, in its order. */
std::vector<NoteData> selectedNotes (const PianoRollEditor& roll)
{
    const auto& ids = roll.getSelection().getNoteIds();
    std::vector<NoteData> result;

    for (const auto& note : roll.getDocument().notes)
        if (ids.count (note.id) != 0)
            result.push_back (note);

    return result;
}

void clearPointParts (PianoRollEditor& roll) { roll.getSelection().clearCurveParts(); }

/** Removes the notes as one undo step and one publish, with their delete pops; the selection empties. */
void removeNotes (PianoRollEditor& roll, NoteSequence& store, const std::vector<int>& ids)
{
    store.pushUndoState();
    // Called while the notes still exist, since it is given nothing but their ids.
    roll.spawnDeletePops (ids);

    {
        const NoteSequence::ScopedBatch batch (store);

        for (const int id : ids)
            store.removeNoteById (id);
    }

    // the notes of the removed span are snapped to the tuning grid again once tuning snap exists
    auto& selection = roll.getSelection();
    selection.clearNotes();
    selection.clearPrimary();
    clearPointParts (roll);
    roll.syncNotesFromStore();
    roll.repaint();
}
} // namespace

//==============================================================================
bool RollClipboard::applyChannelKey (PianoRollEditor& roll, const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();

    if (! mods.isCtrlDown() || mods.isAltDown() || ! roll.getSelection().hasNotes())
        return false;

    // The position of each character is the digit it shares a key with on a US keyboard: ')' is 0
    // and '%' is 5. With Shift held a key may report the digit, the shifted character or just the
    // typed text, so all three are tried.
    const juce::String shifted (")!@#$%");
    const int code = key.getKeyCode();
    int channel = -1;

    if (code >= '0' && code <= '9')
        channel = code - '0';
    else if (const int index = shifted.indexOfChar ((juce::juce_wchar) code); index >= 0)
        channel = index;
    else if (const int typed = shifted.indexOfChar (key.getTextCharacter()); typed >= 0)
        channel = typed;

    if (channel < 0)
        return false;

    if (mods.isShiftDown())
    {
        // Shift adds 10, so Ctrl+Shift+3 gives channel 13 and 15 is the highest. Shift with 6 to 9
        // is not consumed.
        if (channel > 5)
            return false;

        channel += 10;
    }

    setSelectedChannel (roll, channel);
    return true;
}

void RollClipboard::setSelectedChannel (PianoRollEditor& roll, int channel)
{
    auto* store = roll.getNoteSequence();
    // A reference to the selection's live set, so the count in the status message is the one after
    // the sync.
    const auto& ids = roll.getSelection().getNoteIds();

    if (store == nullptr || ids.empty())
        return;

    store->pushUndoState();

    {
        const NoteSequence::ScopedBatch batch (*store);

        for (const int id : ids)
            NoteEdits::setNoteChannel (*store, id, channel);
    }

    // The channel is remembered together with the serial of the store it was applied to, so the
    // two can be matched later.
    lastChannelKey = channel;
    lastChannelStore = store->getStoreSerial();
    roll.syncNotesFromStore();

    const auto count = juce::String ((int) ids.size());
    roll.showStatusMessage (channel == 0 ? "Channel: Auto (" + count + " notes)"
                                         : "Channel " + juce::String (channel) + "  (" + count + " notes)",
                            1800);
    roll.repaint();
}

//==============================================================================
void RollClipboard::selectAll (PianoRollEditor& roll)
{
    auto& selection = roll.getSelection();
    selection.clearCurveParts();

    if (roll.getCurrentTool() == RollTool::point)
    {
        // With notes selected, only their points are taken; with none, the points of every note
        // are.
        const bool onlySelected = selection.hasNotes();
        RollSelection::PointSet points;

        for (const auto& note : roll.getDocument().notes)
            if (! onlySelected || selection.containsNote (note.id))
                for (int i = 0; i < (int) note.pitchPoints.size(); ++i)
                    points.insert ({ note.id, i });

        selection.setPoints (std::move (points));
        roll.repaint();
        return;
    }

    std::set<int> ids;

    for (const auto& note : roll.getDocument().notes)
        if (! note.ghosted)
            ids.insert (note.id);

    selection.setNoteIds (std::move (ids));

    if (! roll.getDocument().notes.empty())
        selection.setPrimaryId (roll.getDocument().notes.front().id);

    // Raised for notes but not for the Point tool's points, whose branch has returned by now;
    // deselectAll lowers it.
    selectedByAll = true;
    roll.repaint();
}

void RollClipboard::deselectAll (PianoRollEditor& roll)
{
    auto& selection = roll.getSelection();
    selection.clearPrimary();
    selection.clearNotes();
    selection.clearCurveParts();
    selectedByAll = false;
    // the time selection and the lane ranges and paste marks are switched off here once the roll has them
    roll.repaint();
}

//==============================================================================
void RollClipboard::copySelectedNotes (PianoRollEditor& roll)
{
    auto* store = roll.getNoteSequence();
    // The old clip is dropped before any check, so copying with nothing selected leaves the
    // clipboard empty.
    clipNotes.clear();
    sourceSerial = store != nullptr ? store->getStoreSerial() : 0;

    double origin = 0.0, end = 0.0;

    // The time selection's start is the origin once the roll has a time selection.
    if (store == nullptr || ! selectedSpan (roll, origin, end))
        return;

    for (auto note : selectedNotes (roll))
    {
        // Notes at beats 4 and 6.5 are stored at 0 and 2.5. The loop works on copies, so the
        // roll's notes keep their starts.
        note.start -= origin;
        clipNotes.push_back (NoteEdits::takeNote (*store, note));
    }
}

void RollClipboard::copy (PianoRollEditor& roll)
{
    // The CC range and expression range copies come first once the lane panel has its ranges.
    roll.expandSelectionToStackGroups();
    copySelectedNotes (roll);
}

void RollClipboard::cut (PianoRollEditor& roll)
{
    roll.expandSelectionToStackGroups();
    auto* store = roll.getNoteSequence();
    auto& selection = roll.getSelection();

    if (store == nullptr || ! selection.hasNotes())
        return;

    copySelectedNotes (roll);
    // The ids go into a vector of their own because removeNotes empties the selection's set.
    removeNotes (roll, *store, { selection.getNoteIds().begin(), selection.getNoteIds().end() });
}

void RollClipboard::paste (PianoRollEditor& roll, bool stacked)
{
    // The CC lane and expression pastes come first once the lane panel has its targets.
    if (! clipNotes.empty())
        roll.pasteNotesAtCursor (stacked);
}

//==============================================================================
void RollClipboard::duplicate (PianoRollEditor& roll, bool before)
{
    roll.expandSelectionToStackGroups();
    auto* store = roll.getNoteSequence();
    auto& selection = roll.getSelection();
    double first = 0.0, last = 0.0;

    if (store == nullptr || ! selectedSpan (roll, first, last))
        return;

    // The time selection's length is the step once the roll has a time selection.
    double step = last - first;

    if (before)
    {
        // The small tolerance lets a copy that lands on beat 0 pass despite rounding. A span from
        // 3 to 7 would start at -1 and is refused before an undo state is pushed.
        if (first - step < -1e-9)
        {
            roll.getKeys().hintLine = "No room before the song start for a copy";
            roll.repaint();
            return;
        }

        step = -step;
    }

    // Gathered before the selection is cleared, since selectedNotes filters by it.
    const auto sources = selectedNotes (roll);
    store->pushUndoState();
    selection.clearNotes();
    selection.clearPrimary();

    NoteRemapContext context;
    context.store = store;
    context.inPlace = true;

    {
        const NoteSequence::ScopedBatch batch (*store);

        for (auto copy : sources)
        {
            copy = NoteEdits::takeNote (*store, copy);
            // The copy must not carry its source's group number, or the two would share it.
            copy.stackGroup = 0;
            remapNoteLinkIds (context, copy);
            copy.start += step;
            const int id = store->addNote (copy);

            // A negative id means the note was not added; it is left out of the selection and the
            // loop goes on.
            if (id < 0)
                continue;

            selection.selectNote (id);

            // The first copy that was added becomes the primary note.
            if (! selection.hasPrimary())
                selection.setPrimaryId (id);
        }
    }

    clearPointParts (roll);
    roll.syncNotesFromStore();
    // the copies are snapped to the tuning grid once tuning snap exists
    roll.repaint();
}

//==============================================================================
bool RollClipboard::deleteSelectedPitchPoints (PianoRollEditor& roll)
{
    auto* store = roll.getNoteSequence();
    auto& selection = roll.getSelection();

    // Returning false lets deleteSelection go on to the notes, so outside the Point tool selected
    // points do not hold up deleting notes.
    if (store == nullptr || ! selection.hasPoints() || roll.getCurrentTool() != RollTool::point)
        return false;

    std::map<int, std::vector<int>> byNote;

    // Grouped by note so that each curve is read and written back once.
    for (const auto& [noteId, index] : selection.getPoints())
        byNote[noteId].push_back (index);

    store->pushUndoState();

    {
        const NoteSequence::ScopedBatch batch (*store);

        for (auto& [noteId, indices] : byNote)
        {
            const auto note = NoteEdits::findNote (*store, noteId);

            if (! note.has_value())
                continue;

            auto points = note->pitchPoints;
            // Highest index first, so an erase does not shift those still to come. For points 1
            // and 3 of a curve, removing 1 first would make index 3 hit the former point 4.
            std::sort (indices.rbegin(), indices.rend());

            for (const int index : indices)
                if (index >= 0 && index < (int) points.size())
                    points.erase (points.begin() + index);

            NoteEdits::setPitchPoints (*store, noteId, std::move (points));
        }
    }

    // The selected indices no longer match the shortened curves.
    selection.clearCurveParts();
    roll.syncNotesFromStore();
    roll.repaint();
    return true;
}

bool RollClipboard::deleteSelection (PianoRollEditor& roll)
{
    // The selected CC lane points and expression points come first once the lane panel has them.
    if (deleteSelectedPitchPoints (roll))
        return true;

    roll.expandSelectionToStackGroups();
    auto* store = roll.getNoteSequence();
    auto& selection = roll.getSelection();

    if (store == nullptr)
        return false;

    std::vector<int> ids (selection.getNoteIds().begin(), selection.getNoteIds().end());

    // Without selected notes the primary note is deleted alone, provided the store still has it.
    if (ids.empty())
    {
        if (! selection.hasPrimary() || ! NoteEdits::hasNote (*store, selection.getPrimaryId()))
            return false;

        ids.push_back (selection.getPrimaryId());
    }

    removeNotes (roll, *store, ids);
    return true;
}
