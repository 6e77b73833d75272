#pragma once

#include "engine/voice/VoiceTrackerSettings.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The eleven expression routes of the voice, in their fixed order, and where each keeps its switch, its
    target and its smoothing among the tracker's settings.
*/
namespace voiceroutes
{
inline constexpr std::array<const char*, VoiceTrackerSettings::numRoutes> names { "loud",  "mouth", "jaw",   "tongue",
                                                                                  "noise", "pitch", "growl", "reso",
                                                                                  "bend",  "clip",  "punch" };
/** The routes' names as the panel and the printed lanes show them. */
inline constexpr std::array<const char*, VoiceTrackerSettings::numRoutes> labels { "LOUD",  "OPEN",  "JAW",   "TONGUE",
                                                                                   "NOISE", "PITCH", "GROWL", "RESO",
                                                                                   "BEND",  "CLIP",  "PUNCH" };

/** One route's three settings. */
struct Route
{
    std::atomic<bool>& on;
    std::atomic<int>& target;
    std::atomic<float>& smoothing;
};

/** The route at index 0..10 of the order above. */
Route route (VoiceTrackerSettings& settings, int index) noexcept;

/** The indices of the routes whose switch is on, in route order. */
std::vector<int> switchedOnRoutes (VoiceTrackerSettings& settings);

/** The "VoiceRoutes" element: "slots" and "spacing", then one "R" per route with "n", "on", "t" and "s". */
std::unique_ptr<juce::XmlElement> writeElement (VoiceTrackerSettings& settings, const juce::String& slots,
                                                const juce::String& spacing);

/** Reads the routes an element names (the first "R" of each name; a missing attribute keeps its value) and,
    when present, "slots" and "spacing" into the two strings.
*/
void readElement (const juce::XmlElement& element, VoiceTrackerSettings& settings, juce::String& slots,
                  juce::String& spacing);
} // namespace voiceroutes

} // namespace velmora::engine
