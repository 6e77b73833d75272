// The rhythm rules that need no MIDI file (the writer's notes, the Rhythm window's pattern, the saved name) and
// the Chop preset files: their text, the clamps and curve repairs of what is read, and hostile files.

#include "model/tools/ChopRhythmFiles.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::model;

namespace
{
using RhythmFilePieces = std::vector<ChopRhythm::Piece>;

void expectRhythmFilePieces (const RhythmFilePieces& actual, const RhythmFilePieces& expected, const char* what)
{
    // A failed ASSERT leaves only this helper, which keeps the loop from reading past the shorter
    // list; the calling test goes on with its next case.
    ASSERT_EQ (actual.size(), expected.size()) << what;

    for (size_t i = 0; i < actual.size(); ++i)
    {
        EXPECT_NEAR (actual[i].first, expected[i].first, 1e-9) << what << " piece " << i;
        EXPECT_NEAR (actual[i].second, expected[i].second, 1e-9) << what << " piece " << i;
    }
}

// A folder of its own for each test, named with a fresh Uuid so that parallel or aborted runs
// cannot meet in it. The destructor also runs when a failed ASSERT returns early from the test, so
// the files go away then too.
struct ChopPresetTestFolder
{
    juce::File dir = juce::File::getSpecialLocation (juce::File::tempDirectory)
                         .getChildFile ("velmora-chop-presets-" + juce::Uuid().toString());
    ChopPresetTestFolder() { dir.createDirectory(); }
    ~ChopPresetTestFolder() { dir.deleteRecursively(); }
};

// Reads a text into a preset whose slices differ from the default of 4. After a failed read 77
// must still be there, and after a successful one it must be gone even if the text has no slices
// key. The check is an EXPECT because ASSERT cannot be used in a function that returns a value.
ChopPreset chopPresetFromTestText (const juce::String& text, bool expectRead = true)
{
    ChopPreset preset;
    preset.slices = 77; // marks an untouched preset
    EXPECT_EQ (chopPresetFromJsonText (text, preset), expectRead) << text;
    return preset;
}
} // namespace

TEST (ChopRhythmFiles, WriterNotesMergeCutAndDropShortSpans)
{
    // Several cases pin the order of the steps. The span from 0 to infinity vanishes instead of
    // being cut to 0..1 at the next start, so values that are not finite go before the cut. In
    // "cut to nothing goes" the first two spans are long as given; the cuts leave them 0.0005 and
    // 0.0004 beats, so the 0.001 limit has to be applied after the cut. Their starts lie more than
    // 1e-4 apart, so folding plays no part.
    const struct
    {
        const char* what;
        RhythmFilePieces spans;
        RhythmFilePieces expected;
    } cases[] = {
        { "a start within 1e-4 folds in", { { 0, 1 }, { 0.00005, 0.5 } }, { { 0, 1 } } },
        { "the earlier start is kept", { { 0.00005, 0.5 }, { 0, 1 } }, { { 0, 1 } } },
        { "an end is cut at the next start", { { 0, 2 }, { 1, 1.5 } }, { { 0, 1 }, { 1, 1.5 } } },
        { "sorted by start", { { 2, 3 }, { 0, 0.5 } }, { { 0, 0.5 }, { 2, 3 } } },
        { "spans under 0.001 beats go", { { 0, 0.0005 }, { 1, 2 } }, { { 1, 2 } } },
        { "cut to nothing goes", { { 0, 1 }, { 0.0005, 1 }, { 0.0009, 2 } }, { { 0.0009, 2 } } },
        { "not finite goes", { { NAN, 1 }, { 0, INFINITY }, { 1, 2 } }, { { 1, 2 } } },
        { "nothing", {}, {} },
    };

    for (const auto& c : cases)
        expectRhythmFilePieces (rhythmFileNotes (c.spans), c.expected, c.what);
}

TEST (ChopRhythmFiles, LengthIsWholeBars)
{
    // A bar is 4 beats: 4.5 rounds up to two bars, while exactly 4 stays at one. Zero, negative
    // and infinite ends fall back to one bar, so a rhythm never gets a length of 0.
    EXPECT_EQ (chopRhythmLengthFor (4.5), 8.0);
    EXPECT_EQ (chopRhythmLengthFor (4.0), 4.0);
    EXPECT_EQ (chopRhythmLengthFor (0.1), 4.0);
    EXPECT_EQ (chopRhythmLengthFor (0.0), 4.0);
    EXPECT_EQ (chopRhythmLengthFor (-3.0), 4.0);
    EXPECT_EQ (chopRhythmLengthFor (INFINITY), 4.0);
}

TEST (ChopRhythmFiles, PatternRepeatsTheRhythmAcrossTheSpan)
{
    // The arguments after the rhythm are gap, start and span. The cut at the span's end comes
    // before the gap: with span 1.7 the piece from 1.5 to 1.9 first shrinks to 0.2 beats, then a
    // gap of 0.5 leaves 0.1, so it ends at 1.6. At a gap of 0.99 a piece of 0.4 would keep 0.004
    // beats, which the floor raises to 0.01.
    ChopRhythm offBeat;
    offBeat.length = 2.0;
    offBeat.slices = { { 0.5, 0.9 }, { 1.5, 1.9 } };

    // Three cycles start before 5 beats; the third stops at its second piece (4 + 1.5 >= 5).
    expectRhythmFilePieces (buildRhythmPattern (offBeat, 0.0, 10.0, 5.0),
                            { { 10.5, 10.9 }, { 11.5, 11.9 }, { 12.5, 12.9 }, { 13.5, 13.9 }, { 14.5, 14.9 } },
                            "span 5");

    // A gap of 0.5 halves each piece; a piece cut by the span's end is measured to that end.
    expectRhythmFilePieces (buildRhythmPattern (offBeat, 0.5, 0.0, 1.7), { { 0.5, 0.7 }, { 1.5, 1.6 } },
                            "gap and span cut");

    // A piece that would fall below 0.01 beats is 0.01 beats long.
    expectRhythmFilePieces (buildRhythmPattern (offBeat, 0.99, 0.0, 2.0), { { 0.5, 0.51 }, { 1.5, 1.51 } }, "floor");

    ChopRhythm empty;
    EXPECT_TRUE (buildRhythmPattern (empty, 0.0, 0.0, 8.0).empty());

    // A cycle of 0.0005 beats would repeat 16,000 times in a span of 8, so such a length gives no
    // pattern at all.
    ChopRhythm tooShort = offBeat;
    tooShort.length = 0.0005;
    EXPECT_TRUE (buildRhythmPattern (tooShort, 0.0, 0.0, 8.0).empty());
    // NaN fails every ordered comparison, so a loop limit alone could not be relied on to handle
    // such a span.
    EXPECT_TRUE (buildRhythmPattern (offBeat, 0.0, 0.0, NAN).empty());
    EXPECT_TRUE (buildRhythmPattern (offBeat, 0.0, 0.0, 0.0).empty());
}

TEST (ChopRhythmFiles, TypedNamesBecomeLegalFileNames)
{
    // Illegal characters are removed, not replaced, and spaces are trimmed at the ends only. A
    // name made of nothing else comes out empty, so callers must be ready for an empty result.
    EXPECT_EQ (cleanRhythmName ("  Groove/1  "), "Groove1");
    EXPECT_EQ (cleanRhythmName ("My Rhythm"), "My Rhythm");
    EXPECT_EQ (cleanRhythmName ("a\"#@,;:<>*^|?\\/b"), "ab");
    EXPECT_EQ (cleanRhythmName ("   "), "");
    EXPECT_EQ (cleanRhythmName ("/?*"), "");
    EXPECT_LE (cleanRhythmName (juce::String::repeatedString ("x", 400)).length(), 128);
}

//==============================================================================
TEST (ChopPresetFiles, RoundTripKeepsEverySetting)
{
    // The plain settings all differ from what an empty object reads as, so a key lost on the way
    // cannot pass by falling back to its default. Mode has to be 1 here, since the rhythm's name
    // is dropped on reading in mode 0.
    ChopPreset preset;
    preset.mode = 1;
    preset.slices = 12;
    preset.gap = 0.35;
    preset.followCurve = false;
    preset.rate = 1.5;
    preset.rhythm = "Off-Beat";
    preset.speedEnv = { CurvePoint (0.0, 0.2), CurvePoint (0.4, 0.9, -0.1, 0.05, 0.1, -0.05, true),
                        CurvePoint (1.0, 0.5) };
    preset.gapEnv = { CurvePoint (0.0, 0.0), CurvePoint (1.0, 1.0) };
    preset.velocityEnv = { CurvePoint (0.0, 1.0), CurvePoint (0.5, 0.25), CurvePoint (1.0, 0.75) };

    const auto text = chopPresetToJsonText (preset);
    EXPECT_TRUE (text.contains ("\r\n"));
    // Once each \r\n pair is taken out, any \n left over would be a bare line ending.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));

    // The keys in the file's order.
    const char* keys[] = { "\"version\"", "\"mode\"",   "\"slices\"",   "\"gap\"",    "\"followCurve\"",
                           "\"rate\"",    "\"rhythm\"", "\"speedEnv\"", "\"gapEnv\"", "\"velocityEnv\"" };
    // indexOf gives -1 for a missing key, which is never greater than last, so this loop catches
    // absent keys as well as misplaced ones. The quotes in the keys keep "gap" from matching
    // inside "gapEnv".
    int last = -1;

    for (const auto* key : keys)
    {
        const auto at = text.indexOf (key);
        EXPECT_GT (at, last) << key;
        last = at;
    }

    const auto back = chopPresetFromTestText (text);
    EXPECT_EQ (back.mode, 1);
    EXPECT_EQ (back.slices, 12);
    EXPECT_DOUBLE_EQ (back.gap, 0.35);
    EXPECT_FALSE (back.followCurve);
    EXPECT_DOUBLE_EQ (back.rate, 1.5);
    EXPECT_EQ (back.rhythm, "Off-Beat");
    EXPECT_EQ (back.speedEnv, preset.speedEnv);
    EXPECT_EQ (back.gapEnv, preset.gapEnv);
    EXPECT_EQ (back.velocityEnv, preset.velocityEnv);

    // Through a file, and without a rhythm the key is left out.
    ChopPresetTestFolder folder;
    preset.rhythm = {};
    const auto target = chopPresetTargetFor (folder.dir.getChildFile ("Fast.txt"));
    // The target's extension is replaced, not appended to the one that was typed.
    EXPECT_EQ (target.getFileName(), "Fast.vlchop");
    ASSERT_TRUE (writeChopPresetFile (target, chopPresetToJsonText (preset)).wasOk());

    // The raw bytes are loaded because reading the file as a string would hide a byte-order mark.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (target.loadFileAsData (bytes));
    ASSERT_GT (bytes.getSize(), 3u);
    EXPECT_EQ (bytes[0], '{'); // no byte-order mark
    const auto fileText = bytes.toString();
    EXPECT_TRUE (fileText.contains ("\r\n"));
    // Converting line endings a second time during the write would turn \r\n into \r\r\n.
    EXPECT_FALSE (fileText.contains ("\r\r"));
    EXPECT_EQ (fileText.replace ("\r\n", "").indexOfAnyOf ("\r\n"), -1);
    EXPECT_FALSE (target.loadFileAsString().contains ("\"rhythm\""));

    ChopPreset read;
    ASSERT_TRUE (readChopPresetFile (target, read));
    EXPECT_EQ (read.slices, 12);
    EXPECT_EQ (read.rhythm, "");
    EXPECT_EQ (read.speedEnv, preset.speedEnv);

    // Nothing but the file is left in the folder (no temporary file).
    EXPECT_EQ (folder.dir.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST (ChopPresetFiles, APresetOfThreeFullCurvesReadsBack)
{
    ChopPreset preset;
    CurvePointList curve;

    for (int i = 0; i < (int) maxChopRhythmPieces; ++i)
        curve.emplace_back (i / 4095.0, 0.5 + 0.5 * std::sin (i * 0.01), -0.001, 0.0, 0.001, 0.0);

    // Each curve is filled to the largest number of points the reader keeps, with handles on every
    // point, which makes this about as large as a genuine preset gets.
    preset.speedEnv = preset.gapEnv = preset.velocityEnv = curve;

    ChopPresetTestFolder folder;
    const auto file = folder.dir.getChildFile ("Full.vlchop");
    ASSERT_TRUE (writeChopPresetFile (file, chopPresetToJsonText (preset)).wasOk());
    // The reader's size limit must therefore lie above this file, yet below the 10 MB one that
    // HostileFilesLoadSafelyOrNotAtAll expects to be refused. Lowering it to 1 MB would lock users
    // out of presets they had saved.
    EXPECT_GT (file.getSize(), 1024 * 1024);

    ChopPreset read;
    ASSERT_TRUE (readChopPresetFile (file, read));
    ASSERT_EQ (read.velocityEnv.size(), curve.size());

    for (size_t i = 0; i < curve.size(); ++i)
        EXPECT_NEAR (read.velocityEnv[i].value, curve[i].value, 1e-12) << i;
}

TEST (ChopPresetFiles, ValuesAreClampedAndMissingKeysTakeDefaults)
{
    // The ranges are 2 to 256 for slices, 0 to 0.99 for gap, 0.1 to 8 for rate and 0 or 1 for
    // mode. Slices lose their fraction, so 7.9 reads as 7. A value such as -1e300 does not fit an
    // int, so it has to be clamped while still a double. Lists, objects and null count as missing
    // and give the default, whereas the text "1" is accepted as a number.
    const struct
    {
        const char* text;
        int mode;
        int slices;
        double gap;
        bool followCurve;
        double rate;
    } cases[] = {
        { "{}", 0, 4, 0.1, true, 1.0 },
        { R"({"slices": 400, "gap": 1.5, "rate": 0, "mode": 7})", 1, 256, 0.99, true, 0.1 },
        { R"({"slices": 1e9, "gap": -2, "rate": 1e300, "mode": -5})", 0, 256, 0.0, true, 8.0 },
        { R"({"slices": -1e300, "gap": 1e300, "rate": -1e300})", 0, 2, 0.99, true, 0.1 },
        { R"({"slices": 7.9, "followCurve": false, "rate": 2.5})", 0, 7, 0.1, false, 2.5 },
        { R"({"slices": [1, 2], "gap": {"a": 1}, "followCurve": null, "mode": "1"})", 1, 4, 0.1, true, 1.0 },
    };

    for (const auto& c : cases)
    {
        const auto p = chopPresetFromTestText (c.text);
        EXPECT_EQ (p.mode, c.mode) << c.text;
        EXPECT_EQ (p.slices, c.slices) << c.text;
        EXPECT_DOUBLE_EQ (p.gap, c.gap) << c.text;
        EXPECT_EQ (p.followCurve, c.followCurve) << c.text;
        EXPECT_DOUBLE_EQ (p.rate, c.rate) << c.text;
        EXPECT_EQ (p.speedEnv, ChopPreset::flatChopCurve()) << c.text;
    }

    // The rhythm's name is read in RHYTHM mode only.
    EXPECT_EQ (chopPresetFromTestText (R"({"mode": 1, "rhythm": "Clave"})").rhythm, "Clave");
    // The name is ignored in mode 0 even though the key is present.
    EXPECT_EQ (chopPresetFromTestText (R"({"mode": 0, "rhythm": "Clave"})").rhythm, "");
}

TEST (ChopPresetFiles, CurvesAreMadeSafe)
{
    // A single point, or no usable list, gives the flat line.
    EXPECT_EQ (chopPresetFromTestText (R"({"speedEnv": [{"t": 0.5, "v": 0.2}]})").speedEnv,
               ChopPreset::flatChopCurve());
    EXPECT_EQ (chopPresetFromTestText (R"({"speedEnv": "points"})").speedEnv, ChopPreset::flatChopCurve());

    // Out of range and unsorted points.
    const auto p = chopPresetFromTestText (
        R"({"gapEnv": [{"t": 2, "v": 5}, {"t": 1e300, "v": 0.5}, {"t": -1, "v": -3, "auto": true}, {"t": 0.5, "v": 0.5}]})");
    // Times and values clamp to 0..1 and the points are then sorted by time. Both 2 and 1e300
    // become t 1, and those two points keep the order they had in the file, value 1 before 0.5, so
    // the sort must not swap equal times.
    ASSERT_EQ (p.gapEnv.size(), 4u);
    EXPECT_EQ (p.gapEnv[0], CurvePoint (0.0, 0.0));
    EXPECT_EQ (p.gapEnv[1], CurvePoint (0.5, 0.5));
    EXPECT_EQ (p.gapEnv[2], CurvePoint (1.0, 1.0));
    EXPECT_EQ (p.gapEnv[3], CurvePoint (1.0, 0.5));

    // The point at t -1 asks for "auto" in the text, yet no point of the list comes back with it.
    for (const auto& point : p.gapEnv)
        EXPECT_FALSE (point.isAuto());

    // At most 4,096 points are kept.
    juce::String many ("{\"velocityEnv\": [");

    for (int i = 0; i < 6000; ++i)
        many << (i > 0 ? "," : "") << "{\"t\": " << juce::String (i / 6000.0, 6) << ", \"v\": 0.5}";

    many << "]}";
    EXPECT_EQ (chopPresetFromTestText (many).velocityEnv.size(), 4096u);
}

TEST (ChopPresetFiles, HostileFilesLoadSafelyOrNotAtAll)
{
    // Texts that are no JSON object leave the preset as it was.
    for (const auto* text :
         { "", "[1, 2]", "\"text\"", "42", "{\"slices\": NaN}", "{\"t\": 1e999}", "{\"slices\": 4", "{} {}" })
        EXPECT_EQ (chopPresetFromTestText (text, false).slices, 77) << text;

    // Nesting deeper than the reader takes.
    EXPECT_EQ (chopPresetFromTestText (juce::String::repeatedString ("[", 100000), false).slices, 77);

    ChopPresetTestFolder folder;

    // A 10 MB file is not read.
    const auto big = folder.dir.getChildFile ("Big.vlchop");
    // The text is well-formed and its slices would read as 8, so size is the only ground for
    // refusing it.
    juce::String text ("{\"slices\": 8, \"pad\": \"");
    text << juce::String::repeatedString ("x", 10 * 1024 * 1024) << "\"}";
    ASSERT_TRUE (big.replaceWithText (text));

    // One preset is passed to all the failing reads below. It must still hold the default of 4
    // slices after the last of them, which shows that a failed read writes nothing into it.
    ChopPreset preset;
    EXPECT_FALSE (readChopPresetFile (big, preset));
    EXPECT_EQ (preset.slices, 4);

    // Bytes that are not UTF-8, a folder and a missing file.
    const auto binary = folder.dir.getChildFile ("Binary.vlchop");
    const unsigned char junk[] = { 0xff, 0xfe, 0x7b, 0x00, 0xc3, 0x28, 0x7d };
    ASSERT_TRUE (binary.replaceWithData (junk, sizeof (junk)));
    EXPECT_FALSE (readChopPresetFile (binary, preset));
    EXPECT_FALSE (readChopPresetFile (folder.dir, preset));
    EXPECT_FALSE (readChopPresetFile (folder.dir.getChildFile ("Missing.vlchop"), preset));
    EXPECT_EQ (preset.slices, 4);

    // Writing over a folder fails and says so.
    const auto taken = folder.dir.getChildFile ("Taken.vlchop");
    // A folder already sits at the target path, so the file cannot be put there and the returned
    // result has to carry the failure.
    ASSERT_TRUE (taken.createDirectory());
    EXPECT_TRUE (writeChopPresetFile (taken, chopPresetToJsonText (preset)).failed());
}

TEST (ChopPresetFiles, ListedByPathIgnoringCase)
{
    ChopPresetTestFolder folder;
    // Files are created out of order, so the list has to be sorted. c.txt is left out for its
    // extension, and d.vlchop because it is a folder despite its name.
    ASSERT_TRUE (folder.dir.getChildFile ("b.vlchop").replaceWithText ("{}"));
    ASSERT_TRUE (folder.dir.getChildFile ("A.vlchop").replaceWithText ("{}"));
    ASSERT_TRUE (folder.dir.getChildFile ("c.txt").replaceWithText ("{}"));
    ASSERT_TRUE (folder.dir.getChildFile ("d.vlchop").createDirectory());

    const auto files = listChopPresetFiles (folder.dir);
    ASSERT_EQ (files.size(), 2);
    EXPECT_EQ (files[0].getFileName(), "A.vlchop");
    EXPECT_EQ (files[1].getFileName(), "b.vlchop");
}
