#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollViewport;

/**
    The beat ruler: the header band directly above the note area, with bar numbers, beat numbers within
    the bar when there is room, and tick marks for bars, beats and sub-beats.

    The painter draws the band's background, baseline and labels at once but only collects its ticks;
    the timeline bar draws them later on top of its strip so that they stay visible over it.
*/
class RollRuler
{
public:
    /** One tick mark: x in whole pixels, its top and bottom, and its colour. */
    struct RulerTick
    {
        int x = 0;
        float y1 = 0.0f, y2 = 0.0f;
        juce::Colour colour;
    };

    /** One label as drawn: its box, its text and whether it numbers a bar. */
    struct Label
    {
        juce::Rectangle<int> box;
        juce::String text;
        bool bar = false;
    };

    /** What the ruler reads besides the view. */
    struct Input
    {
        int rulerHeight = 26; ///< the band runs from header - rulerHeight to the header's bottom
        int numerator = 4, denominator = 4;
        double startBar = 1.0; ///< the number of the roll's first bar (fractions allowed)
        int gridDivisions = 4; ///< grid divisions per beat
        bool triplet = false;
        double contentEndBeat = 64.0;
        juce::Colour background; ///< the theme's ruler background
        juce::Colour baseline; ///< the theme's grid colour with its lightness offset
        bool lightTheme = false;
    };

    /** Draws the band, its baseline and its labels, and collects the ticks. */
    void paint (const RollViewport& view, juce::Graphics& g, const Input& in);

    /** The ticks of the last paint, in order (emptied at the start of every paint). */
    const std::vector<RulerTick>& getRulerTicks() const noexcept { return rulerTicks; }

    /** The labels of the last paint, in order. */
    const std::vector<Label>& getLabels() const noexcept { return labels; }

    /** The band the last paint filled (empty when nothing was drawn). */
    juce::Rectangle<int> getBand() const noexcept { return band; }

    /** The text of a beat position: "bar.beat" with the numbering offset of the start bar. */
    static juce::String barBeatText (double beat, const Input& in);

    /** The bar number of a beat position (the bar it lies in, numbered from the start bar). */
    static std::int64_t barNumberAt (double beat, const Input& in);

    /** The stride of the bar numbers when the labels would not fit (1 when every bar is numbered). */
    static int labelStride (float labelWidth, double pixelsPerBeat, double beatsPerBar, bool beatNumbersShown) noexcept;

private:
    std::vector<RulerTick> rulerTicks;
    std::vector<Label> labels;
    juce::Rectangle<int> band;
};

} // namespace velmora::ui
