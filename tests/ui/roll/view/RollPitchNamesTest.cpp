/*
 * Checks the texts the roll gives to pitches and rows: note names with cents or hertz, spellings
 * on equal division grids, and scale degree labels. The names depend on state outside the call,
 * namely the middle C setting, the key scale's grid and key, and the header chrome's row settings.
 * Tests change these as they go, so the fixture and the ends of the tests put them back.
 */
#include "support/PianoRollTestSupport.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/paint/RollPitchLabels.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/roll/view/RollKeyScale.h"

#include "engine/settings/AppSettings.h"
#include "model/tuning/EdoPitchNames.h"

using namespace velmora::ui;

namespace
{

// The signs are written as UTF-8 bytes and need CharPointer_UTF8, since a juce::String made from a
// plain char pointer expects ASCII.
const juce::String rowLabelFlatSign = juce::String (juce::CharPointer_UTF8 ("\xe2\x99\xad"));
const juce::String rowLabelSharpSign = juce::String (juce::CharPointer_UTF8 ("\xe2\x99\xaf"));
const juce::String rowLabelMiddleDot = juce::String (juce::CharPointer_UTF8 ("\xc2\xb7"));

/** The roll's pitch names with middle C as C4. */
class RollPitchNamesTest : public PianoRollFixture
{
protected:
    // The setting is not part of the roll, so its value is kept here and stored again in TearDown;
    // otherwise the octave numbers of later tests could shift.
    void SetUp() override
    {
        PianoRollFixture::SetUp();
        savedMiddleC = middleCSetting.load();
        middleCSetting.store (4);
    }

    void TearDown() override
    {
        middleCSetting.store (savedMiddleC);
        roll.getPaintPass().getHeaderChrome().setNameRowsByDegree (false);
        roll.getPaintPass().getHeaderChrome().getRowSettings().clear();
        PianoRollFixture::TearDown();
    }

    int savedMiddleC = -1;
};

TEST_F (RollPitchNamesTest, PitchLabelsGiveTheNoteWithItsCentsOrTheHertz)
{
    struct Case
    {
        double pitch;
        bool inHz;
        const char* label;
    };

    const auto& keyScale = roll.getKeyScale();

    // The name is that of the nearest note and the cents are the signed rest: 56.87 is 13 cents
    // below 57, hence A3 -13c. At 60.004 the rest rounds to 0 and is dropped. In hertz, 55.0 keeps
    // a decimal while 110 and 440 have none.
    for (const auto& c :
         { Case { 60.25, false, "C4 +25c" }, Case { 59.9, false, "C4 -10c" }, Case { 60.004, false, "C4" },
           Case { 56.87, false, "A3 -13c" }, Case { 69.0, true, "440 Hz" }, Case { 33.0, true, "55.0 Hz" },
           Case { 45.0, true, "110 Hz" } })
        EXPECT_EQ (formatPitchLabel (keyScale, c.pitch, c.inHz), c.label) << c.pitch;

    // The last argument is the frequency of pitch 69.
    EXPECT_EQ (formatPitchLabel (keyScale, 69.0, true, 432.0), "432 Hz");
    // Only the name is clamped: the cents still count from the nearest note, -5, so -4.75 gives
    // +25.
    EXPECT_EQ (formatPitchLabel (keyScale, -4.75, false), "C-1 +25c") << "the name is clamped to note 0";
    EXPECT_TRUE (formatPitchLabel (keyScale, std::nan (""), false).isEmpty());

    // middle C as C3 moves every octave down one
    middleCSetting.store (3);
    EXPECT_EQ (formatNoteName (keyScale, 60), "C3");
    EXPECT_EQ (formatPitchLabel (keyScale, 60.25, false), "C3 +25c");
}

TEST_F (RollPitchNamesTest, EqualDivisionStepsSpellWithSharpsFlatsAndArrows)
{
    struct Case
    {
        int divisions;
        double reference;
        int step; ///< steps above the reference
        const char* name;
    };

    // In 31 divisions D lies 5 steps above C and a sharp raises by 2, so step 2 is C# and step 3,
    // two below D, is Db. An arrow moves one step up or down. The octave number follows the
    // spelled letter, so step 30, just under the next C, is vC5. In 19 divisions a sharp is one
    // step, which makes C# and Db different pitches.
    for (const auto& c : {
             Case { 31, 60.0, 0, "C4" },
             Case { 31, 60.0, 1, "^C4" },
             Case { 31, 60.0, 2, "C#4" },
             Case { 31, 60.0, 3, "Db4" },
             Case { 31, 60.0, 5, "D4" },
             Case { 31, 60.0, 13, "F4" },
             Case { 31, 60.0, 30, "vC5" },
             Case { 31, 60.0, -1, "vC4" },
             Case { 19, 60.0, 1, "C#4" },
             Case { 19, 60.0, 2, "Db4" },
             Case { 19, 60.0, 7, "E#4" },
             Case { 19, 60.0, 8, "F4" },
             Case { 19, 60.0, 18, "B#4" },
             Case { 24, 60.0, 1, "^C4" },
             Case { 12, 60.0, 1, "C#4" },
         })
    {
        roll.getKeyScale().setEdoGrid (c.divisions, c.reference);
        // One step is 12 / divisions semitones, so step 2 of 31 lies about 0.77 above the
        // reference.
        const double pitch = c.reference + c.step * 12.0 / c.divisions;
        EXPECT_EQ (roll.getServices().formatPitchName (pitch), c.name) << c.divisions << " " << c.step;
        EXPECT_EQ (velmora::model::spellEdoPitch (pitch, c.divisions, c.reference, -1), c.name);
    }

    // A reference off C counts the steps from C; a reference outside 48..84 is held there
    roll.getKeyScale().setEdoGrid (31, 62.0);
    EXPECT_EQ (roll.getServices().formatPitchName (62.0 + 12.0 / 31.0), "^D4");
    // The reference 200 is held at 84, so pitch 84 is step 0 and spells as a plain C.
    EXPECT_EQ (velmora::model::spellEdoPitch (84.0, 31, 200.0, -1), "C6");
    // Zero divisions give an empty name.
    EXPECT_TRUE (velmora::model::spellEdoPitch (60.0, 0, 60.0, -1).isEmpty());
    roll.getKeyScale().setEdoGrid (12, 60.0);
}

TEST_F (RollPitchNamesTest, RowsNamedByDegreeTakeTheDegreeOrItsFlatOrSharp)
{
    roll.getKeyScale().setKeyAndScale (true, 0, 0, false); // C major
    auto& chrome = roll.getPaintPass().getHeaderChrome();
    chrome.setNameRowsByDegree (true);
    auto& services = roll.getServices();

    EXPECT_EQ (services.getRowLabel (64), "3" + rowLabelMiddleDot + "E4");
    EXPECT_EQ (services.getRowLabel (60), "1" + rowLabelMiddleDot + "C4");
    // Row 61 has scale tones on both sides, and the flat of the upper one, degree 2, is preferred
    // to a sharp 1.
    EXPECT_EQ (services.getRowLabel (61),
               rowLabelFlatSign + "2" + rowLabelMiddleDot + roll.getKeyScale().noteName (61));
    EXPECT_EQ (services.getRowLabel (70),
               rowLabelFlatSign + "7" + rowLabelMiddleDot + roll.getKeyScale().noteName (70));

    // The degree table alone: a row below only a scale tone above two semitones off takes a sharp
    EXPECT_EQ (scaleDegreeRowLabel (0b000000000001, 1, "x"), rowLabelSharpSign + "1" + rowLabelMiddleDot + "x");
    // The mask holds only the root. Two semitones above it is still near enough for a sharp.
    EXPECT_EQ (scaleDegreeRowLabel (0b000000000001, 2, "x"), rowLabelSharpSign + "1" + rowLabelMiddleDot + "x");
    // Ten semitones up, the next root is two above, so the row takes its flat.
    EXPECT_EQ (scaleDegreeRowLabel (0b000000000001, 10, "x"), rowLabelFlatSign + "1" + rowLabelMiddleDot + "x");
    // No scale tone lies within two semitones, so the label is the offset plus one: 6 + 1 = 7.
    EXPECT_EQ (scaleDegreeRowLabel (0b000000000001, 6, "x"), "7" + rowLabelMiddleDot + "x");

    // A custom name wins, and clearing it brings the degree back
    chrome.getRowSettings()[64].customName = "Snare";
    EXPECT_EQ (services.getRowLabel (64), "Snare");
    chrome.getRowSettings().erase (64);
    EXPECT_EQ (services.getRowLabel (64), "3" + rowLabelMiddleDot + "E4");

    chrome.setNameRowsByDegree (false);
    EXPECT_EQ (services.getRowLabel (64), "E4");
}

TEST_F (RollPitchNamesTest, TheRootDegreeCountsOnlyOnAHighlightedEqualDivisionGrid)
{
    auto& keyScale = roll.getKeyScale();
    keyScale.setKeyAndScale (true, 2, 0, false); // D major
    EXPECT_EQ (edoRootDegree (keyScale), 0) << "12 divisions";

    keyScale.setEdoGrid (31, 60.0);
    // Two semitones are 2 * 31 / 12 = 5.17 steps, and the nearest whole step is 5.
    EXPECT_EQ (edoRootDegree (keyScale), 5) << "D is five steps of 31 above C";

    keyScale.setKeyAndScale (false, 2, 0, false);
    EXPECT_EQ (edoRootDegree (keyScale), 0) << "no highlight";
    keyScale.setEdoGrid (12, 60.0);
}

} // namespace
