/*
 * Writes and reads the notes document, a root element with header attributes around one Notes
 * element. writeNotesDocument builds the whole tree and lets JUCE print it, while
 * writeNotesDocumentInPieces spells out the same layout as text, with note lines that
 * NoteTextStream makes through appendIndented, so a layout change has to be made in both. They
 * share documentRoot for the header. saveNotesFile and loadNotesFile wrap the tree writer and
 * readNotesDocument with the file handling.
 */
#include "model/notes/text/NotesXml.h"

#include "model/platform/SafeText.h"

#include "model/notes/text/NoteTextStream.h"
#include "model/notes/text/NotesXmlInternal.h"
#include "model/notes/text/NotesXmlText.h"
#include "model/notes/types/TimeSignature.h"
#include <algorithm>
#include <cstring>

#include "model/ModelNamespace.h"

namespace velmora::model
{

using namespace notesxml;

namespace
{
const char* const documentFormat = "velmora-notes/v1";

// JUCE breaks lines with "\r\n" by default; the plain "\n" matches what the piecewise writer puts
// out by hand.
juce::XmlElement::TextFormat documentTextFormat()
{
    juce::XmlElement::TextFormat format;
    format.newLineChars = "\n";
    format.lineWrapLength = std::numeric_limits<int>::max(); // attributes are never wrapped
    return format;
}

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
    // The attributes are printed in the order they are set, so reordering these lines changes the
    // document's bytes and any digest taken of them.
    auto root = std::make_unique<juce::XmlElement> (key::VelmoraNotes);
    root->setAttribute (key::format, juce::String (documentFormat));
    root->setAttribute (key::app, header.programVersion);
    root->setAttribute (key::pattern, header.patternName);
    root->setAttribute (key::info, header.info);
    setReal (*root, key::tempo, header.tempo);
    setInt (*root, key::tsNum, header.timeSigNumerator);
    setInt (*root, key::tsDen, header.timeSigDenominator);
    // readNotesDocument does not read this back; it takes the notes from the children of Notes.
    setInt (*root, key::count, noteCount);
    return root;
}
} // namespace

juce::String writeNotesDocument (const std::vector<NoteData>& notes, const NotesDocumentHeader& header)
{
    auto root = documentRoot ((int) notes.size(), header);
    root->addChildElement (notesToXml (notes).release());

    return root->toString (documentTextFormat());
}

// With an indent of 4, a note with one self-closing child becomes its start tag after 4 spaces,
// the child after 6 and the end tag after 4. No line break is written before the first tag or
// after the last, so the caller adds its own.
void notesxml::appendIndented (std::string& out, const char* text, size_t size, int indent)
{
    // Every tag on a line of its own, two spaces deeper inside an element: a note holds elements alone, and '<'
    // starts a tag wherever it is (the writer escapes it in values, and '>' too, so a tag ending "/>" closes itself).
    const char* at = text;
    const char* const end = text + size;
    int depth = 0;

    while (at < end)
    {
        // The search starts one past the current '<', or it would find the same tag again.
        auto* next =
            at + 1 < end ? static_cast<const char*> (std::memchr (at + 1, '<', (size_t) (end - at - 1))) : nullptr;

        if (next == nullptr)
            next = end;

        const bool closing = next - at > 1 && at[1] == '/';
        const bool selfClosing = next - at > 1 && next[-2] == '/' && next[-1] == '>';

        // Lowered before the indent is written, so an end tag lines up with its start tag; a start
        // tag raises the depth only after its own line.
        if (closing)
            --depth;

        if (at != text)
            out.push_back ('\n');

        // The lower bound of 0 matters because a negative count cast to size_t would ask for an
        // enormous string.
        out.append ((size_t) std::max (0, indent + 2 * depth), ' ');
        out.append (at, (size_t) (next - at));

        if (! closing && ! selfClosing)
            ++depth;

        at = next;
    }
}

void notesxml::writeNotesDocumentInPieces (notestore::NoteListView notes, const NotesDocumentHeader& header,
                                           const std::function<void (const char*, size_t)>& consume,
                                           const std::function<void (const char*, size_t)>& singleLine)
{
    // The layout of writeNotesDocument's text: the text before the notes, the notes a run at a time, the rest.
    std::string text;
    text += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n";
    // The start tag is left open here; both branches below begin with the '>' that ends it.
    appendStartTag (text, *documentRoot ((int) notes.size(), header));

    if (notes.empty())
    {
        // An empty list is written as a self-closing element in a single piece, and singleLine is
        // not called.
        text += ">\n  <Notes/>\n</VelmoraNotes>\n";
        consume (text.data(), text.size());
        return;
    }

    text += ">\n  <Notes>";
    consume (text.data(), text.size());

    NoteTextStream texts (notes, true);
    NoteTextStream::RunText run;

    while (texts.next (run))
    {
        // The views last only until the next call of texts.next, so consume must use or copy the
        // text before it returns. If next throws, the pieces already consumed stay with the
        // caller.
        consume (run.documentLines.data(), run.documentLines.size());

        if (singleLine != nullptr)
            singleLine (run.oneLine.data(), run.oneLine.size());
    }

    // Begins with a line break because a run's text ends without one.
    text = "\n  </Notes>\n</VelmoraNotes>\n";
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

    // Filled in a local so that every failure return comes before notes or header is touched.
    NotesDocumentHeader read;
    read.programVersion = readText (*root, key::app, maxHeaderTextLength);
    read.patternName = readText (*root, key::pattern, maxHeaderTextLength);
    read.info = readText (*root, key::info, maxHeaderTextLength);
    read.tempo = readReal (*root, key::tempo, 120.0, 1.0, 999.0);
    read.timeSigNumerator = readInt (*root, key::tsNum, 4, -1000, 1000);
    read.timeSigDenominator = readInt (*root, key::tsDen, 4, -1000, 1000);

    // The pair is judged together and replaced together, so a bad half never ends up beside a
    // stored one; the document still loads.
    if (! isValidTimeSignature (read.timeSigNumerator, read.timeSigDenominator))
    {
        read.timeSigNumerator = 4;
        read.timeSigDenominator = 4;
    }

    // Without a Notes element getChildByName gives null, which reads as an empty list, so such a
    // document loads and clears the notes.
    notes = notesFromXml (root->getChildByName (key::Notes));
    header = read;
    return true;
}

//==============================================================================
bool saveNotesFile (const juce::File& file, const std::vector<NoteData>& notes, const NotesDocumentHeader& header,
                    juce::String& error)
{
    // The temporary file sits beside the target and is deleted when temp goes, so a failed save
    // leaves the existing file as it was.
    juce::TemporaryFile temp (file);

    {
        // The inner scope closes the stream before the move, since Windows does not replace a file
        // with one that is still open.
        juce::FileOutputStream out (temp.getFile());

        if (! out.openedOk())
            return fail (error, "cannot write file");

        // The arguments choose UTF-8 without a byte order mark and leave the line breaks as they
        // are.
        out.writeText (writeNotesDocument (notes, header), false, false, nullptr);
        // Flushed before the status is checked, so that an error in writing the last buffered
        // bytes is noticed.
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

    // Checked before loading so that an oversized file is not pulled into memory.
    if (file.getSize() > maxNotesFileBytes)
        return fail (error, "file too large");

    juce::MemoryBlock data;

    if (! file.loadFileAsData (data))
        return fail (error, "cannot read file");

    // loadFileAsData reads to the end, so check again in case the file grew meanwhile
    if ((juce::int64) data.getSize() > maxNotesFileBytes)
        return fail (error, "file too large");

    auto* bytes = static_cast<const unsigned char*> (data.getData());
    // The size limit of 64 MiB, 67108864 bytes, keeps this cast to int within range.
    auto size = (int) data.getSize();
    // These are the two UTF-16 byte order marks. Such data skips the UTF-8 check and is converted
    // by createStringFromData, which recognises the marks.
    auto unicodeMarked =
        size >= 2 && ((bytes[0] == 0xff && bytes[1] == 0xfe) || (bytes[0] == 0xfe && bytes[1] == 0xff));

    auto* text = static_cast<const char*> (data.getData());
    auto textSize = (size_t) size;

    // Drops a UTF-8 byte order mark; pointer and size must move together.
    if (textSize >= 3 && std::memcmp (text, "\xef\xbb\xbf", 3) == 0)
    {
        text += 3;
        textSize -= 3;
    }

    // Checked on the raw bytes, before fromUTF8 turns them into a String.
    if (! unicodeMarked && ! isStrictUtf8 (text, textSize))
        return fail (error, "not an XML document");

    return readNotesDocument (unicodeMarked ? juce::String::createStringFromData (data.getData(), size)
                                            : juce::String::fromUTF8 (text, (int) textSize),
                              notes, header, error);
}

} // namespace velmora::model
