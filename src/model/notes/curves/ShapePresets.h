#pragma once

#include "model/notes/types/CurvePoint.h"

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** The built-in shapes behind the tool windows' shape and envelope buttons. Points are one cycle (t 0..1); waves
    have values -1..1, envelopes 0..1. The default sine is makeDefaultSineShape (LfoRender.h).
*/
CurvePointList makeTriangleShapePoints();
CurvePointList makeSawShapePoints();
CurvePointList makeSquareShapePoints();
CurvePointList makePulse25ShapePoints();
CurvePointList makePluckShapePoints();
CurvePointList makeDomeShapePoints();
CurvePointList makeSidechainShapePoints();

/** Envelopes. */
CurvePointList makeSwellShapePoints();
CurvePointList makeFadeInShapePoints();
CurvePointList makeDecayShapePoints();
CurvePointList makeTriangleEnvelopePoints();
CurvePointList makeFlatShapePoints();

} // namespace velmora::model
