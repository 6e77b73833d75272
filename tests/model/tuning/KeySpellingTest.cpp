/*
 * Checks how a key chooses letters and accidentals for the twelve pitch classes and how notes are
 * then named. KeySpelling::build fills a table from a root and a scale mask; pitch classes without
 * a letter there fall back to plain sharp or flat names by preferFlats. The remaining tests cover
 * the helpers beneath it, octave numbers, marks for equal divisions, and the published copy that
 * each roll keeps. Letters count from C as 0 to B as 6, and accidentals run from -2 for a double
 * flat to 2 for a double sharp.
 */
#include <gtest/gtest.h>

#include "model/tuning/KeySpelling.h"
#include "model/tuning/ScaleType.h"

using namespace velmora::model;

namespace
{
/** The names of the key's spelled pitch classes, rising from the root, joined by spaces. */
juce::String spelledDegrees (const KeySpelling& key)
{
    juce::StringArray names;

    for (int i = 0; i < 12; ++i)
    {
        // Wraps past B: with root 10 and i = 5 the sum 15 becomes pitch class 3.
        const int pc = reducePitchClass (key.rootPitchClass + i);

        // A negative letter marks a pitch class that the key does not spell.
        if (key.letter[(size_t) pc] >= 0)
            names.add (spellPitchClassName (key, pc));
    }

    return names.joinIntoString (" ");
}
} // namespace

// A seven-note scale uses each letter once, even at the cost of double accidentals: D# major has
// to write pitch class 7 as Fx, because G is taken by G#. The flats field picks the root's own
// name, as with Db for pitch class 1, while preferFlats is the result for notes outside the key.
TEST (KeySpelling, KeysSpellTheirDegreesAndChooseFlatsOrSharps)
{
    struct Case
    {
        int root;
        bool flats;
        int scaleIndex;
        bool highlight;
        const char* degrees;
        bool preferFlats;
    };

    const Case cases[] = {
        { 0, false, 0, true, "C D E F G A B", false },
        { 5, false, 0, true, "F G A Bb C D E", true },
        { 5, false, 9, true, "F G A C D", true }, // pentatonic: flats from the whole of F major
        { 2, false, 7, true, "D E F G A Bb C#", true }, // harmonic minor ties: flats from D natural minor
        { 3, false, 0, true, "D# E# Fx G# A# B# Cx", false },
        { 1, true, 1, true, "Db Eb Fb Gb Ab Bbb Cb", true },
        { 9, false, 11, true, "A C D E G", false }, // the blues tritone is left to the fall-back names
        { 10, true, 0, true, "Bb C D Eb F G A", true },
        { 5, true, 0, false, "", false }, // highlight off: nothing spelled, sharps
    };

    for (const auto& c : cases)
    {
        const auto key =
            KeySpelling::build (c.root, c.flats, ScaleType::get (c.scaleIndex).getPitchClassMask(), c.highlight);
        EXPECT_EQ (spelledDegrees (key), c.degrees) << c.root << " " << c.scaleIndex;
        EXPECT_EQ (key.preferFlats, c.preferFlats) << c.root << " " << c.scaleIndex;
        EXPECT_EQ (key.enabled, c.highlight);
        // With highlight off the mask is cleared as well, not just the letters.
        EXPECT_EQ (key.scaleMask, c.highlight ? ScaleType::get (c.scaleIndex).getPitchClassMask() : 0);
    }

    // Pitch class 3 has no letter in this key, and preferFlats is false for it, so the fall-back
    // gives D# and not Eb.
    const auto blues = KeySpelling::build (9, false, ScaleType::get (11).getPitchClassMask(), true);
    EXPECT_EQ (spellPitchClassName (blues, 3), "D#");

    const auto dFlatMinor = KeySpelling::build (1, true, ScaleType::naturalMinorMask, true);
    EXPECT_EQ (dFlatMinor.rootLetter, 1);
    EXPECT_EQ (dFlatMinor.rootAccidental, -1);
}

// The result tells whether the root itself takes a flat name. Db major needs five flats against
// seven sharps for C#, so it is flat; F# and Gb major tie at six, and the tie goes to sharps. In
// minor only Bb wins, with five flats against seven sharps for A#.
TEST (KeySpelling, RootsChooseFlatsWhenTheKeyReadsWithFewerAccidentals)
{
    for (int root = 0; root < 12; ++root)
    {
        const bool majorFlats = root == 1 || root == 3 || root == 8 || root == 10;
        EXPECT_EQ (spellPitchClass (root, ScaleType::majorMask), majorFlats) << root;
        EXPECT_EQ (spellPitchClass (root, ScaleType::naturalMinorMask), root == 10) << root;
    }

    EXPECT_TRUE (spellPitchClass (1, 0)) << "mask 0 counts as major";
    // -11 wraps to pitch class 1.
    EXPECT_TRUE (spellPitchClass (-11, ScaleType::get (9).getPitchClassMask())) << "pentatonic major: major parent";
}

TEST (KeySpelling, PitchClassNamesAndScaleDegrees)
{
    EXPECT_EQ (spelledNoteName (10, true), "Bb");
    EXPECT_EQ (spelledNoteName (10, false), "A#");
    EXPECT_EQ (spelledNoteName (-2, false), "A#");
    EXPECT_EQ (spelledNoteName (4, true), "E");
    EXPECT_EQ (sharpPitchClassName (-1), "B");

    // -5 is neither a letter nor an accidental, so values left unwritten would show up.
    int letter = -5, accidental = -5;
    letterOfPitchClass (6, true, letter, accidental);
    EXPECT_EQ (letter, 4);
    EXPECT_EQ (accidental, -1);

    std::array<int, 12> letters, accidentals;
    // Takes the root's pitch class, its letter and the mask. The result is the number of
    // accidentals, or -1 when the scale cannot be spelled from that letter.
    EXPECT_EQ (spellScaleDegrees (9, 5, ScaleType::get (11).getPitchClassMask(), letters, accidentals), -1);
    EXPECT_EQ (spellScaleDegrees (0, 0, ScaleType::majorMask, letters, accidentals), 0);
    EXPECT_EQ (spellScaleDegrees (6, 3, ScaleType::majorMask, letters, accidentals), 6); // F#: six sharps
    EXPECT_EQ (spellScaleDegrees (1, 0, ScaleType::majorMask, letters, accidentals), 7); // C#: seven sharps
    EXPECT_EQ (spellScaleDegrees (1, 6, ScaleType::majorMask, letters, accidentals), -1) << "Bx major has a triple";

    const char* const texts[] = { "bb", "b", "", "#", "x" };

    for (int a = -2; a <= 2; ++a)
        EXPECT_STREQ (accidentalText (a), texts[a + 2]);

    EXPECT_STREQ (accidentalText (3), "");
}

// The octave offset of -1 makes pitch 60 octave 4. The division rounds down for negative pitches,
// so -1 is B-2 and not B-1.
TEST (KeySpelling, NotesWithOctavesBelongToTheirLetters)
{
    KeySpelling none;
    EXPECT_EQ (spellNoteName (none, 61, -1), "C#4");
    none.preferFlats = true;
    EXPECT_EQ (spellNoteName (none, 61, -1), "Db4");
    EXPECT_EQ (spellNoteName (none, -1, -1), "B-2");

    // The octave follows the letter, not the sounding pitch. Pitch 60 as B# belongs to the B at 59
    // and so to octave 3, while 59 as Cb belongs to the C at 60 and so to octave 4.
    KeySpelling spelled;
    spelled.letter[0] = 6;
    spelled.accidental[0] = 1;
    spelled.letter[2] = 0;
    spelled.accidental[2] = 2;
    spelled.letter[11] = 0;
    spelled.accidental[11] = -1;
    EXPECT_EQ (spellNoteName (spelled, 60, -1), "B#3");
    EXPECT_EQ (spellNoteName (spelled, 62, -1), "Cx4");
    EXPECT_EQ (spellNoteName (spelled, 59, -1), "Cb4");
    EXPECT_EQ (spellNoteName (spelled, 60, -2), "B#2");
}

// The fields are letter, accidental and arrows. Arrows are written first, one ^ per step up or one
// v per step down.
TEST (KeySpelling, EqualDivisionStepsWriteTheirMarks)
{
    EXPECT_EQ ((EdoNoteSpelling { 1, 1, 2 }).toString(), "^^D#");
    EXPECT_EQ ((EdoNoteSpelling { 6, -1, -1 }).toString(), "vBb");
    EXPECT_EQ ((EdoNoteSpelling { 4, 0, 0 }).toString(), "G");
}

// Pitch class 3 lies outside F major and still reads Eb there, because that key prefers flats. A
// roll with nothing published names with sharps, and clear brings one roll back to that state
// without touching the other.
TEST (KeySpelling, EachRollNamesPitchClassesInItsOwnKey)
{
    PublishedKeySpelling fMajorRoll, eMajorRoll, freshRoll;
    fMajorRoll.publish (KeySpelling::build (5, false, ScaleType::majorMask, true));
    eMajorRoll.publish (KeySpelling::build (4, false, ScaleType::majorMask, true));

    EXPECT_EQ (fMajorRoll.pitchClassName (10), "Bb");
    EXPECT_EQ (fMajorRoll.pitchClassName (3), "Eb");
    EXPECT_EQ (eMajorRoll.pitchClassName (10), "A#");
    EXPECT_EQ (eMajorRoll.pitchClassName (3), "D#");
    EXPECT_FALSE (freshRoll.isPublished());
    EXPECT_EQ (freshRoll.pitchClassName (10), "A#");

    fMajorRoll.clear();
    EXPECT_FALSE (fMajorRoll.isPublished());
    EXPECT_EQ (fMajorRoll.pitchClassName (10), "A#");
    EXPECT_EQ (eMajorRoll.pitchClassName (3), "D#");
}
