/*
 * Writes colour stops as text in list order, positions rounded to three decimals: 0.2501 and
 * 0.2504 read alike.
 */
#include "ui/roll/design/RollNoteTheme.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

juce::String RollNoteTheme::signatureOf (const std::vector<ColourStop>& stops)
{
    juce::String result;

    for (const auto& s : stops)
        result << juce::String (s.position, 3) << ":" << juce::String::toHexString ((juce::int64) s.colour) << ",";

    return result;
}

} // namespace velmora::ui
