/*
 * Checks that typed pitch names are read as steps of an equal division of the octave, and that
 * written names read back to the same pitch. parseEdoPitchName takes the text, the number of
 * divisions, a reference pitch and an octave offset, and answers with a negative number when it
 * refuses.
 */
#include "model/tuning/EdoPitchNames.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::model;

namespace
{
constexpr int middleCAsC4 = -1; // the octave offset that names MIDI note 60 C4
} // namespace

// In nineteen divisions C, D, E, F, G, A, B fall on steps 0, 3, 6, 8, 11, 14, 17, and a sharp or
// flat moves by one step. So C# is step 1 but Db is step 2, and B#4 is step 18, still below C5. A
// signed number after the name is in cents: +25 adds 0.25.
TEST (EdoPitchNames, StepNamesOfNineteenDivisionsReadBackAsTheirSteps)
{
    const double step = 12.0 / 19.0;
    const struct
    {
        const char* text;
        double pitch; ///< -1: refused
    } cases[] = {
        { "C4", 60.0 },
        { "c#4", 60.0 + step },
        { "Db4", 60.0 + 2 * step },
        { "E#4", 60.0 + 7 * step },
        { "F4", 60.0 + 8 * step },
        { "B#4", 60.0 + 18 * step },
        { "  D4 +25 ", 60.0 + 3 * step + 0.25 },
        { "C4 -12", 60.0 - 0.12 },
        { "C-1", 0.0 },
        { "^C4", -1.0 }, // nineteen divisions spell every step with sharps and flats: no step carries an arrow
        { "C", -1.0 },
        { "C-", -1.0 },
        { "H4", -1.0 },
        { "C#", -1.0 },
        { "", -1.0 },
        { "C123456", -1.0 },
    };

    for (const auto& c : cases)
    {
        const double read = parseEdoPitchName (c.text, 19, 60.0, middleCAsC4);

        // Testing the sign is enough to tell a refusal, since an accepted pitch can be as low as
        // 0.0, as C-1 shows.
        if (c.pitch < 0.0)
            EXPECT_LT (read, 0.0) << c.text;
        else
            EXPECT_NEAR (read, c.pitch, 1e-9) << c.text;
    }

    // Every step of the grid reads back from the name it is written with
    for (int k = -50; k <= 50; ++k)
    {
        const double pitch = 60.0 + k * step;
        EXPECT_NEAR (parseEdoPitchName (spellEdoPitch (pitch, 19, 60.0, middleCAsC4), 19, 60.0, middleCAsC4), pitch,
                     1e-9)
            << k;
    }
}

// One arrow moves by one step of 12 / 31 semitones, up for ^ and down for V, in either case of the
// letter. An octave offset of -2 in place of -1 makes C3 the name of pitch 60.
TEST (EdoPitchNames, ArrowsNameTheStepsOfAFinerGridAndTheTwelveNoteGridReadsNone)
{
    const double step = 12.0 / 31.0;
    EXPECT_NEAR (parseEdoPitchName ("^C4", 31, 60.0, middleCAsC4), 60.0 + step, 1e-9);
    EXPECT_NEAR (parseEdoPitchName ("VC5", 31, 60.0, middleCAsC4), 72.0 - step, 1e-9);
    EXPECT_NEAR (parseEdoPitchName ("^D4", 31, 62.0, middleCAsC4), 62.0 + step, 1e-9) << "a reference off C";
    EXPECT_NEAR (parseEdoPitchName ("C3", 19, 60.0, -2), 60.0, 1e-9) << "middle C named C3";

    for (const int divisions : { 0, 1, 12, 5000 })
        EXPECT_LT (parseEdoPitchName ("C4", divisions, 60.0, middleCAsC4), 0.0) << divisions;

    // G# is step 12, so G#9 is 120 + 12 * 12 / 19, about 127.58. The 50 cents take it past 128,
    // and it is cut back.
    EXPECT_NEAR (parseEdoPitchName ("G#9 +50", 19, 60.0, middleCAsC4), 127.99, 1e-9) << "held within 0..127.99";
}
