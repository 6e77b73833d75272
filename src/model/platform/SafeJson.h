#pragma once

#include <juce_core/juce_core.h>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** The deepest nesting of arrays and objects our readers accept from outside text. */
constexpr int maxSafeJsonDepth = 64;

/** Parses JSON text (RFC 8259: objects, arrays, strings, numbers, true, false, null) into a var without the
    framework's parser, which recurses as deep as the text nests. Nothing deeper than maxDepth is accepted, nor
    anything after the value but white space.

    Objects become DynamicObjects (a repeated key keeps its last value; a member with an empty key is left out),
    arrays become var arrays, whole numbers int or int64 when they fit, other numbers double, null a void var.
    Gives the reason, with its line, when the text is refused; result is then void.
*/
juce::Result parseJsonSafely (const juce::String& text, juce::var& result, int maxDepth = maxSafeJsonDepth);

} // namespace velmora::model
