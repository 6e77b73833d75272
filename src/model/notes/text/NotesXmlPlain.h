#pragma once

#include "model/notes/text/NotesXml.h"

#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** A fast road for reading the notes of large states. The state writer gives its notes in one plain form, which
    these functions read straight from the text, with the same rules as the readers of XmlElements; text in any
    other form is left to the framework's parser.
*/
namespace notesxml
{
/** Finds the content of the root's first child named "Notes" (in any case) in XML text that
    isXmlTextSafeToParse accepted: from the end of that child's start tag to the start of its end tag, as offsets
    into text. False when there is none, when it is empty, or when the names around it are not plain ASCII (the
    framework's comparison of names ignores case beyond ASCII).
*/
bool findRootNotesContent (const char* text, size_t size, size_t& begin, size_t& end);

/** Reads the notes of a "Notes" element's content as the state reader reads that element from the framework's
    tree, when the content is a list of elements, with blanks and comments between them. A note is read straight
    from the text when its attributes (in any order, with blanks around them, either quote, the predefined
    entities and character references) and its children are in the plain form: points and gradient stops, and
    other elements without children of their own, written with or without an end tag. Any other note (with LFOs,
    layers, a chop or text) is read alone through the framework's parser. At most maxNotesPerList notes are kept.
    False for content with text or other parts between the notes, which then has to go through the framework's
    parser whole (notes is then unspecified).
*/
bool readPlainNotes (const char* begin, const char* end, std::vector<NoteData>& notes);

/** The most parts the notes of a large text are read in at once. */
constexpr size_t maxNoteParts = 4;

/** findRootNotesContent and readPlainNotes on what it finds, in one pass over the notes: true with the same
    offsets and notes where both are true, false where either is false. Notes past partBytes are read in up to maxNoteParts parts at
    once, on other threads, with the same result.
*/
bool readRootPlainNotes (const char* text, size_t size, size_t& begin, size_t& end, std::vector<NoteData>& notes,
                         size_t partBytes = 1 << 20);
} // namespace notesxml

} // namespace velmora::model
