#include "ui/extensions/panel/PillRow.h"

#include "engine/settings/ThemeManager.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

bool PillRow::pillsFit (const juce::StringArray& texts, int availableWidth)
{
    if (texts.isEmpty())
        return true;

    const auto font = makeUiFontSemiBold (11.0f);
    const auto share = (float) availableWidth / (float) texts.size();

    for (const auto& text : texts)
        if (font.getStringWidthFloat (text) + 12.0f > share)
            return false;

    return true;
}

int PillRow::optionAt (int x) const
{
    const int count = options.size();

    if (x < 0 || count == 0)
        return 0;

    const int share = getWidth() / juce::jmax (1, count);
    return juce::jmin (count - 1, share > 0 ? x / share : count - 1);
}

void PillRow::paint (juce::Graphics& g)
{
    const int count = options.size();

    if (count == 0)
        return;

    const auto accent = juce::Colour (getThemeManager().getAccentColour());
    const auto bounds = getLocalBounds().toFloat().reduced (0.5f);
    g.setColour (juce::Colour (0xf0040810));
    g.fillRoundedRectangle (bounds, bounds.getHeight() / 2.0f);
    g.setColour (juce::Colour (0xff334155));
    g.drawRoundedRectangle (bounds, bounds.getHeight() / 2.0f, 1.0f);

    const auto share = bounds.getWidth() / (float) count;
    g.setFont (makeUiFontSemiBold (11.0f));

    for (int i = 0; i < count; ++i)
    {
        const auto pill =
            juce::Rectangle<float> (bounds.getX() + share * (float) i, bounds.getY(), share, bounds.getHeight())
                .reduced (2.0f);

        if (i == selected)
        {
            g.setColour (accent.withAlpha (0.22f));
            g.fillRoundedRectangle (pill, pill.getHeight() / 2.0f);
            g.setColour (accent);
            g.drawRoundedRectangle (pill, pill.getHeight() / 2.0f, 1.0f);
        }

        g.setColour (i == selected ? juce::Colour (0xffe2e8f0) : juce::Colour (0xff94a3b8));
        g.drawText (options[i], pill, juce::Justification::centred, true);
    }
}

void PillRow::mouseDown (const juce::MouseEvent& e)
{
    if (options.isEmpty())
        return;

    const int chosen = optionAt (e.x);

    if (chosen == selected)
        return;

    selected = chosen;
    repaint();

    if (onChange)
        onChange();
}

} // namespace velmora::ui
