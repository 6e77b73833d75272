/*
 * Checks the notes document as text and as a file: its exact layout, the trip through writer and
 * reader, the repair of bad header values and the refusal of wrong input. The sample header and
 * notes feed both the text functions and the file functions, so the saved file can be compared
 * with the text written in memory. Failures are told apart by their error strings, which are
 * therefore part of what these tests fix.
 */
#include "model/notes/text/NotesXmlFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::model;

using namespace notesxmltest;

namespace
{
NotesDocumentHeader sampleHeader()
{
    NotesDocumentHeader header;
    header.programVersion = "1.2.3";
    // The ampersand, the quotes and the non-ASCII letter need escaping inside an attribute, so a
    // name that survives proves both directions.
    header.patternName = juce::String::fromUTF8 ("Bridge & \"Chorus\" ü");
    header.info = "take 2";
    header.tempo = 93.5;
    header.timeSigNumerator = 7;
    header.timeSigDenominator = 8;
    return header;
}

std::vector<NoteData> sampleNotes()
{
    // One note with its fields filled and one nearly default note, so the document mixes written
    // and omitted attributes.
    NoteData plain;
    plain.id = 2;
    plain.pitch = 48;
    plain.start = 4.0;
    return { fullNote(), plain };
}
} // namespace

TEST (NotesFile, DocumentLayoutIsFixed)
{
    NoteData n;
    n.id = 1;
    NotesDocumentHeader header;
    header.programVersion = "0.1.0";

    // The expected text is compared character by character, so a change in attribute order,
    // spacing or line ends fails here. Id, pitch, start, length and velocity are written even at
    // their defaults, while the other note fields are left out. The header shows its own defaults,
    // tempo 120 and 4/4.
    EXPECT_EQ (writeNotesDocument ({ n }, header),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n"
               "<VelmoraNotes format=\"velmora-notes/v1\" app=\"0.1.0\" pattern=\"\" info=\"\" tempo=\"120\" "
               "tsNum=\"4\" tsDen=\"4\" count=\"1\">\n"
               "  <Notes>\n"
               "    <Note id=\"1\" pitch=\"60\" start=\"0\" len=\"1\" vel=\"100\"/>\n"
               "  </Notes>\n"
               "</VelmoraNotes>\n");
}

TEST (NotesFile, DocumentIsDeterministicAndReadsBack)
{
    // With both hooks cleared, the notes read back depend on the document alone. A render hook
    // could fill the layers' rendered curves, which the sample notes leave empty, and the
    // comparison would fail.
    ScopedRenderHook noRender (nullptr);
    ScopedRatioParser noParser (nullptr);

    auto text = writeNotesDocument (sampleNotes(), sampleHeader());
    EXPECT_EQ (writeNotesDocument (sampleNotes(), sampleHeader()), text);
    EXPECT_FALSE (text.containsChar ('\r'));
    EXPECT_TRUE (text.contains ("&#252;")); // non-ASCII as a character reference

    std::vector<NoteData> notes;
    NotesDocumentHeader header;
    juce::String error;
    ASSERT_TRUE (readNotesDocument (text, notes, header, error)) << error;

    EXPECT_EQ (notes, sampleNotes());
    EXPECT_EQ (header, sampleHeader());
    // Writing what was read must give the same text again, so repeated saving does not drift.
    EXPECT_EQ (writeNotesDocument (notes, header), text);
}

TEST (NotesFile, HeaderValuesAreChecked)
{
    struct Case
    {
        const char* attributes;
        double tempo;
        int num, den;
    };
    // A tempo outside the range is clamped, 0 to 1 and 5000 to 999, while nan falls back to 120.
    // The time signature stands or falls as a pair: 5/3 becomes 4/4 and not 5/4, because the
    // denominator 3 is refused and takes the numerator with it.
    const Case cases[] = {
        { "tempo=\"0\" tsNum=\"3\" tsDen=\"4\"", 1.0, 3, 4 },
        { "tempo=\"nan\" tsNum=\"33\" tsDen=\"4\"", 120.0, 4, 4 },
        { "tempo=\"5000\" tsNum=\"5\" tsDen=\"3\"", 999.0, 4, 4 },
        { "", 120.0, 4, 4 },
    };

    for (auto& c : cases)
    {
        auto text = juce::String ("<VelmoraNotes format=\"velmora-notes/v1\" ") + c.attributes + "/>";
        // Filled beforehand to show that a successful read replaces the list, even when the
        // document has no Notes element.
        std::vector<NoteData> notes (3);
        NotesDocumentHeader header;
        juce::String error;

        ASSERT_TRUE (readNotesDocument (text, notes, header, error)) << text;
        EXPECT_TRUE (notes.empty());
        EXPECT_EQ (header.tempo, c.tempo) << text;
        EXPECT_EQ (header.timeSigNumerator, c.num) << text;
        EXPECT_EQ (header.timeSigDenominator, c.den) << text;
    }
}

TEST (NotesFile, WrongDocumentsAreRefusedWithoutChangingTheOutput)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    // The last case carries a valid format, so it is the DOCTYPE that gets it refused.
    const Case cases[] = {
        { "", "notes file: not an XML document" },
        { "plain text", "notes file: not an XML document" },
        { "<Velmora/>", "notes file: not a notes document" },
        { "<VelmoraNotes/>", "notes file: unsupported format" },
        { "<VelmoraNotes format=\"velmora-notes/v2\"/>", "notes file: unsupported format" },
        { "<!DOCTYPE x [<!ENTITY a \"b\">]><VelmoraNotes format=\"velmora-notes/v1\"/>",
          "notes file: not a plain XML document" },
    };

    for (auto& c : cases)
    {
        // Two notes and a filled header go in, and both must come out untouched: a failed read
        // leaves the caller's data as it was.
        std::vector<NoteData> notes (2);
        auto header = sampleHeader();
        juce::String error;

        EXPECT_FALSE (readNotesDocument (c.text, notes, header, error)) << c.text;
        EXPECT_EQ (error, c.error) << c.text;
        EXPECT_EQ (notes.size(), 2u);
        EXPECT_EQ (header, sampleHeader());
    }
}

TEST (NotesFile, FileRoundTripAndFailures)
{
    ScopedRenderHook noRender (nullptr);
    ScopedRatioParser noParser (nullptr);
    testsupport::TemporaryFolder temp;
    auto file = temp.folder.getChildFile (juce::String ("take") + notesFileExtension);
    juce::String error;

    // An existing file is put there first, so the save has to replace the old contents and not
    // append to them.
    ASSERT_TRUE (file.replaceWithText ("old contents"));
    ASSERT_TRUE (saveNotesFile (file, sampleNotes(), sampleHeader(), error)) << error;
    EXPECT_EQ (file.loadFileAsString(), writeNotesDocument (sampleNotes(), sampleHeader()));
    EXPECT_EQ (temp.folder.getNumberOfChildFiles (juce::File::findFiles), 1); // no temporary file left

    std::vector<NoteData> notes;
    NotesDocumentHeader header;
    ASSERT_TRUE (loadNotesFile (file, notes, header, error)) << error;
    EXPECT_EQ (notes, sampleNotes());

    EXPECT_FALSE (loadNotesFile (temp.folder.getChildFile ("missing.vlnotes"), notes, header, error));
    EXPECT_EQ (error, "notes file: file not found");

    auto invalidUtf8 = temp.folder.getChildFile ("bytes.vlnotes");
    invalidUtf8.replaceWithData ("<VelmoraNotes format=\"velmora-notes/v1\" app=\"\xff\xfe\xfd\"/>", 50);
    EXPECT_FALSE (loadNotesFile (invalidUtf8, notes, header, error));
    EXPECT_EQ (error, "notes file: not an XML document");

    // One byte written at the size limit makes the file one byte too long, the smallest size that
    // must be refused. The inner scope closes the stream before the load, so the byte has reached
    // the file by then.
    auto huge = temp.folder.getChildFile ("huge.vlnotes");
    {
        juce::FileOutputStream out (huge);
        ASSERT_TRUE (out.openedOk());
        out.setPosition (notesxml::maxNotesFileBytes); // sparse: nothing is written before this point
        out.writeByte ('x');
    }
    EXPECT_FALSE (loadNotesFile (huge, notes, header, error));
    EXPECT_EQ (error, "notes file: file too large");

    // The parent folders do not exist, and the save must report that as a failure.
    EXPECT_FALSE (saveNotesFile (temp.folder.getChildFile ("no/such/folder/x.vlnotes"), notes, header, error));
    EXPECT_EQ (error, "notes file: cannot write file");
}
