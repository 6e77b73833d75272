/*
 * Checks the handover of wavetables from a publishing thread to a reading one: publish sets the
 * newest table, takePending gives it to the reader, and releaseRetired frees what neither side
 * needs any more. Tables from makeTracked raise a flag when they are deleted, so the cases can
 * tell freed tables from kept ones. Two cases play both sides in turn on one thread; the last runs
 * a real reader against a publishing loop.
 */
#include "engine/instruments/synth/WavetableSlot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace velmora::engine;

namespace
{
/** A shared table named by its number, whose destruction is recorded. */
SharedWavetable makeTracked (int id, std::vector<std::atomic<bool>>& freed)
{
    auto* table = new Wavetable();
    table->name = juce::String (id);
    table->frames[0].samples[0] = (float) id;

    return SharedWavetable (table,
                            [id, &freed] (const Wavetable* t)
                            {
                                freed[(size_t) id].store (true);
                                delete t;
                            });
}

TEST (WavetableSlotHandshake, ReaderKeepsItsTableWhileANewOneIsPublished)
{
    // Declared before the slot and so destroyed after it: the deleters hold a reference to these
    // flags and may still run when the slot goes.
    std::vector<std::atomic<bool>> freed (4);
    const Wavetable basic;
    WavetableSlot slot (&basic);

    EXPECT_EQ (slot.getCurrent(), &basic);
    EXPECT_EQ (slot.takePending(), nullptr) << "nothing new yet";

    slot.publish (nullptr, makeTracked (1, freed));
    const Wavetable* reading = slot.takePending();
    ASSERT_NE (reading, nullptr);
    EXPECT_EQ (reading->name, "1");

    // A second table is published while the audio thread still reads table 1.
    slot.publish (nullptr, makeTracked (2, freed));
    slot.releaseRetired();
    EXPECT_FALSE (freed[1].load()) << "table 1 is still in use";
    EXPECT_EQ (reading->frames[0].samples[0], 1.0f);
    EXPECT_EQ (slot.getCurrent()->name, "2");

    // The audio thread installs table 2: table 1 can go, table 2 stays.
    EXPECT_EQ (slot.takePending()->name, "2");
    // The result counts the tables still owned, not those freed: table 1 goes and table 2 stays,
    // which gives 1.
    EXPECT_EQ (slot.releaseRetired(), 1u);
    EXPECT_TRUE (freed[1].load());
    EXPECT_FALSE (freed[2].load());

    // Back to the basic table: the last shared one goes once the basic one is installed.
    slot.publish (&basic);
    EXPECT_EQ (slot.getCurrentShared(), nullptr);
    EXPECT_FALSE (freed[2].load());
    EXPECT_EQ (slot.takePending(), &basic);
    EXPECT_EQ (slot.releaseRetired(), 0u);
    EXPECT_TRUE (freed[2].load());
}

TEST (WavetableSlotHandshake, TablesSkippedByTheAudioThreadAreFreedOnceItCatchesUp)
{
    std::vector<std::atomic<bool>> freed (8);
    WavetableSlot slot;

    for (int id = 1; id <= 5; ++id)
        slot.publish (nullptr, makeTracked (id, freed));

    EXPECT_EQ (slot.getNumOwnedTables(), 5u) << "nothing installed yet, so nothing may be freed";
    EXPECT_EQ (slot.takePending()->name, "5") << "only the newest is handed over";
    EXPECT_EQ (slot.releaseRetired(), 1u);

    for (int id = 1; id <= 4; ++id)
        EXPECT_TRUE (freed[(size_t) id].load()) << id;
}

TEST (WavetableSlotHandshake, ConcurrentReaderNeverSeesAFreedTable)
{
    constexpr int numTables = 300;
    // Ids start at 1 and index the flags directly, so entry 0 stays unused.
    std::vector<std::atomic<bool>> freed (numTables + 1);
    WavetableSlot slot;
    std::atomic<bool> stop { false };
    std::atomic<int> violations { 0 }, installs { 0 };

    std::thread audio (
        [&]
        {
            const Wavetable* installed = nullptr;

            while (! stop.load())
            {
                if (auto* next = slot.takePending())
                {
                    installed = next;
                    installs.fetch_add (1);
                }

                if (installed != nullptr)
                {
                    // One "block": the table must stay alive and intact while it is read.
                    const int id = installed->name.getIntValue();

                    // Ids up to 300 are exact as floats, so the sample can be compared with != and
                    // no tolerance.
                    for (int i = 0; i < 64; ++i)
                        if (freed[(size_t) id].load() || installed->frames[0].samples[0] != (float) id)
                            violations.fetch_add (1);
                }
            }
        });

    for (int id = 1; id <= numTables; ++id)
    {
        slot.publish (nullptr, makeTracked (id, freed));

        // Releasing only after every third publish lets retired tables pile up, so one call can
        // meet several.
        if (id % 3 == 0)
            slot.releaseRetired();

        std::this_thread::yield();
    }

    // Stopping earlier could leave the reader on an older table, which releaseRetired would then
    // have to keep, giving 2 instead of 1. The wait also makes sure of at least one install.
    while (slot.getInUse() != slot.getCurrent())
        std::this_thread::yield();

    stop.store (true);
    audio.join();

    EXPECT_EQ (violations.load(), 0);
    EXPECT_GT (installs.load(), 0);
    EXPECT_EQ (slot.releaseRetired(), 1u) << "all but the newest table are freed in the end";
}
} // namespace
