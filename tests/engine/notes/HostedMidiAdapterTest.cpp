/*
 * Plays MPE and single-wheel input through HostedMidiAdapter and checks the pitch that an
 * instrument with one channel and one narrow wheel would sound. A test builds a block with
 * events() and bendOf(), play() runs it through the adapter, and Listener turns the output into
 * held keys, wheel and strike count. Adapter and Listener both keep their state from one play() to
 * the next, so the order of the calls within a test matters. The last two tests look at the output
 * events and at allocations instead of pitch.
 */
#include "engine/notes/HostedMidiAdapter.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace velmora::engine;

namespace hostedmidiadaptertest
{
namespace
{
/** The pitch an instrument with one wheel of the given range sounds for each held key, in semitones. */
struct Listener
{
    // Has to equal the range given to setOutput(), or pitchOf() misreads the wheel; both are 2
    // semitones in these tests.
    double range = 2.0;
    int wheel = 8192;
    std::vector<int> held;
    int strikes = 0;
    std::vector<int> channels;

    void hear (const juce::MidiBuffer& buffer)
    {
        for (const auto m : buffer)
        {
            const auto message = m.getMessage();
            channels.push_back (message.getChannel());

            if (message.isNoteOn())
            {
                held.push_back (message.getNoteNumber());
                ++strikes;
            }
            else if (message.isNoteOff())
                held.erase (std::remove (held.begin(), held.end(), message.getNoteNumber()), held.end());
            else if (message.isPitchWheel())
                wheel = message.getPitchWheelValue();
        }
    }

    // Wheel 12288 is half of the way up: (12288 - 8192) / 8192 * 2 = 1 semitone, so key 57 sounds
    // at 58. The one wheel shifts all held keys alike. Keys are in the order struck, the latest
    // last.
    double pitchOf (size_t i) const { return held.at (i) + (wheel - 8192) / 8192.0 * range; }
};

// Puts the messages on samples 0, 1, 2 and so on, so a bend listed before a note reaches the
// adapter first.
juce::MidiBuffer events (std::initializer_list<juce::MidiMessage> messages)
{
    juce::MidiBuffer buffer;
    int sample = 0;

    for (const auto& message : messages)
        buffer.addEvent (message, sample++);

    return buffer;
}

// At range 48 one wheel step is 48 / 8192, about 0.006 semitones. A bend can be off by a part of
// that, which the 0.01 tolerance of the pitch checks covers.
juce::MidiMessage bendOf (int channel, double semitones, double range)
{
    return juce::MidiMessage::pitchWheel (channel, HostedMidiAdapter::wheelValue (semitones, range));
}

// Input ranges are indexed from 0: index 0 is MIDI channel 1, the manager with 2 semitones, and 1
// to 15 are channels 2 to 16, the members with 48. The output channel counts from 1.
HostedMidiAdapter mpeInto (double instrumentRange)
{
    HostedMidiAdapter adapter;
    adapter.setInputRange (0, 2.0);

    for (int c = 1; c < 16; ++c)
        adapter.setInputRange (c, 48.0);

    adapter.setOutput (1, instrumentRange);
    return adapter;
}

void play (HostedMidiAdapter& adapter, Listener& ear, const juce::MidiBuffer& in)
{
    juce::MidiBuffer out;
    adapter.process (in, out);
    ear.hear (out);
}
} // namespace

TEST (HostedMidiAdapter, AnMpeNoteOnAMemberChannelSoundsOnTheInstrumentsChannelAtTheBendDrawn)
{
    auto adapter = mpeInto (2.0);
    Listener ear;

    play (adapter, ear, events ({ bendOf (3, 0.0, 48.0), juce::MidiMessage::noteOn (3, 57, (juce::uint8) 100) }));
    ASSERT_EQ (ear.held.size(), 1u);
    EXPECT_NEAR (ear.pitchOf (0), 57.0, 1.0e-3);

    // One semitone up: the wheel carries it at the instrument's two-semitone range.
    play (adapter, ear, events ({ bendOf (3, 1.0, 48.0) }));
    EXPECT_NEAR (ear.pitchOf (0), 58.0, 0.01);
    EXPECT_EQ (ear.strikes, 1);

    // Twelve up: past what the wheel can carry, the note is struck again nearer, and sounds twelve up.
    play (adapter, ear, events ({ bendOf (3, 12.0, 48.0) }));
    ASSERT_EQ (ear.held.size(), 1u);
    EXPECT_NEAR (ear.pitchOf (0), 69.0, 0.01);

    // The note-off still names 57, the key played, although the instrument holds another key since
    // the second strike; the adapter has to release that one.
    play (adapter, ear, events ({ juce::MidiMessage::noteOff (3, 57, (juce::uint8) 0) }));
    EXPECT_TRUE (ear.held.empty());

    for (const auto channel : ear.channels)
        EXPECT_EQ (channel, 1);
}

TEST (HostedMidiAdapter, ANoteThatStartsBentStartsOnTheNearestKeyWithoutAStrikeMore)
{
    auto adapter = mpeInto (2.0);
    Listener ear;

    // The bend comes first, so the pitch 60 + 12 = 72 is known when the note starts and key 72 can
    // be struck at once.
    play (adapter, ear, events ({ bendOf (4, 12.0, 48.0), juce::MidiMessage::noteOn (4, 60, (juce::uint8) 90) }));
    ASSERT_EQ (ear.held.size(), 1u);
    EXPECT_EQ (ear.held[0], 72);
    EXPECT_NEAR (ear.pitchOf (0), 72.0, 0.01);
    EXPECT_EQ (ear.strikes, 1);
}

TEST (HostedMidiAdapter, ASlowGlideOfAnOctaveStrikesTheNoteAFewTimesAndAlwaysSoundsWhereItIs)
{
    auto adapter = mpeInto (2.0);
    Listener ear;
    play (adapter, ear, events ({ juce::MidiMessage::noteOn (2, 50, (juce::uint8) 100) }));

    // Striking the nearest key each time the wheel runs out would take six strikes: 50, 52, 54,
    // 56, 58 and 60. The limit of five below therefore needs a strike that lands ahead of the
    // glide, where the wheel can start from below its centre.
    for (int step = 0; step <= 120; ++step)
    {
        const auto semitones = step * 0.1;
        play (adapter, ear, events ({ bendOf (2, semitones, 48.0) }));
        ASSERT_EQ (ear.held.size(), 1u);
        EXPECT_NEAR (ear.pitchOf (0), 50.0 + semitones, 0.01) << semitones;
    }

    EXPECT_LE (ear.strikes, 5); // the wheel's headroom is used before each strike
}

TEST (HostedMidiAdapter, OneWheelAtTwelveFromThePitchWheelModeIsRescaledToTheInstrumentsRange)
{
    HostedMidiAdapter adapter;
    adapter.setInputRange (0, 12.0);
    adapter.setOutput (1, 2.0);
    Listener ear;

    // One semitone is a twelfth of the wheel's way at range 12 but half of it at range 2: about
    // 8875 comes in and about 12288 goes out.
    play (adapter, ear, events ({ juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100), bendOf (1, 1.0, 12.0) }));
    EXPECT_NEAR (ear.pitchOf (0), 58.0, 0.01);

    play (adapter, ear, events ({ bendOf (1, 12.0, 12.0) }));
    EXPECT_NEAR (ear.pitchOf (0), 69.0, 0.01);

    play (adapter, ear, events ({ bendOf (1, 0.0, 12.0) }));
    EXPECT_NEAR (ear.pitchOf (0), 57.0, 0.01);
}

TEST (HostedMidiAdapter, TheWheelFollowsTheNoteStartedLastAndGoesBackToTheOneLeft)
{
    auto adapter = mpeInto (2.0);
    Listener ear;

    play (adapter, ear, events ({ bendOf (2, 0.5, 48.0), juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100) }));
    // Both notes share the wheel, so the newer note's bend shifts the older one too; the check
    // below looks at the newer alone.
    play (adapter, ear, events ({ bendOf (3, -0.25, 48.0), juce::MidiMessage::noteOn (3, 64, (juce::uint8) 100) }));
    ASSERT_EQ (ear.held.size(), 2u);
    EXPECT_NEAR (ear.pitchOf (1), 63.75, 0.01);

    // No bend arrives on channel 2 here: the adapter has kept that channel's 0.5 and sets the
    // wheel back to it.
    play (adapter, ear, events ({ juce::MidiMessage::noteOff (3, 64, (juce::uint8) 0) }));
    ASSERT_EQ (ear.held.size(), 1u);
    EXPECT_NEAR (ear.pitchOf (0), 60.5, 0.01);
}

TEST (HostedMidiAdapter, TheMpeSetUpStaysBehindAndEverythingElseGoesToTheInstrumentsChannel)
{
    auto adapter = mpeInto (2.0);
    juce::MidiBuffer out;
    juce::MidiBuffer in;
    int sample = 0;

    // In MIDI, controllers 101 and 100 select a registered parameter and 6 and 38 set its value.
    // The adapter keeps these four from the instrument.
    for (const auto number : { 101, 100, 6, 38 })
        in.addEvent (juce::MidiMessage::controllerEvent (1, number, 0), sample++);

    in.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), sample++); // sustain from the manager
    in.addEvent (juce::MidiMessage::noteOn (5, 60, (juce::uint8) 100), sample++);
    in.addEvent (juce::MidiMessage::channelPressureChange (5, 80), sample++);
    in.addEvent (juce::MidiMessage::controllerEvent (5, 74, 30), sample++);
    in.addEvent (juce::MidiMessage::allNotesOff (5), sample++);
    adapter.process (in, out);

    std::vector<std::string> seen;

    for (const auto m : out)
    {
        const auto message = m.getMessage();
        EXPECT_EQ (message.getChannel(), 1);
        seen.push_back (message.getDescription().toStdString());
    }

    // The wheel is set for the note before it starts.
    const std::vector<std::string> expected { "Controller Hold Pedal (on/off): 127 Channel 1",
                                              "Pitch wheel 8192 Channel 1",
                                              "Note on C3 Velocity 100 Channel 1",
                                              "Channel pressure 80 Channel 1",
                                              "Controller Sound Brightness: 30 Channel 1",
                                              "Note off C3 Velocity 0 Channel 1",
                                              "All notes off Channel 1" };
    // Nine messages go in and seven come out: four are dropped and two are added, the wheel ahead
    // of the note and the note-off for the key still held at all-notes-off.
    EXPECT_EQ (seen, expected);
}

TEST (HostedMidiAdapter, ABlockAllocatesNothingOnceTheOutputHoldsItsEvents)
{
    auto adapter = mpeInto (2.0);
    juce::MidiBuffer in, out;
    in.addEvent (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100), 0);
    // Seven semitones lie past the wheel's two, so the counted block includes striking the note
    // again.
    in.addEvent (bendOf (2, 7.0, 48.0), 10);
    in.addEvent (juce::MidiMessage::noteOff (2, 60, (juce::uint8) 0), 20);
    out.ensureSize (4096);

    const testsupport::ScopedAllocationCounter counter (testsupport::ScopedAllocationCounter::Calls::newAndMalloc);
    adapter.process (in, out);
    EXPECT_EQ (counter.count(), 0u);
    EXPECT_FALSE (out.isEmpty());
}

} // namespace hostedmidiadaptertest
