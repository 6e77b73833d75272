/*
 * Reads Scala scale files into tuning presets and supplies the text and number readers that the
 * keyboard-map and ratio code also use. A file passes through decodeScalaBytes, splitScalaLines
 * and readScalaText, which walks the lines as description, count and pitches. Lines that are not
 * pitches are collected and skipped, while a missing or unusable count refuses the whole text.
 * parseScalaText and loadScalaFile return just the tuning, in which numIntervals of 0 marks a
 * failed read.
 */
#include "model/tuning/ScalaFile.h"

#include "model/platform/SafeText.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
/** Scala files are small text; anything far larger is not one. */
constexpr juce::int64 maxScalaFileBytes = 4 * 1024 * 1024;

/** The line (from 1) at byte offset end of the bytes, counting LF, CR and CR LF as one break each. */
int lineAt (const unsigned char* p, size_t end)
{
    int line = 1;

    // The CR of a CR LF pair is passed over and its LF counted. Testing i + 1 against end keeps
    // the look-ahead inside the range.
    for (size_t i = 0; i < end; ++i)
        if (p[i] == '\n' || (p[i] == '\r' && (i + 1 >= end || p[i + 1] != '\n')))
            ++line;

    return line;
}

juce::String latin1 (const unsigned char* p, size_t size)
{
    juce::MemoryOutputStream out (size * 2);

    for (size_t i = 0; i < size; ++i)
    {
        if (p[i] < 0x80)
        {
            out.writeByte ((char) p[i]);
        }
        else
        {
            // Latin-1 values equal the Unicode code points, so each byte from 0x80 up becomes a
            // two-byte UTF-8 sequence: 0xe9 is written as 0xc3 0xa9.
            out.writeByte ((char) (0xc0 | (p[i] >> 6)));
            out.writeByte ((char) (0x80 | (p[i] & 0x3f)));
        }
    }

    return out.toUTF8();
}

/** The value of a pitch line: its text cut at the first space, then at the first tab, then at the first "!". */
juce::String pitchValueOf (const juce::String& line)
{
    auto value = line.upToFirstOccurrenceOf (" ", false, false);
    value = value.upToFirstOccurrenceOf ("\t", false, false);
    return value.upToFirstOccurrenceOf ("!", false, false);
}

/** The pitch in cents a value gives, or nothing when it is not a pitch. */
std::optional<double> pitchCentsOf (const juce::String& value)
{
    // In the Scala format the dot tells cents from ratios: 100.0 is 100 cents, whereas 2 is the
    // ratio 2/1, or 1200 cents.
    if (value.containsChar ('.'))
    {
        const double cents = readLeadingDecimal (value);
        return std::isfinite (cents) ? std::optional<double> (cents) : std::nullopt;
    }

    // The numerator starts at 0, so a value that is neither a fraction nor all digits falls
    // through to the refusal below.
    double numerator = 0, denominator = 1;

    if (const int slash = value.indexOfChar ('/'); slash >= 0)
    {
        numerator = readLeadingDecimal (value.substring (0, slash));
        denominator = readLeadingDecimal (value.substring (slash + 1));
    }
    else if (value.isNotEmpty() && value.containsOnly ("0123456789"))
    {
        numerator = readLeadingDecimal (value);
    }

    if (! (numerator > 0.0 && denominator > 0.0))
        return std::nullopt;

    // 3/2 gives about 701.955 cents. The quotient of two finite numbers can still overflow or
    // underflow, hence the check on the result.
    const double cents = 1200.0 * std::log2 (numerator / denominator);
    return std::isfinite (cents) ? std::optional<double> (cents) : std::nullopt;
}

juce::String quoted (const juce::String& text)
{
    return "\"" + (text.length() > 40 ? text.substring (0, 40) + "..." : text) + "\"";
}

// Makes an unusable result whose numIntervals is 0. readScalaText also calls it with an empty
// error to get its starting point.
ScalaReadResult refusedRead (const juce::String& error, const juce::String& sourcePath)
{
    ScalaReadResult result;
    result.tuning.category = "Custom";
    result.tuning.builtIn = false;
    result.tuning.sourcePath = sourcePath;
    result.tuning.numIntervals = 0;
    result.error = error;
    return result;
}
} // namespace

juce::String decodeScalaBytes (const void* data, size_t numBytes, int& zeroByteLine)
{
    // Set before any return, so the caller can rely on 0 meaning that no zero byte was found.
    zeroByteLine = 0;
    const auto* p = static_cast<const unsigned char*> (data);

    if (p == nullptr || numBytes == 0)
        return {};

    // UTF-16 with a byte-order mark is converted by the framework, which checks it as it goes.
    if (numBytes >= 2 && ((p[0] == 0xff && p[1] == 0xfe) || (p[0] == 0xfe && p[1] == 0xff)))
        return juce::String::createStringFromData (
            data, (int) juce::jmin (numBytes, (size_t) std::numeric_limits<int>::max()));

    // Must come after the UTF-16 test, because UTF-16 holds a zero byte for every ASCII character.
    // In the encodings that remain, a zero byte is taken as a sign of binary data.
    if (const auto* zero = static_cast<const unsigned char*> (std::memchr (p, 0, numBytes)))
    {
        zeroByteLine = lineAt (p, (size_t) (zero - p));
        return {};
    }

    // The UTF-8 mark is dropped so that it does not become part of the first line, where it would
    // hide a leading "!".
    if (numBytes >= 3 && std::memcmp (p, "\xef\xbb\xbf", 3) == 0)
    {
        p += 3;
        numBytes -= 3;
    }

    if (isStrictUtf8 (reinterpret_cast<const char*> (p), numBytes))
        return juce::String::fromUTF8 (reinterpret_cast<const char*> (p), (int) numBytes);

    // Every byte value maps to a Latin-1 character, so this last resort has no failing case.
    return latin1 (p, numBytes);
}

juce::StringArray splitScalaLines (const juce::String& text)
{
    // Trimming makes a line of only white space empty and lets an indented "!" start a comment.
    // Callers take index + 1 as the line number, so lines must not be dropped here.
    auto lines = splitLinesAtAnyBreak (text);
    lines.trim();
    return lines;
}

std::optional<int> readLeadingInteger (const juce::String& text)
{
    auto p = text.getCharPointer();
    const bool negative = *p == '-';

    if (*p == '-' || *p == '+')
        ++p;

    if (! (*p >= '0' && *p <= '9'))
        return std::nullopt;

    juce::int64 value = 0;

    // Capping at each step keeps a long run of digits from overflowing. The cap is one above the
    // largest int so that a negative number can still reach the smallest: -99999999999 gives
    // -2147483648, and without the sign 2147483647.
    for (; *p >= '0' && *p <= '9'; ++p)
        value = juce::jmin ((juce::int64) std::numeric_limits<int>::max() + 1, value * 10 + (int) (*p - '0'));

    value = negative ? -value : value;
    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                               (juce::int64) std::numeric_limits<int>::max(), value);
}

double readLeadingDecimal (const juce::String& text)
{
    auto p = text.getCharPointer();

    // std::from_chars accepts neither leading white space nor a plus sign, so both are passed over
    // by hand. The plus in "+-5" is left in place, so that text fails to parse and reads as 0.
    while (p.isWhitespace())
        ++p;

    if (*p == '+' && *(p + 1) != '-')
        ++p;

    // only the characters a number can hold: the rest of the text can be long and is never read
    juce::String::CharPointerType start = p;

    // May collect more than one number's worth of characters; from_chars stops at the end of the
    // longest valid number, so "1.5-2" reads as 1.5.
    while (p.isDigit() || *p == '.' || *p == '-' || *p == '+' || *p == 'e' || *p == 'E')
        ++p;

    const auto number = juce::String (start, p).toStdString();
    double value = 0.0;
    const auto [end, error] = std::from_chars (number.data(), number.data() + number.size(), value);

    // NaN keeps an out-of-range number apart from unreadable text, which gives 0. It fails the
    // callers' comparisons with 0 and their finite checks.
    if (error == std::errc::result_out_of_range)
        return std::numeric_limits<double>::quiet_NaN();

    return error == std::errc() ? value : 0.0;
}

juce::String ScalaReadResult::describeProblems() const
{
    juce::StringArray parts;

    if (! skippedLines.empty())
    {
        juce::String named;

        for (size_t i = 0; i < skippedLines.size(); ++i)
        {
            if (i > 0)
                named << (i + 1 == skippedLines.size() ? " and " : ", ");

            named << "line " << skippedLines[i].line << " (" << quoted (skippedLines[i].text) << ")";
        }

        parts.add ("skipped " + named);
    }

    if (isReadable() && pitchesRead < declaredCount)
        parts.add (juce::String (pitchesRead) + " of the " + juce::String (declaredCount)
                   + " pitches the file declares");

    return parts.joinIntoString ("; ");
}

ScalaReadResult readScalaText (const juce::String& text, const juce::String& fallbackName,
                               const juce::String& sourcePath)
{
    enum class State
    {
        description,
        count,
        pitches
    };

    const auto lines = splitScalaLines (text);
    auto result = refusedRead ({}, sourcePath);
    std::vector<double> pitches;
    State state = State::description;
    int countLine = 0;

    for (int i = 0; i < lines.size(); ++i)
    {
        const auto& line = lines.getReference (i);
        const int lineNumber = i + 1;

        // Comments are skipped in every state, so they may stand before the description as well.
        if (line.startsWithChar ('!'))
            continue;

        // Handled before the blank-line test because a blank description is allowed: it uses up
        // its line and the fallback name is taken.
        if (state == State::description)
        {
            result.tuning.name = line.isNotEmpty() ? line : fallbackName;
            state = State::count;
            continue;
        }

        if (line.isEmpty())
            continue;

        if (state == State::count)
        {
            const auto count = readLeadingInteger (line.upToFirstOccurrenceOf (" ", false, false));

            if (! count.has_value())
                return refusedRead ("line " + juce::String (lineNumber) + ": " + quoted (line)
                                        + " is not a count of pitches",
                                    sourcePath);

            if (*count <= 0)
                return refusedRead ("line " + juce::String (lineNumber) + ": the count is " + juce::String (*count)
                                        + ": no pitches",
                                    sourcePath);

            result.declaredCount = *count;
            countLine = lineNumber;
            state = State::pitches;
            continue;
        }

        if ((int) pitches.size() >= result.declaredCount)
            break;

        if (const auto cents = pitchCentsOf (pitchValueOf (line)))
            pitches.push_back (*cents);
        else
            result.skippedLines.push_back ({ lineNumber, line });
    }

    if (state != State::pitches)
        return refusedRead ("line " + juce::String (lines.size()) + ": the file ends before a count of pitches",
                            sourcePath);

    result.pitchesRead = (int) pitches.size();

    // Returns result itself rather than a fresh refusal, so the declared count and the skipped
    // lines remain available to the caller.
    if (pitches.empty())
    {
        result.error = result.skippedLines.empty()
                           ? "line " + juce::String (countLine) + ": the count is followed by no pitch"
                           : "line " + juce::String (result.skippedLines.front().line) + ": "
                                 + quoted (result.skippedLines.front().text) + " is not a pitch, nor is any other line";
        return result;
    }

    // Scala leaves out the starting 1/1 and lists the period last. Pitches 100 to 1200 in steps of
    // 100 become degrees 0 to 1100 with a period of 1200. A last pitch of 1 cent or less cannot
    // serve as a period, so 1200 is used.
    result.tuning.periodCents = pitches.back() > 1.0 ? pitches.back() : 1200.0;
    result.tuning.scaleCents.assign (1, 0.0);
    result.tuning.scaleCents.insert (result.tuning.scaleCents.end(), pitches.begin(), pitches.end() - 1);
    result.tuning.numIntervals = (int) result.tuning.scaleCents.size();
    return result;
}

ScalaReadResult readScalaFile (const juce::File& file)
{
    const auto path = file.getFullPathName();
    juce::MemoryBlock bytes;

    if (! file.existsAsFile() || file.getSize() > maxScalaFileBytes || ! file.loadFileAsData (bytes))
        return refusedRead ("the file can't be read", path);

    int zeroByteLine = 0;
    const auto text = decodeScalaBytes (bytes.getData(), bytes.getSize(), zeroByteLine);

    if (zeroByteLine > 0)
        return refusedRead ("line " + juce::String (zeroByteLine) + ": binary data, not text", path);

    return readScalaText (text, file.getFileNameWithoutExtension(), path);
}

TuningPreset parseScalaText (const juce::String& text, const juce::String& fallbackName, const juce::String& sourcePath)
{
    return readScalaText (text, fallbackName, sourcePath).tuning;
}

TuningPreset loadScalaFile (const juce::String& path)
{
    // Relative paths are refused before a juce::File is made, since that class expects an absolute
    // path.
    if (! juce::File::isAbsolutePath (path))
        return refusedRead ({}, path).tuning;

    return readScalaFile (juce::File (path)).tuning;
}

} // namespace velmora::model
