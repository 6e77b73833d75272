#pragma once

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** Sizes and colours the export panel's pages share. */
namespace exportpanel
{
/** A song end past this many beats counts as unbounded: no loop range. */
constexpr double unboundedSongBeats = 100000.0;

/** The play colour with its red, green and blue scaled by 0.9090909 (alpha kept). */
inline std::uint32_t tabColour()
{
    const auto play = getThemeManager().getPlayColour();
    auto channel = [play] (int shift) { return (std::uint32_t) ((double) ((play >> shift) & 0xffu) * 0.9090909); };
    return (play & 0xff000000u) | (channel (16) << 16) | (channel (8) << 8) | channel (0);
}

inline std::uint32_t primaryText() { return getThemeManager().isLightTheme() ? 0xff111111u : 0xfff1f5f9u; }
inline std::uint32_t secondaryText() { return getThemeManager().isLightTheme() ? 0xff555555u : 0xffb0bec5u; }

/** Lays the text out wrapped to the width (at least 10) and draws it at (x, y) when painting; its height. */
float drawWrappedText (juce::Graphics* g, const juce::String& text, const juce::Font& font, std::uint32_t colour,
                       float x, float y, float width);

/** A minus, value, plus stepper: the buttons hovered under the pointer, the value in a plain field in the tab
    colour, or in the field's contrasting text colour where the tab colour does not read on it.
*/
void drawStepper (juce::Graphics& g, juce::Rectangle<float> minus, juce::Rectangle<float> value,
                  juce::Rectangle<float> plus, const juce::String& text, juce::Point<float> pointer);
} // namespace exportpanel

} // namespace velmora::ui
