#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The reader of numbers from outside text: states, files, what other programs send and what a user types.
    JUCE's own (String::getDoubleValue, XmlElement::getDoubleAttribute, its JSON parser) overflows an int on a
    long exponent; this one reads a number of any length in one pass, whatever the process's locale, allocates
    nothing and never gives a value that is not finite.
*/

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** What a number too large for a double (or an infinity) reads as. */
enum class BeyondDouble
{
    none, ///< no number: the caller's fallback
    largest ///< the largest double of its sign: the end of the caller's range
};

/** The decimal number at the start of the text from begin to end: white space, an optional sign, digits with an
    optional point, an optional exponent; what follows is left alone. A number too small for a double gives zero;
    one too large, and an infinity ("inf"), nothing or the largest double of its sign, as asked. Empty when the
    text has no number there ("nan" is none).
*/
std::optional<double> readNumber (const char* begin, const char* end,
                                  BeyondDouble beyond = BeyondDouble::none) noexcept;

/** The same for the whole of a text. */
std::optional<double> readNumber (const juce::String& text, BeyondDouble beyond = BeyondDouble::none) noexcept;

/** The number a var holds: a number as it is when finite, a text by the rules above, a bool as 0 or 1; empty for
    anything else (JUCE's own conversion of a text var has the overflow of its reader).
*/
std::optional<double> readVarNumber (const juce::var& value) noexcept;

/** The number of an attribute; fallback when the attribute is absent or has no number. */
double readNumberAttribute (const juce::XmlElement& element, juce::StringRef name, double fallback,
                            BeyondDouble beyond = BeyondDouble::none) noexcept;

/** A double as a float within lo..hi: clamped while it is still a double, so that narrowing can never leave the
    range (nor reach an infinity); NaN gives fallback.
*/
float narrowToFloat (double v, float lo, float hi, float fallback) noexcept;

/** A double as a finite float: beyond a float's range, the largest float of its sign; NaN gives fallback. */
float narrowToFloat (double v, float fallback) noexcept;

/** The number of an attribute as a float within lo..hi (rules of readNumberAttribute and narrowToFloat). */
float readFloatAttribute (const juce::XmlElement& element, juce::StringRef name, float fallback, float lo,
                          float hi) noexcept;

} // namespace velmora::model
