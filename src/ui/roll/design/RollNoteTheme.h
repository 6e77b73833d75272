#pragma once

#include "model/notes/types/NoteData.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The theme's note colours as the roll last applied them to its notes: the top and bottom colour and the
    signature of the theme's note colour stops (empty until the first reading). A theme whose signature
    differs has changed since, and its colours replace the old ones on notes that kept the theme's design.
*/
class RollNoteTheme
{
public:
    /** The signature of a list of colour stops: each stop's position and colour. */
    static juce::String signatureOf (const std::vector<ColourStop>& stops);

    const juce::String& getSignature() const noexcept { return signature; }
    std::uint32_t getTop() const noexcept { return top; }
    std::uint32_t getBottom() const noexcept { return bottom; }

    /** Takes a theme's note colour stops and its note colour as the applied ones. */
    void take (const std::vector<ColourStop>& stops, std::uint32_t noteColour)
    {
        top = stops.empty() ? noteColour : stops.front().colour;
        bottom = noteColour;
        signature = signatureOf (stops);
    }

private:
    juce::String signature;
    std::uint32_t top = 0, bottom = 0;
};

} // namespace velmora::ui
