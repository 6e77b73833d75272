#pragma once

#include "model/notes/types/CurvePoint.h"
#include "model/notes/types/ExprLayer.h"

#include <optional>
#include <utility>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** Renders a shape over its cycles with its depth and envelopes (t 0..1).

    Empty with fewer than 2 shape points or cycles < 0.05 or not finite; more than 512 cycles are
    drawn as 512. Replace maps the shape around the anchor level; boost and cut fold it into one
    half. mode 0 renders the values as the layer's units; mode 1 leaves the depth out (for icons and
    previews).
*/
CurvePointList renderShapePoints (const ShapeSpec& spec, int mode = 0);

/** The part (partFrom..partTo) of the slice (from..to) of a shape over a note of noteLength beats,
    as points over the note (t 0..1) in the layer's units.
*/
CurvePointList renderShapeSegment (const ShapeSpec& spec, double from, double to, double noteLength,
                                   double partFrom = 0.0, double partTo = 1.0);

/** renderShapeSegment for many notes of one shape: the renderings that do not depend on the note (across the
    phrase, across pitch, or the same for each note) are made once, at the first segment that needs them. Gives
    the same points as renderShapeSegment.
*/
class ShapeSegmentRenderer
{
public:
    explicit ShapeSegmentRenderer (ShapeSpec spec);

    const ShapeSpec& getSpec() const noexcept { return spec; }

    CurvePointList segment (double from, double to, double noteLength, double partFrom = 0.0, double partTo = 1.0);

    /** The renderings kept: each is made by its function the first time it is asked for. */
    class Cache
    {
    public:
        template <typename Render>
        const CurvePointList& phrase (Render&& render)
        {
            if (! phrasePoints)
                phrasePoints = render();

            return *phrasePoints;
        }

        template <typename Render>
        const CurvePointList& eachNote (Render&& render)
        {
            if (! eachNotePoints)
                eachNotePoints = render();

            return *eachNotePoints;
        }

        /** Whether the phrase points kept are finite and in time order: found by check the first time. */
        template <typename Check>
        bool phraseInOrder (Check&& check)
        {
            if (! phraseOrdered)
                phraseOrdered = phrasePoints.has_value() && check (*phrasePoints);

            return *phraseOrdered;
        }

    private:
        std::optional<CurvePointList> phrasePoints, eachNotePoints;
        std::optional<bool> phraseOrdered;
    };

private:
    ShapeSpec spec;
    Cache cache;
};

/** Renders a layer for a note of noteLength beats into its renderedCurve and records the length. */
void renderExprLayerPoints (ExprLayer& layer, double noteLength);

} // namespace velmora::model
