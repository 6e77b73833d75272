#include "model/notes/NotesXmlPlain.h"
#include "model/notes/NotesXmlInternal.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace notesxml
{
namespace
{
bool isPlainNameChar (char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':'
           || c == '-' || c == '.';
}

/** Moves p past a name of plain characters; false when there is none. */
bool skipPlainName (const char*& p, const char* end) noexcept
{
    const auto* start = p;

    while (p < end && isPlainNameChar (*p))
        ++p;

    return p != start;
}

bool isBlank (char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

/** Moves p past blanks (which the framework's parser drops between elements). */
void skipBlanks (const char*& p, const char* end) noexcept
{
    while (p < end && isBlank (*p))
        ++p;
}

bool startsWith (const char* p, const char* end, const char* s) noexcept
{
    const auto length = std::strlen (s);
    return (size_t) (end - p) >= length && std::memcmp (p, s, length) == 0;
}

/** Moves p past the next terminator; false when there is none. */
bool skipPast (const char*& p, const char* end, const char* terminator) noexcept
{
    const auto length = std::strlen (terminator);

    for (; (size_t) (end - p) >= length; ++p)
    {
        if (std::memcmp (p, terminator, length) == 0)
        {
            p += length;
            return true;
        }
    }

    return false;
}

/** At '<' of a start tag: moves p past the tag (quoted values may hold '>'); selfClosing tells "/>". */
bool skipStartTag (const char*& p, const char* end, bool& selfClosing) noexcept
{
    char quote = 0;

    for (++p; p < end; ++p)
    {
        if (quote != 0)
        {
            if (*p == quote)
                quote = 0;
        }
        else if (*p == '"' || *p == '\'')
        {
            quote = *p;
        }
        else if (*p == '>')
        {
            selfClosing = p[-1] == '/';
            ++p;
            return true;
        }
    }

    return false;
}

/** Inside an element: moves p to the '<' of its end tag. */
bool skipToEndTag (const char*& p, const char* end) noexcept
{
    int depth = 0;

    for (;;)
    {
        p = static_cast<const char*> (std::memchr (p, '<', (size_t) (end - p)));

        if (p == nullptr)
            return false;

        if (startsWith (p, end, "<!--"))
        {
            if (! skipPast (p += 4, end, "-->"))
                return false;
        }
        else if (startsWith (p, end, "<![CDATA["))
        {
            if (! skipPast (p += 9, end, "]]>"))
                return false;
        }
        else if (p + 1 < end && p[1] == '/')
        {
            if (depth == 0)
                return true;

            --depth;

            if (! skipPast (p, end, ">"))
                return false;
        }
        else
        {
            bool selfClosing = false;

            if (! skipStartTag (p, end, selfClosing))
                return false;

            depth += selfClosing ? 0 : 1;
        }
    }
}

//==============================================================================
/** One element's attributes as written in the text; values with entities are decoded aside. */
class PlainElement final : public AttributeIn
{
public:
    const char* name = nullptr;
    size_t nameLength = 0;
    bool selfClosing = false;

    bool find (const juce::Identifier& wanted, const char*& value, size_t& length) const override
    {
        auto* text = wanted.getCharPointer().getAddress();

        for (auto& a : attributes)
        {
            // the wanted name ends in a zero byte, which no name in the text holds: a match ends where it does
            size_t i = 0;

            while (i < a.nameLength && a.name[i] == text[i])
                ++i;

            if (i == a.nameLength && text[i] == 0)
            {
                value = a.value;
                length = a.valueLength;
                return true;
            }
        }

        return false;
    }

    size_t count() const override { return attributes.size(); }

    /** At '<': reads a start tag in the plain form. */
    bool read (const char*& p, const char* end)
    {
        attributes.clear();
        decoded.clear();
        ++p;
        name = p;

        if (! skipPlainName (p, end))
            return false;

        nameLength = (size_t) (p - name);

        for (;;)
        {
            // any blanks between the attributes and around '=', either quote
            const auto* beforeBlanks = p;
            skipBlanks (p, end);

            if (p >= end)
                return false;

            if (*p == '>')
            {
                ++p;
                selfClosing = false;
                return true;
            }

            if (*p == '/')
            {
                if (p + 1 >= end || p[1] != '>')
                    return false;

                p += 2;
                selfClosing = true;
                return true;
            }

            if (p == beforeBlanks)
                return false;

            Attribute a;
            a.name = p;

            if (! skipPlainName (p, end))
                return false;

            a.nameLength = (size_t) (p - a.name);
            skipBlanks (p, end);

            if (p >= end || *p++ != '=')
                return false;

            skipBlanks (p, end);

            if (p >= end || (*p != '"' && *p != '\''))
                return false;

            const char quote = *p++;
            a.value = p;
            p = static_cast<const char*> (std::memchr (p, quote, (size_t) (end - p)));

            if (p == nullptr)
                return false;

            a.valueLength = (size_t) (p - a.value);
            ++p;

            // the safety check lets no '<' into a value; an '&' starts an entity
            const bool hasEntity = std::memchr (a.value, '&', a.valueLength) != nullptr;

            if (hasEntity && ! decode (a))
                return false;

            attributes.push_back (a);
        }
    }

private:
    struct Attribute
    {
        const char* name;
        size_t nameLength;
        const char* value;
        size_t valueLength;
    };

    std::vector<Attribute> attributes;
    std::deque<std::string> decoded;

    bool decode (Attribute& a)
    {
        static const struct
        {
            const char* text;
            char character;
        } entities[] = { { "&amp;", '&' }, { "&lt;", '<' }, { "&gt;", '>' }, { "&quot;", '"' }, { "&apos;", '\'' } };

        auto& text = decoded.emplace_back();
        const auto* p = a.value;
        const auto* end = a.value + a.valueLength;

        while (p < end)
        {
            if (*p != '&')
            {
                text.push_back (*p++);
                continue;
            }

            bool known = false;

            for (auto& entity : entities)
            {
                if (startsWith (p, end, entity.text))
                {
                    text.push_back (entity.character);
                    p += std::strlen (entity.text);
                    known = true;
                    break;
                }
            }

            if (! known)
                return false; // a character reference: left to the framework's parser
        }

        a.value = text.data();
        a.valueLength = text.size();
        return true;
    }
};

bool isEndTagOf (const char*& p, const char* end, const PlainElement& element) noexcept
{
    // at "</"
    p += 2;

    if ((size_t) (end - p) < element.nameLength + 1 || std::memcmp (p, element.name, element.nameLength) != 0)
        return false;

    p += element.nameLength;
    skipBlanks (p, end);

    if (p >= end || *p != '>')
        return false;

    ++p;
    return true;
}
} // namespace

//==============================================================================
namespace
{
/** Finds the start of the content of the root's first child named "Notes", as findRootNotesContent does
    (without looking for the content's end). False where findRootNotesContent is false before it looks.
*/
bool findRootNotesStart (const char* text, size_t size, const char*& content)
{
    const char* p = text;
    const char* const last = text + size;

    // the prolog: byte-order mark, declaration, comments
    if (startsWith (p, last, "\xef\xbb\xbf"))
        p += 3;

    for (;;)
    {
        while (p < last && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'))
            ++p;

        if (startsWith (p, last, "<?"))
        {
            if (! skipPast (p += 2, last, "?>"))
                return false;
        }
        else if (startsWith (p, last, "<!--"))
        {
            if (! skipPast (p += 4, last, "-->"))
                return false;
        }
        else
        {
            break;
        }
    }

    if (p >= last || *p != '<')
        return false;

    bool selfClosing = false;

    if (! skipStartTag (p, last, selfClosing) || selfClosing)
        return false;

    for (;;)
    {
        p = static_cast<const char*> (std::memchr (p, '<', (size_t) (last - p)));

        if (p == nullptr || p + 1 >= last || p[1] == '/')
            return false;

        if (startsWith (p, last, "<!--"))
        {
            if (! skipPast (p += 4, last, "-->"))
                return false;

            continue;
        }

        if (startsWith (p, last, "<![CDATA["))
        {
            if (! skipPast (p += 9, last, "]]>"))
                return false;

            continue;
        }

        const auto* name = p + 1;
        auto* nameEnd = name;

        if (! skipPlainName (nameEnd, last) || (nameEnd < last && (unsigned char) *nameEnd >= 0x80))
            return false;

        const bool isNotes = nameEnd - name == 5 && juce::String (name, 5).equalsIgnoreCase ("Notes");

        if (! skipStartTag (p, last, selfClosing))
            return false;

        if (selfClosing)
        {
            if (isNotes)
                return false;

            continue;
        }

        if (isNotes)
        {
            content = p;
            return true;
        }

        if (! skipToEndTag (p, last) || ! skipPast (p, last, ">"))
            return false;
    }
}

/** Reads notes in the plain form from p on, up to end, or with untilEndTag up to the first end tag at their
    level (p is then left at its '<'; content that ends before any note is refused there, as an empty one).
*/
bool readNotesFrom (const char*& p, const char* end, std::vector<NoteData>& notes, bool untilEndTag,
                    const char* origin = nullptr, NoteTextRanges* ranges = nullptr)
{
    PlainElement noteElement, child;
    const char* const begin = p;
    size_t pointCounts[4] = {}; // the last note's, as room for the next one's
    bool hadNote = false;

    for (;;)
    {
        // blanks between the notes are dropped as the framework's parser drops them
        skipBlanks (p, end);

        if (p >= end)
            break;

        if (untilEndTag && *p == '<' && p + 1 < end && p[1] == '/')
            return hadNote;

        const auto* noteStart = p;

        if (*p != '<' || p + 1 >= end || p[1] == '/' || p[1] == '!' || p[1] == '?' || ! noteElement.read (p, end))
            return false;

        hadNote = true;
        NoteData note;
        readNoteAttributes (noteElement, note);

        if (! noteElement.selfClosing)
        {
            CurvePointList* lists[] = { &note.pitchPoints, &note.pressurePoints, &note.slidePoints, &note.panPoints };

            for (size_t i = 0; i < 4; ++i)
                lists[i]->reserve (pointCounts[i]);

            for (;;)
            {
                skipBlanks (p, end);

                if (p + 1 >= end || *p != '<')
                    return false;

                if (p[1] == '/')
                {
                    if (! isEndTagOf (p, end, noteElement))
                        return false;

                    break;
                }

                if (p[1] == '!' || p[1] == '?' || ! child.read (p, end) || ! child.selfClosing)
                    return false;

                const auto kind = noteChildKind (child.name, child.nameLength);

                if (kind == NoteChildKind::nested)
                    return false;

                readFlatNoteChild (note, kind, child);
            }

            for (size_t i = 0; i < 4; ++i)
                pointCounts[i] = lists[i]->size();
        }

        if (notes.empty())
        {
            // most states hold notes of one kind: room for as many as the first one's size gives
            const auto firstBytes = (size_t) std::max<std::ptrdiff_t> (1, p - begin);
            notes.reserve (std::min ((size_t) maxNotesPerList, (size_t) (end - begin) / firstBytes + 1));

            if (ranges != nullptr)
                ranges->reserve (notes.capacity());
        }

        if ((int) notes.size() < maxNotesPerList)
        {
            finishNote (note);
            notes.push_back (std::move (note));

            if (ranges != nullptr)
                ranges->emplace_back ((std::uint32_t) (noteStart - origin), (std::uint32_t) (p - noteStart));
        }
    }

    return ! untilEndTag;
}
} // namespace

bool findRootNotesContent (const char* text, size_t size, size_t& begin, size_t& end)
{
    const char* content = nullptr;

    if (! findRootNotesStart (text, size, content))
        return false;

    const char* p = content;

    if (! skipToEndTag (p, text + size))
        return false;

    begin = (size_t) (content - text);
    end = (size_t) (p - text);
    return begin < end;
}

bool readPlainNotes (const char* begin, const char* end, std::vector<NoteData>& notes)
{
    return readNotesFrom (begin, end, notes, false);
}

bool readRootPlainNotes (const char* text, size_t size, size_t& begin, size_t& end, std::vector<NoteData>& notes,
                         NoteTextRanges* ranges)
{
    const char* p = nullptr;

    if (! findRootNotesStart (text, size, p))
        return false;

    begin = (size_t) (p - text);

    // offsets that do not fit are not kept
    if (ranges != nullptr && size > UINT32_MAX)
        ranges = nullptr;

    if (! readNotesFrom (p, text + size, notes, true, text, ranges))
        return false;

    end = (size_t) (p - text);
    return true;
}
} // namespace notesxml

} // namespace velmora::model
