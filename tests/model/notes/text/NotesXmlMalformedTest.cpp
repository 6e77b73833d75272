/*
 * Feeds damaged, extreme and oversized XML to the note, list and lane readers and to the check
 * that runs ahead of the parser. The note reader is expected to repair and not to refuse: a bad
 * value becomes a default or a clamped number, and surplus list entries are dropped. A lane with
 * an unusable controller number is refused instead, and so is text that is nested too deeply or
 * declares a document type. Most cases go through readNoteText, which turns a short XML string
 * into a note.
 */
#include "model/notes/text/NotesXmlFixtures.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

using namespace velmora::model;

using namespace notesxmltest;

namespace
{
NoteData readNoteText (const juce::String& xml)
{
    auto e = juce::parseXML (xml);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a note. The fallback below keeps a null element from being
    // dereferenced.
    EXPECT_NE (e, nullptr) << xml;
    return e != nullptr ? noteFromXml (*e) : NoteData();
}

/** Sets every attribute of the element and of all its descendants to value. */
void replaceAllAttributes (juce::XmlElement& e, const juce::String& value)
{
    // Setting an attribute that exists replaces its value in place, so the count and the order
    // stay the same during the loop.
    for (int i = 0; i < e.getNumAttributes(); ++i)
        e.setAttribute (e.getAttributeName (i), value);

    for (auto* child : e.getChildIterator())
        replaceAllAttributes (*child, value);
}

juce::String repeated (const char* element, int count) { return juce::String::repeatedString (element, count); }
} // namespace

//==============================================================================
TEST (NotesXmlMalformed, BadNoteAttributesGiveDefaultsOrClamps)
{
    struct Case
    {
        const char* attribute;
        const char* value;
        // Reads one field as a double, so a single table can check integers, floats and flags.
        // INT_MAX still fits a double exactly.
        std::function<double (const NoteData&)> field;
        double expected;
    };

    auto pitch = [] (const NoteData& n) { return (double) n.pitch; };
    auto start = [] (const NoteData& n) { return n.start; };
    auto length = [] (const NoteData& n) { return n.length; };
    auto velocity = [] (const NoteData& n) { return (double) n.velocity; };

    // Text that is no number, and nan or a spelled-out infinity, gives the default: "-infinity" as
    // length becomes 1, not the minimum 1/64. A number that is merely too big is clamped, so 1e400
    // as pitch becomes 127. Fractions are cut off, 64.7 to 64, and text after a number is ignored,
    // so "2.5beats" reads as 2.5. Some choices fall back to their default when out of range, as bm
    // 7 gives -1, while others are clamped, as wRng 5 gives 2.
    const Case cases[] = {
        { "pitch", "abc", pitch, 60 },
        { "pitch", "", pitch, 60 },
        { "pitch", "NaN", pitch, 60 },
        { "pitch", "300", pitch, 127 },
        { "pitch", "-5", pitch, 0 },
        { "pitch", "64.7", pitch, 64 },
        { "pitch", " +61 ", pitch, 61 },
        { "pitch", "1e400", pitch, 127 },
        { "pitch", "99999999999999999999999", pitch, 127 },
        { "start", "inf", start, 0 },
        { "start", "-3", start, 0 },
        { "start", "1e308", start, 1.0e6 },
        { "start", "2.5beats", start, 2.5 },
        { "len", "0", length, 1.0 / 64.0 },
        { "len", "nan", length, 1 },
        { "len", "-infinity", length, 1 },
        { "vel", "0", velocity, 1 },
        { "vel", "1000", velocity, 127 },
        { "rel", "-1", [] (const NoteData& n) { return (double) n.releaseVelocity; }, 0 },
        { "micro", "5", [] (const NoteData& n) { return n.micro; }, 0.5 },
        { "micro", "nan", [] (const NoteData& n) { return n.micro; }, 0 },
        { "och", "16", [] (const NoteData& n) { return (double) n.channel; }, 15 },
        { "och", "-2", [] (const NoteData& n) { return (double) n.channel; }, 0 },
        { "bm", "7", [] (const NoteData& n) { return (double) n.bendMode; }, -1 },
        { "bm", "2", [] (const NoteData& n) { return (double) n.bendMode; }, 2 },
        { "id", "99999999999", [] (const NoteData& n) { return (double) n.id; }, INT_MAX },
        { "sgrp", "-4", [] (const NoteData& n) { return (double) n.stackGroup; }, 0 },
        { "exprCol", "9", [] (const NoteData& n) { return (double) n.exprColourSource; }, 0 },
        { "exprGrad", "-9", [] (const NoteData& n) { return (double) n.exprGradientIndex; }, -1 },
        { "wRng", "5", [] (const NoteData& n) { return (double) n.widthRange; }, 2 },
        { "lineW", "-7", [] (const NoteData& n) { return (double) n.lineWidth; }, -1 },
        { "lineW", "100", [] (const NoteData& n) { return (double) n.lineWidth; }, 16 },
        { "opa", "2", [] (const NoteData& n) { return (double) n.opacity; }, 1 },
        { "opa", "nan", [] (const NoteData& n) { return (double) n.opacity; }, 1 },
        { "ghost", "true", [] (const NoteData& n) { return (double) n.ghosted; }, 1 },
        { "ghost", "0", [] (const NoteData& n) { return (double) n.ghosted; }, 0 },
        { "ghost", "yes", [] (const NoteData& n) { return (double) n.ghosted; }, 0 },
        { "jid", "0", [] (const NoteData& n) { return (double) n.ratioDen; }, 1 },
        { "jiv", "-2", [] (const NoteData& n) { return n.getRatioValue(); }, 0 },
    };

    for (auto& c : cases)
    {
        auto xml = juce::String ("<Note ") + c.attribute + "=\"" + c.value + "\"/>";
        EXPECT_EQ (c.field (readNoteText (xml)), c.expected) << xml;
    }
}

TEST (NotesXmlMalformed, BadPointValuesAreClampedPerList)
{
    // The limits of a value depend on its list: pitch stops at 128, while pressure and pan stay
    // within 0 to 1. Times are kept within the note, so 2 becomes 1 and -1 becomes 0. A handle of
    // -1e9 stops at -4, and one that is nan becomes 0.
    auto n = readNoteText ("<Note><PP t=\"2\" v=\"1e9\" hix=\"-1e9\" hoy=\"nan\"/><PR t=\"-1\" v=\"3\"/>"
                           "<PN t=\"x\" v=\"-0.5\" hb=\"7\" au=\"true\"/></Note>");

    ASSERT_EQ (n.pitchPoints.size(), 1u);
    EXPECT_EQ (n.pitchPoints[0].t, 1.0);
    EXPECT_EQ (n.pitchPoints[0].value, 128.0);
    EXPECT_EQ (n.pitchPoints[0].inX(), -4.0);
    EXPECT_EQ (n.pitchPoints[0].outY(), 0.0);
    EXPECT_EQ (n.pressurePoints.at (0).t, 0.0);
    EXPECT_EQ (n.pressurePoints.at (0).value, 1.0);
    EXPECT_EQ (n.panPoints.at (0).value, 0.0);
    // The attribute says 7, so a flag accepts a nonzero number as well as the word true.
    EXPECT_TRUE (n.panPoints.at (0).isBroken());
    EXPECT_TRUE (n.panPoints.at (0).isAuto());
}

TEST (NotesXmlMalformed, EveryAttributeHostileGivesAFiniteNote)
{
    ScopedRenderHook noRender (nullptr);
    // Includes values just past the integer limits, one below the 32-bit minimum and one above the
    // 64-bit maximum, and exponents too large or too small for a double.
    const char* values[] = {
        "nan",  "-nan",   "inf", "-inf", "1e999", "-1e999", "", "garbage", "-2147483649", "9223372036854775808",
        "0x10", "1e-400", "--5", "+"
    };

    for (auto* value : values)
    {
        // Starting from the full note puts the bad value into the attributes of curves, LFOs,
        // layers and the chop, not just into those of the note itself.
        auto xml = noteToXml (fullNote());
        replaceAllAttributes (*xml, value);
        auto n = noteFromXml (*xml);

        EXPECT_TRUE (allFinite (n)) << value;
        EXPECT_GE (n.pitch, 0);
        EXPECT_LE (n.pitch, 127);
        EXPECT_GE (n.length, minimumNoteLength);
        EXPECT_GE (n.velocity, 1);

        // what the reader gives is a fixed point of writing and reading
        auto once = text (*noteToXml (n));
        EXPECT_EQ (text (*noteToXml (noteFromXml (*noteToXml (n)))), once) << value;
    }
}

TEST (NotesXmlMalformed, ListsAreCapped)
{
    // The surplus is dropped without refusing the note, and one list reaching its limit does not
    // affect the others.
    auto many = readNoteText ("<Note>" + repeated ("<PP t=\"0.5\" v=\"1\"/>", 5000) + repeated ("<Lfo/>", 100)
                              + repeated ("<ExprLayer/>", 100) + repeated ("<ExprGS p=\"0.5\" c=\"ff000000\"/>", 100)
                              + "</Note>");

    EXPECT_EQ ((int) many.pitchPoints.size(), notesxml::maxPointsPerList);
    EXPECT_EQ ((int) many.lfos.size(), notesxml::maxLfosPerNote);
    EXPECT_EQ ((int) many.exprLayers.size(), notesxml::maxLayersPerNote);
    EXPECT_EQ ((int) many.exprGradientStops.size(), notesxml::maxColourStops);

    // These stops come as one comma-separated attribute and not as elements, but the same limit
    // applies.
    juce::String stops;

    for (int i = 0; i < 200; ++i)
        stops << (i > 0 ? "," : "") << "0.5:ff000000";

    EXPECT_EQ ((int) readNoteText ("<Note colA=\"ff000000\" colStops=\"" + stops + "\"/>").colourStops.size(),
               notesxml::maxColourStops);

    auto chop = readNoteText ("<Note><Chop>" + repeated ("<CSlice t=\"0.5\"/>", 2000) + "</Chop></Note>");
    EXPECT_EQ ((int) chop.chop->slicePositions.size(), notesxml::maxChopCuts);

    juce::XmlElement notes ("Notes");
    const juce::Identifier noteTag ("Note");

    // Prepending takes the same short time for each note, while appending would walk the child
    // list to its end every time. The parent owns the elements created here and deletes them.
    for (int i = 0; i < notesxml::maxNotesPerList + 10; ++i)
        notes.prependChildElement (new juce::XmlElement (noteTag));

    EXPECT_EQ ((int) notesFromXml (&notes).size(), notesxml::maxNotesPerList);
}

TEST (NotesXmlMalformed, WrongElementKindsAreIgnored)
{
    auto n = readNoteText ("<Note pitch=\"62\">stray text<Unknown a=\"1\"><PP t=\"0\" v=\"5\"/></Unknown>"
                           "<PP><PP t=\"1\" v=\"1\"/></PP><Chop mode=\"1\" rs=\"0.9\" re=\"0.1\" gap=\"5\"/></Note>");

    EXPECT_EQ (n.pitch, 62);
    ASSERT_EQ (n.pitchPoints.size(), 1u); // only the direct child counts, nested points do not
    EXPECT_EQ (n.pitchPoints[0].value, 0.0);
    EXPECT_EQ (n.chop->rangeStart, 0.0); // start after end reads the whole note
    EXPECT_EQ (n.chop->rangeEnd, 1.0);
    EXPECT_EQ (n.chop->gap, 0.99);

    juce::XmlElement notes ("Notes");
    notes.addTextElement ("text between notes");
    notes.addChildElement (new juce::XmlElement ("AnyTag"));
    EXPECT_EQ (notesFromXml (&notes).size(), 1u); // any tag is a note, text is not
}

TEST (NotesXmlMalformed, BadLanesAreRefusedOrClamped)
{
    struct Case
    {
        const char* cc;
        bool accepted;
    };
    // Accepted numbers are 0 to 127, a few negative ones and the block from -1000 to -1127, which
    // has 128 members. The entries sit on the edges: 127 passes and 128 fails, -1127 passes and
    // -1128 fails. Empty text and "cc7" are refused and do not count as 0.
    const Case cases[] = { { "0", true },     { "127", true },    { "128", false }, { "-1", true },   { "-2", true },
                           { "-3", false },   { "-99", false },   { "-500", true }, { "-999", true }, { "-1000", true },
                           { "-1127", true }, { "-1128", false }, { "", false },    { "cc7", false } };

    for (auto& c : cases)
    {
        auto e = juce::parseXML (juce::String ("<CCLane cc=\"") + c.cc + "\" ch=\"40\" def=\"nan\"/>");
        CCAutomationLane lane;
        // A name set beforehand shows what happens to old contents. On refusal the lane is reset
        // to its defaults, unlike the document reader, which leaves its output alone.
        lane.name = "before";

        EXPECT_EQ (laneFromXml (*e, lane), c.accepted) << c.cc;

        if (c.accepted)
        {
            EXPECT_EQ (lane.channel, 16);
            EXPECT_EQ (lane.defaultValue, 0.5);
        }
        else
        {
            EXPECT_EQ (lane, CCAutomationLane());
        }
    }

    CCAutomationLane lane;
    EXPECT_FALSE (laneFromXml (*juce::parseXML ("<CCLane/>"), lane));

    // The lane has one point, so an end anchor of 3 matches nothing. The start anchor is then
    // given up too and reads -1, although 0 by itself would fit.
    auto anchored =
        juce::parseXML ("<CCLane cc=\"1\"><LP t=\"2e9\" v=\"9\"/><LfoRegion ai0=\"0\" ai1=\"3\"/></CCLane>");
    ASSERT_TRUE (laneFromXml (*anchored, lane));
    EXPECT_EQ (lane.points.at (0).t, 1.0e6);
    EXPECT_EQ (lane.points.at (0).value, 1.0);
    EXPECT_EQ (lane.regions.at (0).ai0, -1);
}

//==============================================================================
TEST (NotesXmlMalformed, HostileTextIsNotHandedToTheParser)
{
    EXPECT_NE (parseXmlSafely ("<Notes><Note/></Notes>"), nullptr);
    // Markup inside a comment or a CDATA block is plain text and must not count as open elements.
    EXPECT_NE (parseXmlSafely ("<!-- a comment --><a><![CDATA[<b><c><d>]]></a>"), nullptr);

    // Depth is what gets this refused, since a parser that calls itself for each level could run
    // out of stack. The same number of elements side by side passes further down.
    auto deep = repeated ("<a>", 100000) + repeated ("</a>", 100000);
    EXPECT_EQ (parseXmlSafely (deep), nullptr);
    EXPECT_EQ (parseXmlSafely (repeated ("<a>", 100000)), nullptr);
    EXPECT_NE (parseXmlSafely ("<r>" + repeated ("<a/>", 100000) + "</r>"), nullptr);

    // The entity refers to itself twice, so expanding it would not end. The declaration is refused
    // before the parser sees it.
    EXPECT_EQ (parseXmlSafely ("<!DOCTYPE a [<!ENTITY x \"&x;&x;\">]><a>&x;</a>"), nullptr);
    EXPECT_EQ (parseXmlSafely ("not xml at all"), nullptr);
    EXPECT_EQ (parseXmlSafely ("<a b=\"\"><?\?>?"), nullptr); // the framework's parser would never return
    EXPECT_NE (parseXmlSafely ("<?xml version=\"1.0\"?><a>text</a>"), nullptr);

    // The limit is inclusive: 64 levels pass with a limit of 64, and 65 do not.
    EXPECT_TRUE (isXmlTextSafeToParse (repeated ("<a>", 64) + repeated ("</a>", 64), 64));
    EXPECT_FALSE (isXmlTextSafeToParse (repeated ("<a>", 65) + repeated ("</a>", 65), 64));
    // The attribute value contains "/>", which must not be taken for the end of the tag. The
    // elements are siblings, so the depth stays at 2 however many there are.
    EXPECT_TRUE (isXmlTextSafeToParse ("<r>" + repeated ("<a x=\"/>\"/>", 1000) + "</r>", 2));
}
