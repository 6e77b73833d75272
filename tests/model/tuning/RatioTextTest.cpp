/*
 * Checks how typed ratio text becomes a ParsedRatio: a reduced numerator and denominator, a real
 * value when the ratio is not exact, and the source text when it was an expression. One table
 * drives parseRatioText through accepted and refused input, and further tests cover irrational
 * results, equivalent spellings and the RatioValue arithmetic. The last two check
 * suggestJustRatio, which goes from semitones to a ratio, and the parser installed in
 * ratioTextParserHook, which is shared state that the test puts back.
 */
#include <gtest/gtest.h>

#include "model/notes/text/NotesXml.h"
#include "model/tuning/RatioText.h"

#include <cmath>

using namespace velmora::model;

namespace
{
struct Case
{
    // UTF-8 bytes. A literal is split where a digit follows a hex escape, because the escape would
    // otherwise swallow that digit.
    const char* text;
    bool accepted;
    // Refused text is expected to give 1/1, not zeros.
    int numerator;
    int denominator;
    double value; ///< 0 for an exact ratio; otherwise checked to 1e-6
    // Empty for plain ratio text, and the typed text unchanged for an expression.
    const char* expression;
};

// Plain decimals become reduced fractions: 1.234 is 1234/1000, so 617/500. The limit of 1000000
// applies after reduction, which is why 2000000/2 passes and 1000001/1 does not. Division runs
// left to right, so 3/2/2 is 3/4, while powers group from the right: 2^3^2 is 2^9 = 512, and over
// 2^8 = 256 that leaves 2. Roots count as inexact even when they come out whole, so sqrt(4) has
// the value 2.0 beside 2/1. The last two rows mark the length limit: 47 bytes pass and 48 do not.
const Case cases[] = {
    // plain ratio text
    { "3/2", true, 3, 2, 0.0, "" },
    { "3:2", true, 3, 2, 0.0, "" },
    { "  3 / 2  ", true, 3, 2, 0.0, "" },
    { "1.5", true, 3, 2, 0.0, "" },
    { "3/ 30", true, 1, 10, 0.0, "" },
    { "6/4", true, 3, 2, 0.0, "" },
    { "5", true, 5, 1, 0.0, "" },
    { "0/1", false, 1, 1, 0.0, "" },
    { "3/0", false, 1, 1, 0.0, "" },
    { "0", false, 1, 1, 0.0, "" },
    { "", false, 1, 1, 0.0, "" },
    { "1000001/1", false, 1, 1, 0.0, "" },
    { "2000000/2", true, 1000000, 1, 0.0, "" },
    { "0.0004", false, 1, 1, 0.0, "" },
    { "1.25", true, 5, 4, 0.0, "" },
    { "1.234", true, 617, 500, 0.0, "" },
    { "12345678901234567", false, 1, 1, 0.0, "" },
    { "1.e99999999999", false, 1, 1, 0.0, "" },
    // expressions
    { "3/2/2", true, 3, 4, 0.0, "3/2/2" },
    { "3/2*5/4", true, 15, 8, 0.0, "3/2*5/4" },
    { "(3/2)(4/3)", true, 2, 1, 0.0, "(3/2)(4/3)" },
    { "3/2 x 4/3", true, 2, 1, 0.0, "3/2 x 4/3" },
    { "5/4\xc2\xb7"
      "6/5",
      true, 3, 2, 0.0,
      "5/4\xc2\xb7"
      "6/5" },
    { "9\xc3\xb7"
      "8",
      true, 9, 8, 0.0,
      "9\xc3\xb7"
      "8" },
    { "1+1/2", true, 3, 2, 0.0, "1+1/2" },
    { "2-1/2", true, 3, 2, 0.0, "2-1/2" },
    { "2^-1", true, 1, 2, 0.0, "2^-1" },
    { "2^3^2/2^8", true, 2, 1, 0.0, "2^3^2/2^8" },
    { "2^65", false, 1, 1, 0.0, "" },
    { ".5*3", true, 3, 2, 0.0, ".5*3" },
    { "root(3, 8)", true, 2, 1, 2.0, "root(3, 8)" },
    { "root(0, 8)", false, 1, 1, 0.0, "" },
    { "root(3 8)", false, 1, 1, 0.0, "" },
    { "sqrt(4)", true, 2, 1, 2.0, "sqrt(4)" },
    { "-3/2", false, 1, 1, 0.0, "" },
    { "3/2)", false, 1, 1, 0.0, "" },
    { "(3/2", false, 1, 1, 0.0, "" },
    { "sqrt(-2)", false, 1, 1, 0.0, "" },
    { "3/(2-2)", false, 1, 1, 0.0, "" },
    { "3/2 abc", false, 1, 1, 0.0, "" },
    { "1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+11", false, 1, 1, 0.0, "" }, // 48 bytes
    { "1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1", true, 24, 1, 0.0,
      "1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1" },
};
} // namespace

TEST (RatioText, ReadsPlainRatiosAndExpressions)
{
    for (const auto& c : cases)
    {
        const auto text = juce::String::fromUTF8 (c.text);
        ParsedRatio r;
        // The result starts out dirty, so a refusal passes only if the parser resets the fields
        // and does not merely return false.
        r.numerator = 7;
        r.expression = "left over";

        EXPECT_EQ (parseRatioText (text, r), c.accepted) << c.text;
        EXPECT_EQ (r.numerator, c.numerator) << c.text;
        EXPECT_EQ (r.denominator, c.denominator) << c.text;
        EXPECT_NEAR (r.value, c.value, 1.0e-6) << c.text;
        EXPECT_EQ (r.expression, c.accepted ? juce::String::fromUTF8 (c.expression) : juce::String()) << c.text;
    }
}

TEST (RatioText, InexactValuesKeepTheirBestConvergent)
{
    ParsedRatio r;
    ASSERT_TRUE (parseRatioText ("2^(1/12)", r));
    EXPECT_NEAR (r.value, 1.0594630943592953, 1.0e-12);
    EXPECT_LE (r.numerator, 1000000);
    EXPECT_LE (r.denominator, 1000000);
    EXPECT_NEAR ((double) r.numerator / r.denominator, r.value, 1.0e-10);
    EXPECT_EQ (r.expression, "2^(1/12)");

    ParsedRatio half;
    // A decimal exponent works like a fractional one: 2^0.5 is the square root of 2.
    ASSERT_TRUE (parseRatioText ("2^0.5", half));
    EXPECT_NEAR (half.value, std::sqrt (2.0), 1.0e-12);
    EXPECT_NEAR ((double) half.numerator / half.denominator, std::sqrt (2.0), 1.0e-10);
}

TEST (RatioText, SquareRootSpellingsAndImpliedProductsAgree)
{
    // Letter case does not matter, and the root sign U+221A takes the number after it without
    // parentheses.
    const juce::String same[] = { "sqrt(2)", "SQRT(2)",
                                  juce::String::fromUTF8 ("\xe2\x88\x9a"
                                                          "2") };
    ParsedRatio first;
    ASSERT_TRUE (parseRatioText (same[0], first));

    for (const auto& text : same)
    {
        ParsedRatio r;
        ASSERT_TRUE (parseRatioText (text, r)) << text;
        EXPECT_EQ (r.numerator, first.numerator) << text;
        EXPECT_EQ (r.denominator, first.denominator) << text;
        EXPECT_DOUBLE_EQ (r.value, first.value) << text;
    }

    ParsedRatio implied, explicitProduct;
    // A number directly before a function multiplies it, so both texts must give 2.828... and the
    // same fraction.
    ASSERT_TRUE (parseRatioText ("2sqrt(2)", implied));
    ASSERT_TRUE (parseRatioText ("2*sqrt(2)", explicitProduct));
    EXPECT_DOUBLE_EQ (implied.value, explicitProduct.value);
    EXPECT_EQ (implied.numerator, explicitProduct.numerator);
    EXPECT_EQ (implied.denominator, explicitProduct.denominator);
}

TEST (RatioText, ExactArithmeticFallsBackToRealsBeforeOverflowing)
{
    const auto big = RatioValue::fraction (3000000000LL, 1);
    // 3000000000 squared is 9e18, just below the signed 64-bit limit of about 9.22e18, so it stays
    // exact. A third factor gives 2.7e28, which does not fit, and the result goes on as a real
    // number.
    EXPECT_TRUE ((big * big).exact);
    EXPECT_FALSE ((big * big * big).exact);
    EXPECT_NEAR ((big * big * big).real, 2.7e28, 1.0e16);

    const auto third = RatioValue::fraction (-2, -6);
    // Construction moves the sign and reduces: -2/-6 becomes 1/3.
    EXPECT_EQ (third.num, 1);
    EXPECT_EQ (third.den, 3);
    // Dividing by zero gives an inexact value instead of trapping as an integer division could.
    EXPECT_FALSE ((third / RatioValue::fraction (0, 1)).exact);
    EXPECT_TRUE (RatioValue::fraction (2, 1).power (RatioValue::fraction (-3, 1)).exact);
    // A negative whole exponent swaps the two sides: 2^-3 is 1/8.
    EXPECT_EQ (RatioValue::fraction (2, 1).power (RatioValue::fraction (-3, 1)).den, 8);
}

TEST (RatioText, SuggestsSimpleRatiosForIntervals)
{
    struct Suggestion
    {
        double semitones;
        const char* ratio;
    };

    // Whole octaves upwards are dropped first: 19 semitones become 7, so 3/2, and 12 becomes 1/1.
    // 11.9 is still inside the octave and lands on its upper end, 2/1. Falling intervals give
    // ratios below 1: -5 is 3/4, about -498 cents. Fractions of a semitone matter too: 9.69 is
    // near 7/4, which lies at 968.8 cents.
    const Suggestion suggestions[] = {
        { 0.0, "1/1" },  { 7.0, "3/2" },   { 4.0, "5/4" },   { 3.0, "6/5" },  { 12.0, "1/1" },
        { 19.0, "3/2" }, { 6.3, "23/16" }, { 10.0, "16/9" }, { -5.0, "3/4" }, { -12.0, "1/1" },
        { 11.9, "2/1" }, { 9.69, "7/4" },  { 6.0, "45/32" }, { -8.0, "5/8" },
    };

    for (const auto& s : suggestions)
        EXPECT_EQ (suggestJustRatio (s.semitones), s.ratio) << s.semitones;
}

TEST (RatioText, TheNoteReaderReadsTypedRatiosOnceInstalled)
{
    // The hook outlives this test, so its former value is kept and stored back at the end;
    // otherwise later tests would run with the parser installed.
    const auto previous = ratioTextParserHook.load();
    installRatioTextParser();
    const auto parser = ratioTextParserHook.load();
    ASSERT_NE (parser, nullptr);

    int num = 0, den = 0;
    // Starts at -1 so that the 0.0 expected below proves the parser writes the value for an exact
    // ratio.
    double value = -1.0;
    juce::String expression;
    EXPECT_TRUE (parser ("3/2*5/4", num, den, value, expression));
    EXPECT_EQ (num, 15);
    EXPECT_EQ (den, 8);
    EXPECT_EQ (value, 0.0);
    EXPECT_EQ (expression, "3/2*5/4");
    EXPECT_FALSE (parser ("nonsense", num, den, value, expression));

    ratioTextParserHook.store (previous);
}
