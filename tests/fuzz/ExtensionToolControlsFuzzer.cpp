// Feeds arbitrary JSON to the readers of a tool's control description: the flat list keeps its limits, and
// every default value and unit value comes back without a crash.

#include "engine/extensions/ScriptToolControls.h"
#include "fuzz/FuzzRequire.h"
#include "model/platform/SafeJson.h"

#include <cmath>
#include <cstdint>

using namespace velmora::engine;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // Text from outside reaches the readers as valid UTF-8 (a script engine's JSON always is)
    if (size > 64 * 1024 || ! juce::CharPointer_UTF8::isValidString (reinterpret_cast<const char*> (data), (int) size))
        return 0;

    juce::var controls;

    if (! parseJsonSafely (juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size), controls, 80)
              .wasOk())
        return 0;

    juce::StringArray problems;
    const auto flat = extensions::buildToolControls (controls, &problems);
    require (flat.size() <= 200);

    const auto state = extensions::defaultToolValues (controls);

    for (const auto& control : flat)
    {
        const auto id = control.getProperty ("id", {}).toString();
        const auto unit = extensions::controlUnitValue (control, state.getProperty (id, {}), "x");
        require (unit >= 0.0f && unit <= 1.0f);
        extensions::findToolControl (controls, id);
    }

    juce::Array<juce::var> bound;
    extensions::boundToolControls (controls, bound);
    return 0;
}
