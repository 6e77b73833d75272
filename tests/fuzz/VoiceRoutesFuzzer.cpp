// Feeds arbitrary bytes to the reader of the state's "VoiceRoutes" element: whatever the text, reading never
// crashes, every route keeps a finite smoothing, and the element written back reads as the same routes.

#include "engine/voice/VoiceRoutes.h"
#include "fuzz/FuzzRequire.h"
#include "model/platform/SafeXml.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using namespace velmora::engine;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const auto xml = parseXmlSafely (juce::String::fromUTF8 ((const char*) data, (int) size));

    if (xml == nullptr)
        return 0;

    VoiceTrackerSettings settings;
    juce::String slots, spacing;
    voiceroutes::readElement (*xml, settings, slots, spacing);

    for (int i = 0; i < VoiceTrackerSettings::numRoutes; ++i)
        require (std::isfinite (voiceroutes::route (settings, i).smoothing.load()));

    const auto written = voiceroutes::writeElement (settings, slots, spacing);
    VoiceTrackerSettings again;
    juce::String slotsAgain, spacingAgain;
    voiceroutes::readElement (*written, again, slotsAgain, spacingAgain);
    require (slotsAgain == slots && spacingAgain == spacing);

    for (int i = 0; i < VoiceTrackerSettings::numRoutes; ++i)
    {
        const auto a = voiceroutes::route (settings, i);
        const auto b = voiceroutes::route (again, i);
        require (a.on.load() == b.on.load() && a.target.load() == b.target.load());
        const float sa = a.smoothing.load(), sb = b.smoothing.load();
        require (std::abs (sa - sb) <= 1.0e-5f * std::max (1.0f, std::abs (sa)));
    }

    return 0;
}
