/*
 * Tests how notes on member channels are spread over a range of output channels, with releases and
 * bends following their note. The rotator keeps its assignments and its cursor between blocks, so
 * later blocks in a test build on earlier ones. The stage around it adds the on switch and resets
 * the channels when it is switched on or its range changes. Blocks are built from event lists and
 * compared as text, and the last test runs the rotation inside a whole processor while counting
 * allocations.
 */
#include <gtest/gtest.h>

#include "processor/plugin/block/ChannelRotator.h"
#include "processor/plugin/state/VelmoraDocument.h"

#include <string>
#include <vector>

using namespace velmora::processor;

namespace
{
juce::MidiBuffer block (std::initializer_list<std::pair<juce::MidiMessage, int>> events)
{
    juce::MidiBuffer b;

    // MidiBuffer puts an event after those already at the same position, so the list order is
    // kept. Tests with an off and an on at one sample rely on it.
    for (const auto& [m, pos] : events)
        b.addEvent (m, pos);

    return b;
}

/** "ch:type:data1" of every event, e.g. "3:on:60", "3:cc101", "2:bend". */
std::vector<std::string> describe (const juce::MidiBuffer& b)
{
    std::vector<std::string> out;

    for (const auto meta : b)
    {
        const auto m = meta.getMessage();
        const auto ch = std::to_string (m.getChannel()) + ":";

        // JUCE reports a note-on with velocity 0 as a note-off, so it would be listed as "off".
        // Positions are left out of the text, so comparisons check order only.
        if (m.isNoteOn())
            out.push_back (ch + "on:" + std::to_string (m.getNoteNumber()));
        else if (m.isNoteOff())
            out.push_back (ch + "off:" + std::to_string (m.getNoteNumber()));
        else if (m.isController())
            out.push_back (ch + "cc" + std::to_string (m.getControllerNumber()) + "="
                           + std::to_string (m.getControllerValue()));
        else if (m.isPitchWheel())
            out.push_back (ch + "bend");
        else
            out.push_back (ch + "other");
    }

    return out;
}

// The messages that set a channel's pitch-bend range: controllers 101 and 100 select registered
// parameter 0, then 6 carries the semitones and 38 the fine part.
std::vector<std::string> rpn (int ch, int range)
{
    const auto c = std::to_string (ch) + ":";
    return { c + "cc101=0", c + "cc100=0", c + "cc6=" + std::to_string (range), c + "cc38=0" };
}

std::vector<std::string> join (std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;

    for (const auto& p : parts)
        all.insert (all.end(), p.begin(), p.end());

    return all;
}
} // namespace

TEST (ChannelRotator, ConfigureClampsTheRangeAndSpreadsTheMemberChannels)
{
    ChannelRotator r;
    // The range is three channels wide, so member channels wrap after three: 2 gives 3, 4 gives 5,
    // and 5 gives 3 again. Channels 1 and 16 are no members and map to themselves.
    r.configure (3, 5);
    EXPECT_EQ (r.outputChannelOf (1), 1);
    EXPECT_EQ (r.outputChannelOf (2), 3);
    EXPECT_EQ (r.outputChannelOf (4), 5);
    EXPECT_EQ (r.outputChannelOf (5), 3);
    EXPECT_EQ (r.outputChannelOf (16), 16);

    // The range is held within 1 to 15, which keeps channel 16 out of the rotation. A last channel
    // below the first is raised to it, so 9 to 4 becomes 9 to 9.
    r.configure (0, 40);
    EXPECT_EQ (r.getFirst(), 1);
    EXPECT_EQ (r.getLast(), 15);
    r.configure (9, 4);
    EXPECT_EQ (r.getLast(), 9);
}

TEST (ChannelRotator, NewNotesTakeTheNextFreeChannelAnnouncedOnceAndTheirOffsFollow)
{
    ChannelRotator r;
    r.prepare (4096);
    r.configure (3, 4);

    // Both notes sit at sample 4, so both announcements come at sample 3 and precede the two notes
    // in the output.
    auto b = block ({ { juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100), 4 },
                      { juce::MidiMessage::noteOn (3, 64, (juce::uint8) 100), 4 } });
    r.process (b, 48);
    // Each announcement goes one sample ahead of its note.
    EXPECT_EQ (describe (b), join ({ rpn (3, 48), rpn (4, 48), { "3:on:60", "4:on:64" } }));

    // Both range channels hold a note: a third note steals the cursor's channel; the range is known there.
    b = block (
        { { juce::MidiMessage::noteOn (5, 67, (juce::uint8) 100), 0 }, { juce::MidiMessage::noteOff (2, 60), 10 } });
    r.process (b, 48);
    // The release from member channel 2 still goes to channel 3, where note 60 began, although
    // note 67 has taken that channel over.
    EXPECT_EQ (describe (b), std::vector<std::string> ({ "3:on:67", "3:off:60" }));

    b = block ({ { juce::MidiMessage::noteOff (3, 64), 0 } });
    r.process (b, 48);
    EXPECT_EQ (describe (b), std::vector<std::string> ({ "4:off:64" }));
}

TEST (ChannelRotator, ChannelOneDropsRangeControllersAndChannelSixteenPasses)
{
    ChannelRotator r;
    r.prepare (4096);
    // Without announcements the expected lists hold only the events under test.
    r.sendRpn = false;
    auto b = block ({ { juce::MidiMessage::controllerEvent (1, 101, 0), 0 },
                      { juce::MidiMessage::controllerEvent (1, 6, 48), 0 },
                      { juce::MidiMessage::controllerEvent (1, 7, 90), 0 },
                      { juce::MidiMessage::noteOn (16, 69, (juce::uint8) 90), 1 },
                      { juce::MidiMessage::noteOn (2, 60, (juce::uint8) 90), 2 } });
    r.process (b, 48);
    EXPECT_EQ (describe (b), std::vector<std::string> ({ "1:cc7=90", "16:on:69", "1:on:60" }));
}

TEST (ChannelRotator, ANoteWithAFixedChannelKeepsItAndTheRotationStays)
{
    ChannelRotator r;
    r.prepare (4096);
    r.sendRpn = false;
    r.configure (1, 4);
    // Indexed by MIDI channel, so it has 17 entries with entry 0 unused. A value of 0 means no
    // fixed channel, and the note joins the rotation.
    std::array<int, 17> fixed {};
    fixed[2] = 9;

    auto b = block ({ { juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100), 0 },
                      { juce::MidiMessage::noteOn (3, 62, (juce::uint8) 100), 0 } });
    r.processWithNoteChannels (b, fixed, 48);
    // Note 62 gets channel 1, the first of the range: the fixed note did not move the cursor.
    EXPECT_EQ (describe (b), std::vector<std::string> ({ "9:on:60", "1:on:62" }));
}

TEST (ChannelRotator, AnOffAtTheSwitchPointStaysOnTheOldChannel)
{
    ChannelRotator r;
    r.prepare (4096);
    r.sendRpn = false;
    r.configure (1, 3);

    auto b = block ({ { juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100), 0 } });
    r.process (b, 48);
    EXPECT_EQ (describe (b), std::vector<std::string> ({ "1:on:60" }));

    // The same member channel re-used at sample 8: its off there belongs to the old note.
    b = block ({ { juce::MidiMessage::noteOff (2, 60), 8 },
                 { juce::MidiMessage::noteOn (2, 61, (juce::uint8) 100), 8 },
                 { juce::MidiMessage::pitchWheel (2, 9000), 9 } });
    r.process (b, 48);
    // The off goes out on channel 1 with the old note, and the bend after the switch follows the
    // new note to channel 2.
    EXPECT_EQ (describe (b), std::vector<std::string> ({ "1:off:60", "2:on:61", "2:bend" }));
}

TEST (ChannelRotationStage, SwitchingOnOrChangingTheRangeResetsTheChannelsFirst)
{
    ChannelRotationStage stage;
    stage.prepare (8192);

    auto b = block ({ { juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100), 0 } });
    stage.run (b, false, 3, 4, false, 48);
    EXPECT_EQ (describe (b), std::vector<std::string> ({ "2:on:60" })); // off: untouched

    b = block ({ { juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100), 0 } });
    stage.run (b, true, 3, 4, false, 48);
    auto events = describe (b);
    // Channels 1 to 15 each get controller 123 and a bend, 30 events, and the note makes 31. The
    // resets come first, or they would cut off the note.
    ASSERT_EQ (events.size(), 31u);
    EXPECT_EQ (events[0], "1:cc123=0");
    EXPECT_EQ (events[1], "1:bend");
    EXPECT_EQ (events[29], "15:bend");
    EXPECT_EQ (events[30], "3:on:60");

    b = block ({ { juce::MidiMessage::noteOn (3, 62, (juce::uint8) 100), 0 } });
    stage.run (b, true, 3, 4, false, 48);
    // Nothing changed since the last block, so there is no reset, and the rotation goes on from
    // channel 3 to 4.
    EXPECT_EQ (describe (b), std::vector<std::string> ({ "4:on:62" }));

    b = block ({});
    stage.run (b, true, 5, 6, false, 48);
    // A changed range resets the channels even in an empty block: 15 times two events.
    EXPECT_EQ (describe (b).size(), 30u);
}

#include "processor/plugin/block/ProcessorPreview.h"
#include "processor/plugin/shell/HostParameters.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "support/AllocationCounter.h"
#include "support/ProcessorTestSupport.h"

// Multi-channel output on the processor's own clock, with the Cutoff slot automated every block: the blocks
// allocate nothing.
TEST (ChannelRotationStage, TheProcessorsBlocksRotateChannelsWithoutAllocating)
{
    proctest::ProcessorRig rig;
    rig.head.hasPosition = false;
    auto& p = *rig.processor;
    p.getSettings().multiChannelOut.store (true);
    p.getSettings().multiChLo.store (3);
    p.getSettings().multiChHi.store (6);
    p.getTransport().setLoopRange (0.0, 4.0);
    p.getHostParameters().getParameterMapping().clearParameterMappings();

    // Eight notes half a beat apart fill the loop of four beats, so notes keep coming through all
    // the blocks counted below.
    for (int i = 0; i < 8; ++i)
    {
        NoteData note;
        note.pitch = 60 + i;
        note.start = i * 0.5;
        note.length = 0.4;
        p.getDocument().getMainSequence().addNote (note);
    }

    p.getPreviewControl().togglePreviewPlayback (0.0);

    // These blocks run before the counting starts, so storage set up during the first blocks isn't
    // measured.
    for (int i = 0; i < 50; ++i)
        rig.run();

    std::uint64_t allocations = 0;
    int rotatedNotes = 0;

    for (int block = 0; block < 2000; ++block)
    {
        rig.midi.clear();
        rig.audio.clear();

        // Created after the buffers are cleared and read before the events are inspected, so it
        // covers just the parameter change and the block.
        testsupport::ScopedAllocationCounter counter;
        p.getHostParameters().getMappableParameter (0)->setValueNotifyingHost ((float) (block % 100) / 100.0f);
        p.processBlock (rig.audio, rig.midi);
        allocations += counter.count();

        // A note outside channels 3 to 6 subtracts 1000, so one stray isn't hidden by the correct
        // notes around it, and the sum must still end above 0.
        for (const auto meta : rig.midi)
            if (const auto m = meta.getMessage(); m.isNoteOn())
                rotatedNotes += m.getChannel() >= 3 && m.getChannel() <= 6 ? 1 : -1000;
    }

    EXPECT_EQ (allocations, 0u);
    EXPECT_GT (rotatedNotes, 0);
}
