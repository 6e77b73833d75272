#pragma once

#include "model/notes/CurvePoint.h"

#include <juce_core/juce_core.h>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** Curves as scripts give them: a shape name ("sine", "decay") or a list of points, for LFO waves, envelopes and
    Expression shapes; and the number rule every reader of script objects uses.
*/
namespace extensions
{
/** The number under key: the default when the key is absent; numbers and booleans as numbers; NaN for any other
    value, which every reader takes as a wrong value.
*/
double scriptNumber (const juce::var& object, const juce::Identifier& key, double fallback);

/** The points of a shape name or a point list ({t, v, inX, inY, outX, outY}, {x, y} or [t, v]; at most 512,
    t 0..1, v -8..8, sorted by t). On failure error gets a message starting with label and the default points
    come back; an absent or null value gives the default points with no message.
*/
CurvePointList readScriptShape (const juce::var& value, const CurvePointList& fallback, juce::String& error,
                                const juce::String& label);
} // namespace extensions

} // namespace velmora::engine
