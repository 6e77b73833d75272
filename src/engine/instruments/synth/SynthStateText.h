#pragma once

#include "model/notes/types/CurvePoint.h"

#include <juce_core/juce_core.h>

#include <vector>

/** The text forms of the synth's saved state: point lists and custom wavetable samples. */

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** A number of the saved state: text that is not a number reads as 0; "nan" and "inf" read as not
    finite (the setters then take their defaults); other values are limited to +-maxSynthStateNumber.
*/
double readSynthStateDouble (const juce::String& text);
constexpr double maxSynthStateNumber = 1.0e9;

/** An integer of the saved state (its leading digits): text that is not a number reads as 0; values
    beyond the int range are limited to it.
*/
int readSynthStateInt (const juce::String& text);

/** Points joined by ";", each "t,value,inX,inY,outX,outY,broken" with 5 decimals; empty for none. */
juce::String curvePointsToText (const std::vector<CurvePoint>& points);

/** Reads point-list text: pieces of fewer than two fields are skipped, two to six give a point without
    handles, seven or more a full point. Numbers that are not finite read as 0 and every number is limited
    to +-1e6; at most maxCurvePointsRead points are read.
*/
std::vector<CurvePoint> curvePointsFromText (const juce::String& text);
constexpr int maxCurvePointsRead = 4096;

/** Samples as 16-bit little-endian integers (x * 32767, rounded half away from zero, limited to
    +-32767) in the framework's memory-block text ("<byte count>." then 6 bits a character).
*/
juce::String encodeSampleArray (const std::vector<float>& samples);

/** The samples of encodeSampleArray text (integer / 32767). Empty when the text does not decode, or
    when its byte count is above maxWavetableTextBytes or more than the text after it can hold.
*/
std::vector<float> decodeSampleArray (const juce::String& text);
constexpr int maxWavetableTextBytes = 256 * 2048 * 2;

} // namespace velmora::engine
