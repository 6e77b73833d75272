#pragma once

#include "processor/plugin/triggers/TriggerRecords.h"

#include <juce_core/juce_core.h>

#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** Replaces routes with the trigger modulation routes a state root holds: "triggerModRouteCount" routes (at most
    max) of eleven "triggerModRoute" + n + suffix attributes and an optional "triggerModRoute" + n + "Curve"
    element each; without the count, the older four-route form ("triggerModRoute0En" present) or the three
    switches "triggerModPitch", "triggerModPressure" and "triggerModSlide". Missing attributes take their
    defaults and non-finite numbers the defaults too.
*/
void readTriggerModRoutes (const juce::XmlElement& root, std::vector<TriggerModRoute>& routes, int max = 16);

/** Writes "triggerModRouteCount", each route's eleven attributes in order, and the curve element of each route
    whose curve has more than one point. At most max routes are written.
*/
void writeTriggerModRoutes (const std::vector<TriggerModRoute>& routes, juce::XmlElement& root, int max = 16);

} // namespace velmora::processor
