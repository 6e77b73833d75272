#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The Rhythm tool window, a child of the piano-roll canvas.

    So far only an empty component that the canvas can own, place and release; its content and
    controls are not built yet.
*/
class RhythmDialog : public juce::Component
{
public:
    RhythmDialog() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RhythmDialog)
};
