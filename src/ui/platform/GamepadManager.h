#pragma once

#include "ui/platform/GamepadState.h"

#include <juce_events/juce_events.h>

#include <array>
#include <functional>
#include <memory>
#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    What the controller poller asks of the game-controller library: SDL2's game-controller layer
    (`makeSdlGamepadBackend`), or a test's stand-in. One controller is open at a time. Message thread only.
*/
class GamepadBackend
{
public:
    enum class Axis
    {
        leftX,
        leftY,
        rightX,
        rightY,
        leftTrigger,
        rightTrigger
    };

    /** The buttons in the order the poller reads them. */
    enum class Button
    {
        a,
        b,
        x,
        y,
        dpadUp,
        dpadDown,
        dpadLeft,
        dpadRight,
        leftShoulder,
        rightShoulder,
        leftStick,
        rightStick,
        start,
        back,
        guide,
        touchpad
    };

    /** A controller added (any device index), a controller removed (its joystick instance id), or anything else. */
    struct Event
    {
        enum class Kind
        {
            added,
            removed,
            other
        };

        Kind kind = Kind::other;
        int instanceId = -1;
    };

    virtual ~GamepadBackend() = default;

    /** False when the build has no game-controller library: init then always fails. */
    virtual bool isCompiledIn() const noexcept = 0;

    /** Starts the joystick and game-controller subsystems and their events; false on failure. */
    virtual bool init() = 0;

    /** Shuts down what init started. */
    virtual void quit() = 0;

    virtual int numDevices() = 0;
    virtual bool isGameController (int deviceIndex) = 0;

    /** Opens the device as the one open controller; false when it cannot be opened. */
    virtual bool open (int deviceIndex) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const noexcept = 0;

    /** The open controller's joystick instance id, its name (empty when none is given). */
    virtual int openInstanceId() = 0;
    virtual juce::String openName() = 0;

    /** The next queued event; false when the queue is empty. */
    virtual bool pollEvent (Event& event) = 0;

    /** The open controller's raw axis value (-32768..32767), button and touchpad state. */
    virtual int rawAxis (Axis axis) = 0;
    virtual bool button (Button button) = 0;
    virtual int numTouchpads() = 0;
    virtual bool touchpadFinger (int finger, bool& down, float& x, float& y) = 0;
};

/** The SDL2 game-controller layer (a backend whose init fails when the build has no SDL2). */
std::unique_ptr<GamepadBackend> makeSdlGamepadBackend();

/**
    The process's game-controller poller. While running it polls every 16 ms on the message thread: it takes
    controllers being plugged in and out, reads the open controller into a `GamepadState` (sticks re-centred over
    the first 30 polls after each open, with a radial dead zone) and the buttons' `ButtonEdges`, and hands both to
    `onUpdate`. Unplugging the only controller gives one call with the zeroed state. It knows nothing of notes.
    Message thread only (SDL is used from that thread alone).
*/
class GamepadManager : private juce::Timer
{
public:
    /** The backend must not be null. */
    explicit GamepadManager (std::unique_ptr<GamepadBackend> backend);
    ~GamepadManager() override;

    /** The process's poller over SDL2, made on first use and kept until the process ends. */
    static GamepadManager& getInstance();

    /** Starts the library and the 16 ms poll and opens the first controller; true when running. */
    bool start();

    /** Stops polling, closes the controller and shuts the library down; no callback is made. */
    void stop();

    /** Opens the first device the library takes as a game controller, when none is open. */
    void openFirstController();

    /** Learns the sticks' resting centres over the next 30 polls (the sticks read 0 meanwhile). */
    void recentreSticks();

    /** The radial dead zone: below deadZone (0, 0), else the same direction rescaled to 0..1. */
    std::pair<float, float> applyDeadZone (float x, float y) const noexcept;

    /** One poll (the timer's): the library's events, the open controller's state and edges, the callback. */
    void timerCallback() override;

    bool isRunning() const noexcept { return running; }
    const GamepadState& getState() const noexcept { return state; }
    const ButtonEdges& getEdges() const noexcept { return edges; }
    bool isCompiledIn() const noexcept { return backend->isCompiledIn(); }

    /** What the "Game Controller" switch did when turned on. */
    enum class StartResult
    {
        started, ///< running with a controller
        noLibrary, ///< the build has no game-controller library
        libraryFailed, ///< the library did not start
        noController ///< no controller connected: the poller was stopped again
    };

    /** Starts the poller for the "Game Controller" switch; without a controller it stops again and starts nothing. */
    StartResult startForSwitch();

    /** The line the switch shows for a start result (the controller's name when one started). */
    static juce::String describeStartResult (StartResult result, const juce::String& controllerName);

    /** The "Game Controller" switch turned on (startForSwitch) or off (stop); returns and keeps the line it shows. */
    juce::String applySwitch (bool on);

    /** The line of the switch's last change, empty before the first. */
    const juce::String& getSwitchMessage() const noexcept { return switchMessage; }

    std::function<void (const GamepadState&, const ButtonEdges&)> onUpdate;
    float deadZone = 0.15f;
    float stickSpeed = 1.0f; ///< consumers multiply stick-driven movement by it

private:
    void closeController();
    void readController();

    std::unique_ptr<GamepadBackend> backend;
    bool running = false;
    GamepadState state;
    ButtonEdges edges;
    std::array<float, 4> stickOffsets {};
    std::array<float, 4> calibrationSums {};
    int calibrationTicksLeft = 0;
    int calibrationSamples = 0;
    bool notifyDisconnect = false;
    juce::String switchMessage;

    JUCE_DECLARE_NON_COPYABLE (GamepadManager)
};

} // namespace velmora::ui
