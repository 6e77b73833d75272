/*
 * Checks the shape, LFO preset and waveform files by writing them into a temporary folder and
 * reading them back. Saving covers the choice of a free name, the extension, the line ends and the
 * order of keys; reading covers clamping, defaults and the texts that are refused. Failures are
 * forced with read-only folders, files in a folder's place and broken JSON, and the tests then
 * look at the output argument as well as the result.
 */
#include "model/notes/curves/ShapeFiles.h"
#include "model/notes/curves/LfoRender.h"
#include "model/notes/curves/ShapePresets.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace velmora::model;

using namespace shapefiles;

namespace
{
// Owns a temporary folder for one test. The destructor removes it with all its contents, also when
// a failed ASSERT returns from the test early.
struct TempFolder
{
    juce::File folder = testsupport::createUniqueTemporaryFolder ("velmora-shapes");
    ~TempFolder() { folder.deleteRecursively(); }
};
} // namespace

TEST (ShapeFiles, FileNamesAndFreeNames)
{
    // Numbers are padded to two digits and grow beyond that: 1 gives 01, while 100 stays 100.
    EXPECT_EQ (makeShapeFileName ("Shape", 1), "Shape 01.vshape");
    EXPECT_EQ (makeShapeFileName ("Depth", 12), "Depth 12.vshape");
    EXPECT_EQ (makeShapeFileName ("Speed", 100), "Speed 100.vshape");

    TempFolder temp;
    juce::File first, second;
    ASSERT_TRUE (saveShapeToLibrary (temp.folder, makeDefaultSineShape(), false, "Shape", first).wasOk());
    ASSERT_TRUE (saveShapeToLibrary (temp.folder, makeDefaultSineShape(), false, "Shape", second).wasOk());
    EXPECT_EQ (first.getFileName(), "Shape 01.vshape");
    EXPECT_EQ (second.getFileName(), "Shape 02.vshape");

    // A deleted name is free again; a folder of that name is not.
    ASSERT_TRUE (first.deleteFile());
    ASSERT_TRUE (temp.folder.getChildFile ("Shape 01.vshape").createDirectory().wasOk());
    juce::File third;
    // 01 is now a folder and 02 is still a file, so the first free number is 3.
    ASSERT_TRUE (saveShapeToLibrary (temp.folder, makeDefaultSineShape(), false, "Shape", third).wasOk());
    EXPECT_EQ (third.getFileName(), "Shape 03.vshape");
}

TEST (ShapeFiles, ShapeRoundTripAndFileForm)
{
    TempFolder temp;
    const auto pluck = makePluckShapePoints();
    juce::File written;
    ASSERT_TRUE (saveShapeToLibrary (temp.folder, pluck, false, "Shape", written).wasOk());
    ASSERT_TRUE (saveShapeToLibrary (temp.folder, makeFlatShapePoints(), true, "Depth", written).wasOk());

    juce::MemoryBlock bytes;
    // The second save has overwritten written, so the bytes are those of Depth 01.
    ASSERT_TRUE (written.loadFileAsData (bytes));
    const juce::String text ((const char*) bytes.getData(), bytes.getSize());
    EXPECT_FALSE (text.startsWith ("\xef\xbb\xbf"));
    EXPECT_TRUE (text.contains ("\r\n"));
    // With each CRLF taken out no lone LF may remain, so the line ends are not mixed.
    EXPECT_FALSE (text.replace ("\r\n", "").contains ("\n"));
    EXPECT_LT (text.indexOf ("\"points\""), text.indexOf ("\"range01\""));
    EXPECT_FALSE (temp.folder.findChildFiles (juce::File::findFiles, false, "*.tmp").size() > 0);

    const auto entries = listSavedShapes (temp.folder);
    ASSERT_EQ (entries.size(), 2u);
    // Depth 01 comes first although it was saved last, so the list does not follow the order of
    // saving.
    EXPECT_EQ (entries[0].name, "Depth 01");
    EXPECT_TRUE (entries[0].range01);
    EXPECT_EQ (entries[1].name, "Shape 01");
    EXPECT_FALSE (entries[1].range01);
    EXPECT_EQ (entries[1].points, pluck);
}

TEST (ShapeFiles, ListingSkipsBadFilesAndReadsCaseVariants)
{
    TempFolder temp;
    // The ASSERT inside the lambda leaves only the lambda, so a failed write is recorded while the
    // test goes on.
    const auto write = [&temp] (const char* name, const juce::String& text)
    { ASSERT_TRUE (temp.folder.getChildFile (name).replaceWithText (text)); };

    // The points are out of order, one t is a string and both values are out of range. They come
    // back as 0.1 with -7 clamped to -1, then 0.9 with 5 clamped to 1, and hb makes its point
    // broken.
    const juce::String twoPoints = R"({"points":[{"t":0.9,"v":5},{"t":"0.1","v":-7,"hb":1}]})";
    write ("a one point.vshape", R"({"points":[{"t":0,"v":0}]})");
    write ("b empty.vshape", R"({"points":[],"range01":true})");
    write ("c null.vshape", R"({"points":null})");
    write ("d not json.vshape", "{points:");
    write ("e array.vshape", "[1,2]");
    // Five hundred open brackets try deep nesting as well as bad JSON; the listing must skip the
    // file and carry on.
    write ("f deep.vshape", juce::String::repeatedString ("[", 500));
    write ("G UPPER.VSHAPE", twoPoints);
    write ("h other.txt", twoPoints);
    write ("i unipolar.vshape", R"({"points":[{"t":0,"v":-3},{"t":1,"v":3}],"range01":true})");

    const auto entries = listSavedShapes (temp.folder);
    ASSERT_EQ (entries.size(), 2u);
    EXPECT_EQ (entries[0].name, "G UPPER");
    EXPECT_FALSE (entries[0].range01);

    // Sorted, finite and within the curve's range before anyone uses them.
    ASSERT_EQ (entries[0].points.size(), 2u);
    EXPECT_EQ (entries[0].points[0].t, 0.1);
    EXPECT_EQ (entries[0].points[0].value, -1.0);
    EXPECT_TRUE (entries[0].points[0].isBroken());
    EXPECT_EQ (entries[0].points[1].value, 1.0);

    // range01 makes the range 0..1, so -3 becomes 0 here and not -1.
    EXPECT_EQ (entries[1].points[0].value, 0.0);
    EXPECT_EQ (entries[1].points[1].value, 1.0);

    EXPECT_TRUE (listSavedShapes (temp.folder.getChildFile ("missing")).empty());
}

TEST (ShapeFiles, ReadOnlyFolderReportsTheFailure)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";

    TempFolder temp;
    const auto locked = temp.folder.getChildFile ("locked");
    ASSERT_TRUE (locked.createDirectory().wasOk());
    ASSERT_EQ (chmod (locked.getFullPathName().toRawUTF8(), 0555), 0);

    juce::File written;
    EXPECT_TRUE (saveShapeToLibrary (locked, makeFlatShapePoints(), true, "Depth", written).failed());
    // A failed save leaves the output argument as the empty File it started as.
    EXPECT_EQ (written, juce::File());
    EXPECT_TRUE (saveLfoPreset (locked.getChildFile ("p.vllfop"), {}).failed());
    // Write access is given back before temp goes out of scope, because entries inside a folder
    // cannot be deleted without it.
    chmod (locked.getFullPathName().toRawUTF8(), 0755);
}

TEST (ShapeFiles, AFileInTheFolderPlaceReportsTheFailure)
{
    TempFolder temp;
    const auto notAFolder = temp.folder.getChildFile ("Shapes");
    ASSERT_TRUE (notAFolder.replaceWithText ("x"));

    juce::File written;
    EXPECT_TRUE (saveShapeToLibrary (notAFolder, makeFlatShapePoints(), true, "Depth", written).failed());
    EXPECT_EQ (written, juce::File());
    EXPECT_TRUE (saveLfoPreset (notAFolder.getChildFile ("p"), {}).failed());
    // Here the target itself is an existing folder, which a file cannot take the place of.
    EXPECT_TRUE (writeJsonFile (temp.folder, juce::var()).failed());
}

TEST (ShapeFiles, ReadOnlyFileStillReads)
{
    TempFolder temp;
    juce::File written;
    ASSERT_TRUE (saveShapeToLibrary (temp.folder, makeSawShapePoints(), false, "Shape", written).wasOk());
    ASSERT_TRUE (written.setReadOnly (true));
    EXPECT_EQ (listSavedShapes (temp.folder).size(), 1u);
    written.setReadOnly (false);
}

TEST (ShapeFiles, ScaleConversion)
{
    const CurvePointList unipolar { CurvePoint (0, 0, 0, 0, 0.1, 0.2), CurvePoint (1, 1, -0.1, 0.25, 0, 0) };
    const auto bipolar = convertCurveScale (unipolar, true, false, -1.0, 1.0);
    EXPECT_EQ (bipolar[0].value, -1.0);
    // A value maps as 2v - 1, but a handle is an offset and only doubles: 0.2 becomes 0.4, and
    // 0.25 becomes 0.5 below.
    EXPECT_EQ (bipolar[0].outY(), 0.4);
    EXPECT_EQ (bipolar[1].value, 1.0);
    EXPECT_EQ (bipolar[1].inY(), 0.5);

    const auto back =
        convertCurveScale (CurvePointList { CurvePoint (0, -1), CurvePoint (1, 3) }, false, true, 0.0, 1.0);
    EXPECT_EQ (back[0].value, 0.0);
    // 3 maps to (3 + 1) / 2 = 2, which is then clamped to the top of the range.
    EXPECT_EQ (back[1].value, 1.0);
    // With the same scale on both sides the points and their handles come back unchanged.
    EXPECT_EQ (convertCurveScale (unipolar, true, true, 0.0, 1.0), unipolar);
}

TEST (LfoPresetFiles, RoundTripAndExtension)
{
    TempFolder temp;
    LfoPreset preset;
    preset.cycles = 6.5;
    preset.depth = 3.0;
    preset.noteBeats = 2.0;
    // This and speedAnchor below differ from the defaults, true and 0, that the next test shows,
    // so a field lost on the way would be noticed.
    preset.tied = false;
    preset.followEnd = true;
    preset.perp = true;
    preset.speedAnchor = 2;
    preset.shape = makeSquareShapePoints();
    preset.depthEnv = makeFadeInShapePoints();
    preset.speedEnv = makeDecayShapePoints();

    ASSERT_TRUE (saveLfoPreset (temp.folder.getChildFile ("Slow Wobble"), preset).wasOk());
    // An extension of another kind is replaced and not added to, so a.txt is written as a.vllfop.
    ASSERT_TRUE (saveLfoPreset (temp.folder.getChildFile ("a.txt"), preset).wasOk());
    EXPECT_TRUE (temp.folder.getChildFile ("Slow Wobble.vllfop").existsAsFile());
    EXPECT_TRUE (temp.folder.getChildFile ("a.vllfop").existsAsFile());
    EXPECT_EQ (withPresetExtension (juce::File ("/x/B.VLLFOP")).getFileName(), "B.VLLFOP");

    LfoPreset read;
    ASSERT_TRUE (loadLfoPreset (temp.folder.getChildFile ("Slow Wobble.vllfop"), read));
    EXPECT_EQ (read.cycles, 6.5);
    EXPECT_EQ (read.depth, 3.0);
    EXPECT_EQ (read.noteBeats, 2.0);
    EXPECT_FALSE (read.tied);
    EXPECT_TRUE (read.followEnd);
    EXPECT_TRUE (read.perp);
    EXPECT_EQ (read.speedAnchor, 2);
    EXPECT_EQ (read.shape, preset.shape);
    EXPECT_EQ (read.depthEnv, preset.depthEnv);
    EXPECT_EQ (read.speedEnv, preset.speedEnv);

    const auto text = temp.folder.getChildFile ("a.vllfop").loadFileAsString();
    EXPECT_LT (text.indexOf ("\"version\""), text.indexOf ("\"cycles\""));

    ASSERT_TRUE (temp.folder.getChildFile ("UPPER.VLLFOP").replaceWithText ("{}"));
    ASSERT_TRUE (temp.folder.getChildFile ("notes.txt").replaceWithText ("{}"));
    const auto files = listLfoPresetFiles (temp.folder);
    ASSERT_EQ (files.size(), 3);
    // UPPER comes after a, although capitals come first in plain byte order, so the sorting
    // ignores case.
    EXPECT_EQ (files[2].getFileName(), "UPPER.VLLFOP");
    EXPECT_TRUE (loadLfoPreset (files[2], read));
    // An empty object still loads, and read, which held 6.5 cycles from the load above, goes back
    // to the default of 4.
    EXPECT_EQ (read.cycles, 4.0);
}

TEST (LfoPresetFiles, DefaultsClampsAndRefusals)
{
    struct Case
    {
        const char* text;
        bool loads;
        int speedAnchor;
        size_t shapePoints;
    };

    // A speedAnchor out of range is clamped to 0..2 and a numeric string is converted. A JSON
    // array loads as a preset of defaults, while a bare string, a bare number, cut-off text and
    // empty text are refused.
    const Case cases[] = {
        { R"({"speedAnchor":7})", true, 2, 0 },
        { R"({"speedAnchor":-3})", true, 0, 0 },
        { R"({"speedAnchor":"1"})", true, 1, 0 },
        { R"([1,2,3])", true, 0, 0 },
        { R"({"shape":[{"t":0,"v":9},{"t":1,"v":-9}]})", true, 0, 2 },
        { R"("text")", false, 0, 0 },
        { R"(12)", false, 0, 0 },
        { R"({"cycles":)", false, 0, 0 },
        { "", false, 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        LfoPreset preset;
        // 99 is a mark: a refused text must leave the preset as it was, so the mark has to
        // survive.
        preset.cycles = 99.0;
        EXPECT_EQ (lfoPresetFromJsonText (c.text, preset), c.loads);

        if (! c.loads)
        {
            EXPECT_EQ (preset.cycles, 99.0);
            continue;
        }

        EXPECT_EQ (preset.speedAnchor, c.speedAnchor);
        EXPECT_EQ (preset.shape.size(), c.shapePoints);
        EXPECT_EQ (preset.depthEnv, flatEnvelope());
        EXPECT_EQ (preset.speedEnv, flatEnvelope());
        EXPECT_TRUE (preset.tied);

        for (const auto& p : preset.shape)
            EXPECT_LE (std::abs (p.value), 1.0);
    }

    LfoPreset none;
    EXPECT_FALSE (loadLfoPreset (juce::File ("/nonexistent/x.vllfop"), none));
}

TEST (WaveformFiles, RoundTripExtensionAndRefusals)
{
    TempFolder temp;
    const auto square = makeSquareShapePoints();
    ASSERT_TRUE (saveWaveformFile (temp.folder.getChildFile ("Wave"), square).wasOk());
    const auto file = temp.folder.getChildFile ("Wave.vlwav");
    ASSERT_TRUE (file.existsAsFile());
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.contains ("\r\n"));
    EXPECT_LT (text.indexOf ("\"points\""), text.indexOf ("\"version\"")); // points first, then the version

    CurvePointList read;
    ASSERT_TRUE (loadWaveformFile (file, -1.0, 1.0, read));
    EXPECT_EQ (read, square);

    // An envelope's range keeps the values inside 0..1.
    ASSERT_TRUE (loadWaveformFile (file, 0.0, 1.0, read));
    for (const auto& p : read)
        EXPECT_TRUE (p.value >= 0.0 && p.value <= 1.0);

    // A ".VLWAV" name is kept; an empty curve is written as an empty list, and reads as nothing.
    ASSERT_TRUE (saveWaveformFile (temp.folder.getChildFile ("Up.VLWAV"), {}).wasOk());
    EXPECT_TRUE (temp.folder.getChildFile ("Up.VLWAV").loadFileAsString().contains ("[]"));
    // Starts with a curve in it, so that a refused load can be seen to leave the output alone.
    CurvePointList untouched = square;
    EXPECT_FALSE (loadWaveformFile (temp.folder.getChildFile ("Up.VLWAV"), -1.0, 1.0, untouched));
    EXPECT_EQ (untouched, square);

    for (const char* bad : { "", "[]", "{\"points\": 3}", "{\"version\": 1}", "{\"points\": []}" })
        EXPECT_FALSE (waveformFromJsonText (bad, -1.0, 1.0, untouched)) << bad;
    EXPECT_FALSE (loadWaveformFile (temp.folder, -1.0, 1.0, untouched));
    // A default File has no path, so there is nowhere to write and the save must report it.
    EXPECT_FALSE (saveWaveformFile (juce::File(), square).wasOk());
}
