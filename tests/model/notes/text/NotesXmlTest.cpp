/*
 * Turns notes and controller lanes into XML elements and back. Filled values are written, read and
 * written again, and both the values and the text have to match; hand-written elements then cover
 * defaults, ranges and bad input. Rendering of expression layers and parsing of ratio text go
 * through hooks that ScopedRenderHook and ScopedRatioParser set, with nullptr for none. A test
 * that depends on a hook, or on its absence, has to create that object before it reads a note.
 */
#include "model/notes/text/NotesXmlFixtures.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace velmora::model;

using namespace notesxmltest;

namespace
{
// EXPECT is used because ASSERT cannot stand in a function that returns a value. Bad text is
// reported together with the text, and the result is then null.
std::unique_ptr<juce::XmlElement> parse (const char* xml)
{
    auto e = juce::parseXML (juce::String::fromUTF8 (xml));
    EXPECT_NE (e, nullptr) << xml;
    return e;
}

// The parsed element is a temporary that lives until the full expression ends, long enough for
// noteFromXml to read it.
NoteData readNote (const char* xml) { return noteFromXml (*parse (xml)); }

// A render hook with a result that is easy to recognise: two points at 0.5 and the length it was
// given. A layer with other values was not rendered by it.
void recordLength (ExprLayer& layer, double noteLength)
{
    layer.renderedCurve = { CurvePoint (0.0, 0.5), CurvePoint (1.0, 0.5) };
    layer.renderedLength = noteLength;
}

bool acceptAnyRatio (const juce::String& text, int& num, int& den, double& value, juce::String& expression)
{
    if (text == "3/2")
    {
        num = 3, den = 2, value = 0.0, expression = {};
        return true;
    }

    if (text == "2^(7/12)")
    {
        num = 433, den = 289, value = 1.4983070768766815, expression = text;
        return true;
    }

    return false;
}
} // namespace

//==============================================================================
TEST (NotesXmlRoundTrip, FullyPopulatedNoteKeepsEveryFieldAndBytes)
{
    // With neither hook set, reading has to take the stored curves and ratio numbers as they are,
    // and nothing computed anew can hide a lost field.
    ScopedRenderHook noRender (nullptr);
    ScopedRatioParser noParser (nullptr);

    auto original = fullNote();
    auto first = noteToXml (original);
    auto read = noteFromXml (*first);

    EXPECT_EQ (read, original);
    // Writing the read note again catches an order or number format that shifts on each save even
    // when the values compare equal.
    EXPECT_EQ (text (*noteToXml (read)), text (*first));
}

TEST (NotesXmlRoundTrip, EveryFieldKeyIsWritten)
{
    auto xml = text (*noteToXml (fullNote()));

    // The blank before a short key and after a tag name makes the match start or end at a whole
    // name. EXPECT goes on after a miss, so one run lists all the missing keys.
    for (auto* k :
         { "id=",      "pitch=",    "start=",      "len=",     "vel=",      "rel=",        "micro=", "och=",  "ghost=",
           "solo=",    "bm=",       "prEd=",       "slEd=",    "paEd=",     "sgrp=",       "atk=",   "att=",  "atp=",
           "ats=",     "jik=",      "jif=",        "jin=",     "jid=",      "jiv=",        "jix=",   "jim=",  "colA=",
           "colB=",    "colStops=", "desDef=",     "exprCol=", "exprGrad=", "exprCCLane=", "lineW=", "opa=",  "ptCol=",
           "wSrc=",    "wCC=",      "wRng=",       "wInv=",    "vc=",       "<PP ",        "<PR ",   "<SL ",  "<PN ",
           "<Lfo ",    "<ExprLfo ", "<ExprLayer ", "<Chop ",   "<ExprGS ",  "<SP ",        "<DP ",   "<EP ",  "<GP ",
           "<ESP ",    "<EDP ",     "<EEP ",       "<EAP ",    "<XS ",      "<XD ",        "<XV ",   "<CSP ", "<CVP ",
           "<CGP ",    "<CSlice ",  "<CRG ",       " ez=",     " ew=",      " ep=",        " ev=",   " sw=",  " sb=",
           " svAuto=", " sa=",      " fe=",        " fo=",     " xe=",      " cs=",        " ce=",   " off=", " ov=",
           " pa=",     " pl=",      " h0=",        " h1=",     " kp=",      " ds=",        " ss=",   " ft=",  " lb=",
           " lp=",     " ae=",      " an=",        " dr=",     " rlen=",    " rrate=",     " rs=",   " re=",  " ra0=",
           " ra1=",    " xw=",      " hix=",       " hiy=",    " hox=",     " hoy=",       " hb=",   " au=" })
        EXPECT_TRUE (xml.contains (k)) << k;
}

TEST (NotesXmlRoundTrip, DefaultNoteWritesOnlyTheCoreAttributes)
{
    // Values at their defaults are left out apart from these five, so the reader has to fill in
    // the same defaults, which the next check confirms.
    EXPECT_EQ (text (*noteToXml (NoteData())), "<Note id=\"0\" pitch=\"60\" start=\"0\" len=\"1\" vel=\"100\"/>");
    EXPECT_EQ (noteFromXml (*noteToXml (NoteData())), NoteData());
}

TEST (NotesXmlRoundTrip, LaneKeepsEveryFieldAndBytes)
{
    auto original = fullLane();
    auto first = laneToXml (original);
    // laneToXml can return null, as it does for a lane that is still learning, so this comes
    // before the pointer is followed.
    ASSERT_NE (first, nullptr);

    CCAutomationLane read;
    ASSERT_TRUE (laneFromXml (*first, read));
    EXPECT_EQ (read, original);
    EXPECT_EQ (text (*laneToXml (read)), text (*first));
}

TEST (NotesXmlRoundTrip, ListsKeepOrderAndSkipUnstorableLanes)
{
    std::vector<NoteData> notes (3);
    // The ids 3, 1, 2 are out of order on purpose: a list sorted by id on the way would fail.
    notes[0].id = 3, notes[1].id = 1, notes[2].id = 2;

    auto readNotes = notesFromXml (notesToXml (notes).get());
    ASSERT_EQ (readNotes.size(), 3u);
    EXPECT_EQ (readNotes[0].id, 3);
    EXPECT_EQ (readNotes[2].id, 2);

    auto learning = fullLane();
    // A lane with this value has no stored form. lanesToXml leaves it out instead of failing, so
    // two of the three lanes come back.
    learning.cc = lanecc::learn;
    std::vector<CCAutomationLane> lanes { fullLane(), learning, fullLane() };
    auto lanesXml = lanesToXml (lanes);

    EXPECT_EQ (laneToXml (learning), nullptr);
    EXPECT_EQ (lanesFromXml (lanesXml.get()).size(), 2u);
    EXPECT_TRUE (notesFromXml (nullptr).empty());
    EXPECT_TRUE (lanesFromXml (nullptr).empty());
}

//==============================================================================
TEST (NotesXmlNumbers, RealsAreShortestRoundTripText)
{
    NoteData n;
    // The comparison below is exact, without a tolerance. 0.30000000000000004 needs 17 digits and
    // would come back as 0.3 if fewer were written.
    const double starts[] = { 0.1, 1.0 / 3.0, 1e-7, 123456.789, 2.5e-300, 0.30000000000000004 };

    for (auto start : starts)
    {
        n.start = start;
        EXPECT_EQ (noteFromXml (*noteToXml (n)).start, start);
    }

    n.start = 0.1;
    EXPECT_TRUE (text (*noteToXml (n)).contains ("start=\"0.1\""));

    // Minus zero equals zero but would print as "-0", giving equal notes different text. start has
    // to be written as "0", and micro has to count as its default and be left out.
    n.start = -0.0;
    n.micro = -0.0;
    EXPECT_EQ (text (*noteToXml (n)), "<Note id=\"0\" pitch=\"60\" start=\"0\" len=\"1\" vel=\"100\"/>");

    // The field is a float. Widened to double before printing, it would appear as
    // 0.3499999940395355, so it has to be shortened as a float.
    n.lineWidth = 0.35f;
    EXPECT_TRUE (text (*noteToXml (n)).contains ("lineW=\"0.35\""));
}

TEST (NotesXmlNumbers, WritingIsDeterministic)
{
    ScopedRenderHook noRender (nullptr);
    auto a = text (*notesToXml ({ fullNote(), NoteData(), fullNote() }));
    auto b = text (*notesToXml ({ fullNote(), NoteData(), fullNote() }));
    EXPECT_EQ (a, b);
    // A carriage return would mean that line ends depend on the platform and the bytes with them.
    EXPECT_FALSE (a.containsChar ('\r'));
}

//==============================================================================
TEST (NotesXmlColours, TwoStopsAreDroppedThreeAreKept)
{
    auto n = fullNote();
    n.colourStops.resize (2);
    auto two = text (*noteToXml (n));
    EXPECT_FALSE (two.contains ("colStops"));
    EXPECT_TRUE (noteFromXml (*noteToXml (n)).colourStops.empty());

    // a document holding only two stops reads none, three are read sorted
    EXPECT_TRUE (readNote ("<Note colA=\"ff000000\" colStops=\"0:ff000000,1:ffffffff\"/>").colourStops.empty());

    // The entries come as 1, 0, 0.5 with stray blanks and have to end up as 0, 0.5, 1, which puts
    // the half-transparent 80ff0000 in the middle.
    auto three = readNote ("<Note colA=\"ff000000\" colStops=\"1:ffffffff, 0:ff000000 ,0.5:80ff0000\"/>");
    ASSERT_EQ (three.colourStops.size(), 3u);
    EXPECT_EQ (three.colourStops[0].position, 0.0f);
    EXPECT_EQ (three.colourStops[1].colour, 0x80ff0000u);
    EXPECT_EQ (three.colourStops[2].position, 1.0f);
}

TEST (NotesXmlColours, StopsNeedCustomColoursAndColoursSetTheFlag)
{
    // Three good stops are still dropped here, because neither colA nor colB is there to turn
    // custom colours on.
    auto plain = readNote ("<Note colStops=\"0:ff000000,0.5:ff00ff00,1:ffffffff\"/>");
    EXPECT_FALSE (plain.customColours);
    EXPECT_TRUE (plain.colourStops.empty());

    auto custom = readNote ("<Note colB=\"#00ff00\"/>");
    EXPECT_TRUE (custom.customColours);
    // Six hex digits carry no alpha, so ff is put in front: "#00ff00" becomes ff00ff00. One colour
    // is enough to set the flag, and the other keeps its default.
    EXPECT_EQ (custom.colourBottom, 0xff00ff00u);
    EXPECT_EQ (custom.colourTop, NoteData().colourTop);

    // A signed decimal number is read as the same 32 bits: -14498466 plus 2^32 is 4280468830,
    // which is ff22c55e.
    EXPECT_EQ (readNote ("<Note colA=\"-14498466\"/>").colourTop, 0xff22c55eu);
    EXPECT_TRUE (readNote ("<Note ptCol=\"ff010203\"/>").pointColourOn);
    // Text that is no colour leaves the flag off instead of turning it on with a default colour.
    EXPECT_FALSE (readNote ("<Note ptCol=\"purple\"/>").pointColourOn);
}

//==============================================================================
TEST (NotesXmlLook, WidthSourceOutsideZeroToSevenIsIgnored)
{
    struct Case
    {
        const char* value;
        int expected;
    };
    // A value out of range falls back to 0 and is not clamped, so "8" gives 0 and not 7.
    const Case cases[] = { { "0", 0 }, { "4", 4 }, { "7", 7 }, { "8", 0 }, { "-1", 0 }, { "junk", 0 } };

    for (auto& c : cases)
    {
        auto xml = juce::String ("<Note wSrc=\"") + c.value + "\"/>";
        EXPECT_EQ (noteFromXml (*juce::parseXML (xml)).widthSource, c.expected) << c.value;
    }
}

//==============================================================================
TEST (NotesXmlLayers, TargetIsWrittenAsAWordAndReadAsWordOrNumber)
{
    ScopedRenderHook noRender (nullptr);

    for (int target = 0; target < 4; ++target)
    {
        ExprLayer layer;
        layer.target = target;
        NoteData n;
        n.exprLayers = { layer };
        auto xml = noteToXml (n);
        // The position in this array is the target number, so the order of the words is part of
        // the stored format.
        const char* words[] = { "pressure", "slide", "pan", "velocity" };

        EXPECT_EQ (xml->getChildByName ("ExprLayer")->getStringAttribute ("ln"), words[target]);
        EXPECT_EQ (noteFromXml (*xml).exprLayers[0].target, target);
    }

    struct Case
    {
        const char* ln;
        int expected;
    };
    // Words match whatever their case and surrounding blanks, and the numbers 0 to 3 are taken as
    // well. All else, including an empty text, gives 0; "7" is not clamped to 3.
    const Case cases[] = { { "velocity", 3 }, { "VELOCITY", 3 }, { " Slide ", 1 }, { "2", 2 }, { "3", 3 },
                           { "7", 0 },        { "-1", 0 },       { "bogus", 0 },   { "", 0 } };

    for (auto& c : cases)
    {
        auto xml = juce::String ("<Note><ExprLayer ln=\"") + c.ln + "\"/></Note>";
        EXPECT_EQ (noteFromXml (*juce::parseXML (xml)).exprLayers.at (0).target, c.expected) << c.ln;
    }
}

TEST (NotesXmlLayers, LayersWithoutRenderedPointsAreRenderedThroughTheHook)
{
    ScopedRenderHook hook (&recordLength);

    // The first layer has two shape points and no rendered ones, so the hook runs with the note's
    // length, 2.5. The third brings its own points and rl="4"; the hook would have left 2.5 and
    // 0.5 there, so 4.0 and 0.75 prove that it did not run.
    auto n = readNote ("<Note len=\"2.5\">"
                       "<ExprLayer ln=\"pan\"><XS t=\"0\" v=\"0\"/><XS t=\"1\" v=\"1\"/></ExprLayer>"
                       "<ExprLayer ln=\"pan\"><XS t=\"0\" v=\"0\"/></ExprLayer>"
                       "<ExprLayer ln=\"pan\" rl=\"4\"><XS t=\"0\" v=\"0\"/><XS t=\"1\" v=\"1\"/>"
                       "<XR t=\"0\" v=\"0.25\"/><XR t=\"1\" v=\"0.75\"/></ExprLayer></Note>");

    ASSERT_EQ (n.exprLayers.size(), 3u);
    EXPECT_EQ (n.exprLayers[0].renderedLength, 2.5);
    EXPECT_EQ (n.exprLayers[0].renderedCurve.size(), 2u);
    EXPECT_TRUE (n.exprLayers[1].renderedCurve.empty()); // one shape point: nothing to render
    EXPECT_EQ (n.exprLayers[2].renderedLength, 4.0); // stored points are taken as they are
    EXPECT_EQ (n.exprLayers[2].renderedCurve[1].value, 0.75);

    // Rendered points are accepted when read but not written back, so the shape points are what
    // has to be kept.
    auto written = text (*noteToXml (n));
    EXPECT_FALSE (written.contains ("<XR"));
    EXPECT_FALSE (written.contains ("rl="));
}

//==============================================================================
TEST (NotesXmlRatio, TextIsReparsedWhenAParserIsInstalled)
{
    ScopedRatioParser parser (&acceptAnyRatio);

    // The stored numbers, 9/8 and 1.2, disagree with the text on purpose: the parser's result has
    // to replace them all.
    auto expression = readNote ("<Note jif=\"1\" jin=\"9\" jid=\"8\" jiv=\"1.2\" jix=\"2^(7/12)\"/>");
    EXPECT_EQ (expression.ratioNum, 433);
    EXPECT_EQ (expression.ratioDen, 289);
    EXPECT_EQ (expression.getRatioValue(), 1.4983070768766815);
    EXPECT_EQ (expression.getRatioExpr(), "2^(7/12)");

    auto plain = readNote ("<Note jif=\"1\" jin=\"9\" jid=\"8\" jix=\"3/2\"/>");
    EXPECT_EQ (plain.ratioNum, 3);
    EXPECT_EQ (plain.ratioDen, 2);
    // The parser gives back an empty expression for a simple fraction, and that takes the place of
    // the text "3/2" from the attribute.
    EXPECT_TRUE (plain.getRatioExpr().isEmpty());

    // rejected text: the stored numbers stand
    auto rejected = readNote ("<Note jif=\"1\" jin=\"9\" jid=\"8\" jiv=\"1.2\" jix=\"nonsense\"/>");
    EXPECT_EQ (rejected.ratioNum, 9);
    EXPECT_EQ (rejected.ratioDen, 8);
    EXPECT_EQ (rejected.getRatioValue(), 1.2);
}

TEST (NotesXmlRatio, RatioFieldsBesidesTheKeysNeedARoot)
{
    auto n = fullNote();
    // With 0 here the note has no root, so the six keys below are left out even though the full
    // note has values for them. jik does not depend on the root and is still written.
    n.ratioFrom = 0;
    auto xml = text (*noteToXml (n));

    EXPECT_TRUE (xml.contains ("jik=\"3\""));

    for (auto* k : { "jif=", "jin=", "jid=", "jiv=", "jix=", "jim=" })
        EXPECT_FALSE (xml.contains (k)) << k;

    // "0.5" is not a whole number and -3 is negative; both fall back to 0 and are neither rounded
    // nor clamped.
    EXPECT_EQ (readNote ("<Note jik=\"0.5\" jif=\"-3\"/>").ratioKey, 0);
    EXPECT_EQ (readNote ("<Note jik=\"0.5\" jif=\"-3\"/>").ratioFrom, 0);
}

TEST (NotesXmlRatio, TextIsCutOnACharacterBoundary)
{
    ScopedRatioParser noParser (nullptr);

    // 46 ASCII bytes, then a two-byte character that would end at byte 48
    auto longText = juce::String::repeatedString ("1", 46) + juce::String::fromUTF8 ("\xc3\xa9") + "2";
    auto xml = juce::String ("<Note jif=\"1\" jix=\"") + longText + "\"/>";
    auto n = noteFromXml (*juce::parseXML (xml));

    // The two-byte character is dropped whole, leaving 46 bytes, and the "2" after it must not
    // move up into the free space.
    EXPECT_EQ (n.getRatioExpr(), juce::String::repeatedString ("1", 46));
    EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (n.ratioExpr, NoteData::ratioExprCapacity));

    // a buffer that holds a broken character is written up to it
    NoteData broken;
    // A root is needed here, since jix is not written without one.
    broken.ratioFrom = 1;
    // Six bytes are three of "3/2", two of an unfinished three-byte character and the closing
    // zero. The writer has to stop after the third byte, or the XML would hold invalid UTF-8.
    std::memcpy (broken.ratioExpr.edit(), "3/2\xe2\x82", 6);
    EXPECT_EQ (noteToXml (broken)->getStringAttribute ("jix"), "3/2");
}

//==============================================================================
TEST (NotesXmlAnchors, AnchorsThatNameNoPointAreReset)
{
    struct Case
    {
        const char* xml;
        int a0, a1;
    };
    // A pair survives only if both indexes name existing points and the first is below the second;
    // otherwise both become -1. With two points, 0 and 1 stand while 0 and 2 do not. In the last
    // case the LFO comes before the points, so the check has to wait until all children have been
    // read.
    const Case cases[] = {
        { "<Note><PP t=\"0\" v=\"0\"/><PP t=\"1\" v=\"1\"/><Lfo ai0=\"0\" ai1=\"1\"/></Note>", 0, 1 },
        { "<Note><PP t=\"0\" v=\"0\"/><PP t=\"1\" v=\"1\"/><Lfo ai0=\"0\" ai1=\"2\"/></Note>", -1, -1 },
        { "<Note><PP t=\"0\" v=\"0\"/><PP t=\"1\" v=\"1\"/><Lfo ai0=\"1\" ai1=\"0\"/></Note>", -1, -1 },
        { "<Note><PP t=\"0\" v=\"0\"/><PP t=\"1\" v=\"1\"/><Lfo ai0=\"0\" ai1=\"-1\"/></Note>", -1, -1 },
        { "<Note><Lfo ai0=\"-5\" ai1=\"-9\"/></Note>", -1, -1 },
        { "<Note><Lfo ai0=\"0\" ai1=\"1\"/><PP t=\"0\" v=\"0\"/><PP t=\"1\" v=\"1\"/></Note>", 0, 1 },
    };

    for (auto& c : cases)
    {
        auto n = readNote (c.xml);
        EXPECT_EQ (n.lfos.at (0).ai0, c.a0) << c.xml;
        EXPECT_EQ (n.lfos.at (0).ai1, c.a1) << c.xml;
    }

    // a lane LFO's anchors index the curve of its type
    auto lane = readNote ("<Note><SL t=\"0\" v=\"0\"/><SL t=\"1\" v=\"1\"/>"
                          "<ExprLfo type=\"1\" ai0=\"0\" ai1=\"1\"/><ExprLfo type=\"0\" ai0=\"0\" ai1=\"1\"/></Note>");
    // Type 1 is checked against the two SL points, so its pair stands. The LFO of type 0 has the
    // same indexes but no points to name in this note, and is reset.
    EXPECT_EQ (lane.exprLfos[0].ai1, 1);
    EXPECT_EQ (lane.exprLfos[1].ai1, -1);

    auto chop = readNote ("<Note><PP t=\"0\" v=\"0\"/><Chop ra0=\"0\" ra1=\"4\"/></Note>");
    EXPECT_TRUE (chop.hasChop);
    // The index 0 does name the single point, but 4 does not, so the pair is reset together while
    // the chop itself stays.
    EXPECT_EQ (chop.chop->ra0, -1);
}

TEST (NotesXmlPoints, ListsAreSortedByTime)
{
    // The order has to come from a stable sort: the points at 0.25 hold 1 and 2 in document order,
    // and an unstable sort could swap them. The point at 0.75 moves from first to last.
    auto n = readNote ("<Note><PP t=\"0.75\" v=\"3\"/><PP t=\"0.25\" v=\"1\"/><PP t=\"0.25\" v=\"2\"/></Note>");
    ASSERT_EQ (n.pitchPoints.size(), 3u);
    EXPECT_EQ (n.pitchPoints[0].value, 1.0);
    EXPECT_EQ (n.pitchPoints[1].value, 2.0); // equal times keep their order
    EXPECT_EQ (n.pitchPoints[2].value, 3.0);
}
