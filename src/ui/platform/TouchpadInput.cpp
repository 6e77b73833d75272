/*
 * Reads a touchpad on a thread of its own and hands its touch frames to the message thread.
 * openDevice looks for a touchpad and reads it through libevdev, while openStream takes a
 * descriptor that carries raw input_event records; both end in start, which makes the parser and
 * the wake pipe and starts the thread. There, run waits in poll and feeds the parser, whose frames
 * push puts into a fifo. handleAsyncUpdate empties that fifo on the message thread. close ends the
 * thread before it releases what the thread uses, and both ways of opening begin with it.
 */
#include "ui/platform/TouchpadInput.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <libevdev/libevdev.h>
#include <linux/input.h>
#include <poll.h>
#include <unistd.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** Bit n of a sysfs capability mask: words of the machine's long in hex, the most significant first. */
bool maskHasBit (const juce::String& text, int bit)
{
    auto words = juce::StringArray::fromTokens (text.trim(), " ", "");
    words.removeEmptyStrings();
    constexpr int wordBits = (int) sizeof (long) * 8;
    // Counted from the end, as the last word holds bit 0. With 64-bit words, bit 65 of "2 0" gives
    // index 0 and bit 1 of the word 2, which is set. A bit beyond the words given counts as clear,
    // so an empty text has no bits.
    const int index = words.size() - 1 - bit / wordBits;

    if (index < 0)
        return false;

    const auto word = (unsigned long long) words[index].getHexValue64();
    return ((word >> (bit % wordBits)) & 1u) != 0;
}

/** Whether the capabilities that sysfs gives for an event device are a touchpad's. */
bool sysfsSaysTouchpad (const juce::File& deviceFolder)
{
    const auto abs = deviceFolder.getChildFile ("capabilities/abs").loadFileAsString();
    const auto key = deviceFolder.getChildFile ("capabilities/key").loadFileAsString();
    const auto properties = deviceFolder.getChildFile ("properties").loadFileAsString();
    return maskHasBit (abs, ABS_MT_POSITION_X) && maskHasBit (abs, ABS_MT_POSITION_Y)
           && maskHasBit (key, BTN_TOOL_FINGER) && maskHasBit (properties, INPUT_PROP_POINTER)
           && ! maskHasBit (properties, INPUT_PROP_DIRECT);
}

/** The event devices' names (event0, event1, ...) in a folder, in the order of their numbers. */
juce::StringArray eventNames (const juce::File& folder)
{
    juce::StringArray names;

    for (const auto& entry : juce::RangedDirectoryIterator (
             folder, false, "event*", juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles))
        if (entry.getFile().getFileName().substring (5).containsOnly ("0123456789"))
            names.add (entry.getFile().getFileName());

    // By number, as plain text order would put event10 before event9.
    std::sort (names.begin(), names.end(),
               [] (const juce::String& a, const juce::String& b)
               { return a.substring (5).getIntValue() < b.substring (5).getIntValue(); });
    return names;
}

TouchpadAxis axisOf (libevdev* dev, unsigned int code)
{
    TouchpadAxis axis;

    if (const auto* info = libevdev_get_abs_info (dev, code); info != nullptr)
    {
        axis.present = true;
        axis.minimum = info->minimum;
        axis.maximum = info->maximum;
    }

    return axis;
}
} // namespace

// Owns an open node and its libevdev context, so that an early return in tryDevice releases both.
struct TouchpadInput::Device
{
    ~Device()
    {
        // libevdev_free leaves the descriptor open, so it is closed separately, after the context
        // that reads from it.
        if (dev != nullptr)
            libevdev_free (dev);

        if (fd >= 0)
            ::close (fd);
    }

    int fd = -1;
    libevdev* dev = nullptr;
    TouchpadAxes axes;
};

TouchpadInput::TouchpadInput()
    : juce::Thread ("Touchpad reader")
{
}

TouchpadInput::~TouchpadInput() { close(); }

//==============================================================================
TouchpadInput::State TouchpadInput::openDevice (const Folders& folders)
{
    close();
    deviceName.clear();
    devicePath.clear();
    errorText.clear();

    bool foundUnreadable = false;
    bool anyTouchpadInSysfs = false;

    if (folders.classes.isDirectory())
    {
        for (const auto& name : eventNames (folders.classes))
        {
            if (! sysfsSaysTouchpad (folders.classes.getChildFile (name).getChildFile ("device")))
                continue;

            // Also keeps the scan of all nodes below from running: a touchpad that sysfs lists but
            // that does not open ends as noPermission or failed, not as noDevice.
            anyTouchpadInSysfs = true;

            if (tryDevice (folders.devices.getChildFile (name), foundUnreadable))
                return state.load();
        }
    }

    // Without sysfs (or when its touchpads could not be opened) every event device is asked itself
    if (! anyTouchpadInSysfs)
        for (const auto& name : eventNames (folders.devices))
            if (tryDevice (folders.devices.getChildFile (name), foundUnreadable))
                return state.load();

    const auto result = foundUnreadable ? State::noPermission : (anyTouchpadInSysfs ? State::failed : State::noDevice);
    state = result;
    reportedState = result;
    return result;
}

// Opens one node and starts reading if it is a touchpad. True means the node was taken, though
// start may still have set failed, which is why openDevice returns the state rather than assume
// reading.
bool TouchpadInput::tryDevice (const juce::File& node, bool& foundUnreadable)
{
    const auto path = node.getFullPathName();
    // Without O_NONBLOCK, readDevice would block in its last read instead of getting -EAGAIN, and
    // close could not wake it.
    const int fd = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

    if (fd < 0)
    {
        const int error = errno;

        // The first touchpad named keeps its node and its error, unless a later one can be read
        if (devicePath.isEmpty() || ((error == EACCES || error == EPERM) && ! foundUnreadable))
        {
            // The first permission error also replaces an earlier error of another kind: ENOENT on
            // event3, then EACCES on event5, leaves event5 named, which matches the noPermission
            // result.
            devicePath = path;
            errorText = std::strerror (error);
        }

        if (error == EACCES || error == EPERM)
            foundUnreadable = true;

        return false;
    }

    auto opened = std::make_unique<Device>();
    opened->fd = fd;

    if (const int rc = libevdev_new_from_fd (fd, &opened->dev); rc < 0)
    {
        opened->dev = nullptr;

        if (devicePath.isEmpty())
        {
            devicePath = path;
            errorText = std::strerror (-rc);
        }

        return false;
    }

    auto* dev = opened->dev;
    const bool touchpad = libevdev_has_event_code (dev, EV_ABS, ABS_MT_POSITION_X)
                          && libevdev_has_event_code (dev, EV_ABS, ABS_MT_POSITION_Y)
                          && libevdev_has_event_code (dev, EV_KEY, BTN_TOOL_FINGER)
                          && libevdev_has_property (dev, INPUT_PROP_POINTER)
                          && ! libevdev_has_property (dev, INPUT_PROP_DIRECT);

    if (! touchpad)
        return false;

    opened->axes.x = axisOf (dev, ABS_MT_POSITION_X);
    opened->axes.y = axisOf (dev, ABS_MT_POSITION_Y);
    opened->axes.pressure = axisOf (dev, ABS_MT_PRESSURE);
    opened->axes.touchMajor = axisOf (dev, ABS_MT_TOUCH_MAJOR);

    deviceName = juce::String::fromUTF8 (libevdev_get_name (dev));
    devicePath = path;
    errorText.clear();
    streamAxes = opened->axes;
    // Must come before start, because the reader and the resync function use device, and start
    // resets it when the pipe cannot be made.
    device = std::move (opened);

    // After a loss libevdev has put its own copy of the slots right: the parser takes them from there
    start (
        [this] (TouchpadSlots& slots)
        {
            auto* d = device->dev;
            const int count = std::min (libevdev_get_num_slots (d), TouchpadSlots::maxSlots);

            if (count <= 0)
                return false;

            slots.current = libevdev_get_current_slot (d);

            for (int s = 0; s < count; ++s)
            {
                auto& slot = slots.slots[(size_t) s];
                slot.trackingId = libevdev_get_slot_value (d, (unsigned int) s, ABS_MT_TRACKING_ID);
                slot.x = libevdev_get_slot_value (d, (unsigned int) s, ABS_MT_POSITION_X);
                slot.y = libevdev_get_slot_value (d, (unsigned int) s, ABS_MT_POSITION_Y);
                slot.pressure = libevdev_get_slot_value (d, (unsigned int) s, ABS_MT_PRESSURE);
                slot.touchMajor = libevdev_get_slot_value (d, (unsigned int) s, ABS_MT_TOUCH_MAJOR);
            }

            return true;
        });
    return true;
}

// Takes over fd, which close later closes. Closing first also resets device, which run would
// otherwise prefer to the stream.
void TouchpadInput::openStream (int fd, const TouchpadAxes& axes, TouchpadEventParser::Resync resync)
{
    close();
    streamFd = fd;
    streamAxes = axes;
    pendingSize = 0;
    start (std::move (resync));
}

void TouchpadInput::start (TouchpadEventParser::Resync resync)
{
    parser = std::make_unique<TouchpadEventParser> (
        streamAxes, [this] (const model::trackpad::Frame& frame) { push (frame); }, std::move (resync));

    // The pipe gives close a way to end a poll that has no time limit.
    if (::pipe2 (wakeFds, O_CLOEXEC) != 0)
    {
        errorText = std::strerror (errno);
        device.reset();
        state = State::failed;
        reportedState = State::failed;
        return;
    }

    // Set before the thread starts: a stream that ends at once sets closed from the reader, and
    // setting reading afterwards would hide that.
    state = State::reading;
    reportedState = State::reading;
    startThread();
}

void TouchpadInput::close()
{
    // The byte stays in the pipe, so run sees it even when it enters poll later.
    if (wakeFds[1] >= 0)
    {
        const char wake = 1;
        [[maybe_unused]] const auto written = ::write (wakeFds[1], &wake, 1);
    }

    // Waits without limit. Only once the reader has ended can no new update be triggered, so the
    // pending one is cancelled after it, and the descriptors, device and parser are released later
    // still.
    stopThread (-1);
    cancelPendingUpdate();

    for (auto& fd : wakeFds)
    {
        if (fd >= 0)
            ::close (fd);

        fd = -1;
    }

    if (streamFd >= 0)
        ::close (streamFd);

    streamFd = -1;
    device.reset();
    parser.reset();
    fifo.reset();

    // Only reading turns into closed; a state such as lost or failed can still be read afterwards.
    if (state.load() == State::reading)
        state = State::closed;

    // Marks the state as reported, so closing does not itself lead to onStateChanged.
    reportedState = state.load();
}

//==============================================================================
void TouchpadInput::run()
{
    const int fd = device != nullptr ? device->fd : streamFd;

    while (! threadShouldExit())
    {
        pollfd fds[2] = { { fd, POLLIN, 0 }, { wakeFds[0], POLLIN, 0 } };

        if (::poll (fds, 2, -1) < 0)
        {
            if (errno == EINTR)
                continue;

            finish (State::lost);
            return;
        }

        // Looked at before the input, so a close is not held up by data that keeps coming.
        if ((fds[1].revents & POLLIN) != 0)
            return;

        if (device != nullptr)
        {
            if ((fds[0].revents & (POLLERR | POLLNVAL)) != 0)
            {
                finish (State::lost);
                return;
            }

            readDevice();

            if (state.load() != State::reading)
                return;
        }
        else if (! readStream())
        {
            finish (State::closed);
            return;
        }
    }
}

void TouchpadInput::readDevice()
{
    auto* dev = device->dev;

    // Reads until -EAGAIN, because libevdev may hold events it has already fetched from the
    // descriptor, which poll would not announce.
    for (;;)
    {
        input_event ev {};
        int rc = libevdev_next_event (dev, LIBEVDEV_READ_FLAG_NORMAL, &ev);

        if (rc == LIBEVDEV_READ_STATUS_SUCCESS)
        {
            parser->handle ({ TouchpadEventParser::eventMicros ((std::int64_t) ev.input_event_sec,
                                                                (std::int64_t) ev.input_event_usec),
                              (int) ev.type, (int) ev.code, (int) ev.value });
            continue;
        }

        if (rc == LIBEVDEV_READ_STATUS_SYNC)
        {
            // Events were lost: libevdev brings its state up to date while its sync events are read, and the
            // parser then takes the slots from it at the closing report
            parser->handle ({ 0, EV_SYN, SYN_DROPPED, 0 });

            while ((rc = libevdev_next_event (dev, LIBEVDEV_READ_FLAG_SYNC, &ev)) == LIBEVDEV_READ_STATUS_SYNC)
            {
            }

            parser->handle ({ TouchpadEventParser::eventMicros ((std::int64_t) ev.input_event_sec,
                                                                (std::int64_t) ev.input_event_usec),
                              EV_SYN, SYN_REPORT, 0 });

            if (rc == -EAGAIN || rc == LIBEVDEV_READ_STATUS_SUCCESS)
                continue;
        }

        if (rc == -EAGAIN)
            return;

        if (rc == -EINTR)
            continue;

        // Reached, for example, with -ENODEV once the touchpad is unplugged.
        finish (State::lost);
        return;
    }
}

bool TouchpadInput::readStream()
{
    // A record split between two reads waits in pending for the rest
    char buffer[4096];
    const auto record = TouchpadEventParser::recordSize();

    std::memcpy (buffer, pending, pendingSize);
    const auto got = ::read (streamFd, buffer + pendingSize, sizeof (buffer) - pendingSize);

    if (got < 0)
        return errno == EINTR || errno == EAGAIN;

    if (got == 0)
    {
        pendingSize = 0;
        return false;
    }

    const auto size = pendingSize + (std::size_t) got;
    const auto used = parser->handleRecords (buffer, size);
    // With 24-byte records, 60 bytes give two whole ones (48 used) and leave 12, which the next
    // read is appended to.
    pendingSize = std::min (size - used, record);
    std::memcpy (pending, buffer + used, pendingSize);
    return true;
}

void TouchpadInput::push (const model::trackpad::Frame& frame)
{
    {
        // The inner block ends the write before the update is triggered, so the message thread
        // finds the frame.
        const auto scope = fifo.write (1);

        if (scope.blockSize1 + scope.blockSize2 == 0)
        {
            // The message thread has fallen behind: the new frame is dropped and counted rather
            // than make the reader wait.
            droppedFrames.fetch_add (1);
            return;
        }

        queue[(size_t) (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)] = frame;
    }

    triggerAsyncUpdate();
}

void TouchpadInput::finish (State endState)
{
    // Runs on the reader thread and releases nothing; the descriptors and the device stay until
    // close.
    state = endState;
    triggerAsyncUpdate();
}

void TouchpadInput::handleAsyncUpdate()
{
    // Several pushes can share one update, so everything queued is taken.
    for (;;)
    {
        const auto scope = fifo.read (1);

        if (scope.blockSize1 + scope.blockSize2 == 0)
            break;

        const auto frame = queue[(size_t) (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)];

        if (onFrame != nullptr)
            onFrame (frame);
    }

    // Comes after the frames, so the last touches arrive before the news that reading has ended.
    // Several changes before one update give at most a single call.
    if (const auto now = state.load(); now != reportedState)
    {
        reportedState = now;

        if (onStateChanged != nullptr)
            onStateChanged();
    }
}

} // namespace velmora::ui
