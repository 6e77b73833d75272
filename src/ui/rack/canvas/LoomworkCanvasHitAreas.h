#pragma once

#include "ui/rack/canvas/LoomworkCanvas.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    What lies under a screen point of the canvas: the bottom bar's items, the cards' sockets, port labels and
    badges, pads, cells, steppers and buttons, the wires and the note-module faces. It reads the canvas's
    present cards and view and changes nothing. Message thread only.
*/
class LoomworkCanvas::HitAreas
{
public:
    explicit HitAreas (const LoomworkCanvas& c)
        : canvas (c)
    {
    }

    /** The bottom bar's items: 0 "-", 1 zoom, 2 "+", 3 "FIT", 4 "+ ADD", 5 "TIDY", 7 "FLOW", 8-10 the
        backgrounds, 11 brightness; screen pixels, empty for other ids. */
    juce::Rectangle<float> toolbarItemBounds (int item) const;
    int toolbarItemAt (juce::Point<float> screenPoint) const;
    /** The bottom bar's view panel (tidy, background, brightness, flow); a row up on narrow canvases. */
    juce::Rectangle<float> viewPanelBounds() const;

    juce::Rectangle<float> portMenuBounds (const Card&, int port, bool isOutput) const; ///< screen
    Hit socketAt (juce::Point<float> screenPoint) const;
    Hit portMenuAt (juce::Point<float> screenPoint) const;
    Hit portBadgeAt (juce::Point<float> screenPoint) const;
    Hit padAt (juce::Point<float> screenPoint) const;
    Hit cellAt (juce::Point<float> screenPoint) const;
    int padsToggleAt (juce::Point<float> screenPoint) const;
    int actionButtonAt (juce::Point<float> screenPoint) const;
    int swapButtonAt (juce::Point<float> screenPoint) const;
    StepperHit stepperAt (juce::Point<float> screenPoint) const;

    /** The topmost card under a canvas point, or -1. */
    int cardAt (juce::Point<float> canvasPoint) const;

    /** The wire a handled (not shared-voices, not special) wire lies within 6 px of a screen point, or -1. */
    int linkAt (juce::Point<float> screenPoint) const;

    /** The key strip of a face, or the plane of a "MAP" face (screen). */
    juce::Rectangle<float> faceHotArea (const Card&) const;
    /** The 12-unit velocity strip of a face (screen). */
    juce::Rectangle<float> faceSliderArea (const Card&) const;

    /** An area of the canvas in screen coordinates of the desktop. */
    juce::Rectangle<int> toScreenArea (juce::Rectangle<float> local) const;

private:
    const LoomworkCanvas& canvas;

    JUCE_DECLARE_NON_COPYABLE (HitAreas)
};

} // namespace velmora::ui
