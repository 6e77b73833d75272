#pragma once

#include <juce_core/juce_core.h>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack::graph
{

/** Describes the first place, in document order, where two XML trees differ, in one line; empty when they
    are the same. Attributes are compared as exact text and in any order; children by position. path stands
    for where a and b sit in their trees (empty at the roots). */
juce::String describeTreeDifferences (const juce::XmlElement& a, const juce::XmlElement& b, const juce::String& path);

} // namespace rack::graph

} // namespace velmora::processor
