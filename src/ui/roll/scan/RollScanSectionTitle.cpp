/*
 * Paints a title and, if there is one, a subtitle below it, scaling the vertical offsets and the
 * text boxes by s while the font heights are passed on unscaled.
 */
#include "ui/roll/scan/RollScanSectionTitle.h"

#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void drawScanSectionTitle (juce::Graphics& g, float x, float y, float s, const juce::String& title,
                           const juce::String& subtitle)
{
    const bool hasSubtitle = subtitle.isNotEmpty();
    const float titleTop = y + (hasSubtitle ? 3.0f : 10.0f) * s;

    g.setFont (makeLabelFontSemiBold (13.5f));
    g.setColour (juce::Colour (0xffcfd9e6));
    // The final true lets JUCE end a title that is too wide for its box with an ellipsis.
    g.drawText (title, juce::Rectangle<int> ((int) x, (int) titleTop, (int) (260.0f * s), (int) (20.0f * s)),
                juce::Justification::centredLeft, true);

    if (! hasSubtitle)
        return;

    g.setFont (makeUiFont (10.5f));
    g.setColour (juce::Colour (0xff6b7c94));
    g.drawText (subtitle, juce::Rectangle<int> ((int) x, (int) (y + 22.0f * s), (int) (270.0f * s), (int) (14.0f * s)),
                juce::Justification::centredLeft, true);
}

} // namespace velmora::ui
