/*
 * Tests the handover of whole values through TwoSlot and the scaling of Fft. A reader acquires a
 * slot index, reads it with get and then releases it, while a publish that needs the held slot
 * waits. Fft works in place on separate real and imaginary arrays.
 */
#include "engine/voice/TwoSlot.h"
#include "engine/dsp/Fft.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using namespace velmora::engine;

TEST (TwoSlot, CopyHeldByTheReaderIsNeverOverwritten)
{
    using Block = std::array<int, 64>;
    TwoSlot<Block> slots;
    Block ones {};
    ones.fill (1);
    slots.publish (ones);

    const int held = slots.acquire();
    ASSERT_EQ (held, 0);

    // Two publishes in a row: the second would land in the held copy and must wait for its release
    std::atomic<int> published { 0 };
    // Value 2 goes into the free slot 1. Value 3 needs slot 0, so published stays at 2 while the
    // reader holds it.
    std::thread writer (
        [&]
        {
            for (int v = 2; v <= 3; ++v)
            {
                Block b {};
                b.fill (v);
                slots.publish (b);
                published.store (v);
            }
        });

    while (published.load() < 2)
        std::this_thread::yield();

    for (int i = 0; i < 1000; ++i)
    {
        for (int x : slots.get (held))
            ASSERT_EQ (x, 1);

        std::this_thread::yield();
    }

    EXPECT_EQ (published.load(), 2);
    // Must come before the join, because the writer cannot finish until slot 0 is released.
    slots.release();
    writer.join();

    const int now = slots.acquire();
    EXPECT_EQ (now, 0);
    EXPECT_EQ (slots.get (now)[0], 3);
    slots.release();
}

TEST (TwoSlot, EmptyPublishShowsNothing)
{
    TwoSlot<int> slots;
    EXPECT_EQ (slots.acquire(), -1);
    slots.publish (5);
    EXPECT_EQ (slots.getActive(), 0);
    // Pairs with the acquire that returned -1; the publish of 5 did not have to wait for it.
    slots.release();
    slots.publish (0, true);
    EXPECT_EQ (slots.acquire(), -1);
}

TEST (Fft, ForwardThenInverseGivesTheInputTimesTheSize)
{
    for (int order : { 3, 10, 11 })
    {
        Fft fft (order);
        const int n = fft.getSize();
        std::vector<float> re ((size_t) n), im ((size_t) n, 0.0f);

        for (int i = 0; i < n; ++i)
            re[(size_t) i] = std::sin (0.37f * (float) i) + 0.25f * (float) (i % 7);

        // Kept because perform overwrites its input.
        const auto original = re;
        fft.perform (re.data(), im.data(), false);

        fft.perform (re.data(), im.data(), true);

        for (int i = 0; i < n; ++i)
        {
            // The inverse does not scale, so the result is divided by n.
            EXPECT_NEAR (re[(size_t) i] / (float) n, original[(size_t) i], 1.0e-4f) << order << " " << i;
            EXPECT_NEAR (im[(size_t) i] / (float) n, 0.0f, 1.0e-4f);
        }
    }

    // A cosine at bin 1 shows up in bins 1 and n-1 only
    Fft fft (4);
    std::vector<float> re (16), im (16, 0.0f);

    for (int i = 0; i < 16; ++i)
        re[(size_t) i] = std::cos (2.0f * 3.14159265f * (float) i / 16.0f);

    fft.perform (re.data(), im.data(), false);

    // A unit cosine splits evenly between its two bins, 16 / 2 = 8 each. The magnitude is
    // compared, so phase does not matter.
    for (int k = 0; k < 16; ++k)
        EXPECT_NEAR (std::hypot (re[(size_t) k], im[(size_t) k]), k == 1 || k == 15 ? 8.0f : 0.0f, 1.0e-4f) << k;
}
