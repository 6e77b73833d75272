#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The computer keyboard MIDI window, a child of the piano-roll canvas.

    So far only an empty component that the canvas can own, place and release; its content and
    controls are not built yet.
*/
class KeyboardMidiDialog : public juce::Component
{
public:
    KeyboardMidiDialog() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyboardMidiDialog)
};
