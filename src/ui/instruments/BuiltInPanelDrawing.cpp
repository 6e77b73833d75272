#include "ui/instruments/BuiltInPanelDrawing.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

juce::String builtInInstrumentTitle (int tab)
{
    static const char* const titles[] = { "Velmora Synth", "Velmora Sampler", "Velmora SF Loader", "Velmora Kit" };
    return titles[juce::jlimit (0, engineTabCount - 1, tab)];
}

juce::Font uiScaledFont (const juce::Font& font) { return font; }

void drawEngineTabStrip (juce::Graphics& g, float x, float y, int activeTab, const juce::Font& font,
                         juce::Rectangle<float>* outBounds)
{
    static const char* const labels[] = { "SYNTH", "SAMPLER", "SF LOADER", "KIT" };
    constexpr float corner = 6.0f;

    for (int i = 0; i < engineTabCount; ++i)
    {
        const juce::Rectangle<float> r (x + engineTabWidth * (float) i, y, engineTabWidth, engineTabHeight);

        if (outBounds != nullptr)
            outBounds[i] = r;

        const bool first = i == 0, last = i == engineTabCount - 1;
        juce::Path path;
        path.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), corner, corner, first, last, first,
                                  last);

        const bool active = i == activeTab;
        g.setColour (juce::Colour (active ? 0x2e22c55eu : 0x10ffffffu));
        g.fillPath (path);
        g.setColour (juce::Colour (active ? 0xd922c55eu : 0x24ffffffu));
        g.strokePath (path, juce::PathStrokeType (1.0f));

        g.setFont (font);
        g.setColour (juce::Colour (active ? 0xffffffffu : 0xff8fa0b5u));
        g.drawText (labels[i], r.toNearestInt(), juce::Justification::centred, true);
    }
}

} // namespace velmora::ui
