/*
 * Joins selected notes into one note, or selected pitch points into one point, and runs the live
 * preview behind the Join Settings window. quickJoin works on the selection: it collects the
 * notes, lets the model build the voices, swaps them in through storeJoinedNote and moves the
 * selection to the result. The window runs the same path through updateJoinPreview, which first
 * puts the launch's source notes back, so a preview starts from the originals and not from an
 * earlier result. joinPreviewActive says that such a run holds source notes; joinPreviewRunning is
 * up just while its quickJoin runs and mutes undo steps and toasts. Closing the window restores
 * the sources first, then on Apply pushes one undo step and puts the previewed notes in again.
 */
#include "ui/roll/tools/RollJoinTool.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/commands/RollMenuModel.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollUndoGiveBack.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/playback/RollFollow.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/tools/JoinSettingsDialog.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The Join Settings window's key: Ctrl with the Join key. */
juce::String joinSettingsKeyText()
{
    // An unbound Join key has an empty text and falls back to "Ctrl+J"; a key text of "K" gives
    // "Ctrl+K".
    const auto join = getKeyBindingMap().getKeyText (KeyMap::quickJoin);
    return join.isEmpty() ? juce::String ("Ctrl+J") : "Ctrl+" + join;
}
} // namespace

RollJoinTool::RollJoinTool (const RollContext& context, RollToolWindows& windows, juce::Component& canvasComponent,
                            RollToolLaunchers& launchers, RollToolLauncherCanvas& canvasHooks)
    : ctx (context)
    , toolWindows (windows)
    , canvas (canvasComponent)
    , launcherFrame (launchers)
    , canvasSide (canvasHooks)
{
}

RollJoinTool::~RollJoinTool() = default;

bool RollJoinTool::isWindowShowing() const noexcept
{
    // The slot being filled is not enough: the window must also be visible, since
    // routeUndoToWindow hands it undo and redo on this answer.
    return toolWindows.joinSettingsDialog != nullptr && toolWindows.joinSettingsDialog->isVisible();
}

void RollJoinTool::refresh()
{
    // The document's notes are brought up to date with the store before the repaint, so the canvas
    // does not draw notes a join has just removed.
    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
}

void RollJoinTool::selectIds (const std::vector<int>& ids)
{
    // The first id becomes the primary note, so the order of ids matters; an empty list clears the
    // selection and sets the primary id to -1.
    ctx.selection.setNoteIds ({ ids.begin(), ids.end() });
    ctx.selection.setPrimaryId (ids.empty() ? -1 : ids.front());
}

//==============================================================================
int RollJoinTool::storeJoinedNote (const std::vector<int>& sourceIds, NoteData joined, bool refitLfos)
{
    // Replaces the source notes with the joined one and returns its new id. Without a store it
    // returns -1; callers take just an id above 0 as success.
    auto* store = ctx.document.getStore();

    if (store == nullptr)
        return -1;

    // joinNotes calls this without a batch of its own, so removal and addition are grouped here;
    // quickJoin and connectNotesAtPoints already hold an outer batch.
    NoteSequence::ScopedBatch batch (*store);

    for (const int id : sourceIds)
        store->removeNoteById (id);

    // The joined note may still carry an id from its making; it is reset, and the id returned by
    // addNote counts from here on.
    joined.id = 0;
    const bool hasLfos = refitLfos && ! joined.lfos.empty();
    const int id = store->addNote (joined);

    // The carried LFOs are laid anew onto the joined curve (end values and wave)
    if (id > 0 && hasLfos)
        NoteEdits::refreshPitchLfos (*store, id);

    // A camera following one of the sources follows the joined note
    if (auto* follow = canvasSide.launcherFollow();
        id > 0 && follow != nullptr
        && std::find (sourceIds.begin(), sourceIds.end(), follow->getNoteId()) != sourceIds.end())
        follow->setNoteId (id);

    return id;
}

int RollJoinTool::joinNotes (const std::vector<NoteData>& notes, std::uint32_t seed)
{
    // Joins the notes given by the caller, with the caller's seed and not settings.seed. It takes
    // no undo step and leaves the selection alone, so both are up to the caller; -1 means the
    // model had nothing to join.
    bool baked = false;
    auto joined = model::buildJoinedNote (notes, settings, seed, baked);

    if (! joined.has_value())
        return -1;

    std::vector<int> ids;

    for (const auto& n : notes)
        ids.push_back (n.id);

    const int id = storeJoinedNote (ids, std::move (*joined));

    if (baked && ! joinPreviewRunning)
        ctx.services.showToast ("Expression baked into the joined note", "The notes had different expression groups.",
                                0.0f);

    return id;
}

std::vector<int> RollJoinTool::writeJoinOfSelection (bool& anyJoined, bool& baked)
{
    // Returns the ids to select afterwards, in the order of the voices. Two notes joined into id
    // 12 beside a lone note 7 give 12 and 7 in that order, if the joined voice comes first.
    // anyJoined is raised once a joined note is stored and is not reset here, so it must come in
    // false.
    std::vector<int> result;
    auto* store = ctx.document.getStore();

    if (store == nullptr)
        return result;

    // The notes are copies in the store's order, not in the order of selection. Working on copies
    // matters because the loop below removes the originals.
    std::vector<NoteData> selected;

    for (const auto& n : store->copyNotes())
        if (ctx.selection.containsNote (n.id))
            selected.push_back (n);

    if (selected.size() < 2)
        return result;

    for (auto& voice : model::joinNotesBySettings (std::move (selected), settings, baked))
    {
        if (! voice.joined)
        {
            // A voice of one note stays untouched in the store and keeps its id, but is still
            // reported so that it remains selected.
            result.push_back (voice.note.id);
            continue;
        }

        if (const int id = storeJoinedNote (voice.sourceIds, std::move (voice.note)); id > 0)
        {
            result.push_back (id);
            anyJoined = true;
        }
    }

    return result;
}

void RollJoinTool::quickJoin()
{
    // Joins the selection by the current settings. It serves both the command and the preview,
    // which differ through joinPreviewRunning; with fewer than two notes selected it does nothing
    // and shows no toast.
    auto* store = ctx.document.getStore();

    if (store == nullptr || ctx.selection.noteCount() <= 1 || launcherFrame.blockedByOpenTool ("Join"))
        return;

    // The selected notes as they were, by id, for giveBackUnchangedUndoStep to compare with after
    // a join that changed nothing.
    std::map<int, NoteData> before;

    for (const auto& n : store->copyNotes())
        if (ctx.selection.containsNote (n.id))
            before.emplace (n.id, n);

    bool anyJoined = false, baked = false;
    std::vector<int> joinedIds;

    {
        NoteSequence::ScopedBatch batch (*store);
        // A preview takes no undo step: it runs again with each change in the window, and
        // closeJoinSettings pushes the single step when the result is applied.
        const bool takesUndo = ! joinPreviewRunning;

        if (takesUndo)
            store->pushUndoState();

        // Read after the push and before the edits, so that with takesUndo it names the step just
        // pushed and a give-back aims at that one.
        const auto undoSerial = store->newestUndoSerial();
        joinedIds = writeJoinOfSelection (anyJoined, baked);

        // A join that changed nothing (one note left, every voice a lone note) leaves no undo step
        if (takesUndo && ! anyJoined)
            giveBackUnchangedUndoStep (store, undoSerial, before);
    }

    // When nothing was joined the selection stays as it was, so the same notes can be tried again
    // with other settings.
    if (anyJoined)
        selectIds (joinedIds);

    if (baked && ! joinPreviewRunning)
        ctx.services.showToast ("Expression baked into the joined note", "The notes had different expression groups.",
                                0.0f);

    // A join that joined nothing says why: with Smart voices the notes of a chord are each a voice of their own
    if (! anyJoined && ! joinPreviewRunning)
        ctx.services.showToast ("Nothing to join",
                                settings.smartVoices
                                    ? "These notes sound together: with Smart voices each is a voice of its own. "
                                      "Select notes that follow one another, or set Voices to Plain in Join Settings ("
                                          + joinSettingsKeyText() + ") to join a chord into one note."
                                    : juce::String ("These notes span no time to join over."),
                                0.0f);

    // Kept for closeJoinSettings: the preview shows no toast about baking, so the message is made
    // up for when the result is applied.
    previewBaked = baked;
    refresh();
}

void RollJoinTool::runJoinCommand (bool pointTool)
{
    // Selected points go first, but only with the point tool and at least two of them; one point
    // beside three selected notes joins the notes.
    auto& selection = ctx.selection;

    if (pointTool && selection.pointCount() > 1)
        joinSelectedPoints();
    else if (selection.noteCount() > 1)
        quickJoin();
    else
        ctx.services.showToast ("Join", "Select two or more notes to join them.", 0.0f);
}

//==============================================================================
juce::PopupMenu RollJoinTool::buildJoinPointsMenu (const juce::String& joinKey)
{
    juce::PopupMenu menu;
    // The item's id 1 is what joinPointsMenuChosen tests; a menu dismissed without a choice yields
    // 0 and does nothing.
    menu.addItem (1, "Join Points (" + joinKey + ")");
    return menu;
}

void RollJoinTool::showJoinPointsMenu (juce::Point<float> position)
{
    // The choice comes back through a callback; the SafePointer turns null once the canvas is
    // deleted, and the choice is then dropped.
    RollMenu::show (buildJoinPointsMenu (getKeyBindingMap().getKeyText (KeyMap::quickJoin)),
                    RollMenu::optionsAt (canvas, position),
                    [safe = juce::Component::SafePointer<juce::Component> (&canvas), this] (int result)
                    {
                        if (safe != nullptr)
                            joinPointsMenuChosen (result);
                    });
}

void RollJoinTool::joinPointsMenuChosen (int result)
{
    if (result == 1)
        joinSelectedPoints();
}

//==============================================================================
void RollJoinTool::joinSelectedPoints()
{
    // Three outcomes by where the points lie: the end of one note and the start of another connect
    // the two notes; points on several notes join those notes whole; points within one note merge
    // into one point at their mean.
    auto* store = ctx.document.getStore();
    auto& selection = ctx.selection;

    if (store == nullptr || selection.pointCount() < 2)
        return;

    // Point indices grouped by note id. With at least two points selected, the map holds at least
    // one entry below.
    std::map<int, std::vector<int>> byNote;

    for (const auto& [id, index] : selection.getPoints())
        byNote[id].push_back (index);

    // The end point of one note and the first point of another connect the two notes (Plain only)
    if (! settings.smartVoices && byNote.size() == 2 && selection.pointCount() == 2)
    {
        // The map orders by note id, not by time, so either note may be the earlier one and both
        // directions are tested below.
        const auto a = *byNote.begin(), b = *byNote.rbegin();
        const auto noteA = NoteEdits::findNote (*store, a.first), noteB = NoteEdits::findNote (*store, b.first);

        if (noteA && noteB)
        {
            const int indexA = a.second.front(), indexB = b.second.front();

            // The note whose last point was chosen goes first. If A's last point index is 4 and
            // point 0 of B is selected, the call is (A, B, 4).
            if (indexA == model::joinLastPointIndex (*noteA) && indexB == 0)
                return connectNotesAtPoints (*noteA, *noteB, indexA);

            if (indexB == model::joinLastPointIndex (*noteB) && indexA == 0)
                return connectNotesAtPoints (*noteB, *noteA, indexB);
        }
    }

    if (byNote.size() >= 2)
    {
        std::set<int> owners;

        for (const auto& entry : byNote)
            owners.insert (entry.first);

        // quickJoin reads the note selection, so the owners of the points must be selected before
        // it runs. The lowest id becomes the primary note until a successful join selects its
        // result.
        selection.setNoteIds (owners);
        selection.setPrimaryId (*owners.begin());
        selection.clearPoints();
        selection.clearSegments();
        quickJoin();
        refresh();
        return;
    }

    const int id = byNote.begin()->first;
    auto indices = byNote.begin()->second;
    selection.clearPoints();
    selection.clearSegments();

    const auto note = NoteEdits::findNote (*store, id);
    const bool valid = note.has_value() && indices.size() >= 2
                       && std::all_of (indices.begin(), indices.end(),
                                       [&note] (int i) { return i >= 0 && i < (int) note->pitchPoints.size(); });

    // Points that vanished meanwhile leave the note alone, and no undo step
    if (! valid)
    {
        refresh();
        return;
    }

    // Sorted because the binary_search below, which filters out the merged points, needs ascending
    // order.
    std::sort (indices.begin(), indices.end());
    double meanT = 0.0, meanValue = 0.0;

    for (const int i : indices)
    {
        meanT += note->pitchPoints[(std::size_t) i].t;
        meanValue += note->pitchPoints[(std::size_t) i].value;
    }

    // Points at t 0.2 with value 1 and t 0.6 with value 3 merge into t 0.4 with value 2.
    meanT /= (double) indices.size();
    meanValue /= (double) indices.size();

    CurvePointList points;

    for (int i = 0; i < (int) note->pitchPoints.size(); ++i)
        if (! std::binary_search (indices.begin(), indices.end(), i))
            points.push_back (note->pitchPoints[(std::size_t) i]);

    // The new point goes before the first remaining point with a later t, or at the end if there
    // is none, which keeps ascending points in order. With 0, 0.3 and 1 left and a mean of 0.4 it
    // gets index 2.
    const auto insertAt =
        std::find_if (points.begin(), points.end(), [meanT] (const CurvePoint& p) { return p.t > meanT; });
    // Taken before the insertion, which may invalidate the iterator.
    const int newIndex = (int) (insertAt - points.begin());
    points.insert (insertAt, CurvePoint (meanT, meanValue));

    {
        NoteSequence::ScopedBatch batch (*store);
        store->pushUndoState();
        NoteEdits::setPitchPoints (*store, id, std::move (points));
    }

    // Selected only after the new points are stored, because newIndex counts in the new list and
    // not in the old one.
    selection.selectPoint (id, newIndex);
    refresh();
}

void RollJoinTool::connectNotesAtPoints (const NoteData& e, const NoteData& f, int j)
{
    auto* store = ctx.document.getStore();
    auto& selection = ctx.selection;
    // Connects e at its point j with the start of f. The point selection goes first, since its
    // indices belong to notes that are about to be replaced.
    selection.clearPoints();
    selection.clearSegments();

    bool baked = false;
    auto joined = model::connectJoinedNotes (e, f, j, baked);

    // An empty span joins nothing and takes no undo step
    if (store == nullptr || ! joined.has_value())
    {
        refresh();
        return;
    }

    int id = -1;

    {
        NoteSequence::ScopedBatch batch (*store);
        store->pushUndoState();
        // The false leaves out the refit of the pitch LFOs that a join through quickJoin gets.
        // Only the note is moved out of joined; jointT is still read below.
        id = storeJoinedNote ({ e.id, f.id }, std::move (joined->note), false);
    }

    if (baked)
        ctx.services.showToast ("Expression baked into the joined note", "The notes had different expression groups.",
                                0.0f);

    if (id > 0)
    {
        selectIds ({ id });

        // Finds the joint in the stored note by time, as its index there is not known: with jointT
        // 0.5 a point at 0.5004 matches and one at 0.502 does not. The first match is selected;
        // without one, just the note stays selected.
        if (const auto stored = NoteEdits::findNote (*store, id))
            for (int i = 0; i < (int) stored->pitchPoints.size(); ++i)
                if (std::abs (stored->pitchPoints[(std::size_t) i].t - joined->jointT) <= 0.001)
                {
                    selection.selectPoint (id, i);
                    break;
                }
    }

    refresh();
}

//==============================================================================
void RollJoinTool::copyBackFromWindow()
{
    // The transition length is missing here because the window edits it in settings through a
    // pointer, and the seed because onSeedChanged delivers it. Without a window the settings stay
    // as they are.
    if (auto* window = toolWindows.joinSettingsDialog.get())
    {
        settings.randomize = window->randomize;
        settings.randomMin = window->minLength;
        settings.randomMax = window->maxLength;
        settings.smartVoices = window->smartVoices;
    }
}

void RollJoinTool::closeWindowNow()
{
    auto& slot = toolWindows.joinSettingsDialog;

    if (slot == nullptr)
        return;

    // The window lives on until its posted deletion: nothing it still delivers may reach the roll
    slot->onApply = nullptr;
    slot->onCancel = nullptr;
    slot->onPreview = nullptr;
    slot->onSeedChanged = nullptr;
    // This pointer leads into the tool's own settings, so the window must let go of it before it
    // outlives its use here.
    slot->transitionLength = nullptr;
    // closeJoinSettings can be called from the window's own onApply or onCancel, so the window has
    // to outlast this call; deleting it here would pull it away under its running handler.
    releaseChildAsync (canvas, slot);
}

void RollJoinTool::showJoinSettingsDialog()
{
    auto& selection = ctx.selection;

    if (launcherFrame.blockedByOpenTool ("Join"))
        return;

    // An open run ends first: its sources come back, its window goes without handing back its settings
    if (toolWindows.joinSettingsDialog != nullptr)
    {
        auto* store = ctx.document.getStore();
        // Optional because there may be no store. It stays open to the end of this block, over the
        // restoring and the closing of the old window.
        std::optional<NoteSequence::ScopedBatch> batch;

        if (store != nullptr)
            batch.emplace (*store);

        // Must come before joinPreviewActive is lowered and the source lists are emptied: the
        // restore returns at once without the flag and rebuilds from those lists.
        restoreJoinSourceNotes();
        joinPreviewActive = false;
        joinSourceNotes.clear();
        sourceIndices.clear();
        closeWindowNow();
    }

    launcherFrame.hideQuickStart();

    // With no note selected, the primary note, if there is one, is taken as the selection.
    if (! selection.hasNotes() && selection.getPrimaryId() >= 0)
        selection.selectNote (selection.getPrimaryId());

    const float scale = 1.0f; // logical: the editor's transform scales the roll
    auto& slot = toolWindows.joinSettingsDialog;
    slot = std::make_unique<JoinSettingsDialog>();
    auto& window = *slot;
    window.setUiScale (scale);
    window.transitionLength = &settings.transitionLength;
    window.multipleSelected = selection.noteCount() > 1;
    window.randomize = settings.randomize;
    window.smartVoices = settings.smartVoices;
    window.minIndex = model::nearestJoinStep (settings.randomMin);
    // The upper step never lies below the lower one: nearest steps of 5 and 3 become 5 and 5. The
    // lengths are then read from the table, so the window starts on exact stops.
    window.maxIndex = std::max (window.minIndex, model::nearestJoinStep (settings.randomMax));
    window.minLength = model::joinLengthStops[(std::size_t) window.minIndex].length;
    window.maxLength = model::joinLengthStops[(std::size_t) window.maxIndex].length;
    window.setJoinKeyText (getKeyBindingMap().getKeyText (KeyMap::quickJoin));
    window.refreshLayout();

    // Drawn anew for each opening and kept in both places; it then stays until the window reports
    // another one, so previews in between share it.
    settings.seed = juce::Random::getSystemRandom().nextInt();
    window.seed = settings.seed;

    // A closed window may still deliver a press before its posted deletion, maybe after the roll went: only the
    // open window of a living roll reaches it
    const auto forOpenWindow = [safe = juce::WeakReference<RollJoinTool> (this), open = &window] (auto&& action)
    {
        return [safe, open, action]
        {
            // The captured window pointer is only compared, never followed, so it may be stale; a
            // press from a window that has since been replaced finds another address or null in
            // the slot.
            if (auto* tool = safe.get(); tool != nullptr && tool->toolWindows.joinSettingsDialog.get() == open)
                action (*tool);
        };
    };
    window.onSeedChanged =
        forOpenWindow ([] (RollJoinTool& tool) { tool.settings.seed = tool.toolWindows.joinSettingsDialog->seed; });
    window.onApply = forOpenWindow ([] (RollJoinTool& tool) { tool.closeJoinSettings (true); });
    window.onCancel = forOpenWindow ([] (RollJoinTool& tool) { tool.closeJoinSettings (false); });
    window.onPreview = forOpenWindow ([] (RollJoinTool& tool) { tool.updateJoinPreview(); });
    window.startHistory();

    // The document must match the store here, because the indices recorded below are later used as
    // positions in the store's live list.
    ctx.document.syncNotesFromStore();
    joinSourceNotes.clear();
    joinPreviewIds.clear();

    sourceIndices.clear();

    for (std::size_t i = 0; i < ctx.document.notes.size(); ++i)
        if (const auto& n = ctx.document.notes[i]; selection.containsNote (n.id))
        {
            joinSourceNotes.push_back (n);
            sourceIndices.push_back (i);
        }

    // With fewer than two source notes the window still opens to edit the settings, but previews
    // do nothing and closing leaves the notes alone.
    joinPreviewActive = joinSourceNotes.size() > 1;

    const auto bounds = RollToolLaunchers::placeBottomRight (canvas.getWidth(), canvas.getHeight(),
                                                             (int) (420.0f * scale), (int) (300.0f * scale));
    window.setTopLeftPosition (bounds.getPosition());
    canvas.addAndMakeVisible (window);
    window.toFront (true);

    // JUCE expects a component to be showing on screen before it grabs the keyboard focus.
    if (window.isShowing())
        window.grabKeyboardFocus();

    if (joinPreviewActive)
        updateJoinPreview();

    refresh();
}

void RollJoinTool::updateJoinPreview()
{
    auto* store = ctx.document.getStore();

    if (! joinPreviewActive || toolWindows.joinSettingsDialog == nullptr || store == nullptr)
        return;

    // quickJoin reads settings and not the window, so the window's values must be copied over
    // before the join.
    copyBackFromWindow();

    {
        // The sources come back and are joined again in one publish: nothing in between reaches the audio thread
        NoteSequence::ScopedBatch batch (*store);
        // Takes out the last preview and selects the sources again, which is the selection
        // quickJoin then works on.
        restoreJoinSourceNotes();

        if (ctx.selection.noteCount() > 1)
        {
            joinPreviewRunning = true;
            quickJoin();
            joinPreviewRunning = false;
            // If nothing was joined the selection still holds the sources, so these ids may be
            // source ids; the same goes for lone voices in a preview that joined others.
            joinPreviewIds = ctx.selection.getNoteIds();
        }
    }

    refresh();
}

void RollJoinTool::closeJoinSettings (bool apply)
{
    // Both ways out take over the window's settings; apply decides only whether the previewed
    // notes stay.
    auto* store = ctx.document.getStore();
    copyBackFromWindow();

    if (joinPreviewActive && store != nullptr)
    {
        NoteSequence::ScopedBatch batch (*store);
        // The previewed notes and their ids are copied before restoreJoinSourceNotes, which erases
        // those notes from the store and empties joinPreviewIds. On cancel, that restore is all
        // that happens to the notes.
        const bool keep = apply && ! joinPreviewIds.empty();
        std::vector<NoteData> previewNotes;
        std::map<int, NoteData> sourcesById;

        for (const auto& n : joinSourceNotes)
            sourcesById.emplace (n.id, n);

        if (keep)
            for (const auto& n : store->copyNotes())
                if (joinPreviewIds.count (n.id) != 0)
                    previewNotes.push_back (n);

        const std::vector<int> keptIds (joinPreviewIds.begin(), joinPreviewIds.end());
        restoreJoinSourceNotes();
        joinPreviewActive = false;

        // Apply: the undo step holds the sources, then the previewed join goes in again under its own ids; a
        // preview that joined nothing gives the step back
        if (keep)
        {
            // Pushed while the store holds the sources again, so one undo brings them back and no
            // preview state gets into the history.
            store->pushUndoState();
            const auto undoSerial = store->newestUndoSerial();

            {
                // Written straight into the live list under the store's lock, because
                // storeJoinedNote would reset the ids and keptIds would no longer match.
                const NoteSequence::ScopedLock lock (store->getMutex());
                auto& live = store->liveNotesLocked();
                // All sources go, also those that stayed lone voices: their copies are among
                // previewNotes and would otherwise be there twice.
                live.eraseIf ([&sourcesById] (const NoteData& n) { return sourcesById.count (n.id) != 0; });

                for (auto& n : previewNotes)
                    live.push_back (std::move (n));

                store->publish();
            }

            giveBackUnchangedUndoStep (store, undoSerial, sourcesById);
            // The restore above selected the sources, so the selection has to be moved to the
            // applied notes.
            selectIds (keptIds);

            if (previewBaked)
                ctx.services.showToast ("Expression baked into the joined note",
                                        "The notes had different expression groups.", 0.0f);
        }

        joinSourceNotes.clear();
        sourceIndices.clear();
    }

    joinPreviewIds.clear();
    joinPreviewActive = false;
    // Comes last, since copyBackFromWindow needs the window and the undo step and notes are
    // settled by now.
    closeWindowNow();
    refresh();
}

void RollJoinTool::restoreJoinSourceNotes()
{
    // Puts the launch's notes back in place of whatever the preview made. Outside an active
    // preview it does nothing, so a second call after closing is harmless.
    auto* store = ctx.document.getStore();

    if (! joinPreviewActive || store == nullptr)
        return;

    std::set<int> sourceIds;

    for (const auto& n : joinSourceNotes)
        sourceIds.insert (n.id);

    {
        const NoteSequence::ScopedLock lock (store->getMutex());
        auto& live = store->liveNotesLocked();
        // Lone voices appear in both id sets and are erased too, which avoids duplicates. The
        // sources go back in ascending order of their old index: from A B C D with sources B (1)
        // and D (3), A C is left, B goes in at 1 and D at 3. An index past the end is cut to the
        // list's size.
        live.eraseIf ([this, &sourceIds] (const NoteData& n)
                      { return joinPreviewIds.count (n.id) != 0 || sourceIds.count (n.id) != 0; });

        // Back at their places of the launch, in their order (a note added meanwhile keeps its place after them)
        for (std::size_t k = 0; k < joinSourceNotes.size(); ++k)
            live.insert (std::min (sourceIndices[k], live.size()), joinSourceNotes[k]);

        store->publish();
    }

    // Emptied only after the erasing above has used it; from here on no preview notes are in the
    // store.
    joinPreviewIds.clear();
    ctx.selection.setNoteIds (sourceIds);
    ctx.selection.setPrimaryId (joinSourceNotes.empty() ? -1 : joinSourceNotes.front().id);
}

bool RollJoinTool::routeUndoToWindow (bool redo)
{
    // While the window shows, undo and redo step through its own history and not the roll's; true
    // tells the caller that the command has been handled.
    if (! isWindowShowing())
        return false;

    toolWindows.joinSettingsDialog->stepHistory (redo);
    return true;
}

//==============================================================================
// The launchers' Join entry points
int RollToolLaunchers::joinNotes (const std::vector<NoteData>& notes, std::uint32_t seed)
{
    // These entry points only forward and do not test joinTool, so it must be set before the
    // launchers are asked to join.
    return joinTool->joinNotes (notes, seed);
}

void RollToolLaunchers::quickJoin() { joinTool->quickJoin(); }

void RollToolLaunchers::showJoinSettingsDialog() { joinTool->showJoinSettingsDialog(); }

void RollToolLaunchers::closeJoinSettings (bool apply) { joinTool->closeJoinSettings (apply); }

} // namespace velmora::ui
