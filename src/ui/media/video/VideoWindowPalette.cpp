#include <cmath>
#include <limits>

#include "engine/settings/ThemeManager.h"
#include "ui/UiNamespace.h"
#include "ui/media/video/VideoWindow.h"

namespace velmora::ui
{

VideoWindow::Palette makeVideoWindowPalette()
{
    const auto& themes = getThemeManager();
    const auto& theme = themes.getCurrentTheme();
    const auto light = themes.isLightTheme();

    VideoWindow::Palette p;
    p.background = theme.bg;
    p.bar = theme.getTopBarColour();
    p.border = light ? colourmath::scaled (theme.getGridColour(), 0.85f) : theme.getGridColour();
    p.surface = themes.getPanelColour();
    p.text = light ? 0xFF111111u : 0xFFF1F5F9u;
    p.textDim = light ? 0xFF555555u : 0xFFB0BEC5u;
    p.accent = theme.accent2;
    p.active = theme.playhead;
    p.error = 0xFFF87171u;
    p.ruler = theme.getRulerBackground();
    p.rulerText = light ? 0xFF333333u : 0xFFD6DDE8u;
    p.position = theme.playhead;

    // The button colours start from a dark glass look; a theme with a button colour of its own tints them
    // toward it, and a light toolbar turns them light so that the dark text stays readable.
    p.buttonTop = 0xE0080C14u;
    p.buttonBottom = 0xF0040810u;
    p.buttonHighlight = 0x15FFFFFFu;
    p.buttonOutline = 0xFF475569u;

    if (theme.hasLightToolbar())
    {
        const auto face = theme.getButtonOrDefaultColour();
        p.buttonTop = colourmath::withAlpha (colourmath::lifted (face, 0.6f), (float) 0xE0 / 255.0f);
        p.buttonBottom = colourmath::withAlpha (face, (float) 0xF0 / 255.0f);
        p.buttonHighlight = 0x40FFFFFFu;
        p.buttonOutline = 0x33000000u;
    }
    else if (theme.button != 0)
    {
        p.buttonTop = colourmath::mixed (p.buttonTop, colourmath::withAlpha (theme.button, 0xE0 / 255.0f), 0.5f);
        p.buttonBottom = colourmath::mixed (p.buttonBottom, colourmath::withAlpha (theme.button, 0xF0 / 255.0f), 0.35f);
    }

    return p;
}

juce::String formatVideoRate (double value)
{
    if (! std::isfinite (value))
        return juce::String (value);

    const auto whole = std::trunc (value);

    if (std::abs (value - whole) <= std::numeric_limits<double>::epsilon() * std::abs (value))
        return juce::String ((juce::int64) whole);

    return juce::String (value, 3);
}

} // namespace velmora::ui
