// The touchpad reader on recorded multitouch event streams: struct input_event records written to a pipe are read
// on the reader's thread, parsed and handed to the message thread as frames, which are checked one by one (two
// fingers landing, a move, a lift, a slot reused by a new finger, events lost and the slots read again). The search
// for the touchpad in a folder tree laid out as /dev/input and /sys/class/input tells no touchpad from a touchpad
// that cannot be opened.

#include "ui/platform/TouchpadInput.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <limits>
#include <vector>

#include <fcntl.h>
#include <linux/input.h>
#include <unistd.h>

using namespace velmora::ui;
namespace tpframe = velmora::model::trackpad;

namespace
{
/** A recorded stream of events, in the kernel's record layout. */
struct Recording
{
    std::vector<input_event> records;
    long micros = 0;

    Recording& add (int type, int code, int value)
    {
        input_event e {};
        e.input_event_sec = micros / 1000000;
        e.input_event_usec = micros % 1000000;
        e.type = (__u16) type;
        e.code = (__u16) code;
        e.value = value;
        records.push_back (e);
        return *this;
    }

    Recording& abs (int code, int value) { return add (EV_ABS, code, value); }
    Recording& report()
    {
        add (EV_SYN, SYN_REPORT, 0);
        micros += 8000;
        return *this;
    }
};

/** 0..1000 across, 0..500 down, pressure 0..200. */
TouchpadAxes testAxes()
{
    TouchpadAxes axes;
    axes.x = { true, 0, 1000 };
    axes.y = { true, 0, 500 };
    axes.pressure = { true, 0, 200 };
    return axes;
}

/** The frames of a recording as the message thread receives them, read from a pipe by the reader's thread. */
std::vector<tpframe::Frame> framesThroughPipe (const Recording& recording, TouchpadEventParser::Resync resync = {})
{
    int fds[2] = { -1, -1 };
    EXPECT_EQ (::pipe2 (fds, O_CLOEXEC), 0);

    TouchpadInput input;
    std::vector<tpframe::Frame> frames;
    bool ended = false;
    input.onFrame = [&frames] (const tpframe::Frame& frame) { frames.push_back (frame); };
    input.onStateChanged = [&ended, &input] { ended = input.getState() == TouchpadInput::State::closed; };
    input.openStream (fds[0], testAxes(), std::move (resync));
    EXPECT_EQ (input.getState(), TouchpadInput::State::reading);

    // Written from here while the reader reads: a stream longer than the pipe's buffer is fine
    const auto* bytes = reinterpret_cast<const char*> (recording.records.data());
    std::size_t left = recording.records.size() * sizeof (input_event);

    while (left > 0)
    {
        const auto written = ::write (fds[1], bytes, std::min<std::size_t> (left, 1000));

        if (written < 0 && errno == EINTR)
            continue;

        EXPECT_GT (written, 0);

        if (written <= 0)
            break;

        bytes += written;
        left -= (std::size_t) written;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    ::close (fds[1]);

    for (int i = 0; i < 6000 && ! ended; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    EXPECT_TRUE (ended) << "the stream's end reaches the message thread";
    EXPECT_EQ (input.getDroppedFrameCount(), 0);
    return frames;
}

/** A frame's contacts as "id:x,y,pressure" with two decimals, in slot order. */
juce::String describe (const tpframe::Frame& frame)
{
    juce::StringArray parts;

    for (int i = 0; i < frame.count; ++i)
    {
        const auto& t = frame.touches[i];
        parts.add (juce::String (t.id) + ":" + juce::String (t.x, 2) + "," + juce::String (t.y, 2) + ","
                   + juce::String (t.pressure, 2));
    }

    return parts.joinIntoString (" ");
}

/** Two fingers land, one moves, the first lifts, its slot takes a new finger, then events are lost. */
Recording twoFingerStory()
{
    Recording r;
    r.abs (ABS_MT_SLOT, 0).abs (ABS_MT_TRACKING_ID, 10).abs (ABS_MT_POSITION_X, 250).abs (ABS_MT_POSITION_Y, 100);
    r.abs (ABS_MT_PRESSURE, 50);
    r.abs (ABS_MT_SLOT, 1).abs (ABS_MT_TRACKING_ID, 11).abs (ABS_MT_POSITION_X, 750).abs (ABS_MT_POSITION_Y, 400);
    r.abs (ABS_MT_PRESSURE, 100).add (EV_KEY, BTN_TOOL_DOUBLETAP, 1).report();
    // Only what changed is sent: slot 1 is still current
    r.abs (ABS_MT_POSITION_X, 800).report();
    r.abs (ABS_MT_SLOT, 0).abs (ABS_MT_TRACKING_ID, -1).report();
    r.abs (ABS_MT_TRACKING_ID, 12).abs (ABS_MT_POSITION_X, 0).abs (ABS_MT_POSITION_Y, 500).report();
    // Lost events: what comes before the next report is ignored, and the slots are read again there
    r.add (EV_SYN, SYN_DROPPED, 0).abs (ABS_MT_SLOT, 1).abs (ABS_MT_POSITION_X, 1).report();
    r.abs (ABS_MT_POSITION_X, 1000).report();
    return r;
}

TEST (TouchpadInput, RecordedStreamGivesOneFrameForEachReport)
{
    // At the loss finger 11 had gone and finger 12 moved on; the slot current after the read is 0
    const auto resync = [] (TouchpadSlots& slots)
    {
        slots.current = 0;
        slots.slots[0] = { 12, 500, 250, 200, 0 };
        return true;
    };

    const auto frames = framesThroughPipe (twoFingerStory(), resync);
    const juce::StringArray expected {
        "10:0.25,0.20,0.25 11:0.75,0.80,0.50", // two fingers
        "10:0.25,0.20,0.25 11:0.80,0.80,0.50", // the second moves
        "11:0.80,0.80,0.50", // the first lifts
        "12:0.00,1.00,0.25 11:0.80,0.80,0.50", // its slot takes a new finger, which keeps the slot's last pressure
        "12:0.50,0.50,1.00", // the slots as read again after the loss
        "12:1.00,0.50,1.00", // and the stream goes on from them
    };

    ASSERT_EQ ((int) frames.size(), expected.size());

    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ (describe (frames[(size_t) i]), expected[i]) << "frame " << i;

    EXPECT_EQ (frames[1].timestamp - frames[0].timestamp, 8000) << "the events' own time, in microseconds";

    for (const auto& frame : frames)
        for (int i = 0; i < frame.count; ++i)
            EXPECT_LT (frame.touches[i].size, 0.0f) << "no touch size axis: no size";
}

TEST (TouchpadInput, LossWithoutAWayToReadTheSlotsLiftsEveryFinger)
{
    const auto frames = framesThroughPipe (twoFingerStory());
    ASSERT_EQ (frames.size(), 6u);
    EXPECT_EQ (frames[4].count, 0);
    EXPECT_EQ (frames[5].count, 0) << "a position without a tracking id is no finger";
}

TEST (TouchpadInput, LongStreamsSplitAcrossReadsAreParsedWhole)
{
    Recording r;
    r.abs (ABS_MT_SLOT, 0).abs (ABS_MT_TRACKING_ID, 1).report();

    for (int i = 0; i <= 1000; ++i)
        r.abs (ABS_MT_POSITION_X, i).abs (ABS_MT_POSITION_Y, i / 2).report();

    r.abs (ABS_MT_TRACKING_ID, -1).report();
    const auto frames = framesThroughPipe (r);
    ASSERT_EQ (frames.size(), 1003u);

    for (size_t i = 1; i <= 1001; ++i)
    {
        ASSERT_EQ (frames[i].count, 1);
        EXPECT_FLOAT_EQ (frames[i].touches[0].x, (float) (i - 1) / 1000.0f) << "frame " << i;
    }

    EXPECT_EQ (frames.back().count, 0);
}

TEST (TouchpadInput, SizeIsMappedAndStraySlotsAreLeftOut)
{
    TouchpadAxes axes = testAxes();
    axes.touchMajor = { true, 0, 40 };
    axes.pressure = {};
    std::vector<tpframe::Frame> frames;
    TouchpadEventParser parser (axes, [&frames] (const tpframe::Frame& f) { frames.push_back (f); });

    Recording r;
    r.abs (ABS_MT_SLOT, 0).abs (ABS_MT_TRACKING_ID, 3).abs (ABS_MT_TOUCH_MAJOR, 20);
    r.abs (ABS_MT_SLOT, 16).abs (ABS_MT_TRACKING_ID, 4).abs (ABS_MT_POSITION_X, 9).report(); // beyond 16 slots
    r.abs (ABS_MT_SLOT, 0).abs (ABS_MT_TOUCH_MAJOR, 90); // beyond the axis
    r.abs (ABS_MT_SLOT, 5).abs (ABS_MT_TRACKING_ID, 3).report(); // a second slot claiming the same finger
    const auto used = parser.handleRecords (r.records.data(), r.records.size() * sizeof (input_event) + 5);
    EXPECT_EQ (used, r.records.size() * sizeof (input_event)) << "a part record is left for the next read";

    ASSERT_EQ (frames.size(), 2u);
    ASSERT_EQ (frames[0].count, 1);
    EXPECT_EQ (frames[0].touches[0].id, 3);
    EXPECT_FLOAT_EQ (frames[0].touches[0].size, 0.75f);
    EXPECT_LT (frames[0].touches[0].pressure, 0.0f) << "no pressure axis: no pressure";
    ASSERT_EQ (frames[1].count, 1) << "one finger, one contact";
    EXPECT_FLOAT_EQ (frames[1].touches[0].size, 1.35f);

    // A damaged record's time saturates rather than overflowing
    Recording late;
    late.report();
    late.records.back().input_event_sec = std::numeric_limits<decltype (late.records.back().input_event_sec)>::max();
    parser.handleRecords (late.records.data(), sizeof (input_event));
    ASSERT_EQ (frames.size(), 3u);
    EXPECT_GT (frames[2].timestamp, (std::int64_t) 9'000'000'000'000'000'000);
}

TEST (TouchpadInput, FindsNoTouchpadOrOneItCannotOpen)
{
    const auto root = juce::File::createTempFile ("touchpad-tree");
    ASSERT_TRUE (root.createDirectory());
    TouchpadInput::Folders folders { root.getChildFile ("dev/input"), root.getChildFile ("sys/class/input") };
    ASSERT_TRUE (folders.devices.createDirectory());

    // A keyboard (keys only) and a touchscreen (multitouch, direct) are no touchpad
    const auto device = [&folders] (const char* name, const char* abs, const char* key, const char* properties)
    {
        const auto d = folders.classes.getChildFile (name).getChildFile ("device");
        EXPECT_TRUE (d.getChildFile ("capabilities").createDirectory());
        EXPECT_TRUE (d.getChildFile ("capabilities/abs").replaceWithText (abs));
        EXPECT_TRUE (d.getChildFile ("capabilities/key").replaceWithText (key));
        EXPECT_TRUE (d.getChildFile ("properties").replaceWithText (properties));
    };
    device ("event0", "0\n", "1000000000007 ff9f207ac14057ff febeffdfffefffff fffffffffffffffe\n", "0\n");
    device ("event2", "260800000000003\n", "400 0 0 0 0 0\n", "2\n");

    TouchpadInput input;
    EXPECT_EQ (input.openDevice (folders), TouchpadInput::State::noDevice);

    // A touchpad (ABS_MT_POSITION_X/Y, BTN_TOOL_FINGER, a pointer) whose node is not an event device
    device ("event11", "660800000000003\n", "e520 10000 0 0 0 0\n", "5\n");
    ASSERT_TRUE (folders.devices.getChildFile ("event11").replaceWithText ("not a device"));
    EXPECT_EQ (input.openDevice (folders), TouchpadInput::State::failed);
    EXPECT_EQ (input.getDevicePath(), folders.devices.getChildFile ("event11").getFullPathName());
    EXPECT_TRUE (input.getErrorText().isNotEmpty());
    EXPECT_TRUE (root.deleteRecursively());
}

} // namespace
