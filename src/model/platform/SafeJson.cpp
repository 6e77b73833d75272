/*
 * Parses JSON text into a juce::var by recursive descent, with a cap on nesting and an error that
 * names the line. parseJsonSafely() first makes the text well-formed UTF-8, then runs one parser
 * over it and hands the value out only on success. Inside the parser, parseValue() picks a branch
 * by the first character, and objects and arrays call it again for their members. The functions
 * share one read position, and a false from any of them passes straight up to parse().
 */
#include "model/platform/SafeJson.h"
#include "model/platform/SafeText.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
/** The character of a one-letter escape: the JSON ones, and "\a" as the framework's writer uses it; 0 for any
    other letter.
*/
juce::juce_wchar simpleEscape (juce::juce_wchar letter) noexcept
{
    switch (letter)
    {
        case '"':
            return '"';
        case '\\':
            return '\\';
        case '/':
            return '/';
        case 'a':
            return '\a';
        case 'b':
            return '\b';
        case 'f':
            return '\f';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 't':
            return '\t';
        default:
            return 0;
    }
}

// Serves one text. Each parse function starts with p on the first character of its item and, on
// success, leaves it just behind the last. The text's terminating zero matches no expected
// character, so it stops every loop without a separate length check.
class CappedJsonParser
{
public:
    CappedJsonParser (const juce::String& text, int maxDepthIn)
        : p (text.getCharPointer())
        , maxDepth (maxDepthIn)
    {
    }

    juce::Result parse (juce::var& result)
    {
        skipSpace();

        if (! parseValue (result, 0))
            return fail();

        skipSpace();

        // Only white space may follow the value: "1 2" is refused here.
        if (! p.isEmpty())
        {
            error = "unexpected text after the value";
            return fail();
        }

        return juce::Result::ok();
    }

private:
    juce::String::CharPointerType p;
    const int maxDepth;
    // Counted in skipSpace() alone, which is enough because a raw line break inside a string is
    // refused.
    int line = 1;
    juce::String error;

    juce::Result fail() const { return juce::Result::fail ("line " + juce::String (line) + ": " + error); }

    // Keeps the first reason, which is the most exact one: when readHex4() has refused a bad
    // digit, the caller's "a lone surrogate" does not replace it. Returns false so that a caller
    // can fail and return in one statement.
    bool refuse (const char* reason)
    {
        if (error.isEmpty())
            error = reason;

        return false;
    }

    void skipSpace()
    {
        for (;;)
        {
            const auto c = *p;

            if (c == '\n')
                ++line;
            else if (c != ' ' && c != '\t' && c != '\r')
                return;

            ++p;
        }
    }

    // Compares just the letters of the word. "trueish" passes here and leaves "ish", which the
    // caller then refuses as text that does not belong.
    bool expectWord (const char* word)
    {
        for (; *word != 0; ++word, ++p)
            if (*p != (juce::juce_wchar) *word)
                return refuse ("unknown word");

        return true;
    }

    bool parseValue (juce::var& result, int depth)
    {
        switch (*p)
        {
            case '{':
                return parseObject (result, depth + 1);
            case '[':
                return parseArray (result, depth + 1);
            case '"':
            {
                juce::String s;

                if (! parseString (s))
                    return false;

                result = s;
                return true;
            }
            case 't':
                // The value is set before the word is checked; a wrong word fails the whole parse,
                // so the early value is not handed out.
                result = true;
                return expectWord ("true");
            case 'f':
                result = false;
                return expectWord ("false");
            case 'n':
                result = juce::var();
                return expectWord ("null");
            default:
                return parseNumber (result);
        }
    }

    bool parseObject (juce::var& result, int depth)
    {
        // Depth counts open objects and arrays, and this bounds the recursion and with it the
        // stack. With maxDepth 2, [[1]] passes and [[[1]]] is refused; with 0 only a plain value
        // passes.
        if (depth > maxDepth)
            return refuse ("nested too deeply");

        ++p;
        auto object = juce::DynamicObject::Ptr (new juce::DynamicObject());
        skipSpace();

        if (*p == '}')
        {
            ++p;
            result = object.get();
            return true;
        }

        for (;;)
        {
            skipSpace();
            juce::String key;

            // Also refuses a comma before the closing brace, as in {"a":1,}, since a name has to
            // follow each comma.
            if (*p != '"')
                return refuse ("a member name in double quotes expected");

            if (! parseString (key))
                return false;

            skipSpace();

            if (*p != ':')
                return refuse ("':' expected");

            ++p;
            skipSpace();
            juce::var value;

            if (! parseValue (value, depth))
                return false;

            // A juce::Identifier may not be empty, so a member named "" is parsed for its syntax
            // and then dropped. A repeated name replaces the earlier value: {"a":1,"a":2} gives 2.
            if (key.isNotEmpty())
                object->setProperty (key, value);

            skipSpace();

            if (*p == ',')
            {
                ++p;
                continue;
            }

            if (*p != '}')
                return refuse ("',' or '}' expected");

            ++p;
            // The var takes its own reference to the object, which therefore outlives the local
            // pointer.
            result = object.get();
            return true;
        }
    }

    bool parseArray (juce::var& result, int depth)
    {
        if (depth > maxDepth)
            return refuse ("nested too deeply");

        ++p;
        juce::Array<juce::var> items;
        skipSpace();

        if (*p == ']')
        {
            ++p;
            result = items;
            return true;
        }

        for (;;)
        {
            skipSpace();
            juce::var value;

            // For [1,] this meets the bracket and fails with "a value expected".
            if (! parseValue (value, depth))
                return false;

            items.add (std::move (value));
            skipSpace();

            if (*p == ',')
            {
                ++p;
                continue;
            }

            if (*p != ']')
                return refuse ("',' or ']' expected");

            ++p;
            result = std::move (items);
            return true;
        }
    }

    // Reads exactly four hex digits, the highest first: "00e9" gives 0xe9. The end of the text is
    // no digit, so a cut escape is refused.
    bool readHex4 (juce::juce_wchar& value)
    {
        value = 0;

        for (int i = 0; i < 4; ++i)
        {
            const int digit = juce::CharacterFunctions::getHexDigitValue (*p);

            if (digit < 0)
                return refuse ("a bad \\u escape");

            value = (value << 4) | (juce::juce_wchar) digit;
            ++p;
        }

        return true;
    }

    bool parseString (juce::String& result)
    {
        ++p;
        juce::MemoryOutputStream out;

        for (;;)
        {
            // A run of plain characters is copied whole: the text is well-formed UTF-8, so the bytes of a character
            // beyond ASCII are never a quote, a backslash or a control character
            const auto* run = p.getAddress();
            auto* end = run;

            // The terminating zero is below 0x20 and ends the run as well.
            while (static_cast<unsigned char> (*end) >= 0x20 && *end != '"' && *end != '\\')
                ++end;

            if (end != run)
            {
                out.write (run, static_cast<size_t> (end - run));
                // The run stopped at an ASCII byte, so p lands on the start of a character.
                p = juce::String::CharPointerType (end);
            }

            auto c = *p;

            // Tested before p moves on, so that the position does not pass the terminator.
            if (c == 0)
                return refuse ("a string is not closed");

            ++p;

            if (c == '"')
                break;

            if (c < 0x20)
                return refuse ("a control character in a string");

            if (c == '\\')
            {
                const auto e = *p;

                if (e == 0)
                    return refuse ("a string is not closed");

                ++p;

                if (e != 'u')
                {
                    c = simpleEscape (e);

                    if (c == 0)
                        return refuse ("an unknown escape");
                }
                else
                {
                    if (! readHex4 (c))
                        return false;

                    if (c >= 0xd800 && c <= 0xdbff)
                    {
                        juce::juce_wchar low = 0;

                        // The second character is read only when the first is a backslash, so this
                        // does not look past the end.
                        if (*p != '\\' || *(p + 1) != 'u')
                            return refuse ("a lone surrogate");

                        p += 2;

                        if (! readHex4 (low) || low < 0xdc00 || low > 0xdfff)
                            return refuse ("a lone surrogate");

                        c = 0x10000 + ((c - 0xd800) << 10) + (low - 0xdc00);
                    }
                    else if (c >= 0xdc00 && c <= 0xdfff)
                    {
                        return refuse ("a lone surrogate");
                    }

                    // A juce::String ends at its first zero, so the rest of the string would be
                    // lost.
                    if (c == 0)
                        return refuse ("a zero character in a string");
                }
            }

            // Four bytes hold the longest UTF-8 form, and a surrogate pair gives at most 0x10ffff,
            // which needs four.
            char bytes[4];
            const auto length = juce::CharPointer_UTF8::getBytesRequiredFor (c);
            juce::CharPointer_UTF8 (bytes).write (c);
            out.write (bytes, length);
        }

        result = out.toUTF8();
        return true;
    }

    bool parseNumber (juce::var& result)
    {
        juce::String::CharPointerType start = p;
        bool whole = true;

        if (*p == '-')
            ++p;

        // Nothing more is taken after a leading zero: "012" stops at "12", which the caller
        // refuses. A lone "-" and any character that starts no value end in the last branch.
        if (*p == '0')
            ++p;
        else if (*p >= '1' && *p <= '9')
            while (*p >= '0' && *p <= '9')
                ++p;
        else
            return refuse ("a value expected");

        if (*p == '.')
        {
            whole = false;
            ++p;

            if (! (*p >= '0' && *p <= '9'))
                return refuse ("a digit expected after '.'");

            while (*p >= '0' && *p <= '9')
                ++p;
        }

        if (*p == 'e' || *p == 'E')
        {
            whole = false;
            ++p;

            if (*p == '+' || *p == '-')
                ++p;

            if (! (*p >= '0' && *p <= '9'))
                return refuse ("a digit expected in the exponent");

            while (*p >= '0' && *p <= '9')
                ++p;
        }

        // The number's characters are ASCII; from_chars reads them exactly, whatever the process's locale.
        const auto text = juce::String (start, p).toStdString();
        const char* const first = text.data();
        const char* const last = first + text.size();

        // Eighteen characters, sign included, stay within an int64, so the conversion cannot
        // overflow and its result needs no check. A longer whole number goes on as a double and
        // may lose its last digits.
        if (whole && text.size() <= 18)
        {
            juce::int64 value = 0;
            std::from_chars (first, last, value);

            // 2147483647 becomes an int, 2147483648 an int64.
            if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
                result = (int) value;
            else
                result = value;

            return true;
        }

        double value = 0.0;

        // Refuses a number that a double cannot hold, such as 1e400, rather than passing on an
        // infinity.
        if (std::from_chars (first, last, value).ec != std::errc() || ! std::isfinite (value))
            return refuse ("a number out of range");

        result = value;
        return true;
    }
};
} // namespace

juce::Result parseJsonSafely (const juce::String& text, juce::var& result, int maxDepth)
{
    // Cleared first, so after a failure the caller holds a void var and no half-read value.
    result = juce::var();
    juce::var parsed;
    // Has to outlive the parser, which keeps only a pointer into its bytes; the copying of whole
    // runs in parseString() relies on the UTF-8 being well formed.
    const auto wellFormed = withWellFormedUtf8 (text);
    auto outcome = CappedJsonParser (wellFormed, maxDepth).parse (parsed);

    if (outcome.wasOk())
        result = std::move (parsed);

    return outcome;
}

} // namespace velmora::model
