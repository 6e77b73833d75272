#pragma once

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    What the roll's wheel handler keeps between two wheel events.

    A zoom (Ctrl or Alt wheel) marks a zoom gesture: the inertial wheel events that trail it are then
    ignored instead of scrolling, until a plain wheel event ends the gesture. The tutorial's navigation step
    counts the wheel's scroll movement until it passes a threshold.
*/
class RollWheel
{
public:
    bool isZoomGestureActive() const noexcept { return zoomGestureActive; }
    void setZoomGestureActive (bool active) noexcept { zoomGestureActive = active; }

    /** Adds scroll movement for the tutorial; true (and the count restarts) once it passes 0.6. */
    bool addNavigation (float amount) noexcept
    {
        navigationAmount += amount;

        if (navigationAmount <= 0.6f)
            return false;

        navigationAmount = 0.0f;
        return true;
    }

private:
    bool zoomGestureActive = false;
    float navigationAmount = 0.0f;
};

} // namespace velmora::ui
