/*
 * Reads decimal numbers from text, XML attributes and vars on top of std::from_chars, and narrows
 * doubles to floats within a range. The readers end in the pointer form of readNumber, which
 * handles white space, sign and infinity itself and leaves only the unsigned digits to from_chars.
 * Its optional result keeps "no number" apart from zero until an attribute reader puts the
 * fallback in.
 */
#include "model/notes/text/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }
bool isSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

/** Whether a number that from_chars finds beyond a double's range is too large (rather than too small): its
    decimal magnitude, from the place of its first significant digit and its exponent, is above zero. The
    exponent is read saturating, so a long one cannot overflow.
*/
bool overflows (const char* p, const char* end) noexcept
{
    // The power of ten of the first significant digit: "123" gives 2 and "0.001" gives -3. The
    // exponent is added afterwards, so "0.001e400" gives 397.
    long long magnitude = 0;
    bool significant = false, afterPoint = false;

    for (; p < end && (isDigit (*p) || (*p == '.' && ! afterPoint)); ++p)
    {
        if (*p == '.')
        {
            afterPoint = true;
            continue;
        }

        if (! significant && *p == '0')
        {
            if (afterPoint)
                --magnitude;
            continue;
        }

        if (! significant)
        {
            significant = true;

            if (afterPoint)
                --magnitude;
        }
        else if (! afterPoint)
        {
            ++magnitude;
        }
    }

    if (p < end && (*p == 'e' || *p == 'E'))
    {
        ++p;
        const bool negative = p < end && *p == '-';

        if (p < end && (*p == '-' || *p == '+'))
            ++p;

        // The cap applies after each digit, so the product never passes about 1e10 and fits easily
        // in a long long.
        constexpr long long cap = 1000000000LL;
        long long exponent = 0;

        for (; p < end && isDigit (*p); ++p)
            exponent = std::min (cap, exponent * 10 + (*p - '0'));

        magnitude += negative ? -exponent : exponent;
    }

    // Asked only after from_chars has reported a range error, when the magnitude is hundreds away
    // from zero on one side or the other, so a plain sign test is enough.
    return magnitude > 0;
}
} // namespace

std::optional<double> readNumber (const char* begin, const char* end, BeyondDouble beyond) noexcept
{
    if (begin == nullptr || end <= begin)
        return std::nullopt;

    auto* p = begin;

    while (p < end && isSpace (*p))
        ++p;

    // The sign is taken here because from_chars refuses a plus. A second sign, as in "+-5", then
    // fails the digit test below.
    const bool negative = p < end && *p == '-';

    if (p < end && (*p == '-' || *p == '+'))
        ++p;

    const auto largest = [negative, beyond]() -> std::optional<double>
    {
        if (beyond == BeyondDouble::none)
            return std::nullopt;

        return negative ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
    };

    // An infinity is a number beyond any double.
    if (end - p >= 3 && (p[0] | 0x20) == 'i' && (p[1] | 0x20) == 'n' && (p[2] | 0x20) == 'f')
        return largest();

    // Digits or a point and a digit: from_chars alone would also take "nan".
    if (! (p < end && (isDigit (*p) || (*p == '.' && p + 1 < end && isDigit (p[1])))))
        return std::nullopt;

    double value = 0.0;
    const auto parsed = std::from_chars (p, end, value, std::chars_format::general);

    if (parsed.ec == std::errc::result_out_of_range)
    {
        if (overflows (p, end))
            return largest();

        // Too small for a double is still a number, so it reads as zero and not as a failure.
        value = 0.0;
    }
    else if (parsed.ec != std::errc() || ! std::isfinite (value))
        return std::nullopt;

    return negative ? -value : value;
}

std::optional<double> readNumber (const juce::String& text, BeyondDouble beyond) noexcept
{
    const auto* utf8 = text.toRawUTF8();
    return readNumber (utf8, utf8 + std::strlen (utf8), beyond);
}

std::optional<double> readVarNumber (const juce::var& value) noexcept
{
    if (value.isString())
        return readNumber (value.toString());

    // A 64-bit integer beyond 2^53 may be rounded by this conversion.
    if (value.isInt() || value.isInt64() || value.isBool())
        return (double) value;

    if (value.isDouble() && std::isfinite ((double) value))
        return (double) value;

    return std::nullopt;
}

double readNumberAttribute (const juce::XmlElement& element, juce::StringRef name, double fallback,
                            BeyondDouble beyond) noexcept
{
    if (! element.hasAttribute (name))
        return fallback;

    // The fallback is returned as given, with no range applied.
    return readNumber (element.getStringAttribute (name), beyond).value_or (fallback);
}

float narrowToFloat (double v, float lo, float hi, float fallback) noexcept
{
    // Must come before the clamp: every comparison with NaN is false, so jlimit would pass it
    // through.
    if (std::isnan (v))
        return fallback;

    // 1e300 with a range of 0 to 1 becomes 1.0 before the cast.
    return (float) juce::jlimit ((double) lo, (double) hi, v);
}

float narrowToFloat (double v, float fallback) noexcept
{
    constexpr auto largest = std::numeric_limits<float>::max();
    return narrowToFloat (v, -largest, largest, fallback);
}

float readFloatAttribute (const juce::XmlElement& element, juce::StringRef name, float fallback, float lo,
                          float hi) noexcept
{
    // Text such as "1e999" gives the fallback and not hi, because BeyondDouble::none applies here.
    // The fallback passes through the clamp too, so one outside lo to hi comes back as the nearer
    // end.
    return narrowToFloat (readNumberAttribute (element, name, (double) fallback), lo, hi, fallback);
}

} // namespace velmora::model
