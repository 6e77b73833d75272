/*
 * Turns the chosen family and type indices into a chord type, and rebuilds the custom family's
 * types whenever the custom chords are replaced.
 */
#include "ui/roll/RollChordTool.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

const std::vector<ChordType>& RollChordTool::getChordFamilyList (int family) const noexcept
{
    return family == customFamily ? customChordTypes : builtInChordFamily (family);
}

const ChordType& RollChordTool::getSelectedChordType() const noexcept
{
    const auto& list = getChordFamilyList (chordFamilyIndex);

    // An empty list would give the clamp below an upper bound of -1, under its lower bound, which
    // std::clamp forbids.
    if (list.empty())
        return builtInChordFamilies[0].front();

    return list[(size_t) std::clamp (chordTypeIndex, 0, (int) list.size() - 1)];
}

void RollChordTool::loadCustomChords (const juce::File& file)
{
    customChordsFile = file;
    customChords = loadCustomChordsFile (file);
    rebuildCustomChordTypes();
}

bool RollChordTool::saveCustomChords() const
{
    // A default juce::File means no path was set, so nothing is written.
    return customChordsFile != juce::File() && saveCustomChordsFile (customChordsFile, customChords);
}

void RollChordTool::setCustomChords (std::vector<CustomChord> chords)
{
    customChords = std::move (chords);
    rebuildCustomChordTypes();
}

void RollChordTool::rebuildCustomChordTypes() { customChordTypes = chordTypesOfCustomChords (customChords); }

} // namespace velmora::ui
