#pragma once

#include "ui/rack/canvas/LoomworkCanvas.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The canvas's pointer gestures (LoomworkCanvasInput*.cpp): a press on a card or on the empty canvas, card
    drags and their release, the right button's release, the bottom bar's items and the hover that follows
    the pointer. The gesture's state stays the canvas's (getGestureState). Message thread only.
*/
class LoomworkCanvas::Pointer
{
public:
    explicit Pointer (LoomworkCanvas& c)
        : canvas (c)
    {
    }

    void pressCardOrCanvas (const juce::MouseEvent&);
    void dragCards (const juce::MouseEvent&);
    void releaseCards();
    void releaseRightButton (juce::Point<float> pressPoint, juce::Point<int> screenPress);
    void runToolbarItem (int item);
    void updateHover (juce::Point<float> screenPoint);
    void setHoveredStepper (StepperHit);

private:
    LoomworkCanvas& canvas;

    JUCE_DECLARE_NON_COPYABLE (Pointer)
};

} // namespace velmora::ui
