/*
 * Lays out a list of options as equal shares of the component's width and keeps the index of the
 * selected one. Presses and painting both derive the pill from width divided by option count, so
 * the two must use the same split for a press to hit the pill that is drawn. A press that changes
 * the index repaints and then calls onChange, while setSelected() changes it silently. With no
 * options, presses and painting do nothing.
 */
#include "ui/extensions/panel/PillRow.h"

#include "ui/extensions/panel/FieldPalette.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

using namespace fieldpalette;

juce::Font pillFont() { return makeUiFontSemiBold (11.0f); }

bool pillsFit (const juce::StringArray& options, float availableWidth)
{
    if (options.isEmpty())
        return true;

    const float share = availableWidth / (float) options.size();
    const auto font = pillFont();

    // The widest caption decides: three options in a width of 180 get 60 each, so a caption up to
    // 48 wide fits and a wider one fails the row.
    for (const auto& option : options)
        if (share < font.getStringWidthFloat (option) + 12.0f)
            return false;

    return true;
}

PillRow::PillRow (const juce::StringArray& pillOptions, int selectedIndex)
    : options (pillOptions)
{
    setSelected (selectedIndex);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

PillRow::~PillRow() = default;

void PillRow::setSelected (int index)
{
    // The inner jmax keeps the upper limit from falling to -1 when there are no options; the index
    // is then 0 although no pill exists.
    selected = juce::jlimit (0, juce::jmax (0, options.size() - 1), index);
    repaint();
}

void PillRow::mouseDown (const juce::MouseEvent& e)
{
    const int n = options.size();

    if (n == 0)
        return;

    const float pitch = (float) getWidth() / (float) n;
    // The clamp keeps a press on the far edge in the last pill: with four pills in a width of 200,
    // x = 200 gives 4, which becomes 3.
    const int i = juce::jlimit (0, n - 1, (int) ((float) e.getPosition().x / juce::jmax (pitch, 1.0f)));

    if (i == selected)
        return;

    // Stored before onChange runs, so a listener calling getSelected() reads the new index.
    selected = i;
    repaint();

    if (onChange)
        onChange();
}

void PillRow::paint (juce::Graphics& g)
{
    const int n = options.size();

    if (n == 0)
        return;

    const float a = (float) getWidth() / (float) n;
    // One pixel less than the share, which leaves a gap between neighbouring pills.
    const float b = juce::jmax (a - 1.0f, 0.0f);
    const float hh = juce::jmax ((float) getHeight() - 1.0f, 0.0f);
    const auto tone = accent();
    g.setFont (pillFont());

    for (int i = 0; i < n; ++i)
    {
        const bool on = i == selected;
        const juce::Rectangle<float> pill ((float) i * a + 0.5f, 0.5f, b, hh);
        // Scales the colour channels and keeps the alpha. Factors must stay within 0 to 1 so that
        // the cast to uint8 cannot overflow: a channel of 200 becomes 160 in the fill and 129 in
        // the border.
        const auto darkened = [&tone] (float factor)
        {
            return juce::Colour::fromRGBA ((juce::uint8) (tone.getRed() * factor),
                                           (juce::uint8) (tone.getGreen() * factor),
                                           (juce::uint8) (tone.getBlue() * factor), tone.getAlpha());
        };

        g.setColour (on ? darkened (0.8f) : well());
        g.fillRect (pill);
        g.setColour (on ? darkened (20.0f / 31.0f) : edge());
        g.drawRect (pill, 1.0f);
        g.setColour (on ? juce::Colours::white : muted());
        const juce::Rectangle<int> textArea { juce::roundToInt ((float) i * a + 0.5f) + 3, 0,
                                              juce::jmax (juce::roundToInt (b) - 6, 0), juce::roundToInt (hh) };

        // A symbol the UI font lacks (the star of "Starred") comes from the embedded symbol typeface
        if (textNeedsSymbolFallback (g.getCurrentFont(), options[i]))
            drawTextWithFallback (g, options[i], g.getCurrentFont(), textArea.toFloat(), juce::Justification::centred);
        else
            g.drawFittedText (options[i], textArea, juce::Justification::centred, 1, 0.85f);
    }
}

} // namespace velmora::ui
