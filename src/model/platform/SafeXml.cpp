#include "model/platform/SafeXml.h"
#include "model/platform/SafeText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string_view>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
/** Byte classes of the scanner, looked up once a byte instead of compared in turn. */
enum ByteClass : unsigned char
{
    nameStartByte = 1,
    nameByte = 2,
    valueStopByte = 4, // ends a run of plain characters in an attribute value: zero, '<', '&' or a quote
    textStopByte = 8, // ends a run of plain text: zero, '<' or '&'
    controlByte = 16 // a control character XML does not allow: below 0x20 other than tab, line feed and return
};

constexpr std::array<unsigned char, 256> makeByteClasses()
{
    std::array<unsigned char, 256> classes {};

    for (int c = 0; c < 256; ++c)
    {
        const bool start = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
        const bool name = start || (c >= '0' && c <= '9') || c == '-' || c == '.';
        const bool textStop = c == 0 || c == '<' || c == '&';
        const bool valueStop = textStop || c == '"' || c == '\'';
        const bool control = c > 0 && c < 0x20 && c != '\t' && c != '\n' && c != '\r';
        classes[(size_t) c] =
            (unsigned char) ((start ? nameStartByte : 0) | (name ? nameByte : 0) | (valueStop ? valueStopByte : 0)
                             | (textStop ? textStopByte : 0) | (control ? controlByte : 0));
    }

    return classes;
}

constexpr auto byteClasses = makeByteClasses();

inline bool hasClass (char c, ByteClass byteClass) noexcept
{
    return (byteClasses[(unsigned char) c] & byteClass) != 0;
}

/** True when the text holds a character that XML does not allow anywhere: a control character other than tab,
    line feed and return, or U+FFFE or U+FFFF (their UTF-8 forms). */
bool holdsForbiddenCharacter (const char* text) noexcept
{
    for (auto* p = reinterpret_cast<const unsigned char*> (text); *p != 0; ++p)
    {
        if ((byteClasses[*p] & controlByte) != 0)
            return true;

        if (*p == 0xef && p[1] == 0xbf && (p[2] == 0xbe || p[2] == 0xbf))
            return true;
    }

    return false;
}

// A strict reader of the plain XML our files use: it accepts only well-formed text made of elements,
// attributes (each name once in an element), text, the predefined character references and numeric ones to
// characters XML allows (the framework's writer escapes control characters as such references), comments, CDATA
// sections and one leading XML declaration of the standard form. The framework's parser is lenient and can lose
// its place, sometimes for ever, on text outside that, or read part of a damaged document as if it were whole;
// anything this reader accepts parses predictably.
class StrictXmlScanner
{
public:
    StrictXmlScanner (const char* text, int maxDepthIn, bool allowDocumentTypeIn)
        : p (text)
        , maxDepth (maxDepthIn)
        , allowDocumentType (allowDocumentTypeIn)
    {
    }

    bool scan()
    {
        if (holdsForbiddenCharacter (p))
            return false;

        if (startsWith ("\xef\xbb\xbf"))
            p += 3;

        skipSpace();

        if (startsWith ("<?xml") && ! declaration())
            return false;

        if (! skipMisc (true))
            return false;

        if (*p != '<' || ! element (1))
            return false;

        return skipMisc (false) && *p == 0;
    }

private:
    const char* p;
    const int maxDepth;
    const bool allowDocumentType;
    std::vector<std::string_view> attributeNames; // the current element's

    static bool isNameStart (char c) noexcept { return hasClass (c, nameStartByte); }

    static bool isNameChar (char c) noexcept { return hasClass (c, nameByte); }

    static bool isSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    bool startsWith (const char* s) const noexcept { return std::strncmp (p, s, std::strlen (s)) == 0; }

    void skipSpace() noexcept
    {
        while (isSpace (*p))
            ++p;
    }

    bool skipPast (const char* terminator) noexcept
    {
        auto* found = std::strstr (p, terminator);

        if (found == nullptr)
            return false;

        p = found + std::strlen (terminator);
        return true;
    }

    /** Comments and white space (and before the root, one plain document type declaration). */
    bool skipMisc (bool beforeRoot)
    {
        for (;;)
        {
            skipSpace();

            if (startsWith ("<!--"))
            {
                p += 4;

                if (! skipPast ("-->"))
                    return false;
            }
            else if (beforeRoot && allowDocumentType && startsWith ("<!DOCTYPE"))
            {
                auto* end = std::strchr (p, '>');

                if (end == nullptr || std::memchr (p, '[', (size_t) (end - p)) != nullptr)
                    return false;

                p = end + 1;
            }
            else
            {
                return true;
            }
        }
    }

    /** After an attribute's name: the "=" between spaces and the value's opening quote, which goes into quote. */
    bool openValue (char& quote) noexcept
    {
        skipSpace();

        if (*p++ != '=')
            return false;

        skipSpace();
        quote = *p++;
        return quote == '"' || quote == '\'';
    }

    /** The XML declaration: a version 1.x, then an encoding name and a standalone flag, each optional. */
    bool declaration() noexcept
    {
        // at "<?xml"
        p += 5;

        const auto pseudoAttribute = [this] (const char* key, auto&& valueIsGood)
        {
            auto* before = p;

            if (! isSpace (*p))
                return false;

            skipSpace();

            if (! startsWith (key))
            {
                p = before;
                return false;
            }

            p += std::strlen (key);
            char quote = 0;

            if (! openValue (quote))
                return false;

            auto* value = p;

            while (*p != quote && *p != 0 && *p != '<' && *p != '>')
                ++p;

            if (*p != quote || ! valueIsGood (value, (size_t) (p - value)))
                return false;

            ++p;
            return true;
        };

        const auto isVersion = [] (const char* v, size_t length)
        {
            if (length < 3 || std::strncmp (v, "1.", 2) != 0)
                return false;

            return std::all_of (v + 2, v + length, [] (char c) { return c >= '0' && c <= '9'; });
        };

        const auto isEncodingName = [] (const char* v, size_t length)
        {
            if (length == 0 || ! std::isalpha ((unsigned char) v[0]))
                return false;

            return std::all_of (v + 1, v + length,
                                [] (char c)
                                { return std::isalnum ((unsigned char) c) || c == '.' || c == '_' || c == '-'; });
        };

        const auto isYesOrNo = [] (const char* v, size_t length)
        { return (length == 3 && std::strncmp (v, "yes", 3) == 0) || (length == 2 && std::strncmp (v, "no", 2) == 0); };

        if (! pseudoAttribute ("version", isVersion))
            return false;

        for (auto* key : { "encoding", "standalone" })
        {
            auto* before = p;

            if (! pseudoAttribute (key, key[0] == 'e' ? +isEncodingName : +isYesOrNo))
            {
                // absent (nothing read) is fine; present and wrong is not
                if (p != before)
                    return false;
            }
        }

        skipSpace();

        if (! startsWith ("?>"))
            return false;

        p += 2;
        return true;
    }

    bool name (const char*& start, size_t& length) noexcept
    {
        if (! isNameStart (*p))
            return false;

        start = p;

        while (isNameChar (*p))
            ++p;

        length = (size_t) (p - start);
        return true;
    }

    bool reference() noexcept
    {
        // at '&'
        ++p;

        if (*p == '#')
        {
            ++p;
            const bool hex = *p == 'x';
            p += hex ? 1 : 0;
            int digits = 0;
            juce::uint32 value = 0;

            while (std::isxdigit ((unsigned char) *p) && (hex || std::isdigit ((unsigned char) *p)) && digits < 8)
            {
                const auto c = (unsigned char) *p;
                const auto digit = (juce::uint32) (c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
                value = value * (hex ? 16u : 10u) + digit;
                ++p;
                ++digits;
            }

            // a character XML allows: not zero, a surrogate, U+FFFE, U+FFFF or past U+10FFFF
            const bool allowed = value != 0 && ! (value >= 0xd800 && value <= 0xdfff) && value != 0xfffe
                                 && value != 0xffff && value <= 0x10ffff;
            return digits > 0 && allowed && *p++ == ';';
        }

        for (auto* entity : { "lt;", "gt;", "amp;", "quot;", "apos;" })
        {
            if (startsWith (entity))
            {
                p += std::strlen (entity);
                return true;
            }
        }

        return false;
    }

    /** True when no two of the element's attribute names are the same. */
    bool namesAreDistinct()
    {
        if (attributeNames.size() < 2)
            return true;

        if (attributeNames.size() <= 8)
        {
            for (size_t i = 1; i < attributeNames.size(); ++i)
                for (size_t j = 0; j < i; ++j)
                    if (attributeNames[i] == attributeNames[j])
                        return false;

            return true;
        }

        std::sort (attributeNames.begin(), attributeNames.end());
        return std::adjacent_find (attributeNames.begin(), attributeNames.end()) == attributeNames.end();
    }

    bool attributes (bool& selfClosing)
    {
        attributeNames.clear();

        for (;;)
        {
            const bool hadSpace = isSpace (*p);
            skipSpace();

            if (*p == '>')
            {
                ++p;
                selfClosing = false;
                return namesAreDistinct();
            }

            if (p[0] == '/' && p[1] == '>')
            {
                p += 2;
                selfClosing = true;
                return namesAreDistinct();
            }

            const char* attributeName = nullptr;
            size_t attributeLength = 0;

            if (! hadSpace || ! name (attributeName, attributeLength))
                return false;

            attributeNames.emplace_back (attributeName, attributeLength);
            char quote = 0;

            if (! openValue (quote))
                return false;

            for (;;)
            {
                while (! hasClass (*p, valueStopByte))
                    ++p;

                if (*p == quote)
                    break;

                if (*p == 0 || *p == '<')
                    return false;

                if (*p == '&')
                {
                    if (! reference())
                        return false;
                }
                else
                {
                    ++p;
                }
            }

            ++p;
        }
    }

    bool element (int depth)
    {
        if (depth > maxDepth)
            return false;

        // at '<'
        ++p;
        const char* tagName = nullptr;
        size_t tagLength = 0;
        bool selfClosing = false;

        if (! name (tagName, tagLength) || ! attributes (selfClosing))
            return false;

        if (selfClosing)
            return true;

        for (;;)
        {
            if (*p == 0)
                return false;

            if (*p == '&')
            {
                if (! reference())
                    return false;

                continue;
            }

            if (*p != '<')
            {
                ++p;

                while (! hasClass (*p, textStopByte))
                    ++p;

                continue;
            }

            if (p[1] == '!' && startsWith ("<!--"))
            {
                p += 4;

                if (! skipPast ("-->"))
                    return false;
            }
            else if (p[1] == '!' && startsWith ("<![CDATA["))
            {
                p += 9;

                if (! skipPast ("]]>"))
                    return false;
            }
            else if (p[1] == '/')
            {
                p += 2;
                const char* closeName = nullptr;
                size_t closeLength = 0;

                if (! name (closeName, closeLength) || closeLength != tagLength
                    || std::memcmp (closeName, tagName, tagLength) != 0)
                    return false;

                skipSpace();
                return *p++ == '>';
            }
            else if (! element (depth + 1))
            {
                return false;
            }
        }
    }
};
} // namespace

bool isXmlTextSafeToParse (const juce::String& text, int maxDepth, bool allowDocumentType)
{
    return StrictXmlScanner (text.toRawUTF8(), maxDepth, allowDocumentType).scan();
}

bool isXmlTextSafeToParse (const char* text, int maxDepth, bool allowDocumentType)
{
    return text != nullptr && StrictXmlScanner (text, maxDepth, allowDocumentType).scan();
}

std::unique_ptr<juce::XmlElement> parseXmlSafely (const juce::String& outsideText, int maxDepth, bool allowDocumentType)
{
    const auto text = withWellFormedUtf8 (outsideText);

    if (! isXmlTextSafeToParse (text, maxDepth, allowDocumentType))
        return nullptr;

    return juce::parseXML (text);
}

std::unique_ptr<juce::XmlElement> xmlFromBinaryStateSafely (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 magic = 0x21324356; // "VC2!"

    if (data == nullptr || sizeInBytes <= 8)
        return nullptr;

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != magic)
        return nullptr;

    const auto declared = juce::ByteOrder::littleEndianInt (bytes + 4);

    if ((declared & 0x80000000u) != 0 || declared == 0)
        return nullptr;

    // The text runs for the declared length or to the end of the block, and stops at a zero byte.
    auto length = std::min ((size_t) declared, (size_t) sizeInBytes - 8);

    if (const auto* zero = static_cast<const char*> (std::memchr (bytes + 8, 0, length)))
        length = (size_t) (zero - (bytes + 8));

    return parseXmlSafely (stringFromUtf8Strictly (bytes + 8, length));
}

} // namespace velmora::model
