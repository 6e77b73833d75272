#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

/** Letters are indices 0..6 for C, D, E, F, G, A, B; accidentals are -2..2, written "bb", "b", nothing, "#" and "x".
    Pitch classes are reduced into 0..11 first, so any whole number may be passed.
*/

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** How one key spells the twelve pitch classes: a plain value that a roll keeps, copies to the processor and
    publishes to its read-outs.
*/
struct KeySpelling
{
    std::array<int, 12> letter; ///< per pitch class: the letter the key gives it, -1 where the key doesn't spell it
    std::array<int, 12> accidental; ///< per pitch class, -2..2, meaningful where letter is not -1
    bool preferFlats = false; ///< how black keys the key doesn't spell are named
    int rootPitchClass = 0;
    int rootLetter = 0;
    int rootAccidental = 0;
    bool enabled = false; ///< the scale highlight was on when the spelling was built
    std::uint16_t scaleMask = 0; ///< the scale's degrees, 0 when the highlight was off

    KeySpelling() noexcept { reset(); }

    /** No pitch class spelled, sharps, no root, highlight off. */
    void reset() noexcept;

    /** The spelling of the key on root with the given scale mask. preferFlats decides how the root itself is
        spelled; the key's own accidentals then decide flats or sharps for the rest (see spellPitchClass for
        choosing it from a root and a scale). With the highlight off nothing is spelled and names fall back to
        sharps.
    */
    static KeySpelling build (int root, bool preferFlats, std::uint16_t scaleMask, bool enabled) noexcept;
};

/** A step of an equal division of the octave in up-and-down notation, such as ^^D# or vBb. */
struct EdoNoteSpelling
{
    int letter = 0; ///< 0..6
    int accidental = 0; ///< -2..2
    int ups = 0; ///< up marks when positive, down marks when negative

    juce::String toString() const;
};

//==============================================================================
/** "C" ... "B" for the letters 0..6 (letters outside are limited to that range). */
const char* letterName (int letter) noexcept;

/** "bb", "b", "", "#" or "x" for -2..2; "" for any other value. */
const char* accidentalText (int accidental) noexcept;

/** The sharp name of a pitch class: "C", "C#", "D" ... "B". */
juce::String sharpPitchClassName (int pitchClass);

/** The letter and accidental (-1, 0 or +1) of a pitch class written on its own: naturals as themselves, black keys
    as the flat of the letter above or the sharp of the letter below.
*/
void letterOfPitchClass (int pitchClass, bool preferFlats, int& letter, int& accidental) noexcept;

/** A pitch class's name on its own, with a flat or a sharp for a black key. */
juce::String spelledNoteName (int pitchClass, bool preferFlats);

/** Spells a seven-degree mask on a root pitch class whose own letter is given: the k-th degree takes the k-th letter
    from the root's. Returns the total number of accidentals, or -1 when the mask doesn't have seven degrees or a
    degree would need more than a double accidental. Only pitch classes of the scale are written.
*/
int spellScaleDegrees (int rootPitchClass, int rootLetter, std::uint16_t mask, std::array<int, 12>& letters,
                       std::array<int, 12>& accidentals) noexcept;

/** Whether the spelled pitch classes hold more flats than sharps or more sharps than flats; when they do, sets
    preferFlats to match and returns true. A tie returns false and leaves preferFlats alone.
*/
bool chooseFlatsFromAccidentals (const std::array<int, 12>& letters, const std::array<int, 12>& accidentals,
                                 bool& preferFlats) noexcept;

/** Whether a key on this root with this scale mask reads better with its root as a flat: the spelling with fewer
    accidentals wins, and a tie keeps sharps. Natural roots return false; mask 0 counts as major.
*/
bool spellPitchClass (int root, std::uint16_t mask) noexcept;

/** A pitch class's name in a key: the key's own letter and accidental where it spells it, else its natural letter
    or, for a black key, its flat or sharp name as the key prefers.
*/
juce::String spellPitchClassName (const KeySpelling& spelling, int pitchClass);

/** A note's name in a key with its octave number. The octave belongs to the letter (with middle C as C4, note 60
    spelled B sharp reads B#3); octaveOffset is the middle-C octave number less 5.
*/
juce::String spellNoteName (const KeySpelling& spelling, int note, int octaveOffset);

//==============================================================================
/** The key spelling that one piano roll has published for its chord and key read-outs. Each roll owns one, so the
    read-outs of two instances never name each other's keys. Until a spelling is published (and after clear) names
    are the sharp names. Message thread only.
*/
class PublishedKeySpelling
{
public:
    void publish (const KeySpelling& spelling) noexcept
    {
        current = spelling;
        published = true;
    }

    void clear() noexcept
    {
        current.reset();
        published = false;
    }

    bool isPublished() const noexcept { return published; }
    const KeySpelling& get() const noexcept { return current; }

    /** The pitch class's name in the published key, or its sharp name when none is published. */
    juce::String pitchClassName (int pitchClass) const;

private:
    KeySpelling current;
    bool published = false;
};

} // namespace velmora::model
