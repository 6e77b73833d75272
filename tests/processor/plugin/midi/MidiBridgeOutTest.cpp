/*
 * Checks the path of MIDI from the audio block to an output port: pushFromAudio puts messages into
 * a ring, and the bridge's own thread, or a direct call of servicePass, takes them out and sends
 * them. A fake set of ports records what was sent, so the tests can compare it with what was
 * pushed. Tests that look at the queue itself first stop the thread with stopDraining, because
 * otherwise it would empty the ring at any moment. The rest let the thread run and wait for its
 * output. The ring has one writer and one reader, and the last test pushes from a second thread
 * while the port opens and closes.
 */
#include "processor/plugin/midi/MidiBridgeOut.h"

#include "support/AllocationCounter.h"
#include "support/FakeMidiPorts.h"

#include <gtest/gtest.h>

#include <thread>

using namespace velmora::processor;

namespace
{
using Bridge = MidiBridgeOut;

/** Stops the bridge's thread so that the test reads the ring itself with servicePass. */
void stopDraining (Bridge& bridge)
{
    // Order matters: the thread is told to exit and then waited for without a time limit. The port
    // stays open, so a later servicePass on the test's thread still sends, and it is then the
    // ring's one reader.
    bridge.signalThreadShouldExit();
    ASSERT_TRUE (bridge.waitForThreadToExit (-1));
}

juce::MidiBuffer bufferOf (std::initializer_list<juce::MidiMessage> messages)
{
    juce::MidiBuffer b;
    // Each message gets its own sample position, 0, 1, 2 and so on, which keeps the list's order
    // and gives each event a distinct time.
    int pos = 0;

    for (const auto& m : messages)
        b.addEvent (m, pos++);

    return b;
}

/** Waits (without a time limit on the result) until the fake port got count messages or two seconds passed. */
std::vector<testsupport::FakeMidiPorts::Sent> waitForSent (testsupport::FakeMidiPorts& ports, size_t count)
{
    std::vector<testsupport::FakeMidiPorts::Sent> all;

    // takeSent hands over what has arrived so far, so the parts are collected across rounds. After
    // 2000 rounds of about 1 ms the loop gives up and returns fewer than count messages, which is
    // why callers check the size before they index.
    for (int i = 0; i < 2000 && all.size() < count; ++i)
    {
        auto more = ports.takeSent();
        all.insert (all.end(), more.begin(), more.end());

        if (all.size() < count)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    return all;
}
} // namespace

TEST (MidiBridgeOut, OpensOnlyANamedPortAndAnEmptyNameCloses)
{
    testsupport::FakeMidiPorts ports ({}, { "Synth Port", "Synth Port 2" });
    Bridge bridge;

    // "Synth" is the beginning of both port names, yet nothing opens and no thread starts: the
    // name has to match in full.
    EXPECT_FALSE (bridge.openDevice ("Synth"));
    EXPECT_FALSE (bridge.isPortOpen());
    EXPECT_FALSE (bridge.isThreadRunning());

    ASSERT_TRUE (bridge.openDevice ("Synth Port 2"));
    EXPECT_EQ (bridge.getDeviceName(), "Synth Port 2");
    EXPECT_TRUE (bridge.isThreadRunning());
    // The fake counts the ports open now, not the calls that opened them, so the count is still 1
    // after the switch to another port below.
    EXPECT_EQ (ports.openOutputCount(), 1);

    // Opening another port closes the first
    ASSERT_TRUE (bridge.openDevice ("Synth Port"));
    EXPECT_EQ (ports.openOutputCount(), 1);

    // Closing through an empty name counts as success and returns true, unlike the unknown name
    // above. It also ends the thread and clears the device name.
    EXPECT_TRUE (bridge.openDevice ({}));
    EXPECT_FALSE (bridge.isPortOpen());
    EXPECT_FALSE (bridge.isThreadRunning());
    EXPECT_EQ (bridge.getDeviceName(), "");
    EXPECT_EQ (ports.openOutputCount(), 0);
}

TEST (MidiBridgeOut, TheThreadSendsEachBlockInOrder)
{
    testsupport::FakeMidiPorts ports ({}, { "Out" });
    Bridge bridge;
    ASSERT_TRUE (bridge.openDevice ("Out"));

    bridge.pushFromAudio (bufferOf ({ juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90),
                                      juce::MidiMessage::pitchWheel (1, 9000), juce::MidiMessage::noteOff (1, 60) }),
                          {});

    const auto sent = waitForSent (ports, 3);
    ASSERT_EQ (sent.size(), 3u);
    EXPECT_TRUE (sent[0].message.isNoteOn());
    EXPECT_TRUE (sent[1].message.isPitchWheel());
    EXPECT_TRUE (sent[2].message.isNoteOff());
    EXPECT_EQ (sent[0].port, "Out");
}

TEST (MidiBridgeOut, EchoesOfTheIncomingMidiStayOffThePortUnlessPassedThrough)
{
    testsupport::FakeMidiPorts ports ({}, { "Out" });
    Bridge bridge;
    ASSERT_TRUE (bridge.openDevice ("Out"));
    stopDraining (bridge);

    // The second argument of pushFromAudio is the block's input. The output note with velocity 100
    // equals the input note and is skipped as an echo; the one with velocity 101 differs in that
    // byte alone and is queued.
    const auto in = bufferOf ({ juce::MidiMessage::noteOn (2, 64, (juce::uint8) 100) });
    bridge.pushFromAudio (bufferOf ({ juce::MidiMessage::noteOn (2, 64, (juce::uint8) 100),
                                      juce::MidiMessage::noteOn (2, 64, (juce::uint8) 101) }),
                          in);
    EXPECT_EQ (bridge.echoSkipCount.load(), 1);
    EXPECT_EQ (bridge.queuedCount(), 1);

    // With passthrough on, the same echo is queued, so the skip count stays at 1 and the ring now
    // holds two messages: velocity 101 from the first block, then 100.
    bridge.passthrough = true;
    bridge.pushFromAudio (bufferOf ({ juce::MidiMessage::noteOn (2, 64, (juce::uint8) 100) }), in);
    EXPECT_EQ (bridge.echoSkipCount.load(), 1);

    bridge.servicePass (1000);
    const auto sent = ports.takeSent();
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_EQ (sent[0].message.getVelocity(), 101);
    EXPECT_EQ (sent[1].message.getVelocity(), 100);
}

TEST (MidiBridgeOut, AFullRingDropsTheRestOfTheBlockAndLaterBlocksQueueAgain)
{
    testsupport::FakeMidiPorts ports ({}, { "Out" });
    Bridge bridge;
    ASSERT_TRUE (bridge.openDevice ("Out"));
    stopDraining (bridge);

    juce::MidiBuffer big;

    // 9000 has to stay above Bridge::ringCapacity, or the ring would not fill and the test would
    // show nothing. The ring takes one message less than its capacity and drops the remainder of
    // the block.
    for (int i = 0; i < 9000; ++i)
        big.addEvent (juce::MidiMessage::controllerEvent (1, 7, i & 0x7f), i);

    bridge.pushFromAudio (big, {});
    EXPECT_EQ (bridge.queuedCount(), (int) Bridge::ringCapacity - 1);

    // One pass empties the full ring, and the number sent equals the number queued, so the drop
    // happened while pushing and not while sending.
    bridge.servicePass (1000);
    EXPECT_EQ (bridge.queuedCount(), 0);
    EXPECT_EQ (ports.takeSent().size(), (size_t) Bridge::ringCapacity - 1);

    // A ring that was full and then drained accepts messages again: the overflow leaves no lasting
    // state behind.
    bridge.pushFromAudio (bufferOf ({ juce::MidiMessage::noteOn (1, 60, (juce::uint8) 1) }), {});
    EXPECT_EQ (bridge.queuedCount(), 1);
}

TEST (MidiBridgeOut, SystemExclusiveGoesThroughThePoolWithoutAllocatingInTheBlock)
{
    testsupport::FakeMidiPorts ports ({}, { "Out" });
    Bridge bridge;
    ASSERT_TRUE (bridge.openDevice ("Out"));
    stopDraining (bridge);

    // Many blocks of long messages: more bytes in all than the pool holds, so the pool wraps many times
    std::vector<std::uint8_t> body (1000);
    juce::MidiBuffer block;
    block.ensureSize (8192);
    std::uint64_t allocations = 0;
    int expected = 0;

    for (int round = 0; round < 300; ++round)
    {
        block.clear();

        // The bytes shift by one each round, so a message read from the wrong place in the pool
        // shows up as a wrong value. The mask keeps them below 128, as data bytes inside a system
        // exclusive message must be.
        for (size_t i = 0; i < body.size(); ++i)
            body[i] = (std::uint8_t) ((i + (size_t) round) & 0x7f);

        block.addEvent (juce::MidiMessage::createSysExMessage (body.data(), (int) body.size()), 0);
        block.addEvent (juce::MidiMessage::noteOn (1, round & 0x7f, (juce::uint8) 1), 1);

        {
            // The counter lives in its own scope around the push, so building the messages and
            // sending them, which may allocate, are not counted.
            testsupport::ScopedAllocationCounter counter;
            bridge.pushFromAudio (block, {});
            allocations += counter.count();
        }

        expected += 2;

        // Every seventh round drains the ring: seven rounds of one long message and one note make
        // 14. The last six of the 300 rounds stay queued and are not compared.
        if (round % 7 == 6)
        {
            bridge.servicePass (1000);
            const auto sent = ports.takeSent();
            ASSERT_EQ ((int) sent.size(), 14);

            for (size_t k = 0; k < sent.size(); k += 2)
            {
                ASSERT_TRUE (sent[k].message.isSysEx());
                ASSERT_EQ (sent[k].message.getSysExDataSize(), 1000);
                // Finds the round that made pair k. At round 13 with k = 4 this is 13 - 6 + 2 = 9,
                // so the last byte must be (999 + 9) & 0x7f = 112 and the note number 9.
                const int r = round - 6 + (int) k / 2;
                EXPECT_EQ (sent[k].message.getSysExData()[999], (std::uint8_t) ((999 + r) & 0x7f));
                EXPECT_EQ (sent[k + 1].message.getNoteNumber(), r & 0x7f);
            }
        }
    }

    EXPECT_EQ (allocations, 0u);
}

TEST (MidiBridgeOut, ClosingWhileBlocksPushNeverMovesTheWriteIndexAndLeavesTheThreadToFinish)
{
    testsupport::FakeMidiPorts ports ({}, { "Out" });
    Bridge bridge;
    std::atomic<bool> stop { false };
    const auto block =
        bufferOf ({ juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), juce::MidiMessage::noteOff (1, 60) });

    // Plays the audio thread: it pushes without pause while the main thread opens and closes the
    // port, so pushes meet the bridge open, closed and in between.
    std::thread audio (
        [&]
        {
            while (! stop.load())
                bridge.pushFromAudio (block, {});
        });

    for (int i = 0; i < 40; ++i)
    {
        ASSERT_TRUE (bridge.openDevice ("Out"));
        std::this_thread::yield();
        bridge.closeDevice();
        EXPECT_FALSE (bridge.isThreadRunning());
        // The writer is still running, so the exact count is unknown; what must hold at any moment
        // is that it stays within the ring's limit.
        EXPECT_LE (bridge.queuedCount(), (int) Bridge::ringCapacity - 1);
    }

    // The writer has to be joined before the check below, or its blocks would mix with the one
    // under test. takeSent then throws away what the loop sent.
    stop = true;
    audio.join();
    ports.takeSent();

    // Still a working ring: a new port gets the next block whole
    ASSERT_TRUE (bridge.openDevice ("Out"));
    bridge.pushFromAudio (block, {});
    const auto sent = waitForSent (ports, 2);
    // Exactly two messages are expected, so nothing left over from before the last close may reach
    // the new port.
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_TRUE (sent[0].message.isNoteOn());
    EXPECT_TRUE (sent[1].message.isNoteOff());
}
