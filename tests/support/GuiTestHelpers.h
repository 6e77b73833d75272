#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace testsupport
{
/** A left-button mouse event on a component at a position (pressed at `down`, the same by default). */
inline juce::MouseEvent mouseEventAt (juce::Component& c, juce::Point<float> p,
                                      std::optional<juce::Point<float>> down = {})
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, down.value_or (p), now, 1, false);
}

/** The component and its children painted into an image of its size. */
inline juce::Image paintComponent (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}
} // namespace testsupport
