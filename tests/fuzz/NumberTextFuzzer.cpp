// Feeds arbitrary bytes to the reader of outside numbers, as text, as an attribute and as a var, and checks that
// every number it gives is finite, that asking for the largest double changes only what lies beyond a double's
// range, and that a number narrowed to a float stays inside the range asked for.

#include "fuzz/FuzzRequire.h"
#include "model/notes/text/NumberText.h"
#include "model/platform/SafeText.h"

#include <cmath>
#include <cstdint>
#include <limits>

using namespace velmora::model;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > 64 * 1024)
        return 0;

    const auto* text = reinterpret_cast<const char*> (data);
    const auto none = readNumber (text, text + size);
    const auto largest = readNumber (text, text + size, BeyondDouble::largest);

    require (! none.has_value() || std::isfinite (*none));
    require (! largest.has_value() || std::isfinite (*largest));
    require (! none.has_value() || (largest.has_value() && *largest == *none));
    require (none.has_value() || ! largest.has_value() || std::abs (*largest) == std::numeric_limits<double>::max());

    for (const auto v : { none.value_or (0.0), largest.value_or (0.0) })
    {
        const auto narrowed = narrowToFloat (v, -1.0f, 16.0f, 0.5f);
        require (narrowed >= -1.0f && narrowed <= 16.0f);
        require (std::isfinite (narrowToFloat (v, 0.0f)));
    }

    if (isStrictUtf8 (text, size))
    {
        const auto string = juce::String::fromUTF8 (text, (int) size);
        const auto read = readNumber (string);
        require (readVarNumber (juce::var (string)) == read);

        juce::XmlElement element ("E");
        element.setAttribute ("v", string);
        require (readNumberAttribute (element, "v", 0.25) == read.value_or (0.25));

        const auto gain = readFloatAttribute (element, "v", 1.0f, 0.0f, 16.0f);
        require (gain >= 0.0f && gain <= 16.0f);
    }

    return 0;
}
