/*
 * Checks parseNumberText, which turns a note name with optional accidental, octave and cents into
 * a fractional MIDI pitch. The second argument is the octave number in which C is note 60, so
 * pitch is 60 + 12 * (octave - middleC) + semitone + cents / 100. A negative result means the text
 * was refused.
 */
#include "model/notes/text/PitchText.h"

#include <gtest/gtest.h>

using namespace velmora::model;

TEST (PitchText, ReadsNoteNamesWithCents)
{
    // For "Eb3 -20" the sum is 60 - 12 + 3 - 0.2 = 50.8. In "Fx2" the x is a double sharp, so F2
    // at 41 becomes 43.
    const std::pair<const char*, double> cases[] = {
        { "C4", 60.0 },   { "c4", 60.0 }, { "G#5", 80.0 }, { "C4 +40", 60.4 },     { "Eb3 -20", 50.8 }, { "A4", 69.0 },
        { "Bb-1", 10.0 }, { "C-1", 0.0 }, { "Fx2", 43.0 }, { " D4+5.5 ", 62.055 }, { "G9", 127.0 },     { "C4", 60.0 },
    };

    for (const auto& [text, pitch] : cases)
        EXPECT_NEAR (parseNumberText (text, 4), pitch, 1e-9) << text;
}

TEST (PitchText, RefusesWhatIsNotAPitch)
{
    // Well-formed names are refused too when they leave 0 to 127: "A9" would be 129 and "Cb-1"
    // would be -1. Zero itself is a valid pitch, hence the strict comparison.
    for (const char* text : { "", "H4", "4", "C4 cents", "Cq", "C#x4z", "C-", "C4 +4+0", "C4 1.2.3", "A9", "C-2",
                              "C12345", "C4 ++", "Cb-1" })
        EXPECT_LT (parseNumberText (text, 4), 0.0) << text;
}

TEST (PitchText, FollowsTheMiddleCOctaveAndReadsTheLabelsCentSign)
{
    // The bytes c2 a2 are the cent sign in UTF-8, which is why the text is decoded with fromUTF8
    // below.
    const struct
    {
        const char* text;
        int middleC;
        double pitch;
    } cases[] = {
        { "C3", 3, 60.0 },
        { "C4", 3, 72.0 },
        { "C5 +40", 5, 60.4 },
        { "A4", 4, 69.0 },
        { "C4 +12\xc2\xa2", 4, 60.12 },
        { "Db4 -50\xc2\xa2", 4, 60.5 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (parseNumberText (juce::String::fromUTF8 (c.text), c.middleC), c.pitch, 1e-9) << c.text;

    EXPECT_LT (parseNumberText ("C-1", 5), 0.0) << "below note 0 with middle C as C5";
}

TEST (PitchText, ReadsANameWithoutOctaveInTheMiddleCOctave)
{
    // A missing octave counts as middleC, and accidentals may cross the octave's edge: "B#" is 60
    // + 11 + 1 = 72. In "G-1" the minus belongs to the octave, not to cents.
    const struct
    {
        const char* text;
        int middleC;
        double pitch;
    } cases[] = {
        { "c4", 4, 60.0 },     { "D#4", 4, 63.0 }, { "Db4 -50\xc2\xa2", 4, 60.5 },
        { "A", 4, 69.0 },      { "G-1", 4, 7.0 },  { "C4", 3, 72.0 },
        { "C", 4, 60.0 },      { "C#", 5, 61.0 },  { "Bb", 4, 70.0 },
        { "A +25", 4, 69.25 }, { "B#", 4, 72.0 },  { "Cb4", 4, 59.0 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (parseNumberText (juce::String::fromUTF8 (c.text), c.middleC), c.pitch, 1e-9)
            << c.text << " with middle C in octave " << c.middleC;

    EXPECT_EQ (parseNumberText ("H4", 4), -1.0);
}
