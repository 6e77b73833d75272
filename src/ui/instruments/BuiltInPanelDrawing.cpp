#include "ui/instruments/BuiltInPanelDrawing.h"

#include "ui/widgets/DrawingHelpers.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

juce::String builtInInstrumentTitle (int tab)
{
    static const char* const titles[] = { "Velmora Synth", "Velmora Sampler", "Velmora SF Loader", "Velmora Kit" };
    return titles[juce::jlimit (0, engineTabCount - 1, tab)];
}

namespace
{
/** The settings gear on a 24-unit grid, shared by the built-in panels' headers. */
constexpr const char* builtInGearIconPath =
    "M12.22 2h-.44a2 2 0 0 0-2 2v.18a2 2 0 0 1-1 1.73l-.43.25a2 2 0 0 1-2 0l-.15-.08a2 2 0 0 0-2.73.73l-.22.38a2 "
    "2 0 0 0 .73 2.73l.15.1a2 2 0 0 1 1 1.72v.51a2 2 0 0 1-1 1.74l-.15.09a2 2 0 0 0-.73 2.73l.22.38a2 2 0 0 0 "
    "2.73.73l.15-.08a2 2 0 0 1 2 0l.43.25a2 2 0 0 1 1 1.73V20a2 2 0 0 0 2 2h.44a2 2 0 0 0 2-2v-.18a2 2 0 0 1 "
    "1-1.73l.43-.25a2 2 0 0 1 2 0l.15.08a2 2 0 0 0 2.73-.73l.22-.39a2 2 0 0 0-.73-2.73l-.15-.08a2 2 0 0 "
    "1-1-1.74v-.5a2 2 0 0 1 1-1.74l.15-.09a2 2 0 0 0 .73-2.73l-.22-.38a2 2 0 0 0-2.73-.73l-.15.08a2 2 0 0 "
    "1-2 0l-.43-.25a2 2 0 0 1-1-1.73V4a2 2 0 0 0-2-2z M15 12a3 3 0 1 1-6 0 3 3 0 0 1 6 0";

} // namespace

void drawBuiltInGearButton (juce::Graphics& g, juce::Rectangle<float> r, bool hovered)
{
    g.setColour (juce::Colour (hovered ? 0x2effffffu : 0x10ffffffu));
    g.fillRoundedRectangle (r, 6.0f);
    g.setColour (juce::Colour (0x24ffffff));
    const juce::Rectangle<float> outline (r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax (0.0f, r.getWidth() - 1.0f),
                                          juce::jmax (0.0f, r.getHeight() - 1.0f));
    g.drawRoundedRectangle (outline, 6.0f, 1.0f);
    drawIconPath (g, builtInGearIconPath, r.reduced (4.5f), hovered ? 0xffffffffu : 0xff8fa0b5u, 1.8f);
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
