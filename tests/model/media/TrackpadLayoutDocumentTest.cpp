/*
 * Checks how a trackpad layout travels between JSON text, the Layout struct and files on disk.
 * Most tests build JSON text, parse it through one shared helper and hand the result to the
 * reader, then compare the fields that come out with the limits or defaults they should have met.
 * The later tests go the other way: they write a layout, read it back and compare, first in
 * memory, then through a file, and at last through a folder of files. The tests share helper
 * functions but no state, so each can run alone and in any order.
 */
#include "model/media/TrackpadLayout.h"
#include "model/platform/SafeJson.h"

#include <gtest/gtest.h>

using namespace velmora::model;

namespace trackpaddoctest
{
using namespace velmora::model::trackpad;

// A parse failure is recorded with the text that caused it, but it doesn't stop the caller,
// because the fatal ASSERT macros can't be used in a function that returns a value. The reader
// then gets whatever json holds.
juce::var trackpadDocParsed (const juce::String& text)
{
    juce::var json;
    EXPECT_TRUE (parseJsonSafely (text, json).wasOk()) << text;
    return json;
}

// Builds a document with count regions that carry nothing but a type, so the number of regions is
// the only thing that can make the reader refuse it.
juce::String trackpadDocRegions (int count)
{
    juce::StringArray regions;

    for (int i = 0; i < count; ++i)
        regions.add (R"({"type": "pads"})");

    return R"({"format": 1, "name": "Many", "regions": [)" + regions.joinIntoString (", ") + "]}";
}

// One row of the acceptance table. The message is compared only for refused documents, so accepted
// rows leave it empty.
struct TrackpadDocCase
{
    const char* what;
    juce::String text;
    bool accepted;
    const char* message;
};

TEST (TrackpadLayoutDocument, AcceptsAndRefusesDocuments)
{
    // The format is taken as a whole number, so the text "1" and the number 1.9 both count as
    // format 1, while 2, a missing field and 1e300 are refused. A foreign "kind" is no reason to
    // refuse. The last two rows sit on both sides of the limit of 16 regions.
    const TrackpadDocCase cases[] = {
        { "format 2", R"({"format": 2, "name": "x", "regions": []})", false, formatMessage },
        { "no format", R"({"name": "x", "regions": []})", false, formatMessage },
        { "format as text", R"({"format": "1", "regions": []})", true, "" },
        { "format 1.9 cut toward zero", R"({"format": 1.9, "regions": []})", true, "" },
        { "huge format", R"({"format": 1e300, "regions": []})", false, formatMessage },
        { "not an object", R"([1, 2, 3])", false, formatMessage },
        { "other kind", R"({"format": 1, "kind": "something-else", "regions": []})", true, "" },
        { "no regions", R"({"format": 1, "name": "x"})", false, regionsMessage },
        { "regions not an array", R"({"format": 1, "regions": {}})", false, regionsMessage },
        { "empty regions", R"({"format": 1, "regions": []})", true, "" },
        { "16 regions", trackpadDocRegions (16), true, "" },
        { "17 regions", trackpadDocRegions (17), false, regionsMessage },
    };

    for (const auto& c : cases)
    {
        Layout layout;
        // Stale content goes in first: three regions and a set built-in flag. A reader that only
        // filled in what it found would leave these behind and fail the checks below.
        layout.regions.resize (3);
        layout.isBuiltIn = true;
        juce::String error ("untouched");
        EXPECT_EQ (readTrackpadLayout (trackpadDocParsed (c.text), layout, error), c.accepted) << c.what;
        // The error text is written on refusal only. A successful read must leave the caller's
        // string as it was.
        EXPECT_EQ (error, c.accepted ? juce::String ("untouched") : juce::String (c.message)) << c.what;
        EXPECT_FALSE (layout.isBuiltIn) << c.what;

        // A refused document must also clear the three regions put in above, so a caller that
        // ignores the result doesn't keep regions from an earlier layout.
        if (! c.accepted)
            EXPECT_TRUE (layout.regions.empty()) << c.what;
    }

    // The table only shows that 16 regions are accepted. This shows that all of them arrive.
    Layout sixteen;
    juce::String error;
    ASSERT_TRUE (readTrackpadLayout (trackpadDocParsed (trackpadDocRegions (16)), sixteen, error));
    EXPECT_EQ (sixteen.regions.size(), 16u);

    // The name read before the regions were refused stays.
    Layout refused;
    readTrackpadLayout (trackpadDocParsed (trackpadDocRegions (17)), refused, error);
    EXPECT_EQ (refused.name, "Many");
}

TEST (TrackpadLayoutDocument, ANameCutInsideItsSpacesReadsBackAsItself)
{
    // 78 letters, then spaces: the cut at 80 characters leaves two of them at the name's end
    const auto name = juce::String::repeatedString ("n", 78) + "   spaced";
    Layout layout;
    juce::String message;
    ASSERT_TRUE (readTrackpadLayout (trackpadDocParsed (R"({"format": 1, "name": ")" + name + R"(", "regions": []})"),
                                     layout, message))
        << message;
    // The name has 87 characters. The cut leaves 78 letters and 2 spaces, and a trim after the cut
    // removes those spaces. Without that second trim the name would be saved with 80 characters
    // and come back with 78.
    EXPECT_EQ (layout.name, juce::String::repeatedString ("n", 78));

    Layout again;
    ASSERT_TRUE (readTrackpadLayout (trackpadDocParsed (trackpadLayoutText (layout)), again, message)) << message;
    EXPECT_EQ (again.name, layout.name);
    // Comparing the whole text also catches any other field that changes on a second pass.
    EXPECT_EQ (trackpadLayoutText (again), trackpadLayoutText (layout));
}

TEST (TrackpadLayoutDocument, ClampsOutOfRangeValues)
{
    // Three spaces and 100 letters must give 80 letters, which shows that leading spaces go before
    // the cut. Cutting first would leave only 77 letters.
    const juce::String longName = juce::String::repeatedString (" ", 3) + juce::String::repeatedString ("n", 100);
    const juce::String regionName = juce::String::repeatedString ("r", 50);
    juce::StringArray cellNotes, routes;

    // The first two notes lie outside the range on either side, and the others equal their index,
    // so the last note kept tells where the list was cut.
    for (int i = 0; i < 100; ++i)
        cellNotes.add (juce::String (i == 0 ? 500 : (i == 1 ? -7 : i)));

    for (int i = 0; i < 20; ++i)
        routes.add (R"({"src": -3, "tgt": 200, "depth": 100})");

    // The five entries are a pads region with nearly everything out of range, a strip, a misspelt
    // type, a gesture region and a bare number. None of them makes the reader refuse the document.
    const auto text = R"({"format": 1, "name": ")" + longName + R"(", "description": "  kept  ", "regions": [
        {"type": "pads", "name": ")"
                      + regionName + R"(", "rect": [-1, 2, 0, 5], "cols": 0, "rows": 99,
         "baseNote": 300, "velMode": 7, "fixedVel": 0, "padBendSt": 100, "cellNotes": [)"
                      + cellNotes.joinIntoString (",") + R"(], "routes": [)" + routes.joinIntoString (",") + R"(]},
        {"type": "strip", "rect": [0.5, 0.5, 0.5], "keyMask": 4096, "root": -5, "semis": 0, "snapZone": 3},
        {"type": "Strip", "keyMask": 2, "routes": [5, {"src": 4}]},
        {"type": "gesture", "fromKit": 0, "sizeToPressure": 2},
        7
    ]})";

    Layout layout;
    juce::String error;
    ASSERT_TRUE (readTrackpadLayout (trackpadDocParsed (text), layout, error)) << error;
    EXPECT_EQ (layout.name, juce::String::repeatedString ("n", 80));
    // Unlike the name, the description keeps its outer spaces.
    EXPECT_EQ (layout.description, "  kept  ");
    ASSERT_EQ (layout.regions.size(), 5u);

    const auto& pads = layout.regions[0];
    EXPECT_EQ (pads.kind, RegionKind::Pads);
    EXPECT_EQ (pads.name, juce::String::repeatedString ("r", 40));
    // Each number is clamped by itself: x -1 becomes 0, y 2 becomes 1, width 0 becomes 0.02 and
    // height 5 becomes 1. Position and size are not fitted to each other.
    EXPECT_EQ (pads.rect, (RegionRect { 0.0f, 1.0f, 0.02f, 1.0f }));
    EXPECT_EQ (pads.cols, 1);
    // With rows given as 99, the two row counts stop at different values, 8 for pads and 6 for
    // strips.
    EXPECT_EQ (pads.rows, 8);
    EXPECT_EQ (pads.stripRows, 6);
    EXPECT_EQ (pads.baseNote, 127);
    EXPECT_EQ (pads.velMode, 1);
    EXPECT_EQ (pads.fixedVel, 1);
    EXPECT_FLOAT_EQ (pads.padBendSt, 48.0f);
    // The 100 notes are cut to 64, and index 63 still holds 63, so the front of the list is what
    // stays. The 20 routes are cut to 16 below.
    ASSERT_EQ (pads.cellNotes.size(), 64u);
    EXPECT_EQ (pads.cellNotes[0], 127);
    // -7 rises to -1, the lowest value a cell can hold. The writer leaves out a list that holds
    // nothing but -1.
    EXPECT_EQ (pads.cellNotes[1], -1);
    EXPECT_EQ (pads.cellNotes[63], 63);
    ASSERT_EQ (pads.routes.size(), 16u);
    EXPECT_EQ (pads.routes[0].source, 0);
    // 132 is the highest target that has a name, as NamesAndTargets shows, so a clamped route
    // still points at a real target.
    EXPECT_EQ (pads.routes[0].target, 132);
    EXPECT_FLOAT_EQ (pads.routes[0].depth, 48.0f);

    const auto& strip = layout.regions[1];
    EXPECT_EQ (strip.kind, RegionKind::Strip);
    EXPECT_EQ (strip.rect, RegionRect()); // three numbers: the whole pad
    EXPECT_EQ (strip.rows, 1);
    // Only bits 0 to 11 of the mask count, and bit 0 is always set. 4096 is bit 12 alone, so
    // nothing of it remains and the result is 1. The next region's 2 becomes 3 for the same
    // reason.
    EXPECT_EQ (strip.keyMask, 1);
    EXPECT_EQ (strip.root, 0);
    EXPECT_EQ (strip.semis, 1);
    EXPECT_FLOAT_EQ (strip.snapZone, 1.0f);

    const auto& capitalStrip = layout.regions[2];
    EXPECT_EQ (capitalStrip.kind, RegionKind::Pads); // "Strip" is not "strip"
    EXPECT_EQ (capitalStrip.keyMask, 3);
    ASSERT_EQ (capitalStrip.routes.size(), 2u);
    // A bad entry keeps its place in the list, so the route after it stays at index 1.
    EXPECT_EQ (capitalStrip.routes[0].target, 74); // not an object: the default route
    EXPECT_FLOAT_EQ (capitalStrip.routes[0].depth, 1.0f);
    EXPECT_EQ (capitalStrip.routes[1].source, 4);

    EXPECT_EQ (layout.regions[3].kind, RegionKind::Gestures);
    // Numbers serve as flags here: 0 reads as false and 2 as true.
    EXPECT_FALSE (layout.regions[3].fromKit);
    EXPECT_TRUE (layout.regions[3].sizeToPressure);

    // A region that isn't an object becomes a default region. Its mask 0xAB5 has bits 0, 2, 4, 5,
    // 7, 9 and 11 set, which are the steps of a major scale.
    const auto& notAnObject = layout.regions[4];
    EXPECT_EQ (notAnObject.kind, RegionKind::Pads);
    EXPECT_EQ (notAnObject.cols, 4);
    EXPECT_EQ (notAnObject.rows, 4);
    EXPECT_EQ (notAnObject.keyMask, 0xAB5);
}

TEST (TrackpadLayoutDocument, NamesAndTargets)
{
    // The first text of each pair is raw JSON, put into the document as it stands. That is why
    // "42" arrives as a number, while the others bring their own quotes. Names that are empty
    // after trimming become "Untitled".
    const std::pair<const char*, const char*> names[] = { { R"("   ")", "Untitled" },
                                                          { R"(" Stage ")", "Stage" },
                                                          { "42", "42" },
                                                          { R"("")", "Untitled" } };

    for (const auto& [json, expected] : names)
    {
        Layout layout;
        juce::String error;
        ASSERT_TRUE (readTrackpadLayout (
            trackpadDocParsed (juce::String (R"({"format": 1, "regions": [], "name": )") + json + "}"), layout, error));
        EXPECT_EQ (layout.name, expected) << json;
    }

    // Some controller numbers carry an extra word, and 7 shows the plain form. 128 to 132 lie
    // above the MIDI controller range and name other targets. 133 and -1 are the first values
    // outside on either side.
    EXPECT_EQ (gestureTargetName (1), "CC 1 (mod)");
    EXPECT_EQ (gestureTargetName (11), "CC 11 (expression)");
    EXPECT_EQ (gestureTargetName (74), "CC 74 (slide)");
    EXPECT_EQ (gestureTargetName (7), "CC 7");
    EXPECT_EQ (gestureTargetName (128), "Pitch wheel");
    EXPECT_EQ (gestureTargetName (129), "Channel pressure");
    EXPECT_EQ (gestureTargetName (130), "Keyboard notes: bend");
    EXPECT_EQ (gestureTargetName (131), "Keyboard notes: slide");
    EXPECT_EQ (gestureTargetName (132), "Keyboard notes: pressure");
    EXPECT_EQ (gestureTargetName (133), "?");
    EXPECT_EQ (gestureTargetName (-1), "?");
    // Compares the characters, since the table may hold plain C strings whose addresses mean
    // nothing here.
    EXPECT_STREQ (kGestureSourceNames[3], "Pinch / spread");
    EXPECT_STREQ (kGestureSourceNames[9], "Finger size");
}

TEST (TrackpadLayoutDocument, WritesOnlyTheFieldsOfEachKind)
{
    Layout layout;
    layout.name = "Written";
    TrackpadRegion pads;
    pads.cellNotes = { -1, -1, -1 };
    layout.regions.push_back (pads);

    auto json = writeTrackpadLayout (layout);
    // The order of the properties is part of what is checked. "regions" stands at index 3 below
    // only because the empty description is left out.
    EXPECT_EQ (json.getDynamicObject()->getProperties().getName (0).toString(), "format");
    EXPECT_EQ (json["kind"].toString(), layoutDocumentKind);
    EXPECT_FALSE (json.getDynamicObject()->hasProperty ("description"));
    EXPECT_EQ (json.getDynamicObject()->getProperties().getName (3).toString(), "regions");
    auto region = json["regions"][0];
    EXPECT_FALSE (region.getDynamicObject()->hasProperty ("cellNotes")); // all -1
    EXPECT_FALSE (region.getDynamicObject()->hasProperty ("name"));
    EXPECT_FALSE (region.getDynamicObject()->hasProperty ("root"));

    // One cell with its own note is enough to have the complete list written, with -1 for the
    // other cells, so each note keeps its position in the grid.
    layout.regions[0].cellNotes.assign (16, -1);
    layout.regions[0].cellNotes[5] = 40;
    json = writeTrackpadLayout (layout);
    ASSERT_TRUE (json["regions"][0]["cellNotes"].isArray());
    EXPECT_EQ (json["regions"][0]["cellNotes"].size(), 16);
    EXPECT_EQ ((int) json["regions"][0]["cellNotes"][5], 40);
    EXPECT_EQ ((int) json["regions"][0]["cellNotes"][0], -1);

    // A strip read back keeps only its own fields: rows comes from stripRows.
    TrackpadRegion strip;
    // The columns and cell notes set here are pad fields. A strip doesn't write them, so reading
    // back gives the defaults, 4 columns and no notes, instead of 7 and { 5 }.
    strip.kind = RegionKind::Strip;
    strip.stripRows = 3;
    strip.cols = 7;
    strip.cellNotes = { 5 };
    layout.regions = { strip };
    Layout back;
    juce::String error;
    ASSERT_TRUE (readTrackpadLayoutText (trackpadLayoutText (layout), back, error));
    EXPECT_EQ (back.regions[0].cols, 4);
    EXPECT_TRUE (back.regions[0].cellNotes.empty());
    EXPECT_EQ (back.regions[0].rows, 3);
    EXPECT_EQ (back.regions[0].stripRows, 3);
}

// Compares the common fields first and then only those of the region's own kind, because the
// writer drops the rest and they come back as defaults. Floats are compared exactly, so the text
// must carry them without loss.
void trackpadDocExpectSame (const TrackpadRegion& a, const TrackpadRegion& b, const juce::String& where)
{
    EXPECT_EQ (a.kind, b.kind) << where;
    EXPECT_EQ (a.name, b.name) << where;
    EXPECT_EQ (a.rect, b.rect) << where;
    EXPECT_EQ (a.sizeToPressure, b.sizeToPressure) << where;
    // Guards the loop below, which indexes both lists by the size of the first. A failure leaves
    // this helper only, and the calling test goes on.
    ASSERT_EQ (a.routes.size(), b.routes.size()) << where;

    for (size_t i = 0; i < a.routes.size(); ++i)
    {
        EXPECT_EQ (a.routes[i].source, b.routes[i].source) << where;
        EXPECT_EQ (a.routes[i].target, b.routes[i].target) << where;
        EXPECT_EQ (a.routes[i].depth, b.routes[i].depth) << where;
    }

    if (a.kind == RegionKind::Pads)
    {
        EXPECT_EQ (a.cols, b.cols) << where;
        EXPECT_EQ (a.rows, b.rows) << where;
        EXPECT_EQ (a.fromKit, b.fromKit) << where;
        EXPECT_EQ (a.baseNote, b.baseNote) << where;
        EXPECT_EQ (a.velMode, b.velMode) << where;
        EXPECT_EQ (a.fixedVel, b.fixedVel) << where;
        EXPECT_EQ (a.padBends, b.padBends) << where;
        EXPECT_EQ (a.padBendSt, b.padBendSt) << where;
        EXPECT_EQ (a.cellNotes, b.cellNotes) << where;
    }
    else if (a.kind == RegionKind::Strip)
    {
        EXPECT_EQ (a.stripRows, b.stripRows) << where;
        EXPECT_EQ (a.root, b.root) << where;
        EXPECT_EQ (a.semis, b.semis) << where;
        EXPECT_EQ (a.rowInterval, b.rowInterval) << where;
        EXPECT_EQ (a.keyMode, b.keyMode) << where;
        EXPECT_EQ (a.keyRoot, b.keyRoot) << where;
        EXPECT_EQ (a.keyMask, b.keyMask) << where;
        EXPECT_EQ (a.slide, b.slide) << where;
        EXPECT_EQ (a.snapZone, b.snapZone) << where;
    }
}

TEST (TrackpadLayoutDocument, BuiltInLayoutsSurviveAFileRoundTrip)
{
    const auto builtIns = builtInTrackpadLayouts();
    const char* expectedNames[] = { "Drum pads (Kit)", "MPE strip",      "Pads + strip", "Key strip (the roll's key)",
                                    "XY + gestures",   "Keyboard bender" };
    // Must stop the test on a mismatch, because the loop uses the same index for expectedNames,
    // which has six entries.
    ASSERT_EQ (builtIns.size(), 6u);

    juce::TemporaryFile temp (".vltrackpad");

    for (size_t i = 0; i < builtIns.size(); ++i)
    {
        const auto& layout = builtIns[i];
        EXPECT_EQ (layout.name, expectedNames[i]);
        EXPECT_TRUE (layout.isBuiltIn);
        EXPECT_TRUE (layout.filePath.isEmpty());
        EXPECT_TRUE (layout.description.isNotEmpty());

        ASSERT_TRUE (writeTrackpadLayoutFile (layout, temp.getFile()));
        // Loaded as raw bytes because JUCE's text loading skips a byte-order mark, which would
        // hide the very thing checked here.
        juce::MemoryBlock bytes;
        ASSERT_TRUE (temp.getFile().loadFileAsData (bytes));
        const juce::String raw ((const char*) bytes.getData(), bytes.getSize());
        EXPECT_NE ((unsigned char) raw[0], 0xEF) << "no byte-order mark";
        EXPECT_TRUE (raw.contains ("\r\n"));
        // Once all CR LF pairs are gone, a line feed that remains had no carriage return before
        // it.
        EXPECT_FALSE (raw.replace ("\r\n", "").containsChar ('\n')) << "every line ends in CR LF";

        Layout back;
        juce::String error;
        ASSERT_TRUE (readTrackpadLayoutFile (temp.getFile(), maxLayoutFileBytes, back, error)) << error;
        EXPECT_EQ (back.name, layout.name);
        EXPECT_EQ (back.description, layout.description);
        // A built-in layout read from a file counts as an ordinary one.
        EXPECT_FALSE (back.isBuiltIn);
        ASSERT_EQ (back.regions.size(), layout.regions.size());

        for (size_t r = 0; r < layout.regions.size(); ++r)
            trackpadDocExpectSame (layout.regions[r], back.regions[r], layout.name);
    }

    // Index 2 is "Pads + strip" in the order checked above. Its strip starts at 0.4 and is 0.6
    // wide, so it ends at the right edge.
    EXPECT_EQ (builtIns[2].regions[1].rect, (RegionRect { 0.4f, 0.0f, 0.6f, 1.0f }));
    EXPECT_EQ (builtIns[5].regions[0].routes[0].target, RouteTarget::keyboardBend);
}

TEST (TrackpadLayoutDocument, ListsTheReadableLayoutsOfAFolder)
{
    // Only the unique path is used. Nothing exists there until createDirectory, so the check for a
    // missing folder has to come first.
    juce::TemporaryFile tempFolder;
    const auto folder = tempFolder.getFile();
    EXPECT_TRUE (listUserTrackpadLayouts (folder).empty()); // missing folder
    ASSERT_TRUE (folder.createDirectory());

    // The ASSERT leaves only this lambda. A failed write is reported, but the test carries on.
    const auto write = [&] (const juce::String& fileName, const juce::String& name)
    {
        Layout layout;
        layout.name = name;
        ASSERT_TRUE (writeTrackpadLayoutFile (layout, folder.getChildFile (fileName)));
    };

    write ("g.vltrackpad", "Gamma");
    write ("b.vltrackpad", "beta");
    write ("l10.vltrackpad", "Layout 10");
    write ("l2.vltrackpad", "Layout 2");
    write ("other.json", "Not listed");
    // The subfolder must exist before the next write. Its file has the right extension, so only
    // its depth keeps it out of the list.
    folder.getChildFile ("sub").createDirectory();
    write ("sub/deep.vltrackpad", "Too deep");
    ASSERT_TRUE (folder.getChildFile ("broken.vltrackpad").replaceWithText ("{ \"format\": 1, "));

    // A 2 MB file of spaces around a valid document.
    const auto bigText = trackpadLayoutText (Layout()) + juce::String::repeatedString (" ", 2 * 1000 * 1000);
    ASSERT_TRUE (folder.getChildFile ("big.vltrackpad").replaceWithText (bigText));

    // Exactly 1 MiB is read.
    auto exact = trackpadLayoutText (Layout { "Exact", {}, {}, false, {} });
    // Fills the file with spaces up to the limit. The nullptr in the write below keeps line ends
    // as they are; converting them would add bytes and push the file over the limit.
    exact += juce::String::repeatedString (" ", (int) maxLayoutFileBytes - exact.getNumBytesAsUTF8());
    ASSERT_TRUE (folder.getChildFile ("exact.vltrackpad").replaceWithText (exact, false, false, nullptr));
    ASSERT_EQ (folder.getChildFile ("exact.vltrackpad").getSize(), maxLayoutFileBytes);

    const auto listed = listUserTrackpadLayouts (folder);
    juce::StringArray names;

    for (const auto& layout : listed)
    {
        names.add (layout.name);
        // Listing fills in the path of each layout, which built-in layouts leave empty.
        EXPECT_TRUE (juce::File (layout.filePath).existsAsFile()) << layout.filePath;
        EXPECT_EQ (juce::File (layout.filePath).getParentDirectory(), folder);
    }

    // The order follows the layout names without regard to case, so "beta" comes before "Exact",
    // and numbers compare by value, so 2 comes before 10. The broken, oversized, nested and .json
    // files are skipped without spoiling the rest.
    EXPECT_EQ (names.joinIntoString ("|"), "beta|Exact|Gamma|Layout 2|Layout 10");
}

} // namespace trackpaddoctest
