/*
 * Chooses letters and accidentals for pitch classes so that note names suit a key.
 * KeySpelling::build spells the root, lays seven consecutive letters over the scale with
 * spellScaleDegrees, and lets the resulting accidentals decide how the remaining black keys are
 * named. The name functions read that value: a letter of -1 sends them to the plain flat or sharp
 * name. spellPitchClass is a separate step that picks a flat or sharp root before a key is built.
 */
#include "model/tuning/KeySpelling.h"

#include "model/tuning/ScaleType.h"

#include <cmath>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
constexpr int naturalPitchClass[7] = { 0, 2, 4, 5, 7, 9, 11 };

/** The letter whose natural pitch class this is, or -1 for a black key. */
int naturalLetterOf (int pitchClass) noexcept
{
    for (int letter = 0; letter < 7; ++letter)
        if (naturalPitchClass[letter] == pitchClass)
            return letter;

    return -1;
}

/** The mask a key of this scale is spelled from: the scale's own with seven degrees, else major when it has a major
    third, else natural minor.
*/
std::uint16_t parentMask (std::uint16_t mask) noexcept
{
    if (countScaleDegrees (mask) == 7)
        return mask;

    return (mask & (1u << 4)) != 0 ? ScaleType::majorMask : ScaleType::naturalMinorMask;
}

// Unlike parentMask this ignores a seven-degree scale's own mask, which gives build a second
// opinion when that scale's accidentals tie.
std::uint16_t fallbackMask (std::uint16_t mask) noexcept
{
    return (mask & (1u << 4)) != 0 ? ScaleType::majorMask : ScaleType::naturalMinorMask;
}

// Rounds towards minus infinity, so -1 over 12 is -1 where integer division would give 0; notes
// below 0 need this for their octave.
int floorDivide (int a, int b) noexcept { return (int) std::floor ((double) a / (double) b); }
} // namespace

//==============================================================================
void KeySpelling::reset() noexcept
{
    // The two arrays have no initialisers of their own and the constructor relies on this call, so
    // a new field without a default must be set here as well.
    letter.fill (-1);
    accidental.fill (0);
    preferFlats = false;
    rootPitchClass = 0;
    rootLetter = 0;
    rootAccidental = 0;
    enabled = false;
    scaleMask = 0;
}

KeySpelling KeySpelling::build (int root, bool flats, std::uint16_t mask, bool highlightOn) noexcept
{
    KeySpelling s;
    s.rootPitchClass = reducePitchClass (root);
    s.enabled = highlightOn;
    s.scaleMask = highlightOn ? (std::uint16_t) (mask & 0xfff) : (std::uint16_t) 0;
    letterOfPitchClass (s.rootPitchClass, flats, s.rootLetter, s.rootAccidental);

    // With no scale the root keeps the spelling asked for, but preferFlats stays false, so the
    // other black keys read as sharps.
    if (s.scaleMask == 0)
        return s;

    std::array<int, 12> letters, accidentals;
    letters.fill (-1);
    accidentals.fill (0);

    if (spellScaleDegrees (s.rootPitchClass, s.rootLetter, parentMask (s.scaleMask), letters, accidentals) >= 0)
    {
        for (int pc = 0; pc < 12; ++pc)
        {
            // A shorter scale borrows its letters from the parent but keeps only its own degrees.
            // D major pentatonic takes F# from D major and leaves C# out, so the borrowed C# has
            // no vote in the count below.
            if (((unsigned) s.scaleMask >> (unsigned) reducePitchClass (pc - s.rootPitchClass)) & 1u)
            {
                s.letter[(size_t) pc] = letters[(size_t) pc];
                s.accidental[(size_t) pc] = accidentals[(size_t) pc];
            }
        }
    }

    if (chooseFlatsFromAccidentals (s.letter, s.accidental, s.preferFlats))
        return s;

    // The arrays are cleared because the first attempt filled them, perhaps only in part if it
    // failed.
    letters.fill (-1);
    accidentals.fill (0);

    // D harmonic minor has one flat (Bb) and one sharp (C#), a tie. Natural minor on D has only
    // Bb, so flats win. If this ties too, as C major does, the root's own accidental decides. Only
    // preferFlats is taken from this pass; the letters stored in s are left alone.
    if (spellScaleDegrees (s.rootPitchClass, s.rootLetter, fallbackMask (s.scaleMask), letters, accidentals) < 0
        || ! chooseFlatsFromAccidentals (letters, accidentals, s.preferFlats))
        s.preferFlats = s.rootAccidental < 0;

    return s;
}

juce::String EdoNoteSpelling::toString() const
{
    juce::String text;

    for (int i = 0; i < std::abs (ups); ++i)
        text << (ups > 0 ? "^" : "v");

    return text + letterName (letter) + accidentalText (accidental);
}

//==============================================================================
const char* letterName (int letter) noexcept
{
    static const char* const names[] = { "C", "D", "E", "F", "G", "A", "B" };
    return names[juce::jlimit (0, 6, letter)];
}

const char* accidentalText (int accidental) noexcept
{
    switch (accidental)
    {
        case -2:
            return "bb";
        case -1:
            return "b";
        case 1:
            return "#";
        case 2:
            return "x";
        default:
            return "";
    }
}

juce::String sharpPitchClassName (int pitchClass)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    return names[reducePitchClass (pitchClass)];
}

void letterOfPitchClass (int pitchClass, bool preferFlats, int& letter, int& accidental) noexcept
{
    const int pc = reducePitchClass (pitchClass);
    letter = naturalLetterOf (pc);
    accidental = 0;

    if (letter >= 0)
        return;

    // A black key has a natural on either side within 0..11, so neither neighbour needs wrapping:
    // 10 becomes B flat from 11 or A sharp from 9.
    letter = naturalLetterOf (preferFlats ? pc + 1 : pc - 1);
    accidental = preferFlats ? -1 : 1;
}

juce::String spelledNoteName (int pitchClass, bool preferFlats)
{
    int letter = 0, accidental = 0;
    letterOfPitchClass (pitchClass, preferFlats, letter, accidental);
    return juce::String (letterName (letter)) + accidentalText (accidental);
}

int spellScaleDegrees (int rootPitchClass, int rootLetter, std::uint16_t mask, std::array<int, 12>& letters,
                       std::array<int, 12>& accidentals) noexcept
{
    if (countScaleDegrees (mask) != 7)
        return -1;

    int total = 0;

    for (int degree = 0, k = 0; degree < 12; ++degree)
    {
        if (((mask >> degree) & 1u) == 0)
            continue;

        const int letter = ((rootLetter % 7) + 7 + k) % 7;
        const int pc = reducePitchClass (rootPitchClass + degree);
        // Taken modulo 12 and then folded to -5..6, so that the accidental comes out signed across
        // the octave. On F# major the seventh degree is class 5 with letter E (4), giving 1, E#;
        // on Eb the root is 3 - 4, reduced to 11 and folded to -1.
        int d = reducePitchClass (pc - naturalPitchClass[letter]);

        if (d > 6)
            d -= 12;

        // Degrees handled before this one have already been written, so callers must not use the
        // arrays after -1.
        if (d < -2 || d > 2)
            return -1;

        letters[(size_t) pc] = letter;
        accidentals[(size_t) pc] = d;
        total += std::abs (d);
        ++k;
    }

    return total;
}

bool chooseFlatsFromAccidentals (const std::array<int, 12>& letters, const std::array<int, 12>& accidentals,
                                 bool& preferFlats) noexcept
{
    int flats = 0, sharps = 0;

    for (size_t pc = 0; pc < 12; ++pc)
    {
        if (letters[pc] < 0)
            continue;

        // Each pitch class counts once, so a double flat weighs no more than a single one, unlike
        // in the total from spellScaleDegrees.
        if (accidentals[pc] < 0)
            ++flats;
        else if (accidentals[pc] > 0)
            ++sharps;
    }

    if (flats == sharps)
        return false;

    preferFlats = flats > sharps;
    return true;
}

bool spellPitchClass (int root, std::uint16_t mask) noexcept
{
    const int pc = reducePitchClass (root);

    if (naturalLetterOf (pc) >= 0)
        return false;

    mask = parentMask (mask == 0 ? ScaleType::majorMask : mask);
    std::array<int, 12> letters, accidentals;
    letters.fill (-1);
    accidentals.fill (0);
    // Both calls write to the same arrays, since only the totals matter. Class 1 in major costs 7
    // as C# and 5 as Db, so flats win; class 6 costs 6 either way and stays sharp.
    const int sharpTotal = spellScaleDegrees (pc, naturalLetterOf (pc - 1), mask, letters, accidentals);
    const int flatTotal = spellScaleDegrees (pc, naturalLetterOf (pc + 1), mask, letters, accidentals);

    // When one spelling is impossible the other is taken; when both are, the answer is false.
    if (sharpTotal < 0)
        return flatTotal >= 0;

    if (flatTotal < 0)
        return false;

    return flatTotal < sharpTotal;
}

juce::String spellPitchClassName (const KeySpelling& spelling, int pitchClass)
{
    const auto pc = (size_t) reducePitchClass (pitchClass);

    if (spelling.letter[pc] >= 0)
        return juce::String (letterName (spelling.letter[pc])) + accidentalText (spelling.accidental[pc]);

    return spelledNoteName ((int) pc, spelling.preferFlats);
}

juce::String spellNoteName (const KeySpelling& spelling, int note, int octaveOffset)
{
    const auto pc = (size_t) reducePitchClass (note);
    int letter = spelling.letter[pc], accidental = spelling.accidental[pc];

    // This has to come before the octave is worked out, because it may change the accidental that
    // the octave depends on.
    if (letter < 0)
        letterOfPitchClass ((int) pc, spelling.preferFlats, letter, accidental);

    // Removing the accidental gives the letter's natural: note 59 spelled Cb counts as 60 and
    // takes the octave of that C, not of the B it sounds like.
    const int octave = floorDivide (note - accidental, 12) + octaveOffset;
    return juce::String (letterName (letter)) + accidentalText (accidental) + juce::String (octave);
}

juce::String PublishedKeySpelling::pitchClassName (int pitchClass) const
{
    // A published spelling may name black keys as flats even where the key doesn't spell them;
    // without one the names are always sharps.
    return published ? spellPitchClassName (current, pitchClass) : sharpPitchClassName (pitchClass);
}

} // namespace velmora::model
