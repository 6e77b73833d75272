/*
 * Converts synth state between memory and text: single numbers, curve point lists and wavetable
 * samples. Reading is tolerant: a bad number becomes 0, a piece that is too short is skipped, and
 * sample text that does not decode gives an empty list, so callers get no error to handle. Each
 * writer has a reader that relies on the same separators, field order and byte order, so a format
 * change must be made on both sides.
 */
#include "engine/instruments/synth/SynthStateText.h"

#include "model/notes/text/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
/** A number of a point list: not finite or no number reads as 0, others are limited to +-1e6. */
double readPointNumber (const juce::String& text)
{
    return std::clamp (readNumber (text).value_or (0.0), -1.0e6, 1.0e6);
}

// Leading spaces go because std::from_chars, which reads the result, does not skip them.
std::string numberText (const juce::String& text)
{
    // Enough characters for any number we write; longer text is no number of ours.
    return text.trimStart().substring (0, 64).toStdString();
}

juce::String fixed5 (double v) { return juce::String (std::isfinite (v) ? v : 0.0, 5); }
} // namespace

double readSynthStateDouble (const juce::String& text)
{
    // "nan" and "inf" stay not finite, so that the setters take their defaults.
    auto word = text.trimStart().substring (0, 4).toLowerCase();
    // Four characters hold a sign and three letters: "-Infinity" is cut to "-inf", loses its sign
    // here and reads as negative infinity.
    const auto negative = word.startsWithChar ('-');

    if (negative || word.startsWithChar ('+'))
        word = word.substring (1);

    if (word.startsWith ("inf"))
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();

    if (word.startsWith ("nan"))
        return std::numeric_limits<double>::quiet_NaN();

    return std::clamp (readNumber (text, BeyondDouble::largest).value_or (0.0), -maxSynthStateNumber,
                       maxSynthStateNumber);
}

int readSynthStateInt (const juce::String& text)
{
    const auto utf8 = numberText (text);
    const char* begin = utf8.data();
    const char* end = begin + utf8.size();

    // std::from_chars takes a minus sign but no plus sign.
    if (begin != end && *begin == '+')
        ++begin;

    long long v = 0;
    const auto result = std::from_chars (begin, end, v);

    // Text beyond even long long leaves v unset, so the sign character picks the limit.
    // "3000000000" still fits long long and is limited by the clamp at the end.
    if (result.ec == std::errc::result_out_of_range)
        return (begin != end && *begin == '-') ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();

    if (result.ec != std::errc())
        return 0;

    return (int) std::clamp<long long> (v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

juce::String curvePointsToText (const std::vector<CurvePoint>& points)
{
    juce::StringArray pieces;

    for (const auto& p : points)
        pieces.add (fixed5 (p.t) + "," + fixed5 (p.value) + "," + fixed5 (p.inX()) + "," + fixed5 (p.inY()) + ","
                    + fixed5 (p.outX()) + "," + fixed5 (p.outY()) + "," + (p.isBroken() ? "1" : "0"));

    return pieces.joinIntoString (";");
}

std::vector<CurvePoint> curvePointsFromText (const juce::String& text)
{
    std::vector<CurvePoint> points;
    const auto pieces = juce::StringArray::fromTokens (text, ";", "");

    for (const auto& piece : pieces)
    {
        // The limit counts accepted points, so skipped pieces do not use it up.
        if ((int) points.size() >= maxCurvePointsRead)
            break;

        const auto fields = juce::StringArray::fromTokens (piece, ",", "");

        if (fields.size() < 2)
            continue;

        CurvePoint p (readPointNumber (fields[0]), readPointNumber (fields[1]));

        if (fields.size() >= 7)
        {
            p.setInX (readPointNumber (fields[2]));
            p.setInY (readPointNumber (fields[3]));
            p.setOutX (readPointNumber (fields[4]));
            p.setOutY (readPointNumber (fields[5]));
            // The text must match exactly: "1.0" or " 1" reads as not broken.
            p.setBroken (fields[6] == "1");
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
        // The symmetric limit keeps -32768 out and the cast in range. 0.5 gives 16383.5, rounded
        // to 16384 and stored as the bytes 0x00, 0x40; it reads back as about 0.500015.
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

    // At most ten digits and no sign, so the count can neither overflow 64 bits nor be negative.
    if (dot <= 0 || dot > 10 || ! text.substring (0, dot).containsOnly ("0123456789"))
        return {};

    const auto declared = text.substring (0, dot).getLargeIntValue();
    // Each character carries 6 bits: 4 bytes take 6 characters, and 6 * 6 / 8 rounds down to 4, so
    // a complete text passes.
    const auto available = (juce::int64) (text.length() - dot - 1) * 6 / 8;

    if (declared > maxWavetableTextBytes || declared > available)
        return {};

    juce::MemoryBlock block;

    if (! block.fromBase64Encoding (text))
        return {};

    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    // An odd last byte is dropped.
    std::vector<float> samples (block.getSize() / 2);

    // The cast to int16 restores the sign: bytes 0x00, 0xC0 join to 49152, which becomes -16384
    // and reads as about -0.5.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = (float) (juce::int16) (bytes[2 * i] | (bytes[2 * i + 1] << 8)) / 32767.0f;

    return samples;
}

} // namespace velmora::engine
