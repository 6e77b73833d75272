#pragma once

#include <juce_core/juce_core.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** One poll of the open game controller: sticks after calibration and dead zone (-1..1), triggers (0..1), the
    buttons held, touchpad fingers 0 and 1 of touchpad 0 (0..1), and whether a controller is open with its name.
*/
struct GamepadState
{
    float leftX = 0.0f, leftY = 0.0f;
    float rightX = 0.0f, rightY = 0.0f;
    float leftTrigger = 0.0f, rightTrigger = 0.0f;
    bool buttonA = false, buttonB = false, buttonX = false, buttonY = false;
    bool dpadUp = false, dpadDown = false, dpadLeft = false, dpadRight = false;
    bool leftShoulder = false, rightShoulder = false;
    bool leftStickClick = false, rightStickClick = false;
    bool startButton = false, backButton = false, guideButton = false;
    bool touchpadClick = false;
    bool finger0Down = false;
    float finger0X = 0.0f, finger0Y = 0.0f;
    bool finger1Down = false;
    float finger1X = 0.0f, finger1Y = 0.0f;
    int touchpadCount = 0;
    bool connected = false;
    juce::String name;
};

/** The buttons that went down (or, for the face buttons, up) since the previous poll; each true in that poll only. */
struct ButtonEdges
{
    bool aPressed = false, aReleased = false;
    bool bPressed = false, bReleased = false;
    bool xPressed = false, xReleased = false;
    bool yPressed = false, yReleased = false;
    bool dpadUpPressed = false, dpadDownPressed = false, dpadLeftPressed = false, dpadRightPressed = false;
    bool leftShoulderPressed = false, rightShoulderPressed = false;
    bool leftStickPressed = false, rightStickPressed = false;
    bool startPressed = false, backPressed = false;
    bool touchpadPressed = false;
};

} // namespace velmora::ui
