/*
 * Feeds raw MIDI bytes and made-up millisecond times to a MidiOutThinner and records what reaches
 * its sink. handle passes a message on at once or holds it, and sendDue later releases held values
 * whose interval has passed. A newer value replaces a held one of the same kind and channel, which
 * is why a burst shrinks but still ends on its last value. Time moves only when a test passes a
 * new one, so the results do not depend on the speed of the machine.
 */
#include "processor/plugin/midi/MidiOutThinner.h"

#include <gtest/gtest.h>

#include <vector>

using namespace velmora::processor;

namespace
{
struct Sent
{
    std::uint32_t at;
    std::vector<std::uint8_t> bytes;
};

// The sink stamps each message with now, so in and tick must set now before they call the thinner.
struct ThinnerRig
{
    MidiOutThinner thinner;
    std::vector<Sent> sent;
    std::uint32_t now = 100000;
    int rate = 100;

    void in (std::uint32_t t, std::vector<std::uint8_t> bytes)
    {
        now = t;
        thinner.handle (bytes.data(), (int) bytes.size(), now, rate, sink());
    }

    void tick (std::uint32_t t)
    {
        now = t;
        thinner.sendDue (now, rate, sink());
    }

    MidiOutThinner::Sink sink()
    {
        return [this] (const std::uint8_t* d, int n) {
            sent.push_back ({ now, std::vector<std::uint8_t> (d, d + n) });
        };
    }
};
} // namespace

// At 100 Hz the base interval is 10 ms. Pitch bend waits one interval, channel pressure and CC 74
// wait two, and other controllers wait four.
TEST (MidiOutThinner, IntervalsAndImmediateMessagesAt100Hz)
{
    struct Case
    {
        std::vector<std::uint8_t> bytes;
        bool atOnce;
        std::uint32_t interval;
        // Each channel has 131 slots, with controllers at their own number, pitch bend at 128 and
        // pressure at 129. Status 0xe3 is channel index 3, so its bend sits at 3 * 131 + 128 =
        // 521. Messages without a slot give -1.
        int slot;
    };

    const std::vector<Case> cases {
        { { 0xe3, 0, 64 }, false, 10, 3 * 131 + 128 }, // pitch bend
        { { 0xd3, 40 }, false, 20, 3 * 131 + 129 }, // channel pressure
        { { 0xb0, 74, 1 }, false, 20, 74 }, // CC 74
        { { 0xb0, 1, 1 }, false, 40, 1 },
        { { 0xb0, 119, 1 }, false, 40, 119 },
        { { 0xb0, 64, 127 }, true, 40, 64 }, // sustain
        { { 0xb0, 6, 2 }, true, 40, 6 }, // data entry
        { { 0xb0, 98, 0 }, true, 40, 98 },
        { { 0xb0, 101, 0 }, true, 40, 101 },
        { { 0xb0, 123, 0 }, true, 40, 123 },
        { { 0x90, 60, 100 }, true, 40, -1 },
        { { 0x80, 60, 0 }, true, 40, -1 },
        { { 0xa0, 60, 9 }, true, 40, -1 },
        { { 0xc0, 5 }, true, 40, -1 },
        { { 0xfa }, true, 40, -1 },
        { { 0xfc }, true, 40, -1 },
    };

    for (const auto& c : cases)
    {
        const int n = (int) c.bytes.size();
        EXPECT_EQ (MidiOutThinner::sendsAtOnce (c.bytes.data(), n), c.atOnce)
            << (int) c.bytes[0] << " " << (int) c.bytes[1];
        EXPECT_EQ (MidiOutThinner::thinSlotOf (c.bytes.data(), n), c.slot) << (int) c.bytes[0];

        if (c.slot >= 0)
            EXPECT_EQ (MidiOutThinner::thinningInterval (c.bytes.data(), n, 100), c.interval) << (int) c.bytes[1];
    }

    EXPECT_EQ (MidiOutThinner::baseInterval (0), 0u);
    EXPECT_EQ (MidiOutThinner::baseInterval (-5), 0u);
    EXPECT_EQ (MidiOutThinner::baseInterval (1001), 0u);
    // 1000 / 300 is cut down to whole milliseconds. An interval of 0, as for the rates above,
    // means no thinning.
    EXPECT_EQ (MidiOutThinner::baseInterval (300), 3u);
}

TEST (MidiOutThinner, ABurstLeavesAtTheRateAndItsLastValueAlwaysLeaves)
{
    ThinnerRig rig;
    const auto t0 = rig.now;

    // Pitch bends every 2 ms for 25 ms on one channel, channel pressure and CC 74 and CC 1 beside them
    for (std::uint32_t t = 0; t <= 24; t += 2)
    {
        rig.in (t0 + t, { 0xe0, (std::uint8_t) t, 64 });
        rig.in (t0 + t, { 0xd0, (std::uint8_t) t });
        rig.in (t0 + t, { 0xb0, 74, (std::uint8_t) t });
        rig.in (t0 + t, { 0xb0, 1, (std::uint8_t) t });
        rig.tick (t0 + t + 1);
    }

    // No new input comes here, only ticks. CC 1 left at 0 ms and may not leave again before 40 ms,
    // so its last value needs this extra time.
    for (std::uint32_t t = 26; t <= 80; ++t)
        rig.tick (t0 + t);

    auto timesOf = [&] (std::uint8_t status, int cc)
    {
        std::vector<std::pair<std::uint32_t, int>> out;

        for (const auto& s : rig.sent)
            if (s.bytes[0] == status && (cc < 0 || s.bytes[1] == cc))
                out.push_back ({ s.at - t0, cc < 0 && status == 0xe0 ? s.bytes[1] : s.bytes.back() });

        return out;
    };

    auto checkSpacing =
        [] (const std::vector<std::pair<std::uint32_t, int>>& times, std::uint32_t interval, int lastValue)
    {
        // A failed ASSERT leaves only this lambda, not the test, but it does keep back() from
        // running on an empty list.
        ASSERT_FALSE (times.empty());

        for (size_t i = 1; i < times.size(); ++i)
            EXPECT_GE (times[i].first - times[i - 1].first, interval);

        EXPECT_EQ (times.back().second, lastValue); // the burst's last value left
    };

    checkSpacing (timesOf (0xe0, -1), 10, 24);
    checkSpacing (timesOf (0xd0, -1), 20, 24);
    checkSpacing (timesOf (0xb0, 74), 20, 24);
    checkSpacing (timesOf (0xb0, 1), 40, 24);
    EXPECT_EQ (rig.thinner.pendingCount(), 0);
}

TEST (MidiOutThinner, WithoutARateOrAboveOneThousandEveryMessageLeavesInOrder)
{
    for (const int rate : { 0, -1, 1001, 5000 })
    {
        ThinnerRig rig;
        rig.rate = rate;

        // All 20 messages share one time and no tick follows, so each must leave from within
        // handle.
        for (int i = 0; i < 20; ++i)
            rig.in (rig.now, { 0xe0, (std::uint8_t) i, 64 });

        ASSERT_EQ (rig.sent.size(), 20u) << rate;

        for (int i = 0; i < 20; ++i)
            EXPECT_EQ (rig.sent[(size_t) i].bytes[1], i);
    }
}

TEST (MidiOutThinner, AHeldBendCanLeaveAfterALaterNoteOff)
{
    ThinnerRig rig;
    rig.in (rig.now, { 0xe0, 0, 64 });
    rig.in (rig.now + 3, { 0xe0, 5, 64 });
    // in has already moved rig.now to 3 ms after the first bend, so the note-off leaves at 3 ms
    // while the second bend is held. The tick comes at 13 ms, past the 10 ms interval.
    rig.in (rig.now, { 0x80, 60, 0 });
    rig.tick (rig.now + 10);

    ASSERT_EQ (rig.sent.size(), 3u);
    EXPECT_EQ (rig.sent[1].bytes[0], 0x80);
    EXPECT_EQ (rig.sent[2].bytes[0], 0xe0);
    EXPECT_EQ (rig.sent[2].bytes[1], 5);
}

// The first send is 6 ms before the 32-bit counter returns to 0. Elapsed time has to be an
// unsigned difference: 2 - 0xfffffffa gives 8, and 4 - 0xfffffffa gives 10. Comparing absolute
// times would go wrong here.
TEST (MidiOutThinner, SendTimesSurviveTheCounterWrap)
{
    ThinnerRig rig;
    rig.in (0xfffffffau, { 0xe0, 1, 64 });
    rig.in (0xfffffffcu, { 0xe0, 2, 64 }); // held
    rig.tick (2); // 8 ms after the first: still held
    EXPECT_EQ (rig.sent.size(), 1u);
    rig.tick (4); // 10 ms
    ASSERT_EQ (rig.sent.size(), 2u);
    EXPECT_EQ (rig.sent[1].bytes[1], 2);
}
