/*
 * Reads notes straight from XML text and checks the result against a second reading, mostly the
 * one through JUCE's parser and noteFromXml. Few expected notes are written down: both lists are
 * turned back into text by appendNotesText and the strings compared, so a difference comes from
 * the reading. The tests build up from a run of notes, to finding the root's Notes element, to
 * doing both in one pass, to reading in parts of a given size, and end with text that Python
 * rewrote.
 */
#include "model/notes/text/NotesXmlPlain.h"
#include "model/notes/text/NotesXmlFixtures.h"
#include "model/notes/text/NotesXmlText.h"
#include "model/platform/SafeXml.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::model;

namespace
{
/** The notes as the state reader takes them from the framework's tree: every child of the element. */
std::string notesThroughTree (const std::string& notesElement)
{
    const auto element = juce::parseXML (juce::String::fromUTF8 (notesElement.data(), (int) notesElement.size()));
    std::vector<NoteData> notes;

    // Text that does not parse gives a null element and so an empty string. Each child goes to
    // noteFromXml whatever its tag: in the case with <X vel="3"> the X becomes a second note, and
    // the plain reader has to do the same.
    if (element != nullptr)
        for (auto* child : element->getChildIterator())
            notes.push_back (noteFromXml (*child, 1));

    std::string text;
    notesxml::appendNotesText (text, notes);
    return text;
}
} // namespace

TEST (NotesXmlPlain, PlainNotesReadAsTheTreeReadsThem)
{
    // The LFOs, layers and chop are taken out of the full note, and the ratio text holds all five
    // characters that XML escapes, so the written form contains escapes to decode.
    auto plainNote = notesxmltest::fullNote();
    plainNote.lfos.clear();
    plainNote.exprLfos.clear();
    plainNote.exprLayers.clear();
    plainNote.hasChop = false;
    plainNote.setRatioExpr ("3/2 & <b> \"q\" 'a'");

    std::string written;
    // The default note between two filled ones shows up any value carried over from one note to
    // the next.
    const std::vector<NoteData> notes { plainNote, NoteData(), plainNote };
    notesxml::appendNotesText (written, notes);

    struct Case
    {
        // What stands between the opening and closing Notes tags, without the tags.
        std::string content;
        // Whether readPlainNotes has to accept the content. After a refusal the notes are not
        // compared.
        bool plain;
    };

    // True does not mean that the notes are simple: an LFO, a comment or CDATA inside a note is
    // accepted too. The three refusals are text directly between notes, in two forms, and a tag
    // name beyond ASCII.
    const Case cases[] = {
        { "", true },
        { written, true },
        { "<Note id=\"1\" pitch=\"61\"/><X vel=\"3\"><PP t=\"0.5\" v=\"2\"/><Other a=\"1\"/></X>", true },
        { "<Note id=\"1\" jix=\"a&amp;&lt;&gt;&quot;&apos;b\" colA=\"ff00ff00\" solo=\"true\"/>", true },
        { "<Note pitch=\"1e1\" vel=\" +7\" start=\"-3\" len=\"nan\"><PP t=\"2\" v=\"x\"/><PP t=\"0.25\"/></Note>",
          true },
        { "<Note jix=\"&#65;&#x42;&#x10FFFF;&#1;\"/>", true }, // character references, a control character among them
        { "<Note/> <Note/>", true }, // blanks between notes, which the tree drops
        { "\n  <Note id=\"1\">\n    <PP t=\"0.5\" v=\"2\" />\n  </Note >\n  <Note/>\n", true }, // an indented form
        { "<Note/> x <Note/>", false }, // text between notes
        { "<Note/><!-- c --><Note/>", true }, // a comment
        { "<Note id='1' pitch='6\"1'/>", true }, // another quote
        { "<Note id = \"1\"\tpitch=\n'62'/>", true }, // blanks around '=' and between attributes
        { "<Note><PP t=\"1\"><Q/></PP></Note>", true }, // a point with children: the note read alone
        { "<Note><Lfo t0=\"0\"/></Note>", true }, // an LFO
        { "<Note><![CDATA[x]]></Note>", true }, // a text child
        { "<Note/><![CDATA[x]]>", false }, // text between the notes, which the tree keeps as an element
        { "<Note vel=\"3\" pitch=\"61\" id=\"1\"/>", true }, // attributes in another order
        { "<Note id=\"1\"><PP t=\"0.5\" v=\"2\"></PP><PP t=\"1\" v=\"0\">\n </PP ></Note>", true }, // end tags
        { "<Note><!-- c --><PP t=\"1\" v=\"2\"/><!-- d --></Note>", true }, // comments among the children
        { "<Note id=\"2\"><Lfo t0=\"0\"><SP t=\"0\" v=\"1\"/></Lfo><PP t=\"0\" v=\"1\"/></Note><Note/>", true },
        { "<Note>x<PP t=\"1\" v=\"2\"/></Note>", true }, // text among the children
        { "<Nöte id=\"1\"/>", false }, // a name beyond ASCII, which the framework refuses
    };

    for (auto& c : cases)
    {
        // A run of notes has no single root, so it is wrapped in one element that both ways of
        // reading can share.
        const auto element = "<Notes>" + c.content + "</Notes>";
        ASSERT_TRUE (isXmlTextSafeToParse (element.c_str(), maxSafeXmlDepth)) << c.content;

        std::vector<NoteData> notes;
        // The 7 skips the bytes of "<Notes>". The range points into element, which has to stay
        // alive during the read, and stops before the closing tag; for the empty case both ends
        // are equal.
        const auto* content = element.data() + 7;
        ASSERT_EQ (notesxml::readPlainNotes (content, content + c.content.size(), notes), c.plain) << c.content;

        if (c.plain)
        {
            std::string text;
            notesxml::appendNotesText (text, notes);
            EXPECT_EQ (text, notesThroughTree (element)) << c.content;
        }
    }
}

TEST (NotesXmlPlain, TheRootsNotesAreFound)
{
    struct Case
    {
        const char* document;
        const char* content; // nullptr: none found
    };

    // In the first document a quoted ">" or "/>" ends no tag, and the Notes inside A is passed
    // over because it is no child of the root. In the second, markup inside CDATA and comments is
    // ignored, and NOTES matches in capitals. An empty first Notes counts as none found, even when
    // a filled one follows. "<!--->" opens a comment that runs on to the next "-->", so the Notes
    // there is inside it.
    const Case cases[] = {
        { "<?xml version=\"1.0\"?> <R a=\">\"><A><Notes>x</Notes></A><B/><Notes b=\"/>\"><N/></Notes></R>", "<N/>" },
        { "\xef\xbb\xbf<!-- c --><R>t<![CDATA[<Notes>]]><!-- <Notes> --><NOTES><N><M/></N></NOTES><Notes/></R>",
          "<N><M/></N>" },
        { "<R><Notes/><Notes><N/></Notes></R>", nullptr },
        { "<R><!---><Notes><N/></Notes>--></R>", nullptr },
        { "<R><Notes></Notes></R>", nullptr },
        { "<R/>", nullptr },
        { "<R><A/></R>", nullptr },
        { "<R><Nötes/><Notes><N/></Notes></R>", nullptr },
    };

    for (auto& c : cases)
    {
        const std::string document = c.document;
        ASSERT_TRUE (isXmlTextSafeToParse (document.c_str(), maxSafeXmlDepth)) << document;

        // Both are byte offsets into the document with end exclusive, so end - begin is the length
        // of the content.
        size_t begin = 0, end = 0;
        const bool found = notesxml::findRootNotesContent (document.data(), document.size(), begin, end);
        ASSERT_EQ (found, c.content != nullptr) << document;

        if (found)
            EXPECT_EQ (document.substr (begin, end - begin), c.content) << document;
    }
}

TEST (NotesXmlPlain, ReadingTheRootsNotesInOnePassAgreesWithFindingThenReading)
{
    // No expected result is listed: whatever finding and then reading gives for a document,
    // success or refusal, is what the single pass has to give.
    const char* const documents[] = {
        "<R><A><Notes>x</Notes></A><Notes><Note id=\"1\" pitch=\"61\"><PP t=\"0\" v=\"1\"/></Note>"
        "<Note id=\"2\"/></Notes><States/></R>",
        "<R><Notes><Note id=\"1\"><PP t=\"0.5\" v=\"2\"/><PP t=\"0\" v=\"1\"/></Note></Notes></R>",
        "<R><Notes></Notes></R>",
        "<R><Notes/><Notes><Note id=\"1\"/></Notes></R>",
        "<R><Notes><Note id=\"1\"/><!-- c --></Notes></R>",
        "<R><Notes><Note id=\"1\"/> </Notes></R>",
        "<R><Notes><Note id=\"1\"><Lfo t0=\"0\"><SP t=\"0\" v=\"1\"/></Lfo></Note></Notes></R>",
        "<R><Notes><Note id=\"1\" name=\"a &amp; b\"/></Notes></R>",
        "<R><Notes><Note id=\"1\" name=\"a &#38; b\"/></Notes></R>",
        "<R/>",
    };

    for (const std::string document : documents)
    {
        ASSERT_TRUE (isXmlTextSafeToParse (document.c_str(), maxSafeXmlDepth)) << document;

        size_t begin = 0, end = 0;
        std::vector<NoteData> twoSteps;
        // The && lets readPlainNotes run only with offsets that were really found. A false result
        // can come from either step, and the one-pass reader has to be false in both cases.
        const bool read = notesxml::findRootNotesContent (document.data(), document.size(), begin, end)
                          && notesxml::readPlainNotes (document.data() + begin, document.data() + end, twoSteps);

        // Fresh variables keep the first reading's offsets and notes from standing in for results
        // the one-pass reader did not set.
        size_t onePassBegin = 0, onePassEnd = 0;
        std::vector<NoteData> onePass;
        ASSERT_EQ (notesxml::readRootPlainNotes (document.data(), document.size(), onePassBegin, onePassEnd, onePass),
                   read)
            << document;

        if (read)
        {
            EXPECT_EQ (onePassBegin, begin);
            EXPECT_EQ (onePassEnd, end);
            std::string a, b;
            notesxml::appendNotesText (a, onePass);
            notesxml::appendNotesText (b, twoSteps);
            EXPECT_EQ (a, b) << document;
        }
    }
}

TEST (NotesXmlPlain, NotesReadInPartsAreTheNotesReadInOnePiece)
{
    auto curved = notesxmltest::fullNote();
    std::vector<NoteData> notes;

    for (int i = 0; i < 40; ++i)
    {
        // Full notes land at i = 0, 13, 26 and 39, so four long notes stand among 36 short ones
        // and the places where parts may be cut differ.
        auto note = i % 13 == 0 ? curved : NoteData();
        // Distinct ids, 1 to 40, make a lost, doubled or swapped note visible in the compared
        // text.
        note.id = i + 1;
        note.pitch = 40 + i;
        notes.push_back (note);
    }

    std::string content;
    notesxml::appendNotesText (content, notes);

    // the written form, the notes spread by comments and blanks, and a note cut where a part may start
    const std::string documents[] = {
        "<R><Notes>" + content + "</Notes><States/></R>",
        "<R><Notes>\n <!-- <Note id=\"99\"/> -->" + content + "<!-- <Note/> --> \n</Notes></R>",
        "<R><Notes><Note id=\"1\"><X>" + content + "</X></Note><Note id=\"2\"/></Notes></R>",
        "<R><Notes>" + content + "<Note/>x</Notes></R>",
    };

    // In the third document the 40 notes sit inside an X within one note, so a "<Note" found there
    // does not start a note of the list, and a part that begins at it must not add notes.
    for (const auto& document : documents)
    {
        ASSERT_TRUE (isXmlTextSafeToParse (document.c_str(), maxSafeXmlDepth));

        size_t begin = 0, end = 0;
        std::vector<NoteData> onePiece;
        // A part size one byte above the document's length keeps the text in one piece, which
        // makes this the reference for the smaller sizes.
        const bool read =
            notesxml::readRootPlainNotes (document.data(), document.size(), begin, end, onePiece, document.size() + 1);

        // One byte is less than even "<Note/>", which takes 7, so parts cannot be cut by size
        // alone and have to move on to where a note starts.
        for (size_t partBytes : { (size_t) 1, (size_t) 100, (size_t) 1000, content.size() / 3 })
        {
            size_t partsBegin = 0, partsEnd = 0;
            std::vector<NoteData> parts;
            ASSERT_EQ (
                notesxml::readRootPlainNotes (document.data(), document.size(), partsBegin, partsEnd, parts, partBytes),
                read)
                << document << " " << partBytes;

            // For a refused document the matching refusal is the whole result; neither offsets nor
            // notes are compared.
            if (! read)
                continue;

            // The offsets have to span the whole content of Notes, not just the first or last
            // part.
            EXPECT_EQ (partsBegin, begin);
            EXPECT_EQ (partsEnd, end);
            std::string a, b;
            notesxml::appendNotesText (a, parts);
            notesxml::appendNotesText (b, onePiece);
            EXPECT_EQ (a, b) << partBytes;
        }

        // Until here the readings were only compared with each other; this ties them to the notes
        // that were written. The document with X is left out because its 40 notes are nested and
        // not in the list itself. The ones inside comments, such as id 99, must not be counted.
        if (read && document.find ("<X>") == std::string::npos)
        {
            // This has to stop the test on a short list, since begin() + 40 below would run past
            // its end. The document ending in "<Note/>x" would have 41 notes.
            ASSERT_EQ (onePiece.size(), notes.size() + (document.find ("<Note/>x") != std::string::npos ? 1 : 0));
            std::string written;
            notesxml::appendNotesText (written, std::vector<NoteData> (onePiece.begin(), onePiece.begin() + 40));
            EXPECT_EQ (written, content);
        }
    }
}

TEST (NotesXmlPlain, ANoteIsReadThroughTheFrameworksParserOnlyWhenItPassesTheSafetyCheckAlone)
{
    // The notes are read while the whole text is still being checked: a note that the plain reader cannot read
    // reaches the framework's parser (which can loop for ever on some malformed text) only once it is safe alone.
    const std::string safe = "<R><Notes><Note id=\"1\"><Lfo t0=\"0\"/></Note></Notes></R>";
    const std::string unsafe = "<R><Notes><Note id=\"1\"><Lfo t0=\"0\"/><?x y?></Note></Notes></R>";
    // Makes sure that the sample really fails the check; otherwise the refusal expected below
    // would prove nothing.
    ASSERT_FALSE (isXmlTextSafeToParse (unsafe.c_str(), maxSafeXmlDepth));

    size_t begin = 0, end = 0;
    std::vector<NoteData> notes;
    // The Lfo is in both texts, so this success shows that the refusal after it comes from the
    // processing instruction and not from the Lfo.
    EXPECT_TRUE (notesxml::readRootPlainNotes (safe.data(), safe.size(), begin, end, notes));
    EXPECT_FALSE (notesxml::readRootPlainNotes (unsafe.data(), unsafe.size(), begin, end, notes));
}

TEST (NotesXmlPlain, NotesRewrittenByPythonsXmlWriterReadFromTheTextAsWritten)
{
    // Another program's writer: Python's ElementTree, each element's attributes turned around, indented, empty
    // elements closed by an end tag, its own escapes (a new line as "&#10;").
    auto full = notesxmltest::fullNote();
    // XML parsers turn a raw new line in an attribute into a blank, so it survives only as an
    // escape. The last two bytes are one UTF-8 character, which must come through Python
    // unchanged.
    full.setRatioExpr ("3/2 & <b>\n\"q\" 'a' \xc3\xa9");
    std::vector<NoteData> notes { full, NoteData() };

    for (int i = 0; i < 30; ++i)
    {
        NoteData note;
        note.id = 100 + i;
        note.pitch = 40 + i;

        // The times k / 7 run from 0 to 1, and values such as 1/7 need all their digits to come
        // back equal.
        for (int k = 0; k < 8; ++k)
            note.pitchPoints.emplace_back (k / 7.0, std::sin (k + i) * 1.5);

        notes.push_back (note);
    }

    std::string written = "<R a=\"1\"><Notes>";
    notesxml::appendNotesText (written, notes);
    written += "</Notes><States/></R>";

    const auto folder = testsupport::createUniqueTemporaryFolder ("velmora-plain-notes");
    const auto input = folder.getChildFile ("written.xml");
    const auto output = folder.getChildFile ("rewritten.xml");
    ASSERT_TRUE (input.replaceWithData (written.data(), written.size()));

    // The list is copied before clear(), as a view of the items would be emptied with it. Clearing
    // is needed because update() on existing keys would keep their old order. With
    // short_empty_elements off, an empty point is written as "<PP ...></PP>".
    const char* const script = "import sys, xml.etree.ElementTree as ET\n"
                               "tree = ET.parse(sys.argv[1])\n"
                               "for e in tree.iter():\n"
                               "    items = list(e.attrib.items())\n"
                               "    e.attrib.clear()\n"
                               "    e.attrib.update(reversed(items))\n"
                               "ET.indent(tree, space='\\t')\n"
                               "tree.write(sys.argv[2], encoding='utf-8', xml_declaration=True, "
                               "short_empty_elements=False)\n";
    // The fixed path is preferred, and the search for python3 by name is used only where it does
    // not exist.
    const juce::File systemPython ("/usr/bin/python3");
    const auto python3 = systemPython.existsAsFile() ? systemPython.getFullPathName() : juce::String ("python3");
    juce::ChildProcess python;
    // After "-c" and the script, the two paths arrive as sys.argv[1] and sys.argv[2]. Passed as an
    // array, they need no quoting.
    ASSERT_TRUE (
        python.start (juce::StringArray { python3, "-c", script, input.getFullPathName(), output.getFullPathName() }));
    // Reading all output waits for the process to finish, so the exit code below is final, and a
    // Python traceback ends up in the failure message.
    const auto printed = python.readAllProcessOutput();
    ASSERT_EQ (python.getExitCode(), 0u) << printed;

    juce::MemoryBlock bytes;
    ASSERT_TRUE (output.loadFileAsData (bytes));
    const std::string rewritten (static_cast<const char*> (bytes.getData()), bytes.getSize());
    folder.deleteRecursively();
    // These checks prove that the rewriting changed what this test is about: the text differs, the
    // new line is escaped and points have end tags. Without them a writer that changed nothing
    // would pass too.
    ASSERT_NE (rewritten, written);
    ASSERT_NE (rewritten.find ("&#10;"), std::string::npos) << rewritten;
    ASSERT_NE (rewritten.find ("></PP>"), std::string::npos) << rewritten;
    ASSERT_TRUE (isXmlTextSafeToParse (rewritten.c_str(), maxSafeXmlDepth));

    // The second size, 200 bytes, is less than one note with its eight points takes, so the
    // indented form is also read across many cuts.
    for (size_t partBytes : { (size_t) 1 << 20, (size_t) 200 })
    {
        size_t begin = 0, end = 0;
        std::vector<NoteData> read;
        ASSERT_TRUE (notesxml::readRootPlainNotes (rewritten.data(), rewritten.size(), begin, end, read, partBytes));
        std::string a, b;
        notesxml::appendNotesText (a, read);
        notesxml::appendNotesText (b, notes);
        EXPECT_EQ (a, b) << partBytes;
    }
}
