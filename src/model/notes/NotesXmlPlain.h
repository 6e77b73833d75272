#pragma once

#include "model/notes/NotesXml.h"

#include <cstdint>
#include <utility>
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
    tree, when the content is in the plain form: elements only, with nothing between them; attributes written
    ` name="value"`, with no entity but the predefined ones; notes whose children are points and gradient stops
    without children of their own (and other childless elements, which are ignored). At most maxNotesPerList
    notes are kept. False for content in any other form, which then has to go through the framework's parser
    (notes is then unspecified).
*/
bool readPlainNotes (const char* begin, const char* end, std::vector<NoteData>& notes);

/** Where each note read came from: its element's first byte and length, as offsets into the text read. */
using NoteTextRanges = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

/** findRootNotesContent and readPlainNotes on what it finds, in one pass over the notes: true with the same
    offsets and notes where both are true, false where either is false. With ranges, where each note kept came from
    (one entry per note; unspecified when false).
*/
bool readRootPlainNotes (const char* text, size_t size, size_t& begin, size_t& end, std::vector<NoteData>& notes,
                         NoteTextRanges* ranges = nullptr);
} // namespace notesxml

} // namespace velmora::model
