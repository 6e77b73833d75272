/*
 * Carries out the roll's tuning commands: snapping edited notes and points to the loaded tuning,
 * changing the equal-division grid, moving or deleting notes outside the scale, and editing ratio
 * tunings. Most of the note arithmetic is delegated to tuningSnap and tuningedits; the code here
 * picks the notes, groups the changes, and reports the outcome. Snaps run inside a caller's edit
 * and take no undo step, while the commands push their own step, change the store, then sync the
 * working copy and repaint. The key strip's width and the processor's row table are kept up to
 * date from here too.
 */
#include "ui/roll/tools/RollTuningCommands.h"

#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/pointer/RollGestureQueries.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/tools/RollTuningPanels.h"
#include "ui/roll/tools/RollTuningSnap.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/widgets/ConfirmDialog.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/tuning/ScaleType.h"
#include "processor/plugin/sides/RollHost.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
juce::String countText (int count, const char* one, const char* many)
{
    return juce::String (count) + (count == 1 ? one : many);
}

/** Pushes the undo step of an edit; returns the notes' version it was taken at. */
std::uint64_t takeUndoStep (NoteSequence& store)
{
    // The version is read after the push, so the later comparison in giveBackUnusedUndoStep sees
    // just what the edit itself changed. The two calls must enclose the edit, with no other change
    // to the store between them.
    store.pushUndoState();
    return store.getVersion();
}

/** An edit that changed no note (every row a root already, notes that are gone) leaves no undo step. */
void giveBackUnusedUndoStep (NoteSequence& store, std::uint64_t version)
{
    if (store.getVersion() == version)
        store.revertToLastUndoState();
}
} // namespace

RollTuningCommands::RollTuningCommands (const RollContext& context, RollTuningSnap& snap, RollKeyScale& scale,
                                        RollViewport& view, const std::unique_ptr<RollHeaderChrome>& chrome,
                                        const std::unique_ptr<RollTuningPanels>& panels, juce::Component& over,
                                        std::unique_ptr<ConfirmDialog>& confirm)
    : ctx (context)
    , tuningSnap (snap)
    , keyScale (scale)
    , viewport (view)
    , headerChrome (chrome)
    , tuningPanels (panels)
    , surface (over)
    , confirmDialog (confirm)
{
}

// The chrome is reached through a reference to its owner's slot, which may be empty at the time of
// the call; callers have to handle the null result.
const std::map<int, RowSetting>* RollTuningCommands::getRowSettings() const
{
    return headerChrome != nullptr ? &headerChrome->getRowSettings() : nullptr;
}

void RollTuningCommands::offerConform (const juce::String& headline, const juce::String& message,
                                       std::function<void()> onConform)
{
    // A question still on screen is taken off the surface before the new one goes into the same
    // slot.
    releaseChildAsync (surface, confirmDialog);
    confirmDialog = std::make_unique<ConfirmDialog> (headline, message, "Conform notes", false, "Don't conform");

    auto* dialog = confirmDialog.get();
    // The surface owns the slot and these commands: while it lives, so do they
    dialog->onResult = [this, safe = juce::Component::SafePointer<juce::Component> (&surface), dialog,
                        onConform = std::move (onConform)] (bool conform)
    {
        if (safe == nullptr)
            return;

        if (conform)
            onConform();

        // onConform may itself have put a new dialog into the slot. Comparing against the raw
        // pointer closes just the dialog that was answered; the pointer is not dereferenced here.
        if (confirmDialog.get() == dialog)
            releaseChildAsync (surface, confirmDialog);

        surface.repaint();
    };

    surface.addAndMakeVisible (*dialog);
    dialog->setBounds (surface.getLocalBounds());
}

void RollTuningCommands::tickTuningSnap()
{
    // A true result stands for a changed tuning: the strip may need another width, and notes tuned
    // earlier may no longer match. A false result costs no repaint.
    if (tuningSnap.timerTick())
    {
        rebuildRowLabels();
        warnStaleTuning();
    }
}

void RollTuningCommands::pollMtsEspTuning()
{
    if (tuningSnap.pollMtsEspTuning())
    {
        rebuildRowLabels();
        warnStaleTuning();
    }
}

void RollTuningCommands::rebuildRowLabels()
{
    // The labels are spelled as the key strip paints; what a tuning changes is the room they need
    updateKeyStripWidth();
    ctx.services.repaintCanvas();
}

int RollTuningCommands::keyStripWidth (float widestRowName, float ratioLabel, int userWidth) noexcept
{
    if (userWidth >= 1)
        return userWidth;

    int width = 46;

    // Zero means that there is no such label. The finite test and the 4096 limit keep the
    // conversion to int within range, whatever text width was measured.
    if (widestRowName > 0.0f && std::isfinite (widestRowName))
        width = std::max (width, (int) std::min (widestRowName, 4096.0f) + 10);

    if (ratioLabel > 0.0f && std::isfinite (ratioLabel))
        width = std::max (width, (int) std::min (ratioLabel, 4096.0f) + 12);

    return width;
}

void RollTuningCommands::updateKeyStripWidth()
{
    float ratioLabel = 0.0f;

    // The loaded tuning is asked about its roots after isTuningLoaded has confirmed there is one,
    // so the order of these conditions matters.
    if (tuningSnap.isOn() && tuningSnap.isTuningLoaded() && tuningSnap.getLoadedTuning().rootDependent)
    {
        // The label's font follows the row height up to 12: rows 9 high give a font of 8, rows 20
        // high give 12. Rows of height 1 or less leave no room, and ratioLabel stays 0.
        const float height = std::min (viewport.getRowHeight() - 1.0f, 12.0f);

        // Measured on one fixed sample text, so the strip's width does not jump about with the
        // ratios of the loaded tuning.
        if (height > 0.0f)
            ratioLabel = juce::Font (height).getStringWidthFloat ("G#5  11/8");
    }

    float widestRowName = 0.0f;

    if (const auto* rows = getRowSettings(); rows != nullptr)
    {
        const juce::Font font (10.0f);

        // Rows without a custom name add nothing; if no row has one, widestRowName stays 0 and
        // keyStripWidth ignores it.
        for (const auto& [note, row] : *rows)
            if (row.customName.isNotEmpty())
                widestRowName = std::max (widestRowName, font.getStringWidthFloat (row.customName));
    }

    // A stored width below 1 leaves the choice to the automatic width.
    viewport.setKeyWidth (keyStripWidth (widestRowName, ratioLabel, getAppSettings().getInt ("pianoKeyUserWidth")));
}

void RollTuningCommands::syncRowTableToProcessor()
{
    auto* host = ctx.rollHost;
    const auto* rows = getRowSettings();

    if (host == nullptr)
        return;

    // The table is built in full and handed over in one call. Without header chrome an empty table
    // is sent instead of skipping the call.
    std::map<int, ScrivetCustomNote> copy;

    if (rows != nullptr)
    {
        for (const auto& [note, row] : *rows)
        {
            auto& entry = copy[note]; // a new entry: no name, no colour, the default green
            entry.name = row.customName;
            entry.autoColour = row.autoColour;
            entry.colour = row.colour;
        }
    }

    host->scrivetLists().setCustomNoteSettings (copy);
}

void RollTuningCommands::warnStaleTuning()
{
    if (ctx.document.getStore() == nullptr)
        return;

    const auto message = tuningSnap.warnStaleTuning (*ctx.document.getStore());

    // The panel gets the count even when there is no message text, and it is read after the check
    // above so that it reflects that check's result.
    if (tuningPanels != nullptr && tuningPanels->isPanelOpen())
        tuningPanels->getPanel().setStaleTuningCount (tuningSnap.getStaleCount());

    if (message.text.isNotEmpty())
        ctx.services.showStatusMessage (message.text, message.durationMs);

    ctx.services.repaintCanvas();
}

// The snaps belong to the edit that calls them: no undo step, and their changes publish once
void RollTuningCommands::snapNoteAndNeighboursToTuning (int noteId)
{
    if (ctx.document.getStore() == nullptr || ! tuningSnap.isOn())
        return;

    const NoteSequence::ScopedBatch batch (*ctx.document.getStore());
    tuningSnap.snapNoteAndNeighboursToTuning (*ctx.document.getStore(), noteId);
}

void RollTuningCommands::snapSelectionToTuning (const std::set<int>& ids)
{
    if (ctx.document.getStore() == nullptr || ! tuningSnap.isOn())
        return;

    const NoteSequence::ScopedBatch batch (*ctx.document.getStore());
    tuningSnap.snapSelectionToTuning (*ctx.document.getStore(), ids);
}

int RollTuningCommands::keyboardTuningBend (int midiNote)
{
    const double live = ctx.playback.getPlayheadBeat();
    // The playhead counts only while playback runs and its beat is not negative. Running at beat
    // 6.5 uses 6.5; stopped, or running with a beat of -1, uses the cursor.
    const double beat = ctx.playback.isRunning() && live >= 0.0 ? live : ctx.playback.getCursor();
    return tuningSnap.keyboardTuningBend (midiNote, beat, ctx.document.notes, ctx.getBendUnitsPerSemitone());
}

void RollTuningCommands::snapPitchPointAtT (int noteId, double t)
{
    if (ctx.document.getStore() == nullptr || ! tuningSnap.isOn())
        return;

    const NoteSequence::ScopedBatch batch (*ctx.document.getStore());
    tuningSnap.snapPitchPointAtT (*ctx.document.getStore(), noteId, t);
}

void RollTuningCommands::snapPointSelectionToTuning()
{
    if (ctx.document.getStore() == nullptr || ! tuningSnap.isOn())
        return;

    // This is a copy, so the points added below do not become part of the user's selection.
    auto points = ctx.selection.getPoints();

    for (const auto& [id, segment] : ctx.selection.getSegments())
    {
        // Segment k joins points k and k + 1, so both ends are snapped. Segments 2 and 3 of a note
        // add points 2, 3 and 4, with the shared point 3 kept once.
        points.insert ({ id, segment });
        points.insert ({ id, segment + 1 });
    }

    const NoteSequence::ScopedBatch batch (*ctx.document.getStore());
    tuningSnap.snapPitchPointsToTuning (*ctx.document.getStore(), points);
}

void RollTuningCommands::snapDraggedPitchPoints (RollGestureQueries gesture)
{
    // A handle drag, or a drag that moves points in time alone, leaves the points' pitches
    // unsnapped.
    if (ctx.document.getStore() == nullptr || ! tuningSnap.isOn() || gesture.isHandleDragRunning()
        || gesture.isPointDragTimeOnly())
        return;

    const bool pointTool = ctx.tools.currentTool == RollTool::pencil || ctx.tools.currentTool == RollTool::point;
    const size_t selected = ctx.selection.pointCount();

    // Decides between the whole point selection and the dragged point. With the pencil or point
    // tool, three selected points snap together, and two do so if the group drag is armed;
    // otherwise just the dragged point of the primary note is snapped.
    if (pointTool && (selected > 2 || (selected == 2 && gesture.isPointDragGroupArmed())))
    {
        snapPointSelectionToTuning();
        return;
    }

    // The dragged point is identified by the primary note and the drag index, so without either
    // there is nothing to snap.
    if (! ctx.selection.hasPrimary() || gesture.pointDragIndex() < 0)
        return;

    const NoteSequence::ScopedBatch batch (*ctx.document.getStore());
    tuningSnap.snapPitchPointsToTuning (*ctx.document.getStore(),
                                        { { ctx.selection.getPrimaryId(), gesture.pointDragIndex() } });
}

void RollTuningCommands::snapMovedNotesToTuning (const std::set<int>& ids)
{
    // Selected points or segments take precedence: ids is then ignored, and the notes themselves
    // are not snapped as a whole.
    if (ctx.selection.hasPoints() || ctx.selection.hasSegments())
        snapPointSelectionToTuning();
    else
        snapSelectionToTuning (ids);
}

//==============================================================================
void RollTuningCommands::setEdoDivisions (int divisions)
{
    // Grids of 2 to 128 divisions are accepted; other numbers leave the current grid untouched.
    if (divisions < 2 || divisions > 128)
        return;

    // Compared before setEdoGrid overwrites the old number. Choosing the current number again
    // applies the grid once more but does not ask about conforming.
    const bool changed = divisions != keyScale.getEdoDivisions();
    keyScale.setEdoGrid (divisions, keyScale.getEdoReferenceSetting());

    if (changed)
        changeEdoGrid ({});

    ctx.services.repaintCanvas();
}

void RollTuningCommands::changeEdoGrid (const juce::String& headline)
{
    if (ctx.document.getStore() == nullptr)
        return;

    // The stale count is refreshed before the test for an empty store, so it is up to date even
    // when no question is asked.
    tuningSnap.setStaleCount (tuningSnap.countStaleTunedNotes (*ctx.document.getStore()));

    if (NoteEdits::noteCount (*ctx.document.getStore()) == 0)
        return;

    // 12 divisions are shown as "12-TET", 19 as "19-EDO".
    const int n = keyScale.getEdoDivisions();
    const juce::String gridName = n == 12 ? juce::String ("12-TET") : juce::String (n) + "-EDO";

    offerConform (headline.isNotEmpty() ? headline : "Grid changed to " + gridName,
                  "Keep everything sounding as it is, or conform existing notes to the nearest " + gridName
                      + " degree?  Conform is one undoable step; pitch curves ride along unchanged.",
                  [this]
                  {
                      conformNotesToNewGrid();

                      // The store is fetched afresh because the answer comes later than the
                      // question, and the count is taken again since conforming has changed the
                      // notes' tuning.
                      if (auto* store = ctx.document.getStore())
                          tuningSnap.setStaleCount (tuningSnap.countStaleTunedNotes (*store));
                  });
}

void RollTuningCommands::conformNotesToNewGrid()
{
    if (ctx.document.getStore() == nullptr)
        return;

    // Pushed before the conform, so that undo brings back the pitches from before it.
    ctx.document.getStore()->pushUndoState();
    tuningedits::conformNotesToNewGrid (*ctx.document.getStore(),
                                        [this] (double pitch) { return keyScale.snapPitchToEdo (pitch); });
    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
}

//==============================================================================
int RollTuningCommands::countOutOfScaleNotes (int root, int scaleRow, bool& usedSelection, std::vector<int>* ids) const
{
    // Set ahead of the store check, so the caller gets a valid value even when the result is 0 for
    // want of a store. In that case ids is left as it was.
    usedSelection = ! ctx.selection.isNothingSelected();
    auto scope = ctx.selection.getNoteIds();

    if (ctx.selection.hasPrimary())
        scope.insert (ctx.selection.getPrimaryId());

    if (ctx.document.getStore() == nullptr)
        return 0;

    // A null scope searches the whole roll. Otherwise the search is limited to the selected notes
    // and the primary note.
    const auto found = tuningedits::outOfScaleNoteIds (ctx.document.getStore()->copyNotes(), root, scaleRow,
                                                       usedSelection ? &scope : nullptr);

    if (ids != nullptr)
        *ids = found;

    return (int) found.size();
}

void RollTuningCommands::snapOutOfScaleNotes (bool deleteNotes)
{
    // Needs a highlighted scale to compare with, and works on the 12-note grid alone.
    if (ctx.document.getStore() == nullptr || ! keyScale.isHighlighted() || keyScale.usesEdoGrid())
        return;

    bool usedSelection = false;
    std::vector<int> found;
    countOutOfScaleNotes (keyScale.getRoot(), keyScale.getMode(), usedSelection, &found);

    if (found.empty())
        return;

    const std::set<int> ids (found.begin(), found.end());
    const int mode = keyScale.getMode();
    const juce::String scaleWord = mode == 0   ? juce::String ("major")
                                   : mode == 1 ? juce::String ("minor")
                                               : juce::String (ScaleType::get (mode).name);
    const auto scaleName = keyScale.getRootName() + " " + scaleWord;
    // Copied before the store changes, since the time span of the deleted notes is worked out from
    // it.
    const auto storeNotes = ctx.document.getStore()->copyNotes();
    const auto version = takeUndoStep (*ctx.document.getStore());

    if (deleteNotes)
    {
        // The limits start reversed, so the first matching note sets both. Notes at beat 4 with
        // length 1 and at beat 6 with length 2 give a span from 4 to 8.
        double from = 1e300;
        double to = -1e300;

        for (const auto& note : storeNotes)
            if (ids.count (note.id) > 0)
            {
                from = std::min (from, note.start);
                to = std::max (to, note.start + note.length);
            }

        // Called while the notes still exist, ahead of the delete.
        ctx.services.spawnDeletePops (found);
        {
            // The delete and the tuning snap over the vacated span share one batch, so listeners
            // do not get a state between the two.
            NoteSequence::ScopedBatch batch (*ctx.document.getStore());
            tuningedits::deleteNotesWithGroups (*ctx.document.getStore(), ids);

            if (tuningSnap.isOn())
                tuningSnap.snapNotesToTuning (*ctx.document.getStore(), from, to, {});
        }

        // The selection forgets the deleted ids before the sync and repaint, so it does not go on
        // naming notes that are gone.
        for (int id : ids)
            ctx.selection.forgetNote (id);

        ctx.selection.clearCurveParts();
        ctx.document.syncNotesFromStore();
        ctx.services.repaintCanvas();
        ctx.services.showStatusMessage (
            "Deleted " + countText ((int) ids.size(), " note", " notes") + " outside " + scaleName, 2500);
        return;
    }

    std::set<int> moved;
    {
        NoteSequence::ScopedBatch batch (*ctx.document.getStore());
        // Returns the ids that really moved, which may be fewer than were asked for. The tuning
        // snap follows, because it has to work from the new pitches, and it is limited to those
        // moved notes.
        moved = tuningedits::snapNotesIntoScale (*ctx.document.getStore(), ids, keyScale.getRoot(), mode);

        if (tuningSnap.isOn())
            tuningSnap.snapSelectionToTuning (*ctx.document.getStore(), moved);
    }

    // Notes that could not move (bent past the roll's edge) leave no undo step
    giveBackUnusedUndoStep (*ctx.document.getStore(), version);
    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
    auto text = "Snapped " + countText ((int) moved.size(), " note", " notes") + " to " + scaleName;
    // The shortfall is reported as well: 5 notes found and 3 moved give "Snapped 3 notes" followed
    // by a remark on the 2 left alone.
    const int left = (int) ids.size() - (int) moved.size();

    if (left >= 1)
        text << " (" << left << " bent past the roll's edge, left alone)";

    ctx.services.showStatusMessage (text, 2500);
}

//==============================================================================
void RollTuningCommands::applyRatioEdits (const std::vector<jilink::Edit>& edits)
{
    if (ctx.document.getStore() == nullptr)
        return;

    // The step is taken before the edits and given back if they turn out to change nothing, for
    // example when they were all refused.
    const auto version = takeUndoStep (*ctx.document.getStore());
    const auto result = tuningedits::applyRatioEdits (*ctx.document.getStore(), edits);
    giveBackUnusedUndoStep (*ctx.document.getStore(), version);
    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();

    auto leftTitle = [] (int count)
    { return juce::String (count) + (count == 1 ? " note was" : " notes were") + " left as they were"; };

    // One toast at most: if some edits were refused for a loop and others for their order, just
    // the loops are explained. The status message with the number of tuned notes follows either
    // way.
    if (result.loops > 0)
        ctx.services.showToast (leftTitle (result.loops),
                                "Tuning them that way would make a loop (a root tuned from its own note).");
    else if (result.order > 0)
        ctx.services.showToast (leftTitle (result.order),
                                "Tune from a note that sounds with it or comes before it, not one that starts later.");

    ctx.services.showStatusMessage (countText (result.tuned, " note", " notes") + " tuned by ratio", 2500);
}

void RollTuningCommands::conformNotesToGrid (const std::set<int>& ids, bool snapToGrid)
{
    if (ctx.document.getStore() == nullptr)
        return;

    const auto version = takeUndoStep (*ctx.document.getStore());
    // Held in a named variable because removeRatioTuning takes a pointer to it, so it must outlive
    // that call. Passing null instead removes the ratio tuning without moving the notes to the
    // grid.
    const std::function<double (double)> snap = [this] (double pitch) { return keyScale.snapPitchToEdo (pitch); };
    const int count = tuningedits::removeRatioTuning (*ctx.document.getStore(), ids, snapToGrid ? &snap : nullptr);
    giveBackUnusedUndoStep (*ctx.document.getStore(), version);
    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();

    const int n = keyScale.getEdoDivisions();
    const juce::String gridName = n == 12 ? juce::String ("12-TET") : juce::String (n) + "-EDO";
    ctx.services.showStatusMessage (countText (count, " note", " notes")
                                        + (snapToGrid ? " back on the " + gridName + " grid"
                                                      : juce::String (" back to plain tuning (they keep their pitch)")),
                                    2500);
}

} // namespace velmora::ui
