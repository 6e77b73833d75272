#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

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
        bool sourceSwitch = false; ///< the roll has an owner that answers the TIMELINE | PATTERN switch
    };

    struct Layout
    {
        juce::Rectangle<float> bar, gridMenu, trigger, gear, spaceLabel, spacePill;
        float spaceSeparatorX = 0.0f;
        float patternAreaStart = 0.0f; ///< right edge of the grid-menu button
        float patternX = 0.0f, patternLimit = 0.0f; ///< where the pattern pill may go and its widest
        juce::Rectangle<float> source[2]; ///< the switch's TIMELINE and PATTERN sides (empty when it does not fit)
    };

    struct Look
    {
        juce::Colour base, buttonTop, buttonBottom, buttonHighlight, buttonOutline, play, accent2, text, dimText;
        bool light = false;
        bool triggerMode = false;
        bool spaceDrivesHost = false;
        bool timelineChosen = false; ///< the switch shows TIMELINE as chosen, else PATTERN
        int hovered = 0; ///< 1 TRIGGER, 2 gear, else none
    };

    static Layout computeLayout (const Input& in) noexcept;

    static void paint (juce::Graphics& g, const Layout& layout, const Look& look);
};

} // namespace velmora::ui
