#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The row painters of the Design modal's settings sections: each draws one row at the running y across the
    content (x, width), hands back the rectangle a press hits and moves y down by the row's advance. Every length
    is multiplied by the scale s. Sliders take a position 0..1 and draw its value text in the accent colour.
*/
struct DesignModalRows
{
    DesignModalRows (juce::Graphics& graphics, float left, float contentWidth, float top, float scale,
                     juce::Colour accentColour) noexcept
        : g (graphics)
        , x (left)
        , width (contentWidth)
        , y (top)
        , s (scale)
        , accent (accentColour)
    {
    }

    juce::Graphics& g;
    float x = 0.0f, width = 0.0f, y = 0.0f, s = 1.0f;
    juce::Colour accent;
    juce::Point<float> pointer { -1.0e6f, -1.0e6f }; ///< the mouse, for the hover of the reset link

    /** The section title with its subtitle; with a reset link, its rectangle (else empty), lit while resetHovered
        or while the pointer is on it. Advances 24.
    */
    juce::Rectangle<float> drawSectionHeader (const juce::String& title, const juce::String& subtitle, bool withDivider,
                                              bool withResetLink, bool resetHovered);

    /** A sub-header with its note over [left, left + w); topsColumn leaves out the divider. Advances 20. */
    void drawSubHeader (const juce::String& title, const juce::String& note, float left, float w, bool topsColumn);

    /** The label of a row in its label column (indented sub-rows sit 12 further in with a guide line). */
    void drawRowLabel (const juce::String& label, float left, float w, float rowTop, float rowHeight, bool indented);

    /** A slider row: label column, track, knob at position, value text. Returns the track's hit box. Advances 28. */
    juce::Rectangle<float> drawSliderRow (const juce::String& label, float position, const juce::String& valueText,
                                          float left, float w, bool indented);

    /** A choice row of equal segments; segments receives one rectangle per choice. Advances 30. */
    void drawChoiceRow (const juce::String& label, const juce::StringArray& choices, int chosen, float left, float w,
                        bool indented, juce::Array<juce::Rectangle<float>>& segments);

    /** A title, a hint and a switch at the right edge; returns the switch's hit box. Advances 22. */
    juce::Rectangle<float> drawToggleRow (const juce::String& title, const juce::String& hint, bool on);

    /** A label and value line over a track at position; returns the w x 24 hit box. Advances 24 when advance. */
    juce::Rectangle<float> drawLabelledSlider (const juce::String& label, const juce::String& valueText, float position,
                                               float left, float w, bool advance);

    /** A button with curved corners and its centred text. */
    void drawDesignButton (juce::Rectangle<float> area, const juce::String& text);

    /** The track of a slider drawn by drawSliderRow or drawLabelledSlider: x from the hit box's left across its
        width. The position under an x (0..1).
    */
    static float positionInTrack (juce::Rectangle<float> hitBox, float px) noexcept;

    /** A label column and value column of a slider or choice row of width w. */
    float labelColumn (float w) const noexcept { return std::min (0.3f * w, 118.0f * s); }
    float valueColumn (float w) const noexcept { return std::min (0.15f * w, 58.0f * s); }
};

} // namespace velmora::ui
