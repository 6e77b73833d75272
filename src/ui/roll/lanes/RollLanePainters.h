#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

#include "ui/UiNamespace.h"

namespace velmora::engine
{
class ThemeManager;
} // namespace velmora::engine

namespace velmora::ui
{

/**
    The colours the expression panel and its lane views paint with, read once per paint from the
    current theme, and the painters the lane views share: the lane background and the grid line that
    leaves room for a value label.
*/
struct LanePalette
{
    bool light = false; ///< light theme
    std::uint32_t background = 0xff0f172a; ///< the theme's background
    std::uint32_t laneBackground = 0; ///< the theme's own lane background (0 = none)
    std::uint32_t shadedBackground = 0xff0d1425;
    std::uint32_t raised = 0xff1e293b;
    std::uint32_t accent = 0xff22c55e;
    std::uint32_t accent2 = 0xff3b82f6;
    std::uint32_t play = 0xff22c55e;
    std::uint32_t text = 0xfff1f5f9;
    std::uint32_t secondaryText = 0xffb0bec5;
    std::uint32_t ruler = 0xff0a0f1a; ///< ruler background, else the header colour
    std::uint32_t button = 0; ///< the theme's button colour (0 = none)
    std::uint32_t buttonHover = 0x1a000000; ///< the button hover colour, with its default
    std::uint32_t darkenedControlAccent = 0xff22c55e; ///< the control accent, darkened for light themes

    /** The current theme's colours. */
    static LanePalette fromTheme (const ThemeManager& themes);

    /** The lane background C0: the theme's lane background, or its shaded background. */
    std::uint32_t getLaneColour() const noexcept { return laneBackground != 0 ? laneBackground : shadedBackground; }

    /** The two ends of the lane background's vertical gradient (top, bottom). */
    std::pair<juce::Colour, juce::Colour> getLaneGradient() const noexcept;

    /** The colour of lane areas before beat 0. */
    juce::Colour getLaneBeforeStartColour() const noexcept;

    /** Label text of lane grids: 0xff4b5563 on light themes, 0xff8a99ad on dark ones. */
    juce::Colour getLabelColour() const noexcept { return juce::Colour (light ? 0xff4b5563u : 0xff8a99adu); }
};

namespace rolllanes
{
/** Fills a lane body rectangle with its gradient and, when it starts at the roll's left edge and the
    note area lies right of it, fills its part left of beat 0 in the before-start colour.
*/
void drawLaneBackground (juce::Graphics& g, juce::Rectangle<float> r, const LanePalette& palette, float beatZeroX,
                         float noteAreaLeft);

/** One horizontal grid line across r at y that leaves room for a value label ending at labelRight. */
void drawLaneGridLine (juce::Graphics& g, float y, juce::Rectangle<float> r, float labelRight, juce::Colour colour,
                       float uiScale);

/** A value label right-aligned in a 12 px box ending at labelRight, its top kept inside r; the text is
    fitted on one line down to 0.7 of its width.
*/
void drawLaneValueLabel (juce::Graphics& g, const juce::String& text, float y, juce::Rectangle<float> r,
                         float labelRight, float boxWidth);

/** The step in beats of a lane's vertical grid lines for the zoom and the triplet grid. */
double laneGridStepBeats (float pixelsPerBeat, double beatsPerBar, bool triplets) noexcept;
} // namespace rolllanes

} // namespace velmora::ui
