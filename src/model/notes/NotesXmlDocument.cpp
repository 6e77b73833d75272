/*
 * Writes and reads notes as an XML document, in memory or as a file. Two writers share one layout:
 * writeNotesDocument builds an element tree, while writeDocumentText appends text note by note,
 * into one string or in pieces for a callback, so a change to the layout has to be made in both.
 * Loading runs from loadNotesFile, which checks size and encoding, to readNotesDocument, which
 * checks the root and its format before it reads the header and notes. Loading and saving report
 * failure by returning false with error set.
 */
#include "model/notes/NotesXml.h"

#include "model/platform/SafeText.h"

#include "model/notes/NotesXmlInternal.h"
#include "model/notes/NotesXmlText.h"
#include "model/notes/TimeSignature.h"
#include <algorithm>
#include <cstring>

#include "model/ModelNamespace.h"

namespace velmora::model
{

using namespace notesxml;

namespace
{
const char* const documentFormat = "velmora-notes/v1";

juce::XmlElement::TextFormat documentTextFormat()
{
    juce::XmlElement::TextFormat format;
    format.newLineChars = "\n";
    format.lineWrapLength = std::numeric_limits<int>::max(); // attributes are never wrapped
    return format;
}

// Returns false in every case, so a caller can set the error and leave in one statement.
bool fail (juce::String& error, const char* problem)
{
    error = juce::String ("notes file: ") + problem;
    return false;
}
} // namespace

//==============================================================================
namespace
{
/** The document's root with its header attributes and no children. */
std::unique_ptr<juce::XmlElement> documentRoot (int noteCount, const NotesDocumentHeader& header)
{
    auto root = std::make_unique<juce::XmlElement> (key::VelmoraNotes);
    root->setAttribute (key::format, juce::String (documentFormat));
    root->setAttribute (key::app, header.programVersion);
    root->setAttribute (key::pattern, header.patternName);
    root->setAttribute (key::info, header.info);
    setReal (*root, key::tempo, header.tempo);
    setInt (*root, key::tsNum, header.timeSigNumerator);
    setInt (*root, key::tsDen, header.timeSigDenominator);
    // readNotesDocument does not read this count; the list's length comes from the note elements
    // themselves.
    setInt (*root, key::count, noteCount);
    return root;
}
} // namespace

juce::String writeNotesDocument (const std::vector<NoteData>& notes, const NotesDocumentHeader& header)
{
    auto root = documentRoot ((int) notes.size(), header);
    // The root takes over the released element and deletes it along with itself.
    root->addChildElement (notesToXml (notes).release());

    return root->toString (documentTextFormat());
}

namespace
{
/** Writes the document into text, handing it to consume whenever it holds flushAt bytes or more (never, when
    flushAt is 0), and appends each note's single-line text to singleLineNotes when it is given. appendNote
    appends the text of the note at an index with an indent of 4.
*/
void writeDocumentText (size_t noteCount, const NotesDocumentHeader& header, std::string& text, size_t flushAt,
                        const std::function<void (const char*, size_t)>& consume, std::string* singleLineNotes,
                        const std::function<void (std::string&, size_t)>& appendNote)
{
    // The layout of writeNotesDocument's text, written note by note.
    text += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n";
    // The start tag is still open here: both branches below begin with the '>' that ends it.
    appendStartTag (text, *documentRoot ((int) noteCount, header));

    if (noteCount == 0)
    {
        text += ">\n  <Notes/>\n</VelmoraNotes>\n";
        return;
    }

    text += ">\n  <Notes>";

    for (size_t n = 0; n < noteCount; ++n)
    {
        text.push_back ('\n');
        // An offset, not a pointer: appending the note may move the string's memory.
        const auto from = text.size();
        appendNote (text, n);

        // The first note's size stands for all the others when room is reserved; the extra 1 is
        // its line break. Text that is flushed needs no such room, as it is emptied on the way.
        if (n == 0)
        {
            if (flushAt == 0)
                reserveForNotes (text, text.size() - from + 1, noteCount);

            if (singleLineNotes != nullptr)
                reserveForNotes (*singleLineNotes, text.size() - from, noteCount);
        }

        if (singleLineNotes != nullptr)
            appendSingleLine (*singleLineNotes, text.data() + from, text.size() - from);

        // Tested only after a whole note, so no piece ends inside one, and after the single-line
        // copy, which reads from text. A piece can exceed flushAt by nearly a note, and its bytes
        // are valid only during the consume call.
        if (flushAt != 0 && text.size() >= flushAt)
        {
            consume (text.data(), text.size());
            text.clear();
        }
    }

    text += "\n  </Notes>\n</VelmoraNotes>\n";
}

std::function<void (std::string&, size_t)> noteWriter (notestore::NoteListView notes)
{
    return [notes] (std::string& text, size_t n) { appendNoteText (text, notes[n], 4); };
}
} // namespace

// Turns "    <A>\n      <B/>\n    </A>" into "<A><B/></A>". Only spaces are dropped, not tabs, and
// nothing is added between notes.
void notesxml::appendSingleLine (std::string& out, const char* text, size_t size)
{
    // The indentation at the start and after each line end dropped (attribute values hold no line ends, and a
    // note has no text children).
    const char* at = text;
    const char* const end = text + size;

    while (at < end)
    {
        while (at < end && *at == ' ')
            ++at;

        auto* lineEnd = static_cast<const char*> (std::memchr (at, '\n', (size_t) (end - at)));

        if (lineEnd == nullptr)
            lineEnd = end;

        out.append (at, (size_t) (lineEnd - at));
        at = lineEnd + (lineEnd < end ? 1 : 0);
    }
}

// The reverse of appendSingleLine: "<A><B/></A>" with indent 4 puts <A> at 4 spaces, <B/> at 6 and
// </A> at 4. No line break is written before the first tag or after the last.
void notesxml::appendIndented (std::string& out, const char* text, size_t size, int indent)
{
    // Every tag on a line of its own, two spaces deeper inside an element: a note holds elements alone, and '<'
    // starts a tag wherever it is (the writer escapes it in values, and '>' too, so a tag ending "/>" closes itself).
    const char* at = text;
    const char* const end = text + size;
    int depth = 0;

    while (at < end)
    {
        // The search starts one byte on, so that it does not find this tag's own '<'.
        auto* next =
            at + 1 < end ? static_cast<const char*> (std::memchr (at + 1, '<', (size_t) (end - at - 1))) : nullptr;

        if (next == nullptr)
            next = end;

        const bool closing = next - at > 1 && at[1] == '/';
        const bool selfClosing = next - at > 1 && next[-2] == '/' && next[-1] == '>';

        // An end tag lowers the depth before its indentation is written, and a start tag raises it
        // afterwards, which lines the two up.
        if (closing)
            --depth;

        if (at != text)
            out.push_back ('\n');

        // A negative count would become a huge size_t, hence the lower bound of 0.
        out.append ((size_t) std::max (0, indent + 2 * depth), ' ');
        out.append (at, (size_t) (next - at));

        if (! closing && ! selfClosing)
            ++depth;

        at = next;
    }
}

std::string notesxml::writeNotesDocumentBytes (notestore::NoteListView notes, const NotesDocumentHeader& header,
                                               std::string* singleLineNotes)
{
    std::string text;
    // A flushAt of 0 means the empty consume is never called; calling an empty std::function would
    // throw.
    writeDocumentText (notes.size(), header, text, 0, {}, singleLineNotes, noteWriter (notes));
    return text;
}

void notesxml::writeNotesDocumentInPieces (notestore::NoteListView notes, const NotesDocumentHeader& header,
                                           const std::function<void (const char*, size_t)>& consume)
{
    writeNotesDocumentInPieces (notes.size(), header, noteWriter (notes), consume);
}

void notesxml::writeNotesDocumentInPieces (size_t noteCount, const NotesDocumentHeader& header,
                                           const std::function<void (std::string&, size_t)>& appendNote,
                                           const std::function<void (const char*, size_t)>& consume)
{
    std::string text;
    // The spare quarter is room for the note that carries the text past pieceBytes.
    text.reserve (pieceBytes + pieceBytes / 4);
    writeDocumentText (noteCount, header, text, pieceBytes, consume, nullptr, appendNote);
    // The rest holds at least the closing tags, so consume is called even for an empty list.
    consume (text.data(), text.size());
}

bool readNotesDocument (const juce::String& text, std::vector<NoteData>& notes, NotesDocumentHeader& header,
                        juce::String& error)
{
    if (! text.trimStart().startsWithChar ('<'))
        return fail (error, "not an XML document");

    auto root = parseXmlSafely (text, maxElementDepth);

    if (root == nullptr)
        return fail (error, "not a plain XML document");

    if (! root->hasTagName (key::VelmoraNotes.toString()))
        return fail (error, "not a notes document");

    if (root->getStringAttribute (key::format) != documentFormat)
        return fail (error, "unsupported format");

    // The header is read into a local, and the caller's notes and header are assigned only after
    // the last check that can fail, so a refused document leaves both as they were.
    NotesDocumentHeader read;
    read.programVersion = readText (*root, key::app, maxHeaderTextLength);
    read.patternName = readText (*root, key::pattern, maxHeaderTextLength);
    read.info = readText (*root, key::info, maxHeaderTextLength);
    read.tempo = readReal (*root, key::tempo, 120.0, 1.0, 999.0);
    read.timeSigNumerator = readInt (*root, key::tsNum, 4, -1000, 1000);
    read.timeSigDenominator = readInt (*root, key::tsDen, 4, -1000, 1000);

    // An invalid pair is replaced as a whole: 7 over an unusable denominator becomes 4/4, not 7/4.
    if (! isValidTimeSignature (read.timeSigNumerator, read.timeSigDenominator))
    {
        read.timeSigNumerator = 4;
        read.timeSigDenominator = 4;
    }

    notes = notesFromXml (root->getChildByName (key::Notes));
    header = read;
    return true;
}

//==============================================================================
bool saveNotesFile (const juce::File& file, const std::vector<NoteData>& notes, const NotesDocumentHeader& header,
                    juce::String& error)
{
    // The text goes to a temporary file first, so a failed write leaves the existing target
    // untouched.
    juce::TemporaryFile temp (file);

    {
        // The inner scope closes the stream before the temporary file replaces the target; Windows
        // may refuse to move a file that is still open.
        juce::FileOutputStream out (temp.getFile());

        if (! out.openedOk())
            return fail (error, "cannot write file");

        // Written as UTF-8 without a byte-order mark, line ends unchanged.
        out.writeText (writeNotesDocument (notes, header), false, false, nullptr);
        // The stream buffers its output, so a full disk may show in the status only after this
        // flush.
        out.flush();

        if (out.getStatus().failed())
            return fail (error, "cannot write file");
    }

    if (! temp.overwriteTargetFileWithTemporary())
        return fail (error, "cannot write file");

    return true;
}

bool loadNotesFile (const juce::File& file, std::vector<NoteData>& notes, NotesDocumentHeader& header,
                    juce::String& error)
{
    if (! file.existsAsFile())
        return fail (error, "file not found");

    // Checked before loading, so that an oversized file is not read into memory first.
    if (file.getSize() > maxNotesFileBytes)
        return fail (error, "file too large");

    juce::MemoryBlock data;

    if (! file.loadFileAsData (data))
        return fail (error, "cannot read file");

    // loadFileAsData reads to the end, so check again in case the file grew meanwhile
    if ((juce::int64) data.getSize() > maxNotesFileBytes)
        return fail (error, "file too large");

    auto* bytes = static_cast<const unsigned char*> (data.getData());
    auto size = (int) data.getSize();
    // FF FE and FE FF are the UTF-16 byte-order marks, little and big endian.
    auto unicodeMarked =
        size >= 2 && ((bytes[0] == 0xff && bytes[1] == 0xfe) || (bytes[0] == 0xfe && bytes[1] == 0xff));

    auto* text = static_cast<const char*> (data.getData());
    auto textSize = (size_t) size;

    if (textSize >= 3 && std::memcmp (text, "\xef\xbb\xbf", 3) == 0)
    {
        text += 3;
        textSize -= 3;
    }

    // UTF-16 data is exempt because the bytes of its mark never occur in UTF-8. Other data has to
    // pass before fromUTF8, which expects valid input.
    if (! unicodeMarked && ! isStrictUtf8 (text, textSize))
        return fail (error, "not an XML document");

    // The UTF-16 branch passes the data with its mark, from which createStringFromData tells the
    // byte order.
    return readNotesDocument (unicodeMarked ? juce::String::createStringFromData (data.getData(), size)
                                            : juce::String::fromUTF8 (text, (int) textSize),
                              notes, header, error);
}

} // namespace velmora::model
