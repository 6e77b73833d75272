/*
 * Checks the gamepad poller from raw device values to the state and button edges it reports, first
 * on a scripted library and then, where SDL2 is built in, on SDL's virtual controller. The cases
 * call the timer callback by hand, so a poll happens exactly when a case asks for it. In each poll
 * the manager reads events, axes and buttons through its backend, learns or subtracts the stick
 * centres, applies the dead zone and hands the result to onUpdate. Centres are learned during the
 * first 30 polls after a controller is opened, so cases that need stick values let those pass
 * first. The last case checks that starting and stopping leaves the process's signal handling and
 * other SDL users alone.
 */
#include "ui/platform/GamepadManager.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <deque>
#include <vector>

#if VELMORA_HAS_SDL2
    #include <SDL.h>
    #include <csignal>
#endif

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace gamepadmanagertest
{
namespace
{
/** A controller the fake library offers. */
struct FakeController
{
    // Identifies the controller for as long as it is plugged in, while its index in the device
    // list changes when an earlier one is removed.
    int instanceId = 0;
    juce::String name;
    // Both true for a usable controller. A case clears one of them to get a device that the
    // manager has to pass over.
    bool isController = true, opens = true;
    // Raw values as SDL gives them, -32768 to 32767, indexed by the backend's axis enum: 0 and 1
    // are the left stick, 2 is the right stick's x, and 4 and 5 are the triggers.
    std::array<int, 6> axes {};
    std::array<bool, 16> buttons {};
    int touchpads = 0;
    bool fingerDown = false;
    float fingerX = 0.0f, fingerY = 0.0f;
};

/** The fake library's devices, queued events and counts; the test keeps it, the backend points at it. A removed
    controller stays open (reading nothing) until the poller closes it, as SDL's handles do.
*/
struct FakeLibrary
{
    bool compiledIn = true, initWorks = true;
    // Starts are counted when they succeed, so the difference of the two counts is the number of
    // starts not yet undone.
    int inits = 0, quits = 0;
    std::vector<FakeController> devices;
    std::deque<GamepadBackend::Event> events;
    // The instance id of the open controller, or -1 when none is open.
    int openId = -1;
    FakeController removed;

    // The open controller, found by id. If it has been unplugged or none is open, the reference is
    // to a blank one that is reset on each call, so reads give 0 and earlier writes to it are
    // lost. The reference must not be kept across plugging or unplugging, which moves the list's
    // elements.
    FakeController& open()
    {
        for (auto& d : devices)
            if (d.instanceId == openId)
                return d;

        removed = {};
        return removed;
    }

    // The position in the device list, or -1 if the open controller is no longer there. A case has
    // to know it is there before it uses the result as an index.
    int openIndex() const
    {
        for (size_t i = 0; i < devices.size(); ++i)
            if (devices[i].instanceId == openId)
                return (int) i;

        return -1;
    }

    void unplug (size_t index)
    {
        // Read before the erase, which destroys the element. The open id is left alone on purpose:
        // closing is up to the manager once it sees the event.
        const int id = devices[index].instanceId;
        devices.erase (devices.begin() + (long) index);
        events.push_back ({ GamepadBackend::Event::Kind::removed, id });
    }

    void plug (FakeController controller)
    {
        devices.push_back (std::move (controller));
        // The event carries no usable id, so it tells the manager that something was added but not
        // what.
        events.push_back ({ GamepadBackend::Event::Kind::added, -1 });
    }
};

// Answers the manager's calls from the fake library. It holds a reference, so the library has to
// be declared before the manager that owns this backend.
class FakeBackend final : public GamepadBackend
{
public:
    explicit FakeBackend (FakeLibrary& libraryToUse)
        : library (libraryToUse)
    {
    }

    bool isCompiledIn() const noexcept override { return library.compiledIn; }

    bool init() override
    {
        // Fails when either switch is off, and then counts nothing, so a start that failed needs
        // no matching quit.
        const bool works = library.compiledIn && library.initWorks;
        library.inits += works ? 1 : 0;
        return works;
    }

    void quit() override { ++library.quits; }
    int numDevices() override { return (int) library.devices.size(); }
    bool isGameController (int i) override { return library.devices[(size_t) i].isController; }

    bool open (int i) override
    {
        // A failed open leaves the open id as it was, so the manager can go on to the next device.
        if (! library.devices[(size_t) i].opens)
            return false;

        // The id is stored and not the index, since an index would point at another controller
        // after a removal.
        library.openId = library.devices[(size_t) i].instanceId;
        return true;
    }

    void close() override { library.openId = -1; }
    // Stays true after the open controller is unplugged, until close() is called. A manager that
    // waited for this to turn false would miss the removal.
    bool isOpen() const noexcept override { return library.openId >= 0; }
    int openInstanceId() override { return library.openId; }
    juce::String openName() override { return library.open().name; }

    bool pollEvent (Event& event) override
    {
        // Events are given out one per call in the order they were queued; false ends the
        // manager's loop.
        if (library.events.empty())
            return false;

        event = library.events.front();
        library.events.pop_front();
        return true;
    }

    int rawAxis (Axis axis) override { return library.open().axes[(size_t) axis]; }
    bool button (Button b) override { return library.open().buttons[(size_t) b]; }
    int numTouchpads() override { return library.open().touchpads; }

    bool touchpadFinger (int finger, bool& down, float& x, float& y) override
    {
        // Finger 0 can be read. For another finger the outputs are left untouched, so the caller
        // has to supply the values for a failed read.
        if (finger != 0)
            return false;

        down = library.open().fingerDown;
        x = library.open().fingerX;
        y = library.open().fingerY;
        return true;
    }

private:
    FakeLibrary& library;
};

int rawOf (float v) { return (int) std::lround (v * 32767.0f); }

class GamepadManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // State and edges are stored side by side, so the same index in both lists belongs to the
        // same callback. Both are copied, as the manager goes on changing its own.
        manager.onUpdate = [this] (const GamepadState& state, const ButtonEdges& edges)
        {
            states.push_back (state);
            allEdges.push_back (edges);
        };
    }

    FakeController controller (int id, const juce::String& name)
    {
        FakeController c;
        c.instanceId = id;
        c.name = name;
        return c;
    }

    /** Polls n times (the timer's ticks). */
    void poll (int n = 1)
    {
        for (int i = 0; i < n; ++i)
            manager.timerCallback();
    }

    // Declared before the manager, whose backend refers to it, so it is also destroyed after it.
    FakeLibrary library;
    GamepadManager manager { std::make_unique<FakeBackend> (library) };
    std::vector<GamepadState> states;
    std::vector<ButtonEdges> allEdges;
};

TEST_F (GamepadManagerTest, DeadZoneIsRadialAndRescalesTheRestOfTheTravel)
{
    struct Case
    {
        float x, y, expectedX, expectedY;
    };

    // A point on the diagonal at distance 0.575 from the centre. The dead zone is 0.15 and the
    // rest is stretched over 0.85, so the length becomes (0.575 - 0.15) / 0.85 = 0.5.
    const float diagonal = 0.575f / std::sqrt (2.0f);
    // The diagonal case tells a radial zone from one per axis: length 0.5 shared by two axes is
    // 0.3536 each, where a zone per axis would give (0.4066 - 0.15) / 0.85 = 0.302. The corner (1,
    // 1) has length 1.414, which is cut to 1, so both axes read 0.7071.
    const Case cases[] = {
        { 0.14f, 0.0f, 0.0f, 0.0f },
        { 0.0f, -0.1f, 0.0f, 0.0f },
        { 0.575f, 0.0f, 0.5f, 0.0f },
        { 0.0f, -0.575f, 0.0f, -0.5f },
        { diagonal, diagonal, 0.3536f, 0.3536f },
        { 1.0f, 0.0f, 1.0f, 0.0f },
        { 1.0f, 1.0f, 0.7071f, 0.7071f },
    };

    for (const auto& c : cases)
    {
        const auto [x, y] = manager.applyDeadZone (c.x, c.y);
        EXPECT_NEAR (x, c.expectedX, 1.0e-3f) << c.x << ", " << c.y;
        EXPECT_NEAR (y, c.expectedY, 1.0e-3f) << c.x << ", " << c.y;
    }
}

TEST_F (GamepadManagerTest, StickCentresAreLearnedOverThirtyPollsAndClamped)
{
    auto pad = controller (7, "Pad");
    pad.axes[0] = rawOf (0.1f);
    pad.axes[1] = rawOf (-0.05f);
    pad.axes[2] = rawOf (0.4f); // right stick resting far off centre
    library.devices.push_back (pad);
    ASSERT_TRUE (manager.start());
    EXPECT_TRUE (manager.getState().connected);
    EXPECT_EQ (manager.getState().name, "Pad");

    // The polls that learn the centres. Each still makes a callback, with the sticks held at 0.
    poll (30);
    ASSERT_EQ (states.size(), 30u);
    EXPECT_EQ (states[10].leftX, 0.0f) << "the sticks read 0 while calibrating";

    // The first poll that uses the centres: the left stick is on its own, and the right one is 0.4
    // - 0.35 = 0.05 away, inside the dead zone.
    poll();
    EXPECT_EQ (manager.getState().leftX, 0.0f);
    EXPECT_EQ (manager.getState().leftY, 0.0f);
    EXPECT_EQ (manager.getState().rightX, 0.0f);

    // The right stick's offset was learned only as 0.35: at raw 0.9 it reads 0.55 before the dead zone
    library.open().axes[2] = rawOf (0.9f);
    poll();
    EXPECT_NEAR (manager.getState().rightX, (0.55f - 0.15f) / 0.85f, 1.0e-3f);

    // Samples taken with a stick at half travel or more are not used
    manager.recentreSticks();
    library.open().axes = {};
    library.open().axes[0] = rawOf (0.6f);
    poll (15);
    library.open().axes[0] = rawOf (0.0f);
    poll (15);
    // If the 15 samples at 0.6 counted, the average with the 15 at 0 would put the centre at 0.3
    // and this position would read 0. With the centre at 0 it reads 0.15 / 0.85, about 0.176.
    library.open().axes[0] = rawOf (0.3f);
    poll();
    EXPECT_NEAR (manager.getState().leftX, (0.3f - 0.15f) / 0.85f, 1.0e-3f) << "the centre stayed at 0";
}

TEST_F (GamepadManagerTest, StateMappingAndButtonEdges)
{
    auto pad = controller (3, "Pad");
    pad.touchpads = 1;
    pad.fingerDown = true;
    pad.fingerX = 0.25f;
    pad.fingerY = 0.75f;
    pad.axes[4] = rawOf (0.5f);
    // The lowest raw value, below what a trigger at rest gives, to check the lower clamp.
    pad.axes[5] = -32768;
    library.devices.push_back (pad);
    ASSERT_TRUE (manager.start());
    // Uses up callbacks 0 to 29, so that the indexes checked below begin at 30 with the first
    // press.
    poll (30);

    // The reference stays valid here because no device is added or removed in this case.
    auto& buttons = library.open().buttons;
    buttons[(size_t) GamepadBackend::Button::a] = true;
    buttons[(size_t) GamepadBackend::Button::start] = true;
    buttons[(size_t) GamepadBackend::Button::guide] = true;
    // Held for callbacks 30 to 34 and released from 35 on, which gives the two indexes checked
    // below.
    poll (5);
    buttons[(size_t) GamepadBackend::Button::a] = false;
    buttons[(size_t) GamepadBackend::Button::start] = false;
    poll (2);

    // Counts the callbacks in which the given edge is set. Five polls with the button down must
    // give one press, not five.
    const auto count = [this] (bool ButtonEdges::*edge)
    {
        int n = 0;

        for (const auto& e : allEdges)
            n += e.*edge ? 1 : 0;

        return n;
    };

    EXPECT_EQ (count (&ButtonEdges::aPressed), 1);
    EXPECT_EQ (count (&ButtonEdges::aReleased), 1);
    EXPECT_TRUE (allEdges[30].aPressed) << "in the first poll it is down";
    EXPECT_TRUE (allEdges[35].aReleased) << "in the poll after it is let go";
    EXPECT_EQ (count (&ButtonEdges::startPressed), 1);
    // One poll after the press the edge is gone but the state still shows the buttons down.
    EXPECT_TRUE (states[31].buttonA && states[31].startButton && states[31].guideButton);

    const auto& s = states.back();
    EXPECT_NEAR (s.leftTrigger, 0.5f, 1.0e-4f);
    EXPECT_EQ (s.rightTrigger, 0.0f) << "negative trigger values clamp to 0";
    EXPECT_EQ (s.touchpadCount, 1);
    EXPECT_TRUE (s.finger0Down);
    EXPECT_FLOAT_EQ (s.finger0X, 0.25f);
    EXPECT_FLOAT_EQ (s.finger0Y, 0.75f);
    EXPECT_FALSE (s.finger1Down) << "a finger the library cannot read is up at (0, 0)";
}

TEST_F (GamepadManagerTest, HotPlugTakesTheLowerIndexSwitchesWithoutADisconnectAndReportsTheLastOneOnce)
{
    auto skipped = controller (1, "Joystick only");
    skipped.isController = false;
    auto broken = controller (2, "Will not open");
    broken.opens = false;
    // The manager has to go past index 0, which is no controller, and index 1, which fails to
    // open, and take the lowest that works, index 2.
    library.devices = { skipped, broken, controller (3, "First"), controller (4, "Second") };
    ASSERT_TRUE (manager.start());
    EXPECT_EQ (manager.getState().name, "First");

    // Unplugging the open one switches to the other within one poll, without a disconnect call
    library.unplug (2);
    poll();
    // The removal and the switch fall into one poll and make one callback, so a listener goes from
    // one controller to the next without seeing a gap.
    ASSERT_EQ (states.size(), 1u);
    EXPECT_TRUE (states[0].connected);
    EXPECT_EQ (states[0].name, "Second");

    // Removing a device that is not the open one changes nothing
    library.unplug (0);
    poll();
    EXPECT_EQ (manager.getState().name, "Second");

    // Unplugging the last one: exactly one call with the zeroed state and no edges, then nothing
    library.open().buttons[0] = true;
    poll();
    // Cleared after the poll that saw the button, so what is left comes from the removal alone.
    states.clear();
    allEdges.clear();
    library.unplug ((size_t) library.openIndex());
    // Three polls but one callback: the first reports the loss and the other two have nothing to
    // report.
    poll (3);
    ASSERT_EQ (states.size(), 1u);
    EXPECT_FALSE (states[0].connected);
    EXPECT_FALSE (states[0].buttonA);
    EXPECT_TRUE (states[0].name.isEmpty());
    EXPECT_FALSE (allEdges[0].aPressed || allEdges[0].aReleased);

    // A controller added later is opened and calibrated
    library.plug (controller (9, "Later"));
    poll();
    EXPECT_EQ (states.size(), 2u);
    EXPECT_EQ (manager.getState().name, "Later");
}

TEST_F (GamepadManagerTest, StopAndStartAgainReopenAndRecalibrate)
{
    auto pad = controller (5, "Pad");
    // At 0.8 the stick is past half travel, so its samples are not used and the centre stays at 0.
    // Poll 31 then reads (0.8 - 0.15) / 0.85, about 0.76.
    pad.axes[0] = rawOf (0.8f);
    library.devices.push_back (pad);
    ASSERT_TRUE (manager.start());
    // A second start reports success without opening the library again, or one stop would not be
    // enough to undo both.
    EXPECT_TRUE (manager.start()) << "already running";
    EXPECT_EQ (library.inits, 1);
    poll (31);
    EXPECT_GT (manager.getState().leftX, 0.0f);

    manager.stop();
    EXPECT_FALSE (manager.isRunning());
    EXPECT_FALSE (manager.getState().connected);
    EXPECT_EQ (library.quits, 1);
    // Taken after the stop, so the comparison covers the poll below and not a callback that the
    // stop itself may make.
    const auto before = states.size();
    poll();
    EXPECT_EQ (states.size(), before) << "no polls and no calls while stopped";

    ASSERT_TRUE (manager.start());
    EXPECT_EQ (library.inits, 2);
    EXPECT_TRUE (manager.getState().connected);
    // The stick still rests at 0.8, so a 0 here shows that the new start began learning and did
    // not keep the old centre.
    poll();
    EXPECT_EQ (manager.getState().leftX, 0.0f) << "calibrating again";
}

TEST_F (GamepadManagerTest, TheSwitchStartsNothingWithoutLibraryOrControllerAndSaysSo)
{
    // A library condition, the result the switch must give, and the message shown for it. The
    // first failure met decides: without the library the connected controller does not matter.
    struct Case
    {
        bool compiledIn, initWorks, controller;
        GamepadManager::StartResult result;
        bool running;
        const char* message;
    };

    const Case cases[] = {
        { false, false, true, GamepadManager::StartResult::noLibrary, false,
          "Game controller: this build has no game-controller support (SDL2) - nothing started" },
        { true, false, true, GamepadManager::StartResult::libraryFailed, false,
          "Game controller: the game-controller library did not start - nothing started" },
        { true, true, false, GamepadManager::StartResult::noController, false,
          "Game controller: no controller connected - nothing started" },
        { true, true, true, GamepadManager::StartResult::started, true, "Game controller: Pad One" },
    };

    for (const auto& c : cases)
    {
        // New for each case, so its counts begin at 0, and declared before the manager that refers
        // to it.
        FakeLibrary fakes;
        fakes.compiledIn = c.compiledIn;
        fakes.initWorks = c.initWorks;

        if (c.controller)
            fakes.devices.push_back (controller (1, "Pad One"));

        GamepadManager pad (std::make_unique<FakeBackend> (fakes));
        EXPECT_EQ (pad.startForSwitch(), c.result) << c.message;
        EXPECT_EQ (pad.isRunning(), c.running) << c.message;
        // Stopped again so that applySwitch makes a start of its own and does not find the manager
        // already running.
        pad.stop();
        EXPECT_EQ (pad.applySwitch (true), c.message);
        EXPECT_EQ (pad.getSwitchMessage(), c.message);
        // In the last case two starts and one stop leave 1. In the others the count has to be
        // level: a quit after a failed start would give -1, and a library left running without a
        // controller would give 1.
        EXPECT_EQ (fakes.inits - fakes.quits, c.running ? 1 : 0) << "a start that finds nothing shuts the library down";
        EXPECT_EQ (pad.applySwitch (false), "Game controller: off");
        EXPECT_FALSE (pad.isRunning());
    }
}

#if VELMORA_HAS_SDL2
/** SDL's virtual game controller, attached while the joystick subsystem runs (the test's own reference to it). */
class SdlVirtualPad
{
public:
    SdlVirtualPad()
    {
        // Has to be set before SDL starts its event loop, which is when SDL would put its own
        // handlers on SIGINT and SIGTERM.
        SDL_SetHint (SDL_HINT_NO_SIGNAL_HANDLERS, "1");

        // SDL counts references per subsystem, so this one keeps the joystick system running
        // whatever the manager under test does. A failure leaves the pad not ready and the case is
        // skipped.
        if (SDL_InitSubSystem (SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0)
            return;

        initialised = true;
        SDL_VirtualJoystickDesc desc {};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Velmora Test Pad";
        // A negative result means that no virtual device could be made; the joystick then stays
        // null.
        deviceIndex = SDL_JoystickAttachVirtualEx (&desc);

        if (deviceIndex >= 0)
            joystick = SDL_JoystickOpen (deviceIndex);
    }

    // Undoes the constructor in reverse: the handle, the device, then the subsystems. Each step
    // checks that its part was reached, so it also works after a failed setup or after unplug().
    ~SdlVirtualPad()
    {
        if (joystick != nullptr)
            SDL_JoystickClose (joystick);

        if (deviceIndex >= 0)
            SDL_JoystickDetachVirtual (deviceIndex);

        if (initialised)
            SDL_QuitSubSystem (SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
    }

    bool isReady() const noexcept { return joystick != nullptr; }
    void axis (SDL_GameControllerAxis a, Sint16 value) { SDL_JoystickSetVirtualAxis (joystick, a, value); }

    /** A stick or trigger at a fraction of its travel. */
    void axisAt (SDL_GameControllerAxis a, double travel)
    {
        // The clamp keeps the rounded value inside 16 bits. 0.1 becomes 3277 and -1 becomes
        // -32767, so both directions are scaled alike.
        axis (a, (Sint16) std::lround (juce::jlimit (-1.0, 1.0, travel) * 32767.0));
    }

    /** The controller is pulled out. */
    void unplug()
    {
        if (joystick != nullptr)
            SDL_JoystickClose (joystick);

        if (deviceIndex >= 0)
            SDL_JoystickDetachVirtual (deviceIndex);

        // Marks both as gone, so that the destructor does not close or detach them a second time.
        joystick = nullptr;
        deviceIndex = -1;
    }

    void button (SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton (joystick, b, down ? 1 : 0); }

private:
    bool initialised = false;
    int deviceIndex = -1;
    SDL_Joystick* joystick = nullptr;
};

TEST (GamepadManagerSdl, ReadsSdlsVirtualControllerThroughTheRealPoller)
{
    SdlVirtualPad virtualPad;

    if (! virtualPad.isReady())
        GTEST_SKIP() << "SDL's virtual joystick is not available here: " << SDL_GetError();

    // Declared after the pad, so it is destroyed first and lets go of the controller before the
    // device is detached.
    GamepadManager manager (makeSdlGamepadBackend());
    std::vector<GamepadState> states;
    manager.onUpdate = [&states] (const GamepadState& state, const ButtonEdges&) { states.push_back (state); };
    ASSERT_TRUE (manager.start());
    EXPECT_TRUE (manager.isCompiledIn());
    ASSERT_TRUE (manager.getState().connected) << "the virtual controller is a game controller";
    EXPECT_EQ (manager.getState().name, "Velmora Test Pad");

    // Lets the manager learn the centres with the sticks at rest; a stick moved earlier would read
    // 0 here.
    for (int i = 0; i < 30; ++i)
        manager.timerCallback();

    virtualPad.axis (SDL_CONTROLLER_AXIS_LEFTX, 32767);
    virtualPad.button (SDL_CONTROLLER_BUTTON_A, true);
    virtualPad.button (SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    manager.timerCallback();
    EXPECT_NEAR (manager.getState().leftX, 1.0f, 1.0e-3f);
    EXPECT_TRUE (manager.getState().buttonA);
    EXPECT_TRUE (manager.getState().dpadRight);
    EXPECT_FALSE (manager.getState().buttonB);
    // The buttons went down since the last poll, so the first poll after that carries both the
    // state and the edge.
    EXPECT_TRUE (manager.getEdges().aPressed);
    EXPECT_TRUE (manager.getEdges().dpadRightPressed);

    manager.stop();
    EXPECT_FALSE (manager.isRunning());
}
/** Polls the manager n times, as its 16 ms timer would. */
void pollTimes (GamepadManager& manager, int n)
{
    for (int i = 0; i < n; ++i)
        manager.timerCallback();
}

TEST (GamepadManagerSdl, SdlsVirtualControllerIsCalibratedAndDeadZoned)
{
    SdlVirtualPad virtualPad;

    if (! virtualPad.isReady())
        GTEST_SKIP() << "SDL's virtual joystick is not available here: " << SDL_GetError();

    // Resting off centre when it is found: the left stick at (0.1, -0.05), the right one at 0.4 across
    virtualPad.axisAt (SDL_CONTROLLER_AXIS_LEFTX, 0.1);
    virtualPad.axisAt (SDL_CONTROLLER_AXIS_LEFTY, -0.05);
    virtualPad.axisAt (SDL_CONTROLLER_AXIS_RIGHTX, 0.4);

    GamepadManager manager (makeSdlGamepadBackend());
    ASSERT_TRUE (manager.start());
    ASSERT_TRUE (manager.getState().connected);

    for (int i = 0; i < 30; ++i)
    {
        manager.timerCallback();
        EXPECT_EQ (manager.getState().rightX, 0.0f) << "the sticks read 0 while their centres are learned";
    }

    // Poll 31 is the first with the centres in use.
    manager.timerCallback();
    EXPECT_EQ (manager.getState().leftX, 0.0f);
    EXPECT_EQ (manager.getState().leftY, 0.0f);
    EXPECT_EQ (manager.getState().rightX, 0.0f) << "0.05 past the learned 0.35 lies in the dead zone";

    // The right centre was learned as 0.35: half travel past the dead zone there reads 0.5
    virtualPad.axisAt (SDL_CONTROLLER_AXIS_RIGHTX, 0.35 + 0.575);
    manager.timerCallback();
    // The offset and the position are each rounded to a raw step of about 0.00003, hence the small
    // tolerance around 0.5.
    EXPECT_NEAR (manager.getState().rightX, 0.5f, 2.0e-4f);
    EXPECT_NEAR (manager.getState().rightY, 0.0f, 1.0e-6f);

    // The left centre: 0.14 from it is inside the dead zone, 0.575 from it is half travel
    virtualPad.axisAt (SDL_CONTROLLER_AXIS_LEFTX, 0.1 + 0.14);
    manager.timerCallback();
    EXPECT_EQ (manager.getState().leftX, 0.0f);
    EXPECT_EQ (manager.getState().leftY, 0.0f);

    // Back to its learned centre, so the length is that of y alone: -0.625 + 0.05 = -0.575, which
    // gives -0.5.
    virtualPad.axisAt (SDL_CONTROLLER_AXIS_LEFTX, 0.1);
    virtualPad.axisAt (SDL_CONTROLLER_AXIS_LEFTY, -0.05 - 0.575);
    manager.timerCallback();
    EXPECT_NEAR (manager.getState().leftX, 0.0f, 2.0e-4f);
    EXPECT_NEAR (manager.getState().leftY, -0.5f, 2.0e-4f);

    manager.stop();
}

TEST (GamepadManagerSdl, SdlsVirtualControllerGivesEachEdgeOnceAndOneDisconnect)
{
    SdlVirtualPad virtualPad;

    if (! virtualPad.isReady())
        GTEST_SKIP() << "SDL's virtual joystick is not available here: " << SDL_GetError();

    GamepadManager manager (makeSdlGamepadBackend());
    int aPressed = 0, aReleased = 0, startPressed = 0, disconnects = 0, updates = 0;
    manager.onUpdate = [&] (const GamepadState& state, const ButtonEdges& edges)
    {
        ++updates;
        aPressed += edges.aPressed ? 1 : 0;
        aReleased += edges.aReleased ? 1 : 0;
        startPressed += edges.startPressed ? 1 : 0;

        // Runs inside the callback, so the state and edges are checked as the listener receives
        // them at the moment of the loss.
        if (! state.connected)
        {
            ++disconnects;
            EXPECT_FALSE (edges.aPressed || edges.aReleased || edges.startPressed);
            EXPECT_TRUE (state.name.isEmpty());
        }
    };
    ASSERT_TRUE (manager.start());
    pollTimes (manager, 30);

    virtualPad.button (SDL_CONTROLLER_BUTTON_A, true);
    virtualPad.button (SDL_CONTROLLER_BUTTON_START, true);
    // Ten polls with the buttons held, so an edge that repeated would be counted up to ten times.
    pollTimes (manager, 10);
    EXPECT_EQ (aPressed, 1);
    EXPECT_EQ (aReleased, 0);
    EXPECT_EQ (startPressed, 1);

    virtualPad.button (SDL_CONTROLLER_BUTTON_A, false);
    virtualPad.button (SDL_CONTROLLER_BUTTON_START, false);
    pollTimes (manager, 10);
    EXPECT_EQ (aPressed, 1);
    EXPECT_EQ (aReleased, 1);
    EXPECT_EQ (startPressed, 1);

    // Pulled out: one callback says so, and nothing more comes until a controller is added
    virtualPad.unplug();
    pollTimes (manager, 5);
    EXPECT_FALSE (manager.getState().connected);
    EXPECT_EQ (disconnects, 1);
    // Taken after the loss has been reported; from here a manager without a controller must stay
    // quiet.
    const int before = updates;
    pollTimes (manager, 10);
    EXPECT_EQ (updates, before);

    manager.stop();
}

// Does nothing; the case compares its address to see whether the handler was replaced.
void gamepadTestSigintHandler (int) {}

/** The handler SIGINT has now. */
void (*gamepadCurrentSigint()) (int)
{
    struct sigaction current
    {
    };
    // A null new action makes sigaction a pure query, so looking does not change the handler.
    sigaction (SIGINT, nullptr, &current);
    return current.sa_handler;
}

TEST (GamepadManagerSdl, StartingLeavesTheProcesssSignalHandlersAndOtherSdlUsersAlone)
{
    // SDL takes the signals when its event system starts. Were it already running, the starts
    // below would install nothing and the checks would pass without testing anything.
    ASSERT_EQ (SDL_WasInit (SDL_INIT_EVERYTHING), 0u) << "no earlier case left SDL running";

    struct sigaction defaultAction
    {
    }, ours {}, previous {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset (&defaultAction.sa_mask);
    ours.sa_handler = gamepadTestSigintHandler;
    sigemptyset (&ours.sa_mask);
    // Keeps the handler the process had, which the last line of the case puts back.
    ASSERT_EQ (sigaction (SIGINT, &defaultAction, &previous), 0);

    // SDL left to itself takes a SIGINT that has the default handler when its event loop starts
    SDL_ResetHint (SDL_HINT_NO_SIGNAL_HANDLERS);
    ASSERT_EQ (SDL_InitSubSystem (SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    EXPECT_NE (gamepadCurrentSigint(), SIG_DFL) << "the check below can fail";
    SDL_QuitSubSystem (SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);

    // The handler installed before start is the one after it: the default one, or the host's own
    for (auto* before : { &defaultAction, &ours })
    {
        ASSERT_EQ (sigaction (SIGINT, before, nullptr), 0);
        SDL_ResetHint (SDL_HINT_NO_SIGNAL_HANDLERS);

        GamepadManager manager (makeSdlGamepadBackend());
        // This case attaches no controller, and start still succeeds, unlike the start for the
        // switch, which needs one.
        ASSERT_TRUE (manager.start());
        EXPECT_EQ (gamepadCurrentSigint(), before->sa_handler) << "SIGINT stays the process's";

        // Another user of SDL in the same process (another plug-in's) keeps its subsystems past our stop
        ASSERT_EQ (SDL_InitSubSystem (SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        manager.stop();
        // The reference taken just above must survive the stop. Shutting down all of SDL instead
        // of giving back the manager's own subsystems would make this 0.
        EXPECT_NE (SDL_WasInit (SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0u);
        EXPECT_EQ (gamepadCurrentSigint(), before->sa_handler);
        SDL_QuitSubSystem (SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
        EXPECT_EQ (SDL_WasInit (SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0u) << "each start is undone by its stop";
    }

    sigaction (SIGINT, &previous, nullptr);
}
#endif
} // namespace
} // namespace gamepadmanagertest
