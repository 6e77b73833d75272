/*
 * Turns typed text into a just ratio, and an interval in semitones into a suggested ratio.
 * parseRatioText first decides whether the text is a plain ratio; other text goes to
 * RatioExpressionParser, which calculates in RatioValue. That type carries a double beside an
 * exact fraction and drops the fraction as soon as a 64-bit product might overflow. A result
 * without a small enough exact fraction is approximated by continued fractions. The note reader
 * reaches the same parser through a hook that installRatioTextParser sets.
 */
#include "model/tuning/RatioText.h"

#include "model/notes/text/NotesXml.h"
#include "model/notes/text/NumberText.h"
#include "model/tuning/ScalaFile.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <numeric>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
// Lies a little below the largest 64-bit signed value, so a product within it cannot overflow.
constexpr std::int64_t productLimit = 9000000000000000000LL;
// Tighter than productLimit because two cross products are added or subtracted: together they stay
// below 8e18, which still fits.
constexpr std::int64_t crossProductLimit = 3999999999999999999LL;
constexpr std::int64_t largestRatioPart = 1000000;
constexpr int maxExpressionBytes = 47;

std::int64_t magnitude (std::int64_t v) noexcept { return v < 0 ? -v : v; }

// Divides instead of multiplying, so the test itself cannot overflow. A zero a is let through
// first, which also avoids dividing by zero.
bool productFits (std::int64_t a, std::int64_t b) noexcept
{
    return a == 0 || productLimit / magnitude (a) >= magnitude (b);
}

// The order matters: a * b is evaluated only after productFits has shown that it fits.
bool crossProductFits (std::int64_t a, std::int64_t b) noexcept
{
    return productFits (a, b) && magnitude (a * b) <= crossProductLimit;
}

// Builds an operation's result. real comes from the operation's own double arithmetic and replaces
// the quotient that fraction() works out, so it is carried the same way whether or not the
// fraction survives.
RatioValue combined (double real, bool exact, std::int64_t num, std::int64_t den) noexcept
{
    if (! exact || den == 0)
        return RatioValue::inexact (real);

    auto value = RatioValue::fraction (num, den);
    value.real = real;
    return value;
}

bool isMultiplySign (juce::juce_wchar c) noexcept
{
    return c == '*' || c == 'x' || c == 'X' || c == 0x00b7 || c == 0x00d7 || c == 0x22c5;
}

bool isDivideSign (juce::juce_wchar c) noexcept { return c == '/' || c == ':' || c == 0x00f7; }

bool isDigit (juce::juce_wchar c) noexcept { return c >= '0' && c <= '9'; }

constexpr juce::juce_wchar squareRootSign = 0x221a;

/** Reads the leading digits of a trimmed part as a whole number (0 when there are none). */
std::int64_t readWholeNumber (const juce::String& part)
{
    // There is no overflow check here: parsePlainRatio refuses text of 17 or more characters, so
    // at most 16 digits arrive.
    std::int64_t value = 0;
    const auto trimmed = part.trim();

    for (auto p = trimmed.getCharPointer(); isDigit (*p); ++p)
        value = value * 10 + (*p - '0');

    return value;
}

// Reads a fraction, a decimal or a whole number, with a colon treated as a slash. result is
// written only on success.
bool parsePlainRatio (const juce::String& trimmed, ParsedRatio& result)
{
    const auto u = trimmed.replaceCharacter (':', '/');

    if (u.length() >= 17)
        return false;

    std::int64_t num = 0, den = 1;

    if (u.containsChar ('/'))
    {
        num = readWholeNumber (u.upToFirstOccurrenceOf ("/", false, false));
        den = readWholeNumber (u.fromFirstOccurrenceOf ("/", false, false));
    }
    else if (u.containsChar ('.'))
    {
        const double v = readLeadingDecimal (u); // the framework's reader overflows on long exponents

        if (! (v > 0.0))
            return false;

        // Decimals are rounded to thousandths: 1.5 becomes 1500/1000 and reduces to 3/2, while
        // 0.0004 rounds to 0 and is refused below.
        num = std::llround (v * 1000.0);
        den = 1000;
    }
    else
    {
        num = readWholeNumber (u);
    }

    if (num < 1 || den < 1)
        return false;

    // Reducing comes before the size check, so 2000000/1000000 passes as 2/1.
    const auto divisor = std::gcd (num, den);
    num /= divisor;
    den /= divisor;

    if (num > largestRatioPart || den > largestRatioPart)
        return false;

    result.numerator = (std::int32_t) num;
    result.denominator = (std::int32_t) den;
    return true;
}

// Digits with at most one separator count as plain. 3/2/5 has two and goes to the expression
// parser. Empty text counts as plain too, and parsePlainRatio then refuses it because its
// numerator is 0.
bool isPlainRatioText (const juce::String& withoutSpaces)
{
    int nonDigits = 0;

    for (auto p = withoutSpaces.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (isDigit (c))
            continue;

        if (c != '/' && c != ':' && c != '.')
            return false;

        ++nonDigits;
    }

    return nonDigits <= 1;
}

/** The last continued-fraction convergent of x whose parts stay within 1000000. */
void approximate (double x, std::int64_t& num, std::int64_t& den)
{
    // h1/k1 is the newest convergent and h2/k2 the one before; the starting values 1/0 and 0/1
    // make the recurrence work from the first step. For the square root of 2 it yields 1/1, 3/2,
    // 7/5, 17/12 and so on.
    double h1 = 1.0, h2 = 0.0, k1 = 0.0, k2 = 1.0;
    double remainder = x;

    for (int step = 0; step < 40; ++step)
    {
        const double a = std::floor (remainder);
        const double h = a * h1 + h2;
        const double k = a * k1 + k2;

        // Leaves before storing h and k, so h1/k1 stays the last convergent within the limit.
        if (h > (double) largestRatioPart || k > (double) largestRatioPart)
            break;

        h2 = h1;
        h1 = h;
        k2 = k1;
        k1 = k;

        // A remainder that is nearly whole would make the reciprocal below huge or divide by zero,
        // so the loop ends here.
        if (remainder - a < 1.0e-12 || std::abs (h / k - x) < 1.0e-12)
            break;

        remainder = 1.0 / (remainder - a);
    }

    // A pair still at 1/0 or 0/1 is not a usable ratio and becomes 1/1.
    num = h1 < 1.0 || k1 < 1.0 ? 1 : (std::int64_t) h1;
    den = h1 < 1.0 || k1 < 1.0 ? 1 : (std::int64_t) k1;
    const auto divisor = std::gcd (num, den);
    num /= divisor;
    den /= divisor;
}

// Adapts parseRatioText to the hook's separate output parameters. They are written on failure as
// well, and then hold the defaults 1/1, value 0 and no expression.
bool parseRatioTextHook (const juce::String& text, int& numerator, int& denominator, double& value,
                         juce::String& expression)
{
    ParsedRatio parsed;
    const bool ok = parseRatioText (text, parsed);
    numerator = parsed.numerator;
    denominator = parsed.denominator;
    value = parsed.value;
    expression = parsed.expression;
    return ok;
}
} // namespace

//==============================================================================
RatioValue RatioValue::fraction (std::int64_t numerator, std::int64_t denominator) noexcept
{
    RatioValue v;

    // The sign is moved to the numerator, keeping den above 0: 6/-4 becomes -6/4 and then -3/2.
    if (denominator < 0)
    {
        numerator = -numerator;
        denominator = -denominator;
    }

    // The divisor is 0 only when both parts are 0. A zero numerator alone gives the denominator as
    // divisor, so zero is stored as 0/1.
    const auto divisor = std::gcd (numerator, denominator);
    v.num = divisor > 0 ? numerator / divisor : numerator;
    v.den = divisor > 0 ? denominator / divisor : denominator;
    v.real = (double) v.num / (double) v.den;
    v.exact = true;
    return v;
}

// num and den are only filler here and mean nothing while exact is false.
RatioValue RatioValue::inexact (double value) noexcept
{
    RatioValue v;
    v.real = value;
    v.exact = false;
    v.num = 1;
    v.den = 1;
    return v;
}

RatioValue RatioValue::operator+ (const RatioValue& other) const noexcept
{
    // The products are evaluated only when fits is true, since signed overflow is undefined
    // behaviour. 3/2 + 5/4 gives (12 + 10) / 8, which fraction() reduces to 11/4.
    const bool fits = exact && other.exact && crossProductFits (num, other.den) && crossProductFits (other.num, den)
                      && productFits (den, other.den);
    return combined (real + other.real, fits, fits ? num * other.den + other.num * den : 0, fits ? den * other.den : 1);
}

RatioValue RatioValue::operator- (const RatioValue& other) const noexcept
{
    const bool fits = exact && other.exact && crossProductFits (num, other.den) && crossProductFits (other.num, den)
                      && productFits (den, other.den);
    return combined (real - other.real, fits, fits ? num * other.den - other.num * den : 0, fits ? den * other.den : 1);
}

RatioValue RatioValue::operator* (const RatioValue& other) const noexcept
{
    const bool fits = exact && other.exact && productFits (num, other.num) && productFits (den, other.den);
    return combined (real * other.real, fits, fits ? num * other.num : 0, fits ? den * other.den : 1);
}

RatioValue RatioValue::operator/ (const RatioValue& other) const noexcept
{
    // A zero divisor is never exact; real then becomes infinite or NaN by the usual floating-point
    // rules.
    const bool fits =
        exact && other.exact && other.num != 0 && productFits (num, other.den) && productFits (den, other.num);
    return combined (real / other.real, fits, fits ? num * other.den : 0, fits ? den * other.num : 1);
}

RatioValue RatioValue::power (const RatioValue& exponent) const noexcept
{
    const double powered = std::pow (real, exponent.real);

    // Only whole exponents from -64 to 64 can stay exact. 2^(7/12) has an exponent denominator of
    // 12 and is kept as a double.
    if (! exact || ! exponent.exact || exponent.den != 1 || magnitude (exponent.num) > 64)
        return RatioValue::inexact (powered);

    auto result = RatioValue::fraction (1, 1);

    // Multiplies repeatedly until done or until a product no longer fits. A negative exponent is
    // inverted afterwards: (3/2)^-2 gives 9/4, then 4/9.
    for (std::int64_t i = 0; i < magnitude (exponent.num) && result.exact; ++i)
        result = result * *this;

    if (! result.exact)
        return RatioValue::inexact (powered);

    if (exponent.num < 0)
        result = RatioValue::fraction (1, 1) / result;

    return combined (powered, result.exact, result.num, result.den);
}

//==============================================================================
RatioExpressionParser::RatioExpressionParser (const juce::String& text)
{
    // The characters are copied into an array so that match() and numberLiteral() can index them
    // directly.
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        chars.add (*p);
}

void RatioExpressionParser::skipSpace()
{
    while (position < chars.size() && juce::CharacterFunctions::isWhitespace (chars.getUnchecked (position)))
        ++position;
}

// Moves past white space but does not consume the character returned. unary() relies on this:
// position is on the first digit when it calls numberLiteral().
juce::juce_wchar RatioExpressionParser::peek()
{
    skipSpace();
    return position < chars.size() ? chars.getUnchecked (position) : 0;
}

// Consumes the word only when all of it matches, so a failed attempt leaves the text for the next
// one. Only the text is lowercased, so word must be given in lower case.
bool RatioExpressionParser::match (const char* word)
{
    skipSpace();
    int i = 0;

    for (; word[i] != 0; ++i)
    {
        if (position + i >= chars.size()
            || juce::CharacterFunctions::toLowerCase (chars.getUnchecked (position + i)) != (juce::juce_wchar) word[i])
            return false;
    }

    position += i;
    return true;
}

// The loosest level of the grammar: sums call term(), which calls power(), which calls unary().
// Looping instead of recursing makes it group from the left, so 5-2-1 is 2.
RatioValue RatioExpressionParser::expression()
{
    auto value = term();

    while (! error)
    {
        const auto c = peek();

        if (c == '+')
        {
            ++position;
            value = value + term();
        }
        else if (c == '-')
        {
            ++position;
            value = value - term();
        }
        else
        {
            break;
        }
    }

    return value;
}

// Products and quotients share one loop and group from the left: 3/2*5/4 is ((3/2)*5)/4 = 15/8.
RatioValue RatioExpressionParser::term()
{
    auto value = power();

    while (! error)
    {
        const auto c = peek();

        if (isMultiplySign (c))
        {
            ++position;
            value = value * power();
        }
        else if (isDivideSign (c))
        {
            ++position;
            value = value / power();
        }
        else if (c == '(' || c == squareRootSign || juce::CharacterFunctions::isLetter (c))
        {
            // An implied product as in 2sqrt(2). position is not advanced, because the bracket,
            // root sign or letter belongs to the factor that power() reads. A digit does not start
            // an implied product.
            value = value * power();
        }
        else
        {
            break;
        }
    }

    return value;
}

RatioValue RatioExpressionParser::power()
{
    const auto base = unary();

    if (error || peek() != '^')
        return base;

    ++position;
    // Calls itself for the exponent, which groups powers from the right: 2^3^2 is 2^9 = 512. The
    // exponent may carry a sign, so 2^-1 is 1/2.
    return base.power (power());
}

// Reads a bracketed expression including both brackets. After an error the returned value carries
// no meaning; the error flag is what parseRatioText checks.
RatioValue RatioExpressionParser::argument()
{
    if (peek() != '(')
    {
        error = true;
        return RatioValue::fraction (1, 1);
    }

    ++position;
    const auto value = expression();

    if (peek() == ')')
        ++position;
    else
        error = true;

    return value;
}

RatioValue RatioExpressionParser::unary()
{
    const auto c = peek();

    if (c == '-')
    {
        ++position;
        // Subtracting from an exact 0 negates the value and keeps its fraction.
        return RatioValue::fraction (0, 1) - unary();
    }

    if (c == '+')
    {
        ++position;
        return unary();
    }

    if (c == '(')
        return argument();

    if (c == squareRootSign)
    {
        ++position;
        // The root sign takes a whole power without needing brackets, while the word sqrt requires
        // them. A root is marked inexact even when it comes out whole.
        return RatioValue::inexact (std::sqrt (power().real));
    }

    if (match ("sqrt"))
        return RatioValue::inexact (std::sqrt (argument().real));

    if (match ("cbrt"))
        return RatioValue::inexact (std::cbrt (argument().real));

    if (match ("root"))
    {
        if (peek() != '(')
        {
            error = true;
            return RatioValue::fraction (1, 1);
        }

        // The degree comes first and the radicand second: root(3, 2) is 2^(1/3), about 1.26.
        ++position;
        const auto degree = expression();
        const auto separator = peek();

        if (separator != ',' && separator != ';')
        {
            error = true;
            return RatioValue::fraction (1, 1);
        }

        ++position;
        const auto radicand = expression();

        if (peek() == ')')
            ++position;
        else
            error = true;

        // The negated comparison refuses a NaN degree along with zero and negative ones.
        if (! (degree.real > 0.0))
        {
            error = true;
            return RatioValue::fraction (1, 1);
        }

        return RatioValue::inexact (std::pow (radicand.real, 1.0 / degree.real));
    }

    if (isDigit (c) || c == '.')
        return numberLiteral();

    error = true;
    return RatioValue::fraction (1, 1);
}

RatioValue RatioExpressionParser::numberLiteral()
{
    juce::String run;
    int dots = 0, digits = 0, digitsAfterDot = 0;
    std::int64_t allDigits = 0;

    for (; position < chars.size(); ++position)
    {
        const auto c = chars.getUnchecked (position);

        if (c == '.')
        {
            ++dots;
        }
        else if (isDigit (c))
        {
            ++digits;

            if (dots == 1)
                ++digitsAfterDot;

            // Digits past the 18th are left out of allDigits so that it cannot overflow; run keeps
            // the full text for the fallback at the end.
            if (digits <= 18)
                allDigits = allDigits * 10 + (c - '0');
        }
        else
        {
            break;
        }

        run << juce::String::charToString (c);
    }

    // At most 15 digits reach this point, few enough for a double to hold the whole number
    // exactly.
    if (dots == 0 && run.length() < 16)
        return RatioValue::fraction (allDigits, 1);

    if (dots == 1 && digitsAfterDot <= 9 && digits <= 15)
    {
        // The digits are put over a power of ten: 1.25 is 125/100, reduced to 5/4.
        std::int64_t scale = 1;

        for (int i = 0; i < digitsAfterDot; ++i)
            scale *= 10;

        return RatioValue::fraction (allDigits, scale);
    }

    return RatioValue::inexact (readNumber (run).value_or (0.0));
}

//==============================================================================
bool parseRatioText (const juce::String& text, ParsedRatio& result)
{
    result = ParsedRatio();
    const auto trimmed = text.trim();

    // Spaces are removed only for this test. Text that counts as plain is settled here: when
    // parsePlainRatio refuses it, it is not tried as an expression.
    if (isPlainRatioText (trimmed.removeCharacters (" ")))
        return parsePlainRatio (trimmed, result);

    // The byte limit also bounds how deep the parser can recurse, since each nested level uses up
    // at least one character.
    if (trimmed.isEmpty() || (int) trimmed.getNumBytesAsUTF8() > maxExpressionBytes)
        return false;

    RatioExpressionParser parser (trimmed);
    const auto value = parser.expression();

    // peek() must be 0 here, so that text left over after a complete expression, such as an extra
    // closing bracket, is refused.
    if (parser.hasError() || parser.peek() != 0 || ! std::isfinite (value.real) || value.real < 1.0e-6
        || value.real > (double) largestRatioPart)
        return false;

    // Even an exact fraction is approximated when a part is above the limit. value stays 0 in the
    // exact case, which is how a reader of the result tells the two apart.
    if (value.exact && value.num >= 1 && value.num <= largestRatioPart && value.den <= largestRatioPart)
    {
        result.numerator = (std::int32_t) value.num;
        result.denominator = (std::int32_t) value.den;
    }
    else
    {
        std::int64_t num = 1, den = 1;
        approximate (value.real, num, den);
        result.numerator = (std::int32_t) num;
        result.denominator = (std::int32_t) den;
        result.value = value.real;
    }

    result.expression = trimmed;
    return true;
}

juce::String suggestJustRatio (double semitones)
{
    struct Ratio
    {
        int num, den;
    };

    static constexpr Ratio common[] = { { 1, 1 }, { 16, 15 }, { 9, 8 }, { 6, 5 },  { 5, 4 },
                                        { 4, 3 }, { 45, 32 }, { 3, 2 }, { 8, 5 },  { 5, 3 },
                                        { 7, 4 }, { 16, 9 },  { 9, 5 }, { 15, 8 }, { 2, 1 } };

    // floor() folds negative intervals upwards: -5 semitones is octave -1 and 700 cents.
    const double octaves = std::floor (semitones / 12.0);
    const double cents = (semitones - 12.0 * octaves) * 100.0;
    const auto distance = [cents] (int num, int den)
    { return std::abs (1200.0 * std::log2 ((double) num / den) - cents); };

    Ratio best = common[0];
    double bestDistance = distance (best.num, best.den);

    for (const auto& r : common)
    {
        if (distance (r.num, r.den) < bestDistance)
        {
            best = r;
            bestDistance = distance (r.num, r.den);
        }
    }

    if (bestDistance > 25.0)
    {
        // The search starts afresh, without the rejected candidate. 2.5 semitones is about 46
        // cents from 9/8, the nearest common ratio, and ends at 15/13, about 2 cents away.
        bestDistance = 1.0e9;

        for (int den = 1; den <= 16; ++den)
        {
            for (int num = den; num <= 2 * den; ++num)
            {
                const double d = distance (num, den);

                // The small margin keeps the first of equal ratios, the one with the lowest
                // denominator: 3/2 is not replaced by 6/4.
                if (d < bestDistance - 1.0e-9)
                {
                    best = { num, den };
                    bestDistance = d;
                }
            }
        }
    }

    // Brings the ratio back below the root: for -5 semitones, 3/2 becomes 3/4. 1/1 is left alone,
    // while 2/1 becomes 2/2 and reduces to 1/1.
    if (octaves < 0.0 && best.num != best.den)
        best.den *= 2;

    const int divisor = std::gcd (best.num, best.den);
    return juce::String (best.num / divisor) + "/" + juce::String (best.den / divisor);
}

void installRatioTextParser() { ratioTextParserHook.store (&parseRatioTextHook); }

} // namespace velmora::model
