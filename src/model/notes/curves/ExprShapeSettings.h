#pragma once

#include "model/notes/curves/ShapeRender.h"
#include "model/notes/types/ExprLayer.h"

#include <array>
#include <utility>

/** The Expression tool's settings as layers, and the point lists behind its buttons. */

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** The cycle lengths in beats that the tool's length slider steps through. */
constexpr std::array<double, 16> exprCycleLengths { 1.0 / 16, 1.0 / 8, 3.0 / 16, 1.0 / 4, 3.0 / 8, 1.0 / 2,
                                                    3.0 / 4,  1.0,     1.5,      2.0,     3.0,     4.0,
                                                    6.0,      8.0,     12.0,     16.0 };

/** The settings for one note as a layer: the settings copied, span (from, to) of the group's phrase, part
    (partFrom, partTo) of the note, and the shape rendered for a note of noteLength beats.
*/
ExprLayer makeExprLayer (const ShapeSpec& settings, std::pair<double, double> span, int group, double noteLength,
                         std::pair<double, double> part);

/** The same for many notes of one shape: the renderer keeps what every note's rendering shares. */
ExprLayer makeExprLayer (ShapeSegmentRenderer& renderer, std::pair<double, double> span, int group, double noteLength,
                         std::pair<double, double> part);

/** 0 flat, 1 swell, 2 pluck, 3 arch; anything else the swell. */
CurvePointList makeExprPresetShape (int kind);

/** The shape buttons 0..8: flat, ramp down, swell, pluck, arch, sine, triangle, saw, square (others: swell). */
CurvePointList makeShapePreset (int index);

/** The envelope buttons 0..4: flat, rise, fall, tent, dome (others: flat). */
CurvePointList makeEnvelopePreset (int index);

/** "Pressure", "Slide", "Pan" or "Velocity" (any value above 2, or below 0). */
const char* expressionTargetName (int target);

/** The index into exprCycleLengths nearest the length on a log-2 scale (the lower index on a tie); 3 (1/4) for a
    length that is not a positive finite number.
*/
int nearestExprCycleLengthIndex (double lengthBeats);

/** The settings a new tool window starts from: the swell shape and flat envelopes. */
ShapeSpec makeDefaultExprSettings();

} // namespace velmora::model
