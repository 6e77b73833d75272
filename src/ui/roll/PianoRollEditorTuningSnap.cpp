// The roll's tuning commands: Tuning Snap's RESET / RETUNE, the pitch grid's division change and conform, scale
// snap and ratio links. The note work lives in RollTuningSnap and tuning/TuningNoteEdits; here each command takes
// its undo step, shows its message and refreshes the canvas.

#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollTuningPanels.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/NoteEdits.h"
#include "model/tuning/ScaleType.h"
#include "ui/widgets/ConfirmDialog.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// The words carry their own leading space: 1 with " note" and " notes" gives "1 note", while 0 and
// 2 give "0 notes" and "2 notes".
juce::String countText (int count, const char* one, const char* many)
{
    return juce::String (count) + (count == 1 ? one : many);
}

/** Pushes the undo step of an edit; returns the notes' version it was taken at. */
std::uint64_t takeUndoStep (NoteSequence& store)
{
    store.pushUndoState();
    // Read after the push, so that whatever the push does to the version is not mistaken for an
    // edit.
    return store.getVersion();
}

/** An edit that changed no note (every row a root already, notes that are gone) leaves no undo step. */
void giveBackUnusedUndoStep (NoteSequence& store, std::uint64_t version)
{
    // An equal version means nothing was edited since the step was taken, so reverting loses no
    // change and just removes the step.
    if (store.getVersion() == version)
        store.revertToLastUndoState();
}
} // namespace

void PianoRollEditor::tickTuningSnap()
{
    // Labels and warning are refreshed just for a tick that reports a change, which keeps idle
    // ticks cheap.
    if (tuningSnap.timerTick())
    {
        rebuildRowLabels();
        warnStaleTuning();
    }
}

void PianoRollEditor::pollMtsEspTuning()
{
    // Same follow-up as a timer tick: the key strip is resized for the new tuning first, then the
    // notes are checked against it.
    if (tuningSnap.pollMtsEspTuning())
    {
        rebuildRowLabels();
        warnStaleTuning();
    }
}

void PianoRollEditor::rebuildRowLabels()
{
    // The labels are spelled as the key strip paints; what a tuning changes is the room they need
    int width = 46;

    // 46 is the narrowest automatic width. Only a loaded tuning that depends on its root, with
    // snap on, can ask for more.
    if (tuningSnap.isOn() && tuningSnap.isTuningLoaded() && tuningSnap.getLoadedTuning().rootDependent)
    {
        // The text is one pixel lower than its row and at most 12 high: a row of 10 gives 9, a row
        // of 30 gives 12. A row of one pixel or less leaves no height to measure, so the width
        // stays at 46.
        const float height = std::min (viewport.getRowHeight() - 1.0f, 12.0f);

        if (height > 0.0f)
            width = std::max (width, (int) juce::Font (height).getStringWidthFloat ("G#5  11/8") + 12);
    }

    // A stored width of 1 or more replaces the computed one, even if it is narrower than the
    // labels need. Smaller values leave the automatic width.
    if (const int userWidth = getAppSettings().getInt ("pianoKeyUserWidth"); userWidth >= 1)
        width = userWidth;

    viewport.setKeyWidth (width);
    repaint();
}

void PianoRollEditor::warnStaleTuning()
{
    if (document.getStore() == nullptr)
        return;

    // Runs before the panel update below, so the panel receives the stale count as it stands after
    // this check.
    const auto message = tuningSnap.warnStaleTuning (*document.getStore());

    // Tests the pointer instead of calling getTuningPanels(), which would create the panels just
    // to update a count nobody sees.
    if (tuningPanels != nullptr && tuningPanels->isPanelOpen())
        tuningPanels->getPanel().setStaleTuningCount (tuningSnap.getStaleCount());

    if (message.text.isNotEmpty())
        showStatusMessage (message.text, message.durationMs);

    repaint();
}

void PianoRollEditor::resetNotesToGrid() { getTuningPanels().resetNotesToGrid(); }

// The snaps belong to the edit that calls them: no undo step, and their changes publish once
void PianoRollEditor::snapNoteAndNeighboursToTuning (int noteId)
{
    if (document.getStore() == nullptr || ! tuningSnap.isOn())
        return;

    const NoteSequence::ScopedBatch batch (*document.getStore());
    tuningSnap.snapNoteAndNeighboursToTuning (*document.getStore(), noteId);
}

void PianoRollEditor::snapSelectionToTuning (const std::set<int>& ids)
{
    if (document.getStore() == nullptr || ! tuningSnap.isOn())
        return;

    const NoteSequence::ScopedBatch batch (*document.getStore());
    tuningSnap.snapSelectionToTuning (*document.getStore(), ids);
}

void PianoRollEditor::snapPitchPointAtT (int noteId, double t)
{
    if (document.getStore() == nullptr || ! tuningSnap.isOn())
        return;

    const NoteSequence::ScopedBatch batch (*document.getStore());
    tuningSnap.snapPitchPointAtT (*document.getStore(), noteId, t);
}

void PianoRollEditor::snapPointSelectionToTuning()
{
    if (document.getStore() == nullptr || ! tuningSnap.isOn())
        return;

    // Works on a copy, so adding the ends of segments does not alter the selection. Segment n runs
    // from point n to point n + 1: selected segments 2 and 3 of a note add its points 2, 3 and 4.
    auto points = selection.getPoints();

    for (const auto& [id, segment] : selection.getSegments())
    {
        points.insert ({ id, segment });
        points.insert ({ id, segment + 1 });
    }

    const NoteSequence::ScopedBatch batch (*document.getStore());
    tuningSnap.snapPitchPointsToTuning (*document.getStore(), points);
}

void PianoRollEditor::snapDraggedPitchPoints()
{
    const auto& drag = gesture.pointMove();

    // Dragging a curve handle or moving points in time alone is not a pitch move of a point, so
    // neither is snapped.
    if (document.getStore() == nullptr || ! tuningSnap.isOn() || gesture.handleDrag().active || drag.timeOnly)
        return;

    const bool pointTool = toolState.currentTool == RollTool::pencil || toolState.currentTool == RollTool::point;
    const size_t selected = selection.pointCount();

    // More than two selected points snap as a group. With exactly two, the group counts only if
    // the drag was armed for it; otherwise just the dragged point is snapped.
    if (pointTool && (selected > 2 || (selected == 2 && drag.groupArmed)))
    {
        snapPointSelectionToTuning();
        return;
    }

    // The single point is addressed by the primary note and the drag's index, so without a primary
    // note or with a negative index there is nothing to snap.
    if (! selection.hasPrimary() || drag.index < 0)
        return;

    const NoteSequence::ScopedBatch batch (*document.getStore());
    tuningSnap.snapPitchPointsToTuning (*document.getStore(), { { selection.getPrimaryId(), drag.index } });
}

void PianoRollEditor::snapMovedNotesToTuning (const std::set<int>& ids)
{
    // Selected points or segments take precedence, and ids is then ignored: whole notes are
    // snapped just when no curve part is selected.
    if (selection.hasPoints() || selection.hasSegments())
        snapPointSelectionToTuning();
    else
        snapSelectionToTuning (ids);
}

//==============================================================================
void PianoRollEditor::setEdoDivisions (int divisions)
{
    // Divisions from 2 to 128 are accepted. Anything else leaves the grid as it was, without a
    // message.
    if (divisions < 2 || divisions > 128)
        return;

    // Compared before setEdoGrid stores the new value, since afterwards the two would match and
    // the conform offer would never appear.
    const bool changed = divisions != keyScale.getEdoDivisions();
    keyScale.setEdoGrid (divisions, keyScale.getEdoReferenceSetting());

    // The empty headline makes changeEdoGrid write its own from the grid's name.
    if (changed)
        changeEdoGrid ({});

    repaint();
}

void PianoRollEditor::changeEdoGrid (const juce::String& headline)
{
    if (document.getStore() == nullptr)
        return;

    // Counted before the check for an empty roll, so the stale count is renewed even when there
    // are no notes to offer a conform for.
    tuningSnap.setStaleCount (tuningSnap.countStaleTunedNotes (*document.getStore()));

    if (NoteEdits::noteCount (*document.getStore()) == 0)
        return;

    const int n = keyScale.getEdoDivisions();
    // 12 divisions are named "12-TET", while 19 become "19-EDO".
    const juce::String gridName = n == 12 ? juce::String ("12-TET") : juce::String (n) + "-EDO";

    closeToolWindow (confirmDialog);
    confirmDialog = std::make_unique<ConfirmDialog> (
        headline.isNotEmpty() ? headline : "Grid changed to " + gridName,
        "Keep everything sounding as it is, or conform existing notes to the nearest " + gridName
            + " degree?  Conform is one undoable step; pitch curves ride along unchanged.",
        "Conform notes", false, "Don't conform");

    auto* dialog = confirmDialog.get();
    // The answer may arrive after the roll is gone, hence the safe pointer. The dialog's address
    // is kept to tell this window from a later one in the same slot.
    dialog->onResult = [safe = juce::Component::SafePointer<PianoRollEditor> (this), dialog] (bool conform)
    {
        if (safe == nullptr)
            return;

        if (conform)
        {
            // The conform comes before the recount, so the count describes the moved notes.
            // Declining changes neither notes nor count.
            safe->conformNotesToNewGrid();
            safe->getTuningSnap().setStaleCount (
                safe->getTuningSnap().countStaleTunedNotes (*safe->getDocument().getStore()));
        }

        if (safe->confirmDialog.get() == dialog)
            safe->closeToolWindow (safe->confirmDialog);

        safe->repaint();
    };

    addAndMakeVisible (*dialog);
    dialog->setBounds (getLocalBounds());
}

void PianoRollEditor::conformNotesToNewGrid()
{
    if (document.getStore() == nullptr)
        return;

    document.getStore()->pushUndoState();
    // The note work receives the rounding as a function, so it uses the key scale's current grid
    // without knowing about it. The undo step has to be pushed before this call, and the document
    // synced after it.
    tuningedits::conformNotesToNewGrid (*document.getStore(),
                                        [this] (double pitch) { return keyScale.snapPitchToEdo (pitch); });
    document.syncNotesFromStore();
    repaint();
}

//==============================================================================
int PianoRollEditor::countOutOfScaleNotes (int root, int scaleRow, bool& usedSelection, std::vector<int>* ids) const
{
    // Set before the check for a store, so the caller gets a valid answer even when the count is 0
    // for want of one.
    usedSelection = ! selection.isNothingSelected();
    auto scope = selection.getNoteIds();

    if (selection.hasPrimary())
        scope.insert (selection.getPrimaryId());

    if (document.getStore() == nullptr)
        return 0;

    // With nothing selected, null is passed instead of an empty set, so the search is not narrowed
    // to no notes at all. Otherwise the scope is the selected notes plus the primary one.
    const auto found = tuningedits::outOfScaleNoteIds (document.getStore()->copyNotes(), root, scaleRow,
                                                       usedSelection ? &scope : nullptr);

    // The list is optional for callers that need just the count. It is left untouched when there
    // is no store.
    if (ids != nullptr)
        *ids = found;

    return (int) found.size();
}

void PianoRollEditor::snapOutOfScaleNotes (bool deleteNotes)
{
    // Works on the highlighted scale, and does nothing while an EDO grid is in use.
    if (document.getStore() == nullptr || ! keyScale.isHighlighted() || keyScale.usesEdoGrid())
        return;

    bool usedSelection = false;
    std::vector<int> found;
    countOutOfScaleNotes (keyScale.getRoot(), keyScale.getMode(), usedSelection, &found);

    // Returning before the undo push below keeps a command that finds nothing out of the undo
    // history.
    if (found.empty())
        return;

    const std::set<int> ids (found.begin(), found.end());
    const int mode = keyScale.getMode();
    // Modes 0 and 1 are spelled out in lower case here; other modes take their name from the scale
    // table.
    const juce::String scaleWord = mode == 0   ? juce::String ("major")
                                   : mode == 1 ? juce::String ("minor")
                                               : juce::String (ScaleType::get (mode).name);
    const auto scaleName = keyScale.getRootName() + " " + scaleWord;
    const auto storeNotes = document.getStore()->copyNotes();
    document.getStore()->pushUndoState();

    if (deleteNotes)
    {
        // The limits start inverted so that the first matching note sets both. Notes at beat 4
        // with length 2 and beat 8 with length 1 give a span from 4 to 9.
        double from = 1e300;
        double to = -1e300;

        for (const auto& note : storeNotes)
            if (ids.count (note.id) > 0)
            {
                from = std::min (from, note.start);
                to = std::max (to, note.start + note.length);
            }

        // Called while the notes are still in the store, ahead of their deletion below.
        spawnDeletePops (found);
        {
            // The inner block ends the batch before the selection and document are updated, so the
            // deletion and the tuning snap that follows it publish together. The snap covers the
            // span the deleted notes occupied.
            NoteSequence::ScopedBatch batch (*document.getStore());
            tuningedits::deleteNotesWithGroups (*document.getStore(), ids);

            if (tuningSnap.isOn())
                tuningSnap.snapNotesToTuning (*document.getStore(), from, to, {});
        }

        // The deleted ids must leave the selection, and curve parts are dropped as a whole because
        // they may point into those notes.
        for (int id : ids)
            selection.forgetNote (id);

        selection.clearCurveParts();
        document.syncNotesFromStore();
        repaint();
        showStatusMessage ("Deleted " + countText ((int) ids.size(), " note", " notes") + " outside " + scaleName,
                           2500);
        return;
    }

    std::set<int> moved;
    {
        NoteSequence::ScopedBatch batch (*document.getStore());
        // Returns the notes it really moved, which may be fewer than ids. The tuning snap then
        // touches just those, inside the same batch and undo step.
        moved = tuningedits::snapNotesIntoScale (*document.getStore(), ids, keyScale.getRoot(), mode);

        if (tuningSnap.isOn())
            tuningSnap.snapSelectionToTuning (*document.getStore(), moved);
    }

    document.syncNotesFromStore();
    repaint();
    auto text = "Snapped " + countText ((int) moved.size(), " note", " notes") + " to " + scaleName;
    // With 5 notes found and 3 moved, 2 are reported as left alone.
    const int left = (int) ids.size() - (int) moved.size();

    if (left >= 1)
        text << " (" << left << " bent past the roll's edge, left alone)";

    showStatusMessage (text, 2500);
}

//==============================================================================
void PianoRollEditor::applyRatioEdits (const std::vector<jilink::Edit>& edits)
{
    if (document.getStore() == nullptr)
        return;

    const auto version = takeUndoStep (*document.getStore());
    const auto result = tuningedits::applyRatioEdits (*document.getStore(), edits);
    // Must follow the edit at once: if every edit was refused, the version is unchanged and the
    // step taken above is withdrawn.
    giveBackUnusedUndoStep (*document.getStore(), version);
    document.syncNotesFromStore();
    repaint();

    auto leftTitle = [] (int count)
    { return juce::String (count) + (count == 1 ? " note was" : " notes were") + " left as they were"; };

    // One toast at most is shown, and loops come first: with one loop and two order refusals, just
    // the loop is explained. The status message with the tuned count follows in either case.
    if (result.loops > 0)
        showToast (leftTitle (result.loops),
                   "Tuning them that way would make a loop (a root tuned from its own note).");
    else if (result.order > 0)
        showToast (leftTitle (result.order),
                   "Tune from a note that sounds with it or comes before it, not one that starts later.");

    showStatusMessage (countText (result.tuned, " note", " notes") + " tuned by ratio", 2500);
}

void PianoRollEditor::conformNotesToGrid (const std::set<int>& ids, bool snapToGrid)
{
    if (document.getStore() == nullptr)
        return;

    const auto version = takeUndoStep (*document.getStore());
    // Held in a named std::function because the call below takes a pointer to it, and null there
    // means the notes keep their pitch.
    const std::function<double (double)> snap = [this] (double pitch) { return keyScale.snapPitchToEdo (pitch); };
    const int count = tuningedits::removeRatioTuning (*document.getStore(), ids, snapToGrid ? &snap : nullptr);
    giveBackUnusedUndoStep (*document.getStore(), version);
    document.syncNotesFromStore();
    repaint();

    const int n = keyScale.getEdoDivisions();
    const juce::String gridName = n == 12 ? juce::String ("12-TET") : juce::String (n) + "-EDO";
    showStatusMessage (countText (count, " note", " notes")
                           + (snapToGrid ? " back on the " + gridName + " grid"
                                         : juce::String (" back to plain tuning (they keep their pitch)")),
                       2500);
}

RollTuningPanels& PianoRollEditor::getTuningPanels()
{
    // Made on first use. The canvas is created before the panels because they are constructed with
    // a reference to it.
    if (tuningPanels == nullptr)
    {
        tuningPanelsCanvas = makeTuningPanelsCanvas (*this);
        tuningPanels = std::make_unique<RollTuningPanels> (partContext, tuningSnap, keyScale, *tuningPanelsCanvas);
    }

    return *tuningPanels;
}

void PianoRollEditor::showJiRatioDialog (const std::set<int>& ids) { getTuningPanels().showJiRatioDialog (ids); }

void PianoRollEditor::closeJiRatioDialog()
{
    // With no panels there can be no open dialog, so closing does not create them.
    if (tuningPanels != nullptr)
        tuningPanels->closeJiRatioDialog();
}

void PianoRollEditor::showEdoRootDialog() { getTuningPanels().showEdoRootDialog(); }

} // namespace velmora::ui
