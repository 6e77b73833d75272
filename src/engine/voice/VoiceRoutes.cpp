/*
 * Maps a route index to the three settings that hold its switch, target and smoothing, and builds
 * the rest on that mapping: listing the active routes, and saving and loading them as XML. A Route
 * holds references to the settings' atomics, so a store through it changes the live tracker, and
 * it must not outlive the settings object. Saved routes are matched by name and not by position,
 * which makes the strings in names part of the file format.
 */
#include "engine/voice/VoiceRoutes.h"
#include "model/notes/text/NumberText.h"

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace voiceroutes
{
// The case numbers must follow names and VoiceRouteEngine::RouteIndex. The index is limited first,
// so -1 gives the loud route and default is reached by 10 alone.
Route route (VoiceTrackerSettings& s, int index) noexcept
{
    switch (juce::jlimit (0, VoiceTrackerSettings::numRoutes - 1, index))
    {
        case 0:
            return { s.pressureEnabled, s.loudTarget, s.loudSmooth };
        case 1:
            return { s.slideFromBrightness, s.mouthTarget, s.mouthSmooth };
        case 2:
            return { s.jawRouteOn, s.jawTarget, s.jawSmooth };
        case 3:
            return { s.tongueRouteOn, s.tongueTarget, s.tongueSmooth };
        case 4:
            return { s.noiseRouteOn, s.noiseCC, s.noiseSmooth };
        case 5:
            return { s.pitchRouteOn, s.pitchTarget, s.pitchSmooth };
        case 6:
            return { s.growlRouteOn, s.growlTarget, s.growlSmooth };
        case 7:
            return { s.resoRouteOn, s.resoTarget, s.resoSmooth };
        case 8:
            return { s.bendRouteOn, s.bendTarget, s.bendSmooth };
        case 9:
            return { s.clipRouteOn, s.clipTarget, s.clipSmooth };
        default:
            return { s.punchRouteOn, s.punchTarget, s.punchSmooth };
    }
}

std::vector<int> switchedOnRoutes (VoiceTrackerSettings& settings)
{
    std::vector<int> on;

    for (int i = 0; i < VoiceTrackerSettings::numRoutes; ++i)
        if (route (settings, i).on.load())
            on.push_back (i);

    return on;
}

// settings is not const because route hands out writable references, though nothing is stored
// here.
std::unique_ptr<juce::XmlElement> writeElement (VoiceTrackerSettings& settings, const juce::String& slots,
                                                const juce::String& spacing)
{
    auto element = std::make_unique<juce::XmlElement> ("VoiceRoutes");
    element->setAttribute ("slots", slots);
    element->setAttribute ("spacing", spacing);

    for (int i = 0; i < VoiceTrackerSettings::numRoutes; ++i)
    {
        const auto r = route (settings, i);
        auto* child = element->createNewChildElement ("R");
        child->setAttribute ("n", names[(size_t) i]);
        child->setAttribute ("on", r.on.load() ? "1" : "0");
        child->setAttribute ("t", r.target.load());
        child->setAttribute ("s", juce::String (r.smoothing.load()));
    }

    return element;
}

void readElement (const juce::XmlElement& element, VoiceTrackerSettings& settings, juce::String& slots,
                  juce::String& spacing)
{
    for (int i = 0; i < VoiceTrackerSettings::numRoutes; ++i)
    {
        const juce::String name (names[(size_t) i]);
        const juce::XmlElement* found = nullptr;

        // Searching by name lets the elements stand in any order and passes over unknown names.
        for (auto* child : element.getChildWithTagNameIterator ("R"))
            if (child->getStringAttribute ("n") == name)
            {
                found = child;
                break;
            }

        if (found == nullptr)
            continue;

        const auto r = route (settings, i);

        // Read as a number, so text without leading digits, such as "true", counts as 0 and
        // switches the route off.
        if (found->hasAttribute ("on"))
            r.on.store (found->getStringAttribute ("on").getIntValue() != 0);

        // Stored without a range check; sendRoute takes a negative target as channel pressure and
        // limits the others to 127.
        if (found->hasAttribute ("t"))
            r.target.store (found->getStringAttribute ("t").getIntValue());

        if (found->hasAttribute ("s"))
        {
            // Text that does not parse keeps the present smoothing.
            const auto s = readNumber (found->getStringAttribute ("s"));
            r.smoothing.store (s.has_value() ? narrowToFloat (*s, 0.0f) : r.smoothing.load());
        }
    }

    // An attribute that is present but empty still overwrites the string.
    if (element.hasAttribute ("slots"))
        slots = element.getStringAttribute ("slots");

    if (element.hasAttribute ("spacing"))
        spacing = element.getStringAttribute ("spacing");
}
} // namespace voiceroutes

} // namespace velmora::engine
