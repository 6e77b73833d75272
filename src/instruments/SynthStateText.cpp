/*
 * Converts numbers, curve points and sample arrays to and from the text kept in saved state.
 * Readers report no errors: unreadable numbers become 0, large ones are limited, and refused
 * sample text gives an empty list.
 */
#include "SynthStateText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace
{
// Used for curve fields. Unlike readSynthStateDouble, a number out of double's range gives 0 here,
// not the limit. Text after the number is ignored, so "1.5x" reads as 1.5.
double readNumber (const juce::String& text)
{
    // The framework's number reader overflows on long exponents; from_chars reads exactly, whatever the locale.
    const auto utf8 = text.trim().toStdString();
    const char* begin = utf8.data();
    const char* end = begin + utf8.size();

    // from_chars accepts a leading minus but not a plus.
    if (begin != end && *begin == '+')
        ++begin;

    double v = 0.0;

    if (std::from_chars (begin, end, v).ec != std::errc() || ! std::isfinite (v))
        return 0.0;

    return std::clamp (v, -1.0e6, 1.0e6);
}

std::string numberText (const juce::String& text)
{
    // Enough characters for any number we write; longer text is no number of ours.
    return text.trimStart().substring (0, 64).toStdString();
}

// Five decimals bound the precision of a round trip: 0.123456 is written as 0.12346.
juce::String fixed5 (double v) { return juce::String (std::isfinite (v) ? v : 0.0, 5); }
} // namespace

double readSynthStateDouble (const juce::String& text)
{
    const auto utf8 = numberText (text);
    const char* begin = utf8.data();
    const char* end = begin + utf8.size();

    if (begin != end && *begin == '+')
        ++begin;

    double v = 0.0;
    const auto result = std::from_chars (begin, end, v);

    if (result.ec == std::errc::result_out_of_range)
        return (begin != end && *begin == '-') ? -maxSynthStateNumber : maxSynthStateNumber;

    if (result.ec != std::errc())
        return 0.0;

    // from_chars also accepts "nan" and "inf"; those return unclamped, so a caller can get a
    // non-finite value.
    return std::isfinite (v) ? std::clamp (v, -maxSynthStateNumber, maxSynthStateNumber) : v;
}

int readSynthStateInt (const juce::String& text)
{
    const auto utf8 = numberText (text);
    const char* begin = utf8.data();
    const char* end = begin + utf8.size();

    if (begin != end && *begin == '+')
        ++begin;

    long long v = 0;
    const auto result = std::from_chars (begin, end, v);

    // On overflow from_chars leaves v at 0, so the sign has to come from the text.
    if (result.ec == std::errc::result_out_of_range)
        return (begin != end && *begin == '-') ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();

    if (result.ec != std::errc())
        return 0;

    // Parsing as long long lets 3000000000 arrive intact and clamp to the largest int. "3.7" stops
    // at the point and reads as 3.
    return (int) std::clamp<long long> (v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

juce::String curvePointsToText (const std::vector<CurvePoint>& points)
{
    juce::StringArray pieces;

    for (const auto& p : points)
        pieces.add (fixed5 (p.t) + "," + fixed5 (p.value) + "," + fixed5 (p.inX) + "," + fixed5 (p.inY) + ","
                    + fixed5 (p.outX) + "," + fixed5 (p.outY) + "," + (p.broken ? "1" : "0"));

    return pieces.joinIntoString (";");
}

std::vector<CurvePoint> curvePointsFromText (const juce::String& text)
{
    std::vector<CurvePoint> points;
    const auto pieces = juce::StringArray::fromTokens (text, ";", "");

    for (const auto& piece : pieces)
    {
        // Counts accepted points, not pieces, so skipped pieces do not use up the limit.
        if ((int) points.size() >= maxCurvePointsRead)
            break;

        const auto fields = juce::StringArray::fromTokens (piece, ",", "");

        if (fields.size() < 2)
            continue;

        CurvePoint p (readNumber (fields[0]), readNumber (fields[1]));

        // With two to six fields only t and value are read, and the handles stay as the
        // constructor set them.
        if (fields.size() >= 7)
        {
            p.inX = readNumber (fields[2]);
            p.inY = readNumber (fields[3]);
            p.outX = readNumber (fields[4]);
            p.outY = readNumber (fields[5]);
            p.broken = fields[6] == "1";
        }

        points.push_back (p);
    }

    return points;
}

juce::String encodeSampleArray (const std::vector<float>& samples)
{
    juce::MemoryBlock block (samples.size() * 2);
    auto* bytes = static_cast<juce::uint8*> (block.getData());

    for (size_t i = 0; i < samples.size(); ++i)
    {
        const double x = std::isfinite (samples[i]) ? (double) samples[i] * 32767.0 : 0.0;
        // Limiting to -32767 rather than -32768 keeps the scale symmetric: 1.0 becomes 32767,
        // stored low byte first as ff 7f on any host.
        const auto v = (juce::int16) std::clamp (std::round (x), -32767.0, 32767.0);
        bytes[2 * i] = (juce::uint8) ((juce::uint16) v & 0xff);
        bytes[2 * i + 1] = (juce::uint8) ((juce::uint16) v >> 8);
    }

    return block.toBase64Encoding();
}

std::vector<float> decodeSampleArray (const juce::String& text)
{
    // The framework sizes its block from the count before it looks at the text: check the count first.
    const int dot = text.indexOfChar ('.');

    // Requires one to ten digits before the dot, where the framework's format puts the byte count.
    if (dot <= 0 || dot > 10 || ! text.substring (0, dot).containsOnly ("0123456789"))
        return {};

    const auto declared = text.substring (0, dot).getLargeIntValue();
    // Each character carries six bits, so 8 characters after the dot can hold at most 6 bytes. A
    // larger declared count is refused before any memory is sized from it.
    const auto available = (juce::int64) (text.length() - dot - 1) * 6 / 8;

    if (declared > maxWavetableTextBytes || declared > available)
        return {};

    juce::MemoryBlock block;

    if (! block.fromBase64Encoding (text))
        return {};

    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    // An odd last byte is dropped.
    std::vector<float> samples (block.getSize() / 2);

    // The cast to int16 restores the sign: bytes 01 80 make 0x8001, which is -32767 and decodes to
    // -1.0.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = (float) (juce::int16) (bytes[2 * i] | (bytes[2 * i + 1] << 8)) / 32767.0f;

    return samples;
}
