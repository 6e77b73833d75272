/*
 * Holds the fixed tables behind the chord tool: interval lists grouped by family, and the family
 * names. Both lookups take a plain int and fall back to entry 0 instead of reading outside their
 * table. The name table is one entry longer, because the user's family has a name here but no
 * built-in chords: index 6 gives "Custom" from one lookup and the single note from the other.
 */
#include "model/notes/types/ChordTypes.h"

#include "model/ModelNamespace.h"

namespace velmora::model
{

// The position in this array is the family number, so the order must match the names in
// getChordFamilyName. Notes past the octave stay above 12: the 14 in Add9 is not folded down to 2.
const std::array<std::vector<ChordType>, 6> builtInChordFamilies {
    std::vector<ChordType> { { "Single", { 0 } } },
    std::vector<ChordType> { { "Power", { 0, 7 } }, { "Octave", { 0, 12 } } },
    std::vector<ChordType> { { "Major", { 0, 4, 7 } },
                             { "Minor", { 0, 3, 7 } },
                             { "Dim", { 0, 3, 6 } },
                             { "Aug", { 0, 4, 8 } },
                             { "Sus2", { 0, 2, 7 } },
                             { "Sus4", { 0, 5, 7 } } },
    std::vector<ChordType> { { "Dom7", { 0, 4, 7, 10 } },
                             { "Maj7", { 0, 4, 7, 11 } },
                             { "Min7", { 0, 3, 7, 10 } },
                             { "m7b5", { 0, 3, 6, 10 } },
                             { "Dim7", { 0, 3, 6, 9 } },
                             { "MinMaj7", { 0, 3, 7, 11 } },
                             { "Aug7", { 0, 4, 8, 10 } },
                             { "Maj6", { 0, 4, 7, 9 } },
                             { "Min6", { 0, 3, 7, 9 } } },
    std::vector<ChordType> { { "Add9", { 0, 4, 7, 14 } },
                             { "Maj9", { 0, 4, 7, 11, 14 } },
                             { "Min9", { 0, 3, 7, 10, 14 } },
                             { "Dom9", { 0, 4, 7, 10, 14 } },
                             { "7#9", { 0, 4, 7, 10, 15 } },
                             { "Add11", { 0, 4, 7, 17 } },
                             { "Maj11", { 0, 4, 7, 11, 14, 17 } },
                             { "Min11", { 0, 3, 7, 10, 14, 17 } },
                             { "Dom13", { 0, 4, 7, 10, 14, 21 } },
                             { "Min13", { 0, 3, 7, 10, 14, 21 } } },
    std::vector<ChordType> { { "Quartal", { 0, 5, 10 } },
                             { "Quintal", { 0, 7, 14 } },
                             { "Cluster", { 0, 2, 4 } },
                             { "So What", { 0, 5, 10, 15, 19 } } },
};

const std::vector<ChordType>& builtInChordFamily (int number) noexcept
{
    const auto family = number >= 1 && number <= 5 ? (std::size_t) number : (std::size_t) 0;
    return builtInChordFamilies[family];
}

const char* getChordFamilyName (int index) noexcept
{
    // The fixed size makes an eighth name a compile error, but a name left out would leave a null
    // pointer at the end.
    static const char* const names[chordFamilyCount] = { "Single",   "Intervals", "Triads", "7ths",
                                                         "Extended", "Special",   "Custom" };
    return index >= 0 && index < chordFamilyCount ? names[index] : names[0];
}

} // namespace velmora::model
