#pragma once

#include "model/notes/CustomChords.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The roll's chord tool choice: the family, the chord type within it and the inversion, and the user's custom
    chords that make the "Custom" family (family 6), loaded from and saved to "custom_chords.json".
*/
class RollChordTool
{
public:
    static constexpr int customFamily = 6;

    /** The list of a family: built-in families 1 to 5, the custom chords for 6, "Single" (family 0) for any other
        number. */
    const std::vector<ChordType>& getChordFamilyList (int family) const noexcept;

    /** The chosen chord type: the family's entry at the chosen index clamped to its last entry (a negative index
        gives the first); the single note while the chosen family is empty. */
    const ChordType& getSelectedChordType() const noexcept;

    int chordFamilyIndex = 2; ///< Triads
    int chordTypeIndex = 0;
    int chordInversion = 0;

    /** Reads the custom chords from file (none when it is missing or unreadable) and rebuilds the Custom family. */
    void loadCustomChords (const juce::File& file);
    /** Writes the custom chords to the file they were loaded from (through a temporary file); false on failure. */
    bool saveCustomChords() const;
    /** Replaces the custom chords and rebuilds the Custom family (the caller saves). */
    void setCustomChords (std::vector<CustomChord> chords);
    const std::vector<CustomChord>& getCustomChords() const noexcept { return customChords; }
    juce::File getCustomChordsFile() const { return customChordsFile; }

private:
    void rebuildCustomChordTypes();

    juce::File customChordsFile;
    std::vector<CustomChord> customChords;
    std::vector<ChordType> customChordTypes;
};

} // namespace velmora::ui
