/*
 * Checks how a keyboard map's text becomes a KeyboardMapInfo and how applying one to a tuning
 * yields a scale anchored on a middle note plus one shift in cents. The first tests feed text to
 * readKeyboardMap and raw bytes, written to a temporary folder, to readKeyboardMapFile. The later
 * ones skip the reader, build the info with mapAt and pass it to applyKeyboardMap. They then look
 * at the fields of the returned preset or at the offset Tuning::centsOffset computes from it.
 */
#include "model/tuning/KeyboardMap.h"
#include "model/tuning/TuningLibrary.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::model;

namespace
{
// The six header values are 12, 0, 127, 60, 69 and 440.0; the second 12 and the lines after it
// come after the header. Comments stand on their own lines, indented, and behind a value. The text
// must end with a newline, because one test appends more mapping lines to it.
const char* const standardMap = "! mymap.kbm\n"
                                "   ! an indented comment\n"
                                "12\n"
                                "0\n"
                                "127\n"
                                "60 ! middle note\n"
                                "69\tA4\n"
                                "440.0\n"
                                "12\n"
                                "! mapping\n"
                                "0\n"
                                "x\n"
                                "2\n";

TEST (KeyboardMap, ReadsTheHeader)
{
    const auto info = readKeyboardMap (standardMap);
    EXPECT_TRUE (info.valid) << info.error;
    EXPECT_EQ (info.mapSize, 12);
    EXPECT_EQ (info.middleNote, 60);
    EXPECT_EQ (info.referenceNote, 69);
    EXPECT_EQ (info.referenceFrequency, 440.0);
    EXPECT_TRUE (info.error.isEmpty());

    // a six-value header, blank lines, CRLF, a fractional middle note and a map size that is no number
    const auto six = readKeyboardMap ("\r\nsize\r\n0\r\n127\r\n\r\n60.7\r\n57\r\n432.5");
    EXPECT_TRUE (six.valid) << six.error;
    // The word "size" has no leading digits and counts as 0; it does not make the file invalid.
    EXPECT_EQ (six.mapSize, 0);
    // 60.7 is cut to 60, not rounded to 61.
    EXPECT_EQ (six.middleNote, 60);
    EXPECT_EQ (six.referenceNote, 57);
    EXPECT_EQ (six.referenceFrequency, 432.5);

    // the mapping lines change nothing
    const auto unmapped = readKeyboardMap (juce::String (standardMap) + "x\nx\n-1\n999\n");
    // 999 would be refused as a middle or reference note, but it stands after the header, where it
    // has no effect on the result.
    EXPECT_TRUE (unmapped.valid);
    EXPECT_EQ (unmapped.middleNote, 60);
}

TEST (KeyboardMap, RefusesWithTheLineNamed)
{
    // The numbers are what the info holds after the refusal. A value that was read stays even when
    // it is the one refused, such as 128, while the empty text shows the defaults 60, 69 and 440.
    struct Case
    {
        const char* text;
        int middle, reference;
        double frequency;
        const char* error;
    };

    const Case cases[] = {
        { "12\n0\n127\n60\n69\n", 60, 69, 440, "line 6: the file ends after 5 of the six header values" },
        { "", 60, 69, 440, "line 1: the file ends after 0 of the six header values" },
        { "12\n0\n127\n128\n69\n440\n", 128, 69, 440, "line 4: the middle note 128 is outside 0..127" },
        { "12\n0\n127\n-1\n69\n440\n", -1, 69, 440, "line 4: the middle note -1 is outside 0..127" },
        { "12\n0\n127\n60\n200\n440\n", 60, 200, 440, "line 5: the reference note 200 is outside 0..127" },
        { "12\n0\n127\n60\n69\n0\n", 60, 69, 0, "line 6: the reference frequency 0 is not above 0 Hz" },
        { "12\n0\n127\n60\n69\n-440.0\n", 60, 69, -440, "line 6: the reference frequency -440.0 is not above 0 Hz" },
        { "12\n0\n\n127\n60\n69\nnan\n", 60, 69, 0, "line 7: the reference frequency nan is not above 0 Hz" },
    };

    for (auto& c : cases)
    {
        const auto info = readKeyboardMap (c.text);
        EXPECT_FALSE (info.valid) << c.text;
        EXPECT_EQ (info.middleNote, c.middle) << c.text;
        EXPECT_EQ (info.referenceNote, c.reference) << c.text;

        // The nan row may leave a NaN in the field, and NaN equals nothing, itself included, so
        // EXPECT_EQ could not pass. A finite value must still match the table.
        if (std::isfinite (info.referenceFrequency))
            EXPECT_EQ (info.referenceFrequency, c.frequency) << c.text;

        EXPECT_EQ (info.error, c.error);
    }
}

TEST (KeyboardMap, ReadsFilesAsUtf8OrLatin1AndRefusesBinary)
{
    testsupport::TemporaryFolder temp;
    const auto file = temp.folder.getChildFile ("m.kbm");
    // The byte 0xE9 followed by a newline is not valid UTF-8, so this file can only be read as
    // Latin-1.
    const std::string latin1 = "! carte \xe9\n12\n0\n127\n62\n69\n442\n";
    ASSERT_TRUE (file.replaceWithData (latin1.data(), latin1.size()));
    EXPECT_TRUE (readKeyboardMapFile (file).valid);
    EXPECT_EQ (readKeyboardMapFile (file).middleNote, 62);

    const std::string binary ("12\n0\n\0\n", 7);
    ASSERT_TRUE (file.replaceWithData (binary.data(), binary.size()));
    EXPECT_FALSE (readKeyboardMapFile (file).valid);
    EXPECT_EQ (readKeyboardMapFile (file).error, "line 3: binary data, not text");
    EXPECT_FALSE (readKeyboardMapFile (temp.folder.getChildFile ("missing.kbm")).valid);
}

//==============================================================================
KeyboardMapInfo mapAt (int middle, int reference, double hz)
{
    // The fields not set here keep their defaults; valid is set by hand, as a successful read
    // would leave it.
    KeyboardMapInfo info;
    info.valid = true;
    info.middleNote = middle;
    info.referenceNote = reference;
    info.referenceFrequency = hz;
    return info;
}

TEST (KeyboardMap, ShiftsTheTuning)
{
    // The expectations depend on which tuning comes first in the built-in list: it needs 5/3 as
    // its pitch nearest 900 cents and 5/4 as degree 4.
    const auto major = builtInTunings()[0];
    const struct
    {
        const char* what;
        TuningPreset tuning;
        KeyboardMapInfo info;
        // The cents that bring the reference note to its frequency. In the just major row note 69
        // lies 900 cents above note 60, and the scale's 5/3 lies at 884.36, so everything rises by
        // 15.64. In the last row 74 is given the frequency it already has in 12-EDO, hence 0.
        double shift;
    } cases[] = {
        { "12-EDO at 440 Hz", makeEdoTuning (12), mapAt (60, 69, 440), 0.0 },
        { "12-EDO at 432 Hz", makeEdoTuning (12), mapAt (60, 69, 432), 1200 * std::log2 (432.0 / 440) },
        { "5/3 nearest 900 cents", major, mapAt (60, 69, 440), 900 - 1200 * std::log2 (5.0 / 3) },
        { "reference at its own frequency", makeEdoTuning (12), mapAt (62, 74, 440 * std::pow (2.0, 5.0 / 12)), 0.0 },
    };

    for (auto& c : cases)
        EXPECT_NEAR (applyKeyboardMap (c.tuning, c.info, "m").kbmShiftCents, c.shift, 1e-9) << c.what;

    // Literal figures, so that a mistake shared by the table's formulas and the code would still
    // show.
    EXPECT_NEAR (applyKeyboardMap (makeEdoTuning (12), mapAt (60, 69, 432), "m").kbmShiftCents, -31.77, 0.005);
    EXPECT_NEAR (applyKeyboardMap (major, mapAt (60, 69, 440), "m").kbmShiftCents, 15.64, 0.005);
}

TEST (KeyboardMap, MapsAnOffsetTableAsAScale)
{
    const auto mapped = applyKeyboardMap (makeEdoTuning (12), mapAt (60, 69, 440), "mymap");
    EXPECT_EQ (mapped.name, "12-EDO @ mymap");
    EXPECT_EQ (mapped.category, "Custom");
    EXPECT_FALSE (mapped.builtIn);
    // The scale starts on the map's middle note, so the song's root no longer moves it.
    EXPECT_FALSE (mapped.rootDependent);
    EXPECT_EQ (mapped.kbmMiddleNote, 60);
    EXPECT_EQ (mapped.kbmName, "mymap");
    EXPECT_EQ (mapped.periodCents, 1200.0);
    ASSERT_EQ (mapped.scaleCents.size(), 12u);

    for (size_t i = 0; i < 12; ++i)
        EXPECT_NEAR (mapped.scaleCents[i], 100.0 * (double) i, 1e-9);

    const auto major = applyKeyboardMap (builtInTunings()[0], mapAt (62, 69, 440), "d");
    // The ratio labels survive the mapping and stay in step with the cents: degree 4 is 5/4, or
    // 386.31 cents.
    EXPECT_EQ (major.ratioLabels[4], "5/4");
    EXPECT_NEAR (major.scaleCents[4], 1200 * std::log2 (1.25), 1e-9);

    // degree 0 on the middle note whatever the root
    EXPECT_NEAR (Tuning::centsOffset (major, 66, 0, 440) - major.kbmShiftCents, 1200 * std::log2 (1.25) - 400, 1e-9);

    // Mapping a mapped tuning extends the name but replaces the middle note and map name. Note 57
    // at 220 Hz is an octave below 69 at 440 Hz, so no shift arises.
    const auto twice = applyKeyboardMap (mapped, mapAt (48, 57, 220), "second");
    EXPECT_EQ (twice.name, "12-EDO @ mymap @ second");
    EXPECT_EQ (twice.kbmMiddleNote, 48);
    EXPECT_EQ (twice.kbmName, "second");
    EXPECT_NEAR (twice.kbmShiftCents, 0.0, 1e-9);
}

TEST (KeyboardMap, KeyboardShiftsFor432HzOnEveryKey)
{
    const auto mapped = applyKeyboardMap (makeEdoTuning (12), mapAt (60, 69, 432), "432");

    // Neither the root 3 nor the concert pitch 442 passed here changes the result: the map's own
    // 432 Hz decides, giving about -31.77 cents on each key.
    for (int note = 0; note < 128; ++note)
        EXPECT_NEAR (Tuning::centsOffset (mapped, note, 3, 442), 1200 * std::log2 (432.0 / 440), 1e-9) << note;
}
} // namespace
