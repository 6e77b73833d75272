#include "ui/roll/expression/RollExpressionTool.h"

#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/expression/RollExpressionWriteBack.h"
#include "ui/roll/tools/RollToolWindows.h"

#include "model/notes/curves/ExprShapeSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "ui/tools/ExpressionToolDialog.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr int velocityLane = 3;
constexpr double sameSlice = 1.0e-6;

bool laneEditedByHand (const NoteData& note, int target) noexcept
{
    switch (target)
    {
        case 0:
            return note.pressureEdited;
        case 1:
            return note.slideEdited;
        case 2:
            return note.panEdited;
        default:
            return false; // velocity has no hand-edited flag
    }
}

/** Makes a set of ids hold the ids given (in any order, repeats allowed); an unchanged set is left alone. */
void assignIds (std::set<int>& target, std::vector<int> ids)
{
    std::sort (ids.begin(), ids.end());
    ids.erase (std::unique (ids.begin(), ids.end()), ids.end());

    if (! std::equal (ids.begin(), ids.end(), target.begin(), target.end()))
        target = std::set<int> (ids.begin(), ids.end());
}

/** map[id] = value, taking the entry's storage from spare when spare holds the id. */
template <typename Value>
void setReusing (std::map<int, Value>& map, std::map<int, Value>& spare, int id, const Value& value)
{
    if (const auto found = map.find (id); found != map.end())
    {
        found->second = value;
        return;
    }

    if (auto node = spare.extract (id); ! node.empty())
    {
        node.mapped() = value;
        map.insert (std::move (node));
        return;
    }

    map.emplace (id, value);
}

/** Puts a made layer's phrase, key pitch and home part in place. */
void placeInPhrase (ExprLayer& layer, const ExprGroupPlan& plan, const NoteData& base)
{
    layer.phraseStart = plan.phraseStart;
    layer.phraseLength = plan.phraseLength;
    layer.keyPitch = (double) base.pitch + base.micro;
    layer.homeFrom = layer.from;
    layer.homeTo = layer.to;
}
} // namespace

//==============================================================================
void RollExpressionTool::updateExprWindowFromPlan (ExpressionToolDialog& window, const ExprGroupPlan& plan,
                                                   int selectedMembers, bool otherGroups)
{
    const int target = window.getSettings().target;
    const NoteIdIndex baseById (exprBaseNotes);

    bool laneEdited = false, chopped = false;
    using Slice = std::pair<double, double>;
    std::vector<Slice> slices; ///< (from, to) of the slices listed, by from (the phrase's usually come in order)
    std::vector<double> lengths;
    slices.reserve (plan.entries.size());
    const auto byFrom = [] (const Slice& a, const Slice& b) { return a.first < b.first; };

    for (const auto& entry : plan.entries)
    {
        const auto found = baseById.find (entry.noteId);
        const NoteData* base = found != NoteIdIndex::npos ? &exprBaseNotes[found] : nullptr;

        if (base != nullptr)
        {
            laneEdited = laneEdited || laneEditedByHand (*base, target);
            chopped = chopped || base->hasChop;
        }

        // A slice within 1e-6 of one listed already (both ends) is listed once
        bool known = false;

        for (auto it = std::lower_bound (slices.begin(), slices.end(), Slice { entry.from - sameSlice, 0.0 }, byFrom);
             it != slices.end() && it->first <= entry.from + sameSlice && ! known; ++it)
            known = std::abs (it->second - entry.to) <= sameSlice;

        if (! known)
        {
            // (a part that is not a number is listed but never compared: the map needs ordered keys)
            if (std::isfinite (entry.from) && std::isfinite (entry.to))
            {
                const Slice slice { entry.from, entry.to };
                slices.insert (std::upper_bound (slices.begin(), slices.end(), slice, byFrom), slice);
            }

            lengths.push_back (base != nullptr ? base->length : 0.0);
        }
    }

    window.notesHaveOwnCurves = laneEdited;
    window.notesAreChopped = chopped;
    window.groupsSelected = plan.distinctGroups;

    // The window draws the slices' notes inside the shape: the list is replaced, and the window repaints, on
    // every pass
    window.noteLengths = std::move (lengths);
    window.repaint();

    const bool grouped = plan.group >= 1;
    window.setGroupInfo (grouped, grouped ? plan.memberCount : (int) plan.entries.size(), selectedMembers,
                         plan.joiningCount, plan.group, otherGroups);
}

bool RollExpressionTool::shapeExpressionNotes()
{
    auto* window = getWindow();
    auto* store = ctx.document.getStore();

    if (window == nullptr || exprBaseNotes.empty() || store == nullptr)
        return false;

    if (closeExpressionToolIfStoreReplaced())
        return false;

    const ShapeSpec spec = window->getSettings();

    {
        // Nothing is published before the batch closes: the restore and the new shape go out as one snapshot
        NoteSequence::ScopedBatch batch (*store);

        // The restore: the base copies merged with the roll's edits. Notes the shape rewrites below are written
        // once, shaped; the batch would publish the restore and the shape as one snapshot anyway
        auto& restored = exprMergedNotes;
        mergeShapedNotes (*store, exprBaseNotes, exprVelocityBaselines, &exprGroupBaselines, restored);

        // The baselines are written anew; the entries of the last pass lend their storage
        std::map<int, int> spareVelocities;
        std::map<int, ExprGroupBaseline> spareGroups;
        spareVelocities.swap (exprVelocityBaselines);
        spareGroups.swap (exprGroupBaselines);
        const NoteIdIndex restoredIndex (restored);

        auto plan = planFor (spec.target, spec.fitToNotes && spec.spread == 1);
        plan = applyPitchSpreadToPlan (std::move (plan), exprBaseNotes, spec);

        bool otherGroups = false;

        for (const auto& note : ctx.document.notes)
            for (const auto& layer : note.exprLayers)
                if (layer.group >= 1 && layer.group != exprNewGroupId && layer.group != plan.group)
                    otherGroups = true;

        const auto chosen = effectiveExprSelection();
        int selectedMembers = 0;
        std::vector<int> memberIds;

        for (const auto& entry : plan.entries)
        {
            if (! entry.member)
                continue;

            memberIds.push_back (entry.noteId);

            if (chosen.count (entry.noteId) > 0)
                ++selectedMembers;
        }

        assignIds (exprMemberIds, std::move (memberIds));

        updateExprWindowFromPlan (*window, plan, selectedMembers, otherGroups);

        const bool grouped = plan.group >= 1;
        exprInfo = { grouped, grouped ? plan.memberCount : (int) plan.entries.size(), plan.joiningCount, plan.group,
                     otherGroups };
        std::vector<int> planIds;
        planIds.reserve (plan.entries.size());

        for (const auto& entry : plan.entries)
            planIds.push_back (entry.noteId);

        assignIds (exprPlanIds, std::move (planIds));

        const int group = plan.group >= 1 ? plan.group : (spec.isFlat() ? 0 : exprNewGroupId);

        if (group > 0)
        {
            const NoteIdIndex baseIndex (exprBaseNotes);

            ShapeSegmentRenderer renderer (spec);

            for (const auto& entry : plan.entries)
            {
                const auto found = baseIndex.find (entry.noteId);

                if (found == NoteIdIndex::npos)
                    continue;

                const NoteData& base = exprBaseNotes[found];
                const auto at = restoredIndex.find (base.id);

                if (at == NoteIdIndex::npos)
                    continue;

                // The restored note is the merged base copy: the shape is written onto it in place
                NoteData& copy = restored[at];

                if (entry.member)
                {
                    auto layer = std::find_if (copy.exprLayers.begin(), copy.exprLayers.end(),
                                               [group] (const ExprLayer& l) { return l.group == group; });

                    if (layer != copy.exprLayers.end())
                    {
                        const int baseVelocity = layer->baseVelocity;
                        const std::pair<double, double> part { layer->partFrom, layer->partTo };
                        *layer = makeExprLayer (renderer, { entry.from, entry.to }, group, base.length, part);
                        layer->baseVelocity = baseVelocity;
                        placeInPhrase (*layer, plan, base);
                    }
                }
                else
                {
                    int baseVelocity = copy.velocity;

                    for (const auto& l : copy.exprLayers)
                        if (l.target == spec.target && l.baseVelocity >= 1)
                            baseVelocity = l.baseVelocity;

                    copy.exprLayers.erase (std::remove_if (copy.exprLayers.begin(), copy.exprLayers.end(),
                                                           [&spec] (const ExprLayer& l)
                                                           { return l.target == spec.target; }),
                                           copy.exprLayers.end());

                    auto layer = makeExprLayer (renderer, { entry.from, entry.to }, group, base.length, { 0.0, 1.0 });

                    if (spec.target == velocityLane)
                        layer.baseVelocity = baseVelocity;

                    placeInPhrase (layer, plan, base);
                    copy.exprLayers.push_back (std::move (layer));
                }

                for (auto& l : copy.exprLayers)
                {
                    if (l.target != velocityLane)
                        continue;

                    const int v = l.velocityValue();
                    l.velocity = v;
                    copy.velocity = v;
                    setReusing (exprVelocityBaselines, spareVelocities, copy.id, v);
                    break;
                }

                for (const auto& l : copy.exprLayers)
                {
                    if (l.group == group)
                    {
                        setReusing (exprGroupBaselines, spareGroups, copy.id,
                                    { group, l.phraseStart, l.phraseLength, l.keyPitch, l.from, l.to });
                        break;
                    }
                }
            }
        }

        moveNotesIntoSequence (*store, std::move (restored));

        markBaseNotes (*store);
    }

    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
    return true;
}

void RollExpressionTool::markBaseNotes (NoteSequence& store)
{
    // The marks keep the preview out of undo states and the document: one per base note, its layers and the
    // velocities before and after the shape. The marks of two passes ago are brought up to date in place
    auto& marks = exprToolMarks;
    const auto markFor = [this] (const NoteData& base, ExprToolMark& mark)
    {
        if (mark.layers != base.exprLayers)
            mark.layers = base.exprLayers;

        const auto shaped = exprVelocityBaselines.find (base.id);
        const bool isShaped = shaped != exprVelocityBaselines.end();
        mark.unshapedVelocity = isShaped ? base.velocity : -1;
        mark.shapedVelocity = isShaped ? shaped->second : -1;
    };

    // (backwards: of two copies of an id the first marks it)
    for (auto base = exprBaseNotes.rbegin(); base != exprBaseNotes.rend(); ++base)
        markFor (*base, marks[base->id]);

    if (marks.size() != exprBaseNotes.size())
    {
        // Notes left the tool (or an id repeats): made anew
        marks.clear();

        for (const auto& base : exprBaseNotes)
            if (marks.count (base.id) == 0)
                markFor (base, marks[base.id]);
    }

    store.swapToolMarks (marks);
}

//==============================================================================
void RollExpressionTool::applyExpressionTool()
{
    auto* window = getWindow();
    auto* store = ctx.document.getStore();

    if (store != nullptr)
        writeBaseCopiesBack();

    if (window != nullptr && store != nullptr)
    {
        const auto& spec = window->getSettings();
        const int group = exprGroupForTarget (spec.target);
        const bool changes = group > 0 ? (window->edited || exprInfo.joiningCount > 0) : ! spec.isFlat();

        if (changes)
        {
            // The whole visit is one undo step: the state saved holds the notes as they were before the shape
            store->pushUndoState();
            shapeExpressionNotes();
            lastExprLayer = makeExprLayer (spec, { 0.0, 1.0 }, 0, 1.0, { 0.0, 1.0 });
            hasLastExprLayer = true;
        }
    }

    closeExpressionTool();
}

void RollExpressionTool::cancelExpressionTool()
{
    if (ctx.document.getStore() != nullptr)
        writeBaseCopiesBack();

    closeExpressionTool();
}

void RollExpressionTool::discardExpressionPreview()
{
    if (getWindow() == nullptr)
        return;

    auto* store = ctx.document.getStore();

    if (store != nullptr && ! exprBaseNotes.empty())
        writeBaseCopiesBack();

    if (store != nullptr)
        NoteEdits::clearToolMarks (*store);

    exprBaseNotes.clear();
}

} // namespace velmora::ui
