/*
 * Derives the video window's colours from the current theme and formats frame rates for its
 * buttons, menus and status lines.
 */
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
    const auto brightness = [] (std::uint32_t argb) { return juce::Colour (argb).getBrightness(); };

    VideoWindow::Palette p;
    p.background = theme.bg;
    p.bar = theme.header;
    p.border = themes.getRaisedColour();
    p.surface = theme.getButtonOrDefaultColour();
    p.text = light ? 0xFF111111u : 0xFFF1F5F9u;
    p.textDim = light ? 0xFF555555u : 0xFFB0BEC5u;
    p.accent = theme.accent;
    p.active = themes.getPlayColour();
    p.error = 0xFFF87171u;
    // A theme value of 0 stands for no button colour, so the fixed default is used.
    p.buttonTop = theme.button != 0 ? theme.button : 0xE0080C14u;
    p.buttonBottom = themes.getButtonTextColour (0xF0040810u);
    p.buttonHighlight = themes.getButtonLabelColour (0x15FFFFFFu);
    p.buttonOutline = theme.hasLightToolbar() ? 0x33000000u : 0xFF475569u;
    p.ruler = theme.getRulerBackground();
    // Reads p.ruler, so it has to follow that assignment. A ruler of 0xFFE0E0E0 has a brightness
    // near 0.88 and gets the dark text.
    p.rulerText = brightness (p.ruler) > 0.5f ? 0xFF334155u : 0xFFD6DDE8u;
    p.position = theme.playhead;
    return p;
}

juce::String formatVideoRate (double value)
{
    if (! std::isfinite (value))
        return juce::String (value);

    // Whole rates lose their decimals, so 24.0 reads "24", while 29.97 reads "29.970". Infinity
    // and NaN have left above, as they cannot be cast to an integer.
    const auto whole = std::trunc (value);

    if (std::abs (value - whole) <= std::numeric_limits<double>::epsilon() * std::abs (value))
        return juce::String ((juce::int64) whole);

    return juce::String (value, 3);
}

} // namespace velmora::ui
