/*
 * Checks that the hand-written XML text writer gives the same bytes as juce::XmlElement for the
 * same content. The first test parses small sources and writes each element both on one line and
 * indented, with the framework's own output as the reference. The second sends lists of notes
 * through the piecewise document writer, the piecewise notes writer and the direct append, then
 * compares the results with each other and with the element tree from notesToXml.
 */
#include "model/notes/text/NotesXmlText.h"
#include "model/notes/text/NotesXmlFixtures.h"

#include <gtest/gtest.h>

using namespace velmora::model;

namespace
{
// The line feed replaces the framework's default line ending, and the huge wrap length keeps long
// attribute lists on one line, so line breaks come from nesting alone.
juce::XmlElement::TextFormat indentedFormat()
{
    juce::XmlElement::TextFormat format;
    format.newLineChars = "\n";
    format.lineWrapLength = std::numeric_limits<int>::max();
    return format.withoutHeader();
}
} // namespace

TEST (NotesXmlText, ElementsAreWrittenAsTheFrameworkWritesThem)
{
    // The sources cover escapes in attributes and in text, characters of two, three and four UTF-8
    // bytes, line feed, return and tab as character references, and text mixed with child
    // elements.
    const char* const cases[] = {
        "<A/>",
        R"(<A x="1" y="a &amp; b &lt;c&gt; &quot;d&quot; 'e' é ∞ 𝄞" z="line&#10;two&#13;tab&#9;"/>)",
        "<A><B c=\"1\"/><C><D/></C></A>",
        "<A>text &amp; more\nline<B/>tail</A>",
        "<A><B>inner text</B><C d=\"`^\"/></A>",
        "<A>only text</A>",
    };

    for (auto* source : cases)
    {
        const auto element = juce::parseXML (juce::String::fromUTF8 (source));
        ASSERT_NE (element, nullptr) << source;

        std::string line, indented;
        // A depth of -1 asks for the single-line form, while 0 starts the indented form at the
        // outermost level.
        notesxml::appendElementText (line, *element, -1);
        notesxml::appendElementText (indented, *element, 0);

        EXPECT_EQ (line, element->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()).toStdString())
            << source;
        // The framework ends its indented text with a line break and appendElementText does not,
        // so one is added before comparing.
        EXPECT_EQ (indented + "\n", element->toString (indentedFormat()).toStdString()) << source;
    }
}

TEST (NotesXmlText, TheDocumentBytesAreTheNotesDocument)
{
    NotesDocumentHeader header;
    header.programVersion = "1.2 é";
    header.patternName = "Verse <1>";
    header.tempo = 97.5;

    auto plain = notesxmltest::fullNote();
    plain.pitchPoints.clear();

    // lists long enough to be formatted on workers: just so, and in many runs with a last short one
    std::vector<NoteData> many;

    // Every third note keeps its pitch points, so neighbouring notes differ in text length and a
    // run joined in the wrong order would show.
    for (int i = 0; i < 1500; ++i)
    {
        auto note = i % 3 == 0 ? notesxmltest::fullNote() : plain;
        note.id = i + 1;
        note.start = i * 0.25;
        many.push_back (std::move (note));
    }

    const std::vector<std::vector<NoteData>> lists = { {},
                                                       { notesxmltest::fullNote() },
                                                       { plain, notesxmltest::fullNote(), plain },
                                                       std::vector<NoteData> (many.begin(), many.begin() + 512),
                                                       many };

    for (auto& notes : lists)
    {
        std::string document, line;
        // The writer hands its output to two sinks: the first collects the whole document, the
        // second the notes' text alone.
        notesxml::writeNotesDocumentInPieces (
            notes, header, [&document] (const char* data, size_t size) { document.append (data, size); },
            [&line] (const char* data, size_t size) { line.append (data, size); });
        EXPECT_EQ (document, writeNotesDocument (notes, header).toStdString());

        std::string direct;
        notesxml::appendNotesText (direct, notes);
        EXPECT_EQ (line, direct);

        std::string inPieces;
        notesxml::writeNotesTextInPieces (notes, [&inPieces] (const char* data, size_t size)
                                          { inPieces.append (data, size); });
        EXPECT_EQ (inPieces, direct);

        const auto element = notesToXml (notes);
        const auto expected =
            element->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()).toStdString();
        // With no notes the framework writes a self-closing element, so the empty list can't be
        // compared through the opening and closing tags.
        EXPECT_EQ (notes.empty() ? "<Notes/>" : "<Notes>" + direct + "</Notes>", expected);
    }
}
