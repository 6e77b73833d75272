#pragma once

#include "model/notes/types/ChordTypes.h"

#include <juce_core/juce_core.h>

#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** One of the user's own chords of the chord tool, shown in its "Custom" family. */
struct CustomChord
{
    juce::String name { "Custom" };
    std::vector<int> intervals { 0 }; ///< semitones above the root, in the order the user left them
    juce::String family { "Custom" }; ///< kept as read; a custom chord always shows in the Custom family
    bool allowInversions = true;
};

/** The largest interval a custom chord keeps, up or down (wider values are brought to it): every chord note stays
    within the MIDI range's reach of its root. */
constexpr int maxCustomChordInterval = 127;

/** The most intervals a custom chord keeps (the card's keyboard offers 25): a file's longer list keeps its first
    ones, in the file's order. */
constexpr int maxCustomChordIntervals = 32;

/** Reads "custom_chords.json" text: one array of objects with "name", "family", "allowInversions" and "intervals".
    Entries that are not objects and missing keys take the defaults; empty intervals become { 0 }; intervals keep
    their order and duplicates, at most maxCustomChordIntervals of them. Text that is not a JSON array gives no
    chords. Never throws. */
std::vector<CustomChord> customChordsFromJson (const juce::String& text);

/** The chords as one line of JSON, keys in the order "name", "family", "allowInversions", "intervals". */
juce::String customChordsToJson (const std::vector<CustomChord>& chords);

/** Reads a custom chords file: none when it is missing, a folder, too large or unreadable. */
std::vector<CustomChord> loadCustomChordsFile (const juce::File& file);

/** Writes the chords through a hidden temporary file moved over the file; false when that failed. */
bool saveCustomChordsFile (const juce::File& file, const std::vector<CustomChord>& chords);

/** The Custom family's chord types: one per chord, same order, each naming its chord's text (valid while the
    chord's name is unchanged) with the intervals copied. */
std::vector<ChordType> chordTypesOfCustomChords (const std::vector<CustomChord>& chords);

} // namespace velmora::model
