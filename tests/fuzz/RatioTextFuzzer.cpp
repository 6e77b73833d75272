// Feeds arbitrary bytes to the just-ratio reader (typed into the ratio fields and read back from saved notes) and
// checks that whatever it accepts is a ratio inside the stored bounds.

#include "model/platform/SafeText.h"
#include "model/tuning/RatioText.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace velmora::model;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto* bytes = reinterpret_cast<const char*> (data);

    if (size > 4096 || ! isStrictUtf8 (bytes, size))
        return 0;

    const auto text = juce::String::fromUTF8 (bytes, (int) size);
    ParsedRatio result;
    const bool accepted = parseRatioText (text, result);

    const bool inBounds = result.numerator >= 1 && result.numerator <= 1000000 && result.denominator >= 1
                          && result.denominator <= 1000000 && std::isfinite (result.value) && result.value >= 0.0
                          && result.value <= 1000000.0;

    if (! inBounds || (! accepted && (result.numerator != 1 || result.denominator != 1)))
        std::abort();

    if (accepted && result.value == 0.0 && result.expression.isNotEmpty() && result.expression != text.trim())
        std::abort();

    // the suggestion for the interval the ratio spans must read back as plain ratio text
    const double semitones = 12.0 * std::log2 ((double) result.numerator / result.denominator);
    ParsedRatio suggested;

    if (! parseRatioText (suggestJustRatio (semitones), suggested) || suggested.expression.isNotEmpty())
        std::abort();

    return 0;
}
