/*
 * Removes inner pitch points from notes in the store as one undo step. A press on a point first
 * widens to the whole selection when that point belongs to an active one. The asked points are
 * then grouped by note and stripped of end points and duplicates, judged by the working copy. What
 * remains is erased from the store inside one batch, and the working copy, an open LFO window and
 * the canvas are brought up to date afterwards.
 */
#include "ui/roll/commands/RollPitchPointDeletion.h"

#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/lfo/RollPitchLfoBinding.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/tools/RollToolWindows.h"

#include <algorithm>
#include <map>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
void RollPitchPointDeletion::deletePitchPointsAt (int noteId, int pointIndex)
{
    if (noteId < 0 || pointIndex < 0 || ctx.document.getStore() == nullptr)
        return;

    // The whole point selection goes when the pressed point belongs to it, else the pressed point alone
    deletePitchPoints (isPointInActiveSelection (noteId, pointIndex)
                           ? ctx.selection.getPoints()
                           : RollSelection::PointSet { { noteId, pointIndex } });
}

bool RollPitchPointDeletion::isPointInActiveSelection (int noteId, int pointIndex) const
{
    return ctx.selection.pointCount() >= 2 && ctx.selection.containsPoint (noteId, pointIndex)
           && (ctx.selection.isPointSelectionMode()
               || (ctx.tools.currentTool == RollTool::point && ! gesture.isPointDragRunning()));
}

void RollPitchPointDeletion::deletePitchPoints (const RollSelection::PointSet& points)
{
    if (ctx.document.getStore() == nullptr)
        return;

    // The point counts below come from the working copy, so it has to match the store before any
    // end point is judged.
    ctx.document.syncNotesFromStore();
    std::map<int, std::vector<int>> asked;

    for (const auto& [id, index] : points)
        asked[id].push_back (index);

    // A note's first and last points mark where its curve starts and ends: only inner points are deleted
    bool endPointAsked = false;
    int total = 0;

    for (auto& [id, indices] : asked)
    {
        const auto* n = ctx.document.findWorkingNote (id);
        const int count = n != nullptr ? (int) n->pitchPoints.size() : 0;
        const auto before = indices.size();

        // With five points, asked indices 0, 2 and 4 leave only 2. A note that is not found has
        // count 0, which drops each of its indices.
        indices.erase (
            std::remove_if (indices.begin(), indices.end(), [count] (int i) { return i <= 0 || i >= count - 1; }),
            indices.end());
        endPointAsked = endPointAsked || indices.size() != before;

        // The reverse erase below relies on ascending, unique indices: a repeated index would take
        // a second, unasked point with it.
        std::sort (indices.begin(), indices.end());
        indices.erase (std::unique (indices.begin(), indices.end()), indices.end());
        total += (int) indices.size();
    }

    if (total == 0)
    {
        ctx.services.showStatusMessage ("End points define the note - delete the note instead", 2500);
        ctx.services.repaintCanvas();
        return;
    }

    // One undo step and one change for every note and point the deletion touches
    ctx.document.getStore()->pushUndoState();

    {
        const NoteSequence::ScopedBatch batch (*ctx.document.getStore());

        for (const auto& [id, indices] : asked)
        {
            if (indices.empty())
                continue;

            // The lock is taken anew for each note and held through publish, for as long as the
            // pointer into the store is in use.
            const NoteSequence::ScopedLock lock (ctx.document.getStore()->getMutex());
            auto* n = ctx.document.getStore()->findNoteLocked (id);

            if (n == nullptr)
                continue;

            // Highest index first keeps the lower ones valid: for 2 and 4, erasing 2 first would
            // move the point at 4 down to 3.
            for (auto i = indices.rbegin(); i != indices.rend(); ++i)
                if (*i < (int) n->pitchPoints.size())
                {
                    n->pitchPoints.erase (n->pitchPoints.begin() + *i);
                    n->removePointAnchors (*i);
                }

            n->refreshAutoTail();
            n->refitPitchLfos();
            NoteEdits::updateStackGroupLocked (*ctx.document.getStore(), id);
            ctx.document.getStore()->publish();
        }
    }

    ctx.document.syncNotesFromStore();

    if (windows.lfoDialog != nullptr && asked.count (windows.lfoDialogNoteId) != 0)
        pitchLfo.syncLfoDialogToNote();

    ctx.selection.clearCurveParts();

    if (endPointAsked)
        ctx.services.showStatusMessage ("End points stay - they are the note's start and end", 2500);

    ctx.services.repaintCanvas();
}

} // namespace velmora::ui
