#pragma once

#include <juce_events/juce_events.h>

#include "ui/platform/TouchpadEvents.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The touchpad's fingers on Linux: finds the touchpad among the event devices and reads its multitouch slots
    through libevdev on a thread of its own, and hands each frame to the message thread.

    The touchpad is the first event device (in the order of its number) that reports ABS_MT_POSITION_X and _Y and
    BTN_TOOL_FINGER and is a pointer, not a direct-touch screen (INPUT_PROP_POINTER set, INPUT_PROP_DIRECT clear).
    The devices' capabilities are read from sysfs, which any user may read, so a touchpad that this user may not
    open is told apart from no touchpad at all; without sysfs every event device is opened and asked.

    A recorded stream (struct input_event records from a file or a pipe) can be read in place of the device, through
    the same parser and the same hand-over.

    Frames go through a lock-free queue of 256; when the message thread lags and it is full, frames are dropped
    (every frame holds every contact, so the next one puts the pad right again). openDevice, openStream, close and
    the getters run on the message thread; onFrame and onStateChanged are called there.
*/
class TouchpadInput
    : private juce::Thread
    , private juce::AsyncUpdater
{
public:
    enum class State
    {
        closed, ///< not opened yet, or closed
        noDevice, ///< no event device is a touchpad
        noPermission, ///< a touchpad is there, but this user may not read it
        failed, ///< a touchpad is there, but opening it failed otherwise
        reading, ///< the reader thread reads it
        lost ///< it went away while being read (unplugged)
    };

    /** Where the devices and their capabilities are found. */
    struct Folders
    {
        juce::File devices { "/dev/input" };
        juce::File classes { "/sys/class/input" };
    };

    TouchpadInput();
    ~TouchpadInput() override;

    /** Closes what is open, finds the touchpad in these folders and starts reading it; returns the new state. */
    State openDevice (const Folders& folders);

    /** Closes what is open and reads records from fd (taken over and closed by this object) with these axes; a
        SYN_DROPPED resyncs through resync. The state is reading until the stream ends, then closed.
    */
    void openStream (int fd, const TouchpadAxes& axes, TouchpadEventParser::Resync resync = {});

    /** Stops the reader thread and closes the device; nothing more is handed over. */
    void close();

    State getState() const noexcept { return state.load(); }
    /** The device's name as it reports it, empty when none was opened. */
    const juce::String& getDeviceName() const noexcept { return deviceName; }
    /** The device node of the touchpad found (also when it could not be opened). */
    const juce::String& getDevicePath() const noexcept { return devicePath; }
    /** The system's words for the last failure to open it. */
    const juce::String& getErrorText() const noexcept { return errorText; }
    /** Frames the queue had no room for. */
    int getDroppedFrameCount() const noexcept { return droppedFrames.load(); }

    /** Each frame of the device, on the message thread. */
    std::function<void (const model::trackpad::Frame&)> onFrame;
    /** The state changed on the reader's side (the device went away or the stream ended), on the message thread. */
    std::function<void()> onStateChanged;

private:
    struct Device;
    static constexpr int queueSize = 256;

    void run() override;
    void handleAsyncUpdate() override;
    void start (TouchpadEventParser::Resync resync);
    void readDevice();
    bool readStream();
    void push (const model::trackpad::Frame& frame);
    void finish (State endState);
    bool tryDevice (const juce::File& node, bool& foundUnreadable);

    std::unique_ptr<Device> device;
    int streamFd = -1;
    int wakeFds[2] { -1, -1 };
    TouchpadAxes streamAxes;
    char pending[64] {}; ///< the start of a stream's record split between two reads
    std::size_t pendingSize = 0;
    std::unique_ptr<TouchpadEventParser> parser;
    juce::AbstractFifo fifo { queueSize };
    std::array<model::trackpad::Frame, queueSize> queue;
    std::atomic<State> state { State::closed };
    State reportedState = State::closed;
    std::atomic<int> droppedFrames { 0 };
    juce::String deviceName, devicePath, errorText;

    JUCE_DECLARE_NON_COPYABLE (TouchpadInput)
};

} // namespace velmora::ui
