/*
 * Turns numbers, colours, flags and curve points into XML attribute text and back. The put
 * functions hand their text to an AttributeOut, which either sets it on a juce::XmlElement or
 * appends it to a string, so both ways of writing share one number format. Reading runs through
 * AttributeIn::find, then a parser that reports whether the text was usable, then a clamp or the
 * caller's default. Points are added one at a time by appendPoint, and finishPoints must follow
 * the last one, since appendPoint does no sorting. New children wait in a ChildList until moveInto
 * gives them to their parent.
 */
#include "model/notes/curves/CurveEval.h"
#include "model/notes/text/NotesXml.h"
#include "model/notes/text/NotesXmlInternal.h"
#include "model/notes/text/NotesXmlText.h"
#include "model/notes/text/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace notesxml
{
namespace
{
/** The shortest text that reads back as the same value, into buffer (at least 40 characters); its length. */
template <typename Real>
size_t formatShortest (Real value, char* buffer)
{
    // NaN and the infinities have no text the readers would take back, so they are written as "0".
    // Negative zero compares equal to zero and loses its sign here.
    if (value == Real (0) || ! std::isfinite (value))
    {
        buffer[0] = '0';
        return 1;
    }

    // The overload for Real matters: 0.1f as a float gives "0.1", while the same value widened to
    // a double would give "0.10000000149011612".
    auto result = std::to_chars (buffer, buffer + 40, value);

    if (result.ec != std::errc())
    {
        buffer[0] = '0';
        return 1;
    }

    return (size_t) (result.ptr - buffer);
}

// Needs no error check: a 32-bit int takes at most 11 characters, well within the 40 that callers
// provide.
size_t formatInt (int value, char* buffer)
{
    return (size_t) (std::to_chars (buffer, buffer + 40, value).ptr - buffer);
}

// Writes exactly eight digits, highest first and without a terminator, so callers must pass the
// length on. The first shift is 28 and the last 0: 0xff22c55e becomes "ff22c55e".
void formatColourDigits (std::uint32_t argb, char* text)
{
    static const char digits[] = "0123456789abcdef";

    for (int i = 0; i < 8; ++i)
        text[i] = digits[(argb >> (28 - 4 * i)) & 0xfu];
}

// Leaves the quote open: the caller appends the value and then the closing quote.
void appendName (std::string& out, const juce::Identifier& name)
{
    out.push_back (' ');
    auto* raw = name.getCharPointer().getAddress();
    out.append (raw, std::strlen (raw));
    out += "=\"";
}

bool isSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

/** The text without leading white space and one leading "+" (not before another sign). */
const char* skipLead (const char* p, const char* end) noexcept
{
    while (p < end && isSpace (*p))
        ++p;

    // from_chars accepts a minus but no plus, so "+5" must lose its sign here. "+-5" keeps its
    // plus and is then refused instead of being read as -5.
    if (p + 1 < end && *p == '+' && p[1] != '-' && p[1] != '+')
        ++p;

    return p;
}

int hexValue (char c) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Limits the value while it still has 64 bits. With a range of 0 to 127, 4294967297 gives 127;
// narrowing first would wrap it to 1.
int clampToInt (juce::int64 value, int lo, int hi) noexcept
{
    return (int) juce::jlimit ((juce::int64) lo, (juce::int64) hi, value);
}
} // namespace

//==============================================================================
juce::String formatReal (double value)
{
    // The buffer gets no terminator, so the string is built from the returned length.
    char buffer[40];
    return juce::String (buffer, formatShortest (value, buffer));
}

juce::String formatReal32 (float value)
{
    char buffer[40];
    return juce::String (buffer, formatShortest (value, buffer));
}

juce::String formatColour (std::uint32_t argb)
{
    char text[8];
    formatColourDigits (argb, text);
    return juce::String (text, 8);
}

//==============================================================================
void ElementAttributes::plain (const juce::Identifier& name, const char* value, size_t length)
{
    element.setAttribute (name, juce::String (value, length));
}

// The element keeps the raw text; JUCE escapes it when the element is written out.
void ElementAttributes::text (const juce::Identifier& name, const juce::String& value)
{
    element.setAttribute (name, value);
}

// The value is not escaped, so it must hold no quote, ampersand or angle bracket. The number,
// colour and flag writers below meet this; anything else belongs in text().
void TextAttributes::plain (const juce::Identifier& name, const char* value, size_t length)
{
    // put together on the stack and appended at once: this runs for every number of every point
    auto* raw = name.getCharPointer().getAddress();
    const auto nameLength = std::strlen (raw);
    char piece[128];

    // The 4 counts the space, the equals sign and the two quotes. A name of 3 characters with a
    // value of 17 takes 24 bytes; a total above 128 goes straight to the string instead.
    if (nameLength + length + 4 > sizeof (piece))
    {
        appendName (out, name);
        out.append (value, length);
        out.push_back ('"');
        return;
    }

    piece[0] = ' ';
    std::memcpy (piece + 1, raw, nameLength);
    piece[nameLength + 1] = '=';
    piece[nameLength + 2] = '"';
    std::memcpy (piece + nameLength + 3, value, length);
    piece[nameLength + length + 3] = '"';
    out.append (piece, nameLength + length + 4);
}

void TextAttributes::text (const juce::Identifier& name, const juce::String& value)
{
    appendName (out, name);
    appendEscapedText (out, value, true);
    out.push_back ('"');
}

void putInt (AttributeOut& out, const juce::Identifier& name, int value)
{
    char buffer[40];
    out.plain (name, buffer, formatInt (value, buffer));
}

void putReal (AttributeOut& out, const juce::Identifier& name, double value)
{
    char buffer[40];
    out.plain (name, buffer, formatShortest (value, buffer));
}

void putReal32 (AttributeOut& out, const juce::Identifier& name, float value)
{
    char buffer[40];
    out.plain (name, buffer, formatShortest (value, buffer));
}

void putColour (AttributeOut& out, const juce::Identifier& name, std::uint32_t argb)
{
    char text[8];
    formatColourDigits (argb, text);
    out.plain (name, text, 8);
}

// There is no form for false: the caller leaves the attribute out, and the reader's default then
// decides.
void putFlag (AttributeOut& out, const juce::Identifier& name) { out.plain (name, "1", 1); }

// Writes false as "0", so that a stored false differs from an absent attribute. This matters
// wherever the reader's default is true.
void putBool (AttributeOut& out, const juce::Identifier& name, bool value) { out.plain (name, value ? "1" : "0", 1); }

// Time and value are written even when zero, the rest only when it differs from zero or false. A
// plain point therefore has exactly two attributes, which is what the short path in appendPoint
// looks for.
void putPointAttributes (AttributeOut& out, const CurvePoint& point)
{
    putReal (out, key::t, point.t);
    putReal (out, key::v, point.value);

    if (point.inX() != 0.0)
        putReal (out, key::hix, point.inX());
    if (point.inY() != 0.0)
        putReal (out, key::hiy, point.inY());
    if (point.outX() != 0.0)
        putReal (out, key::hox, point.outX());
    if (point.outY() != 0.0)
        putReal (out, key::hoy, point.outY());
    if (point.isBroken())
        putFlag (out, key::hb);
    if (point.isAuto())
        putFlag (out, key::au);
}

// The set functions wrap the element in an ElementAttributes and use the put function of the same
// kind, so the text cannot differ from that of the string writer.
void setInt (juce::XmlElement& element, const juce::Identifier& name, int value)
{
    ElementAttributes out (element);
    putInt (out, name, value);
}

void setReal (juce::XmlElement& element, const juce::Identifier& name, double value)
{
    ElementAttributes out (element);
    putReal (out, name, value);
}

void setReal32 (juce::XmlElement& element, const juce::Identifier& name, float value)
{
    ElementAttributes out (element);
    putReal32 (out, name, value);
}

void setColour (juce::XmlElement& element, const juce::Identifier& name, std::uint32_t argb)
{
    ElementAttributes out (element);
    putColour (out, name, argb);
}

void setFlag (juce::XmlElement& element, const juce::Identifier& name)
{
    ElementAttributes out (element);
    putFlag (out, name);
}

void setBool (juce::XmlElement& element, const juce::Identifier& name, bool value)
{
    ElementAttributes out (element);
    putBool (out, name, value);
}

//==============================================================================
bool parseReal (const char* begin, const char* end, double& result)
{
    // Uses the default BeyondDouble::none, so "inf" and "1e999" count as failures. On failure the
    // result keeps its old value, and text after the number is ignored: "0.5abc" gives 0.5.
    const auto value = readNumber (begin, end);

    if (! value.has_value())
        return false;

    result = *value;
    return true;
}

bool parseReal (const juce::String& text, double& result)
{
    auto* begin = text.toRawUTF8();
    return parseReal (begin, begin + std::strlen (begin), result);
}

// Tries a 64-bit whole number first, which keeps every digit exact, and goes through a double only
// when that does not fit. Returns false with the result untouched when the text starts with no
// number.
bool parseInteger (const char* begin, const char* end, juce::int64& result)
{
    auto* p = skipLead (begin, end);

    juce::int64 whole = 0;
    auto parsed = std::from_chars (p, end, whole, 10);

    if (parsed.ec == std::errc())
    {
        // A whole number that stops at a point or an exponent is only the start of a real. Without
        // this test "1e3" would read as 1 instead of 1000; "12abc" still reads as 12.
        auto next = parsed.ptr < end ? *parsed.ptr : '\0';

        if (next != '.' && next != 'e' && next != 'E')
        {
            result = whole;
            return true;
        }
    }

    // a real, or a whole number beyond 64 bits: truncate toward zero and saturate
    double real = 0.0;
    auto parsedReal = std::from_chars (p, end, real, std::chars_format::general);

    // from_chars also takes "inf" and "nan"; the finite test sends both to the final return of
    // false.
    if (parsedReal.ec == std::errc() && std::isfinite (real))
    {
        // The limit lies below 2^63 (about 9.22e18), so the cast cannot overflow. "1e19" gives
        // 9000000000000000000 and "-2.7" gives -2.
        constexpr double limit = 9.0e18;
        result = (juce::int64) std::trunc (juce::jlimit (-limit, limit, real));
        return true;
    }

    if (parsedReal.ec == std::errc::result_out_of_range && parsedReal.ptr != p)
    {
        // too large for a double: saturate by its sign
        result = (*p == '-') ? std::numeric_limits<juce::int64>::min() : std::numeric_limits<juce::int64>::max();
        return true;
    }

    return false;
}

bool parseInteger (const juce::String& text, juce::int64& result)
{
    auto* begin = text.toRawUTF8();
    return parseInteger (begin, begin + std::strlen (begin), result);
}

// Takes a negative decimal as a signed 32-bit colour, or 6 or 8 hex digits with an optional "#" or
// "0x". The result is assigned only once the whole text has passed.
bool parseColour (const juce::String& text, std::uint32_t& result)
{
    auto trimmed = text.trim();

    if (trimmed.startsWithChar ('-'))
    {
        juce::int64 signedValue = 0;

        // Only the lower bound needs a test, as a text that starts with a minus cannot give a
        // value above zero.
        if (! parseInteger (trimmed, signedValue)
            || signedValue < (juce::int64) std::numeric_limits<std::int32_t>::min())
            return false;

        // Reuses the bits of the signed value: "-1" gives 0xffffffff and "-16777216" gives
        // 0xff000000.
        result = (std::uint32_t) (std::int32_t) signedValue;
        return true;
    }

    auto* p = trimmed.toRawUTF8();

    // Reading p[1] stays within the text: it is looked at only when p[0] is '0', so at worst it is
    // the terminator.
    if (*p == '#')
        ++p;
    else if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        p += 2;

    auto digits = std::strlen (p);

    // The count is in bytes, so a character outside ASCII may pass here but then fails in
    // hexValue.
    if (digits != 8 && digits != 6)
        return false;

    std::uint32_t value = 0;

    for (size_t i = 0; i < digits; ++i)
    {
        auto d = hexValue (p[i]);

        if (d < 0)
            return false;

        // Each digit moves the earlier ones up by 4 bits; eight digits fill the 32 bits exactly.
        value = (value << 4) | (std::uint32_t) d;
    }

    // Six digits carry no alpha and become opaque: "22c55e" gives 0xff22c55e.
    result = digits == 6 ? (0xff000000u | value) : value;
    return true;
}

//==============================================================================
bool ElementAttributesIn::find (const juce::Identifier& name, const char*& value, size_t& length) const
{
    // Asked first because getStringAttribute returns an empty string for a missing attribute,
    // which would look the same as an empty one.
    if (! element.hasAttribute (name))
        return false;

    // The pointer leads into the element's own string, so it must not be used after the attribute
    // is changed or the element is gone.
    value = element.getStringAttribute (name).toRawUTF8();
    length = std::strlen (value);
    return true;
}

bool hasAttribute (const AttributeIn& in, const juce::Identifier& name)
{
    const char* value = nullptr;
    size_t length = 0;
    return in.find (name, value, length);
}

juce::String readString (const AttributeIn& in, const juce::Identifier& name)
{
    const char* value = nullptr;
    size_t length = 0;

    if (! in.find (name, value, length))
        return {};

    return juce::String::fromUTF8 (value, (int) length);
}

namespace
{
/** readReal, telling as well whether the attribute is there. */
double readReal (const AttributeIn& in, const juce::Identifier& name, double def, double lo, double hi, bool& present)
{
    // The flag reports that the attribute exists, not that it could be read: "abc" returns def
    // with present set to true. The default itself is not clamped.
    const char* text = nullptr;
    size_t length = 0;
    double value = 0.0;
    present = in.find (name, text, length);

    if (! present || ! parseReal (text, text + length, value))
        return def;

    return juce::jlimit (lo, hi, value);
}
} // namespace

double readReal (const AttributeIn& in, const juce::Identifier& name, double def, double lo, double hi)
{
    bool present = false;
    return readReal (in, name, def, lo, hi, present);
}

// A number outside the range moves to the nearest end: 9 with a range of 0 to 2 gives 2. readEnum
// gives def in that case.
int readInt (const AttributeIn& in, const juce::Identifier& name, int def, int lo, int hi)
{
    const char* text = nullptr;
    size_t length = 0;
    juce::int64 value = 0;

    if (! in.find (name, text, length) || ! parseInteger (text, text + length, value))
        return def;

    return clampToInt (value, lo, hi);
}

// For codes, where the nearest end would be a different choice and not a close one, so a number
// outside the range counts as unreadable. The test on 64 bits also makes the final cast exact.
int readEnum (const AttributeIn& in, const juce::Identifier& name, int def, int lo, int hi)
{
    const char* text = nullptr;
    size_t length = 0;
    juce::int64 value = 0;

    if (! in.find (name, text, length) || ! parseInteger (text, text + length, value) || value < lo || value > hi)
        return def;

    return (int) value;
}

// The default serves only an absent attribute. Once it is there, "true" in any case or a number
// other than zero means true, and any other text, such as "yes" or an empty one, means false even
// when def is true.
bool readFlag (const AttributeIn& in, const juce::Identifier& name, bool def)
{
    if (! hasAttribute (in, name))
        return def;

    const auto text = readString (in, name);

    if (text.trim().equalsIgnoreCase ("true"))
        return true;

    double value = 0.0;
    return parseReal (text, value) && value != 0.0;
}

std::uint32_t readColour (const AttributeIn& in, const juce::Identifier& name, std::uint32_t def)
{
    std::uint32_t value = def;

    if (hasAttribute (in, name) && parseColour (readString (in, name), value))
        return value;

    return def;
}

// Counts characters, not bytes, so a cut never splits a UTF-8 sequence.
juce::String readText (const AttributeIn& in, const juce::Identifier& name, int maxChars)
{
    const auto text = readString (in, name);
    return text.length() > maxChars ? text.substring (0, maxChars) : text;
}

double readReal (const juce::XmlElement& element, const juce::Identifier& name, double def, double lo, double hi)
{
    // The temporary wrapper lives until the call returns, and the result is a plain value, so no
    // pointer from find outlives it.
    return readReal (ElementAttributesIn (element), name, def, lo, hi);
}

int readInt (const juce::XmlElement& element, const juce::Identifier& name, int def, int lo, int hi)
{
    return readInt (ElementAttributesIn (element), name, def, lo, hi);
}

int readEnum (const juce::XmlElement& element, const juce::Identifier& name, int def, int lo, int hi)
{
    return readEnum (ElementAttributesIn (element), name, def, lo, hi);
}

bool readFlag (const juce::XmlElement& element, const juce::Identifier& name, bool def)
{
    return readFlag (ElementAttributesIn (element), name, def);
}

std::uint32_t readColour (const juce::XmlElement& element, const juce::Identifier& name, std::uint32_t def)
{
    return readColour (ElementAttributesIn (element), name, def);
}

juce::String readText (const juce::XmlElement& element, const juce::Identifier& name, int maxChars)
{
    // Reads the element's string directly, which spares the trip through raw UTF-8 that readString
    // makes.
    auto& text = element.getStringAttribute (name);
    return text.length() > maxChars ? text.substring (0, maxChars) : text;
}

//==============================================================================
juce::XmlElement& ChildList::add (const juce::Identifier& tag)
{
    // Each element has its own heap allocation, so the returned reference stays good while the
    // list grows.
    children.push_back (std::make_unique<juce::XmlElement> (tag));
    return *children.back();
}

void ChildList::add (std::unique_ptr<juce::XmlElement> child)
{
    // Null is dropped here, so moveInto can release each entry without a test.
    if (child != nullptr)
        children.push_back (std::move (child));
}

void ChildList::moveInto (juce::XmlElement& parent)
{
    // An empty parent gets the children from last to first: A, B, C go in as C, B, A and end up as
    // A, B, C. With children already there this would put the new ones in front of them, so they
    // are appended instead.
    if (parent.getFirstChildElement() == nullptr)
    {
        // prepending from the back keeps the order and costs nothing per child
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            parent.prependChildElement (it->release());
    }
    else
    {
        for (auto& child : children)
            parent.addChildElement (child.release());
    }

    // Only emptied pointers are left by now. Clearing them makes the list ready for reuse, and a
    // second moveInto adds nothing.
    children.clear();
}

void writePoints (ChildList& children, const juce::Identifier& tag, const CurvePointList& points)
{
    for (auto& point : points)
    {
        ElementAttributes out (children.add (tag));
        putPointAttributes (out, point);
    }
}

void appendPoint (CurvePointList& points, const AttributeIn& element, const PointRange& range, int cap)
{
    // Points past the cap are dropped without notice, so the first ones in document order are
    // kept, whatever their times.
    if ((int) points.size() >= cap)
        return;

    CurvePoint point;
    bool hasTime = false, hasValue = false;
    point.t = readReal (element, key::t, 0.0, range.tMin, range.tMax, hasTime);
    point.value = readReal (element, key::v, 0.0, range.valueMin, range.valueMax, hasValue);

    // Most points are written with these two alone: then nothing else is there to look up.
    if (hasTime && hasValue && element.count() == 2)
    {
        // A count of 2 is not enough alone, since the two could be a time and a handle; with both
        // t and v present there is no room for a third. The handles and flags stay as CurvePoint
        // starts them.
        points.push_back (std::move (point));
        return;
    }

    // Handles are offsets to either side, so their range is symmetric; an absent one reads as 0,
    // matching what putPointAttributes leaves out.
    point.setHandles (readReal (element, key::hix, 0.0, -range.handleX, range.handleX),
                      readReal (element, key::hiy, 0.0, -range.handleY, range.handleY),
                      readReal (element, key::hox, 0.0, -range.handleX, range.handleX),
                      readReal (element, key::hoy, 0.0, -range.handleY, range.handleY));
    point.setBroken (readFlag (element, key::hb));
    point.setAuto (readFlag (element, key::au));
    points.push_back (std::move (point));
}

void appendPoint (CurvePointList& points, const juce::XmlElement& element, const PointRange& range, int cap)
{
    appendPoint (points, ElementAttributesIn (element), range, cap);
}

void finishPoints (CurvePointList& points)
{
    // written lists come in order: sortByT leaves them as they are, without the sort's buffer
    sortByT (points);
}

void finishPoints (SharedCurvePoints& points)
{
    // a list in order is not made the reader's own copy
    if (! isSortedByT (points.list()))
        sortByT (points.edit());
}

// Keeps the rule that a pair is either -1, -1 or two rising indices into the points. With 4
// points, 1 and 3 stay, while 1 and 4, 2 and 2, or -1 and 2 all become -1, -1, so no half-anchored
// pair remains.
void fixAnchorPair (int& a0, int& a1, int pointCount) noexcept
{
    auto unanchored = a0 == -1 && a1 == -1;
    auto valid = a0 >= 0 && a0 < a1 && a1 < pointCount;

    if (! unanchored && ! valid)
        a0 = a1 = -1;
}
} // namespace notesxml

} // namespace velmora::model

//==============================================================================
