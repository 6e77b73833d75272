/*
 * Deletes pitch points from note curves as one undoable edit. A press stands for the point
 * selection or for one point; the request is then grouped by note, checked on the working notes,
 * carried out on the store under its lock and synced back. An open LFO window and the selection
 * are brought into line last.
 */
#include "model/notes/NoteEdits.h"
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollPitchLfoBinding.h"

#include <algorithm>
#include <map>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
void PianoRollEditor::deletePitchPointsAt (int noteId, int pointIndex)
{
    if (noteId < 0 || pointIndex < 0 || document.getStore() == nullptr)
        return;

    // The whole point selection goes when the pressed point belongs to it, else the pressed point alone
    const bool inSelection = selection.pointCount() >= 2 && selection.containsPoint (noteId, pointIndex)
                             && toolState.currentTool == RollTool::point && ! gesture.pointMove().active;

    deletePitchPoints (inSelection ? selection.getPoints() : RollSelection::PointSet { { noteId, pointIndex } });
}

void PianoRollEditor::deletePitchPoints (const RollSelection::PointSet& points)
{
    if (document.getStore() == nullptr)
        return;

    document.syncNotesFromStore();
    std::map<int, std::vector<int>> asked;

    for (const auto& [id, index] : points)
        asked[id].push_back (index);

    // A note's first and last points mark where its curve starts and ends: only inner points are deleted
    bool endPointAsked = false;
    int total = 0;

    for (auto& [id, indices] : asked)
    {
        // A note that is not found counts no points, so each index asked of it is dropped. With 5
        // points, 0 and 4 are dropped and 1 to 3 stay.
        const auto* n = document.findWorkingNote (id);
        const int count = n != nullptr ? (int) n->pitchPoints.size() : 0;
        const auto before = indices.size();

        indices.erase (
            std::remove_if (indices.begin(), indices.end(), [count] (int i) { return i <= 0 || i >= count - 1; }),
            indices.end());
        // Compared before the duplicates go, so a repeated index is not taken for an end point.
        endPointAsked = endPointAsked || indices.size() != before;

        std::sort (indices.begin(), indices.end());
        indices.erase (std::unique (indices.begin(), indices.end()), indices.end());
        total += (int) indices.size();
    }

    // Returning before the undo state is pushed leaves no empty undo step.
    if (total == 0)
    {
        showStatusMessage ("End points define the note - delete the note instead", 2500);
        repaint();
        return;
    }

    // One undo step and one change for every note and point the deletion touches
    document.getStore()->pushUndoState();

    {
        const NoteSequence::ScopedBatch batch (*document.getStore());

        for (const auto& [id, indices] : asked)
        {
            if (indices.empty())
                continue;

            // The lock is taken anew for each note and held through publish, since n points into
            // the store.
            const NoteSequence::ScopedLock lock (document.getStore()->getMutex());
            auto* n = document.getStore()->findNoteLocked (id);

            if (n == nullptr)
                continue;

            // Highest index first, as each erase moves the later points down. Erasing 1 and then 3
            // of five points would take the old point 4 instead of 3.
            for (auto i = indices.rbegin(); i != indices.rend(); ++i)
                if (*i < (int) n->pitchPoints.size())
                {
                    n->pitchPoints.erase (n->pitchPoints.begin() + *i);
                    n->removePointAnchors (*i);
                }

            n->refreshAutoTail();
            n->refitPitchLfos();
            NoteEdits::updateStackGroupLocked (*document.getStore(), id);
            document.getStore()->publish();
        }
    }

    document.syncNotesFromStore();

    // A note whose asked points were all dropped still has its entry in the map, so its window is
    // synced too.
    if (toolWindows.lfoWindow != nullptr && asked.count (toolWindows.lfoNoteId) != 0)
        getPitchLfoBinding().syncLfoDialogToNote();

    // Selected points are known by their index, which the erases may have shifted.
    selection.clearCurveParts();

    if (endPointAsked)
        showStatusMessage ("End points stay - they are the note's start and end", 2500);

    repaint();
}

} // namespace velmora::ui
