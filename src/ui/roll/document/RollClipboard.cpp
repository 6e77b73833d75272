/*
 * Edits the selected notes as a group: channel keys, select all, copy, cut, paste, duplicate and
 * delete. Selections and spans are read from the roll's working copy, while changes go to the
 * store; each edit pushes one undo state, changes notes inside a batch, then syncs the working
 * copy and repaints. Copied notes are held relative to their earliest start and placed at the
 * cursor on paste. Copy, cut, duplicate and note deletion first widen the selection to whole stack
 * groups.
 */
#include "ui/roll/document/RollClipboard.h"

#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/types/NoteLinks.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/tools/RollToolState.h"

#include <algorithm>
#include <limits>
#include <map>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The earliest start and the latest end of the selected notes of the roll's copy; false without any. */
bool selectedSpan (const RollContext& ctx, double& first, double& last)
{
    const auto& ids = ctx.selection.getNoteIds();
    // Starts at the largest double so that the first selected note replaces it; callers must not
    // use the values when the result is false.
    first = std::numeric_limits<double>::max();
    last = 0.0;
    bool any = false;

    for (const auto& note : ctx.document.notes)
    {
        if (ids.count (note.id) == 0)
            continue;

        any = true;
        first = std::min (first, note.start);
        // A note ending before beat 0 counts as ending at 0.
        last = std::max (last, std::max (0.0, note.start + note.length));
    }

    return any;
}

/** The selected notes of the roll's copy, in its order. */
std::vector<NoteData> selectedNotes (const RollContext& ctx)
{
    const auto& ids = ctx.selection.getNoteIds();
    std::vector<NoteData> result;

    for (const auto& note : ctx.document.notes)
        if (ids.count (note.id) != 0)
            result.push_back (note);

    return result;
}

void clearPointParts (const RollContext& ctx) { ctx.selection.clearCurveParts(); }

/** Removes the notes as one undo step and one publish, with their delete pops; the selection empties. */
void removeNotes (const RollContext& ctx, NoteSequence& store, const std::vector<int>& ids)
{
    store.pushUndoState();
    // The pops are spawned while the ids still name notes in the store.
    ctx.services.spawnDeletePops (ids);

    {
        const NoteSequence::ScopedBatch batch (store);

        for (const int id : ids)
            store.removeNoteById (id);
    }

    // the notes of the removed span are snapped to the tuning grid again once tuning snap exists
    auto& selection = ctx.selection;
    // The removed ids must leave the selection too, or it would go on naming notes that no longer
    // exist.
    selection.clearNotes();
    selection.clearPrimary();
    clearPointParts (ctx);
    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
}
} // namespace

//==============================================================================
bool RollClipboard::applyChannelKey (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();

    if (! mods.isCtrlDown() || mods.isAltDown() || ! ctx.selection.hasNotes())
        return false;

    // Each character's position is the digit it shares a key with on a US layout, for keyboards
    // that report the shifted character instead of the digit.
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

    // Shift adds ten: Ctrl+Shift+3 gives 13, whether it arrives as 3 or as #. Digits above 5 are
    // refused with Shift, and the key counts as not handled.
    if (mods.isShiftDown())
    {
        if (channel > 5)
            return false;

        channel += 10;
    }

    setSelectedChannel (channel);
    return true;
}

void RollClipboard::setSelectedChannel (int channel)
{
    auto* store = ctx.document.getStore();
    const auto& ids = ctx.selection.getNoteIds();

    if (store == nullptr || ids.empty())
        return;

    store->pushUndoState();

    {
        const NoteSequence::ScopedBatch batch (*store);

        for (const int id : ids)
            NoteEdits::setNoteChannel (*store, id, channel);
    }

    // Remembered together with the store's serial, which ties the channel to this one store.
    lastChannelKey = channel;
    lastChannelStore = store->getStoreSerial();
    ctx.document.syncNotesFromStore();

    const auto count = juce::String ((int) ids.size()) + (ids.size() == 1 ? " note" : " notes");
    // Channel 0 stands for Auto, so the message names it instead of a number.
    ctx.services.showStatusMessage (channel == 0 ? "Channel: Auto (" + count + ")"
                                                 : "Channel " + juce::String (channel) + "  (" + count + ")",
                                    1800);
    ctx.services.repaintCanvas();
}

//==============================================================================
void RollClipboard::selectAll()
{
    auto& selection = ctx.selection;
    selection.clearCurveParts();

    if (ctx.tools.currentTool == RollTool::point)
    {
        // With the Point tool, selected notes limit the choice to their own points; with no notes
        // selected, the points of every note are taken.
        const bool onlySelected = selection.hasNotes();
        RollSelection::PointSet points;

        for (const auto& note : ctx.document.notes)
            if (! onlySelected || selection.containsNote (note.id))
                for (int i = 0; i < (int) note.pitchPoints.size(); ++i)
                    points.insert ({ note.id, i });

        selection.setPoints (std::move (points));
        // Set after the points, as the mode is only switched on when some were found.
        selection.setPointSelectionMode (selection.hasPoints());
        ctx.services.repaintCanvas();
        return;
    }

    std::set<int> ids;

    for (const auto& note : ctx.document.notes)
        if (! note.ghosted)
            ids.insert (note.id);

    selection.setNoteIds (std::move (ids));

    if (! ctx.document.notes.empty())
        selection.setPrimaryId (ctx.document.notes.front().id);

    selectedByAll = true;
    ctx.services.repaintCanvas();
}

void RollClipboard::deselectAll()
{
    auto& selection = ctx.selection;
    selection.clearPrimary();
    selection.clearNotes();
    selection.clearCurveParts();
    selectedByAll = false;
    // the time selection and the lane ranges and paste marks are switched off here once the roll has them
    ctx.services.repaintCanvas();
}

//==============================================================================
void RollClipboard::copySelectedNotes()
{
    auto* store = ctx.document.getStore();
    // Emptied before the checks, so copying without a selection clears the clipboard instead of
    // keeping the earlier notes.
    clipNotes.clear();
    // pasteNotesAtCursor compares this serial with its own store's to tell whether the notes come
    // from another one.
    sourceSerial = store != nullptr ? store->getStoreSerial() : 0;

    double origin = 0.0, end = 0.0;

    // The time selection's start is the origin once the roll has a time selection.
    if (store == nullptr || ! selectedSpan (ctx, origin, end))
        return;

    for (auto note : selectedNotes (ctx))
    {
        // Notes at beats 4 and 6 are stored at 0 and 2; pasted with the cursor at 10 they land at
        // 10 and 12.
        note.start -= origin;
        clipNotes.push_back (NoteEdits::takeNote (*store, note));
    }
}

void RollClipboard::copy()
{
    // The CC range and expression range copies come first once the lane panel has its ranges.
    expandSelectionToStackGroups();
    copySelectedNotes();
}

void RollClipboard::cut()
{
    expandSelectionToStackGroups();
    auto* store = ctx.document.getStore();
    auto& selection = ctx.selection;

    if (store == nullptr || ! selection.hasNotes())
        return;

    copySelectedNotes();
    // The ids are copied into a list because removeNotes clears the selection they come from.
    removeNotes (ctx, *store, { selection.getNoteIds().begin(), selection.getNoteIds().end() });
}

void RollClipboard::paste (bool stacked)
{
    // The CC lane and expression pastes come first once the lane panel has its targets.
    if (! clipNotes.empty())
        pasteNotesAtCursor (stacked);
}

//==============================================================================
void RollClipboard::duplicate (bool before)
{
    expandSelectionToStackGroups();
    auto* store = ctx.document.getStore();
    auto& selection = ctx.selection;
    double first = 0.0, last = 0.0;

    if (store == nullptr || ! selectedSpan (ctx, first, last))
        return;

    // The time selection's length is the step once the roll has a time selection.
    double step = last - first;

    if (before)
    {
        // The small tolerance lets a copy that should start exactly at 0 pass despite rounding.
        // The refusal comes before the undo state is pushed, so it leaves no empty undo step.
        if (first - step < -1e-9)
        {
            ctx.services.setHintLine ("No room before the song start for a copy");
            ctx.services.repaintCanvas();
            return;
        }

        step = -step;
    }

    // Taken before the selection is cleared, since selectedNotes reads it.
    const auto sources = selectedNotes (ctx);
    store->pushUndoState();
    selection.clearNotes();
    selection.clearPrimary();

    // One context serves the whole loop, so all copies have their link ids remapped against the
    // same state.
    NoteRemapContext context;
    context.store = store;
    context.inPlace = true;

    {
        const NoteSequence::ScopedBatch batch (*store);

        for (auto copy : sources)
        {
            copy = NoteEdits::takeNote (*store, copy);
            // A copy leaves its source's stack; otherwise selecting either one would pull in the
            // other.
            copy.stackGroup = 0;
            remapNoteLinkIds (context, copy);
            copy.start += step;
            const int id = store->addNote (copy);

            // A negative id means the note was not added. It is passed over, and the first copy
            // that succeeds becomes the primary note.
            if (id < 0)
                continue;

            selection.selectNote (id);

            if (! selection.hasPrimary())
                selection.setPrimaryId (id);
        }
    }

    clearPointParts (ctx);
    ctx.document.syncNotesFromStore();
    // the copies are snapped to the tuning grid once tuning snap exists
    ctx.services.repaintCanvas();
}

//==============================================================================
bool RollClipboard::deleteSelectedPitchPoints()
{
    auto* store = ctx.document.getStore();
    auto& selection = ctx.selection;

    // Selected points are deleted only with the Point tool or in point selection mode; otherwise
    // false lets deleteSelection go on to the notes.
    if (store == nullptr || ! selection.hasPoints()
        || (ctx.tools.currentTool != RollTool::point && ! selection.isPointSelectionMode()))
        return false;

    // Grouped by note, so each note's curve is written back once with all its points removed.
    std::map<int, std::vector<int>> byNote;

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
            // Highest index first: with 1 and 3 selected, erasing 1 first would move the other
            // point to index 2 and the wrong one would go.
            std::sort (indices.rbegin(), indices.rend());

            // An index that no longer fits the store's curve is ignored.
            for (const int index : indices)
                if (index >= 0 && index < (int) points.size())
                    points.erase (points.begin() + index);

            NoteEdits::setPitchPoints (*store, noteId, std::move (points));
        }
    }

    selection.clearCurveParts();
    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
    return true;
}

bool RollClipboard::deleteSelection()
{
    // The selected CC lane points and expression points come first once the lane panel has them.
    if (deleteSelectedPitchPoints())
        return true;

    expandSelectionToStackGroups();
    auto* store = ctx.document.getStore();
    auto& selection = ctx.selection;

    if (store == nullptr)
        return false;

    std::vector<int> ids (selection.getNoteIds().begin(), selection.getNoteIds().end());

    // With no notes selected, the primary note is deleted instead, provided the store still has
    // it; this is checked before removeNotes pushes an undo state.
    if (ids.empty())
    {
        if (! selection.hasPrimary() || ! NoteEdits::hasNote (*store, selection.getPrimaryId()))
            return false;

        ids.push_back (selection.getPrimaryId());
    }

    removeNotes (ctx, *store, ids);
    return true;
}

//==============================================================================
void RollClipboard::pasteNotesAtCursor (bool stacked)
{
    if (ctx.document.getStore() == nullptr || clipNotes.empty())
        return;

    auto& store = *ctx.document.getStore();
    store.pushUndoState();
    const double pasteBeat = ctx.playback.getCursor();
    ctx.selection.clearNotes();
    ctx.selection.clearPrimary();

    NoteRemapContext context;
    context.store = &store;
    context.fromOtherStore = sourceSerial != store.getStoreSerial();

    {
        const NoteSequence::ScopedBatch batch (store);

        for (const auto& source : clipNotes)
        {
            // Works on a copy, so the clipboard stays unchanged and can be pasted again.
            auto copy = source;
            remapNoteLinkIds (context, copy);
            copy.start += pasteBeat;
            // The group kept from copying is dropped; only a stacked paste gives the copy one
            // again.
            copy.stackGroup = 0;

            if (stacked)
            {
                const NoteSequence::ScopedLock lock (store.getMutex());

                // If the source note is gone from the store, the copy is still pasted, just
                // without a stack.
                if (const auto* live = store.findNoteLocked (source.id))
                {
                    int group = live->stackGroup;

                    // A source that is not yet stacked gets a new group along with its copy. A
                    // later stacked paste finds that group on the source and joins it.
                    if (group <= 0)
                    {
                        group = NoteEdits::newStackGroupId (store);

                        if (auto* editable = store.findNoteLocked (source.id))
                            editable->stackGroup = group;

                        store.publish();
                    }

                    copy.stackGroup = group;
                }
            }

            const int id = store.addNote (copy);

            if (id < 0)
                continue;

            ctx.selection.selectNote (id);

            if (! ctx.selection.hasPrimary())
                ctx.selection.setPrimaryId (id);
        }
    }

    ctx.selection.clearCurveParts();
    ctx.document.syncNotesFromStore();
    // the pasted notes are snapped to the tuning grid once tuning snap exists
    ctx.services.repaintCanvas();
}

void RollClipboard::expandSelectionToStackGroups()
{
    // Two passes are needed because a group's members may come earlier in the list than the
    // selected one that brings the group in. A stackGroup of 0 or less means the note is in no
    // stack.
    std::set<int> groups;

    for (const auto& note : ctx.document.notes)
        if (note.stackGroup > 0 && ctx.selection.containsNote (note.id))
            groups.insert (note.stackGroup);

    if (groups.empty())
        return;

    for (const auto& note : ctx.document.notes)
        if (note.stackGroup > 0 && groups.count (note.stackGroup) != 0)
            ctx.selection.selectNote (note.id);
}

} // namespace velmora::ui
