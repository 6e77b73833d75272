// Feeds arbitrary bytes to the plain notes reader of large states, the way a damaged or hostile plug-in state
// reaches it (after the strict UTF-8 and safety checks), and checks that whatever it accepts reads exactly as
// the framework's parser and the tree's note reader read it, and that the notes it finds are the root's (found
// and read in one pass or in two, in one piece or in parts at once).

#include "fuzz/FuzzRequire.h"
#include "model/notes/text/NotesXmlPlain.h"
#include "model/notes/text/NotesXmlText.h"
#include "model/platform/SafeText.h"
#include "model/platform/SafeXml.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace velmora::model;

namespace
{
std::string notesText (const std::vector<NoteData>& notes)
{
    std::string text;
    notesxml::appendNotesText (text, notes);
    return text;
}

/** The bytes as the content of a notes element. */
void checkContent (const std::string& content)
{
    const auto element = "<Notes>" + content + "</Notes>";

    if (! isXmlTextSafeToParse (element.c_str(), maxSafeXmlDepth))
        return;

    std::vector<NoteData> plain;
    const auto* begin = element.data() + 7;

    if (! notesxml::readPlainNotes (begin, begin + content.size(), plain))
        return;

    const auto tree = juce::parseXML (juce::String::fromUTF8 (element.data(), (int) element.size()));
    require (tree != nullptr);

    std::vector<NoteData> fromTree;

    for (auto* child : tree->getChildIterator())
        fromTree.push_back (noteFromXml (*child, 1));

    require (notesText (plain) == notesText (fromTree));
}

/** The bytes as a whole document. */
void checkDocument (const std::string& document)
{
    if (! isXmlTextSafeToParse (document.c_str(), maxSafeXmlDepth))
        return;

    size_t begin = 0, end = 0;
    const bool found = notesxml::findRootNotesContent (document.data(), document.size(), begin, end);

    if (found)
        require (begin < end && end <= document.size());

    // as the state reader: only notes in the plain form are taken out of the text
    std::vector<NoteData> plain;
    const bool read = found && notesxml::readPlainNotes (document.data() + begin, document.data() + end, plain);

    // the one-pass reader finds and reads the same
    size_t onePassBegin = 0, onePassEnd = 0;
    std::vector<NoteData> onePass;
    require (notesxml::readRootPlainNotes (document.data(), document.size(), onePassBegin, onePassEnd, onePass)
             == read);

    // read in parts at once (each part a few bytes long here), the same
    size_t partsBegin = 0, partsEnd = 0;
    std::vector<NoteData> parts;
    require (notesxml::readRootPlainNotes (document.data(), document.size(), partsBegin, partsEnd, parts,
                                           16 + document.size() % 256)
             == read);

    if (! read)
        return;

    require (onePassBegin == begin && onePassEnd == end && notesText (onePass) == notesText (plain));
    require (partsBegin == begin && partsEnd == end && notesText (parts) == notesText (plain));

    const auto whole = juce::parseXML (juce::String::fromUTF8 (document.data(), (int) document.size()));
    const auto rest = document.substr (0, begin) + document.substr (end);
    const auto withoutNotes = juce::parseXML (juce::String::fromUTF8 (rest.data(), (int) rest.size()));
    // both parse or neither does (the framework refuses some texts that pass the safety check)
    require ((whole == nullptr) == (withoutNotes == nullptr));

    if (whole == nullptr)
        return;

    auto* notes = whole->getChildByName ("Notes");
    require (notes != nullptr);
    notes->deleteAllChildElements();
    require (whole->isEquivalentTo (withoutNotes.get(), false));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > 256 * 1024)
        return 0;

    const auto* bytes = reinterpret_cast<const char*> (data);

    // Outside bytes reach the reader only when they are strict UTF-8.
    if (! isStrictUtf8 (bytes, size))
        return 0;

    const std::string text (bytes, size);
    checkContent (text);
    checkDocument (text);
    return 0;
}
