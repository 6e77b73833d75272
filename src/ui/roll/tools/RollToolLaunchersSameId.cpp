/*
 * Quantizes and grooves notes in place, so that every note keeps its id from the first preview to
 * the end. Opening a window copies the notes as they stand, and each preview is worked out from
 * kept copies and written over the live notes, so changes never pile up. Apply puts the launch
 * notes back, saves the undo state and writes the final result; cancel only puts them back. Edits
 * are grouped in batches on the note store, and the inner batches of helper calls run inside the
 * outer one. The copies must therefore last until the window closes.
 */
#include "ui/roll/tools/RollToolLaunchers.h"

#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/tools/GrooveDialog.h"
#include "ui/tools/QuantizeDialog.h"

#include <algorithm>
#include <unordered_map>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** Each kept note overwrites the live note of its id (a note deleted meanwhile stays deleted), in one publish. */
void writeBackById (NoteSequence* store, const std::vector<NoteData>& sources)
{
    // Without a store there is nothing to restore, so apply and cancel can call this without a
    // test of their own.
    if (store != nullptr)
    {
        NoteSequence::ScopedBatch batch (*store);

        for (const auto& note : sources)
            store->replaceNoteById (note);
    }
}
} // namespace

void RollToolLaunchers::restoreQuantizeSourceNotes() { writeBackById (ctx.document.getStore(), quantizeSourceNotes); }

void RollToolLaunchers::restoreGrooveSourceNotes() { writeBackById (ctx.document.getStore(), grooveSourceNotes); }

//==============================================================================
// Quantize
void RollToolLaunchers::showQuantizeDialog()
{
    if (blockedByExpressionTool ("Quantize"))
        return;

    auto& windows = toolWindows;
    auto& sources = quantizeSourceNotes;

    // The earlier window's preview is taken back before new sources are read; otherwise already
    // quantized notes would become the originals that cancel returns to.
    if (windows.quantizeDialog != nullptr)
        cancelQuantize();

    sources = selectedWorkingNotes();

    // Nothing has been opened or written yet, so an empty selection can leave here with no
    // clean-up.
    if (sources.empty())
        return;

    windows.quantizeDialog = std::make_unique<QuantizeDialog>();
    auto& window = *windows.quantizeDialog;

    // The remembered settings go in before the first preview below, which reads them from the
    // window.
    if (hasLastQuantizeSettings)
    {
        window.settings = lastQuantizeSettings;
        window.forceWindowFields();
        window.repaint();
    }

    window.bindHistory();
    window.onPreview = [this] (const QuantizeSettings& settings) { previewQuantize (settings); };
    window.onApply = [this] { applyQuantize(); };
    window.onCancel = [this] { cancelQuantize(); };

    window.setBounds (placeCentredLow (canvas.getWidth(), canvas.getHeight(), 568, 300));
    canvas.addAndMakeVisible (window);
    window.grabKeyboardFocus();

    // The notes show the quantize as soon as the window opens, not only after the first change of
    // a setting.
    previewQuantize (window.settings);
}

void RollToolLaunchers::previewQuantize (const QuantizeSettings& settings)
{
    auto* store = ctx.document.getStore();
    const auto& sources = quantizeSourceNotes;

    // The sources are empty once the window has been applied or cancelled, so a late preview call
    // changes nothing.
    if (store == nullptr || sources.empty())
        return;

    // The input is the kept sources, not the live notes. A note at 1.1 that the last preview moved
    // to 1.0 is worked out from 1.1 again. The seed also comes from the sources, so apply, which
    // passes the same notes, starts from the same seed as the preview.
    const auto result = ::velmora::model::quantizeNotes (sources, settings, tempoFollowedBy (ctx.rollHost),
                                                         quantizeSeedForNotes (sources));

    {
        NoteSequence::ScopedBatch batch (*store);

        for (const auto& note : result.notes)
            store->replaceNoteById (note);
    }

    // The divisions the engine actually used are shown in the window, which is repainted only when
    // one of them differs.
    if (auto* window = toolWindows.quantizeDialog.get())
        if (window->inferredStartDivisions != result.startDivisionsUsed
            || window->inferredEndDivisions != result.endDivisionsUsed)
        {
            window->inferredStartDivisions = result.startDivisionsUsed;
            window->inferredEndDivisions = result.endDivisionsUsed;
            window->repaint();
        }

    refresh();
}

// The lasting form of the quantize, shared by the window's apply and the quick action. The store
// must hold the original notes on entry, because the undo state is taken from it here; that is why
// applyQuantize restores them first.
void RollToolLaunchers::quantizeNotes (const std::vector<NoteData>& sources, const QuantizeSettings& settings)
{
    auto* store = ctx.document.getStore();

    if (store == nullptr || sources.empty())
        return;

    const auto result = ::velmora::model::quantizeNotes (sources, settings, tempoFollowedBy (ctx.rollHost),
                                                         quantizeSeedForNotes (sources));

    {
        NoteSequence::ScopedBatch batch (*store);
        // The undo state must be saved before the first note is replaced, or undo would return to
        // quantized notes.
        store->pushUndoState();

        for (const auto& note : result.notes)
            store->replaceNoteById (note);

        // With "Lock to notes" on, the shown lane's points under each moved note travel with it
        if (const int laneId = canvasSide.launcherLaneFollowingNotes(); laneId >= 0)
        {
            // The map points into the result's notes, which stay unchanged and outlive it in this
            // function.
            std::unordered_map<int, const NoteData*> quantized;

            for (const auto& note : result.notes)
                quantized.emplace (note.id, &note);

            std::vector<CCLaneStore::LaneSpanMove> moves;

            // Each move pairs the old span with the new one. A note from 2.1 of length 0.5 that
            // goes to 2.0 gives 2.1 to 2.6 and 2.0 to 2.5. A source with no note of its id in the
            // result gives no move.
            for (const auto& source : sources)
                if (const auto found = quantized.find (source.id); found != quantized.end())
                    moves.push_back ({ source.start, source.start + source.length, found->second->start,
                                       found->second->start + found->second->length });

            store->getCCLanes().moveLanePointsWithSpans (laneId, moves);
        }
    }

    refresh();
}

void RollToolLaunchers::applyQuantize()
{
    auto* window = toolWindows.quantizeDialog.get();
    const auto sources = quantizeSourceNotes;

    // The settings are read while the window is still held, and the quantize below runs on this
    // remembered copy. Later quick quantizes use it too.
    if (window != nullptr)
    {
        lastQuantizeSettings = window->settings;
        hasLastQuantizeSettings = true;
    }

    // The sources go back and the quantize runs on them, under the one undo step, in one publish
    if (auto* store = ctx.document.getStore())
    {
        NoteSequence::ScopedBatch batch (*store);
        // This must come before quantizeNotes, which saves the undo state: undo then returns to
        // the notes as they were before any preview.
        restoreQuantizeSourceNotes();
        quantizeNotes (sources, lastQuantizeSettings);
    }

    quantizeSourceNotes.clear();
    closeWindow (window);
    refresh();
}

void RollToolLaunchers::cancelQuantize()
{
    // No undo step is needed, as previews never save one; writing the sources back is the whole
    // cancel.
    restoreQuantizeSourceNotes();
    quantizeSourceNotes.clear();
    closeWindow (toolWindows.quantizeDialog.get());
    refresh();
}

void RollToolLaunchers::quickQuantize()
{
    const auto& selection = ctx.selection;

    if (! selection.hasNotes())
        return;

    // With nothing to repeat, the window opens instead; applying it stores the settings for the
    // next time.
    if (! hasLastQuantizeSettings)
    {
        showQuantizeDialog();
        return;
    }

    const auto sources = selectedWorkingNotes();

    quantizeNotes (sources, lastQuantizeSettings);
}

//==============================================================================
// Groove
GrooveSettings RollToolLaunchers::grooveFromWindow() const
{
    // Starting from the current grid groove keeps the fields that the window does not set. The
    // groove is always switched on, even if the grid had it off.
    auto groove = ctx.snapping.getGroove();
    groove.enabled = true;

    if (const auto* window = toolWindows.grooveDialog.get())
    {
        groove.divisionsPerBeat = window->settings.divisionsPerBeat;
        groove.swing = window->settings.swing;
        groove.tighten = window->settings.tighten;
        groove.accent = window->settings.accent;
        groove.tail = window->settings.tail;
    }

    return groove;
}

void RollToolLaunchers::showGrooveDialog()
{
    auto* store = ctx.document.getStore();

    if (blockedByExpressionTool ("Groove") || store == nullptr)
        return;

    auto& windows = toolWindows;

    // Cancelling first puts back both the notes and the grid groove, which are read as the launch
    // state just below.
    if (windows.grooveDialog != nullptr)
        cancelGroove();

    // Two copies are kept. The sources are the notes exactly as found, for cancel and undo; the
    // straight notes have the launch groove taken out, so a new groove is laid on them once and
    // not on top of the old one.
    grooveSourceNotes = store->copyNotes();
    grooveAtLaunch = ctx.snapping.getGroove();
    grooveStraightNotes = grooveSourceNotes;
    applyGrooveToNotes (grooveStraightNotes, grooveAtLaunch, true);

    const auto& selection = ctx.selection;
    grooveSelectionOnly = false;
    grooveLaunchSelection = selection.getNoteIds();

    // A primary note without a selection counts as a selection of one.
    if (grooveLaunchSelection.empty() && selection.hasPrimary())
        grooveLaunchSelection.insert (selection.getPrimaryId());

    windows.grooveDialog = std::make_unique<GrooveDialog>();
    auto& window = *windows.grooveDialog;
    window.settings.divisionsPerBeat = grooveAtLaunch.divisionsPerBeat;
    window.settings.swing = grooveAtLaunch.swing;
    window.settings.tighten = grooveAtLaunch.tighten;
    window.settings.accent = grooveAtLaunch.accent;
    window.settings.tail = grooveAtLaunch.tail;
    window.hasNotes = ! grooveSourceNotes.empty();
    window.anyChops =
        std::any_of (grooveSourceNotes.begin(), grooveSourceNotes.end(), [] (const NoteData& n) { return n.hasChop; });
    window.selectionAvailable = ! grooveLaunchSelection.empty();

    const auto count = (int) grooveLaunchSelection.size();
    window.selectionLabel = "Selection - " + juce::String (count) + (count == 1 ? " note" : " notes");

    window.bindHistory();
    window.onScopeChanged = [this] (bool selectionOnly) { setGrooveSelectionOnly (selectionOnly); };
    grooveWindowOpen = true;
    // The passed values are not used; grooveFromWindow reads the settings from the window and
    // merges them with the grid's groove.
    window.onPreview = [this] (const GrooveDialog::Values&) { previewGroove (grooveFromWindow()); };
    // Both buttons write the grooved notes. Apply also leaves the groove on the grid, while bake
    // resets the grid.
    window.onApply = [this] { commitGroove (true); };
    window.onBake = [this] { commitGroove (false); };
    window.onCancel = [this] { cancelGroove(); };

    window.setBounds (placeCentredLow (canvas.getWidth(), canvas.getHeight(), 520, 286));
    canvas.addAndMakeVisible (window);
    window.grabKeyboardFocus();

    previewGroove (grooveFromWindow());
}

void RollToolLaunchers::overwriteGrooved (const GrooveSettings& groove)
{
    auto* store = ctx.document.getStore();

    if (store == nullptr || grooveStraightNotes.empty())
        return;

    // Work goes on in a copy, so the straight notes stay ready for the next preview.
    auto grooved = grooveStraightNotes;
    applyGrooveToNotes (grooved, groove, false);

    NoteSequence::ScopedBatch batch (*store);

    // The whole copy is grooved, and the scope only decides which notes are written back.
    for (const auto& note : grooved)
        if (! grooveSelectionOnly || grooveLaunchSelection.count (note.id) != 0)
            store->replaceNoteById (note);
}

void RollToolLaunchers::previewGroove (const GrooveSettings& groove)
{
    auto* store = ctx.document.getStore();

    if (store == nullptr)
        return;

    // The grid groove and the notes change in one publish
    {
        NoteSequence::ScopedBatch batch (*store);

        // In selection scope the grid keeps the launch groove, as it applies to more than the
        // chosen notes.
        if (! grooveSelectionOnly)
            ctx.setGrooveSettings (groove);

        if (! grooveSelectionOnly || ! grooveLaunchSelection.empty())
            overwriteGrooved (groove);
    }

    refresh();
}

void RollToolLaunchers::setGrooveSelectionOnly (bool selectionOnly)
{
    // The scope must be set before previewGroove runs below, because it decides there what gets
    // written.
    grooveSelectionOnly = selectionOnly;

    if (auto* store = ctx.document.getStore())
    {
        NoteSequence::ScopedBatch batch (*store);
        // All notes go back first. After a switch from the whole roll to the selection, the notes
        // outside it would otherwise keep the last preview.
        restoreGrooveSourceNotes();

        if (selectionOnly)
            ctx.setGrooveSettings (grooveAtLaunch);

        if (toolWindows.grooveDialog != nullptr)
            previewGroove (grooveFromWindow());
    }

    refresh();
}

void RollToolLaunchers::commitGroove (bool keepGrid)
{
    // Read before the grid is set back and the window closed, since both feed this value.
    const auto groove = grooveFromWindow();

    if (auto* store = ctx.document.getStore())
    {
        NoteSequence::ScopedBatch batch (*store);
        const bool writes = ! grooveSourceNotes.empty() && (! grooveSelectionOnly || ! grooveLaunchSelection.empty());

        // Back to the launch state for the one undo step, then the grooved notes and the grid groove
        restoreGrooveSourceNotes();
        ctx.setGrooveSettings (grooveAtLaunch);

        // The undo state is saved only when notes will be written, so a change of the grid groove
        // alone adds no step here.
        if (writes)
        {
            store->pushUndoState();
            overwriteGrooved (groove);
        }

        // In selection scope the grid stays at the launch groove set above, whichever button was
        // pressed.
        if (! grooveSelectionOnly)
            ctx.setGrooveSettings (keepGrid ? groove : GrooveSettings {});
    }

    grooveWindowOpen = false;
    grooveSourceNotes.clear();
    grooveStraightNotes.clear();
    closeWindow (toolWindows.grooveDialog.get());
    refresh();
}

void RollToolLaunchers::cancelGroove()
{
    // The grid groove goes back together with the notes, since previews may have changed both.
    if (auto* store = ctx.document.getStore())
    {
        NoteSequence::ScopedBatch batch (*store);
        restoreGrooveSourceNotes();
        ctx.setGrooveSettings (grooveAtLaunch);
    }

    grooveWindowOpen = false;
    grooveSourceNotes.clear();
    grooveStraightNotes.clear();
    closeWindow (toolWindows.grooveDialog.get());
    refresh();
}

} // namespace velmora::ui
