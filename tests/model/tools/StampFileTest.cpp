/*
 * Writes stamps as one-line JSON, reads them back, and checks what the reader makes of missing,
 * odd, extreme and oversized data. Reading reports no error: a file that is refused gives a record
 * without name or notes, though a refused text file still has its path set, while writing returns
 * a result that can fail. The note count, total beats and pitch span are worked out from the
 * notes, so they must be refreshed after the notes change. One test creates a FIFO with mkfifo and
 * so needs a POSIX system.
 */
#include "model/tools/StampFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora::model
{

namespace stampfiletest
{
// Builds a stamp from awkward content: quotes and a slash in the name, tags differing just in
// case, and broken, auto and plain points. Its numbers are binary fractions such as 0.375 and
// 2.25, which come through decimal text exactly, so a round trip can be compared without
// tolerances.
StampFileRecord makeSampleStamp (const juce::File& file)
{
    StampFileRecord stamp;
    stamp.name = "Warm \"Pad\" / take 2";
    stamp.tags = { "Pads", "chill", "Chill" };
    stamp.createdDate = "2026-12-31T19:34:46.125+01:00";
    stamp.file = file;

    StampNote first;
    first.beatOffset = 0.0;
    first.pitchOffset = 0;
    first.lengthBeats = 1.5;
    first.velocity = 90;
    // After t and value come the in handle's x and y, the out handle's x and y, then the broken
    // and auto flags.
    first.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (0.5, 2.25, -0.125, -0.5, 0.125, 0.5, true, false),
                          CurvePoint (1.0, -1.0, 0.0, 0.0, 0.0, 0.0, false, true) };
    first.pressure = { CurvePoint (0.0, 0.25), CurvePoint (1.0, 0.75, -0.25, 0.125, 0.0, 0.0) };

    StampNote second;
    second.beatOffset = 0.5;
    second.pitchOffset = 7;
    second.microPitch = -0.25;
    second.lengthBeats = 0.25;
    second.velocity = 127;
    second.slide = { CurvePoint (0.0, 0.5), CurvePoint (1.0, 1.0) };
    second.pan = { CurvePoint (0.375, 0.0) };

    stamp.notes = { first, second };
    // This has to follow the notes, since the bounds come from them: 2 notes, a span of 7 - 0, and
    // a total of 1.5 because the first note ends at 1.5 and the second at 0.75.
    stamp.updateBounds();
    return stamp;
}

juce::File writeText (const juce::File& folder, const juce::String& name, const juce::String& text)
{
    const auto file = folder.getChildFile (name);
    // The null line ending leaves the text as given. A fatal assertion cannot stand here because
    // it returns without a value, and this function returns a file.
    EXPECT_TRUE (file.replaceWithText (text, false, false, nullptr));
    return file;
}
} // namespace stampfiletest

TEST (StampFile, WriteThenReadGivesTheSameRecord)
{
    testsupport::TemporaryFolder temp;
    const auto stamp = stampfiletest::makeSampleStamp (temp.folder.getChildFile ("Warm.vlmstamp"));
    EXPECT_EQ (stamp.noteCount, 2);
    EXPECT_EQ (stamp.pitchSpan, 7);
    EXPECT_DOUBLE_EQ (stamp.totalBeats, 1.5);

    ASSERT_TRUE (writeStampJson (stamp).wasOk());
    const auto text = stamp.file.loadFileAsString();
    // The prefix pins the key order and the number style: a whole double keeps its decimal, as in
    // 0.0, while integers have none.
    EXPECT_TRUE (
        text.startsWith (R"({"name": "Warm \"Pad\" / take 2", "version": 1, "totalBeats": 1.5, "pitchSpan": 7, )"
                         R"("createdDate": "2026-12-31T19:34:46.125+01:00", "tags": ["Pads", "chill", "Chill"], )"
                         R"("notes": [{"beatOffset": 0.0, "pitchOffset": 0, "lengthBeats": 1.5, "velocity": 90, )"
                         R"("pitchPoints": [{"t": 0.0, "p": 0.0}, {"t": 0.5, "p": 2.25, "hix": -0.125, )"))
        << text;
    EXPECT_FALSE (text.containsChar ('\n'));
    EXPECT_TRUE (text.contains (R"({"t": 1.0, "p": -1.0, "org": 1})")) << "an auto point carries org without handles";
    EXPECT_TRUE (text.contains (R"("microPitch": -0.25)"));
    // Equal first and last positions mean one occurrence, and the check above rules out both being
    // -1.
    EXPECT_EQ (text.indexOf ("microPitch"), text.lastIndexOf ("microPitch")) << "a micro of 0 is not written";

    for (const bool factory : { false, true })
    {
        // The factory flag comes from the caller and not from the file, so the same file reads
        // either way.
        const auto read = readStampJson (stamp.file, factory);
        EXPECT_TRUE (read.hasSameContent (stamp));
        EXPECT_EQ (read.file, stamp.file);
        EXPECT_EQ (read.isFactory, factory);
        EXPECT_EQ (read.tags, stamp.tags) << "tags read from a file stay as written";
    }

    // Writing again replaces the whole file through a temporary sibling that leaves nothing behind.
    auto renamed = stamp;
    // The shorter name makes shorter text, so a tail left over from the longer file would break
    // the JSON.
    renamed.name = "Short";
    ASSERT_TRUE (writeStampJson (renamed).wasOk());
    EXPECT_EQ (readStampJson (stamp.file, false).name, "Short");
    EXPECT_EQ (
        temp.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"),
        1);
    // The count above skips hidden files. This one includes them, so a hidden temporary left
    // behind would show as a second entry.
    EXPECT_EQ (temp.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

TEST (StampFile, ReadingFollowsTheFileWithItsDefaults)
{
    struct Case
    {
        const char* text;
        const char* name;
        int notes;
        double totalBeats;
        int pitchSpan;
    };

    // Stored bounds are ignored: the first row claims 99 beats and a span of 40 but reads as 2.0
    // and 0. In the second, the later note ends at 3 plus the default length 1, so 4.0, and the
    // span is 11 - 4 = 7. Array entries that are not objects still count as default notes.
    const Case cases[] = {
        { R"({"name": "A", "totalBeats": 99, "pitchSpan": 40, "notes": [{"lengthBeats": 2}]})", "A", 1, 2.0, 0 },
        { R"({"notes": [{"pitchOffset": 4}, {"pitchOffset": 11, "beatOffset": 3}]})", "fallback", 2, 4.0, 7 },
        { R"({"name": "Empty", "notes": []})", "Empty", 0, 0.0, 0 },
        { R"({"name": "No array", "notes": {"beatOffset": 1}})", "No array", 0, 0.0, 0 },
        { R"([{"name": "Top level array"}])", "fallback", 0, 0.0, 0 },
        { R"("just a string")", "fallback", 0, 0.0, 0 },
        { R"(not json at all)", "", 0, 0.0, 0 },
        { R"({"name": 12, "notes": [7, "x"]})", "12", 2, 1.0, 0 },
        { R"({"name": "Texts", "notes": [{"lengthBeats": "0.5", "velocity": "64"}]})", "Texts", 1, 0.5, 0 },
    };

    for (const auto& c : cases)
    {
        const auto read = readStampJsonText (c.text, "fallback");
        // The fallback name is for text that parses but holds no name, even a bare array or
        // string. Text that does not parse leaves the name empty.
        EXPECT_EQ (read.name, juce::String (c.name)) << c.text;
        EXPECT_EQ (read.noteCount, c.notes) << c.text;
        EXPECT_EQ ((int) read.notes.size(), c.notes) << c.text;
        EXPECT_DOUBLE_EQ (read.totalBeats, c.totalBeats) << c.text;
        EXPECT_EQ (read.pitchSpan, c.pitchSpan) << c.text;
    }

    const auto defaults =
        readStampJsonText (R"({"notes": [{"pitchPoints": [{"brk": true}], "pan": [{"t": 0.5}]}]})", "x");
    ASSERT_EQ (defaults.notes.size(), 1u);
    const auto& note = defaults.notes.front();
    EXPECT_EQ (note.beatOffset, 0.0);
    EXPECT_EQ (note.pitchOffset, 0);
    EXPECT_EQ (note.microPitch, 0.0);
    EXPECT_EQ (note.lengthBeats, 1.0);
    EXPECT_EQ (note.velocity, 100);
    // The reader keeps a broken flag on a point without handles, although the writer leaves it out
    // for such a point.
    EXPECT_EQ (note.pitchPoints, (CurvePointList { CurvePoint (0.0, 0.0, 0.0, 0.0, 0.0, 0.0, true, false) }));
    EXPECT_EQ (note.pan, (CurvePointList { CurvePoint (0.5, 0.5) })) << "a lane point without v reads as 0.5";
    EXPECT_TRUE (note.pressure.empty());
    EXPECT_TRUE (defaults.createdDate.isEmpty());

    // Handles within 0.0001 are not written, and the broken flag goes with them.
    StampFileRecord tiny;
    tiny.notes.resize (1);
    tiny.notes[0].pitchPoints = { CurvePoint (0.5, 1.0, 0.00005, 0.0, -0.00005, 0.0, true, false) };
    const auto tinyText = stampToJsonText (tiny);
    EXPECT_TRUE (tinyText.contains (R"("pitchPoints": [{"t": 0.5, "p": 1.0}])")) << tinyText;
    EXPECT_FALSE (readStampJsonText (tinyText, {}).notes[0].pitchPoints[0].isBroken());
}

TEST (StampFile, HostileNumbersReadFiniteAndInRange)
{
    // Two rules meet here. Numbers out of range go to the nearest limit, so 1e300 becomes pitch
    // offset 127, whereas text that does not give a finite number, such as "nan" or "1e999",
    // becomes 0.
    const auto read = readStampJsonText (
        R"({"name": "Hostile", "notes": [{"beatOffset": -5, "pitchOffset": 1e300, "microPitch": "nan", )"
        R"("lengthBeats": -1e300, "velocity": 9999999999999, "pitchPoints": [{"t": "inf", "p": -1e308, "hix": 1e300, )"
        R"("hiy": "1e999", "hox": -1e300, "hoy": 1e300, "org": 1e300}], "pressure": [{"t": 2, "v": -3, "hiy": 1e300}, )"
        R"({"t": -1, "v": "-inf"}]}, {"beatOffset": 1e300, "lengthBeats": "0e7777777777777", "velocity": -4}]})",
        {});

    ASSERT_EQ (read.notes.size(), 2u);
    const auto& a = read.notes[0];
    EXPECT_EQ (a.beatOffset, 0.0);
    EXPECT_EQ (a.pitchOffset, 127);
    EXPECT_EQ (a.microPitch, 0.0);
    EXPECT_EQ (a.lengthBeats, 1.0 / 64.0);
    EXPECT_EQ (a.velocity, 127);
    ASSERT_EQ (a.pitchPoints.size(), 1u);
    // The time "inf" turns into 0 and the value stops at -128. Handle x stops at 4 either way, and
    // handle y at 128 for pitch.
    EXPECT_EQ (a.pitchPoints[0], CurvePoint (0.0, -128.0, 4.0, 0.0, -4.0, 128.0, false, false));
    ASSERT_EQ (a.pressure.size(), 2u);
    EXPECT_EQ (a.pressure[0], CurvePoint (0.0, 0.0)) << "sorted by t";
    // Lane points have limits of their own: t 2 becomes 1, the value -3 becomes 0, and handle y
    // stops at 4, not 128.
    EXPECT_EQ (a.pressure[1], CurvePoint (1.0, 0.0, 0.0, 4.0, 0.0, 0.0));

    const auto& b = read.notes[1];
    EXPECT_EQ (b.beatOffset, 1.0e6);
    // The text is a zero with a huge exponent, so it is still 0 and is raised to the shortest
    // length, 1/64 of a beat.
    EXPECT_EQ (b.lengthBeats, 1.0 / 64.0);
    EXPECT_EQ (b.velocity, 1);
    EXPECT_TRUE (std::isfinite (read.totalBeats));
    // The second note has no pitch offset and reads as 0, which makes the span 127 - 0.
    EXPECT_EQ (read.pitchSpan, 127);
}

TEST (StampFile, FilesOverTheCapsAreSkippedLikeUnreadableOnes)
{
    testsupport::TemporaryFolder temp;

    juce::String manyNotes ("{\"name\": \"Many\", \"notes\": [");
    juce::String longCurve ("{\"name\": \"Long\", \"notes\": [{\"pressure\": [");
    juce::String manyTags ("{\"name\": \"Tags\", \"tags\": [");

    // The loop runs up to and including maxStampNotes, so each list ends up one entry over the
    // cap.
    for (int i = 0; i <= maxStampNotes; ++i)
    {
        manyNotes << (i > 0 ? ", {}" : "{}");
        longCurve << (i > 0 ? ", {}" : "{}");
        manyTags << (i > 0 ? ", \"t\"" : "\"t\"");
    }

    manyNotes << "]}";
    longCurve << "]}]}";
    manyTags << "], \"notes\": [{}]}";

    // A million notes, and ten megabytes of text.
    juce::MemoryOutputStream million;
    million << "{\"name\": \"Million\", \"notes\": [{}";

    for (int i = 1; i < 1000000; ++i)
        million << ",{}";

    million << "]}";

    juce::String huge ("{\"name\": \"Huge\", \"notes\": [{}], \"padding\": \"");
    // The padding alone is 10 MiB, so the rest of the text pushes it over. With its single note,
    // this file can be refused for its size but not for its note count.
    huge << juce::String::repeatedString ("x", 10 * 1024 * 1024) << "\"}";

    // The pattern occurs once, at the head of the list, so the replacement drops one note and
    // leaves exactly the cap.
    const auto atCap = readStampJsonText (manyNotes.replace ("[{}, ", "["), "x");
    EXPECT_EQ (atCap.noteCount, maxStampNotes) << "exactly the cap is read";

    const std::pair<const char*, juce::String> refused[] = {
        { "many.vlmstamp", manyNotes }, { "long.vlmstamp", longCurve },
        { "tags.vlmstamp", manyTags },  { "million.vlmstamp", million.toString() },
        { "huge.vlmstamp", huge },
    };

    for (const auto& [name, text] : refused)
    {
        const auto file = stampfiletest::writeText (temp.folder, name, text);
        const auto read = readStampJson (file, false);
        EXPECT_TRUE (read.notes.empty()) << name;
        EXPECT_TRUE (read.name.isEmpty()) << name;
        // The path is set even on a refused file, so a caller can still tell which file the empty
        // record belongs to.
        EXPECT_EQ (read.file, file) << name;
    }

    // A folder, a missing file and a FIFO (which must not block the reader) read as nothing.
    const auto fifo = temp.folder.getChildFile ("fifo.vlmstamp");
    // Opening a FIFO for reading normally waits for a writer, and none exists here, so a reader
    // that simply opened it would hang the test.
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    for (const auto& file : { temp.folder, temp.folder.getChildFile ("missing.vlmstamp"), fifo })
        EXPECT_TRUE (readStampJson (file, false).notes.empty()) << file.getFullPathName();
}

TEST (StampFile, WriteFailuresAreReported)
{
    testsupport::TemporaryFolder temp;
    StampFileRecord stamp;
    stamp.name = "Nowhere";
    // With one note in the stamp, the failures below cannot be put down to an empty one.
    stamp.notes.resize (1);

    EXPECT_TRUE (writeStampJson (stamp).failed()) << "no file";

    // The writer does not create a missing parent folder; it fails instead.
    stamp.file = temp.folder.getChildFile ("missing folder").getChildFile ("a.vlmstamp");
    EXPECT_TRUE (writeStampJson (stamp).failed());

    stamp.file = temp.folder.getChildFile ("folder.vlmstamp");
    ASSERT_TRUE (stamp.file.createDirectory().wasOk());
    EXPECT_TRUE (writeStampJson (stamp).failed());
    // The failed write must leave the folder standing where the file was meant to go.
    EXPECT_TRUE (stamp.file.isDirectory());
}

} // namespace velmora::model
