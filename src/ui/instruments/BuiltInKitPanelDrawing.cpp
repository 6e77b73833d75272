#include "ui/instruments/BuiltInKitPanel.h"

#include "ui/instruments/BuiltInPanelDrawing.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

juce::Colour kitModSourceColour (int source)
{
    static constexpr juce::uint32 colours[4] = { 0xfff5b942, 0xff38d9e8, 0xffa78bfa, 0xfff472b6 };
    return juce::Colour (colours[juce::jlimit (0, 3, source)]);
}

juce::Path makeChamferedRectPath (juce::Rectangle<float> r, float cut)
{
    juce::Path p;
    p.startNewSubPath (r.getX() + cut, r.getY());
    p.lineTo (r.getRight(), r.getY());
    p.lineTo (r.getRight(), r.getBottom() - cut);
    p.lineTo (r.getRight() - cut, r.getBottom());
    p.lineTo (r.getX(), r.getBottom());
    p.lineTo (r.getX(), r.getY() + cut);
    p.closeSubPath();
    return p;
}

void drawSectionHeader (juce::Graphics& g, float x, float y, float width, const juce::String& title,
                        juce::Colour colour)
{
    g.setColour (colour);
    g.fillRect (x, y + 2.0f, 3.0f, 10.0f);

    const auto font = uiScaledFont (makeLabelFontSemiBold (10.5f));
    g.setFont (font);
    g.setColour (juce::Colour (0xffa8b8ce));
    g.drawText (title, juce::Rectangle<float> (x + 9.0f, y, 160.0f, 14.0f), juce::Justification::centredLeft, false);

    g.setColour (juce::Colour (0x14ffffff));
    g.drawLine (x + font.getStringWidthFloat (title) + 16.0f, y + 7.0f, x + width, y + 7.0f, 1.0f);
}

void BuiltInKitPanel::drawPillButton (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& label,
                                      juce::Colour colour, bool active, int regionId, int regionIndex)
{
    const bool hover = r.contains (mousePos);
    const auto shape = makeChamferedRectPath (r, 4.0f);

    g.setColour (active ? colour.withAlpha ((juce::uint8) 56) : juce::Colour (hover ? 0x22ffffff : 0x10ffffff));
    g.fillPath (shape);
    g.setColour (active ? colour.withAlpha ((juce::uint8) 217) : juce::Colour (hover ? 0x55ffffff : 0x30ffffff));
    g.strokePath (shape, juce::PathStrokeType (1.0f));

    g.setFont (uiScaledFont (makeLabelFontSemiBold (10.0f)));
    g.setColour (active ? juce::Colours::white : juce::Colour (0xffb8c4d6));
    const auto textWidth = r.getWidth() < 7.0f ? 0 : juce::roundToInt (r.getWidth() - 6.0f);
    g.drawFittedText (label, juce::roundToInt (r.getX() + 3.0f), juce::roundToInt (r.getY()), textWidth,
                      juce::roundToInt (r.getHeight()), juce::Justification::centred, 1, 0.75f);

    addHitRegion (r, regionId, regionIndex);
}

void BuiltInKitPanel::drawSegmentedSelector (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& title,
                                             const juce::StringArray& options, int selected, int selectorNumber)
{
    g.setFont (uiScaledFont (makeLabelFontSemiBold (8.5f)));
    g.setColour (juce::Colour (0xff8496ad));
    g.drawText (title, r.withHeight (12.0f).toNearestInt(), juce::Justification::centredLeft, false);

    const auto row = r.withTrimmedTop (14.0f);
    const int n = options.size();

    if (n == 0)
        return;

    const auto segmentWidth = row.getWidth() / (float) n;

    for (int i = 0; i < n; ++i)
    {
        const juce::Rectangle<float> seg (row.getX() + (float) i * segmentWidth, row.getY(), segmentWidth,
                                          row.getHeight());
        const bool isSelected = i == selected;
        const bool hover = seg.contains (mousePos);

        g.setColour (isSelected ? accentColour.withAlpha (0.22f) : juce::Colour (hover ? 0x1effffff : 0x0cffffff));
        g.fillRect (seg.reduced (0.5f));
        g.setColour (isSelected ? accentColour.withAlpha (0.85f) : juce::Colour (0x26ffffff));
        g.drawRect (seg.getX() + 0.5f, seg.getY() + 0.5f, seg.getWidth() - 1.0f, seg.getHeight() - 1.0f, 1.0f);

        g.setFont (uiScaledFont (makeLabelFontSemiBold (9.5f)));
        g.setColour (isSelected ? juce::Colours::white : juce::Colour (0xff9fb0c6));
        g.drawFittedText (options[i], seg.toNearestInt().reduced (2, 0), juce::Justification::centred, 1, 0.7f);

        addHitRegion (seg, KitRegion::selector, i + 16 * selectorNumber);
    }
}

} // namespace velmora::ui
