#include <gtest/gtest.h>

#include "engine/notes/InstanceSettings.h"
#include "processor/plugin/midi/MidiIo.h"
#include "support/FakeMidiPorts.h"
#include "support/ProcessorTestSupport.h"

#include <algorithm>
#include <atomic>
#include <thread>

using namespace velmora::processor;

/** A port that never stops sending: each block takes at most what the device ring holds, however fast the port
    pushes while the block drains it, and what it could not take waits for the next block.
*/
TEST (ProcessorMidiInputs, AFloodingPortNeverHoldsTheBlockPastOneRingOfMessages)
{
    testsupport::FakeMidiPorts ports ({ "Keys" }, {});
    proctest::ProcessorRig rig;
    auto& p = *rig.processor;
    p.getMidiIo().getInputs().setPortTable ({ "Keys" });
    ASSERT_TRUE (p.getMidiIo().setMidiInputEnabled ("Keys", true));
    p.getSettings().midiOutputEnabled.store (false);

    // The port sends a fixed number of messages as fast as it can (the ring drops what it cannot hold).
    constexpr int total = 300000;
    std::atomic<int> sent { 0 };
    std::thread flood (
        [&]
        {
            for (int i = 0; i < total; ++i)
            {
                ports.play ("Keys", juce::MidiMessage::controllerEvent (1, 1, i % 128));
                sent.store (i + 1);
            }
        });

    while (sent.load() < 8000)
        std::this_thread::yield();

    int most = 0, blocks = 0;
    juce::MidiBuffer midi;

    for (;;)
    {
        const auto allSent = sent.load() >= total;
        midi.clear();
        p.getMidiIo().getInputs().drainInto (midi);
        most = std::max (most, midi.getNumEvents());
        ++blocks;

        if (allSent && midi.isEmpty())
            break;
    }

    flood.join();
    EXPECT_LE (most, 4095);
    EXPECT_GT (most, 0);
    EXPECT_GT (blocks, 1);
}
