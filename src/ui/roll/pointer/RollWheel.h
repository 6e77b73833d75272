#pragma once

#include <cmath>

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
    /** The scroll a wheel delta gives: a progressive curve scaled by trackpadSpeed for a trackpad (smooth), else
        delta x linearFactor; 0 for a delta that is not finite.
    */
    static float scrollResponse (bool smooth, float delta, float linearFactor, float trackpadSpeed) noexcept
    {
        if (! std::isfinite (delta))
            return 0.0f;

        if (! smooth)
            return delta * linearFactor;

        const float magnitude = std::abs (delta);
        return trackpadSpeed * (delta < 0.0f ? -1.0f : 1.0f) * (15.0f * magnitude + 1.0f) * magnitude;
    }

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
