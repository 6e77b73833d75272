/*
 * Turns a stream of multitouch events into touch frames, keeping the last known values of the
 * slots between reports. handleRecords cuts raw bytes into records and passes each to handle,
 * which changes the selected slot until a SYN_REPORT makes report build one frame and call
 * onFrame. The slots must persist because the kernel sends only values that changed: a resting
 * finger would otherwise vanish from the next frame. After a SYN_DROPPED, changes are skipped
 * until the next report replaces the slots.
 */
#include "ui/platform/TouchpadEvents.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include <linux/input.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

TouchpadEventParser::TouchpadEventParser (const TouchpadAxes& axesToUse, FrameCallback onFrameToUse, Resync resyncToUse)
    : axes (axesToUse)
    , onFrame (std::move (onFrameToUse))
    , resync (std::move (resyncToUse))
{
}

std::size_t TouchpadEventParser::recordSize() noexcept { return sizeof (input_event); }

std::int64_t TouchpadEventParser::eventMicros (std::int64_t seconds, std::int64_t microseconds) noexcept
{
    // The spare second leaves room for the microseconds added below: the largest product plus
    // 999999 still fits in 64 bits.
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 1000000 - 1;
    return std::clamp (seconds, -limit, limit) * 1000000
           + std::clamp (microseconds, (std::int64_t) -999999, (std::int64_t) 999999);
}

std::size_t TouchpadEventParser::handleRecords (const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const char*> (data);
    std::size_t used = 0;

    while (size - used >= sizeof (input_event))
    {
        // Copied out because the bytes may not be aligned for an input_event.
        input_event record;
        std::memcpy (&record, bytes + used, sizeof (record));
        used += sizeof (record);
        handle ({ eventMicros ((std::int64_t) record.input_event_sec, (std::int64_t) record.input_event_usec),
                  (int) record.type, (int) record.code, (int) record.value });
    }

    return used;
}

void TouchpadEventParser::handle (const TouchpadEvent& event)
{
    // Handled before the dropping test, since it is a SYN_REPORT that ends the dropping.
    if (event.type == EV_SYN)
    {
        if (event.code == SYN_DROPPED)
            dropping = true;
        else if (event.code == SYN_REPORT)
            report (event.micros);

        return;
    }

    if (dropping || event.type != EV_ABS)
        return;

    if (event.code == ABS_MT_SLOT)
    {
        // -1 makes the value events that follow fall away, so an extra finger cannot overwrite a
        // stored slot.
        slots.current = event.value >= 0 && event.value < TouchpadSlots::maxSlots ? event.value : -1;
        return;
    }

    if (slots.current < 0)
        return;

    auto& slot = slots.slots[(size_t) slots.current];

    switch (event.code)
    {
        case ABS_MT_TRACKING_ID:
            slot.trackingId = std::max (-1, event.value);
            break;
        case ABS_MT_POSITION_X:
            slot.x = event.value;
            break;
        case ABS_MT_POSITION_Y:
            slot.y = event.value;
            break;
        case ABS_MT_PRESSURE:
            slot.pressure = event.value;
            break;
        case ABS_MT_TOUCH_MAJOR:
            slot.touchMajor = event.value;
            break;
        default:
            break;
    }
}

void TouchpadEventParser::report (std::int64_t micros)
{
    if (dropping)
    {
        dropping = false;
        // Filled apart from slots, so what a failing resync wrote halfway is discarded.
        TouchpadSlots fresh;

        if (resync != nullptr && resync (fresh))
        {
            slots = fresh;
            slots.current = std::clamp (slots.current, -1, TouchpadSlots::maxSlots - 1);
        }
        else
        {
            slots = {};
        }
    }

    // The same frame object is reused: only the first count touches belong to this report, and a
    // callback must copy what it wants to keep.
    frame.timestamp = micros;
    frame.count = 0;

    for (const auto& slot : slots.slots)
    {
        if (slot.trackingId < 0)
            continue;

        // A tracking id is one finger: a second slot that claims it (a broken stream) is left out
        if (std::any_of (frame.touches, frame.touches + frame.count,
                         [&slot] (const model::trackpad::Touch& t) { return t.id == slot.trackingId; }))
            continue;

        auto& touch = frame.touches[frame.count++];
        touch.id = slot.trackingId;
        touch.x = fraction (axes.x, slot.x);
        touch.y = fraction (axes.y, slot.y);
        touch.pressure = axes.pressure.present ? fraction (axes.pressure, slot.pressure) : -1.0f;
        touch.size = axes.touchMajor.present ? 0.15f + 1.2f * fraction (axes.touchMajor, slot.touchMajor) : -1.0f;
    }

    if (onFrame != nullptr)
        onFrame (frame);
}

float TouchpadEventParser::fraction (const TouchpadAxis& axis, int value) noexcept
{
    if (axis.maximum <= axis.minimum)
        return 0.0f;

    // Worked in double because the difference of two ints can overflow; on an axis of 100 to 1100,
    // the value 600 gives 0.5.
    const auto f = ((double) value - (double) axis.minimum) / ((double) axis.maximum - (double) axis.minimum);
    return (float) std::clamp (f, 0.0, 1.0);
}

} // namespace velmora::ui
