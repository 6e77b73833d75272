#pragma once

#include "model/notes/text/NotesXml.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** Fast text writers for large documents: the same bytes as the framework's XmlElement::writeTo, written into
    a std::string without going through a stream, one note at a time, so that a document of many thousand
    notes is never held as a tree.
*/
namespace notesxml
{
/** Appends text escaped as the framework escapes attribute values (changeNewLines) or text nodes. */
void appendEscapedText (std::string& out, const juce::String& text, bool changeNewLines);

/** Appends an element as XmlElement::writeTo writes it without a header: all on one line when indent is
    negative, else starting with indent spaces, children two spaces deeper on lines of their own ending in
    "\n", and attributes never wrapped.
*/
void appendElementText (std::string& out, const juce::XmlElement& element, int indent);

/** Appends an element's start tag and attributes ("<Tag a="1"") without closing it. */
void appendStartTag (std::string& out, const juce::XmlElement& element);

/** Appends one attribute as the start tag writes it (" name="value""). */
void appendAttributeText (std::string& out, const juce::String& name, const juce::String& value);

/** Calls visit (name, value) for each attribute of the element, in order, in one pass (the framework's
    getAttributeName (i) walks its list from the start at every call).
*/
void forEachAttribute (const juce::XmlElement& element,
                       const std::function<void (const juce::String& name, const juce::String& value)>& visit);

/** Appends attributes (none of which the element has yet) and then children to an element, in their order, in
    one pass over each list (the framework's setAttribute and addChildElement walk to the end at every call).
    The element may be replaced by a new one with the same tag, attributes and children.
*/
void appendLinearly (std::unique_ptr<juce::XmlElement>& element,
                     const std::vector<std::pair<juce::String, juce::String>>& attributes,
                     std::vector<std::unique_ptr<juce::XmlElement>> children);

/** Appends a note's element as appendElementText (out, *noteToXml (note), indent) would, without building it. */
void appendNoteText (std::string& out, const NoteData& note, int indent);

/** Reserves room in out for noteCount more notes of about firstNoteBytes each. */
void reserveForNotes (std::string& out, size_t firstNoteBytes, size_t noteCount);

/** Appends the notes' "Note" elements as they sit, on one line, inside a "Notes" element. */
void appendNotesText (std::string& out, notestore::NoteListView notes);

/** The notes document as UTF-8, exactly the bytes of writeNotesDocument's text, handed to consume in pieces, in
    order, so that the document is never held whole. When singleLine is given, it is handed the notes' elements
    on one line (as appendNotesText writes them), in order, from the same formatting. Long lists are formatted
    on worker threads (NoteTextStream), in runs of some hundred kilobytes.
*/
void writeNotesDocumentInPieces (notestore::NoteListView notes, const NotesDocumentHeader& header,
                                 const std::function<void (const char*, size_t)>& consume,
                                 const std::function<void (const char*, size_t)>& singleLine = {});

/** Appends a note's text written on one line (appendNoteText with a negative indent) as it is written with the
    indent given.
*/
void appendIndented (std::string& out, const char* text, size_t size, int indent);

/** The text of appendNotesText, handed to consume in pieces, in order (formatted as above). */
void writeNotesTextInPieces (notestore::NoteListView notes, const std::function<void (const char*, size_t)>& consume);
} // namespace notesxml

} // namespace velmora::model
