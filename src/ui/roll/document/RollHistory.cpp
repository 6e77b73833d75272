#include "ui/roll/document/RollHistory.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/commands/RollMenuState.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollBoxGestures.h"
#include "ui/roll/expression/RollFreeCurve.h"
#include "ui/roll/paint/RollDeletePopAnimation.h"
#include "ui/roll/tools/RollFreeTransform.h"
#include "ui/roll/tools/RollQuickDetune.h"
#include "ui/roll/tools/RollToolLaunchers.h"

#include "model/notes/sequence/NoteSequence.h"

#include <set>
#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollHistory::RollHistory (RollContext& rollContext, RollFreeCurve& curve, RollBoxGestures& boxes,
                          RollQuickDetune& detune, RollToolLaunchers& launchers, RollFreeTransform& transform,
                          RollDeletePopAnimation& pops, Owner ownerHistory) noexcept
    : context (rollContext)
    , freeCurve (curve)
    , boxGestures (boxes)
    , quickDetune (detune)
    , toolLaunchers (launchers)
    , freeTransform (transform)
    , deletePops (pops)
    , owner (std::move (ownerHistory))
{
}

bool RollHistory::stepOpenTool (bool redo)
{
    // While an extension's tool runs, its result is on the way: the keys wait for it and step nothing
    if (toolLaunchers.isExtensionRunInProgress())
        return true;

    // While DETUNE runs, undo cancels it and redo is ignored
    if (quickDetune.isActive())
    {
        if (! redo)
            quickDetune.cancelDetuneTool();

        return true;
    }

    if (toolLaunchers.routeUndoToOpenTool (redo))
        return true;

    // The open Expression tool steps its own history of window edits, added notes and roll edits
    if (owner.stepExpressionHistory != nullptr
        && owner.stepExpressionHistory (redo, [this] (bool storeRedo) { stepStore (storeRedo); }))
        return true;

    // Inside a running Free Transform, Undo and Redo step its mesh
    if (! freeTransform.isActive())
        return false;

    freeTransform.stepMeshHistory (redo);
    return true;
}

bool RollHistory::undoOrRedo (bool redo)
{
    // An open tool window gets the step first. Of the store's history and the arrangement's, undo takes the
    // newer step and redo the older one, so both stay in the order they were made.
    if (stepOpenTool (redo))
        return true;

    auto& document = context.document;

    {
        // The free curve's history joins in the same order
        const std::uint64_t own = document.getStore() == nullptr ? 0
                                  : redo                         ? document.getStore()->newestRedoSerial()
                                                                 : document.getStore()->newestUndoSerial();
        const std::uint64_t other = owner.newestStamp != nullptr ? owner.newestStamp (redo) : 0;
        const auto curve = freeCurve.newestSerial (redo);
        const auto first = [redo] (std::uint64_t a, std::uint64_t b)
        { return a != 0 && (b == 0 || (redo ? a < b : a > b)); };

        if (first (curve, own) && first (curve, other))
            return freeCurve.stepHistory (redo);

        if (first (other, own))
        {
            if (owner.step != nullptr)
                owner.step (redo);

            context.services.repaintCanvas();
            return true;
        }
    }

    return stepStore (redo);
}

bool RollHistory::stepStore (bool redo)
{
    auto& document = context.document;

    if (document.getStore() == nullptr || ! (redo ? document.getStore()->canRedo() : document.getStore()->canUndo()))
        return false;

    deletePops.clearDeletePops();

    // A step keeps its serial in either history: the owner finds what it tied to the step by it
    const auto serial = redo ? document.getStore()->newestRedoSerial() : document.getStore()->newestUndoSerial();

    if (redo)
        document.getStore()->redo();
    else
        document.getStore()->undo();

    document.syncNotesFromStore();

    if (owner.storeStepped != nullptr)
        owner.storeStepped (serial, redo);

    pruneSelection();

    // A selection that undo or redo leaves behind answers presses as a freshly boxed one (a press on it moves it)
    boxGestures.selectionJustBoxed = context.selection.hasNotes();
    context.services.repaintCanvas();
    return true;
}

void RollHistory::pruneSelection()
{
    auto& selection = context.selection;
    auto& menuState = context.menus;
    std::set<int> live;

    for (const auto& note : context.document.notes)
        live.insert (note.id);

    if (selection.hasPrimary() && live.count (selection.getPrimaryId()) == 0)
        selection.clearPrimary();

    std::set<int> kept;

    for (const int id : selection.getNoteIds())
        if (live.count (id) != 0)
            kept.insert (id);

    selection.setNoteIds (kept);

    if (! selection.hasPrimary() && ! kept.empty())
        selection.setPrimaryId (*kept.begin());

    // Point indices of a changed curve would point elsewhere: the point selections start afresh
    selection.clearCurveParts();
    menuState.exprPointSelection.clear();
    menuState.lanePointSelection.clear();

    if (live.count (menuState.exprPointOwner) == 0)
        menuState.exprPointOwner = -1;
}

} // namespace velmora::ui
