/*
 * Polls one game controller on a timer and hands its state, plus the button changes since the
 * previous poll, to onUpdate. start() brings up the backend, opens the first usable device and
 * starts the timer; each tick drains the backend's events, follows controllers coming and going,
 * then reads the open one. Every opening restarts a short stick calibration, whose offsets are
 * subtracted before the dead zone is applied. startForSwitch() and applySwitch() wrap this for an
 * on/off switch, turning the outcome into a message.
 */
#include "ui/platform/GamepadManager.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr int gamepadPollMs = 16;
// At 16 ms a poll, 30 polls make calibration last about half a second.
constexpr int gamepadCalibrationPolls = 30;
constexpr float gamepadMaxStickOffset = 0.35f;
} // namespace

GamepadManager::GamepadManager (std::unique_ptr<GamepadBackend> backendToUse)
    : backend (std::move (backendToUse))
{
    jassert (backend != nullptr);
}

GamepadManager::~GamepadManager() { stop(); }

GamepadManager& GamepadManager::getInstance()
{
    static GamepadManager instance (makeSdlGamepadBackend());
    return instance;
}

// True means the backend is running, not that a controller was found; one plugged in later is
// opened by timerCallback(). After a failed init nothing is left running, so a later call tries
// again.
bool GamepadManager::start()
{
    if (running)
        return true;

    if (! backend->init())
        return false;

    running = true;
    openFirstController();
    startTimer (gamepadPollMs);
    return true;
}

void GamepadManager::stop()
{
    if (! running)
        return;

    // The timer goes first so that no tick polls a backend that has quit, and the controller is
    // closed while the backend is still up.
    stopTimer();
    closeController();
    backend->quit();
    running = false;
    state.connected = false;
}

void GamepadManager::openFirstController()
{
    if (backend->isOpen())
        return;

    const int count = backend->numDevices();

    for (int i = 0; i < count; ++i)
    {
        // A device that is no game controller or fails to open is passed over, so a later one in
        // the list can still be used.
        if (! backend->isGameController (i) || ! backend->open (i))
            continue;

        state.connected = true;
        state.name = backend->openName();
        recentreSticks();
        return;
    }
}

void GamepadManager::recentreSticks()
{
    // Only the running sums restart here; stickOffsets keeps its old values until a calibration
    // with at least one sample ends.
    calibrationTicksLeft = gamepadCalibrationPolls;
    calibrationSamples = 0;
    calibrationSums.fill (0.0f);
}

// Works on the stick's length rather than on each axis, so direction is kept. The range beyond the
// dead zone is stretched to 0..1 to avoid a jump at its edge: with a dead zone of 0.2, (0.6, 0)
// has length 0.6, giving (0.6 - 0.2) / 0.8 = 0.5 and so (0.5, 0). Lengths above 1, as in a full
// diagonal, are capped at 1.
std::pair<float, float> GamepadManager::applyDeadZone (float x, float y) const noexcept
{
    const float m = std::sqrt (x * x + y * y);

    // Written as a negated comparison so that a NaN length also yields zero; the second test
    // prevents a division by zero when the dead zone is 0.
    if (! (m >= deadZone) || m <= 0.0f)
        return { 0.0f, 0.0f };

    const float s = std::min (1.0f, (m - deadZone) / (1.0f - deadZone));
    return { x / m * s, y / m * s };
}

void GamepadManager::closeController()
{
    if (backend->isOpen())
        backend->close();
}

void GamepadManager::timerCallback()
{
    if (! running)
        return;

    GamepadBackend::Event event;

    // Drains all waiting events before reading, so the state below comes from the controller that
    // is open after them.
    while (backend->pollEvent (event))
    {
        if (event.kind == GamepadBackend::Event::Kind::added)
        {
            if (! backend->isOpen())
                openFirstController();
        }
        else if (event.kind == GamepadBackend::Event::Kind::removed)
        {
            // Removal of some other controller leaves the open one alone.
            if (backend->isOpen() && event.instanceId == backend->openInstanceId())
            {
                backend->close();
                // Clears held buttons and the name, so a successor starts from a blank state; a
                // button already down on it then counts as newly pressed.
                state = {};
                notifyDisconnect = true;
                openFirstController();

                // The next controller took over within this poll: no disconnect to report
                if (backend->isOpen())
                    notifyDisconnect = false;
            }
        }
    }

    if (backend->isOpen())
    {
        readController();

        // Runs on every poll with an open controller, whether or not anything changed.
        if (onUpdate)
            onUpdate (state, edges);

        return;
    }

    // Reports a disconnect once, with the cleared state and without the edges of the last read;
    // after that onUpdate stays silent until a controller is open again.
    if (notifyDisconnect)
    {
        notifyDisconnect = false;
        edges = {};

        if (onUpdate)
            onUpdate (state, edges);
    }
}

void GamepadManager::readController()
{
    using Axis = GamepadBackend::Axis;
    using Button = GamepadBackend::Button;

    // Copied before any field is overwritten, since the edges at the end compare against it.
    const GamepadState previous = state;
    const auto axis = [this] (Axis a) { return (float) backend->rawAxis (a) / 32767.0f; };
    const std::array<float, 4> raw { axis (Axis::leftX), axis (Axis::leftY), axis (Axis::rightX), axis (Axis::rightY) };

    if (calibrationTicksLeft > 0)
    {
        const auto magnitude = [] (float x, float y) { return std::sqrt (x * x + y * y); };

        // A poll counts as a rest sample only if both sticks are under half deflection. A skipped
        // poll still uses up a tick, so calibration ends on time even if a stick is held.
        if (magnitude (raw[0], raw[1]) < 0.5f && magnitude (raw[2], raw[3]) < 0.5f)
        {
            for (size_t i = 0; i < raw.size(); ++i)
                calibrationSums[i] += raw[i];

            ++calibrationSamples;
        }

        // The mean becomes the rest offset: samples averaging 0.05 on an axis make a later raw
        // 0.05 read as 0. The clamp limits how far a stick held slightly off centre can shift it.
        // With no samples the former offsets stay.
        if (--calibrationTicksLeft == 0 && calibrationSamples > 0)
            for (size_t i = 0; i < raw.size(); ++i)
                stickOffsets[i] = std::clamp (calibrationSums[i] / (float) calibrationSamples, -gamepadMaxStickOffset,
                                              gamepadMaxStickOffset);

        // Sticks report centre during calibration, while triggers, buttons and touchpad are
        // already live.
        state.leftX = state.leftY = state.rightX = state.rightY = 0.0f;
    }
    else
    {
        std::tie (state.leftX, state.leftY) = applyDeadZone (raw[0] - stickOffsets[0], raw[1] - stickOffsets[1]);
        std::tie (state.rightX, state.rightY) = applyDeadZone (raw[2] - stickOffsets[2], raw[3] - stickOffsets[3]);
    }

    state.leftTrigger = std::max (0.0f, axis (Axis::leftTrigger));
    state.rightTrigger = std::max (0.0f, axis (Axis::rightTrigger));

    state.buttonA = backend->button (Button::a);
    state.buttonB = backend->button (Button::b);
    state.buttonX = backend->button (Button::x);
    state.buttonY = backend->button (Button::y);
    state.dpadUp = backend->button (Button::dpadUp);
    state.dpadDown = backend->button (Button::dpadDown);
    state.dpadLeft = backend->button (Button::dpadLeft);
    state.dpadRight = backend->button (Button::dpadRight);
    state.leftShoulder = backend->button (Button::leftShoulder);
    state.rightShoulder = backend->button (Button::rightShoulder);
    state.leftStickClick = backend->button (Button::leftStick);
    state.rightStickClick = backend->button (Button::rightStick);
    state.startButton = backend->button (Button::start);
    state.backButton = backend->button (Button::back);
    state.guideButton = backend->button (Button::guide);
    state.touchpadClick = backend->button (Button::touchpad);

    state.touchpadCount = backend->numTouchpads();
    state.finger0Down = state.finger1Down = false;
    state.finger0X = state.finger0Y = state.finger1X = state.finger1Y = 0.0f;

    if (state.touchpadCount > 0)
    {
        // A failed query may have written to its outputs, so the finger is set back to up at 0, 0.
        if (! backend->touchpadFinger (0, state.finger0Down, state.finger0X, state.finger0Y))
            state.finger0Down = false, state.finger0X = state.finger0Y = 0.0f;

        if (! backend->touchpadFinger (1, state.finger1Down, state.finger1X, state.finger1Y))
            state.finger1Down = false, state.finger1X = state.finger1Y = 0.0f;
    }

    // Swapping the arguments detects a release instead: before && ! now.
    const auto pressed = [] (bool now, bool before) { return now && ! before; };
    edges.aPressed = pressed (state.buttonA, previous.buttonA);
    edges.aReleased = pressed (previous.buttonA, state.buttonA);
    edges.bPressed = pressed (state.buttonB, previous.buttonB);
    edges.bReleased = pressed (previous.buttonB, state.buttonB);
    edges.xPressed = pressed (state.buttonX, previous.buttonX);
    edges.xReleased = pressed (previous.buttonX, state.buttonX);
    edges.yPressed = pressed (state.buttonY, previous.buttonY);
    edges.yReleased = pressed (previous.buttonY, state.buttonY);
    edges.dpadUpPressed = pressed (state.dpadUp, previous.dpadUp);
    edges.dpadDownPressed = pressed (state.dpadDown, previous.dpadDown);
    edges.dpadLeftPressed = pressed (state.dpadLeft, previous.dpadLeft);
    edges.dpadRightPressed = pressed (state.dpadRight, previous.dpadRight);
    edges.leftShoulderPressed = pressed (state.leftShoulder, previous.leftShoulder);
    edges.rightShoulderPressed = pressed (state.rightShoulder, previous.rightShoulder);
    edges.leftStickPressed = pressed (state.leftStickClick, previous.leftStickClick);
    edges.rightStickPressed = pressed (state.rightStickClick, previous.rightStickClick);
    edges.startPressed = pressed (state.startButton, previous.startButton);
    edges.backPressed = pressed (state.backButton, previous.backButton);
    edges.touchpadPressed = pressed (state.touchpadClick, previous.touchpadClick);
}

GamepadManager::StartResult GamepadManager::startForSwitch()
{
    if (! backend->isCompiledIn())
        return StartResult::noLibrary;

    if (! start())
        return StartResult::libraryFailed;

    // start() has already tried to open a device, so this is settled here. Stopping again means
    // the switch does not keep polling for a controller that may arrive later.
    if (! state.connected)
    {
        stop();
        return StartResult::noController;
    }

    return StartResult::started;
}

juce::String GamepadManager::describeStartResult (StartResult result, const juce::String& controllerName)
{
    switch (result)
    {
        case StartResult::started:
            return "Game controller: " + (controllerName.isEmpty() ? juce::String ("connected") : controllerName);
        case StartResult::noLibrary:
            return "Game controller: this build has no game-controller support (SDL2) - nothing started";
        case StartResult::libraryFailed:
            return "Game controller: the game-controller library did not start - nothing started";
        case StartResult::noController:
            // Falls out to the final return, which also gives the function a result for a value
            // outside the enum.
            break;
    }

    return "Game controller: no controller connected - nothing started";
}

juce::String GamepadManager::applySwitch (bool on)
{
    if (on)
    {
        const auto result = startForSwitch();
        // The name is only used for a started result, where openFirstController() has filled it
        // in.
        switchMessage = describeStartResult (result, state.name);
    }
    else
    {
        stop();
        switchMessage = "Game controller: off";
    }

    return switchMessage;
}

} // namespace velmora::ui
