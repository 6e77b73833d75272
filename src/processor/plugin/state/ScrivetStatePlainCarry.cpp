/*
 * Splits XML text in two by walking it from front to back: what the predicates pick goes into
 * CarriedText, the rest is copied into the kept text. cutRootUnknowns goes through the prologue,
 * the root's start tag and its children, with decodeValue for the attributes taken out and
 * skipElement to find where a child element ends. The walk checks little itself, so the text has
 * to have passed a check of its form first, as in ScrivetState::parseStateBlock. After a false
 * return that caller parses the uncut text instead. parseChildren turns the carried children's
 * text back into elements.
 */
#include "processor/plugin/state/ScrivetStatePlainCarry.h"

#include <cstring>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace scrivetcarry
{
namespace
{
bool isSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

/** Reads an attribute value between its quotes as the framework's parser reads it: the predefined references
    and numeric ones of a code point that UTF-8 can hold; false for anything else.
*/
bool decodeValue (const char* p, const char* end, juce::String& value)
{
    // Without an ampersand there is nothing to decode: the bytes are the value.
    if (std::memchr (p, '&', (size_t) (end - p)) == nullptr)
    {
        value = juce::String::fromUTF8 (p, (int) (end - p));
        return true;
    }

    std::string out;
    out.reserve ((size_t) (end - p));

    while (p < end)
    {
        if (*p != '&')
        {
            // No byte of a longer UTF-8 sequence equals an ampersand, so copying byte by byte
            // leaves such sequences whole.
            out.push_back (*p++);
            continue;
        }

        const auto* semicolon = static_cast<const char*> (std::memchr (p, ';', (size_t) (end - p)));

        if (semicolon == nullptr)
            return false;

        const std::string entity (p + 1, semicolon);
        // Moving past the semicolon here means decoded characters are not scanned again: an
        // escaped ampersand followed by lt; stays as text.
        p = semicolon + 1;

        if (entity == "lt")
            out.push_back ('<');
        else if (entity == "gt")
            out.push_back ('>');
        else if (entity == "amp")
            out.push_back ('&');
        else if (entity == "quot")
            out.push_back ('"');
        else if (entity == "apos")
            out.push_back ('\'');
        else
        {
            const bool hex = entity.size() > 1 && entity[0] == '#' && entity[1] == 'x';

            // At most six hex or eight decimal digits pass, so the largest values, 0xFFFFFF and
            // 99999999, fit in 32 bits and the sum below cannot overflow.
            if (entity.size() < 2 || entity[0] != '#' || entity.size() > (hex ? 8u : 9u) || (hex && entity.size() < 3))
                return false;

            std::uint32_t code = 0;

            for (size_t i = hex ? 2 : 1; i < entity.size(); ++i)
            {
                const auto c = entity[i];
                const int digit = c >= '0' && c <= '9'          ? c - '0'
                                  : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                                  : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                                : -1;
                if (digit < 0)
                    return false;

                // For #x41: 0 * 16 + 4 = 4, then 4 * 16 + 1 = 65, the letter A.
                code = code * (hex ? 16u : 10u) + (std::uint32_t) digit;
            }

            // only what every reader agrees on: the framework's parser has its own ways with the rest
            if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                return false;

            // Four bytes are enough for any code up to 0x10FFFF; write adds no terminator, so
            // count tells how many to append.
            char bytes[4];
            const auto count = juce::CharPointer_UTF8::getBytesRequiredFor ((juce::juce_wchar) code);
            juce::CharPointer_UTF8 (bytes).write ((juce::juce_wchar) code);
            out.append (bytes, count);
        }
    }

    value = juce::String::fromUTF8 (out.data(), (int) out.size());
    return true;
}

/** The end of the markup that starts at p ('<'), skipping what it holds; nullptr when the text ends first. */
const char* skipElement (const char* p, const char* end)
{
    // The number of elements open. For an element holding one self-closing child it goes to 1,
    // stays there over the child and returns to 0 at the end tag, where the element ends.
    int depth = 0;

    while (p < end)
    {
        if (*p != '<')
        {
            const auto* next = static_cast<const char*> (std::memchr (p, '<', (size_t) (end - p)));

            if (next == nullptr)
                return nullptr;

            p = next;
            continue;
        }

        const auto skipPast = [&p, end] (const char* terminator)
        {
            const auto length = std::strlen (terminator);

            for (const char* q = p; q + length <= end; ++q)
            {
                q = static_cast<const char*> (std::memchr (q, terminator[0], (size_t) (end - q)));

                // memchr may find the first character too near the end for the whole terminator to
                // fit.
                if (q == nullptr || q + length > end)
                    break;

                if (std::memcmp (q, terminator, length) == 0)
                {
                    p = q + length;
                    return true;
                }
            }

            return false;
        };

        // Tested ahead of tags, since comments, CDATA and processing instructions may hold angle
        // brackets that would upset the depth.
        if (end - p >= 4 && std::memcmp (p, "<!--", 4) == 0)
        {
            if (! skipPast ("-->"))
                return nullptr;
        }
        else if (end - p >= 9 && std::memcmp (p, "<![CDATA[", 9) == 0)
        {
            if (! skipPast ("]]>"))
                return nullptr;
        }
        else if (end - p >= 2 && p[1] == '?')
        {
            if (! skipPast ("?>"))
                return nullptr;
        }
        else if (end - p >= 2 && p[1] == '/')
        {
            if (! skipPast (">"))
                return nullptr;

            if (--depth == 0)
                return p;
        }
        else
        {
            // a start tag: quoted values may hold '>'
            char quote = 0;
            ++p;

            while (p < end && (quote != 0 || *p != '>'))
            {
                if (quote != 0 && *p == quote)
                    quote = 0;
                else if (quote == 0 && (*p == '"' || *p == '\''))
                    quote = *p;

                ++p;
            }

            if (p >= end)
                return nullptr;

            // p stands on the closing bracket. A value ending in a slash is not mistaken for this,
            // as its quote comes between.
            const bool selfClosing = p[-1] == '/';
            ++p;

            if (! selfClosing)
                ++depth;
            else if (depth == 0)
                return p;
        }
    }

    return nullptr;
}
} // namespace

bool cutRootUnknowns (const std::string& text, const std::function<bool (const juce::String&)>& isUnknownAttribute,
                      const std::function<bool (const juce::String&)>& isUnknownChild, std::string& kept,
                      CarriedText& carried)
{
    carried = {};
    const char* const begin = text.data();
    const char* const end = begin + text.size();

    // The root's start tag: after the declaration, comments and white space.
    const char* p = begin;

    for (;;)
    {
        while (p < end && isSpace (*p))
            ++p;

        if (end - p >= 2 && p[0] == '<' && (p[1] == '?' || p[1] == '!'))
        {
            // strstr relies on the zero byte that std::string keeps after its text.
            const auto* close = p[1] == '?' ? std::strstr (p, "?>") : std::strstr (p, "-->");

            if (close == nullptr || close >= end)
                return false;

            p = close + (p[1] == '?' ? 2 : 3);
            continue;
        }

        break;
    }

    if (p >= end || *p != '<')
        return false;

    kept.clear();
    kept.reserve (text.size());
    ++p;

    while (p < end && ! isSpace (*p) && *p != '>' && *p != '/')
        ++p;

    // The prologue is copied too, so kept stays a whole document.
    kept.append (begin, p);
    // Counts taken and kept attributes alike: for a, x, b with x unknown, attributePlaces holds 1
    // and keptAttributePlaces 0 and 2. ScrivetState::stage merges the two by these numbers.
    size_t place = 0;

    // Its attributes: the unknown ones are taken out.
    for (;;)
    {
        // The white space before an attribute goes or stays with it, so the kept ones remain
        // separated.
        const char* spaceStart = p;

        while (p < end && isSpace (*p))
            ++p;

        if (p >= end)
            return false;

        if (*p == '>' || *p == '/')
            break;

        const char* nameStart = p;

        while (p < end && *p != '=' && ! isSpace (*p))
            ++p;

        const char* nameEnd = p;

        while (p < end && *p != '"' && *p != '\'')
            ++p;

        if (p >= end)
            return false;

        const char quote = *p++;
        const char* valueStart = p;
        const auto* valueEnd = static_cast<const char*> (std::memchr (p, quote, (size_t) (end - p)));

        if (valueEnd == nullptr)
            return false;

        p = valueEnd + 1;
        const auto name = juce::String::fromUTF8 (nameStart, (int) (nameEnd - nameStart));

        if (isUnknownAttribute (name))
        {
            juce::String value;

            // One reference that decodeValue refuses ends the whole cut, so that no value is
            // carried in a wrong reading.
            if (! decodeValue (valueStart, valueEnd, value))
                return false;

            carried.attributes.emplace_back (name, value);
            carried.attributePlaces.push_back (place);
        }
        else
        {
            // Copied with its quotes and references as they stand, for the framework's parser to
            // decode.
            kept.append (spaceStart, p);
            carried.keptAttributePlaces.push_back (place);
        }

        ++place;
    }

    const bool rootClosed = *p == '/';
    const auto* tagEnd = static_cast<const char*> (std::memchr (p, '>', (size_t) (end - p)));

    if (tagEnd == nullptr)
        return false;

    p = tagEnd + 1;
    kept.append (rootClosed ? "/>" : ">");

    if (rootClosed)
    {
        kept.append (p, end);
        return true;
    }

    // Its children: the unknown ones are taken out as they are, in their order.
    for (;;)
    {
        const char* run = p;

        while (p < end && *p != '<')
            ++p;

        kept.append (run, p);

        if (p >= end)
            return false;

        // The children are passed with their own end tags, so the first one met here is the
        // root's.
        if (end - p >= 2 && p[1] == '/')
        {
            kept.append (p, end);
            return true;
        }

        const auto* childEnd = skipElement (p, end);

        if (childEnd == nullptr)
            return false;

        const bool isElement = p[1] != '!' && p[1] != '?';
        const char* tagStart = p + 1;
        const char* tagStop = tagStart;

        while (isElement && tagStop < childEnd && ! isSpace (*tagStop) && *tagStop != '>' && *tagStop != '/')
            ++tagStop;

        // Unlike attribute values, this text keeps its references escaped; the parse in
        // parseChildren decodes them.
        if (isElement && isUnknownChild (juce::String::fromUTF8 (tagStart, (int) (tagStop - tagStart))))
            carried.children.append (p, childEnd);
        else
            kept.append (p, childEnd);

        p = childEnd;
    }
}

std::vector<std::unique_ptr<juce::XmlElement>> parseChildren (const std::string& children)
{
    std::vector<std::unique_ptr<juce::XmlElement>> elements;

    if (children.empty())
        return elements;

    // A document has a single root, so several children side by side need this wrapper to parse.
    const auto text = "<Kept>" + children + "</Kept>";

    // Text that does not parse gives an empty list and no error.
    if (auto kept = juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size())))
    {
        // each taken from the front, which costs nothing in the framework's list
        while (auto* first = kept->getFirstChildElement())
        {
            // Passing false unlinks the element without deleting it; otherwise it would be freed
            // here and again by the unique_ptr.
            kept->removeChildElement (first, false);
            elements.emplace_back (first);
        }
    }

    return elements;
}
} // namespace scrivetcarry

} // namespace velmora::processor
