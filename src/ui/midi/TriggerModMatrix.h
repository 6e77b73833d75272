#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class MidiTriggerDialog;

/**
    The MOD MATRIX section of the trigger window: the route rows below the section's header, their presses,
    menus, anchor drags and wheel scrolling, the route learn result and the route tooltips. It shows and acts only
    while the window has a processor and the processor's MOD MATRIX is open. Owned by the window; message thread.
*/
class TriggerModMatrix
{
public:
    explicit TriggerModMatrix (MidiTriggerDialog& owner);
    ~TriggerModMatrix();

    /** The number of routes in the processor's list (0 without one). */
    int getRouteCount() const;

    /** Clears the route hit areas (the window's paint, before the rows). */
    void clearHitAreas();
    /** Draws the route area below the header at headerY and rebuilds its hit areas (only while open). */
    void paintRoutes (juce::Graphics& g, float headerY);

    /** A press in the route area (the window's dispatch while open); true when it acted. */
    bool mouseDown (const juce::MouseEvent& e);
    /** An anchor drag; true while one runs. */
    bool mouseDrag (const juce::MouseEvent& e);
    void mouseUp();
    /** The wheel below the section header; true when it scrolled the routes. */
    bool mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel);
    /** The tooltip of a route control under the point; empty over none. */
    juce::String getTooltipAt (juce::Point<float> p) const;

    /** The window's timer: takes a learned route source. */
    void timerTick();

private:
    MidiTriggerDialog& dialog;

    JUCE_DECLARE_NON_COPYABLE (TriggerModMatrix)
};

} // namespace velmora::ui
