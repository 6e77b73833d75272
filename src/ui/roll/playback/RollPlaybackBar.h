#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The playback bar across the top of the roll: the grid-menu button, the pattern area with its TIMELINE |
    PATTERN switch, the TRIGGER button with its gear button and, inside a host, the "Space:" setting; the tool
    row at its right end is drawn by RollToolButtons.

    computeLayout places the controls for a bar of a given size; paint draws them plainly (the bar's gradient,
    button faces and labels). The roll copies the placed rectangles into the header's hit areas on every paint,
    so a control that is not drawn keeps an empty rectangle.
*/
class RollPlaybackBar
{
public:
    struct Input
    {
        float width = 0.0f; ///< the roll's width
        float height = 0.0f; ///< the bar's height
        float uiScale = 1.0f;
        float toolRowX = 0.0f; ///< left edge of the tool row
        bool insideHost = false; ///< the roll has a processor that runs inside a host
        bool showTimelineSwitch = false; ///< the roll has an owner that answers the TIMELINE | PATTERN switch
    };

    struct Layout
    {
        juce::Rectangle<float> bar, gridMenu, trigger, gear, spaceLabel, spacePill;
        float spaceSeparatorX = 0.0f;
        float patternAreaStart = 0.0f; ///< right edge of the grid-menu button
        float patternX = 0.0f, patternLimit = 0.0f; ///< where the pattern pill may go and its widest
        juce::Rectangle<float> source[2]; ///< the switch's TIMELINE and PATTERN sides (empty when it does not fit)
        juce::Rectangle<float> patternPill; ///< the pattern pill (empty when it is not drawn)
    };

    struct Look
    {
        juce::Colour base, buttonTop, buttonBottom, buttonHighlight, buttonOutline, play, accent2, text, dimText;
        bool light = false;
        bool triggerMode = false;
        bool outputDisabled = false; ///< the output is switched off: TRIGGER's lit face is nearly grey
        bool spaceBarToHost = false;
        bool timelineIsSource = false; ///< the switch shows TIMELINE as chosen, else PATTERN
        int hovered = 0; ///< 1 TRIGGER, 2 gear, else none
    };

    static Layout computeLayout (const Input& in) noexcept;

    /** The bar's gradient background kept as one image at the context's pixel scale (1..4) and drawn scaled back;
        it is painted again only when its key (the size, the pixel scale, the two gradient colours and the light
        flag) changes. Message thread only.
    */
    class BackgroundCache
    {
    public:
        void draw (juce::Graphics& g, juce::Rectangle<float> bar, const Look& look);

        /** A 64-bit mix of everything the background image depends on. */
        static std::uint64_t makeKey (float width, float height, float pixelScale, juce::Colour top,
                                      juce::Colour bottom, bool light) noexcept;

        /** How often the image was painted (for tests). */
        int getRenderCount() const noexcept { return renders; }

    private:
        juce::Image image;
        std::uint64_t key = 0;
        int renders = 0;
    };

    /** The background's two gradient colours for a base colour: { top, bottom }. */
    static std::pair<juce::Colour, juce::Colour> backgroundColours (juce::Colour base, bool light) noexcept;

    /** Paints the bar; the background comes from the cache when one is given. */
    static void paint (juce::Graphics& g, const Layout& layout, const Look& look, BackgroundCache* cache = nullptr);
};

} // namespace velmora::ui
