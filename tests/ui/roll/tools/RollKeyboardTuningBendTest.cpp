/*
 * Checks the 14-bit pitch bend a key needs to sound in the active tuning, where 8192 is the
 * centre. The fixture saves a user tuning to a temporary folder, loads it through the snap object
 * and asks for the bend of single keys. That object is built on the key scale, so a test that
 * changes the scale's grid changes the bends it gets back.
 */
#include "model/tuning/Tuning.h"
#include "model/tuning/TuningLibrary.h"
#include "ui/roll/tools/RollTuningSnap.h"
#include "ui/roll/view/RollKeyScale.h"

#include <gtest/gtest.h>

#include <vector>

using namespace velmora::ui;

namespace
{
/** A 12-step user tuning, not root dependent, with the given cents offset on E. */
TuningPreset tuningWithE (double cents)
{
    TuningPreset preset;
    preset.name = "E shifted";
    preset.category = "Custom";
    preset.rootDependent = false;
    preset.builtIn = false;
    preset.numIntervals = 12;
    preset.centOffsets.assign (12, 0.0);
    preset.centOffsets[4] = cents;
    return preset;
}

class RollKeyboardTuningBendTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // createTempFile only picks an unused name, so the folder has to be made before a tuning
        // can be saved in it.
        folder = juce::File::createTempFile ("tunings");
        folder.createDirectory();
        snap.setUserTuningsFolder (folder);
        snap.setMtsEspLibraryCandidates ({ folder.getChildFile ("libMTS.so").getFullPathName() });
    }

    void TearDown() override { folder.deleteRecursively(); }

    void useUserTuning (double eCents)
    {
        ASSERT_TRUE (saveUserTuning (tuningWithE (eCents), folder).wasOk());
        // User tunings are indexed after the built-in ones, so the only preset in the folder has
        // the index numBuiltInTunings.
        snap.setActiveTuningIndex (numBuiltInTunings);
        snap.setOn (true);
        snap.loadActiveTuning();
        ASSERT_TRUE (snap.isTuningLoaded());
        ASSERT_EQ (snap.getLoadedTuning().name, "E shifted");
    }

    juce::File folder;
    RollKeyScale keys;
    RollTuningSnap snap { keys };
    std::vector<NoteData> notes;
    static constexpr double unitsFor48 = 8192.0 / 48.0;
};
} // namespace

TEST_F (RollKeyboardTuningBendTest, AKeySoundsItsTunedOffsetAsABend)
{
    useUserTuning (14.0);

    EXPECT_EQ (snap.keyboardTuningBend (64, 0.0, notes, unitsFor48), 8216); // 8192 + round (0.14 x 8192 / 48)
    EXPECT_EQ (snap.keyboardTuningBend (52, 0.0, notes, unitsFor48), 8216);
    EXPECT_EQ (snap.keyboardTuningBend (60, 0.0, notes, unitsFor48), 8192);
}

TEST_F (RollKeyboardTuningBendTest, OffOrAGridTheTuningDoesNotFitGivesTheCentre)
{
    useUserTuning (14.0);

    snap.setOn (false);
    EXPECT_EQ (snap.keyboardTuningBend (64, 0.0, notes, unitsFor48), 8192);

    snap.setOn (true);
    keys.setEdoGrid (19, 60.0);

    for (int key : { 60, 61, 64, 70 })
        EXPECT_EQ (snap.keyboardTuningBend (key, 0.0, notes, unitsFor48), 8192) << key;
}

TEST_F (RollKeyboardTuningBendTest, ABendPastTheRangeClamps)
{
    // With a range of 2 semitones one semitone is 4096 units: 300 cents give 8192 + 12288 = 20480,
    // held at 16383, and -300 cents give -4096, held at 0.
    const double unitsFor2 = 8192.0 / 2.0;

    useUserTuning (300.0);
    EXPECT_EQ (snap.keyboardTuningBend (64, 0.0, notes, unitsFor2), 16383);

    // Both presets share a name and an index, so the folder is emptied to leave only the second
    // one to load.
    folder.deleteRecursively();
    folder.createDirectory();
    useUserTuning (-300.0);
    EXPECT_EQ (snap.keyboardTuningBend (64, 0.0, notes, unitsFor2), 0);
}

TEST_F (RollKeyboardTuningBendTest, AnEqualDivisionGridBendsEachKeyToItsStep)
{
    snap.setActiveTuningIndex (findTuningIndexByName (builtInTunings(), {}, "19-EDO"));
    snap.setOn (true);
    snap.loadActiveTuning();

    if (! snap.isTuningLoaded() || snap.getLoadedTuning().numIntervals != 19)
        GTEST_SKIP() << "no built-in 19-EDO tuning";

    keys.setEdoGrid (19, 60.0);

    // The reference key is step 0; each key sounds at its nearest step of 12 / 19 semitones
    EXPECT_EQ (snap.keyboardTuningBend (60, 0.0, notes, unitsFor48), 8192);
    // Two steps are 1.263 semitones, 0.263 above key 61, which is about 45 units; one step, 0.632,
    // would lie further away.
    const double step = 12.0 / 19.0;
    EXPECT_EQ (snap.keyboardTuningBend (61, 0.0, notes, unitsFor48),
               8192 + (int) std::lround ((2.0 * step - 1.0) * unitsFor48)); // key 61 is step 2
}
