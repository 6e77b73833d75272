#include "model/notes/text/NotesXmlPlain.h"
#include "model/notes/text/NotesXmlInternal.h"
#include "model/platform/SafeXml.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <future>
#include <string>
#include <system_error>
#include <thread>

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

    /** At '&': a decimal or hexadecimal character reference of a character other than zero, appended as UTF-8;
        false for anything else (which the framework's parser reads its own way).
    */
    static bool decodeCharacterReference (const char*& p, const char* end, std::string& text)
    {
        auto* q = p + 1;

        if (q >= end || *q++ != '#')
            return false;

        const bool hex = q < end && (*q == 'x' || *q == 'X');
        q += hex ? 1 : 0;
        std::uint32_t code = 0;
        int digits = 0;

        for (; q < end && *q != ';'; ++q, ++digits)
        {
            const auto value = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) *q);

            if (digits >= 8 || value < 0 || (! hex && value > 9))
                return false;

            code = code * (hex ? 16u : 10u) + (std::uint32_t) value;
        }

        if (q >= end || digits == 0 || code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;

        char utf8[4];
        const auto length = juce::CharPointer_UTF8::getBytesRequiredFor ((juce::juce_wchar) code);
        juce::CharPointer_UTF8 (utf8).write ((juce::juce_wchar) code);
        text.append (utf8, length);
        p = q + 1;
        return true;
    }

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

            if (! known && ! decodeCharacterReference (p, end, text))
                return false;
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

/** Moves p past blanks and comments, which the framework's parser drops between elements; false at a comment
    without its end.
*/
bool skipBlanksAndComments (const char*& p, const char* end) noexcept
{
    for (;;)
    {
        skipBlanks (p, end);

        if (! startsWith (p, end, "<!--"))
            return true;

        if (! skipPast (p += 4, end, "-->"))
            return false;
    }
}

/** At '<' of an element's end tag: moves p past it when it closes the element. */
bool skipEndTagOf (const char*& p, const char* end, const PlainElement& element) noexcept
{
    return p + 1 < end && *p == '<' && p[1] == '/' && isEndTagOf (p, end, element);
}

/** Reads the note whose start tag is at p in the plain form: points and gradient stops (with or without an end
    tag) and other elements without children, with blanks and comments between them. False for any other form.
*/
bool readPlainNote (const char*& p, const char* end, PlainElement& noteElement, PlainElement& child, NoteData& note,
                    size_t (&pointCounts)[4])
{
    if (! noteElement.read (p, end))
        return false;

    readNoteAttributes (noteElement, note);

    if (noteElement.selfClosing)
        return true;

    SharedCurvePoints* lists[] = { &note.pitchPoints, &note.pressurePoints, &note.slidePoints, &note.panPoints };

    for (size_t i = 0; i < 4; ++i)
        lists[i]->reserve (pointCounts[i]);

    for (;;)
    {
        if (! skipBlanksAndComments (p, end) || p + 1 >= end || *p != '<')
            return false;

        if (p[1] == '/')
        {
            if (! isEndTagOf (p, end, noteElement))
                return false;

            break;
        }

        if (p[1] == '!' || p[1] == '?' || ! child.read (p, end))
            return false;

        if (! child.selfClosing && ! (skipBlanksAndComments (p, end) && skipEndTagOf (p, end, child)))
            return false;

        const auto kind = noteChildKind (child.name, child.nameLength);

        if (kind == NoteChildKind::nested)
            return false;

        readFlatNoteChild (note, kind, child);
    }

    for (size_t i = 0; i < 4; ++i)
        pointCounts[i] = lists[i]->size();

    return true;
}

/** Reads the note element whose start tag is at noteStart through the framework's parser, as the reader of its
    tree reads it in the whole document (the parser reads an element the same alone), and moves p past it. For
    the notes of the plain form's reader cannot read: with LFOs, layers, a chop, text or a form of its own.
*/
bool readNoteThroughTree (const char* noteStart, const char*& p, const char* end, NoteData& note)
{
    auto* q = noteStart;
    bool selfClosing = false;

    if (! skipStartTag (q, end, selfClosing))
        return false;

    if (! selfClosing && ! (skipToEndTag (q, end) && skipPast (q, end, ">")))
        return false;

    // the text may not have been checked yet: the framework's parser gets the element only once it passes alone
    // (as deep as it sits in a state, inside the root and its notes element)
    const std::string elementText (noteStart, (size_t) (q - noteStart));

    if (! isXmlTextSafeToParse (elementText.c_str(), maxSafeXmlDepth - 2))
        return false;

    const auto element = juce::parseXML (juce::String::fromUTF8 (elementText.data(), (int) elementText.size()));

    if (element == nullptr)
        return false;

    note = noteFromXml (*element, 1);
    p = q;
    return true;
}

/** Reads notes in the plain form from p on, up to end, or with untilEndTag up to the first end tag at their
    level (p is then left at its '<'; content that ends there before anything is refused, as an empty one).
    A note in another form is read alone through the framework's parser.
*/
bool readNotesFrom (const char*& p, const char* end, std::vector<NoteData>& notes, bool untilEndTag)
{
    PlainElement noteElement, child;
    const char* const begin = p;
    size_t pointCounts[4] = {}; // the last note's, as room for the next one's

    for (;;)
    {
        // blanks and comments between the notes are dropped as the framework's parser drops them
        if (! skipBlanksAndComments (p, end))
            return false;

        if (p >= end)
            break;

        if (untilEndTag && *p == '<' && p + 1 < end && p[1] == '/')
            return p != begin;

        const auto* noteStart = p;

        if (*p != '<' || p + 1 >= end || p[1] == '/' || p[1] == '!' || p[1] == '?')
            return false;

        NoteData note;

        if (! readPlainNote (p, end, noteElement, child, note, pointCounts))
        {
            note = NoteData();

            if (! readNoteThroughTree (noteStart, p, end, note))
                return false;
        }

        if (notes.empty())
        {
            // most states hold notes of one kind: room for as many as the first one's size gives
            const auto firstBytes = (size_t) std::max<std::ptrdiff_t> (1, p - begin);
            notes.reserve (std::min ((size_t) maxNotesPerList, (size_t) (end - begin) / firstBytes + 1));
        }

        if ((int) notes.size() < maxNotesPerList)
        {
            finishNote (note);
            notes.push_back (std::move (note));
        }
    }

    return ! untilEndTag;
}
/** The first "<Note" start tag from p on; nullptr when there is none before end. */
const char* findNoteStartTag (const char* p, const char* end) noexcept
{
    for (; (p = static_cast<const char*> (std::memchr (p, '<', (size_t) (end - p)))) != nullptr; ++p)
        if (end - p > 5 && std::memcmp (p + 1, "Note", 4) == 0 && (isBlank (p[5]) || p[5] == '/' || p[5] == '>'))
            return p;

    return nullptr;
}

/** readNotesFrom up to the first end tag at the notes' level, for a large text in parts read at once, each
    starting at a note's start tag about partBytes after the last. False when a part cannot be read (it may have
    started inside a note): the caller then reads the notes in one piece.
*/
bool readNotesInParts (const char*& p, const char* end, std::vector<NoteData>& notes, size_t partBytes)
{
    const auto threads = (size_t) std::max (1u, std::thread::hardware_concurrency());
    const auto partCount = std::min ({ maxNoteParts, threads, (size_t) (end - p) / std::max<size_t> (1, partBytes) });

    if (partCount < 2)
        return false;

    std::vector<const char*> starts { p };

    for (size_t i = 1; i < partCount; ++i)
    {
        const auto* from = p + (size_t) (end - p) * i / partCount;

        if (from <= starts.back())
            continue;

        if (const auto* start = findNoteStartTag (from, end))
            if (start > starts.back() && start < end)
                starts.push_back (start);
    }

    if (starts.size() < 2)
        return false;

    struct Part
    {
        std::vector<NoteData> notes;
        const char* endTag = nullptr;
        bool read = false;
    };

    std::vector<Part> parts (starts.size());

    const auto readPart = [&] (size_t i)
    {
        auto& part = parts[i];
        const bool last = i + 1 == starts.size();
        const auto* q = starts[i];
        part.read = readNotesFrom (q, last ? end : starts[i + 1], part.notes, last);
        part.endTag = q;
    };

    std::vector<std::future<void>> others;

    for (size_t i = 1; i < parts.size(); ++i)
    {
        try
        {
            others.push_back (std::async (std::launch::async, readPart, i));
        }
        catch (const std::system_error&)
        {
            others.push_back ({}); // no thread to be had: read here
        }
    }

    readPart (0);

    for (size_t i = 0; i < others.size(); ++i)
    {
        if (others[i].valid())
            others[i].get();
        else
            readPart (i + 1);
    }

    for (auto& part : parts)
        if (! part.read)
            return false;

    // the parts' notes in one list of the final size, each part's freed as soon as it is taken
    size_t total = 0;

    for (auto& part : parts)
        total += part.notes.size();

    total = std::min (total, (size_t) maxNotesPerList);
    notes.clear();
    notes.shrink_to_fit();
    notes.reserve (total);

    for (auto& part : parts)
    {
        const auto taken = std::min (total - notes.size(), part.notes.size());
        notes.insert (notes.end(), std::make_move_iterator (part.notes.begin()),
                      std::make_move_iterator (part.notes.begin() + (std::ptrdiff_t) taken));
        part.notes = {};
    }

    p = parts.back().endTag;
    return true;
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
                         size_t partBytes)
{
    const char* p = nullptr;

    if (! findRootNotesStart (text, size, p))
        return false;

    begin = (size_t) (p - text);
    const auto* const content = p;

    if (readNotesInParts (p, text + size, notes, partBytes))
    {
        end = (size_t) (p - text);
        return true;
    }

    // what the parts could not read is read again in one piece, as they may have been cut inside a note
    p = content;
    notes.clear();

    if (! readNotesFrom (p, text + size, notes, true))
        return false;

    end = (size_t) (p - text);
    return true;
}
} // namespace notesxml

} // namespace velmora::model
