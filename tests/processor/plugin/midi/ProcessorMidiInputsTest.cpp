/*
 * Checks how MIDI from input devices gets into audio blocks, first on ProcessorMidiInputs alone
 * and then through a whole processor with its output port. The fake ports hand their messages to
 * the inputs, which keep them in a ring until drainInto or a processBlock moves them into a
 * buffer. Notes are marked with the source that played them, and the scale lock can move a note to
 * another key while its release still has to find it. Tests that open ports create the fake ports
 * first, so that these are destroyed after the objects holding them open. The last tests cover
 * editor switches and the limits of the message queues.
 */
#include "processor/plugin/midi/ProcessorMidiInputs.h"
#include "processor/plugin/midi/MidiBridgeOut.h"

#include "model/tuning/ScaleType.h"
#include "processor/plugin/midi/MidiIo.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/sides/EditorSide.h"
#include "support/AllocationCounter.h"
#include "support/FakeMidiPorts.h"
#include "support/ProcessorTestAccess.h"
#include "support/ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace velmora::processor;

namespace
{
// Flattens each event to its sample position followed by its raw bytes, so that a whole buffer can
// be compared with a literal. A note-on for channel 3, note 50, velocity 80 at sample 0 becomes {
// 0, 0x92, 50, 80 }; the status byte holds the channel counted from 0.
std::vector<std::vector<int>> eventsOf (const juce::MidiBuffer& midi)
{
    std::vector<std::vector<int>> out;

    for (const auto meta : midi)
    {
        std::vector<int> e { meta.samplePosition };

        for (int i = 0; i < meta.numBytes; ++i)
            e.push_back (meta.data[i]);

        out.push_back (e);
    }

    return out;
}

// The mask is relative to a root that callers pass separately, so the same mask serves C major
// (root 0) and D major (root 2).
std::uint16_t majorMask() { return ScaleType::get (0).getPitchClassMask(); }
} // namespace

//==============================================================================
TEST (ProcessorMidiInputs, EnablingOpensEachNamedPortOnceAndDisablingRemovesEveryEntry)
{
    testsupport::FakeMidiPorts ports ({ "Keys", "Pads" }, {});
    ProcessorMidiInputs inputs;

    // An empty name is accepted but opens nothing. "Key" is only the start of "Keys" and has to be
    // refused, so names must match in full.
    EXPECT_TRUE (inputs.setMidiInputEnabled ({}, true));
    EXPECT_FALSE (inputs.setMidiInputEnabled ("Key", true));
    EXPECT_FALSE (inputs.anyOpen());

    ASSERT_TRUE (inputs.setMidiInputEnabled ("Keys", true));
    // Enabling a port that is already open succeeds without opening it again, which the open count
    // of 1 shows.
    ASSERT_TRUE (inputs.setMidiInputEnabled ("Keys", true));
    EXPECT_EQ (ports.inputOpens, 1);
    EXPECT_TRUE (inputs.anyOpen());

    // A saved list that names a port twice: disabling removes both entries
    inputs.setEnabledMidiInputs ({ "Keys", "Pads", "Keys" });
    ASSERT_TRUE (inputs.setMidiInputEnabled ("Keys", false));
    EXPECT_EQ (inputs.getEnabledMidiInputs(), juce::StringArray ({ "Pads" }));
    // "Pads" is still in the list, yet no port is open: setting the list stores names and does not
    // open them.
    EXPECT_EQ (ports.openInputCount(), 0);
    EXPECT_FALSE (inputs.anyOpen());
}

TEST (ProcessorMidiInputs, PortsMarkTheirNotesAndTheHostsNotesKeepThePortThatPlayedThem)
{
    testsupport::FakeMidiPorts ports ({ "A", "B" }, {});
    ProcessorMidiInputs inputs;
    inputs.setPortTable ({ "A", "B" });
    ASSERT_TRUE (inputs.setMidiInputEnabled ("B", true));

    // A port's source number is its place in the table plus 4, as the numbers below that include
    // the host (3) and the marks 1 and 2 used in the cases. "A" at place 0 gives 4, "B" at place 1
    // gives 5, and a name outside the table gives -1.
    EXPECT_EQ (inputs.sourceOfPort ("A"), 4);
    EXPECT_EQ (inputs.sourceOfPort ("B"), 5);
    EXPECT_EQ (inputs.sourceOfPort ("C"), -1);

    ports.play ("B", juce::MidiMessage::noteOn (3, 50, (juce::uint8) 80));

    juce::MidiBuffer block;
    inputs.drainInto (block);
    ASSERT_EQ (eventsOf (block), (std::vector<std::vector<int>> { { 0, 0x92, 50, 80 } }));

    struct Case
    {
        const char* what;
        // The channel counts from 0 here, unlike in juce::MidiMessage. A source of -1 means the
        // case marks nothing and only reads what is already there.
        int channel, note, source, expected;
    };

    // Marks: markNote source s gives s, and the host (3) gives the port's source when a port played the note
    const std::vector<Case> cases {
        { "device note through the ring", 2, 50, -1, 5 },
        { "record key", 0, 60, 1, 1 },
        { "trackpad", 0, 61, 2, 2 },
        { "host note of a port's note", 2, 50, 3, 5 },
        { "host note nobody else played", 0, 62, 3, 3 },
        { "note never played", 5, 70, -1, 3 },
    };

    // The order of the cases matters, since they share one object. The fourth marks note 50 as the
    // host's, and the answer stays 5 only because port "B" played that note earlier. The last case
    // shows that a note without a mark counts as the host's.
    for (const auto& c : cases)
    {
        if (c.source >= 0)
        {
            const std::uint8_t on[3] = { (std::uint8_t) (0x90 | c.channel), (std::uint8_t) c.note, 100 };
            inputs.markNote (on, 3, c.source);
        }

        EXPECT_EQ (inputs.sourceOfNote (c.channel, c.note), c.expected) << c.what;
    }

    // markHostNotes: port 2's note counts as source 5, any other as the host
    juce::MidiBuffer host;
    host.addEvent (juce::MidiMessage::noteOn (3, 50, (juce::uint8) 70), 0);
    host.addEvent (juce::MidiMessage::noteOn (1, 40, (juce::uint8) 70), 0);
    inputs.markHostNotes (host);
    // The messages above name channels 3 and 1, which are 2 and 0 in the lookup.
    EXPECT_EQ (inputs.sourceOfNote (2, 50), 5);
    EXPECT_EQ (inputs.sourceOfNote (0, 40), 3);

    // The played-note list takes note-ons only, with the caller's channel and the status channel + 1
    NoteOnTable table;
    const std::uint8_t on[3] = { 0x92, 50, 9 }, off[3] = { 0x82, 50, 0 };
    // A source of -1 makes the table take the note's existing mark, here 5 from port "B". The
    // note-off after it must add no row, so the third call fills row 1.
    inputs.recordNoteSource (table, on, 3, 3, -1);
    inputs.recordNoteSource (table, off, 3, 3, -1);
    inputs.recordNoteSource (table, on, 3, 40, 1);
    ASSERT_EQ (table.size(), 2);
    EXPECT_EQ (table.source[0], 5);
    EXPECT_EQ (table.outputChannel[0], 3);
    EXPECT_EQ (table.inputChannel[0], 3);
    EXPECT_EQ (table.source[1], 1);
    // The caller's channel 40 is beyond the MIDI range and is stored as 16, while the explicit
    // source 1 is taken over the mark.
    EXPECT_EQ (table.outputChannel[1], 16);
}

TEST (ProcessorMidiInputs, ClockAndTransportNeverReachTheBlockButCountAsActivity)
{
    testsupport::FakeMidiPorts ports ({ "A" }, {});
    ProcessorMidiInputs inputs;
    inputs.setPortTable ({ "A" });
    ASSERT_TRUE (inputs.setMidiInputEnabled ("A", true));

    // The last argument is the current time in milliseconds. The answer is that time less the time
    // of the port's last message, or -1 when there was none.
    EXPECT_EQ (inputs.millisSince ("A", ProcessorMidiInputs::Activity::anyMessage, 5000), -1);

    // These are one-byte realtime messages. They are stamped at 1000, so asking at 1250 gives 250,
    // but they must not be put into the block.
    for (const std::uint8_t status : { 0xfe, 0xf8, 0xfa, 0xfb, 0xfc })
        inputs.handleIncoming ("A", juce::MidiMessage (status), 1000);

    inputs.handleIncoming ("A", juce::MidiMessage::songPositionPointer (4), 1000);

    juce::MidiBuffer block;
    inputs.drainInto (block);
    EXPECT_TRUE (block.isEmpty());
    EXPECT_EQ (inputs.millisSince ("A", ProcessorMidiInputs::Activity::anyMessage, 1250), 250);
    // The two kinds of activity are stamped separately: realtime messages leave the channel
    // message time unset, and only the controller event below sets it, giving 1250 - 1100 = 150.
    EXPECT_EQ (inputs.millisSince ("A", ProcessorMidiInputs::Activity::channelMessage, 1250), -1);

    inputs.handleIncoming ("A", juce::MidiMessage::controllerEvent (1, 1, 3), 1100);
    EXPECT_EQ (inputs.millisSince ("A", ProcessorMidiInputs::Activity::channelMessage, 1250), 150);
    EXPECT_EQ (inputs.millisSince ("Z", ProcessorMidiInputs::Activity::anyMessage, 1250), -1);

    // A port not in the table still reaches the block
    inputs.handleIncoming ("Other", juce::MidiMessage::noteOn (1, 1, (juce::uint8) 1), 1200);
    inputs.drainInto (block);
    // Two events: the controller event from "A", which had not been drained yet, and the note from
    // "Other".
    EXPECT_EQ (block.getNumEvents(), 2);
}

TEST (ProcessorMidiInputs, PortsOnThreadsOfTheirOwnPushOneAtATime)
{
    // The fake ports outlive the inputs: an open input tells them when it closes.
    testsupport::FakeMidiPorts ports ({ "A" }, {});
    ProcessorMidiInputs inputs;
    ASSERT_TRUE (inputs.setMidiInputEnabled ("A", true));
    constexpr int perPort = 1000;

    // Each message carries its own running number, split over controller number and value because
    // a data byte ends at 127. Message 300 is sent as 44 and 2, and is read back as 44 + 2 * 128 =
    // 300. Port "B" is neither open nor known to the fake ports, but handleIncoming takes its
    // messages all the same.
    auto player = [&] (int channel)
    {
        for (int i = 0; i < perPort; ++i)
            inputs.handleIncoming (channel == 1 ? "A" : "B",
                                   juce::MidiMessage::controllerEvent (channel, i % 128, i / 128), 1);
    };

    std::thread a (player, 1), b (player, 2);
    // Nothing drains while the threads push, so all 2000 messages have to fit in the ring. Joining
    // both threads first makes sure the single drain below sees everything.
    a.join();
    b.join();

    juce::MidiBuffer block;
    block.ensureSize (64 * 1024);
    inputs.drainInto (block);

    std::array<int, 2> counts {};
    std::array<int, 2> next {};

    for (const auto meta : block)
    {
        ASSERT_EQ (meta.numBytes, 3);
        const int ch = meta.data[0] & 0x0f;
        // Must stop the test when it fails, because ch indexes the two arrays of two elements that
        // follow.
        ASSERT_LE (ch, 1);
        // Each port's messages arrive whole and in its order
        EXPECT_EQ (meta.data[1] + meta.data[2] * 128, next[(size_t) ch]);
        ++next[(size_t) ch];
        ++counts[(size_t) ch];
    }

    // The order check above cannot notice messages missing at the end of a port's run, so the
    // totals are checked as well.
    EXPECT_EQ (counts[0], perPort);
    EXPECT_EQ (counts[1], perPort);
    EXPECT_EQ (inputs.getDroppedCount(), 0u);
}

//==============================================================================
TEST (ProcessorMidiInputs, ScaleLockSnapsNoteOnsAndTheirReleasesFollow)
{
    struct Case
    {
        const char* what;
        int root, note, snapped;
    };

    // With neighbours at equal distance the upper one wins: 61 lies between 60 and 62 and becomes
    // 62. At the ends only one neighbour is a valid note. With root 1, note 127 is 6 semitones
    // above a root and outside the major scale, 128 does not exist, and 126 is 5 semitones above,
    // so it is chosen.
    const std::vector<Case> cases {
        { "C sharp 4 in C major goes up to D 4", 0, 61, 62 },      { "a scale note stays", 0, 60, 60 },
        { "127 outside the scale only moves down", 1, 127, 126 },  { "0 outside the scale only moves up", 2, 0, 1 },
        { "F sharp in C major: G above wins the tie", 0, 66, 67 },
    };

    for (const auto& c : cases)
    {
        // A new object for each case, so that no held note of an earlier case affects how this
        // one's releases are moved.
        ProcessorMidiInputs inputs;
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, c.note, (juce::uint8) 90), 3);
        // A controller event has to pass unchanged, even though its first data byte could be read
        // as a note number.
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 5), 4);
        inputs.applyInputScaleLock (midi, true, c.root, majorMask());
        EXPECT_EQ (eventsOf (midi), (std::vector<std::vector<int>> { { 3, 0x90, c.snapped, 90 }, { 4, 0xb0, 7, 5 } }))
            << c.what;

        // The lock is switched off while the note is held: its pressure and note-off still follow it
        midi.clear();
        midi.addEvent (juce::MidiMessage::aftertouchChange (1, c.note, 20), 0);
        midi.addEvent (juce::MidiMessage::noteOff (1, c.note), 1);
        // The first note-off ends the held note, so this second one finds nothing to follow and
        // keeps its own number. For 61 in C major the pressure and the first note-off go to 62,
        // while this one stays at 61.
        midi.addEvent (juce::MidiMessage::noteOff (1, c.note), 2);
        inputs.applyInputScaleLock (midi, false, c.root, majorMask());
        EXPECT_EQ (eventsOf (midi), (std::vector<std::vector<int>> { { 0, 0xa0, c.snapped, 20 },
                                                                     { 1, 0x80, c.snapped, 0 },
                                                                     { 2, 0x80, c.note, 0 } }))
            << c.what;
    }
}

TEST (ProcessorMidiInputs, ScaleLockMovesTheSourceMarkAndANoteOnOfVelocityZeroReleases)
{
    ProcessorMidiInputs inputs;
    const std::uint8_t on[3] = { 0x90, 61, 100 };
    // The mark is set on the key as played, 61. Once the lock has moved the note to 62, the mark
    // must be found there, or the note would count as the host's.
    inputs.markNote (on, 3, 2);

    juce::MidiBuffer midi;
    midi.addEvent (on, 3, 0);
    inputs.applyInputScaleLock (midi, true, 0, majorMask());
    EXPECT_EQ (inputs.sourceOfNote (0, 62), 2);

    midi.clear();
    midi.addEvent (juce::MidiMessage::noteOn (1, 61, (juce::uint8) 0), 0);
    inputs.applyInputScaleLock (midi, true, 0, majorMask());
    // The release goes to the key that is sounding, 62, and keeps its form as a note-on with
    // velocity 0 instead of turning into a 0x80 message.
    EXPECT_EQ (eventsOf (midi), (std::vector<std::vector<int>> { { 0, 0x90, 62, 0 } }));

    // Nothing active and the lock off: the buffer is left as it is
    midi.clear();
    midi.addEvent (juce::MidiMessage::noteOn (1, 61, (juce::uint8) 9), 0);
    inputs.applyInputScaleLock (midi, false, 0, majorMask());
    EXPECT_EQ (eventsOf (midi), (std::vector<std::vector<int>> { { 0, 0x90, 61, 9 } }));
}

//==============================================================================
TEST (ProcessorMidiPorts, ADevicesNotesPlayThroughTheBlockAndReachTheOutputPortOnlyWhenPassedThrough)
{
    testsupport::FakeMidiPorts ports ({ "Keys" }, { "Out" });
    proctest::ProcessorRig rig;
    auto& p = *rig.processor;
    p.getMidiIo().getInputs().setPortTable ({ "Keys" });
    ASSERT_TRUE (p.getMidiIo().setMidiInputEnabled ("Keys", true));
    ASSERT_TRUE (p.getMidiIo().openMidiOutput ("Out"));
    EXPECT_EQ (p.getMidiIo().getBridge().getDeviceName(), "Out");

    ports.play ("Keys", juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100));
    // Any value from 0 up means the message was stamped on arrival, before a block has run, since
    // -1 stands for no activity.
    EXPECT_GE (p.getMidiIo().millisSinceMidiInput ("Keys", ProcessorMidiInputs::Activity::channelMessage), 0);

    bool sawNote = false;

    // Allows the note up to four blocks to come out and stops at the first one that holds it.
    for (int i = 0; i < 4 && ! sawNote; ++i)
        for (const auto meta : rig.run())
            sawNote = sawNote || (meta.numBytes == 3 && (meta.data[0] & 0xf0) == 0x90 && meta.data[1] == 64);

    EXPECT_TRUE (sawNote);

    // Played through unchanged, the note is an echo of the input: it stays off the port (a MIDI loop guard)
    EXPECT_GE (p.getMidiIo().getBridge().echoSkipCount.load(), 1);

    // The same note is played again with passthrough on, so the switch is what makes the
    // difference between staying off the port and reaching it.
    p.getMidiIo().getBridge().passthrough = true;
    ports.play ("Keys", juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100));
    rig.run();
    bool reachedPort = false;

    // The message need not have been sent by the time run returns, so the port is polled for about
    // two seconds at most, with a pause of one millisecond between tries.
    for (int i = 0; i < 2000 && ! reachedPort; ++i)
    {
        for (const auto& s : ports.takeSent())
            reachedPort = reachedPort || (s.message.isNoteOn() && s.message.getNoteNumber() == 64);

        if (! reachedPort)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    EXPECT_TRUE (reachedPort);
    EXPECT_TRUE (p.getMidiIo().setMidiInputEnabled ("Keys", false));
    EXPECT_TRUE (p.getMidiIo().openMidiOutput ({}));
}

TEST (ProcessorMidiPorts, RecordKeysAndTimedMidiReachTheBlock)
{
    proctest::ProcessorRig rig;
    auto& p = *rig.processor;

    EXPECT_TRUE (p.getMidiIo().pushKeyMidi (juce::MidiMessage::noteOn (1, 70, (juce::uint8) 100)));
    EXPECT_TRUE (p.getMidiIo().pushTimedMidi (juce::MidiMessage::noteOn (1, 72, (juce::uint8) 100)));
    // With its start and end bytes around the two data bytes this message is four bytes long. It
    // is refused, and the caller learns that from the result.
    EXPECT_FALSE (p.getMidiIo().pushTimedMidi (juce::MidiMessage::createSysExMessage ("ab", 2)));

    // Another thread's timed pushes have their own ring beside the message thread's
    std::thread voice (
        [&] { EXPECT_TRUE (p.getMidiIo().pushTimedMidi (juce::MidiMessage::noteOn (1, 74, (juce::uint8) 100))); });
    // The thread has to be done before the block runs, because all three notes are expected in
    // that one block.
    voice.join();

    // A set, because the notes come through separate queues and only their arrival is checked, not
    // their order.
    std::set<int> notes;

    for (const auto meta : rig.run())
        if (meta.numBytes == 3 && (meta.data[0] & 0xf0) == 0x90 && meta.data[2] > 0)
            notes.insert (meta.data[1]);

    EXPECT_EQ (notes, (std::set<int> { 70, 72, 74 }));
    EXPECT_GE (p.getMidiIo().getTimedMidiLatencyMs(), 0.0);

    ProcessorLiveRings::LanePoint point { -1, 2, 1.5, 0.25 }, out;
    EXPECT_TRUE (p.getMidiIo().getLiveRings().pushRecordedLanePoint (point));
    ASSERT_TRUE (p.getMidiIo().getLiveRings().popRecordedLanePoint (out));
    EXPECT_EQ (out.controller, -1);
    EXPECT_EQ (out.beat, 1.5);
    // A point can be taken out once; the empty queue then answers false.
    EXPECT_FALSE (p.getMidiIo().getLiveRings().popRecordedLanePoint (out));
}

TEST (ProcessorMidiPorts, BlocksWithInputPortsFeedingAndTheOutputOpenDoNotAllocate)
{
    testsupport::FakeMidiPorts ports ({ "Keys", "Pads" }, { "Out" });
    proctest::ProcessorRig rig;
    auto& p = *rig.processor;
    p.getMidiIo().getInputs().setPortTable ({ "Keys", "Pads" });
    ASSERT_TRUE (p.getMidiIo().setMidiInputEnabled ("Keys", true));
    ASSERT_TRUE (p.getMidiIo().setMidiInputEnabled ("Pads", true));
    ASSERT_TRUE (p.getMidiIo().openMidiOutput ("Out"));
    p.getMidiIo().getBridge().rateHz = 100;
    p.getSettings().liveScaleLock = true;
    p.getSettings().scaleKeyChosen = true;

    std::atomic<bool> stop { false };
    // Keep ASSERT checks out of the stretch between here and the join. A failing one would return
    // from the test with the thread still joinable, and its destructor would then end the whole
    // program.
    std::thread feeder (
        [&]
        {
            int i = 0;

            while (! stop.load())
            {
                const int note = 48 + (i % 24);
                ports.play ("Keys", juce::MidiMessage::noteOn (1, note, (juce::uint8) 90));
                ports.play ("Pads", juce::MidiMessage::pitchWheel (2, (i * 37) % 16384));
                ports.play ("Pads", juce::MidiMessage::channelPressureChange (2, i % 128));
                ports.play ("Keys", juce::MidiMessage::noteOff (1, note));
                ++i;
                // Four messages per round and at least 200 microseconds between rounds limit the
                // feeder to about 20000 messages a second.
                std::this_thread::sleep_for (std::chrono::microseconds (200));
            }
        });

    // Warm-up blocks grow nothing later; then count, from a block that finds the ports' ring full
    for (int i = 0; i < 50; ++i)
        rig.run();

    for (int i = 0; i < ProcessorMidiInputs::deviceRingCapacity; ++i)
        ports.play ("Pads", juce::MidiMessage::pitchWheel (2, i % 16384));

    std::uint64_t allocations = 0;
    juce::MidiBuffer host;
    host.ensureSize (4096);

    for (int block = 0; block < 2000; ++block)
    {
        host.clear();
        host.addEvent (juce::MidiMessage::noteOn (3, 60 + block % 12, (juce::uint8) 80), 0);
        // Releases the note of the block before: block 5 starts 65 and ends 60 + 16 % 12 = 64, so
        // host notes do not pile up.
        host.addEvent (juce::MidiMessage::noteOff (3, 60 + (block + 11) % 12), 10);
        p.getMidiIo().pushTimedMidi (juce::MidiMessage::controllerEvent (4, 1, block % 128));

        rig.midi.clear();
        rig.midi.addEvents (host, 0, -1, 0);
        rig.audio.clear();

        // Counting starts after the buffers are filled and the timed message is pushed, so the
        // test's own preparation is not counted.
        testsupport::ScopedAllocationCounter counter;
        p.processBlock (rig.audio, rig.midi);
        allocations += counter.count();
    }

    // The feeder loops until it sees this flag, so it must be set before the join or the join
    // would never return.
    stop = true;
    feeder.join();
    EXPECT_EQ (allocations, 0u);
}

TEST (ProcessorMidiPorts, ABlockThatFindsTheRingFullPlaysAllItsMessagesInOrderAheadOfTheHostsLaterOne)
{
    // A flooding port's messages all wait at sample 0, ahead of a host's message at sample 10 (the block's cost
    // with the ring full is measured in bench/ProcessorMidiRingBench.cpp)
    testsupport::FakeMidiPorts ports ({ "Pads" }, { "Out" });
    proctest::ProcessorRig rig;
    auto& p = *rig.processor;
    p.getMidiIo().getInputs().setPortTable ({ "Pads" });
    ASSERT_TRUE (p.getMidiIo().setMidiInputEnabled ("Pads", true));
    ASSERT_TRUE (p.getMidiIo().openMidiOutput ("Out"));
    p.getSettings().liveScaleLock = true;
    p.getSettings().scaleKeyChosen = true;

    for (int i = 0; i < 10; ++i)
        rig.run();

    // Each bend's value is its place in the sequence, which lets the loop below check order and
    // completeness without a list of its own.
    for (int i = 0; i < ProcessorMidiInputs::deviceRingCapacity; ++i)
        ports.play ("Pads", juce::MidiMessage::pitchWheel (2, i % 16384));

    juce::MidiBuffer host;
    host.addEvent (juce::MidiMessage::noteOff (3, 60), 10);
    int bends = 0, lastSample = 0, hostAt = -1;
    bool bendsInOrder = true, bendAfterHost = false;

    for (const auto meta : rig.run (host))
    {
        EXPECT_GE (meta.samplePosition, lastSample);
        lastSample = meta.samplePosition;
        const auto m = meta.getMessage();

        if (m.isPitchWheel() && m.getChannel() == 2)
        {
            // The value must equal the number of bends seen so far, so a lost, repeated or swapped
            // message breaks the chain from there on.
            bendsInOrder = bendsInOrder && m.getPitchWheelValue() == bends && meta.samplePosition == 0;
            // hostAt is -1 until the host's note-off has been met, so a bend that sees 0 or more
            // comes too late.
            bendAfterHost = bendAfterHost || hostAt >= 0;
            ++bends;
        }
        else if (m.isNoteOff() && m.getChannel() == 3 && m.getNoteNumber() == 60)
        {
            hostAt = meta.samplePosition;
        }
    }

    EXPECT_EQ (bends, ProcessorMidiInputs::deviceRingCapacity);
    EXPECT_TRUE (bendsInOrder);
    EXPECT_FALSE (bendAfterHost);
    EXPECT_EQ (hostAt, 10);

    ports.takeSent();
    EXPECT_TRUE (p.getMidiIo().setMidiInputEnabled ("Pads", false));
    EXPECT_TRUE (p.getMidiIo().openMidiOutput ({}));
}

TEST (ProcessorMidiPorts, TheSavedStateReopensItsPortsAndKeepsTheRate)
{
    testsupport::FakeMidiPorts ports ({ "Keys", "Pads" }, { "Out" });
    juce::MemoryBlock saved;

    {
        proctest::ProcessorRig rig;
        auto& p = *rig.processor;
        ASSERT_TRUE (p.getMidiIo().setMidiInputEnabled ("Keys", true));
        ASSERT_TRUE (p.getMidiIo().setMidiInputEnabled ("Pads", true));
        ASSERT_TRUE (p.getMidiIo().openMidiOutput ("Out"));
        p.getMidiIo().getBridge().rateHz = 250;
        p.getStateInformation (saved);
    }

    EXPECT_EQ (ports.openInputCount(), 0);
    EXPECT_EQ (ports.openOutputCount(), 0);

    proctest::ProcessorRig rig;
    auto& p = *rig.processor;
    p.setStateInformation (saved.getData(), (int) saved.getSize());

    EXPECT_EQ (p.getMidiIo().getBridge().getDeviceName(), "Out");
    EXPECT_EQ (p.getMidiIo().getBridge().rateHz.load(), 250);
    EXPECT_EQ (p.getMidiIo().getInputs().getEnabledMidiInputs(), juce::StringArray ({ "Keys", "Pads" }));
    EXPECT_EQ (ports.openInputCount(), 2);

    // A port that is gone stays closed and the read goes on
    ports.takeSent();
    juce::MemoryBlock again;
    p.getStateInformation (again);
    EXPECT_TRUE (p.getMidiIo().openMidiOutput ({}));
    EXPECT_FALSE (p.getMidiIo().openMidiOutput ("Gone"));
}

TEST (ProcessorEditorAccessors, PerNoteSwitchTurnsTheOwnSoundOffOnceAndBackOnce)
{
    VelmoraAudioProcessor p;
    auto& s = p.getSettings();
    ASSERT_TRUE (s.internalAudioEnabled.load());

    // The result says whether the call changed anything, so repeating the same setting gives false
    // and leaves the own sound alone.
    EXPECT_TRUE (p.getEditorSide().changeBitwigPerNote (true));
    EXPECT_FALSE (s.internalAudioEnabled.load());
    EXPECT_TRUE (VelmoraAudioProcessorTestAccess::bitwigPerNote (p));
    EXPECT_FALSE (p.getEditorSide().changeBitwigPerNote (true));

    EXPECT_TRUE (p.getEditorSide().changeBitwigPerNote (false));
    EXPECT_TRUE (s.internalAudioEnabled.load());
    EXPECT_FALSE (p.getEditorSide().changeBitwigPerNote (false));
}

TEST (ProcessorEditorAccessors, InstrumentSourcePredicates)
{
    using Source = VelmoraAudioProcessor::InstrumentSource;
    VelmoraAudioProcessor p;

    // The columns are the expected answers for built-in, sampler, sound font and kit. One
    // processor goes through all rows, so choosing a source must also clear the answer of the one
    // before.
    const std::vector<std::tuple<Source, bool, bool, bool, bool>> cases {
        { Source::hostedPlugin, false, false, false, false },
        { Source::builtInSynth, true, false, false, false },
        { Source::sampler, true, true, false, false },
        { Source::soundFont, true, false, true, false },
        { Source::kit, true, false, false, true },
    };

    for (const auto& [source, builtIn, sampler, soundFont, kit] : cases)
    {
        p.getSoundSources().setInstrumentSource (source);
        EXPECT_EQ (p.getSoundSources().usesBuiltInInstrument(), builtIn);
        EXPECT_EQ (p.getSoundSources().isSamplerSource(), sampler);
        EXPECT_EQ (p.getSoundSources().isSoundFontSource(), soundFont);
        EXPECT_EQ (p.getSoundSources().isKitSource(), kit);
    }
}

TEST (ProcessorMidiPorts, ThirtyTwoUiMessagesBetweenBlocksKeepTheFirstThirtyOne)
{
    proctest::ProcessorRig rig;
    auto& p = *rig.processor;

    // No block runs in between, so nothing empties the queue and the 32nd message finds it full.
    for (int i = 0; i < 32; ++i)
        p.getMidiIo().pushUiMidi (juce::MidiMessage::controllerEvent (1, 20, i));

    EXPECT_EQ ((int) p.getMidiIo().getUiMidiCount(), 31);

    // The timed ring drops past its 255 too
    int accepted = 0;

    // The mask keeps the controller value within 0 to 127. Of the 300 pushes 255 are accepted and
    // the other 45 return false.
    for (int i = 0; i < 300; ++i)
        accepted += p.getMidiIo().pushTimedMidi (juce::MidiMessage::controllerEvent (1, 21, i & 0x7f)) ? 1 : 0;

    EXPECT_EQ (accepted, 255);
}
