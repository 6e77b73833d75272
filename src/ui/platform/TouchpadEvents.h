#pragma once

#include "model/media/TrackpadLayout.h"

#include <array>
#include <cstdint>
#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** One record of a Linux event stream, in the kernel's terms (struct input_event without its time's layout). */
struct TouchpadEvent
{
    std::int64_t micros = 0; ///< the event's time in microseconds
    int type = 0, code = 0, value = 0;
};

/** The value range of one axis of the touchpad, as the device reports it. */
struct TouchpadAxis
{
    bool present = false;
    int minimum = 0, maximum = 0;
};

/** The axes that map a contact to the pad's fractions. */
struct TouchpadAxes
{
    TouchpadAxis x, y, pressure, touchMajor;
};

/** The multitouch slots of the device as it stands after a report. */
struct TouchpadSlots
{
    static constexpr int maxSlots = model::trackpad::Frame::maxTouches;

    struct Slot
    {
        int trackingId = -1; ///< -1: no contact in the slot
        int x = 0, y = 0, pressure = 0, touchMajor = 0;
    };

    std::array<Slot, maxSlots> slots {};
    int current = 0; ///< the slot that the next position events change; -1 for one beyond maxSlots
};

/**
    Turns a touchpad's multitouch event stream (type B: ABS_MT_SLOT, ABS_MT_TRACKING_ID, ABS_MT_POSITION_X/Y,
    ABS_MT_PRESSURE, ABS_MT_TOUCH_MAJOR, closed by SYN_REPORT) into touch frames for the trackpad engine.

    Each SYN_REPORT gives one frame holding every contact then on the pad: the contact's id is its tracking id, so a
    slot that a new finger reuses gives a new id. Positions become 0..1 of the pad's axes (y down, as the device
    counts); pressure 0..1 where the device gives it, and the touch's major axis becomes the size (0.15 at none,
    1.35 at the axis' maximum). A SYN_DROPPED means events were lost: the events up to the next SYN_REPORT are
    ignored, and at that report the slots are read again through the resync function (every contact is taken as
    lifted when there is none or it fails), so a finger lifted during the loss does not stay on the pad. Slots beyond
    the sixteenth are ignored, and so is a slot that claims a tracking id an earlier slot holds.

    Not thread-safe: one reader feeds it.
*/
class TouchpadEventParser
{
public:
    /** Fills the slots from the device itself; false when it cannot. */
    using Resync = std::function<bool (TouchpadSlots&)>;
    using FrameCallback = std::function<void (const model::trackpad::Frame&)>;

    TouchpadEventParser (const TouchpadAxes& axesToUse, FrameCallback onFrameToUse, Resync resyncToUse = {});

    /** Takes one event; a SYN_REPORT calls onFrame. */
    void handle (const TouchpadEvent& event);

    /** Reads records in the kernel's struct input_event layout from bytes and handles each whole one; returns the
        number of bytes used (a trailing part record is left for the next call).
    */
    std::size_t handleRecords (const void* data, std::size_t size);

    /** An event's time in microseconds, saturated where a damaged record's seconds would overflow. */
    static std::int64_t eventMicros (std::int64_t seconds, std::int64_t microseconds) noexcept;

    /** The size of one struct input_event record. */
    static std::size_t recordSize() noexcept;

    const TouchpadSlots& getSlots() const noexcept { return slots; }
    bool isDropping() const noexcept { return dropping; }
    /** The frame the last SYN_REPORT gave. */
    const model::trackpad::Frame& getLastFrame() const noexcept { return frame; }

private:
    void report (std::int64_t micros);
    static float fraction (const TouchpadAxis& axis, int value) noexcept;

    TouchpadAxes axes;
    FrameCallback onFrame;
    Resync resync;
    TouchpadSlots slots;
    model::trackpad::Frame frame;
    bool dropping = false;

    JUCE_DECLARE_NON_COPYABLE (TouchpadEventParser)
};

} // namespace velmora::ui
