#pragma once

#include "model/notes/curves/LfoRender.h"

#include <functional>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** Told of each point a render adds, with the points so far; false stops the render. */
using LfoRenderProgress = std::function<bool (const CurvePointList&)>;

/** Renders into out what renderLfoPoints renders, telling keepGoing (when set) of each point it adds. The points
    so far are final but for the newest (the last one's t becomes t1 when the render ends). Returns false when
    keepGoing stopped the render, leaving out holding the points up to then.
*/
bool renderLfoPointsWhile (const NoteLfo& lfo, const LfoBaseCurve& baseCurve, CurvePointList& out,
                           const LfoRenderProgress& keepGoing);

} // namespace velmora::model
