/*
 * Ends a visit of the expression tool by either baking its shape into the notes or taking the
 * shape's group off them. Both routes work from exprBaseNotes, the copies the tool holds, and
 * first write those back so the preview is gone before an undo state is saved. The changed copies
 * are collected in a list and sent to the store in one replaceNotesById call inside a batch. The
 * tool is closed afterwards, even when there was nothing to change.
 */
#include "ui/roll/expression/RollExpressionTool.h"

#include "ui/roll/document/RollUndoGiveBack.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/expression/RollExpressionWriteBack.h"
#include "ui/roll/tools/RollToolWindows.h"

#include "model/notes/curves/ExprLayerRender.h"
#include "model/notes/curves/ExprShapeSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "ui/tools/ExpressionToolDialog.h"

#include <algorithm>
#include <map>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Targets 0 to 2 are lanes with curve points; velocity is a single value per note and takes its
// own branch in the bake.
constexpr int bakeVelocityTarget = 3;

// Layers of other groups stay in their order.
void eraseGroupLayers (NoteData& note, int group)
{
    note.exprLayers.erase (std::remove_if (note.exprLayers.begin(), note.exprLayers.end(),
                                           [group] (const ExprLayer& l) { return l.group == group; }),
                           note.exprLayers.end());
}
} // namespace

//==============================================================================
void RollExpressionTool::bakeExpressionShape()
{
    auto* window = getWindow();
    auto* store = ctx.document.getStore();

    // The replaced-store check comes last because it may close the tool; when it does, nothing has
    // been written yet.
    if (window == nullptr || store == nullptr || closeExpressionToolIfStoreReplaced())
        return;

    const ShapeSpec spec = window->getSettings();
    std::map<int, NoteData> before;
    std::uint64_t undoSerial = 0;

    {
        // The restore, the baked notes and the baked lane LFOs go out as one snapshot
        NoteSequence::ScopedBatch batch (*store);
        // The preview and its marks must be gone before pushUndoState below, or the undo step
        // would hold shaped notes.
        writeBaseCopiesBack();
        NoteEdits::clearToolMarks (*store);

        auto plan = planFor (spec.target, spec.fitToNotes && spec.spread == 1);
        plan = applyPitchSpreadToPlan (std::move (plan), exprBaseNotes, spec);

        // LFOs alone are enough reason to bake, even if the plan names no notes.
        const bool anyLfos = std::any_of (exprBaseNotes.begin(), exprBaseNotes.end(),
                                          [] (const NoteData& n) { return ! n.exprLfos.empty(); });

        if (! plan.entries.empty() || anyLfos)
        {
            for (const auto& base : exprBaseNotes)
                before.emplace (base.id, base);

            // The step holds the notes as they were before the tool opened
            store->pushUndoState();
            // The serial identifies this step later; it stays 0 when no step was pushed.
            undoSerial = store->newestUndoSerial();

            const NoteIdIndex baseIndex (exprBaseNotes);
            ShapeSegmentRenderer renderer (spec);
            NoteSequence::NoteList baked;
            // Maps a note id to its position in baked, so the LFO pass below extends a copy
            // already made instead of adding a second one.
            std::map<int, size_t> bakedAt;

            for (const auto& entry : plan.entries)
            {
                const auto found = baseIndex.find (entry.noteId);

                // Entries without a base copy are skipped, and a repeated id is baked once, by its
                // first entry.
                if (found == NoteIdIndex::npos || bakedAt.count (entry.noteId) > 0)
                    continue;

                NoteData copy = exprBaseNotes[found];

                if (spec.target == bakeVelocityTarget)
                {
                    int startVelocity = copy.velocity;

                    // The note's velocity may already be the result of an earlier shape, so the
                    // start value comes from the layer that recorded it. A note at 90 whose
                    // velocity layer has baseVelocity 70 is baked from 70; with several such
                    // layers the last one counts.
                    for (const auto& l : copy.exprLayers)
                        if (l.target == bakeVelocityTarget && l.baseVelocity >= 1)
                            startVelocity = l.baseVelocity;

                    // Group 0 keeps this layer out of every group.
                    auto layer = makeExprLayer (renderer, { entry.from, entry.to }, 0, copy.length, { 0.0, 1.0 });
                    layer.baseVelocity = startVelocity;
                    copy.applyVelocityLayer (layer);
                }
                else
                {
                    const int lane = std::clamp (spec.target, 0, 2);
                    // The lane's LFOs are turned into points first, so the new segment is combined
                    // with the curve that includes them.
                    copy.bakeLaneLfos (lane);
                    const auto segment = renderer.segment (entry.from, entry.to, copy.length, 0.0, 1.0);
                    auto& points = copy.lanePoints (lane);
                    points = renderLayerCurve (points, lane, std::clamp (spec.combine, 0, 2), segment);
                    copy.setLaneEdited (lane, true);
                }

                // Comes after the velocity branch, which still needs the baseVelocity stored in
                // these layers. Without the removal the note would stay a member of the group it
                // was just baked out of.
                if (plan.group >= 1)
                    eraseGroupLayers (copy, plan.group);

                // The size before the push is the index the copy gets, and the id has to be read
                // before the copy is moved away.
                bakedAt[copy.id] = baked.size();
                baked.push_back (std::move (copy));
            }

            // The lane LFOs of every note the tool holds become plain points with the bake
            for (const auto& base : exprBaseNotes)
            {
                if (base.exprLfos.empty())
                    continue;

                const auto at = bakedAt.find (base.id);

                // A note the plan did not shape enters the list here as its plain base copy.
                if (at == bakedAt.end())
                {
                    bakedAt[base.id] = baked.size();
                    baked.push_back (base);
                }

                // Looked up after the possible push_back, which could move the elements and leave
                // an earlier reference dangling.
                auto& note = baked[bakedAt[base.id]];

                for (int lane = 0; lane < 3; ++lane)
                    note.bakeLaneLfos (lane);
            }

            store->replaceNotesById (baked);
        }
    }

    // Runs after the batch has closed, with the base copies to compare against.
    if (undoSerial != 0)
        giveBackUnchangedUndoStep (store, undoSerial, before);

    // Remembers the settings as an ungrouped layer over the full 0 to 1 range, as
    // applyExpressionTool does.
    lastExprLayer = makeExprLayer (spec, { 0.0, 1.0 }, 0, 0.0, { 0.0, 1.0 });
    hasLastExprLayer = true;
    closeExpressionTool();
}

void RollExpressionTool::removeExpressionShape()
{
    auto* window = getWindow();
    auto* store = ctx.document.getStore();

    if (window == nullptr || store == nullptr || closeExpressionToolIfStoreReplaced())
        return;

    // The plan is used just for its group number, which is below 1 when the target has no group to
    // remove.
    const int group = planExprGroup (exprBaseNotes, exprNoteIds, window->getSettings().target, exprPinnedGroup,
                                     &exprJoiningIds, false)
                          .group;

    {
        NoteSequence::ScopedBatch batch (*store);
        writeBaseCopiesBack();

        // Without a group the visit ends like a cancel: notes restored, no undo step.
        if (group >= 1)
        {
            NoteEdits::clearToolMarks (*store);
            store->pushUndoState();
            NoteSequence::NoteList removed;

            for (const auto& base : exprBaseNotes)
            {
                const bool carries = std::any_of (base.exprLayers.begin(), base.exprLayers.end(),
                                                  [group] (const ExprLayer& l) { return l.group == group; });

                // Notes outside the group are left out of the list, so they keep what
                // writeBaseCopiesBack gave them.
                if (! carries)
                    continue;

                NoteData copy = base;

                // The velocity the group's velocity shape was laid on comes back
                for (const auto& l : copy.exprLayers)
                    if (l.group == group && l.target == bakeVelocityTarget && l.baseVelocity >= 1)
                        copy.velocity = l.baseVelocity;

                // Must follow the velocity loop, since erasing the layers also discards the
                // baseVelocity it reads.
                eraseGroupLayers (copy, group);
                removed.push_back (std::move (copy));
            }

            store->replaceNotesById (removed);
        }
    }

    closeExpressionTool();
}

} // namespace velmora::ui
