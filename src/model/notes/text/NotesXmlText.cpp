/*
 * Appends XML elements and notes to a std::string as text, and adds long lists of attributes and
 * children to an element without walking its lists again for each one. An element's text is built
 * by recursion over its children, with the start tag, attributes and escaping each done by a
 * helper. Lists of notes are either appended one by one or drawn as runs from a NoteTextStream.
 * The helpers share only a constant table of characters.
 */
#include "model/notes/text/NotesXmlText.h"

#include "model/notes/text/NoteTextStream.h"

#include <array>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace notesxml
{
namespace
{
/** The characters the framework writes as they are; every other one is escaped. */
constexpr std::array<bool, 128> makeLegalTable()
{
    std::array<bool, 128> table {};

    for (int c = 'a'; c <= 'z'; ++c)
        table[(size_t) c] = true;
    for (int c = 'A'; c <= 'Z'; ++c)
        table[(size_t) c] = true;
    for (int c = '0'; c <= '9'; ++c)
        table[(size_t) c] = true;

    // The loop also meets the literal's closing zero. Its entry must stay false, because that is
    // what stops the scan in appendEscapedText at the end of a string.
    for (auto c : " .,;:-()_+=?!$#@[]/|*%~{}'\\")
        if (c != 0)
            table[(size_t) c] = true;

    return table;
}

constexpr auto legalChars = makeLegalTable();

// Nothing is escaped here, so this is only for tag and attribute names.
void appendRaw (std::string& out, const juce::String& text) { out.append (text.toRawUTF8(), text.getNumBytesAsUTF8()); }

void appendSpaces (std::string& out, int count)
{
    // Negative indents arrive here too; cast to size_t they would ask for an enormous number of
    // spaces.
    if (count > 0)
        out.append ((size_t) count, ' ');
}
} // namespace

// Alternates between copying a run and escaping one character: "a&b" gives the run "a", then
// "&amp;", then the run "b", and stops at the closing zero.
void appendEscapedText (std::string& out, const juce::String& text, bool changeNewLines)
{
    auto t = text.getCharPointer();

    for (;;)
    {
        // runs of characters that need no escaping are copied as they are
        auto* run = t.getAddress();
        auto* end = run;

        // The cast matters where char is signed, since bytes above 127 would be negative indexes.
        // Testing for 128 first keeps the index inside the table and ends the run at any non-ASCII
        // character.
        while (static_cast<unsigned char> (*end) < 128 && legalChars[static_cast<unsigned char> (*end)])
            ++end;

        if (end != run)
        {
            out.append (run, (size_t) (end - run));
            t = juce::CharPointer_UTF8 (end);
        }

        // This decodes a whole UTF-8 character and not a byte, so "é" comes out as the single
        // reference "&#233;".
        const auto character = (juce::uint32) t.getAndAdvance();

        if (character == 0)
            break;

        switch (character)
        {
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '<':
                out += "&lt;";
                break;

            case '\n':
            case '\r':
                // An XML parser turns a raw line break in an attribute value into a blank, so
                // there it has to be a reference such as "&#10;". Text nodes can hold it as it is.
                if (! changeNewLines)
                {
                    out.push_back ((char) character);
                    break;
                }
                [[fallthrough]];
            default:
                out += "&#";
                out += std::to_string ((int) character);
                out.push_back (';');
                break;
        }
    }
}

void appendStartTag (std::string& out, const juce::XmlElement& element)
{
    out.push_back ('<');
    appendRaw (out, element.getTagName());

    forEachAttribute (element, [&out] (const juce::String& name, const juce::String& value)
                      { appendAttributeText (out, name, value); });
}

void appendAttributeText (std::string& out, const juce::String& name, const juce::String& value)
{
    out.push_back (' ');
    appendRaw (out, name);
    out += "=\"";
    appendEscapedText (out, value, true);
    out.push_back ('"');
}

void forEachAttribute (const juce::XmlElement& element,
                       const std::function<void (const juce::String& name, const juce::String& value)>& visit)
{
    if (element.getNumAttributes() == 0)
        return;

    // The framework's value set reads the attribute list in one pass; it takes an attribute named "base64:..."
    // whose value decodes as binary data under the rest of its name, so such a one is read again as it is.
    juce::NamedValueSet values;
    values.setFromXmlAttributes (element);

    for (const auto& v : values)
    {
        if (v.value.isBinaryData())
        {
            const auto name = "base64:" + v.name.toString();
            visit (name, element.getStringAttribute (name));
        }
        else
        {
            visit (v.name.toString(), v.value.toString());
        }
    }
}

void appendLinearly (std::unique_ptr<juce::XmlElement>& element,
                     const std::vector<std::pair<juce::String, juce::String>>& attributes,
                     std::vector<std::unique_ptr<juce::XmlElement>> children)
{
    if (! attributes.empty())
    {
        // A new element read from the start tag's text takes every attribute in one pass.
        std::string text;
        // The text holds the attributes the element already has, followed by the new ones, and no
        // children, so the tag can be closed at once.
        appendStartTag (text, *element);

        for (const auto& [name, value] : attributes)
            appendAttributeText (text, name, value);

        text += "/>";
        auto replacement = juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size()));

        // The replacement is used only if no attribute got lost: 2 old and 3 new ones must give 5.
        // Otherwise the element is left as it was and takes the new ones singly.
        if (replacement != nullptr
            && replacement->getNumAttributes() == element->getNumAttributes() + (int) attributes.size())
        {
            // the children move over in their order, each taken from the front
            std::vector<juce::XmlElement*> moved;

            while (auto* first = element->getFirstChildElement())
            {
                // Passing false detaches the child without deleting it. Until it is put into the
                // replacement, only this list of raw pointers holds it.
                element->removeChildElement (first, false);
                moved.push_back (first);
            }

            // Each child goes to the front, so running backwards restores the order: for A, B,
            // first B is put in, then A before it.
            for (auto it = moved.rbegin(); it != moved.rend(); ++it)
                replacement->prependChildElement (*it);

            element = std::move (replacement);
        }
        else
        {
            for (const auto& [name, value] : attributes)
                element->setAttribute (name, value);
        }
    }

    if (children.empty())
        return;

    // Put in front in reverse order, then turned around behind the children that were there.
    std::vector<juce::XmlElement*> existing;

    // With A, B present and C, D to add, the element is emptied, D and C go to the front, then B
    // and A, which gives A, B, C, D. Each step touches only the front of the list.
    while (auto* first = element->getFirstChildElement())
    {
        element->removeChildElement (first, false);
        existing.push_back (first);
    }

    // release passes ownership to the element; the pointers left in children are null afterwards.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        element->prependChildElement (it->release());

    for (auto it = existing.rbegin(); it != existing.rend(); ++it)
        element->prependChildElement (*it);
}

void appendElementText (std::string& out, const juce::XmlElement& element, int indent)
{
    appendSpaces (out, indent);

    // The loop below writes text children itself, so this branch serves only a call made directly
    // on a text element.
    if (element.isTextElement())
    {
        appendEscapedText (out, element.getText(), false);
        return;
    }

    appendStartTag (out, element);

    auto* child = element.getFirstChildElement();

    if (child == nullptr)
    {
        out += "/>";
        return;
    }

    out.push_back ('>');
    bool lastWasText = false;

    for (; child != nullptr; child = child->getNextElement())
    {
        if (child->isTextElement())
        {
            appendEscapedText (out, child->getText(), false);
            lastWasText = true;
        }
        else
        {
            // After text, no line break or indent may be added, as the blanks would become part of
            // the content. This is also why the child then gets an indent of 0.
            if (indent >= 0 && ! lastWasText)
                out.push_back ('\n');

            appendElementText (out, *child, lastWasText ? 0 : (indent >= 0 ? indent + 2 : indent));
            lastWasText = false;
        }
    }

    // The end tag goes on its own line only when the last child was an element; after text it
    // follows directly.
    if (indent >= 0 && ! lastWasText)
    {
        out.push_back ('\n');
        appendSpaces (out, indent);
    }

    out += "</";
    appendRaw (out, element.getTagName());
    out.push_back ('>');
}

// With a first note of 800 bytes and 1000 notes, this makes room for 900000 bytes beyond what out
// already holds.
void reserveForNotes (std::string& out, size_t firstNoteBytes, size_t noteCount)
{
    // the first note's size, with some room, for every note: most documents hold notes of one kind
    out.reserve (out.size() + firstNoteBytes * noteCount + firstNoteBytes * noteCount / 8);
}

void appendNotesText (std::string& out, notestore::NoteListView notes)
{
    for (size_t i = 0; i < notes.size(); ++i)
    {
        const auto before = out.size();
        appendNoteText (out, notes[i], -1);

        // The first note has to be written before its size is known, so the room is reserved after
        // it and not before the loop.
        if (i == 0)
            reserveForNotes (out, out.size() - before, notes.size());
    }
}

// The pointer given to consume points into run, which is filled again for the next piece, so
// consume has to copy whatever it wants to keep.
void writeNotesTextInPieces (notestore::NoteListView notes, const std::function<void (const char*, size_t)>& consume)
{
    NoteTextStream texts (notes, false);
    NoteTextStream::RunText run;

    while (texts.next (run))
        consume (run.oneLine.data(), run.oneLine.size());
}
} // namespace notesxml

} // namespace velmora::model
