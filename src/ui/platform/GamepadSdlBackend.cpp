/*
 * Puts the `GamepadBackend` interface on SDL2's game-controller API when VELMORA_HAS_SDL2 is set,
 * and on a stub whose init fails otherwise. The SDL version shares one controller pointer between
 * its methods: open fills it, close clears it, and the reads check it, so without a controller
 * they give 0, false, -1 or an empty name. Call init first, and close before quit, since quit does
 * not release the controller. Draining pollEvent also keeps the axis and button values current,
 * because SDL refreshes them while it pumps events.
 */
#include "ui/platform/GamepadManager.h"

#if VELMORA_HAS_SDL2
    #include <SDL.h>
#endif

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
#if VELMORA_HAS_SDL2
/** SDL2's game-controller layer: the joystick and game-controller subsystems, one open controller. */
class SdlGamepadBackend final : public GamepadBackend
{
public:
    bool isCompiledIn() const noexcept override { return true; }

    bool init() override
    {
        // SIGINT and SIGTERM stay the application's: SDL would turn them into quit events nobody reads
        SDL_SetHint (SDL_HINT_NO_SIGNAL_HANDLERS, "1");

        // SDL counts starts per subsystem, so a successful init needs exactly one quit with the
        // same flags.
        if (SDL_InitSubSystem (SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0)
            return false;

        // Lets SDL queue controller events and update controllers while pumping; with this off,
        // SDL_GameControllerUpdate would have to be called by hand.
        SDL_GameControllerEventState (SDL_ENABLE);
        return true;
    }

    void quit() override { SDL_QuitSubSystem (SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER); }

    int numDevices() override { return SDL_NumJoysticks(); }
    bool isGameController (int deviceIndex) override { return SDL_IsGameController (deviceIndex) == SDL_TRUE; }

    // The index is a place in SDL's current device list (0 to numDevices() - 1) and can shift as
    // devices come and go; it is not the instance id.
    bool open (int deviceIndex) override
    {
        // Overwrites the pointer, so an earlier controller must be closed before this call.
        controller = SDL_GameControllerOpen (deviceIndex);
        return controller != nullptr;
    }

    void close() override
    {
        if (controller != nullptr)
            SDL_GameControllerClose (controller);

        // Makes a second close harmless and turns the reads back to their defaults.
        controller = nullptr;
    }

    bool isOpen() const noexcept override { return controller != nullptr; }

    int openInstanceId() override
    {
        // The instance id stays with a controller while it is connected, so it can be compared
        // with the id in a removed event.
        return controller != nullptr ? (int) SDL_JoystickInstanceID (SDL_GameControllerGetJoystick (controller)) : -1;
    }

    juce::String openName() override
    {
        // SDL may have no name for an open controller, hence the second null check below.
        const char* name = controller != nullptr ? SDL_GameControllerName (controller) : nullptr;
        return name != nullptr ? juce::String::fromUTF8 (name) : juce::String();
    }

    bool pollEvent (Event& event) override
    {
        SDL_Event e;

        if (SDL_PollEvent (&e) == 0)
            return false;

        // Clears what the caller's last event left, so an unrelated event reads as other with id
        // -1.
        event = {};

        if (e.type == SDL_CONTROLLERDEVICEADDED)
            event.kind = Event::Kind::added;
        else if (e.type == SDL_CONTROLLERDEVICEREMOVED)
        {
            // For a removal SDL's `which` is the instance id; for an addition it is a device
            // index, so that branch leaves instanceId at -1.
            event.kind = Event::Kind::removed;
            event.instanceId = (int) e.cdevice.which;
        }

        // True for unrelated events too: a loop that runs until false then empties the whole
        // queue.
        return true;
    }

    int rawAxis (Axis axis) override
    {
        // Indexed by the value of Axis, so both orders must change together: leftTrigger is 4 and
        // picks TRIGGERLEFT.
        static constexpr SDL_GameControllerAxis axes[] = {
            SDL_CONTROLLER_AXIS_LEFTX,  SDL_CONTROLLER_AXIS_LEFTY,       SDL_CONTROLLER_AXIS_RIGHTX,
            SDL_CONTROLLER_AXIS_RIGHTY, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
        };
        return controller != nullptr ? (int) SDL_GameControllerGetAxis (controller, axes[(int) axis]) : 0;
    }

    bool button (Button b) override
    {
        // Indexed by the value of Button. SDL numbers its buttons in another order, so a plain
        // cast would not do: dpadUp is 4 here, while SDL's 4 is the back button.
        static constexpr SDL_GameControllerButton buttons[] = {
            SDL_CONTROLLER_BUTTON_A,
            SDL_CONTROLLER_BUTTON_B,
            SDL_CONTROLLER_BUTTON_X,
            SDL_CONTROLLER_BUTTON_Y,
            SDL_CONTROLLER_BUTTON_DPAD_UP,
            SDL_CONTROLLER_BUTTON_DPAD_DOWN,
            SDL_CONTROLLER_BUTTON_DPAD_LEFT,
            SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
            SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
            SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
            SDL_CONTROLLER_BUTTON_LEFTSTICK,
            SDL_CONTROLLER_BUTTON_RIGHTSTICK,
            SDL_CONTROLLER_BUTTON_START,
            SDL_CONTROLLER_BUTTON_BACK,
            SDL_CONTROLLER_BUTTON_GUIDE,
            SDL_CONTROLLER_BUTTON_TOUCHPAD,
        };
        return controller != nullptr && SDL_GameControllerGetButton (controller, buttons[(int) b]) != 0;
    }

    int numTouchpads() override { return controller != nullptr ? SDL_GameControllerGetNumTouchpads (controller) : 0; }

    bool touchpadFinger (int finger, bool& down, float& x, float& y) override
    {
        Uint8 fingerState = 0;
        float pressure = 0.0f;

        // Reads touchpad 0 only. On false `down` is not written, so the caller must look at the
        // result first.
        if (controller == nullptr
            || SDL_GameControllerGetTouchpadFinger (controller, 0, finger, &fingerState, &x, &y, &pressure) != 0)
            return false;

        down = fingerState != 0;
        return true;
    }

private:
    // Null exactly when no controller is open. Only close releases it; destroying the backend does
    // not.
    SDL_GameController* controller = nullptr;
};
#else
/** The build has no SDL2: nothing starts. */
class SdlGamepadBackend final : public GamepadBackend
{
public:
    bool isCompiledIn() const noexcept override { return false; }
    bool init() override { return false; }
    void quit() override {}
    int numDevices() override { return 0; }
    bool isGameController (int) override { return false; }
    bool open (int) override { return false; }
    void close() override {}
    bool isOpen() const noexcept override { return false; }
    int openInstanceId() override { return -1; }
    juce::String openName() override { return {}; }
    // Reports an empty queue, so a draining loop ends at once.
    bool pollEvent (Event&) override { return false; }
    int rawAxis (Axis) override { return 0; }
    bool button (Button) override { return false; }
    int numTouchpads() override { return 0; }
    bool touchpadFinger (int, bool&, float&, float&) override { return false; }
};
#endif
} // namespace

// Each call makes a separate backend, and SDL is not touched until its init.
std::unique_ptr<GamepadBackend> makeSdlGamepadBackend() { return std::make_unique<SdlGamepadBackend>(); }

} // namespace velmora::ui
