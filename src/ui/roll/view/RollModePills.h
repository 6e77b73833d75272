#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollViewport;

/**
    The mode pills: one floating bar near the note canvas's lower-right corner that reads out the key and
    scale, the tuning grid, the meter, time snapping, the grid division, pitch snapping and the tuning preset,
    each a short coloured label that can be clicked.

    Keeps the bar's and each pill's rectangle as last drawn (all empty while the bar is hidden).
*/
class RollModePills
{
public:
    /** Pill ids (0 and 4 are never built). */
    enum Id
    {
        timeSnap = 1,
        pitchSnap = 2,
        keyScale = 3,
        tuningPreset = 5,
        gridDivision = 6,
        tuningGrid = 7,
        meter = 8
    };

    static constexpr int maxId = 8;

    struct Item
    {
        juce::String text;
        std::uint32_t colour = 0;
        int id = 0;
    };

    /** What the pills read of the roll for one paint. */
    struct State
    {
        bool hidden = false; ///< a panel that hides the bar is open, the Perform tool is on, or playing
        int edoDivisions = 12;
        double edoReference = 60.0;
        juce::String edoReferenceLabel;
        int meterNumerator = 4, meterDenominator = 4;
        bool followsHostMeter = false;
        bool timeSnap = true, pitchSnap = true;
        bool altHeld = false, ctrlHeld = false;
        juce::String gridLabel;
        bool tuningSnap = false, tuningLoaded = false;
        juce::String tuningName;
        bool scaleHighlight = false;
        juce::String rootName;
        int scaleIndex = 0;
        bool scaleLock = false;
        float uiScale = 1.0f;
        float velocityPanelRight = 0.0f;
        float bottomControlsBase = 0.0f;
        juce::Point<float> pointer { -1.0e9f, -1.0e9f };
    };

    /** The pills in their order, left to right. */
    static std::vector<Item> buildItems (const State& state, std::uint32_t accent, std::uint32_t play);

    /** Builds, lays out and draws the bar, and stores its rectangles. */
    void paint (juce::Graphics& g, const RollViewport& view, const State& state);

    /** Empties every rectangle (the bar is not drawn). */
    void clear() noexcept;

    /** The bar's hit area (a little larger than the bar); empty while hidden. */
    juce::Rectangle<float> getBarBounds() const noexcept { return barRect; }

    /** One pill's click area; empty when it was not drawn. */
    juce::Rectangle<float> getPillBounds (int id) const noexcept;

    /** The id of the pill under p, 0 for none. */
    int pillAt (juce::Point<float> p) const noexcept;

private:
    juce::Rectangle<float> barRect;
    std::array<juce::Rectangle<float>, maxId + 1> pillRects {};
};

} // namespace velmora::ui
