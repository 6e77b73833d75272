/*
 * Opens the Arp window on the selected notes, writes its previews into the store and ends the run
 * with Apply or Cancel; it also arbitrates between the open tool windows. For Arp the source notes
 * are kept with their positions and leave the store, each preview replaces the notes of the one
 * before, and the end either commits the preview with one undo step or puts the sources back.
 * Ramp, Chop, Strum, Join, Tune and Simplify run in their own parts, which the constructor creates
 * and the methods here forward to. The shared window slots decide which tool blocks another, takes
 * the undo keys or is cancelled first.
 */
#include "ui/roll/tools/RollToolLaunchers.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "ui/extensions/ExtensionPanel.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/tools/RollChopLauncher.h"
#include "ui/roll/tools/RollChopRhythmSaver.h"
#include "ui/roll/tools/RollFlipTools.h"
#include "ui/roll/tools/RollJoinTool.h"
#include "ui/roll/tools/RollRampLauncher.h"
#include "ui/roll/tools/RollSimplify.h"
#include "ui/roll/tools/RollStrumLauncher.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/tools/RollTuneLauncher.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/tools/ArpDialog.h"
#include "ui/tools/ChopDialog.h"
#include "ui/tools/ExpressionToolDialog.h"
#include "ui/tools/GrooveDialog.h"
#include "ui/tools/LFODialog.h"
#include "ui/tools/PitchSimplifyDialog.h"
#include "ui/tools/QuantizeDialog.h"
#include "ui/tools/RampDialog.h"
#include "ui/tools/SimplifyDialog.h"
#include "ui/tools/StrumDialog.h"
#include "ui/tools/UnisonDialog.h"
#include "ui/tuning/TuneDialog.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
RollToolLaunchers::RollToolLaunchers (const RollContext& context, RollToolWindows& windows,
                                      juce::Component& canvasComponent, RollToolLauncherCanvas& canvasHooks)
    : ctx (context)
    , toolWindows (windows)
    , canvas (canvasComponent)
    , canvasSide (canvasHooks)
    , rampLauncher (std::make_unique<RollRampLauncher> (context, windows, canvasComponent, *this))
    , chopLauncher (std::make_unique<RollChopLauncher> (context, windows, canvasComponent, *this))
    , flipTools (std::make_unique<RollFlipTools> (context, *this, canvasHooks, canvasComponent))
    , strumLauncher (std::make_unique<RollStrumLauncher> (context, windows, canvasComponent, *this))
    , joinTool (std::make_unique<RollJoinTool> (context, windows, canvasComponent, *this, canvasHooks))
    , chopRhythmSaver (std::make_unique<RollChopRhythmSaver> (context, canvasComponent))
    , tuneLauncher (std::make_unique<RollTuneLauncher> (context, windows, canvasComponent))
    , simplify (std::make_unique<RollSimplify> (context, windows, canvasComponent, *this))
{
    // A saved rhythm makes an open Chop window re-read the Rhythms folder, keeping its chosen rhythm
    chopRhythmSaver->onRhythmWritten = [this]
    {
        // The slot is read when the rhythm has been written, not when the callback is set, so a
        // window opened or closed in between is handled.
        if (auto* chop = toolWindows.chopDialog.get())
            chop->rescanRhythmsKeepingSelection();
    };
}

// Defined here because the header only forward-declares the parts, and their unique_ptr members
// need the complete types to delete them.
RollToolLaunchers::~RollToolLaunchers() = default;

void RollToolLaunchers::showRampDialog() { rampLauncher->showRampDialog(); }

void RollToolLaunchers::quickRamp() { rampLauncher->quickRamp(); }

//==============================================================================
bool RollToolLaunchers::blockedByExpressionTool (const juce::String& toolName)
{
    const auto& expression = toolWindows.expressionTool;

    // A window that exists but is hidden does not block.
    if (expression == nullptr || ! expression->isVisible())
        return false;

    ctx.services.showToast (toolName + " waits while Expression is open", "Apply or Cancel first.", 0.0f);
    return true;
}

juce::String RollToolLaunchers::firstOpenToolName() const
{
    const auto& w = toolWindows;
    // The whole table is evaluated before the loop, so its order alone decides the name when
    // several windows show: with LFO and Chop both visible the answer is "LFO". The two Simplify
    // windows share one name.
    const auto open = [] (const auto& window) { return window != nullptr && window->isVisible(); };
    const std::pair<bool, const char*> order[] = {
        { open (w.expressionTool), "Expression" },
        { open (w.lfoDialog), "LFO" },
        { open (w.rampDialog), "Ramp" },
        { open (w.arpDialog), "Arp" },
        { open (w.unisonDialog), "Unison" },
        { open (w.chopDialog), "Chop" },
        { open (w.grooveDialog), "Groove" },
        { open (w.quantizeDialog), "Quantize" },
        { open (w.strumDialog), "Strum" },
        { open (w.tuneDialog), "Tune" },
        { open (w.pitchSimplifyDialog), "Simplify" },
        { open (w.simplifyDialog), "Simplify" },
        { canvasSide.launcherAdjustTimingOpen(), "Adjust Timing" },
    };

    for (const auto& [isOpen, name] : order)
        if (isOpen)
            return name;

    return {};
}

bool RollToolLaunchers::isExtensionRunInProgress() const noexcept
{
    const auto& panel = toolWindows.extensionPanel;
    return panel != nullptr && panel->isBusy();
}

bool RollToolLaunchers::blockedByOpenTool (const juce::String& toolName)
{
    const auto open = firstOpenToolName();

    if (open.isEmpty())
        return false;

    ctx.services.showToast ("Apply or Cancel first.", toolName + " waits while " + open + " is open", 0.0f);
    return true;
}

juce::Rectangle<int> RollToolLaunchers::placeBottomRight (int rollWidth, int rollHeight, int width, int height) noexcept
{
    // The window keeps 20 pixels to the right and 70 below, but its corner does not go under x =
    // 10 or y = 30. A 400 x 300 window in a 1000 x 600 roll lands at (580, 230); in a roll 420
    // wide just 20 pixels are free, so x is 10.
    return { rollWidth - width >= 30 ? rollWidth - width - 20 : 10,
             rollHeight - height >= 100 ? rollHeight - height - 70 : 30, width, height };
}

juce::Rectangle<int> RollToolLaunchers::placeCentredRight (int rollWidth, int rollHeight, int width,
                                                           int height) noexcept
{
    // The window is centred on two thirds of the roll's width. The upper bound is raised to at
    // least 10 because std::clamp needs bounds in order, and a window wider than the roll would
    // cross them. With a roll of 1200 and a window of 400, x is 800 - 200 = 600; with 600 and 500
    // the wished 150 is held to 90.
    const int x = std::clamp (2 * rollWidth / 3 - width / 2, 10, std::max (rollWidth - width - 10, 10));
    const int y = (rollHeight - height) / 2 >= 30 ? (rollHeight - height) / 2 : 30;
    return { x, y, width, height };
}

juce::Rectangle<int> RollToolLaunchers::placeCentredLow (int rollWidth, int rollHeight, int width, int height) noexcept
{
    const int x = (rollWidth - width) / 2 < 1 ? 0 : (rollWidth - width) / 2;
    // The top edge stays 8 pixels clear of the bottom where there is room and goes no lower than
    // 62 percent of the height. In a roll 600 high, a window of 300 sits at min (292, 372) = 292
    // and one of 100 at min (492, 372) = 372; a window taller than the roll starts at 0.
    const int y = std::min (std::max (rollHeight - height - 8, 0), (int) ((double) rollHeight * 0.62));
    return { x, y, width, height };
}

namespace
{
// A closed window lives on until its deferred deletion; a slider notice still queued for it must not reach
// the launchers, which may be gone by then
template <typename Window>
void disconnectToolWindow (Window& window)
{
    window.onPreview = nullptr;
    window.onApply = nullptr;
    window.onCancel = nullptr;
}
} // namespace

void RollToolLaunchers::closeWindow (juce::Component* window)
{
    auto& windows = toolWindows;

    // Generic because each slot holds a different window type. The callbacks are cleared while the
    // slot still owns the window.
    const auto release = [this] (auto& slot)
    {
        disconnectToolWindow (*slot);
        releaseChildAsync (canvas, slot);
    };

    // Has to come before the comparisons: an empty slot also yields null, would match, and release
    // would then dereference it.
    if (window == nullptr)
        return;

    if (window == windows.unisonDialog.get())
        release (windows.unisonDialog);
    else if (window == windows.arpDialog.get())
        release (windows.arpDialog);
    else if (window == windows.quantizeDialog.get())
        release (windows.quantizeDialog);
    else if (window == windows.grooveDialog.get())
    {
        // The Groove window has two more callbacks than the shared helper clears, so they are
        // dropped here first.
        windows.grooveDialog->onBake = nullptr;
        windows.grooveDialog->onScopeChanged = nullptr;
        release (windows.grooveDialog);
    }
}

void RollToolLaunchers::showStrumDialog() { strumLauncher->showStrumDialog(); }

void RollToolLaunchers::quickStrum() { strumLauncher->quickStrum(); }

void RollToolLaunchers::showChopDialog (int firstPoint, int lastPoint)
{
    chopLauncher->showChopDialog (firstPoint, lastPoint);
}

void RollToolLaunchers::quickChop() { chopLauncher->quickChop(); }

std::vector<NoteData> RollToolLaunchers::selectedWorkingNotes()
{
    ctx.document.syncNotesFromStore();
    std::vector<NoteData> selected;

    for (const auto& note : ctx.document.notes)
        if (ctx.selection.containsNote (note.id))
            selected.push_back (note);

    return selected;
}

void RollToolLaunchers::refresh()
{
    // The working copy is synced before the repaint is asked for, so what is drawn from it matches
    // the store.
    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
}

bool RollToolLaunchers::routeUndoToOpenTool (bool redo)
{
    auto& windows = toolWindows;
    // Steps one settings history and shows the message when there is nothing left to step. The key
    // still counts as taken, so it does not go on to the store's undo while a preview is in the
    // notes.
    const auto step = [this, redo] (auto& history)
    {
        if (! (redo ? history.redo() : history.undo()))
            ctx.services.showStatusMessage ("Undo is paused while this window is open - Cancel to revert", 2500);
    };

    if (auto* ramp = windows.rampDialog.get(); ramp != nullptr && ramp->isVisible())
    {
        // Ramp keeps two plain stacks: stepHistory gets the one to take from first and the one to
        // put on second, so redo passes them swapped.
        if (! (redo ? ramp->stepHistory (ramp->redoStack, ramp->undoStack)
                    : ramp->stepHistory (ramp->undoStack, ramp->redoStack)))
            ctx.services.showStatusMessage ("Undo is paused while this window is open - Cancel to revert", 2500);

        return true;
    }

    // The LFO window steps its settings, and its preview follows them
    if (auto* lfo = windows.lfoDialog.get(); lfo != nullptr && lfo->isVisible())
    {
        // This stepHistory takes true for undo, the opposite sense of redo.
        if (! lfo->stepHistory (! redo))
            ctx.services.showStatusMessage ("Undo is paused while this window is open - Cancel to revert", 2500);

        return true;
    }

    // Join Settings keeps its own committing history and comes before the windows with a settings history
    if (joinTool->routeUndoToWindow (redo))
        return true;

    // The windows with a settings history, in their order: Chop, Quantize, Groove, Unison, Arp, Strum
    if (auto* chop = windows.chopDialog.get(); chop != nullptr && chop->isVisible())
        step (chop->history);
    else if (auto* quantize = windows.quantizeDialog.get(); quantize != nullptr && quantize->isVisible())
        step (quantize->history);
    else if (auto* groove = windows.grooveDialog.get(); groove != nullptr && groove->isVisible())
        step (groove->history);
    else if (auto* unison = windows.unisonDialog.get(); unison != nullptr && unison->isVisible())
        step (unison->history);
    else if (auto* arp = windows.arpDialog.get(); arp != nullptr && arp->isVisible())
        step (arp->history);
    else if (auto* strum = strumLauncher->getShowingWindow())
        step (strum->history);
    else
    {
        // The windows without a settings history keep the notes in flux too: undo waits for their Apply or Cancel
        const auto showing = [] (const auto& window) { return window != nullptr && window->isVisible(); };

        // The one way to return false is that no window of this method's chain is showing; the
        // caller may then treat the key as an ordinary undo or redo.
        if (! (showing (windows.tuneDialog) || showing (windows.pitchSimplifyDialog) || showing (windows.simplifyDialog)
               || canvasSide.launcherAdjustTimingOpen()))
            return false;

        ctx.services.showStatusMessage ("Undo is paused while this window is open - Cancel to revert", 4000);
    }

    return true;
}

bool RollToolLaunchers::cancelToolWindowOnEscape()
{
    auto& windows = toolWindows;

    // Tests whether a window exists, not whether it is visible as the undo routing does. One call
    // cancels one tool, so with Strum and Arp both open the first Escape ends Strum and the second
    // Arp.
    if (windows.strumDialog != nullptr)
        strumLauncher->cancelStrum();
    else if (windows.chopDialog != nullptr)
        chopLauncher->cancelOpenRun();
    else if (windows.unisonDialog != nullptr)
        cancelUnison();
    else if (windows.arpDialog != nullptr)
        cancelArp();
    else if (windows.quantizeDialog != nullptr)
        cancelQuantize();
    else if (windows.grooveDialog != nullptr)
        cancelGroove();
    else
        return false;

    return true;
}

void RollToolLaunchers::cancelOpenTools()
{
    auto& windows = toolWindows;

    if (windows.rampDialog != nullptr)
        rampLauncher->cancelRamp();

    if (windows.unisonDialog != nullptr)
        cancelUnison();

    // The test matters: without a run arpSourceIds is empty, and cancelArp would replace the
    // user's selection with nothing.
    if (windows.arpDialog != nullptr)
        cancelArp();

    // Called without a test here, as are the Strum, Tune and Simplify cancels below, so these
    // parts have to cope with having no open run.
    chopLauncher->cancelOpenRun();

    if (windows.quantizeDialog != nullptr)
        cancelQuantize();

    if (windows.grooveDialog != nullptr)
        cancelGroove();

    strumLauncher->cancelStrum();
    tuneLauncher->cancelTune();
    simplify->cancelOpenRun();

    if (windows.joinSettingsDialog != nullptr)
        joinTool->closeJoinSettings (false);

    canvasSide.launcherCancelLfoBindings();
}

//==============================================================================
// Fresh notes: the sources leave the store at launch, each preview step replaces the last one's notes
void RollToolLaunchers::writeFreshPreview (std::vector<int>& previewIds, std::vector<NoteData> result)
{
    auto* store = ctx.document.getStore();

    if (store == nullptr)
        return;

    {
        // The batch joins the removals and additions into one publish. Its block closes before the
        // selection and refresh below, so they work on the finished step.
        NoteSequence::ScopedBatch batch (*store);

        for (const int id : previewIds)
            store->removeNoteById (id);

        previewIds.clear();

        // Only positive ids are remembered, so a note the store did not take is neither selected
        // now nor looked for by the next preview. An empty result is allowed: the old preview goes
        // and nothing replaces it.
        for (const auto& note : result)
            if (const int id = store->addNote (note); id > 0)
                previewIds.push_back (id);
    }

    selectPreview (previewIds);

    refresh();
}

void RollToolLaunchers::selectPreview (const std::vector<int>& previewIds)
{
    auto& selection = ctx.selection;
    // An empty preview clears the selection and sets no primary note.
    selection.setNoteIds ({ previewIds.begin(), previewIds.end() });

    if (! previewIds.empty())
        selection.setPrimaryId (previewIds.front());
}

// Undoes a preview in the store: erases its notes, reinserts the kept ones and empties previewIds.
// Callers that still need the ids must pass a copy. It adds no undo step.
void RollToolLaunchers::takeBackFreshPreview (std::vector<int>& previewIds, const std::vector<KeptNote>& kept)
{
    auto* store = ctx.document.getStore();

    if (store == nullptr)
        return;

    const std::set<int> preview (previewIds.begin(), previewIds.end());
    // Held until the end of the method, so no other holder of the mutex sees the notes with the
    // preview gone and the sources not yet back.
    const NoteSequence::ScopedLock lock (store->getMutex());
    auto& live = store->liveNotesLocked();
    live.eraseIf ([&preview] (const NoteData& n) { return preview.count (n.id) != 0; });

    // Back at their old places, in their old order; an id taken meanwhile keeps the note that holds it
    for (const auto& k : kept)
    {
        // kept must be in ascending index order, since each insertion shifts the notes behind it.
        // From A B C D with B and D taken out, A C is left; B goes in at 1 and D at 3, which gives
        // the old order again. The min below covers a store that has become shorter in the
        // meantime.
        const bool taken =
            std::any_of (live.begin(), live.end(), [&k] (const NoteData& n) { return n.id == k.note.id; });

        if (! taken)
            live.insert (std::min (k.index, live.size()), k.note);
    }

    previewIds.clear();
    store->publish();
}

void RollToolLaunchers::commitFreshPreview (const std::vector<int>& previewIds, const std::vector<KeptNote>& kept)
{
    auto* store = ctx.document.getStore();

    if (store == nullptr)
        return;

    // The undo step holds the notes as they were at launch: the preview is taken out and the sources put back
    // for the snapshot, then the preview goes in again under its own ids, all in one publish
    NoteSequence::ScopedBatch batch (*store);
    // takeBackFreshPreview locks the same mutex again on this thread, so the mutex has to allow
    // recursive locking. Holding it here keeps the steps from the copy to the last publish
    // together.
    const NoteSequence::ScopedLock lock (store->getMutex());
    const std::set<int> preview (previewIds.begin(), previewIds.end());
    std::vector<NoteData> previewNotes;

    // Copied out first because taking the preview back erases these notes.
    for (const auto& n : store->liveNotesLocked())
        if (preview.count (n.id) != 0)
            previewNotes.push_back (n);

    // A copy, as takeBackFreshPreview empties the list it is given and the caller still selects
    // the preview by its ids afterwards.
    auto ids = previewIds;
    takeBackFreshPreview (ids, kept);
    // Must stand exactly here, with the preview out and the sources in. Earlier, the undo step
    // would hold the preview; after the erase below it would lack the sources.
    store->pushUndoState();

    auto& live = store->liveNotesLocked();
    std::set<int> sourceIds;

    for (const auto& k : kept)
        sourceIds.insert (k.note.id);

    live.eraseIf ([&sourceIds] (const NoteData& n) { return sourceIds.count (n.id) != 0; });

    // Put straight into the live list rather than through addNote, so the notes keep the ids they
    // had as a preview. They go to the end, in their former order among themselves.
    for (auto& note : previewNotes)
        live.push_back (std::move (note));

    store->publish();
}

//==============================================================================
// Arp
void RollToolLaunchers::showArpDialog()
{
    auto* store = ctx.document.getStore();
    auto& selection = ctx.selection;

    if (blockedByExpressionTool ("Arp") || store == nullptr)
        return;

    // A run still open is cancelled first: its sources come back (and stay selected) before the new run takes them
    if (toolWindows.arpDialog != nullptr)
        cancelArp();

    // Checked only after an open run was cancelled, because that cancel sets the selection back to
    // its sources.
    if (! selection.hasNotes())
        return;

    arpSourceNotes.clear();
    arpSourceIds = selection.getNoteIds();
    arpPreviewIds.clear();

    const auto all = store->copyNotes();

    // The index counts over the whole store, not over the selection, and rises through the loop,
    // which is the order takeBackFreshPreview relies on.
    for (std::size_t i = 0; i < all.size(); ++i)
        if (arpSourceIds.count (all[i].id) != 0)
            arpSourceNotes.push_back ({ i, all[i] });

    // The selection can hold ids that no note in the store has. If none is found, no window opens
    // and the ids are dropped, so no half-started run stays behind.
    if (arpSourceNotes.empty())
    {
        arpSourceIds.clear();
        return;
    }

    {
        // The sources are taken out in one batch; from here on arpSourceNotes holds them for
        // applyArp or cancelArp, one of which has to end the run.
        NoteSequence::ScopedBatch batch (*store);

        for (const auto& k : arpSourceNotes)
            store->removeNoteById (k.note.id);
    }

    auto& slot = toolWindows.arpDialog;
    slot = std::make_unique<ArpDialog>();
    auto& window = *slot;
    // Bar length and source notes are set before regenerate at the end, which produces the first
    // preview.
    window.barLength = ctx.snapping.getBeatsPerBar();

    for (const auto& k : arpSourceNotes)
        window.sourceNotes.push_back (k.note);

    window.bindHistory();
    // A closed window may still deliver a knob change before its posted deletion, maybe after the roll went:
    // only the open window of living launchers previews
    window.onPreview =
        [safe = juce::WeakReference<RollToolLaunchers> (this), open = &window] (std::vector<NoteData> result)
    {
        if (auto* l = safe.get(); l != nullptr && l->toolWindows.arpDialog.get() == open)
            l->writeFreshPreview (l->arpPreviewIds, std::move (result));
    };
    // These two capture a bare this, unlike the preview callback; closeWindow clears them when it
    // releases the window.
    window.onApply = [this] { applyArp(); };
    window.onCancel = [this] { cancelArp(); };

    window.setBounds (
        placeCentredRight (canvas.getWidth(), canvas.getHeight(), ArpDialog::baseWidth, ArpDialog::baseHeight));
    canvas.addAndMakeVisible (window);

    // The first preview: the sources never stand absent from the store while the window shows
    window.regenerate();
}

void RollToolLaunchers::applyArp()
{
    // Commit and selection come before the lists are cleared, since both read them. The ids in
    // arpPreviewIds are still right after the commit, because it puts the preview back under the
    // same ids.
    commitFreshPreview (arpPreviewIds, arpSourceNotes);

    selectPreview (arpPreviewIds);

    arpSourceNotes.clear();
    arpSourceIds.clear();
    arpPreviewIds.clear();
    closeWindow (toolWindows.arpDialog.get());
    refresh();
}

void RollToolLaunchers::cancelArp()
{
    // This also empties arpPreviewIds, so only the source lists are cleared below.
    takeBackFreshPreview (arpPreviewIds, arpSourceNotes);

    auto& selection = ctx.selection;
    // Selects what was selected at launch. The set is ordered, so the lowest id becomes the
    // primary note whichever was primary before: ids 9 and 4 give 4.
    selection.setNoteIds (arpSourceIds);

    if (! arpSourceIds.empty())
        selection.setPrimaryId (*arpSourceIds.begin());

    arpSourceNotes.clear();
    arpSourceIds.clear();
    closeWindow (toolWindows.arpDialog.get());
    // takeBackFreshPreview changes the store alone, so the working copy is synced and the canvas
    // repainted here.
    refresh();
}

} // namespace velmora::ui
