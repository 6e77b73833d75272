/*
 * Runs the roll's Expression window: it picks the notes to shape, copies them, opens and places
 * the window, switches lanes and steps an undo history of its own. Opening goes from
 * showExpressionTool through takeBaseCopies to openWindow, whose callbacks lead back into this
 * class. The base copies are the shared ground: plans are made from them and undoing an addition
 * writes them back, so exprNoteIds must be filled before they are taken. The history is a log of
 * one-letter kinds: P for a window edit, A for added notes and R for a roll edit. The details of A
 * steps sit in parallel stacks.
 */
#include "ui/roll/expression/RollExpressionTool.h"

#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/expression/ExprShapeChips.h"
#include "ui/roll/expression/RollExprCutShape.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/expression/RollExpressionWriteBack.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/pointer/RollHover.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/view/RollViewport.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/curves/ExprShapeSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "ui/extensions/ExtensionPanel.h"
#include "ui/tools/ExpressionToolDialog.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr size_t maxHistorySteps = 400;
// A tick every 33 ms is about 30 a second.
constexpr int toolTimerMs = 33;

/** Where the user left the window (x < 0: never) and where it was last placed on opening, for the process. */
juce::Point<int> exprToolLastPos { -1, -1 };
juce::Point<int> exprToolOpenPos { -1, -1 };
} // namespace

RollExpressionTool::RollExpressionTool (const RollContext& context, RollToolWindows& windows,
                                        RollPlayback& playbackState, juce::Component& surface, RollHover& hover,
                                        RollExpressionPanel& panel, RollViewport& view) noexcept
    : ctx (context)
    , toolWindows (windows)
    , playback (playbackState)
    , windowParent (surface)
    , pointerHover (hover)
    , exprPanel (panel)
    , viewport (view)
{
}

// Defined here rather than in the header because the unique_ptr members point to types the header
// only forward-declares, and deleting them needs the full definitions.
RollExpressionTool::~RollExpressionTool() = default;

ExpressionToolDialog* RollExpressionTool::getWindow() const noexcept { return toolWindows.expressionTool.get(); }

RollExprCutShape& RollExpressionTool::getCutShape()
{
    if (cutShape == nullptr)
        cutShape = std::make_unique<RollExprCutShape> (ctx, windowParent);

    return *cutShape;
}

juce::Point<int> RollExpressionTool::getRememberedPosition() noexcept { return exprToolLastPos; }

// With both points at -1, placeWindow sees x below 0 and works out a fresh position from the notes
// at the next opening.
void RollExpressionTool::forgetRememberedPosition() noexcept
{
    exprToolLastPos = { -1, -1 };
    exprToolOpenPos = { -1, -1 };
}

bool RollExpressionTool::isExpressionToolShowing() const
{
    const auto* window = getWindow();
    // A hidden window still fills the slot, so a non-null slot alone does not mean the tool is
    // showing.
    return window != nullptr && window->isVisible();
}

//==============================================================================
std::set<int> RollExpressionTool::effectiveExprSelection() const
{
    const auto& selected = ctx.selection.getNoteIds();
    const int primary = ctx.selection.getPrimaryId();
    const std::set<int> pressed { primary };
    const auto& chosen = selected.empty() && primary >= 0 ? pressed : selected;

    // Only stack followers are swapped for a mate: with no stacked note the choice stands as it is
    if (std::none_of (ctx.document.notes.begin(), ctx.document.notes.end(),
                      [] (const NoteData& n) { return n.stackGroup >= 1; }))
        return chosen;

    // Built once for the whole loop, so that looking up each chosen id does not scan the notes
    // again.
    const NoteIdIndex working (ctx.document.notes);

    std::set<int> result;

    for (const int id : chosen)
    {
        const auto found = working.find (id);
        const NoteData* note = found != NoteIdIndex::npos ? &ctx.document.notes[found] : nullptr;
        // An id without a note in the working copy, or one that needs no swap, passes through
        // unchanged.
        int kept = id;

        if (note != nullptr && note->stackGroup >= 1)
        {
            const ExprLayer* shown = nullptr;
            bool ownShape = false;

            for (const auto& layer : note->exprLayers)
            {
                // A negative group marks a layer that shows a shape held by a stack mate; the
                // first such layer decides which group is looked for.
                if (layer.group < 0 && shown == nullptr)
                    shown = &layer;

                // A layer with a positive group on target 0, 1 or 2 is a shape the note holds
                // itself, so the note stays chosen even if it also shows a mate's.
                if (layer.group > 0 && layer.target >= 0 && layer.target <= 2)
                    ownShape = true;
            }

            if (shown != nullptr && ! ownShape)
            {
                // A stack follower that shows a mate's shape: the mate holding it is the one shaped
                const int held = -shown->group;

                for (const auto& mate : ctx.document.notes)
                {
                    // Groups are matched within the same stack; a note of another stack holding
                    // the same group does not count.
                    if (mate.id == id || mate.stackGroup != note->stackGroup)
                        continue;

                    const bool holds = std::any_of (mate.exprLayers.begin(), mate.exprLayers.end(),
                                                    [held] (const ExprLayer& l) { return l.group == held; });

                    if (holds)
                    {
                        kept = mate.id;
                        break;
                    }
                }
            }
        }

        // Two followers of one mate both yield that mate's id, and the set keeps it once. The end
        // hint suits ascending ids and does not affect correctness when a swap breaks the order.
        result.insert (result.end(), kept);
    }

    return result;
}

int RollExpressionTool::largestWorkingGroup() const
{
    // Starting from 0 leaves out the followers' negative groups: layers of groups 2, -5 and 4 give
    // 4, and a pattern without shapes gives 0.
    int largest = 0;

    for (const auto& note : ctx.document.notes)
        for (const auto& layer : note.exprLayers)
            largest = std::max (largest, layer.group);

    return largest;
}

// Copies the tool's own notes plus every note carrying a layer of the given groups, so a shape can
// be planned over members that were not selected. It reads the working copy, so callers sync that
// with the store and fill exprNoteIds first.
void RollExpressionTool::takeBaseCopies (const std::set<int>& groups)
{
    exprBaseNotes.clear();

    for (const auto& note : ctx.document.notes)
    {
        const bool mate = std::any_of (note.exprLayers.begin(), note.exprLayers.end(),
                                       [&groups] (const ExprLayer& l) { return groups.count (l.group) > 0; });

        if (exprNoteIds.count (note.id) > 0 || mate)
            exprBaseNotes.push_back (note);
    }
}

// Plans from the base copies, not the store, so the preview already written there cannot influence
// which group is found. The result also depends on the pinned group and the joining ids, which
// callers reset before they ask about a fresh lane.
ExprGroupPlan RollExpressionTool::planFor (int target, bool rephrase) const
{
    return planExprGroup (exprBaseNotes, exprNoteIds, target, exprPinnedGroup, &exprJoiningIds, rephrase);
}

int RollExpressionTool::exprGroupForTarget (int target) const { return planFor (target, false).group; }

void RollExpressionTool::writeBaseCopiesBack()
{
    if (auto* store = ctx.document.getStore())
        applyShapedNotesToSequence (*store, exprBaseNotes, exprVelocityBaselines, &exprGroupBaselines);

    // The baselines belong to the preview just taken off; keeping them would let a later restore
    // use values from a shape that is no longer applied.
    exprVelocityBaselines.clear();
    exprGroupBaselines.clear();
}

//==============================================================================
void RollExpressionTool::addNotesToExpressionTool (const std::vector<int>& ids, bool record)
{
    auto* window = getWindow();
    auto* store = ctx.document.getStore();

    if (window == nullptr || ! window->isVisible() || store == nullptr)
        return;

    ExprAddStep step;
    // The step keeps all ids asked for, so that a redo can repeat the same call; copiedIds
    // separately lists the copies this call makes, so that an undo drops those and no older ones.
    step.joinedIds = ids;

    for (const int id : ids)
    {
        const auto live = NoteEdits::findNote (*store, id);

        if (! live)
            continue;

        // A note that already has a base copy may carry the preview in the store. Copying it again
        // would turn the previewed shape into part of its base.
        const bool copied =
            std::any_of (exprBaseNotes.begin(), exprBaseNotes.end(), [id] (const NoteData& n) { return n.id == id; });

        if (! copied)
        {
            exprBaseNotes.push_back (*live);
            step.copiedIds.push_back (id);
        }

        exprNoteIds.insert (id);
        exprJoiningIds.insert (id);
    }

    if (record)
    {
        // Roll edits made before this addition must enter the log ahead of it, or undo would step
        // them in the wrong order.
        foldRollUndoSteps();
        exprAddUndo.push_back (std::move (step));
        exprUndoLog.push_back ('A');
        // A new step ends the redo branch. The log and the stack of additions are cleared
        // together, since each A in the log stands for one entry in the stack.
        exprRedoLog.clear();
        exprAddRedo.clear();
    }

    // Added notes count as an unapplied change, so switching lanes is refused until Apply or
    // Cancel.
    window->edited = true;
    window->repaint();
    shapeExpressionNotes();
    deleteExprAddChip();
    // Key 0 makes the next update lay the chip out afresh for the notes that are still uncovered.
    exprAddChipKey = 0;
}

// Compares the store's undo depth with the depth last seen and logs one R for each new state: seen
// 12 and now 14 adds two. Call it before logging any other kind of step, so the log keeps the
// order in which changes were made.
void RollExpressionTool::foldRollUndoSteps()
{
    auto* store = ctx.document.getStore();

    if (store == nullptr)
        return;

    if (store->undoDepth() > exprUndoDepthSeen && ! exprHistoryBusy)
    {
        if (auto* window = getWindow())
        {
            // Committing can call back into recordWindowEdit, which folds again unless this flag
            // is set. With it set, the pending window edit is logged as P ahead of the roll edits
            // about to be added.
            exprHistoryBusy = true;
            window->commitHistory (true);
            exprHistoryBusy = false;
        }
    }

    const int depth = store->undoDepth();

    for (int i = exprUndoDepthSeen; i < depth && exprUndoLog.size() < maxHistorySteps; ++i)
        exprUndoLog.push_back ('R');

    if (depth > exprUndoDepthSeen)
    {
        exprRedoLog.clear();
        exprAddRedo.clear();
    }

    // Also follows the depth downwards, so that edits made after the store's history shrank are
    // counted from the new level.
    exprUndoDepthSeen = depth;
}

// Moves the newest kind from one log to the other, then carries it out according to its letter.
// True means the key was taken, even when there was nothing to step.
bool RollExpressionTool::stepExpressionHistory (bool redo, const std::function<void (bool redo)>& stepStore)
{
    auto* window = getWindow();

    if (window == nullptr)
        return false;

    // A pending window edit becomes the newest step first; then the roll's edits made since are folded in
    window->commitHistory (true);
    foldRollUndoSteps();

    // Chosen after the commit and the fold, because either may add to the undo log and empty the
    // redo log: a redo asked for after a fresh edit finds nothing.
    auto& from = redo ? exprRedoLog : exprUndoLog;
    auto& to = redo ? exprUndoLog : exprRedoLog;

    if (from.empty())
        return true;

    const char kind = from.back();
    from.pop_back();
    to.push_back (kind);

    if (kind == 'P')
    {
        exprHistoryBusy = true;
        // The window's argument has the opposite sense to redo: true steps back.
        window->stepHistory (! redo);
        exprHistoryBusy = false;
        window->repaint();
        return true;
    }

    if (kind == 'A')
    {
        auto& steps = redo ? exprAddRedo : exprAddUndo;

        if (steps.empty())
            return true;

        auto step = std::move (steps.back());
        steps.pop_back();

        if (redo)
        {
            // The step returns to the undo stack by hand and the notes are added with record off;
            // recording would log a second A and wipe the remaining redo steps.
            exprAddUndo.push_back (step);
            addNotesToExpressionTool (step.joinedIds, false);
            return true;
        }

        exprAddRedo.push_back (step);
        // The restore must come before the copies are dropped. A note whose copy was already gone
        // would keep the preview in the store, with nothing left to take it off.
        writeBaseCopiesBack();

        for (const int id : step.joinedIds)
        {
            exprNoteIds.erase (id);
            exprJoiningIds.erase (id);
        }

        const std::set<int> copied (step.copiedIds.begin(), step.copiedIds.end());
        // Drops just the copies this addition made; a joined note that was already copied as a
        // member of the group keeps its base copy for the next pass.
        exprBaseNotes.erase (std::remove_if (exprBaseNotes.begin(), exprBaseNotes.end(),
                                             [&copied] (const NoteData& n) { return copied.count (n.id) > 0; }),
                             exprBaseNotes.end());
        shapeExpressionNotes();
        ctx.services.repaintCanvas();
        return true;
    }

    // A roll edit: the store steps its own history, and the shape is laid again over what it restored
    auto* store = ctx.document.getStore();

    if (store == nullptr || ! (redo ? store->canRedo() : store->canUndo()))
        return true;

    exprHistoryBusy = true;

    if (stepStore != nullptr)
        stepStore (redo);

    exprHistoryBusy = false;
    // Undo and redo change the store's depth. Without this update a redone edit would look like a
    // new one at the next fold, which would log it twice and clear the redo log.
    exprUndoDepthSeen = store->undoDepth();
    shapeExpressionNotes();
    ctx.services.repaintCanvas();
    return true;
}

// Called through the window's history callback. While the flag is set the fold is skipped, because
// the caller is already in the middle of one or of a history step.
void RollExpressionTool::recordWindowEdit()
{
    if (! exprHistoryBusy)
        foldRollUndoSteps();

    exprUndoLog.push_back ('P');
    exprRedoLog.clear();
    exprAddRedo.clear();

    // The oldest entry makes room, so the newest 400 steps stay reachable.
    if (exprUndoLog.size() > maxHistorySteps)
        exprUndoLog.erase (exprUndoLog.begin());
}

void RollExpressionTool::resetHistory()
{
    exprUndoLog.clear();
    exprRedoLog.clear();
    exprAddUndo.clear();
    exprAddRedo.clear();

    if (auto* store = ctx.document.getStore())
        exprUndoDepthSeen = store->undoDepth();
}

void RollExpressionTool::recaptureExpressionNotes()
{
    // The working copy must match the store first, since the groups, the new group id and the base
    // copies below are all read from it.
    ctx.document.syncNotesFromStore();

    std::set<int> groups;

    for (const auto& note : ctx.document.notes)
        if (exprNoteIds.count (note.id) > 0)
            for (const auto& layer : note.exprLayers)
                if (layer.group >= 1)
                    groups.insert (layer.group);

    if (auto* store = ctx.document.getStore())
        exprNewGroupId = std::max (largestWorkingGroup() + 1, NoteEdits::newExprLayerGroup (*store));

    // The old pin and the joining ids described the state before the group edit; the plan now
    // finds the group from the notes' own layers.
    exprPinnedGroup = 0;
    exprJoiningIds.clear();
    takeBaseCopies (groups);
    shapeExpressionNotes();

    if (auto* window = getWindow())
        window->edited = false;
}

bool RollExpressionTool::closeExpressionToolIfStoreReplaced()
{
    auto* store = ctx.document.getStore();

    // The reload count was noted at opening; a different value means the copies describe notes
    // that have since been replaced.
    if (getWindow() == nullptr || store == nullptr || store->getReloadCount() == exprStoreGeneration)
        return false;

    // The copies are dropped, not written back, because restoring them would put old notes over
    // the new ones.
    exprBaseNotes.clear();
    closeExpressionTool();
    return true;
}

void RollExpressionTool::closeExpressionTool()
{
    auto& slot = toolWindows.expressionTool;

    // A window still where it was placed was not moved by the user, so its position is not
    // remembered. This also keeps a position that placeWindow shifted to fit a small surface from
    // replacing the one the user chose.
    if (slot != nullptr && slot->getPosition() != exprToolOpenPos)
        exprToolLastPos = slot->getPosition();

    exprPinnedGroup = 0;
    deleteExprAddChip();
    exprAddChipKey = 0;
    exprBaseNotes.clear();
    exprNoteIds.clear();
    exprPlanIds.clear();
    exprJoiningIds.clear();
    exprVelocityBaselines.clear();
    exprGroupBaselines.clear();
    exprToolMarks.clear();
    exprMergedNotes = {};

    if (auto* store = ctx.document.getStore())
        NoteEdits::clearToolMarks (*store);

    pointerHover.clearTransient();

    // The window may be inside its own callback: it leaves the roll now and is deleted later
    releaseChildAsync (windowParent, slot);

    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
}

void RollExpressionTool::requestExpressionApply()
{
    // Goes through the window's own callback, so the key and the window's Apply share one path.
    if (auto* window = getWindow(); window != nullptr && window->onApply)
        window->onApply();
}

//==============================================================================
void RollExpressionTool::showExpressionTool()
{
    auto& slot = toolWindows.expressionTool;

    if (slot != nullptr && slot->isVisible())
    {
        slot->toFront (false);
        return;
    }

    // A hidden window still holds its preview: it is cancelled before the tool opens again
    if (slot != nullptr)
        cancelExpressionTool();

    if (const auto& panel = toolWindows.extensionPanel; panel != nullptr && panel->isVisible())
    {
        ctx.services.showToast ("Expression waits while an extension's tool is open", "Apply or Cancel it first.");
        return;
    }

    auto& selection = ctx.selection;

    // With nothing selected, the last pressed note becomes the selection, so the tool and the
    // canvas agree on what is being shaped.
    if (! selection.hasNotes() && selection.getPrimaryId() >= 0)
        selection.selectNote (selection.getPrimaryId());

    if (! selection.hasNotes())
    {
        ctx.services.showToast ("Expression", "Select notes first: the panel shapes the notes it opens on.");
        return;
    }

    ctx.document.syncNotesFromStore();

    const auto chosen = effectiveExprSelection();
    exprNoteIds.clear();
    std::set<int> groups;

    for (const auto& note : ctx.document.notes)
    {
        if (chosen.count (note.id) == 0)
            continue;

        exprNoteIds.insert (note.id);

        for (const auto& layer : note.exprLayers)
            if (layer.group > 0)
                groups.insert (layer.group);
    }

    // The chosen ids may match no note in the synced working copy; then no window opens.
    if (exprNoteIds.empty())
        return;

    auto* store = ctx.document.getStore();
    // Reserved before the copies are taken, above every group in the working copy and no lower
    // than what the store offers, so a new shape cannot merge with an existing group.
    exprNewGroupId = std::max (largestWorkingGroup() + 1, NoteEdits::newExprLayerGroup (*store));
    exprPinnedGroup = 0;
    exprJoiningIds.clear();
    takeBaseCopies (groups);
    openWindow();
}

void RollExpressionTool::openWindow()
{
    auto* store = ctx.document.getStore();
    auto window = std::make_unique<ExpressionToolDialog>();
    auto* w = window.get();
    w->setTempo (tempoFollowedBy (ctx.rollHost));

    // A closed window may still call back before its posted deletion (its history timer, a menu result), and may
    // outlive the roll: every callback acts only while the roll exists and this window is still the tool's
    const auto live = [weak = juce::WeakReference<RollExpressionTool> (this), w]() -> RollExpressionTool*
    {
        auto* tool = weak.get();
        return tool != nullptr && tool->getWindow() == w ? tool : nullptr;
    };

    w->onChange = [live]
    {
        // Loading settings during opening can fire this callback several times; the flag holds
        // those passes back until openWindow runs one itself.
        if (auto* tool = live(); tool != nullptr && ! tool->opening)
            tool->shapeExpressionNotes();
    };
    w->onHistoryChanged = [live]
    {
        if (auto* tool = live())
            tool->recordWindowEdit();
    };
    w->onTargetRestored = [live] (int lane)
    {
        if (auto* tool = live())
        {
            // A pinned group belongs to the lane it was chosen on, and a history step may have
            // moved the window to another lane.
            tool->exprPinnedGroup = 0;
            tool->ctx.services.showNoteLane (exprLaneToPanelLane (lane));
            tool->ctx.services.repaintCanvas();
        }
    };
    w->onCancel = [live]
    {
        if (auto* tool = live())
            tool->cancelExpressionTool();
    };
    w->onJoinGroupMenu = [live] (juce::Component* at)
    {
        if (auto* tool = live())
            tool->showExprGroupMenu (at);
    };
    w->onTargetRequest = [live] (int lane)
    {
        if (auto* tool = live())
            tool->requestExpressionLane (lane);
    };
    w->onTargetSwitch = [live] (int lane)
    {
        if (auto* tool = live())
            tool->retargetExpressionTool (lane);
    };
    w->onApply = [live]
    {
        if (auto* tool = live())
            tool->applyExpressionTool();
    };
    w->shouldAskBeforeUnlink = [live]
    {
        auto* tool = live();
        // With the tool gone the answer is to ask, the choice that does not go ahead unprompted.
        return tool == nullptr || tool->exprFitWouldChange();
    };
    w->onUnlink = [live] (bool keep)
    {
        if (auto* tool = live())
            tool->unlinkExprGroup (keep);
    };
    w->onBake = [live]
    {
        if (auto* tool = live())
            tool->bakeExpressionShape();
    };
    w->onRemoveGroup = [live]
    {
        if (auto* tool = live())
            tool->removeExpressionShape();
    };

    resetHistory();
    exprSelectionHash = 0;
    exprStoreGeneration = store->getReloadCount();

    opening = true;
    placeWindow (*w);

    auto& slot = toolWindows.expressionTool;
    releaseChildAsync (windowParent, slot);
    // The slot owns the window from here; the parent component only shows it. The slot must be
    // filled before any shape is loaded, because the callbacks compare their window with it.
    slot = std::move (window);
    windowParent.addAndMakeVisible (*w);
    w->toFront (false);

    chooseLaneAndShape (*w);

    ctx.services.showNoteLane (exprLaneToPanelLane (w->getSettings().target));

    // A hidden lane area opens with its animation
    if (! exprPanel.isOpen())
    {
        exprPanel.setOpen (true);
        viewport.setDockSlide (1.0f);
        playback.kickAnimation (juce::Time::getMillisecondCounter());
    }

    opening = false;
    shapeExpressionNotes();
    // Cleared after loading and the first pass, so that merely opening the tool does not count as
    // an unapplied change and block the other lanes.
    w->edited = false;

    // The settings the window opened with are where its history starts: the first undo never unloads them
    w->clearHistory();
    w->commitHistory (false);
    playback.startTimerIfStopped (toolTimerMs);
    ctx.services.repaintCanvas();
}

// Uses the remembered position if there is one; otherwise it goes to the side away from the notes.
// On a 1200 by 800 surface, notes centred in the left half give x = 1200 - 56 - 360 = 784 and y =
// 800 - 480 - 70 = 250.
void RollExpressionTool::placeWindow (ExpressionToolDialog& window)
{
    const int w = 360, h = 480;
    const auto& surface = windowParent;
    const int rollW = surface.getWidth(), rollH = surface.getHeight();
    int x = 0, y = 0;

    if (exprToolLastPos.x >= 0)
    {
        x = exprToolLastPos.x;
        y = exprToolLastPos.y;
    }
    else
    {
        y = rollH - h - 70;
        double sum = 0.0;
        int count = 0;

        for (const auto& note : ctx.document.notes)
        {
            if (exprNoteIds.count (note.id) == 0)
                continue;

            // Each note counts by its middle, and the average of those decides which half of the
            // surface the notes occupy.
            sum += ctx.viewport.beatToX (note.start + note.length * 0.5);
            ++count;
        }

        if (count == 0 || sum / count < rollW * 0.5)
            x = rollW - 56 - w;
        else
            x = ctx.viewport.getKeyWidth() + 12;
    }

    // The inner max keeps the upper limit from falling below the margin. On a surface 300 wide,
    // 300 - 360 - 10 is -70, so the limit becomes 10 and the window stays reachable at its left
    // edge.
    x = x < 10 ? 10 : std::min (x, std::max (rollW - w - 10, 10));
    y = y < 30 ? 30 : std::min (y, std::max (rollH - h - 10, 30));

    window.setBounds (x, y, w, h);
    // Stored after clamping, since closeExpressionTool compares the window's final position with
    // this one.
    exprToolOpenPos = { x, y };
}

// Loads the shape from the first layer found with this group and stops there. Followers' layers
// carry the negated id and do not match; if no copy holds the group, the window keeps its
// settings.
void RollExpressionTool::loadGroupShape (ExpressionToolDialog& window, int group)
{
    for (const auto& note : exprBaseNotes)
    {
        for (const auto& layer : note.exprLayers)
        {
            if (layer.group == group)
            {
                window.loadSettings (ShapeSpec (layer));
                return;
            }
        }
    }
}

void RollExpressionTool::chooseLaneAndShape (ExpressionToolDialog& window)
{
    // An open panel fixes the lane to its current tab; with the panel closed, -1 lets the loop try
    // lanes 0 to 3 and take the first that has a group.
    const int startLane = exprPanel.isOpen() ? panelLaneToExprLane (exprPanel.getTab()) : -1;

    for (int target = 0; target < 4; ++target)
    {
        if (startLane >= 0 && target != startLane)
            continue;

        if (const int group = planFor (target, false).group; group > 0)
        {
            loadGroupShape (window, group);
            return;
        }
    }

    if (hasLastExprLayer)
        window.loadSettings (ShapeSpec (lastExprLayer));

    // The last used shape may have been made for another lane, so the panel's lane is set after
    // loading it.
    if (startLane >= 0)
        window.setTarget (startLane);
}

//==============================================================================
bool RollExpressionTool::requestExpressionLane (int target)
{
    auto* window = getWindow();

    // No visible window, or the lane already in use, leaves nothing to refuse, so the caller may
    // go ahead.
    if (window == nullptr || ! window->isVisible() || target == window->getSettings().target)
        return true;

    if (window->edited)
    {
        ctx.services.showToast (juce::String ("Expression: ") + expressionTargetName (window->getSettings().target)
                                    + " has unapplied changes",
                                "Apply or Cancel to shape another lane.");
        return false;
    }

    if (window->onTargetSwitch)
        window->onTargetSwitch (target);

    return true;
}

void RollExpressionTool::retargetExpressionTool (int target)
{
    auto* window = getWindow();

    if (window == nullptr)
        return;

    // The pin must go first: the plan on the next line reads it and would otherwise answer with
    // the old lane's group.
    exprPinnedGroup = 0;
    const int group = exprGroupForTarget (target);
    ctx.services.showNoteLane (exprLaneToPanelLane (target));

    if (group > 0)
        loadGroupShape (*window, group);
    else
        window->setTarget (target);

    // Loading a shape or setting the target here is not the user's edit, so the flag is cleared
    // last and another lane can be chosen straight away.
    window->edited = false;
    ctx.services.repaintCanvas();
}

// Tests the same conditions under which requestExpressionLane refuses, but without a toast, so it
// can be asked repeatedly.
bool RollExpressionTool::isExprLaneBlocked (int target) const
{
    const auto* window = getWindow();
    return window != nullptr && window->isVisible() && window->edited && target != window->getSettings().target;
}

juce::uint32 RollExpressionTool::exprTargetColour() const
{
    const auto* window = getWindow();
    return exprLaneColour (window != nullptr ? window->getSettings().target : 0);
}

} // namespace velmora::ui
