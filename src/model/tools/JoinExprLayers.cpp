/*
 * Carries the expression layers of several notes into one joined note, deciding separately for
 * each lane. A first pass over the notes gathers the group and the ranges of their layers. Then
 * the lane either yields one returned layer covering them all, or its layers are worked into the
 * notes themselves and erased there. The returned layers and the changed notes therefore belong
 * together, and the lanes should be merged only after this has run.
 */
#include "model/notes/curves/ExprLayerRender.h"
#include "model/notes/curves/ShapeRender.h"
#include "model/tools/JoinEngine.h"

#include <algorithm>
#include <limits>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
constexpr int joinVelocityLane = 3;

// The pointer leads into n.exprLayers, so it must not be used after that vector is changed.
const ExprLayer* joinFirstLayerOnLane (const NoteData& n, int lane) noexcept
{
    for (const auto& layer : n.exprLayers)
        if (layer.target == lane)
            return &layer;

    return nullptr;
}

/** Writes the note's layers on lane 0..2 into its lane curve (its lane LFOs first) and removes them; true when a
    layer with points was written.
*/
bool bakeJoinLaneLayers (NoteData& n, int lane)
{
    bool wrote = false;

    for (const auto& layer : n.exprLayers)
    {
        if (layer.target != lane || layer.renderedCurve.size() < 2)
            continue;

        n.bakeLaneLfos (lane);
        auto& points = n.lanePoints (lane);
        // A second layer on the lane is rendered over the result of the first, so the order of the
        // layers counts.
        auto curve = renderLayerCurve (points, lane, layer.combine, layer.renderedCurve);

        for (auto& p : curve)
            p.value = std::clamp (p.value, 0.0, 2.0);

        points = std::move (curve);
        n.setLaneEdited (lane, true);
        wrote = true;
    }

    // This also drops layers skipped above for having fewer than two rendered points, so layers
    // can vanish while the result is false.
    n.exprLayers.erase (std::remove_if (n.exprLayers.begin(), n.exprLayers.end(),
                                        [lane] (const ExprLayer& l) { return l.target == lane; }),
                        n.exprLayers.end());
    return wrote;
}
} // namespace

std::vector<ExprLayer> mergeJoinedExprLayers (std::vector<NoteData>& notes, double joinedLength, bool& baked)
{
    std::vector<ExprLayer> merged;

    for (int lane = 0; lane <= joinVelocityLane; ++lane)
    {
        bool everyNote = ! notes.empty(), anyNote = false, oneGroup = true;
        int group = 0;
        double from = std::numeric_limits<double>::max(), to = std::numeric_limits<double>::lowest();
        double partFrom = from, partTo = to;

        for (const auto& n : notes)
        {
            const auto* layer = joinFirstLayerOnLane (n, lane);

            if (layer == nullptr)
            {
                everyNote = false;
                continue;
            }

            if (! anyNote)
                group = layer->group;

            anyNote = true;
            // Groups 3, 3, 3 stay one layer; 3, 3, 4 or 0, 0 do not.
            oneGroup = oneGroup && layer->group == group && layer->group >= 1;
            from = std::min (from, layer->from);
            to = std::max (to, layer->to);
            partFrom = std::min (partFrom, layer->partFrom);
            partTo = std::max (partTo, layer->partTo);
        }

        if (! anyNote)
            continue;

        if (everyNote && oneGroup)
        {
            // The first note's layer supplies the shape and the others only widen its ranges: 0..4
            // and 3..8 give 0..8.
            auto layer = *joinFirstLayerOnLane (notes.front(), lane);
            layer.from = layer.homeFrom = from;
            layer.to = layer.homeTo = to;
            layer.partFrom = partFrom;
            layer.partTo = partTo;
            layer.renderedLength = joinedLength;
            layer.renderedCurve = renderShapeSegment (ShapeSpec (layer), from, to, joinedLength, partFrom, partTo);

            if (lane == joinVelocityLane)
                layer.velocity = layer.velocityValue();

            merged.push_back (std::move (layer));
            continue;
        }

        if (lane == joinVelocityLane)
        {
            for (auto& n : notes)
            {
                for (const auto& layer : n.exprLayers)
                {
                    if (layer.target != lane)
                        continue;

                    // An unchopped note's velocity already is the layer's (refreshVelocityLayer); a chopped note's
                    // slices take the shape
                    if (! layer.renderedCurve.empty() && n.hasChop)
                        n.applyVelocityLayer (layer);

                    baked = true;
                }

                n.exprLayers.erase (std::remove_if (n.exprLayers.begin(), n.exprLayers.end(),
                                                    [] (const ExprLayer& l) { return l.target == joinVelocityLane; }),
                                    n.exprLayers.end());
            }

            // Leaving the loop skips nothing, because velocity is the last lane.
            break;
        }

        for (auto& n : notes)
        {
            if (joinFirstLayerOnLane (n, lane) != nullptr)
            {
                // The call stands left of the || so that it runs even when baked is already true;
                // swapped, later notes would keep their layers.
                baked = bakeJoinLaneLayers (n, lane) || baked;
                continue;
            }

            auto& points = n.lanePoints (lane);

            // A note without a layer still needs a curve beside the baked ones, so an empty lane
            // becomes a flat line at its default.
            if (points.empty())
            {
                const double value = laneDefaultValue (lane);
                points = { CurvePoint (0.0, value), CurvePoint (1.0, value) };
            }

            n.setLaneEdited (lane, true);
        }
    }

    return merged;
}

} // namespace velmora::model
