#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The MIDI drag-out button near the roll's lower-right corner: where its painter last put it (empty while
    hidden) and the pressed and hovered looks it is drawn with.
*/
class RollDragOutButton
{
public:
    juce::Rectangle<float> getBounds() const noexcept { return bounds; }
    void setBounds (juce::Rectangle<float> newBounds) noexcept { bounds = newBounds; }
    bool contains (juce::Point<float> p) const noexcept { return bounds.contains (p); }

    bool isPressed() const noexcept { return pressed; }
    void setPressed (bool on) noexcept { pressed = on; }
    bool isHovered() const noexcept { return hovered; }
    void setHovered (bool on) noexcept { hovered = on; }

    /** The y the roll's lower-right controls rest on: above the dock (the note area's bottom), clear of the
        canvas's bottom.
    */
    static float getBottomControlsBase (juce::Rectangle<float> noteArea, int canvasHeight) noexcept
    {
        return std::min (noteArea.getBottom(), (float) canvasHeight - 20.0f);
    }

    /** Top of the button: the lowest y the quick action rail may use (no other button is stacked below it yet). */
    static float getDragOutButtonTop (juce::Rectangle<float> noteArea, int canvasHeight) noexcept
    {
        return getBottomControlsBase (noteArea, canvasHeight) - 24.0f;
    }

    /** Draws the button at the note area's lower-right corner and sets its bounds; while not shown (an overlay or
        the Design modal open, the Perform tool) it draws nothing and its bounds are empty. With exportable content it
        takes the theme's play colour (darker while pressed, lighter while hovered), otherwise the floating panel's.
    */
    void drawMidiDragOutButton (juce::Graphics& g, juce::Rectangle<float> noteArea, int canvasHeight, bool shown,
                                bool exportable);

private:
    juce::Rectangle<float> bounds;
    bool pressed = false;
    bool hovered = false;
};

} // namespace velmora::ui
