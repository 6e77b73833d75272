/*
 * Checks the tuning arithmetic: how far a key sounds from 12-TET, which scale degree a cents value
 * maps to, and how presets are built. Tests make a preset with one of the makers, sometimes alter
 * its fields, and pass it to the Tuning functions, which take everything they need as arguments.
 * Expected values are derived from ratios and equal steps, with some rounded literals beside them.
 * The last tests go over whole keyboards, and one verifies that the lookups allocate no memory.
 */
#include "model/tuning/KeyboardMap.h"
#include "model/tuning/Tuning.h"
#include "model/tuning/TuningLibrary.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace velmora::model;

namespace
{
// Size of a frequency ratio in cents: 5/4 gives about 386.31, 13.69 below the 400 of four equal
// semitones.
double centsOf (double ratio) { return 1200.0 * std::log2 (ratio); }

// Five unequal degrees with wide gaps, so the nearest degree can be more than a semitone away. The
// final false leaves the scale independent of the root.
TuningPreset slendro() { return makeTuningFromScaleCents ("Slendro", "World", { 0, 231, 474, 717, 955 }, 1200, false); }

//==============================================================================
struct OffsetCase
{
    // The expected value is in cents relative to the 12-TET key, not to the root.
    const char* what;
    TuningPreset preset;
    int note, root;
    double refHz, expected;
};

TEST (TuningCentsOffset, MatchesTheTable)
{
    const auto builtIns = builtInTunings();
    const auto major = builtIns[0];
    // In 19-EDO a step is 63.16 cents. C# at 100 lies between 63.16 and 126.32, the upper one is
    // nearer, and the offset is +26.32. For the major preset on D, F# is degree 4, so 386.31 - 400
    // = -13.69; a root of 14 reduces to 2 and gives the same. A 442 Hz reference adds 7.85 cents
    // to these presets, but not to the default one.
    const OffsetCase cases[] = {
        { "default preset", TuningPreset(), 61, 0, 440, 0.0 },
        { "default preset ignores the reference", TuningPreset(), 61, 0, 442, 0.0 },
        { "12-EDO", makeEdoTuning (12), 61, 0, 440, 0.0 },
        { "12-EDO at 442 Hz", makeEdoTuning (12), 61, 0, 442, 1200 * std::log2 (442.0 / 440.0) },
        { "19-EDO C#", makeEdoTuning (19), 61, 0, 440, 2 * 1200.0 / 19 - 100 },
        { "19-EDO C", makeEdoTuning (19), 60, 5, 440, 0.0 },
        { "19-EDO C an octave up", makeEdoTuning (19), 72, 0, 440, 0.0 },
        { "5-limit major on D: F#", major, 66, 2, 440, centsOf (5.0 / 4.0) - 400 },
        { "5-limit major on D, root given as 14", major, 66, 14, 440, centsOf (5.0 / 4.0) - 400 },
        { "5-limit major on D, 442 Hz", major, 66, 2, 442, centsOf (5.0 / 4.0) - 400 + centsOf (442.0 / 440) },
        { "slendro C#: nearest is 0", slendro(), 61, 7, 440, -100.0 },
        { "slendro B: 0 beats 955 - 1200", slendro(), 59, 7, 440, 100.0 },
        { "slendro D: 231", slendro(), 62, 0, 440, 31.0 },
    };

    for (auto& c : cases)
        EXPECT_NEAR (Tuning::centsOffset (c.preset, c.note, c.root, c.refHz), c.expected, 1e-9) << c.what;

    // Rounded literals hold the results even if the formulas in the table above were changed
    // together with the code.
    EXPECT_NEAR (Tuning::centsOffset (makeEdoTuning (19), 61, 0, 440), 26.32, 0.005);
    EXPECT_NEAR (Tuning::centsOffset (makeEdoTuning (12), 40, 0, 442), 7.85, 0.005);
    EXPECT_NEAR (Tuning::centsOffset (major, 66, 2, 440), -13.69, 0.005);
}

TEST (TuningCentsOffset, OffsetTableWithoutDegreesGivesZero)
{
    auto preset = makeRatioPreset ("x", "Custom", { "1/1", "16/15" });

    // A preset with no usable degree count must yield exactly 0, with neither a division by the
    // count nor the 442 Hz shift showing through, whether or not it depends on the root.
    for (int n : { 0, -1, -12 })
    {
        preset.numIntervals = n;

        for (bool rootDependent : { true, false })
        {
            preset.rootDependent = rootDependent;
            EXPECT_EQ (Tuning::centsOffset (preset, 61, 3, 442), 0.0) << n;
        }
    }
}

TEST (TuningCentsOffset, DegreesOutsideTheTableGiveZero)
{
    // Note 61 uses the second entry: 111.73 - 100 = 11.73 cents. Note 62 is two semitones above
    // the root, past the two entries, and gets 0.
    auto preset = makeRatioPreset ("x", "Custom", { "1/1", "16/15" });
    EXPECT_NEAR (Tuning::centsOffset (preset, 61, 0, 440), centsOf (16.0 / 15) - 100, 1e-9);
    EXPECT_EQ (Tuning::centsOffset (preset, 62, 0, 440), 0.0);
}

TEST (TuningCentsOffset, KeyTableWinsOnlyWith128Entries)
{
    TuningPreset preset = makeEdoTuning (19);

    // One entry too few or too many makes the key table ignored as a whole, and the 19-EDO result
    // comes back.
    for (int size : { 127, 129 })
    {
        preset.mtsPitches.assign ((size_t) size, 0.0);
        EXPECT_NEAR (Tuning::centsOffset (preset, 61, 0, 440), 26.32, 0.005) << size;
    }

    preset.mtsPitches.resize (128);

    // Entries are absolute pitches in semitones, so the offset is (entry - key) * 100: 61.25 on
    // key 61 gives 25 cents. Root 5 and 450 Hz have no influence.
    for (int key = 0; key < 128; ++key)
        preset.mtsPitches[(size_t) key] = key + 0.25;

    EXPECT_DOUBLE_EQ (Tuning::centsOffset (preset, 61, 5, 450), 25.0);
    preset.mtsPitches[0] = 0.5;
    preset.mtsPitches[127] = 126.0;
    // Keys are clamped to 0..127 before the lookup: -4 reads entry 0, giving +50, and 300 reads
    // entry 127, giving 126 - 127 = -100 cents.
    EXPECT_DOUBLE_EQ (Tuning::centsOffset (preset, -4, 0, 440), 50.0);
    EXPECT_DOUBLE_EQ (Tuning::centsOffset (preset, 300, 0, 440), -100.0);
    EXPECT_EQ (Tuning::referenceOffsetSemitones (preset, 442), 0.0);
}

TEST (TuningCentsOffset, KeyboardMappedScaleIgnoresRootAndReference)
{
    auto preset = slendro();
    preset.kbmMiddleNote = 62;
    preset.kbmShiftCents = 10.0;

    // degree 0 on note 62; 63 is 100 cents up, nearest 0 -> -100, plus the map's shift
    EXPECT_NEAR (Tuning::centsOffset (preset, 63, 5, 442), -90.0, 1e-9);
    EXPECT_EQ (Tuning::scalaRootNote (preset, 5), 62);
    // The map's 10 cents replace the shift that 442 Hz would cause, expressed here in semitones.
    EXPECT_DOUBLE_EQ (Tuning::referenceOffsetSemitones (preset, 442), 0.1);
}

TEST (TuningMapCents, TiesKeepTheFirstFound)
{
    // Degrees repeat every 1200 cents, so 300, 900 and -300 are each exactly halfway between two
    // of them. The lower neighbour wins, below zero as well: -300 goes to -600, not 0.
    const auto preset = makeTuningFromScaleCents ("two", "Custom", { 0, 600 }, 1200, true);
    EXPECT_DOUBLE_EQ (Tuning::mapCents (preset, 300), 0.0);
    EXPECT_DOUBLE_EQ (Tuning::mapCents (preset, 900), 600.0);
    EXPECT_DOUBLE_EQ (Tuning::mapCents (preset, -300), -600.0);
    EXPECT_DOUBLE_EQ (Tuning::mapCents (TuningPreset(), 123.0), 123.0);

    // A period that is not positive falls back to 1200, so 1190 still finds the degree an octave
    // up.
    auto badPeriod = preset;
    badPeriod.periodCents = -5;
    EXPECT_DOUBLE_EQ (Tuning::mapCents (badPeriod, 1190), 1200.0);
}

TEST (TuningMapCents, OrderedAndUnorderedScalesAgree)
{
    // The fixed seed makes a failing trial repeatable.
    juce::Random random (20);

    for (int trial = 0; trial < 200; ++trial)
    {
        const double period = 300.0 + random.nextDouble() * 2000.0;
        std::vector<double> degrees { 0.0 };

        // Adds 1 to 30 random degrees below the period, so scales with only two degrees occur as
        // well.
        for (int i = 1 + random.nextInt (30); --i >= 0;)
            degrees.push_back (random.nextDouble() * period);

        std::sort (degrees.begin(), degrees.end());
        const auto ordered = makeTuningFromScaleCents ("o", "Custom", degrees, period, true);
        // Keeps 0 in front and reverses the rest, so both presets hold the same set of degrees and
        // differ only in order.
        std::reverse (degrees.begin() + 1, degrees.end());
        const auto unordered = makeTuningFromScaleCents ("u", "Custom", degrees, period, true);

        for (int i = 0; i < 50; ++i)
        {
            const double x = (random.nextDouble() - 0.5) * 20000.0;
            EXPECT_NEAR (Tuning::mapCents (ordered, x), Tuning::mapCents (unordered, x), 1e-6) << x;
        }

        // an exact tie between neighbours keeps the lower one in both
        const double midpoint = (ordered.scaleCents[0] + ordered.scaleCents[1]) / 2;
        EXPECT_EQ (Tuning::mapCents (ordered, midpoint), Tuning::mapCents (unordered, midpoint));
    }
}

TEST (TuningRootNote, FollowsMapThenRootDependence)
{
    // The order of precedence is the map's middle note, then 60 plus the root if the preset
    // depends on it, then plain 60. A root of -1 wraps to 11 and gives 71.
    auto preset = slendro();
    EXPECT_EQ (Tuning::scalaRootNote (preset, 4), 60);
    preset.rootDependent = true;
    EXPECT_EQ (Tuning::scalaRootNote (preset, 4), 64);
    EXPECT_EQ (Tuning::scalaRootNote (preset, -1), 71);
    preset.kbmMiddleNote = 50;
    EXPECT_EQ (Tuning::scalaRootNote (preset, 4), 50);
}

TEST (TuningReference, ShiftsByTheReferenceFrequency)
{
    const TuningPreset preset;
    // A reference this close to 440 counts as 440 and gives exactly 0, where the formula would
    // give about 0.0002 semitones. A frequency of 0, which has no logarithm, gives 0 too.
    EXPECT_EQ (Tuning::referenceOffsetSemitones (preset, 440.005), 0.0);
    EXPECT_NEAR (Tuning::referenceOffsetSemitones (preset, 880), 12.0, 1e-12);
    EXPECT_EQ (Tuning::referenceOffsetSemitones (preset, 0), 0.0);
}

TEST (TuningDegreeTable, ListsDegreesOfOctaveDivisions)
{
    // The table is returned only if the period is an octave and the number of degrees equals the
    // divisions asked for. Half a cent off the octave, or 11 divisions for 12 degrees, gives an
    // empty result.
    auto scale = makeTuningFromScaleCents (
        "s", "Custom", { 0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100 }, 1199.5, true);
    EXPECT_TRUE (Tuning::degreeTable (scale, 12).empty());
    scale.periodCents = 1200;
    EXPECT_EQ (Tuning::degreeTable (scale, 12), scale.scaleCents);
    EXPECT_TRUE (Tuning::degreeTable (scale, 11).empty());

    const auto major = builtInTunings()[0];
    const auto table = Tuning::degreeTable (major, 12);
    ASSERT_EQ (table.size(), 12u);
    EXPECT_NEAR (table[4], centsOf (1.25), 1e-9);

    const auto edo = Tuning::degreeTable (makeEdoTuning (19), 19);
    ASSERT_EQ (edo.size(), 19u);
    EXPECT_NEAR (edo[2], 2 * 1200.0 / 19, 1e-9);
    EXPECT_TRUE (Tuning::degreeTable (makeEdoTuning (19), 1).empty());
    EXPECT_TRUE (tuningMatchesEdo (makeEdoTuning (31), 31));
    EXPECT_FALSE (tuningMatchesEdo (makeEdoTuning (31), 12));
}

TEST (TuningMakers, BuildTheirRecords)
{
    const auto edo = makeEdoTuning (19);
    EXPECT_EQ (edo.name, "19-EDO");
    EXPECT_EQ (edo.category, "EDO");
    EXPECT_FALSE (edo.rootDependent);
    EXPECT_EQ (edo.numIntervals, 19);
    EXPECT_EQ (edo.centOffsets.size(), 19u);
    // Offsets are measured from 100 cents per index, not from the nearest key: the first step is
    // 63.16 - 100 = -36.84.
    EXPECT_NEAR (edo.centOffsets[1], 1200.0 / 19 - 100, 1e-9);

    // A missing 0 is put in front, making three degrees out of two, and the unusable period of 0.5
    // becomes 1200.
    const auto scale = makeTuningFromScaleCents ("s", "World", { 100, 300 }, 0.5, false);
    EXPECT_EQ (scale.scaleCents, (std::vector<double> { 0, 100, 300 }));
    EXPECT_EQ (scale.numIntervals, 3);
    EXPECT_EQ (scale.periodCents, 1200.0);
    EXPECT_TRUE (scale.builtIn);
    EXPECT_TRUE (scale.centOffsets.empty());

    const auto empty = makeTuningFromScaleCents ("e", "World", {}, 1200, false);
    EXPECT_EQ (empty.scaleCents, (std::vector<double> { 0 }));

    const auto cents = makeCentsPreset ("c", "Historical", { 0, 90, 200 }, { "1/1", "", "9/8" });
    EXPECT_EQ (cents.centOffsets, (std::vector<double> { 0, -10, 0 }));
    EXPECT_EQ (cents.ratioLabels[1], "");

    // A label that cannot be read counts as 0 cents, hence 0 - 100 at index 1. A whole number is a
    // ratio over 1 and is not folded into the octave: 9 gives 3803.91 - 200.
    const auto ratios = makeRatioPreset ("r", "Just Intonation", { "1/1", "x/0", "9" });
    EXPECT_NEAR (ratios.centOffsets[1], -100.0, 1e-12);
    EXPECT_NEAR (ratios.centOffsets[2], centsOf (9) - 200, 1e-9);
}

TEST (TuningMakers, MtsEspTuningHoldsTheMastersPitches)
{
    const auto none = makeMtsEspTuning ({}, {});
    EXPECT_EQ (none.name, "MTS-ESP");
    EXPECT_EQ (none.category, "MTS-ESP");
    EXPECT_FALSE (none.rootDependent);
    EXPECT_TRUE (none.mtsPitches.empty());
    EXPECT_EQ (Tuning::centsOffset (none, 61, 0, 442), 0.0);

    std::vector<double> pitches;

    for (int key = 0; key < 128; ++key)
        pitches.push_back (key);

    // Lowers key 64 by 13.69 cents, the offset expected below whatever root and reference are
    // passed.
    pitches[64] -= 0.1369;
    const auto master = makeMtsEspTuning ("5-limit", pitches);
    EXPECT_EQ (master.name, "MTS-ESP: 5-limit");
    ASSERT_EQ (master.mtsPitches.size(), 128u);
    EXPECT_NEAR (Tuning::centsOffset (master, 64, 7, 442), -13.69, 1e-9);

    // One entry that is not a number, or a wrong length, discards the entire table; no part of it
    // is kept.
    pitches[3] = std::nan ("");
    EXPECT_TRUE (makeMtsEspTuning ("x", pitches).mtsPitches.empty());
    EXPECT_TRUE (makeMtsEspTuning ("x", std::vector<double> (127, 60.0)).mtsPitches.empty());
}

TEST (TuningHz, ConvertsBothWays)
{
    EXPECT_DOUBLE_EQ (hzToMidiNote (440, 440), 69.0);
    // Frequencies and references that are not positive return -1 in place of a logarithm of zero
    // or less.
    EXPECT_EQ (hzToMidiNote (0, 440), -1.0);
    EXPECT_EQ (hzToMidiNote (440, -1), -1.0);
    EXPECT_NEAR (midiNoteToHz (60, 440), 261.63, 0.005);
}

TEST (TuningCentsOffset, AllocatesNothing)
{
    // The list covers the built-in presets, a keyboard-mapped one, the default one and one with a
    // full key table, so the different lookup paths run.
    auto list = builtInTunings();
    KeyboardMapInfo map;
    map.valid = true;
    map.referenceFrequency = 432;
    list.push_back (applyKeyboardMap (list[0], map, "m"));
    list.push_back (TuningPreset());
    list.back().mtsPitches.assign (128, 60.0);

    double sum = 0;
    // Must come after the list is built, since building it allocates and would be counted.
    testsupport::ScopedAllocationCounter allocations;

    for (auto& preset : list)
        for (int note = 0; note < 128; ++note)
            sum += Tuning::centsOffset (preset, note, note % 12, 442) + Tuning::mapCents (preset, note * 37.0);

    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_TRUE (std::isfinite (sum));
}

//==============================================================================
// Whole keyboards, each expected offset worked out from the tuning's own definition.
TEST (TuningKeyboards, NineteenEdoAllKeys)
{
    const auto edo = makeEdoTuning (19);
    const double step = 1200.0 / 19;

    for (int note = 0; note < 128; ++note)
    {
        const int pc = note % 12;
        // Rounds the key to its nearest 19-EDO step by pitch class: G at 700 is 11.08 steps, so
        // step 11 at 694.74 gives -5.26. The result can't exceed half a step, 31.58 cents.
        const double expected = std::round (pc * 100 / step) * step - pc * 100;
        EXPECT_NEAR (Tuning::centsOffset (edo, note, 7, 440), expected, 1e-9) << note;
        EXPECT_LE (std::abs (expected), step / 2 + 1e-9);
    }
}

TEST (TuningKeyboards, SevenLimitAllKeysOnEveryRoot)
{
    const auto sevenLimit = builtInTunings()[2];
    // The preset is picked by position, so the name is asserted before its ratios are compared.
    ASSERT_EQ (sevenLimit.name, "7-Limit");
    const double ratios[12] = { 1,      16. / 15, 9. / 8, 6. / 5, 5. / 4, 4. / 3,
                                7. / 5, 3. / 2,   8. / 5, 5. / 3, 7. / 4, 15. / 8 };

    for (int root = 0; root < 12; ++root)
    {
        for (int note = 0; note < 128; ++note)
        {
            // The second modulo keeps the degree positive when the note is below the root: note 0
            // on root 11 is degree 1.
            const int degree = ((note - root) % 12 + 12) % 12;
            EXPECT_NEAR (Tuning::centsOffset (sevenLimit, note, root, 440), centsOf (ratios[degree]) - 100 * degree,
                         1e-9)
                << root << " " << note;
        }
    }
}
} // namespace
