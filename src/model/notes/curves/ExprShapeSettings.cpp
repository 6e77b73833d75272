/*
 * Turns the tool's settings into finished layers and supplies the point lists for its shape and
 * envelope choices. A layer is built by copying the settings out of a ShapeSegmentRenderer and
 * storing the curve which that renderer produces for the note. The presets are fixed point lists
 * or come from shared shape builders, and an unknown number falls back to a default instead of
 * failing.
 */
#include "model/notes/curves/ExprShapeSettings.h"

#include "model/notes/curves/LfoRender.h"
#include "model/notes/curves/ShapePresets.h"
#include "model/notes/curves/ShapeRender.h"

#include <cmath>

#include "model/ModelNamespace.h"

namespace velmora::model
{

ExprLayer makeExprLayer (const ShapeSpec& settings, std::pair<double, double> span, int group, double noteLength,
                         std::pair<double, double> part)
{
    // The renderer lives only for this call, so its setup is paid for each note; for many notes
    // with the same settings, build one renderer and use the other overload.
    ShapeSegmentRenderer renderer (settings);
    return makeExprLayer (renderer, span, group, noteLength, part);
}

ExprLayer makeExprLayer (ShapeSegmentRenderer& renderer, std::pair<double, double> span, int group, double noteLength,
                         std::pair<double, double> part)
{
    // The settings are read from the renderer itself, so the copied fields and the rendered curve
    // describe the same shape.
    const auto& settings = renderer.getSpec();
    ExprLayer layer;
    layer.group = group;
    layer.target = settings.target;
    layer.combine = settings.combine;
    layer.spread = settings.spread;
    layer.byOrder = settings.byOrder;
    layer.perStack = settings.perStack;
    layer.depthEnvSpan = settings.depthEnvSpan;
    layer.speedEnvSpan = settings.speedEnvSpan;
    layer.depth = settings.depth;
    layer.cycles = settings.cycles;
    layer.fit = settings.fit;
    layer.length = settings.length;
    layer.loop = settings.loop;
    layer.atEnd = settings.atEnd;
    layer.lockToNote = settings.lockToNote;
    layer.anchor = settings.anchor;
    layer.direction = settings.direction;
    layer.shape = settings.shape;
    layer.depthEnv = settings.depthEnv;
    layer.speedEnv = settings.speedEnv;
    layer.from = span.first;
    layer.to = span.second;
    layer.partFrom = part.first;
    layer.partTo = part.second;
    layer.renderedCurve = renderer.segment (span.first, span.second, noteLength, part.first, part.second);
    // The length is stored beside the curve because the curve was rendered for this note length;
    // the two have to change together.
    layer.renderedLength = noteLength;
    return layer;
}

CurvePointList makeExprPresetShape (int kind)
{
    switch (kind)
    {
        case 0:
            return makeFlatShapePoints();
        case 2:
            // The peak comes at 0.05 and its handles do not line up: the incoming one has a slope
            // of 44, the outgoing one of -8, which gives a sharp attack and a bent fall.
            return { CurvePoint (0.0, -1.0), CurvePoint (0.05, 1.0, -0.025, -1.1, 0.2, -1.6, true),
                     CurvePoint (1.0, -1.0, -0.3, 0.0, 0.0, 0.0) };
        case 3:
            return { CurvePoint (0.0, -1.0, 0.0, 0.0, 0.2, 0.0), CurvePoint (0.5, 1.0, -0.2, 0.0, 0.2, 0.0),
                     CurvePoint (1.0, -1.0, -0.2, 0.0, 0.0, 0.0) };
        default:
            return { CurvePoint (0.0, -1.0, 0.0, 0.0, 0.4, 0.0), CurvePoint (1.0, 1.0, -0.4, 0.0, 0.0, 0.0) };
    }
}

CurvePointList makeShapePreset (int index)
{
    switch (index)
    {
        case 0:
            return makeFlatShapePoints();
        case 1:
            return { CurvePoint (0.0, 1.0), CurvePoint (1.0, -1.0) };
        // These numbers run one ahead of makeExprPresetShape's kinds, because the ramp takes 1.
        // Index 2 has no case of its own and reaches the swell through the default.
        case 3:
            return makeExprPresetShape (2);
        case 4:
            return makeExprPresetShape (3);
        case 5:
            return makeDefaultSineShape();
        case 6:
            return makeTriangleShapePoints();
        case 7:
            return makeSawShapePoints();
        case 8:
            return makeSquareShapePoints();
        default:
            return makeExprPresetShape (1);
    }
}

CurvePointList makeEnvelopePreset (int index)
{
    switch (index)
    {
        case 1:
            return makeFadeInShapePoints();
        case 2:
            return makeDecayShapePoints();
        case 3:
            return makeTriangleEnvelopePoints();
        case 4:
            return makeSwellShapePoints();
        default:
            return makeFlatShapePoints();
    }
}

const char* expressionTargetName (int target)
{
    switch (target)
    {
        case 0:
            return "Pressure";
        case 1:
            return "Slide";
        case 2:
            return "Pan";
        default:
            return "Velocity";
    }
}

// Distances are ratios, not differences. A length of 2.5 beats is as far from 2 as from 3 in
// beats, but the log distances are about 0.32 and 0.26, so index 10 (3 beats) wins. The early
// return keeps zero, negative and NaN lengths away from the division and the logarithm.
int nearestExprCycleLengthIndex (double lengthBeats)
{
    if (! std::isfinite (lengthBeats) || lengthBeats <= 0.0)
        return 3;

    int best = 0;
    double bestDistance = std::abs (std::log2 (exprCycleLengths[0] / lengthBeats));

    for (int i = 1; i < (int) exprCycleLengths.size(); ++i)
    {
        const double distance = std::abs (std::log2 (exprCycleLengths[(size_t) i] / lengthBeats));

        if (distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }

    return best;
}

ShapeSpec makeDefaultExprSettings()
{
    // Fields not set here keep the values ShapeSpec starts with.
    ShapeSpec spec;
    spec.shape = makeExprPresetShape (1);
    spec.depthEnv = makeFlatShapePoints();
    spec.speedEnv = makeFlatShapePoints();
    return spec;
}

} // namespace velmora::model
