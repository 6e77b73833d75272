#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** A just ratio read from text: a reduced whole-number ratio and, for an expression whose value is not such a ratio,
    the real value with its best whole-number approximation in numerator/denominator.
*/
struct ParsedRatio
{
    std::int32_t numerator = 1; ///< 1..1000000
    std::int32_t denominator = 1; ///< 1..1000000
    double value = 0.0; ///< 0 when numerator/denominator is exact, else the expression's real value
    juce::String expression; ///< empty for plain ratio text, else the trimmed expression text
};

/** The evaluator's number: the real value, always computed, and while exact is set the same value as a fraction in
    lowest terms (sign on num, den above 0). An operation whose exact result would overflow turns exact off.
*/
struct RatioValue
{
    double real = 1.0;
    bool exact = true;
    std::int64_t num = 1;
    std::int64_t den = 1;

    static RatioValue fraction (std::int64_t numerator, std::int64_t denominator) noexcept;
    static RatioValue inexact (double value) noexcept;

    RatioValue operator+ (const RatioValue& other) const noexcept;
    RatioValue operator- (const RatioValue& other) const noexcept;
    RatioValue operator* (const RatioValue& other) const noexcept;
    RatioValue operator/ (const RatioValue& other) const noexcept;
    RatioValue power (const RatioValue& exponent) const noexcept;
};

/** Recursive-descent reader of ratio expressions such as 2^(7/12), sqrt(2), 3/2*5/4 or root(3, 2): sums, products
    (explicit or implied), quotients, right-associative powers, parentheses and roots. Every step skips white space
    first; once the error flag is set the loops stop consuming and the caller rejects the result.
*/
class RatioExpressionParser
{
public:
    explicit RatioExpressionParser (const juce::String& text);

    RatioValue expression();

    /** The next non-space character, or 0 at the end of the text. */
    juce::juce_wchar peek();

    bool hasError() const noexcept { return error; }

private:
    RatioValue term();
    RatioValue power();
    RatioValue unary();
    RatioValue argument();
    RatioValue numberLiteral();
    bool match (const char* word);
    void skipSpace();

    juce::Array<juce::juce_wchar> chars;
    int position = 0;
    bool error = false;
};

/** Reads a just ratio typed as plain ratio text (3/2, 3:2, 1.5, 6) or as an expression of at most 47 bytes.
    result is first set to 1/1, value 0 and no expression. Returns false when the text is not a usable ratio (a
    part of 0, a ratio above 1000000, an expression that does not read to the end or whose value is not finite or
    lies outside 1e-6..1000000).
*/
bool parseRatioText (const juce::String& text, ParsedRatio& result);

/** A simple just ratio close to an interval of the given number of semitones, as "numerator/denominator": the
    nearest of the common 5- and 7-limit intervals within 25 cents, else the nearest ratio with a denominator up to
    16, folded into one octave (into 1/2..1/1 for an interval below the root).
*/
juce::String suggestJustRatio (double semitones);

/** Points the note reader's ratio-text hook at parseRatioText (what every processor constructor calls). */
void installRatioTextParser();

} // namespace velmora::model
