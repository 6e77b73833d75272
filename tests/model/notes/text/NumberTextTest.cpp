/*
 * Checks the path from text to a usable number: readNumber parses a prefix, readVarNumber and
 * readNumberAttribute apply the same idea to a juce::var and an XML attribute, and narrowToFloat
 * brings a double into a float range. Text without a number gives an empty optional or the
 * caller's fallback. Values beyond a double count as no number unless BeyondDouble::largest is
 * passed, which turns them into the largest double of their sign.
 */
#include "model/notes/text/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

using namespace velmora::model;

namespace
{
constexpr auto doubleMax = std::numeric_limits<double>::max();
constexpr auto floatMax = std::numeric_limits<float>::max();
constexpr auto nan = std::numeric_limits<double>::quiet_NaN();

TEST (NumberText, ReadsTheNumberAtTheStartOfAText)
{
    // Four hundred digits go well past a double's limit of about 1.8e308, and four hundred zeros
    // after the point go well below its smallest value.
    const juce::String zeros (juce::String::repeatedString ("0", 400));
    const juce::String nines (juce::String::repeatedString ("9", 400));

    // Reading stops at the first character that can't continue the number: "3,5" gives 3, "0x10"
    // gives 0 and "1e" gives 1, as an exponent without digits is ignored. Digits and exponent must
    // be weighed together before the range is judged. In the case with 400 zeros and e800, the
    // digits alone are 1e-401, which would vanish, but the whole is 1e399 and so reads as the
    // largest double.
    const std::pair<juce::String, std::optional<double>> cases[] = {
        { "0", 0.0 },
        { "2.5", 2.5 },
        { "  \t-2.5", -2.5 },
        { "+2.5", 2.5 },
        { ".5", 0.5 },
        { "-.5", -0.5 },
        { "5.", 5.0 },
        { "1e39", 1.0e39 },
        { "-1e308", -1.0e308 },
        { "1.5e-3", 1.5e-3 },
        { "2.5dB", 2.5 },
        { "3,5", 3.0 },
        { "1e", 1.0 },
        { "0x10", 0.0 },
        // Beyond a double's range (read as the largest of its sign here), or too small for one.
        { "1e400", doubleMax },
        { "-1e400", -doubleMax },
        { "1e-400", 0.0 },
        { nines, doubleMax },
        { "0." + zeros + "1", 0.0 },
        { "0." + zeros + "1e800", doubleMax },
        // Long exponents, which overflow an int in the framework's reader.
        { "0e7777777777777", 0.0 },
        { "1e7777777777777", doubleMax },
        { "-1e7777777777777", -doubleMax },
        { "1e-7777777777777", 0.0 },
        { "1e" + nines, doubleMax },
        { "1e-" + nines, 0.0 },
        // Infinities are beyond every double too.
        { "inf", doubleMax },
        { " -Infinity", -doubleMax },
        { "+INF", doubleMax },
        // No number.
        { "", std::nullopt },
        { "   ", std::nullopt },
        { "abc", std::nullopt },
        { "-", std::nullopt },
        { "+", std::nullopt },
        { ".", std::nullopt },
        { "-.", std::nullopt },
        { "+-5", std::nullopt },
        { "e5", std::nullopt },
        { "nan", std::nullopt },
        { "-nan", std::nullopt },
        { "NaN", std::nullopt },
    };

    for (const auto& [text, expected] : cases)
    {
        const auto read = readNumber (text, BeyondDouble::largest);
        // Stops the test on a mismatch, since the next step dereferences both optionals. The text
        // is cut to 40 characters to keep the long cases out of the message.
        ASSERT_EQ (read.has_value(), expected.has_value()) << text.substring (0, 40);

        if (expected.has_value())
            EXPECT_EQ (*read, *expected) << text.substring (0, 40);
    }
}

TEST (NumberText, NumbersTooLargeForADoubleAreNoneUnlessAsked)
{
    // Without the second argument an overflow is refused, whether it comes from the exponent or
    // from a written infinity.
    for (const auto text : { "1e400", "-1e400", "1e7777777777777", "inf", "-inf" })
        EXPECT_EQ (readNumber (text), std::nullopt) << text;

    // A zero with a huge exponent is still zero, and a value too small for a double reads as 0.
    // Neither counts as beyond the range.
    EXPECT_EQ (readNumber ("0e7777777777777"), 0.0);
    EXPECT_EQ (readNumber ("1e-400"), 0.0);
    EXPECT_EQ (readNumber ("1e308"), 1.0e308);

    juce::XmlElement e ("E");
    e.setAttribute ("big", "-1e999");
    // The same attribute gives the fallback 1.0 by default and the most negative double on
    // request, so the policy reaches the parser through the attribute reader.
    EXPECT_EQ (readNumberAttribute (e, "big", 1.0), 1.0);
    EXPECT_EQ (readNumberAttribute (e, "big", 1.0, BeyondDouble::largest), -doubleMax);
}

TEST (NumberText, ReadsOnlyTheGivenRange)
{
    const char text[] = "12345";
    // The end pointer bounds the read although more digits follow it: two characters of "12345"
    // give 12. An empty range, even one of null pointers, holds no number.
    EXPECT_EQ (readNumber (text, text + 2), 12.0);
    EXPECT_EQ (readNumber (text, text), std::nullopt);
    EXPECT_EQ (readNumber (nullptr, nullptr), std::nullopt);
}

TEST (NumberText, ReadsNumbersHeldByAVar)
{
    // Numeric and boolean vars convert directly, and strings go through the text rules. The value
    // 1 << 40 doesn't fit in 32 bits, so a detour through int would show. NaN, infinity, a void
    // var and an array give no number.
    const std::pair<juce::var, std::optional<double>> cases[] = {
        { juce::var (3), 3.0 },
        { juce::var ((juce::int64) 1 << 40), (double) ((juce::int64) 1 << 40) },
        { juce::var (2.5), 2.5 },
        { juce::var (true), 1.0 },
        { juce::var ("1.25"), 1.25 },
        { juce::var ("0e7777777777777"), 0.0 },
        { juce::var ("x"), std::nullopt },
        { juce::var (nan), std::nullopt },
        { juce::var (std::numeric_limits<double>::infinity()), std::nullopt },
        { juce::var(), std::nullopt },
        { juce::var (juce::Array<juce::var> { 1, 2 }), std::nullopt },
    };

    for (const auto& [value, expected] : cases)
        EXPECT_EQ (readVarNumber (value), expected) << value.toString();
}

TEST (NumberText, AttributesGiveTheirFallbackWhenAbsentOrNoNumber)
{
    juce::XmlElement e ("E");
    e.setAttribute ("number", "0.75");
    e.setAttribute ("word", "loud");
    e.setAttribute ("empty", "");
    e.setAttribute ("long", "0e7777777777777");

    // The fallback 1.0 differs from every value stored here, so the 0.0 expected for "long" can't
    // be mistaken for a fallback.
    EXPECT_EQ (readNumberAttribute (e, "number", 1.0), 0.75);
    EXPECT_EQ (readNumberAttribute (e, "word", 1.0), 1.0);
    EXPECT_EQ (readNumberAttribute (e, "empty", 1.0), 1.0);
    EXPECT_EQ (readNumberAttribute (e, "absent", 1.0), 1.0);
    EXPECT_EQ (readNumberAttribute (e, "long", 1.0), 0.0);
}

TEST (NumberText, NarrowsToAFloatInsideItsRange)
{
    // One call of narrowToFloat: the range is lo to hi inclusive, and fallback is the answer for
    // NaN.
    struct Case
    {
        double value;
        float lo, hi, fallback, expected;
    };

    // Values outside the range, infinities included, land on the nearer end, and NaN gives the
    // fallback. For example, 1e39 in 0 to 16 becomes 16, and -1e39 becomes 0.
    const Case cases[] = {
        { 0.5, 0.0f, 1.0f, 1.0f, 0.5f },
        { 1.0e39, 0.0f, 16.0f, 1.0f, 16.0f },
        { -1.0e39, 0.0f, 16.0f, 1.0f, 0.0f },
        { 1.0e308, -floatMax, floatMax, 0.0f, floatMax },
        { -1.0e308, -floatMax, floatMax, 0.0f, -floatMax },
        { doubleMax, -1.0f, 1.0f, 0.0f, 1.0f },
        { std::numeric_limits<double>::infinity(), 0.0f, 4.0f, 1.0f, 4.0f },
        { -std::numeric_limits<double>::infinity(), 0.0f, 4.0f, 1.0f, 0.0f },
        { nan, 0.0f, 4.0f, 1.0f, 1.0f },
        // A double between two floats never rounds past the range's end.
        { (double) floatMax * (1.0 + 1.0e-12), -floatMax, floatMax, 0.0f, floatMax },
        { 1.0 + 1.0e-12, 0.0f, 1.0f, 0.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        const auto narrowed = narrowToFloat (c.value, c.lo, c.hi, c.fallback);
        EXPECT_EQ (narrowed, c.expected) << c.value;
        EXPECT_TRUE (std::isfinite (narrowed)) << c.value;
    }

    // Without a range the whole finite float range applies, so 1e39 becomes the largest float,
    // about 3.4e38.
    EXPECT_EQ (narrowToFloat (1.0e39, 0.5f), floatMax);
    EXPECT_EQ (narrowToFloat (nan, 0.5f), 0.5f);

    juce::XmlElement e ("FxChain");
    e.setAttribute ("masterGain", "1e39");
    e.setAttribute ("generatorGain", "nan");
    // Both steps run here: 1e39 is a valid double and is then limited to 16, while "nan" is no
    // number at all and leaves the fallback 1.
    EXPECT_EQ (readFloatAttribute (e, "masterGain", 1.0f, 0.0f, 16.0f), 16.0f);
    EXPECT_EQ (readFloatAttribute (e, "generatorGain", 1.0f, 0.0f, 16.0f), 1.0f);
}
} // namespace
